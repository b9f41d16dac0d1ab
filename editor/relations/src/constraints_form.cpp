// The constraints dialog's lists.
#include "orvex/constraints_form.hpp"
#include "orvex/built_param_names.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "orvex/sign_conventions.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/codes/symmetry_constraints.hpp"
#include "refine/controlfile/param_names.hpp"

namespace orvex {

// Edits which codewords share a parameter number, on a copy of the model's codewords.
// Open_Constraints renumbers the model, copies its nonzero codewords into codes and builds one
// list of constraints per group; New, Add, Modify and Delete then change the copy and the list
// entry together and set changed. The lists hold indices into codes, so codes must keep its size
// and order while the form is open. Apply_Constraints writes the copy back by the indices in each
// slot, so phases, patterns and atoms must be as they were on opening.
const std::array<int, 4> Constraint_Tab_Pages = {Page_Glb, Page_Xl, Page_Par, Page_Nvk};
const std::array<int, 4> Constraint_Trees = {Tree_Glb, Tree_Xl, Tree_Par, Tree_Nvk};
const std::array<const char*, 4> Constraint_Tab_Captions = {"Global Parameters", "Atomic Parameters",
                                                           "Profile Parameters", "Propagation Vectors"};

namespace {

std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

// Cuts or pads the name to column - 1 characters before the factor is added, so the factors line
// up. Column 30 gives 29 + 7 + 12 = 48 characters, or 49 with the extra blank of composed.
std::string text(const std::string& name, float m, int column, bool composed) {
    std::string t = name.substr(0, std::size_t(column - 1));
    t.resize(std::size_t(column - 1), ' ');
    t += composed ? "Factor: " : "Factor:";
    t += Tessera::fmt_F(m, 12, 4);
    return trim(t);
}

int number_of(float c) {
    int n = 0;
    float m = 0;
    Split_Codeword(c, n, m);
    return n;
}
float multiplier_of(float c) {
    int n = 0;
    float m = 0;
    Split_Codeword(c, n, m);
    return m;
}

// Every codeword of the model in the order the terms are collected: per pattern the profile codewords
// of each phase, then its global ones; then per phase its atoms, then its vectors.
std::vector<Code_Slot> copy_codes(const refine::Engine_State& st) {
    // A zero codeword gets no slot, so a name that find_code misses is reported as not refined.
    std::vector<Code_Slot> v;
    const int nph = std::min(st.Ctl.NPHASE, st.Ph.Nat.extent(1));
    const int npat = std::min(st.Ctl.Num_Patterns, st.Pat.Glb_Mult.extent(2));
    for (int n = 1; n <= npat; ++n) {
        for (int q = 1; q <= nph; ++q)
            for (int k = 1; k <= st.PP.Prof_Mult.extent(2); ++k)
                if (st.PP.Prof_Mult(q, k, n) != 0.0f)
                    v.push_back({Par_Group, q, k, n, trim(refine::Profile_Param_Name(st, q, k, n)), st.PP.Prof_Mult(q, k, n)});
        for (int k = 1; k <= st.Pat.Glb_Mult.extent(1); ++k)
            if (st.Pat.Glb_Mult(k, n) != 0.0f)
                v.push_back({Glb_Group, k, n, 0, trim(refine::Global_Param_Name(st, k, n)), st.Pat.Glb_Mult(k, n)});
    }
    // The atoms of all phases share one array, and first counts the rows before phase q. With 3
    // atoms in phase 1 and 5 in phase 2, first is 3 for phase 2 and its atoms are rows 4 to 8.
    int first = 0;
    for (int q = 1; q <= nph; ++q) {
        for (int i = 1; i <= st.Ph.Nat(q) && first + i <= st.At.Atom_Mult.extent(1); ++i)
            for (int k = 1; k <= st.At.Atom_Mult.extent(2); ++k)
                if (st.At.Atom_Mult(first + i, k) != 0.0f)
                    v.push_back({Xl_Group, first + i, k, q, trim(refine::Atom_Param_Name(st, first + i, k, q)),
                                 st.At.Atom_Mult(first + i, k)});
        first += std::max(st.Ph.Nat(q), 0);
        for (int w = 1; w <= std::min(st.Ph.Nvk(q), st.Ph.Prop_Vec_Mult.extent(2)); ++w)
            for (int c = 1; c <= 3; ++c)
                if (st.Ph.Prop_Vec_Mult(q, w, c) != 0.0f)
                    v.push_back({Nvk_Group, q, w, c, trim(refine::Pvk_Param_Name(q, w, c)), st.Ph.Prop_Vec_Mult(q, w, c)});
    }
    return v;
}

// The group's codewords in its own scan order (the table of the tabs).
std::vector<int> scan_order(const Constraints_Form& f, int group) {
    std::vector<int> idx;
    for (int i = 0; i < static_cast<int>(f.codes.size()); ++i)
        if (f.codes[std::size_t(i)].group == group) idx.push_back(i);
    // The slot fields are in array order, not scan order, so the key rearranges them to put the
    // pattern first. Global slot 2 of pattern 1 gives {1, 2, 0} and comes before slot 1 of pattern
    // 2 with {2, 1, 0}.
    auto key = [&](int i) {
        const Code_Slot& s = f.codes[std::size_t(i)];
        switch (group) {
        case Glb_Group: return std::array<int, 3>{s.b, s.a, 0};
        case Par_Group: return std::array<int, 3>{s.c, s.a, s.b};
        default: return std::array<int, 3>{s.a, s.b, s.c}; // atoms (in file order), vectors
        }
    };
    std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return key(x) < key(y); });
    return idx;
}

// Names are compared trimmed, as copy_codes stores them, and only within the group; the first
// match in collection order wins.
int find_code(const Constraints_Form& f, int group, const std::string& name) {
    const std::string t = trim(name);
    for (int i = 0; i < static_cast<int>(f.codes.size()); ++i)
        if (f.codes[std::size_t(i)].group == group && f.codes[std::size_t(i)].name == t) return i;
    return -1;
}

// Constraints count from 1 and term 0 is the head, so a constraint with 2 terms accepts terms 0 to
// 2. Add, Modify and Delete need this check before they index the lists.
bool valid(const Constraints_Form& f, int group, Constraint_Item it) {
    if (group < 0 || group > 3) return false;
    const auto& l = f.lists[std::size_t(group)];
    if (it.constraint < 1 || it.constraint > static_cast<int>(l.size())) return false;
    return it.term >= 0 && it.term <= static_cast<int>(l[std::size_t(it.constraint - 1)].terms.size());
}

} // namespace

std::string Constraint_Head_Text(const std::string& name, float m, bool composed) { return text(name, m, 30, composed); }
std::string Constraint_Term_Text(const std::string& name, float m, bool composed) { return text(name, m, 28, composed); }

Constraints_Form Open_Constraints(refine::Engine_State& st, Apply_Result& result) {
    result = {};
    Constraints_Form f;
    Halve_Minus_K_Vectors(st);
    refine::Apply_Symmetry_Constraints(st, false);
    const auto codes = refine::Set_Param_Codes(st);
    if (!codes.ok) {
        // Get_Codeword follows Set_Param_Codes on the failing path too, as in Apply_Constraints;
        // the form returned here is empty.
        refine::Get_Codeword(st);
        result = Apply_Result::refuse(codes.lines[0] + '\r' + codes.lines[1]);
        return f;
    }
    refine::Get_Codeword(st);
    f.P = st.Ctl.MAXS;
    if (f.P < 1) {
        result = Apply_Result::refuse("Nor refinable parameters were found!");
        return f;
    }
    {
        // This object puts the limit lines' own names back into NAMPAR when the block ends, so the
        // built names must be copied inside the block.
        const Built_Param_Names names(st, f.P);
        f.nampar.assign(std::size_t(f.P) + 1, std::string());
        for (int n = 1; n <= f.P && n <= st.Dyn.NAMPAR.extent(1); ++n)
            f.nampar[std::size_t(n)] = trim(st.Dyn.NAMPAR(n).str());
    }
    f.codes = copy_codes(st);
    for (int q = 1; q <= st.Ctl.NPHASE; ++q) f.nvk_tab = f.nvk_tab || st.Ph.Nvk(q) != 0;
    for (int g = 0; g < 4; ++g) {
        for (int i : scan_order(f, g))
            if (number_of(f.codes[std::size_t(i)].code) > 0) f.names[std::size_t(g)].push_back(f.codes[std::size_t(i)].name);
        Build_Constraint_List(f, g);
    }
    return f;
}

// Lists the parameter numbers that at least two codewords share and this group uses. The group's
// first such codeword in scan order becomes the head, while the terms come from all groups, so a
// constraint across groups appears in the list of each group it touches. A rebuild drops an entry
// of Constraints_New whose number has no second codeword.
void Build_Constraint_List(Constraints_Form& f, int group) {
    auto& list = f.lists[std::size_t(group)];
    list.clear();
    std::vector<char> done(std::size_t(f.P) + 2, 0);
    std::vector<int> share(std::size_t(f.P) + 2, 0);
    // With codewords numbered 4, 7 and 4, the share of 4 is 2 and that of 7 is 1, so just 4 can
    // get an entry.
    for (const auto& s : f.codes) {
        const int n = number_of(s.code);
        if (n >= 1 && n <= f.P) ++share[std::size_t(n)];
    }
    for (int i : scan_order(f, group)) {
        const Code_Slot& s = f.codes[std::size_t(i)];
        const int n = number_of(s.code);
        if (n < 1 || n > f.P || share[std::size_t(n)] < 2 || done[std::size_t(n)]) continue;
        done[std::size_t(n)] = 1;
        Constraint_Entry e;
        e.head = i;
        e.number = n;
        // The head shows the engine's name for number n, and the term loop leaves out the codeword
        // with that name.
        const std::string& head_name = f.nampar[std::size_t(n)];
        e.label = Constraint_Head_Text(head_name, multiplier_of(s.code));
        for (int j = 0; j < static_cast<int>(f.codes.size()); ++j) {
            const Code_Slot& t = f.codes[std::size_t(j)];
            if (number_of(t.code) != n || t.name == head_name) continue;
            e.terms.push_back(j);
            e.term_texts.push_back(Constraint_Term_Text(t.name, multiplier_of(t.code)));
        }
        list.push_back(std::move(e));
    }
}

float Constraint_Factor_Of(const Constraints_Form& f, int group, const std::string& name) {
    const int i = find_code(f, group, name);
    return i < 0 ? 1.0f : multiplier_of(f.codes[std::size_t(i)].code);
}

Apply_Result Constraints_New(Constraints_Form& f, int group, const std::string& name, float factor) {
    auto& list = f.lists[std::size_t(group)];
    if (static_cast<int>(list.size()) >= f.P) return Apply_Result::refuse("Exceed limits on List Constraints");
    const int i = find_code(f, group, name);
    if (i < 0) return Apply_Result::refuse("The parameter " + trim(name) + " is not refined");
    const int n = number_of(f.codes[std::size_t(i)].code);
    if (n < 1) return Apply_Result::refuse("The parameter " + trim(name) + " has no parameter number");
    // The parameter keeps its own number and takes a new multiplier; Constraints_Add later gives
    // the same number to the terms.
    f.codes[std::size_t(i)].code = Make_Codeword(n, factor);
    Constraint_Entry e;
    e.head = i;
    e.number = n;
    e.label = Constraint_Head_Text(trim(name), factor, true);
    list.push_back(std::move(e));
    f.changed = true;
    return {};
}

Apply_Result Constraints_Add(Constraints_Form& f, int group, Constraint_Item item, const std::string& name,
                             float factor) {
    if (!valid(f, group, item)) return Apply_Result::refuse("Not found the Parent");
    auto& e = f.lists[std::size_t(group)][std::size_t(item.constraint - 1)];
    const int j = find_code(f, group, name);
    if (j < 0) return Apply_Result::refuse("The parameter " + trim(name) + " is not refined");
    if (j == e.head || std::find(e.terms.begin(), e.terms.end(), j) != e.terms.end())
        return Apply_Result::refuse("The parameter " + trim(name) + " is already in this constraint");
    // Taking over the entry's number is what ties the parameter: one numbered 9 that joins
    // constraint number 4 becomes 4, with the new factor.
    f.codes[std::size_t(j)].code = Make_Codeword(e.number, factor);
    e.terms.push_back(j);
    e.term_texts.push_back(Constraint_Term_Text(trim(name), factor, true));
    f.changed = true;
    return {};
}

Apply_Result Constraints_Modify(Constraints_Form& f, int group, Constraint_Item item, float factor) {
    if (!valid(f, group, item)) return Apply_Result::refuse("Not found the Parent");
    auto& e = f.lists[std::size_t(group)][std::size_t(item.constraint - 1)];
    const int j = item.term == 0 ? e.head : e.terms[std::size_t(item.term - 1)];
    Code_Slot& s = f.codes[std::size_t(j)];
    s.code = Make_Codeword(number_of(s.code), factor);
    if (item.term == 0) e.label = Constraint_Head_Text(f.nampar[std::size_t(e.number)], factor, true);
    else e.term_texts[std::size_t(item.term - 1)] = Constraint_Term_Text(s.name, factor, true);
    f.changed = true;
    return {};
}

Apply_Result Constraints_Delete(Constraints_Form& f, int group, Constraint_Item item) {
    if (!valid(f, group, item)) return Apply_Result::refuse("Not found the Parent");
    auto& list = f.lists[std::size_t(group)];
    auto& e = list[std::size_t(item.constraint - 1)];
    if (item.term == 0) {
        // The codeword must be reset before the erase, because e refers into the list and is
        // invalid afterwards. The terms' codewords are not touched and keep their number.
        f.codes[std::size_t(e.head)].code = 1.0f;
        list.erase(list.begin() + (item.constraint - 1));
    } else {
        // The codeword is reached through terms, so it is reset first; terms and term_texts then
        // lose the same position to stay in step.
        f.codes[std::size_t(e.terms[std::size_t(item.term - 1)])].code = 1.0f;
        e.terms.erase(e.terms.begin() + (item.term - 1));
        e.term_texts.erase(e.term_texts.begin() + (item.term - 1));
        // With no term left the entry goes, while the head's codeword keeps its number and factor.
        if (e.terms.empty()) list.erase(list.begin() + (item.constraint - 1));
    }
    f.changed = true;
    return {};
}

Apply_Result Apply_Constraints(const Constraints_Form& f, refine::Engine_State& st) {
    if (!f.changed) return {};
    // Each slot returns to the array and indices copy_codes read it from. For an atom just a and b
    // are used, as c is its phase and not an index of Atom_Mult.
    for (const Code_Slot& s : f.codes) {
        switch (s.group) {
        case Glb_Group: st.Pat.Glb_Mult(s.a, s.b) = s.code; break;
        case Xl_Group: st.At.Atom_Mult(s.a, s.b) = s.code; break;
        case Par_Group: st.PP.Prof_Mult(s.a, s.b, s.c) = s.code; break;
        case Nvk_Group: st.Ph.Prop_Vec_Mult(s.a, s.b, s.c) = s.code; break;
        default: break;
        }
    }
    // Joined parameters can leave gaps in the numbers and deleted ones carry a bare 1.0, so the
    // conversion has to run after the copy is stored.
    Halve_Minus_K_Vectors(st);
    refine::Apply_Symmetry_Constraints(st, false);
    const auto codes = refine::Set_Param_Codes(st);
    refine::Get_Codeword(st);
    if (!codes.ok) return {{codes.lines[0] + '\r' + codes.lines[1]}, false};
    return {};
}

} // namespace orvex
