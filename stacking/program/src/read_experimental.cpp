// EXPERIMENTAL: the observed data of a refinement (a pattern or streaks), excluded regions and the
// background (interpolated file, Chebychev polynomial or scaled background patterns).
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;

namespace {

// The text of line n after its keyword, letter case kept.
std::string after_keyword(const Program_State& st, int n) {
    // The keyword ends at the first blank, and what follows is left-justified again: "FILE  My.dat
    // 1.0 0" gives "My.dat 1.0 0". A bare keyword gives an empty string, so the list read that
    // follows finds no items. Callers use this in place of the split arguments where a file name
    // must keep its case.
    const std::string l = adjustl(raw_line(st, n));
    const auto b = l.find(' ');
    return b == std::string::npos ? std::string() : adjustl(l.substr(b));
}

// The next line after n that does not begin with "!" (blank lines count), or 0 at the end of the file.
int next_not_bang(const Program_State& st, int n) {
    for (int k = n + 1; k <= st.reader.n_input_lines; ++k)
        if (adjustl(raw_line(st, k)).rfind('!', 0) != 0) return k;
    return 0;
}

} // namespace

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Experimental_Keys[] = {{"FILE"}, {"EXCLUDED_REGIONS"}, {"FFORMAT"}, {"EXPSTREAK"}, {"BGRINTER"}, {"BGRCHEB"}, {"BGRNUM"}, {"BGRPATT"}};

// Reads the section in one pass. Each keyword stores its values in the model and, where a value
// can be refined, puts the value in c.glb_p and its code in c.glb_c under the same number: 1 is
// the scale factor, 18 onwards the Chebychev coefficients, then the pattern scales. Keywords that
// own following lines move n past them, so the loop resumes behind them. On failure the settings
// read so far stay changed, so a caller must look at ok before using them.
void Read_Experimental(Program_State& st, bool& ok) {
    ok = true;
    Experimental_Settings& e = st.model.experimental;
    Calculation_Settings& calc = st.model.calculation;
    Refinement_Codes& c = st.codes;
    // The code below just sets these flags to true, so they have to be cleared here or a choice
    // from an earlier read would stay on.
    e.bgr_from_patterns = e.bgr_interpolated = e.bgr_chebyshev = false;
    int k = 0;
    bool file = false, fformat = false, expstreak = false, bgrinter = false, bgrcheb = false, bgrnum = false, bgrpatt = false;
    Range r;
    // The section has no following section to bound it: it runs from the line after
    // experimental_line to the last line of the file.
    if (st.reader.experimental_line > 0) r = {st.reader.experimental_line + 1, st.reader.n_input_lines};
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        // No message is added here: split_keyword gets st, ok and the line number, and a false
        // result simply ends the read.
        if (!split_keyword(st, ok, line, n, Experimental_Keys, key, args)) return;
        bool known = true;
        if (key == "FILE") {
            std::string name;
            // The name goes to a local string and reaches the model once the whole line has been
            // read; the scale factor and its code are read straight into place.
            if (!read_list(after_keyword(st, n), {&name, &e.Scale_Factor, &c.glb_c(1)}).ok())
                return fail(st, ok, "ERROR reading file instruction", n);
            e.obs_file = name;
            c.glb_p(1) = e.Scale_Factor;
            file = true;
        } else if (key == "EXCLUDED_REGIONS") {
            int nr = 0;
            if (!read_list(args, {&nr}).ok() || nr < 0) return fail(st, ok, "ERROR reading number of excluded region", n);
            // Negative counts have been refused above, as the cast to size_t would turn -1 into a
            // huge size. Zero is allowed and leaves both lists empty. assign replaces the lists,
            // so a second EXCLUDED_REGIONS line starts afresh instead of adding to the first.
            e.n_excluded = nr;
            e.excl_low.assign(static_cast<std::size_t>(nr), 0.0f);
            e.excl_high.assign(static_cast<std::size_t>(nr), 0.0f);
            for (int reg = 1; reg <= nr; ++reg) {
                // The regions are taken from the lines directly below, one pair of limits per
                // line, with no skipping of comments. The test for the end of the file comes first
                // so that raw_line is not asked for a line past it.
                ++n;
                if (n > st.reader.n_input_lines ||
                    !read_list(adjustl(raw_line(st, n)),
                               {&e.excl_low[static_cast<std::size_t>(reg - 1)], &e.excl_high[static_cast<std::size_t>(reg - 1)]})
                         .ok())
                    return fail(st, ok, Tessera::format("(a,i3)", {"ERROR reading the excluded region number ", reg}),
                                std::min(n, st.reader.n_input_lines));
            }
        } else if (key == "FFORMAT") {
            std::string word;
            if (!read_list(args, {&word}).ok()) return fail(st, ok, "ERROR reading file format instruction", n);
            e.file_format = word;
            fformat = true;
        } else if (key == "EXPSTREAK") {
            int ns = 0;
            if (!read_list(args, {&ns, &e.Scale_Factor, &c.glb_c(1)}).ok() || ns < 1)
                return fail(st, ok, "ERROR reading experimental streak file instruction", n);
            // The same slot 1 as for FILE: with both keywords present, the later line decides the
            // scale factor.
            c.glb_p(1) = e.Scale_Factor;
            calc.n_streaks = ns;
            const auto z = static_cast<std::size_t>(ns);
            e.streak_file.assign(z, std::string());
            calc.h_streak.assign(z, 0);
            calc.k_streak.assign(z, 0);
            calc.l0_streak.assign(z, 0.0f);
            calc.l1_streak.assign(z, 0.0f);
            calc.dl_streak.assign(z, 0.0);
            // One entry more than there are streaks; the other lists have exactly one per streak.
            // The l0, l1 and dl lists just get their size and zeros here, as the streak lines
            // below fill the file name, h_streak and k_streak.
            calc.streak_points.assign(z + 1, 0);
            for (int s = 0; s < ns; ++s) {
                ++n;
                while (n <= st.reader.n_input_lines && is_comment(adjustl(raw_line(st, n)))) ++n;
                // Comment lines may stand between the streak lines, so n can run past the end
                // while skipping them. This is checked before the line is read, and the message is
                // given the last real line.
                if (n > st.reader.n_input_lines)
                    return fail(st, ok, "ERROR reading experimental streak file instruction: the file ends before streak " +
                                            std::to_string(s + 1),
                                st.reader.n_input_lines);
                std::string name;
                if (!read_list(adjustl(raw_line(st, n)), {&name, &calc.h_streak[static_cast<std::size_t>(s)],
                                                          &calc.k_streak[static_cast<std::size_t>(s)]})
                         .ok())
                    return fail(st, ok, "ERROR reading experimental streak file instruction", n);
                e.streak_file[static_cast<std::size_t>(s)] = name;
            }
            e.exp_streak = true;
            calc.adapt_quad = 1;
            // A streak list stands in for both FILE and a background in the final check, so with
            // EXPSTREAK just FFORMAT is still required.
            expstreak = file = true;
        } else if (key == "BGRINTER") {
            // The name as written: file names are case-sensitive here.
            std::string name;
            if (!read_list(after_keyword(st, n), {&name}).ok())
                return fail(st, ok, "ERROR reading background linear interpolation instruction", n);
            e.bgr_interpolated = true;
            e.bgr_mode = "INTERPOLATION";
            e.bgr_file = name;
            bgrinter = true;
        } else if (key == "BGRCHEB") {
            e.bgr_chebyshev = true;
            int nc = 0;
            if (!read_list(args, {&nc}).ok() || nc < 1 || nc > model_max_cheb)
                return fail(st, ok,
                            "ERROR reading background Chebychev instruction: 1 to " + std::to_string(model_max_cheb) +
                                " coefficients",
                            n);
            // Pattern scales are numbered behind the coefficients, so n_cheb must be settled
            // before the first pattern. With n_cheb at 0, pattern 1 would sit in slot 18, which is
            // also the slot of the first coefficient.
            if (k > 0) return fail(st, ok, "ERROR reading background Chebychev instruction: BGRCHEB must come before BGRPATT", n);
            e.n_cheb = nc;
            const int cl = next_not_bang(st, n);
            // The code line is searched for only when the coefficient line exists. Blank lines are
            // not skipped, so an empty line directly below BGRCHEB counts as the coefficient line.
            const int kl = cl ? next_not_bang(st, cl) : 0;
            if (!cl || !kl)
                return fail(st, ok, "ERROR reading background Chebychev instruction: the file ends before its coefficient and code lines",
                            st.reader.n_input_lines);
            std::vector<Tessera::Read_Target> vt, ct;
            for (int q = 0; q < nc; ++q) {
                // Coefficient q and its code come from two separate lines but share one slot
                // number: three coefficients use slots 18, 19 and 20.
                vt.push_back(&e.cheb_coeff[static_cast<std::size_t>(q)]);
                ct.push_back(&c.glb_c(18 + q));
            }
            if (!read_list(adjustl(raw_line(st, cl)), vt).ok())
                return fail(st, ok, "ERROR reading background Chebychev instruction", cl);
            for (int q = 0; q < nc; ++q) c.glb_p(18 + q) = e.cheb_coeff[static_cast<std::size_t>(q)];
            if (!read_list(adjustl(raw_line(st, kl)), ct).ok())
                return fail(st, ok, "ERROR reading background Chebychev instruction", kl);
            // Leaves n on the code line, so that the loop goes on below it and does not take the
            // two number lines for keywords.
            n = kl;
            bgrcheb = true;
        } else if (key == "BGRNUM") {
            int nb = 0;
            if (!read_list(args, {&nb}).ok()) return fail(st, ok, "ERROR reading number of background patterns ", n);
            bgrnum = true;
        } else if (key == "BGRPATT") {
            // Checked before k is raised, as k - 1 indexes the pattern arrays.
            if (k >= model_max_bgr_patterns)
                return fail(st, ok, "ERROR: more than " + std::to_string(model_max_bgr_patterns) + " background patterns", n);
            ++k;
            const std::size_t q = static_cast<std::size_t>(k - 1);
            e.bgr_from_patterns = true;
            say(st, Tessera::format("(a,i3)", {" => Reading background pattern #", k}));
            const std::string text = after_keyword(st, n);
            std::string name, hkl;
            // The slot of this pattern's scale comes after the 17 fixed ones and the coefficients:
            // with 3 coefficients, pattern 2 has 17 + 3 + 2 = 22.
            float& code = c.glb_c(17 + e.n_cheb + k);
            // The hkl file is optional. The line is first read with four items; when that fails,
            // the same text is read again with three, and the hkl name is cleared so that none is
            // left from before.
            if (read_list(text, {&name, &e.bgr_scale[q], &code, &hkl}).ok()) {
                e.bgr_patt_file[q] = name;
                e.bgr_hkl_file[q] = hkl;
                say(st, " => The background pattern and hkl files have been successfully read: " + name + " " + hkl);
            } else {
                say(st, Tessera::format("(a,i3)", {" => No hkl file was found for background pattern #", k}));
                if (!read_list(text, {&name, &e.bgr_scale[q], &code}).ok())
                    return fail(st, ok, "ERROR reading background pattern instruction", n);
                e.bgr_patt_file[q] = name;
                e.bgr_hkl_file[q].clear();
                say(st, " => The background pattern file has been successfully read: " + name);
            }
            c.glb_p(17 + e.n_cheb + k) = e.bgr_scale[q];
            bgrpatt = true;
        } else {
            known = false;
        }
        if (known) e.n_bgr_patterns = k;
    }
    e.n_bgr_patterns = k;
    // The number of the last global slot in use: 3 coefficients and 2 patterns give 22, and with
    // neither it is 17.
    c.n_glb = 17 + e.n_cheb + e.n_bgr_patterns;
    // One kind of background is enough. Patterns count when both BGRNUM and at least one BGRPATT
    // were given.
    const bool background = expstreak || bgrinter || bgrcheb || (bgrnum && bgrpatt);
    if (!(file && fformat && background))
        return fail(st, ok, "ERROR: file details, file format, background file name or background calculation missing!",
                    missing_line(r, st.reader.experimental_line));
}

} // namespace lamellor
