// CALCULATION: what the run does (simulation of a powder pattern, a streak or a selected-area pattern, or
// a refinement) and the controls of the refinement.
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;

namespace {

// Nearest whole number, halves away from zero.
int nint(double x) { return static_cast<int>(std::lround(x)); }

} // namespace

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Calculation_Keys[] = {{"REPLACE_FILES"}, {"SIMULATION"}, {"STREAK"}, {"UNBROADEN"}, {"LOGARITHM"}, {"POWDER"}, {"SADP"}, {"LMA"}, {"CORRMAX"}, {"MAXFUN"}, {"TOL"}, {"NPRINT"}, {"LOCAL_OPTIMIZER"}, {"MXFUN"}, {"EPS"}, {"IOUT"}, {"ACC"}};

void Read_Calculation(Program_State& st, bool& ok) {
    ok = true;
    Calculation_Settings& c = st.model.calculation;
    auto& lm = c.lm_conditions;
    // These record which keywords this call has read. The final test uses them instead of the
    // settings, so a default or a value left from before cannot pass for input.
    bool simulation = false, streak = false, powder = false, sadp = false, corrmax = false, maxfun = false, tol = false,
         lm_complete = false, local_opt = false, mxfun = false, eps = false, iout = false, acc = false;
    Range r;
    if (st.reader.calculation_line > 0)
        r = {st.reader.calculation_line + 1,
             st.reader.experimental_line > 0 ? st.reader.experimental_line - 1 : st.reader.n_input_lines};
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Calculation_Keys, key, args)) return;
        // Reads into a copy and assigns it only on success, so a refused value leaves the setting
        // unchanged. The caller has to return on false, because the failure has already been
        // reported.
        auto one = [&](auto& target, const char* message) {
            auto v = target;
            if (!read_list(args, {&v}).ok()) {
                fail(st, ok, message, n);
                return false;
            }
            target = v;
            return true;
        };
        if (key == "REPLACE_FILES") {
            // This switch, like UNBROADEN and LOGARITHM, is only turned on here. Without the
            // keyword the setting keeps the value it had before the call.
            c.replace_files = true;
        } else if (key == "SIMULATION") {
            c.calc_kind = 0;
            simulation = true;
        } else if (key == "STREAK") {
            c.pattern_type = 1;
            c.n_streaks = 1;
            // The vectors need their one element before the read below, which stores straight
            // through the addresses of element 0.
            c.h_streak.assign(1, 0);
            c.k_streak.assign(1, 0);
            c.l0_streak.assign(1, 0.0f);
            c.l1_streak.assign(1, 0.0f);
            c.dl_streak.assign(1, 0.0);
            c.streak_points.assign(2, 0);
            c.streak_points[0] = 1;
            constexpr const char* bad = "ERROR reading STREAK information: it takes adapt h k l0 l1 dl (STREAK 1 1 0 0 5 0.01)";
            const Tessera::Read_Status rs = read_list(args, {&c.adapt_quad, &c.h_streak[0], &c.k_streak[0], &c.l0_streak[0], &c.l1_streak[0], &c.dl_streak[0]});
            if (rs.iostat > 0) return fail(st, ok, refused(bad, rs), n);
            if (!rs.ok()) return fail(st, ok, bad, n);
            const double span = static_cast<double>(c.l1_streak[0] - c.l0_streak[0]);
            const double dl = c.dl_streak[0];
            if (span == 0.0) return fail(st, ok, "ERROR reading STREAK information: l0 equals l1", n);
            // Dividing span by dl tests direction and size together: l from 5 to 0 with dl = -0.01
            // gives 500 and passes, while dl = 0.01 gives -500 and is refused. The negated form
            // also catches a NaN step, and the upper bound keeps the count within an int.
            if (!(dl != 0.0 && span / dl > 0.0) || span / dl + 1.0 > 1.0e9)
                return fail(st, ok, "ERROR reading STREAK information: the step in l must lead from l0 to l1", n);
            // Rounding matters because the quotient may fall just short of a whole number, and
            // truncation would then lose the last point. For l from 0 to 5 in steps of 0.01 the
            // count is 501, and streak_points becomes {1, 502}.
            c.n_points = nint(span / dl + 1.0);
            // Half-open: streak s fills streak_points(s) .. streak_points(s+1) - 1.
            c.streak_points[1] = c.n_points + 1;
            streak = true;
        } else if (key == "UNBROADEN") {
            c.unbroaden = true;
        } else if (key == "LOGARITHM") {
            c.logarithm = true;
        } else if (key == "POWDER") {
            Experimental_Settings& e = st.model.experimental;
            // the range, then ScaleF and Bckg_Level (any order, any case) each followed by its value
            static constexpr TSML_Text_Tools::Keyword_Entry options[] = {{"SCALEF"}, {"BCKG_LEVEL"}};
            int nw = 0;
            const std::vector<std::string> words = split_words(args, nw);
            std::string a;
            // Each POWDER line starts again from a scale of 1, whereas Bckg_Level keeps its former
            // value when the option is absent.
            e.Scale_Factor = 1.0f;
            for (int k = 0; k < nw; ++k) {
                const std::string w = trim(words[std::size_t(k)]);
                // The first three words are always the range, whatever they contain. In "5 90 0.02
                // ScaleF 2.0" they are collected in a, and options are looked up from the fourth
                // word on.
                const int option = k < 3 ? -1 : choice_of(w, options);
                if (k < 3) {
                    a += w + " ";
                    continue;
                }
                if (option < 0)
                    return fail(st, ok, "ERROR reading POWDER: \"" + w + "\" is neither ScaleF nor Bckg_Level", n);
                float v = 0;
                // The bound is tested before ++k runs, so an option at the end of the line never
                // reads past the words. The increment also consumes the value, and the loop goes
                // on with the next option name.
                if (k + 1 >= nw || !read_list(words[std::size_t(++k)], {&v}).ok())
                    return fail(st, ok,
                                option == 0 ? "ERROR reading POWDER: ScaleF must be followed by a finite number"
                                            : "ERROR reading POWDER: Bckg_Level must be followed by a finite number",
                                n);
                (option == 0 ? e.Scale_Factor : c.Bckg_Level) = v;
            }
            c.pattern_type = 3;
            double t0 = 0, t1 = 0, dt = 0;
            const Tessera::Read_Status range = read_list(a, {&t0, &t1, &dt});
            if (range.iostat > 0) return fail(st, ok, refused("ERROR reading 2theta ranges", range), n);
            if (!range.ok()) return fail(st, ok, "ERROR reading 2theta ranges", n);
            const char* bad = nullptr;
            if (t0 < 0) bad = " => ERROR: 2theta min is negative.";
            else if (t0 >= 180) bad = " => ERROR: 2theta min exceeds 180 degrees.";
            else if (t1 <= 0) bad = " => ERROR: Negative (or zero) value for 2theta max.";
            else if (t1 > 180) bad = " => ERROR: 2theta max exceeds 180 degrees.";
            // An end of exactly 180 is accepted but moved to 179.9999, which keeps theta below 90
            // degrees. This comes before the comparisons and the point count so that they use the
            // adjusted end.
            if (!bad && t1 == 180.0) t1 = 180.0 - 0.0001;
            if (!bad && dt <= 0) bad = " => ERROR: Negative (or zero) value for 2theta increment.";
            else if (!bad && t0 >= t1) bad = " => ERROR: 2theta min is larger than 2theta max.";
            else if (!bad && dt > t1 - t0) bad = " => ERROR: 2theta increment is larger than 2theta max - 2theta min.";
            if (bad) return screen_fail(st, ok, bad, n);
            // the count is checked before it is made an integer, which a step of 1e-9 would overflow
            if ((t1 - t0) / dt + 1.0 > 200000.5)
                return fail(st, ok, "ERROR: the powder pattern would have more than 200000 points", n);
            // Both ends count as points: 5 to 90 in steps of 0.02 gives 4250 steps and 4251
            // points. Rounding absorbs a quotient that falls slightly short of a whole number.
            c.n_points = nint((t1 - t0) / dt + 1.0);
            c.th2_min_deg = static_cast<float>(t0);
            c.th2_max_deg = static_cast<float>(t1);
            c.d_theta_deg = static_cast<float>(dt);
            say(st, Tessera::format("(a,3f7.2)", {" => 2Theta max, 2Theta min, stepsize:", t0, t1, dt}));
            // The limits in radians remain 2theta values, but d_theta is halved and is therefore a
            // step in theta. A step of 0.02 degrees becomes about 0.000174533, so it cannot be
            // added to th2_min as it stands.
            c.th2_min = t0 * 0.017453292519943295;
            c.th2_max = t1 * 0.017453292519943295;
            c.d_theta = dt * 0.017453292519943295 / 2.0;
            powder = true;
        } else if (key == "SADP") {
            c.pattern_type = 4;
            const Tessera::Read_Status rs = read_list(args, {&c.i_plane, &c.l_upper, &c.loglin, &c.brightness});
            if (rs.iostat > 0) return fail(st, ok, refused("ERROR reading SADP parameters", rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading SADP parameters", n);
            if (c.i_plane < 1 || c.i_plane > 4) return screen_fail(st, ok, " => ERROR: Illegal reciprocal plane choice", n);
            if (c.loglin < 0 || c.loglin > 1) return screen_fail(st, ok, " => ERROR: Illegal intensity scaling type.", n);
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // values; the test of l_upper works the same way.
            if (!(c.brightness > 0)) return screen_fail(st, ok, " => ERROR: Illegal value for brightness. Must be positive", n);
            if (!(c.l_upper > 0)) return screen_fail(st, ok, " => ERROR: Illegal upper limit of l. Must be positive", n);
            sadp = true;
        } else if (key == "LMA") {
            c.calc_kind = 4;
            // lm refers to the stored conditions, so the assignment below wipes all of them. Only
            // nprint is carried across; values from CORRMAX, MAXFUN or TOL lines must come after
            // LMA to survive.
            const int nprint = lm.nprint;
            lm = TSML_Optimization_LSQ::Fit_Conditions_Type{};
            lm.corrmax = 50;
            lm.tolerance = 1.0E-5f;
            lm.nprint = nprint;
        } else if (key == "CORRMAX") {
            if (!one(lm.corrmax, "ERROR reading corrmax")) return;
            corrmax = true;
        } else if (key == "MAXFUN") {
            if (!one(lm.max_evaluations, "ERROR reading maxfun")) return;
            maxfun = true;
        } else if (key == "TOL") {
            if (!one(lm.tolerance, "ERROR reading tolerance")) return;
            tol = true;
        } else if (key == "NPRINT") {
            if (!one(lm.nprint, "ERROR reading nprint")) return;
            // The group counts as complete only if the other three keywords were read before this
            // line. An NPRINT placed ahead of one of them does not set the flag, and they do not
            // set it themselves.
            if (corrmax && tol && maxfun) lm_complete = true;
        } else if (key == "LOCAL_OPTIMIZER") {
            c.calc_kind = 3;
            c.local_opt_settings.active = 1;
            std::string method;
            if (!read_list(args, {&method}).ok()) return fail(st, ok, "ERROR reading optimization method", n);
            method = TSML_Text_Tools::Upper_Case(method);
            // The method name is stored in upper case and cut to at most 20 characters.
            if (method.size() > 20) method.resize(20);
            c.local_opt_settings.method = method;
            local_opt = true;
        } else if (key == "MXFUN") {
            if (!one(c.local_opt_settings.mxfun,
                     "ERROR reading max no of function evaluations. Recommended 20 * no of parameters to refine"))
                return;
            mxfun = true;
        } else if (key == "EPS") {
            if (!one(c.local_opt_settings.eps, "ERROR reading stopping criterion")) return;
            eps = true;
        } else if (key == "IOUT") {
            if (!one(c.local_opt_settings.iout, "ERROR reading creation of output file instruction")) return;
            iout = true;
        } else if (key == "ACC") {
            if (!one(c.local_opt_settings.acc, "ERROR reading stopping accuracy")) return;
            acc = true;
        }
    }
    // SIMULATION needs POWDER or SADP beside it, while STREAK is enough alone. The local optimizer
    // needs all of its five keywords: LOCAL_OPTIMIZER, MXFUN, EPS, IOUT and ACC, in any order. A
    // section holding just SIMULATION is therefore refused.
    const bool accepted = (simulation && (powder || sadp)) || (local_opt && mxfun && eps && iout && acc) || lm_complete || streak;
    if (!accepted)
        return fail(st, ok, "ERROR:  calculation parameters missing!", missing_line(r, st.reader.calculation_line));
}

} // namespace lamellor
