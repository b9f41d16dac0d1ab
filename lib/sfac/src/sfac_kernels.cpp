// The kernels of the list path: h R and h t, occupancy-temperature factors, per-atom cosine and sine
// sums, and the sums over atoms by blocks, so that an update re-forms only the blocks it touched.
#include "sfac/sfac_kernels.hpp"

#include <algorithm>
#include <cmath>

#include "math/trigonometry.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/sincos_cycles.hpp"
#include "sfac_internal.hpp"

namespace TSML_SFac_Tables {

float Xray_Form_Factor(float s, const std::array<float, 4>& a, const std::array<float, 4>& b, float c) {
    const float s2 = s * s;
    return a[0] * std::exp(-b[0] * s2) + a[1] * std::exp(-b[1] * s2) + a[2] * std::exp(-b[2] * s2) +
           a[3] * std::exp(-b[3] * s2) + c;
}

bool Is_Aniso(const Atom_Type& atom) { return atom.Th_Type.view() == "aniso"; }

float Aniso_Factor(const Atom_Type& atom, const std::array<float, 3>& h) {
    if (!Is_Aniso(atom)) return 1.0f;
    const auto& b = atom.U;
    return std::exp(-(b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] + 2.0f * b[3] * h[0] * h[1] +
                      2.0f * b[4] * h[0] * h[2] + 2.0f * b[5] * h[1] * h[2]));
}

float Aniso_Factor(const Atom_Type& atom, const Hkl3& h) {
    return Aniso_Factor(atom, std::array<float, 3>{float(h[0]), float(h[1]), float(h[2])});
}

float Phase_Degrees(float a, float b) {
    float ph = TSML_Maths::Atan2_Deg(b, a);
    if (ph < 0.0f) ph += 360.0f;
    // A phase a hair below 0 rounds to 360 on the move; it is the phase 0.
    return ph >= 360.0f ? 0.0f : ph;
}

void Calc_Table_HR(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const SpaceGroup_Type& Grp) {
    const int n_refl = std::min(detail::Refl_Count(Reflex), T.N_Refl);
    const int n_ops = std::min(Reduced_Ops(Grp), T.N_Ops);
    for (int i = 1; i <= n_refl; ++i) {
        const Hkl3& h = Reflex.Reflections[i - 1].Hkl;
        for (int k = 1; k <= n_ops; ++k) {
            const auto& op = Grp.Ops[k - 1];
            T.HR[T.op_at(k, i)] = TSML_Hkl_Tools::Refl_Times_Matrix(h, op.Rotation);
            T.HTR[T.op_at(k, i)] =
                op.Translation[0] * float(h[0]) + op.Translation[1] * float(h[1]) + op.Translation[2] * float(h[2]);
        }
    }
}

void Calc_Atom_OTF(SF_Tables& T, int j, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm) {
    const Atom_Type& a = Atm.Atoms[j - 1];
    for (int i = 1; i <= T.N_Refl; ++i) {
        const float s2 = Reflex.Reflections[i - 1].S * Reflex.Reflections[i - 1].S;
        T.OTF[T.at(j, i)] = a.Occ * std::exp(-a.Biso * s2); // the rounding of Calc_Table_OTF
    }
}

void Calc_Table_OTF(SF_Tables& T, const Hkl_Sf_List_Type& Reflex, const Atom_List_Type& Atm) {
    const int n_refl = std::min(detail::Refl_Count(Reflex), T.N_Refl);
    const int n_atoms = std::min(TSML_Atoms::Atom_Count(Atm), T.N_Atoms);
    for (int i = 1; i <= n_refl; ++i) {
        const float s2 = Reflex.Reflections[i - 1].S * Reflex.Reflections[i - 1].S;
        float* row = T.OTF.data() + T.at(1, i);
        for (int j = 0; j < n_atoms; ++j) row[j] = Atm.Atoms[j].Occ * std::exp(-Atm.Atoms[j].Biso * s2);
    }
}

namespace {

// Cosine and sine sums of one atom at reflection i over the reduced operators; the same arithmetic,
// in the same order, as the loop over atoms of Calc_Table_AB, so that an update equals a full pass.
inline void atom_sums(const SF_Tables& T, int i, const Atom_Type& a, bool aniso, bool centre, float& cs, float& sn) {
    float c = 0.0f, s = 0.0f;
    const Hkl3* hr = T.HR.data() + T.op_at(1, i);
    const float* ht = T.HTR.data() + T.op_at(1, i);
    for (int k = 0; k < T.N_Ops; ++k) {
        const float arg = float(hr[k][0]) * a.X[0] + float(hr[k][1]) * a.X[1] + float(hr[k][2]) * a.X[2] + ht[k];
        float sk, ck;
        Sincos_Cycles(arg, sk, ck);
        const float tk = aniso ? Aniso_Factor(a, hr[k]) : 1.0f;
        c += tk * ck;
        if (!centre) s += tk * sk;
    }
    cs = c;
    sn = s;
}

} // namespace

void Calc_Atom_AB(SF_Tables& T, int j, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp) {
    const Atom_Type& a = Atm.Atoms[j - 1];
    const bool aniso = Is_Aniso(a);
    const bool centre = Grp.Centric_Code == 2;
    for (int i = 1; i <= T.N_Refl; ++i) atom_sums(T, i, a, aniso, centre, T.Ajh[T.at(j, i)], T.Bjh[T.at(j, i)]);
}

namespace {

// One operator's terms added to the cosine and sine sums of every atom of one reflection.
void accumulate_operator(int n, const float* __restrict x, const float* __restrict y, const float* __restrict z,
                         const float* __restrict tk, float h0, float h1, float h2, float ht, float* __restrict aj,
                         float* __restrict bj) {
    for (int j = 0; j < n; ++j) {
        float sk, ck;
        Sincos_Cycles(h0 * x[j] + h1 * y[j] + h2 * z[j] + ht, sk, ck);
        aj[j] += tk[j] * ck;
        bj[j] += tk[j] * sk;
    }
}

} // namespace

void Calc_Table_AB(SF_Tables& T, int N_Refl, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp) {
    std::fill(T.Ajh.begin(), T.Ajh.end(), 0.0f);
    std::fill(T.Bjh.begin(), T.Bjh.end(), 0.0f);
    const int n_refl = std::clamp(N_Refl, 0, T.N_Refl);
    const int n = std::min(TSML_Atoms::Atom_Count(Atm), T.N_Atoms);
    const bool centre = Grp.Centric_Code == 2;
    // Coordinates by axis and the anisotropic factors of one operator, so that the loop over atoms
    // runs on contiguous arrays.
    std::vector<float>& w = T.Work;
    w.assign(static_cast<std::size_t>(4) * n, 1.0f);
    float* x = w.data();
    float* y = x + n;
    float* z = y + n;
    float* tk = z + n;
    std::vector<int>& aniso = T.Work_Index;
    aniso.clear();
    for (int j = 0; j < n; ++j) {
        x[j] = Atm.Atoms[j].X[0], y[j] = Atm.Atoms[j].X[1], z[j] = Atm.Atoms[j].X[2];
        if (Is_Aniso(Atm.Atoms[j])) aniso.push_back(j);
    }
    for (int i = 1; i <= n_refl; ++i) {
        float* aj = T.Ajh.data() + T.at(1, i);
        float* bj = T.Bjh.data() + T.at(1, i);
        for (int k = 1; k <= T.N_Ops; ++k) {
            const Hkl3 hr = T.HR[T.op_at(k, i)];
            const float ht = T.HTR[T.op_at(k, i)];
            for (int j : aniso) tk[j] = Aniso_Factor(Atm.Atoms[j], hr);
            const float h0 = float(hr[0]), h1 = float(hr[1]), h2 = float(hr[2]);
            accumulate_operator(n, x, y, z, tk, h0, h1, h2, ht, aj, bj);
        }
    }
    // With the centre at the origin the sine sums vanish with the inverted half of the operators.
    if (centre) std::fill(T.Bjh.begin(), T.Bjh.end(), 0.0f);
}

namespace {

// Partial sums of block b at reflection i.
void block_sums(SF_Tables& T, int i, int b, bool neutron, bool centre) {
    const int j0 = b * SF_Tables::Block_Atoms;
    const int j1 = std::min(T.N_Atoms, j0 + SF_Tables::Block_Atoms);
    const std::size_t base = T.at(1, i);
    const float* otf = T.OTF.data() + base;
    const float* aj = T.Ajh.data() + base;
    const float* bj = T.Bjh.data() + base;
    float pa = 0.0f, pb = 0.0f;
    // An absorbing nucleus's imaginary length enters as f'' does; the real lengths keep their own loop.
    const bool absorbing = neutron && std::any_of(T.AFPP.begin() + j0, T.AFPP.begin() + j1,
                                                  [](float v) { return v != 0.0f; });
    if (neutron && !absorbing) {
        for (int j = j0; j < j1; ++j) {
            const float w = otf[j] * T.AFP[j];
            pa += w * aj[j];
            pb += w * bj[j];
        }
    } else if (neutron) {
        for (int j = j0; j < j1; ++j) {
            pa += otf[j] * (T.AFP[j] * aj[j] - T.AFPP[j] * bj[j]);
            pb += otf[j] * (T.AFP[j] * bj[j] + T.AFPP[j] * aj[j]);
        }
    } else {
        const float* f = T.AF0.data() + base;
        if (centre) {
            for (int j = j0; j < j1; ++j) {
                pa += otf[j] * f[j] * aj[j];
                pb += otf[j] * T.AFPP[j] * aj[j];
            }
        } else {
            for (int j = j0; j < j1; ++j) {
                pa += otf[j] * (f[j] * aj[j] - T.AFPP[j] * bj[j]);
                pb += otf[j] * (f[j] * bj[j] + T.AFPP[j] * aj[j]);
            }
        }
    }
    const std::size_t at = static_cast<std::size_t>(i - 1) * T.N_Blocks + b;
    T.Part_A[at] = pa;
    T.Part_B[at] = pb;
}

void totals(SF_Tables& T, Hkl_Sf_List_Type& Reflex, bool neutron, bool centre) {
    for (int i = 1; i <= T.N_Refl; ++i) {
        const float* pa = T.Part_A.data() + static_cast<std::size_t>(i - 1) * T.N_Blocks;
        const float* pb = T.Part_B.data() + static_cast<std::size_t>(i - 1) * T.N_Blocks;
        float a = 0.0f, b = 0.0f;
        for (int k = 0; k < T.N_Blocks; ++k) {
            a += pa[k];
            b += pb[k];
        }
        // + 0 keeps a forbidden reflection at +0, never -0.
        a = T.Centring[i - 1] * a + 0.0f;
        b = T.Centring[i - 1] * b + 0.0f;
        auto& r = Reflex.Reflections[i - 1];
        // Real lengths at a centre give a real F; an absorbing nucleus gives it an imaginary part.
        if (neutron && centre && b == 0.0f) {
            r.F_Real = a;
            r.F_Imag = 0.0f;
            r.F_Calc = std::abs(a);
            r.Phase = a >= 0.0f ? 0.0f : 180.0f;
            continue;
        }
        r.F_Real = a;
        r.F_Imag = b;
        r.F_Calc = std::sqrt(a * a + b * b);
        r.Phase = Phase_Degrees(a, b);
    }
}

void full_sum(SF_Tables& T, Hkl_Sf_List_Type& Reflex, bool neutron, int code) {
    const bool centre = code == 2;
    for (int i = 1; i <= T.N_Refl; ++i)
        for (int b = 0; b < T.N_Blocks; ++b) block_sums(T, i, b, neutron, centre);
    T.Part_Kernel = neutron ? "NUC" : "XRA";
    totals(T, Reflex, neutron, centre);
}

} // namespace

void Sum_SF_Xray_Electron(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type&, int Centric_Code) {
    full_sum(T, Reflex, false, Centric_Code);
}

void Sum_SF_Neutron(SF_Tables& T, Hkl_Sf_List_Type& Reflex, const Atom_List_Type&, int Centric_Code) {
    full_sum(T, Reflex, true, Centric_Code);
}

void Sum_SF_Changed(SF_Tables& T, Hkl_Sf_List_Type& Reflex, bool Neutron, int Centric_Code,
                    std::span<const int> Changed_Atoms) {
    if (T.Part_Kernel != (Neutron ? "NUC" : "XRA")) {
        full_sum(T, Reflex, Neutron, Centric_Code);
        return;
    }
    std::vector<int>& blocks = T.Work_Index;
    blocks.clear();
    for (int j : Changed_Atoms) blocks.push_back((j - 1) / SF_Tables::Block_Atoms);
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    const bool centre = Centric_Code == 2;
    for (int i = 1; i <= T.N_Refl; ++i)
        for (int b : blocks) block_sums(T, i, b, Neutron, centre);
    totals(T, Reflex, Neutron, centre);
}

} // namespace TSML_SFac_Tables
