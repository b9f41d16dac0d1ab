// Magnetic atom lines: the four-line layout of purely magnetic phases (moment components, spherical
// components, basis-function coefficients, helices or the user's cone), and the lines of phases that
// hold crystal and magnetic structure together, whose type integer N_t decides the lines after the
// code line (magnetic pair, betas, multipole and orbital form-factor lines with their local frame).
#include "refine/formfactors/orbital_models.hpp"
#include <cmath>
#include <cstdlib>
#include <string>

#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Columns of the third and fourth line of the four-line layout, in the order they are read.
constexpr int Line3_Columns[7] = {Moment::Ix, Moment::Iy, Moment::Iz,   Atom::B11,
                                  Atom::B22,  Atom::B33,  Moment::MagPh};

// The two comment lines above the atoms of a purely magnetic phase.
std::array<const char*, 2> magnetic_headings(const Engine_State& st, int p) {
    // The special cases (Isy -2, Hel 2) are tested before the general case of the same Jbt, so
    // their order matters. The headings change with the meaning of the columns, but the column
    // positions do not: Read_Magnetic_Atoms reads the same four lines for every kind of phase. A
    // Jbt other than 1 or -1 gets the cone headings.
    const int jbt = st.Ph.Jbt(p);
    if (jbt == 1 && st.Ph.Isy(p) == -2)
        return {"!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      C1      C2      C3",
                "!     C4     C5     C6      C7      C8      C9      MagPh"};
    if (jbt == 1)
        return {"!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Rx      Ry      Rz",
                "!     Ix     Iy     Iz    beta11  beta22  beta33    MagPh"};
    if (jbt == -1 && st.Ph.Hel(p) == 2)
        return {"!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Mr       Mi     Chi",
                "!   Phi    Theta  unused  beta11  beta22  beta33    MagPh"};
    if (jbt == -1)
        return {"!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Rm      Rphi  Rtheta",
                "!     Im   Iphi   Itheta  beta11  beta22  beta33    MagPh"};
    return {"!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Mom     Phic   Phase",
            "!   Phi & Theta  of Cone-axis + unused params"};
}

// Seven values (or codewords) of columns first..first+6 on one line.
bool read_seven(Pcr_Reader& r, Array<float, 2>& a, int u, int first, int count = 7) {
    // The numbers go through a local buffer, so a line that fails to read leaves the atom's stored
    // values as they were.
    float v[7] = {};
    if (!r.read("fffffff", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]})) return false;
    for (int i = 0; i < count; ++i) a(u, first + i) = v[i];
    return true;
}

// Form-factor line pairs of the crystal-and-magnetic family by type.
int form_factor_pairs(std::string_view type) {
    // One pair is a line of values and a line of codes. The numbers must equal the number of
    // groups that form_groups returns for the same type: 5 for MULT, 3 for HXAP and 2 for the
    // rest. If they differ, a written file cannot be read back line by line.
    if (type == "MULT") return 5;
    if (type == "HXAP") return 3;
    return 2;
}
bool is_orbital(std::string_view type) {
    // These types carry an exponent line and a local-frame line after their form-factor pairs.
    // Reader and writer both ask here, so a type added to the list changes both together. SASH is
    // not among them and has an object of its own.
    return type == "MULT" || type == "DIPO" || type == "QUAD" || type == "HXAP" || type == "DISP";
}

// Exponent line and local-frame line of an orbital-model atom.
bool read_orbital_frame(Pcr_Reader& r, int u) {
    Engine_State& st = r.st;
    // Tested before the counter moves, so NORB_FRAME does not pass the size of the frame table.
    if (st.Rec.NORB_FRAME >= Max_Orbital_Frames)
        return r.fail({" Too many atoms with orbital form factors (maximum " + std::to_string(Max_Orbital_Frames) + ")",
                       " => Please check your input file at line: " + Tessera::fmt_I(r.src.line_count(), 6) + " !"});
    st.Rec.NORB_FRAME += 1;
    // Spc of the atom is replaced by its frame number, whatever was read for it on the atom line.
    // Frames count from 1 and the table from 0, hence the minus 1 below; write_orbital_frame goes
    // back the same way.
    st.At.Spc(u) = st.Rec.NORB_FRAME;
    Orbital_Frame_Type& o = st.Rec.Orbital_Frame[static_cast<std::size_t>(st.Rec.NORB_FRAME - 1)];
    // The entry is reset before it is filled, so that text or a flag from an earlier reading does
    // not remain in a frame given by angle and axis.
    o = Orbital_Frame_Type{};
    auto& e = o.Exponents;
    if (!r.read("iiiiii", {&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]})) return false;
    // Radial functions whose normalisation needs factorials the engine cannot form are refused here.
    const std::string refused = Orbital_Radial_Check(st.At.Atom_Typ(u).trimmed(), e);
    if (!refused.empty())
        return r.fail({refused + " (atom " + st.At.Atom_Label(u).trimmed() + ")",
                       " => Please check your input file at line: " + Tessera::fmt_I(r.src.line_count(), 6) + " !"});
    // The frame line has two forms and nothing in front of it tells them apart, so the numeric
    // form of an angle and three axis components is tried first. An error code of -1 is passed on
    // as a failure; another error is taken as the sign of the form with atom labels.
    if (!r.read("ffff", {&o.Angle, &o.Axis[0], &o.Axis[1], &o.Axis[2]})) {
        auto& status = TSML_Text_Tools::FindFMT_Status;
        if (status.Err_Code == -1) return false;
        // The frame given by two integers and four atom labels: the same line read again.
        status.Err_Code = 0;
        // The status is shared by the line-reading routines, so the error of the failed attempt is
        // cleared before the same line is put back and read with the other pattern.
        status.Mess_Count = 0;
        r.unread();
        if (!r.data_line("ii6666")) return false;
        // A non-zero Atoms_Given tells the writer to print the stored text instead of angle and
        // axis. The labels are not resolved to atoms here.
        o.Atoms_Given = -1;
        std::string text = r.line;
        // For a line of blanks find_last_not_of returns npos; adding 1 wraps it to 0 and the whole
        // text is erased, which is the wanted empty string.
        text.erase(text.find_last_not_of(" \t\r") + 1);
        o.Axes_Text = text;
        // The failed numeric attempt may already have put the two leading integers into Angle and
        // the first axis component, so both members are cleared.
        o.Angle = 0.0f;
        o.Axis = {0.0f, 0.0f, 0.0f};
    }
    // An axis of zero length has no direction, so the third axis is used instead. This also
    // applies to the form with atom labels, whose axis has just been cleared.
    if (std::fabs(o.Axis[0]) + std::fabs(o.Axis[1]) + std::fabs(o.Axis[2]) <= 1.0E-7f) o.Axis = {0.0f, 0.0f, 1.0f};
    return true;
}

} // namespace

// Each atom takes four lines: position, Biso, occupancy and three moment values; their codes;
// seven further values; their codes. Values go to Atom_Par and codes to Atom_Mult under the same
// atom and column. The first failure ends the reading and leaves the atoms before it stored.
bool Read_Magnetic_Atoms(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    // The atoms of all phases share one numbering and a phase owns a continuous stretch of it.
    // With an offset of 5 and three atoms the loop runs over 6, 7 and 8.
    const int off = Atom_Offset(st.Ph, p);
    const bool layered = st.Ph.LAYER_AXIS(p) != 0;
    for (int u = off + 1; u <= off + nat; ++u) {
        // This layout has no N_t item, so the type is set to 1, which is the value that stands for
        // magnetic parameters without betas in the crystal-and-magnetic layout.
        at.N_t(u) = 1;
        // The blank-filled strings have the widths that the digits 6 and 4 in the pattern ask for:
        // six characters of label and four of type.
        std::string lab(6, ' '), typ(4, ' ');
        int mag = 0, vek = 0;
        if (!r.read("64iiffffffff", {&lab, &typ, &mag, &vek, &a(u, Atom::X), &a(u, Atom::Y), &a(u, Atom::Z),
                                     &a(u, Atom::Biso), &a(u, Atom::Occ), &a(u, Moment::Rx),
                                     &a(u, Moment::Ry), &a(u, Moment::Rz)}))
            return false;
        at.Atom_Label(u) = lab;
        at.Atom_Typ(u) = typ;
        if (!Check_Vector_Index(r, p, u, vek, Vector_Index::Atom_Vek, "Vek")) return false;
        at.Mag(u) = mag;
        // In a phase without propagation vectors the Vek item has nothing to refer to and is
        // stored as 0, whatever the file says.
        at.Vek(u) = st.Ph.Nvk(p) == 0 ? 0 : vek;
        // Must come before the next read, because r.line holds the atom line only until another
        // line replaces it.
        Store_Atom_Text(st, u, r.line);
        if (!r.read("ffffffff", {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso),
                                 &m(u, Atom::Occ), &m(u, Moment::Rx), &m(u, Moment::Ry), &m(u, Moment::Rz)}))
            return false;
        // The seven columns of lines three and four are not neighbours in the arrays: moment
        // components, betas and the magnetic phase are mixed. They are read into local arrays and
        // spread by Line3_Columns, so the fourth item goes to B11 and the seventh to MagPh.
        float v[7] = {}, c[7] = {};
        if (!r.read("fffffff", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]})) return false;
        if (!r.read("fffffff", {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6]})) return false;
        for (int i = 0; i < 7; ++i) {
            a(u, Line3_Columns[i]) = v[i];
            m(u, Line3_Columns[i]) = c[i];
        }
        Warn_Position_Biso_Occupancy(st, u, layered, -1.0f);
        // The moment check is limited to Jbt 1. In the other kinds of phase the same columns hold
        // quantities such as angles, as their headings show.
        if (st.Ph.Jbt(p) == 1) Warn_Moments(st, u);
        Warn_Betas(st, u);
    }
    return true;
}

// Writes the four lines of each atom in two calls, each with a format that a slash splits into a
// value line and a code line. The value edits are built atom by atom, because Pcr_Value_Edit picks
// them from the value and its Atom_Item_Su.
void Write_Magnetic_Atoms(Pcr_Writer& w, int p) {
    const Engine_State& st = w.st;
    const auto& at = st.At;
    const auto& a = at.Atom_Par;
    const auto& m = at.Atom_Mult;
    // One factor for each of the columns X to Occ, with index 0 for X. They scale the printed
    // values and not the codes. The remaining columns are printed as stored.
    const auto f = Atom_Column_Factors(st, p);
    const int off = Atom_Offset(st.Ph, p);
    const auto head = magnetic_headings(st, p);
    w.line(head[0]);
    w.line(head[1]);
    for (int u = off + 1; u <= off + st.Ph.Nat(p); ++u) {
        const auto edit = [&](float v, int c, int w_, int d) {
            return Pcr_Value_Edit(v, w_, d, Atom_Item_Su(st, u, c)) + ",";
        };
        std::string first = "(a,1x,a,i3,1x,i2,1x,";
        // The edit is chosen for the scaled value, the same product that is printed below, and the
        // su is scaled by the absolute factor so that it stays non-negative. Indexing with c -
        // Atom::X needs the columns X to Occ to be consecutive.
        for (int c = Atom::X; c <= Atom::Occ; ++c)
            first += Pcr_Value_Edit(a(u, c) * f[c - Atom::X], c == Atom::Occ ? 9 : 8, 5,
                                    Atom_Item_Su(st, u, c) * std::fabs(f[c - Atom::X])) + ",";
        for (int c : {int(Moment::Rx), int(Moment::Ry), int(Moment::Rz)}) first += edit(a(u, c), c, 8, 3);
        std::string second = "(tr2,";
        for (int c : {int(Moment::Ix), int(Moment::Iy), int(Moment::Iz), int(Atom::B11), int(Atom::B22), int(Atom::B33)}) second += edit(a(u, c), c, 8, 3);
        second += edit(a(u, Moment::MagPh), Moment::MagPh, 9, 5);
        // The argument list must follow the edit list item by item: label, type, Mag, Vek, eight
        // values, the text, then eight codes after the slash. The code fields repeat the value
        // widths, 9 for the occupancy and 8 for the others, so each code stands below its value.
        w.line(first + "2x,a/tr18,4f8.2,f9.2,3f8.2)", {at.Atom_Label(u).str(),
                                                                                    at.Atom_Typ(u).str(),
                                                                                    at.Mag(u),
                                                                                    at.Vek(u),
                                                                                    a(u, Atom::X) * f[0],
                                                                                    a(u, Atom::Y) * f[1],
                                                                                    a(u, Atom::Z) * f[2],
                                                                                    a(u, Atom::Biso) * f[3],
                                                                                    a(u, Atom::Occ) * f[4],
                                                                                    a(u, Moment::Rx),
                                                                                    a(u, Moment::Ry),
                                                                                    a(u, Moment::Rz),
                                                                                    at.Atom_Text(u).trimmed(),
                                                                                    m(u, Atom::X),
                                                                                    m(u, Atom::Y),
                                                                                    m(u, Atom::Z),
                                                                                    m(u, Atom::Biso),
                                                                                    m(u, Atom::Occ),
                                                                                    m(u, Moment::Rx),
                                                                                    m(u, Moment::Ry),
                                                                                    m(u, Moment::Rz)});
        // Same order as Line3_Columns, by which the reader spreads these two lines. MagPh has the
        // wider field in both of them.
        w.line(second + "/tr2,6f8.2,f9.2)",
               {a(u, Moment::Ix), a(u, Moment::Iy), a(u, Moment::Iz), a(u, Atom::B11), a(u, Atom::B22),
                a(u, Atom::B33), a(u, Moment::MagPh), m(u, Moment::Ix), m(u, Moment::Iy), m(u, Moment::Iz),
                m(u, Atom::B11), m(u, Atom::B22), m(u, Atom::B33), m(u, Moment::MagPh)});
    }
}

// Two lines are common to every atom: the atom line and the codes of its five values. N_t then
// decides what follows: 1 adds magnetic parameters, 2 betas, 3 both in that order, 4 and -5 the
// form-factor lines, 5 the form-factor lines and then betas. Another N_t adds nothing. A wrong N_t
// therefore shifts the reading of all later lines.
bool Read_Nuc_Mag_Atoms(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    const int off = Atom_Offset(st.Ph, p);
    for (int u = off + 1; u <= off + nat; ++u) {
        std::string lab(6, ' '), typ(4, ' ');
        int mag = 0, vek = 0, nt = 0, spc = 0;
        if (!r.read("64iifffffii", {&lab, &typ, &mag, &vek, &a(u, Atom::X), &a(u, Atom::Y), &a(u, Atom::Z),
                                    &a(u, Atom::Biso), &a(u, Atom::Occ), &nt, &spc}))
            return false;
        at.Atom_Label(u) = lab;
        at.Atom_Typ(u) = typ;
        if (!Check_Vector_Index(r, p, u, vek, Vector_Index::Atom_Vek, "Vek")) return false;
        at.Mag(u) = mag;
        at.Vek(u) = st.Ph.Nvk(p) == 0 ? 0 : vek;
        at.N_t(u) = nt;
        // Kept as read, except that for an orbital type read_orbital_frame later replaces it by a
        // frame number.
        at.Spc(u) = spc;
        Store_Atom_Text(st, u, r.line);
        // The three warning calls do not stop the reading; their results are not used.
        Warn_Coordinates(st, u, true, Coordinate_Spelling::Nuclear_Magnetic);
        Warn_Biso(st, u);
        Warn_Occupancy(st, u, 0.0f);
        if (!r.read("fffff",
                    {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso), &m(u, Atom::Occ)}))
            return false;
        // The seven magnetic values are stored in consecutive columns from Moment::Rx. The
        // four-line layout differs here, as it has betas between Iz and MagPh.
        if (nt == 1 || nt == 3) {
            if (!read_seven(r, a, u, Moment::Rx) || !read_seven(r, m, u, Moment::Rx)) return false;
        }
        if ((nt == 2 || nt == 3) && !Read_Betas(r, u, true)) return false;
        if (nt == 4 || std::abs(nt) == 5) {
            // The type is stored blank-padded to four characters, so it is trimmed before it is
            // compared with the names.
            const std::string type = at.Atom_Typ(u).trimmed();
            // Form-factor values start at column 19 and each pair moves on by 7. MULT uses k = 0
            // to 4, with starts at 19, 26, 33, 40 and 47; a two-pair type ends at column 32.
            for (int k = 0; k < form_factor_pairs(type); ++k)
                if (!read_seven(r, a, u, 19 + 7 * k) || !read_seven(r, m, u, 19 + 7 * k)) return false;
            if (type == "SASH" && !Read_Sash_Object(r, u)) return false;
            if (is_orbital(type) && !read_orbital_frame(r, u)) return false;
            // The sign of 5 matters at this point alone: 5 and -5 read the same form-factor lines,
            // but -5 has no betas after them.
            if (nt == 5 && !Read_Betas(r, u, false)) return false;
        }
    }
    return true;
}

namespace {

// One line of values as the writer prints it: the first column, how many columns follow from
// there, and the comment line above it.
struct Form_Group {
    int first, count;
    const char* heading; // nullptr: none
};

// The form-factor value lines of a type, as the writer groups them.
std::vector<Form_Group> form_groups(std::string_view type) {
    // Each group starts 7 columns after the one before, because the reader stores line k from
    // column 19 + 7k. A group may print fewer than seven values, as the last one of MULT does with
    // columns 47 to 50, but its start must keep to this step.
    if (type == "MULT")
        return {{19, 7, "!   A(00+)   Zed(s1)    B(00+)   Zed(s2)    A(11-)    A(10+)    A(11+)   "},
                {26, 7, "!   Zed(1)    A(22-)    A(21-)    A(20+)    A(21+)    A(22+)    Zed(2)  "},
                {33, 7, "!   A(33-)    A(32-)    A(31-)    A(30+)    A(31+)    A(32+)    A(33+) "},
                {40, 7, "!   Zed(3)    A(44-)    A(43-)    A(42-)    A(41-)    A(40+)    A(41+) "},
                {47, 4, "!   A(42+)    A(43+)    A(44+)    Zed(4)"}};
    if (type == "DIPO")
        return {{19, 7, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)      Zeff"}, {26, 7, nullptr}};
    if (type == "QUAD")
        return {{19, 7, "!      Occ    A(22+)    A(22-)  Phi(22-)    A(21+)  Phi(21+)    A(21-)"},
                {26, 4, "! Phi(21-)    A(20+)  Phi(20+)      Zeff"}};
    if (type == "HXAP")
        return {{19, 7, "!      Occ    A(33+)    A(33-)  Phi(33-)    A(32+)  Phi(32+)    A(32-)"},
                {26, 7, "! Phi(32-)    A(31+)  Phi(31+)    A(31-)  Phi(31-)    A(30+)  Phi(30+)"},
                {33, 1, "!     Zeff"}};
    if (type == "DISP")
        return {{19, 7, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)    A(00+) "},
                {26, 3, "! Phi(00+)   Zeff(p)   Zeff(s)"}};
    // Types without headings of their own, SASH among them, get two full lines covering columns 19
    // to 32.
    return {{19, 7, nullptr}, {26, 7, nullptr}};
}

// The marker is a remark at the end of the first value line. The reader recognises the form factor
// by N_t and the atom type, not by this text.
const char* form_marker(std::string_view type) {
    if (type == "MULT") return " <-Multipole";
    if (type == "DIPO") return " <- p-orbital";
    if (type == "QUAD") return " <- d-orbital";
    if (type == "HXAP") return " <- f-orbital";
    if (type == "DISP") return " <- sp-hybrid orbital";
    return " <-FormFactor";
}

void write_values(Pcr_Writer& w, const Array<float, 2>& a, int u, int first, int count, std::string_view edit,
                  std::string_view tail) {
    // The row is assembled piece by piece, so one routine serves groups of 1 to 7 values. Values
    // and codes differ in the array and the edit passed in.
    Pcr_Row row;
    row.text("  ");
    for (int i = 0; i < count; ++i) row(a(u, first + i), edit);
    row.text(tail).put(w);
}

void write_orbital_frame(Pcr_Writer& w, int u, std::string_view type) {
    const Engine_State& st = w.st;
    const int k = st.At.Spc(u);
    // Spc should be a frame number given by read_orbital_frame. A number outside 1 to
    // Max_Orbital_Frames yields a default frame instead of an access beyond the table.
    const Orbital_Frame_Type o = k >= 1 && k <= Max_Orbital_Frames ? st.Rec.Orbital_Frame[static_cast<std::size_t>(k - 1)]
                                                                    : Orbital_Frame_Type{};
    const auto& e = o.Exponents;
    // The number of exponents printed depends on the type: six for MULT, three for DISP and two
    // for the others, always taken from the start of the same array.
    if (type == "MULT") {
        w.line("! Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):");
        w.line("(6i3)", {e[0], e[1], e[2], e[3], e[4], e[5]});
    } else if (type == "DISP") {
        w.line("! Exponents(np, ns) & Radial Model :");
        w.line("(3i3)", {e[0], e[1], e[2]});
    } else {
        w.line("! Exponent(n) & Radial Model :");
        w.line("(2i3)", {e[0], e[1]});
    }
    // A frame given by atom labels is written back as the text kept by the reader. Printing its
    // angle and axis would replace the user's definition by the placeholder values 0 and 0 0 1.
    if (o.Atoms_Given != 0) {
        w.line("! Ia  Ip   Atom1   Atom2   Atom3   Atom4  <-- Info to calculate local Cartesian frame");
        w.line(o.Axes_Text.trimmed());
    } else {
        w.line("! Angle and axis of rotation matrix to local orthogonal frame");
        w.line("(f8.4,2x,3f8.4)", {o.Angle, o.Axis[0], o.Axis[1], o.Axis[2]});
    }
}

} // namespace

// Writes for each atom just the blocks that its N_t makes Read_Nuc_Mag_Atoms expect, in the same
// order. The headings are printed once for the phase and name the columns of all atom kinds,
// whether or not such atoms occur.
void Write_Nuc_Mag_Atoms(Pcr_Writer& w, int p) {
    const Engine_State& st = w.st;
    const auto& at = st.At;
    const auto& a = at.Atom_Par;
    const auto& m = at.Atom_Mult;
    const int off = Atom_Offset(st.Ph, p);
    const int jbt = st.Ph.Jbt(p);
    w.line("!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype /Line below:Codes");
    // A Jbt of zero or more, or -6, has headings for components or for the coefficients C1 to C6;
    // the other negative values have those of the helices, chosen by Hel. The choice changes the
    // comment line and not the data.
    if (jbt >= 0 || jbt == -6)
        w.line(st.Ph.Isy(p) == -2
                   ? "!       C1       C2        C3        C4        C5        C6      MagPh  / Line below:Codes"
                   : "!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh  / Line below:Codes");
    else
        w.line(st.Ph.Hel(p) == 2
                   ? "!       Mr       Mi        Chi        Phi      Theta   unused      MagPh  / Line below:Codes"
                   : "!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh  / Line below:Codes");
    w.line("!      beta11   beta22   beta33   beta12   beta13   beta23  / Line below:Codes");
    for (int u = off + 1; u <= off + st.Ph.Nat(p); ++u) {
        const int nt = at.N_t(u);
        // One format gives two lines: the slash ends the atom line, and the five codes follow
        // after 22 blanks with the same field width of 10, so each stands below its value.
        w.line("(a,1x,a,3x,i4,1x,i2,1x,5f10.5,2i5,2x,a/22x,5f10.2)",
               {at.Atom_Label(u).str(), at.Atom_Typ(u).str(), at.Mag(u), at.Vek(u), a(u, Atom::X),
                a(u, Atom::Y), a(u, Atom::Z), a(u, Atom::Biso), a(u, Atom::Occ), nt, at.Spc(u),
                at.Atom_Text(u).trimmed(), m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z), m(u, Atom::Biso),
                m(u, Atom::Occ)});
        // With N_t 3 both this block and the next one are written, the magnetic pair first, as the
        // reader takes them.
        if (nt == 1 || nt == 3) {
            write_values(w, a, u, Moment::Rx, 7, "F10.5", " <-MagPar");
            write_values(w, m, u, Moment::Rx, 7, "F10.2", "");
        }
        if (nt == 2 || nt == 3) {
            write_values(w, a, u, Atom::Beta_First, Atom::Beta_Count, "F10.5", " <-Betas");
            write_values(w, m, u, Atom::Beta_First, Atom::Beta_Count, "F10.2", "");
        }
        // Exactly the lines the reader reads for the stored N_t, -5 included.
        if (nt == 4 || std::abs(nt) == 5) {
            const std::string type = at.Atom_Typ(u).trimmed();
            bool first = true;
            // Values and codes alternate group by group, which is the order of the read_seven
            // pairs in the reader. The headings are comment lines and do not count as data.
            for (const auto& g : form_groups(type)) {
                if (g.heading) w.line(g.heading);
                write_values(w, a, u, g.first, g.count, "F10.5", first ? form_marker(type) : "");
                write_values(w, m, u, g.first, g.count, "F10.2", "");
                // After the first group the marker is dropped, so a type with five groups carries
                // it once.
                first = false;
            }
            if (type == "SASH") Write_Sash_Object(w, u);
            // The frame lines come after all form-factor pairs and before the betas of N_t 5;
            // moving them would break the order in which the reader calls read_orbital_frame and
            // Read_Betas.
            if (is_orbital(type)) write_orbital_frame(w, u, type);
            if (nt == 5) {
                w.line("! Anisotropic displacement parameters (bet11, bet22, bet33, bet12, bet13, bet23)");
                write_values(w, a, u, Atom::Beta_First, Atom::Beta_Count, "F10.5", " <-Betas");
                write_values(w, m, u, Atom::Beta_First, Atom::Beta_Count, "F10.2", "");
            }
        }
    }
}

} // namespace refine
