// The flipping-ratio kernel of phases with model magnetic form factors.
#include "refine/formfactors/flipping_ratio.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "refine/formfactors/orbital_selectors.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/sfac/form_factor.hpp"
#include "refine/sfac/object_form_factor.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_tests.hpp"

namespace refine {

namespace {

// Computes the flipping ratio R of one reflection from its nuclear and magnetic structure factors
// and adds the derivatives of R to the caller's array. Sfac_Mag_FormFactors sums the atoms over
// the symmetry operators, scales F_M, gets the extinction factors from
// Flipping_Extinction_Factors, forms R = U / Tt and last carries dR/dF_M through to the coded
// parameters. The order matters: extinction and R read the scaled F_M, while the per-atom sums
// kept for the derivatives are unscaled. Flipping_Amplitude_Roots goes the other way, from a
// measured ratio to F_M / F_N, for the centric Fourier output. Engine_State holds both the input
// tables and the per-reflection results.
constexpr double Two_Pi = 6.283185307179586;
constexpr double Pi = 3.141592653589793;

// Atoms of these codes get a form factor that depends on direction, so it is evaluated again for
// each operator. MPOL is left out because its form factor is one spherical value per reflection,
// taken before the operator loop.
bool orbital_class(std::string_view t) {
    return t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "OCTU" || t == "DISP" || t == "MULT";
}

// The scale-selector warning once per run, phase and selector value.
thread_local std::map<std::tuple<const Engine_State*, int, int>, int> Scale_Warnings;

// The tables count from 1, so both extents are themselves valid indices and 0 is not.
template <class A> bool in2(const A& a, int i, int j) { return i >= 1 && j >= 1 && i <= a.extent(1) && j <= a.extent(2); }

// Per-column derivative sums of one atom: (M_c, M_c', M_s, M_s') for each column 19..64.
struct Column_Sums {
    // M_c and M_s carry the real part of the form factor's derivative with the cosine and sine of
    // the phase; the primed sums carry the imaginary part.
    std::array<std::array<double, 4>, 65> s{};
};

} // namespace

// The map is thread-local, so this clears the counts of the calling thread.
void Reset_Flipping_Warnings() { Scale_Warnings.clear(); }

// Returns the factors y that multiply the three intensities of the ratio, with their slopes in the
// extinction parameters and, for models 1 and 4, in F_M. The intensities are built from F_N and
// F_M, so both sums must be complete, and F_M scaled, before the call.
Flipping_Extinction Flipping_Extinction_Factors(const Engine_State& st, int p, int r, int ph, const std::array<float, 3>& h,
                                                float s2, float F_Nr, float F_Ni, float F_Mr, float F_Mi) {
    Flipping_Extinction e;
    const int model = st.Ph.Ext_Model(ph);
    const long hs = std::lround(std::fabs(h[0]) + std::fabs(h[1]) + std::fabs(h[2]));
    // The default result goes back for a reflection whose absolute indices sum to a value rounding
    // to 0, for |iPow| above 1 and for a model outside 1 to 4. The negated test on s2 also catches
    // NaN.
    if (hs == 0 || std::abs(st.PP.iPow(ph, p)) > 1 || model < 1 || model > 4 || !(s2 > 0.0f)) return e;
    const double lambda = st.PP.Int_Lambda(ph, p);
    // s2 is (sin theta / lambda)^2, so S2T is sin 2theta. With lambda = 1 and s2 = 0.25, sin2 is
    // 0.25 and S2T is 2 sqrt(0.1875) = 0.866. The max keeps the root real when sin2 exceeds 1.
    const double sin2 = s2 * lambda * lambda;
    const double S2T = 2.0 * std::sqrt(std::max(0.0, sin2 * (1.0 - sin2)));
    const double K = 0.001 * lambda * lambda * lambda;
    const double q2 = in2(st.Dyn.GAM, r, p) ? st.Dyn.GAM(r, p) : 0.0;
    const double FN2 = double(F_Nr) * F_Nr + double(F_Ni) * F_Ni, FM2 = double(F_Mr) * F_Mr + double(F_Mi) * F_Mi;
    const double X2 = double(F_Nr) * F_Mr + double(F_Ni) * F_Mi;
    // Entries 0 and 1 belong to the two neutron spin states, which differ in the sign of the
    // nuclear-magnetic cross term; entry 2 vanishes when q2 is 0 or 1. The arrays dIr, dIi, y and
    // dy use the same index.
    const double I[3] = {FN2 + q2 * (FM2 + 2 * X2), FN2 + q2 * (FM2 - 2 * X2), q2 * (1 - q2) * FM2};
    // dI/dF_Mr and dI/dF_Mi of the three intensities.
    const double dIr[3] = {2 * q2 * (F_Mr + F_Nr), 2 * q2 * (F_Mr - F_Nr), 2 * q2 * (1 - q2) * F_Mr};
    const double dIi[3] = {2 * q2 * (F_Mi + F_Ni), 2 * q2 * (F_Mi - F_Ni), 2 * q2 * (1 - q2) * F_Mi};
    float* y[3] = {&e.y_plus, &e.y_minus, &e.y_perp};
    std::array<float, 6>* dy[3] = {&e.dy_plus, &e.dy_minus, &e.dy_perp};
    const auto par = [&](int k) { return double(st.PP.Prof_Par(ph, k, p)); };
    const auto coded = [&](int k) { return st.PP.Prof_Code(ph, k, p) != 0; };
    if (model == 1 || model == 4) {
        double w = par(Prof::Ext1), base = K / (S2T > 0 ? S2T : 1.0);
        std::array<double, 6> hh{};
        if (model == 4) {
            // These products pair in order with the six parameters from Ext_First and again with
            // the six derivatives below, so the order must change in all places or in none. The
            // mixed products enter without a factor 2.
            hh = {double(h[0]) * h[0], double(h[1]) * h[1], double(h[2]) * h[2], double(h[0]) * h[1], double(h[0]) * h[2], double(h[1]) * h[2]};
            w = 0;
            for (int k = 0; k < 6; ++k) w += par(Prof::Ext_First + k) * hh[std::size_t(k)];
            const double th = std::asin(std::min(1.0, lambda * std::sqrt(double(s2))));
            base = K / std::sin(2 * th) * 0.25 / s2;
        }
        for (int s = 0; s < 3; ++s) {
            const double x = w * I[s] * base;
            // A negative extinction parameter can bring 1 + x to 0 or below, where the root has no
            // finite real value. That intensity then keeps its default factor and slopes.
            if (1.0 + x <= 0.0) continue;
            // y = (1 + x)^(-1/2), so dy/dx = -y^3 / 2. For x = 3, y is 0.5 and the slope is
            // -0.0625.
            const double ys = 1.0 / std::sqrt(1.0 + x), y3 = ys * ys * ys;
            *y[s] = float(ys);
            if (model == 1) {
                (*dy[s])[0] = float(-0.5 * I[s] * base * y3);
            } else if (std::fabs(w) > 0.0) {
                for (int k = 0; k < 6; ++k) (*dy[s])[std::size_t(k)] = float(-0.5 * y3 * (x / w) * hh[std::size_t(k)]);
            }
            const bool big = model == 1 ? std::fabs(I[s]) > 0.001 : I[s] >= 1.0e-5;
            if (big) {
                e.dy_dF[std::size_t(2 * s)] = float(-0.5 * y3 * (x / I[s]) * dIr[s]);
                e.dy_dF[std::size_t(2 * s + 1)] = float(-0.5 * y3 * (x / I[s]) * dIi[s]);
            }
        }
        return e;
    }
    // Becker-Coppens, Gaussian (2) or Lorentzian (3) mosaic.
    const bool want = coded(Prof::Ext1) || coded(Prof::Ext2);
    const BC_Record rec{st.Dyn.REFS(r, Refs::Ext_Factor, p), float(lambda / (S2T > 0 ? S2T : 1.0)),
                        st.Dyn.REFS(r, Refs::Ext_A, p), st.Dyn.REFS(r, Refs::Ext_B, p)};
    for (int s = 0; s < 3; ++s) {
        // Model 2 is passed as mosaic type 1 and model 3 as type 2. The two parameter slopes go to
        // slots 0 and 1, and are stored when at least one of the two parameters is coded.
        const BC_Result b = Becker_Coppens_Extinction(float(I[s]), rec, float(par(Prof::Ext1)),
                                                      float(par(Prof::Ext2)), model == 2 ? 1 : 2);
        *y[s] = b.y;
        if (want) {
            (*dy[s])[0] = b.dy_dr;
            (*dy[s])[1] = b.dy_dg;
        }
    }
    return e;
}

// Solves R(x) = Ro for x = F_M / F_N with real amplitudes. Dividing U and Tt by F_N^2 and clearing
// the fraction gives c2 x^2 + c1 x + c0 = 0; dA and dB are the derivatives of the two roots with
// respect to Ro.
Flipping_Roots Flipping_Amplitude_Roots(double Ro, double q2, double ap, double bp, double am, double bm, double yperp) {
    Flipping_Roots out;
    const double P = yperp * q2 * (1 - q2);
    const double c0 = Ro * am - ap, c1 = 2 * q2 * (Ro * bm - bp);
    // At q2 = 1 the term P vanishes and c2 equals c0 algebraically. Assigning it makes the
    // equality exact, which the closed form for the derivatives further down relies on.
    const double c2 = q2 == 1.0 ? c0 : Ro * (q2 * q2 * am + P) - (q2 * q2 * ap + P);
    const auto dR = [&](double x) { // implicit derivative of the root
        const double fx = 2 * c2 * x + c1;
        return fx != 0.0 ? -((q2 * q2 * am + P) * x * x + 2 * q2 * bm * x + am) / fx : 0.0;
    };
    // Without a quadratic term there is one root, given to both outputs; if c1 is 0 as well, root
    // and derivative are 0.
    if (c2 == 0.0) {
        out.x_A = out.x_B = c1 != 0.0 ? -c0 / c1 : 0.0;
        out.dA = out.dB = c1 != 0.0 ? dR(out.x_A) : 0.0;
        return out;
    }
    // Full polarisation without extinction and with q2 = 1 gives ap = bp = am = 1 and bm = -1. Ro
    // = 9 then leads to c0 = c2 = 8, c1 = -20, D = 144 and the roots 2 and 0.5, and either ratio
    // does reproduce R = 9. A negative D is taken as 0, so both roots fall on the vertex -c1 / (2
    // c2).
    const double D = c1 * c1 - 4 * c2 * c0;
    const double v = D > 0 ? std::sqrt(D) : 0.0;
    out.x_A = (v - c1) / (2 * c2);
    out.x_B = -(c1 + v) / (2 * c2);
    if (q2 == 1.0 && v > 0.0) {
        const auto part = [&](double e) {
            return 0.5 * am * (2 * e * c0 * c2 + (e * v + c1) * v) / (c2 * c2 * v) + bm * (-v - e * c1) / (v * c2) + am * e / v;
        };
        out.dA = part(-1.0);
        out.dB = part(1.0);
    } else {
        out.dA = dR(out.x_A);
        out.dB = dR(out.x_B);
    }
    return out;
}

// Sets ratio for the reflection of c, stores the structure factors and Fourier quantities in
// st.Dyn, and adds to c.deriv without clearing it.
void Sfac_Mag_FormFactors(Engine_State& st, const Sfac_Call& c, float& ratio) {
    const int p = c.n, r = c.ir, ph = c.ph;
    const auto& Pa = st.At.Atom_Par;
    const auto& cell = st.Ph.Phase_Metrics(ph);
    const auto& C = cell.Cr_Orth_cel;
    const auto& Ci = cell.Orth_Cr_cel;
    const bool acentric = c.cen == 1;
    const bool given = st.Rec.Int_Work.Read_Strf != 0;
    const bool want = c.deriv != nullptr && st.Ctl.MAXS != 0 && std::abs(st.Ctl.ICRYG) < 2 && st.Ph.Fixed_Phase(ph) == 0;
    const float s2 = c.s2;
    // The clamp keeps the operator loop within the operators the phase has; a negative count
    // becomes 0 and the vectors below stay empty.
    const int nops = std::clamp(c.nsym, 0, Sfac_Operator_Count(st, ph));
    const std::array<float, 3> h = c.H;
    const bool null_h = h[0] == 0.0f && h[1] == 0.0f && h[2] == 0.0f;
    const auto u = null_h ? TSML_Symmetry::Vec3f{0, 0, 0} : TSML_Hkl_Tools::Refl_Cartesian_Unit({h[0], h[1], h[2]}, cell);
    const int jtyp = st.PP.Jtyp(ph, p);

    std::vector<TSML_Symmetry::Rot3> Rops(static_cast<std::size_t>(nops));
    std::vector<std::array<float, 3>> t(static_cast<std::size_t>(nops));
    for (int k = 1; k <= nops; ++k) Sfac_Operator(st, ph, k, Rops[std::size_t(k - 1)], t[std::size_t(k - 1)]);

    std::complex<double> FN, FM;
    struct Atom_Terms {
        int atom = 0;
        bool mpol = false;
        std::complex<double> G, sums; // G_r + i G_i, (M_c - M_s') + i (M_s + M_c')
        double dw_occ = 0;
        Column_Derivs dG{};           // MPOL: dg/dp
        Column_Sums cs;               // orbital: per-column sums
    };
    std::vector<Atom_Terms> terms;
    Column_Derivs d_re{}, d_im{};
    for (int a = c.offset + 1; a <= c.offset + c.nat; ++a) {
        const auto typ = st.At.Atom_Typ(a).view();
        const bool orbital = orbital_class(typ);
        const double dw = std::exp(-double(s2) * Pa(a, Atom::Biso));
        const int nt = st.PP.Atom_Scat(a, 1, p);
        const Scattering_Factor b = Species_Form_Factor(st.Pat, p, std::abs(nt), jtyp, s2);
        Atom_Terms at;
        at.atom = a;
        std::complex<double> g(0, 0);
        double fr = 0, fi = 0;
        // A negative scatterer number marks an atom with a magnetic part, while its absolute value
        // still selects the nuclear species. For MPOL the whole form factor sits in g and fr is 1;
        // for orbital atoms g is 1 and the model supplies fr and fi per operator. A positive
        // number leaves g at 0, so the atom adds nothing to F_M.
        if (nt < 0) {
            if (typ == "MPOL") {
                float gr = 0, gi = 0;
                d_re.fill(0.0f);
                Jn_Magnetic_Form_Factor(st, p, std::abs(st.PP.Atom_Scat(a, 2, p)), a, s2, gr, gi, want ? &d_re : nullptr, nullptr);
                g = {gr, gi};
                at.mpol = true;
                at.dG = d_re;
                fr = 1.0;
            } else {
                g = {1.0, 0.0};
            }
        }
        std::array<std::array<float, 3>, 3> rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const int f = st.At.Spc(a);
        // A frame number outside the stored frames leaves the identity, and the model then sees
        // the direction in the unrotated Cartesian axes.
        if (orbital && f >= 1 && f <= std::min(st.Rec.NORB_FRAME, Max_Orbital_Frames)) rot = st.Rec.Orbital_Frame[std::size_t(f - 1)].Rot;
        std::array<double, 3> ru{}, w{};
        // This part of the direction does not depend on the operator, so it is worked out once per
        // atom; the loop applies Rk to w and converts back to Cartesian axes.
        for (std::size_t i = 0; i < 3; ++i) ru[i] = rot[i][0] * u[0] + rot[i][1] * u[1] + rot[i][2] * u[2];
        for (std::size_t i = 0; i < 3; ++i) w[i] = Ci[i][0] * ru[0] + Ci[i][1] * ru[1] + Ci[i][2] * ru[2];
        double Nc = 0, Ncp = 0, Ns = 0, Nsp = 0, Mc = 0, Mcp = 0, Ms = 0, Msp = 0;
        const bool model_atom = orbital && nt < 0;
        for (int k = 0; k < nops; ++k) {
            const auto& Rk = Rops[std::size_t(k)];
            std::array<float, 3> hp{};
            // Multiplying h by the operator from the left moves the rotation from the atom to the
            // indices, so position and anisotropic tensor are used untransformed.
            for (std::size_t j = 0; j < 3; ++j) hp[j] = h[0] * Rk[0][j] + h[1] * Rk[1][j] + h[2] * Rk[2][j];
            const double phi = Two_Pi * (hp[0] * Pa(a, Atom::X) + hp[1] * Pa(a, Atom::Y) +
                                         hp[2] * Pa(a, Atom::Z) + h[0] * t[std::size_t(k)][0] +
                                         h[1] * t[std::size_t(k)][1] + h[2] * t[std::size_t(k)][2]);
            const double T =
                std::exp(-(Pa(a, Atom::B11) * hp[0] * hp[0] + Pa(a, Atom::B22) * hp[1] * hp[1] +
                           Pa(a, Atom::B33) * hp[2] * hp[2] + 2 * Pa(a, Atom::B12) * hp[0] * hp[1] +
                           2 * Pa(a, Atom::B13) * hp[0] * hp[2] + 2 * Pa(a, Atom::B23) * hp[1] * hp[2]));
            const double cs = std::cos(phi), sn = std::sin(phi);
            double o_r = 1.0, o_i = 0.0;
            if (nt < 0 && !given && !orbital && typ != "MPOL") {
                float orr = 1, oi = 0;
                Object_Form_Factor(st, p, ph, nt, a, s2, hp, orr, oi, nullptr, nullptr);
                o_r = orr;
                o_i = oi;
            }
            if (model_atom) {
                std::array<double, 3> x{};
                Dir3 v{};
                for (std::size_t i = 0; i < 3; ++i) x[i] = Rk[i][0] * w[0] + Rk[i][1] * w[1] + Rk[i][2] * w[2];
                for (std::size_t i = 0; i < 3; ++i) v[i] = float(C[i][0] * x[0] + C[i][1] * x[1] + C[i][2] * x[2]);
                float re = 0, im = 0;
                if (want) {
                    Orbital_Form_Factor_Deriv(st, p, a, s2, v, re, im, &d_re, &d_im);
                    for (int col = Atom::Form_First; col <= 64; ++col) {
                        auto& q = at.cs.s[std::size_t(col)];
                        q[0] += T * d_re[std::size_t(col)] * cs;
                        q[1] += T * d_im[std::size_t(col)] * cs;
                        if (acentric) {
                            q[2] += T * d_re[std::size_t(col)] * sn;
                            q[3] += T * d_im[std::size_t(col)] * sn;
                        }
                    }
                } else {
                    Orbital_Form_Factor(st, p, a, s2, v, re, im);
                }
                fr = re;
                fi = im;
            }
            if (!given) {
                Nc += T * o_r * cs;
                Ncp += T * o_i * cs;
                // In a centric structure the sine sums of x and -x cancel, so they are skipped;
                // the doubling of the cosine sums comes in through c.cen when the results are
                // stored.
                if (acentric) {
                    Ns += T * o_r * sn;
                    Nsp += T * o_i * sn;
                }
            }
            Mc += T * fr * cs;
            Mcp += T * fi * cs;
            if (acentric) {
                Ms += T * fr * sn;
                Msp += T * fi * sn;
            }
        }
        const double occ = Pa(a, Atom::Occ);
        // This is the sum of T (o_r + i o_i)(cos + i sin) written out by parts; at.sums has the
        // same layout for the magnetic side.
        if (!given) FN += std::complex<double>(b.re, b.im) * dw * occ * std::complex<double>(Nc - Nsp, Ns + Ncp);
        at.G = g * dw * occ;
        at.dw_occ = dw * occ;
        at.sums = {Mc - Msp, Ms + Mcp};
        FM += at.G * at.sums;
        // The copy is taken after G, dw_occ and sums are set, since the derivative loop reads them
        // from it.
        if (want && (st.At.N_t(a) >= 4 || orbital || at.mpol)) terms.push_back(at);
    }
    if (given && in2(st.Dyn.REFS, r, p))
        FN = {st.Dyn.REFS(r, Refs::Re_Fn, p), st.Dyn.REFS(r, Refs::Im_Fn, p)};

    // Scale.
    const int code = in2(st.Dyn.ICOD, r, p) ? std::abs(st.Dyn.ICOD(r, p)) : 0;
    // Selectors 1 to 5 name their own profile slot and 6 names slot 12. With any other value the
    // scale stays 0, F_M becomes 0 and R reduces to ap / am.
    int slot = 0;
    if (code >= 1 && code <= 5) slot = code;
    if (code == 6) slot = 12;
    double scale = 0.0;
    if (slot > 0) {
        scale = st.PP.Prof_Par(ph, slot, p);
    } else if (Scale_Warnings[{&st, ph, code}]++ == 0) {
        Stop_Warning_Message(st.Msg, "  Warning!!, Integer identifying scale factor larger than 6. A zero is assumed.", 0);
    }
    // From here FM includes the scale but the stored atom terms do not, which is why dFM
    // multiplies by scale itself.
    FM *= scale;

    const double lat = std::max(1, st.Ph.Phase_SpaceGroup(ph).Lattice_Count);
    const double div = st.Ph.Occ_Scale(ph) > 0.0f ? st.Ph.Occ_Scale(ph) : 1.0;
    // Lattice count, centring and occupation scale multiply both amplitudes alike. For given
    // extinction factors such a common factor cancels in R, so it is applied to the stored values
    // alone.
    const double I = lat * c.cen / div;
    if (in2(st.Dyn.GGI, r, p)) {
        st.Dyn.GGI(r, p) = float(FN.real() * I);
        st.Dyn.CCI(r, p) = float(FN.imag() * I);
        st.Dyn.ASFA(r, p) = float(FM.real() * I);
        st.Dyn.BSFA(r, p) = float(FM.imag() * I);
    }

    const double q2 = in2(st.Dyn.GAM, r, p) ? st.Dyn.GAM(r, p) : 0.0;
    const double Pp = st.Pat.Polarp, Pm = st.Pat.Polarm;
    const double FNr = FN.real(), FNi = FN.imag(), FMr = FM.real(), FMi = FM.imag();
    const double FN2 = std::norm(FN), FM2 = std::norm(FM), X2 = FNr * FMr + FNi * FMi;
    const bool ext = st.Ph.Ext_Model(ph) >= 1 && st.Ph.Ext_Model(ph) <= 4;
    const Flipping_Extinction e = ext ? Flipping_Extinction_Factors(st, p, r, ph, h, s2, float(FNr), float(FNi), float(FMr), float(FMi))
                                      : Flipping_Extinction{};
    const double yp = e.y_plus, ym = e.y_minus, yq = e.y_perp;
    // The sums with 1 + Pp and 1 - Pp mix the two spin states for an incomplete polarisation. With
    // Pp = Pm = 1 and no extinction, F_N = 1, F_M = 0.5 and q2 = 1 give U = 1.25 + 1 and Tt = 1.25
    // - 1, so R = 9.
    const double ap = (yp * (1 + Pp) + ym * (1 - Pp)) / 2, bp = (yp * (1 + Pp) - ym * (1 - Pp)) / 2;
    const double am = (yp * (1 - Pm) + ym * (1 + Pm)) / 2, bm = (yp * (1 - Pm) - ym * (1 + Pm)) / 2;
    const double N2 = FN2 + q2 * q2 * FM2, Qp = q2 * (1 - q2) * FM2;
    // Without extinction every factor is 1 and these are the plain sums.
    const double U = N2 * ap + 2 * q2 * X2 * bp + yq * Qp, Tt = N2 * am + 2 * q2 * X2 * bm + yq * Qp;
    // A vanishing denominator gives R = 1 and no derivatives; the stored amplitudes and the
    // Fourier output are still written.
    const bool defined = std::fabs(Tt) >= 1.0e-30;
    const double R = defined ? U / Tt : 1.0;
    ratio = float(R);

    // dR/dF_Mr, dR/dF_Mi (with the factors' dependence on F_M) and dR/dy+, dR/dy-, dR/dyperp.
    double dRr = 0, dRi = 0, dRyp = 0, dRym = 0, dRyq = 0;
    if (defined) {
        // This is the quotient rule for U / Tt, with R standing in for U / Tt.
        const auto partial = [&](double dU, double dT) { return (dU - R * dT) / Tt; };
        dRyp = partial(N2 * (1 + Pp) / 2 + 2 * q2 * X2 * (1 + Pp) / 2, N2 * (1 - Pm) / 2 + 2 * q2 * X2 * (1 - Pm) / 2);
        dRym = partial(N2 * (1 - Pp) / 2 - 2 * q2 * X2 * (1 - Pp) / 2, N2 * (1 + Pm) / 2 - 2 * q2 * X2 * (1 + Pm) / 2);
        dRyq = partial(Qp, Qp);
        const auto dF = [&](double FMx, double FNx) {
            const double dN2 = 2 * q2 * q2 * FMx, dQp = 2 * q2 * (1 - q2) * FMx, dX = 2 * q2 * FNx;
            return partial(dN2 * ap + dX * bp + yq * dQp, dN2 * am + dX * bm + yq * dQp);
        };
        dRr = dF(FMr, FNr) + dRyp * e.dy_dF[0] + dRym * e.dy_dF[2] + dRyq * e.dy_dF[4];
        dRi = dF(FMi, FNi) + dRyp * e.dy_dF[1] + dRym * e.dy_dF[3] + dRyq * e.dy_dF[5];
    }

    // Fourier output.
    const int fou = std::abs(st.Pat.Fou(p));
    if (fou != 0 && in2(st.Dyn.PHASEN, r, p)) {
        if (acentric) {
            const double A2 = FM2;
            // The arcsine covers -pi/2 to pi/2, so the sign of FMr picks the half-plane and a
            // negative angle is moved up by 2 pi. FMr = FMi = -1 gives asin(-0.707) = -0.785, then
            // pi + 0.785 = 3.927. A very small F_M gets phase 0 or pi.
            double s = A2 >= 1.0e-5 ? FMi / std::sqrt(A2) : 0.0;
            s = std::clamp(s, -1.0, 1.0);
            double a = A2 >= 1.0e-6 ? std::asin(s) : 0.0;
            if (FMr < 0) a = Pi - a;
            if (a < 0) a += 2 * Pi;
            st.Dyn.PHASEN(r, p) = float(a);
        } else {
            st.Dyn.PHASEN(r, p) = FMr < 0 ? 3.1415927f : 0.0f;
            if (fou == 6 && in2(st.Dyn.FOBS, r, p)) {
                const Flipping_Roots x = Flipping_Amplitude_Roots(st.Dyn.FOBS(r, p), q2, ap, bp, am, bm, yq);
                const double g = st.Dyn.GGI(r, p);
                // The roots are ratios to F_N, so multiplying by the stored nuclear amplitude
                // gives F_M, and dividing by 0.269542 turns it into Bohr magnetons.
                const double A = std::fabs(x.x_A * g) / 0.269542, B = std::fabs(x.x_B * g) / 0.269542;
                if (st.Dyn.Aux_Arr.extent(1) >= 3 && r <= st.Dyn.Aux_Arr.extent(2)) {
                    st.Dyn.Aux_Arr(2, r) = float(A);
                    st.Dyn.Aux_Arr(3, r) = float(B);
                }
                const double mc = std::fabs(st.Dyn.ASFA(r, p)) / 0.269542;
                // A measured ratio allows two amplitudes, and the one nearer to the calculated
                // |F_M| is kept, the first on a tie. Its own derivative must go with it to turn
                // the error of the ratio into that of the amplitude.
                const bool first = std::fabs(A - mc) <= std::fabs(B - mc);
                st.Dyn.ALFI(r, p) = float(first ? A : B);
                st.Dyn.BETI(r, p) = float(std::fabs(st.Dyn.SIGM(r, p) * g * (first ? x.dA : x.dB)) / 0.269542);
            }
        }
        if (fou != 6) {
            st.Dyn.ALFI(r, p) = st.Dyn.ASFA(r, p);
            st.Dyn.BETI(r, p) = 0.0f;
        }
    }

    if (!want || !defined) return;
    // Several parameters may share one number nr, so contributions add up. Of the multiplier only
    // the sign is used here.
    const auto add = [&](int nr, float mult, double v) {
        if (nr > 0) c.deriv[nr] += float((mult < 0 ? -1.0 : 1.0) * v);
    };
    // F_M is linear in the scale, so dF_M/dscale is F_M / scale; the threshold avoids dividing by
    // a scale near 0.
    if (slot > 0 && scale > 1.0e-4) add(st.PP.Prof_Code(ph, slot, p), st.PP.Prof_Mult(ph, slot, p), (FMr / scale) * dRr + (FMi / scale) * dRi);
    if (ext)
        for (int k = 0; k < 6; ++k)
            add(st.PP.Prof_Code(ph, Prof::Ext_First + k, p), st.PP.Prof_Mult(ph, Prof::Ext_First + k, p),
                dRyp * e.dy_plus[std::size_t(k)] + dRym * e.dy_minus[std::size_t(k)] +
                    dRyq * e.dy_perp[std::size_t(k)]);
    for (const auto& at : terms) {
        for (int col = Atom::Form_First; col <= std::min(64, st.At.Atom_Code.extent(2)); ++col) {
            const int nr = st.At.Atom_Code(at.atom, col);
            if (nr == 0) continue;
            std::complex<double> dFM;
            if (at.mpol) {
                dFM = scale * at.dw_occ * double(at.dG[std::size_t(col)]) * at.sums;
            } else {
                const auto& q = at.cs.s[std::size_t(col)];
                // The same combination as at.sums, with the differentiated form factor in place of
                // the form factor itself.
                dFM = scale * at.G * std::complex<double>(q[0] - q[3], q[2] + q[1]);
            }
            add(nr, st.At.Atom_Mult(at.atom, col), dRr * dFM.real() + dRi * dFM.imag());
        }
    }
}

} // namespace refine
