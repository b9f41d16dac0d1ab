// The resolution report of a pattern, in the listing's fixed columns.
#include "refine/data/irf_report.hpp"

#include <cmath>
#include <initializer_list>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "refine/data/data_file.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/profile_slots.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::fmt_F;

// Lists the resolution parameters of pattern k in a layout chosen by its Res, Uni and Npr_Patt
// codes, and warns where the control file's values add to them. Write_Irf_Report sends tabulated
// functions to tables, other patterns whose Uni is not 1 to analytic, and Res 5 and 6 of the rest
// to tof_five and tof_six. The values come from st.Pat, and the listing has a side effect:
// tof_five sets to zero the coefficients a table replaces, so later readers of st.Pat see zeros.
// Check_Tof_Resolution_Sums changes no parameter.
std::string row(std::initializer_list<float> v, int w, int d) {
    std::string s;
    for (float x : v) s += fmt_F(x, w, d);
    return s;
}

void blank() { Write_Listing(""); }

// The caller's formula ends the StE1 line in place of the bar that closes the other two, so it has
// to bring its own leading blanks.
void energy_head(const Pattern_Store& P, int k, const char* formula) {
    Write_Listing(" => The resolution function is for Energy Dispersive mode");
    Write_Listing(" =>    Zero-inst: " + fmt_F(P.Zero_i(k), 10, 5) + " |");
    Write_Listing(" =>    StE1-inst: " + fmt_F(P.Dtt1_i(k), 10, 5) + formula);
    Write_Listing(" =>    StE2-inst: " + fmt_F(P.Dtt2_i(k), 10, 5) + " |");
}

// Res 8 adds table columns 4 and 5, S_L and D_L, to the abscissa and the two half-widths; one flag
// steers both the title line and the rows so that they agree.
void tables(const Pattern_Store& P, int k) {
    const bool eight = P.Res(k) == 8;
    if (P.Uni(k) == 2) energy_head(P, k, "  > En(k)= Zero-inst + StE1-inst * S + StE2-inst * S^2");
    blank();
    Write_Listing(eight ? "   2-Theta/Energy    Gaussian-HW   Lorentzian-HW      S_L(ins)    D_L(ins)"
                        : "   2-Theta/Energy    Gaussian-HW   Lorentzian-HW");
    blank();
    const auto& T = P.Irf_Table;
    // The count is capped by the rows the table has, so a larger NPOINTS does not index past the
    // array; a count of 0 leaves the titles alone.
    for (int i = 1; i <= std::min(P.NPOINTS(k), T.extent(1)); ++i) {
        std::string l = fmt_F(T(i, 1, k), 12, 4) + "    " + fmt_F(T(i, 2, k), 12, 6);
        if (eight)
            for (int c = 3; c <= 5; ++c) l += "  " + fmt_F(T(i, c, k), 12, 6);
        else
            l += "   " + fmt_F(T(i, 3, k), 12, 6);
        Write_Listing(l);
    }
    Write_Listing(" ");
}

// The numbers are 14 characters wide with no separator, so each title is right-aligned in 14 as
// well: eight blanks and Sig2_i end where the first number ends.
void sig_gam(const Pattern_Store& P, int k) {
    blank();
    Write_Listing("        Sig2_i        Sig1_i        Sig0_i");
    Write_Listing(row({P.Sig2_i(k), P.Sig1_i(k), P.Sig0_i(k)}, 14, 5));
    blank();
    Write_Listing("      Gamma2_i      Gamma1_i      Gamma0_i");
    Write_Listing(row({P.Gamma2_i(k), P.Gamma1_i(k), P.Gamma0_i(k)}, 14, 5));
}

// The table rows of the given columns: column 1 as F19.5, the others as 2X, F14.6.
void tof_rows(const Pattern_Store& P, int k, std::initializer_list<int> cols) {
    const auto& T = P.Irf_Table;
    for (int i = 1; i <= std::min(P.NPOINTS(k), T.extent(1)); ++i) {
        std::string l = fmt_F(T(i, 1, k), 19, 5);
        // Column numbers count from 1, the d-spacing being column 1: {4, 5} picks alpha and beta
        // and gives a line of 19 + 2 * 16 = 51 characters.
        for (int c : cols) l += "  " + fmt_F(T(i, c, k), 14, 6);
        Write_Listing(l);
    }
    Write_Listing(" ");
}

// The store is not const because coefficients are cleared here. sig_gam has to run before that, or
// it would list zeros in place of the file's sigma and gamma terms.
void tof_five(Pattern_Store& P, int k) {
    blank();
    Write_Listing("        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i");
    Write_Listing(row({P.Dtt1_i(k), P.Dtt2_i(k), P.IRF_TWOTH(k), P.Zero_i(k)}, 14, 5));
    sig_gam(P, k);
    // Profile 7 ends here even when a table flag is set: no alpha or beta is listed and no
    // coefficient is cleared.
    if (P.Npr_Patt(k) == 7) return;
    const bool ab = P.Irf_AlfBet_Table(k) != 0, sg = P.Irf_SigGam_Table(k) != 0;
    // Clears element k alone in each array given, so the other patterns keep their coefficients.
    const auto zero = [&](std::initializer_list<Array1<float>*> v) {
        for (auto* a : v) (*a)(k) = 0.0f;
    };
    // The case of both tables has to be tested first; otherwise it would fall into the alpha and
    // beta branch and leave the sigma and gamma coefficients standing.
    if (ab && sg) {
        zero({&P.Sig2_i, &P.Sig1_i, &P.Sig0_i, &P.Gamma2_i, &P.Gamma1_i, &P.Gamma0_i, &P.Alpha0_i, &P.Beta0_i,
              &P.Alpha1_i, &P.Beta1_i});
        blank();
        Write_Listing("      Variation of sigma, gamma, alpha, beta and shift parameters with d-spacing:");
        Write_Listing("          d-spacing           Sigma          Gamma           Alpha           Beta       Shift(us)");
        tof_rows(P, k, {2, 3, 4, 5, 6});
        Write_Listing("  The instrumental coefficients: sig_i,gamma_i, alpha_i and beta_i have been put to zero! ");
        Write_Listing("  The calculation of the instrumental parameters are done by interpolating the above  values for "
                      "each reflection");
    } else if (ab) {
        // The sigma and gamma coefficients keep the values listed above, since this table replaces
        // alpha and beta only.
        zero({&P.Alpha0_i, &P.Beta0_i, &P.Alpha1_i, &P.Beta1_i});
        blank();
        Write_Listing("      Variation of alpha and beta decay parameters with d-spacing:");
        Write_Listing("          d-spacing          Alpha            Beta");
        tof_rows(P, k, {4, 5});
        Write_Listing("  The instrumental coefficients: Alfa0_i, Beta0_i, Alfa1_i & Beta1_i have been put to zero! ");
        Write_Listing("  The calculation of the instrumental Alpha and Beta are done by interpolating the above  values "
                      "for each reflection");
    } else if (sg) {
        // Here the alpha and beta coefficients keep their values, though this branch does not list
        // them.
        zero({&P.Sig2_i, &P.Sig1_i, &P.Sig0_i, &P.Gamma2_i, &P.Gamma1_i, &P.Gamma0_i});
        blank();
        Write_Listing("      Variation of Sigma and Gamma FWHM parameters with d-spacing:");
        Write_Listing("          d-spacing          Sigma            Gamma");
        tof_rows(P, k, {2, 3});
        Write_Listing("  The instrumental coefficients: sig_i and gamma_i have been put to zero! ");
        Write_Listing("  The calculation of the instrumental Sigma and Gamma are done by interpolating the above  values "
                      "for each reflection");
    } else {
        blank();
        // For profile 13 the fourth number is titled Kappa_i, but it is still the one stored in
        // Beta1_i.
        Write_Listing(P.Npr_Patt(k) == 13 ? "      Alpha0_i       Beta0_i       Alpha1_i      Kappa_i"
                                          : "      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
        Write_Listing(row({P.Alpha0_i(k), P.Beta0_i(k), P.Alpha1_i(k), P.Beta1_i(k)}, 14, 5));
        blank();
    }
}

// Unlike tof_five this only reads the store: the table flags are not looked at and nothing is
// cleared.
void tof_six(const Pattern_Store& P, int k) {
    blank();
    Write_Listing("        Dtt1_i  TwoThetaBank");
    Write_Listing(row({P.Dtt1_i(k), P.IRF_TWOTH(k)}, 14, 5));
    blank();
    Write_Listing("       Dtt1t_i       Dtt2t_i      xcross_i      wcross_i");
    Write_Listing(row({P.Dtt1t_i(k), P.Dtt2t_i(k), P.xcross_i(k), P.wcross_i(k)}, 14, 5));
    sig_gam(P, k);
    blank();
    Write_Listing("      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
    Write_Listing(row({P.Alpha0_i(k), P.Beta0_i(k), P.Alpha1_i(k), P.Beta1_i(k)}, 14, 5));
    blank();
    blank();
    Write_Listing("     Alpha0t_i      Beta0t_i     Alpha1t_i      Beta1t_i");
    Write_Listing(row({P.Alpha0t_i(k), P.Beta0t_i(k), P.Alpha1t_i(k), P.Beta1t_i(k)}, 14, 5));
    blank();
}

void analytic(const Pattern_Store& P, int k) {
    if (P.Uni(k) == 2) {
        energy_head(P, k, "  > En = Zero-inst + StE1_inst * S + StE2_inst * S^2");
        Write_Listing("    The U,V,W parameters correspond to HG^2 = U * En^2 + V * En + W");
        Write_Listing("    The X,Y,Z parameters correspond to HL = X * En + Y  (Z is not used)");
        if (P.Npr_Patt(k) == 7) Write_Listing("    Strains affect U and Sizes affect W in energy space");
    }
    // Res -1 has five parameters to a set, with Eta in fourth place; the other codes have six,
    // with X, Y and Z after W.
    const int n = P.Res(k) == -1 ? 5 : 6;
    blank();
    Write_Listing(n == 5 ? "   U-inst    V-inst     W-inst     Eta-inst    X-inst   "
                         : "     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst");
    // Both parameter sets are listed, one to a line; Irf_Reflection_Params chooses between them by
    // its argument w.
    for (int w = 1; w <= 2; ++w) {
        std::string l;
        for (int p = 1; p <= n; ++p) l += fmt_F(P.Irf_Shape_Set(p, w, k), 11, 5);
        Write_Listing(l);
    }
    blank();
}

} // namespace

// A second call for the same pattern would list zeros for the sigma and gamma terms that tof_five
// cleared in the first.
void Write_Irf_Report(Engine_State& st, int k) {
    auto& P = st.Pat;
    Write_Listing(" => Instrumental Resolution read from file: " + P.Irf_File(k).trimmed());
    Write_Listing(" => Title of data: " + P.Irf_Title.trimmed());
    blank();
    Write_Listing(" => The resolution function is IRESOL:" + Tessera::fmt_I(P.Res(k), 4) + " for profile function #" +
                  Tessera::fmt_I(P.Npr_Patt(k), 4));
    Write_Listing("    Input resolution parameters:");
    // Tested before Uni, so a tabulated function is listed this way in every mode and never
    // reaches the time-of-flight range below.
    if (P.Res(k) == 4 || P.Res(k) == 8) {
        tables(P, k);
        return;
    }
    if (P.Uni(k) != 1) {
        analytic(P, k);
        return;
    }
    // Uni is 1 from here on. A Res other than 5 or 6 adds no parameter lines, but a range that was
    // given is still listed.
    if (P.Res(k) == 5) tof_five(P, k);
    if (P.Res(k) == 6) tof_six(P, k);
    if (P.Irf_Range_Given(k) != 0) {
        blank();
        Write_Listing("  => Time of flight limited to the range: [" + fmt_F(P.Irf_Tof_Low(k), 12, 2) + " , " +
                      fmt_F(P.Irf_Tof_High(k), 12, 2) + "] microseconds");
    }
}

void Check_Tof_Resolution_Sums(Engine_State& st, int k) {
    const auto& P = st.Pat;
    if (P.Uni(k) != 1 || (P.Res(k) != 5 && P.Res(k) != 6)) return;
    // The file's Dtt1 is the instrument's; the control file's is added to it as a correction.
    const float file = P.Dtt1_i(k), own = P.Glb_Par(Glb::Dtt1, k);
    // The control file's Dtt1 is reported when it exceeds a tenth of the file's in size: against
    // 5000, a value of 600 is reported and 400 is not. A file value of 0 gives no scale to compare
    // with, so the test is skipped.
    if (file != 0.0f && std::fabs(own) > 0.1f * std::fabs(file)) {
        const std::string t = " => Pattern " + std::to_string(k) + ": Dtt1 of the control file (" +
                              Tessera::trim_both(fmt_F(own, 14, 3)) + ") is added to the resolution file's (" +
                              Tessera::trim_both(fmt_F(file, 14, 3)) +
                              "): with a resolution file the control file's Zero, Dtt1 and Dtt2 are corrections to the"
                              " file's; give 0 there (and 0 for the phases' sigma, gamma, alpha and beta terms the file's"
                              " table holds)";
        // Listed first, so that the text stands in the listing even if the next call ends the run.
        Write_Listing(t);
        Stop_Warning_Message(st.Msg, t, 1);
    }
    if (P.Irf_AlfBet_Table(k) == 0 || P.Npr_Patt(k) == 7) return;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        // A phase that does not contribute to this pattern has no terms to add, so its values are
        // ignored.
        if (st.PP.Contrib(ph, k) == 0) continue;
        bool given = false;
        // One non-zero term of the four is enough, and the phase gets a single message however
        // many are set.
        for (int s : {Prof::Alpha0, Prof::Alpha1, Prof::Beta0, Prof::Beta1}) given = given || st.PP.Prof_Par(ph, s, k) != 0.0f;
        if (!given) continue;
        const std::string t = " => WARNING: phase " + std::to_string(ph) + ", pattern " + std::to_string(k) +
                              ": the resolution file's table gives alpha and beta at every d; the phase's alph0, beta0,"
                              " alph1 and beta1 are added to them (0 takes the table's)";
        Write_Listing(t);
        Write_Message_Line(st.Msg, t);
    }
}

} // namespace refine
