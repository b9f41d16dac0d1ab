// INSTRUMENTAL: radiation, wavelengths, aberrations and the instrumental profile.
#include <cmath>
#include <sstream>

#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;

namespace {

// A value as the user would write it back ("1.5406e-10").
std::string shortest(float v) {
    // The stream's default of six significant digits drops trailing zeros and switches to an
    // exponent for tiny values. std::to_string would show 1.5406e-10 as 0.000000 and so hide the
    // very value the message is about.
    std::ostringstream o;
    o << v;
    return o.str();
}

} // namespace

constexpr TSML_Text_Tools::Keyword_Entry Trim_Word[] = {{"TRIM"}};

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Instrumental_Keys[] = {{"RADIATION"}, {"WAVELENGTH"}, {"ABERRATIONS"}, {"PSEUDO-VOIGT"}, {"GAUSSIAN"}, {"LORENTZIAN"}};

// Values that can be refined are copied to c.glb_p and their codes read into c.glb_c under the
// same numbers: 2 to 4 for the aberrations, 5 to 10 for the profile. ABERRATIONS and the profile
// keywords own the line directly below them, which holds the codes. Radiation, wavelength and a
// profile are required, the aberrations are not. Many values are stored as they are read, so after
// a failure the settings can be half changed.
void Read_Instrumental(Program_State& st, bool& ok) {
    ok = true;
    // The fit parameters and the count of refined parameters start from scratch here, so this must
    // run before anything that adds to them.
    st.lm_params = TSML_Optimization_LSQ::Fit_Parameters_Type{};
    st.refined.ref_count = 0;
    Instrument_Settings& in = st.model.instrument;
    Refinement_Codes& c = st.codes;
    bool radiation_given = false, wavelength_given = false, profile_given = false;
    const Range r = between(st.reader.instrumental_line, st.reader.structural_line);
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Instrumental_Keys, key, args)) return;
        constexpr float Min_Wavelength = 0.01f, Max_Wavelength = 100.0f;
        if (key == "RADIATION") {
            // X-rays, neutrons or electrons (the word may go on: "X-RAYS", "NEUTRONS")
            static constexpr TSML_Text_Tools::Keyword_Entry kinds[] = {{"X-RAY", 5, true}, {"NEUTRON", 7, true}, {"ELECTRON", 8, true}};
            const std::string w = args.substr(0, args.find(' '));
            const int kind = choice_of(w, kinds);
            if (kind < 0) return fail(st, ok, "ERROR reading the radiation: \"" + w + "\" is none of X-RAY, NEUTRON, ELECTRON", n);
            // The place in the table is the stored value: 0 for X-rays, 1 for neutrons, 2 for
            // electrons. Reordering the table would change the meaning of the setting.
            in.radiation = kind;
            radiation_given = true;
        } else if (key == "WAVELENGTH") {
            constexpr const char* bad_first = "ERROR reading wavelength instruction: the wavelength must be a finite positive number";
            constexpr const char* bad_rest =
                "ERROR reading wavelength instruction: the second wavelength and the ratio must be finite, not negative";
            // Fewer items only when the line has fewer words: a refused word stops the line, never a fallback.
            float l1 = in.lambda1, l2 = in.lambda2, ra = in.ratio;
            // Read into copies, so that a line with a refused word leaves the stored wavelengths
            // and ratio as they were.
            const Tessera::Read_Status three = read_list(args, {&l1, &l2, &ra});
            // A positive iostat is a word that does not read, as opposed to a line that ends too
            // early. Reading the first item by itself tells which message fits: "1.5406 abc" gets
            // bad_rest, "abc" gets bad_first.
            if (three.iostat > 0) {
                float first = 0;
                return fail(st, ok, refused(read_list(args, {&first}).ok() ? bad_rest : bad_first, three), n);
            }
            if (three.ok()) {
                in.lambda1 = l1, in.lambda2 = l2, in.ratio = ra;
            } else if (l1 = in.lambda1, l2 = in.lambda2; read_list(args, {&l1, &l2}).ok()) {
                in.lambda1 = l1, in.lambda2 = l2;
                // Two numbers without a ratio are an error, whereas one number is a complete
                // instruction.
                return fail(st, ok, "ERROR reading ratio", n);
            } else if (l1 = in.lambda1; read_list(args, {&l1}).ok()) {
                // A single wavelength leaves lambda2 and ratio at the values they had. The copies
                // are set back before each shorter read because the failed one may have changed
                // them.
                in.lambda1 = l1;
            } else {
                return fail(st, ok, "ERROR reading wavelength instruction", n);
            }
            // Written as a negation so that a NaN, which is not greater than anything, is refused
            // too.
            if (!(in.lambda1 > 0.0f)) return fail(st, ok, bad_first, n);
            // Zero is allowed for the second wavelength, and the range test below passes over it.
            // The first can no longer be zero at this point.
            if (in.lambda2 < 0.0f || in.ratio < 0.0f) return fail(st, ok, bad_rest, n);
            // In angstroms: from a high-voltage electron beam's to a cold neutron's (a value in metres is
            // ten orders of magnitude off, and its reciprocal range has no end).
            for (const float l : {in.lambda1, in.lambda2})
                if (l != 0.0f && !(l >= Min_Wavelength && l <= Max_Wavelength))
                    return fail(st, ok,
                                "ERROR reading wavelength instruction: the wavelength " + shortest(l) +
                                    " is outside 0.01 to 100 angstroms",
                                n);
            wavelength_given = true;
        } else if (key == "ABERRATIONS") {
            const Tessera::Read_Status rs = read_list(args, {&in.zero_shift, &in.sycos, &in.sysin});
            c.glb_p(2) = in.zero_shift, c.glb_p(3) = in.sycos, c.glb_p(4) = in.sysin;
            if (rs.iostat > 0)
                return fail(st, ok, refused("ERROR reading instrumental aberrations: the values must be finite numbers", rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading instrumental aberrations", n);
            // Absolute values are summed so that entries of opposite sign do not cancel: 0.02 and
            // -0.02 give 0.04, well above the limit.
            if (std::fabs(in.zero_shift) + std::fabs(in.sycos) + std::fabs(in.sysin) > 1.0E-4f) st.aberrations_on = true;
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.glb_c(2), &c.glb_c(3), &c.glb_c(4)}).ok())
                return fail(st, ok, "ERROR reading the refinement codes of the instrumental aberrations", n);
            // Codes switch the aberrations on as well, so a value that starts at zero but is to be
            // refined still has them active.
            if (std::fabs(c.glb_c(2)) + std::fabs(c.glb_c(3)) + std::fabs(c.glb_c(4)) > 0.1f) st.aberrations_on = true;
        } else if (key == "PSEUDO-VOIGT" || key == "GAUSSIAN" || key == "LORENTZIAN") {
            Tessera::Read_Status rs;
            std::string what;
            if (key == "PSEUDO-VOIGT") {
                // The kind, 3 to 5, also decides further down which code slots are read.
                in.profile_kind = 3;
                rs = read_list(args, {&in.pv_u, &in.pv_v, &in.pv_w, &in.pv_x, &in.pv_dg, &in.pv_dl});
                what = "Pseudo-Voigt";
            } else if (key == "GAUSSIAN") {
                in.profile_kind = 4;
                rs = read_list(args, {&in.pv_u, &in.pv_v, &in.pv_w, &in.pv_dg});
                // GAUSSIAN has no Dl on its line. The large value makes a term divided by it
                // nearly vanish, and it passes the check that both widths are positive.
                in.pv_dl = 100000.0f;
                what = "Gaussian/Lorentzian";
            } else {
                in.profile_kind = 5;
                rs = read_list(args, {&in.pv_u, &in.pv_v, &in.pv_w, &in.pv_dl});
                // The counterpart for LORENTZIAN, whose line carries no Dg.
                in.pv_dg = 100000.0f;
                what = "Gaussian/Lorentzian";
            }
            // The order fixes the slots: pv_u is 5, pv_v 6, pv_w 7, pv_x 8, pv_dg 9 and pv_dl 10,
            // the same numbers as for the codes below. GAUSSIAN and LORENTZIAN do not read pv_x,
            // so slot 8 gets the value it already had.
            const float v[6] = {in.pv_u, in.pv_v, in.pv_w, in.pv_x, in.pv_dg, in.pv_dl};
            for (int k = 0; k < 6; ++k) c.glb_p(5 + k) = v[k];
            if (rs.iostat > 0)
                return fail(st, ok, refused("ERROR reading " + what + " instruction: the values must be finite numbers", rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading " + what + " instruction", n);
            // The widths divide in the profile functions.
            if (!(in.pv_dg > 0.0f) || !(in.pv_dl > 0.0f))
                return fail(st, ok, "ERROR reading " + what + " instruction: the widths Dg and Dl must be positive", n);
            // after the numbers only the word TRIM
            {
                // read_list takes just the numbers it was asked for, so the words are gone through
                // again to catch a leftover one. Numbers are passed over wherever they stand: "0.1
                // -0.03 0.01 5000 TRIM" is accepted and sets trim_origin, while a misspelt last
                // word is refused.
                int nw = 0;
                const auto& words = split_words(args, nw);
                for (int k = 0; k < nw; ++k) {
                    const std::string w = trim(words[std::size_t(k)]);
                    float v = 0;
                    if (TSML_Text_Tools::Read_Number_Word(w, v) == TSML_Text_Tools::Number_Word::number) continue;
                    if (choice_of(w, Trim_Word) < 0)
                        return fail(st, ok, "ERROR reading " + what + " instruction: \"" + w + "\" is no number and not TRIM", n);
                    in.trim_origin = true;
                }
            }
            ++n;
            const std::string codes = adjustl(raw_line(st, n));
            bool codes_read = false;
            // The code line does not mirror the value line for the two simpler profiles: they give
            // four numbers but five codes, as slot 8 for pv_x is included and the slot of the
            // width they lack is left out.
            if (in.profile_kind == 3)
                codes_read = read_list(codes, {&c.glb_c(5), &c.glb_c(6), &c.glb_c(7), &c.glb_c(8), &c.glb_c(9), &c.glb_c(10)}).ok();
            else if (in.profile_kind == 4)
                codes_read = read_list(codes, {&c.glb_c(5), &c.glb_c(6), &c.glb_c(7), &c.glb_c(8), &c.glb_c(9)}).ok();
            else
                codes_read = read_list(codes, {&c.glb_c(5), &c.glb_c(6), &c.glb_c(7), &c.glb_c(8), &c.glb_c(10)}).ok();
            if (!codes_read) return fail(st, ok, "ERROR reading the refinement codes of the " + what + " instruction", n);
            profile_given = true;
        }
    }
    if (!(radiation_given && wavelength_given && profile_given))
        return fail(st, ok, "ERROR: Radiation type, wavelength or UVW parameters missing!", missing_line(r, st.reader.instrumental_line));
}

} // namespace lamellor
