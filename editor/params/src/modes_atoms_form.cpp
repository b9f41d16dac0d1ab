// The atom page of a phase described by symmetry modes.
#include "orvex/modes_atoms_form.hpp"

#include <algorithm>

#include "math/fixed_text.hpp"
#include "orvex/further_form.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Moves the atoms, polarisation vectors and mode amplitudes of one phase between the engine state
// and a form. Amplitudes occupy profile slots behind Further_Base in pattern 1, followed directly
// by the phase's magnetic amplitudes, so a change in their number means shifting what lies behind
// them. Apply_Modes_Atoms checks the mode tables first, then hands the atoms to
// Apply_Crystal_Atoms, then moves the tail, and only then writes amplitudes and vectors. The count
// handlers make sure there is a row for each counted entry, which the apply step relies on.
std::string caption(const char* head, int n) {
    std::string s = std::to_string(n);
    return head + std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
}

// A space anywhere fails the test, also at either end, so "Fe " is refused as well as "Fe 1".
bool one_word(const std::string& s) { return !s.empty() && s.find(' ') == std::string::npos; }

} // namespace

std::string Vector_Row_Caption(int row) { return caption("Vector #", row); }
std::string Mode_Row_Caption(int row) { return caption("Mode #", row); }

Modes_Atoms_Form Fill_Modes_Atoms(const refine::Engine_State& st, int q) {
    Modes_Atoms_Form f;
    f.atoms = Fill_Crystal_Atoms(st, q);
    std::string n = std::to_string(q);
    f.title = "Atoms Information (Symmetry Modes): Phase " + std::string(n.size() < 2 ? 2 - n.size() : 0, ' ') + n;
    const auto& rec = st.Rec;
    f.vector_count = rec.N_vector_modes(q);
    // The outer list may be shorter than the phase number, in which case the phase has no stored
    // vectors and only blank rows are shown.
    if (std::size_t(q) <= rec.Vector_Modes.size())
        for (const auto& v : rec.Vector_Modes[std::size_t(q - 1)]) {
            Mode_Vector_Row r;
            r.nm = v.Nm;
            r.atm = Tessera::trim_both(v.Atm.view());
            r.irrep = Tessera::trim_both(v.Irrep.view());
            for (int k = 0; k < 3; ++k) r.v[std::size_t(k)] = v.V[std::size_t(k)];
            r.coeff = v.Coeff;
            f.vectors.push_back(r);
        }
    // Adds blank rows when the stored list is shorter than the stored count, and limits the count
    // to 500.
    Modes_Vector_Count_Changed(f, f.vector_count);
    f.amplitude_count = rec.N_amplitudes(q);
    for (int k = 1; k <= f.amplitude_count; ++k) {
        Mode_Amplitude_Row a;
        a.label = Tessera::trim_both(st.Ph.Mode_Amp_Name(q, k).view());
        a.value = Field_Row_Of(st, st.PP.Prof_Par(q, refine::Prof::Further_Base + k, 1),
                               st.PP.Prof_Mult(q, refine::Prof::Further_Base + k, 1));
        // An amplitude beyond the stored flag table gets flag 0.
        a.flag = k <= rec.Mode_Flags.extent(1) ? rec.Mode_Flags(k, q) : 0;
        f.amplitudes.push_back(a);
    }
    return f;
}

// The list only grows. Rows beyond a lowered count are kept, so raising the count again brings
// their contents back; other code must go by vector_count and not by the list size.
void Modes_Vector_Count_Changed(Modes_Atoms_Form& f, int count) {
    f.vector_count = std::clamp(count, 0, 500);
    while (static_cast<int>(f.vectors.size()) < f.vector_count) f.vectors.push_back({});
}

void Modes_Amplitude_Count_Changed(Modes_Atoms_Form& f, int count) {
    f.amplitude_count = std::clamp(count, 0, 500);
    // A new row has value 0 and flag 0 but no label, and Apply_Modes_Atoms refuses it until a
    // label is entered.
    while (static_cast<int>(f.amplitudes.size()) < f.amplitude_count) {
        Mode_Amplitude_Row a;
        a.value.value = 0.0f;
        a.flag = 0;
        f.amplitudes.push_back(a);
    }
}

void Modes_Amplitudes_All(Modes_Atoms_Form& f, bool refine) {
    for (int k = 0; k < f.amplitude_count; ++k) {
        auto& v = f.amplitudes[std::size_t(k)].value;
        // An amplitude without a value keeps its tick and state.
        if (!v.value) continue;
        v.ticked = refine;
        v.state = refine ? "refin" : "fixed";
    }
}

Apply_Result Apply_Modes_Atoms(const Modes_Atoms_Form& f, refine::Engine_State& st) {
    const int q = f.atoms.phase;
    auto& rec = st.Rec;
    const int C = f.amplitude_count, nv = f.vector_count;
    // The mode block cannot be read back without a vector and an amplitude.
    if (nv < 1) return Apply_Result::refuse("Some cells are undefined (III): at least one polarisation vector");
    if (C < 1) return Apply_Result::refuse("Some cells are undefined (IV): at least one mode amplitude");
    for (int j = 0; j < nv; ++j) {
        const auto& v = f.vectors[std::size_t(j)];
        const std::string where = "Some cells are undefined (III): vector " + std::to_string(j + 1);
        // The tests for presence come first because the range check below dereferences the mode
        // number.
        if (!v.nm || !v.coeff || !one_word(v.atm) || !one_word(v.irrep) ||
            !std::all_of(v.v.begin(), v.v.end(), [](const Cell_Value& c) { return c.has_value(); }))
            return Apply_Result::refuse(where);
        // Each vector refers to an amplitude by number. With three amplitudes, mode number 4 is
        // refused because no such amplitude would exist.
        if (*v.nm < 1 || *v.nm > C)
            return Apply_Result::refuse("Vector " + std::to_string(j + 1) + ": mode number " + std::to_string(*v.nm) +
                                        " outside the amplitudes 1.." + std::to_string(C));
    }
    for (int k = 0; k < C; ++k) {
        const auto& a = f.amplitudes[std::size_t(k)];
        if (!one_word(a.label) || !a.value.value || !a.flag || *a.flag < -1 || *a.flag > 2)
            return Apply_Result::refuse("Some cells are undefined (IV): mode " + std::to_string(k + 1));
    }
    // Both counts are read before anything is changed; the old amplitude count marks where the
    // magnetic amplitudes begin now.
    const int M = rec.N_mag_amplitudes(q);
    const int old_c = rec.N_amplitudes(q);
    // The last slot in use will be Further_Base + C + M, and it has to fit both the parameter
    // array and the name table, so the smaller limit decides.
    if (refine::Prof::Further_Base + C + M >
        std::min(st.PP.Prof_Par.upper(2), st.Ph.Mode_Amp_Name.extent(2) + 97))
        return Apply_Result::refuse("Too many mode amplitudes for phase " + std::to_string(q));
    // The atoms first: they refuse before storing anything of their own.
    const Apply_Result atoms = Apply_Crystal_Atoms(f.atoms, st);
    if (atoms.stay_open) return atoms;
    // The magnetic amplitudes and the special reflections behind the amplitudes move with their end.
    if (C != old_c) {
        if (!Move_Further_Tail(st, q, refine::Prof::Further_Base + old_c, M, C - old_c))
            return Apply_Result::refuse("No room for " + std::to_string(C) + " amplitudes and the slots behind them");
        // The names go through a temporary list because the old and new ranges can overlap. With 4
        // amplitudes, 2 magnetic ones and a new count of 5, names 5 and 6 move to 6 and 7, and a
        // direct copy would overwrite name 6 before reading it. This must also happen before the
        // new amplitude names are stored below.
        std::vector<std::string> names;
        for (int k = old_c + 1; k <= old_c + M; ++k) names.emplace_back(st.Ph.Mode_Amp_Name(q, k).view());
        for (int k = 0; k < M; ++k) st.Ph.Mode_Amp_Name(q, C + 1 + k) = names[std::size_t(k)];
    }
    auto& F = rec.Mode_Flags;
    // The flag table is shared by all phases, so enlarging it copies the columns of every phase
    // before the old table is replaced.
    if (F.extent(1) < C) {
        refine::Array<std::int32_t, 2> grown;
        grown.allocate({C, std::max(F.extent(2), st.Dims.NPHT)});
        for (int p = 1; p <= F.extent(2); ++p)
            for (int k = 1; k <= F.extent(1); ++k) grown(k, p) = F(k, p);
        F = std::move(grown);
    }
    // Covers the full column, so flags left from a longer amplitude list are set to 0.
    for (int k = 1; k <= F.extent(1); ++k) F(k, q) = k <= C ? *f.amplitudes[std::size_t(k - 1)].flag : 0;
    for (int k = 1; k <= C; ++k) {
        const auto& a = f.amplitudes[std::size_t(k - 1)];
        // Labels longer than 14 characters are cut.
        st.Ph.Mode_Amp_Name(q, k) = Tessera::trim_both(a.label).substr(0, 14);
        st.PP.Prof_Par(q, refine::Prof::Further_Base + k, 1) = *a.value.value;
        st.PP.Prof_Mult(q, refine::Prof::Further_Base + k, 1) =
            Get_Refine_Check(a.value.ticked, a.value.code);
    }
    rec.N_amplitudes(q) = C;
    // The further parameters include the magnetic amplitudes, so 6 amplitudes with 2 magnetic ones
    // give 8, and the last slot is Further_Base + 8.
    st.Ph.Furth(q) = C + M;
    st.Ph.FURTH_LAST(q) = refine::Prof::Further_Base + C + M;
    rec.N_vector_modes(q) = nv;
    // Grown only when too short, which keeps the lists of the other phases. The reference below is
    // taken afterwards because a resize can move the elements.
    if (rec.Vector_Modes.size() < std::size_t(q)) rec.Vector_Modes.resize(std::size_t(q));
    auto& out = rec.Vector_Modes[std::size_t(q - 1)];
    // Replaces the whole list, so no vector of a longer earlier list remains.
    out.assign(std::size_t(nv), refine::Mode_Vector_Type{});
    for (int j = 0; j < nv; ++j) {
        const auto& v = f.vectors[std::size_t(j)];
        auto& o = out[std::size_t(j)];
        o.Nm = *v.nm;
        o.Atm = Tessera::trim_both(v.atm).substr(0, 6);
        o.Irrep = Tessera::trim_both(v.irrep).substr(0, 12);
        for (int k = 0; k < 3; ++k) o.V[std::size_t(k)] = *v.v[std::size_t(k)];
        o.Coeff = *v.coeff;
    }
    return {};
}

} // namespace orvex
