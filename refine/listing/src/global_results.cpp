// Global parameters of a pattern after each cycle.
#include "refine/listing/global_results.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "math/units.hpp"
#include "refine/cycle/pattern_agreement.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Prints a pattern's global parameters, from the zero-point through the background to the
// instrument constants, and ends with its agreement factors. Write_Global_Results first copies the
// shift and sigma of each slot into a Glb_Work, which the helpers read by slot number next to the
// current values in Glb_Par. The background type, Glb_More, Uni and the profile number decide
// which blocks appear. Background types share the slots from 14 on and give them different
// meanings, so a slot number says little without the type.
constexpr int Out = Run_Unit::Listing, Sum = Run_Unit::Summary, Rpa = Run_Unit::Rpa;

// Both vectors hold one entry more than there are slots, with entry 0 unused, so s(k) and g(k)
// take the slot numbers of Glb_Par unchanged. The accessors do not check k, which has to lie in
// 1..NGL.
struct Glb_Work {
    std::vector<float> shift, sigma; // by slot, 1..NGL
    float s(int k) const { return shift[static_cast<std::size_t>(k)]; }
    float g(int k) const { return sigma[static_cast<std::size_t>(k)]; }
};

// One row per coefficient: .out with value, shift, sigma; .sum with value, sigma.
void coefficient_rows(const Engine_State& st, const Cycle_Listing& L, const Glb_Work& w, int n, int first, int last,
                      const char* out_row, const char* sum_row) {
    const auto& G = st.Pat.Glb_Par;
    // A range with first above last prints nothing, so callers can cut last at the size of the
    // table without testing whether a slot is left.
    for (int k = first; k <= last; ++k)
        if (L.Out_Listing) Put_Su_Lines(Out, out_row, w.g(k), {G(k, n), w.s(k), w.g(k)});
    for (int k = first; k <= last; ++k)
        if (L.Full_Listing) Put_Su_Lines(Sum, sum_row, w.g(k), {G(k, n), w.g(k)});
}

// The flag picks values or sigmas for the same slots, so callers write a value line and a sigma
// line with two calls. The format has room for six numbers after the tag, and the ranges passed in
// this code each span six slots.
void rpa_values(const Engine_State& st, int n, const char* tag, int first, int last, const Glb_Work& w, bool sigmas) {
    std::vector<Tessera::Format_Value> items{tag};
    for (int k = first; k <= last; ++k) items.emplace_back(sigmas ? w.g(k) : st.Pat.Glb_Par(k, n));
    Put_Lines(Rpa, "(a,6g12.4)", items);
}

// Writes the .out table; the summary table of the same parameters comes from Write_Global_Results.
// The notes go first and do not depend on Out_Listing, since each note carries its own
// destination.
void microabsorption(const Engine_State& st, const Cycle_Listing& L, const Glb_Work& w, int n) {
    const auto& G = st.Pat.Glb_Par;
    Put_Shift_Notes(st, L.Shifts, Note_Place::Microabsorption, 0, n);
    if (L.Out_Listing) {
        Put_Line(Out, "");
        Put_Line(Out, " => Microabsorption parameters ==> ");
        for (int k = Glb::P0; k <= Glb::Tau; ++k)
            Put_Su_Lines(Out, "(a,3f12.5)", w.g(k), {" ", G(k, n), w.s(k), w.g(k)});
        Put_Line(Out, "");
    }
}

// The blocks are tested one after another and are not alternatives, so a pattern can print
// several: type -1 gets the polynomial block and then the Debye block, and user-given profiles can
// come on top of any type.
void background_blocks(const Engine_State& st, const Cycle_Listing& L, const Glb_Work& w, int n) {
    const auto& P = st.Pat;
    const auto& G = P.Glb_Par;
    const int K = std::abs(P.Nba(n));
    // The size comes from Nba and the sign from Nba_Sign: Nba = 3 with a negative Nba_Sign gives
    // -3, the twelve-term polynomial, while a positive or zero one gives 3. K keeps the bare size
    // for the interpolation block.
    const int nba = P.Nba_Sign(n) < 0 ? -K : K;
    const bool rpa = L.Full_Listing && st.Ctl.JCIL >= 1 && Tessera::unit_connected(Rpa);
    const int ngl = G.extent(1);
    auto title = [&](const char* out, const char* sum) {
        if (L.Out_Listing) Put_Line(Out, out);
        if (L.Full_Listing) Put_Line(Sum, sum);
    };
    auto blank_sum = [&] {
        if (L.Full_Listing) Put_Line(Sum, " ");
    };
    // K coefficients fill slots 14 to 13 + K, so 10 of them end at slot 23. The min keeps a larger
    // K from reading past the last slot.
    if (P.Back_Refined(n) != 0 && K >= 1) {
        const char* t = " => Background Parameters (linear interpolation)  ==>";
        title(t, t);
        coefficient_rows(st, L, w, n, 14, std::min(13 + K, ngl), "(5x,3g15.6)", "(29x,2g15.6)");
    }
    // Types 0 and -1 list six coefficients, slots 14 to 19, and type -3 lists twelve, up to slot
    // 25.
    if (nba == 0 || nba == -1 || nba == -3) {
        const char* t = " => Background Polynomial Parameters ==>";
        title(t, t);
        coefficient_rows(st, L, w, n, 14, nba == -3 ? 25 : 19, "(5x,3g12.5)", "(29x,2g12.5)");
        blank_sum();
        if (rpa) {
            rpa_values(st, n, "BACK ", Glb::Background_First, Glb::Background_First + 5, w, false);
            rpa_values(st, n, "SIGM ", Glb::Background_First, Glb::Background_First + 5, w, true);
            if (nba == -3) {
                std::vector<Tessera::Format_Value> v{"BACK "}, s{"SIGM "};
                for (int k = Glb::Background_First + 6; k <= Glb::Background_First + 11; ++k) {
                    v.emplace_back(G(k, n));
                    v.emplace_back(w.g(k));
                }
                Put_Lines(Rpa, "(a,12g12.4)", v);
                for (int k = Glb::Background_First + 6; k <= Glb::Background_First + 11; ++k) {
                    s.emplace_back(G(k, n));
                    s.emplace_back(w.g(k));
                }
                Put_Lines(Rpa, "(a,12g12.4)", s);
            }
        }
    }
    if (nba == -1) {
        if (L.Out_Listing) {
            Put_Lines(Out, "(/,a,/)", {" => Background Debye-Parameters ==>"});
            Put_Lines(Out, "(a,/)", {"     Bc       DBc       SBc           d       Dd        Sd"});
            // Each of the six terms has an amplitude and a distance, kept in two separate runs of
            // slots that share the index i. The row is printed with two sigmas, one for each half
            // of its format.
            for (int i = 1; i <= 6; ++i)
                Put_Su_Lines(Out, "(3f10.4,2x,3f10.4)", std::array{w.g(Glb::Bkg_Sinc_Amp_Base + i), w.g(Glb::Bkg_Sinc_Dist_Base + i)},
                          {G(Glb::Bkg_Sinc_Amp_Base + i, n), w.s(Glb::Bkg_Sinc_Amp_Base + i),
                           w.g(Glb::Bkg_Sinc_Amp_Base + i), G(Glb::Bkg_Sinc_Dist_Base + i, n),
                           w.s(Glb::Bkg_Sinc_Dist_Base + i), w.g(Glb::Bkg_Sinc_Dist_Base + i)});
        }
        if (L.Full_Listing) {
            Put_Lines(Sum, "(/,a,/)", {" => Background Debye-Parameters ==>"});
            Put_Lines(Sum, "(a,/)", {"      Bc        SBc            d       Sd"});
            for (int i = 1; i <= 6; ++i)
                Put_Su_Lines(Sum, "(2f10.4,2x,2f10.4)", std::array{w.g(Glb::Bkg_Sinc_Amp_Base + i), w.g(Glb::Bkg_Sinc_Dist_Base + i)},
                          {G(Glb::Bkg_Sinc_Amp_Base + i, n), w.g(Glb::Bkg_Sinc_Amp_Base + i),
                           G(Glb::Bkg_Sinc_Dist_Base + i, n), w.g(Glb::Bkg_Sinc_Dist_Base + i)});
            Put_Line(Sum, " ");
        }
        if (rpa) {
            rpa_values(st, n, "BACQ ", 26, 31, w, false);
            rpa_values(st, n, "SIGM ", 26, 31, w, true);
            rpa_values(st, n, "BACD ", 32, 37, w, false);
            rpa_values(st, n, "SIGM ", 32, 37, w, true);
        }
    }
    if (nba == -4 || nba == -5) {
        if (nba == -4)
            title(" =>  Cosine Fourier Background Parameters ==>", " => Cosine Fourier Background Parameters ==>");
        else
            title(" =>  Chebychev Polynomials Background Parameters ==>",
                  " => Chebychev Polynomials Background Parameters ==>");
        // Type -4 runs over 18 slots, 14 to 31, and type -5 over 24, 14 to 37. That range overlaps
        // slots 26 to 37, which the rpa lines of type -1 use for its extra terms.
        coefficient_rows(st, L, w, n, 14, nba == -4 ? 31 : 37, "(5x,3g12.5)", "(29x,2g12.5)");
        blank_sum();
        if (rpa) {
            rpa_values(st, n, "BACK ", Glb::Background_First, Glb::Background_First + 5, w, false);
            rpa_values(st, n, "SIGM ", Glb::Background_First, Glb::Background_First + 5, w, true);
            rpa_values(st, n, "BACK ", 20, 25, w, false);
            rpa_values(st, n, "SIGM ", 20, 25, w, true);
        }
    }
    // Glb_More selects the extras: 1 stands for microabsorption, 2 for user-given background
    // profiles and 3 for both. The microabsorption half is tested in Write_Global_Results.
    const int more = P.Glb_More(n);
    if (more == 2 || more == 3) {
        const char* t = " => Additional background coefficients (linear combination of user-given profiles)";
        title(t, t);
        // Lists one coefficient per profile, N_BGPROF of them, cut at the last slot of the table.
        coefficient_rows(st, L, w, n, Glb::Bkg_Profile_Base + 1,
                         std::min(Glb::Bkg_Profile_Base + P.N_BGPROF(n), ngl), "(5x,3f15.6)", "(29x,2f15.6)");
    }
    // Type 1 has four coefficients that transform a background: scale, offset, stretch and shift.
    // In .out each has a row with its shift; the summary puts the four values in one row and their
    // sigmas in the next.
    if (nba == 1) {
        if (L.Out_Listing) {
            Put_Lines(Out, "(/,a)", {" => Background transforming coefficients ==>"});
            for (int k = Glb::Bkg_File_Scale; k <= Glb::Bkg_File_Shift; ++k)
                Put_Su_Lines(Out, "(10x,3f16.6)", w.g(k), {G(k, n), w.s(k), w.g(k)});
        }
        if (L.Full_Listing) {
            Put_Lines(Sum, "(/,a,/)", {" => Background transforming coefficients  ==>"});
            Put_Lines(Sum, "(a,/)", {"         a/Sa          b/Sb          c/Sc          d/Sd "});
            Put_Lines(Sum, "(4f14.5)",
                      {G(Glb::Bkg_File_Scale, n), G(Glb::Bkg_File_Offset, n), G(Glb::Bkg_File_Stretch, n),
                       G(Glb::Bkg_File_Shift, n)});
            // The sigmas are read by slot number and the values by name, so slots 14 to 17 have to
            // remain those of the four named coefficients, in this order.
            Put_Lines(Sum, "(4f14.5)", {w.g(14), w.g(15), w.g(16), w.g(17)});
            Put_Line(Sum, " ");
        }
        if (rpa) {
            Put_Lines(Rpa, "(a,4g12.4)",
                      {"BACT ", G(Glb::Bkg_File_Scale, n), G(Glb::Bkg_File_Offset, n),
                       G(Glb::Bkg_File_Stretch, n), G(Glb::Bkg_File_Shift, n)});
            Put_Lines(Rpa, "(a,4g12.4)", {"SIGM ", w.g(14), w.g(15), w.g(16), w.g(17)});
        }
    }
}

// Uni picks the set: 1 lists time-of-flight constants, 2 energy constants, and every other value
// the two angular shift parameters.
void instrument_constants(const Engine_State& st, const Cycle_Listing& L, const Glb_Work& w, int n) {
    const auto& P = st.Pat;
    const auto& G = P.Glb_Par;
    // Prints one constant to both files. The out3 format must take three numbers and sum2 two,
    // because the summary leaves the shift out. blank_before sets the first constant of a group
    // apart in the summary; for .out the branches below write that empty line themselves.
    auto pair = [&](const char* text, int k, const char* out3, const char* sum2, bool blank_before) {
        if (L.Out_Listing) Put_Su_Lines(Out, out3, w.g(k), {text, G(k, n), w.s(k), w.g(k)});
        if (L.Full_Listing) {
            if (blank_before) Put_Line(Sum, "");
            Put_Su_Lines(Sum, sum2, w.g(k), {text, G(k, n), w.g(k)});
        }
    };
    if (P.Uni(n) == 1) {
        if (L.Out_Listing) Put_Line(Out, "");
        pair(" => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):", Glb::Dtt1, "(a,3f10.2)", "(a,2f10.2)", true);
        pair(" => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):", Glb::Dtt2, "(a,3f10.2)", "(a,2f10.2)", false);
        // Profile 10 has a second, thermal set of constants besides dtt1 and dtt2, and a
        // cross-over with a position and a width between the two, hence five more rows.
        if (P.Npr_Patt(n) == 10) {
            pair(" => T.O.F.- Zero-Thermal component      :", Glb::Zerot, "(a,3f10.4)", "(a,2f10.4)", false);
            pair(" => T.O.F.- dtt1t(    TOFo=dtt1t*dsp   ):", Glb::Dtt1t, "(a,3f10.4)", "(a,2f10.4)", false);
            pair(" => T.O.F.- dtt2t(TOF= TOFo - dtt2t/dsp):", Glb::Dtt2t, "(a,3f10.4)", "(a,2f10.4)", false);
            pair(" => T.O.F.- X-cross-over (in 1/dsp)     :", Glb::Xcross, "(a,3f10.4)", "(a,2f10.4)", false);
            pair(" => T.O.F.- Width of cross-over in  dsp :", Glb::Wcross, "(a,3f10.4)", "(a,2f10.4)", false);
        }
    } else if (P.Uni(n) == 2) {
        if (L.Out_Listing) Put_Line(Out, "");
        pair(" => Energy-StE1 (       Eo=StE1*s       ):", Glb::StE1, "(a,3f12.5)", "(a,2f12.5)", true);
        pair(" => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):", Glb::StE2, "(a,3f12.5)", "(a,2f12.5)", false);
    } else {
        if (L.Out_Listing) Put_Line(Out, "");
        // GEOM_FLAG changes the text alone. The same slot is printed either way, as a cos(2theta)
        // shift when the flag is nonzero and as a cos(theta) shift otherwise.
        pair(P.GEOM_FLAG(n) != 0 ? " => Cos(2theta)-shift parameter : "
                                 : " => Cos( theta)-shift parameter : ",
             Glb::SyCos, "(a,3f8.4)", "(a,2f8.4)", false);
        pair(" => Sin(2theta)-shift parameter : ", Glb::SySin, "(a,3f8.4)", "(a,2f8.4)", false);
    }
}

} // namespace

// Expects a pattern number from 1 and an L whose listing flags and fit label for the pattern are
// already set, as the cycle driver leaves them.
void Write_Global_Results(Engine_State& st, Cycle_Listing& L, int n) {
    const auto& P = st.Pat;
    const auto& G = P.Glb_Par;
    const int ngl = G.extent(1);
    Glb_Work w;
    w.shift.assign(static_cast<std::size_t>(ngl) + 1, 0.0f);
    w.sigma.assign(static_cast<std::size_t>(ngl) + 1, 0.0f);
    // Filled for every slot, refined or not, before anything is printed, because the helpers pick
    // their slots from w freely.
    for (int k = 1; k <= ngl; ++k) {
        const Item_Shift r = L.Shifts.of(G(k, n));
        w.shift[static_cast<std::size_t>(k)] = r.shift;
        w.sigma[static_cast<std::size_t>(k)] = r.sigma;
    }

    if (L.Out_Listing) Put_Lines(Out, "(/,a,i3,/)", {" ==> GLOBAL PARAMETERS FOR PATTERN#", n});
    if (L.Full_Listing) Put_Lines(Sum, "(/,a,i3,/)", {" ==> GLOBAL PARAMETERS FOR PATTERN#", n});

    // A nonzero code marks a refined slot. The wavelength and the ratio are listed just in that
    // case, while the zero-point appears regardless.
    const bool lambda_refined = P.Glb_Code(Glb::Lambda, n) != 0,
               ratio_refined = P.Glb_Code(Glb::Lambda_Rat, n) != 0;
    if (L.Out_Listing) {
        Put_Line(Out, "");
        Put_Su_Lines(Out, "(a,3f10.4)", w.g(Glb::Zero),
                  {" => Zero-point: ", G(Glb::Zero, n), w.s(Glb::Zero), w.g(Glb::Zero)});
        if (lambda_refined)
            Put_Su_Lines(Out, "(a,3f10.6)", w.g(Glb::Lambda),
                      {" => Refined wavelength: ", G(Glb::Lambda, n), w.s(Glb::Lambda), w.g(Glb::Lambda)});
        if (ratio_refined)
            Put_Su_Lines(Out, "(a,3f10.6)", w.g(Glb::Lambda_Rat),
                      {" => Refined ratio(Lamba2/Lambda1): ", G(Glb::Lambda_Rat, n), w.s(Glb::Lambda_Rat),
                       w.g(Glb::Lambda_Rat)});
    }
    const bool micro = P.Glb_More(n) == 1 || P.Glb_More(n) == 3;
    // Called outside both listing tests, because the shift notes it prints depend on neither flag.
    if (micro) microabsorption(st, L, w, n);
    if (L.Full_Listing) {
        Put_Line(Sum, "");
        Put_Su_Lines(Sum, "(a,2f10.4)", w.g(Glb::Zero),
                  {" => Zero-point: ", G(Glb::Zero, n), w.g(Glb::Zero)});
        if (lambda_refined)
            Put_Su_Lines(Sum, "(a,2f10.6)", w.g(Glb::Lambda),
                      {" => Refined wavelength: ", G(Glb::Lambda, n), w.g(Glb::Lambda)});
        if (ratio_refined)
            Put_Su_Lines(Sum, "(a,2f10.6)", w.g(Glb::Lambda_Rat),
                      {" => Refined ratio(Lamba2/Lambda1): ", G(Glb::Lambda_Rat, n), w.g(Glb::Lambda_Rat)});
        if (micro) {
            Put_Line(Sum, "");
            Put_Line(Sum, " => Microabsorption parameters ==> ");
            for (int k = Glb::P0; k <= Glb::Tau; ++k)
                Put_Su_Lines(Sum, "(29x,2f12.5)", w.g(k), {G(k, n), w.g(k)});
            Put_Line(Sum, "");
        }
        // The full-listing test has already been passed here, so JCIL and the unit are left to
        // check. Value and sigma stand side by side on these lines, and the microabsorption line
        // holds three such pairs.
        if (st.Ctl.JCIL >= 1 && Tessera::unit_connected(Rpa)) {
            Put_Lines(Rpa, "(a,2f10.5)", {"ZERO ", G(Glb::Zero, n), w.g(Glb::Zero)});
            if (lambda_refined) Put_Lines(Rpa, "(a,2f10.5)", {"LAMB ", G(Glb::Lambda, n), w.g(Glb::Lambda)});
            if (micro)
                Put_Lines(Rpa, "(a,6f10.5)",
                          {"MICR ", G(Glb::P0, n), w.g(Glb::P0), G(Glb::Cp, n), w.g(Glb::Cp), G(Glb::Tau, n),
                           w.g(Glb::Tau)});
        }
    }
    background_blocks(st, L, w, n);
    instrument_constants(st, L, w, n);
    // Comes last, so the agreement factors close the pattern's section. The label is the pattern's
    // "L.S." or "M.L." from the Cycle_Listing.
    Rietveld_R_Factors(st, n, L.Out_Listing, L.Full_Listing, L.Cycle, L.Fit_Label[static_cast<std::size_t>(n)]);
}

} // namespace refine
