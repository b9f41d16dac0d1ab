// The further-parameters page of a phase in a pattern.
#include "orvex/further_form.hpp"

#include <algorithm>
#include <cstdlib>

#include "math/fixed_text.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Pads on the left to the given width: 7 at width 2 gives " 7". The max with 0 matters for longer
// numbers: 123 at width 2 would otherwise ask for -1 blanks, so it comes out unpadded instead.
std::string padded(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(std::size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

} // namespace

// Shifts the slots that follow phase q's further parameters by delta, in each pattern and in the
// three profile stores together, so that value, multiplier and code stay on the same slot. Returns
// false, with nothing moved, when a pattern has no room. The slots opened by a positive delta
// still hold their old contents; the caller has to fill them.
bool Move_Further_Tail(refine::Engine_State& st, int q, int old_last, int extra, int delta) {
    if (delta == 0) return true;
    auto& v = st.PP.Prof_Par;
    auto& m = st.PP.Prof_Mult;
    auto& c = st.PP.Prof_Code;
    const int top = v.upper(2);
    // Length of the tail in pattern n: extra plus five slots for each special reflection of phases
    // 1 to q, a negative Nsp_Ref counting as none. With extra 0, two reflections in earlier phases
    // and one in q, it is 15.
    auto used = [&](int n) {
        int before = 0;
        for (int p = 1; p < q; ++p) before += std::max(0, st.PP.Nsp_Ref(p, n));
        return extra + 5 * (before + std::max(0, st.PP.Nsp_Ref(q, n)));
    };
    // Every pattern is tested before the first slot moves; a refusal halfway through would leave
    // some patterns shifted and others not.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (old_last + used(n) + delta > top) return false;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        const int u = used(n);
        auto move = [&](int k) {
            v(q, k + delta, n) = v(q, k, n);
            m(q, k + delta, n) = m(q, k, n);
            c(q, k + delta, n) = c(q, k, n);
        };
        // Source and target overlap, so the order follows the direction. With old_last 100, u 5
        // and delta 2, slot 105 goes to 107 first; starting with 101 would overwrite 103 before it
        // had been read. A negative delta needs the opposite order.
        if (delta > 0)
            for (int k = old_last + u; k > old_last; --k) move(k);
        else
            for (int k = old_last + 1; k <= old_last + u; ++k) move(k);
    }
    return true;
}

std::string Further_Row_Caption(int row) { return "Parameter #" + std::to_string(row); }

Further_Form Fill_Further_Parameters(const refine::Engine_State& st, int q, int n) {
    Further_Form f;
    f.phase = q;
    f.pattern = n;
    f.title = "Futher Parameters: Phase " + padded(q, 2) + "   Pattern " + std::to_string(n) + " ";
    // The smallest of three limits: the page's own, the slots left in the profile store and the
    // width of the name table. Apply_Further_Parameters refuses a count above it.
    f.room = std::min(Max_Further_Params, std::min(st.PP.Prof_Par.upper(2) - 97, st.Ph.Mode_Amp_Name.extent(2)));
    f.count = std::clamp(st.Ph.Furth(q), 0, f.room);
    f.grid_enabled = f.count > 0;
    for (int i = 1; i <= f.count; ++i) {
        Further_Row r;
        // Names are stored per phase and values per pattern, so a name edited here changes for the
        // phase in all patterns.
        r.name = Tessera::trim_both(st.Ph.Mode_Amp_Name(q, i).view());
        r.value = Field_Row_Of(st, st.PP.Prof_Par(q, refine::Prof::Further_Base + i, n),
                               st.PP.Prof_Mult(q, refine::Prof::Further_Base + i, n));
        f.rows.push_back(r);
    }
    return f;
}

// Lowering the count keeps the surplus rows, so raising it again brings back what was typed. The
// clamp uses the page's limit, not f.room; the room is tested on apply.
void Further_Count_Changed(Further_Form& f, int count) {
    f.count = std::clamp(count, 0, Max_Further_Params);
    f.grid_enabled = f.count > 0;
    while (static_cast<int>(f.rows.size()) < f.count) f.rows.push_back({}); // empty cells
}

// Rows without a number are skipped, as are rows kept beyond the current count.
void Further_Refine_All(Further_Form& f, bool refine) {
    for (int i = 0; i < f.count && i < static_cast<int>(f.rows.size()); ++i) {
        auto& v = f.rows[std::size_t(i)].value;
        if (!v.value) continue;
        v.ticked = refine;
        v.state = refine ? "refin" : "fixed";
    }
}

// Writes the page back for one phase and pattern. All refusals come before the first store, and a
// failed Move_Further_Tail changes nothing either, so a refused page leaves the state as it was.
Apply_Result Apply_Further_Parameters(const Further_Form& f, refine::Engine_State& st) {
    const int q = f.phase, n = f.pattern;
    const int count = std::max(f.count, 0);
    const int old = st.Ph.Furth(q);
    if (count > f.room) return Apply_Result::refuse("At most " + std::to_string(f.room) + " further parameters");
    // The kind of phase matters only when the number changes: values and names of an unchanged
    // list can be edited in any phase.
    if (count != old) {
        // Only a rigid-body phase writes its further parameters as lines of their own; a mode phase's are
        // its amplitudes, counted by its mode block.
        const int jbt = std::abs(st.Ph.Jbt(q));
        if (jbt == 6)
            return Apply_Result::refuse("The further parameters of phase " + std::to_string(q) +
                                        " are its mode amplitudes: their number is set by the modes");
        // Dropping to zero parameters is allowed here for phases that are not rigid-body.
        if (jbt != 4 && count > 0)
            return Apply_Result::refuse("Phase " + std::to_string(q) +
                                        ": further parameters are written only for rigid-body phases (Jbt 4)");
    }
    if (static_cast<int>(f.rows.size()) < count) return Apply_Result::refuse(Undefined_Fields_Message);
    for (int i = 0; i < count; ++i) {
        const auto& r = f.rows[std::size_t(i)];
        if (!r.value.value) return Apply_Result::refuse(std::string(Undefined_Fields_Message) + " (parameter " + std::to_string(i + 1) + ")");
        // The line reads the name as one word.
        const std::string name = Tessera::trim_both(r.name);
        if (name.empty() || name.find(' ') != std::string::npos)
            return Apply_Result::refuse("Parameter #" + std::to_string(i + 1) + ": the name must be one word");
    }
    // The tail must move before the values are written, because new parameters take the slots
    // where it stood. Going from 2 to 4, the tail that began at Further_Base + 3 begins at
    // Further_Base + 5 afterwards.
    const int old_last = refine::Prof::Further_Base + old;
    if (!Move_Further_Tail(st, q, old_last, 0, count - old))
        return Apply_Result::refuse("No room for " + std::to_string(count) + " further parameters and the special reflections");
    for (int i = 1; i <= count; ++i) {
        const auto& r = f.rows[std::size_t(i - 1)];
        st.Ph.Mode_Amp_Name(q, i) = Tessera::trim_both(r.name).substr(0, 14);
        st.PP.Prof_Par(q, refine::Prof::Further_Base + i, n) = *r.value.value;
        st.PP.Prof_Mult(q, refine::Prof::Further_Base + i, n) =
            Get_Refine_Check(r.value.ticked, r.value.code);
    }
    // New parameters start at zero in the other patterns.
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p)
        if (p != n)
            for (int i = old + 1; i <= count; ++i) {
                // After the move these slots still hold numbers of the old tail, which would
                // otherwise be taken for parameter values.
                st.PP.Prof_Par(q, refine::Prof::Further_Base + i, p) = 0.0f;
                st.PP.Prof_Mult(q, refine::Prof::Further_Base + i, p) = 0.0f;
            }
    // Count and last slot describe the same list and must change together.
    st.Ph.Furth(q) = count;
    st.Ph.FURTH_LAST(q) = refine::Prof::Further_Base + count;
    return {};
}

} // namespace orvex
