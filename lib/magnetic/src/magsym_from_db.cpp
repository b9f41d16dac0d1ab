// The data-base route to a magnetic space group. The group is built from the data base's operator
// list (point operator, translation and time inversion per operator) rather than from the general
// Wyckoff position, whose order does not follow the operators; the list is then put in the order
// every builder delivers.
#include "magnetic/magsym_from_db.hpp"

#include <charconv>
#include <shared_mutex>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magsym_from_ops.hpp"
#include "magnetic/magsym_setting.hpp"
#include "magnetic_database_lock.hpp"
#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"

namespace TSML_Mag_Structures {

using namespace Support;
using namespace TSML_Mag_Database;

namespace {

// The whole token, blanks around it allowed, must be an integer ("62.441" is not).
bool Whole_Integer(std::string_view text, int& value) {
    const std::string t = Tessera::trim_both(text);
    if (t.empty()) return false;
    const char* b = t.data();
    // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand.
    if (*b == '+') ++b;
    const auto r = std::from_chars(b, t.data() + t.size(), value);
    // Reading must end exactly at the end of the token; "62.441" stops at the point and fails. A
    // number too large for int fails through ec.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Takes the digits before the first character that does not belong to an integer: "62.441" gives
// 62. Text that does not start with a number gives 0.
int Leading_Integer(std::string_view number) {
    int v = 0;
    const std::string t = Tessera::trim_both(number);
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// The first word of rest, which keeps the words after it.
std::string First_Word(std::string& rest) {
    const std::string t = Tessera::adjustl(rest);
    const auto b = t.find(' ');
    // "Pnma 62 a,b,c;0,0,0" returns "Pnma" and leaves "62 a,b,c;0,0,0", so repeated calls walk
    // through the words. After the last word rest is empty, and a further call returns an empty
    // string.
    rest = b == std::string::npos ? std::string() : Tessera::adjustl(t.substr(b));
    return t.substr(0, b);
}

// g is the group's place in the data base, not its space group number: 98 is still Monoclinic and
// 99 is Orthorhombic. Each limit is the last group of its system, so the tests must stay in rising
// order.
const char* Crystal_System_Of(int g) {
    if (g <= 7) return "Triclinic";
    if (g <= 98) return "Monoclinic";
    if (g <= 660) return "Orthorhombic";
    if (g <= 1230) return "Tetragonal";
    if (g <= 1338) return "Trigonal";
    if (g <= 1502) return "Hexagonal";
    return "Cubic";
}

// "Pn'ma'" becomes "Pnma": the primes are turned into blanks, then all blanks are removed.
std::string Strip_Primes(std::string s) {
    for (char& c : s)
        if (c == '\'') c = ' ';
    return Tessera::trim(TSML_Text_Tools::Remove_Blanks(s));
}

// Fills G with group g in its standard setting: first the n listed operators, then one shifted
// block of n for each centring. g counts from 1 and is not checked here, so the caller must have
// verified its range.
void Build_Standard(const Magnetic_Database_Tables& db, int g, Magnetic_Space_Group_Type& G, bool mxyz) {
    const Mag_Db_Group& d = db.Groups[g - 1];
    const bool hex = Mag_Db_Hexagonal_Group(db, g);
    G.shubnikov_number = g;
    G.bns_number = d.Bns_Number_Text.view();
    G.og_number = d.Og_Number_Text.view();
    G.bns_symbol = d.Bns_Symbol.view();
    G.og_symbol = d.Og_Symbol.view();
    G.point_group_symbol.clear();
    G.magnetic_type = d.Mag_Type;
    G.standard_setting = true;
    G.mxyz_notation = mxyz;
    G.has_magnetic_cell = true;
    G.has_moment_constraints = false;
    G.transform_to_standard = "a,b,c;0,0,0";
    G.transform_from_standard = "a,b,c;0,0,0";
    G.crystal_system = Crystal_System_Of(g);
    const std::string sym = d.Bns_Symbol.trimmed();
    // In type 4 the lattice symbol includes its subscript, so three characters are kept ("P_c");
    // the other types need only the first letter.
    G.lattice_type = d.Mag_Type == 4 ? sym.substr(0, 3) : sym.substr(0, 1);
    G.lattice_symbol = G.lattice_type.trimmed();

    std::vector<Vec3f> centrings;
    // Vectors 0 to 2 are skipped and those from 3 on are the centrings. They are stored as
    // numerators over one denominator: (1,1,0) over 2 gives (0.5,0.5,0).
    for (int v = 3; v < d.Bns.Latt_Count && v < static_cast<int>(d.Bns.Latt_Vec.size()); ++v) {
        const float den = static_cast<float>(d.Bns.Latt_Den[v]);
        centrings.push_back({d.Bns.Latt_Vec[v][0] / den, d.Bns.Latt_Vec[v][1] / den, d.Bns.Latt_Vec[v][2] / den});
    }
    const int n = d.Op_Count;
    const std::size_t total = static_cast<std::size_t>(n) * (centrings.size() + 1);
    G.multiplicity = static_cast<int>(total);
    Resize_Ops(G, total);
    for (int k = 0; k < n; ++k) {
        const int pt = d.Bns.Op_Point[k];
        // Op_Point counts from 1, hence pt - 1, and its meaning depends on the table: hexagonal
        // groups have their own list of rotations.
        const Rot3& R = hex ? db.Hex_Op_Rot[pt - 1] : db.Nonhex_Op_Rot[pt - 1];
        const float den = static_cast<float>(d.Bns.Op_Trans_Den[k]);
        const Vec3f t{d.Bns.Op_Trans[k][0] / den, d.Bns.Op_Trans[k][1] / den, d.Bns.Op_Trans[k][2] / den};
        const int theta = d.Bns.Op_Time[k] < 0 ? -1 : 1;
        G.ops[k] = {R, t};
        G.mag_ops[k] = {Moment_Of(R, theta), static_cast<float>(theta)};
    }
    for (std::size_t l = 0; l < centrings.size(); ++l)
        for (int j = 0; j < n; ++j) {
            // Block 0 holds the uncentred operators and centring l fills block l + 1: with n = 8,
            // l = 0 and j = 3 the copy goes to index 11. Copies are made from block 0 only, so
            // shifts do not accumulate.
            const std::size_t i = (l + 1) * n + j;
            const auto& t = G.ops[j].Translation;
            const auto& c = centrings[l];
            G.ops[i] = {G.ops[j].Rotation, Fold({t[0] + c[0], t[1] + c[1], t[2] + c[2]})};
            G.mag_ops[i] = G.mag_ops[j];
        }
    // The type given by the data base is kept rather than deduced from the operators. This call
    // also writes the operator texts, and an error it sets is tested by the caller.
    Msg_Canonical_Order(G, true, mxyz);
}

} // namespace

// Chooses where the tables come from, then leaves the building to the overload that takes them.
// Both branches return an empty Group with the data base's message when the load fails.
void Set_Magnetic_Space_Group(std::string_view Symb, std::string_view Setting, Magnetic_Space_Group_Type& Group,
                              std::optional<std::string_view> Parent, std::optional<bool> Use_Mxmymz,
                              bool Keep_Database) {
    if (Keep_Database) {
        // The load the caller keeps: the module's tables read afresh, the group built under the shared lock.
        Group = Magnetic_Space_Group_Type{};
        Reset_Mag_Structures_Error();
        Alloc_Magnetic_Database();
        Read_Magnetic_Database();
        // Held until the return, so the status check and the build see the same tables; a thread
        // wanting the lock exclusively has to wait.
        std::shared_lock lock(TSML_Mag_Database::detail::database_lock());
        if (Err_Mag_Db || !Mag_Db_Loaded) {
            Err_Mag_Structures.set(Err_Mag_Db ? Err_Mag_Db_Mess.trimmed()
                                              : std::string(" => The magnetic data base could not be loaded"));
            return;
        }
        Set_Magnetic_Space_Group(Magnetic_Database, Symb, Setting, Group, Parent, Use_Mxmymz);
        return;
    }
    // No load: the installed copy, and as before no tables of the module left behind.
    const Magnetic_Database_Tables& tables = Installed_Magnetic_Database();
    if (Err_Mag_Db) {
        Group = Magnetic_Space_Group_Type{};
        Err_Mag_Structures.set(Err_Mag_Db_Mess.trimmed());
    } else {
        Set_Magnetic_Space_Group(tables, Symb, Setting, Group, Parent, Use_Mxmymz);
    }
    Free_Magnetic_Database();
}

// Symb is either the group's sequence number or its BNS or OG symbol. The group is built in the
// standard setting in a local record, given its parent data, and only then transformed or moved
// into Group.
void Set_Magnetic_Space_Group(const Magnetic_Database_Tables& tables, std::string_view Symb, std::string_view Setting,
                              Magnetic_Space_Group_Type& Group, std::optional<std::string_view> Parent,
                              std::optional<bool> Use_Mxmymz) {
    Group = Magnetic_Space_Group_Type{};
    Reset_Mag_Structures_Error();
    // Tested before anything indexes tables.Groups.
    if (!Mag_Db_Group_Ready(tables, 1)) {
        Err_Mag_Structures.set(" => The magnetic data base could not be loaded");
        return;
    }
    int g = 0;
    int h = 0;
    if (Whole_Integer(Symb, h)) {
        if (h < 1 || h > Mag_Db_Groups) {
            Err_Mag_Structures.set(" => The number of the Shubnikov group: " + Tessera::fmt_I(h, 4) + " is illegal!");
            return;
        }
        g = h;
    } else {
        const std::string s = Tessera::trim(Symb);
        // The comparison is exact, including upper and lower case, and the lowest group number
        // wins when one symbol fits several entries. A blank symbol matches nothing and is
        // reported as illegal.
        for (int k = 1; k <= Mag_Db_Groups && g == 0; ++k) {
            const auto& d = tables.Groups[k - 1];
            if (!s.empty() && (Tessera::trim(d.Bns_Symbol.view()) == s || Tessera::trim(d.Og_Symbol.view()) == s))
                g = k;
        }
        if (g == 0) {
            Err_Mag_Structures.set(" => The BNS symbol: " + s + " is illegal! ");
            return;
        }
    }

    Magnetic_Space_Group_Type std_group;
    Build_Standard(tables, g, std_group, Use_Mxmymz.value_or(false));
    if (Err_Mag_Structures.Err_Flag) {
        Group = std::move(std_group);
        return;
    }
    // Parent data.
    if (Parent) {
        // The parent text is read in the order symbol, number, transformation, from at most its
        // first 132 characters.
        std::string rest(Tessera::substr(*Parent, 1, std::min<int>(132, static_cast<int>(Parent->size()))));
        std_group.parent_symbol = First_Word(rest);
        const std::string second = First_Word(rest);
        int pn = 0;
        if (Whole_Integer(second, pn)) {
            std_group.parent_number = pn;
            std_group.transform_from_parent = First_Word(rest);
        } else {
            // The number may be left out: in "Pnma a,b,c;0,0,0" the second word is no integer, so
            // it is taken as the transformation.
            std_group.parent_number = 0;
            std_group.transform_from_parent = second;
        }
    } else if (std_group.magnetic_type != 4) {
        // Without a Parent the data come from the group itself: BNS number "62.441" gives 62, and
        // "Pn'ma'" gives "Pnma".
        std_group.parent_number = Leading_Integer(std_group.bns_number.view());
        std_group.parent_symbol = Strip_Primes(std_group.bns_symbol.trimmed());
    } else {
        // In type 4 the BNS label refers to the subgroup without time inversion, so the parent is
        // taken from the OG label instead.
        std_group.parent_number = Leading_Integer(std_group.og_number.view());
        std::string s = std_group.og_symbol.trimmed();
        // Blanks out the lattice subscript, which is one character longer when it starts with 2:
        // "P_2cmmm" loses positions 1 to 3, "P_Cmmm" positions 1 and 2, and both end as "Pmmm".
        const std::size_t last = s.size() > 2 && s[2] == '2' ? 4 : 3;
        for (std::size_t i = 1; i < last && i < s.size(); ++i) s[i] = ' ';
        std_group.parent_symbol = Strip_Primes(s);
    }

    const std::string st = Tessera::trim(Setting);
    // The identity setting skips the transformation, but only when it is written in exactly this
    // form.
    if (!st.empty() && st != "a,b,c;0,0,0") {
        Msg_Setting_Change(Setting, std_group, Group);
        if (!Err_Mag_Structures.Err_Flag) {
            // The parent number and symbol do not depend on the setting, so they are taken over
            // from the standard group once the change has succeeded.
            Group.parent_number = std_group.parent_number;
            Group.parent_symbol = std_group.parent_symbol.view();
        }
    } else {
        Group = std::move(std_group);
    }
}

} // namespace TSML_Mag_Structures
