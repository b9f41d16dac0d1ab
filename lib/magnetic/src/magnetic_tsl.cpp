// The magnetic block of TSL files. Every index a line gives (sets, representations, domains, vectors,
// operators) is checked against the record it fills, and an operator text that does not read is
// reported where it stands, so a later good text never hides an earlier bad one.
#include "magnetic/magnetic_tsl.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "cell/polar_coordinates.hpp"
#include "magnetic/shubnikov_symbol.hpp"
#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/lattices.hpp"
#include "symmetry/moment_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "tables/magnetic_form_tables.hpp"

namespace TSML_Mag_Structures {

namespace {

using TSML_Atoms::Mag_Atom_List_Type;
using TSML_Atoms::Mag_Atom_Type;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Structure_Files::File_Lines_Type;
using TSML_Symmetry::Err_Symmetry;
using Tessera::Read_Target;

// Reads the block between mag_structure and end_mag into a magnetic structure and its atoms, and
// on request into a Shubnikov group and a domain set. Read_Tsl_Magnetic_Structure finds the block,
// counts operators and atoms to size the lists, lets Reader fill them line by line, and then turns
// the operator texts into matrices, adds inversion images and sets the centring. The enumerators
// must follow the rows of Tsl_Mag_Keywords, since a row number is cast to a Key and back. Failures
// go to the shared Err_Mag_Structures and end the reading, except spherical components without a
// cell.
enum Key { Magmod, Mag_Field, Lattice, Spherical, Magcent, Kvect, Magdom, Irreps, Icomp, Shubnikov, Symm, Msym,
           Basr, Basi, Matom, Skp, Chi, Bfcoef, None };

// The message for too many MSYM lines spells this limit out as 8, so the two have to change
// together.
constexpr int Max_Msym = 8;
// Columns count from 1: the operator follows the six letters of "magdom" and a blank, and with the
// extra "t" it starts one column later.
constexpr int Plain_Domain_Column = 8;
constexpr int Translation_Domain_Column = 9;

// The cell the spherical components are converted with, one per read.
struct Cell_Copy {
    // Unit lengths and an identity matrix make the conversion in Skp_Line leave Cartesian
    // components unchanged when no cell is given.
    TSML_Math3D::Vec3 lengths{1.0f, 1.0f, 1.0f};
    TSML_Math3D::Mat3 orth_cr{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
};

std::string_view Text(Tsl_Mag_Text t) { return Tsl_Mag_Messages[static_cast<std::size_t>(t)].text[0]; }

void Fail(std::string_view message) { Err_Mag_Structures.set(message); }
void Fail(Tsl_Mag_Text t) { Fail(Text(t)); }
void Fail(Tsl_Mag_Text t, int a, int w) {
    Fail(std::string(Text(t)) + Tessera::fmt_I(a, w));
}
// This message comes in two pieces: the representation number follows the first and the operator
// number the second, both counted from 1.
void Fail_Irrep_Op(Tsl_Mag_Text t, int r, int s) {
    const auto& m = Tsl_Mag_Messages[static_cast<std::size_t>(t)].text;
    Fail(std::string(m[0]) + Tessera::fmt_I(r, 3) + std::string(m[1]) + Tessera::fmt_I(s, 3));
}

// Lower-cased (or as written) with the leading blanks removed.
std::string Adjusted(std::string_view raw, bool lower) {
    std::string s = Tessera::trim_both(raw);
    return lower ? TSML_Text_Tools::Lower_Case(s) : s;
}

// Works on adjusted text, so a comment sign after leading blanks counts and a blank line is
// treated as a comment.
bool Is_Comment(std::string_view w) { return w.empty() || w[0] == '!' || w[0] == '#'; }

// The text from the 1-based column to the end.
std::string From(std::string_view w, int column) {
    // A column beyond the end of the line gives an empty text, which leaves it to the read that
    // follows to report missing values.
    const std::size_t p = static_cast<std::size_t>(std::max(column, 1) - 1);
    return p < w.size() ? std::string(w.substr(p)) : std::string();
}

// Compares as many leading characters as the table row asks for and returns the first row that
// matches. For keywords that share their beginning, the order of the rows therefore decides. The
// line has to be lower-cased and adjusted beforehand.
Key Key_Of(std::string_view w) {
    for (std::size_t k = 0; k < Tsl_Mag_Keywords.size(); ++k) {
        const auto& kw = Tsl_Mag_Keywords[k];
        if (w.substr(0, static_cast<std::size_t>(kw.compared)) == kw.keyword.substr(0, static_cast<std::size_t>(kw.compared)))
            return static_cast<Key>(k);
    }
    return None;
}

// Expects a key that stands for a table row; None is what Key_Of returns when no row matches.
int Column(Key k) { return Tsl_Mag_Keywords[static_cast<std::size_t>(k)].column; }

// n list-directed values (float or int) into v[0..n).
template <class T> bool Read_Values(std::string_view text, T* v, int n) {
    // Gathers one target per element, so v must have room for n values.
    std::vector<Read_Target> t;
    for (int i = 0; i < n; ++i) t.emplace_back(v + i);
    return Tessera::read_list(text, std::span<const Read_Target>(t)).ok();
}

// The number after the last comma (0 without a comma); false when the field is there and does not read,
// which is never taken as 0.
bool Number_After_Last_Comma(std::string_view text, float& x) {
    // x is set to 0 before the search, so a text without a comma succeeds with 0. "u,v,w, 0.5"
    // gives 0.5, while "u,v,w" fails because "w" is not a number.
    x = 0.0f;
    const auto p = text.rfind(',');
    return p == std::string_view::npos || Tessera::read_list(text.substr(p + 1), {&x}).ok();
}

std::string Label(int n) {
    // The number is padded with a zero to two digits, so 1 gives "magdom01".
    return "magdom" + Tessera::fmt_I(n, 2, 2);
}

// Holds the state of one pass over the block. It writes straight into the caller's structure and
// atoms, so after a failure these keep what was read up to that point.
struct Reader {
    const std::vector<std::string>& L; // the file's lines, L[i - 1] is line i
    // Line numbers of the two lines that enclose the block; the lines read lie strictly between
    // them.
    int start = 0, end = 0;
    Magnetic_Structure_Type& S;
    Mag_Atom_List_Type& A;
    Shubnikov_Group_Type& G;
    // Null when the caller wants no domains; Run then skips the domain lines, so Domain_Line can
    // use the pointer without a test.
    Magnetic_Domain_Set_Type* D;
    bool have_cell = false;
    Cell_Copy work_cell;
    std::ostream& echo;

    Reader(const std::vector<std::string>& lines, int first, int last, Magnetic_Structure_Type& structure,
           Mag_Atom_List_Type& atoms, Shubnikov_Group_Type& group, Magnetic_Domain_Set_Type* domains,
           const Cell_Type* cell, std::ostream& out)
        : L(lines), start(first), end(last), S(structure), A(atoms), G(group), D(domains), have_cell(cell != nullptr),
          echo(out) {
        // Without a cell the spherical components are taken as Cartesian ones (the call fails anyway).
        if (cell) {
            work_cell.lengths = cell->Lengths;
            work_cell.orth_cr = cell->Orth_Cr_cel;
        }
    }

    // Running counts, equal to the number of the item being read: s operators, j magnetic
    // operators and r representations of the current operator, a atoms, c sets of the current
    // atom, v propagation vectors, d domains. j and r start again with a SYMM line and c with a
    // MATOM line.
    int s = 0, j = 0, r = 0, a = 0, c = 0, v = 0, d = 0, labels = 0;
    // Each allow flag admits one group of lines. Those for propagation vectors and domains are
    // open once per block, while the others are opened again by the line the group belongs to:
    // IRREPS, SYMM or MATOM.
    bool allow_kvect = true, allow_magdom = true, allow_icomp = false, allow_msym = false, allow_basr = false;
    bool allow_skp = false, allow_bfcoef = false, shubnikov = false;
    std::vector<int> msym_count; // magnetic operators read for each operator

    // Takes a line number that counts from 1 and returns the line adjusted and in lower case.
    // Labels and symbols that need their own case are read from L instead.
    std::string Work(int i) const { return Adjusted(L[static_cast<std::size_t>(i - 1)], true); }

    // Runs one group of lines of key from line i, leaving i on the line that ends it.
    template <class F> bool Group(int& i, Key key, F&& one, bool echoed = false) {
        // The first line of the group is not echoed by this function, the later ones are.
        bool first = true;
        while (i < end) {
            const std::string w = Work(i);
            if (Is_Comment(w)) {
                ++i;
                continue;
            }
            // Comes before the keyword test, so the line that ends an echoed group is echoed too.
            if (echoed && !first) echo << Tessera::fmt_I(i, 6) << "  -> " << w << '\n';
            if (Key_Of(w) != key) break;
            first = false;
            // The handler receives i by reference and may move it forward over lines it has used,
            // as Basr_Line does.
            if (!one(w, i)) return false;
            ++i;
        }
        return true;
    }

    bool Run();
    bool Kvect_Line(const std::string& w);
    bool Domain_Line(const std::string& w);
    bool Irreps_Line(const std::string& w);
    bool Shubnikov_Line(int i);
    bool Basr_Line(const std::string& w, int& i);
    bool Matom_Line(int i);
    bool Skp_Line(const std::string& w);
    bool Chi_Line(const std::string& w);
    bool Bfcoef_Line(const std::string& w);
    Mag_Atom_Type* Atom(std::string_view keyword);
};

// The count is raised and checked before it serves as an index, so a surplus line fails without
// touching the vector table.
bool Reader::Kvect_Line(const std::string& w) {
    if (++v > Max_Struct_Kvectors) {
        Fail(Tsl_Mag_Too_Many_Kvectors);
        return false;
    }
    if (!Read_Values(From(w, Column(Kvect)), S.kvectors[static_cast<std::size_t>(v - 1)].data(), 3)) {
        Fail(Tsl_Mag_Text::Kvect);
        return false;
    }
    return true;
}

bool Reader::Domain_Line(const std::string& w) {
    if (++d > Max_Mag_Domains) {
        Fail(Tsl_Mag_Too_Many_Domains);
        return false;
    }
    // Domains are numbered from 1 and stored from 0.
    const std::size_t k = static_cast<std::size_t>(d - 1);
    const bool translation = w.find("magdomt") != std::string::npos;
    // The colon separates the operator from the populations and is required. In "magdom x,y,z,1 :
    // 0.5 0.5" the part before it has three commas, so the 1 is the chirality indicator and two
    // populations follow.
    const auto colon = w.find(':');
    if (colon == std::string::npos) {
        Fail(Tsl_Mag_Text::Domains);
        return false;
    }
    const std::size_t col = static_cast<std::size_t>(translation ? Translation_Domain_Column : Plain_Domain_Column) - 1;
    // A colon at or before the operator column gives an empty operator instead of a negative
    // length.
    std::string op = colon > col ? w.substr(col, colon - col) : std::string();
    // Exactly three commas: the fourth field is the chirality indicator.
    float chiral = 0.0f;
    if (std::count(op.begin(), op.end(), ',') == 3) {
        if (!Number_After_Last_Comma(op, chiral)) {
            Fail(std::string(Tsl_Mag_Domain_Operator) + Tessera::fmt_I(d, 2) + ": the chirality of " +
                 Tessera::trim(op) + " is not a number");
            return false;
        }
        // Removed for the form with a translation alone; Xyz_to_Magnetic_Op receives the text with
        // its fourth field.
        if (translation) op.erase(op.rfind(','));
    }
    if (translation) {
        TSML_Symmetry::Xyz_to_Op(op, 1, D->domain_matrices[k], D->domain_translations[k]);
    } else {
        int theta = 0;
        // theta has to be supplied for the call, but the domain set keeps no use of it here.
        TSML_Symmetry::Xyz_to_Magnetic_Op(op, D->domain_matrices[k], theta);
        D->domain_translations[k] = {};
    }
    if (Err_Symmetry.Err_Flag) {
        Fail(std::string(Tsl_Mag_Domain_Operator) + Tessera::fmt_I(d, 2) + ": " + Err_Symmetry.message());
        return false;
    }
    D->with_translation = translation;
    D->chirality = chiral > 0.001f;
    // The number of populations depends on the chirality just read: two with it and one without.
    if (!Read_Values(w.substr(colon + 1), D->populations[k].data(), D->chirality ? 2 : 1)) {
        Fail(Tsl_Mag_Text::Domains);
        return false;
    }
    // One line with this word marks the whole set, and later lines do not take the mark back.
    if (w.find("twin") != std::string::npos) D->twin = true;
    // Labels are numbered through the whole set. If the first domain is chiral it takes magdom01
    // and magdom02, and the next domain starts at magdom03.
    D->labels[k][0] = Label(++labels);
    if (D->chirality) D->labels[k][1] = Label(++labels);
    D->num_domains = d;
    return true;
}

// Reads the line twice: first the number of representations, then that number again together with
// one basis count for each. "irreps 2 3 -2" gives the counts 3 and -2, where the minus sign
// announces imaginary parts.
bool Reader::Irreps_Line(const std::string& w) {
    const std::string text = From(w, Column(Irreps));
    int n = 0;
    if (!Tessera::read_list(text, {&n}).ok() || n < 0) {
        Fail(Tsl_Mag_Text::Irreps_Count);
        return false;
    }
    // The count has to be checked before the second read, which fills a fixed array of this size.
    if (n > Max_Struct_Irreps) {
        Fail(Tsl_Mag_Too_Many_Irreps);
        return false;
    }
    std::array<int, 1 + Max_Struct_Irreps> values{};
    if (!Read_Values(text, values.data(), n + 1)) {
        Fail(Tsl_Mag_Text::Irreps_Basis);
        return false;
    }
    // The basis counts are checked before the structure is changed, so a bad line leaves
    // num_irreps and num_basis as they were. The absolute value is what has to fit the tables.
    for (int i = 1; i <= n; ++i)
        if (std::abs(values[static_cast<std::size_t>(i)]) > Max_Struct_Basis) {
            Fail(Tsl_Mag_Too_Many_Basis);
            return false;
        }
    S.num_irreps = n;
    for (int i = 0; i < n; ++i) S.num_basis[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i + 1)];
    return true;
}

bool Reader::Shubnikov_Line(int i) {
    // The symbol is taken from the line in its own case and brought to 30 characters.
    const std::string symbol =
        Tessera::fixed(Tessera::trim_both(From(Adjusted(L[static_cast<std::size_t>(i - 1)], false), Column(Shubnikov))), 30);
    // An earlier failure that lets reading go on (spherical components without a cell) is kept.
    const Tessera::Error_State before = Err_Mag_Structures;
    // Both error states are emptied so that a flag found after the call comes from this group and
    // not from an earlier line.
    Err_Mag_Structures.reset();
    TSML_Symmetry::Reset_Symmetry_Error();
    Set_Shubnikov_Group(symbol, G, S);
    // From here on Run skips SYMM, MSYM and BASR lines.
    shubnikov = true;
    if (Err_Mag_Structures.Err_Flag) return false;
    if (Err_Symmetry.Err_Flag) {
        Fail(std::string(Text(Tsl_Mag_Text::Symmetry_Group)) + Err_Symmetry.message());
        return false;
    }
    // Reached after success; it brings back a failure that had been recorded before this line.
    Err_Mag_Structures = before;
    return true;
}

// Stores the basis functions of representation r for operator s. The line has to follow IRREPS,
// because the number of values is taken from num_basis.
bool Reader::Basr_Line(const std::string& w, int& i) {
    if (++r > Max_Struct_Irreps) {
        Fail(std::string(Tsl_Mag_Too_Many_Basr) + Tessera::fmt_I(s, 3));
        return false;
    }
    if (s > Max_Struct_Ops) {
        Fail(Tsl_Mag_Too_Many_Basis_Ops);
        return false;
    }
    const int nr = S.num_basis[static_cast<std::size_t>(r - 1)];
    const int n = std::abs(nr);
    // The nested arrays are contiguous, so a flat read of 3 * n numbers fills them function by
    // function: the fourth number is the first component of the second function. The imaginary
    // parts stay zero unless the count is negative.
    std::array<std::array<float, 3>, Max_Struct_Basis> re{}, im{};
    if (!Read_Values(From(w, Column(Basr)), re[0].data(), 3 * n)) {
        Fail_Irrep_Op(Tsl_Mag_Text::Basr, r, s);
        return false;
    }
    if (nr < 0) {
        // The imaginary parts stand on the very next line.
        const std::string next = i + 1 < end ? Work(i + 1) : std::string();
        // A comment or the end of the block in this place fails as well, because Key_Of does not
        // find BASI there.
        if (Key_Of(next) != Basi) {
            Fail_Irrep_Op(Tsl_Mag_Text::Lacking_Basi, r, s);
            return false;
        }
        // Moves the caller's line index onto the BASI line, so that Group continues after it.
        ++i;
        if (!Read_Values(From(next, Column(Basi)), im[0].data(), 3 * n)) {
            Fail_Irrep_Op(Tsl_Mag_Text::Basi, r, s);
            return false;
        }
    }
    // Written after both reads have succeeded, so a failing line leaves no half-filled functions.
    auto& bf = S.basis_functions[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(s - 1)];
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
        for (std::size_t x = 0; x < 3; ++x) bf[k][x] = {re[k][x], im[k][x]};
    return true;
}

bool Reader::Matom_Line(int i) {
    // A new atom restarts the set count and opens the coefficient groups again, even before its
    // own line has been read.
    ++a;
    c = 0;
    allow_skp = allow_bfcoef = true;
    const std::string line = Adjusted(L[static_cast<std::size_t>(i - 1)], false);
    std::string label(10, ' '), sfac(4, ' ');
    // The numbers are read into a temporary atom first. On failure the list entry is left alone,
    // and members not on this line keep their values in it.
    Mag_Atom_Type read;
    const auto st = Tessera::read_list(From(line, Column(Matom)),
                                       {&label, &sfac, &read.X[0], &read.X[1], &read.X[2], &read.Biso, &read.Occ});
    // The list was sized from the counting pass and is not extended here, so an atom beyond it is
    // an error.
    if (!st.ok() || a > static_cast<int>(A.Atoms.size())) {
        Fail(Tsl_Mag_Text::Matom, a, 4);
        return false;
    }
    Mag_Atom_Type& at = A.Atoms[static_cast<std::size_t>(a - 1)];
    at.Label = label;
    at.Sfac_Symbol = sfac;
    at.X = read.X;
    at.Biso = read.Biso;
    at.Occ = read.Occ;
    return true;
}

// Gives the atom that coefficient lines belong to, or null with the error set when no MATOM line
// came before. The pointer refers into the list and holds as long as the list is not resized.
Mag_Atom_Type* Reader::Atom(std::string_view keyword) {
    if (a < 1 || a > static_cast<int>(A.Atoms.size())) {
        Fail(" " + TSML_Text_Tools::Upper_Case(keyword) + std::string(Tsl_Mag_Before_Matom));
        return nullptr;
    }
    return &A.Atoms[static_cast<std::size_t>(a - 1)];
}

bool Reader::Skp_Line(const std::string& w) {
    Mag_Atom_Type* at = Atom("skp");
    if (!at) return false;
    if (++c > TSML_Atoms::Max_Mag_Sets) {
        Fail(Tsl_Mag_Text::Too_Many_Skp);
        return false;
    }
    int k = 0, m = 0;
    std::array<float, 3> R{}, I{};
    float phase = 0.0f;
    if (!Tessera::read_list(From(w, Column(Skp)), {&k, &m, &R[0], &R[1], &R[2], &I[0], &I[1], &I[2], &phase}).ok()) {
        Fail(Tsl_Mag_Text::Skp, c, 3);
        return false;
    }
    // The set number comes from the line and not from the count c, so it is checked before it
    // becomes an index.
    if (k < 1 || k > TSML_Atoms::Max_Mag_Sets) {
        Fail(std::string(Tsl_Mag_Wrong_Set) + Tessera::fmt_I(k, 0));
        return false;
    }
    const std::size_t q = static_cast<std::size_t>(k - 1);
    at->N_Vk = c;
    at->Mat_Index[q] = m;
    at->Mag_Phase[q] = phase;
    // The frame is looked up when the line is read, so a spherical line has to stand before the
    // coefficients it applies to.
    if (S.coeff_frame.trimmed() != "Spherical_Frame") {
        at->SkR[q] = R;
        at->SkI[q] = I;
        return true;
    }
    // The spherical values are kept as read next to the converted ones.
    at->SkR_Spher[q] = R;
    at->SkI_Spher[q] = I;
    // (modulus, phi, theta) in degrees to components along the unit cell axes.
    auto convert = [this](const std::array<float, 3>& sph) {
        TSML_Math3D::Vec3 u{};
        // The line gives phi before theta and the function takes them the other way round, hence
        // the order 0, 2, 1.
        TSML_Math3D::Spherical_to_Vector(sph[0], sph[2], sph[1], u, "D");
        std::array<float, 3> out{};
        for (std::size_t x = 0; x < 3; ++x) {
            float sum = 0.0f;
            for (std::size_t y = 0; y < 3; ++y) sum += work_cell.orth_cr[x][y] * u[y];
            // The matrix gives components in units of the cell axes and the axis length scales
            // them to unit axes. For an orthogonal cell with an axis of 5, a Cartesian 3 becomes 3
            // / 5 and then 3 again.
            out[x] = work_cell.lengths[x] * sum;
        }
        return out;
    };
    at->SkR[q] = convert(R);
    at->SkI[q] = convert(I);
    return true;
}

bool Reader::Chi_Line(const std::string& w) {
    Mag_Atom_Type* at = Atom("chi");
    if (!at) return false;
    TSML_Atoms::Tensor6 chi{};
    if (!Read_Values(From(w, Column(Chi)), chi.data(), 6)) {
        Fail(Tsl_Mag_Text::Chi, a, 3);
        return false;
    }
    at->Chi = chi;
    // Isotropic means three equal diagonal values and vanishing off-diagonal ones, within 1.0E-5.
    // The values 0.5 0.5 0.5 0 0 0 give "isotr".
    const bool iso = std::fabs(chi[0] - chi[1]) < 1.0E-5f && std::fabs(chi[1] - chi[2]) < 1.0E-5f &&
                     std::fabs(chi[3]) + std::fabs(chi[4]) + std::fabs(chi[5]) < 1.0E-5f;
    at->Chi_Type = iso ? "isotr" : "aniso";
    return true;
}

bool Reader::Bfcoef_Line(const std::string& w) {
    Mag_Atom_Type* at = Atom("bfcoef");
    if (!at) return false;
    if (++c > TSML_Atoms::Max_Mag_Sets) {
        Fail(Tsl_Mag_Text::Too_Many_Bfcoef);
        return false;
    }
    const std::string text = From(w, Column(Bfcoef));
    int k = 0, ir = 0;
    // This first read finds the representation, which decides how many coefficients stand between
    // it and the phase. The second read takes the whole line.
    if (!Tessera::read_list(text, {&k, &ir}).ok()) {
        Fail(Tsl_Mag_Text::Bfcoef, c, 3);
        return false;
    }
    if (k < 1 || k > TSML_Atoms::Max_Mag_Sets) {
        Fail(std::string(Tsl_Mag_Wrong_Set) + Tessera::fmt_I(k, 0));
        return false;
    }
    // Checked against the table size before num_basis is indexed with it.
    if (ir < 1 || ir > Max_Struct_Irreps) {
        Fail(std::string(Tsl_Mag_Wrong_Irrep) + Tessera::fmt_I(ir, 0));
        return false;
    }
    const int n = std::abs(S.num_basis[static_cast<std::size_t>(ir - 1)]);
    std::array<float, Max_Struct_Basis> coef{};
    float phase = 0.0f;
    std::vector<Read_Target> t{&k, &ir};
    for (int x = 0; x < n; ++x) t.emplace_back(&coef[static_cast<std::size_t>(x)]);
    // The phase is the last value on the line, so its target goes in after the coefficients. With
    // n = 2 the line holds set, representation, two coefficients and phase.
    t.emplace_back(&phase);
    if (!Tessera::read_list(text, std::span<const Read_Target>(t)).ok()) {
        Fail(Tsl_Mag_Text::Bfcoef, c, 3);
        return false;
    }
    const std::size_t q = static_cast<std::size_t>(k - 1);
    // The number of sets is the number of lines read for the atom, whatever set numbers they
    // carry.
    at->N_Vk = c;
    at->Mat_Index[q] = ir;
    for (std::size_t x = 0; x < static_cast<std::size_t>(n); ++x) at->Basis_Coef[q][x] = coef[x];
    at->Mag_Phase[q] = phase;
    return true;
}

// Goes through the block once and dispatches on the keyword. It returns false after a failure that
// ends the reading; true does not exclude an error, since a missing cell for spherical components
// is recorded while the reading continues.
bool Reader::Run() {
    int i = start + 1;
    while (i < end) {
        const std::string w = Work(i);
        if (Is_Comment(w)) {
            ++i;
            continue;
        }
        const Key key = Key_Of(w);
        bool ok = true;
        // Cases that end with break go on to the next line at the foot of the loop. Cases that ran
        // Group use continue, because i already stands on the first unread line and one more step
        // would skip it.
        switch (key) {
        case Magmod: {
            std::string name(30, ' ');
            if (!Tessera::read_list(From(w, Column(Magmod)), {&name}).ok()) {
                Fail(Tsl_Mag_Text::Model_Name);
                return false;
            }
            S.model_name = Tessera::adjustl(name);
            break;
        }
        case Mag_Field: {
            float f[4] = {};
            if (!Read_Values(From(w, Column(Mag_Field)), f, 4)) {
                Fail(Tsl_Mag_Text::Mag_Field);
                return false;
            }
            A.Field_Tesla = f[0];
            A.Field_Dir = {f[1], f[2], f[3]};
            // A field of 0.0001 or less is stored but does not switch to the field-induced form.
            if (f[0] > 0.0001f) A.Field_Induced = true;
            break;
        }
        case Lattice: {
            std::string word(2, ' ');
            if (!Tessera::read_list(From(w, Column(Lattice)), {&word}).ok()) {
                Fail(Tsl_Mag_Text::Lattice);
                return false;
            }
            // A leading minus means a centre at the origin: "-f" gives letter F with centred 2,
            // and "p" gives P with centred 1. A lone minus leaves a blank as the letter and fails
            // below.
            const bool centric = word[0] == '-';
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[centric ? 1 : 0])));
            if (letter == ' ') {
                Fail(Tsl_Mag_Text::Lattice);
                return false;
            }
            S.centred = centric ? 2 : 1;
            S.lattice = std::string(1, letter);
            break;
        }
        case Spherical:
            S.coeff_frame = "Spherical_Frame";
            if (!have_cell) Fail(Tsl_Mag_Text::Spherical_No_Cell);
            break;
        case Magcent:
            S.mag_centred = 2;
            break;
        case Kvect:
            // Lines of a second group fall through to the line step one at a time and are ignored.
            if (!allow_kvect) break;
            allow_kvect = false;
            if (!Group(i, Kvect, [&](const std::string& x, int&) { return Kvect_Line(x); })) return false;
            continue;
        case Magdom:
            if (!D || !allow_magdom) break;
            allow_magdom = false;
            if (!Group(i, Magdom, [&](const std::string& x, int&) { return Domain_Line(x); })) return false;
            continue;
        case Irreps:
            if (!Irreps_Line(w)) return false;
            allow_icomp = true;
            break;
        case Icomp: {
            if (!allow_icomp) break;
            allow_icomp = false;
            int line_of_group = 0;
            // The position of a line in the group is the number of its representation, and
            // num_basis tells how many indicators it must hold.
            ok = Group(i, Icomp, [&](const std::string& x, int&) {
                if (++line_of_group > Max_Struct_Irreps) {
                    Fail(Tsl_Mag_Too_Many_Icomp);
                    return false;
                }
                const std::size_t q = static_cast<std::size_t>(line_of_group - 1);
                if (!Read_Values(From(x, Column(Icomp)), S.basis_kind[q].data(), std::abs(S.num_basis[q]))) {
                    Fail(Tsl_Mag_Text::Icomp);
                    return false;
                }
                return true;
            });
            if (!ok) return false;
            continue;
        }
        case Shubnikov:
            if (!Shubnikov_Line(i)) return false;
            break;
        case Symm: {
            if (shubnikov) break;
            ++s;
            const std::size_t q = static_cast<std::size_t>(s - 1);
            // The lists were sized from the counting pass, so this is a guard for the case that
            // they are too short.
            if (S.op_texts.size() <= q) {
                S.op_texts.resize(q + 1);
                S.ops.resize(q + 1);
            }
            S.op_texts[q] = Tessera::trim_both(From(w, Column(Symm)));
            // The new entry starts at 0, so an operator without magnetic operators is recognised
            // later in Read_Operators.
            msym_count.resize(q + 1, 0);
            // Magnetic operators and representations are numbered anew within each operator.
            j = 0;
            r = 0;
            allow_msym = allow_basr = true;
            break;
        }
        case Msym:
            // Without a preceding SYMM line there is no operator to attach the group to, so it is
            // ignored.
            if (shubnikov || !allow_msym || s < 1) break;
            allow_msym = false;
            ok = Group(i, Msym, [&](const std::string& x, int&) {
                if (++j > Max_Msym) {
                    Fail(std::string(Tsl_Mag_Too_Many_Msym) + Tessera::fmt_I(s, 3) + ", the maximum allowed is 8! ");
                    return false;
                }
                const std::size_t q = static_cast<std::size_t>(s - 1);
                if (S.mag_op_texts.size() <= q) S.mag_op_texts.resize(q + 1);
                auto& texts = S.mag_op_texts[q];
                if (texts.size() < static_cast<std::size_t>(j)) texts.resize(static_cast<std::size_t>(j));
                texts[static_cast<std::size_t>(j - 1)] = Tessera::trim_both(From(x, Column(Msym)));
                msym_count[q] = j;
                return true;
            });
            if (!ok) return false;
            continue;
        case Basr:
            if (shubnikov || !allow_basr || s < 1) break;
            allow_basr = false;
            if (!Group(i, Basr, [&](const std::string& x, int& li) { return Basr_Line(x, li); })) return false;
            continue;
        case Matom:
            if (!Matom_Line(i)) return false;
            break;
        case Skp:
            // A repeated group for the same atom is ignored. Before the first atom the group is
            // entered on purpose, so that Atom reports the missing MATOM line.
            if (!allow_skp && a >= 1) break;
            allow_skp = false;
            if (!Group(i, Skp, [&](const std::string& x, int&) { return Skp_Line(x); })) return false;
            continue;
        case Chi:
            if (!Chi_Line(w)) return false;
            break;
        case Bfcoef:
            // Same rule as for SKP, with the difference that the later lines of this group are
            // echoed.
            if (!allow_bfcoef && a >= 1) break;
            allow_bfcoef = false;
            if (!Group(i, Bfcoef, [&](const std::string& x, int&) { return Bfcoef_Line(x); }, true)) return false;
            continue;
        // A BASI line is used up together with its BASR line; one that stands elsewhere is passed
        // over.
        case Basi:
        case None:
            break;
        }
        ++i;
    }
    return true;
}

// Counting pass: operators, the most magnetic operators any operator lists in its first group, atoms.
void Count_Block(const std::vector<std::string>& L, int start, int end, int& n, int& m, int& atoms) {
    n = m = atoms = 0;
    int group = 0;
    bool counting = false;
    for (int i = start + 1; i < end; ++i) {
        const std::string w = Adjusted(L[static_cast<std::size_t>(i - 1)], true);
        const Key k = Key_Of(w);
        if (k == Symm) {
            ++n;
            group = 0;
            counting = true;
        } else if (k == Msym && counting) {
            // With two MSYM lines under one operator and three under the next, m ends as 3.
            m = std::max(m, ++group);
        } else if (group > 0 && !Is_Comment(w)) {
            counting = false;
        }
        if (k == Matom) ++atoms;
    }
    // Limits the room to be allocated. Lines beyond the limit are reported when Run reaches them.
    m = std::min(m, Max_Msym);
}

// The space-group line of the whole file for a field-induced structure; false when there is none.
bool Find_Space_Group_Line(const std::vector<std::string>& L, int count, std::string& text) {
    for (int i = 1; i <= count; ++i) {
        const std::string w = Adjusted(L[static_cast<std::size_t>(i - 1)], true);
        // The keyword is tested in lower case, while the group symbol is taken from the line as
        // written.
        if (w.rfind("spg", 0) == 0 || w.rfind("spaceg", 0) == 0) {
            const std::string line = Adjusted(L[static_cast<std::size_t>(i - 1)], false);
            const auto b = line.find(' ');
            text = b == std::string::npos ? std::string() : Tessera::trim_both(line.substr(b + 1));
            return true;
        }
    }
    return false;
}

// The operators of the space group, each with the one magnetic operator of its rotation.
bool Field_Induced_Symmetry(const std::string& text, Magnetic_Structure_Type& S, int& s, int& j, int& v,
                            std::vector<int>& msym_count) {
    TSML_Symmetry::SpaceGroup_Type sg;
    TSML_Symmetry::Reset_Symmetry_Error();
    TSML_Symmetry::Set_SpaceGroup(text, sg);
    // A group without operators is treated as a failure too, since the rest of the reading needs
    // at least one.
    if (Err_Symmetry.Err_Flag || sg.Reduced_Op_Count < 1) {
        Fail(std::string(Text(Tsl_Mag_Text::Symmetry_Group)) +
             (Err_Symmetry.Err_Flag ? Err_Symmetry.message() : " no operators in " + text));
        return false;
    }
    // The structure knows no centre off the origin: its images through that centre become
    // operators of their own, and no completion is added.
    const bool off_origin = sg.Centric_Code == 0;
    // With 4 reduced operators a centre off the origin gives 8 operators of their own. A centre at
    // the origin keeps 4, and the other 4 come later from Centrosymmetric_Completion.
    s = std::min<int>(sg.Reduced_Op_Count * (off_origin ? 2 : 1), static_cast<int>(sg.Ops.size()));
    S.centred = sg.Centric_Code == 2 ? 2 : 1;
    S.mag_centred = 1;
    S.lattice = sg.Lattice_Letter.view();
    // One magnetic operator for each operator and one propagation vector are set, in place of the
    // counts taken from the block.
    j = 1;
    v = 1;
    const std::size_t size = static_cast<std::size_t>(S.centred == 2 ? 2 * s : s);
    // assign replaces the operators read from the block instead of adding to them; the size
    // already includes room for the inversion images.
    S.op_texts.assign(size, {});
    S.ops.assign(size, {});
    S.mag_op_texts.assign(size, std::vector<FixedText<40>>(1));
    S.mag_ops.assign(size, std::vector<Mag_Oper_Type>(1));
    msym_count.assign(static_cast<std::size_t>(s), 1);
    for (std::size_t i = 0; i < static_cast<std::size_t>(s); ++i) {
        S.op_texts[i] = i < sg.Op_Texts.size() ? sg.Op_Texts[i].trimmed()
                                               : TSML_Symmetry::Op_to_Xyz(sg.Ops[i].Rotation, sg.Ops[i].Translation);
        // A zero translation is passed because the magnetic operator concerns the moment, which is
        // not shifted.
        std::string m = TSML_Symmetry::Op_to_Xyz(sg.Ops[i].Rotation, Vec3f{});
        // Moment components are written u, v, w: the rotation text "-y,x,z" becomes "-v,u,w", and
        // the added ", 0.0" is the phase that Read_Operators looks for after the last comma.
        for (char& ch : m) ch = ch == 'x' ? 'u' : ch == 'y' ? 'v' : ch == 'z' ? 'w' : ch;
        S.mag_op_texts[i][0] = m + ", 0.0";
    }
    return true;
}

bool Read_Operators(Magnetic_Structure_Type& S, const std::vector<int>& msym_count) {
    for (int i = 0; i < S.num_ops; ++i) {
        const std::size_t q = static_cast<std::size_t>(i);
        TSML_Symmetry::Xyz_to_Op(S.op_texts[q].view(), 1, S.ops[q].Rotation, S.ops[q].Translation);
        // Tested right after each text, so that the message belongs to the operator that failed.
        if (Err_Symmetry.Err_Flag) {
            Fail(std::string(Text(Tsl_Mag_Text::Symmetry)) + Err_Symmetry.message());
            return false;
        }
        // A structure without magnetic matrices, such as one given by basis functions, needs just
        // the crystal operators.
        if (S.num_mag_matrices < 1) continue;
        // Each operator must have at least as many magnetic operators as the structure counts,
        // since the loop below reads that many texts.
        if (q >= msym_count.size() || msym_count[q] < S.num_mag_matrices) {
            Fail(std::string(Tsl_Mag_Too_Few_Msym) + Tessera::fmt_I(i + 1, 3));
            return false;
        }
        for (int m = 0; m < S.num_mag_matrices; ++m) {
            const std::size_t p = static_cast<std::size_t>(m);
            const std::string_view text = S.mag_op_texts[q][p].view();
            int theta = 0;
            TSML_Symmetry::Xyz_to_Magnetic_Op(text, S.mag_ops[q][p].moment_rot, theta);
            if (Err_Symmetry.Err_Flag) {
                Fail(std::string(Text(Tsl_Mag_Text::Symmetry)) + Err_Symmetry.message());
                return false;
            }
            // The phase has to be written even when it is zero: in "u,v,w" the field after the
            // last comma is "w", which does not read as a number.
            if (!Number_After_Last_Comma(Tessera::trim(text), S.mag_ops[q][p].phase)) {
                Fail(std::string(Text(Tsl_Mag_Text::Symmetry)) + "the phase of " + Tessera::trim(text) +
                     " is not a number");
                return false;
            }
        }
    }
    return true;
}

// Puts the inversion image of operator i at N + i. num_ops stays at N, and the doubling enters
// through centred when the multiplicity is computed. The matrices of the first half must have been
// read before.
void Centrosymmetric_Completion(Magnetic_Structure_Type& S) {
    const std::size_t N = static_cast<std::size_t>(S.num_ops);
    const std::size_t M = static_cast<std::size_t>(std::max(S.num_mag_matrices, 0));
    // Resized before the loop, because the references taken inside it would not survive a
    // reallocation.
    if (S.ops.size() < 2 * N) S.ops.resize(2 * N);
    if (S.op_texts.size() < 2 * N) S.op_texts.resize(2 * N);
    if (M > 0) {
        if (S.mag_ops.size() < 2 * N) S.mag_ops.resize(2 * N);
        if (S.mag_op_texts.size() < 2 * N) S.mag_op_texts.resize(2 * N);
    }
    for (std::size_t i = 0; i < N; ++i) {
        auto& inv = S.ops[N + i];
        inv.Rotation = Support::Negated(S.ops[i].Rotation);
        const Vec3f& t = S.ops[i].Translation;
        // The translation changes sign and is folded back: (0.5, 0, 0.25) becomes (0.5, 0, 0.75).
        inv.Translation = Support::Fold(Vec3f{-t[0], -t[1], -t[2]});
        S.op_texts[N + i] = TSML_Symmetry::Op_to_Xyz(inv.Rotation, inv.Translation);
        if (M == 0) continue;
        S.mag_ops[N + i].resize(M);
        S.mag_op_texts[N + i].assign(M, {});
        for (std::size_t m = 0; m < M; ++m) {
            Mag_Oper_Type mo = S.mag_ops[i][m];
            // With mag_centred 1 the image gets the negated moment matrix and phase, so a phase of
            // 0.25 becomes -0.25. Otherwise the magnetic operator is copied as it is.
            if (S.mag_centred == 1) {
                mo.moment_rot = Support::Negated(mo.moment_rot);
                mo.phase = -mo.phase;
            }
            S.mag_ops[N + i][m] = mo;
        }
    }
}

void Centring(Magnetic_Structure_Type& S) {
    const std::span<const Vec3f> table = TSML_Symmetry::Centring_Table_Of(S.lattice[0]);
    // Cleared first, so that a shorter table leaves no vectors of an earlier lattice behind it.
    S.centring_vectors = {};
    // A letter without a table counts as one translation, the zero vector, which keeps the
    // multiplicity from becoming zero.
    S.num_centring = table.empty() ? 1 : static_cast<int>(table.size());
    std::copy(table.begin(), table.end(), S.centring_vectors.begin());
}

// The <j0> row of each atom's form-factor symbol, from the read-only rows.
void Form_Factors(Mag_Atom_List_Type& A) {
    // The stored index counts from 1: the first row gives 1. An atom whose symbol is not found
    // keeps the index it had.
    const auto& rows = TSML_Element_Tables::Magnetic_J0_Table_Rows();
    for (auto& at : A.Atoms)
        if (const auto* row = TSML_Element_Tables::Find_Magnetic_Form(rows, at.Sfac_Symbol.view()))
            TSML_Atoms::Mag_Form_Index(at) = static_cast<int>(row - rows.data()) + 1;
}

} // namespace

void Read_Tsl_Magnetic_Structure(const File_Lines_Type& lines, int& first, int& last, Magnetic_Structure_Type& S,
                                 Mag_Atom_List_Type& A, Shubnikov_Group_Type* group, Magnetic_Domain_Set_Type* domains,
                                 const Cell_Type* cell, std::ostream& echo) {
    // The group is read into a local record and handed over at the very end, so after a failure
    // the caller's group stays in its released state.
    Shubnikov_Group_Type work_group;
    if (group) Release_Shubnikov_Group(*group);
    if (domains) Reset_Magnetic_Domain_Set(*domains);
    TSML_Atoms::Deallocate_Mag_Atom_List(A);
    A = Mag_Atom_List_Type{};
    Release_Magnetic_Structure(S);
    Reset_Mag_Structures_Error();
    const std::vector<std::string>& L = lines.Lines;
    // The line count is held within the actual number of lines, since line numbers index L below.
    const int count = std::clamp(lines.Line_Count, 0, static_cast<int>(L.size()));
    // A bound of zero or less selects the start or the end of the file.
    if (first <= 0) first = 1;
    if (last <= 0 || last > count) last = count;
    const Tsl_Mag_Text no_phase = Tsl_Mag_Text::No_Phase;
    if (last < first) {
        first = last = 0;
        Fail(no_phase);
        return;
    }

    int start = 0, end = 0;
    for (int i = first; i <= last; ++i) {
        const std::string& raw = L[static_cast<std::size_t>(i - 1)];
        // Comment signs are tested on the unadjusted line, so here they count in the first column.
        if (!raw.empty() && (raw[0] == '!' || raw[0] == '#')) continue;
        const std::string w = Adjusted(raw, true);
        // A later opening line replaces an earlier one until the first end_mag line stops the
        // search.
        if (w.rfind("mag_structure", 0) == 0) start = i;
        if (w.rfind("end_mag", 0) == 0) {
            end = i;
            break;
        }
    }
    // The caller gets back the numbers of the enclosing lines, with 0 for one that was not found.
    first = start;
    last = end;
    if (start == 0 || end == 0) {
        Fail(no_phase);
        return;
    }
    Reset_Magnetic_Structure(S);

    int n = 0, m = 0, natoms = 0;
    Count_Block(L, start, end, n, m, natoms);
    if (n >= 1) {
        // Twice the number of operators leaves the second half free for the inversion images: 4
        // SYMM lines give 8 entries.
        S.op_texts.assign(static_cast<std::size_t>(2 * n), {});
        S.ops.assign(static_cast<std::size_t>(2 * n), {});
        if (m >= 1) {
            S.mag_op_texts.assign(static_cast<std::size_t>(2 * n), std::vector<FixedText<40>>(static_cast<std::size_t>(m)));
            S.mag_ops.assign(static_cast<std::size_t>(2 * n), std::vector<Mag_Oper_Type>(static_cast<std::size_t>(m)));
        }
    }
    // The atoms must exist before the reading starts, because Matom_Line fills entries and does
    // not add them.
    TSML_Atoms::Allocate_Mag_Atom_List(natoms, A);
    if (domains) Reset_Magnetic_Domain_Set(*domains);

    Reader R(L, start, end, S, A, work_group, domains, cell, echo);
    if (!R.Run()) return;

    if (A.Field_Induced) {
        std::string text;
        // Without a space-group line the operators read from the block stay in use. With one they
        // are replaced, and a symbol that fails ends the call.
        if (Find_Space_Group_Line(L, count, text) && !Field_Induced_Symmetry(text, S, R.s, R.j, R.v, R.msym_count))
            return;
    }
    Form_Factors(A);
    // j holds the count of the last operator read; Read_Operators then requires at least that many
    // of the others.
    S.num_mag_matrices = R.s > 0 ? R.j : 0;
    S.num_ops = R.s;
    S.num_kvectors = R.v;
    // Lists that are too short are lengthened to the common count, so that indexing up to
    // num_mag_matrices stays in range.
    for (auto& texts : S.mag_op_texts)
        if (texts.size() < static_cast<std::size_t>(S.num_mag_matrices)) texts.resize(static_cast<std::size_t>(S.num_mag_matrices));
    for (auto& ops : S.mag_ops)
        if (ops.size() < static_cast<std::size_t>(S.num_mag_matrices)) ops.resize(static_cast<std::size_t>(S.num_mag_matrices));
    if (S.ops.size() < static_cast<std::size_t>(S.num_ops)) {
        S.ops.resize(static_cast<std::size_t>(S.num_ops));
        S.op_texts.resize(static_cast<std::size_t>(S.num_ops));
    }
    // Brings the magnetic lists to the length of the operator list, as both are indexed with the
    // same operator number.
    if (S.mag_ops.size() < S.ops.size() && S.num_mag_matrices > 0) {
        S.mag_ops.resize(S.ops.size(), std::vector<Mag_Oper_Type>(static_cast<std::size_t>(S.num_mag_matrices)));
        S.mag_op_texts.resize(S.ops.size(), std::vector<FixedText<40>>(static_cast<std::size_t>(S.num_mag_matrices)));
    }
    // Has to come before the completion, which copies and negates the matrices read here.
    if (!Read_Operators(S, R.msym_count)) return;
    if (S.centred == 2) Centrosymmetric_Completion(S);
    Centring(S);
    // The number of centring vectors must be known by now. Four operators, four vectors and a
    // centre give 2 * 4 * 4 = 32.
    if (S.centred == 1) S.multiplicity = S.num_ops * S.num_centring;
    else if (S.centred == 2) S.multiplicity = 2 * S.num_ops * S.num_centring;

    if (group) {
        // A caller that asks for the group gets an error when the block has no such line, although
        // structure and atoms are filled by then.
        if (!R.shubnikov) {
            Fail(Tsl_Mag_Text::No_Shubnikov);
            return;
        }
        *group = work_group;
    }
}

} // namespace TSML_Mag_Structures
