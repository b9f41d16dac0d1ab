// Instrumental resolution files (.irf) as the resolution-file dialog edits them: the dialog's fields as a
// form, the text the writer builds from them, and the loader that fills them from a file. The files
// follow the refinement program's reader of resolution files, which reads them back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

// Points of the half-width table and U-V-W rows the dialog holds.
inline constexpr int Irf_Max_Points = 60;
inline constexpr int Irf_Max_Uvw_Rows = 2;

// Texts of the profile menu 1470 and the codes written after PROF.
extern const std::array<const char*, 13> Irf_Profile_Texts;
extern const std::array<int, 13> Irf_Profile_Codes;
// The menu entry (1-13) of a profile code; 0 when the menu has none.
int Irf_Profile_Entry(int code);
// JOBT words (entries 1-6) and geometry words (entries 1-6).
extern const std::array<const char*, 6> Irf_Jobt_Words;
extern const std::array<const char*, 6> Irf_Geom_Words;

// The fields of dialog 305: the title, the IRESO spinner, and the three pages (ticked keyword boxes and
// their values). Range serves THRG on the constant-wavelength page and TOFRG on the time-of-flight page.
struct Irf_Form {
    std::string title;
    int ireso = 0;

    bool jobt = false;
    int jobt_entry = 0; // 0 none, 1-6
    // Page 310: constant wavelength.
    bool prof = false, thrg = false, wave = false, geom = false, cthm = false, rkk = false, asym = false, uvw = false;
    int prof_entry = 0; // menu 1470, 0 none
    std::array<float, 3> shapes{};
    std::array<float, 3> range{};
    std::array<float, 3> wave_v{};
    int geom_entry = 0; // menu 1499, 0 none
    float geom_par = 0.0f;
    float cthm_v = 0.0f, rkk_v = 0.0f;
    std::array<float, 2> asym_v{};
    // Grid 1485: row 1 always taken (empty cells 0); row 2 taken from its first cell up to its first empty one.
    std::array<std::array<std::optional<float>, 6>, Irf_Max_Uvw_Rows> uvw_cells{};
    // Page 308: half-width table (2-Theta, Gaussian-HW, Lorentzian-HW).
    int points = 0;
    std::vector<std::array<float, 3>> table;
    // Page 309: time of flight.
    bool tofrg = false, twoth = false, d2tof = false, sigma = false, gamma = false, d2tot = false, alfbe = false,
         alfbt = false;
    float twoth_v = 0.0f;
    std::array<float, 2> d2tof_v{};
    std::array<float, 3> sigma_v{}, gamma_v{};
    std::array<float, 4> d2tot_v{}, alfbe_v{}, alfbt_v{};

    bool operator==(const Irf_Form&) const = default;
};

// Outcome: ok, or the message of the error box.
struct Irf_Result {
    bool ok = true;
    std::string message;
};

// The page IRESO selects: 310 (constant wavelength), 308 (table), 309 (time of flight), 0 none.
int Irf_Page(int ireso);

// The file's text as the writer builds it. A JOBT entry of the other radiation: "JOBT and IRESO are
// incompatibles!" and no text.
Irf_Result Resolution_File_Text(const Irf_Form& f, std::string& text);
// Writes <name>.irf beside and renamed over the old file; a file that cannot be written keeps the old one.
Irf_Result Write_Resolution_File(const Irf_Form& f, const std::string& name);

// IRESO named on a file's first line, as the library reads a title; a missing or empty file, or an ireso
// whose kind is no number, gives 0 and a message naming the file (and its line).
int Read_Irf_Ireso(const std::string& path, std::string* message = nullptr);

// Fills a form from a file's text for the given IRESO (title and spinner always; the page of IRESO from
// the keywords found). file names the file in the messages. A refused text leaves f unchanged.
Irf_Result Parse_Resolution_Text(std::string_view text, const std::string& file, int ireso, Irf_Form& f);
// The same on <name>.irf; a missing file gives a message naming it and leaves f unchanged.
Irf_Result Load_Resolution_File(const std::string& name, int ireso, Irf_Form& f);

} // namespace orvex
