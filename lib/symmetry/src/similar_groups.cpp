// The conventional group of the symmetry a space group keeps in a new cell.
#include "symmetry/similar_groups.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/hall_from_generators.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/orbits.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/setting_texts.hpp"
#include "symmetry/symmetry_elements.hpp"

#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using namespace real3;

// Window for translation components. Each one must be near zero or lie within lo to hi, with a
// slack of 2.0E-4 for rounding. The default window lets 0 and 1/2 through and rejects 1/4.
struct Limits {
    float lo = 0.5f, hi = 0.5f;
    bool pass(const Vec3f& t) const {
        constexpr float slack = 2.0E-4f;
        for (float x : t)
            if (!(std::fabs(x) <= slack || (x >= lo - slack && x <= hi + slack))) return false;
        return true;
    }
};

// The codes are those that Crystal_System_Of_Rotations returns; limits_of_system maps names onto
// the same numbers. A window is a range, not a list of fractions: under code 4 a component of 1/3
// passes, since it lies between 1/4 and 3/4.
Limits limits_of_code(int code, char letter) {
    switch (code) {
    case 1: return {0.0f, 1.0f};
    case 2: return {0.5f, 0.5f};
    // Face centring in the orthorhombic system admits quarters, as diamond glides need them.
    case 3: return letter == 'F' ? Limits{0.25f, 0.75f} : Limits{0.5f, 0.5f};
    case 4:
    case 7: return {0.25f, 0.75f};
    case 5:
    case 6: return {1.0f / 6.0f, 5.0f / 6.0f};
    default: return {0.0f, 1.0f};
    }
}

// An unlisted or blank name gets the window that admits just 0 and 1/2, unlike an unlisted code,
// which gets 0 to 1.
Limits limits_of_system(std::string_view system, char letter) {
    const std::string s = Tessera::trim(system);
    if (s == "Triclinic") return limits_of_code(1, letter);
    if (s == "Monoclinic") return limits_of_code(2, letter);
    if (s == "Orthorhombic") return limits_of_code(3, letter);
    if (s == "Tetragonal" || s == "Cubic") return limits_of_code(4, letter);
    if (s == "Rhombohedral" || s == "Hexagonal" || s == "Trigonal") return limits_of_code(5, letter);
    return {0.5f, 0.5f};
}

bool has_any(std::string_view s, std::string_view letters) { return s.find_first_of(letters) != std::string_view::npos; }

// Candidate centring vectors of the new cell named by their letter (Z only for a non-standard set).
char lattice_of_cell(const SpaceGroup_Type& g, const Mat3f& q, int d, bool& failed) {
    // Three sources feed the list: the old centring vectors, the old axes and, for a larger cell,
    // further old lattice points. Null vectors are left out by a sum test that counts on folded
    // components not being negative.
    std::vector<Vec3f> list;
    const int l = std::min<int>(g.Lattice_Count, static_cast<int>(g.Centring_Vectors.size()));
    for (int k = 1; k < l; ++k) {
        const Vec3f v = fold(mul(q, g.Centring_Vectors[static_cast<std::size_t>(k)]));
        if (v[0] + v[1] + v[2] >= 2.0E-4f) list.push_back(v);
    }
    // Column k of q is old axis k in the new cell. If the new a is twice the old one, old a
    // becomes (1/2,0,0), a centring vector of the new cell.
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec3f v = fold(Vec3f{q[0][k], q[1][k], q[2][k]});
        if (v[0] + v[1] + v[2] >= 2.0E-4f) list.push_back(v);
    }
    // A cell of d times the volume can hold up to d - 1 more lattice points than those known. The
    // limit is tested before the triple loop, whose d*d*d steps would grow quickly.
    if (d > 1) {
        if (static_cast<long long>(list.size()) + d - 1 > Max_Lattice_Points) {
            Err_Symmetry.set(" Too many lattice centring vectors (more than 191)");
            failed = true;
            return 'P';
        }
        // This is an upper bound that ends the search early. Points already listed are not added
        // again, so it may never be reached and the loops then run to their end.
        const std::size_t target = list.size() + static_cast<std::size_t>(d) - 1;
        for (int i = 0; i < d && list.size() < target; ++i)
            for (int j = 0; j < d && list.size() < target; ++j)
                for (int k = 0; k < d && list.size() < target; ++k) {
                    if (i == 0 && j == 0 && k == 0) continue;
                    const Vec3f v = fold(mul(q, Vec3f{float(i), float(j), float(k)}));
                    if (v[0] + v[1] + v[2] < 2.0E-4f) continue;
                    const bool repeat = std::any_of(list.begin(), list.end(), [&](const Vec3f& w) {
                        return std::fabs(v[0] - w[0]) + std::fabs(v[1] - w[1]) + std::fabs(v[2] - w[2]) < 2.0E-4f;
                    });
                    if (!repeat) list.push_back(v);
                }
    }
    int count = static_cast<int>(list.size());
    char letter = 'P';
    Lattice_Letter_From_Vectors(count, list, letter);
    // The flag must have been cleared before this call, as similar_SG does on entry; an old error
    // would otherwise look like a failure here.
    if (Err_Symmetry.Err_Flag) {
        failed = true;
        return 'P';
    }
    // Z stands for a set that fits no standard lattice. The rest picks the standard letter whose
    // vectors occur in that set, so that similar_SG can write centring generators for it.
    if (letter != 'Z') return letter;
    if (count <= 0) return 'P';
    std::array<bool, 6> mark{};
    for (int k = 0; k < count && k < static_cast<int>(list.size()); ++k) {
        std::array<int, 3> v{};
        // Whole twelfths allow an exact comparison: 1/2 becomes 6, 1/3 becomes 4 and 2/3 becomes
        // 8.
        for (std::size_t i = 0; i < 3; ++i) v[i] = Tessera::nint32(12.0f * list[static_cast<std::size_t>(k)][i]);
        for (std::size_t r = 0; r < Centring_Twelfths.size(); ++r)
            if (v == Centring_Twelfths[r]) {
                mark[r] = true;
                break;
            }
    }
    // Two different face centrings imply the third: (0,1/2,1/2) + (1/2,0,1/2) folds to
    // (1/2,1/2,0).
    if ((mark[0] && (mark[1] || mark[2])) || (mark[1] && mark[2])) return 'F';
    letter = 'P';
    static constexpr char letters[] = "ABCIRR";
    for (std::size_t r = 0; r < mark.size(); ++r)
        if (mark[r]) letter = letters[r];
    return letter;
}

} // namespace

// Each operator is carried to the new cell as R' = Q R P with its shifted translation. Those that
// do not fit are dropped in two stages, and the group is rebuilt from the rest. An early return
// leaves New_Group reset and the reason in Err_Symmetry.
void similar_SG(const Mat3f& M, const Vec3f& Origin, const SpaceGroup_Type& Group, SpaceGroup_Type& New_Group,
                std::optional<std::string_view> Matrix_Convention, std::optional<std::string_view> Lattice_Letter) {
    // The reset comes before Group is read, so Group and New_Group must be different records.
    Reset_SpaceGroup(New_Group);
    Err_Symmetry.Err_Flag = false;
    std::string setting(80, ' ');
    Setting_Transformation_Text(M, Origin, setting, Matrix_Convention);
    const std::string source_hm = Tessera::trim(TSML_Text_Tools::Remove_Blanks(Group.HM_Symbol.view()));
    const std::string source_system = Group.Crystal_System.trimmed();

    // In both conventions p ends up with the new axes in its columns, so x_old = P x_new and its
    // inverse q takes old coordinates to new ones.
    Mat3f p = M;
    if (!it_convention(Matrix_Convention))
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) p[i][j] = M[j][i];
    const int d = Tessera::trunc32(TSML_Math3D::Determinant_R3(M));
    Mat3f q{};
    int ifail = 0;
    TSML_Math3D::Invert_Matrix3(p, q, ifail);
    if (ifail != 0) {
        Err_Symmetry.set("Inversion Matrix Failed on: similar_SG");
        return;
    }

    char letter = 'P';
    // A letter from the caller replaces the search; its first character is used as given.
    if (Lattice_Letter && !Lattice_Letter->empty()) {
        letter = (*Lattice_Letter)[0];
    } else {
        bool failed = false;
        letter = lattice_of_cell(Group, q, d, failed);
        if (failed) return;
    }

    // F needs two generators, since the third face vector is their sum. R needs one: twice
    // (2/3,1/3,1/3) folds to (1/3,2/3,2/3).
    std::vector<std::string> gens;
    switch (letter) {
    case 'A': gens = {"x,y+1/2,z+1/2"}; break;
    case 'B': gens = {"x+1/2,y,z+1/2"}; break;
    case 'C': gens = {"x+1/2,y+1/2,z"}; break;
    case 'I': gens = {"x+1/2,y+1/2,z+1/2"}; break;
    case 'F': gens = {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}; break;
    case 'R': gens = {"x+2/3,y+1/3,z+1/3"}; break;
    default: break;
    }

    // t' = Q (t - (I - R) o), folded.
    auto new_translation = [&](const Sym_Oper_Type& op) {
        // The origin shift changes the translation by R o - o. For an inversion with t = 0 and o =
        // (1/4,0,0) this is (-1/2,0,0), which folds to (1/2,0,0) in an unchanged cell.
        const Vec3f ro = mul(real(op.Rotation), Origin);
        return fold(mul(q, Vec3f{op.Translation[0] - Origin[0] + ro[0], op.Translation[1] - Origin[1] + ro[1],
                                 op.Translation[2] - Origin[2] + ro[2]}));
    };
    const Limits first = limits_of_system(source_system, letter);
    const int reduced = std::min<int>(Group.Reduced_Op_Count, static_cast<int>(Group.Ops.size()));
    // Starts at 1 because the identity adds nothing to a generator list.
    for (int i = 1; i < reduced; ++i) {
        const Sym_Oper_Type& op = Group.Ops[static_cast<std::size_t>(i)];
        // With a doubled, P = diag(2,1,1) and Q = diag(1/2,1,1). A fourfold axis along c then gets
        // the entries -1/2 and 2 and is dropped, while the twofold axis diag(-1,-1,1) stays as it
        // is.
        const Mat3f r = mul(mul(q, real(op.Rotation)), p);
        Rot3 ri{};
        bool keep = true;
        for (std::size_t a = 0; a < 3 && keep; ++a)
            for (std::size_t b = 0; b < 3 && keep; ++b) {
                // The finite and size tests come before the rounding; together with the integer
                // test they leave -1, 0 and 1.
                if (!std::isfinite(r[a][b]) || std::fabs(r[a][b]) > 1.5f || !TSML_Maths::Is_Integral(r[a][b]))
                    keep = false;
                else
                    ri[a][b] = Tessera::nint32(r[a][b]);
            }
        if (!keep) continue;
        const Vec3f t = new_translation(op);
        if (!first.pass(t)) continue;
        std::string text(40, ' ');
        Op_to_Xyz(ri, t, text);
        gens.push_back(Tessera::trim(text));
    }

    // Second stage: limits of the crystal system of what was kept; axes of the lower systems are not mixed.
    std::vector<Rot3> rotations;
    for (const std::string& g : gens) {
        Rot3 r{};
        Xyz_to_Op(g, 1, r);
        rotations.push_back(r);
    }
    int code = 0;
    char family = ' ';
    Crystal_System_Of_Rotations(static_cast<int>(rotations.size()), rotations, code, family);
    // The kept rotations may belong to a lower system than the source. If a cubic group falls to
    // orthorhombic, the window shrinks from 1/4 to 3/4 down to 1/2, unless the letter is F.
    const Limits second = limits_of_code(code, letter);
    std::vector<std::string> kept;
    for (const std::string& g : gens) {
        Rot3 r{};
        Vec3f t{};
        Xyz_to_Op(g, 1, r, t);
        if (!second.pass(fold(t))) continue;
        const std::size_t c1 = g.find(','), c2 = g.rfind(',');
        const std::string_view s(g);
        const std::string_view part1 = s.substr(0, c1), part2 = c1 == c2 ? std::string_view() : s.substr(c1 + 1, c2 - c1 - 1),
                               part3 = c2 == std::string::npos ? std::string_view() : s.substr(c2 + 1),
                               upto_last = c2 == std::string::npos ? s : s.substr(0, c2);
        // Codes 1 to 3 keep operators whose components each use their own axis: -x,y,-z stays and
        // y,x,-z goes.
        if (code >= 1 && code <= 3 && (has_any(part1, "yz") || has_any(part2, "xz") || has_any(part3, "xy"))) continue;
        // Codes 4 to 6 let x and y mix but keep z apart: -y,x,z stays and z,x,y goes. Code 7 has
        // no such test.
        if (code >= 4 && code <= 6 && (has_any(upto_last, "z") || has_any(part3, "xy"))) continue;
        kept.push_back(g);
    }
    gens = kept;

    if (Group.Centric_Code != 1 && reduced < static_cast<int>(Group.Ops.size())) {
        // Relies on the order of Ops: the inversion operator stands right behind the reduced
        // block. Its rotation needs no change of cell, because Q (-I) P = -I.
        const Sym_Oper_Type& inv = Group.Ops[static_cast<std::size_t>(reduced)];
        Vec3f t = new_translation(inv);
        if (Is_Lattice_Vector(t, std::string_view(&letter, 1))) t = {0, 0, 0};
        if (second.pass(t)) {
            std::string text(40, ' ');
            Op_to_Xyz(inv.Rotation, t, text);
            gens.push_back(Tessera::trim(text));
        }
    }

    // A pure translation outside the new lattice means the generators do not fit the cell: drop the
    // last one and build again.
    for (;;) {
        Set_SpaceGroup("", New_Group, gens, static_cast<int>(gens.size()), "GEN");
        if (Err_Symmetry.Err_Flag || gens.empty()) break;
        bool stray = false;
        const int n = std::min<int>(New_Group.Multiplicity, static_cast<int>(New_Group.Ops.size()));
        for (int i = 0; i < n && !stray; ++i) {
            const Sym_Oper_Type& op = New_Group.Ops[static_cast<std::size_t>(i)];
            std::string symbol(80, ' ');
            Symmetry_Element_Symbol(op.Rotation, op.Translation, symbol);
            if (Tessera::adjustl(symbol)[0] == 't' && !Is_Lattice_Vector(op.Translation, New_Group)) stray = true;
        }
        if (!stray) break;
        // The inversion was added last, so it is the first to go. Each turn shortens the list,
        // which ends the loop at the latest when it is empty.
        gens.pop_back();
    }

    // These fields are written after the last build, because each build resets the record and
    // would clear them.
    std::string hm = "From(" + source_hm + ")";
    if (Lattice_Letter) hm += " Lat:" + std::string(*Lattice_Letter);
    New_Group.HM_Symbol = hm;
    Hall_From_Generators(New_Group);
    New_Group.Setting_Type = setting;
}

} // namespace TSML_Symmetry
