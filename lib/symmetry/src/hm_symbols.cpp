// Reading of Hermann-Mauguin symbols: lattice letter, direction table, crystal system and lattice symbol,
// and the checks of the notation. The generators come from hm_generators.cpp.
#include "symmetry/hm_symbols.hpp"

#include <string>

#include "math/text_basics.hpp"
#include "symmetry/hm_generators.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

namespace {

// Runs parallel to Search_Codes: the position of a letter here is the position of its code there,
// so F, at index 4, gives 7. The codes agree with those that trans_from_symbol sets.
constexpr std::string_view Lattice_Search = "PABCFIR";
constexpr std::array<int, 7> Search_Codes{1, 2, 3, 4, 7, 5, 6};
// The 5 belongs to this set because 65 is a valid screw axis; check_table refuses it only as the
// first character of a direction.
constexpr std::string_view Direction_Characters = "123456ABCDMNP/- ";
constexpr std::string_view Rotation_Digits = "123456";
constexpr std::string_view Plane_Letters = "ABCDMN";

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

std::string ch(char c) { return std::string(1, c); }

// The checks; returns true when the table passes. Err_Symmetry is cleared first.
bool check_table(const HM_Direction_Table& dir) {
    Reset_Symmetry_Error();
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 4; ++p) {
            const char c = dir[d][p];
            if (!in(Direction_Characters, c)) {
                Err_Symmetry.set(" The symbol: " + ch(c) + " is not allowed");
                return false;
            }
            if (p == 0 && c == '5') {
                Err_Symmetry.set(" The fivefold axis is not allowed");
                return false;
            }
        }
    // Stopping j at 2 keeps dir[d][j + 1] inside the four characters. A repeat is looked for in
    // all later positions, while the two order rules below look at direct neighbours, so 4/M
    // passes: the slash stands between axis and plane.
    for (int d = 0; d < 3; ++d)
        for (int j = 0; j < 3; ++j) {
            const char c = dir[d][j];
            if (c == ' ') continue;
            for (int k = j + 1; k < 4; ++k)
                if (dir[d][k] == c) {
                    Err_Symmetry.set(" The symbol: " + ch(c) + " has been repeated within the same symmetry direction");
                    return false;
                }
            const char next = dir[d][j + 1];
            if (in(Rotation_Digits, c) && in(Plane_Letters, next)) {
                Err_Symmetry.set(std::string(" A rotation axis cannot be immediately followed by a plane") + '\r' +
                                 " within the same symmetry direction");
                return false;
            }
            if (in(Plane_Letters, c) && in(Rotation_Digits, next)) {
                Err_Symmetry.set(std::string(" A mirror plane cannot be immediately followed by a rotation axis") +
                                 '\r' + " within the same symmetry direction");
                return false;
            }
        }
    // Two different plane letters, such as AM, get past the neighbour rules above and are caught
    // by this count.
    for (int d = 0; d < 3; ++d) {
        int planes = 0;
        for (char c : dir[d]) planes += in(Plane_Letters, c) ? 1 : 0;
        if (planes > 1) {
            Err_Symmetry.set(" There is more than one plane within the same symmetry direction");
            return false;
        }
    }
    for (int d = 0; d < 3; ++d) {
        int digits = 0;
        for (char c : dir[d]) digits += in(Rotation_Digits, c) ? 1 : 0;
        // Compares character codes: 63 passes because 6 is above 3, while 34 is refused. Equal
        // digits cannot arrive here, since the repetition check has already returned.
        if (digits > 1 && static_cast<unsigned char>(dir[d][0]) < static_cast<unsigned char>(dir[d][1])) {
            Err_Symmetry.set(" Screw axis: " + ch(dir[d][0]) + " " + ch(dir[d][1]) + " not allowed");
            return false;
        }
    }
    return true;
}

} // namespace

// The result is dropped here; callers learn the outcome from Err_Symmetry.
void Check_HM_Directions(const HM_Direction_Table& directions) { check_table(directions); }

void Check_HM_Directions(std::string_view table12) {
    HM_Direction_Table dir{};
    for (int p = 0; p < 4; ++p)
        for (int d = 0; d < 3; ++d) {
            // The text holds the first characters of the three directions, then the second ones,
            // and so on: index 5 is p = 1, d = 2, the second character of the third direction. A
            // short text is filled up with blanks.
            const std::size_t k = std::size_t(3 * p + d);
            dir[d][p] = k < table12.size() ? table12[k] : ' ';
        }
    check_table(dir);
}

void Interpret_HM_Symbol(int& Crystal_System, int& Centric_Code, int& Lattice_Code, int& Generator_Count,
                         std::span<Rot3> Rotations, std::span<Vec3f> Translations,
                         Tessera::FixedText<2>& Lattice_Symbol, std::string_view Symbol) {
    // Work on a local table of 24 operators; the caller's first 24 are cleared and receive it.
    std::array<Rot3, Max_HM_Generators> rot{};
    std::array<Vec3f, Max_HM_Generators> tra{};
    rot[0] = Identity_Rotation;
    // Writes no further than each span reaches, but Generator_Count still receives the full count.
    auto deliver = [&](int count) {
        const std::size_t nr = std::min<std::size_t>(Rotations.size(), Max_HM_Generators);
        const std::size_t nt = std::min<std::size_t>(Translations.size(), Max_HM_Generators);
        for (std::size_t k = 0; k < nr; ++k) Rotations[k] = rot[k];
        for (std::size_t k = 0; k < nt; ++k) Translations[k] = tra[k];
        Generator_Count = count;
    };
    Lattice_Code = 0;
    // Done before any reading, so every early return leaves the caller with the identity and a
    // count of 1 instead of old operators.
    deliver(1);
    int flag = 1;

    std::string work = Tessera::fixed(Symbol.substr(0, std::min<std::size_t>(Symbol.size(), 20)), 20);
    TSML_Text_Tools::Make_Upper(work);
    HM_Direction_Table dir;
    for (auto& row : dir) row.fill(' ');
    Reset_Symmetry_Error();

    const int L = Tessera::len_trim(work);
    // d stays -1 until the lattice letter is found, then counts the directions begun; p counts
    // characters within one. "P 63/m m c" fills the rows 63/M, M and C.
    int d = -1, p = 0;
    bool mark = true;
    char letter = ' ';
    for (int i = 0; i < L; ++i) {
        const char c = work[std::size_t(i)];
        if (c == ' ') {
            mark = true;
            p = 0;
            continue;
        }
        if (d == -1) {
            const std::size_t at = Lattice_Search.find(c);
            // Leaves d at -1, which the test after the loop turns into the error.
            if (at == std::string_view::npos) break;
            letter = c;
            Lattice_Code = Search_Codes[at];
            // mark is still true here, so the next character opens direction 1 even without a
            // blank, and the index d - 1 cannot become negative.
            d = 0;
            continue;
        }
        // A fourth direction or a fifth character in one would overwrite what was read: such a
        // symbol (a compact "P63/mmc") is not one this reader can take.
        if (mark) ++d;
        ++p;
        if (d > 3 || p > 4) {
            Lattice_Code = 0;
            Err_Symmetry.set(" Wrong space-group symbol: " + std::string(Symbol));
            return;
        }
        dir[std::size_t(d - 1)][std::size_t(p - 1)] = c;
        mark = false;
        if (c == '/') flag = 0;
    }
    if (d == -1) {
        Lattice_Code = 0;
        Err_Symmetry.set(" Wrong space-group symbol: " + std::string(Symbol));
        return;
    }
    // Keeps the number of directions as written; it stays 1 when a short monoclinic symbol is
    // spread over three rows below.
    const int D = d;

    // Crystal system: position by position, a 3 in direction 2, then 3, 6, 4 in direction 1.
    int system = 0;
    char family = ' ';
    // Going by position separates axes from screw subscripts: in "P 63/m m c" the 6 at position 0
    // ends the search before the 3 is seen. In "F m -3 m" the 3 is found at position 1 of
    // direction 2, giving 7.
    for (int q = 0; q < 4 && system == 0; ++q) {
        if (dir[1][q] == '3') system = 7;
        else if (dir[0][q] == '3') system = 5;
        else if (dir[0][q] == '6') system = 6;
        else if (dir[0][q] == '4') system = 4;
    }
    if (system == 0) {
        if (D < 2) {
            if (dir[0][0] == '1' || dir[0][0] == '-') {
                system = 1;
            } else {
                system = 2;
                // A short symbol such as "P 21/c" becomes 1, 21/C, 1, with its element moved to
                // the second direction.
                dir[1] = dir[0];
                dir[0] = {'1', ' ', ' ', ' '};
                dir[2] = {'1', ' ', ' ', ' '};
            }
        } else {
            // A 1 in either of the first two directions means monoclinic: "P 1 21 1" gives 2, "P m
            // m 2" gives 3.
            system = (dir[0][0] != '1' && dir[1][0] != '1') ? 3 : 2;
        }
    }
    family = Crystal_Family_Letters[std::size_t(system - 1)];
    Crystal_System = system;
    // System 6 is written with P whatever letter was read; the letter itself goes on unchanged to
    // the centring and the generators.
    const char sym[2] = {family, system == 6 ? 'P' : letter};
    Lattice_Symbol = std::string_view(sym, 2);

    // Crystal_System, Lattice_Code and Lattice_Symbol are already set when this check fails, so
    // they alone do not show success.
    if (!check_table(dir)) return;
    // Clears Err_Symmetry and fills this thread's Work_State, so it has to follow the table check,
    // whose message would otherwise be lost.
    Centring_Vectors_From_Letter(std::string_view(&letter, 1));

    int count = 1;
    if (!HM_Generators_From_Directions(dir, D, system, letter, flag, count, rot, tra)) {
        Err_Symmetry.set(" Wrong space-group symbol: " + std::string(Symbol));
        return;
    }
    // Comes before deliver so that the caller receives the folded translations. Centric_Code is
    // passed on only here; the earlier returns leave the caller's value as it was.
    Fold_Generator_Translations(count, flag, tra, &Centric_Code);
    deliver(count);
}

} // namespace TSML_Symmetry
