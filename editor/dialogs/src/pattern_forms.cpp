// The patterns dialog and its sub-dialogs: profile data, background mode and excluded regions.
#include "orvex/pattern_forms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "math/file_names.hpp"
#include "orvex/job_files.hpp"
#include "refine/state/editor_services.hpp"
#include "refine/state/slot_names.hpp"
#include "tables/anomalous_table.hpp"

namespace orvex {

namespace {

using refine::Array;

// Every element of `dst` whose index on dimension `dim` is `slot` takes the value of `src` there.
template <class T, int R> void copy_slot_across(Array<T, R>& dst, const Array<T, R>& src, int dim, int slot);
// A store made on demand: blank over blank leaves it unmade.
template <class T, int R>
void copy_slot_across(refine::Array_On_Demand<T, R>& dst, const refine::Array_On_Demand<T, R>& src, int dim, int slot) {
    // Two unmade stores already agree, and returning here avoids making a store just to hold
    // blanks.
    if (!dst.made() && !src.made()) return;
    if (src.made()) {
        copy_slot_across(dst.made_array(), src.storage(), dim, slot);
        return;
    }
    // Here the target exists and the source does not, so a blank array of the source's shape
    // stands in for it. An unmade store can still tell its shape.
    Array<T, R> blank;
    blank.allocate(src.shape());
    copy_slot_across(dst.made_array(), blank, dim, slot);
}

// The array is treated as repeated blocks, and one run is copied out of each. With extents 3, 4,
// 2, the first dimension fastest and lower bound 1, slot 3 of dimension 2 gives inner 3, step 12,
// outer 2 and at 6, so elements 6 to 8 and 18 to 20 are copied.
template <class T, int R> void copy_slot_across(Array<T, R>& dst, const Array<T, R>& src, int dim, int slot) {
    // A mismatch in size, layout, extent or lower bound makes the call do nothing, without a
    // report. A store that can outgrow the clean state's copy therefore needs its own reset, as
    // Symm_Text has in Reset_Phase_Slot.
    if (dst.size() == 0 || dst.size() != src.size() || dst.layout() != src.layout()) return;
    for (int d = 1; d <= R; ++d)
        if (dst.extent(d) != src.extent(d) || dst.lower(d) != src.lower(d)) return;
    // A slot outside the dimension is ignored, which keeps the offset below from leaving the
    // array.
    if (slot < dst.lower(dim) || slot > dst.upper(dim)) return;
    // Runs of the dimensions that lie faster than dim, repeated by the slower ones.
    const std::size_t inner = static_cast<std::size_t>(dst.stride(dim));
    const std::size_t step = inner * static_cast<std::size_t>(dst.extent(dim));
    const std::size_t outer = dst.size() / step;
    const std::size_t at = static_cast<std::size_t>(slot - dst.lower(dim)) * inner;
    for (std::size_t o = 0; o < outer; ++o)
        std::copy(src.data() + o * step + at, src.data() + o * step + at + inner, dst.data() + o * step + at);
}

// The two walks over the pattern store: the first takes the clean state's stores in order, the second
// copies the pattern's slot of each from them (both states enrol the same stores in the same order).
struct Collect {
    // The element type and rank are lost here; only the position in the list tells what a pointer
    // refers to. The pointers lead into the visited state, which must outlive this list.
    std::vector<void*> stores;
    template <class T, int R> void add(std::string_view, Array<T, R>& a, refine::Store_Axes, refine::Store_Table) {
        stores.push_back(&a);
    }
    template <class T, int R>
    void add(std::string_view, refine::Array_On_Demand<T, R>& a, refine::Store_Axes, refine::Store_Table) {
        stores.push_back(&a);
    }
    template <int R>
    void add_logical(std::string_view, Array<refine::Logical4, R>& a, refine::Store_Axes, refine::Store_Table) {
        stores.push_back(&a);
    }
    // Plain values are listed although Copy_Pattern_Slot does not copy them, because each visited
    // item must take one place in the list.
    template <class T> void add_value(std::string_view, T& v, refine::Store_Axes, refine::Store_Table) {
        stores.push_back(&v);
    }
};

// The visitor receives a destination store and pairs it with the k-th collected pointer. The cast
// back from void* takes its type and rank from the destination, so it holds only while both visits
// enrol the same stores in the same order.
struct Copy_Pattern_Slot {
    const std::vector<void*>& from;
    int slot;
    std::size_t k = 0;
    template <class T, int R> void add(std::string_view, Array<T, R>& a, refine::Store_Axes ax, refine::Store_Table) {
        // The counter moves before the pattern axis is tested. Skipping it for stores without that
        // axis would shift every later pair and cast pointers to the wrong type.
        const auto* src = static_cast<const Array<T, R>*>(from[k++]);
        // Axis 0 means that the store has no pattern dimension, and such a store is left
        // untouched.
        if (ax.pattern != 0) copy_slot_across(a, *src, ax.pattern, slot);
    }
    template <class T, int R>
    void add(std::string_view, refine::Array_On_Demand<T, R>& a, refine::Store_Axes ax, refine::Store_Table) {
        const auto* src = static_cast<const refine::Array_On_Demand<T, R>*>(from[k++]);
        if (ax.pattern != 0) copy_slot_across(a, *src, ax.pattern, slot);
    }
    template <int R>
    void add_logical(std::string_view n, Array<refine::Logical4, R>& a, refine::Store_Axes ax, refine::Store_Table t) {
        // Forwarding deduces Logical4 as the element type, which matches the pointer that Collect
        // took, and it advances the counter once.
        add(n, a, ax, t);
    }
    // A single value belongs to no pattern, so it is not reset, but its place in the list still
    // has to be passed over.
    template <class T> void add_value(std::string_view, T&, refine::Store_Axes, refine::Store_Table) { ++k; }
};

// A clean editor state: what a fresh reset gives every slot.
refine::Engine_State& clean_state() {
    // The state is built on the first call and kept until the program ends. It is handed out as
    // non-const because the collecting visit takes non-const references; writing through it would
    // change what later resets restore.
    static std::unique_ptr<refine::Engine_State> s = Make_Editor_State();
    return *s;
}

template <class T, int R> void phase_pattern_slot(Array<T, R>& a, const Array<T, R>& src, int pattern_dim, int slot) {
    copy_slot_across(a, src, pattern_dim, slot);
}

// Only blanks are removed, not tabs or other white space; a text of blanks alone becomes empty.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

bool exists(const std::string& path) {
    // With an error code the call does not throw for file system errors; a path that cannot be
    // examined counts as absent.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// The clamp keeps the count within the seven patterns the dialog handles, whatever number the
// state holds.
int patterns_of(const refine::Engine_State& st) { return std::clamp(st.Ctl.Num_Patterns, 0, 7); }

// With 3 patterns and the first one current, first and previous are off while next and last are
// on. With none, current is 0 and only add stays on. The weight cell is switched here too, so a
// caller with an exception for it must apply that afterwards.
void navigation_states(Patterns_Form& f, int n) {
    f.first = f.previous = f.current > 1;
    f.next = f.last = f.current >= 1 && f.current < n;
    f.remove = f.current >= 1;
    f.add = n < 7;
    f.sub_dialogs = f.weight_enabled = n >= 1;
}

} // namespace

// Slot p is overwritten from the clean state in two parts: the pattern stores through the paired
// visits, then the phase-by-pattern arrays one by one. The visits find the pattern axis
// themselves, but for the arrays it is given by hand, so a new array needs the right dimension
// number here.
void Reset_Pattern_Slot(refine::Engine_State& st, int p) {
    auto& clean = clean_state();
    Collect c;
    // Collecting has to finish before the copying visit starts, since that visit reads the list by
    // position.
    clean.Pat.visit(c);
    Copy_Pattern_Slot copy{c.stores, p};
    st.Pat.visit(copy);
    // The phases' items in that pattern.
    auto& a = st.PP;
    const auto& b = clean.PP;
    // A braced list of pairs needs one common pair type, so arrays of different element types go
    // through separate loops. In these arrays the phase is dimension 1 and the pattern dimension
    // 2.
    for (auto [x, y] : {std::pair{&a.Contrib, &b.Contrib}, {&a.Npr, &b.Npr}, {&a.Irf, &b.Irf}, {&a.Jtyp, &b.Jtyp},
                        {&a.Nsp_Ref, &b.Nsp_Ref}, {&a.Ph_Shift, &b.Ph_Shift}, {&a.naxes, &b.naxes},
                        {&a.N_Int_steps, &b.N_Int_steps}, {&a.iPow, &b.iPow}, {&a.Itypdata, &b.Itypdata}})
        phase_pattern_slot(*x, *y, 2, p);
    for (auto [x, y] : {std::pair{&a.Rmua, &b.Rmua}, {&a.Rmub, &b.Rmub}, {&a.Rmuc, &b.Rmuc}, {&a.Brind, &b.Brind},
                        {&a.Dlim, &b.Dlim}})
        phase_pattern_slot(*x, *y, 2, p);
    // The pattern's dimension differs between these arrays: it is the fourth in Pref_Dir and the
    // third in the cell and profile arrays.
    phase_pattern_slot(a.Pref_Dir, b.Pref_Dir, 4, p);
    phase_pattern_slot(a.Phase_Cell, b.Phase_Cell, 3, p);
    phase_pattern_slot(a.Prof_Par, b.Prof_Par, 3, p);
    phase_pattern_slot(a.Prof_Mult, b.Prof_Mult, 3, p);
    phase_pattern_slot(a.Prof_Code, b.Prof_Code, 3, p);
    st.Pat.Dat_File(p).clear();
}

// This is the counterpart of Reset_Pattern_Slot for phase q: first the phase's own stores, then
// its entries in the phase-by-pattern arrays, where dimension 1 is fixed and every pattern is
// covered. There is no visitor here, so a store that is not named in this function is not reset.
void Reset_Phase_Slot(refine::Engine_State& st, int q) {
    auto& clean = clean_state();
    auto& a = st.Ph;
    const auto& b = clean.Ph;
    for (auto [x, y] : {std::pair{&a.Nat, &b.Nat}, {&a.Dis, &b.Dis}, {&a.Ang, &b.Ang}, {&a.Mom, &b.Mom},
                        {&a.Jbt, &b.Jbt}, {&a.Nsym, &b.Nsym}, {&a.Cen, &b.Cen}, {&a.Laue, &b.Laue},
                        {&a.Sym_Mult_Sq, &b.Sym_Mult_Sq}, {&a.MagMat, &b.MagMat}, {&a.N_Bas, &b.N_Bas},
                        {&a.DepMat, &b.DepMat}, {&a.Isy, &b.Isy}, {&a.Atom_Mode, &b.Atom_Mode}, {&a.Str, &b.Str},
                        {&a.Furth, &b.Furth}, {&a.Strain_Model, &b.Strain_Model}, {&a.Size_Model, &b.Size_Model},
                        {&a.ModS, &b.ModS}, {&a.More, &b.More}, {&a.Jvi, &b.Jvi}, {&a.Jdi, &b.Jdi}, {&a.Hel, &b.Hel},
                        {&a.Sol, &b.Sol}, {&a.Ter, &b.Ter}, {&a.Mag_Sym_Follows, &b.Mag_Sym_Follows},
                        {&a.N_Symm_Text, &b.N_Symm_Text}, {&a.N_Species, &b.N_Species}, {&a.Nvk, &b.Nvk},
                        {&a.N_Commands, &b.N_Commands}, {&a.N_Domains, &b.N_Domains}, {&a.SpG_Kind, &b.SpG_Kind},
                        {&a.Ext_Model, &b.Ext_Model}, {&a.N_cations, &b.N_cations}, {&a.N_anions, &b.N_anions},
                        {&a.LAYER_AXIS, &b.LAYER_AXIS}, {&a.LAUE_CLASS, &b.LAUE_CLASS}, {&a.MAGDOM_INDEX, &b.MAGDOM_INDEX}})
        copy_slot_across(*x, *y, 1, q);
    for (auto [x, y] : {std::pair{&a.Sym_Mult, &b.Sym_Mult}, {&a.ATZ, &b.ATZ}, {&a.Occ_Scale, &b.Occ_Scale},
                        {&a.Max_dst_Dist, &b.Max_dst_Dist}, {&a.Max_dst_Ang, &b.Max_dst_Ang},
                        {&a.BV_Tolerance, &b.BV_Tolerance}})
        copy_slot_across(*x, *y, 1, q);
    copy_slot_across(a.Phase_Name, b.Phase_Name, 1, q);
    copy_slot_across(a.Phase_SpG, b.Phase_SpG, 1, q);
    copy_slot_across(a.Nvk_Minus, b.Nvk_Minus, 1, q);
    copy_slot_across(a.BV_Calc, b.BV_Calc, 1, q);
    // The symmetry texts may have grown past the clean state's block: the slot's lines blanked in place.
    if (q >= 1 && q <= a.Symm_Text.extent(1))
        for (int k = 1; k <= a.Symm_Text.extent(2); ++k) a.Symm_Text(q, k) = refine::Phase_Store::Text256{};
    // These two hold the phase on dimension 2, unlike the stores around them; dimension 1 would
    // blank the wrong entries.
    copy_slot_across(a.Phase_Commands, b.Phase_Commands, 2, q);
    copy_slot_across(a.Ci_Imag, b.Ci_Imag, 2, q);
    copy_slot_across(a.Time_Rev, b.Time_Rev, 1, q);
    copy_slot_across(a.Prop_Vec, b.Prop_Vec, 1, q);
    copy_slot_across(a.Prop_Vec_Mult, b.Prop_Vec_Mult, 1, q);
    copy_slot_across(a.Prop_Vec_Code, b.Prop_Vec_Code, 1, q);
    copy_slot_across(a.Phase_SpaceGroup, b.Phase_SpaceGroup, 1, q);
    copy_slot_across(a.Phase_Metrics, b.Phase_Metrics, 1, q);
    for (auto [x, y] : {std::pair{&a.Fixed_Phase, &b.Fixed_Phase}, {&a.SHUB_INPUT, &b.SHUB_INPUT},
                        {&a.USER_OPS_FLAG, &b.USER_OPS_FLAG}, {&a.MAG_ONLY, &b.MAG_ONLY}, {&a.CONTENT_FLAG, &b.CONTENT_FLAG}})
        copy_slot_across(*x, *y, 1, q);
    // The phase's items in every pattern.
    auto& c = st.PP;
    const auto& d = clean.PP;
    // Fixing dimension 1 clears the phase across all patterns, where Reset_Pattern_Slot fixes
    // dimension 2 of the same arrays to clear one pattern across all phases.
    for (auto [x, y] : {std::pair{&c.Contrib, &d.Contrib}, {&c.Npr, &d.Npr}, {&c.Irf, &d.Irf}, {&c.Jtyp, &d.Jtyp},
                        {&c.Nsp_Ref, &d.Nsp_Ref}, {&c.Ph_Shift, &d.Ph_Shift}, {&c.naxes, &d.naxes},
                        {&c.N_Int_steps, &d.N_Int_steps}})
        copy_slot_across(*x, *y, 1, q);
    for (auto [x, y] : {std::pair{&c.Rmua, &d.Rmua}, {&c.Rmub, &d.Rmub}, {&c.Rmuc, &d.Rmuc}, {&c.Brind, &d.Brind},
                        {&c.Dlim, &d.Dlim}})
        copy_slot_across(*x, *y, 1, q);
    copy_slot_across(c.Pref_Dir, d.Pref_Dir, 1, q);
    copy_slot_across(c.Phase_Cell, d.Phase_Cell, 1, q);
    copy_slot_across(c.Prof_Par, d.Prof_Par, 1, q);
    copy_slot_across(c.Prof_Mult, d.Prof_Mult, 1, q);
    copy_slot_across(c.Prof_Code, d.Prof_Code, 1, q);
}

// The lower bound min(1, n) is 0 for an empty list and 1 otherwise. With n = 3, Previous at slot 1
// gives max(0, 1) = 1 and Next at slot 3 gives min(4, 3) = 3, so the ends hold instead of wrapping
// round.
int Navigated_Slot(int current, int n, int button) {
    switch (button) {
    case Button_Nav_First: return std::min(1, n);
    case Button_Nav_Previous: return std::max(current - 1, std::min(1, n));
    case Button_Nav_Next: return std::min(current + 1, n);
    case Button_Nav_Last: return n;
    default: return current;
    }
}

// This is the shared button logic of a slot list. It moves current and n itself for navigation and
// Add, but leaves both to the remove callback on Delete, since a deletion may fail. The result is
// empty unless Add meets the limit, in which case it is the text passed as full and nothing has
// changed.
std::string Slot_List_Button(int& current, int& n, int button, int most, const std::string& full,
                             const std::function<void(int)>& add, const std::function<void()>& remove) {
    switch (button) {
    case Button_Nav_First:
    case Button_Nav_Previous:
    case Button_Nav_Next:
    case Button_Nav_Last: current = Navigated_Slot(current, n, button); break;
    case Button_Nav_Add:
        if (n >= most) return full;
        // The count rises first, so the callback receives the number of the new last slot, and
        // current moves there once the slot is prepared.
        ++n;
        add(n);
        current = n;
        break;
    case Button_Nav_Delete:
        // With nothing selected there is nothing to remove, and the callback may rely on current
        // being at least 1.
        if (current >= 1) remove();
        break;
    default: break;
    }
    return {};
}

std::string Pattern_Label(int current, int npatt) {
    return "Pattern: " + std::to_string(current) + "/" + std::to_string(npatt);
}

std::string Pattern_Text(int pattern) { return "Pattern" + std::to_string(pattern); }

// The dialog opens on pattern 1, or on 0 when there is none, and in that case no weight is read
// because slot 0 does not exist.
Patterns_Form Open_Patterns(const refine::Engine_State& st) {
    Patterns_Form f;
    const int n = patterns_of(st);
    f.current = n >= 1 ? 1 : 0;
    navigation_states(f, n);
    // This has to follow navigation_states, which has just enabled the weight for any list that is
    // not empty.
    if (n == 1 && st.Ctl.SINGLE_FORM) f.weight_enabled = false;
    if (n >= 1) f.weight = st.Pat.W_PAT(1);
    f.background = f.sub_dialogs && st.Ctl.ICRYG == 0;
    f.label = Pattern_Label(f.current, n);
    return f;
}

// The order matters: the shown weight is stored, the list changes, the button states are
// recomputed, and then the weight of the new current pattern is loaded. The callbacks share n and
// f.current with Slot_List_Button by reference, so their changes are seen by the code after the
// call.
std::string Patterns_Button(Patterns_Form& f, refine::Engine_State& st, int button) {
    int n = patterns_of(st);
    // The weight must be saved before the button acts, because afterwards f.current may name
    // another pattern.
    if (f.current >= 1 && f.weight_enabled) st.Pat.W_PAT(f.current) = f.weight;
    const std::string message = Slot_List_Button(
        f.current, n, button, 7, "The editor holds at most 7 patterns",
        [&](int slot) {
            // The slot may still hold data of a pattern deleted earlier, so it is reset before
            // use. The weight is set after that, or the reset would overwrite it.
            Reset_Pattern_Slot(st, slot);
            st.Ctl.Num_Patterns = slot;
            st.Pat.W_PAT(slot) = 1.0f;
            f.weight_enabled = true;
            if (slot == 1) f.background = true; // whatever Cry is
        },
        [&] {
            // The engine keeps one pattern at least: the only pattern goes by the count (an Add resets its
            // slot before it is used again).
            if (n == 1) {
                st.Ctl.Num_Patterns = n = 0;
                f.current = 0;
            } else if (refine::Delete_Pattern(st, f.current)) {
                // The counts change only when the engine reports success; a failed deletion leaves
                // the list as it was. Deleting pattern 3 of 3 moves the selection to 2, while
                // deleting 1 of 3 leaves it at 1.
                st.Ctl.Num_Patterns = --n;
                f.current = std::min(f.current, n);
            }
        });
    // The earlier setting is remembered because navigation_states enables the weight for any
    // non-empty list. For a lone single-form pattern, Next would otherwise unlock the weight that
    // Open_Patterns had locked; Add is the button that unlocks it.
    const bool was_weight = f.weight_enabled;
    navigation_states(f, n);
    if (n >= 1 && !was_weight && button != Button_Nav_Add) f.weight_enabled = false;
    if (n == 0) f.background = false;
    f.weight = f.current >= 1 ? st.Pat.W_PAT(f.current) : 1.0f;
    f.label = Pattern_Label(f.current, n);
    return message;
}

// Adding and deleting have already changed the state, so what is left is the weight still on the
// page and the layout flag.
void Apply_Patterns(const Patterns_Form& f, refine::Engine_State& st) {
    if (f.current >= 1 && f.weight_enabled) st.Pat.W_PAT(f.current) = f.weight;
    // The single form stands for exactly one pattern. Clearing the flag also changes how
    // Fill_General and Apply_General treat the title and where Fill_Profile_Data takes the file
    // name from.
    if (st.Ctl.Num_Patterns != 1) st.Ctl.SINGLE_FORM = false;
}

// Each entry pairs a button with the value of Ins it stands for. Button_Of reads the table one way
// and value_of the other, so both buttons and values must stay unique.
const std::array<Radio_Value, 16> Format_Buttons = {{{Rad_Fmt_Rk1_Old, 1},
                                                     {Rad_Fmt_Rk1, 6},
                                                     {Rad_Fmt_Rk2_Old, 2},
                                                     {Rad_Fmt_Rk2, 3},
                                                     {Rad_Fmt_Rk5, 7},
                                                     {Rad_Fmt_Dmc, 8},
                                                     {Rad_Fmt_Free, 0},
                                                     {Rad_Fmt_Two_Axis, 5},
                                                     {Rad_Fmt_Gsas, 12},
                                                     {Rad_Fmt_Socabim, 9},
                                                     {Rad_Fmt_Brookhaven, 4},
                                                     {Rad_Fmt_Dbws, -4},
                                                     {Rad_Fmt_Variable_Time, 11},
                                                     {Rad_Fmt_Xy_Sigma, 10},
                                                     {Rad_Fmt_Xcelerator, 13},
                                                     {Rad_Fmt_Isis, 14}}};
// The values are those of Job. The time-of-flight entries are the negatives of the
// constant-wavelength neutron ones, which is why neutron() can test the absolute value.
const std::array<Radio_Value, 6> Radiation_Buttons = {{{Rad_Prf_Xray, 0},
                                                       {Rad_Prf_Neutron_Cw, 1},
                                                       {Rad_Prf_Neutron_Tof, -1},
                                                       {Rad_Prf_Calc_Xray, 2},
                                                       {Rad_Prf_Calc_Neutron_Cw, 3},
                                                       {Rad_Prf_Calc_Neutron_Tof, -3}}};
// Position k holds the Npr of the text at position k in Peak_Shape_Texts, and the option number is
// k + 1. Option 5, "Numerical profile", is thus Npr 8; reordering one array without the other
// would store the wrong shape.
const std::array<int, 14> Peak_Shape_Npr = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10, 13};
const std::array<const char*, 14> Peak_Shape_Texts = {
    "Cauchy (Lorentzian)",
    "Gaussian",
    "Modified 1 Lorentzian",
    "Modified 2 Lorentzian",
    "Numerical profile",
    "Pearson VII",
    "Pseudo-Voigt",
    "Pseudo-Voigt * Axial divergence asymmetry",
    "Split pseudo-Voigt",
    "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
    "Tripled pseudo-Voigt",
    "T.O.F. p-Voigt * B-t-B exponential",
    "T.O.F. p-Voigt * B-t-B exponential (TOF vs d-spacing)",
    "T.O.F. Ikeda-Carpenter * pVoigt"};
// Option 1 is the user's own wavelengths and options 2 to 8 are anodes in the order of the anode
// table; anode() depends on that order.
const std::array<const char*, 8> Anode_Options = {"User Defined", "Cr", "Fe", "Cu", "Mo", "Ag", "Co", "Ni"};

// Zero means that no button stands for the value. On OK, value_of finds no entry for button 0 and
// returns the value to keep, so a stored code unknown to the page survives.
int Button_Of(const Radio_Value* table, std::size_t n, int value) {
    for (std::size_t k = 0; k < n; ++k)
        if (table[k].value == value) return table[k].button;
    return 0;
}

// The result counts from 1 and 0 means no choice: Npr 8 is found at index 4 and gives option 5.
int Option_Of_Npr(int npr) {
    for (std::size_t k = 0; k < Peak_Shape_Npr.size(); ++k)
        if (Peak_Shape_Npr[k] == npr) return static_cast<int>(k) + 1;
    return 0;
}

namespace {
// This is the reverse of Button_Of. The caller passes the stored value as keep, which makes an
// unmatched button harmless to the state.
int value_of(const Radio_Value* table, std::size_t n, int button, int keep) {
    for (std::size_t k = 0; k < n; ++k)
        if (table[k].button == button) return table[k].value;
    return keep;
}
// Anode k (1-based, as the combo's options 2..8) in the landed table: Cr Fe Cu Mo Ag Co Ni.
const TSML_Element_Tables::Xray_Anode_Type& anode(int option) {
    // Option 2 reads entry 0 and option 8 entry 6. Option 1 has no entry, so callers must rule it
    // out first.
    return TSML_Element_Tables::Xray_Anode_Table[std::size_t(option - 2)];
}
} // namespace

// The form gets the pattern's values and also copies of the stored ones, which
// Profile_Anode_Changed restores and Apply_Profile_Data compares with. Values the page has no
// control for are left as "no choice" so that OK does not overwrite them.
Profile_Data_Form Fill_Profile_Data(const refine::Engine_State& st, int p, const std::string& job) {
    Profile_Data_Form f;
    const auto& P = st.Pat;
    f.pattern = p;
    f.title = "Profile Data Information: " + Pattern_Text(p);
    // The first extension in this order whose file exists beside the job wins; if none does, the
    // form's initial extension stays.
    for (const char* ext : {".dat", ".csv", ".xrdml"})
        if (!job.empty() && exists(job + ext)) {
            f.default_ext = ext;
            break;
        }
    if (st.Ctl.SINGLE_FORM) f.data_file = job + f.default_ext;
    else f.data_file = trimmed(P.Dat_File(p).str()) + trimmed(P.Dat_Ext(p).str());
    if (f.data_file.size() > 255) f.data_file.resize(255);
    // Apply_Profile_Data compares with this copy to tell a name the user entered from the job's
    // own name, which was only displayed.
    f.data_file_shown = f.data_file;
    f.format_button = Button_Of(Format_Buttons.data(), Format_Buttons.size(), P.Ins(p));
    f.radiation_button = Button_Of(Radiation_Buttons.data(), Radiation_Buttons.size(), P.Job(p));
    f.stored_lambda1 = P.Lambda1_2(1, p);
    f.stored_lambda2 = P.Lambda1_2(2, p);
    f.stored_ratio = P.Ratio(2, p);
    f.stored_uni = P.Uni(p);
    // In this case the wavelength cells keep the form's initial values rather than the pattern's,
    // and so Apply_Profile_Data must not write them back.
    if (st.Ctl.ICRYG != 0 || P.Uni(p) != 0) {
        f.wavelengths_enabled = false;
    } else {
        f.lambda1 = f.stored_lambda1;
        f.lambda2 = f.stored_lambda2;
        f.ratio = std::fabs(f.stored_ratio);
        // The anode is recognised by its first K-alpha wavelength within 0.0001, and the first
        // match is taken. With no match the option stays at its initial value.
        for (int o = 2; o <= 8; ++o)
            if (std::fabs(anode(o).K_Alpha[0] - f.lambda1) <= 1.0e-4f) {
                f.anode_option = o;
                break;
            }
    }
    const int uni = P.Uni(p);
    // Another abscissa (Uni 3, Q) has no button: none is chosen and OK keeps it.
    f.variable_button = uni == 0 ? Rad_Prf_Two_Theta : uni == 1 ? Rad_Prf_Tof : uni == 2 ? Rad_Prf_Energy : 0;
    // Calling the change handler gives the labels, the upper limit and the enabled cells the same
    // values as a click on that button would.
    Profile_Variable_Changed(f, st, f.variable_button);
    f.wavelengths_enabled = st.Ctl.ICRYG == 0 && uni == 0;
    f.psd = P.PSD(p);
    f.thmin = P.THMIN(p);
    f.thmax = P.THMAX(p);
    f.step = P.STEP(p);
    f.wdt = P.Wdt(p);
    f.wdt_enabled = st.Ctl.ICRYG == 0;
    const int npr = P.Npr_Patt(p);
    // A shape outside 0 to 13 shows no choice, and option 0 makes OK leave Npr_Patt alone.
    f.peak_option = npr >= 0 && npr <= 13 ? Option_Of_Npr(npr) : 0;
    // Shape 8 is the numerical profile, which needs a .shp file: the job's own is preselected if
    // it exists, otherwise the global one.
    f.shp_enabled = npr == 8;
    if (npr == 8)
        f.shp_button = !job.empty() && exists(job + ".shp") ? Rad_Prf_Codefil_Shp : Rad_Prf_Global_Shp;
    return f;
}

// This works on the form alone and reads only ICRYG from the state. Button 0, an abscissa without
// a button, takes the second branch with the neutral labels "Min:" and "Max:".
void Profile_Variable_Changed(Profile_Data_Form& f, const refine::Engine_State& st, int button) {
    f.variable_button = button;
    if (button == Rad_Prf_Two_Theta) {
        f.min_label = "Theta_min:";
        f.max_label = "Theta_max:";
        f.psd_enabled = true;
        // The limit is 360 for angles, while the other abscissas get 1.0e16, which is in effect no
        // limit.
        f.range_high = 360.0;
        f.wavelengths_enabled = st.Ctl.ICRYG == 0;
    } else {
        f.min_label = button == Rad_Prf_Tof ? "TOF_min:" : button == Rad_Prf_Energy ? "E_min:" : "Min:";
        f.max_label = button == Rad_Prf_Tof ? "TOF_max:" : button == Rad_Prf_Energy ? "E_max:" : "Max:";
        f.psd_enabled = false;
        f.range_high = 1.0e16;
        f.wavelengths_enabled = false;
    }
}

// "User Defined" or an option out of range brings back the wavelengths stored when the page was
// opened, not those last typed.
void Profile_Anode_Changed(Profile_Data_Form& f, int option) {
    f.anode_option = option;
    if (option <= 1 || option > 8) {
        f.lambda1 = f.stored_lambda1;
        f.lambda2 = f.stored_lambda2;
        f.ratio = std::fabs(f.stored_ratio);
        return;
    }
    f.lambda1 = anode(option).K_Alpha[0];
    f.lambda2 = anode(option).K_Alpha[1];
    // Picking an anode sets the ratio to one half, whatever was stored before.
    f.ratio = 0.5f;
}

void Profile_Peak_Changed(Profile_Data_Form& f, int option) {
    f.peak_option = option;
    // Option 5 is Npr 8 in Peak_Shape_Npr, the same condition that Fill_Profile_Data tests.
    f.shp_enabled = option == 5;
}

// An empty choice keeps the name already on the page. With ".dat" as default extension, "scan"
// becomes "scan.dat", while "scan.xy" is returned unchanged.
std::string Profile_Browse_Name(const Profile_Data_Form& f, const std::string& chosen) {
    if (chosen.empty()) return f.data_file;
    // a dot of the folder is no extension
    if (TSML_Text_Tools::Extension_Of_Path(chosen).empty()) return chosen + f.default_ext;
    return chosen;
}

Apply_Result Apply_Profile_Data(const Profile_Data_Form& f, refine::Engine_State& st) {
    auto& P = st.Pat;
    const int p = f.pattern;
    const std::string text = trimmed(f.data_file);
    // Only the part after the last separator can hold the extension.
    const std::size_t slash = text.find_last_of("/\\");
    // "data/scan.dat" is split into "data/scan" and ".dat". In "run.1/scan" the last dot lies
    // before the separator, so the whole text goes into Dat_File.
    const std::size_t dot = text.find_last_of('.');
    // A single-form job names no data file: the page shows the job's own, which is no name to store.
    const bool shown_only = st.Ctl.SINGLE_FORM && text == trimmed(f.data_file_shown);
    if (shown_only) {
        // nothing to store
    } else if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        P.Dat_File(p) = text.substr(0, dot);
        P.Dat_Ext(p) = text.substr(dot);
    } else if (text.empty()) {
        P.Dat_File(p).clear();
    } else {
        P.Dat_File(p) = text;
    }
    P.Ins(p) = value_of(Format_Buttons.data(), Format_Buttons.size(), f.format_button, P.Ins(p));
    P.Job(p) = value_of(Radiation_Buttons.data(), Radiation_Buttons.size(), f.radiation_button, P.Job(p));
    // The Uni from opening time decides, not the button chosen since: if it was not 0, the cells
    // were never filled from the pattern, and writing them would destroy the stored wavelengths.
    if (st.Ctl.ICRYG == 0 && f.stored_uni == 0) {
        P.Lambda1_2(1, p) = f.lambda1;
        P.Lambda1_2(2, p) = f.lambda2;
        // The engine keeps the magnitude and the sign apart (UVW2_Flag): the sign survives.
        P.Ratio(2, p) = std::fabs(f.ratio);
    }
    // The detector value is written for two-theta alone, the one variable for which its cell is
    // enabled. Button 0 matches neither branch and keeps Uni.
    if (f.variable_button == Rad_Prf_Two_Theta) {
        P.Uni(p) = 0;
        P.PSD(p) = f.psd;
    } else if (f.variable_button == Rad_Prf_Tof || f.variable_button == Rad_Prf_Energy) {
        P.Uni(p) = f.variable_button == Rad_Prf_Tof ? 1 : 2;
    }
    P.THMIN(p) = f.thmin;
    P.THMAX(p) = f.thmax;
    P.STEP(p) = f.step;
    if (st.Ctl.ICRYG == 0) P.Wdt(p) = f.wdt;
    // Option 5 reads index 4 and stores 8. Option 0 fails the range test, so a shape the page
    // could not show is kept.
    if (f.peak_option >= 1 && f.peak_option <= 14) P.Npr_Patt(p) = Peak_Shape_Npr[std::size_t(f.peak_option - 1)];
    return {};
}

// Button and text at the same index belong together, so the two arrays must keep one order.
const std::array<int, 8> Background_Mode_Buttons = {
    Rad_Bkm_Polynomial_6,   Rad_Bkm_Polynomial_12, Rad_Bkm_Debye,  Rad_Bkm_Fourier_Cosine,
    Rad_Bkm_Fourier_Filter, Rad_Bkm_File,          Rad_Bkm_Points, Rad_Bkm_Splines};
const std::array<const char*, 8> Background_Mode_Texts = {
    " 6-Coefficients polynomial function",
    "12-Coefficients polynomial function",
    "Debye-like (12-coeff.)+ polynomial functions (6-coeff)",
    "12-Coefficients Fourier-cosine series",
    "Fourier Filtering",
    "Background File transformed by 4-coefficients expression",
    "Linear Interpolation between a set background points with refinable heights",
    "Interpolation by cubic splines"};

// Nba holds fixed codes as well as open ranges: from 2 upwards it means points and from -6
// downwards splines. A value of 25 therefore selects the points button and -8 the splines button.
Background_Mode_Form Fill_Background_Mode(const refine::Engine_State& st, int p) {
    Background_Mode_Form f;
    f.pattern = p;
    f.bkpos = st.Pat.Bkpos(p);
    f.window = st.Pat.FWINDOW(p);
    const int nba = st.Pat.Nba(p);
    int b = 0;
    switch (nba) {
    case 0: b = Rad_Bkm_Polynomial_6; break;
    case -3: b = Rad_Bkm_Polynomial_12; break;
    case -1: b = Rad_Bkm_Debye; break;
    case -4: b = Rad_Bkm_Fourier_Cosine; break;
    case -2: b = Rad_Bkm_Fourier_Filter; break;
    case 1: b = Rad_Bkm_File; break;
    // The Chebyshev model (-5) has no button: none is chosen, and OK keeps it.
    default: b = nba >= 2 ? Rad_Bkm_Points : nba <= -6 ? Rad_Bkm_Splines : 0; break;
    }
    f.button = b;
    // The handler is called once so that the file and window cells match the mode from the start.
    Background_Mode_Chosen(f, b);
    return f;
}

void Background_Mode_Chosen(Background_Mode_Form& f, int button) {
    f.button = button;
    f.file_enabled = button == Rad_Bkm_File;
    f.window_enabled = button == Rad_Bkm_Fourier_Filter;
}

// A name without an extension gets ".bac"; an empty choice comes back empty.
std::string Background_Browse_Name(const std::string& chosen) {
    if (!chosen.empty() && TSML_Text_Tools::Extension_Of_Path(chosen).empty()) return chosen + ".bac";
    return chosen;
}

Apply_Result Apply_Background_Mode(const Background_Mode_Form& f, refine::Engine_State& st) {
    auto& P = st.Pat;
    const int p = f.pattern;
    P.Bkpos(p) = f.bkpos;
    // This is a reference to the stored value, so the cases below can keep a number that already
    // fits the chosen mode.
    int& nba = P.Nba(p);
    switch (f.button) {
    case Rad_Bkm_Polynomial_6: nba = 0; break;
    case Rad_Bkm_Polynomial_12: nba = -3; break;
    case Rad_Bkm_Debye: nba = -1; break;
    case Rad_Bkm_Fourier_Cosine: nba = -4; break;
    case Rad_Bkm_Fourier_Filter:
        nba = -2;
        P.FWINDOW(p) = f.window;
        break;
    case Rad_Bkm_File: nba = 1; break;
    case Rad_Bkm_Points:
        // A stored 25 is kept, since choosing the same mode again must not lose it; a value from
        // another mode, such as -3, is replaced by 10.
        if (nba < 2) nba = 10;
        break;
    // Cubic splines are -6 or below: -5 is the Chebyshev model of the engine.
    case Rad_Bkm_Splines:
        // In the same way -8 stays, while 0 or the Chebyshev code -5 becomes -10.
        if (nba > -6) nba = -10;
        break;
    default: break; // no choice (a Chebyshev background opened here) keeps Nba
    }
    // The sign is taken after the switch so that it follows the new mode; 0 counts as positive. It
    // is also written when no button was chosen.
    P.Nba_Sign(p) = nba < 0 ? -1 : 1;
    return {};
}

// The stored regions count from 1 and the rows from 0. The count is clamped first, so a number out
// of range cannot make the loop read past the limits.
Excluded_Regions_Form Fill_Excluded_Regions(const refine::Engine_State& st, int p) {
    Excluded_Regions_Form f;
    f.pattern = p;
    f.title = "Exclude Regions: " + Pattern_Text(p);
    f.count = std::clamp(st.Pat.Nex(p), 0, Max_Excluded_Regions);
    for (int k = 1; k <= f.count; ++k) f.rows.push_back({st.Pat.LowT(k, p), st.Pat.HighT(k, p)});
    return f;
}

// Added rows start with empty cells, which Apply_Excluded_Regions refuses until they are filled.
// Lowering the count keeps the surplus rows, so raising it again shows their values.
void Excluded_Count_Changed(Excluded_Regions_Form& f, int count) {
    f.count = std::clamp(count, 0, Max_Excluded_Regions);
    if (static_cast<int>(f.rows.size()) < f.count) f.rows.resize(std::size_t(f.count));
}

Apply_Result Apply_Excluded_Regions(const Excluded_Regions_Form& f, refine::Engine_State& st) {
    if (f.count < 0 || f.count > Max_Excluded_Regions) return Apply_Result::refuse(Excluded_Cells_Message);
    // All counted rows are checked before the first write, so a refusal cannot leave half a list
    // in the state. Rows beyond the count are not looked at.
    for (int k = 0; k < f.count; ++k) {
        if (k >= static_cast<int>(f.rows.size())) return Apply_Result::refuse(Excluded_Cells_Message);
        const auto& r = f.rows[std::size_t(k)];
        // The test is whether a cell holds a value at all, so a bound of 0 is accepted.
        if (!r[0] || !r[1]) return Apply_Result::refuse(Excluded_Cells_Message);
    }
    const int p = f.pattern;
    st.Pat.Nex(p) = f.count;
    for (int k = 1; k <= f.count; ++k) {
        st.Pat.LowT(k, p) = *f.rows[std::size_t(k - 1)][0];
        st.Pat.HighT(k, p) = *f.rows[std::size_t(k - 1)][1];
    }
    return {};
}

} // namespace orvex

#include "refine/data/irf_file.hpp"

namespace orvex {

// Option k + 1 of the page stands for the Ilo at index k, with its text at the same index below;
// option 3 is Ilo -1 and option 5 is Ilo 3.
const std::array<int, 5> Geometry_Ilo = {0, 1, -1, 2, 3};
const std::array<const char*, 5> Geometry_Texts = {
    "Bragg-Brentano or Debye-Scherrer  Geometry", "Flat Plate PSD Geometry", "Lorent Polarization NOT perfomed",
    "Transmission Geometry (Stoe Geometry)", "Special Polarization Correction (Synchrotron)"};
const std::array<Radio_Value, 8> Resolution_Buttons = {{{Rad_Geo_Res_None, 0},
                                                        {Rad_Geo_Res_1, 1},
                                                        {Rad_Geo_Res_2, 2},
                                                        {Rad_Geo_Res_3, 3},
                                                        {Rad_Geo_Res_4, 4},
                                                        {Rad_Geo_Res_Table, -1},
                                                        {Rad_Geo_Res_Tof_Ikeda, 5},
                                                        {Rad_Geo_Res_Tof_D, 6}}};

namespace {
constexpr std::array<Radio_Value, 3> Cor_Buttons = {
    {{Rad_Geo_Cor_None, 0}, {Rad_Geo_Cor_Linear, 1}, {Rad_Geo_Cor_Empirical, 2}}};
constexpr std::array<Radio_Value, 4> Nor_Buttons = {{{Rad_Geo_Nor_Toraya, 0},
                                                     {Rad_Geo_Nor_March, 1},
                                                     {Rad_Geo_Nor_Dollase, 2},
                                                     {Rad_Geo_Nor_Dollase_Numeric, 3}}};
// Profile slots of a phase cleared when a resolution file is read for a new job: U V W, X Y, GauSiz,
// the Lorentzian strain, Ur Vr Wr, Etar0, alph0, beta0, alph1, beta1, alph0t beta0t alph1t beta1t.
namespace Prof = refine::Prof;
// Apply_Geometry and Clear_Irf_Profile_Slots share this list, so a slot added here is cleared by
// both.
constexpr std::array<int, 19> Irf_Cleared_Slots = {
    Prof::U,     Prof::V,      Prof::W,      Prof::X,      Prof::Y,      Prof::GauSiz, Prof::LorStr,
    Prof::Ur,    Prof::Vr,     Prof::Wr,     Prof::Etar0,  Prof::Alpha0, Prof::Beta0,  Prof::Alpha1,
    Prof::Beta1, Prof::Alph0t, Prof::Beta0t, Prof::Alph1t, Prof::Beta1t};
} // namespace

Geometry_Form Fill_Geometry(const refine::Engine_State& st, int p) {
    Geometry_Form f;
    const auto& P = st.Pat;
    f.pattern = p;
    f.title = "Pattern Diffraction Geometry Information: " + Pattern_Text(p);
    // This is a fallback: the loop that follows replaces it whenever Ilo is one of the listed
    // values.
    if (P.Ins(p) == 10) f.geometry_option = 5;
    for (std::size_t k = 0; k < Geometry_Ilo.size(); ++k)
        if (Geometry_Ilo[k] == P.Ilo(p)) f.geometry_option = static_cast<int>(k) + 1;
    // Apply_Geometry needs the geometry from opening time to know whether the polarisation cell
    // could be edited.
    f.ilo_opened = P.Ilo(p);
    f.res_button = Button_Of(Resolution_Buttons.data(), Resolution_Buttons.size(), P.Res(p));
    // A resolution kind without a button (Res 8, the width table) keeps its file, shown and editable.
    f.irf_enabled = P.Res(p) != 0;
    if (f.irf_enabled) f.irf_file = trimmed(P.Irf_File(p).str());
    if (P.Uni(p) == 0) {
        f.tof_res_1298 = f.tof_res_1299 = false;
    } else {
        if (P.Npr_Patt(p) == 9) f.tof_res_1299 = false;
        if (P.Npr_Patt(p) == 10) f.tof_res_1298 = false;
    }
    f.cor_button = Button_Of(Cor_Buttons.data(), Cor_Buttons.size(), P.Cor(p));
    f.nor_button = Button_Of(Nor_Buttons.data(), Nor_Buttons.size(), P.Nor(p));
    // The cell is enabled under the same condition, Uni 0, under which Apply_Geometry writes it
    // back.
    f.sent0_enabled = P.Uni(p) == 0;
    f.sent0 = P.Sent0(p);
    f.corrections_enabled = st.Ctl.ICRYG == 0;
    f.rpolarz = P.Rpolarz(p);
    f.rpolarz_enabled = f.corrections_enabled && (P.Ilo(p) == 2 || P.Ilo(p) == 3);
    if (P.Ilo(p) == 3) f.label_1184 = "Polarisation factor (Synchroton):";
    f.cthm = P.Cthm(p);
    f.mur = P.muR(1, p);
    f.asylim = P.AsyLim(p);
    f.absorption_enabled = P.Uni(p) != 0;
    // Iabscor 0 to 3 is shown as options 1 to 4; another value leaves the form's initial option.
    if (f.absorption_enabled && P.Iabscor(p) >= 0 && P.Iabscor(p) <= 3) f.absorption_option = P.Iabscor(p) + 1;
    return f;
}

// Button 0 means no choice and disables the file name just as the "none" button does.
void Geometry_Resolution_Chosen(Geometry_Form& f, int button) {
    f.res_button = button;
    f.irf_enabled = button != Rad_Geo_Res_None && button != 0;
}

// Option 5 is Ilo 3 in Geometry_Ilo, the value for which Fill_Geometry sets the same label.
void Geometry_Option_Changed(Geometry_Form& f, int option) {
    f.geometry_option = option;
    f.label_1184 = option == 5 ? "Polarisation factor (Synchroton):" : "Fraction of mosaic-crystal(transmission):";
}

// The geometry, the resolution kind and the file name go into the state first because
// Read_Irf_File is given just the state and the pattern. If reading fails, those three are put
// back and the form is refused. The remaining fields are written only after that point.
Apply_Result Apply_Geometry(const Geometry_Form& f, refine::Engine_State& st, bool new_file) {
    auto& P = st.Pat;
    const int p = f.pattern;
    const int res = value_of(Resolution_Buttons.data(), Resolution_Buttons.size(), f.res_button, P.Res(p));
    const std::string name = trimmed(f.irf_file);
    if (res != 0 && name.empty()) return Apply_Result::refuse(Irf_Name_Message);
    // Copies are taken before the first write; without them a failed read could not be undone.
    const int ilo_before = P.Ilo(p), res_before = P.Res(p);
    const auto file_before = P.Irf_File(p);
    if (f.geometry_option >= 1 && f.geometry_option <= 5) P.Ilo(p) = Geometry_Ilo[std::size_t(f.geometry_option - 1)];
    P.Res(p) = res;
    if (res != 0) P.Irf_File(p) = name;
    if (res != 0 && new_file) {
        if (!refine::Read_Irf_File(st, p, nullptr)) {
            // The reason is copied for the message, and the error flag is cleared so that a
            // refused form does not leave a run error standing.
            const std::string why = st.Run.Run_Error_Text.trimmed();
            st.Run.Run_Error_Flag = 0;
            P.Ilo(p) = ilo_before;
            P.Res(p) = res_before;
            P.Irf_File(p) = file_before;
            return Apply_Result::refuse("Resolution file " + name + ": " + why);
        }
        // After a successful read, the listed parameters and their multipliers are zeroed for each
        // phase in this pattern, up to 16 or the dimensioned number, whichever is smaller.
        for (int q = 1; q <= 16 && q <= st.Dims.NPHT; ++q)
            for (int slot : Irf_Cleared_Slots) {
                st.PP.Prof_Par(q, slot, p) = 0.0f;
                st.PP.Prof_Mult(q, slot, p) = 0.0f;
            }
    }
    P.Cor(p) = value_of(Cor_Buttons.data(), Cor_Buttons.size(), f.cor_button, P.Cor(p));
    P.Nor(p) = value_of(Nor_Buttons.data(), Nor_Buttons.size(), f.nor_button, P.Nor(p));
    if (P.Uni(p) == 0) P.Sent0(p) = f.sent0;
    if (st.Ctl.ICRYG == 0) {
        // Only for Ilo 2 or 3 at opening time was the cell enabled, so for other geometries the
        // stored factor is left alone.
        if (f.ilo_opened == 2 || f.ilo_opened == 3) P.Rpolarz(p) = f.rpolarz;
        P.Cthm(p) = f.cthm;
        P.muR(1, p) = f.mur;
        P.AsyLim(p) = f.asylim;
    }
    if (P.Uni(p) != 0 && f.absorption_option >= 1 && f.absorption_option <= 4) P.Iabscor(p) = f.absorption_option - 1;
    return {};
}

} // namespace orvex

#include "math/number_fields.hpp"
#include "math/fortran_format.hpp"

namespace orvex {

namespace {
// Five decimals are shown, so 1.5 becomes "1.50000". Apply_Scattering_Sets compares cells with
// this text, so changing the format here affects which cells count as unedited.
std::string number_text(float v) { return trimmed(Tessera::fmt_F(v, 12, 5)); }
// An empty or unreadable cell gives no value, which callers can tell apart from a typed 0.
std::optional<float> number_of(const std::string& s) {
    const std::string t = trimmed(s);
    if (t.empty()) return std::nullopt;
    float v = 0.0f;
    if (!TSML_Text_Tools::Read_Number_Field(t, v)) return std::nullopt;
    return v;
}
// Job 1 and 3 and their negatives are the neutron entries of Radiation_Buttons.
bool neutron(int job) { return std::abs(job) == 1 || std::abs(job) == 3; }
} // namespace

Scattering_Form Fill_Scattering_Sets(const refine::Engine_State& st, int p) {
    Scattering_Form f;
    const auto& P = st.Pat;
    f.pattern = p;
    f.title = "User given Scattering Sets: " + Pattern_Text(p);
    // The sign of Nsc marks tabulated sets, as Apply_Scattering_Sets writes it, so the number of
    // sets is its absolute value.
    f.total = std::min(std::abs(P.Nsc(p)), st.Dims.N_SPE);
    for (int s = 1; s <= f.total; ++s) {
        const std::string name = trimmed(P.Scat_Name(s, p).str());
        const int kind = P.Scat_Type(s, p);
        // A set is tabulated exactly when it holds points, as the reader stored it.
        if (P.Scat_Npts(s, p) >= 1) {
            ++f.tabulated_sets;
            const int n = std::min(P.Scat_Npts(s, p), Max_Table_Points);
            for (int m = 1; m <= n; ++m) {
                std::array<std::string, 5> row;
                // Only the first point's row carries the name and the two values. A set of 3
                // points fills 3 rows, and an empty name cell means that the row continues the set
                // above.
                if (m == 1) row = {name, number_text(P.Scat_Val1(s, p)), number_text(P.Scat_Val2(s, p)), {}, {}};
                row[3] = number_text(P.Scat_Abscissa(m, s, p));
                row[4] = number_text(P.Scat_Coef(m, s, p));
                f.table.push_back(row);
            }
            continue;
        }
        std::array<std::string, 12> row;
        row[0] = name;
        row[1] = number_text(P.Scat_Val1(s, p));
        // For a neutron pattern, kind 0 fills two cells, the name and one value; the second stored
        // value is not shown and has to be kept on OK.
        if (kind == 0 && neutron(P.Job(p))) {
            f.typed.push_back(row);
            continue;
        }
        row[2] = number_text(P.Scat_Val2(s, p));
        // Kind 1 fills 3 + 7 = 10 cells, kind 0 fills 3 + 9 = 12 and other kinds fill 3.
        // Apply_Scattering_Sets recognises the kind from these same counts.
        const int coefficients = kind == 1 ? 7 : kind == 0 ? 9 : 0;
        for (int c = 1; c <= coefficients; ++c) row[std::size_t(2 + c)] = number_text(P.Scat_Coef(c, s, p));
        f.typed.push_back(row);
    }
    f.typed_on = !f.typed.empty();
    f.tabulated_on = f.tabulated_sets > 0;
    return f;
}

namespace {
// This is a working copy of one set, used both for the sets read from the page and for those
// stored before. For a table, coef and x run in parallel, one entry for each point.
struct Scattering_Set {
    std::string name;
    int kind = 0;
    float v1 = 0, v2 = 0;
    std::vector<float> coef, x;
    bool table = false;
};

// The pattern's sets as stored, before the page writes over them.
std::vector<Scattering_Set> stored_sets(const refine::Engine_State& st, int p) {
    const auto& P = st.Pat;
    std::vector<Scattering_Set> v;
    for (int s = 1; s <= std::min(std::abs(P.Nsc(p)), st.Dims.N_SPE); ++s) {
        Scattering_Set x;
        x.name = trimmed(P.Scat_Name(s, p).str());
        x.kind = P.Scat_Type(s, p);
        x.v1 = P.Scat_Val1(s, p);
        x.v2 = P.Scat_Val2(s, p);
        x.table = P.Scat_Npts(s, p) >= 1;
        // For a set without a table the full coefficient range is copied, including numbers the
        // page does not show, so that they can be carried over.
        const int n = x.table ? std::min(P.Scat_Npts(s, p), st.Dims.N_FORM) : st.Dims.N_FORM;
        for (int c = 1; c <= n; ++c) {
            x.coef.push_back(P.Scat_Coef(c, s, p));
            if (x.table) x.x.push_back(P.Scat_Abscissa(c, s, p));
        }
        v.push_back(std::move(x));
    }
    return v;
}
} // namespace

// The page is first turned into a list of sets, with the stored sets consulted to recover hidden
// values and digits. The state is written only after the last check, so a refusal leaves it
// unchanged. Typed rows come first in the list and tables after them.
Apply_Result Apply_Scattering_Sets(const Scattering_Form& f, refine::Engine_State& st) {
    using Set = Scattering_Set;
    std::vector<Set> sets;
    const int p = f.pattern;
    const bool is_neutron = neutron(st.Pat.Job(p));
    // A row stands for the first stored set not yet taken with its symbol and form (a table, or the
    // kind its cells give): that set's values the page does not show (a table's kind, the further
    // coefficients of a kind-1 set, the second value of a scattering length) are kept, and a cell whose
    // text is still the one shown keeps the stored value's digits.
    const std::vector<Set> old = stored_sets(st, p);
    std::vector<bool> taken(old.size(), false);
    // Marking a set as taken lets two sets with the same symbol match two rows in order, instead
    // of both getting the first set's values.
    auto stored = [&](const std::string& name, bool table, int kind) -> const Set* {
        for (std::size_t k = 0; k < old.size(); ++k)
            if (!taken[k] && old[k].name == name && old[k].table == table && (table || old[k].kind == kind)) {
                taken[k] = true;
                return &old[k];
            }
        return nullptr;
    };
    // A stored 0.1234567 is shown as "0.12346". If the cell still reads so, the stored number is
    // returned, because rereading the text would round it each time OK is pressed.
    auto value = [](const std::string& text, float read, const std::vector<float>* was, std::size_t i) {
        return was && i < was->size() && trimmed(text) == number_text((*was)[i]) ? (*was)[i] : read;
    };
    bool coefficient_lines = false;
    for (std::size_t r = 0; f.typed_on && r < f.typed.size(); ++r) {
        const auto& row = f.typed[r];
        // Cells are counted from the left up to the first empty one, and that count decides the
        // form of the row.
        int filled = 0;
        while (filled < 12 && !trimmed(row[std::size_t(filled)]).empty()) ++filled;
        const std::string where = Scattering_Format_Message + std::string(": row ") + std::to_string(r + 1);
        if (filled != 2 && filled != 3 && filled != 10 && filled != 12) return Apply_Result::refuse(where);
        Set s;
        s.name = trimmed(row[0]);
        std::vector<float> v;
        for (int c = 1; c < filled; ++c) {
            const auto x = number_of(row[std::size_t(c)]);
            if (!x) return Apply_Result::refuse(where);
            v.push_back(*x);
        }
        s.v1 = v[0];
        if (filled == 2) s.kind = 0;
        if (filled >= 3) s.v2 = v[1];
        if (filled == 3) s.kind = 2;
        if (filled == 10 || filled == 12) {
            s.kind = filled == 10 ? 1 : 0;
            // The first two numbers are the set's own values and the rest are coefficients: 10
            // cells give 9 numbers and 7 coefficients, 12 cells give 11 numbers and 9
            // coefficients.
            s.coef.assign(v.begin() + 2, v.end());
            coefficient_lines = true;
            // The reader takes a coefficient line whose third number is 0 for a table entry and reads on.
            if (s.kind == 0 && std::fabs(s.coef[2]) <= 1.0e-6f)
                return Apply_Result::refuse(where + ": the third coefficient must not be 0");
        }
        // A neutron pattern's kind 0 is a scattering length; a coefficient row there would be lost.
        if ((filled == 2) != (is_neutron && s.kind == 0) && s.kind == 0) return Apply_Result::refuse(where);
        if (const Set* was = stored(s.name, false, s.kind)) {
            const std::vector<float> heads{was->v1, was->v2};
            s.v1 = value(row[1], s.v1, &heads, 0);
            // A two-cell row has no second value to read, so the stored one is kept.
            s.v2 = filled == 2 ? was->v2 : value(row[2], s.v2, &heads, 1);
            for (std::size_t c = 0; c < s.coef.size(); ++c) s.coef[c] = value(row[c + 3], s.coef[c], &was->coef, c);
            // Stored coefficients beyond those on the page are appended, or the write at the end
            // would set them to 0.
            for (std::size_t c = s.coef.size(); c < was->coef.size(); ++c) s.coef.push_back(was->coef[c]);
        }
        sets.push_back(s);
    }
    int tables = 0;
    // It points into old, which is not changed after this, and it must persist between rows
    // because the later points of a set have an empty name cell.
    const Set* was = nullptr; // the stored table of the set being read
    for (std::size_t r = 0; f.tabulated_on && r < f.table.size(); ++r) {
        const auto& row = f.table[r];
        const bool starts = !trimmed(row[0]).empty();
        const bool point = !trimmed(row[3]).empty() || !trimmed(row[4]).empty();
        if (starts) {
            Set s;
            s.name = trimmed(row[0]);
            const auto a = number_of(row[1]), b = number_of(row[2]);
            if (!a || !b) return Apply_Result::refuse(Scattering_Values_Message + std::string(": row ") + std::to_string(r + 1));
            // Tables are matched by name alone; the kind is not visible on the page and is taken
            // from the stored set a few lines below.
            was = stored(s.name, true, 0);
            const std::vector<float> heads = was ? std::vector<float>{was->v1, was->v2} : std::vector<float>{};
            s.v1 = value(row[1], *a, &heads, 0);
            s.v2 = value(row[2], *b, &heads, 1);
            if (was) s.kind = was->kind;
            s.table = true;
            sets.push_back(s);
            ++tables;
        } else if (point && (sets.empty() || !sets.back().table)) {
            // A point needs a table above it. The second test matters because typed sets are
            // already in the list, and the point would otherwise be added to the last of them.
            return Apply_Result::refuse(Scattering_Values_Message + std::string(": row ") + std::to_string(r + 1));
        }
        // This is no alternative to starting a set: the row that names a set may also carry its
        // first point.
        if (point) {
            const auto x = number_of(row[3]), y = number_of(row[4]);
            if (!x || !y) return Apply_Result::refuse(Scattering_Values_Message + std::string(": row ") + std::to_string(r + 1));
            auto& s = sets.back();
            // The point's position, taken before it is added, selects the stored point to compare
            // with. After a row is inserted, later positions no longer line up, and those cells
            // keep their typed values unless the texts happen to agree.
            const std::size_t m = s.x.size();
            s.x.push_back(value(row[3], *x, was ? &was->x : nullptr, m));
            s.coef.push_back(value(row[4], *y, was ? &was->coef : nullptr, m));
            if (static_cast<int>(s.x.size()) > Max_Table_Points)
                return Apply_Result::refuse("At most " + std::to_string(Max_Table_Points) + " points in the set " +
                                            s.name);
        }
    }
    if (static_cast<int>(sets.size()) > std::min(Max_Scattering_Sets, st.Dims.N_SPE))
        return Apply_Result::refuse("At most " + std::to_string(Max_Scattering_Sets) + " scattering sets");
    // A name row without points would be stored with zero points and then be read back as a set
    // that is not a table.
    for (const auto& s : sets)
        if (s.table && s.x.empty()) return Apply_Result::refuse(Scattering_Values_Message);
    // The file holds either coefficient lines or tables for a pattern, never both; and a neutron
    // pattern's kind 0 carries no table.
    if (tables > 0 && (coefficient_lines || is_neutron))
        return Apply_Result::refuse(Scattering_Format_Message + std::string(": tabulated sets cannot join ") +
                                    (is_neutron ? "a neutron pattern" : "sets given by coefficients"));
    auto& P = st.Pat;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const int s = static_cast<int>(k) + 1;
        const Set& x = sets[k];
        P.Scat_Name(s, p) = x.name;
        P.Scat_Type(s, p) = x.kind;
        P.Scat_Val1(s, p) = x.v1;
        P.Scat_Val2(s, p) = x.v2;
        // Zero points is what marks a set as not tabulated when it is read again.
        P.Scat_Npts(s, p) = x.table ? static_cast<int>(x.x.size()) : 0;
        // The full range is written so that nothing of an earlier, longer set remains. After the
        // last table point the abscissa gets -100 as an end mark: with 3 points it stands in place
        // 4, provided the array is long enough.
        for (int c = 1; c <= st.Dims.N_FORM; ++c) {
            P.Scat_Coef(c, s, p) = c <= static_cast<int>(x.coef.size()) ? x.coef[std::size_t(c - 1)] : 0.0f;
            P.Scat_Abscissa(c, s, p) = c <= static_cast<int>(x.x.size()) ? x.x[std::size_t(c - 1)]
                                       : x.table && c == static_cast<int>(x.x.size()) + 1 ? -100.0f
                                                                                            : 0.0f;
        }
    }
    const int n = static_cast<int>(sets.size());
    // A negative count tells readers that the pattern's sets are tabulated; Fill_Scattering_Sets
    // and stored_sets take the absolute value.
    P.Nsc(p) = tables > 0 ? -n : n;
    return {};
}

} // namespace orvex

namespace orvex {

// This clears the same slots as Apply_Geometry does after reading a file, but for one phase in one
// pattern. The two indices are used as given, so the caller must keep them within the arrays.
void Clear_Irf_Profile_Slots(refine::Engine_State& st, int phase, int pattern) {
    for (int slot : Irf_Cleared_Slots) {
        st.PP.Prof_Par(phase, slot, pattern) = 0.0f;
        st.PP.Prof_Mult(phase, slot, pattern) = 0.0f;
    }
}

} // namespace orvex
