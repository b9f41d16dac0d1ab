// The corrected peak position of a reflection, one rule for every kind of pattern.
#include "refine/cycle/peak_position.hpp"

#include <cmath>

#include "math/trigonometry.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr float Rad_Deg = static_cast<float>(TSML_Maths::Rad_To_Deg);

} // namespace

float Cw_Peak_Position(const Engine_State& st, int n, int ph, float pos, float tth) {
    const auto& P = st.Pat;
    const auto& pp = st.PP.Prof_Par;
    float z = Pattern_Zero(P, n), cs = P.Glb_Par(Glb::SyCos, n), sn = P.Glb_Par(Glb::SySin, n);
    if (ph >= 1 && ph <= st.PP.Ph_Shift.extent(1) && st.PP.Ph_Shift(ph, n) != 0) {
        z += pp(ph, Prof::Zero_Ph, n);
        cs += pp(ph, Prof::SyCos_Ph, n);
        sn += pp(ph, Prof::SySin_Ph, n);
    }
    // SyCos follows cos 2θ on a transmission (perpendicular) geometry, cos θ on reflection.
    const float Xd = P.GEOM_FLAG(n) != 0 ? std::cos(tth) : std::cos(0.5f * tth);
    return pos + z + sn * std::sin(tth) + cs * Xd;
}

float Peak_Position(const Engine_State& st, int n, int ph, int k) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const float pos = D.REFS(k, Refs::Position, n), d = D.REFS(k, Refs::Sin2_Or_D, n);
    const float zero = Pattern_Zero(P, n), dtt2 = P.Glb_Par(Glb::Dtt2, n) + P.Dtt2_i(n);
    switch (P.Uni(n)) {
    case 1: return st.PP.Npr(ph, n) == 10 ? pos : zero + pos + dtt2 * d * d;
    case 2: return d != 0.0f ? zero + pos + dtt2 / (d * d) : zero + pos;
    default: return Cw_Peak_Position(st, n, ph, pos, pos / Rad_Deg);
    }
}

} // namespace refine
