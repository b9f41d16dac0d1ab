// One reflection at a time: per-atom factors from the single-reflection set-up or from the list
// tables, one pass over atoms and operators for |F|^2, F and every derivative by refinement code.
#include "sfac/sf_reflection.hpp"

#include <cctype>
#include <cmath>
#include <vector>

#include "math/fortran_format.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/form_factors.hpp"
#include "sfac/sfac_kernels.hpp"
#include "sfac/sincos_cycles.hpp"

namespace TSML_SFac_Tables {

namespace {

// Computes |F|^2, an optional complex F and the derivatives for a single reflection. Each public
// entry first checks that the stored set-up matches the radiation and the lists, then wraps its
// data source in two callables: one gives an atom's factors, the other gives the rotated indices
// and phase shift of an operator. The shared template makes one pass to gather sums per atom and,
// if derivatives are wanted, a second that needs the finished totals of the first. A refused call
// sets Err_SFac and leaves the outputs as they were.
constexpr double Two_Pi = 6.283185307179586;
// (mn) = 11, 22, 33, 12, 13, 23 and their weights in h^T beta h.
constexpr int Pair_M[6] = {0, 1, 2, 0, 0, 1};
constexpr int Pair_N[6] = {0, 1, 2, 1, 2, 2};
// Entry p follows the order in which Aniso_Factor reads U: p = 4 pairs h[0] with h[2] and belongs
// to U[4]. Off-diagonal terms occur twice in the symmetric form, hence the 2.
constexpr float Pair_W[6] = {1, 1, 1, 2, 2, 2};

// Work data of one atom for one reflection.
struct Atom_Work {
    float f = 0, fpp = 0, e = 0, t = 0; // factors; e = exp(-B s^2), t = o e
    float a = 0, b = 0;                 // cosine and sine sums
    // S and C are the sine and cosine terms weighted by h[m]; P and R are the cosine and sine
    // terms weighted by h[m] h[n]. They stay zero unless derivatives are wanted.
    float S[3]{}, C[3]{}, P[6]{}, R[6]{};
};

// The per-atom inputs the two entries differ in.
struct Atom_Factors {
    // Filled by position as f, fpp, t, e; the last two stand the other way round in Atom_Work.
    // Both f and fpp arrive with the lattice scale already in them.
    float f, fpp, t, e;
};

// The factors callable takes atoms from 0, the ops callable takes operators from 1. Sf2 is
// overwritten, but Deriv is added to, so the caller zeroes it when a fresh gradient is wanted.
template <class Factors, class Ops>
void one_reflection(char mode, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, float S2, Factors&& factors,
                    Ops&& ops, int n_ops, float& Sf2, std::span<float> Deriv, std::complex<float>* Fc) {
    // Keeps its capacity between calls, one copy per thread; the assign below clears what the last
    // reflection left.
    static thread_local std::vector<Atom_Work> work;
    const int n = TSML_Atoms::Atom_Count(Atm);
    const bool centre = Grp.Centric_Code == 2;
    const bool deriv = !Deriv.empty();
    work.assign(static_cast<std::size_t>(n), Atom_Work{});
    float sa = 0, sb = 0, sc = 0, sd = 0;
    for (int j = 0; j < n; ++j) {
        const Atom_Type& at = Atm.Atoms[j];
        Atom_Work& w = work[j];
        const Atom_Factors af = factors(j);
        w.f = af.f, w.fpp = af.fpp, w.t = af.t, w.e = af.e;
        const bool aniso = Is_Aniso(at);
        for (int k = 1; k <= n_ops; ++k) {
            Hkl3 hr;
            float ht;
            ops(k, hr, ht);
            const float arg = float(hr[0]) * at.X[0] + float(hr[1]) * at.X[1] + float(hr[2]) * at.X[2] + ht;
            float sphi, cphi;
            Sincos_Cycles(arg, sphi, cphi);
            const float tk = aniso ? Aniso_Factor(at, hr) : 1.0f;
            const float c = tk * cphi;
            const float sr = tk * sphi;
            // Only the sine sum is dropped at a centre. The inverted operator flips both h and the
            // sine, so h times sine survives, and S is therefore built from sr and not from s.
            const float s = centre ? 0.0f : sr;
            w.a += c;
            w.b += s;
            if (!deriv) continue;
            for (int m = 0; m < 3; ++m) {
                w.S[m] += sr * float(hr[m]);
                if (!centre) w.C[m] += c * float(hr[m]);
            }
            if (!aniso) continue;
            for (int p = 0; p < 6; ++p) {
                const float hh = float(hr[Pair_M[p]]) * float(hr[Pair_N[p]]);
                w.P[p] += c * hh;
                if (!centre) w.R[p] += s * hh;
            }
        }
        // The f and f'' parts are totalled apart because the powder form below needs the four sums
        // separately.
        sa += w.a * w.f * w.t;
        sb += w.b * w.f * w.t;
        sc += w.a * w.fpp * w.t;
        sd += w.b * w.fpp * w.t;
    }
    // Real and imaginary parts of the sum of (f + i f'')(a + i b).
    const float A = sa - sd, B = sb + sc;
    const bool powder = mode == 'P';
    // The powder value is the mean of |F|^2 over h and -h, in which the cross terms cancel. With
    // sa = 3, sd = 1 and the others 0, the two mates give 4 and 16, and the powder value is 10.
    Sf2 = powder ? sa * sa + sb * sb + sc * sc + sd * sd : A * A + B * B;
    if (Fc) *Fc = {A, B};
    if (!deriv) return;
    auto add = [&](int code, float mult, float value) {
        // Code 0 marks a parameter that is not refined; code 1 goes to Deriv[0]. Parameters
        // sharing a code add up in one element.
        if (code == 0) return;
        if (code < 0 || code > static_cast<int>(Deriv.size())) {
            Err_SFac.set("Refinement code " + Tessera::fmt_I(code, 0) + " beyond the derivative array");
            return;
        }
        // The parameter moves the value by mult per unit: the chain rule takes the multiplier whole.
        Deriv[code - 1] += mult * value;
    };
    const float two_pi = static_cast<float>(Two_Pi);
    for (int j = 0; j < n; ++j) {
        const Atom_Type& at = Atm.Atoms[j];
        const Atom_Work& w = work[j];
        const float u = w.f * w.t, v = w.fpp * w.t;
        // d/d(occupancy) of u and v, without dividing by the occupancy.
        const float uo = w.f * w.e, vo = w.fpp * w.e;
        // dSf2 from the derivatives of the atom's cosine and sine sums (da, db) at fixed factors (pu, pv).
        auto d_sf2 = [&](float pu, float pv, float da, float db) {
            if (powder) return 2.0f * (sa * pu * da + sb * pu * db + sc * pv * da + sd * pv * db);
            // Change of F when the atom's sums change by da and db: (pu + i pv)(da + i db).
            const float dA = pu * da - pv * db, dB = pu * db + pv * da;
            return 2.0f * (A * dA + B * dB);
        };
        // Moving x[m] turns each cosine into -2 pi h[m] sine and each sine into 2 pi h[m] cosine,
        // which are the sums kept in S and C.
        for (int m = 0; m < 3; ++m)
            add(at.X_Code[m], at.X_Mult[m], d_sf2(u, v, -two_pi * w.S[m], two_pi * w.C[m]));
        add(at.Biso_Code, at.Biso_Mult, d_sf2(u, v, -S2 * w.a, -S2 * w.b));
        add(at.Occ_Code, at.Occ_Mult, d_sf2(uo, vo, w.a, w.b));
        // P and R were not gathered for isotropic atoms.
        if (!Is_Aniso(at)) continue;
        for (int p = 0; p < 6; ++p)
            add(at.U_Code[p], at.U_Mult[p], d_sf2(u, v, -Pair_W[p] * w.P[p], -Pair_W[p] * w.R[p]));
    }
}

bool refuse(std::string_view text) {
    Err_SFac.set(text);
    return false;
}

} // namespace

// Needs Init_Form_Factor_Tables to have run for this radiation and these atoms. S2 is the square
// of the reflection's S and must belong to Hkl.
void Calc_SF_Reflection(const SF_Tables& T, char Mode, char Radiation, const Hkl3& Hkl, float S2,
                        const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, float& Sf2, std::span<float> Deriv,
                        std::complex<float>* Fc) {
    Err_SFac.reset();
    const char* code = Radiation == 'N' ? "NUC" : Radiation == 'X' ? "XRA" : Radiation == 'E' ? "ELE" : nullptr;
    if (!code) {
        refuse("Unknown radiation code: " + std::string(1, Radiation));
        return;
    }
    const Setup_Record& s = T.Single_Setup;
    const int n = TSML_Atoms::Atom_Count(Atm);
    // The signature covers the atoms' symbols only, so new coordinates, occupancies or B values
    // need no new set-up.
    if (!s.Ready || s.Radiation != code || s.N_Atoms != n || static_cast<int>(T.Single_AFP.size()) < n ||
        static_cast<int>(T.Single_AFPP.size()) < n || s.Signature != Atom_Signature(Atm) ||
        (Radiation != 'N' && static_cast<int>(T.Species_Of_Atom.size()) < n)) {
        refuse(Not_Set_Up_Text);
        return;
    }
    // Enters both f and f'', so F scales with g and |F|^2 with its square.
    const float g = Inversion_Factor(Grp) * Centring_Factor({float(Hkl[0]), float(Hkl[1]), float(Hkl[2])}, Grp);
    // Per-species factors once per call.
    static thread_local std::vector<float> fs;
    fs.assign(static_cast<std::size_t>(T.N_Species), 0.0f);
    if (Radiation != 'N')
        for (int k = 0; k < T.N_Species; ++k) {
            // Coefficients lie four to a species: k = 2 reads elements 8 to 11.
            const std::array<float, 4> a{T.Coef_A[4 * k], T.Coef_A[4 * k + 1], T.Coef_A[4 * k + 2], T.Coef_A[4 * k + 3]};
            const std::array<float, 4> b{T.Coef_B[4 * k], T.Coef_B[4 * k + 1], T.Coef_B[4 * k + 2], T.Coef_B[4 * k + 3]};
            if (Radiation == 'X') {
                float f0 = T.Coef_C[k];
                for (int m = 0; m < 4; ++m) f0 += a[m] * std::exp(-b[m] * S2);
                fs[k] = f0;
            } else {
                fs[k] = Electron_Factor(static_cast<int>(T.Species_Z[k]), a, b, T.Coef_C[k], S2);
            }
        }
    auto factors = [&](int j) {
        const Atom_Type& a = Atm.Atoms[j];
        const float e = std::exp(-a.Biso * S2);
        float f = 0.0f;
        // For neutrons Single_AFP is the whole real length, for X-rays a term added to the species
        // factor. Species numbers start at 1.
        if (Radiation == 'N')
            f = T.Single_AFP[j] * g;
        else if (Radiation == 'X')
            f = (fs[T.Species_Of_Atom[j] - 1] + T.Single_AFP[j]) * g;
        else
            f = fs[T.Species_Of_Atom[j] - 1] * g;
        return Atom_Factors{f, T.Single_AFPP[j] * g, a.Occ * e, e};
    };
    auto ops = [&](int k, Hkl3& hr, float& ht) {
        const auto& op = Grp.Ops[k - 1];
        hr = TSML_Hkl_Tools::Refl_Times_Matrix(Hkl, op.Rotation);
        ht = op.Translation[0] * float(Hkl[0]) + op.Translation[1] * float(Hkl[1]) + op.Translation[2] * float(Hkl[2]);
    };
    one_reflection(static_cast<char>(std::toupper(static_cast<unsigned char>(Mode))), Atm, Grp, S2, factors, ops,
                   Reduced_Ops(Grp), Sf2, Deriv, Fc);
}

// N_Ref counts from 1. Coordinates are read from Atm, but occupancy and B also act through OTF, so
// Calc_Table_OTF or Calc_Atom_OTF must follow a change in them before this call.
void Calc_SF_Reflection_Table(const SF_Tables& T, char Mode, char Radiation, int N_Ref, float S2,
                              const Atom_List_Type& Atm, const SpaceGroup_Type& Grp, float& Sf2,
                              std::span<float> Deriv, std::complex<float>* Fc) {
    Err_SFac.reset();
    const Setup_Record& s = T.List_Setup;
    bool fits = false;
    // The list set-up stores whichever of the two neutron codes it was given.
    if (Radiation == 'N')
        fits = s.Radiation == "NUC" || s.Radiation == "NEU";
    else if (Radiation == 'X')
        fits = s.Radiation == "XRA";
    else if (Radiation == 'E')
        fits = s.Radiation == "ELE";
    else {
        refuse("Unknown radiation code: " + std::string(1, Radiation));
        return;
    }
    if (!s.Ready || !fits || s.N_Atoms != TSML_Atoms::Atom_Count(Atm) || s.N_Ops != Reduced_Ops(Grp) || N_Ref < 1 ||
        N_Ref > s.N_Refl || T.N_Atoms != s.N_Atoms || T.N_Refl != s.N_Refl) {
        refuse(Not_Set_Up_Text);
        return;
    }
    // Only the centring factor is applied here; Fill_SF_Tables has already multiplied the
    // inversion factor into the atomic factors.
    const float lattice = T.Centring[N_Ref - 1];
    auto factors = [&](int j) {
        const Atom_Type& a = Atm.Atoms[j];
        const float f = Radiation == 'N' ? T.AFP[j] : T.AF0[T.at(j + 1, N_Ref)];
        // OTF carries the occupancy; the occupancy derivative needs exp(-B s^2) alone.
        return Atom_Factors{f * lattice, T.AFPP[j] * lattice, T.OTF[T.at(j + 1, N_Ref)], std::exp(-a.Biso * S2)};
    };
    auto ops = [&](int k, Hkl3& hr, float& ht) {
        hr = T.HR[T.op_at(k, N_Ref)];
        ht = T.HTR[T.op_at(k, N_Ref)];
    };
    one_reflection(static_cast<char>(std::toupper(static_cast<unsigned char>(Mode))), Atm, Grp, S2, factors, ops,
                   T.N_Ops, Sf2, Deriv, Fc);
}

} // namespace TSML_SFac_Tables
