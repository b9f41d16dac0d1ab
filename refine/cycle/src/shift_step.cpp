// The shift step of one item and the box limits of parameters.
#include "refine/cycle/shift_step.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "refine/state/messages.hpp"

namespace refine {

// Sized one larger than the limits because parameters and atoms are numbered from 1; element 0
// goes unused. Negative limits count as 0.
Shift_Record::Shift_Record(const Engine_State& st, int cycle) : Cycle(cycle) {
    Param_Recorded.assign(static_cast<std::size_t>(std::max(st.Dims.MaxPARAM, 0)) + 1, 0);
    Atom_Moved.assign(static_cast<std::size_t>(std::max(st.Dims.NATS, 0)) + 1, 0);
    Atom_Runaway.assign(Atom_Moved.size(), 0);
}

// Items are found by the address of the value, so the argument must be the element in the state
// arrays itself; a local copy finds nothing. An item that did not move gives zero shift and sigma.
Item_Shift Shift_Record::of(const float& item) const {
    const auto i = Items.find(&item);
    return i == Items.end() ? Item_Shift{} : i->second.listed;
}

float Shift_Record::before(const float& item) const {
    const auto i = Items.find(&item);
    return i == Items.end() ? item : i->second.before;
}

Item_Shift Shift_Record::atom(int a, int c) const {
    if (a < 1 || a >= static_cast<int>(Atom_Moves.size()) || c < 1 || c > 64) return {};
    return Atom_Moves[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
}

// Grown as atoms move, not sized for every atom the limits allow: a small job would write (and
// fault in) some hundred pages of zeros each cycle.
std::array<Item_Shift, 65>& Shift_Record::atom_moves(int a) {
    const auto ia = static_cast<std::size_t>(a);
    if (Atom_Moves.size() <= ia) Atom_Moves.resize(ia + 1);
    return Atom_Moves[ia];
}

bool Shift_Record::runaway(int a, int c) const {
    if (a < 1 || a >= static_cast<int>(Atom_Runaway.size()) || c < 1 || c > 64) return false;
    // One bit per slot: slot 1 is bit 0 and slot 64 is bit 63, which is why slots above 64 are
    // turned away.
    return (Atom_Runaway[static_cast<std::size_t>(a)] & (std::uint64_t{1} << (c - 1))) != 0;
}

float Shift_Record::unrepaired(const float& item) const {
    const auto i = Before_Repair.find(&item);
    return i == Before_Repair.end() ? item : i->second;
}

void Shift_Record::note(Note_Place p, int ph, int n, Shift_Note::To to, std::string text, int number) {
    Notes[{static_cast<int>(p), ph, n}].push_back(Shift_Note{to, std::move(text), number});
}

const std::vector<Shift_Note>& Shift_Record::notes(Note_Place p, int ph, int n) const {
    // A static empty list lets the function return a reference that stays valid when nothing was
    // noted.
    static const std::vector<Shift_Note> none;
    const auto i = Notes.find({static_cast<int>(p), ph, n});
    return i == Notes.end() ? none : i->second;
}

const Cycle_Cell& Shift_Record::cell(int ph, int n) const {
    static const Cycle_Cell none;
    const auto i = Cells.find({ph, n});
    return i == Cells.end() ? none : i->second;
}

const TSML_Crystal_Metrics::Cell_Type& Shift_Record::metrics_before(const Engine_State& st, int ph) const {
    const auto i = Metrics_Before.find(ph);
    return i == Metrics_Before.end() ? st.Ph.Phase_Metrics(ph) : i->second;
}

float Shift_Record::phase_cell_before(const Engine_State& st, int ph, int i, int n) const {
    const auto c = Phase_Cell_Before.find({ph, n});
    return c == Phase_Cell_Before.end() ? st.PP.Phase_Cell(ph, i, n) : c->second[static_cast<std::size_t>(i - 1)];
}

const std::vector<Multiaxial_Direction>& Shift_Record::multiaxial(int ph, int n) const {
    static const std::vector<Multiaxial_Direction> none;
    const auto i = Multiaxial.find({ph, n});
    return i == Multiaxial.end() ? none : i->second;
}

// Moves a value but holds it between the limits VLM1 and VLM2 of its parameter. The first item of
// a parameter fixes the shift in SHF and marks IANA; later items of that parameter reuse SHF with
// their own multiplier and are not tested against the limits.
void Apply_Shift_With_Limits(Engine_State& st, float& value, float shift, float mult, int k, int& count) {
    auto& D = st.Dyn;
    if (D.NUMPAR(k) == 0) {
        value += shift;
        return;
    }
    if (D.IANA(k) == 1) {
        value += D.SHF(k) * mult;
        return;
    }
    const float t = value + shift;
    if (D.VLM1(k) > t) {
        ++count;
        // The count goes on when the list is full, but the entry is dropped. A negative number
        // marks the lower limit and a positive one the upper limit.
        if (count <= D.JPOUT.extent(1)) D.JPOUT(count) = -k;
        D.SHF(k) = D.VLM1(k) - value;
        value = D.VLM1(k);
    } else if (t > D.VLM2(k)) {
        ++count;
        if (count <= D.JPOUT.extent(1)) D.JPOUT(count) = k;
        // With an upper limit of 1, a value of 0.9 and a shift of 0.3, the stored shift is cut to
        // 0.1 and the value ends at 1.
        D.SHF(k) = D.VLM2(k) - value;
        value = D.VLM2(k);
    } else {
        D.SHF(k) = shift;
        value = t;
    }
    D.IANA(k) = 1;
}

namespace {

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

void Check_Finite_Solution(const Engine_State& st, int cycle) {
    const auto& D = st.Dyn;
    // The smallest of the sizes, so that the shift vector and the diagonal are both read inside
    // their bounds.
    const int n = std::min({st.Ctl.MAXS, D.VX.extent(1), D.RJAC.extent(1), D.RJAC.extent(2)});
    for (int k = 1; k <= n; ++k) {
        if (!std::isfinite(D.VX(k))) stop_non_finite(st, k, cycle, "shift");
        if (!std::isfinite(D.RJAC(k, k))) stop_non_finite(st, k, cycle, "variance");
    }
}

Item_Shift Shift_Item(Engine_State& st, Shift_Record& L, float& value, int k, float m, float relax,
                      bool sigma_with_mult) {
    auto& D = st.Dyn;
    // A fixed item leaves no record, so of() reports zeros for it and before() its current value.
    if (k <= 0 || k > D.VX.extent(1)) return {};
    Item_Shift r;
    const float root = std::sqrt(std::fabs(D.RJAC(k, k)));
    // A diagonal element of 0.0004 gives 0.02, or 0.01 when a multiplier of 0.5 is included.
    r.sigma = sigma_with_mult ? std::fabs(m * root) : root;
    r.shift = m * relax * D.VX(k);
    // All work is done on a copy, so a non-finite result stops the run while the state still holds
    // the old value.
    float v = value;
    if (st.Ctl.NRELL != 0 && k <= st.Ctl.MAXS)
        Apply_Shift_With_Limits(st, v, r.shift, m, k, L.N_Out_Of_Limits);
    else
        v += r.shift;
    if (!std::isfinite(v) || !std::isfinite(r.shift)) stop_non_finite(st, k, L.Cycle, "shift");
    if (!std::isfinite(r.sigma)) stop_non_finite(st, k, L.Cycle, "standard deviation");
    // Must come before the assignment below, as it stores the old value for before() and the
    // rollbacks.
    L.Items[&value] = Item_Move{r, value};
    value = v;
    // The first item with a positive multiplier speaks for the parameter. One tied with a factor
    // of -1 would list it with the wrong sign.
    if (L.Param_Recorded[static_cast<std::size_t>(k)] == 0 && m > 0.0f) {
        D.VALX(k) = v;
        D.SVALX(k) = r.sigma;
        D.DVX(k) = r.shift;
        L.Param_Recorded[static_cast<std::size_t>(k)] = 1;
    }
    return r;
}

Item_Shift Shift_Atom_Slot(Engine_State& st, Shift_Record& L, int a, int c, float relax) {
    auto& A = st.At;
    if (a < 1 || a >= static_cast<int>(L.Atom_Moved.size()) || c < 1 || c > 64 || c > A.Atom_Par.extent(2)) return {};
    const auto ia = static_cast<std::size_t>(a);
    const std::uint64_t bit = std::uint64_t{1} << (c - 1);
    auto& moved = L.atom_moves(a)[static_cast<std::size_t>(c)];
    // An atom slot moves once per record; a repeated call returns the first move and adds nothing.
    if ((L.Atom_Moved[ia] & bit) != 0) return moved;
    moved = Shift_Item(st, L, A.Atom_Par(a, c), A.Atom_Code(a, c), A.Atom_Mult(a, c), relax);
    L.Atom_Moved[ia] |= bit;
    return moved;
}

} // namespace refine
