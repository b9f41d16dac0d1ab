// Pattern conditions: the wavelength or time-of-flight line of each pattern, the cycle and range lines,
// background points, excluded regions, additional scattering factors, the number of refined parameters
// and the plot range. Reader and writer share the predicates that say which lines a pattern has, so
// that a written file reads back into the same state.
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pattern_conditions.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The kind of line that a pattern has ahead of the cycle line. Reader and writer both switch on
// it, so a new kind needs a branch in each.
enum class Pattern_Line { None, Laue_Sets, Time_Of_Flight, Wavelength };

// Which line stands for pattern n before the cycle line.
Pattern_Line pattern_line(const Engine_State& st, int n) {
    const auto& P = st.Pat;
    // The first pattern decides for the whole file here: with ICRYG set and Uni(1) other than 10,
    // no pattern has a line.
    if (st.Ctl.ICRYG != 0 && P.Uni(1) != 10) return Pattern_Line::None;
    // This test must stand before the Uni tests below, because a pattern with INT_FLAG set has no
    // wavelength or time-of-flight line whatever its Uni; only Laue sets remain.
    if (P.INT_FLAG(n) != 0) return P.Uni(n) == 10 ? Pattern_Line::Laue_Sets : Pattern_Line::None;
    if (P.Uni(n) == 1 || P.Uni(n) == 2) return Pattern_Line::Time_Of_Flight;
    if (P.Uni(n) == 10) return Pattern_Line::Laue_Sets;
    return Pattern_Line::Wavelength;
}

bool neutron_job(int job) { return std::abs(job) == 1 || std::abs(job) == 3; }

// Entry k of pattern n carries coefficient lines (positive Nsc) or a table (negative Nsc).
bool scattering_lines(const Engine_State& st, int k, int n) {
    const int type = st.Pat.Scat_Type(k, n);
    // Type 2 has its values on the entry's own line, and so has type 0 for a neutron job. Any
    // other entry is followed by further lines.
    return !(type == 2 || (type == 0 && neutron_job(st.Pat.Job(n))));
}

// Points are read for Nba of 2 or more with sign +, or 6 or more with sign -.
bool background_points(const Engine_State& st, int n) {
    const auto& P = st.Pat;
    if (P.BKG_NOPTS(n) != 0) return false;
    // For example, Nba 4 with sign -1 has no points to read, while Nba 4 with sign + has four.
    return (P.Nba(n) >= 2 && P.Nba_Sign(n) != -1) || (P.Nba(n) >= 6 && P.Nba_Sign(n) == -1);
}

// The header form, as read and as the writer's preparation leaves it (the "COMM" rule).
bool single_form(const Engine_State& st) { return st.Ctl.SINGLE_FORM && st.Ctl.Num_Patterns == 1; }

std::string suffix_of_pattern(int n) { return " of pattern " + std::to_string(n); }

// Reports a count outside its bound and returns the reader's failure, so a caller can hand the
// result straight back. The flag too_many chooses between the maximum and the minimum wording.
bool count_fail(Pcr_Reader& r, const std::string& what, int value, int bound, bool too_many, int n, int line) {
    const std::string text = too_many ? " Too many " + what + " (" + std::to_string(value) + "), maximum " +
                                            std::to_string(bound)
                                      : " Invalid " + what + " (" + std::to_string(value) + "), minimum " +
                                            std::to_string(bound);
    return r.fail({text + suffix_of_pattern(n), Pcr_Reader::at_line(line)});
}

// A plain substring search that minds case: the word counts wherever it stands in the line, even
// inside a longer word.
bool contains(const Tessera::FixedText<512>& line, std::string_view word) {
    return line.view().find(word) != std::string_view::npos;
}

// Background points a pattern can hold: positions in Bck_Pos, heights and codes in slots 13 + j.
int point_limit(const Engine_State& st) { return std::min(st.Dims.IBACP, st.Dims.NGL - 13); }

// The background instructions of the pattern's instruction lines ("backgd").
void apply_background_instructions(Engine_State& st, int n) {
    auto& P = st.Pat;
    const int np = std::min(P.Nba(n), point_limit(st));
    if (P.VARY_FLAG(n) != 0 && contains(P.VARY_LINE(n), "backgd")) {
        for (int j = 1; j <= np; ++j) {
            const float x = P.Bck_Pos(j, n);
            bool excluded = false;
            for (int e = 1; e <= std::min(P.Nex(n), st.Dims.IEXCL); ++e)
                if (x >= P.LowT(e, n) && x <= P.HighT(e, n)) excluded = true;
            // Only points with practically no code are set to 1.0; a code that the file gave, such
            // as 21.0, stays and keeps its parameter number.
            if (!excluded && std::fabs(P.Glb_Mult(Glb::Background_Base + j, n)) < 0.05f)
                P.Glb_Mult(Glb::Background_Base + j, n) = 1.0f;
        }
        P.Back_Refined(n) = L_True;
    }
    if (P.FIX_FLAG(n) != 0 && contains(P.FIX_LINE(n), "backgd")) {
        for (int j = 1; j <= np; ++j) P.Glb_Mult(Glb::Background_Base + j, n) = 0.0f;
        P.Back_Refined(n) = L_False;
    }
}

// A peak range of more FWHMs than this covers any pattern many times over (and slows every cycle).
constexpr float Wdt_Limit = 1000.0f;

// Call this before Read_Vary_Lines, while the reader's line count still points at the line that
// holds Wdt. Since the test asks for "at most the limit", a NaN fails it too.
bool check_wdt(Pcr_Reader& r, int n) {
    if (r.st.Pat.Wdt(n) <= Wdt_Limit) return true;
    return r.fail({" Wdt, the range of a peak in FWHM units, above 1000 for pattern " + std::to_string(n),
                   Pcr_Reader::at_line(r.src.line_count())});
}

bool read_wavelength_line(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    float l1 = 0, l2 = 0, ratio = 0, cthm = 0, mur = 0, rpol = 0;
    if (!r.read("ffffffffff", {&l1, &l2, &ratio, &P.Bkpos(n), &P.Wdt(n), &cthm, &mur, &P.AsyLim(n), &rpol,
                               &P.muR(2, n)}))
        return false;
    // With a resolution file, the wavelengths with their ratio, Cthm and Rpolarz are taken from
    // this line only where the file did not give them. That is why they are first read into
    // locals.
    const bool irf = P.Res(n) != 0;
    if (!irf || P.Irf_Wave_Given(n) == 0) {
        P.Lambda1_2(1, n) = l1;
        P.Lambda1_2(2, n) = l2;
        P.Ratio(2, n) = ratio;
    }
    if (!irf || P.Irf_Cthm_Given(n) == 0) P.Cthm(n) = cthm;
    if (!irf || P.Irf_Rpolarz_Given(n) == 0) P.Rpolarz(n) = rpol;
    // The sign of muR is a switch: -0.8 sets Iabscor to 4 and is stored as 0.8. A value above
    // 0.0001 picks 1 or 2 by Ilo, and one from zero up to that leaves Iabscor as it was.
    if (mur < 0.0f) {
        P.Iabscor(n) = 4;
        mur = -mur;
    } else if (mur > 1.0e-4f) {
        P.Iabscor(n) = P.Ilo(n) == 2 ? 1 : 2;
    }
    P.muR(1, n) = mur;
    // The sign of the ratio is a switch as well: -0.5 sets UVW2_Flag and is stored as 0.5.
    // Write_Pattern_Conditions puts the minus back, so flag and value must be changed together.
    if (P.Ratio(2, n) < 0.0f) {
        P.UVW2_Flag(n) = 1;
        P.Ratio(2, n) = -P.Ratio(2, n);
    } else {
        P.UVW2_Flag(n) = 0;
    }
    P.Ratio(1, n) = 1.0f;
    // If there is a second wavelength with a ratio between 0 and 1 and no muR of its own, it takes
    // over the muR of the first.
    if (P.Ratio(2, n) > 0.0f && P.Ratio(2, n) < 1.0f && P.muR(2, n) < 1.0e-9f) P.muR(2, n) = P.muR(1, n);
    // A range below 3 is raised to 3, so a line that gives 0 for Wdt still gets a usable peak
    // range.
    P.Wdt(n) = std::max(P.Wdt(n), 3.0f);
    if (!check_wdt(r, n) || !Read_Vary_Lines(r, n)) return false;
    // VARY_LINE is filled by Read_Vary_Lines, so this test has to follow it. The stored ratio is
    // copied into its global slot, by now without the sign.
    if (P.VARY_FLAG(n) != 0 && contains(P.VARY_LINE(n), "ratio")) {
        P.Glb_Par(Glb::Lambda_Rat, n) = P.Ratio(2, n);
        P.Glb_Mult(Glb::Lambda_Rat, n) = 1.0f;
    }
    return true;
}

bool read_tof_line(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    if (!r.read("ffi", {&P.Bkpos(n), &P.Wdt(n), &P.Iabscor(n)})) return false;
    if (!check_wdt(r, n) || !Read_Vary_Lines(r, n)) return false;
    // This line has no wavelengths or ratio, so they are set to 1 and don't keep values from an
    // earlier state.
    P.Ratio(1, n) = P.Ratio(2, n) = 1.0f;
    P.Lambda1_2(1, n) = P.Lambda1_2(2, n) = 1.0f;
    // Only Uni 1 has its Prf and Npr_Patt adjusted; Uni 2 keeps what was read. An Npr_Patt other
    // than 7, 9, 10 or 13 becomes 9, so 5 turns into 9.
    if (P.Uni(n) == 1) {
        if (std::abs(P.Job(n)) == 3 || P.Prf(n) == 1) P.Prf(n) = 3;
        const int npr = P.Npr_Patt(n);
        if (npr != 7 && npr != 9 && npr != 10 && npr != 13) P.Npr_Patt(n) = 9;
    }
    return true;
}

// A calculated pattern has no data to correct its range, and a resolution file without a range line
// leaves the reset's 1, 0.02, 150 to win the comparison: say so, or the upper limit and step of the
// range line are replaced without a word.
void warn_range_kept(const Engine_State& st, int n, const float (&line)[5]) {
    const auto& P = st.Pat;
    // Nothing is reported if the job isn't a calculation or if the line's three values are the
    // ones in force. The exact comparison works because store_range copies the values unchanged.
    if (!Calculation_Job(P.Job(n)) ||
        (P.THMIN(n) == line[0] && P.STEP(n) == line[1] && P.THMAX(n) == line[2]))
        return;
    static constexpr const char* names[3][4] = {{"Thmin", "Step", "Thmax", "THRG"},
                                                {"TOF-min", "Step", "TOF-max", "TOFRG"},
                                                {"Emin", "Step", "Emax", "ENRG"}};
    // The row is chosen by Uni, and any value other than 1 or 2 uses the first row, the angle
    // names.
    const auto& w = names[P.Uni(n) == 1 || P.Uni(n) == 2 ? P.Uni(n) : 0];
    // The decimals of the range line as the writer puts it (F11.4, F11.6, F11.4).
    auto num = [](float x, int d) { return Tessera::trim_both(Tessera::fmt_F(x, 16, d)); };
    Write_Message_Line(st.Msg, " => WARNING: calculated pattern " + std::to_string(n) + " runs " + w[0] + " " +
                                   num(P.THMIN(n), 4) + ", " + w[1] + " " + num(P.STEP(n), 6) + ", " + w[2] + " " +
                                   num(P.THMAX(n), 4) + ", not as the range line of pattern " + std::to_string(n) +
                                   " gives (" + num(line[0], 4) + " " + num(line[1], 6) + " " + num(line[2], 4) + ")");
    Write_Message_Line(st.Msg, std::string("    with a resolution file each value is the larger of the line's and ") +
                                   (P.Irf_Range_Given(n) != 0 ? "the file's " + std::string(w[3]) + " line"
                                                              : "1, 0.02, 150 (the file has no " +
                                                                    std::string(w[3]) + " line)"));
}

// Range values of pattern n: stored, or with a resolution file the larger of the stored and the read.
void store_range(Engine_State& st, int n, const float (&v)[5]) {
    auto& P = st.Pat;
    // The order follows the columns of the range line and must match the order in which
    // Read_Cycle_And_Ranges fills v.
    float* dst[5] = {&P.THMIN(n), &P.STEP(n), &P.THMAX(n), &P.PSD(n), &P.Sent0(n)};
    // The larger value is chosen for each item by itself. With 1, 0.02 and 150 stored, a line with
    // 10, 0.05 and 120 results in 10, 0.05 and 150, so the upper limit isn't the line's.
    for (int k = 0; k < 5; ++k) *dst[k] = P.Res(n) == 0 ? v[k] : std::max(*dst[k], v[k]);
    // The warning compares the stored values with the line, so it has to come after the
    // assignment.
    if (P.Res(n) != 0) warn_range_kept(st, n, v);
}

bool read_background_points(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    const int nba = P.Nba(n);
    const int limit = point_limit(r.st);
    // Checked before the loop, since the loop writes each point straight into the arrays.
    if (nba > limit) return count_fail(r, "background points", nba, limit, true, n, r.src.line_count());
    for (int j = 1; j <= nba; ++j) {
        if (!r.read("fff", {&P.Bck_Pos(j, n), &P.Glb_Par(Glb::Background_Base + j, n),
                            &P.Glb_Mult(Glb::Background_Base + j, n)}))
            return false;
        // A single point with a code above 0.5 in magnitude is enough to mark the whole background
        // as refined.
        if (std::fabs(P.Glb_Mult(Glb::Background_Base + j, n)) > 0.5f) P.Back_Refined(n) = L_True;
    }
    return true;
}

bool read_excluded_regions(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    const int nex = P.Nex(n);
    if (nex > r.st.Dims.IEXCL)
        return count_fail(r, "excluded regions", nex, r.st.Dims.IEXCL, true, n, r.src.line_count());
    for (int j = 1; j <= nex; ++j) {
        if (!r.read("ff", {&P.LowT(j, n), &P.HighT(j, n)})) return false;
        // Equal limits are accepted as a region of a single point; only a reversed pair is
        // refused.
        if (P.LowT(j, n) > P.HighT(j, n))
            return r.fail({" Excluded region " + std::to_string(j) + " of pattern " + std::to_string(n) +
                               " ends below its start (LowT HighT in this order)",
                           Pcr_Reader::at_line(r.src.line_count())});
    }
    return true;
}

bool read_scattering_factors(Pcr_Reader& r, int n) {
    auto& st = r.st;
    auto& P = st.Pat;
    // The magnitude of Nsc is the number of entries, and its sign says which kind of lines follows
    // them.
    const int ns = std::abs(P.Nsc(n));
    const std::size_t h = static_cast<std::size_t>(n);
    if (ns > st.Dims.N_SPE)
        return count_fail(r, "additional scattering factors", ns, st.Dims.N_SPE, true, n,
                          h < r.header_line.size() && r.header_line[h] > 0 ? r.header_line[h] : r.src.line_count());
    // One table holds N_FORM values; a table ends one short of it, as the terminator or the last
    // coefficient line needs the slot.
    const int max_pairs = std::min(59, st.Dims.N_FORM - 1);
    for (int k = 1; k <= ns; ++k) {
        std::string name(4, ' ');
        if (!r.read("4ffi", {&name, &P.Scat_Val1(k, n), &P.Scat_Val2(k, n), &P.Scat_Type(k, n)})) return false;
        // Only names of type 0 for jobs other than neutron ones are put in lower case; other names
        // are stored as they were typed.
        if (P.Scat_Type(k, n) == 0 && !neutron_job(P.Job(n))) name = TSML_Text_Tools::Lower_Case(name);
        P.Scat_Name(k, n) = name;
        if (!scattering_lines(st, k, n)) continue;
        if (P.Nsc(n) > 0) {
            int count = 0;
            for (;;) {
                float c[9] = {};
                if (!r.read("fffffffff", {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8]}))
                    return false;
                for (int i = 0; i < 9 && i < st.Dims.N_FORM; ++i) P.Scat_Coef(i + 1, k, n) = c[i];
                // The third value tells the two kinds of line apart: if it is zero, the line is an
                // abscissa and value pair and reading goes on; if not, the line holds the nine
                // coefficients and ends the entry. Scat_Coef is overwritten by each line, so it
                // ends up with the coefficients.
                if (std::fabs(c[2]) > 1.0e-6f) break;
                if (++count > max_pairs) return r.fail({" Too many scattering factor entries ", Pcr_Reader::at_line(r.src.line_count())});
                P.Sfac_Tab_X(count, n) = c[0];
                P.Sfac_Tab_Y(count, n) = c[1];
            }
        } else {
            int m = 0;
            while (m < max_pairs) {
                float x = 0, y = 0;
                if (!r.read("ff", {&x, &y})) return false;
                // An abscissa of -100 ends the table and isn't stored. It is compared with a small
                // tolerance because it was read as a float.
                if (std::fabs(x + 100.0f) <= 1.0e-4f) break;
                ++m;
                P.Scat_Abscissa(m, k, n) = x;
                P.Scat_Coef(m, k, n) = y;
            }
            // The number of pairs is kept because the writer needs it to know how many to put
            // back.
            P.Scat_Npts(k, n) = m;
        }
    }
    return true;
}

} // namespace

// Joins magnitude and sign again, so the result is right whichever sign Nba itself has: 6 with
// sign -1 gives -6.
int Signed_Nba(const Engine_State& st, int n) {
    const int a = std::abs(st.Pat.Nba(n));
    return st.Pat.Nba_Sign(n) == -1 ? -a : a;
}

bool Read_Pattern_Conditions(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    switch (pattern_line(r.st, n)) {
    case Pattern_Line::None:
        // With no line to read, the first wavelength gets the full weight and the second none.
        if (r.st.Ctl.ICRYG != 0 && P.Uni(1) != 10) {
            P.Ratio(1, n) = 1.0f;
            P.Ratio(2, n) = 0.0f;
        }
        return true;
    case Pattern_Line::Laue_Sets: return Read_Laue_Sets(r, n);
    // The result of the line reader goes through Name_Block_At_End together with the block's name,
    // so that a message can say which block was being read.
    case Pattern_Line::Time_Of_Flight:
        return Name_Block_At_End(read_tof_line(r, n), "time-of-flight line of pattern " + std::to_string(n));
    case Pattern_Line::Wavelength:
        return Name_Block_At_End(read_wavelength_line(r, n), "wavelength line of pattern " + std::to_string(n));
    }
    return true;
}

// Puts out the line that Read_Pattern_Conditions expects for the same pattern. It takes the
// decision from the same pattern_line, so the two can't disagree on whether there is a line.
void Write_Pattern_Conditions(Pcr_Writer& w, int n) {
    const auto& P = w.st.Pat;
    switch (pattern_line(w.st, n)) {
    case Pattern_Line::None: return;
    case Pattern_Line::Laue_Sets: Write_Laue_Sets(w, n); return;
    case Pattern_Line::Time_Of_Flight:
        w.line("(A,I3)", {"!  Bkpos        Wdt    Iabscor for Pattern#", n});
        Pcr_Line(w, "(F12.3,F8.2,I6)", {P.Bkpos(n), P.Wdt(n), P.Iabscor(n)});
        Write_Vary_Lines(w, n);
        return;
    case Pattern_Line::Wavelength: {
        // The minus signs that the reader turned into UVW2_Flag and Iabscor 4 are put back here;
        // without them the next reading would lose both settings.
        const float ratio = P.UVW2_Flag(n) == 1 ? -std::fabs(P.Ratio(2, n)) : P.Ratio(2, n);
        const float mur = P.Iabscor(n) == 4 ? -std::fabs(P.muR(1, n)) : P.muR(1, n);
        w.line("(A,A,I2)", {"! Lambda1  Lambda2    Ratio",
                            "    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt#", n});
        Pcr_Line(w, "(2F9.6,F9.5,F9.3,3F8.4,F8.2,1X,F9.4,F8.4)",
                 {P.Lambda1_2(1, n), P.Lambda1_2(2, n), ratio, P.Bkpos(n), P.Wdt(n), P.Cthm(n), mur,
                  P.AsyLim(n), P.Rpolarz(n), P.muR(2, n)});
        // The instruction lines belong right after the wavelength line, where read_wavelength_line
        // looks for them.
        Write_Vary_Lines(w, n);
        w.line("!");
        return;
    }
    }
}

// Reads the cycle and range values first, then background points and excluded regions pattern by
// pattern, and last the scattering factors of all patterns. Write_Cycle_And_Ranges keeps the same
// order, so a change here needs one there.
bool Read_Cycle_And_Ranges(Pcr_Reader& r) {
    auto& st = r.st;
    auto& C = st.Ctl;
    auto& P = st.Pat;
    const int np = C.Num_Patterns;
    auto cycle_fixes = [&] {
        // A value too small to use is replaced, not refused: an EPS of 0 becomes 0.01 and an NCY
        // of 0 becomes 1.
        if (C.EPS < 0.001f) C.EPS = 0.01f;
        if (C.NCY < 1) C.NCY = 1;
    };
    if (single_form(st)) {
        float v[5] = {};
        if (!r.read("iffffffffff", {&C.NCY, &C.EPS, &C.RELAX[0], &C.RELAX[1], &C.RELAX[2], &C.RELAX[3], &v[0],
                                    &v[1], &v[2], &v[3], &v[4]}))
            return Name_Block_At_End(false, "cycle and range lines");
        cycle_fixes();
        // A Laue pattern has no range on this line, so whatever was read into v is dropped and the
        // stored range stays.
        if (P.Uni(1) != 10) store_range(st, 1, v);
    } else {
        if (!r.read("ifffff", {&C.NCY, &C.EPS, &C.RELAX[0], &C.RELAX[1], &C.RELAX[2], &C.RELAX[3]}))
            return Name_Block_At_End(false, "cycle line");
        cycle_fixes();
        for (int n = 1; n <= np; ++n) {
            if (P.INT_FLAG(n) != 0) continue;
            float v[5] = {};
            if (!r.read("fffff", {&v[0], &v[1], &v[2], &v[3], &v[4]}))
                return Name_Block_At_End(false, "range line" + suffix_of_pattern(n));
            store_range(st, n, v);
        }
    }
    if (C.ICRYG == 0) {
        for (int n = 1; n <= np; ++n) {
            // The default is half the width of the range, 70 for a range from 10 to 150, so it
            // needs the ranges stored above. It stands before the INT_FLAG test and thus reaches
            // those patterns too.
            if (P.Bkpos(n) <= 0.0f) P.Bkpos(n) = 0.5f * (P.THMAX(n) - P.THMIN(n));
            if (P.INT_FLAG(n) != 0) continue;
            if (background_points(st, n) &&
                !Name_Block_At_End(read_background_points(r, n), "background points" + suffix_of_pattern(n)))
                return false;
            if (!Name_Block_At_End(read_excluded_regions(r, n), "excluded regions" + suffix_of_pattern(n)))
                return false;
            // This has to follow both readers: it changes the codes of the points and skips those
            // inside excluded regions.
            apply_background_instructions(st, n);
        }
    }
    for (int n = 1; n <= np; ++n)
        if (P.Nsc(n) != 0 && !Name_Block_At_End(read_scattering_factors(r, n),
                                                 "additional scattering factors" + suffix_of_pattern(n)))
            return false;
    return true;
}

void Write_Cycle_And_Ranges(Pcr_Writer& w) {
    const auto& st = w.st;
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    const int np = C.Num_Patterns;
    const char* cycle = "!NCY  Eps  R_at  R_an  R_pr  R_gl";
    // The same test as in the reader decides between one joint line and separate lines for the
    // cycle and each pattern.
    if (single_form(st)) {
        const int uni = P.Uni(1);
        const char* head = uni == 1    ? "    TOF-min      <Step>       TOF-max "
                           : uni == 2  ? "      Emin       <Step>       Emax    "
                           : uni == 10 ? ""
                                       : "     Thmin       Step       Thmax    PSD    Sent0";
        w.line(std::string(cycle) + head);
        // The Laue form stops after the relaxation factors, matching the reader, which ignores a
        // range there.
        if (uni == 10)
            Pcr_Line(w, "(I3,1X,5(F5.2,1X))", {C.NCY, C.EPS, C.RELAX[0], C.RELAX[1], C.RELAX[2], C.RELAX[3]});
        else if (uni == 1)
            Pcr_Line(w, "(I3,1X,5(F5.2,1X),3f12.4)", {C.NCY, C.EPS, C.RELAX[0], C.RELAX[1], C.RELAX[2], C.RELAX[3],
                                                      P.THMIN(1), P.STEP(1), P.THMAX(1)});
        else if (uni == 2)
            Pcr_Line(w, "(I3,1X,5(F5.2,1X),f11.4,f11.6,f11.4)",
                     {C.NCY, C.EPS, C.RELAX[0], C.RELAX[1], C.RELAX[2], C.RELAX[3], P.THMIN(1), P.STEP(1),
                      P.THMAX(1)});
        else
            Pcr_Line(w, "(I3,1X,5(F5.2,1X),f11.4,f11.6,f11.4,2F8.3)",
                     {C.NCY, C.EPS, C.RELAX[0], C.RELAX[1], C.RELAX[2], C.RELAX[3], P.THMIN(1), P.STEP(1),
                      P.THMAX(1), P.PSD(1), P.Sent0(1)});
    } else {
        w.line(cycle);
        Pcr_Line(w, "(I3,1X,5(F5.2,1X))", {C.NCY, C.EPS, C.RELAX[0], C.RELAX[1], C.RELAX[2], C.RELAX[3]});
        for (int n = 1; n <= np; ++n) {
            // Patterns with INT_FLAG set have no range line, and the reader skips them in the same
            // way.
            if (P.INT_FLAG(n) != 0) continue;
            if (P.Uni(n) == 1) {
                w.line("(A,I2)", {"!    TOF-min      <Step>       TOF-max  -> Patt#:", n});
                Pcr_Line(w, "(3F12.4)", {P.THMIN(n), P.STEP(n), P.THMAX(n)});
            } else if (P.Uni(n) == 2) {
                w.line("(A,I2)", {"!      Emin      <Step>       Emax    -> Patt#:", n});
                Pcr_Line(w, "(F11.4,F11.6,F11.4)", {P.THMIN(n), P.STEP(n), P.THMAX(n)});
            } else {
                w.line("(A,I2)", {"!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#:", n});
                Pcr_Line(w, "(F11.4,F11.6,F11.4,2F8.3)", {P.THMIN(n), P.STEP(n), P.THMAX(n), P.PSD(n), P.Sent0(n)});
            }
        }
    }
    w.line("!");

    if (C.ICRYG == 0) {
        for (int n = 1; n <= np; ++n) {
            if (P.INT_FLAG(n) != 0) continue;
            if (background_points(st, n)) {
                // With sign -1 the points go out without the code column; otherwise each one
                // carries its code as a third value.
                const bool codes = P.Nba_Sign(n) != -1;
                w.line("(A,I3)", {"!2Theta/TOF/E(Kev)   Background  for Pattern#", n});
                // The bound is repeated here because Nba may have changed in the state since it
                // was read; the arrays hold no more than point_limit.
                for (int j = 1; j <= std::min(P.Nba(n), point_limit(st)); ++j) {
                    if (codes)
                        Pcr_Line(w, "(2(1X,F14.4),F14.2)",
                                 {P.Bck_Pos(j, n), P.Glb_Par(Glb::Background_Base + j, n),
                                  P.Glb_Mult(Glb::Background_Base + j, n)});
                    else
                        Pcr_Line(w, "(2(1X,F14.4))",
                                 {P.Bck_Pos(j, n), P.Glb_Par(Glb::Background_Base + j, n)});
                }
                w.line("! ");
            }
            if (P.Nex(n) >= 1) {
                w.line("(A,I3)", {"! Excluded regions (LowT  HighT) for Pattern#", n});
                for (int j = 1; j <= std::min(P.Nex(n), st.Dims.IEXCL); ++j)
                    Pcr_Line(w, "(2F12.2)", {P.LowT(j, n), P.HighT(j, n)});
                w.line("! ");
            }
        }
    }

    for (int n = 1; n <= np; ++n) {
        if (P.Nsc(n) == 0) continue;
        w.line("(A,I3)", {"! Additional scattering factors for Pattern#", n});
        for (int k = 1; k <= std::min(std::abs(P.Nsc(n)), st.Dims.N_SPE); ++k) {
            Pcr_Line(w, "(A,1X,F10.5,1X,F10.5,I4)",
                     {P.Scat_Name(k, n).str(), P.Scat_Val1(k, n), P.Scat_Val2(k, n), P.Scat_Type(k, n)});
            // The reader asks the same predicate, so an entry without further lines must not get
            // any here; they would be read as the next entry.
            if (!scattering_lines(st, k, n)) continue;
            if (P.Nsc(n) > 0) {
                Pcr_Line(w, "(8(F12.5,1X),F12.5)",
                         {P.Scat_Coef(1, k, n), P.Scat_Coef(2, k, n), P.Scat_Coef(3, k, n), P.Scat_Coef(4, k, n),
                          P.Scat_Coef(5, k, n), P.Scat_Coef(6, k, n), P.Scat_Coef(7, k, n), P.Scat_Coef(8, k, n),
                          P.Scat_Coef(9, k, n)});
            } else {
                for (int m = 1; m <= std::min(P.Scat_Npts(k, n), st.Dims.N_FORM); ++m)
                    Pcr_Line(w, "(F8.3,1X,F12.5)", {P.Scat_Abscissa(m, k, n), P.Scat_Coef(m, k, n)});
                // The terminator is written even after an empty table, since the reader goes on
                // taking pairs until it meets it.
                w.line("  -100.0");
            }
        }
    }
}

bool Read_Refined_Count(Pcr_Reader& r) {
    auto& C = r.st.Ctl;
    if (!r.read("i", {&C.MAXS})) return Name_Block_At_End(false, "number of refined parameters");
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        const int job = r.st.Pat.Job(n);
        // One pattern whose job is above 1 in magnitude, 4 excepted, sets the count to 0 for the
        // whole run. Job -4 isn't excepted.
        if (std::abs(job) > 1 && job != 4) C.MAXS = 0;
    }
    // With ICRYG 4 nothing is refined, so the number of refined parameters and NRELL are both
    // cleared.
    if (C.ICRYG == 4) {
        C.MAXS = 0;
        C.NRELL = 0;
    }
    return true;
}

void Write_Refined_Count(Pcr_Writer& w) {
    w.line("!");
    Pcr_Line(w, "(I8,A)", {w.st.Ctl.MAXS, "    !Number of refined parameters"});
}

// This block is optional and never makes the reading fail: the defaults come first and are
// replaced only by a line that can be used. The search reads on to the end of the text if the
// heading is absent, so nothing that is still to be read may come after it.
bool Read_Plot_Range(Pcr_Reader& r) {
    auto& st = r.st;
    auto& C = st.Ctl;
    auto& P = st.Pat;
    P.Plot_Th1(1) = P.THMIN(1);
    P.Plot_Th2(1) = P.THMAX(1);
    C.IPLOT = 1;
    std::string l;
    bool found = false;
    while (r.text_line(l))
        if (l.find("Pattern to plot") != std::string::npos) {
            found = true;
            break;
        }
    if (found && r.text_line(l)) {
        float x1 = 0, x2 = 0;
        int ip = 0;
        // Built after the line was taken, so the line count refers to the plot range itself and
        // not to its heading.
        const std::string where = ": line " + std::to_string(r.src.line_count()) + " of " +
                                  (r.src.name().empty() ? std::string("the control file") : r.src.name()) + " ignored";
        const bool blank = l.find_first_not_of(" \t\r") == std::string::npos;
        // The plot range serves the live plot alone, so a line it cannot use is passed over, but not in silence.
        if (!Tessera::read_list(l, {&x1, &x2, &ip}).ok()) {
            if (!blank) Write_Message_Line(st.Msg, " Unreadable plot range (2Th1/TOF1 2Th2/TOF2 Pattern to plot)" + where);
        } else {
            if (ip < 0 || ip > C.Num_Patterns) {
                Write_Message_Line(st.Msg, " Pattern to plot (" + std::to_string(ip) + ") outside 0.." +
                                               std::to_string(C.Num_Patterns) + where);
            } else {
                C.IPLOT = ip;
                // Pattern 0 is accepted, but its two limits are dropped; the fallback near the end
                // then turns it into pattern 1.
                if (ip >= 1) {
                    P.Plot_Th1(ip) = x1;
                    P.Plot_Th2(ip) = x2;
                }
            }
        }
    }
    const int nph = std::min(C.NPHASE, st.Dims.NPHT);
    // With one pattern the choice is forced to 1, whatever the line said.
    if (C.Num_Patterns == 1) {
        C.IPLOT = 1;
        if (C.ICRYG == 0) {
            for (int p = 1; p <= nph; ++p)
                if (st.PP.Irf(p, 1) == 4) P.Ls2(1) = 0;
        } else if (nph >= 1 && st.PP.Irf(1, 1) == 0) {
            st.PP.Irf(1, 1) = 4;
        }
    }
    if (C.IPLOT == 0) C.IPLOT = 1;
    // IPLOT must be at least 1 by now, as it is used as an index. Ls2 of 4 also makes
    // Write_Plot_Range put out this block.
    if (P.Ls2(C.IPLOT) == 0) P.Ls2(C.IPLOT) = 4;
    return true;
}

void Write_Plot_Range(Pcr_Writer& w) {
    const auto& st = w.st;
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // patterns, which std::clamp doesn't allow.
    const int ip = std::clamp(st.Ctl.IPLOT, 1, std::max(1, st.Ctl.Num_Patterns));
    if (!(st.Ctl.JCIL == 2 || std::abs(st.Pat.Ls2(ip)) == 4)) return;
    // Read_Plot_Range finds the block by the words "Pattern to plot", so they must stay in this
    // heading as they are.
    w.line("!  2Th1/TOF1    2Th2/TOF2  Pattern to plot");
    Pcr_Line(w, "(2F12.3,I8)", {st.Pat.Plot_Th1(ip), st.Pat.Plot_Th2(ip), ip});
}

} // namespace refine
