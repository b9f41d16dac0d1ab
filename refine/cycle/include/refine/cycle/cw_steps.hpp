// The two halves of a constant-wavelength powder pattern in one least-squares cycle: the reflection
// step (position, widths, structure factor, corrections and the stored derivative vector of one
// reflection) and the profile step (the calculated intensity of one point, its derivative vector and
// its share of the normal equations). The reflection step runs once per reflection on one thread and
// may write engine state; the profile step writes only YC(i, n) and VAR(i, n) of its point and the
// thread's Point_Work, so that the points of a pattern may be shared among threads.
#pragma once

#include <string>
#include <vector>

#include "refine/cycle/cycle_work.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Reflection ir of pattern n. errG and errL are set to -1 when a negative Gaussian or Lorentzian
// squared width had to be fixed (and left alone otherwise); the listing line is written once per
// reflection and cycle.
void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);

// Point i of pattern n at abscissa x (TXV(i, n)), over the reflections pw.KR_First..pw.KR_Last
// (none when KR_First is 0 or above KR_Last). Writes YC(i, n), VAR(i, n) when Iwg is 1, pw.DERIV and,
// unless |Job| >= 2, adds the point to pw.Acc.
void Profile_Normal_Matrix_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                              float x);

// The same for the m points pts (ascending) of a part of a chunk, the reflections first[q]..last[q]
// reaching point pts[q], peak by peak over the points (the same numbers as point by point). False,
// with nothing done, when the part is not for this form: more than Part_Max_Points points, a peak
// not copied by the point loop or of a profile other than 7 and 12.
inline constexpr int Part_Max_Points = 64;
bool Profile_Part_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int n, const int* pts,
                     const int* first, const int* last, int m);

// What the point step reads of reflection k of pattern n (Reflection_Work::Items holds them copied).
Reflection_Work::Point_Items CW_Point_Items(const Engine_State& st, const Reflection_Work& rw, int k, int n);

// The end of every pattern kind's point step once the Bragg sum of point i is known: the background
// derivatives into the point's derivative row (laid out as pw.DERIV, at least MAXS + 1 floats), YC(i, n)
// = sum and, unless |Job| >= 2, the weight by Iwg and the point's share of the normal equations (a point
// whose weight is not positive adds nothing).
void Finish_Profile_Point(Engine_State& st, Point_Work& pw, int i, int n, float x, float sum, float* row);
// d(background)/d(parameter) of point i (abscissa x) of pattern n into deriv (entry j at deriv[j - 1]).
void Background_Derivatives(const Engine_State& st, Point_Work& pw, int i, int n, float x, float* deriv);
// The derivatives of Background_Derivatives depend on the point alone (not on refined values), so that
// they may be kept from one cycle to the next.
bool Background_Basis_Fixed(const Engine_State& st, int n);
// Profile matching: the background's derivatives at point i less the apportioned peaks' response to the
// background there (Run_Records::Partition_Held), so that its equations see what the partition does.
inline void Partition_Background_Response(const Engine_State& st, int n, int i, float* deriv) {
    const auto& h = st.Rec.Partition_Held;
    if (n < 1 || std::size_t(n) > h.size()) return;
    const auto& r = h[std::size_t(n - 1)];
    const std::size_t nb = r.Codes.size();
    if (nb == 0 || i < 1 || std::size_t(i) * nb > r.Response.size()) return;
    const float* row = r.Response.data() + std::size_t(i - 1) * nb;
    for (std::size_t b = 0; b < nb; ++b) deriv[r.Codes[b] - 1] -= row[b];
}

// The texts of the two width lines of the reflection step (calculation modes keep their own).
struct CW_Width_Texts {
    const char* gauss = " => Square of FWHM(G) < 0 at 2theta: ";
    const char* gauss_fix = " -> Fixing to HG=1.0e-10";
    const char* lor = " => Lorentzian FWHM < 0 at 2theta: ";
    const char* lor_fix = " -> Fixing to HL=1.0e-10";
};
void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL,
                         const CW_Width_Texts& texts);

// The reflection step's listing lines on this thread: written at once, or kept with their reflection
// numbers while CW_Held_Lines is set, for the caller to write in reflection order.
struct CW_Held_Line {
    int ir = 0;
    std::string text;
};
inline thread_local std::vector<CW_Held_Line>* CW_Held_Lines = nullptr;

// Whether Calc_Reflections_CW may run for the reflections up to last_refl of pattern n on several
// threads at once, once the cycle's first reflections made the phases' roles (Roles_Ready; they are
// only read after): every contributing phase has plain crystal structure factors without objects
// (or is profile matched), a known profile and no path to a stop, so that the step writes only what
// belongs to its reflection.
bool CW_Reflections_Parallel_Safe(const Engine_State& st, int n, int last_refl);
bool CW_Reflection_Roles_Ready(const Engine_State& st, const Reflection_Work& rw, int n);

// The derivative of the unit-FWHM triple pseudo-Voigt sum of ps (profile 4) by quantity j: 1 eta,
// 2 the low-satellite weight, 3 the high-satellite weight, 4 the offset. Any other j leaves result.
void Triple_PV_Derivative(const Peak_Profile_State& ps, int j, float& result);

} // namespace refine
