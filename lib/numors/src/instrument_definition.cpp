// The instrument definition file (keyword lines, free-format values, four blocks of following lines) and
// the built-in instruments.
#include "numors/instrument_definition.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "numors/orientation.hpp"

namespace TSML_Numors {

using Tessera::trim;
using Tessera::trim_both;
using TSML_Math3D::Identity3;

// Turns a keyword file, or one of two built-in presets, into the shared Current_Instrm, its set
// flag and the current orientation. The reader loads all lines first, then walks them with one
// cursor that keyword lines and the blocks below them share. It gathers values in a copy that
// replaces Current_Instrm only once the whole file has been read, while the presets write to
// Current_Instrm directly. Order in the file counts: motor counts come before limit blocks, and
// DIM_XY before DET_ALPHAS. Is_Laue looks for the text Laue, case included, and decides whether
// missing efficiencies become ones.
bool Is_Laue(const Instrm_Def_Type& instrument) { return instrument.Geom.view().find("Laue") != std::string_view::npos; }

namespace {

// Splits at blanks, commas and tabs. A run of separators counts as one, so "1,,2" gives two words
// and not an empty one between them.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != ',' && s[j] != '\t') ++j;
        if (j > i) w.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

bool real_word(const std::string& w, float& v) { return TSML_Text_Tools::Read_Number_Field(w, v); }

// Accepts a word only if the whole of it is an integer, so "12a" is refused although from_chars
// would read the 12.
bool int_word(const std::string& w, int& v) {
    const char* b = w.data();
    const char* e = w.data() + w.size();
    // from_chars does not take a leading plus sign, so it is skipped by hand.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// The lines of the file and a cursor through them. Keyword lines and the rows of UBMAT and the motor blocks
// are read to 120 characters; the rows of DET_ALPHAS whole, since a row of the keyword form holds 8
// characters per pixel.
struct Keyword_File {
    std::vector<std::string> lines;
    // Index of the next unread line. The keyword loop and reals() both advance it, so rows taken
    // by a block are not looked at again as keywords.
    std::size_t next = 0;
    std::size_t width = 120;
    bool line(std::string& out) {
        if (next >= lines.size()) return false;
        const std::string& l = lines[next++];
        // Characters beyond width are dropped without an error, so a number that crosses the limit
        // would be cut short.
        out = l.size() > width ? l.substr(0, width) : l;
        return true;
    }
    // need values from the following lines (a short line continues on the next one, surplus values of a
    // line are dropped); false at the end of the file or on a value that is not a number.
    bool reals(std::size_t need, std::vector<float>& out, std::string* first_word = nullptr) {
        out.clear();
        bool want_word = first_word != nullptr;
        std::string l;
        // Goes on to further lines until both the word and the numbers are there. With need 3, the
        // lines "1 2" and "3 4" give 1, 2, 3; the 4 is lost, as the next call starts on a new
        // line. Blank lines add nothing and are passed over.
        while (out.size() < need || want_word) {
            if (!line(l)) return false;
            auto w = words(l);
            std::size_t k = 0;
            if (want_word && k < w.size()) {
                *first_word = w[k++];
                want_word = false;
            }
            for (; k < w.size() && out.size() < need; ++k) {
                float v;
                if (!real_word(w[k], v)) return false;
                out.push_back(v);
            }
        }
        return true;
    }
};

// Unlike Keyword_File::reals, this stays on the one line and fails if it holds too few values.
// Words after the last needed value are not examined, so a unit may follow the number.
bool line_reals(const std::string& value, std::size_t need, std::vector<float>& out) {
    out.clear();
    for (const auto& w : words(value)) {
        if (out.size() == need) break;
        float v;
        if (!real_word(w, v)) return false;
        out.push_back(v);
    }
    return out.size() == need;
}

} // namespace

void Read_Current_Instrm(const std::string& file_name_in) {
    const std::string file_name = trim(file_name_in);
    std::ifstream in;
    if (std::string why; file_name.empty() || !Tessera::open_input_file(file_name, in, why)) {
        const std::string kind = file_name.empty() ? std::string() : Tessera::present_file_problem(file_name);
        Set_Numor_Error(kind.empty() ? "Error opening the file: " + file_name : kind);
        return;
    }
    Keyword_File file;
    for (std::string l; std::getline(in, l);) {
        // getline leaves the carriage return of a CRLF file in place; it would otherwise stick to
        // the last word of the line and spoil a number there.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        file.lines.push_back(l);
    }
    in.close();

    // Starting from the current instrument means that a keyword absent from the file keeps its
    // earlier value, except for the fields reset just below.
    Instrm_Def_Type r = Current_Instrm;
    r.Det_Offsets = {};
    r.Ang_Limits = {};
    r.Disp_Limits = {};
    r.Setting = Identity3;
    r.Wave_Min = r.Wave_Max = 0.5f;
    bool ub_read = false, alphas_read = false;
    // The motor counts start at zero rather than at r.Num_Ang and r.Num_Disp, so a limit block
    // needs its count in this same file. h and v size the efficiency table and follow DIM_XY.
    int n_ang = 0, n_disp = 0, h = 32, v = 32;
    float wave = r.Wave_Min;
    bool wave_given = false;
    Mat3 ub{};
    std::vector<float> x;
    auto fail = [&](const char* what) { Set_Numor_Error("Error in file: " + file_name + what); };

    std::string l;
    while (file.line(l)) {
        std::string t = trim_both(l);
        if (t.empty() || t[0] == '!' || t[0] == '#') continue;
        std::size_t blank = t.find(' ');
        // The keyword is compared in upper case, so its case in the file does not matter. A
        // keyword that matches no branch below is ignored.
        std::string key = TSML_Text_Tools::Upper_Case(t.substr(0, blank));
        std::string value = blank == std::string::npos ? std::string() : t.substr(blank + 1);
        std::string text = trim_both(value);
        if (key == "INFO") r.Info = text;
        else if (key == "NAME") r.Name = text;
        else if (key == "GEOM") {
            auto w = words(text);
            if (w.empty() || !int_word(w[0], r.Geom_Code)) return fail(", reading the geometry code");
            // What follows the code word is the geometry text: "2 4C-Diff High-Chi" gives code 2
            // and "4C-Diff High-Chi".
            r.Geom = trim_both(text.substr(text.find(w[0]) + w[0].size()));
        } else if (key == "BLFR") r.BL_Frame = text;
        else if (key == "DIST_UNITS") r.Dist_Units = text;
        else if (key == "ANGL_UNITS") r.Angl_Units = text;
        else if (key == "DET_TYPE") {
            r.Det_Type = text;
            // 2 holds when the text has no "ipsd" part; "Flat_rect ipsd 1" sets 1. The search is
            // for lower case only.
            r.Ipsd = 2;
            std::size_t p = r.Det_Type.view().find("ipsd");
            if (p != std::string_view::npos) {
                auto w = words(r.Det_Type.view().substr(p + 4));
                if (w.empty() || !int_word(w[0], r.Ipsd)) return fail(", reading the type of detector (ipsd)");
            }
        } else if (key == "DIST_DET") {
            if (!line_reals(value, 1, x)) return fail(", reading the distance sample-detector");
            r.Dist_Det = x[0];
        } else if (key == "WAVE") {
            if (!line_reals(value, 1, x)) return fail(", reading the wavelength");
            r.Wave_Min = r.Wave_Max = wave = x[0];
            wave_given = true;
        } else if (key == "WAVE_LIMITS") {
            if (!line_reals(value, 2, x)) return fail(", reading the wavelength limits");
            r.Wave_Min = x[0];
            r.Wave_Max = x[1];
            wave = 0.5f * (r.Wave_Max - r.Wave_Min); // half the band width, as the format defines it
            wave_given = true;
        } else if (key == "DIM_XY") {
            auto w = words(value);
            float a = 0, b = 0;
            int hp = 0, vp = 0;
            // Each side is bounded on its own and then the product, formed in long long so that it
            // cannot overflow int before it is compared. Zero pixels are accepted.
            if (w.size() < 4 || !real_word(w[0], a) || !real_word(w[1], b) || !int_word(w[2], hp) ||
                !int_word(w[3], vp) || hp < 0 || vp < 0 || hp > Max_Pixels_Side || vp > Max_Pixels_Side ||
                static_cast<long long>(hp) * vp > Max_Pixels)
                return fail(", reading the dimensions of the detector");
            r.Horiz_Size = a;
            r.Vert_Size = b;
            r.Horiz_Pixels = h = hp;
            r.Vert_Pixels = v = vp;
        } else if (key == "GAPS_DET") {
            if (!line_reals(value, 2, x)) return fail(", reading the gaps between anodes and between cathodes");
            r.Anode_Gap = x[0];
            r.Cathode_Gap = x[1];
        } else if (key == "UBMAT") {
            for (int i = 0; i < 3; ++i) {
                if (!file.reals(3, x)) return fail(", reading the UB-matrix");
                ub[i] = {x[0], x[1], x[2]};
            }
            // The matrix is only kept here. WAVE and SETTING may stand further down the file, so
            // it is applied after the last line.
            ub_read = true;
        } else if (key == "SETTING") {
            if (!line_reals(value, 9, x)) return fail(", reading the setting vectors");
            // The nine values are three vectors written one after the other, and each becomes a
            // column: the fourth value goes to Setting[0][1].
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 3; ++i) r.Setting[i][c] = x[static_cast<std::size_t>(3 * c + i)];
        } else if (key == "NUM_ANG") {
            // A count that does not read, or a negative one, would leave the limit lines unread and
            // their motors lost: it is refused like the other values.
            auto w = words(value);
            int n = 0;
            if (w.empty() || !int_word(w[0], n) || n < 0) return fail(", reading the number of angular motors");
            // The limit block below indexes the motor arrays up to this count without a check of
            // its own, so the bound has to be enforced here.
            if (n > Max_Ang_Motors) return fail(", Number of angular motors above 15!");
            r.Num_Ang = n_ang = n;
        } else if (key == "NUM_DISP") {
            auto w = words(value);
            int n = 0;
            if (w.empty() || !int_word(w[0], n) || n < 0)
                return fail(", reading the number of displacement motors");
            if (n > Max_Disp_Motors) return fail(", Number of displacement motors above 10!");
            r.Num_Disp = n_disp = n;
        } else if (key == "ANG_LIMITS" || key == "DISP_LIMITS") {
            const bool ang = key == "ANG_LIMITS";
            const int n = ang ? n_ang : n_disp;
            // The count tells how many rows to consume. Without it the rows could not be told from
            // keyword lines.
            if (n == 0)
                return fail(ang ? ", Number of angular motors missing!" : ", Number of displacement motors missing!");
            for (int i = 0; i < n; ++i) {
                std::string name;
                // A row is the motor name, lower limit, upper limit and offset. The name is a
                // single word, since the next word must already be a number.
                if (!file.reals(3, x, &name))
                    return fail(ang ? ", reading the angular limits" : ", reading the displacement limits");
                auto& names = ang ? r.Ang_Names[static_cast<std::size_t>(i)] : r.Disp_Names[static_cast<std::size_t>(i)];
                names = name;
                auto& lim = ang ? r.Ang_Limits[static_cast<std::size_t>(i)] : r.Disp_Limits[static_cast<std::size_t>(i)];
                lim = {x[0], x[1]};
                (ang ? r.Ang_Offsets[static_cast<std::size_t>(i)] : r.Disp_Offsets[static_cast<std::size_t>(i)]) = x[2];
            }
        } else if (key == "DET_OFF") {
            if (!line_reals(value, 3, x)) return fail(", reading the detector offsets");
            r.Det_Offsets = {x[0], x[1], x[2]};
        } else if (key == "DET_ALPHAS") {
            r.Alphas.allocate(h, v);
            std::vector<float> row;
            // At 8 characters per pixel a row of 32 pixels takes 256 characters, so the usual
            // limit of 120 would cut it. The limit is put back after the block for the keyword
            // lines that follow.
            file.width = std::string::npos;
            for (int j = 1; j <= v; ++j) {
                if (!file.reals(static_cast<std::size_t>(h), row)) return fail(", reading the efficiency of 2D-detector");
                // value s of the lines fills the table with its second index fastest
                for (int k = 1; k <= h; ++k) {
                    // s counts the values from 1 through the whole block. With h=3 and v=2, the
                    // third value of row 1 has s=3 and goes to Alphas(2,1), and the first of row 2
                    // has s=4 and goes to Alphas(2,2). keyword_form writes with the same formula,
                    // so the two must change together.
                    const long long s = static_cast<long long>(j - 1) * h + k;
                    r.Alphas(static_cast<int>((s - 1) / v) + 1, static_cast<int>((s - 1) % v) + 1) =
                        row[static_cast<std::size_t>(k - 1)];
                }
            }
            file.width = 120;
            alphas_read = true;
        }
    }
    if (!wave_given) wave = r.Wave_Min;
    // Efficiencies of one leave the counts unchanged when Copy_Frame_Image applies them, and give
    // it a table of the size it checks for.
    if (!alphas_read && !Is_Laue(r)) r.Alphas.allocate(h, v, 1.0f);
    // Every failure above returns before this point, so a bad file leaves the previous instrument
    // in place.
    Current_Instrm = std::move(r);
    Current_Instrm_Set = true;
    // r has been moved from, so the setting is taken from Current_Instrm. A file without UBMAT
    // leaves the current orientation alone.
    if (ub_read) Set_Current_UB(wave, ub, Current_Instrm.Setting);
}

// wave_limits is used only for the Laue preset; the other preset ignores it.
void Set_Default_Diffractometer(bool laue, std::optional<std::array<float, 2>> wave_limits) {
    Instrm_Def_Type& r = Current_Instrm;
    r.Det_Offsets = {};
    r.Disp_Offsets = {};
    r.Disp_Limits = {};
    r.Ang_Limits = {};
    // Names beyond the four motors set below would otherwise survive from an earlier instrument.
    for (auto& n : r.Ang_Names) n.clear();
    for (auto& n : r.Disp_Names) n.clear();
    r.Setting = Identity3;
    if (laue) {
        r.Info = "Default Laue diffractrometer";
        r.Name = "LaueDiff";
        r.Geom = "Laue";
        r.Geom_Code = 3;
        r.Wave_Min = wave_limits ? (*wave_limits)[0] : 0.7f;
        r.Wave_Max = wave_limits ? (*wave_limits)[1] : 5.5f;
        // 256 mm over 2560 pixels and 198 mm over 1980 both give 0.1 mm per pixel, so size and
        // pixel count should be changed together.
        r.Horiz_Size = 256.0f;
        r.Vert_Size = 198.0f;
        r.Horiz_Pixels = 2560;
        r.Vert_Pixels = 1980;
        r.Anode_Gap = r.Cathode_Gap = 0.0f;
        r.Ang_Names[0] = "Gamma";
        r.Ang_Limits[0] = {2.0f, 175.0f};
    } else {
        r.Info = "Default 4-cercles diffractrometer";
        r.Name = "4C-Diff";
        r.Geom = "4C-Diff High-Chi, Eulerian cradle";
        r.Geom_Code = 2;
        r.Horiz_Size = r.Vert_Size = 64.0f;
        r.Horiz_Pixels = r.Vert_Pixels = 32;
        r.Anode_Gap = r.Cathode_Gap = 2.0f;
        r.Ang_Names[0] = "2Theta";
        r.Ang_Limits[0] = {2.0f, 130.0f};
    }
    r.Dist_Det = 488.0f;
    r.BL_Frame = "z-up";
    r.Dist_Units = "mm";
    r.Angl_Units = "deg";
    r.Det_Type = "Flat_rect";
    r.Ipsd = 2;
    r.Num_Ang = 4;
    r.Num_Disp = 0;
    // Only the first motor differs between the presets, so entry 0 is set in the branches above
    // and the other three here.
    r.Ang_Names[1] = "Omega";
    r.Ang_Names[2] = "Chi";
    r.Ang_Names[3] = "Phi";
    r.Ang_Limits[1] = {1.0f, 49.0f};
    r.Ang_Limits[2] = {77.0f, 202.0f};
    r.Ang_Limits[3] = {-180.0f, 180.0f};
    // Must follow the branches, which set the pixel counts that size the table.
    r.Alphas.allocate(r.Horiz_Pixels, r.Vert_Pixels, 1.0f);
    const Mat3 ub{{{-0.0989455f, 0.0045075f, -0.1588914f},
                   {0.0671905f, -0.1487497f, -0.0460609f},
                   {-0.1005396f, -0.0642365f, 0.0607861f}}};
    Set_Current_UB(laue ? 2.0f : 0.71f, ub);
    Current_Instrm_Set = true;
}

// Clears the instrument and its flag, after which Update_Current_Instrm refuses to run. The
// orientation is not touched here.
void Reset_Instrument_State() {
    Current_Instrm = Instrm_Def_Type{};
    Current_Instrm_Set = false;
}

} // namespace TSML_Numors
