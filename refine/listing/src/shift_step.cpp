// The shift step shared by every section of the per-cycle listing, the box limits of parameters and
// the report of the parameters stopped at a limit.
#include "refine/listing/shift_step.hpp"

#include <cmath>
#include <string>

#include "refine/listing/listing_lines.hpp"
#include "refine/run/run_files.hpp"

namespace refine {

// Holds the bookkeeping of one cycle and moves parameters by the solution of that cycle. The
// tables get a spare element 0 so that they can be indexed from 1. Shift_Item turns the solution
// for parameter k into a shift and sigma and, with limits on, goes through
// Apply_Shift_With_Limits; Shift_Atom_Slot wraps it so that an atom slot moves once. The flags for
// this live in Cycle_Listing, so each cycle needs a new object: with an old one, atom slots
// already marked would not move.
Cycle_Listing::Cycle_Listing(const Engine_State& st, int cycle) : Cycle(cycle) {
    Param_Recorded.assign(static_cast<std::size_t>(std::max(st.Dims.MaxPARAM, 0)) + 1, 0);
    Fit_Label.assign(static_cast<std::size_t>(st.Dims.NPATT) + 1, "L.S.");
    Vectors_Moved.assign(static_cast<std::size_t>(st.Dims.NPHT) + 1, 0);
    Vector_Moves.assign(static_cast<std::size_t>(st.Dims.NPHT) + 1, {});
    Atom_Moved.assign(static_cast<std::size_t>(std::max(st.Dims.NATS, 0)) + 1, 0);
    Further_Moved.assign(static_cast<std::size_t>(st.Dims.NPHT) + 1, 0);
}

// A parameter with NUMPAR 0 takes the plain shift without limits. Otherwise the first value that
// uses k is tested against the box, and the step it really took is kept in SHF with IANA set to 1.
void Apply_Shift_With_Limits(Engine_State& st, float& value, float shift, float mult, int k, int& count) {
    auto& D = st.Dyn;
    if (D.NUMPAR(k) == 0) {
        value += shift;
        return;
    }
    if (D.IANA(k) == 1) {
        // Later values with the same k reuse the stored step, clipped or not, times their own
        // mult. They are not tested against the limits again.
        value += D.SHF(k) * mult;
        return;
    }
    const float t = value + shift;
    // With value 0.95, shift 0.10 and upper limit 1.00, t is 1.05, so the value becomes 1.00, SHF
    // 0.05 and JPOUT gets k. A stop at the lower limit is noted as -k.
    if (D.VLM1(k) > t) {
        ++count;
        if (count <= D.JPOUT.extent(1)) D.JPOUT(count) = -k;
        D.SHF(k) = D.VLM1(k) - value;
        value = D.VLM1(k);
    } else if (t > D.VLM2(k)) {
        ++count;
        if (count <= D.JPOUT.extent(1)) D.JPOUT(count) = k;
        D.SHF(k) = D.VLM2(k) - value;
        value = D.VLM2(k);
    } else {
        D.SHF(k) = shift;
        value = t;
    }
    D.IANA(k) = 1;
}

void Warn_Out_Of_Limits(const Engine_State& st, bool write_summary, int count) {
    const auto& D = st.Dyn;
    const char* head = " => WARNING!! the following parameters have gone out of limits!";
    Put_Lines(Run_Unit::Listing, "(/,a,/)", {head});
    if (write_summary) Put_Lines(Run_Unit::Summary, "(/,a,/)", {head});
    // Every stop is counted, but only those that fit are stored in JPOUT, so count can exceed the
    // entries there.
    const int n = std::min(count, D.JPOUT.extent(1));
    for (int i = 1; i <= n; ++i) {
        const int k = std::abs(D.JPOUT(i));
        // The sign of the entry tells which limit was hit: 7 reads VLM2(7) and -7 reads VLM1(7).
        const float limit = D.JPOUT(i) > 0 ? D.VLM2(k) : D.VLM1(k);
        const std::initializer_list<Tessera::Format_Value> items{"  -> Parameter no.: ", k, " Fixed to: ", limit};
        if (write_summary) Put_Lines(Run_Unit::Summary, "(a,i3,a,f10.4)", items);
        Put_Lines(Run_Unit::Listing, "(a,i3,a,f10.4)", items);
    }
    Put_Line(Run_Unit::Listing, " ");
    if (write_summary) Put_Line(Run_Unit::Summary, " ");
}

namespace {

// Gives the number alone when k has no entry in NAMPAR or its name is blank.
std::string parameter_text(const Engine_State& st, int k) {
    std::string s = std::to_string(k);
    if (k >= 1 && k <= st.Dyn.NAMPAR.extent(1)) {
        const std::string name(st.Dyn.NAMPAR(k).trimmed());
        if (!name.empty()) s += " (" + name + ")";
    }
    return s;
}

[[noreturn]] void stop_non_finite(const Engine_State& st, int k, int cycle, const char* what) {
    Stop_Warning_Message(st.Msg,
                         std::string(" => Non-finite ") + what + " of parameter " + parameter_text(st, k) +
                             " in cycle " + std::to_string(cycle) + ": the run stops with the values of the last cycle",
                         1);
    throw Fatal_Stop("non-finite shift"); // Stop_Warning_Message throws already
}

} // namespace

// Tests the shifts and the diagonal of RJAC without changing anything, so a bad solution can stop
// the run before a single value has moved.
void Check_Finite_Solution(const Engine_State& st, int cycle) {
    const auto& D = st.Dyn;
    const int n = std::min({st.Ctl.MAXS, D.VX.extent(1), D.RJAC.extent(1), D.RJAC.extent(2)});
    for (int k = 1; k <= n; ++k) {
        if (!std::isfinite(D.VX(k))) stop_non_finite(st, k, cycle, "shift");
        if (!std::isfinite(D.RJAC(k, k))) stop_non_finite(st, k, cycle, "variance");
    }
}

// A k of 0 or less, or beyond VX, leaves the value as it is and returns an empty move.
Item_Shift Shift_Item(Engine_State& st, Cycle_Listing& L, float& value, int k, float m, float relax,
                      bool sigma_with_mult) {
    auto& D = st.Dyn;
    if (k <= 0 || k > D.VX.extent(1)) return {};
    Item_Shift r;
    // The diagonal of RJAC serves as the variance: 4e-6 gives a sigma of 0.002. The absolute value
    // keeps a negative diagonal from turning into NaN.
    const float root = std::sqrt(std::fabs(D.RJAC(k, k)));
    r.sigma = sigma_with_mult ? std::fabs(m * root) : root;
    r.shift = m * relax * D.VX(k);
    // The work is done on a copy, so a non-finite result ends the run with the caller's value
    // still that of the last cycle.
    float v = value;
    if (st.Ctl.NRELL != 0 && k <= st.Ctl.MAXS)
        Apply_Shift_With_Limits(st, v, r.shift, m, k, L.N_Out_Of_Limits);
    else
        v += r.shift;
    if (!std::isfinite(v) || !std::isfinite(r.shift)) stop_non_finite(st, k, L.Cycle, "shift");
    if (!std::isfinite(r.sigma)) stop_non_finite(st, k, L.Cycle, "standard deviation");
    value = v;
    // The first value with a positive multiplier supplies the figures recorded for k. A value tied
    // with m = -1 is moved but leaves the record open for a later one.
    if (L.Param_Recorded[static_cast<std::size_t>(k)] == 0 && m > 0.0f) {
        D.VALX(k) = v;
        D.SVALX(k) = r.sigma;
        D.DVX(k) = r.shift;
        L.Param_Recorded[static_cast<std::size_t>(k)] = 1;
    }
    return r;
}

Item_Shift Shift_Atom_Slot(Engine_State& st, Cycle_Listing& L, int a, int c, float relax) {
    auto& A = st.At;
    // Column c uses bit c - 1 of a 64-bit mask, so a column above 64 cannot be tracked and is
    // refused.
    if (a < 1 || a >= static_cast<int>(L.Atom_Moved.size()) || c < 1 || c > 64 || c > A.Atom_Par.extent(2)) return {};
    const auto ia = static_cast<std::size_t>(a);
    const std::uint64_t bit = std::uint64_t{1} << (c - 1);
    if (L.Atom_Moves.empty()) L.Atom_Moves.assign(L.Atom_Moved.size(), {});
    auto& moved = L.Atom_Moves[ia][static_cast<std::size_t>(c)];
    // A second request for the same slot returns the stored move. Without this test, a slot asked
    // for by two sections would be shifted twice.
    if ((L.Atom_Moved[ia] & bit) != 0) return moved;
    moved = Shift_Item(st, L, A.Atom_Par(a, c), A.Atom_Code(a, c), A.Atom_Mult(a, c), relax);
    L.Atom_Moved[ia] |= bit;
    return moved;
}

} // namespace refine
