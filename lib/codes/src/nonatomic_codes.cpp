// Codes of non-atomic parameters: selection by name or option word, the cell tied by the crystal
// system (its old codes removed first, so the rule can be applied again), and removal of one code.
#include <algorithm>

#include "code_words.hpp"
#include "codes/nonatomic_codes.hpp"

namespace TSML_Code_Parser {

using namespace detail;

// The line splitter pads these names to ten characters, so a new one must not be longer. Their
// order does not matter there, since the cuts are sorted afterwards.
const std::array<std::string_view, 87> NonAtomic_Code_Names{
    "Scalef", "Cell-a", "Cell-b", "Cell-c", "C-alpha", "C-beta", "C-gamma", "Cell", "Up", "Vp", "Wp",
    "Xp", "Yp", "Xfract", "Size", "Gsize", "Strain", "LStrain", "Qbroad", "Qdamp", "delta1", "delta2",
    "Lratio", "Sharpf", "Sratio", "Zero", "Diff1", "Diff2", "eta", "sig2", "sig1", "sig0", "gamm2",
    "gamm1", "gamm0", "alph0", "alph1", "beta0", "beta1", "kappa", "Bover", "Abs1", "Abs2", "Extinct",
    "BCExt1", "BCExt2", "Ext11", "Ext22", "Ext33", "Ext12", "Ext13", "Ext23", "S400", "S040", "S004",
    "S220", "S202", "S022", "S211", "S121", "S112", "S310", "S301", "S130", "S103", "S013", "S031",
    "Sizh2", "Sizk2", "Sizl2", "Siz2hk", "Siz2hl", "Siz2kl", "kx", "ky", "kz", "bkg", "bkg_", "kx_",
    "ky_", "kz_", "Sc_", "sycos", "sysin", "Dom_", "sycos_", "sysin_"};

namespace {

bool Starts(std::string_view t, std::string_view head) { return t.substr(0, head.size()) == head; }
bool Contains(std::string_view t, std::string_view part) { return t.find(part) != std::string_view::npos; }

std::string Test_Name(const NonAtomic_Param& p) { return TSML_Text_Tools::Lower_Case(p.Name.trimmed()); }

// Both test and name must come in lower case, as the literals here are. The number counts for the
// cell option alone, where 3 arrives as "03" and picks "cell-a_03" but not "cell-a_04". BCExt
// entries are selected by the extinct option for removal but not for refinement. An option without
// a case takes every entry, which is how "all" works.
bool Selected(const std::string& test, int option, bool release, const std::string& name,
              const std::string& number_text) {
    switch (option) {
    case NA_Name: return test == name;
    case NA_Bkg: return Starts(test, "bkg");
    case NA_Cell: return Contains(test, "cell") && (number_text.empty() || Contains(test, number_text));
    case NA_Uvw: return test == "up" || test == "vp" || test == "wp";
    case NA_Asize: return Starts(test, "siz") || Starts(test, "gsiz");
    case NA_Astrain: return Starts(test, "str") || Starts(test, "lstr");
    case NA_Extinct: return Starts(test, "ext") || (release && Starts(test, "bcext"));
    case NA_Scalefs: return Starts(test, "sc");
    default: return true;
    }
}

// The crystal-system rule on the six cell entries from index a (1-based).
void Cell_Rule(Code_Parser_State& s, NonAtomic_Param_List& list, int a, std::string_view system,
               const Code_Bounds& b, std::string_view name) {
    // The first blank splits the text: "Monoclinic b" gives the crystal "Monoclinic" and the axis
    // "b". Without a blank the axis stays empty.
    const std::string text(system);
    const auto blank = text.find(' ');
    std::string crystal = Tessera::trim(text.substr(0, blank));
    if (crystal.size() > 15) crystal.resize(15);
    std::string axis = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    if (axis.size() > 5) axis.resize(5);
    // The match is case-sensitive, and an unknown system returns with no error and before the old
    // codes are removed.
    const bool known = crystal == "Triclinic" || crystal == "Monoclinic" || crystal == "Orthorhombic" ||
                       crystal == "Tetragonal" || crystal == "Trigonal" || crystal == "Hexagonal" ||
                       crystal == "Cubic";
    if (!known) return;
    // The rule takes six entries in a row as a, b, c, alpha, beta, gamma. With a = 3 and seven
    // entries, 8 > 7 stops it here, before an access past the end.
    if (a + 5 > NonAtomic_Count(list)) {
        Code_Parser_Error.set("Cell parameters incomplete for the crystal-system rule: " + Tessera::trim(name));
        return;
    }
    const auto entry = [&](int k) -> NonAtomic_Param& { return list.Params[static_cast<std::size_t>(a - 1 + k)]; };
    // The codes of an earlier application go first, or they would stay in the store with no field.
    for (int k = 0; k < 6; ++k)
        if (entry(k).Code != 0 && !Delete_NonAtomic_Code(s, entry(k).Code, list)) return;
    // tied gives an entry the last registered code, so it must come straight after the fresh it
    // shares. With four parameters registered, the tetragonal order gives a code 5, b code 5 again
    // and c code 6.
    const auto fresh = [&](int k) { return New_NonAtomic_Code(s, list, a + k, b); };
    const auto tied = [&](int k) { return Set_NonAtomic_Code(s, list, a + k, b, false); };
    // Sets values only: the angles lost their codes above, so they stay fixed at these numbers.
    const auto angles = [&](float al, float be, float ga) {
        entry(3).Value = al;
        entry(4).Value = be;
        entry(5).Value = ga;
    };
    if (crystal == "Triclinic") {
        for (int k = 0; k < 6; ++k)
            if (!fresh(k)) return;
    } else if (crystal == "Monoclinic") {
        if (!fresh(0) || !fresh(1) || !fresh(2)) return;
        // Just the angle at the unique axis is refined, and the other two are set to 90. With no
        // axis letter found, the angles keep their values and get no code.
        if (Contains(axis, "b")) {
            entry(3).Value = entry(5).Value = 90.0f;
            fresh(4);
        } else if (Contains(axis, "c")) {
            entry(3).Value = entry(4).Value = 90.0f;
            fresh(5);
        } else if (Contains(axis, "a")) {
            entry(4).Value = entry(5).Value = 90.0f;
            fresh(3);
        }
    } else if (crystal == "Orthorhombic") {
        angles(90, 90, 90);
        if (!fresh(0) || !fresh(1)) return;
        fresh(2);
    } else if (crystal == "Tetragonal") {
        // Copied here because a tied entry gets the code of a but not its value.
        entry(1).Value = entry(0).Value;
        angles(90, 90, 90);
        if (!fresh(0) || !tied(1)) return;
        fresh(2);
    } else if (crystal == "Trigonal" || crystal == "Hexagonal") {
        entry(1).Value = entry(0).Value;
        angles(90, 90, 120);
        if (!fresh(0) || !tied(1)) return;
        fresh(2);
    } else {
        angles(90, 90, 90);
        entry(1).Value = entry(2).Value = entry(0).Value;
        if (!fresh(0) || !tied(1)) return;
        tied(2);
    }
}

} // namespace

std::string Number_Text(int n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// With is_new the entry's value is registered as a new parameter; otherwise the entry shares the
// last one registered, which fails while the store is empty. On failure the entry is unchanged. An
// old code is overwritten without being deleted, so callers first remove it or skip coded entries.
bool Set_NonAtomic_Code(Code_Parser_State& s, NonAtomic_Param_List& list, int index, const Code_Bounds& b,
                        bool is_new) {
    if (index < 1 || index > NonAtomic_Count(list)) return false;
    NonAtomic_Param& p = list.Params[static_cast<std::size_t>(index - 1)];
    int code = s.Refinable_Count;
    if (is_new) {
        code = Register_Refinable_Parameter(s, p.Value, p.Name.view(), b, index);
        if (code == 0) return false;
    }
    if (code < 1) return false;
    p.Code = code;
    p.Multiplier = 1.0f;
    return true;
}

// Removes parameter c and closes the gap in the numbering: with codes 1, 3, 3, 4 and c = 3 the
// list becomes 1, 0, 0, 3, so tied entries are freed together. A code out of range or not held in
// this list counts as success with nothing changed.
bool Delete_NonAtomic_Code(Code_Parser_State& s, int c, NonAtomic_Param_List& list) {
    if (c < 1 || c > s.Refinable_Count) return true;
    const int n = NonAtomic_Count(list);
    std::vector<char> held(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int code = list.Params[static_cast<std::size_t>(i)].Code;
        if (code >= 1 && code <= s.Refinable_Count) held[static_cast<std::size_t>(code)] = 1;
    }
    if (!held[static_cast<std::size_t>(c)]) return true;
    // Asked before any change, because the renumbering below reaches this list alone; a false
    // answer leaves the entries as they were.
    if (!Later_Parameters_Held(s, c, held)) return false;
    for (int i = 0; i < n; ++i) {
        NonAtomic_Param& p = list.Params[static_cast<std::size_t>(i)];
        if (p.Code == c) {
            p.Code = 0;
            p.Multiplier = 0.0f;
        } else if (p.Code > c) {
            --p.Code;
        }
    }
    Delete_Refinable_Parameter(s, c);
    return true;
}

// The name must not be blank, even when an option makes the selection. Keywords other than gvar
// and gfix return silently, as does a negative option, while 9 or more sets an error.
void Change_NonAtomic_Codes(Code_Parser_State& s, int option, std::string_view keyword, std::string_view name,
                            const Code_Bounds& b, NonAtomic_Param_List& list, std::optional<std::string_view> system,
                            std::optional<int> number) {
    Reset_Code_Parser_Error();
    if (Tessera::len_trim(name) == 0) {
        Code_Parser_Error.set("No name for a parameter to be refined");
        return;
    }
    const std::string number_text = number ? Number_Text(*number) : std::string();
    const std::string key = Tessera::trim(keyword);
    const bool release = key == "gfix";
    if (!release && key != "gvar") return;
    if (option >= 9) {
        Code_Parser_Error.set("Incompatible information for this Non-atomic parameter " + Tessera::trim(name));
        return;
    }
    if (option < 0) return;
    const std::string wanted = TSML_Text_Tools::Lower_Case(Tessera::trim_both(name));
    const int n = NonAtomic_Count(list);
    const auto entry = [&](int i) -> NonAtomic_Param& { return list.Params[static_cast<std::size_t>(i - 1)]; };

    if (release) {
        for (int i = 1; i <= n; ++i) {
            if (!Selected(Test_Name(entry(i)), option, true, wanted, number_text)) continue;
            // The code is read again for each entry, since a deletion lowers the later codes and
            // clears tied ones: from codes 5, 5, 6 the first deletion leaves 0, 0, 5.
            if (entry(i).Code != 0 && !Delete_NonAtomic_Code(s, entry(i).Code, list)) return;
            // A name or bkg stops at its first match, even if that entry had no code; the other
            // options run through the whole list.
            if (option == NA_Name || option == NA_Bkg) return;
        }
        return;
    }
    if (option == NA_Cell && system) {
        for (int i = 1; i <= n; ++i)
            if (Selected(Test_Name(entry(i)), NA_Cell, false, wanted, number_text)) {
                Cell_Rule(s, list, i, *system, b, name);
                return;
            }
        return;
    }
    for (int i = 1; i <= n; ++i) {
        // Coded entries are passed over, so a repeated command does not register them twice.
        if (entry(i).Code != 0 || !Selected(Test_Name(entry(i)), option, false, wanted, number_text)) continue;
        if (!New_NonAtomic_Code(s, list, i, b)) return;
        if (option == NA_Name) return;
    }
}

} // namespace TSML_Code_Parser
