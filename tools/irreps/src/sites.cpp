// Sites from ATOM lines (orbits split into the orbits of the group in use) and from SUBL lines (atoms
// listed and matched to operators), read with the input and built after its last line, and the atoms
// section of the report.
#include <algorithm>
#include <cmath>

#include "job_input.hpp"
#include "math/fraction_texts.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/orbits.hpp"
#include "text_out.hpp"

namespace modalist {

namespace {

// Turns position lines into lists of symmetry-related atoms in two stages. Read_Atom_Line and
// Read_Subl_Lines check the text and queue entries in st.Atom_Inputs; Build_Sites later walks that
// queue with the operators held in st and appends to st.Sites. An ATOM entry gives one position,
// from which the other atoms are generated, while a SUBL entry lists its atoms and an operator is
// searched for each. Both paths set st.Atoms_Given, without which Write_Atoms_Section prints
// nothing. Refused input ends the job through the stop functions or a thrown Run_Stop.
constexpr int Max_Sites = 250;

std::string letter_text(char c) { return std::string(1, c); }

std::string atom_label(const std::string& site, int n) { return pad(site + "_" + std::to_string(n), 8); }

// Applies operator g (0-based) as y = R x + t. The result is not folded into the cell, so callers
// compare it modulo the lattice or shift it themselves.
Vec3f image(const Modalist_State& st, int g, const Vec3f& x) {
    const auto& R = st.Op_Rot[static_cast<std::size_t>(g)];
    const auto& t = st.Op_Trans[static_cast<std::size_t>(g)];
    Vec3f y{};
    for (int i = 0; i < 3; ++i)
        y[static_cast<std::size_t>(i)] = static_cast<float>(R[i][0]) * x[0] + static_cast<float>(R[i][1]) * x[1] +
                                         static_cast<float>(R[i][2]) * x[2] + t[static_cast<std::size_t>(i)];
    return y;
}

std::string triplet(const Vec3f& v) {
    std::string s(40, ' ');
    TSML_Text_Tools::Triplet_Fraction_Text({v[0], v[1], v[2]}, s);
    return trim(s);
}

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The noreturn mark holds only while Stop_Job never comes back. The 48 is written out in the
// message and has to follow Max_Site_Atoms if that changes.
[[noreturn]] void too_many_atoms(Modalist_State& st, const std::string& label) {
    Stop_Job(st, " => The site " + trim(label) + " has more than 48 atoms: a site holds at most 48");
}

// Makes one site from x: atom 1 is x itself, labelled with the text of operator 0, and operators 1
// onwards add an atom when their image is new. The site is appended even when no further atom is
// found. With no operators at all, atom 1 gets the text x,y,z.
void build_site_atoms(Modalist_State& st, const std::string& L, const Vec3f& x) {
    Site s;
    const std::string l_text = letter_text(st.Lattice_Letter);
    Site_Atom a1;
    a1.label = atom_label(L, 1);
    a1.pos = x;
    const std::string op1 = st.Num_Ops > 0 ? trim(st.Op_Xyz[0]) : "x,y,z";
    a1.ops = "(" + op1 + ")";
    a1.xyz = op1;
    s.atoms.push_back(a1);
    const auto& cv = st.Space_Group.Centring_Vectors;
    for (int g = 1; g < st.Num_Ops; ++g) {
        const Vec3f raw = image(st, g, x);
        // y becomes the image moved into [0, 1) and u the shift that did it, so y = raw + u holds
        // throughout. A component of -0.25 becomes 0.75 with u = 1. The guards bound each loop to
        // 100 steps.
        Vec3f y = raw, u{};
        for (int c = 0; c < 3; ++c) {
            auto& yc = y[static_cast<std::size_t>(c)];
            for (int guard = 0; yc < 0.0f && guard < 100; ++guard) yc += 1.0f, u[static_cast<std::size_t>(c)] += 1.0f;
            for (int guard = 0; yc >= 1.0f && guard < 100; ++guard) yc -= 1.0f, u[static_cast<std::size_t>(c)] -= 1.0f;
        }
        // In a centred lattice the first centring vector that can be taken off without a negative
        // component is removed from both y and u, which keeps y = raw + u. For example y = (0.75,
        // 0.5, 0.5) less (0.5, 0.5, 0) gives (0.25, 0, 0.5). Entry 0 of the list is not tried.
        if (st.Lattice_Letter != 'P')
            for (std::size_t c = 1; c < cv.size(); ++c) {
                const Vec3f d = sub(y, cv[c]);
                if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0) {
                    y = d;
                    u = sub(u, cv[c]);
                    break;
                }
            }
        bool known = false;
        // Images that differ by a lattice vector are the same atom here. Testing y also serves the
        // unfolded case, because raw and y differ by whole cells and at most one centring vector.
        for (const auto& a : s.atoms) known = known || TSML_Symmetry::Is_Lattice_Vector(sub(y, a.pos), l_text);
        if (known) continue;
        // Tested after the duplicate check, so a full site still accepts operators that repeat
        // known atoms and stops only at a new one.
        if (static_cast<int>(s.atoms.size()) >= Max_Site_Atoms) too_many_atoms(st, L);
        Site_Atom a;
        a.label = atom_label(L, static_cast<int>(s.atoms.size()) + 1);
        const auto& R = st.Op_Rot[static_cast<std::size_t>(g)];
        const auto& t = st.Op_Trans[static_cast<std::size_t>(g)];
        a.ops = "(" + trim(st.Op_Xyz[static_cast<std::size_t>(g)]) + ")";
        // Position and operator text must agree. Without folding, the raw image goes with the
        // operator as it stands; with folding, u is added to the translation as well, so that
        // a.xyz applied to atom 1 gives a.pos directly.
        if (!st.Cell_Folding) {
            a.pos = raw;
            a.xyz = TSML_Symmetry::Op_to_Xyz(R, t);
        } else {
            a.pos = y;
            a.ops += " + " + triplet(u);
            a.xyz = TSML_Symmetry::Op_to_Xyz(R, {t[0] + u[0], t[1] + u[1], t[2] + u[2]});
        }
        a.xyz = squeeze(a.xyz);
        s.atoms.push_back(a);
    }
    st.Sites.push_back(std::move(s));
}

// Label and the rest of the line after the keyword and the label.
std::string cut_label(const std::string& line, std::string& label) {
    std::string text = line;
    TSML_Text_Tools::Cut_First_Word(text);
    // The label is received in a five-character buffer, the same width that atom_line_sites uses
    // when it numbers split orbits.
    std::string word(5, ' ');
    TSML_Text_Tools::Cut_First_Word(text, nullptr, &word);
    label = trim(word);
    return text;
}

} // namespace

// Checks the line and queues one position, marked as not listed; no atom is generated yet. The
// entry is built from v[0] to v[2], so Stop_At_Line must not return after a failed read.
void Read_Atom_Line(Modalist_State& st, std::size_t i) {
    const std::string& line = st.lines[i];
    std::string label;
    std::string rest = cut_label(line, label);
    TSML_Text_Tools::Cut_First_Word(rest); // chemical symbol
    // Three numbers, each read whole: a mistyped one ("0.O") would put the atom on another site, and a
    // coordinate far outside any cell leaves the orbit search nothing finite to work on. A refined
    // structure's file gives them with their su (crvk's job_N.tsl), read as every structure reader does.
    std::vector<float> v;
    if (!Read_Free_Reals(rest, 3, v, false, Su_Words::read) ||
        std::any_of(v.begin(), v.end(), [](float c) { return std::abs(c) > Max_Coordinate; }))
        Stop_At_Line(st, i);
    st.Atom_Inputs.push_back({i, false, label, {Vec3f{v[0], v[1], v[2]}}});
}

namespace {

// A position line of a SUBL group: a label in columns 1 to 4 (gModalist writes "At   "), x y z from
// column 5. A line without the label, or a label running into column 5, would be read from the middle
// of a number and give another atom, so it is refused.
bool read_position_line(const std::string& pl, Vec3f& x) {
    // Guarantees that columns 4 and 5 exist for the tests below and that the cut at column 5 is
    // valid.
    if (pl.size() <= 4) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // One of columns 4 and 5 must be blank. "Fe1 0.5 0 0" passes with its first number starting in
    // column 5, while "Atom1 0.5 0 0" is refused.
    if (!blank(pl[3]) && !blank(pl[4])) return false;
    float number = 0.0f;
    // A first word that reads as a number means the label is absent. "0.5 0 0 0" passes the column
    // test but is caught here, before its first coordinate is dropped as a label.
    if (TSML_Text_Tools::Read_Number_Field(pl.substr(0, pl.find_first_of(" \t")), number)) return false;
    std::vector<float> v;
    if (!Read_Free_Reals(std::string_view(pl).substr(4), 3, v) ||
        std::any_of(v.begin(), v.end(), [](float c) { return std::abs(c) > Max_Coordinate; }))
        return false;
    x = {v[0], v[1], v[2]};
    return true;
}

// Finds how the full space-group orbit of x falls into classes under the operators in use, then
// builds one site per class.
void atom_line_sites(Modalist_State& st, const Atom_Input& in) {
    std::string label = in.label;
    Vec3f x = in.pos[0];
    if (st.Cell_Folding)
        for (auto& c : x) c = TSML_Maths::Fold_To_Cell(c);
    std::vector<int> list;
    // Operator numbers are 1-based here. Full-group and G_(k,-k) input use all operators in hand,
    // up to the size of the space group's list; otherwise the little group of k is used. The
    // closing 0 ends the list, whose length is not passed separately.
    if (st.Full_Group_Input || st.Elg_Input)
        for (int g = 1; g <= st.Num_Ops && g <= static_cast<int>(st.Space_Group.Ops.size()); ++g) list.push_back(g);
    else
        for (int g = 1; g <= st.Group_K.Little_Count; ++g) list.push_back(st.Group_K.little_op(g));
    list.push_back(0);
    int count = 0;
    std::vector<Vec3f> orbit;
    std::vector<int> classes;
    std::vector<Vec3f> firsts;
    if (!st.Space_Group.Ops.empty()) {
        TSML_Symmetry::Orbit_Of_Point_Ops(x, st.Space_Group, list, count, orbit, classes);
        // Takes the first orbit position of each class, counting classes up from 1 until a number
        // has no member. This relies on the class numbers having no gaps.
        for (int c = 1;; ++c) {
            bool found = false;
            for (int j = 0; j < count && !found; ++j)
                if (classes[static_cast<std::size_t>(j)] == c) firsts.push_back(orbit[static_cast<std::size_t>(j)]), found = true;
            if (!found) break;
        }
    }
    const int w = static_cast<int>(firsts.size());
    // A label under five characters gets a 1 appended; a five-character one stays as it is for the
    // first orbit and has its last character overwritten from the second on.
    if (w >= 2) {
        st.Split_Messages.push_back("   -> The atom site: " + pad(label, 5) + " is split in " + I(w, 2) + " orbits");
        label = label.size() < 5 ? label + "1" : label;
    }
    for (int j = 1; j <= std::max(1, w); ++j) {
        if (j >= 2) {
            // The orbit number replaces the last character of the label (it grows beyond nine).
            const std::string num = std::to_string(j);
            // Removes as many characters as the previous number had, then appends the new one: Fe9
            // becomes Fe10 by losing one character, and Fe10 becomes Fe11 by losing two.
            label = label.substr(0, label.size() - std::to_string(j - 1).size()) + num;
        }
        // At the limit the flag is raised instead of stopping the run here; Write_Atoms_Section
        // reports it and clears Atoms_Given.
        if (static_cast<int>(st.Sites.size()) >= Max_Sites) {
            st.Too_Many_Sites = true;
            break;
        }
        // The first site starts from x as given, not from the orbit's representative. It is also
        // the one site built when no space-group operators are loaded and firsts is empty.
        build_site_atoms(st, label, j == 1 ? x : firsts[static_cast<std::size_t>(j - 1)]);
        st.Atoms_Given = true;
    }
}

// Keeps the atoms in their listed order and looks for an operator that carries atom 1 to each of
// them. A count of 0 skips the search and stores a site with no atoms.
void listed_site(Modalist_State& st, const Atom_Input& in) {
    const int n = static_cast<int>(in.pos.size());
    Site s;
    for (int a = 1; a <= n; ++a) {
        Site_Atom at;
        at.label = atom_label(in.label, a);
        at.pos = in.pos[static_cast<std::size_t>(a - 1)];
        s.atoms.push_back(at);
    }
    const std::string l_text = letter_text(st.Lattice_Letter);
    std::vector<bool> matched(static_cast<std::size_t>(n), false);
    int left = n;
    for (int g = 0; g < st.Num_Ops && left > 0 && n > 0; ++g) {
        const Vec3f y = image(st, g, s.atoms[0].pos);
        // An operator is given to at most one atom, the first unmatched one equal to its image
        // modulo the lattice, so lower-numbered operators are used first.
        for (int j = 0; j < n; ++j) {
            if (matched[static_cast<std::size_t>(j)]) continue;
            const Vec3f d = sub(s.atoms[static_cast<std::size_t>(j)].pos, y);
            if (!TSML_Symmetry::Is_Lattice_Vector(d, l_text)) continue;
            matched[static_cast<std::size_t>(j)] = true;
            --left;
            const auto& t = st.Op_Trans[static_cast<std::size_t>(g)];
            auto& a = s.atoms[static_cast<std::size_t>(j)];
            // d is the lattice step from the image to the listed position. Adding it to the
            // translation makes a.xyz carry atom 1 exactly there: an image at -0.25 and a listed
            // 0.75 give d = 1.
            a.ops = "(" + trim(st.Op_Xyz[static_cast<std::size_t>(g)]) + ")" + " + " + triplet(d);
            a.xyz = squeeze(
                TSML_Symmetry::Op_to_Xyz(st.Op_Rot[static_cast<std::size_t>(g)], {t[0] + d[0], t[1] + d[1], t[2] + d[2]}));
            break;
        }
    }
    // Some atoms are not images of atom 1. They are all reported before the throw, which leaves
    // st.Sites without this site.
    if (left > 0) {
        put(st.report, "");
        put(st.report, "");
        put(st.report, " Fatal error: analysis for site " + I(static_cast<int>(st.Sites.size()) + 1, 2));
        auto p3 = [](const Vec3f& v) { return F(v[0], 8, 4) + F(v[1], 8, 4) + F(v[2], 8, 4); };
        for (int j = 0; j < n; ++j)
            if (!matched[static_cast<std::size_t>(j)])
                put(st.report, " => The atom at (" + p3(s.atoms[static_cast<std::size_t>(j)].pos) +
                                   ") does not belong to the same sublattice as that of (" + p3(s.atoms[0].pos) + ")");
        put(st.screen, " => The program has finished with errors!");
        throw Run_Stop(1, "sublattice");
    }
    st.Sites.push_back(std::move(s));
    st.Atoms_Given = true;
}

} // namespace

// Reads the count and that many position lines after line i, and returns the index of the last
// line used, which is i itself for a count of 0.
std::size_t Read_Subl_Lines(Modalist_State& st, std::size_t i) {
    const std::string& line = st.lines[i];
    std::string label;
    const std::string rest = cut_label(line, label);
    std::vector<float> nv;
    if (!Read_Free_Reals(rest, 1, nv) || nv[0] < 0.0f) {
        Stop_At_Line(st, i);
    }
    // The count is checked as read, before it is converted or sizes anything.
    if (!(nv[0] < static_cast<float>(Max_Site_Atoms) + 0.5f)) too_many_atoms(st, label);
    // The test above admits values below Max_Site_Atoms + 0.5, so rounding cannot exceed the
    // limit: with 48, a count of 48.4 becomes 48.
    const int n = nint(nv[0]);
    Atom_Input in{i, true, label, {}};
    for (int a = 1; a <= n; ++a) {
        const std::size_t k = i + static_cast<std::size_t>(a);
        if (k >= st.lines.size()) {
            Stop_Job(st, " => End of file inside the SUBL group of line " + std::to_string(i + 1) + " of " + trim(st.Input_File_Name));
        }
        Vec3f x{};
        if (!read_position_line(st.lines[k], x))
            Stop_At_Line(st, k,
                         "position " + std::to_string(a) + " of the SUBL group of line " + std::to_string(i + 1) +
                             ": a label in columns 1 to 4, then x y z (At   0.5 0 0)");
        in.pos.push_back(x);
    }
    st.Atom_Inputs.push_back(std::move(in));
    return i + static_cast<std::size_t>(n);
}

// Appends without clearing st.Sites, so sites are numbered in input order and a second call would
// add them again. The operator matrices, translations and texts must be filled in first.
void Build_Sites(Modalist_State& st) {
    for (const auto& in : st.Atom_Inputs) {
        if (in.listed)
            listed_site(st, in);
        else
            atom_line_sites(st, in);
    }
}

void Write_Atoms_Section(Modalist_State& st) {
    if (!st.Atoms_Given) return;
    auto* R = st.report;
    put(R, "");
    put(R, "");
    put(R, "      DATA ABOUT ATOMS ");
    put(R, "      ================ ");
    put(R, "");
    if (!st.Split_Messages.empty()) {
        for (const auto& m : st.Split_Messages) put(R, m);
        put(R, "   -> The total number of sites has been increased consequently");
    }
    put(R, "");
    put(R, " => No. of sites:" + I(static_cast<int>(st.Sites.size()), 5));
    // Clearing Atoms_Given here marks the job as having no usable atoms, and the incomplete list
    // is not printed.
    if (st.Too_Many_Sites) {
        put(R, " ");
        put(R, " => Too many sites! Diminish the input number of atoms!");
        put(R, " => The number of sites is limited to: " + I(Max_Sites, 3));
        st.Atoms_Given = false;
        return;
    }
    if (!st.Basir_Given) {
        put(R, "");
        put(R, " => Warning no BASIR keyword given ... default calculation for polar vectors");
    }
    put(R, "");
    put(R, st.Polar_Vectors ? " => Calculation for polar vectors" : " => Calculation for axial vectors");
    put(R, "");
    put(R, " => List of atoms within a primitive unit cell: ");
    for (std::size_t s = 0; s < st.Sites.size(); ++s) {
        put(R, "                 X       Y       Z           for site: " + I(static_cast<int>(s + 1), 2));
        for (const auto& a : st.Sites[s].atoms)
            put(R, " -> " + pad(a.label, 8) + ": " + F(a.pos[0], 8, 4) + F(a.pos[1], 8, 4) + F(a.pos[2], 8, 4) + "  : " + pad(a.ops, 60));
    }
}

} // namespace modalist
