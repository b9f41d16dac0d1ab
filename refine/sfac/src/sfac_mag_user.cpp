// The user-supplied conical magnetic model: every atom of the cell listed, a moment on a cone of
// half-angle Phic about one axis (the first atom's Phi and Theta); the axial part scatters on the
// fundamentals, the rotating part on the satellites. No symmetry operators, no magnetic matrices.
#include <cmath>
#include <vector>

#include "magnetic_kernel_parts.hpp"
#include "refine/sfac/sfac_dispatch.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using namespace mag_kernel;

// The cone axis of each phase in fractional components and its derivatives, prepared once per cycle.
struct Cone_Axis_Record {
    // A null owner matches no state, so the first use of a phase builds its axis.
    const Engine_State* owner = nullptr;
    V3 n{}, dn_phi{}, dn_theta{};
};
thread_local std::vector<Cone_Axis_Record> Cone_Axis;

// The nine entries per phase hold the matrix column by column: row i, column k sits at 1 + i + 3k,
// so i = 1, k = 2 reads entry 8.
V3 to_fractional(const Engine_State& st, int ph, const V3& v) {
    V3 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += double(st.Ph.Phase_Orth_Cr(1 + i + 3 * k, ph)) * v[std::size_t(k)];
    return r;
}

} // namespace

void Sfac_Mag_User(Engine_State& st, const Sfac_Call& c, std::optional<int> vector_index, float& result) {
    result = 0.0f;
    const int ph = c.ph;
    Sfac_Mag_Options o;
    o.vector_index = vector_index;
    const int k = Reflection_Vector(st, c, o);
    const int eps = Eps_Sign(st, ph, k);
    // Written as a negated comparison so that a NaN s2 also leaves here, with the result already
    // zero; it keeps near-null vectors from the division by Hn below.
    if (!(c.s2 >= Null_S2) || c.nat < 1) return;
    const auto& a = st.At.Atom_Par;

    if (Cone_Axis.size() < std::size_t(ph)) Cone_Axis.resize(std::size_t(ph));
    Cone_Axis_Record& ax = Cone_Axis[std::size_t(ph - 1)];
    // Prepare_Phase stands on the left so that it runs at every call; the owner test then rebuilds
    // the axis when another state uses this thread's record.
    if (Prepare_Phase(st, ph, c.offset, c.nat, 8) || ax.owner != &st) {
        const int i1 = c.offset + 1;
        const auto axis = Cone_View(a, i1);
        const double P = Deg * axis[Cone::Axis_Phi], T = Deg * axis[Cone::Axis_Theta];
        ax.owner = &st;
        ax.n = to_fractional(st, ph, {std::sin(T) * std::cos(P), std::sin(T) * std::sin(P), std::cos(T)});
        // The angles are in degrees, so each derivative carries Deg. With Phi = 0 and Theta = 90
        // the axis is Cartesian x and this vector is (0, Deg, 0) before conversion.
        ax.dn_phi = to_fractional(st, ph, {-Deg * std::sin(P) * std::sin(T), Deg * std::cos(P) * std::sin(T), 0.0});
        ax.dn_theta = to_fractional(st, ph, {Deg * std::cos(P) * std::cos(T), Deg * std::sin(P) * std::cos(T), -Deg * std::sin(T)});
    }

    const double s2 = c.s2, Hn = 2.0 * std::sqrt(s2);
    const V3 H{c.H[0], c.H[1], c.H[2]};
    const double cosA = (H[0] * ax.n[0] + H[1] * ax.n[1] + H[2] * ax.n[2]) / Hn;
    // With H along the axis (cosA = 1) a fundamental gets 0 and a satellite 0.5; with H
    // perpendicular they get 1 and 0.25. The fabs stops rounding in cosA from giving a negative
    // intensity.
    const double FA = k == 0 ? std::fabs(1.0 - cosA * cosA) : (1.0 + cosA * cosA) / 4.0;

    // The buffers keep their capacity between calls. Refilling them with zeros matters, because an
    // atom skipped for want of a form factor must add nothing in the derivative pass.
    thread_local std::vector<double> cs, sn, Kj, Cj, Sj;
    cs.assign(std::size_t(c.nat), 0.0);
    sn.assign(cs.size(), 0.0);
    Kj.assign(cs.size(), 0.0);
    Cj.assign(cs.size(), 0.0);
    Sj.assign(cs.size(), 0.0);
    double Re = 0.0, Im = 0.0;
    for (int j = 1; j <= c.nat; ++j) {
        const int i = c.offset + j;
        const auto cn = Cone_View(a, i);
        const std::size_t u = std::size_t(j - 1);
        double ff = 0.0;
        if (!Mag_Form_Factor(st, c.n, i, s2, ff)) continue;
        // A half-angle of 0 leaves only the axial part and one of 90 only the rotating part.
        const double cone = k == 0 ? std::cos(Deg * cn[Cone::Phic]) : std::sin(Deg * cn[Cone::Phic]);
        const double mph = k == 0 ? 0.0 : eps * cn[Cone::Phase];
        const double phi =
            Two_Pi * (c.ihkl[0] * cn[Atom::X] + c.ihkl[1] * cn[Atom::Y] + c.ihkl[2] * cn[Atom::Z] + mph);
        cs[u] = std::cos(phi);
        sn[u] = std::sin(phi);
        // Kj includes the occupancy but not the moment, so the moment derivative can use it
        // directly.
        Kj[u] = float(Q_Full * std::exp(-s2 * cn[Atom::Biso]) * cn[Atom::Occ] * ff);
        Cj[u] = Kj[u] * cone * cn[Cone::Mom] * cs[u];
        Sj[u] = Kj[u] * cone * cn[Cone::Mom] * sn[u];
        Re += Cj[u];
        Im += Sj[u];
    }
    const double T = Re * Re + Im * Im;
    result = float(FA * T);
    if (!Derivatives_Wanted(st, ph, c.deriv)) return;

    for (int j = 1; j <= c.nat; ++j) {
        const int i = c.offset + j;
        const auto cn = Cone_View(a, i);
        const std::size_t u = std::size_t(j - 1);
        const auto add = [&](int slot, double d) {
            const int nr = st.At.Atom_Code(i, slot);
            if (nr > 0) c.deriv[nr] += float(st.At.Atom_Mult(i, slot) * d);
        };
        const double cone = k == 0 ? std::cos(Deg * cn[Cone::Phic]) : std::sin(Deg * cn[Cone::Phic]);
        // A phase step changes Re by -Sj and Im by Cj, so this is half the derivative of T with
        // respect to the atom's phase in radians.
        const double shift = Im * Cj[u] - Re * Sj[u];
        // The atom's share of T: summed over the atoms it gives Re * Re + Im * Im.
        const double amp = Re * Cj[u] + Im * Sj[u];
        for (int q = 0; q < 3; ++q) add(q + 1, 2.0 * FA * Two_Pi * c.ihkl[std::size_t(q)] * shift);
        add(Atom::Biso, -s2 * 2.0 * FA * amp);
        // Occupancy and moment: the same expression without that factor (defined at zero too).
        double ff = 0.0;
        // The return value is not needed: a skipped atom has cs and sn at zero, which cancels its
        // occupancy term.
        Mag_Form_Factor(st, c.n, i, s2, ff);
        const double K_no_occ = Q_Full * std::exp(-s2 * cn[Atom::Biso]) * ff;
        add(Atom::Occ, 2.0 * FA * K_no_occ * cone * cn[Cone::Mom] * (Re * cs[u] + Im * sn[u]));
        add(Cone::Mom, 2.0 * FA * Kj[u] * cone * (Re * cs[u] + Im * sn[u]));
        const double dcone =
            k == 0 ? -Deg * std::sin(Deg * cn[Cone::Phic]) : Deg * std::cos(Deg * cn[Cone::Phic]);
        add(Cone::Phic, 2.0 * FA * Kj[u] * cn[Cone::Mom] * (Re * cs[u] + Im * sn[u]) * dcone);
        if (k != 0) add(Cone::Phase, 2.0 * FA * Two_Pi * eps * shift);
        // Only the first atom's angles define the axis, and they act through FA alone, so their
        // derivative is added once and uses the T of the whole cell.
        if (j == 1) {
            // The first branch follows the sign inside the fabs; the satellite value is the
            // derivative of (1 + cosA * cosA) / 4.
            const double dFA = k == 0 ? (1.0 - cosA * cosA >= 0.0 ? -2.0 * cosA : 2.0 * cosA) : cosA / 2.0;
            const auto dcos = [&](const V3& dn) { return (H[0] * dn[0] + H[1] * dn[1] + H[2] * dn[2]) / Hn; };
            add(Cone::Axis_Phi, dFA * T * dcos(ax.dn_phi));
            add(Cone::Axis_Theta, dFA * T * dcos(ax.dn_theta));
        }
    }
}

} // namespace refine
