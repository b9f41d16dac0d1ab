// The steps of the calculation modes for simple constant-wavelength patterns, and the choice of the
// step pair of a pattern. The modes run the general steps' code: on the patterns the set-up gives
// them, every feature the general steps evaluate is either absent (and so costs nothing there) or
// would change the numbers if left out, so the modes keep only their own checks and width texts.
#include <cmath>

#include "refine/cycle/pattern_steps.hpp"
#include "refine/state/reflection_code.hpp"

namespace refine {

namespace {

// The texts of the width lines of modes 1 and 5.
constexpr CW_Width_Texts Texts_1_5{" => Square of FWHM(G) < 0 at 2theta: ", "  Fixing to HG=1.0e-10",
                                   " => Lorentzian FWHM <0 at 2theta: ", "  Fixing to HL=1.0e-10"};

[[noreturn]] void illegal_profile(Engine_State& st) {
    Stop_Warning_Message(st.Msg, " Illegal profile function request", 1);
    throw Fatal_Stop(" Illegal profile function request");
}

int phase_of(const Engine_State& st, int ir, int n) { return Unpack_Reflection_Code(st.Dyn.IREFS(ir, n)).phase; }

bool contributes(const Engine_State& st, int ph, int n) {
    return ph >= 1 && ph <= st.Ctl.NPHASE && st.PP.Contrib(ph, n) != 0;
}

} // namespace

void Calc_Reflections_CW_1_5(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    const int ph = phase_of(st, ir, n);
    if (!contributes(st, ph, n)) return;
    const int npr = st.PP.Npr(ph, n);
    if (npr != 5 && npr != 7 && npr != 12) illegal_profile(st);
    Calc_Reflections_CW(st, rw, ir, n, errG, errL, Texts_1_5);
}

void Profile_Normal_Matrix_CW_1_5(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                                  float x) {
    Profile_Normal_Matrix_CW(st, rw, pw, i, n, x);
}

void Calc_Reflections_CW_10up(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    const int ph = phase_of(st, ir, n);
    if (!contributes(st, ph, n)) return;
    if (st.PP.Npr(ph, n) != 7) illegal_profile(st);
    Calc_Reflections_CW(st, rw, ir, n, errG, errL);
}

void Profile_Normal_Matrix_CW_10up(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                                   float x) {
    Profile_Normal_Matrix_CW(st, rw, pw, i, n, x);
}

float Profile_Value_CW_1_5(const Engine_State& st, Peak_Profile_State& ps, int n, int npr, float q) {
    if (npr != 5 && npr != 7 && npr != 12) {
        Stop_Warning_Message(st.Msg, " Illegal profile function request", 1);
        throw Fatal_Stop(" Illegal profile function request");
    }
    static const Profile_Work none;
    return Profile_Value(none, ps, n, npr, q, ps.Peak_Pos, st.Msg);
}

Point_Loop_Steps TOF_Steps() { return {Calc_Reflections_TOF, Profile_Normal_Matrix_TOF, {}}; }
Point_Loop_Steps ED_Steps() { return {Calc_Reflections_ED, Profile_Normal_Matrix_ED, {}}; }
Point_Loop_Steps CW_1_5_Steps() { return {Calc_Reflections_CW_1_5, Profile_Normal_Matrix_CW_1_5, {}}; }
Point_Loop_Steps CW_10up_Steps() { return {Calc_Reflections_CW_10up, Profile_Normal_Matrix_CW_10up, {}}; }

Point_Loop_Steps Pattern_Steps(const Engine_State& st, int n) {
    switch (st.Pat.Uni(n)) {
    case 1: return TOF_Steps();
    case 2: return ED_Steps();
    default: break;
    }
    switch (st.Pat.Calc_Mode(n)) {
    case 1:
    case 5: return CW_1_5_Steps();
    case 10:
    case 11:
    case 15: return CW_10up_Steps();
    default: return CW_Steps();
    }
}

} // namespace refine
