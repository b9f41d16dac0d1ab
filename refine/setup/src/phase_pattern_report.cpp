// The scale and profile block of a phase in one pattern: the cell volume the later stages divide by,
// the small corrections of input values (fixed scale of profile matching, a preferred orientation of
// exactly 1, negative X and Y of profile function 7), and the listing of the phase's slots in the
// layout of single-crystal, time-of-flight or angle-dispersive data, ended by the codewords.
#include <cmath>
#include <string>

#include "phase_report_lines.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/symmetry_report.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace phase_report;

// Reports the scale and profile parameters of one phase in one pattern, after checking and
// correcting them. Report_Phase_Pattern computes the cell volume, frees the scale of its codeword
// where matching needs it fixed, lists the single-crystal or powder layout and ends with the
// codewords. The lists read parameters by slot number through a small view that keeps a reference
// to the engine state, so a correction made after the view was created still shows in later lines.
// The order therefore decides whether a list shows the input value or the corrected one.
struct Slots {
    const Engine_State& st;
    int p, k;
    // A slot outside 1 to MPAR reads as zero, so a layout may name high slots even when the run
    // was dimensioned with fewer.
    float operator()(int s) const { return s >= 1 && s <= st.Dims.MPAR ? st.PP.Prof_Par(p, s, k) : 0.0f; }
    float code(int s) const { return s >= 1 && s <= st.Dims.MPAR ? st.PP.Prof_Mult(p, s, k) : 0.0f; }
    // Fields Fw.d of the slots listed.
    std::string f(std::initializer_list<int> list, int w, int d) const {
        std::string t;
        for (int s : list) t += F((*this)(s), w, d);
        return t;
    }
    std::string e(std::initializer_list<int> list, int w, int d) const {
        std::string t;
        for (int s : list) t += E((*this)(s), w, d);
        return t;
    }
    // The cell comes from Phase_Cell, lengths first and then angles, not from the profile slots.
    std::string cell(int w, int d) const {
        std::string t;
        for (int c = 1; c <= 6; ++c) t += F(st.PP.Phase_Cell(p, c, k), w, d);
        return t;
    }
};

// V = abc sqrt(1 - cos2a - cos2b - cos2g + 2 cosa cosb cosg) in single precision. A cell whose angles
// cannot close, or without lengths, stops the run before any later stage divides by its volume.
void cell_volume(Engine_State& st, int p, int k) {
    constexpr float to_rad = 0.0174532925f;
    const auto& c = st.PP.Phase_Cell;
    const float ca = std::cos(c(p, 4, k) * to_rad), cb = std::cos(c(p, 5, k) * to_rad),
                cg = std::cos(c(p, 6, k) * to_rad);
    // For angles 90, 90 and 120 this is 1 - 0.25 = 0.75, whose root is 0.866. For 60, 60 and 150,
    // which cannot form a cell, it is about -0.68.
    const float radicand = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    // The radicand is clamped so that the root never gets a negative argument; the test below uses
    // the unclamped value and still rejects the cell.
    const float v = c(p, 1, k) * c(p, 2, k) * c(p, 3, k) * std::sqrt(radicand > 0.0f ? radicand : 0.0f);
    // The negated comparisons also catch a NaN, which a plain test for zero or less would let
    // through.
    if (!(radicand > 0.0f) || !(v > 0.0f))
        Stop_Warning_Message(st.Msg, " => Invalid cell parameters for phase " + std::to_string(p), 1);
    st.PP.Cell_Volume(1, p, k) = v;
}

void fixed_scale(Engine_State& st, int p, int k) {
    // A multiplier below 1.0E-7 counts as already fixed and gives no message.
    if (iabs(st.Ph.Jbt(p)) != 2 || !(std::fabs(st.PP.Prof_Mult(p, Prof::Scale, k)) >= 1.0E-7f)) return;
    const int pp[1] = {p};
    Write_Message_Ints(st.Msg, " Scale factor fixed for phase:", pp);
    // Only the multiplier is cleared; the scale value stays. This has to come before the codewords
    // are written at the end of the report.
    st.PP.Prof_Mult(p, Prof::Scale, k) = 0.0f;
}

// The domain fractions in their order of slots.

void domain_fractions(const Slots& s, int n) {
    out7("");
    out7(" ==> Scale and Domain Fractions:");
    out7(" => Scale factor : " + F(s(1), 8, 3));
    // The labels reach only to 24, so a larger count prints the scale factor and no fractions.
    if (n > 24) return;
    static const char* const labels[] = {" => Domain Fractions ( 1: 6): ", "                     ( 7:12): ",
                                         "                     (13:18): ", "                     (19:24): "};
    // Lines by the count of domains: each full line holds six, the last the rest (possibly none).
    const int lines = n < 7 ? 1 : n <= 12 ? 2 : n <= 18 ? 3 : 4;
    out7("");
    int done = 0;
    for (int line = 0; line < lines; ++line) {
        std::string l = n < 7 ? " => Domain Fractions ( 1: 5): " : labels[line];
        // There are n - 1 fractions for n domains. For n = 8 the first line takes 6 and the last
        // takes 8 - 1 - 6 = 1; for n = 7 the second line has its label and no values.
        const int take = line < lines - 1 ? 6 : n - 1 - done;
        // Entry 0 of Scale_Slots is passed over. At the limit of n = 24 the entries used are 1 to
        // 23.
        for (int i = 0; i < take; ++i) l += F(s(Prof::Scale_Slots[std::size_t(done + i + 1)]), 8, 3);
        out7(l);
        done += take;
    }
}

// The first six factors are printed whatever the count, and each further line once the count
// reaches its first number. The slots are not consecutive: 13 to 19 hold the extinction parameters
// and 35 the Lambda/2 parameter in this layout, so factor 7 is in slot 20 and factor 22 in slot
// 36.
void scale_factors(const Slots& s, int count) {
    out7("");
    out7(" => Scale factors ( 1: 6) : " + s.e({1, 2, 3, 4, 5, 12}, 14, 6));
    if (count >= 7) {
        out7("");
        out7(" => Scale factors ( 7:12) :" + s.e({20, 21, 22, 23, 24, 25}, 14, 6));
    }
    if (count >= 13) {
        out7("");
        out7(" => Scale factors (13:18) :" + s.e({26, 27, 28, 29, 30, 31}, 14, 6));
    }
    if (count >= 19) {
        out7("");
        out7(" => Scale factors (19:24) :" + s.e({32, 33, 34, 36, 37, 38}, 14, 6));
    }
}

void single_crystal_block(const Engine_State& st, const Slots& s) {
    // A nonzero number of domains replaces the list of scale factors by one scale and the
    // fractions.
    if (const int n = st.Ph.N_Domains(s.p); n != 0)
        domain_fractions(s, n);
    else
        scale_factors(s, st.PP.Num_ScaleFact(s.p, s.k));
    out7("");
    out7(" => Extinction  parameters: " + s.f({13, 14, 15, 16, 17, 18, 19}, 14, 4));
    out7(" => Direct cell parameters: " + s.cell(14, 4));
    out7(" => Lambda/2    parameters: " + s.f({35}, 14, 4));
    out7("");
}

// Slot numbers are shared with the angle-dispersive list but often mean something else: slot 17 is
// the extinction here and ETA or M there. A change to one list does not carry over to the other.
void tof_list(const Slots& s, int npr) {
    out7(" => Overall scale factor: " + s.e({1}, 14, 6));
    out7(" => T.O.F. Extinction parameter: " + s.f({17}, 8, 4));
    out7(" => Overall temperature factor: " + s.f({2}, 12, 5));
    out7(" => T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: " + s.f({3, 4, 5}, 12, 5));
    out7(" => T.O.F. <Unused> Xt,Yt parameters: " + s.f({15, 16}, 12, 4));
    out7(" => T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : " + s.f({34, 51}, 12, 5));
    out7(" => T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: " + s.f({46, 47, 48}, 12, 5));
    out7(" => T.O.F. Lorentzian strain and size parameters (LStr,LSiz): " + s.f({49, 50}, 12, 5));
    out7(" => Direct cell parameters: " + s.cell(9, 4));
    out7(" => Preferred orientation parameters: " + s.f({12, 13}, 8, 4));
    out7(" => T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: " + s.f({14, 35, 36, 37}, 12, 5));
    out7(" => Strain parameters s2,s1,s0: " + s.f({18, 19, 20}, 12, 5));
    out7("");
    // The four extra slots are printed without a label, and only for profile function 10.
    if (npr == 10) out7(s.f({60, 61, 62, 63}, 10, 4));
}

void angle_list(const Slots& s) {
    out7(" => Overall scale factor: " + s.e({1}, 14, 6));
    out7(" => ETA (p-Voigt) OR M (Pearson VII): " + s.f({17}, 8, 4));
    out7(" => Overall temperature factor: " + s.f({2}, 12, 5));
    out7(" => Halfwidth U,V,W: " + s.f({3, 4, 5}, 12, 5));
    out7(" => X and Y parameters: " + s.f({15, 16}, 12, 4));
    out7(" => Direct cell parameters: " + s.cell(9, 4));
    out7(" => Preferred orientation parameters: " + s.f({12, 13}, 8, 4));
    out7(" => Asymmetry parameters     : " + s.f({14, 35, 36, 37}, 12, 5));
    out7(" => Strain parameters        : " + s.f({18, 19, 20}, 12, 5));
    out7(" => Size   parameters        : " + s.f({34, 51}, 12, 5));
}

// Slots 41 and 42 are labelled by function: asymmetric Par values for 11, unnamed shape parameters
// for 4, and S_L and D_L for 12 or 7. Function 7 also needs Uni to be 0, while 12 is accepted with
// any Uni.
void shape_lines(const Engine_State& st, const Slots& s, int npr) {
    if (npr == 11) {
        out7(" => Split pV right halfwidth parameters Ur,Vr,Wr: " + s.f({46, 47, 48}, 10, 5));
        out7(" => Split pV right EtaR0 and Xr parameters: " + s.f({49, 50}, 10, 5));
        out7(" => Left and right Par (FWHM ~ Par/tanT):" + s.f({41, 42}, 10, 5));
    } else if (npr == 4) {
        out7(" => Further shape parameters :" + s.f({41, 42}, 10, 5));
    } else if (npr == 12 || (npr == 7 && st.Pat.Uni(s.k) == 0)) {
        out7(" => Further shape parameters (S_L and D_L):" + s.f({41, 42}, 10, 5));
        out7("    S_L is source width/detector distance");
        out7("    D_L is detector width/detector distance");
    }
}

void negative_xy(Engine_State& st, int p, int k) {
    // These are references into the store, so the corrections below change the values that later
    // stages read.
    float& x = st.PP.Prof_Par(p, Prof::X, k);
    float& y = st.PP.Prof_Par(p, Prof::Y, k);
    // One negative value is enough for the message, but each is corrected on its own: X = -0.2
    // with Y = 0.1 becomes 0.001 and 0.1. Zero is accepted.
    if (!(x < 0.0f || y < 0.0f)) return;
    Write_Message_Line(st.Msg, " Input X and/or Y parameters negative!");
    Write_Message_Line(st.Msg, "                (value fixed at 0.001)");
    if (x < 0.0f) x = 0.001f;
    if (y < 0.0f) y = 0.001f;
}

void march_dollase(const Engine_State& st, const Slots& s) {
    const int n = st.PP.naxes(s.p, s.k);
    out7(" =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)");
    out7(I(n, 6) + I(st.PP.N_Int_steps(s.p, s.k), 6));
    out7("!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
    // The count line shows the full number of axes, while at most five are listed.
    for (int i = 1; i <= n && i <= 5; ++i) {
        std::string l;
        for (int c = 1; c <= 3; ++c) l += F(st.PP.Pref_Dir(s.p, c, i, s.k), 6, 2);
        // Each axis owns two neighbouring slots, the coefficient and then its fraction: MD_Base +
        // 2 and + 3 for the first axis, MD_Base + 6 and + 7 for the third.
        const int r = 2 * i + Prof::MD_Base, f = r + 1;
        out7(l + F(s(r), 12, 4) + F(s.code(r), 9, 3) + F(s(f), 12, 4) + F(s.code(f), 9, 3));
    }
}

void powder_block(Engine_State& st, int p, int k) {
    const Slots s{st, p, k};
    const int npr = st.PP.Npr(p, k), nor = st.Pat.Nor(k);
    float& pref1 = st.PP.Prof_Par(p, Prof::Pref1, k);
    // The value is moved off 1 only if Nor is 1 and its multiplier is at least 0.2 in size; a
    // parameter with a smaller multiplier keeps exactly 1. It happens before the list, which
    // therefore shows 0.999.
    if (nor == 1 && std::fabs(st.PP.Prof_Mult(p, Prof::Pref1, k)) >= 0.2f &&
        std::fabs(pref1 - 1.0f) < 1.0E-5f)
        pref1 = 0.999f;
    out7("");
    if (st.Pat.Uni(k) == 1)
        tof_list(s, npr);
    else
        angle_list(s);
    if (st.Pat.UVW2_Flag(k) != 0) out7(" => U2,V2,W2 for lambda(2) :" + s.f({43, 44, 45}, 10, 5));
    shape_lines(st, s, npr);
    // Coming after the list, this leaves the X and Y printed there as they were input.
    if (npr == 7) negative_xy(st, p, k);
    if (nor == 2 || nor == 3) march_dollase(st, s);
}

} // namespace

void Report_Phase_Pattern(Engine_State& st, Setup_Context&, int p, int k) {
    if (st.PP.Contrib(p, k) == 0) return;
    // Either the phase's own Irf of 4 or -4 or the run-wide ICRYG of 4 selects the single-crystal
    // layout.
    const bool sx = iabs(st.PP.Irf(p, k)) == 4 || st.Ctl.ICRYG == 4;
    out7("");
    out7((sx ? " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:"
             : " =>-------> PROFILE PARAMETERS FOR PATTERN:") +
         I(k, 3));
    cell_volume(st, p, k);
    fixed_scale(st, p, k);
    if (sx)
        single_crystal_block(st, Slots{st, p, k});
    else
        powder_block(st, p, k);
    // The codewords come last, after the scale multiplier and the parameter values have been
    // corrected.
    Write_Profile_Codewords(st, p, k);
}

} // namespace refine
