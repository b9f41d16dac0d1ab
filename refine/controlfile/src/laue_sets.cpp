// The single-crystal and Laue set lines of a pattern whose Uni is 10: the set line, the intensity-file
// names, the VARY and FIX lines with their instruction words, and the models of the incident
// spectrum, the absorption and the detector efficiency, read and written in the same place.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Most histogram points the global slots hold (slot 40 + j, 300 slots).
constexpr int Max_Histogram_Points = 260;

std::string pattern_tag(int n) { return Tessera::fmt_I(n, 3); }

// The next line that does not begin with "!" or "#", left-adjusted; false at the end of the file.
bool name_line(Pcr_Reader& r, std::string& l) {
    // Comment lines are skipped, but a blank line is returned as an empty name. A blank line in
    // the list of intensity files therefore counts as one of the names and fails the existence
    // test.
    for (;;) {
        if (!r.text_line(l)) return false;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        // Trimming comes before the test for "!" and "#", so an indented comment is skipped too.
        l = Tessera::trim_both(l);
        if (!l.empty() && (l[0] == '!' || l[0] == '#')) continue;
        return true;
    }
}

// The count right after an instruction word ("flux_3" gives 3); nullopt when the word is absent. A word
// without a count of 1 or more is refused on its line: "flux_0" or "flux_n" would free nothing, and
// "FIX flux_0" or "FIX abs_0" would fix the slot below the coefficients.
bool count_after(Pcr_Reader& r, const std::string& line, const char* key, int at, int n,
                 std::optional<int>& count) {
    // The caller reuses one optional for several words, so it is cleared first; otherwise the
    // count of an earlier word would seem to belong to an absent one.
    count.reset();
    // The search runs on an upper-case copy, while the count and the words of the message are cut
    // from the line as typed. The first place where the key occurs decides.
    const std::string up = TSML_Text_Tools::Upper_Case(line);
    const auto k = up.find(TSML_Text_Tools::Upper_Case(key));
    if (k == std::string::npos) return true;
    const std::string rest = line.substr(k + std::string_view(key).size());
    int m = 0;
    if (Tessera::read_list(rest, {&m}).ok() && m >= 1) {
        count = m;
        return true;
    }
    // The offending word ends at the first blank, comma or tab, or at the end of the line when
    // none follows. From "VARY flux_0 abs_2" the message names the word flux_0 and the instruction
    // VARY.
    const std::string word =
        line.substr(k, std::string_view(key).size() + std::min(rest.find_first_of(" ,\t"), rest.size()));
    const std::string what = " " + line.substr(0, line.find_first_of(" \t")) + " word " +
                             Tessera::trim_both(word) + " of pattern" + pattern_tag(n) +
                             ": the count after " + key + " must be a whole number of 1 or more";
    // A line number of 0 means that the place is not known, and the message then goes out without
    // one.
    return at > 0 ? r.fail({what, Pcr_Reader::at_line(at)}) : r.fail({what});
}

bool has_word(const std::string& line, const std::string& key) {
    return TSML_Text_Tools::Upper_Case(line).find(TSML_Text_Tools::Upper_Case(key)) != std::string::npos;
}

bool six_slots(Pcr_Reader& r, Array2<float>& a, int first, int n) {
    return r.read("ffffff", {&a(first, n), &a(first + 1, n), &a(first + 2, n), &a(first + 3, n), &a(first + 4, n),
                             &a(first + 5, n)});
}

void put_six(Pcr_Writer& w, const Array2<float>& a, int first, int n, const char* edit) {
    Pcr_Line(w, edit, {a(first, n), a(first + 1, n), a(first + 2, n), a(first + 3, n), a(first + 4, n), a(first + 5, n)});
}

} // namespace

// The blocks are read in a fixed order: set line, file names, VARY and FIX lines, incident
// spectrum, absorption, detector efficiency. The instruction words are applied last, because the
// code lines inside the spectrum and absorption blocks would otherwise overwrite what VARY and FIX
// had set. Glb_Par takes the values and Glb_Mult the codes.
bool Read_Laue_Sets(Pcr_Reader& r, int n) {
    auto& P = r.st.Pat;
    if (!r.read("iiiifff", {&P.LAUE_NSETS(n), &P.INC_SPECT(n), &P.ABS_MODEL(n), &P.DET_EFF(n), &P.STL_MIN(n),
                            &P.STL_MAX(n), &P.STL_DELTA(n)}))
        return false;
    // The upper sin(theta)/lambda limit can be judged only when the wavelength range is known,
    // several lines further on, so the number of its line is kept for that message.
    const int stl_line = r.src.line_count();
    // A step of zero, a negative one or one up to 1.0e-6 is replaced by 0.01.
    if (P.STL_DELTA(n) <= 1.0e-6f) P.STL_DELTA(n) = 0.01f;
    const int nsets = P.LAUE_NSETS(n);
    if (nsets < 1 || nsets > 999)
        return r.fail({" The number of single-crystal or Laue sets of pattern" + pattern_tag(n) + " must lie in 1..999",
                       Pcr_Reader::at_line(r.src.line_count())});
    const int inc = P.INC_SPECT(n);
    // From 3 upwards Inc_Spect is itself the number of histogram points, each of which takes a
    // slot above Flux_Base. The bound has to be checked before the loop that fills them.
    if (inc > Max_Histogram_Points)
        return r.fail({" Too many histogram points (" + std::to_string(inc) + "), maximum " +
                           std::to_string(Max_Histogram_Points) + " in pattern" + pattern_tag(n),
                       Pcr_Reader::at_line(r.src.line_count())});
    auto& names = P.LAUE_FILES(n);
    names.assign(std::size_t(nsets), {});
    for (int j = 1; j <= nsets; ++j) {
        std::string l;
        if (!name_line(r, l))
            return r.fail({" Error reading the names of Laue reflections files of pattern " + pattern_tag(n)});
        names[std::size_t(j - 1)] = l;
        // The name is tested as it was stored, not as it was read. A relative name is looked up
        // from the working directory of the process.
        if (!std::filesystem::exists(Tessera::trim(names[std::size_t(j - 1)].text)))
            return r.fail({(" The LAUE reflection file: " + Tessera::trim(names[std::size_t(j - 1)].text) +
                            " does not exist! -> Pattern#" + pattern_tag(n))
                               .substr(0, 132)});
    }
    // Read_Vary_Lines gets these to report where the lines stood; count_after receives them below
    // for its messages.
    int vary_at = 0, fix_at = 0;
    if (!Read_Vary_Lines(r, n, &vary_at, &fix_at)) return false;
    // The range is cleared first because the models 0 and 2 do not read one. A range left from an
    // earlier reading would otherwise set the limit for SinTheta/L(max).
    P.LAMBDA_MIN(n) = P.LAMBDA_MAX(n) = 0.0f;
    auto& G = P.Glb_Par;
    auto& C = P.Glb_Mult;
    if (inc == 1) {
        if (!r.read("fff", {&P.LAMBDA_MIN(n), &P.LAMBDA_MAX(n), &P.LAMBDA_NORM(n)})) return false;
        // Ten lines of six coefficients: k = 0 fills slots 41 to 46 and k = 9 fills 95 to 100,
        // which are the 60 values of the series. No codes are read here; they come from the VARY
        // word flux_n.
        for (int k = 0; k < 10; ++k)
            if (!six_slots(r, G, 41 + 6 * k, n)) return false;
    } else if (inc == 2) {
        std::string l;
        // Lines without the keyword are passed over until it is found, so a missing W_HISTOGRAM
        // line ends in the error at the end of the file.
        for (;;) {
            if (!name_line(r, l))
                return r.fail({" Error reading the name of Flux vs. wavelength histogram file of pattern " + pattern_tag(n)});
            const auto at = TSML_Text_Tools::Upper_Case(l).find("W_HISTOGRAM");
            if (at == std::string::npos) continue;
            // The keyword is 11 characters long. It is found in the upper-case copy, but the name
            // is cut from the line as typed, so its case survives on systems where that matters.
            P.HIST_FILE(n) = Tessera::trim_both(l.substr(at + 11));
            break;
        }
        if (!std::filesystem::exists(Tessera::trim(P.HIST_FILE(n).text)))
            return r.fail({(" The F(L) histogram file: " + Tessera::trim(P.HIST_FILE(n).text) + " does not exist! -> Pattern#" +
                            pattern_tag(n))
                               .substr(0, 132)});
    } else if (inc >= 3) {
        // Each point gives wavelength, flux and code, with Bck_Pos holding the wavelengths. The
        // range is taken from the first and last points, so the points must be listed by rising
        // wavelength for the minimum to be the smaller one.
        for (int j = 1; j <= inc; ++j)
            if (!r.read("fff",
                        {&P.Bck_Pos(j, n), &G(Glb::Laue::Flux_Base + j, n), &C(Glb::Laue::Flux_Base + j, n)}))
                return false;
        P.LAMBDA_MIN(n) = P.Bck_Pos(1, n);
        P.LAMBDA_MAX(n) = P.Bck_Pos(inc, n);
    }
    // No reflection lies beyond sin(theta)/lambda = 1/lambda_min (d of 0.1 angstrom without a range):
    // a slip of the point there would generate reflections without end.
    const float stl_cap = P.LAMBDA_MIN(n) > 0.0f ? 1.0f / P.LAMBDA_MIN(n) : 5.0f;
    // Written as a negated comparison so that a value that is not a number is refused as well.
    if (!(P.STL_MAX(n) <= stl_cap))
        return r.fail({" SinTheta/L(max) " + Tessera::trim_both(Tessera::fmt_G(P.STL_MAX(n), 14, 6)) + " of pattern" +
                           pattern_tag(n) + " above " + Tessera::trim_both(Tessera::fmt_G(stl_cap, 14, 6)) +
                           (P.LAMBDA_MIN(n) > 0.0f ? " (1/Lambda_min): no reflection lies there"
                                                   : " (d of 0.1 angstrom): no reflection lies there"),
                       Pcr_Reader::at_line(stl_line)});
    if (P.ABS_MODEL(n) == 1) {
        if (!r.read("ffff", {&G(Glb::Laue::Abs_A, n), &G(Glb::Laue::Abs_B, n), &G(Glb::Laue::Abs_C, n),
                             &G(Glb::Laue::Abs_D, n)}))
            return false;
        if (!r.read("ffff", {&C(Glb::Laue::Abs_A, n), &C(Glb::Laue::Abs_B, n), &C(Glb::Laue::Abs_C, n),
                             &C(Glb::Laue::Abs_D, n)}))
            return false;
        // Four lines of six cover 12 coefficients for each of two variables in one run. The third
        // and fourth lines start at offsets 13 and 19 from Abs_Cheb1_Base, so Abs_Cheb2_Base, from
        // which the writer prints them, must lie 12 slots higher.
        for (int k = 0; k < 4; ++k)
            if (!six_slots(r, G, Glb::Laue::Abs_Cheb1_Base + 1 + 6 * k, n)) return false;
    } else if (P.ABS_MODEL(n) == 2) {
        // For this model the codes stand in the file below the values, unlike the Chebychev
        // coefficients, whose codes are set by the VARY word abs_n.
        if (!six_slots(r, G, Glb::Laue::Abs_First, n) || !six_slots(r, C, Glb::Laue::Abs_First, n))
            return false;
    }
    if (P.DET_EFF(n) == 1 &&
        (!six_slots(r, G, Glb::Laue::Det_Eff_First, n) || !six_slots(r, G, Glb::Laue::Det_Eff_First + 6, n)))
        return false;

    // Instruction words of the VARY and FIX lines.
    std::optional<int> m;
    if (P.VARY_FLAG(n) != 0) {
        const std::string v = Tessera::trim(P.VARY_LINE(n).text);
        if (!count_after(r, v, "eff_", vary_at, n, m)) return false;
        if (m)
            for (int k = 1; k <= std::min(*m, 11); ++k)
                if (std::fabs(C(k, n)) < 0.001f) C(k, n) = 1.0f;
        if (!count_after(r, v, "flux_", vary_at, n, m)) return false;
        if (m)
            for (int k = Glb::Laue::Flux_Base + 1;
                 k <= Glb::Laue::Flux_Base + std::min(*m, Max_Histogram_Points); ++k)
                if (std::fabs(C(k, n)) < 0.001f) C(k, n) = 1.0f;
        if (!count_after(r, v, "abs_", vary_at, n, m)) return false;
        if (m) // the models hold 12 coefficients per variable
            for (int k = 1; k <= std::min(*m, Glb::Laue::Abs_Cheb_Count); ++k)
                C(Glb::Laue::Abs_Cheb1_Base + k, n) = C(Glb::Laue::Abs_Cheb2_Base + k, n) = 1.0f;
        if (has_word(v, "multiphase")) P.MULTIPHASE(n) = L_True;
    }
    // FIX is applied after VARY and so wins where both name a coefficient. Its count is the first
    // coefficient to be fixed, not how many: VARY flux_10 with FIX flux_4 leaves coefficients 1 to
    // 3 free.
    if (P.FIX_FLAG(n) != 0) {
        const std::string f = Tessera::trim(P.FIX_LINE(n).text);
        if (!count_after(r, f, "flux_", fix_at, n, m)) return false;
        if (m)
            for (int k = Glb::Laue::Flux_Base + *m; k <= std::min(300, C.extent(1)); ++k) C(k, n) = 0.0f;
        if (!count_after(r, f, "abs_", fix_at, n, m)) return false;
        // A count above Abs_Cheb_Count names no existing coefficient and fixes nothing. FIX abs_5
        // clears the codes 5 to 12 of both variables.
        if (m && *m <= Glb::Laue::Abs_Cheb_Count)
            for (int k = *m; k <= Glb::Laue::Abs_Cheb_Count; ++k)
                C(Glb::Laue::Abs_Cheb1_Base + k, n) = C(Glb::Laue::Abs_Cheb2_Base + k, n) = 0.0f;
    }
    return true;
}

// Prints the blocks in the order in which Read_Laue_Sets takes them. A change to the lines of one
// method needs the same change in the other, since the reader goes by position and by the model
// numbers on the set line.
void Write_Laue_Sets(Pcr_Writer& w, int n) {
    const auto& P = w.st.Pat;
    // This choice affects the headings alone; the set line below them has the same layout in both
    // cases.
    const bool mono = P.INC_SPECT(n) == 0 && P.ABS_MODEL(n) == 0 && P.DET_EFF(n) == 0;
    if (mono) {
        w.line("!   Information about Monochromatic multiphasic single crystals");
        w.line("! SXtal_Sets  Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    Delta(SinT/Lamb)");
    } else {
        w.line("!   Information about Laue patterns");
        w.line("! Laue_Sets   Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    Delta(SinT/Lamb)");
    }
    Pcr_Line(w, "(4I10,3F17.5)", {P.LAUE_NSETS(n), P.INC_SPECT(n), P.ABS_MODEL(n), P.DET_EFF(n), P.STL_MIN(n),
                                  P.STL_MAX(n), P.STL_DELTA(n)});
    w.line("!   List of Intensity files:");
    for (const auto& name : P.LAUE_FILES(n)) w.line("     " + Tessera::trim(name.text));
    Write_Vary_Lines(w, n);
    const auto& G = P.Glb_Par;
    const auto& C = P.Glb_Mult;
    const int inc = P.INC_SPECT(n);
    if (inc == 1) {
        w.line("!");
        w.line("! Chebychev coefficients for modelling the incident spectrum (up to 60 values) ");
        // For this model the flux codes are not written, so after rereading, the free coefficients
        // depend on the VARY line and not on numbers in this block.
        w.line("! Codes are hidden, for refining use: VARY flux_n (max: VARY flux_60)");
        w.line("!   Lambda_min     Lambda_max    Lambda_norm");
        Pcr_Line(w, "(3F15.5)", {P.LAMBDA_MIN(n), P.LAMBDA_MAX(n), P.LAMBDA_NORM(n)});
        w.line("!");
        for (int k = 0; k < 10; ++k) put_six(w, G, Glb::Laue::Flux_Base + 1 + 6 * k, n, "(6F12.5)");
    } else if (inc == 2) {
        w.line("! The incident spectrum is fixed and stored in the file below");
        // The reader searches for this keyword and takes the rest of the line as the file name.
        w.line("W_HISTOGRAM  " + Tessera::trim(P.HIST_FILE(n).text));
        w.line("!");
    } else if (inc != 0) {
        w.line("!");
        w.line("! Histogram coefficients for interpolating the incident spectrum ");
        w.line("!    Wavelength         Flux             Code");
        // The code is printed beside its flux with two decimals, so on this path the codes pass
        // through the file, unlike those of the Chebychev model.
        for (int j = 1; j <= inc; ++j)
            Pcr_Line(w, "(2F15.5,F15.2)",
                     {P.Bck_Pos(j, n), G(Glb::Laue::Flux_Base + j, n), C(Glb::Laue::Flux_Base + j, n)});
    }
    if (P.ABS_MODEL(n) == 1) {
        w.line("!");
        w.line("! Coefficients for modelling the absorption correction");
        w.line("! A, B, C, D coefficients (exponential) and codes");
        Pcr_Line(
            w, "(4F12.5)",
            {G(Glb::Laue::Abs_A, n), G(Glb::Laue::Abs_B, n), G(Glb::Laue::Abs_C, n), G(Glb::Laue::Abs_D, n)});
        Pcr_Line(
            w, "(4F12.2)",
            {C(Glb::Laue::Abs_A, n), C(Glb::Laue::Abs_B, n), C(Glb::Laue::Abs_C, n), C(Glb::Laue::Abs_D, n)});
        w.line("! Absorption Chebychev coefficients for horizontal variable ");
        w.line("! Codes are hidden, for refining use: VARY abs_n (max: VARY abs_12)");
        // The two sets are printed from their own bases with a heading between them. The reader
        // takes the four lines in one run, and the "!" heading is a comment to it.
        put_six(w, G, Glb::Laue::Abs_Cheb1_Base + 1, n, "(6F12.5)");
        put_six(w, G, Glb::Laue::Abs_Cheb1_Base + 7, n, "(6F12.5)");
        w.line("! Absorption Chebychev coefficients for vertical variable ");
        put_six(w, G, Glb::Laue::Abs_Cheb2_Base + 1, n, "(6F12.5)");
        put_six(w, G, Glb::Laue::Abs_Cheb2_Base + 7, n, "(6F12.5)");
        w.line("!");
    } else if (P.ABS_MODEL(n) == 2) {
        w.line("!");
        w.line("! Absorption Coefficients for pseudo-spherical correction ");
        put_six(w, G, Glb::Laue::Abs_First, n, "(6F12.5)");
        put_six(w, C, Glb::Laue::Abs_First, n, "(6F12.2)");
    }
    if (P.DET_EFF(n) == 1) {
        w.line("!");
        w.line("! Detector Efficiency correction coefficients ... (codes hidden, use VARY eff_n)");
        if (P.Job(n) == 0 || P.Job(n) == 2) w.line("! The First coefficient is the synchrotron polarisation: rho ");
        // Twelve values on two lines, matching the two six-value reads for a Det_Eff of 1. Their
        // codes are left out, so the VARY word eff_n has to set them again.
        put_six(w, G, Glb::Laue::Det_Eff_First, n, "(6F12.5)");
        put_six(w, G, Glb::Laue::Det_Eff_First + 6, n, "(6F12.5)");
    }
}

} // namespace refine
