// One run of Lamellor: names, the input file, the engine set-up, the calculation branch, the result
// files and the end of the run with its exit status.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "lsq/lm_fits.hpp"
#include "lsq/lsq_listings.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/random_continuous.hpp"
#include "math/random_discrete.hpp"
#include "math/random_source.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "pattern/background_file.hpp"
#include "pattern/read_by_mode.hpp"
#include "stacking/engine/calculation_setup.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/overlap_check.hpp"
#include "stacking/engine/powder_pattern.hpp"
#include "stacking/engine/sadp.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking/engine/streaks.hpp"
#include "stacking/engine/symmetry_analysis.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"
#include "stacking/program/input_summary.hpp"
#include "stacking/program/lamellor_run.hpp"

namespace lamellor {

namespace fs = std::filesystem;
using TSML_Diffraction_Patterns::Err_Pattern;

namespace {

using reader::trim;

// Stands in for the listing until Run_Lamellor has a file name for one, so that code writing
// through r.listing before then has a stream to write to. What lands here is not copied into the
// real listing.
std::ostringstream no_listing;

// Processor time, not time on the clock: Run_Lamellor takes the difference of two calls, so
// waiting at the keyboard adds next to nothing to the total it prints.
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Reaches the screen only. A message that belongs in the listing as well has to be written to
// *r.listing by the caller.
void say(Run& r, const std::string& line) { *r.screen << line << '\n'; }

// The pattern's range becomes the calculation's when CALCULATION gave none.
void range_from_pattern(Run& r) {
    Calculation_Settings& c = r.st->model.calculation;
    const auto& p = r.obs;
    // One value above 1e-7 among the three is enough to keep the whole range from CALCULATION; the
    // two sources are not mixed. Fewer than two points give no range, and the mean step below
    // would divide by zero.
    if (p.npts < 2 || c.th2_min > 1.0e-7 || c.th2_max > 1.0e-7 || c.d_theta > 1.0e-7) return;
    const float first = p.x.front(), last = p.x[static_cast<std::size_t>(p.npts - 1)];
    // A pattern without a step of its own gets its mean spacing: 101 points from 10 to 20 give 10
    // / 100 = 0.1.
    const float step = p.step != 0.0f ? p.step : (last - first) / static_cast<float>(p.npts - 1);
    c.th2_min_deg = first;
    c.th2_max_deg = last;
    c.d_theta_deg = step;
    c.th2_min = first * 0.017453292519943295;
    c.th2_max = last * 0.017453292519943295;
    // The range ends are 2-theta in radians, but this step is in theta, hence the half: a pattern
    // step of 0.02 degrees becomes 0.01 degrees, about 1.745e-4 radians. d_theta_deg above keeps
    // the full 2-theta step.
    c.d_theta = 0.5 * 0.017453292519943295 * step;
    // Both ends count, so 10 to 20 by 0.1 is 101 points. Rounding matters because the float
    // quotient may fall just below the whole number, and truncation would then lose the last
    // point.
    c.n_points = static_cast<int>(std::lround((last - first) / step + 1.0f));
}

// The observed data of a refinement; false (after the reader's message) when any file cannot be used.
bool read_observed(Run& r) {
    Experimental_Settings& x = r.st->model.experimental;
    Calculation_Settings& c = r.st->model.calculation;
    say(r, " => Reading Pattern file=" + trim(x.obs_file));
    // Streak data come as one file per streak, and each file also fixes the l range of its streak.
    // Powder data are one file, which may fix the 2-theta range. Both branches leave the pattern
    // that the rest of this function works on in r.obs.
    if (x.exp_streak) {
        r.streak_patterns.assign(static_cast<std::size_t>(c.n_streaks), TSML_Diffraction_Patterns::Diffraction_Pattern{});
        for (int i = 0; i < c.n_streaks; ++i) {
            auto& p = r.streak_patterns[static_cast<std::size_t>(i)];
            TSML_Diffraction_Patterns::Read_Pattern_File(x.streak_file[static_cast<std::size_t>(i)], p, x.file_format);
            // Two points are the least that will do, since the step below may be taken from p.x[1]
            // - p.x[0]. The error flag is read after each file, before the next read can change
            // it.
            if (Err_Pattern.Err_Flag || p.npts < 2) {
                say(r, " " + (Err_Pattern.Err_Flag ? TSML_Diffraction_Patterns::Pattern_Error_Report() : "too few points in " + x.streak_file[static_cast<std::size_t>(i)]));
                return false;
            }
            c.l0_streak[static_cast<std::size_t>(i)] = p.x.front();
            c.l1_streak[static_cast<std::size_t>(i)] = p.x[static_cast<std::size_t>(p.npts - 1)];
            // The fallback here is the first spacing, not the mean one that range_from_pattern
            // uses.
            c.dl_streak[static_cast<std::size_t>(i)] = p.step != 0.0f ? p.step : (p.x[1] - p.x[0]);
        }
        Merge_Patterns(r);
    } else {
        TSML_Diffraction_Patterns::Read_Pattern_File(x.obs_file, r.obs, x.file_format);
        // One point is accepted here; range_from_pattern then leaves the calculation's range as it
        // was.
        if (Err_Pattern.Err_Flag || r.obs.npts < 1) {
            say(r, " " + (Err_Pattern.Err_Flag ? TSML_Diffraction_Patterns::Pattern_Error_Report() : "no points in " + x.obs_file));
            return false;
        }
        range_from_pattern(r);
    }
    // A background shorter than the pattern is replaced by zeros as a whole, not padded at its
    // end. This comes before the background file is read, so a background from that file is not
    // wiped.
    if (r.obs.bgr.size() < static_cast<std::size_t>(r.obs.npts)) r.obs.bgr.assign(static_cast<std::size_t>(r.obs.npts), 0.0f);
    if (x.bgr_interpolated) {
        say(r, " => Reading Background file=" + trim(x.bgr_file));
        TSML_Diffraction_Patterns::Read_Background_File(x.bgr_file, x.bgr_mode, r.obs);
        if (Err_Pattern.Err_Flag) {
            say(r, " " + Err_Pattern.message());
            return false;
        }
    }
    // These patterns are read against r.obs.npts, so the observed pattern must already be in
    // place.
    if (x.n_bgr_patterns > 0) {
        std::string message;
        if (!Read_Background_Patterns(*r.st, r.obs.npts, r.bgr, message)) {
            say(r, message);
            return false;
        }
    }
    return true;
}

// Writes eight values to a line, each w characters wide with d decimals. Ten values make a line of
// eight and a line of two; an empty vector writes nothing.
void write_values(std::ostream& out, const std::vector<float>& v, int w, int d) {
    std::string line;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // a value too large for its field is written in a wider one, after a blank, so that the values
        // still read one by one (counts pass 10^11 on a strong line)
        std::string f = Tessera::fmt_F(v[i], w, d);
        // Asterisks are the Fortran sign of a field too narrow. With w = 14 and d = 2, a value of
        // 1e12 needs 15 characters and takes the wider form, while 99999997952.00 fills all 14 and
        // only gets a blank before it, so that it does not run into its neighbour.
        if (f.find('*') != std::string::npos) f = " " + trim(Tessera::fmt_F(v[i], w + 16, d));
        else if (f.empty() || f[0] != ' ') f = " " + f;
        line += f;
        if ((i + 1) % 8 == 0 || i + 1 == v.size()) {
            out << line << '\n';
            line.clear();
        }
    }
}

// A calculated pattern holds finite values only (a ScaleF of 3e38 overflows the counts): false, named, else.
bool finite_pattern(Run& r, const std::vector<float>& v) {
    // Stops at the first bad value, so one message is given however many points overflow. The
    // point is numbered from 1 in the message, from 0 in the vector.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!std::isfinite(v[i])) {
            const std::string l = " => ERROR: the calculated pattern is not finite at point " + std::to_string(i + 1) +
                                  " (a scale factor or background too large for the program's reals): no file written";
            say(r, l);
            if (r.listing) *r.listing << l << '\n';
            return false;
        }
    return true;
}

// A result file whole, through the checked writer: a failed write is named and leaves an older file whole.
bool write_out(Run& r, const std::string& name, const std::ostringstream& out) {
    std::string why;
    if (Tessera::write_whole_file(name, out.str(), why, false)) return true;
    say(r, " => " + Tessera::output_error_message(name, why));
    return false;
}

// A profile file with a value that is not finite is not written: the run fails naming it.
bool prf_out(Run& r, const TSML_Diffraction_Patterns::Diffraction_Pattern& pat, const std::string& name,
             std::ostringstream& out) {
    std::string problem;
    // The profile is built in memory first and goes to write_out only when it was built without a
    // problem, so a bad value leaves no half-written file behind.
    if (!Write_Stacking_Prf(r, pat, out, &problem)) {
        const std::string l = " => ERROR: the profile file " + name + " is not written: " + problem;
        say(r, l);
        if (r.listing) *r.listing << l << '\n';
        return false;
    }
    return write_out(r, name, out);
}

// Turns the engine's pattern into a simulated measurement: each point's mean is the background
// level plus the scale factor times the calculated value, and the value written is a random draw
// about that mean. The run's seed must therefore be set before this is called.
bool powder_simulation(Run& r) {
    stacking::Engine_State& e = *r.engine;
    const Stacking_Model& m = r.st->model;
    say(r, " => Calculating powder diffraction pattern");
    bool ok = true;
    e.n_calls = 0;
    stacking::GOSPEC(e, ok);
    // A failed calculation writes no pattern.
    if (!ok) return false;
    const auto& values = Calculated_Pattern(r);
    // A negative point count would turn into a huge size in the cast, so it is cut to zero first.
    // The engine's spectra are indexed from 1 and sim_intensity from 0, which is why the loop
    // below shifts by one.
    r.sim_intensity.assign(static_cast<std::size_t>(std::max(e.n_points, 0)), 0.0f);
    for (int i = 1; i <= e.n_points; ++i) {
        const float mean = static_cast<float>(m.calculation.Bckg_Level + m.experimental.Scale_Factor * values[static_cast<std::size_t>(i)]);
        // Whole counts end at 2^31: from 1e9 on the draw is the Poisson's normal limit, whose error lies
        // far below its spread, instead of a count stuck at the largest integer.
        float value = 0.0f;
        if (mean >= 1.0e9f) {
            float z = 0.0f;
            TSML_Random::random_Normal(z);
            // A Poisson law has a variance equal to its mean, so the spread is the square root: a
            // mean of 4e9 with z = 1 gives about 4e9 + 63246. The cut at zero keeps the result a
            // possible count.
            value = std::max(0.0f, mean + std::sqrt(mean) * z);
        } else if (mean > 0.0f) {
            int count = 0;
            TSML_Random::random_Poisson(mean, count);
            value = static_cast<float>(count);
        }
        r.sim_intensity[static_cast<std::size_t>(i - 1)] = value;
    }
    // Tested before the output name is set, so a failed pattern leaves r.out_file as it was and
    // nothing is written.
    if (!finite_pattern(r, r.sim_intensity)) return false;
    Name_Output_File(r, ".dat");
    say(r, " => Writing the calculated Powder Pattern file: " + r.out_file);
    std::ostringstream out;
    out << " !" << r.out_file << '\n';
    out << Tessera::format("(3f12.4)", {m.calculation.th2_min_deg, m.calculation.d_theta_deg, m.calculation.th2_max_deg}) << '\n';
    write_values(out, r.sim_intensity, 14, 2);
    return write_out(r, r.out_file, out);
}

// Writes the calculated streak as it stands: unlike the powder simulation it adds no scale factor,
// background or random noise.
bool streak_simulation(Run& r) {
    stacking::Engine_State& e = *r.engine;
    const Stacking_Model& m = r.st->model;
    say(r, " => Calculating intensity along a streak");
    bool ok = true;
    stacking::Calc_Streak(e, ok);
    if (!ok) return false;
    r.sim_intensity.assign(static_cast<std::size_t>(std::max(e.n_points, 0)), 0.0f);
    for (int i = 1; i <= e.n_points; ++i) {
        const double v = m.calculation.unbroaden ? e.raw_spectrum[static_cast<std::size_t>(i)] : e.broadened_spectrum[static_cast<std::size_t>(i)];
        float& out = r.sim_intensity[static_cast<std::size_t>(i - 1)];
        // The floor of 13 joins the curve where it is cut: at v = 1e-7 the formula gives 20 - 7 =
        // 13. A value of 0.01 gives 18. The test also keeps zero and negative values away from the
        // logarithm.
        if (m.calculation.logarithm) out = v >= 1.0e-7 ? static_cast<float>(20.0 + std::log10(v)) : 13.0f;
        else out = static_cast<float>(100000.0 * e.broadened_spectrum[static_cast<std::size_t>(i)]);
    }
    if (!finite_pattern(r, r.sim_intensity)) return false;
    Name_Output_File(r, ".dat");
    say(r, " => Writing the STREAK calculated pattern file: " + r.out_file);
    std::ostringstream out;
    // The header names the first streak only; with no streak in the engine it shows 0 and 0, and
    // the range line further down is left out.
    const int h = e.h_streak.empty() ? 0 : e.h_streak[0], k = e.k_streak.empty() ? 0 : e.k_streak[0];
    out << Tessera::format("(a,i3,a,i3,a)", {"! Title:  Streak: (", h, ",", k, " )  "}) << trim(m.title) << '\n';
    out << "! Legend_X  Reciprocal Lattice Units (r.l.u.)\n";
    out << (m.calculation.logarithm ? "! Legend_Y  Log(Intensity) (arb. units)\n" : "! Legend_Y  Intensity (arb. units)\n");
    out << "! Scattering variable: r.l.u.\n";
    out << "! " << r.out_file << Tessera::format("(a,i4,a,i4)", {"     h = ", h, "  k = ", k}) << '\n';
    if (!e.l0_streak.empty())
        out << Tessera::format("(3f10.4)", {e.l0_streak[0], e.dl_streak[0], e.l1_streak[0]}) << '\n';
    write_values(out, r.sim_intensity, 16, 5);
    return write_out(r, r.out_file, out);
}

// Fits the parameters, carries their shifts over to the refined items, holds those items in range,
// and then writes the lists, the profile files and a new input file. Each step uses the values
// left by the one before, so the order matters.
bool refinement(Run& r) {
    Program_State& st = *r.st;
    stacking::Engine_State& e = *r.engine;
    say(r, " => Start Levenberg-Marquardt refinement");
    const int n_par = st.refined.n_par;
    r.ref.last_x.assign(st.refined.par_value.begin(), st.refined.par_value.end());
    float chi2 = 0.0f;
    std::string message;
    // Gives Fit_Function, which takes bare pointers, the span signature the optimizer calls. It
    // holds r by reference, so each trial works on this run's own state.
    auto model = [&](int m, int n, std::span<const float> x, std::span<float> fvec, int& iflag) {
        Fit_Function(r, m, n, x.data(), fvec.data(), iflag);
    };
    auto& cond = st.model.calculation.lm_conditions;
    cond.free_count = n_par;
    r.ref.failed = false;
    const int fitted = Fitted_Points(r);
    // As many points as parameters is refused too: 5 points for 5 parameters would leave no degree
    // of freedom to judge the fit by.
    if (n_par > 0 && fitted <= n_par) {
        say(r, " => ERROR: " + std::to_string(fitted) + " points outside the excluded regions for " + std::to_string(n_par) +
                   " refined parameters: nothing to fit");
        return false;
    }
    if (n_par > 0) {
        TSML_Optimization_LSQ::LM_Numeric_Fit(model, fitted, cond, st.lm_params, chi2, message);
        // A trial model that could not be calculated is reported through this flag, cleared before
        // the fit. It is looked at before the fitted values are used, so a broken fit changes no
        // refined item.
        if (r.ref.failed) {
            say(r, " => The refinement stopped: the pattern of a trial model could not be calculated");
            return false;
        }
    } else {
        // Nothing refined: one evaluation gives the calculated profile.
        std::vector<float> fvec(static_cast<std::size_t>(std::max(r.obs.npts, 1)));
        int iflag = 1;
        // With no parameters there is no vector to pass, hence the null pointer beside a count of
        // zero. The buffer for the differences has at least one element even when the pattern is
        // empty.
        Fit_Function(r, r.obs.npts, 0, nullptr, fvec.data(), iflag);
        if (r.ref.failed) return false;
    }
    Refined_Parameters& list = st.refined;
    std::vector<float> final_shift(static_cast<std::size_t>(n_par), 0.0f);
    // The shift is the fitted value less the starting one, so par_value must still hold the start
    // here. A parameter for which the fit returned no value keeps a shift of zero.
    for (int k = 0; k < n_par && k < static_cast<int>(st.lm_params.values.size()); ++k)
        final_shift[static_cast<std::size_t>(k)] = st.lm_params.values[static_cast<std::size_t>(k)] - list.par_value[static_cast<std::size_t>(k)];
    // Copied before the loop below changes ref_value, because Keep_Profile_Real needs both the
    // start and the final values.
    const std::vector<float> start_values = list.ref_value;
    for (int q = 0; q < st.model.n_refined; ++q) {
        const int k = list.ref_parnum[static_cast<std::size_t>(q)];
        // Parameter numbers count from 1, and several items may share one parameter. If it moves
        // from 0.50 to 0.53, an item with multiplier 2 rises by 0.06 and one with multiplier -1
        // falls by 0.03. An item whose number is outside 1 to n_par does not move.
        if (k >= 1 && k <= n_par) list.ref_value[static_cast<std::size_t>(q)] += list.ref_mult[static_cast<std::size_t>(q)] * final_shift[static_cast<std::size_t>(k - 1)];
        if (Keep_In_Reader_Range(list.ref_name[static_cast<std::size_t>(q)], list.ref_value[static_cast<std::size_t>(q)]))
            r.ref.at_limit.insert(list.ref_name[static_cast<std::size_t>(q)]);
    }
    // Works on the complete set of shifted values, so it follows the loop. It comes before the
    // lists, the warnings and Apply_Refined_Values, so that all of them show the same final
    // numbers.
    Keep_Profile_Real(st, e, start_values.data(), list.ref_value.data(), r.ref.at_limit);
    if (n_par > 0) {
        // The final list shows what the iteration blocks and the refined model hold: each item's own value
        // and the parameter's deviation times its multiplier.
        std::vector<TSML_Optimization_LSQ::Final_List_Row> rows;
        for (int q = 0; q < st.model.n_refined; ++q) {
            const int k = list.ref_parnum[static_cast<std::size_t>(q)];
            // An item's deviation is the parameter's times the size of its multiplier: 0.01 with a
            // multiplier of -2 is listed as 0.02. An item without a parameter, or without a
            // deviation from the fit, is listed with zero.
            const float sk = k >= 1 && k <= static_cast<int>(st.lm_params.sigmas.size()) ? st.lm_params.sigmas[static_cast<std::size_t>(k - 1)] : 0.0f;
            rows.push_back({list.ref_name[static_cast<std::size_t>(q)], k, list.ref_value[static_cast<std::size_t>(q)],
                            std::fabs(list.ref_mult[static_cast<std::size_t>(q)]) * sk});
        }
        TSML_Optimization_LSQ::Write_LSQ_Results(chi2, *r.screen, cond, rows);
        TSML_Optimization_LSQ::Write_LSQ_Results(chi2, *r.listing, cond, rows);
        say(r, " => " + trim(message));
    }
    for (int q = 0; q < st.model.n_refined; ++q) {
        const std::string& name = list.ref_name[static_cast<std::size_t>(q)];
        if (!r.ref.at_limit.count(name)) continue;
        const std::string l = " => WARNING: " + name + " was held at the edge of the range the input file accepts; final value" +
                              Tessera::format("(f12.5)", {list.ref_value[static_cast<std::size_t>(q)]});
        say(r, l);
        *r.listing << l << '\n';
    }
    // Puts the final values into both the model and the engine; the new input file written at the
    // end is made from these two.
    Apply_Refined_Values(st, e, list.ref_value.data(), st.model.n_refined);
    if (st.model.experimental.exp_streak) {
        Split_Patterns(r);
        const std::string stem = st.model.calculation.replace_files ? r.job_code : r.out_base;
        for (std::size_t i = 0; i < r.streak_patterns.size(); ++i) {
            // The running number keeps two streaks with the same h and k apart. For the stem fcc
            // and h = 1, k = 0, the first streak goes to fcc_1_0_1.prf.
            const std::string tag = "_" + std::to_string(st.model.calculation.h_streak[i]) + "_" +
                                    std::to_string(st.model.calculation.k_streak[i]) + "_" + std::to_string(i + 1);
            const std::string name = stem + tag + ".prf";
            say(r, " => Writing the streak PRF file: " + name);
            std::ostringstream out;
            if (!prf_out(r, r.streak_patterns[i], name, out)) return false;
        }
    } else {
        Name_Output_File(r, ".prf");
        say(r, " => Writing the PRF file: " + r.out_file);
        std::ostringstream out;
        TSML_Diffraction_Patterns::Set_Intensity_Limits(r.obs);
        if (!prf_out(r, r.obs, r.out_file, out)) return false;
    }
    // Named after the job code even when the other files carry a numbered or otherwise unique
    // base, so a later refinement of the same job writes to the same name.
    const std::string refined = r.job_code + "_new.lamr";
    say(r, " => Writing the LAMR file: " + refined);
    return Write_Stacking_Input_File(st, e, refined);
}

} // namespace

// With replace_files the result files take the job's plain name; otherwise they share the base
// found for the listing, so that one run's files belong together.
std::string Run::stem() const { return st->model.calculation.replace_files ? job_code : out_base; }

void Name_Output_File(Run& r, const std::string& ext) { r.out_file = r.stem() + ext; }

// Streak refinements use the broadened spectrum whatever the broadening type; otherwise the raw
// one serves when the type is 0. The reference points into the engine, so a new calculation
// changes what it shows.
const std::vector<double>& Calculated_Pattern(const Run& r) {
    const stacking::Engine_State& e = *r.engine;
    return r.st->model.experimental.exp_streak || e.broadening_type != 0 ? e.broadened_spectrum : e.raw_spectrum;
}

// Only one "_new" is taken off, so fcc_new.lamr gives fcc, and refining again does not pile up
// endings. A job called just "_new" keeps its name, since nothing would be left.
std::string Job_Code_Of(const std::string& input_file) {
    // the file's name: "fcc2_a0.1.lamr" is the job "fcc2_a0.1", "run.d/fcc" the job "run.d/fcc"
    std::string code = TSML_Text_Tools::Job_Name_Of(input_file);
    // a refined model read again keeps its job's name
    if (code.size() > 4 && code.compare(code.size() - 4, 4, "_new") == 0) code.resize(code.size() - 4);
    return code;
}

void Finish_On_Enter(std::istream& keyboard, std::ostream& screen, bool wait) {
    if (!wait) return;
    screen << " => Press <Enter> to finish ...\n";
    // The prompt has no reason to appear by itself before the read blocks, so it is pushed out
    // first. The answer is thrown away.
    screen.flush();
    std::string line;
    Tessera::read_answer_line(keyboard, line);
}

// Returns 0 for a run that did its job and 1 otherwise, save that a CIF template run returns its
// own status. Until the listing has a name, errors go to the screen and return directly; once
// end_run exists, later exits go through it, so that the listing and the CPU time are written.
int Run_Lamellor(const std::vector<std::string>& args, std::istream& keyboard, std::ostream& screen, unsigned long long seed,
                 bool wait_at_end) {
    Run r;
    r.keyboard = &keyboard;
    r.screen = &screen;
    r.listing = &no_listing;
    r.st->screen = &screen;
    r.engine->out = &screen;
    stacking::Write_Lamellor_Banner(screen);
    if (!args.empty()) {
        const std::string& first = args[0];
        const auto dot = first.rfind('.');
        // A first argument ending in .cif, in lower case, asks for an input template and not a
        // calculation. It leaves before the scattering factor file is looked for.
        if (dot != std::string::npos && trim(first.substr(dot)) == ".cif") {
            const int status = Make_Cif_Template(r, args);
            Finish_On_Enter(keyboard, screen, wait_at_end);
            return status;
        }
        r.input_file = first;
    } else {
        screen << " => Enter the complete name of the structure input file: ";
        screen.flush();
        // the one answer reader: /dev/zero in place of the keyboard answers nothing
        if (!Tessera::read_answer_line(keyboard, r.input_file)) r.input_file.clear();
        r.input_file = trim(r.input_file);
    }
    const double t_start = cpu_seconds();
    r.sfc_path = stacking::Locate_Scatt_Factor_File();
    if (!fs::is_regular_file(r.sfc_path)) {
        say(r, " => Scattering factor file not found: looked for data.sfc in $CORVALIN, $HOME/.zevra and the current folder");
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return 1;
    }
    r.job_code = Job_Code_Of(r.input_file);
    const bool read = Read_Stacking_Input(*r.st, r.input_file);
    std::error_code exists_ec;
    // Only an input file that does not exist ends the run here. One that exists but was not read
    // goes on, so that its error can be put in a listing. The error_code form keeps the test from
    // throwing.
    if (!read && !fs::exists(r.input_file, exists_ec)) {
        // nothing to name a listing after: no file is written
        say(r, " => ERROR in " + trim(r.input_file) + ": " + trim(r.st->reader.err_mess));
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return 1;
    }
    bool ok = true;
    std::string out_file;
    stacking::Unique_Output_Name(*r.engine, r.job_code + ".lamr", out_file, ".out", ok, r.st->model.calculation.replace_files);
    if (!ok) {
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return 1;
    }
    r.out_file = out_file;
    // Takes off the four characters of ".out": fcc.out gives the base fcc.
    r.out_base = out_file.substr(0, out_file.size() - 4);
    // A folder in the listing's place is refused now; the listing itself is written at the end.
    if (Tessera::file_kind(r.out_file) == Tessera::File_Kind::Directory || !Tessera::output_folder_exists(r.out_file)) {
        errno = ENOENT;
        say(r, " => " + Tessera::output_error_message(r.out_file, Tessera::open_output_problem(r.out_file)));
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return 1;
    }
    // The run's files go in place together when it did its job; a failed or stopped run leaves the old ones
    // (its listing alone replaces the old listing).
    Tessera::begin_job_results(r.job_code);
    const Tessera::Result_Set_Scope drop_staged;
    r.listing = &r.listing_file;
    const std::string listing_name = r.out_file; // out_file goes on to name the result files
    // Returns whether the run still counts as good. A failed run drops its results first, so only
    // the listing is written; a good one commits them only after the listing is written, and a
    // failure of either step turns the verdict to false.
    auto put_listing = [&](bool ok) {
        if (!ok) Tessera::discard_results();
        std::string why, failed;
        if (!Tessera::write_whole_file(listing_name, r.listing_file.view(), why, false)) {
            say(r, " => " + Tessera::output_error_message(listing_name, why));
            ok = false;
        } else if (ok && !Tessera::commit_results(failed, why)) {
            say(r, " => " + Tessera::write_error_message(failed, why));
            ok = false;
        } else if (ok) {
            for (const std::string& l : Tessera::read_only_results_kept()) say(r, l);
        }
        Tessera::discard_results();
        return ok;
    };
    stacking::Write_Lamellor_Banner(*r.listing);
    if (r.st->reader.err_flag) {
        // in the listing too, so that it says why it stops after the banner
        const std::string line = " => ERROR in " + trim(r.input_file) + ": " + trim(r.st->reader.err_mess);
        say(r, line);
        *r.listing << line << '\n';
        put_listing(false);
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return 1;
    }
    say(r, " => Structure input file read in");
    Program_State& st = *r.st;
    stacking::Engine_State& e = *r.engine;
    Load_Engine_State(st, e);
    e.out_base = r.out_base;
    // The CPU line goes into the listing before put_listing writes it out. Both flags are needed:
    // run_completed is set just before the last return, so an exit from further up counts as
    // abnormal even while run_ok is still true.
    auto end_run = [&]() {
        const float t = static_cast<float>((cpu_seconds() - t_start) / 60.0);
        // The time is in minutes and is split for printing: 90 seconds is 1.5, shown as 1 minute
        // and 0.5 * 60 = 30 seconds.
        const int minutes = static_cast<int>(t);
        const std::string time = Tessera::format("(a,i4,a,f8.4,a)", {" => Total CPU-time: ", minutes, " minutes and ",
                                                                      (t - static_cast<float>(minutes)) * 60.0f, " seconds"});
        *r.listing << time << '\n';
        // the listing and the results put in place together, before the verdict
        const bool normal = put_listing(r.run_ok && r.run_completed);
        say(r, normal ? " => Lamellor ended normally...." : " => Lamellor was terminated abnormally!");
        say(r, time);
        Finish_On_Enter(keyboard, screen, wait_at_end);
        return normal ? 0 : 1;
    };
    if (!read) {
        r.run_ok = false;
        return end_run();
    }
    e.sfc_path = r.sfc_path;
    r.run_ok = stacking::Read_Scatt_Factor_File(e);
    for (int q = 0; q < st.model.n_refined; ++q) {
        const std::string& n = st.refined.ref_name[static_cast<std::size_t>(q)];
        // True only when the name begins with the given text. One name can set several flags
        // below: a name starting with alpha sets refine_trans, refine_alpha and refine_structure.
        auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
        if (starts("t") || starts("alpha")) r.ref.refine_trans = true;
        if (starts("cell")) r.ref.refine_cell = true;
        if (starts("alpha")) r.ref.refine_alpha = true;
        if (starts("num")) r.ref.refine_num = true;
        if (starts("Biso")) r.ref.refine_biso = true;
        if (starts("t") || starts("alpha") || starts("num") || starts("Biso") || starts("pos") || starts("cell"))
            r.ref.refine_structure = true;
    }
    // Runs even when the scattering factors could not be read, so one run can report both
    // problems; that first failure is acted on after the engine is loaded again.
    if (st.model.calculation.calc_kind != 0 && !read_observed(r)) {
        r.run_ok = false;
        return end_run();
    }
    Load_Engine_State(st, e); // the observed range and the merged streaks
    e.out_base = r.out_base;
    if (!r.run_ok) return end_run();
    // One seed per run for the layer sequences and the noise, written in the listing.
    unsigned long long s = r.seed = seed;
    // Zero asks for a seed from the clock. The remainder plus one lies between 1 and 2147483647,
    // so the seed chosen is not zero again.
    if (s == 0) s = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()) % 2147483647ULL + 1;
    stacking::Set_Sequence_Seed(e, s);
    // The generator takes two ints, so both are reduced below 2147483647 to fit: a seed of 100
    // gives 100 and 14. The same seed gives the same pair, and so the same noise.
    const int seeds[2] = {static_cast<int>(s % 2147483647ULL), static_cast<int>((s / 7) % 2147483647ULL)};
    TSML_Random::Put_Random_Seed(seeds);
    *r.listing << " => Random seed for layer sequences: " << s << '\n';
    // Remembered before Prepare_Calculation, which may replace the code; the symmetry is announced
    // only when it was not given beforehand.
    const bool unknown = e.laue_code == -1;
    if (!stacking::Prepare_Calculation(e)) {
        r.run_ok = false;
        return end_run();
    }
    if (unknown) {
        say(r, " => Diffraction point symmetry is " + e.point_group_name);
        if (e.laue_code != 1)
            say(r, Tessera::format("(a,i6)", {"    to within a tolerance of one part in ", stacking::nint(1.0 / e.symm_tolerance)}));
    }
    DUMP(st, e, r.input_file, *r.listing, screen);
    stacking::Check_Atom_Overlaps(e);
    const Calculation_Settings& c = st.model.calculation;
    // Kind 0 simulates, with the pattern type choosing powder (3), streak (1) or SADP (4), and
    // kind 4 refines. Whatever is not handled sets run_ok to false, so end_run reports an abnormal
    // end.
    if (c.calc_kind == 0) {
        say(r, " => Start simulation");
        if (c.pattern_type == 3) r.run_ok = powder_simulation(r);
        else if (c.pattern_type == 1) r.run_ok = streak_simulation(r);
        else if (c.pattern_type == 4) {
            std::string name;
            stacking::Make_SADP_File(e, r.input_file, name, r.run_ok);
        } else {
            say(r, " => Unknown function type.");
            r.run_ok = false;
        }
    } else if (c.calc_kind == 4) {
        r.run_ok = refinement(r);
    } else {
        say(r, " => Problems reading mode ");
        say(r, " => LOCAL_OPTIMIZER is not available in this program");
        r.run_ok = false;
    }
    // The phase shares are printed only for a run that succeeded with background patterns. A phase
    // that has no area stored is shown as 0.
    if (r.run_ok && st.model.experimental.n_bgr_patterns > 0) {
        const std::string main_line = Tessera::format("(a,f8.3,a)", {" => Percentage area of Main Phase: ", r.ref.area_main, " %"});
        say(r, main_line);
        *r.listing << main_line << '\n';
        for (int j = 0; j < st.model.experimental.n_bgr_patterns; ++j) {
            const std::string l = Tessera::format(
                "(a,i2,a,f8.3,a)", {"        \"       \"    of Phase #", j + 1, ": ",
                                    j < static_cast<int>(r.ref.area.size()) ? r.ref.area[static_cast<std::size_t>(j)] : 0.0f, " %"});
            say(r, l);
            *r.listing << l << '\n';
        }
    }
    // Viewer files count as part of the job: if they fail, run_ok turns false and put_listing
    // discards the other results as well.
    if (r.run_ok && st.extras.prx_seq) r.run_ok = Write_Viewer_Files(r);
    r.run_completed = true;
    return end_run();
}

} // namespace lamellor
