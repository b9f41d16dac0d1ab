// The mode-word dispatcher: the table of formats in its order (first matching word wins), the labels each
// row stores, the completion of a blank scattering variable, and the optional standard deviations.
#include "pattern/read_by_mode.hpp"

#include <cmath>
#include <fstream>
#include <cctype>
#include <sstream>
#include <string>

#include "math/file_names.hpp"
#include "math/keyword_match.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "pattern/csv_jcp_files.hpp"
#include "pattern/facility_formats.hpp"
#include "pattern/free_format_files.hpp"
#include "pattern/gsas_files.hpp"
#include "pattern/instrument_files.hpp"
#include "pattern/udf_xrdml_files.hpp"
#include "pattern/uxd_files.hpp"
#include "pattern/variable_counting.hpp"
#include "pattern/xysigma_files.hpp"

namespace TSML_Diffraction_Patterns {

namespace {

constexpr std::string_view Legend_2theta = "2theta(degrees)";
constexpr std::string_view Legend_Counts = "Intensity (arb. units)";

using TSML_Text_Tools::Keyword_Entry;

// The mode words of the table's rows, each whole in any case; any other word reads free format.
enum Mode { Rk2, Nls, Rm2, Rk1, Old_Rk1, Hrpt, Socabim, Xysigma, Gsas, Gsas_Tof, Panalytical, Time_Variable, Free };
constexpr Keyword_Entry Mode_Words[] = {
    {"RK2"},    {"RL3"},    {"NLS"},    {"RM2"},    {"RK1"},     {"RK3"},     {"RM1"},     {"RM3"},         {"RK1OLD"},
    {"RK3OLD"}, {"OLDRK1"}, {"OLDRK3"}, {"DMC"},    {"HRPT"},    {"SOCABIM"}, {"XYSIGMA"}, {"GSAS"},        {"GSASTOF"},
    {"PANALYTICAL"}, {"TIMEVARIABLE"}};
constexpr Mode Mode_Of_Word[] = {Rk2,     Rk2,     Nls,     Rm2,  Rk1,      Rk1,         Rk1,          Rk1,    Old_Rk1,
                                 Old_Rk1, Old_Rk1, Old_Rk1, Hrpt, Hrpt,     Socabim,     Xysigma,      Gsas,   Gsas_Tof,
                                 Panalytical, Time_Variable};
// The free format's own words, and the caller's default.
constexpr Keyword_Entry Free_Words[] = {{"FREE"}, {"FREEFORMAT"}, {"DEFAULT"}};

// (the XRDML reader takes what goes on past its letters: .xrdmlz)
constexpr Keyword_Entry Panalytical_Extensions[] = {{".CSV"}, {".UDF"}, {".JCP"}, {".XRDML", 6, true}};

void store_labels(Diffraction_Pattern& p, std::string_view radiation, std::string_view variable,
                  std::string_view legend_x, std::string_view number, std::string_view mode) {
    p.radiation = radiation;
    p.scattering_variable = variable;
    p.legend_x = legend_x;
    p.legend_y = Legend_Counts;
    p.instrument = std::string(number) + "  - " + std::string(mode);
}

void angle_labels(Diffraction_Pattern& p, std::string_view radiation, std::string_view number,
                  std::string_view mode) {
    store_labels(p, radiation, "2theta", Legend_2theta, number, mode);
}

// Beyond 180 the abscissa is taken for a time of flight; a pattern without points stays an angle.
bool beyond_angles(const Diffraction_Pattern& p) {
    return p.npts >= 1 && static_cast<std::size_t>(p.npts) <= p.x.size() && p.x[static_cast<std::size_t>(p.npts - 1)] > 180.0f;
}

} // namespace

Panalytical_Layout Panalytical_Layout_Of(std::string_view extension) {
    return static_cast<Panalytical_Layout>(TSML_Text_Tools::Match_Keyword(extension, Panalytical_Extensions));
}

void Split_Pattern_File_Name(std::string_view filename, std::string& path, std::string& name) {
    const std::string_view whole = Tessera::trim_view(filename);
    // The library's directory piece drops the separator (and is the whole text when there is none); the
    // record keeps the separator, so it is taken back when it follows the piece (not for the root's "/").
    const std::string dir = TSML_Text_Tools::Directory_Of_Path(whole);
    if (dir == whole) {
        path = "./";
        name = std::string(whole);
        return;
    }
    std::size_t len = dir.size();
    if (len < whole.size() && (whole[len] == '/' || whole[len] == '\\')) ++len;
    path = std::string(whole.substr(0, len));
    name = std::string(whole.substr(len));
}

void Read_Pattern_File(std::string_view filename, Diffraction_Pattern& pat) {
    Read_Pattern_File(filename, pat, "DEFAULT");
}

void Read_Pattern_File(std::string_view filename, Diffraction_Pattern& pat, std::string_view mode,
                       std::string* header, bool std_dev) {
    Reset_Pattern_Error();
    const std::string fname = Tessera::trim(filename);
    const auto fail = [&](std::string_view text) {
        Set_Pattern_Error(text);
        Err_Pattern_Place.file = fname;
    };
    std::ifstream file;
    if (!Open_Pattern_File(fname, file)) return;
    // Whole, with CR LF and lone CR line ends made LF: every layout then sees the lines of the LF file.
    std::string text;
    {
        std::ostringstream whole;
        whole << file.rdbuf();
        text = std::move(whole).str();
    }
    Tessera::normalize_text(text);
    std::istringstream in(text);

    // the mode word by the one matcher (trailing blanks aside); a table word mistyped is refused, not read
    // as free format
    std::string word(mode.substr(0, mode.find_last_not_of(' ') + 1));
    std::string tof_selector;
    if (word.size() >= 7 && TSML_Text_Tools::Upper_Case(word.substr(0, 7)) == "GSASTOF") {
        tof_selector = word.size() > 7 ? std::string("TOF") + char(std::toupper(static_cast<unsigned char>(word[7]))) : std::string("TOF ");
        word = "GSASTOF";
    }
    const int row = TSML_Text_Tools::Match_Keyword(word, Mode_Words);
    const Mode which = row < 0 ? Free : Mode_Of_Word[row];
    if (row < 0 && TSML_Text_Tools::Match_Keyword(word, Free_Words) < 0 && !word.empty() &&
        !TSML_Text_Tools::Near_Keyword(word, Mode_Words).empty()) {
        fail(" " + TSML_Text_Tools::Unknown_Keyword_Text(word, 0, {}, Mode_Words).replace(0, 15, "Unknown data format"));
        return;
    }

    // The PANALYTICAL readers are chosen by the extension of the file name; an unknown one reads nothing,
    // so it is an error before anything is stored.
    int extension = -1;
    int filled_by_reader = 0;
    if (which == Panalytical) {
        std::string file_path, file_name;
        Split_Pattern_File_Name(fname, file_path, file_name);
        const std::size_t dot = file_name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : file_name.substr(dot);
        extension = static_cast<int>(Panalytical_Layout_Of(ext));
        if (extension < 0) {
            fail(" Unsupported extension for PANALYTICAL mode: " + (ext.empty() ? std::string("(none)") : ext));
            return;
        }
    }

    Split_Pattern_File_Name(fname, pat.file_path, pat.file_name);
    Err_Pattern_Place.file = fname;

    if (which == Rk2) {
        Read_Pattern_RK2(in, pat);
        angle_labels(pat, "neutrons_cw", "  3", mode);
        pat.constant_step = true;
    } else if (which == Nls) {
        Read_Pattern_Nls(in, pat);
        angle_labels(pat, "xrays_cw", "  4", mode);
        pat.constant_step = true;
    } else if (which == Rm2) {
        Read_Pattern_RM2(in, pat);
        angle_labels(pat, "neutrons_cw", "  5", mode);
        pat.constant_step = true;
    } else if (which == Rk1) {
        Read_Pattern_RK1(in, pat);
        angle_labels(pat, "neutrons_cw", "  6", mode);
        pat.constant_step = true;
    } else if (which == Old_Rk1) {
        Read_Pattern_Old_RK1(in, pat);
        angle_labels(pat, "neutrons_cw", "  1", mode);
        pat.constant_step = true;
    } else if (which == Hrpt) {
        Read_Pattern_Hrpt(in, pat);
        angle_labels(pat, "neutrons_cw", "  8", mode);
        pat.constant_step = true;
    } else if (which == Socabim) {
        Read_Pattern_Socabim(in, pat);
        angle_labels(pat, "xrays_cw", "  9", mode);
        pat.constant_step = true;
    } else if (which == Xysigma) {
        const std::size_t dot = pat.file_name.rfind('.');
        const bool gr = dot != std::string::npos && pat.file_name.compare(dot, 3, ".gr") == 0;
        Read_Pattern_XYSigma(in, pat, gr, header);
        filled_by_reader = pat.filled_variances; // the sigmas of 0 it gave their neighbours'
        if (!gr) {
            pat.radiation = "unknown";
            pat.instrument = " 10  - " + std::string(mode);
        }
        if (pat.scattering_variable.blank()) pat.scattering_variable = beyond_angles(pat) ? "TOF" : "2theta";
    } else if (which == Gsas) {
        Read_Pattern_Gsas(in, pat);
        angle_labels(pat, "constant_wavelength", " 12", mode);
    } else if (which == Gsas_Tof) {
        Read_Pattern_Gsas(in, pat, tof_selector);
        store_labels(pat, "neutrons_tof", "TOF", "TOF(micro-seconds)", " 12", mode);
    } else if (which == Panalytical) {
        angle_labels(pat, "xrays_cw", " 13", mode);
        if (extension == 0) Read_Pattern_Csv(in, pat);
        else if (extension == 1) Read_Pattern_Udf(in, pat);
        else if (extension == 2) Read_Pattern_Jcp(in, pat);
        else Read_Pattern_Xrdml(in, pat);
    } else if (which == Time_Variable) {
        Read_Pattern_Time_Variable(in, pat);
        angle_labels(pat, "xrays_cw", " 11", mode);
    } else {
        Read_Pattern_Free(in, pat);
        if (Err_Pattern.Err_Flag) {
            Err_Pattern_Place.file = fname;
            return; // the stream closes with it; nothing is stored
        }
        pat.radiation = "unknown";
        pat.instrument = "  0  - Free format";
        pat.constant_step = true;
        if (pat.legend_y.blank()) pat.legend_y = Legend_Counts;
        if (pat.legend_x.blank()) {
            const bool tof = beyond_angles(pat);
            pat.scattering_variable = tof ? "TOF" : "2theta";
            pat.legend_x = tof ? "TOF(micro-seconds)" : Legend_2theta;
        } else if (pat.scattering_variable.blank()) {
            pat.scattering_variable = "2theta";
        }
    }
    Err_Pattern_Place.file = fname;

    file.clear();
    file.close();
    const bool close_failed = file.fail();
    Fill_Pattern_Variances(pat);
    pat.filled_variances += filled_by_reader;
    if (std_dev) {
        // A negative variance (a free-format file's negative count) gives the root of its magnitude.
        for (float& s : pat.sigma) s = std::sqrt(std::abs(s));
        pat.sigma_is_variance = false;
    }
    if (close_failed) fail(" Problems closing the data file: " + fname);
}

} // namespace TSML_Diffraction_Patterns
