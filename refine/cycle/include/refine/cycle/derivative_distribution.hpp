// The share of one reflection's stored derivatives that reaches one point of the pattern: each
// refined parameter's stored derivative times the point's weight and the relative derivative of the
// profile by the quantity through which that parameter acts (Gaussian or Lorentzian width, eta,
// position, asymmetry). Profiles built from the Thompson-Cox-Hastings widths take the TCH variant,
// the pseudo-Voigt of code 12 the PV variant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "refine/cycle/peak_profile.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// How a refined parameter acts on the profile at a reflection of one phase in one pattern.
enum class Deriv_Role : std::uint8_t {
    Intensity,   // factor 1
    Gauss_Width, // U, V, W (and of the second wavelength), GauSiz, D-HG^2, Del_U/sig1
    Strain,      // the fifteen anisotropic strain coefficients
    Lor_Tan,     // X: Lorentzian width through tan(theta)
    Lor_Width,   // Y, the Lorentzian size terms, D-HL, Del_Y/gam2
    Position,    // cell, propagation vectors, zero and shifts, Shft_ref
    Eta,         // PV variant: Shape1, X, LorStr, D-HL, Del_Y/gam2
    Lor_Strain,  // TCH variant: LorStr
    // Profiles other than 7 and 12 (Build_Generic_Roles):
    Right_Width,  // split pseudo-Voigt: Ur, Vr, Wr (the right half's squared width)
    Both_Width,   // split pseudo-Voigt: GauSiz and strain, in both halves' squared widths
    Extra_Left,   // split pseudo-Voigt: item 41, left width when 2theta' <= 90
    Extra_Right,  // split pseudo-Voigt: item 42, right width when 2theta' > 90
    Eta_Right,    // split pseudo-Voigt: Etar0, Xr
    Sat_Low,      // triple pseudo-Voigt: X, the low-satellite weight
    Sat_High,     // triple pseudo-Voigt: Y, the high-satellite weight
    Sat_High_Tan, // triple pseudo-Voigt: D_L, the high-satellite weight through tan(theta)
    Sat_Offset,   // triple pseudo-Voigt: S_L, the offset through tan(theta) in degrees
    None,         // no effect on this profile: factor 0
    Asym_SL,     // the rows below hold only while the asymmetry correction applies
    Asym_DL,
    Asym_Fa,
    Asym_Fb,
    Count
};

enum class Deriv_Variant { TCH, PV, Generic };

using Role_Factors = std::array<float, std::size_t(Deriv_Role::Count)>;

// The Gaussian asymmetry correction of a peak at z = Delta/H: A = 1 - P with
// P = (Asy3 Fa + Asy4 Fb)/tan 2theta + (Asy1 Fa + Asy2 Fb)/tan theta, held at 1.0E-4 when not positive
// (then dA/dz is 0 and the asymmetry parameters have no effect).
struct Gauss_Asymmetry {
    float Fa = 0, Fb = 0, P = 0, A = 1, dA_dz = 0;
    bool Held = false;
};
Gauss_Asymmetry Gauss_Asymmetry_Factor(float z, float asy1, float asy2, float asy3, float asy4, float tan_theta,
                                       float tan_2theta);

// Bit 0 of the TCH option flags: the Lorentzian size terms are distributed elsewhere.
inline constexpr int Deriv_Skip_Lor_Size = 1;

// The roles of parameters 1..MAXS for one (phase, pattern), resolved once: the row order of the
// tables is kept (the last matching row wins). Off holds the roles without the asymmetry rows, On
// with them; the five special-reflection items are put in per reflection.
struct Derivative_Roles {
    Deriv_Variant Variant = Deriv_Variant::TCH;
    int Phase = 0, Pattern = 0;
    std::vector<Deriv_Role> Off, On; // index 0..MAXS, element 0 unused
    // The same split for speed: runs [first, last] of intensity parameters, and the others one by one.
    struct Split {
        std::vector<std::pair<int, int>> Intensity_Runs;
        std::vector<int> Others;
        std::uint32_t Roles = 0; // bit r: some parameter takes role r
    };
    Split Split_Off, Split_On;
    void finish(); // builds the splits from Off and On
};

Derivative_Roles Build_Derivative_Roles(const Engine_State& st, int phase, int n, Deriv_Variant variant,
                                        int options = 0);
// The roles for the other profile codes (npr the phase's profile in pattern n).
Derivative_Roles Build_Generic_Roles(const Engine_State& st, int phase, int n, int npr);

// deriv[j - 1] += stored[(j - 1) stride] w f(role of j) for j = 1..MAXS: the common last step of every
// variant. The special items of the class at base take their role unless an asymmetry row claimed them.
// plan, when given, is the reflection's Plan_Role_Factors: with no special item and finite factors the
// terms go to its parameters alone (the same sums).
void Distribute_Role_Factors(const Engine_State& st, const Derivative_Roles& roles, bool asym_on,
                             const float* stored, std::ptrdiff_t stride, float* deriv, int base, float w,
                             const Role_Factors& f, const std::uint16_t* plan = nullptr);

// The parameters one reflection's point terms reach, made once from its stored derivatives: the
// intensity runs and the other parameters of its roles, less those whose stored derivative is zero
// (their terms add nothing: the phases' own parameters of the other phases). plan holds the number of
// runs, the number of others, the runs (first, last) and the others; at most Plan_Size(maxs) entries.
constexpr std::size_t Plan_Size(int maxs) { return 3 * std::size_t(maxs > 0 ? maxs : 0) + 2; }
void Plan_Role_Factors(const Derivative_Roles& roles, bool asym_on, const float* stored, int maxs,
                       std::uint16_t* plan);

// What the TCH variant reads of the reflection.
struct TCH_Reflection {
    float HG = 0, HL = 0, H = 0; // HALFG, HALFL, REFS(., 1)
    float Strain_Fwhm = 0, Tan_Theta = 0;
    // dH/dHG, dH/dHL, deta/dHG, deta/dHL when the caller has them (else formed from HG, HL, H).
    const float* Slopes = nullptr;
};

// The variants over explicit storage: stored entry j of the reflection at stored[(j - 1) stride],
// the point's derivative j at deriv[j - 1]. omega is the profile value, asym the asymmetry factor of
// the peak (w already holds A): the factors are the relative derivatives of Omega A, the asymmetry
// factor's dependence on the width and position included.
void Distribute_Derivatives_TCH(const Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, const TCH_Reflection& r, const float* stored, std::ptrdiff_t stride,
                                float* deriv, int base, float w, float omega, const Gauss_Asymmetry& asym,
                                const std::uint16_t* plan = nullptr);
void Distribute_Derivatives_PV(const Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, const float* stored, std::ptrdiff_t stride, float* deriv, int base, float w,
                               float omega, const Gauss_Asymmetry& asym, const std::uint16_t* plan = nullptr);

// The planned TCH terms of a part of the pattern (at most Max_Points points whose derivative rows lie
// side by side), kept as coefficients w f(role) by peak, role and point while the peaks are taken, and
// entered at the end as small dense products with the peaks' stored derivatives, each sum over the
// peaks formed in vector registers: the long intensity runs by blocks of points and parameters, the
// single parameters (and short runs) by blocks of parameters and points. The peaks of one phase and
// asymmetry state share their roles and form one product. Only the order of the sums differs from the
// terms taken point by point.
struct TCH_Part_Terms {
    static constexpr int Max_Points = 64;
    float* Rows = nullptr;      // derivative j - 1 of point q at Rows[q Row_Stride + j - 1]
    std::size_t Row_Stride = 0;
    int Points = 0, Kmin = 0, Peaks = 0, Maxs = 0;
    int Col = 0; // floats of one role's coefficients of a peak: the points, padded
    struct Group {
        const Derivative_Roles* Roles = nullptr;
        bool Asym_On = false;
        std::uint32_t Mask = 0;         // the roles with coefficients (bit r for role r)
        int Slots = 0;                  // their number
        std::vector<std::uint8_t> Mark; // by parameter: 1 an intensity term, 2 a single parameter's
        std::vector<std::uint16_t> Marked; // the last plan marked (the next ones are mostly the same)
    };
    std::vector<Group> Groups;
    int Group_Count = 0;
    // By peak (k - Kmin): the offset of its coefficients in C (-1: none), its group, its derivatives.
    std::vector<int> Block, Group_Of;
    std::vector<const float*> Stored;
    std::vector<float> C;
    std::size_t Used = 0;
    std::vector<float> Packed, Out; // scratch of TCH_Part_Finish
    std::vector<int> Peak_List, At, Cols, Slots;
};

// A part of m points (m <= Max_Points) reached by peaks kmin..kmax; rows as in TCH_Part_Terms, zero or
// holding terms already.
void TCH_Part_Begin(TCH_Part_Terms& t, float* rows, std::size_t row_stride, int m, int kmin, int kmax, int maxs);
// Adds the gathered terms into the rows (the batch holding the part's peaks flushed first).
void TCH_Part_Finish(TCH_Part_Terms& t);

// The TCH terms of one peak at several points, gathered in the order of the points and distributed
// together: the factors of eight points at a time in vector registers (each lane the operations of
// Distribute_Derivatives_TCH on its point, so the same numbers; the divisions of several points no
// longer wait on each other), then each point's terms in turn. With a part (Part set, the peak's
// Part_Peak and each point's Q given), the planned points' terms go to the part's coefficients.
struct TCH_Peak_Batch {
    static constexpr int Max = 64;
    // The peak's items.
    float H = 0, HGd = 0, dH_dHG = 0, dH_dHL = 0, deta_dHG = 0, deta_dHL = 0, Hss = 0, Tann = 0, Xi = 0;
    bool Asym_On = false;
    bool Asym_Rows = true; // some parameter takes an asymmetry row (else dSL, dDL need not be stored)
    const Derivative_Roles* Roles = nullptr;
    const float* Stored = nullptr;
    const std::uint16_t* Plan = nullptr;
    int Base = 0;
    TCH_Part_Terms* Part = nullptr;
    int Part_Peak = -1; // the peak's k - Kmin of the part
    // Each point's. While Plain_Asym holds, every point so far has no asymmetry factor (A 1, its
    // derivative, Fa, Fb 0, not held) and A, dA_dz, Delta, Fa, Fb, Held are not stored.
    int Count = 0;
    bool Plain_Asym = true;
    alignas(32) float Omega[Max], A[Max], dA_dz[Max], Delta[Max], dPos[Max], dH[Max], dEta[Max], dSL[Max], dDL[Max];
    alignas(32) float Fa[Max], Fb[Max], W[Max];
    alignas(32) std::int32_t Held[Max];
    float* Target[Max]; // the point's derivatives (element j - 1 for parameter j); with a part, set from Q
    std::int32_t Q[Max];  // with a part, the point's row in it
    // The factors by role (rows of roles no TCH peak takes stay zero) and, by point, the roles whose
    // factor is not finite.
    alignas(32) float F[std::size_t(Deriv_Role::Count)][Max] = {};
    std::uint32_t Bad[Max] = {};
};

// The peak's items as Distribute_Derivatives_TCH takes them (stored with stride 1, xi the phase's
// LorStr); the points of the peak before it are distributed first.
void TCH_Batch_Begin_Peak(const Engine_State& st, TCH_Peak_Batch& b, const Derivative_Roles& roles,
                          const Peak_Profile_State& ps, int n, const TCH_Reflection& r, const float* stored, int base,
                          const std::uint16_t* plan, float xi, int part_peak = -1);
// The terms of the points added so far into their derivatives, in the order they were added; the
// peak's items stay.
void TCH_Batch_Flush(const Engine_State& st, TCH_Peak_Batch& b);
// A point of the peak, its derivatives at deriv; a full batch is distributed first.
// The points so far given the fields that Plain_Asym leaves out.
void TCH_Batch_Fill_Plain(TCH_Peak_Batch& b);
inline void TCH_Batch_Add_Point(const Engine_State& st, TCH_Peak_Batch& b, float* deriv, const Peak_Profile_State& ps,
                                float w, float omega, const Gauss_Asymmetry& asym, int q = -1) {
    if (b.Count == TCH_Peak_Batch::Max) TCH_Batch_Flush(st, b);
    if (b.Plain_Asym) TCH_Batch_Fill_Plain(b);
    const int i = b.Count++;
    b.Omega[i] = omega;
    b.A[i] = asym.A;
    b.dA_dz[i] = asym.dA_dz;
    b.Delta[i] = ps.Delta;
    b.dPos[i] = ps.dOmega_dPos;
    b.dH[i] = ps.dOmega_dH;
    b.dEta[i] = ps.dOmega_dEta;
    b.dSL[i] = ps.dOmega_dSL;
    b.dDL[i] = ps.dOmega_dDL;
    b.Fa[i] = asym.Fa;
    b.Fb[i] = asym.Fb;
    b.W[i] = w;
    b.Held[i] = asym.Held ? -1 : 0;
    b.Target[i] = deriv;
    b.Q[i] = q;
}

// The forms over the engine's overlap ring: DERIV(j) += DERSTO(slot, j) w f_j for j = 1..MAXS. ps carries the reflection's profile outputs
// (dOmega_* fields, Delta, Asym_On, Phase_Now); refl indexes HALFG, HALFL and REFS of pattern n;
// base is the reflection's special-class item offset (0 for none); A the asymmetry factor, Fa and Fb
// its terms; options as Deriv_Skip_Lor_Size. The asymmetry factor's own derivative is formed from the
// phase's Asy1..Asy4 and TANN(slot), TANN2(slot).
void Distribute_Derivatives_TCH(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, int refl, int slot, int base, float w, float omega, float Fa, float Fb,
                                float A);
void Distribute_Derivatives_TCH(Engine_State& st, const Peak_Profile_State& ps, int n, int refl, int slot,
                                int base, float w, float omega, float Fa, float Fb, float A, int options);

// The same for the pseudo-Voigt of code 12; P is the asymmetry sum (A = 1 - P), H is ps.Fwhm.
void Distribute_Derivatives_PV(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, int slot, int base, float w, float omega, float Fa, float Fb, float P,
                               float A);
void Distribute_Derivatives_PV(Engine_State& st, const Peak_Profile_State& ps, int n, int slot, int base,
                               float w, float omega, float Fa, float Fb, float P, float A);

} // namespace refine
