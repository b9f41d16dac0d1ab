// The size and strain page of a phase in a pattern.
#include "orvex/microstructure_form.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "refine/controlfile/microstructure_lines.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Loads the size and strain settings of one phase in one pattern from the engine state into a
// form, reacts to the user's choices, and writes the form back. Fill_Microstructure turns stored
// model numbers into 1-based page options, and Apply_Microstructure turns the options back into
// model numbers. Both depend on the option tables and on the column lists that name the
// coefficients of a quartic or harmonic class. Those coefficients live in maps keyed by column
// name, so a class's columns must be added before they are edited or applied. Applying checks the
// whole form first and stores only when nothing is refused.
std::string padded(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(std::size_t(std::max(0, width - int(s.size()))), ' ') + s;
}

Field_Row slot_row(const refine::Engine_State& st, int q, int n, int slot) {
    return Field_Row_Of(st, st.PP.Prof_Par(q, slot, n), st.PP.Prof_Mult(q, slot, n));
}

// A row without a value is left alone, so an empty cell cannot be marked as refined.
void set_state(Field_Row& r, bool refine) {
    if (!r.value) return;
    r.ticked = refine;
    r.state = refine ? "refin" : "fixed";
}

// A null pointer, meaning no lines were found for the model, gives an empty list, so callers can
// loop over the result without checking.
std::vector<Coefficient_Column> columns_of(const refine::Coefficient_Lines* l) {
    std::vector<Coefficient_Column> v;
    if (!l) return v;
    for (const auto& c : refine::Coefficients_Of(*l)) v.push_back({std::string(c.name), c.slot});
    return v;
}

// Returns a 1-based option, with 0 for a model that is not in the table. The first match wins:
// harmonic model 17 stands at positions 4 and 5, so it reads back as option 4.
template <std::size_t N> int option_of(const std::array<int, N>& models, int model) {
    for (std::size_t k = 0; k < N; ++k)
        if (models[k] == model) return int(k) + 1;
    return 0;
}

// Names of the class's columns not yet in the form take the model's values of their slots.
void add_columns(std::map<std::string, Field_Row>& m, const std::vector<Coefficient_Column>& cols,
                 const refine::Engine_State& st, int q, int n) {
    // A name already in the map keeps its row, so values typed for one class survive a switch to
    // another class and back.
    for (const auto& c : cols)
        if (!m.count(c.name)) m[c.name] = slot_row(st, q, n, c.slot);
}

// Dereferences the value without a test, so the caller must have found the row readable
// beforehand.
void store(refine::Engine_State& st, int q, int n, int slot, const Field_Row& r) {
    st.PP.Prof_Par(q, slot, n) = *r.value;
    st.PP.Prof_Mult(q, slot, n) = Get_Refine_Check(r.ticked, r.code);
}

bool readable(const Field_Row& r) { return r.value.has_value(); }

} // namespace

// Indexed by page option minus one: option 4 is Str -1 and option 5 is Str 3.
// Microstructure_Str_Chosen relies on options 3 to 5 being exactly 2, -1 and 3, so a new order
// here needs a change there.
const std::array<int, 5> Str_Options = {0, 1, 2, -1, 3};
// Runs parallel to Quartic_Strain_Classes: entry k of one belongs to entry k of the other. The
// length 15 is repeated as the upper bound of the clamps on quartic_option.
const std::array<int, 15> Quartic_Strain_Models = {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const std::array<const char*, 15> Quartic_Strain_Classes = {"-1",  "1 2/m 1", "1 1 2/m", "mmm",  "4/m",
                                                            "4/mmm", "-3R",   "-3mR",    "-3",   "-3m1",
                                                            "-31m",  "6/m",   "6/mmm",   "m3",   "m3m"};
// Runs parallel to Harmonic_Size_Classes. Some classes share a model, such as 19 for 6/m and
// 6/mmm, so the stored number alone cannot tell them apart.
const std::array<int, 11> Harmonic_Size_Models = {22, 15, 16, 17, 17, 18, 19, 19, 20, 21, 21};
const std::array<const char*, 11> Harmonic_Size_Classes = {"-1",  "2/m", "-3mH", "m3",  "m3m",  "mmm",
                                                           "6/m", "6/mmm", "-3H", "4/m", "4/mmm"};

std::vector<Coefficient_Column> Strain_Quartic_Columns(int model) { return columns_of(refine::Laue_Strain_Lines(1, model)); }
std::vector<Coefficient_Column> Size_Harmonic_Columns(int model) { return columns_of(refine::Size_Harmonic_Lines(model)); }

Microstructure_Form Fill_Microstructure(const refine::Engine_State& st, int q, int n) {
    Microstructure_Form f;
    f.phase = q;
    f.pattern = n;
    f.title = "Size / Strain Information: Phase" + padded(q, 2) + " Pattern" + padded(n, 2);
    const auto& ph = st.Ph;
    f.str = ph.Str(q);
    const int strain = ph.Strain_Model(q), size = ph.Size_Model(q);
    f.str_option = option_of(Str_Options, f.str);
    // The three Str parameters count for Str 0 and 3, and for Str 1 only without a strain model.
    // Apply_Microstructure repeats this condition when it stores them, so the two must change
    // together.
    const bool str_shown = f.str == 0 || f.str == 3 || (f.str == 1 && strain == 0);
    for (int k = 0; k < 3; ++k) {
        if (str_shown)
            f.str123[std::size_t(k)] = slot_row(st, q, n, refine::Prof::Strain_First + k);
        else {
            f.str123[std::size_t(k)] = Field_Row{};
            // A zero stands in for the hidden parameter because Apply_Microstructure refuses the
            // form if any of these three rows has no value, shown or not.
            f.str123[std::size_t(k)].value = 0.0f;
            f.str123[std::size_t(k)].code = st.PP.Prof_Mult(q, refine::Prof::Strain_First + k, n);
        }
    }
    // The mixing parameter needs a profile number of at least 7 together with a strain model or
    // Str 1 or 3. With Npr 7, Str 0 and strain 0 it is off; with strain 7 it is on.
    f.xi_enabled = !((strain == 0 && f.str != 1 && f.str != 3) || st.PP.Npr(q, n) < 7);
    f.xi = slot_row(st, q, n, refine::Prof::LorStr);
    for (int k = 0; k < 3; ++k) {
        f.axial[std::size_t(k)] = ph.Strain_Axis(q, k + 1);
        f.platelet[std::size_t(k)] = ph.Size_Axis(q, k + 1);
    }
    // The general strain parameters start right behind the three Str ones, at Strain_First + 3,
    // and run to Strain_First + 14.
    for (int k = 0; k < 12; ++k)
        f.general[std::size_t(k)] = slot_row(st, q, n, refine::Prof::Strain_First + 3 + k);
    // The same strain number means different things under different Str values, so the option is
    // derived from both. Strain 9 with Str 0 gives option 3, while strain 9 with Str 1 gives
    // option 4, the quartic form. Str 2 stays at option 1.
    const int a = std::abs(f.str);
    f.strain_option = 1;
    if (a == 0) f.strain_option = strain == 7 ? 2 : strain >= 9 ? 3 : 1;
    else if (a == 1) f.strain_option = strain != 0 ? 4 : 3;
    else if (f.str == 3) f.strain_option = 3;
    // option_of gives 0 for an unknown model, and the maximum lifts that to the first class. The
    // option must be set before Quartic_Columns is called on the next line, which reads it from
    // the form.
    f.quartic_option = std::max(1, a == 1 ? option_of(Quartic_Strain_Models, strain) : 1);
    add_columns(f.quartic, Quartic_Columns(f), st, q, n);
    // The sign and range of the model number select the option: 1 or -1 is the platelet vector, -2
    // to -9 is a list of that many rules, 15 to 22 is a harmonic class, and anything else is no
    // size model.
    f.size_option = size <= -2 && size >= -9 ? 3 : std::abs(size) == 1 ? 2 : size >= 15 && size <= 22 ? 4 : 1;
    for (int r = 1; r <= 9; ++r) {
        auto& rule = f.rules[std::size_t(r - 1)];
        // A size model of -4 fills rows 1 to 4 and leaves the other rows without values.
        if (f.size_option == 3 && r <= -size) {
            // The conditions are stored as floats but edited as whole numbers, so they are rounded
            // here and cast back when applied.
            for (int i = 0; i < 5; ++i) rule.n[std::size_t(i)] = static_cast<int>(std::lround(ph.Size_Cond(i + 1, r, q)));
            rule.size = slot_row(st, q, n, refine::Prof::Size_Base + r);
        }
    }
    f.harmonic_option = std::max(1, option_of(Harmonic_Size_Models, size));
    add_columns(f.harmonic, Harmonic_Columns(f), st, q, n);
    f.general_size_enabled = f.str == -1 || f.str == 2 || f.str == 3;
    for (int k = 0; k < 6; ++k) f.general_size[std::size_t(k)] = slot_row(st, q, n, refine::Prof::LorSiz + k);
    return f;
}

std::vector<Coefficient_Column> Quartic_Columns(const Microstructure_Form& f) {
    // The clamp keeps the table index valid even if the form holds option 0 or a number beyond the
    // last class.
    return Strain_Quartic_Columns(Quartic_Strain_Models[std::size_t(std::clamp(f.quartic_option, 1, 15) - 1)]);
}
std::vector<Coefficient_Column> Harmonic_Columns(const Microstructure_Form& f) {
    return Size_Harmonic_Columns(Harmonic_Size_Models[std::size_t(std::clamp(f.harmonic_option, 1, 11) - 1)]);
}

int General_Strain_Count(const Microstructure_Form& f) {
    // The option chosen on the page takes precedence. With option 0, when the stored Str is not in
    // the table, the stored value itself decides.
    const int str = f.str_option >= 1 ? Str_Options[std::size_t(f.str_option - 1)] : f.str;
    return str == 0 ? 5 : 12;
}

// Reads the coefficients the new class adds from the engine state. Rows of the previous class stay
// in the map but are not applied, because Apply_Microstructure walks only the columns of the
// chosen class.
void Microstructure_Quartic_Chosen(Microstructure_Form& f, const refine::Engine_State& st, int option) {
    f.quartic_option = std::clamp(option, 1, 15);
    add_columns(f.quartic, Quartic_Columns(f), st, f.phase, f.pattern);
}

void Microstructure_Harmonic_Chosen(Microstructure_Form& f, const refine::Engine_State& st, int option) {
    f.harmonic_option = std::clamp(option, 1, 11);
    add_columns(f.harmonic, Harmonic_Columns(f), st, f.phase, f.pattern);
}

// Changes only the option; f.str keeps the value loaded from the engine. Code that needs the
// current Str must therefore go through str_option first, as General_Strain_Count does.
void Microstructure_Str_Chosen(Microstructure_Form& f, int option) {
    f.str_option = std::clamp(option, 1, 5);
    f.general_size_enabled = f.str_option >= 3;
}

// Fixes or refines only the parameters that the current options make active on the given tab; rows
// of other options keep their ticks.
void Microstructure_All(Microstructure_Form& f, bool strain_tab, bool refine) {
    if (strain_tab) {
        for (auto& r : f.str123) set_state(r, refine);
        if (f.xi_enabled) set_state(f.xi, refine);
        if (f.strain_option == 3)
            for (int k = 0; k < General_Strain_Count(f); ++k) set_state(f.general[std::size_t(k)], refine);
        // Subscripting the map would create an empty row for a missing name, and set_state then
        // skips it for lack of a value.
        if (f.strain_option == 4)
            for (const auto& c : Quartic_Columns(f)) set_state(f.quartic[c.name], refine);
        return;
    }
    if (f.size_option == 3)
        for (auto& r : f.rules) set_state(r.size, refine);
    if (f.size_option == 4)
        for (const auto& c : Harmonic_Columns(f)) set_state(f.harmonic[c.name], refine);
    if (f.general_size_enabled)
        for (auto& r : f.general_size) set_state(r, refine);
}

// Every refusal comes before the first write to the state, so a refused form changes nothing. New
// checks belong above the storing part, and the dereferences below rely on them.
Apply_Result Apply_Microstructure(const Microstructure_Form& f, refine::Engine_State& st) {
    const int q = f.phase, n = f.pattern;
    const int str = f.str_option >= 1 ? Str_Options[std::size_t(f.str_option - 1)] : f.str;
    const std::string where = "Size / Strain of phase " + std::to_string(q) + ": ";
    for (const auto& r : f.str123)
        if (!readable(r)) return Apply_Result::refuse("Undefine Values parameters");
    if (f.xi_enabled && !readable(f.xi)) return Apply_Result::refuse("Lorentzian Strain mixing is undefined");
    // Lines the engine reads only under some formulations: a model chosen under another would be written
    // without its values and lost.
    const bool size_lines = str <= 1;
    if (f.strain_option == 2 && str != 0)
        return Apply_Result::refuse(where + "the axial vector needs the formulation by models (Str 0)");
    if (f.strain_option == 3 && str == 2)
        return Apply_Result::refuse(where + "the general size formulation (Str 2) has no strain parameters");
    if (f.strain_option == 4 && str != 1 && str != -1)
        return Apply_Result::refuse(where + "the quartic form needs the general strain formulation (Str 1 or -1)");
    if (f.size_option != 1 && !size_lines)
        return Apply_Result::refuse(where + "the size models need Str 0, 1 or -1");
    // Stays 0 for option 1, which stores no strain model.
    int strain = 0;
    std::vector<Coefficient_Column> quartic;
    switch (f.strain_option) {
    case 2:
        strain = 7;
        for (const auto& v : f.axial)
            if (!v) return Apply_Result::refuse("Axial vector is undefined");
        if (*f.axial[0] == 0.0f && *f.axial[1] == 0.0f && *f.axial[2] == 0.0f)
            return Apply_Result::refuse(where + "the axial vector must not be zero");
        break;
    case 3:
        // The general parameters are stored as model 9 under Str 0 and as model 0 under the other
        // Str values. Fill_Microstructure maps both back to option 3.
        strain = str == 0 ? 9 : 0;
        for (int k = 0; k < General_Strain_Count(f); ++k)
            if (!readable(f.general[std::size_t(k)])) return Apply_Result::refuse("Additional Strain Parameters are undefined");
        break;
    case 4:
        strain = Quartic_Strain_Models[std::size_t(std::clamp(f.quartic_option, 1, 15) - 1)];
        quartic = Quartic_Columns(f);
        // Uses find because the form is const, and a column missing from the map counts as
        // undefined. The at() call in the storing part depends on this check.
        for (const auto& c : quartic) {
            const auto it = f.quartic.find(c.name);
            if (it == f.quartic.end() || !readable(it->second)) return Apply_Result::refuse("Broadening model was not completly fill");
        }
        break;
    default: break;
    }
    int size = 0, rules = 0;
    std::vector<Coefficient_Column> harmonic;
    switch (f.size_option) {
    case 2:
        size = 1;
        for (const auto& v : f.platelet)
            if (!v) return Apply_Result::refuse("Platelets vector is undefined");
        if (*f.platelet[0] == 0.0f && *f.platelet[1] == 0.0f && *f.platelet[2] == 0.0f)
            return Apply_Result::refuse(where + "the platelet vector must not be zero");
        break;
    case 3:
        // Counts complete rows from the top and stops at the first incomplete one. If rows 1, 2
        // and 4 are filled, the result is 2 rules and row 4 is ignored.
        for (const auto& r : f.rules) {
            const bool whole = readable(r.size) && std::all_of(r.n.begin(), r.n.end(), [](const auto& v) { return v.has_value(); });
            if (!whole) break;
            ++rules;
        }
        // A single rule would be stored as -1, which Fill_Microstructure reads as the platelet
        // model, so at least two are needed.
        if (rules < 2) return Apply_Result::refuse("Incorrect number of rules");
        size = -rules;
        break;
    case 4:
        size = Harmonic_Size_Models[std::size_t(std::clamp(f.harmonic_option, 1, 11) - 1)];
        harmonic = Harmonic_Columns(f);
        for (const auto& c : harmonic) {
            const auto it = f.harmonic.find(c.name);
            if (it == f.harmonic.end() || !readable(it->second)) return Apply_Result::refuse("Broadening Spherical Model are undefined");
        }
        break;
    default: break;
    }
    const bool general_size = str == -1 || str == 2 || str == 3;
    if (general_size)
        for (const auto& r : f.general_size)
            if (!readable(r)) return Apply_Result::refuse("Generalized Size Parameters undefined");
    // Everything reads: stored in the order of the page.
    auto& ph = st.Ph;
    // Option 0 means the stored Str is not one of the table's values, so it is left as it was.
    if (f.str_option >= 1) ph.Str(q) = str;
    if (f.xi_enabled) store(st, q, n, refine::Prof::LorStr, f.xi);
    ph.Strain_Model(q) = strain;
    if (f.strain_option == 2)
        for (int k = 0; k < 3; ++k) ph.Strain_Axis(q, k + 1) = *f.axial[std::size_t(k)];
    if (f.strain_option == 3)
        for (int k = 0; k < General_Strain_Count(f); ++k)
            store(st, q, n, refine::Prof::Strain_First + 3 + k, f.general[std::size_t(k)]);
    // Empty unless the quartic form was chosen, so no test of the option is needed.
    for (const auto& c : quartic) store(st, q, n, c.slot, f.quartic.at(c.name));
    if (str == 0 || str == 3 || (str == 1 && strain == 0))
        for (int k = 0; k < 3; ++k) store(st, q, n, refine::Prof::Strain_First + k, f.str123[std::size_t(k)]);
    ph.Size_Model(q) = size;
    if (f.size_option == 2)
        for (int k = 0; k < 3; ++k) ph.Size_Axis(q, k + 1) = *f.platelet[std::size_t(k)];
    // The count is 0 for every option other than the rule list, so the loop then does nothing.
    for (int r = 1; r <= rules; ++r) {
        const auto& rule = f.rules[std::size_t(r - 1)];
        for (int i = 0; i < 5; ++i) ph.Size_Cond(i + 1, r, q) = static_cast<float>(*rule.n[std::size_t(i)]);
        store(st, q, n, refine::Prof::Size_Base + r, rule.size);
    }
    if (f.size_option == 3) {
        // Counts the rules whose first three conditions are all zero. A rule of 0 0 0 2 1 is
        // counted and one of 1 0 0 2 0 is not. The reset comes first so that applying twice does
        // not add up.
        ph.N_Size_Cond(q) = 0;
        for (int r = 1; r <= rules; ++r)
            if (ph.Size_Cond(1, r, q) == 0.0f && ph.Size_Cond(2, r, q) == 0.0f && ph.Size_Cond(3, r, q) == 0.0f)
                ++ph.N_Size_Cond(q);
    }
    for (const auto& c : harmonic) store(st, q, n, c.slot, f.harmonic.at(c.name));
    if (general_size)
        for (int k = 0; k < 6; ++k) store(st, q, n, refine::Prof::LorSiz + k, f.general_size[std::size_t(k)]);
    return {};
}

} // namespace orvex
