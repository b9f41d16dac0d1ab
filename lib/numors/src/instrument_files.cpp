// Update, keyword form and report of the current instrument.
#include "numors/instrument_files.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "numors/instrument_definition.hpp"
#include "numors/orientation.hpp"
#include "report_lines.hpp"

namespace TSML_Numors {

using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;
using TSML_Math3D::Mat3;

namespace {

// Keyword of an instrument-file line (upper case), empty for comments and blank lines.
std::string keyword_of(std::string_view line, std::size_t& key_end) {
    std::size_t b = line.find_first_not_of(" \t");
    // key_end is left unset on this path, so the caller has to initialise it.
    if (b == std::string_view::npos || line[b] == '!' || line[b] == '#') return {};
    std::size_t e = line.find(' ', b);
    if (e == std::string_view::npos) e = line.size();
    // Index just past the keyword in the untrimmed line, so that the caller can keep any
    // indentation when it rewrites the value.
    key_end = e;
    return TSML_Text_Tools::Upper_Case(line.substr(b, e - b));
}

} // namespace

// Rewrites the wavelength and the three matrix rows in the file, leaves its other lines alone, and
// makes the same values current. Every check on the file's contents and the backup come before the
// first change, so a refusal there leaves both file and memory as they were.
void Update_Current_Instrm(const std::string& file_name_in, const Mat3& ub, float wave) {
    const std::string file_name = trim(file_name_in);
    // The setting matrix of the current instrument is needed further down to apply ub.
    if (!Current_Instrm_Set) {
        Set_Numor_Error(" Current Instrument not set! (call subroutine: Read_Current_Instrm) ");
        return;
    }
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(file_name, in, why)) {
        const std::string kind = Tessera::present_file_problem(file_name);
        Set_Numor_Error(kind.empty() ? "Error opening the file: " + file_name + " => ZERO lines found!" : kind);
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // The whole content is kept as one string because it serves twice: it is split into lines
    // below and written unchanged as the backup.
    const std::string bytes = ss.str();
    in.close();
    // Lines with their line ends, so that untouched lines are written as they stood.
    struct Piece {
        std::string text, end;
    };
    std::vector<Piece> lines;
    for (std::size_t p = 0; p < bytes.size();) {
        std::size_t q = bytes.find('\n', p);
        std::size_t stop = q == std::string::npos ? bytes.size() : q;
        // A last line without a newline gets an empty end, so none is added on writing. "a\r\nb"
        // becomes "a" with end "\r\n" and "b" with no end.
        Piece piece{bytes.substr(p, stop - p), q == std::string::npos ? "" : "\n"};
        if (!piece.text.empty() && piece.text.back() == '\r') {
            piece.text.pop_back();
            piece.end = "\r" + piece.end;
        }
        lines.push_back(std::move(piece));
        p = q == std::string::npos ? bytes.size() : q + 1;
    }
    if (lines.empty()) {
        Set_Numor_Error("Error opening the file: " + file_name + " => ZERO lines found!");
        return;
    }
    std::size_t wave_line = 0, ub_line = 0, wave_key_end = 0;
    bool have_wave = false, have_ub = false;
    // The first WAVE and the first UBMAT line count, and the search stops once both are found.
    // Whole keywords are compared, so WAVE_LIMITS does not pass for WAVE.
    for (std::size_t i = 0; i < lines.size() && !(have_wave && have_ub); ++i) {
        std::size_t e = 0;
        std::string key = keyword_of(lines[i].text, e);
        if (key == "WAVE") {
            wave_line = i;
            wave_key_end = e;
            have_wave = true;
        } else if (key == "UBMAT") {
            ub_line = i;
            have_ub = true;
        }
    }
    if (!have_wave) {
        Set_Numor_Error("Error updating the file: " + file_name + ", no WAVE line");
        return;
    }
    // The three lines after UBMAT are overwritten by index, so the last of them, ub_line + 3, has
    // to exist.
    if (!have_ub || ub_line + 3 >= lines.size()) {
        Set_Numor_Error("Error updating the file: " + file_name + ", no UB-matrix block");
        return;
    }
    // the backup goes whole through the checked writer: a failed one leaves an older backup as it was
    if (std::string why; !Tessera::write_whole_file(file_name + ".bak", bytes, why)) {
        Set_Numor_Error("Error opening the backup file: " + file_name + ".bak");
        return;
    }
    // The +1 keeps the blank after the keyword. For "WAVE 0.84" the key ends at 4, so "WAVE "
    // stays and the new value follows in ten characters; whatever else stood on the line is
    // dropped.
    lines[wave_line].text = lines[wave_line].text.substr(0, wave_key_end + 1) + fmt_F(wave, 10, 5);
    for (int i = 0; i < 3; ++i) {
        std::string row;
        for (int j = 0; j < 3; ++j) row += fmt_F(ub[i][j], 12, 7);
        // Only the text is replaced. The piece keeps its own line end, so a CRLF file stays one.
        lines[ub_line + 1 + static_cast<std::size_t>(i)].text = row;
    }
    {
        // m is Setting times UB and serves only for the singularity test. If it is singular the
        // error is set and Set_Current_UB is not called; otherwise ub and the setting are handed
        // over separately.
        Mat3 m{};
        const Mat3& s = Current_Instrm.Setting;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = s[i][0] * ub[0][j] + s[i][1] * ub[1][j] + s[i][2] * ub[2][j];
        if (Orientation_Is_Singular(m)) Set_Numor_Error("Singular UB or Setting Matrix");
        else Set_Current_UB(wave, ub, s);
    }
    std::string text;
    for (const auto& l : lines) text += l.text + l.end;
    if (std::string why; !Tessera::write_whole_file(file_name, text, why))
        Set_Numor_Error("Error updating the file: " + file_name);
}

namespace {

// Rebuilds the detector text with the number taken from Ipsd, not from the stored text, so a
// changed Ipsd is the one written. "Flat_rect" with Ipsd 2 stays bare, because the reader assumes
// 2 when the word is absent.
std::string det_type_text(const Instrm_Def_Type& r) {
    std::string_view t = r.Det_Type.view();
    std::size_t p = t.find("ipsd");
    std::string base = trim(p == std::string_view::npos ? t : t.substr(0, p));
    if (p != std::string_view::npos || r.Ipsd != 2) base += " ipsd " + fmt_I(r.Ipsd, 0);
    return base;
}

// Writes the lines that Read_Current_Instrm understands. The order matters to that reader: DIM_XY
// has to precede DET_ALPHAS, and the motor counts their limit blocks.
std::vector<std::string> keyword_form() {
    const Instrm_Def_Type& r = Current_Instrm;
    const bool laue = Is_Laue(r);
    std::vector<std::string> o;
    o.push_back("INFO " + r.Info.str());
    o.push_back("NAME " + r.Name.str());
    // The code goes first because the reader takes the first word as the number and the rest as
    // the geometry text.
    o.push_back("GEOM " + fmt_I(r.Geom_Code, 3) + "  " + r.Geom.str());
    o.push_back("BLFR " + r.BL_Frame.str());
    o.push_back("DIST_UNITS " + r.Dist_Units.str());
    o.push_back("ANGL_UNITS " + r.Angl_Units.str());
    o.push_back("DET_TYPE " + det_type_text(r));
    o.push_back("DIST_DET " + fmt_F(r.Dist_Det, 8, 3));
    // A Laue instrument is written with its wavelength band, the others with a single wavelength
    // and the UB matrix further down.
    if (laue) o.push_back("WAVE_LIMITS " + fmt_F(r.Wave_Min, 10, 5) + fmt_F(r.Wave_Max, 10, 5));
    o.push_back("DIM_XY " + fmt_F(r.Horiz_Size, 8, 3) + fmt_F(r.Vert_Size, 8, 3) + fmt_I(r.Horiz_Pixels, 5) +
                fmt_I(r.Vert_Pixels, 5));
    o.push_back("GAPS_DET " + fmt_F(r.Anode_Gap, 8, 4) + fmt_F(r.Cathode_Gap, 8, 4));
    if (!laue) {
        o.push_back("WAVE " + fmt_F(Current_Wave, 8, 5));
        // The UB as given: the reader applies the setting matrix itself.
        const Mat3 si = TSML_Math3D::Inverse_Matrix3(Current_Setting);
        o.push_back("UBMAT");
        // Each row is that of the inverse setting times Current_UB, which cancels the setting
        // already contained in Current_UB. Writing Current_UB itself would have the setting
        // applied twice after a read.
        for (int i = 0; i < 3; ++i) {
            std::string row;
            for (int j = 0; j < 3; ++j)
                row += fmt_F(si[i][0] * Current_UB[0][j] + si[i][1] * Current_UB[1][j] + si[i][2] * Current_UB[2][j], 14, 9);
            o.push_back(row);
        }
    }
    std::string s = "SETTING ";
    // Column by column, the order in which the reader fills Setting.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i) s += fmt_F(r.Setting[i][c], 10, 6);
    o.push_back(s);
    o.push_back("NUM_ANG  " + fmt_I(r.Num_Ang, 4));
    o.push_back("NUM_DISP " + fmt_I(r.Num_Disp, 4));
    auto motors = [&](const char* key, int n, const auto& names, const auto& limits, const auto& offsets) {
        // The reader refuses a limit block whose count is zero, so the keyword is left out along
        // with the rows.
        if (n <= 0) return;
        o.push_back(key);
        // The second condition keeps the index inside the arrays even if the count is larger than
        // they are.
        for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) {
            const auto k = static_cast<std::size_t>(i);
            o.push_back("      " + names[k].str() + fmt_F(limits[k][0], 8, 2) + fmt_F(limits[k][1], 8, 2) +
                        fmt_F(offsets[k], 10, 4));
        }
    };
    motors("ANG_LIMITS", r.Num_Ang, r.Ang_Names, r.Ang_Limits, r.Ang_Offsets);
    motors("DISP_LIMITS", r.Num_Disp, r.Disp_Names, r.Disp_Limits, r.Disp_Offsets);
    o.push_back("DET_OFF " + fmt_F(r.Det_Offsets[0], 10, 4) + fmt_F(r.Det_Offsets[1], 10, 4) +
                fmt_F(r.Det_Offsets[2], 10, 4));
    const int h = r.Horiz_Pixels, v = r.Vert_Pixels;
    // The table is written only when its size agrees with the pixel counts and neither side
    // exceeds 512, which keeps a row within 4096 characters. When the block is left out, the
    // reader fills the table of a non-Laue instrument with ones.
    if (!laue && h > 0 && v > 0 && h <= 512 && v <= 512 && r.Alphas.rows == h && r.Alphas.cols == v) {
        o.push_back("DET_ALPHAS");
        for (int j = 1; j <= v; ++j) {
            std::string row;
            for (int k = 1; k <= h; ++k) {
                // Same mapping as in the reader: with h=3 and v=2, j=2 and k=1 give s=4, which is
                // Alphas(2,2). The product is formed in long long.
                const long long s = static_cast<long long>(j - 1) * h + k;
                row += fmt_F(r.Alphas(static_cast<int>((s - 1) / v) + 1, static_cast<int>((s - 1) % v) + 1), 8, 4);
            }
            o.push_back(row);
        }
    }
    return o;
}

// Builds the listing meant for people. Its labels are not keywords of the reader, so it cannot be
// read back as an instrument file.
std::vector<std::string> report_form() {
    const Instrm_Def_Type& r = Current_Instrm;
    const bool laue = Is_Laue(r);
    const std::string dash = " " + std::string(75, '-');
    std::vector<std::string> o{dash, " ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---", dash,
                               " "};
    o.push_back("        INFO: " + r.Info.str());
    o.push_back("        NAME: " + r.Name.str());
    o.push_back("        GEOM: " + r.Geom.str());
    o.push_back("    BL_FRAME: " + r.BL_Frame.str());
    o.push_back("  DIST_UNITS: " + r.Dist_Units.str());
    o.push_back("  ANGL_UNITS: " + r.Angl_Units.str());
    o.push_back("    DET_TYPE: " + r.Det_Type.str());
    const std::string du = " " + r.Dist_Units.str();
    o.push_back("  DIST_SDETR: " + fmt_F(r.Dist_Det, 8, 3) + du);
    if (laue) {
        o.push_back("  LAMBDA_MIN: " + fmt_F(r.Wave_Min, 8, 3) + " Angstroms");
        o.push_back("  LAMBDA_MAX: " + fmt_F(r.Wave_Max, 8, 3) + " Angstroms");
    }
    o.push_back("  HORIZ_SIZE: " + fmt_F(r.Horiz_Size, 8, 3) + du);
    o.push_back("   VERT_SIZE: " + fmt_F(r.Vert_Size, 8, 3) + du);
    o.push_back("   ANODE_GAP: " + fmt_F(r.Anode_Gap, 8, 3) + du);
    o.push_back(" CATHODE_GAP: " + fmt_F(r.Cathode_Gap, 8, 3) + du);
    o.push_back("  HORIZ_PXEL: " + fmt_I(r.Horiz_Pixels, 5));
    o.push_back("   VERT_PXEL: " + fmt_I(r.Vert_Pixels, 5));
    // Prints the count above the rows, and nothing at all for a count of zero or less. The rows
    // hold the same four items as in the keyword form, with other widths.
    auto motors = [&](const char* count_label, const char* title, int n, const auto& names, const auto& limits,
                      const auto& offsets) {
        if (n <= 0) return;
        o.push_back(count_label + fmt_I(n, 5));
        o.push_back(title);
        for (int i = 0; i < n && i < static_cast<int>(names.size()); ++i) {
            const auto k = static_cast<std::size_t>(i);
            o.push_back("         " + names[k].str() + fmt_F(limits[k][0], 9, 3) + fmt_F(limits[k][1], 9, 3) +
                        fmt_F(offsets[k], 9, 3));
        }
    };
    motors("  NUMBER_ANG: ", "  Names of Angular Motors, Limits (Min-Max) and Offsets:   ", r.Num_Ang, r.Ang_Names,
           r.Ang_Limits, r.Ang_Offsets);
    motors("  NUMBER_DISP: ", "  Names of Displacement Motors, Limits (Min-Max) and Offsets:   ", r.Num_Disp,
           r.Disp_Names, r.Disp_Limits, r.Disp_Offsets);
    o.push_back("  DET_OFFSET: " + fmt_F(r.Det_Offsets[0], 8, 2) + fmt_F(r.Det_Offsets[1], 8, 2) +
                fmt_F(r.Det_Offsets[2], 8, 2));
    const char* e_labels[3] = {"   e1_COMPNT: ", "   e2_COMPNT: ", "   e3_COMPNT: "};
    // Each line shows one setting vector, which is a column of Setting, hence the fixed second
    // index.
    for (int c = 0; c < 3; ++c)
        o.push_back(e_labels[c] + fmt_F(r.Setting[0][c], 8, 3) + fmt_F(r.Setting[1][c], 8, 3) +
                    fmt_F(r.Setting[2][c], 8, 3));
    o.push_back(" ");
    o.push_back("       ORIENTATION MATRIX  UB                       INVERSE OF UB-MATRIX");
    o.push_back(dash);
    o.push_back(" ");
    // Row i of the matrix and row i of its inverse share a line. Current_UB is printed as stored,
    // with the setting applied, so it differs from the UBMAT rows of the keyword form unless the
    // setting is the identity.
    for (int i = 0; i < 3; ++i) {
        std::string row = "  ";
        for (int j = 0; j < 3; ++j) row += fmt_F(Current_UB[i][j], 11, 6);
        row += "        ";
        for (int j = 0; j < 3; ++j) row += fmt_F(Current_UB_Inv[i][j], 11, 5);
        o.push_back(row);
    }
    o.push_back(" ");
    // For a Laue instrument the band limits printed further up take the place of a single
    // wavelength.
    if (!laue) o.push_back("  WAVELENGTH:" + fmt_F(Current_Wave, 8, 4) + " angstroms");
    return o;
}

} // namespace

// All lines are built before the first is emitted, for the stream here and for the unit below
// alike. keyword selects the form that can be read back.
void Write_Current_Instrm(std::ostream& out, bool keyword) { detail::emit(keyword ? keyword_form() : report_form(), out); }
void Write_Current_Instrm(int unit, bool keyword) { detail::emit(keyword ? keyword_form() : report_form(), unit); }

} // namespace TSML_Numors
