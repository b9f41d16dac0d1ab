// Wyckoff check: fixed points of the rotations, mirrors, rotoinversions and the inversion with the
// eight unit translations, completed by the special points on the lines found, each turned into an orbit
// of position texts and kept once; the count is compared with the library's table.
#include "wyckoff_check.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "cell/integer_systems.hpp"
#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/regular_file.hpp"
#include "math/tolerance.hpp"
#include "quorrel.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "symtab/settings_table.hpp"

namespace Quorrel {

using namespace TSML_Symmetry;
using V3 = std::array<float, 3>;
using I3 = std::array<int, 3>;

namespace {

constexpr int Max_Orbits = 26;

// Brings each coordinate into 0..1, with 1 excluded: -0.25 becomes 9.75 - 9 = 0.75. Adding 10
// first also absorbs tiny negative rounding errors: -1e-9 becomes exactly 10 and then 0, where a
// plain subtraction of the floor would round to 1.
V3 Frac(const V3& v) {
    V3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = (v[i] + 10.0f) - std::floor(v[i] + 10.0f);
    return r;
}

std::string Location(const V3& x, const V3& ts, const I3& ip) {
    std::string text(40, ' ');
    Element_Location_Text(x, ts, ip, text);
    text.resize(40, ' ');
    return text;
}

// The arguments are copies, so the caller's x, ts and ip keep their values before normalisation.
std::string Normalised_Text(V3 x, V3 ts, I3 ip) {
    Normalise_Free_Coordinates(x, ts, ip);
    return Location(x, ts, ip);
}

// Counts the coordinates that carry a parameter, not the different parameters: x,x,0 has ip {1, 1,
// 0} and counts 2.
int Free_Count(const I3& ip) { return (ip[0] != 0) + (ip[1] != 0) + (ip[2] != 0); }

bool Equal3(const V3& a, const V3& b) { return TSML_Maths::Equal_Vector(a, b, 3); }

// The orbits found so far, with the texts of all their kept positions side by side in stored. A
// candidate can thus be recognised from any kept member of an orbit, not just from the first.
struct Computed {
    Wyckoff_Type list;
    std::vector<std::string> stored;

    bool known(const std::string& t) const {
        for (const std::string& s : stored)
            if (Tessera::fixed_equal(s, t)) return true;
        return false;
    }

    void add(const SpaceGroup_Type& group, const std::string& text) {
        if (list.Orbit_Count >= Max_Orbits) return; // the table holds 26 orbits; further ones are not kept
        int n = 0;
        std::vector<std::string> texts;
        Orbit_Texts_Of_Position(group, text, n, texts);
        Wyckoff_Orbit_Type& orbit = list.Orbits[static_cast<std::size_t>(list.Orbit_Count++)];
        // n counts the positions without the centring translations: n = 4 in a lattice with two
        // centring vectors gives multiplicity 8 but four texts. The centred copies are not stored,
        // so the searches for known positions must add the centring vectors themselves.
        orbit.Multiplicity = group.Lattice_Count * n;
        orbit.Position_Count = std::min(n, 48);
        for (int i = 0; i < orbit.Position_Count; ++i) {
            orbit.Positions[static_cast<std::size_t>(i)] = texts[static_cast<std::size_t>(i)];
            stored.push_back(texts[static_cast<std::size_t>(i)]);
        }
    }
};

// Tells whether the candidate belongs to an orbit already kept. It tries the text as it stands,
// then the forms shifted by each centring vector, and last a comparison by constants and
// parameters, for positions whose texts differ only in how they are written.
bool Duplicate(const SpaceGroup_Type& group, const Computed& done, const V3& x, const V3& ts, const I3& ip,
               const std::string& text) {
    if (done.known(text)) return true;
    // At least one pass is made, and an index without a centring vector counts as the zero shift,
    // so the untranslated candidate is also tested in its normalised form.
    int lattice = std::max(group.Lattice_Count, 1);
    for (int l = 0; l < lattice; ++l) {
        V3 L = l < static_cast<int>(group.Centring_Vectors.size()) ? group.Centring_Vectors[static_cast<std::size_t>(l)]
                                                                   : V3{};
        V3 xl = Frac({x[0] + L[0], x[1] + L[1], x[2] + L[2]});
        if (done.known(Normalised_Text(xl, ts, ip))) return true;
        if (Free_Count(ip) > 0) {
            V3 y = Frac({L[0] - x[0], L[1] - x[1], L[2] - x[2]});
            V3 mts{-ts[0], -ts[1], -ts[2]};
            if (done.known(Location(y, mts, ip)) || done.known(Normalised_Text(y, mts, ip))) return true;
        }
        V3 y = xl, tsn = ts;
        I3 ipn = ip;
        Normalise_Free_Coordinates(y, tsn, ipn);
        int f = Free_Count(ipn);
        if (f == 1 || f == 2) {
            for (const std::string& s : done.stored) {
                V3 c{}, coef{};
                I3 ips{};
                Position_Text_Parts(s, c, coef, ips);
                // Constants in the candidate's free coordinates are cleared, because an offset
                // along a line only shifts its parameter. A stored 1/4,1/4,z+1/2 has c = (1/4,
                // 1/4, 1/2) and cz = (1/4, 1/4, 0), which matches the candidate 1/4,1/4,z.
                V3 cz = c;
                for (std::size_t i = 0; i < 3; ++i)
                    if (ipn[i] != 0) cz[i] = 0.0f;
                bool same_free = true;
                for (std::size_t i = 0; i < 3; ++i) same_free = same_free && ((ipn[i] != 0) == (ips[i] != 0));
                if ((ipn == ips && Equal3(y, cz)) || (Equal3(y, c) && same_free)) return true;
            }
        }
    }
    return false;
}

void Title(bool all) {
    TSML_Console::Clear_Screen();
    std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n             Wyckoff Information \n"
              << (all ? "         ===========================\n" : "        ===========================\n") << " \n";
}

} // namespace

void Normalise_Free_Coordinates(V3& x, V3& ts, I3& ip) {
    int free = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (ip[i] != 0) {
            x[i] = 0.0f;
            ts[i] = 1.0f;
            ++free;
            last = i;
        }
    if (free == 1) ip[last] = static_cast<int>(last) + 1;
}

// Reads the text as if it were a symmetry operator: the translation is the constant part and each
// matrix row holds the coefficients of one coordinate. For x,2x,1/4 this gives c = (0, 0, 1/4),
// coef = (1, 2, 0) and ip = {1, 1, 0}.
void Position_Text_Parts(std::string_view text, V3& c, V3& coef, I3& ip) {
    Rot3 a{};
    c = {};
    Xyz_to_Op(text, 1, a, &c, false);
    coef = {};
    ip = {};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i)
            if (a[i][j] != 0) {
                // j is the outer loop, so a later parameter overwrites an earlier one: x-y leaves
                // ip 2 and coefficient -1.
                ip[i] = static_cast<int>(j) + 1;
                coef[i] = static_cast<float>(a[i][j]);
            }
}

// Works in two passes, first the fixed points of single operators, then special points on the
// lines among them. The group must already be set, since its operators, centring vectors and
// Wyckoff table are all read here.
void Check_Wyckoff_Positions(const SpaceGroup_Type& group) {
    std::ostringstream file;
    Computed done;
    for (int k = 1; k < group.Multiplicity; ++k) {
        const Sym_Oper_Type& op = group.Ops[static_cast<std::size_t>(k)];
        std::string s;
        Op_Symmetry_Symbol(op, s);
        s = Tessera::adjustl(s);
        // Translations, glides and screws move every point, so there is no fixed point to solve
        // for. They are recognised by the first letter of the symbol or by a parenthesis in it.
        if (s.empty() || std::string_view("tabcdng").find(s[0]) != std::string_view::npos ||
            s.find('(') != std::string::npos)
            continue;
        // A point fixed by rotation R and translation t up to a unit shift T satisfies (R - I) x =
        // -(t + T); m is the left-hand matrix. For an inversion at the origin m is -2 I, so the
        // shift (1, 0, 0) gives x = (1/2, 0, 0), and the eight shifts reach the eight centres of
        // the cell.
        TSML_Math3D::Mat3i m{};
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) m[i][j] = op.Rotation[i][j] - (i == j ? 1 : 0);
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j)
                for (int l = 0; l <= 1; ++l) {
                    V3 rhs{-(op.Translation[0] + float(i)), -(op.Translation[1] + float(j)),
                           -(op.Translation[2] + float(l))};
                    V3 x{}, ts{};
                    I3 ip{};
                    TSML_Math3D::Solve_Integer_System3(m, rhs, x, ts, ip);
                    x = Frac(x);
                    bool half = false;
                    for (float t : ts) half = half || (std::fabs(t) > 0.0f && std::fabs(t) < 1.0f);
                    if (half)
                        for (float& t : ts) t *= 2.0f;
                    Normalise_Free_Coordinates(x, ts, ip);
                    std::string text = Location(x, ts, ip);
                    if (done.list.Orbit_Count > 0 && Duplicate(group, done, x, ts, ip, text)) continue;
                    done.add(group, text);
                }
    }
    // The count is taken before the loop because add appends to the same list; the points found
    // below are not themselves searched.
    int phase1 = done.list.Orbit_Count;
    for (int o = 0; o < phase1; ++o) {
        const Wyckoff_Orbit_Type& orbit = done.list.Orbits[static_cast<std::size_t>(o)];
        if (orbit.Multiplicity == 1) continue;
        V3 c{}, coef{};
        I3 ip{};
        Position_Text_Parts(orbit.Positions[0], c, coef, ip);
        // Only positions with a single free coordinate go on, so one index m is enough to place
        // trial points along the line.
        if (Free_Count(ip) != 1) continue;
        std::size_t m = ip[0] != 0 ? 0 : (ip[1] != 0 ? 1 : 2);
        int orbit_mult = orbit.Multiplicity;
        for (int j = 0; j <= 7; ++j) {
            V3 p = c;
            p[m] = static_cast<float>(j) / 8.0f;
            // u counts the operators that leave p in place up to unit translations, so the orbit
            // of p has Multiplicity / u points. Only a smaller orbit than that of the line is new:
            // with 8 operators and a line of multiplicity 2, u = 4 gives 2 and is passed over,
            // while u = 8 gives 1 and is kept.
            int u = 0;
            for (int k = 0; k < group.Multiplicity; ++k)
                if (Equal3(Frac(Transform_Point(group.Ops[static_cast<std::size_t>(k)], p)), p)) ++u;
            if (u < 1 || group.Multiplicity / u >= orbit_mult) continue;
            std::string text = Location(p, {}, {});
            bool seen = done.known(text);
            for (int l = 0; l < group.Lattice_Count && !seen; ++l) {
                const V3& L = group.Centring_Vectors[static_cast<std::size_t>(l)];
                seen = done.known(Location(Frac({p[0] + L[0], p[1] + L[1], p[2] + L[2]}), {}, {}));
            }
            if (!seen) done.add(group, text);
        }
    }
    // Only the numbers of orbits are compared, not their multiplicities or positions. On a
    // difference the table's list comes first and the computed one second, in the file and in the
    // log.
    if (group.Wyckoff->Orbit_Count != done.list.Orbit_Count) {
        std::string symbol = group.HM_Symbol.str();
        Write_Wyckoff(*group.Wyckoff, symbol, file);
        Write_Wyckoff(done.list, symbol, file);
        Write_Wyckoff(*group.Wyckoff, symbol, Log_Unit);
        Write_Wyckoff(done.list, symbol, Log_Unit);
    }
    // Written even when the counts agree, so that a result from an earlier check does not remain
    // in the file.
    Write_Result_File("Wyckoff_Positions.inf", file.str());
}

void Wyckoff_Information() {
    TSML_Group_Tables::Init_Settings_Table();
    SpaceGroup_Type group;
    for (;;) {
        Title(false);
        std::cout << " \n";
        TSML_Console::Write_Prompt(" Space Group (HM/Hall/Num): ");
        std::string text = TSML_Console::Read_Fixed(40);
        // A blank answer leaves the menu. A refused symbol asks again, and one accepted group ends
        // the loop after its check.
        if (Tessera::len_trim(text) == 0) break;
        Set_SpaceGroup(Tessera::trim(Tessera::adjustl(text)), group);
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Check_Wyckoff_Positions(group);
        std::cout << '\n';
        TSML_Console::Prompt_And_Wait();
        break;
    }
    Reset_SpaceGroup(group);
}

void Wyckoff_Information_All() {
    TSML_Group_Tables::Init_Settings_Table();
    SpaceGroup_Type group;
    Title(true);
    Log_Unit << " \n             Wyckoff Information \n         ===========================\n \n";
    std::cout << " \n";
    std::ifstream file;
    // The kind is tested before opening, so a directory or other special file of that name ends in
    // the same message as a missing one.
    if (Tessera::file_kind("itgen.spg") == Tessera::File_Kind::Regular) file.open("itgen.spg");
    if (!file.is_open()) {
        std::cout << " \n The file ITGEN.SPG is not present or some problems are present\n \n";
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        // Padding to 40 characters lets the substr below start at index 11 even on a short line,
        // where it would otherwise throw.
        line.resize(40, ' ');
        if (line.compare(0, 4, "SPGR") != 0) continue;
        std::string symbol = line.substr(11, 29);
        symbol.resize(40, ' ');
        std::cout << " Grupo Espacial: " << symbol << '\n';
        Set_SpaceGroup(Tessera::trim(Tessera::adjustl(symbol)), group);
        // Each call replaces the result file, so after the run it holds the outcome of the last
        // group; the differences of earlier groups go to the log.
        Check_Wyckoff_Positions(group);
    }
    std::cout << '\n';
    TSML_Console::Prompt_And_Wait();
    Reset_SpaceGroup(group);
}

} // namespace Quorrel
