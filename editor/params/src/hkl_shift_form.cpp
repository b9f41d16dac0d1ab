// The hkl-shift page of a phase in a pattern.
#include "orvex/hkl_shift_form.hpp"

#include <algorithm>
#include <cstdlib>

#include "refine/controlfile/microstructure_lines.hpp"
#include "refine/controlfile/profile_block_rules.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

Field_Row slot_row(const refine::Engine_State& st, int q, int n, int slot) {
    return Field_Row_Of(st, st.PP.Prof_Par(q, slot, n), st.PP.Prof_Mult(q, slot, n));
}
// A cell without a number keeps its tick and its state text.
void set_state(Field_Row& r, bool refine) {
    if (!r.value) return;
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}
// Dereferences the value, so callers must have refused empty cells beforehand.
void store(refine::Engine_State& st, int q, int n, int slot, const Field_Row& r) {
    st.PP.Prof_Par(q, slot, n) = *r.value;
    st.PP.Prof_Mult(q, slot, n) = Get_Refine_Check(r.ticked, r.code);
}
std::string padded(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(std::size_t(std::max(0, width - int(s.size()))), ' ') + s;
}
// Adds only names the form does not hold yet. Numbers already edited therefore survive a change of
// Laue class and back, and a name shared by two models carries its number over to the other
// model's slot.
void add_columns(Hkl_Shift_Form& f, const refine::Engine_State& st) {
    for (const auto& c : Hkl_Shift_Columns(f))
        if (!f.general.count(c.name)) f.general[c.name] = slot_row(st, f.phase, f.pattern, c.slot);
}

} // namespace

// Runs parallel to Shift_Laue_Classes: the same index means the same entry, and laue_option is
// that index plus one. Option 3, for example, is model -102 with class "1 1 2/m". An entry added
// to one table needs its partner in the other.
const std::array<int, 15> Shift_Laue_Models = {101, 102, -102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114};
const std::array<const char*, 15> Shift_Laue_Classes = {"-1",  "1 2/m 1", "1 1 2/m", "mmm",  "4/m",
                                                        "4/mmm", "-3R",   "-3mR",    "-3H",  "-3m1",
                                                        "-31m",  "6/m",   "6/mmm",   "m3",   "m3m"};

// A model without shift lines gives an empty list, not an error.
std::vector<Coefficient_Column> Shift_Laue_Columns(int mods) {
    std::vector<Coefficient_Column> v;
    if (const auto* l = refine::Laue_Shift_Lines(mods))
        for (const auto& c : refine::Coefficients_Of(*l)) v.push_back({std::string(c.name), c.slot});
    return v;
}

std::vector<Coefficient_Column> Hkl_Shift_Columns(const Hkl_Shift_Form& f) {
    return Shift_Laue_Columns(Shift_Laue_Models[std::size_t(std::clamp(f.laue_option, 1, 15) - 1)]);
}

// Reads the page from the state. ModS alone decides which tab is opened, while Sol decides whether
// the page is in use; the two are independent, so a stored model still shows when Sol is 0.
Hkl_Shift_Form Fill_Hkl_Shifts(const refine::Engine_State& st, int q, int n) {
    Hkl_Shift_Form f;
    f.phase = q;
    f.pattern = n;
    f.title = "HKL Shifts: Phase " + padded(q, 2) + "   Pattern " + std::to_string(n) + " ";
    f.in_use = st.Ph.Sol(q) != 0;
    for (int k = 0; k < 3; ++k) {
        f.shifts[std::size_t(k)] = slot_row(st, q, n, refine::Prof::Shift1 + k);
        f.axis[std::size_t(k)] = st.Ph.Shift_Axis(q, k + 1);
    }
    const int mods = st.Ph.ModS(q);
    f.tabs_enabled = f.in_use;
    // Here the size of ModS is the number of rules: -4 fills four rows. -1 is left out because it
    // means an axis, which is why Apply_Hkl_Shifts asks for at least two rules.
    if (mods >= -10 && mods <= -2) {
        f.tab = Page_Hkl_Rules;
        for (int r = 1; r <= -mods; ++r) {
            auto& rule = f.rules[std::size_t(r - 1)];
            for (int i = 0; i < 5; ++i) rule.n[std::size_t(i)] = st.Ph.Shift_Cond(i + 1, r, q);
            rule.shift = slot_row(st, q, n, refine::Prof::Shift_Cond_Base + r);
        }
    } else if (std::abs(mods) == 1) {
        f.tab = Page_Hkl_Axis;
    } else if (refine::Anisotropic_Shift_Model(mods)) {
        f.tab = Page_Hkl_General;
        // If the model is not in the table, laue_option keeps its default.
        for (std::size_t k = 0; k < Shift_Laue_Models.size(); ++k)
            if (Shift_Laue_Models[k] == mods) f.laue_option = int(k) + 1;
    } else {
        // No known shift model: the axis page is shown, but the tabs are locked even when the
        // shifts are in use.
        f.tab = Page_Hkl_Axis;
        f.tabs_enabled = false;
    }
    // Done for each tab, so the general page has its cells ready when the user switches to it. It
    // must follow the choice of laue_option, which selects the columns.
    add_columns(f, st);
    return f;
}

// Numbers come from the state only for coefficients the form has not held before.
void Hkl_Shift_Laue_Chosen(Hkl_Shift_Form& f, const refine::Engine_State& st, int option) {
    f.laue_option = std::clamp(option, 1, 15);
    add_columns(f, st);
}

// Unticking only locks the tabs; the numbers stay in the form.
void Hkl_Shift_In_Use(Hkl_Shift_Form& f, bool ticked) {
    f.in_use = ticked;
    f.tabs_enabled = ticked;
}

// Acts on the three shifts and on the open tab only; ticks on the other tabs are not touched. A
// general coefficient not yet in the map is added as an empty cell, which set_state leaves alone.
void Hkl_Shift_All(Hkl_Shift_Form& f, bool refine) {
    if (!f.in_use) return;
    for (auto& r : f.shifts) set_state(r, refine);
    if (f.tab == Page_Hkl_Rules)
        for (auto& r : f.rules) set_state(r.shift, refine);
    if (f.tab == Page_Hkl_General)
        for (const auto& c : Hkl_Shift_Columns(f)) set_state(f.general[c.name], refine);
}

// Validates the open tab first and writes afterwards, so a refusal leaves the state unchanged.
// Only the open tab is checked and stored; its choice also sets ModS.
Apply_Result Apply_Hkl_Shifts(const Hkl_Shift_Form& f, refine::Engine_State& st) {
    const int q = f.phase, n = f.pattern;
    auto& ph = st.Ph;
    // Only Sol is cleared. The model, axis and coefficients stay in the state, so ticking the page
    // again finds them.
    if (!f.in_use) {
        ph.Sol(q) = 0;
        return {};
    }
    for (const auto& r : f.shifts)
        if (!r.value) return Apply_Result::refuse("Some cells are undefined");
    int rules = 0;
    std::vector<Coefficient_Column> cols;
    if (f.tab == Page_Hkl_Axis) {
        for (const auto& v : f.axis)
            if (!v) return Apply_Result::refuse("Some cells are undefined in axis vector");
        // A zero axis has no angle to any reflection: the file would not read back.
        if (*f.axis[0] == 0.0f && *f.axis[1] == 0.0f && *f.axis[2] == 0.0f)
            return Apply_Result::refuse("HKL Shifts of phase " + std::to_string(q) + ": the axis vector must not be zero");
    } else if (f.tab == Page_Hkl_Rules) {
        // Counting stops at the first incomplete rule, because ModS can only state how many rules
        // there are, not which. With rules 1, 2 and 4 complete and 3 incomplete, two are stored.
        for (const auto& r : f.rules) {
            if (!r.shift.value || !std::all_of(r.n.begin(), r.n.end(), [](const auto& v) { return v.has_value(); })) break;
            ++rules;
        }
        if (rules < 2) return Apply_Result::refuse("Insufficient number of relations");
    } else {
        // Kept for the writing step below, where at() relies on each of these names having been
        // found here with a number.
        cols = Hkl_Shift_Columns(f);
        for (const auto& c : cols) {
            const auto it = f.general.find(c.name);
            if (it == f.general.end() || !it->second.value) return Apply_Result::refuse("Some Cells are undefined");
        }
    }
    ph.Sol(q) = 1;
    // Sol is written on the phase's second header line, which only a phase with More 1 has.
    if (ph.More(q) == 0) ph.More(q) = 1;
    for (int k = 0; k < 3; ++k) store(st, q, n, refine::Prof::Shift1 + k, f.shifts[std::size_t(k)]);
    if (f.tab == Page_Hkl_Axis) {
        ph.ModS(q) = ph.ModS(q) == 1 ? 1 : -1; // a cosine axis (1) stays one; a new axis is -1
        for (int k = 0; k < 3; ++k) ph.Shift_Axis(q, k + 1) = *f.axis[std::size_t(k)];
    } else if (f.tab == Page_Hkl_Rules) {
        // The negative count is what Fill_Hkl_Shifts reads back as the number of rows.
        ph.ModS(q) = -rules;
        for (int r = 1; r <= rules; ++r) {
            const auto& rule = f.rules[std::size_t(r - 1)];
            for (int i = 0; i < 5; ++i) ph.Shift_Cond(i + 1, r, q) = *rule.n[std::size_t(i)];
            store(st, q, n, refine::Prof::Shift_Cond_Base + r, rule.shift);
        }
    } else {
        ph.ModS(q) = Shift_Laue_Models[std::size_t(std::clamp(f.laue_option, 1, 15) - 1)];
        for (const auto& c : cols) store(st, q, n, c.slot, f.general.at(c.name));
    }
    return {};
}

} // namespace orvex
