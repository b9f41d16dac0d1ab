// Atom lines of rigid-group phases (Jbt 4, -4): free atoms as crystal atoms with their beta and
// form-factor lines, the first atom of a group with its orientation, origin, coordinate kind and angle
// unit, further group atoms with their internal coordinates. Coordinates given in one kind are turned
// into another on request; the writer writes exactly the lines the reader reads.
#include <cmath>
#include <cstdlib>
#include <string>

#include "cell/polar_coordinates.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Reads and writes the atom lines of one phase, sorting atoms by label: no digit means a free
// atom, a suffix of one starts a group, anything else continues it. The first atom's DEG and KIND
// carry over to the group's further atoms, so the order of the lines matters. Reading stores
// values, converts coordinates where a negative KIND asks for it, scales radians to degrees where
// DEG is negative, and then makes both codes plain. Writing works from those stored codes and from
// the phase's Rigid_Angles_Radians flag, which reading clears, so it turns angles to degrees only
// once the flag has been set.
constexpr double Deg_Per_Rad = 57.29577951308232;

// The target kind of a conversion code -(10 from + to); the code itself when it converts nothing.
int target_kind(int kind) {
    // Code -21 means from 2 to 1, so the stored kind becomes 1. A code such as -3 or -11 falls to
    // the default and stays negative, which the writer later answers with its radian layout.
    switch (kind) {
    case -21: case -1: return 1;
    case -20: case -10: return 0;
    case -12: case -2: return 2;
    default: return kind;
    }
}

// Columns 9-11 of atom u turned from one kind into another, through the Cartesian vector.
void convert(Engine_State& st, int u, int kind, bool degrees) {
    // The tens digit is the source and the units digit the target: -12 gives from 1, to 2, and -1
    // gives from 0, to 1. Kind 0 is spherical, 1 Cartesian and 2 cylindrical.
    const int from = (-kind) / 10, to = (-kind) % 10;
    // A kind of zero or more is no request. -11 names the same kind twice and -3 names a target
    // that has no conversion here, so the coordinates stay as read.
    if (kind >= 0 || from == to || from > 2 || to > 2) return;
    if (kind != -21 && kind != -20 && kind != -12 && kind != -10 && kind != -2 && kind != -1) return;
    auto& a = st.At.Atom_Par;
    const std::string_view unit = degrees ? "D" : "";
    TSML_Math3D::Vec3 v{};
    // Copies are taken first because the same three columns receive the result.
    const float c1 = a(u, Molecule::Internal_1), c2 = a(u, Molecule::Internal_2),
                c3 = a(u, Molecule::Internal_3);
    if (from == 0) TSML_Math3D::Spherical_to_Vector(c1, c2, c3, v, unit);
    else if (from == 1) v = {c1, c2, c3};
    else TSML_Math3D::Cylindrical_to_Vector(c1, c2, c3, v, unit);
    // These start as the Cartesian vector, so target 1 needs no further step.
    float o1 = v[0], o2 = v[1], o3 = v[2];
    if (to == 0) TSML_Math3D::Vector_to_Spherical(v, o1, o2, o3, unit);
    else if (to == 2) TSML_Math3D::Vector_to_Cylindrical(v, o1, o2, o3, unit);
    a(u, Molecule::Internal_1) = o1;
    a(u, Molecule::Internal_2) = o2;
    a(u, Molecule::Internal_3) = o3;
}

// Angles read in radians with a negative DEG: to degrees, by the kind as read.
void radians_to_degrees(Engine_State& st, int u, bool first, int kind) {
    auto& a = st.At.Atom_Par;
    auto deg = [&](int c) { a(u, c) = static_cast<float>(a(u, c) * Deg_Per_Rad); };
    // Only a group's first atom carries the orientation angles and CHI, in columns 7, 8 and 15;
    // its further atoms have just their internal angles to scale.
    if (first)
        for (int c : {7, 8, 15}) deg(c);
    // By now the coordinates are already in the target kind, so a conversion code picks columns by
    // its target: -10 has become spherical and has two angles, -12 cylindrical with one. Codes -1
    // and -21 end up Cartesian and match neither test, since scaling a length by 57.3 would ruin
    // it.
    if (kind == -20 || kind == -10 || kind == 0 || kind == 3) deg(10), deg(11);
    else if (kind == -12 || kind == -2 || kind == 2) deg(10);
}

} // namespace

bool Read_Rigid_Groups(Pcr_Reader& r, int p, int nat) {
    Engine_State& st = r.st;
    auto& at = st.At;
    auto& a = at.Atom_Par;
    auto& m = at.Atom_Mult;
    const int off = Atom_Offset(st.Ph, p);
    const bool layered = st.Ph.LAYER_AXIS(p) != 0;
    // A further atom that comes before any first atom gets the zeros set here: angles in radians,
    // spherical coordinates.
    int deg = 0, kind = 0; // of the current group's first atom
    float skip = 0.f;
    // The values now stand in the file's own unit. If the flag stayed set, writing the phase back
    // would scale degrees a second time.
    at.Rigid_Angles_Radians(p) = L_False;
    for (int u = off + 1; u <= off + nat; ++u) {
        at.N_t(u) = 0;
        std::string lab(6, ' '), typ(4, ' ');
        int spc = 0;
        if (!r.read("64ffffffffi", {&lab, &typ, &a(u, Atom::X), &a(u, Atom::Y), &a(u, Atom::Z),
                                    &a(u, Atom::Biso), &a(u, Atom::Occ), &a(u, Molecule::P6),
                                    &a(u, Molecule::Theta), &a(u, Molecule::Phi), &spc}))
            return false;
        at.Atom_Label(u) = lab;
        at.Atom_Typ(u) = typ;
        at.Spc(u) = spc;
        Store_Atom_Text(st, u, r.line);
        const bool free_atom = Has_No_Digit(lab);
        const bool first = !free_atom && Suffix_Is_One(lab);
        // The three fields after the occupancy are integers on every line but a group's first (written
        // back as such): a fraction or a number beyond an integer would come back changed.
        if (!first)
            for (const float v : {a(u, Molecule::P6), a(u, Molecule::Theta), a(u, Molecule::Phi)})
                if (!(v == std::trunc(v) && std::fabs(v) < 2147483648.0f))
                    return r.fail({" The atom " + Tessera::trim(lab) + " holds " + Tessera::trim_both(Tessera::fmt_G(v, 14, 6)) +
                                       " where an integer is read (the three fields after its occupancy)",
                                   Pcr_Reader::at_line(r.src.line_count())});
        if (free_atom) {
            // Rounding loses nothing, as fractions were refused above. The writer puts this number
            // back as the first of the three integers, with zeros for the other two.
            const int nt = static_cast<int>(std::lround(a(u, Rigid_Free_Atom::List)));
            at.N_t(u) = nt;
            // Zero in both codes leaves a free atom unchanged in the closing loop.
            at.Vek(u) = 0;
            at.Mag(u) = 0;
            if (!r.read("ffffff", {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso),
                                   &m(u, Atom::Occ), &skip}))
                return false;
            // The number decides which lines follow: 2 brings betas at once, 4, -4 and -5 bring
            // form-factor lines alone, and 5 brings form-factor lines and then betas. The writer
            // must keep the same order.
            if (nt == 2 && !Read_Betas(r, u)) return false;
            if (std::abs(nt) == 4 || std::abs(nt) == 5) {
                if (!Read_Form_Factor_Lines(r, u)) return false;
                if (at.Atom_Typ(u).str() == "SASH" && !Read_Sash_Object(r, u)) return false;
            }
            if (nt == 5 && !Read_Betas(r, u)) return false;
        } else if (first) {
            if (!r.read("ffffffff",
                        {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso), &m(u, Atom::Occ),
                         &m(u, Molecule::P6), &m(u, Molecule::Theta), &m(u, Molecule::Phi)}))
                return false;
            // The orientation's companion line: eight values and then the two codes, read straight
            // into the variables that the group's further atoms will copy.
            if (!r.read("ffffffffii",
                        {&a(u, Molecule::Internal_1), &a(u, Molecule::Internal_2),
                         &a(u, Molecule::Internal_3), &a(u, Molecule::X0), &a(u, Molecule::Y0),
                         &a(u, Molecule::Z0), &a(u, Molecule::Chi), &a(u, Molecule::P16), &deg, &kind}))
                return false;
            // Seven codes follow eight values, because P16 has none.
            if (!r.read("fffffff", {&m(u, Molecule::Internal_1), &m(u, Molecule::Internal_2),
                                    &m(u, Molecule::Internal_3), &m(u, Molecule::X0), &m(u, Molecule::Y0),
                                    &m(u, Molecule::Z0), &m(u, Molecule::Chi)}))
                return false;
            at.Vek(u) = deg;
            at.Mag(u) = kind;
        } else {
            at.Vek(u) = deg;
            at.Mag(u) = kind;
            // Further atoms have fields where the first atom has its orientation and origin. They
            // are read to keep the fields in step and then dropped.
            float s[3] = {};
            if (!r.read("ffffffff", {&m(u, Atom::X), &m(u, Atom::Y), &m(u, Atom::Z), &m(u, Atom::Biso),
                                     &m(u, Atom::Occ), &s[0], &s[1], &s[2]}))
                return false;
            if (!r.read("ffffffff", {&a(u, Molecule::Internal_1), &a(u, Molecule::Internal_2),
                                     &a(u, Molecule::Internal_3), &s[0], &s[1], &s[2], &skip, &skip}))
                return false;
            if (!r.read("fffffff", {&m(u, Molecule::Internal_1), &m(u, Molecule::Internal_2),
                                    &m(u, Molecule::Internal_3), &s[0], &s[1], &s[2], &skip}))
                return false;
        }
        Warn_Position_Biso_Occupancy(st, u, layered, -1.0f);
        if (free_atom) continue;
        const int k = at.Mag(u), d = at.Vek(u);
        // With DEG -1 the conversion works in radians, and scaling follows. The order matters,
        // because the columns to scale are chosen for the target kind. With DEG 0 the angles stay
        // in radians.
        if (k < 0) convert(st, u, k, d >= 1);
        if (d < 0) radians_to_degrees(st, u, first, k);
    }
    for (int u = off + 1; u <= off + nat; ++u) {
        // DEG -1 becomes 1, since the angles are now degrees, and KIND -12 becomes 2. Without
        // this, a file written and read again would be converted twice.
        at.Vek(u) = std::abs(at.Vek(u));
        if (at.Mag(u) < 0) at.Mag(u) = target_kind(at.Mag(u));
    }
    return true;
}

void Write_Rigid_Groups(Pcr_Writer& w, int p) {
    // The run keeps angles in radians; the file holds degrees where DEG asks for them. The writer
    // turns a copy, so the engine's values stay as the run uses them.
    const Engine_State& st = w.st;
    const auto& at = st.At;
    const auto& m = at.Atom_Mult;
    const auto f = Atom_Column_Factors(st, p);
    const int off = Atom_Offset(st.Ph, p);
    const int nat = st.Ph.Nat(p);
    bool molecule = false;
    // One group atom with 4 in P6 changes the heading for the whole phase; the layout of the data
    // lines does not depend on it.
    for (int u = off + 1; u <= off + nat; ++u)
        if (!Has_No_Digit(at.Atom_Label(u).view()) && std::lround(at.Atom_Par(u, Molecule::P6)) == 4)
            molecule = true;
    w.line("!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
    w.line(molecule ? "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
                    : "!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
    for (int u = off + 1; u <= off + nat; ++u) {
        const std::string lab = at.Atom_Label(u).str(), typ = at.Atom_Typ(u).str();
        const std::string text = at.Atom_Text(u).trimmed();
        // Indexed from 1 like the atom's columns, so v[10] is column 10; element 0 stays unused.
        float v[17] = {};
        for (int c = 1; c <= 16; ++c) v[c] = at.Atom_Par(u, c);
        if (Has_No_Digit(lab)) {
            const int nt = at.N_t(u);
            // The slash in the format starts a second line, so this one call writes both the
            // values and their codes.
            w.line("(a,1x,a,2x,5f9.5,20x,4i3,2x,a/13x,5f9.2)",
                   {lab, typ, v[1] * f[0], v[2] * f[1], v[3] * f[2], v[4] * f[3], v[5] * f[4], nt, 0, 0,
                    at.Spc(u), text, m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z), m(u, Atom::Biso),
                    m(u, Atom::Occ)});
            if (nt == 2) {
                w.line("(4x,6f9.5)",
                       {at.Atom_Par(u, Atom::B11), at.Atom_Par(u, Atom::B22), at.Atom_Par(u, Atom::B33),
                        at.Atom_Par(u, Atom::B12), at.Atom_Par(u, Atom::B13), at.Atom_Par(u, Atom::B23)});
                w.line("(4x,6f9.2)", {m(u, Atom::B11), m(u, Atom::B22), m(u, Atom::B33), m(u, Atom::B12),
                                      m(u, Atom::B13), m(u, Atom::B23)});
            }
            if (std::abs(nt) == 4 || std::abs(nt) == 5) {
                Write_Form_Factor_Lines(w, u);
                if (typ == "SASH") Write_Sash_Object(w, u);
            }
            if (nt == 5) {
                w.line("(4x,5f9.5,f10.5,a)",
                       {at.Atom_Par(u, Atom::B11), at.Atom_Par(u, Atom::B22), at.Atom_Par(u, Atom::B33),
                        at.Atom_Par(u, Atom::B12), at.Atom_Par(u, Atom::B13), at.Atom_Par(u, Atom::B23),
                        " <- Betas 11,22,33,12,13,21"});
                w.line("(4x,5f9.2,f10.2)", {m(u, Atom::B11), m(u, Atom::B22), m(u, Atom::B33),
                                            m(u, Atom::B12), m(u, Atom::B13), m(u, Atom::B23)});
            }
            continue;
        }
        const int deg = at.Vek(u), kind = at.Mag(u);
        const bool first = Suffix_Is_One(lab);
        // Both conditions are needed: DEG asks for degrees and the flag says that the stored
        // angles are radians. A stored 1.5708 then goes out as 90.
        if (deg >= 1 && at.Rigid_Angles_Radians(p) != L_False) {
            auto to_deg = [&](int c) { v[c] = static_cast<float>(v[c] * Deg_Per_Rad); };
            if (first)
                for (int c : {7, 8, 15}) to_deg(c);
            if (kind == 0 || kind == 3) to_deg(10), to_deg(11);
            else if (kind == 2) to_deg(10);
        }
        // Other kinds with angles in degrees have no layout of their own: radians' layout, so the
        // reader still finds every line it expects.
        const bool plain = deg <= 0 || kind < 0 || kind > 3;
        if (first) {
            // Three decimals leave room for degrees: -120 takes ten characters with five decimals
            // and would overflow a nine-column field.
            const std::string l1 = plain ? "8f9.5" : "6f9.5,2f9.3";
            // The wider angle fields follow the kind: column 10 for cylindrical, columns 10 and 11
            // for kinds 0 and 3, none for Cartesian. CHI and P16 come last, with three decimals
            // unless the layout is plain.
            const std::string l3 = plain || kind == 1 ? (plain ? "8f9.5" : "6f9.5,2f9.3")
                                   : kind == 2        ? "f9.5,f9.3,4f9.5,2f9.3"
                                                      : "f9.5,2f9.3,3f9.5,2f9.3";
            w.line("(a,1x,a,2x," + l1 + ",i3,2x,a)",
                   {lab, typ, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], at.Spc(u), text});
            w.line("(13x,8f9.2)",
                   {m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z), m(u, Atom::Biso), m(u, Atom::Occ),
                    m(u, Molecule::P6), m(u, Molecule::Theta), m(u, Molecule::Phi)});
            w.line("(4x," + l3 + ",2i6)", {v[9], v[10], v[11], v[12] * f[0], v[13] * f[1], v[14] * f[2], v[15] * f[3],
                                            v[16] * f[4], deg, kind});
            w.line("(4x,7f9.2)",
                   {m(u, Molecule::Internal_1), m(u, Molecule::Internal_2), m(u, Molecule::Internal_3),
                    m(u, Molecule::X0), m(u, Molecule::Y0), m(u, Molecule::Z0), m(u, Molecule::Chi)});
        } else {
            // The same choice as for the first atom, cut to the three internal coordinates, so a
            // group's angles have equal precision throughout.
            const std::string l = plain || kind == 1 ? "3f9.5" : kind == 2 ? "f9.5,f9.3,f9.5" : "f9.5,2f9.3";
            // The three fields after the occupancy go out as integers here, which is why the
            // reader refuses fractions in them on these lines.
            w.line("(a,1x,a,2x,5f9.5,8x,3i4,7x,i3,2x,a)",
                   {lab, typ, v[1], v[2], v[3], v[4], v[5], static_cast<int>(std::lround(v[6])),
                    static_cast<int>(std::lround(v[7])), static_cast<int>(std::lround(v[8])), at.Spc(u), text});
            w.line("(13x,5f9.2)",
                   {m(u, Atom::X), m(u, Atom::Y), m(u, Atom::Z), m(u, Atom::Biso), m(u, Atom::Occ)});
            w.line("(4x," + l + ")", {v[9], v[10], v[11]});
            w.line("(4x,3f9.2)",
                   {m(u, Molecule::Internal_1), m(u, Molecule::Internal_2), m(u, Molecule::Internal_3)});
        }
    }
}

} // namespace refine
