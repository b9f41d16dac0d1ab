// Observed data of the set-up. Corrections divide by the factor only where it is positive, the
// variance stays positive, and a calculated pattern is checked against the point limit before any
// abscissa is stored.
#include "refine/setup/observed_data.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/units.hpp"
#include "refine/data/pattern_reader.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/point_correction.hpp"

namespace refine {

namespace {

// Thin wrapper that fixes the Listing unit. Text that belongs in both outputs needs a second call
// through summary.
void listing(std::string_view text) {
    Tessera::write_record(Run_Unit::Listing, text);
}
void summary(std::string_view text) {
    Tessera::write_record(Run_Unit::Summary, text);
}

// Does not return: it queues the message and then throws Fatal_Stop, so callers can treat the code
// after a failed check as reached only with valid data.
[[noreturn]] void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// Any nonzero status ends the loop, so a read error looks the same as the end of the file here.
std::vector<std::string> records_of(int unit) {
    std::vector<std::string> out;
    for (std::string r; Tessera::read_record(unit, r) == 0;) out.push_back(r);
    return out;
}

// Free-format reads in sequence over the records of a file, each read starting on a new record.
struct List_Reader {
    std::vector<std::string> recs;
    std::size_t pos = 0;
    // iostat of one read of the targets.
    int read(std::initializer_list<Tessera::Read_Target> t) {
        return read_all(std::span<const Tessera::Read_Target>(t.begin(), t.size()));
    }
    int read_all(std::span<const Tessera::Read_Target> t) {
        // A negative status means that the records have run out, which is what the pair loop of
        // Read_Correction_File tests for.
        if (pos >= recs.size()) return -1;
        const auto s =
            Tessera::read_list(std::span<const std::string>(recs.data() + pos, recs.size() - pos), t);
        // Moves on by at least one record even when the read reports none used, so a loop over the
        // file cannot stall on one record.
        pos += std::size_t(std::max(1, s.records_used));
        return s.iostat;
    }
};

// Builds the lines once from the limits, step and count already stored for the pattern, so it must
// follow the read. Only the angular form shows a step.
void range_report(const Pattern_Store& P, int k) {
    using Tessera::fmt_F;
    std::vector<std::string> lines;
    if (P.Uni(k) == 1) {
        lines = {" ==> T.O.F. range, and number of points:",
                 "    TOFmin: " + fmt_F(P.THMIN(k), 14, 6) + "  TOFmax: " + fmt_F(P.THMAX(k), 14, 6),
                 "    No. of points: " + Tessera::fmt_I(P.NPTS(k), 6)};
    } else if (P.Uni(k) == 2) {
        lines = {" ==> Energy range, and number of points:",
                 "   Emin: " + fmt_F(P.THMIN(k), 14, 6) + "  Emax: " + fmt_F(P.THMAX(k), 14, 6),
                 "    No. of points: " + Tessera::fmt_I(P.NPTS(k), 6)};
    } else {
        lines = {" ==> Angular range, step and number of points:",
                 "     2Thmin: " + fmt_F(P.THMIN(k), 14, 6) + "  2Thmax: " + fmt_F(P.THMAX(k), 14, 6) +
                     "  Step: " + fmt_F(P.STEP(k), 14, 6) +
                     "  No. of points: " + Tessera::fmt_I(P.NPTS(k), 6)};
    }
    for (const auto& l : lines) summary(l);
    for (const auto& l : lines) listing(l);
}

// Fourier filtering transforms 2 (NPTS + window) points rounded up to a power of two.
void check_fourier_size(Engine_State& st, int k) {
    const auto& P = st.Pat;
    if (!(P.Nba(k) == 2 && P.Nba_Sign(k) == -1)) return;
    const int w = Tessera::nint32(P.FWINDOW(k));
    // Widened to 64 bits before doubling, because twice a large count can exceed an int. With 3000
    // points and a window of 100 the target is 6200 and m ends at 8192.
    const std::int64_t target = 2 * (std::int64_t(P.NPTS(k)) + w);
    std::int64_t m = 2;
    while (m < target) m *= 2;
    if (m <= st.Dims.MaxPOINT) return;
    // Clamped for the message alone; the test above has already used the full 64-bit value.
    const int mi = m > INT32_MAX ? INT32_MAX : int(m);
    const int one[1] = {P.NPTS(k)}, two[1] = {w}, three[1] = {mi}, four[1] = {st.Dims.MaxPOINT};
    Write_Message_Ints(st.Msg, " Too many data points for Fourier filtering, NPTS= ", one);
    Write_Message_Ints(st.Msg, "                                          FWINDOW= ", two);
    Write_Message_Ints(st.Msg, " Power of 2 higher than 2*(NPTS+FWINDOW)-> M(2^k)= ", three);
    Write_Message_Ints(st.Msg, " M(2^k) should be less than ", four);
    stop(st, " You should diminish your maximum 2Theta/TOF/En ! ");
}

void generate_abscissae(Engine_State& st, int k) {
    auto& P = st.Pat;
    // One of the 1.5 counts the starting point and the half rounds to the nearest step, so a
    // quotient just under a whole number loses no point. From 10 to 20 by 0.1 gives about 101.5,
    // hence 101 points.
    const double span = (double(P.THMAX(k)) - P.THMIN(k)) / P.STEP(k) + 1.5;
    // Written as a negated comparison so that a NaN step is refused too. A span below 1 means
    // Thmax lies more than half a step under Thmin.
    if (!(P.STEP(k) > 0.0f) || !std::isfinite(span) || span < 1.0)
        stop(st, " => Invalid range of the calculated pattern " + std::to_string(k) + ": Thmin, Step, Thmax");
    P.Const_Step(k) = 1;
    const std::int64_t n = std::int64_t(span);
    // Tested while the count is still 64-bit: the narrowing to int and the writes into TXV below
    // depend on it.
    Check_Point_Limit(st, n);
    P.NPTS(k) = int(n);
    // Multiplies from the start instead of adding the step repeatedly, so rounding errors do not
    // build up along the pattern.
    for (int i = 1; i <= P.NPTS(k); ++i) st.Dyn.TXV(i, k) = P.THMIN(k) + float(i - 1) * P.STEP(k);
}

} // namespace

// The one rule for the point limit: two listing lines and the stop.
void Check_Point_Limit(Engine_State& st, std::int64_t npts) {
    const int limit = st.Dims.MaxPOINT;
    // A count equal to the limit is accepted.
    if (npts <= limit) return;
    // I5 fields that widen for larger counts and keep a blank before them.
    auto field = [](std::int64_t v) {
        const std::string t = std::to_string(v);
        // For example 120 becomes two blanks and 120, while 12000 gets one blank in front and
        // takes six columns.
        return std::string(t.size() < 5 ? 5 - t.size() : 1, ' ') + t;
    };
    listing(" => Program can handle only" + field(limit) + " points");
    listing("     " + field(npts) + " points were input");
    Write_Message_Line(st.Msg, " Too many data points NPTS>MaxPOINT!");
    stop(st, " Too many data points ");
}

// Loads the correction table of pattern k. Cor 1 takes pairs until the file or the table ends; Cor
// 2 reads a header of kind, form and count and then exactly that many entries. Other values of Cor
// leave the table untouched, though the file has been opened and read by then.
void Read_Correction_File(Engine_State& st, Setup_Context& cx, int k) {
    auto& P = st.Pat;
    Open_Run_File(st, cx.files, 21, k, 0);
    if (st.Run.Run_Error_Flag != 0) stop(st, Tessera::trim(st.Run.Run_Error_Text.text));
    List_Reader in{records_of(Run_Unit::Correction), 1}; // the first line is a title
    Tessera::close_unit(Run_Unit::Correction);
    const std::string name = cx.files.Full_File_Name;
    // The table's first extent bounds the entries of a pattern. Cor 1 ignores pairs beyond it,
    // whereas Cor 2 stops the run if the header asks for more.
    const int cap = P.Corr_X.extent(1);
    auto bad = [&]() { stop(st, " => Error reading the intensity-correction file: " + name); };

    if (P.Cor(k) == 1) {
        P.Corr_Count(k) = 0;
        for (int j = 1; j <= cap; ++j) {
            float s = 0.0f, b = 0.0f;
            if (in.read({&s, &b}) < 0) break;
            P.Corr_X(j, k) = s;
            P.Corr_Val(j, k) = b;
            ++P.Corr_Count(k);
        }
        return;
    }
    if (P.Cor(k) != 2) return;
    int kind = 0, form = 0, n = 0;
    if (in.read({&kind, &form, &n}) != 0) bad();
    if (n > cap)
        stop(st,
             " => Too many values in the intensity-correction file (maximum " + std::to_string(cap) + ")");
    if (!Correction_Coefficients_Paired(form, n))
        stop(st, " => Maxwellian correction function needs an odd number of coefficients");
    P.Corr_Type(k) = kind;
    P.Corr_Form(k) = form;
    // A negative count is stored as zero, and the loops below then do nothing.
    P.Corr_Count(k) = std::max(0, n);
    if (kind == 2) {
        for (int j = 1; j <= n; ++j) {
            float b = 0.0f, s = 0.0f;
            if (in.read({&b, &s}) != 0) bad();
            P.Corr_X(j, k) = b;
            P.Corr_Val(j, k) = s;
        }
        return;
    }
    // Kind 1: the coefficients alone, free-format across as many lines as they take.
    std::vector<float> vals(std::size_t(std::max(0, n)));
    std::vector<Tessera::Read_Target> t;
    // The targets point into vals, so vals must not be resized between here and the read.
    for (auto& x : vals) t.push_back(&x);
    // The guard matters when no coefficients are expected: a read at the end of the file would
    // return -1 and stop the run.
    if (n > 0 && in.read_all(t) != 0) bad();
    for (int j = 1; j <= n; ++j) P.Corr_X(j, k) = vals[std::size_t(j - 1)];
}

// Leaves the pattern with its abscissae, count and weights ready, either read from the data file
// or generated from the limits. The steps after Read_Pattern_Data work on the points it stored, so
// they cannot move ahead of it.
void Setup_Observed_Data(Engine_State& st, Setup_Context&, int k) {
    auto& P = st.Pat;
    if (!Calculation_Job(P.Job(k))) {
        std::string m = Tessera::trim(" => Reading intensity file of pattern " + Tessera::fmt_I(k, 2));
        m += "  " + Tessera::trim(P.Dat_File(k).text);
        const std::string ext = Tessera::trim_both(P.Dat_Ext(k).text);
        if (!ext.empty()) m += ext;
        Write_Message_Line(st.Msg, m);
        Read_Pattern_Data(st, k);
        // Applies to a tabulated correction (kind 2). It runs before the weighting choice, so unit
        // variances set below are not altered by it.
        if (P.Cor(k) == 2 && P.Corr_Type(k) == 2) Normalize_Incident_Spectrum(st, k);
        // Profile 1 is replaced by -3 when the step is not constant. This has to wait for the
        // read, in case that settles Const_Step.
        if (P.Const_Step(k) == 0 && P.Prf(k) == 1) P.Prf(k) = -3;
        if (P.Iwg(k) == 2)
            for (int i = 1; i <= P.NPTS(k); ++i) st.Dyn.VAR(i, k) = 1.0f;
        else if (P.Iwg(k) == 3)
            Correct_Variances(st, k, P.NPTS(k));
        if (P.Ste(k) > 1)
            listing(" => The number of data points has been reduced by a factor of " +
                    Tessera::fmt_I(P.Ste(k), 2));
        range_report(P, k);
    } else {
        generate_abscissae(st, k);
    }
    // Applies to both branches. For a calculated pattern it repeats the test made before the
    // abscissae were stored.
    Check_Point_Limit(st, P.NPTS(k));
    check_fourier_size(st, k);
}

} // namespace refine
