// Files the plotting program writes from the store and its point lists: the .dat and .xys pattern
// exports, the buffer file (written and read), the peak, background-point and propagation-vector
// search files, the input files of the indexing programs DICVOL06, ITO15 and TREOR90, and the option
// file of the data-retrieval program. Each command has its dialogs; the writing step is a plain function.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

// The first profile whose shown flag is set (1-based), 0 when none.
int First_Shown_Profile(const Quintaro_State& s);

void Export_Dat_File(Quintaro_State& s);
void Export_Xys_File(Quintaro_State& s);
// The writing steps: the file's lines, or nullopt with the reason in message.
std::optional<std::vector<std::string>> Dat_File_Lines(const Diffraction_Pattern& p, std::string& message);
std::vector<std::string> Xys_File_Lines(const Diffraction_Pattern& p, const Xys_Window& w, std::string_view file_name);

void Save_Buffer_File(Quintaro_State& s);
// The lines the buffer writer writes for the store (its "DATA" profiles).
std::vector<std::string> Buffer_File_Lines(const Quintaro_State& s);
// Load_Buffer_File itself is declared with the window calls (window_calls.hpp). Its parser: the header
// (comments, COMMENT and TITLE lines) and the data lines up to the first blank line, each split into the
// directory (the buffer file's own when the line has none) and the file name.
struct Buffer_Entry { std::string directory, file_name, read_path; };
struct Buffer_List {
    std::optional<std::string> title; // the last COMMENT or TITLE of the header
    std::vector<Buffer_Entry> entries;
};
Buffer_List Parse_Buffer_Text(std::string_view text, char path_sep, const std::string& buffer_dir);

// "FreeFormat", "lattrekFormat", "DicvolFormat", "ItoFormat" or "TreorFormat".
void Save_Peaks_File(Quintaro_State& s, std::string_view format, int& status, std::string& message,
                     std::string* file_name = nullptr);
void Save_Background_File(Quintaro_State& s, int& status, std::string& message);

// day/month/year at hour:minute:second, as the file headers carry it.
std::string Date_Stamp(const std::tm& t);
// The clock the headers take their date from (tests fix it).
inline std::function<std::tm()> Header_Clock;

// The preset of dialog 164 from profile 1.
Lattrek_Inputs Lattrek_Preset(const Quintaro_State& s);
// The writing steps of the point-list files.
std::vector<std::string> Free_Peaks_Lines(const Quintaro_State& s);
std::vector<std::string> Background_Lines(const Quintaro_State& s);
std::vector<std::string> Lattrek_Lines(const Quintaro_State& s, const Lattrek_Inputs& in, std::string_view date);

// The radiation of the indexing files by peak type: the dialog's wavelength and the "! WAVE: " values.
struct Indexing_Radiation { float dialog = 0, first = 0, second = 0, ratio = 0; };
Indexing_Radiation Indexing_Wavelengths(int peak_type, float lambda1);
// The spacing button from the x-space (2 two-theta, 3 d-spacing), 0 for a space the programs cannot use.
int Indexing_Spacing(std::string_view xspace);
Dicvol_Inputs Dicvol_Preset(const Quintaro_State& s);
Ito_Inputs Ito_Preset(const Quintaro_State& s);
Treor_Inputs Treor_Preset(const Quintaro_State& s);
std::vector<std::string> Dicvol_Lines(const Quintaro_State& s, const Dicvol_Inputs& in, std::string_view date);
std::vector<std::string> Ito_Lines(const Quintaro_State& s, const Ito_Inputs& in);
std::vector<std::string> Treor_Lines(const Quintaro_State& s, const Treor_Inputs& in);
// Profile 1's file name up to its last point, with the extension.
std::string Indexing_Default_Name(const Quintaro_State& s, std::string_view extension);

// The one line of the data-retrieval program's option file.
std::string Fetchel_Option_Line(const Numor_Range_Choice& c);
// Writes it (fetchel_directory, or the current directory) and reports it; false when nothing was written.
bool Write_Fetchel_File(Quintaro_State& s, const Numor_Range_Choice& c);

} // namespace quintaro
