// Instrumental resolution files (.irf): the one reader of their grammar (analytic shapes, time-of-flight
// keywords and tables, the 2theta/energy tables of Res 4 and 8), for the refinement program, the
// control-file editor's resolution pages and the plotter's peak-fit dialogs alike. A block is read into a
// plain record of one pattern's resolution values, each number through the checked field reader: a
// damaged, non-finite or out-of-range value is refused naming the file, the line and the value.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Resolution {

// Rows of a resolution table a pattern can hold.
inline constexpr int Irf_Max_Rows = 400;

// One pattern's resolution values, with the refinement program's names. The caller fills what the
// pattern holds before the block (Res, Uni, Job and the values a block may leave as they are); the reader
// changes what the block gives and sets the flags of what it found.
struct Irf_Values {
    int Res = 0; // 4 or 8: a table of abscissa and widths; else the keyword grammar
    int Uni = 0; // 1: a time-of-flight block
    int Job = 0; // JOBT: 0 XR, 2 XRC, 1 NEUT, 3 NEUC, -1 TOF, -3 TOFC (a word in capitals keeps a C kind)
    int Ilo = 0; // GEOM: 0 BRAG, -2 DEBY, 3 SYNC, 1 PSD, 2 TRMB, 4 TRMF
    int Npr_Patt = 0;
    int NPOINTS = 0;
    std::array<float, 2> Lambda1_2{}, Ratio{};
    float Dtt1_i = 0, Dtt2_i = 0, Zero_i = 0, IRF_TWOTH = 0, THMIN = 0, STEP = 0, THMAX = 0, Cthm = 0, Rpolarz = 0,
          PSD = 0;
    float Irf_Tof_Low = 0, Irf_Tof_High = 0, Dtt1t_i = 0, Dtt2t_i = 0, xcross_i = 0, wcross_i = 0, Zerot_i = 0;
    float Sig2_i = 0, Sig1_i = 0, Sig0_i = 0, Gamma2_i = 0, Gamma1_i = 0, Gamma0_i = 0;
    float Alpha0_i = 0, Beta0_i = 0, Alpha1_i = 0, Beta1_i = 0, Alpha0t_i = 0, Beta0t_i = 0, Alpha1t_i = 0, Beta1t_i = 0;
    // Irf_Table[row][column]: d (or the abscissa), sigma^2, gamma, alpha, beta, shift (ASYM: row 1, 4 and 5)
    std::vector<std::array<float, 6>> Irf_Table = std::vector<std::array<float, 6>>(Irf_Max_Rows);
    // The two shape lines of an analytic block, [line][value]
    std::array<std::array<float, 6>, 2> Irf_Shape_Set{};
    // The three shapes of a PROF line (not with profile 7)
    std::array<float, 3> Prof_Shapes{};
    bool Prof_Shapes_Given = false;
    bool Irf_Wave_Given = false, Irf_Range_Given = false, Irf_Cthm_Given = false, Irf_Rpolarz_Given = false,
         Irf_Geom_Given = false, Irf_Asym_Given = false, Irf_SigGam_Table = false, Irf_AlfBet_Table = false,
         Irf_Shift_Table = false;
    // What else the block held, for the editors that show it: the keywords read, the shape lines found
    // (0, 1 or 2), the GEOM word's entry (1 BRAG .. 6 TRMF, 0 an unknown word) and D2TOF's values of a
    // Res 6 block (which the refinement program does not use).
    std::vector<std::string> Keywords;
    int Shape_Lines = 0;
    int Geom_Entry = 0;
    // The kind the block's JOBT lines give by themselves, whatever Job held before: 1 XR, 2 XRC, 3 NEUT,
    // 4 NEUC, 5 TOF, 6 TOFC; 0 no JOBT line or only words the block's grammar does not know.
    int Jobt_Entry = 0;
    std::array<float, 2> D2tof_Res6{};
    bool Said(const std::string& key) const;
    // The value of the GEOM line: SYNC's polarisation, PSD's and TRMF's parameter; 0 for the others.
    float Geom_Value() const;
};

// The lines of a resolution file, one at a time; false at the end of the file.
struct Irf_Lines {
    std::function<bool(std::string&)> next;
    std::string name; // for the messages
    int line = 0;     // lines handed out so far
    // The control file's debug listing, when on: the line-per-row tables are echoed.
    std::ostream* echo = nullptr;
    bool read(std::string& l) {
        if (!next || !next(l)) return false;
        ++line;
        return true;
    }
};

// A source over lines held in memory; the lines are not copied and must outlive the source.
Irf_Lines Irf_Lines_Of(const std::vector<std::string>& lines, std::string name);

// One pattern's block from src (the title line taken before, or not, as the caller decides): the flags of
// v cleared, then its grammar read, chosen by Res and Uni. "" or the message of the refusal (the block then
// read in part).
std::string Read_Irf_Block(Irf_Lines& src, Irf_Values& v);
// The title line; "" or the message for an empty file.
std::string Read_Irf_Title(Irf_Lines& src, std::string& title);

// The kind (ireso) a title names, which the editors read a file by: the number after the word that begins
// with "ireso" ("Bank 1 ireso 5 old file" gives 5), else 0 (no such word, "ireso=5", two numbers after it,
// a size beyond 1E6). "" or, when the word after it is no number ("ireso 2x"), the refusal naming the file
// and line 1; the kind is then 0.
std::string Irf_Ireso_Of_Title(std::string_view title, std::string_view file, int& ireso);

// The file a typed or chosen resolution-file name stands for: ".irf" added when the name's last path
// component has no extension ("../x.d/inst" is "../x.d/inst.irf"); an empty name stays empty.
std::string Irf_File_Name(std::string_view name);

} // namespace TSML_Resolution
