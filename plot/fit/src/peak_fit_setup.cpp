/*
 * Turns a pik text file into the Peak_Fit_Setup of a session, lays that set-up out as the flat
 * parameter vector of a fit, and writes a fitted session back as a new pik file. The vector holds
 * the global parameters, then the background values, then one block for each used peak; the
 * builders and the writers share this order, so a change in one must be made in the other. Reading
 * works on a copy and replaces the session's set-up only at the end. The text the writers produce
 * follows the line order the reader expects, with headings marked by '!' so that it skips them.
 */
#include "plot/fit/peak_fit_setup.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "math/number_fields.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "text_trim.hpp"

namespace quintaro::fit {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Optimization_LSQ::Fit_Parameters_Type;

namespace {

using text_detail::rtrim;

// Strips blanks and tabs at the front only; a line with nothing else becomes an empty string.
std::string ltrim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

// Free-format values of one line: blanks or commas separate them; what follows the last value wanted
// is not looked at.
class Value_Reader {
public:
    // The reader only views the line, so the text must stay unchanged while values are taken.
    // Read_PIK_File therefore builds a new reader after each line it fetches.
    explicit Value_Reader(std::string_view line) : line_(line) {}
    bool real(float& v) {
        std::string t;
        if (!token(t)) return false;
        return TSML_Text_Tools::Read_Number_Field(t, v);
    }
    // The whole field must be a decimal integer: "12" is taken, while "12.0" and "12x" are
    // refused. On failure v keeps its value.
    bool integer(int& v) {
        std::string t;
        if (!token(t)) return false;
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old ERANGE would make a good
        // number fail below.
        errno = 0;
        long l = std::strtol(t.c_str(), &end, 10);
        // long can be wider than int, so the range is tested before the narrowing; the limits are
        // symmetric, and -2147483648 is refused too.
        if (end == t.c_str() || *end != '\0' || errno == ERANGE || l > 2147483647L || l < -2147483647L) return false;
        v = static_cast<int>(l);
        return true;
    }

private:
    // Takes the next field and moves pos_ past it. "3 , 4" gives 3 and then 4, whereas "3,,4"
    // fails at the second call, because one comma is skipped and the next one leaves an empty
    // field.
    bool token(std::string& t) {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
        // A comma counts as a separator only after a value, so a line that starts with a comma
        // yields an empty first field and is refused.
        if (pos_ < line_.size() && line_[pos_] == ',' && had_value_) {
            ++pos_;
            while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
        }
        if (pos_ >= line_.size()) return false;
        std::size_t b = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' && line_[pos_] != ',') ++pos_;
        t.assign(line_.substr(b, pos_ - b));
        had_value_ = true;
        return !t.empty();
    }
    std::string_view line_;
    std::size_t pos_ = 0;
    bool had_value_ = false;
};

std::string with_line_end(std::string s) { return s + '\n'; }

// The comment can stand on the same line as the numbers because the reader takes just the value
// and the flag and looks no further.
std::string glb_line(float v, int flag, int w, int d, std::string_view comment) {
    return fmt_F(v, w, d) + "    " + fmt_I(flag, 2) + "     " + std::string(comment);
}

// The value of background line point x, linear between the points (ends held outside).
float line_value(const Peak_Fit_Setup& s, float x) {
    // Without background points the line is zero everywhere, and Bac_Pos[0] is not touched.
    if (s.Nbac < 1) return 0;
    if (s.Nbac == 1 || x <= s.Bac_Pos[0]) return s.Bac_Val[0];
    for (int i = 0; i + 1 < s.Nbac; ++i) {
        float a = s.Bac_Pos[i], b = s.Bac_Pos[i + 1];
        // With points (10, 100) and (20, 200), x = 15 gives 100 + 0.5 * 100 = 150. Two points at
        // the same position give the first one's value instead of a division by zero.
        if (x >= a && x <= b) return b > a ? s.Bac_Val[i] + (x - a) / (b - a) * (s.Bac_Val[i + 1] - s.Bac_Val[i]) : s.Bac_Val[i];
    }
    // Reached when x lies beyond the last point, which then holds its value outwards.
    return s.Bac_Val[s.Nbac - 1];
}

// With replace false an existing target is refused and message says so. The error_code form of
// exists keeps a file system error from being thrown.
bool write_atomic(const std::filesystem::path& target, const std::string& text, bool replace, std::string& message) {
    std::error_code ec;
    if (!replace && std::filesystem::exists(target, ec)) {
        message = "The file " + target.string() + " exists already";
        return false;
    }
    if (std::string why; !Tessera::write_whole_file(target.string(), text, why)) {
        message = "Cannot write the file " + target.string();
        return false;
    }
    return true;
}

} // namespace

// Both limits are needed: Npeak may be larger than the Peak vector. The result sets the length of
// the parameter vector and the peak count in the written file.
int Used_Peaks(const Peak_Fit_Setup& s) {
    int n = 0;
    for (int j = 0; j < s.Npeak && j < static_cast<int>(s.Peak.size()); ++j)
        if (s.Peak[j].Use > 0) ++n;
    return n;
}

// Drops the extension but keeps the folder, so files named from the result land beside the data
// file.
std::string Fit_Base_Name(std::string_view data_file) {
    std::string name = rtrim(data_file);
    std::size_t slash = name.find_last_of('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find_last_of('.');
    // A dot counts only after the first character of the file name: "a/b.dat" gives "a/b", while
    // "run.d/data" and "a/.hid" stay whole.
    if (dot != std::string::npos && dot > start) return name.substr(0, dot);
    return name;
}

namespace {
// i is 1-based and the vector must already be sized. Any non-zero flag is stored as code 1, and
// the sigma of an earlier fit is cleared.
void set_param(Fit_Parameters_Type& v, int i, float value, int code, const std::string& name) {
    v.values[i - 1] = value;
    v.codes[i - 1] = static_cast<std::int16_t>(code != 0 ? 1 : 0);
    v.names[i - 1] = name;
    v.sigmas[i - 1] = 0;
}

// Sizes the vector for `first` global parameters, the background values after them and `per_peak`
// parameters of each used peak; peak(p, b, n) sets used peak n at the 1-based indices b + 1 on.
template <class Peak>
void build_parameters(const Peak_Fit_Setup& s, Fit_Parameters_Type& v, int first, int per_peak, Peak&& peak) {
    // The arrays take their full length here, before the first set_param; param_count tells how
    // many entries are in use. The callers set their global parameters after this call for the
    // same reason.
    v.resize(TSML_Optimization_LSQ::Max_Fit_Parameters);
    // For example, 9 global parameters, 3 background points and 2 used peaks with 4 parameters
    // each make 9 + 3 + 8 = 20.
    v.param_count = first + s.Nbac + per_peak * Used_Peaks(s);
    v.numbered_codes = false;
    for (int i = 1; i <= s.Nbac; ++i)
        set_param(v, first + i, s.Bac_Val[i - 1], s.Bac_Flag[i - 1], "background_" + std::to_string(i));
    int k = 0;
    for (int j = 0; j < s.Npeak; ++j) {
        // The loop runs to Npeak, so Peak must hold at least that many records.
        const Peak_Rec& p = s.Peak[j];
        if (p.Use <= 0) continue;
        // k counts used peaks only, so an unused peak leaves no gap in the vector or in the
        // numbered names.
        ++k;
        // With first = 9, Nbac = 3 and per_peak = 4, the second used peak gets b = 16 and fills
        // parameters 17 to 20.
        peak(p, first + s.Nbac + per_peak * (k - 1), std::to_string(k));
    }
}
} // namespace

// Parameters 1 to 9 are the ratio, the two asymmetry values and the six entries of Glb.
// Dravel_Model and Write_PIK_File_CW address them by these fixed positions.
void Build_CW_Parameters(const Peak_Fit_Setup& s, Fit_Parameters_Type& v) {
    build_parameters(s, v, 9, 4, [&](const Peak_Rec& p, int b, const std::string& n) {
        set_param(v, b + 1, p.Pos, p.Flags[0], "Bragg_Pos_" + n);
        set_param(v, b + 2, p.Intens, p.Flags[1], "Intensity_" + n);
        set_param(v, b + 3, p.Width, p.Flags[2], "Shf_Gamma_" + n);
        set_param(v, b + 4, p.Shift_Eta, p.Flags[3], "Shf_EtaPV_" + n);
    });
    set_param(v, 1, s.Ratio, s.Ratio_Flag, "Ka2/Ka1-ratio");
    set_param(v, 2, s.S_L, s.Asym_Flag[0], "Asym-1(S_L)");
    set_param(v, 3, s.D_L, s.Asym_Flag[1], "Asym-2(D_L)");
    static const char* glb[6] = {"U-Caglioti", "V-Caglioti", "W-Caglioti", "Z-parameter", "Eta0-PV", "X-PV"};
    for (int g = 0; g < 6; ++g) set_param(v, 4 + g, s.Glb[g], s.Glb_Flag[g], glb[g]);
}

// Here the six entries of Glb come first, with no ratio or asymmetry before them, and each peak
// takes six parameters. Sunmarl_Model and Write_PIK_File_TOF count on this order.
void Build_TOF_Parameters(const Peak_Fit_Setup& s, Fit_Parameters_Type& v) {
    build_parameters(s, v, 6, 6, [&](const Peak_Rec& p, int b, const std::string& n) {
        set_param(v, b + 1, p.Pos, p.Flags[0], "TOF___Pos_" + n);
        set_param(v, b + 2, p.Intens, p.Flags[1], "Intensity_" + n);
        set_param(v, b + 3, p.Width, p.Flags[2], "Shf_Sigma_" + n);
        set_param(v, b + 4, p.Shift_Alpha, p.Flags[3], "Shf_Alpha_" + n);
        set_param(v, b + 5, p.Shift_Beta, p.Flags[4], "Shf__Beta_" + n);
        set_param(v, b + 6, p.Shift_Eta, p.Flags[5], "Shf___Eta_" + n);
    });
    static const char* glb[6] = {"Global-alpha", "Global-beta", "Global-Sig-2", "Global-Sig-1", "Global-Sig-0", "Global-eta"};
    for (int g = 0; g < 6; ++g) set_param(v, 1 + g, s.Glb[g], s.Glb_Flag[g], glb[g]);
}

// Skips lines whose first visible character is '!'. A blank line is not skipped: it comes back
// empty, and reading numbers from it then fails. At the end of the file line and line_no stay as
// they were.
bool Pik_Lines::Next_Data_Line(std::string& line, int& line_no) {
    while (next < lines.size()) {
        const std::string& l = lines[next++];
        std::string t = ltrim(l);
        if (!t.empty() && t[0] == '!') continue;
        line = t;
        // next has already moved on, so it equals the 1-based number of the line just returned.
        line_no = static_cast<int>(next);
        return true;
    }
    return false;
}

// Returns a comment line too, which Next_Data_Line would pass over; the heading after the title is
// needed because it tells the kind of data.
bool Pik_Lines::Next_Raw_Line(std::string& line, int& line_no) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    line_no = static_cast<int>(next);
    return true;
}

// On any failure message is filled, false is returned, and neither session nor state has been
// changed.
bool Read_PIK_File(const std::string& file_name, Peak_Fit_Session& session, Quintaro_State* state,
                   std::string& message) {
    message.clear();
    // Only a regular file is read: a named pipe would wait for a writer, /dev/zero never end.
    std::string text, why;
    if (!Tessera::read_input_file(file_name, text, why)) {
        message = "ERROR opening the file: " + file_name;
        // A missing file needs no further explanation; for anything else the reason is added.
        if (Tessera::file_kind(file_name) != Tessera::File_Kind::Missing) message += std::string(1, CR) + " " + why;
        return false;
    }
    Pik_Lines in;
    in.lines = Tessera::text_lines(std::move(text));
    // Starting from the present set-up keeps the fields that the file does not carry, such as the
    // wavelengths when a time-of-flight file is read.
    Peak_Fit_Setup s = session.setup;
    std::string line;
    int ln = 0;
    // line and ln are captured by reference, so the message shows the line fetched last. The
    // result is false in every case, which lets callers write return fail(...).
    auto fail = [&](std::string text, bool with_line) {
        message = text;
        if (with_line) message += rtrim(line);
        message += std::string(1, CR) + " File: " + file_name;
        if (ln > 0) message += ", line " + std::to_string(ln);
        return false;
    };
    if (!in.Next_Data_Line(line, ln)) {
        ln = 0;
        return fail("  => Error in pik input file at reading TITLE !", false);
    }
    s.Title = rtrim(line.substr(0, std::min<std::size_t>(line.size(), 150)));
    if (!in.Next_Raw_Line(line, ln)) {
        message = " => End of pik-file at reading, title in file: " + file_name;
        return false;
    }
    // The heading decides how all later lines are read. pik_head writes "Ang_init" for constant
    // wavelength and "TOF_init" otherwise, so these words must not change on one side alone.
    bool cw = line.find("Ang_init") != std::string::npos;
    {
        bool ok = in.Next_Data_Line(line, ln);
        Value_Reader r(line);
        int constr = 0;
        // The order of the calls is the column order of the line, and && stops at the first field
        // that cannot be read.
        ok = ok && r.real(s.Ang_init) && r.real(s.Ang_fin) && r.integer(s.Nbac) && r.integer(s.Npeak) &&
             r.integer(s.Ncyc) && r.integer(s.Inst) && r.integer(s.Jobt) && r.integer(s.Cont) && r.integer(s.Weight) &&
             r.integer(s.Corr) && r.integer(constr) && r.real(s.Percent);
        if (!ok) return fail(" => Error at reading: tof/2theta_ini, tof/2theta_fin, n_ba, etc ! ", false);
        if (s.Corr < 1) s.Corr = 50;
        // The file holds this switch as an integer; any value but 0 turns it on.
        s.Constr = constr != 0;
    }
    {
        bool ok = in.Next_Data_Line(line, ln);
        Value_Reader r(line);
        ok = ok && (cw ? (r.real(s.Lambda1) && r.real(s.Lambda2)) : r.real(s.d2tof));
        if (!ok) return fail(" => Error at reading: Lambda1,Lambda2 or d2tof ! ", false);
    }
    // The counts are checked before they size vectors and serve as indices into state. A negative
    // Nbac is caught by the test for fewer than two points, so assign never receives one.
    if (s.Nbac > Max_Fit_Bkg) return fail(" => Error: too many background parameters ! ", false);
    if (s.Nbac < 2) return fail(" => Error: at least two background points are needed ! ", false);
    if (s.Npeak < 0 || s.Npeak > Max_Fit_Peaks) return fail(" => Error: too many peaks ! ", false);
    // Reads one line made of a value and its refinement flag; the error text quotes the offending
    // line.
    auto real_flag = [&](float& v, int& flag, const char* text) {
        bool ok = in.Next_Data_Line(line, ln);
        Value_Reader r(line);
        if (!(ok && r.real(v) && r.integer(flag))) return fail(text, true);
        return true;
    };
    if (cw) {
        if (!real_flag(s.Ratio, s.Ratio_Flag, " => Error at reading Ka2/Ka1 ratio: ")) return false;
        if (!real_flag(s.S_L, s.Asym_Flag[0], " => Error at reading asymmetry parameter: ")) return false;
        if (!real_flag(s.D_L, s.Asym_Flag[1], " => Error at reading asymmetry parameter: ")) return false;
    }
    for (int g = 0; g < 6; ++g)
        if (!real_flag(s.Glb[g], s.Glb_Flag[g], " => Error at reading global parameter: ")) return false;
    s.Bac_Pos.assign(s.Nbac, 0.0f);
    s.Bac_Val.assign(s.Nbac, 0.0f);
    s.Bac_Flag.assign(s.Nbac, 0);
    for (int i = 0; i < s.Nbac; ++i) {
        bool ok = in.Next_Data_Line(line, ln);
        Value_Reader r(line);
        if (!(ok && r.real(s.Bac_Pos[i]) && r.real(s.Bac_Val[i]) && r.integer(s.Bac_Flag[i])))
            return fail(" => Error at reading background parameter: ", true);
    }
    // The range is widened to take in the outer background points: an Ang_init of 10 with a first
    // point at 8 becomes 8. The points are expected in ascending order.
    s.Ang_init = std::min(s.Ang_init, s.Bac_Pos[0]);
    s.Ang_fin = std::max(s.Ang_fin, s.Bac_Pos[s.Nbac - 1]);
    std::vector<Peak_Rec> peaks(s.Npeak);
    for (int j = 0; j < s.Npeak; ++j) {
        // An earlier record at this place supplies the fields that the line lacks; a
        // constant-wavelength line, for instance, has no alpha or beta shift.
        if (j < static_cast<int>(s.Peak.size())) peaks[j] = s.Peak[j];
        Peak_Rec& p = peaks[j];
        bool ok = in.Next_Data_Line(line, ln);
        Value_Reader r(line);
        if (cw)
            ok = ok && r.real(p.Pos) && r.real(p.Intens) && r.real(p.Width) && r.real(p.Shift_Eta) &&
                 r.integer(p.Flags[0]) && r.integer(p.Flags[1]) && r.integer(p.Flags[2]) && r.integer(p.Flags[3]);
        else
            ok = ok && r.real(p.Pos) && r.real(p.Intens) && r.real(p.Width) && r.real(p.Shift_Alpha) &&
                 r.real(p.Shift_Beta) && r.real(p.Shift_Eta) && r.integer(p.Flags[0]) && r.integer(p.Flags[1]) &&
                 r.integer(p.Flags[2]) && r.integer(p.Flags[3]) && r.integer(p.Flags[4]) && r.integer(p.Flags[5]);
        if (!ok) return fail(" => Error at reading peak parameter: ", true);
        // Whatever the earlier record said, a peak listed in the file takes part in the fit.
        p.Use = 1;
    }
    s.Peak = std::move(peaks);
    s.Bac_init = s.Bac_Val[0];
    s.Bac_fin = s.Bac_Val[s.Nbac - 1];
    // Every line has been read by now, so the set-up is exchanged in one step; s must not be used
    // after the move.
    session.setup = std::move(s);
    session.Pik_Loaded = true;
    if (state) {
        const Peak_Fit_Setup& c = session.setup;
        state->num_bkg_points = c.Nbac;
        for (int i = 0; i < c.Nbac; ++i) state->bkg_points[i] = {c.Bac_Pos[i], c.Bac_Val[i]};
        state->num_peaks = c.Npeak;
        for (int j = 0; j < c.Npeak; ++j) {
            // The third number of a peak entry is the height of the background line below the
            // peak.
            float b = line_value(c, c.Peak[j].Pos);
            state->peak_list[j] = {c.Peak[j].Pos, c.Peak[j].Intens, b};
        }
    }
    return true;
}

namespace {

// Percent to the nearest integer, halves away from zero.
long long nint(float v) { return std::llround(static_cast<double>(v)); }

// Writes nused where the reader expects Npeak, since the unused peaks are not listed further down.
std::string pik_head(const Peak_Fit_Session& se, bool cw, int nused, std::string_view title) {
    const Peak_Fit_Setup& s = se.setup;
    std::string t;
    t += with_line_end(rtrim(title));
    if (cw)
        t += with_line_end("! Ang_init   Ang_fin  Nbac Npeak  Ncyc   Inte  Inst  Jobt  Cont Weight Corr Constr   Percent");
    else
        t += with_line_end("!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ");
    int w = cw ? 10 : 15;
    std::string l3 = fmt_F(s.Ang_init, w, 4) + fmt_F(s.Ang_fin, w, 4);
    for (long long v : {static_cast<long long>(s.Nbac), static_cast<long long>(nused), static_cast<long long>(s.Ncyc),
                        0LL, 0LL, 0LL, static_cast<long long>(s.Weight), static_cast<long long>(s.Corr),
                        s.Constr ? 1LL : 0LL, nint(s.Percent)})
        l3 += fmt_I(v, 6);
    t += with_line_end(l3);
    if (cw)
        t += with_line_end(fmt_F(s.Lambda1, 12, 6) + fmt_F(s.Lambda2, 12, 6) + "  <=  Lambda1 & Lambda2");
    else
        t += with_line_end(fmt_F(s.d2tof, 14, 6) + "  <=  d to T.O.F. coefficient");
    t += with_line_end("!  Global Profile Parameters:");
    return t;
}

// Parameter i (1-based) and its code; nothing past the vector's end.
float param_at(const Fit_Parameters_Type& v, int i) {
    // The cast turns an index below 1 into a huge number, so this one comparison covers both ends
    // of the vector.
    return static_cast<std::size_t>(i - 1) < v.values.size() ? v.values[i - 1] : 0.0f;
}
int code_at(const Fit_Parameters_Type& v, int i) {
    return static_cast<std::size_t>(i - 1) < v.codes.size() ? int(v.codes[i - 1]) : 0;
}

// The background block; its values follow the `first` global parameters.
std::string pik_background(const Peak_Fit_Setup& s, const Fit_Parameters_Type& v, const char* header, int first) {
    // Positions come from the set-up, values and codes from the vector, so the block shows the
    // state of the fit even before the set-up has been updated.
    std::string t = with_line_end("!  Background Parameters:");
    t += with_line_end(header);
    for (int i = 1; i <= s.Nbac; ++i)
        t += with_line_end(fmt_F(s.Bac_Pos[i - 1], 14, 4) + fmt_F(param_at(v, first + i), 14, 4) +
                           fmt_I(code_at(v, first + i), 6));
    return t;
}

} // namespace

// The vector must have the constant-wavelength layout for the same Nbac and the same used peaks as
// the set-up. Returns the file name, or an empty string with message set when writing fails.
std::string Write_PIK_File_CW(const Peak_Fit_Session& se, float chi2, std::string_view data_file,
                              std::string_view title, std::string& message) {
    const Peak_Fit_Setup& s = se.setup;
    const Fit_Parameters_Type& v = se.vector;
    int nused = Used_Peaks(s);
    auto P = [&](int i) { return param_at(v, i); };
    auto C = [&](int i) { return code_at(v, i); };
    std::string t = pik_head(se, true, nused, title);
    t += with_line_end(glb_line(P(1), C(1), 14, 6, " <= Kalph2/Kalph1 ratio  &  Flag "));
    t += with_line_end(glb_line(P(2), C(2), 14, 6, " <= Asymmetry-1(S_L)     &    '  "));
    t += with_line_end(glb_line(P(3), C(3), 14, 6, " <= Asymmetry-2(D_L)     &    '  "));
    static const char* gc[6] = {" <= Parameter  U         &    '  ", " <= Parameter  V         &    '  ",
                                " <= Parameter  W         &    '  ", " <= Parameter  Z         &    '  ",
                                " <= Parameter Eta0       &    '  ", " <= Parameter  X         &    '  "};
    for (int g = 0; g < 6; ++g) t += with_line_end(glb_line(P(4 + g), C(4 + g), 14, 6, gc[g]));
    t += pik_background(s, v, "!     2Theta        Background   Flag ", 9);
    t += with_line_end("!  Reflection Parameters:");
    t += with_line_end("!       2Theta     Intensity    Shift-FWHM     Shift-Eta    Flags ");
    for (int k = 1; k <= nused; ++k) {
        // The same sum as in build_parameters; P and C add the 1-based place within the peak's
        // block.
        int b = 9 + s.Nbac + 4 * (k - 1);
        t += with_line_end(fmt_F(P(b + 1), 14, 6) + fmt_F(P(b + 2), 14, 3) + fmt_F(P(b + 3), 14, 6) +
                           fmt_F(P(b + 4), 14, 6) + fmt_I(C(b + 1), 3) + fmt_I(C(b + 2), 3) + fmt_I(C(b + 3), 3) +
                           fmt_I(C(b + 4), 3));
    }
    t += with_line_end("!  Chi2 = " + fmt_F(chi2, 14, 6));

    // Angles go into the file name in tenths, unless the last background point lies beyond 180;
    // then whole units are used.
    float f = (s.Nbac > 0 && s.Bac_Pos[s.Nbac - 1] > 180.0f) ? 1.0f : 10.0f;
    // Truncates and pads to four digits: with factor 10, 10.25 becomes "0102" and -5.5 becomes
    // "-0055".
    auto part = [&](float a) {
        double x = std::trunc(static_cast<double>(a) * f);
        long long n = std::llabs(static_cast<long long>(x));
        std::string d = std::to_string(n);
        if (d.size() < 4) d = std::string(4 - d.size(), '0') + d;
        return (x < 0 ? "-" : "") + d;
    };
    // A range of 10 to 120 gives "<base>-0100-1200.pik". A later fit over the same range replaces
    // that file.
    std::string name = Fit_Base_Name(data_file) + "-" + part(s.Ang_init) + "-" + part(s.Ang_fin) + ".pik";
    if (!write_atomic(name, t, true, message)) return {};
    return name;
}

// Same contract as the constant-wavelength writer, but for the six-parameter layout, and an
// existing file is kept: a free name is looked for instead.
std::string Write_PIK_File_TOF(const Peak_Fit_Session& se, float chi2, std::string_view data_file,
                               std::string_view title, std::string& message) {
    const Peak_Fit_Setup& s = se.setup;
    const Fit_Parameters_Type& v = se.vector;
    int nused = Used_Peaks(s);
    auto P = [&](int i) { return param_at(v, i); };
    auto C = [&](int i) { return code_at(v, i); };
    std::string t = pik_head(se, false, nused, title);
    static const char* gc[6] = {" <= Global-Alpha &  Flag ", " <= Global-Beta  &       ", " <= Sig-2        &       ",
                                " <= Sig-1        &       ", " <= Sig-0        &       ", " <= Eta          &       "};
    for (int g = 0; g < 6; ++g) t += with_line_end(glb_line(P(1 + g), C(1 + g), 14, 4, gc[g]));
    t += pik_background(s, v, "!       TOF        Background   Flag ", 6);
    t += with_line_end("!  Reflection Parameters:");
    t += with_line_end("!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta    Shift-eta   Flags");
    for (int k = 1; k <= nused; ++k) {
        int b = 6 + s.Nbac + 6 * (k - 1);
        std::string l;
        for (int q = 1; q <= 6; ++q) l += fmt_F(P(b + q), 14, 4);
        l += "  ";
        for (int q = 1; q <= 6; ++q) l += fmt_I(C(b + q), 2);
        t += with_line_end(l);
    }
    t += with_line_end("!  Chi2 = " + fmt_F(chi2, 14, 6));

    std::string base = Fit_Base_Name(data_file);
    std::error_code ec;
    std::string name = base + ".pik";
    // Tries base.pik, then base_01.pik up to base_99.pik, and gives up with a message when all of
    // them exist.
    for (int n = 1; std::filesystem::exists(name, ec); ++n) {
        if (n > 99) {
            message = "No free peak-file name for " + base;
            return {};
        }
        name = base + "_" + fmt_I(n, 2, 2) + ".pik";
    }
    // Called with replace false, so a file that took the name after the search leads to a message
    // instead of being overwritten.
    if (!write_atomic(name, t, false, message)) return {};
    return name;
}

} // namespace quintaro::fit
