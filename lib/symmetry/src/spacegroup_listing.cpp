// Listing of a space group, its Wyckoff block and the texts of a position's orbit.
#include "symmetry/spacegroup_listing.hpp"

#include <algorithm>
#include <cmath>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/sorting.hpp"
#include "math/units.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "real_matrix3.hpp"

namespace TSML_Symmetry {

namespace {

using Tessera::fixed;
using Tessera::fmt_F;
using Tessera::fmt_I;
using Tessera::trim;
using Lines = std::vector<std::string>;

// The two-column work text: 192 lines of 100 characters.
constexpr int Work_Lines = 192;
// Two halves of 50 columns; the lists below write at offsets 0 and 50.
constexpr int Work_Width = 100;

// Text placed at 1-based column c, overwriting what stands there (a Fortran tab).
void at_column(std::string& line, int c, std::string_view text) {
    // The line grows with blanks if it is too short. A shorter text does not clear what stands
    // behind it.
    const std::size_t p = static_cast<std::size_t>(c - 1);
    if (line.size() < p + text.size()) line.resize(p + text.size(), ' ');
    line.replace(p, text.size(), text);
}

std::string triplet(const Vec3f& v) {
    std::string s(40, ' ');
    TSML_Text_Tools::Triplet_Fraction_Text(v, s);
    return trim(s);
}

// Entry 0 of the centring vectors is not listed. The heading for a Z lattice still counts it,
// while the other heading gives Lattice_Count - 1.
void centring_block(const SpaceGroup_Type& g, Lines& out) {
    const bool z = g.Lattice_Letter == "Z";
    if (z)
        out.push_back(" => Non-conventional Centring vectors:" + fmt_I(g.Lattice_Count, 3));
    else
        out.push_back(" => Centring vectors:" + fmt_I(g.Lattice_Count - 1, 3));
    Lines work(Work_Lines, std::string(Work_Width, ' '));
    std::size_t current = 0;
    const int n = std::min<int>(g.Lattice_Count, static_cast<int>(g.Centring_Vectors.size()));
    for (int k = 1; k < n && current < work.size(); ++k) {
        const std::string item =
            fixed(" => Latt(" + fmt_I(k, 2) + "): " + triplet(g.Centring_Vectors[static_cast<std::size_t>(k)]), 50);
        // Odd k fills the left half and even k the right one, after which the line is complete.
        // Since item is exactly 50 characters wide, the line keeps its 100 columns.
        work[current].replace(k % 2 == 1 ? 0 : 50, 50, item);
        if (k % 2 == 0) ++current;
    }
    for (std::size_t i = 0; i <= std::min(current, work.size() - 1); ++i) out.push_back(work[i]);
}

void short_operator_list(const SpaceGroup_Type& g, Lines& out) {
    out.emplace_back();
    out.push_back(" => List of S.O. without inversion and lattice centring translations");
    Lines work(Work_Lines, std::string(Work_Width, ' '));
    std::size_t current = 0;
    // Covers the leading Reduced_Op_Count texts, which the heading describes as free of inversion
    // and centring.
    const int n = std::min<int>(g.Reduced_Op_Count, static_cast<int>(g.Op_Texts.size()));
    for (int i = 1; i <= n; ++i) {
        const std::string item =
            fixed(" => SYMM(" + fmt_I(i, 3) + "): " + g.Op_Texts[static_cast<std::size_t>(i - 1)].trimmed(), 50);
        work[current].replace(i % 2 == 1 ? 0 : 50, 50, item);
        if (i % 2 == 0) ++current;
        // The stop comes when current reaches the last work line, 191, after 382 operators. That
        // line carries the notice, and the output loop below stays within the work text.
        if (current + 1 >= static_cast<std::size_t>(Work_Lines)) {
            work[current] = trim(work[current]) + "   <= Maximum number of lines exhausted!";
            break;
        }
    }
    for (std::size_t i = 0; i <= current; ++i) out.push_back(trim(work[i]));
}

void full_operator_list(const SpaceGroup_Type& g, Lines& out) {
    out.emplace_back();
    out.push_back(" => List of all Symmetry Operators and Symmetry Symbols");
    out.emplace_back();
    const int n = std::min<int>(g.Multiplicity, static_cast<int>(g.Op_Texts.size()));
    for (int i = 1; i <= n; ++i) {
        const std::string& text = g.Op_Texts[static_cast<std::size_t>(i - 1)].str();
        Rot3 r{};
        Vec3f t{};
        // The symbol is worked out from the operator text, not from Ops, so the two columns of a
        // line agree.
        Xyz_to_Op(text, 1, r, t);
        std::string symbol(100, ' ');
        Symmetry_Element_Symbol(r, t, symbol);
        std::string line = " => SYMM(" + fmt_I(i, 3) + "): " + trim(text);
        // The prefix takes 15 characters, which leaves 34 for the operator text before column 50.
        at_column(line, 50, "Symbol: " + trim(symbol));
        out.push_back(line);
    }
}

// Orbits are reached through order, a list of 1-based indices, so sorting moves no orbit. Without
// orbits nothing is written, not even the heading.
void wyckoff_block(const Wyckoff_Type& w, std::string_view symbol, bool sort, Lines& out) {
    const int n = std::clamp(w.Orbit_Count, 0, static_cast<int>(w.Orbits.size()));
    if (n == 0) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
    // The keys are the numbers of stored positions, not the multiplicities; SORT returns its
    // result in order.
    if (sort) {
        std::vector<int> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) keys[static_cast<std::size_t>(i)] = w.Orbits[static_cast<std::size_t>(i)].Position_Count;
        TSML_Maths::SORT(keys, n, order);
    }
    out.emplace_back();
    out.push_back(" => Special Wyckoff Positions for " + trim(symbol));
    out.push_back(" ");
    out.push_back("    Multp     Site        Representative Coordinates (centring translations excluded)");
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
    // Runs from the last orbit down, so the letter a comes at the bottom. The letter follows the
    // place j in the order, not the index of the orbit: after a sort the letters are given out
    // anew.
    for (int j = n; j >= 1; --j) {
        const Wyckoff_Orbit_Type& o = w.Orbits[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)] - 1)];
        std::string mult = fmt_I(o.Multiplicity, 3);
        std::string site = fixed(letters.substr(static_cast<std::size_t>(j - 1), 1), 12);
        const int p = std::clamp(o.Position_Count, 0, static_cast<int>(o.Positions.size()));
        // Past the end of the stored positions this returns a blank field, which fills up the last
        // line of three.
        auto position = [&o](int k) {
            return k < static_cast<int>(o.Positions.size()) ? fixed(o.Positions[static_cast<std::size_t>(k)], 40)
                                                            : std::string(40, ' ');
        };
        // Three positions go on a line and the count is rounded up: 4 positions give (4+2)/3 = 2
        // lines. With none, the orbit leaves just the blank line below.
        for (int m = 0; m < (p + 2) / 3; ++m) {
            std::string line = "    " + mult;
            at_column(line, 15, site);
            at_column(line, 30, position(3 * m));
            // A text that fills its column pushes the next one on, one blank between them.
            for (int q = 1; q < 3; ++q) {
                // A first text of 25 characters starts in column 30 and ends in column 54, so the
                // next one starts in column 56 instead of 50.
                const int end = static_cast<int>(line.find_last_not_of(' ')) + 1;
                at_column(line, std::max(30 + 20 * q, end + 2), position(3 * m + q));
            }
            out.push_back(line);
            // Multiplicity and letter stand on the first line of an orbit; its further lines leave
            // those columns blank.
            mult = "   ";
            site = std::string(12, ' ');
        }
        out.push_back(" ");
    }
}

// Collects the whole listing as lines before any output, so that the stream and the unit versions
// print the same text.
Lines info_lines(const SpaceGroup_Type& g, bool full) {
    Lines out{"", "", "        Information on Space Group: ", "        --------------------------- ", ""};
    auto line = [&out](const char* label, const std::string& value) { out.push_back(std::string(label) + value); };
    line(" =>   Number of Space group: ", fmt_I(g.Number, 3));
    line(" =>  Hermann-Mauguin Symbol: ", g.HM_Symbol.trimmed());
    line(" =>             Hall Symbol: ", g.Hall_Symbol.trimmed());
    // This line and the setting choice appear when their text has at least two characters; a
    // setting code of one character is not shown.
    if (g.Gen_Hall_Symbol.trimmed().size() > 1) line(" => Generalized Hall Symbol: ", g.Gen_Hall_Symbol.trimmed());
    if (g.Setting_Choice.trimmed().size() > 1) line(" =>    Table Setting Choice: ", g.Setting_Choice.trimmed());
    line(" =>            Setting Type: ", g.Setting_Type.trimmed());
    line(" =>          Crystal System: ", g.Crystal_System.trimmed());
    line(" =>              Laue Class: ", g.Laue_Class.trimmed());
    line(" =>             Point Group: ", g.Point_Group.trimmed());
    line(" =>         Bravais Lattice: ", g.Lattice_Letter.trimmed());
    line(" =>          Lattice Symbol: ", g.Lattice_Symbol.trimmed());
    line(" =>  Reduced Number of S.O.: ", fmt_I(g.Reduced_Op_Count, 3));
    line(" =>    General multiplicity: ", fmt_I(g.Multiplicity, 3));
    line(" =>          Centrosymmetry: ", g.Centre_Text.trimmed());
    line(" =>  Generators (exc. -1&L): ", fmt_I(g.Generator_Count, 3));
    static constexpr const char* axes[] = {" <= x <= ", " <= y <= ", " <= z <= "};
    for (std::size_t i = 0; i < 3; ++i)
        out.push_back(std::string(i == 0 ? " =>         Asymmetric unit: " : "                             ") +
                      fmt_F(g.Asym_Unit[i][0], 6, 3) + axes[i] + fmt_F(g.Asym_Unit[i][1], 6, 3));
    if (g.Centric_Code == 0) line(" =>               Centre at: ", triplet(g.Inversion_Centre));
    // A Z lattice lists its vectors even in the short form, as its letter alone does not tell
    // them.
    if (g.Lattice_Letter == "Z" || full) centring_block(g, out);
    if (!full) {
        short_operator_list(g, out);
    } else {
        full_operator_list(g, out);
        // Reading the Wyckoff block runs its pending fill if it has one, so the short listing
        // avoids that work.
        if (g.Wyckoff->Orbit_Count != 0) wyckoff_block(*g.Wyckoff, g.HM_Symbol.view(), false, out);
    }
    return out;
}

void emit(const Lines& lines, std::ostream& out) {
    for (const std::string& l : lines) out << l << '\n';
}

// The counterpart for a numbered unit, with one record for each line.
void emit(const Lines& lines, int unit) {
    for (const std::string& l : lines) Tessera::write_record(unit, l);
}

} // namespace

void Write_SpaceGroup_Info(const SpaceGroup_Type& Group, std::ostream& unit, bool full) {
    emit(info_lines(Group, full), unit);
}

void Write_SpaceGroup_Info(const SpaceGroup_Type& Group, int unit, bool full) { emit(info_lines(Group, full), unit); }

void Write_Wyckoff(const Wyckoff_Type& Wyckoff, std::string_view Symbol, std::ostream& unit, bool sort) {
    Lines out;
    wyckoff_block(Wyckoff, Symbol, sort, out);
    emit(out, unit);
}

void Write_Wyckoff(const Wyckoff_Type& Wyckoff, std::string_view Symbol, int unit, bool sort) {
    Lines out;
    wyckoff_block(Wyckoff, Symbol, sort, out);
    emit(out, unit);
}

// Applies the group's operators to the position and keeps each new text once, leaving out copies
// that differ by a centring vector. texts may be longer than the orbit: the first count entries
// are valid and the rest are blank.
void Orbit_Texts_Of_Position(const SpaceGroup_Type& Group, std::string_view Position, int& count,
                             std::vector<std::string>& texts) {
    const int lattice = std::max(Group.Lattice_Count, 1);
    const int ops = std::min<int>(Group.Multiplicity, static_cast<int>(Group.Ops.size()));
    // Relies on the first Multiplicity / Lattice_Count operators being those without added
    // centring translations. The lower bound of 1 on lattice avoids a division by zero in an
    // unfilled record.
    const int m = std::min(Group.Multiplicity / lattice, ops);
    texts.assign(static_cast<std::size_t>(std::max(m, 1)), std::string(40, ' '));
    count = 0;
    if (Tessera::len_trim(Position) == 0) return;
    count = 1;
    // The caller's own wording is kept as the first text, and a position longer than 40 characters
    // is not cut.
    texts[0] = fixed(Tessera::adjustl(Position), std::max<std::size_t>(40, Position.size()));
    Rot3 w{};
    Vec3f wt{};
    // A position is a singular map (x,1/4,z): read it without the determinant test.
    Xyz_to_Op(Position, 1, w, wt, false);
    // Whatever error the read of the position raised is dropped here.
    Err_Symmetry.Err_Flag = false;
    if (m < 2) return;
    using real3::fold;
    // Positions are compared as texts. An image equal to the first entry is recognised if the
    // caller wrote it the way Matrix_To_Xyz_Text does.
    auto known = [&](const std::string& p) {
        for (int i = 0; i < count; ++i)
            if (trim(texts[static_cast<std::size_t>(i)]) == trim(p)) return true;
        return false;
    };
    const int nc = std::min<int>(Group.Lattice_Count, static_cast<int>(Group.Centring_Vectors.size()));
    for (int k = 1; k < m; ++k) {
        const Sym_Oper_Type& op = Group.Ops[static_cast<std::size_t>(k)];
        Mat3f mat{};
        Vec3f t{};
        // Composes operator and position: the matrix is R W and the translation R wt + t, folded.
        // For x,1/4,z under -x,-y,-z the translation -1/4 folds to 3/4, which gives -x,3/4,-z.
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                int s = 0;
                for (std::size_t l = 0; l < 3; ++l) s += op.Rotation[i][l] * w[l][j];
                mat[i][j] = static_cast<float>(s);
            }
            float s = op.Translation[i];
            for (std::size_t l = 0; l < 3; ++l) s += static_cast<float>(op.Rotation[i][l]) * wt[l];
            t[i] = fold(s);
        }
        std::string p(40, ' ');
        Matrix_To_Xyz_Text(mat, t, p);
        if (known(p)) continue;
        bool seen = false;
        for (int c = 1; c < nc && !seen; ++c) {
            const Vec3f& v = Group.Centring_Vectors[static_cast<std::size_t>(c)];
            std::string q(40, ' ');
            Matrix_To_Xyz_Text(mat, {fold(t[0] + v[0]), fold(t[1] + v[1]), fold(t[2] + v[2])}, q);
            seen = known(q);
        }
        if (seen || count >= static_cast<int>(texts.size())) continue;
        texts[static_cast<std::size_t>(count++)] = Tessera::adjustl(p);
    }
}

} // namespace TSML_Symmetry
