// Micro-absorption, propagation-vector and the provisional profile pages.
#include "orvex/param_pages.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "refine/controlfile/param_names.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Fills and applies three parameter pages: micro-absorption, propagation vectors and the profile
// parameters of a phase in a pattern. Each cell is a Field_Row built from a stored value and its
// refinement code by Field_Row_Of, which the other pages use as well. Applying a page goes the
// other way: the cells are checked for values, and the tick and old code are then combined by
// Get_Refine_Check into the code to store. The propagation vector page also keeps the -k vectors
// in step with the +k ones.
Field_Row make_row(const refine::Engine_State& st, std::string label, float value, float code) {
    Field_Row r = Field_Row_Of(st, value, code);
    r.label = std::move(label);
    return r;
}

bool all_readable(const std::vector<Field_Row>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const Field_Row& r) { return r.value.has_value(); });
}

std::string padded(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(std::size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

} // namespace

// The tick is derived from the state text: anything other than "fixed" counts as ticked. A change
// to that word in Code_State_Text would tick every parameter.
Field_Row Field_Row_Of(const refine::Engine_State& st, float value, float code) {
    Field_Row r;
    r.value = value;
    r.code = code;
    r.state = Code_State_Text(st, code);
    r.ticked = r.state != "fixed";
    return r;
}

// Sets every cell, including those without a value; such a cell is caught when the page is
// applied.
void Refine_All(std::vector<Field_Row>& cells, bool refine) {
    for (auto& c : cells) {
        c.ticked = refine;
        c.state = refine ? "refin" : "fixed";
    }
}

Micro_Absorption_Form Fill_Micro_Absorption(const refine::Engine_State& st, int p) {
    Micro_Absorption_Form f;
    f.pattern = p;
    f.title = "Micro-absorption parameters: Pattern" + padded(p, 2);
    const int more = st.Pat.Glb_More(p);
    // Values 1 and 3 mean micro-absorption is on. The other part of the number is a separate
    // setting that Apply_Micro_Absorption has to keep.
    f.active = more == 1 || more == 3;
    // The order must match the three consecutive slots from Glb::P0 on, because names and slots
    // share the index k.
    const char* names[3] = {"P0", "Cp", "Tau"};
    for (int k = 0; k < 3; ++k)
        f.cells.push_back(make_row(st, names[k], st.Pat.Glb_Par(refine::Glb::P0 + k, p),
                                   st.Pat.Glb_Mult(refine::Glb::P0 + k, p)));
    return f;
}

Apply_Result Apply_Micro_Absorption(const Micro_Absorption_Form& f, refine::Engine_State& st) {
    const int p = f.pattern;
    // A reference, so the additions and subtractions below change the stored setting directly.
    int& more = st.Pat.Glb_More(p);
    if (!f.active) {
        // Switching off turns 1 into 0 and 3 into 2. Values and codes stay stored, and the cells
        // are not checked, so undefined cells do not stop the user from switching the page off.
        if (more == 1 || more == 3) more -= 1;
        return {};
    }
    if (!all_readable(f.cells)) return Apply_Result::refuse(Undefined_Fields_Message);
    for (int k = 0; k < 3; ++k) {
        const auto& c = f.cells[std::size_t(k)];
        st.Pat.Glb_Par(refine::Glb::P0 + k, p) = *c.value;
        st.Pat.Glb_Mult(refine::Glb::P0 + k, p) = Get_Refine_Check(c.ticked, c.code);
    }
    // Turns 0 into 1 and 2 into 3; a setting that is already on is not raised again.
    if (more == 0 || more == 2) more += 1;
    return {};
}

Propagation_Vectors_Form Fill_Propagation_Vectors(const refine::Engine_State& st, int q) {
    Propagation_Vectors_Form f;
    f.phase = q;
    f.title = "Propagation vectors: Phase" + padded(q, 2);
    f.minus_k = st.Ph.Nvk_Minus(q).view().substr(0, 1) == "Y";
    const int nvk = st.Ph.Nvk(q);
    // The stored count includes the -k vectors when the flag is "Y", so 6 stored vectors give 3
    // rows. The form has no rows yet, and this call reads them from the state.
    Propagation_Count_Changed(f, st, f.minus_k ? nvk / 2 : nvk);
    return f;
}

// Unlike a hidden row, a row removed here is gone: raising the count again reads the stored vector
// and loses what was typed.
void Propagation_Count_Changed(Propagation_Vectors_Form& f, const refine::Engine_State& st, int count) {
    const int room = st.Ph.Prop_Vec.allocated() ? st.Ph.Prop_Vec.extent(2) : 0;
    f.count = std::clamp(count, 0, 50);
    while (static_cast<int>(f.vectors.size()) > f.count) f.vectors.pop_back();
    while (static_cast<int>(f.vectors.size()) < f.count) {
        const int v = static_cast<int>(f.vectors.size()) + 1;
        std::array<Field_Row, 3> row;
        for (int c = 1; c <= 3; ++c) {
            // A vector beyond the allocated table starts as zero with code 0 instead of being read
            // out of range.
            const bool stored = v <= room;
            row[std::size_t(c - 1)] = make_row(st, "Vec #" + std::to_string(v),
                                               stored ? st.Ph.Prop_Vec(f.phase, v, c) : 0.0f,
                                               stored ? st.Ph.Prop_Vec_Mult(f.phase, v, c) : 0.0f);
        }
        f.vectors.push_back(row);
    }
}

Apply_Result Apply_Propagation_Vectors(const Propagation_Vectors_Form& f, refine::Engine_State& st) {
    const int q = f.phase;
    const int room = st.Ph.Prop_Vec.allocated() ? st.Ph.Prop_Vec.extent(2) : 0;
    // Every vector needs a second place for its -k partner. With room for 12, 7 vectors plus -k
    // need 14 and are refused.
    const int total = f.minus_k ? 2 * f.count : f.count;
    if (total > room)
        return Apply_Result::refuse("At most " + std::to_string(room) + " propagation vectors (with -k) per phase");
    for (const auto& row : f.vectors)
        for (const auto& c : row)
            if (!c.value) return Apply_Result::refuse(Undefined_Fields_Message);
    for (int v = 1; v <= f.count; ++v)
        for (int c = 1; c <= 3; ++c) {
            const auto& cell = f.vectors[std::size_t(v - 1)][std::size_t(c - 1)];
            st.Ph.Prop_Vec(q, v, c) = *cell.value;
            st.Ph.Prop_Vec_Mult(q, v, c) = Get_Refine_Check(cell.ticked, cell.code);
        }
    st.Ph.Nvk(q) = f.count;
    if (f.minus_k) {
        st.Ph.Nvk_Minus(q) = "Y";
        st.Ph.Nvk(q) = 2 * f.count;
        // The -k vectors follow their +k ones as Apply_Symmetry_Constraints appends them.
        for (int v = 1; v <= f.count; ++v)
            for (int c = 1; c <= 3; ++c) {
                // Reads back the +k vectors just stored, so it has to run after them. With 2
                // vectors, 1 and 2 are mirrored into 3 and 4. The code changes sign along with the
                // value, so that a refined shift moves both in opposite directions.
                st.Ph.Prop_Vec(q, f.count + v, c) = -st.Ph.Prop_Vec(q, v, c);
                st.Ph.Prop_Vec_Mult(q, f.count + v, c) = -st.Ph.Prop_Vec_Mult(q, v, c);
            }
    } else {
        st.Ph.Nvk_Minus(q) = "N";
    }
    return {};
}

Profile_Page_Form Fill_Profile_Page(const refine::Engine_State& st, int q, int n) {
    Profile_Page_Form f;
    f.phase = q;
    f.pattern = n;
    f.integrated = std::abs(st.PP.Irf(q, n)) == 4;
    const std::string where = "Phase" + padded(q, 2) + "  Pattern" + padded(n, 2);
    f.title = (f.integrated ? "Integrate Intensities: " : "Profile Parameters: ") + where;
    f.help_page = f.integrated ? "dialog_refphapatintensities.htm"
                               : (st.Pat.Uni(n) == 1 ? "dialog_refphapatprofiletof.htm" : "dialog_refphapatprofile.htm");
    // Without an allocated parameter array the page simply has no rows.
    const int mpar = st.PP.Prof_Par.allocated() ? st.PP.Prof_Par.extent(2) : 0;
    for (int k = 1; k <= mpar; ++k) {
        std::string name = refine::Profile_Param_Name(st, q, k, n);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // Slots without a name are left out, so row numbers and slot numbers differ. The lists
        // slots, rows and value_shown_only must therefore grow together, one entry each per row.
        if (name.empty()) continue;
        // These values come from the cell and are marked as shown only, so Apply_Profile_Page does
        // not write them back.
        const bool metric = k >= refine::Prof::Metric_A && k < refine::Prof::Metric_A + refine::Prof::Metric_Count;
        if (metric) name += " (1/A^2, from the cell)";
        f.slots.push_back(k);
        f.rows.push_back(make_row(st, name, st.PP.Prof_Par(q, k, n), st.PP.Prof_Mult(q, k, n)));
        f.value_shown_only.push_back(metric);
    }
    return f;
}

Apply_Result Apply_Profile_Page(const Profile_Page_Form& f, refine::Engine_State& st) {
    if (!all_readable(f.rows)) return Apply_Result::refuse(Undefined_Fields_Message);
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        const int k = f.slots[i];
        // A row without an entry in value_shown_only counts as editable. For a metric row the
        // value is skipped, but its refinement code is still stored below.
        if (i >= f.value_shown_only.size() || !f.value_shown_only[i])
            st.PP.Prof_Par(f.phase, k, f.pattern) = *f.rows[i].value;
        st.PP.Prof_Mult(f.phase, k, f.pattern) = Get_Refine_Check(f.rows[i].ticked, f.rows[i].code);
    }
    return {};
}

} // namespace orvex
