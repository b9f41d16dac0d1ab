// Global parameters of a single-crystal or Laue pattern after each cycle. Every slot moves by the
// common shift step; the lines depend on the pattern's flux, absorption and efficiency models.
#include "refine/listing/laue_global_results.hpp"

#include <algorithm>
#include <vector>

#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Lists the global parameters of one pattern, after gathering the value, shift and sigma of its
// slots into vectors indexed by slot number. Headings go to .out and .sum under separate flags,
// and a pattern with no flux, absorption or efficiency model ends there with a notice. The
// coefficient blocks need the .out flag, and of these the flux block alone is repeated on .sum.
// Efficiency takes slots 1 to 12, absorption 13 to 40, and the flux starts at Flux_Base + 1.
constexpr int Out = Run_Unit::Listing, Sum = Run_Unit::Summary;
constexpr int Max_Histogram_Points = 260; // slot 40 + k of 300

// A blank line, then the values, shifts and sigmas of six slots.
void six_group(const std::vector<float>& v, const std::vector<float>& s, const std::vector<float>& g, int first,
               bool blank_first = true) {
    // One record of a tag and entries first to first + 5, in fixed columns that the su does not
    // widen.
    auto row = [&](const char* tag, const std::vector<float>& a) {
        std::vector<Tessera::Format_Value> items{tag};
        for (int k = first; k < first + 6; ++k) items.emplace_back(a[std::size_t(k)]);
        Put_Lines(Out, "(a,6f12.5)", items);
    };
    if (blank_first) Put_Line(Out, "");
    row(" Values: ", v);
    row(" Shifts: ", s);
    row(" Sigmas: ", g);
}

} // namespace

void Write_Laue_Global_Results(const Engine_State& st, Cycle_Listing& L, int n) {
    auto& P = st.Pat;
    auto& G = P.Glb_Par;
    const int ngl = G.extent(1);
    // One extra entry lets the slot number, counted from 1, serve as the index; entry 0 stays
    // unused.
    std::vector<float> value(std::size_t(ngl) + 1, 0.0f), shift(value), sigma(value);
    for (int k = 1; k <= ngl; ++k) {
        const Item_Shift r = L.Shifts.of(G(k, n));
        shift[std::size_t(k)] = r.shift;
        sigma[std::size_t(k)] = r.sigma;
        value[std::size_t(k)] = G(k, n);
    }
    if (L.Out_Listing) Put_Lines(Out, "(/,a,i3,/)", {" ==> GLOBAL PARAMETERS FOR PATTERN#", n});
    if (L.Full_Listing) Put_Lines(Sum, "(/,a,i3,/)", {" ==> GLOBAL PARAMETERS FOR PATTERN#", n});

    const int inc = P.INC_SPECT(n), abs_model = P.ABS_MODEL(n), eff = P.DET_EFF(n);
    if (inc == 0 && abs_model == 0 && eff == 0) {
        const char* t = " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS";
        if (L.Out_Listing) Put_Line(Out, t);
        if (L.Full_Listing) Put_Line(Sum, t);
        return;
    }
    if (L.Out_Listing) {
        Put_Line(Out, " => Global parameters of Laue pattern");
        Put_Line(Out, "");
    }
    if (L.Full_Listing) {
        Put_Line(Sum, " => Global parameters of Laue pattern");
        Put_Line(Sum, "");
    }
    // With .out switched off the work ends here, so .sum then holds headings but no coefficients,
    // even when its own flag is set.
    if (!L.Out_Listing) return;

    // The incident flux.
    if (inc == 1) {
        const char* t = " => Chebychev coefficients for modelling the incident spectrum (up to 60 values) ";
        Put_Line(Out, t);
        for (int k = Glb::Laue::Flux_Base + 1; k <= Glb::Laue::Flux_Base + 60; ++k) {
            Put_Su_Lines(Out, "(1x,3f12.5)", sigma[std::size_t(k)], {value[std::size_t(k)], shift[std::size_t(k)], sigma[std::size_t(k)]});
        }
        Put_Line(Out, "");
        if (L.Full_Listing) {
            Put_Line(Sum, t);
            for (int k = Glb::Laue::Flux_Base + 1; k <= Glb::Laue::Flux_Base + 60; ++k)
                Put_Su_Lines(Sum, "(1x,2f12.5)", sigma[std::size_t(k)], {value[std::size_t(k)], sigma[std::size_t(k)]});
            Put_Line(Sum, "");
        }
    } else if (inc != 2 && inc != 0) {
        const char* t = " =>  Histogram coefficients for interpolating the incident spectrum ";
        const char* h = "    Wavelength       Flux          Shift          Sigma ";
        // inc is both the choice of model and the number of points. It is cut at 260 so that
        // Flux_Base + m stays within the slots; a negative inc leaves m negative, and the headings
        // are written without rows.
        const int m = std::min(inc, Max_Histogram_Points);
        Put_Line(Out, t);
        Put_Line(Out, h);
        for (int k = 1; k <= m; ++k)
            Put_Lines(Out, "(4f15.5)",
                      {P.Bck_Pos(k, n), value[std::size_t(Glb::Laue::Flux_Base + k)],
                       shift[std::size_t(Glb::Laue::Flux_Base + k)],
                       sigma[std::size_t(Glb::Laue::Flux_Base + k)]});
        if (L.Full_Listing) {
            Put_Line(Sum, t);
            for (int k = 1; k <= m; ++k)
                Put_Lines(Sum, "(3f15.5)",
                          {P.Bck_Pos(k, n), value[std::size_t(Glb::Laue::Flux_Base + k)],
                           sigma[std::size_t(Glb::Laue::Flux_Base + k)]});
            // The blank line closes the rows, so it is left out when there were none.
            if (m > 0) Put_Line(Sum, "");
        }
    }

    // Absorption (listed, never applied) and detector efficiency, on .out only.
    if (abs_model == 1) {
        Put_Line(Out, " => Coefficients for modelling the absorption correction");
        Put_Line(Out, " ->  A, B, C, D coefficients (exponential) ");
        // Slots 13 to 16. The horizontal coefficients follow in 17 to 28 and the vertical ones in
        // 29 to 40, two groups of six each.
        Put_Lines(Out, "(4f12.5)", {value[13], value[14], value[15], value[16]});
        Put_Line(Out, " -> Absorption Chebychev coefficients for horizontal variable ");
        six_group(value, shift, sigma, 17);
        six_group(value, shift, sigma, 23);
        Put_Line(Out, " -> Absorption Chebychev coefficients for vertical variable ");
        six_group(value, shift, sigma, 29);
        six_group(value, shift, sigma, 35);
        Put_Line(Out, " ");
    } else if (abs_model == 2) {
        Put_Line(Out, " ");
        Put_Line(Out, " -> Absorption Coefficients for pseudo-spherical correction ");
        // This model reads slots 13 to 18, which the exponential and Chebychev model above uses
        // for A to D and its first two horizontal coefficients. The false keeps the rows directly
        // under their heading.
        six_group(value, shift, sigma, 13, false);
    }
    if (eff == 1) {
        Put_Line(Out, " ");
        Put_Line(Out, " -> Detector Efficiency correction coefficients ");
        if (P.Job(n) == 0 || P.Job(n) == 2) Put_Line(Out, "    The First coefficient is the synchrotron polarisation: rho ");
        six_group(value, shift, sigma, 1);
        six_group(value, shift, sigma, 7);
    }
}

} // namespace refine
