// The magnetic block of the viewer structure file: lattice, propagation vectors, the magnetic symmetry
// operators and, per magnetic atom, a MATOM card with the SKP cards of its Fourier components; phases
// described by basis functions expand every atom by the operators, the user's conical model is shown
// as a cone. Written after the header (mode -1), after the ATOM cards (mode -10) or alone into the
// open file of the nuclear phase k (mode k > 0).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/rigid/mag_rotation_text.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/atom_slots.hpp"
#include "symmetry/operator_texts.hpp"
#include "viewer_magnetic_cards.hpp"

namespace refine {

namespace {

using viewer_cards::V3f;

// Keyword and one blank kept, every blank of the rest removed.
std::string cleaned(std::string_view line) {
    // On an all-blank line find_first_not_of gives npos, which min turns into the line's size, so
    // substr returns an empty text instead of throwing.
    std::string t(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    const auto b = t.find(' ');
    if (b == std::string::npos) return Rtrim_Text(t);
    std::string rest = t.substr(b + 1);
    // "SYMM  -x, y+1/2, z" becomes "SYMM -x,y+1/2,z": exactly one blank stays after the keyword,
    // and stored_lines relies on this when it cuts the operator off at a fixed column.
    rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
    return Rtrim_Text(t.substr(0, b + 1) + rest);
}

void stored_lines(const Engine_State& st, int ph, int unit) {
    const auto& Ph = st.Ph;
    const int n = std::min<int>(Ph.N_Symm_Text(ph), Ph.Symm_Text.extent(2));
    for (int j = 1; j <= n; ++j) Put_Line(unit, cleaned(Ph.Symm_Text(ph, j).text));
    // A phase with Cen 2 gets a second pass over the same lines, giving each SYMM line a partner
    // with the opposite rotation. Lines of other kinds, such as MSYM, are repeated as they are: a
    // moment is an axial vector, which inversion leaves unchanged.
    if (Ph.Cen(ph) != 2) return;
    for (int j = 1; j <= n; ++j) {
        const std::string c = cleaned(Ph.Symm_Text(ph, j).text);
        if (Upper_Text(c.substr(0, 4)) != "SYMM") {
            Put_Line(unit, c);
            continue;
        }
        TSML_Symmetry::Rot3 R{};
        TSML_Symmetry::Vec3f t{};
        // Column 5 is the first character after "SYMM ". The min keeps a bare "SYMM" of four
        // characters from throwing in substr; it hands over an empty text.
        TSML_Symmetry::Xyz_to_Op(c.substr(std::min<std::size_t>(c.size(), 5)), 1, R, &t, false);
        // Changes the sign of the whole rotation part, so x,y,z comes out as -x,-y,-z.
        for (auto& row : R)
            for (int& e : row) e = -e;
        Put_Line(unit, cleaned("SYMM " + TSML_Symmetry::Op_to_Xyz(R, t)));
    }
}

// The fallback used wherever no usable operators exist, so that the block still holds a SYMM and
// MSYM pair.
void identity_pair(int unit) {
    Put_Line(unit, "SYMM  x,y,z");
    Put_Line(unit, "MSYM  u,v,w,0.0");
}

// Picks the source of the operators. Outside mode -10 that is the stored lines or the identity. In
// mode -10 the order is: the phase's magnetic group (Isy 2), the stored lines, then the space
// group operators with their time reversal signs. The first source that applies writes all the
// cards and returns.
void symmetry_cards(const Engine_State& st, int ph, int unit, int mode) {
    const auto& Ph = st.Ph;
    const int M = Ph.N_Symm_Text(ph), isy = Ph.Isy(ph);
    if (mode != -10) {
        // For Isy -2 basis_atoms writes one atom per operator itself, so only the identity goes
        // here; real operators would generate those atoms again.
        if (isy == -2 || M < 1) identity_pair(unit);
        else stored_lines(st, ph, unit);
        return;
    }
    if (isy == 2) {
        const auto& g = Ph.Msg_Phase(ph);
        // The three lists are walked in parallel, so the shortest one sets the count and no index
        // runs past an end.
        const std::size_t n = std::min({g.ops.size(), g.op_texts.size(), g.mag_op_texts.size()});
        for (std::size_t s = 0; s < n; ++s) {
            Put_Line(unit, "SYMM  " + Rtrim_Text(Tessera::trim(g.op_texts[s].text)));
            Put_Line(unit, "MSYM  " + Rtrim_Text(Tessera::trim(g.mag_op_texts[s].text)) + ",0.0");
        }
        return;
    }
    if (M >= 1 && isy != -2) {
        stored_lines(st, ph, unit);
        return;
    }
    const auto& g = Ph.Phase_SpaceGroup(ph);
    // An operator outside the table gets 0, a value that is neither +1 nor -1, so the test on the
    // first operator below also catches an empty table.
    const auto tr = [&](int s) { return s >= 1 && s <= Ph.Time_Rev.extent(2) ? Ph.Time_Rev(ph, s) : 0; };
    // The first operator must carry the sign +1; any other value is taken as signs that were not
    // set up, and the identity pair is written in place of the group.
    if (tr(1) != 1 || g.Ops.empty()) {
        identity_pair(unit);
        return;
    }
    const int nr = std::min<int>(g.Reduced_Op_Count, int(g.Ops.size()));
    // Takes the 1-based operator number. The group's own text is preferred, and the text is built
    // from rotation and translation when the text list is shorter than the operator list.
    const auto op_text = [&](int s) {
        return s <= int(g.Op_Texts.size()) ? g.Op_Texts[std::size_t(s - 1)].text
                                           : TSML_Symmetry::Op_to_Xyz(g.Ops[std::size_t(s - 1)].Rotation,
                                                                      g.Ops[std::size_t(s - 1)].Translation);
    };
    for (int s = 1; s <= nr; ++s) {
        Put_Line(unit, "SYMM " + std::string(Tessera::format("(A50)", {op_text(s)})));
        Put_Line(unit, "MSYM " + Mag_Rotation_Text(g.Ops[std::size_t(s - 1)], tr(s)) + ",0.0");
    }
    // In a group with Centric_Code 2, operators nr+1 to 2nr are taken as the partners of 1 to nr
    // in the same order. The size test skips this half when the list holds only the reduced set.
    if (g.Centric_Code == 2 && 2 * nr <= int(g.Ops.size()))
        for (int s = 1; s <= nr; ++s) {
            Put_Line(unit, "SYMM " + std::string(Tessera::format("(A50)", {op_text(nr + s)})));
            // The sign of a partner is the product of the sign of operator nr+1 and that of
            // operator s. With nr = 4 and s = 2, operator 6 gets tr(5) * tr(2), so two signs of -1
            // give +1.
            Put_Line(unit, "MSYM " + Mag_Rotation_Text(g.Ops[std::size_t(nr + s - 1)], tr(nr + 1) * tr(s)) + ",0.0");
        }
}

void k_cards(const Engine_State& st, int ph, int unit) {
    const auto& Ph = st.Ph;
    // The clamp keeps a negative count, or one larger than the table, from reaching the loop.
    int n = std::clamp<int>(Ph.Nvk(ph), 0, Ph.Prop_Vec.extent(2));
    // Without propagation vectors the zero vector is written, since the SKP cards refer to a K
    // card by number and their lowest number is 1.
    if (n == 0) {
        Put_Line(unit, "K     0.00000   0.00000   0.00000");
        return;
    }
    // When the -k vectors are counted too, only the first half of the list is written: 4 vectors
    // give K cards for numbers 1 and 2.
    if (Ph.Nvk_Minus(ph).view().starts_with("Y")) n /= 2;
    for (int v = 1; v <= n; ++v)
        Put_Lines(unit, "(A,3F10.5)", {"K  ", Ph.Prop_Vec(ph, v, 1), Ph.Prop_Vec(ph, v, 2), Ph.Prop_Vec(ph, v, 3)});
}

// The moment of atom a of a magnetic-mode phase as the structure factor uses it: in spherical form
// (column 12 above 1) its own moment; otherwise its reference components plus, for every magnetic
// mode record naming it, amplitude x coefficient x vector, the vector per unit cell length.
V3f mode_moment(const Engine_State& st, int ph, int a) {
    const auto p = Moment_View(st.At.Atom_Par, a);
    const auto& cell = st.Ph.Phase_Metrics(ph);
    // The magnetic phase slot serves as a switch here: a value above 1 means that the moment is
    // stored as modulus, phi and theta.
    if (p[Moment::MagPh] > 1.0f) {
        const V3f L{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
        return Spherical_Moment_To_Crystal(p[Moment::Rm], p[Moment::Rphi], p[Moment::Rtheta],
                                           cell.Orth_Cr_cel, L);
    }
    const Mode_Moment_Type r = Mode_Moment(st, ph, a);
    return {float(r.m[0]), float(r.m[1]), float(r.m[2])};
}

V3f position(const Engine_State& st, int a) {
    return {st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y), st.At.Atom_Par(a, Atom::Z)};
}

// Writes the atoms as listed, without applying operators; the viewer gets those from the symmetry
// cards. The rows of the phase start at offset + 1 in the atom arrays shared by all phases.
void moment_atoms(const Engine_State& st, int ph, int offset, int unit, int mode) {
    const auto& Ph = st.Ph;
    const int nat = Ph.Nat(ph);
    viewer_cards::Atom_Texts texts;
    for (int i = 1; i <= nat; ++i) {
        const int a = offset + i, nt = st.At.N_t(a);
        // Mode -10 keeps only atoms with N_t 1 or 3. The skip comes before the text update, so a
        // skipped atom cannot change the envelope carried on to later ones.
        if (mode == -10 && nt != 1 && nt != 3) continue;
        const V3f x = position(st, a);
        viewer_cards::Update_Atom_Texts(st.At.Atom_Text(a).text, texts);
        V3f re{}, im{};
        // Only re is set in the mode case; im keeps its zeros, so the SKP card shows a purely real
        // component.
        if (mode == -10 && Ph.Jbt(ph) == -6) re = mode_moment(st, ph, a);
        else viewer_cards::Fourier_Component(st, ph, a, re, im);
        bool duplicate = false;
        for (int j = 1; j < i && !duplicate; ++j) {
            const V3f y = position(st, offset + j);
            // The sum of the three coordinate differences decides, on the values as stored: x =
            // 0.2500 and 0.2504 count as one position, while 0 and 1 stay different although they
            // are a lattice translation apart.
            duplicate = std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]) < 0.001f;
        }
        // An atom at the position of an earlier one adds no second MATOM card, only its SKP card,
        // so one site can carry several Fourier components.
        if (!duplicate)
            Put_Line(unit, viewer_cards::Matom_Card(Tessera::format("(A6)", {st.At.Atom_Label(a).text}),
                                                    Species_Symbol(st.At.Atom_Typ(a).text, 1), x, texts.envelope));
        // The sign of Vek is dropped and 0 is raised to 1, so that the number names a K card: -2
        // gives 2, 0 gives 1.
        Put_Line(unit, viewer_cards::Skp_Card(std::max(std::abs(st.At.Vek(a)), 1), st.At.Mag(a), re, im,
                                              st.At.Atom_Par(a, Moment::MagPh), texts.colour));
    }
}

// Expands each magnetic atom over the operators of the group, because the basis vectors, and so
// the moment, are tabulated for each operator separately. Every image gets its own MATOM and SKP
// pair.
void basis_atoms(const Engine_State& st, int ph, int offset, int unit) {
    const auto& Ph = st.Ph;
    const int nsym = std::min<int>(Ph.Nsym(ph), int(Ph.Phase_SpaceGroup(ph).Ops.size()));
    viewer_cards::Atom_Texts texts;
    for (int i = 1; i <= Ph.Nat(ph); ++i) {
        const int a = offset + i, nt = st.At.N_t(a);
        if (nt == 0 || nt == 2) continue;
        viewer_cards::Update_Atom_Texts(st.At.Atom_Text(a).text, texts);
        const V3f x = position(st, a);
        for (int s = 1; s <= nsym; ++s) {
            // The operator number makes the labels of the images distinct: Fe1 under operator 3
            // becomes Fe1_3.
            std::string label = Rtrim_Text(st.At.Atom_Label(a).text) + "_" + std::to_string(s);
            label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
            V3f re{}, im{};
            viewer_cards::Basis_Component(st, ph, a, s, re, im);
            Put_Line(unit, viewer_cards::Matom_Card(Tessera::format("(A10)", {label}), Species_Symbol(st.At.Atom_Typ(a).text, 1),
                                                    viewer_cards::Operator_Image(st, ph, s, x), texts.envelope));
            Put_Line(unit, viewer_cards::Skp_Card(std::max(std::abs(st.At.Vek(a)), 1), 1, re, im,
                                                  st.At.Atom_Par(a, Basis::MagPh), texts.colour));
        }
    }
}

// Shows a cone as an axial part, constant from cell to cell, plus a part that turns with the first
// propagation vector. The number of K cards written here must agree with the vector numbers on the
// SKP cards below.
void conical_block(const Engine_State& st, int ph, int offset, int unit, int mode) {
    const auto& Ph = st.Ph;
    const std::string spg = Ph.Phase_SpG(ph).text;
    Put_Line(unit, std::string("LATTICE ") + (spg.empty() ? 'P' : spg[0]));
    const int irf = st.PP.Irf(ph, 1);
    // With Irf 0 the zero vector becomes K number 1 and the propagation vector number 2; otherwise
    // the propagation vector is number 1.
    if (irf == 0) Put_Line(unit, "K     0.00000   0.00000   0.00000");
    const V3f k1{Ph.Prop_Vec(ph, 1, 1), Ph.Prop_Vec(ph, 1, 2), Ph.Prop_Vec(ph, 1, 3)};
    Put_Lines(unit, "(A,3F10.5)", {"K  ", k1[0], k1[1], k1[2]});
    identity_pair(unit);
    const int nat = Ph.Nat(ph);
    // Must come before the cone axis is read, which uses the first atom row of the phase.
    if (nat < 1) return;
    const auto& cell = Ph.Phase_Metrics(ph);
    const float a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    const double d = 0.017453292519943295;
    // The axis angles of the first atom serve the whole phase; those of the other atoms are not
    // read.
    const auto axis = Cone_View(st.At.Atom_Par, offset + 1);
    const double P = d * axis[Cone::Axis_Phi], T = d * axis[Cone::Axis_Theta];
    // e1, e2 and e3 start from a right-handed set of unit vectors with e3 along the cone axis,
    // each component multiplied by a cell length. With both angles 0 they lie along x, y and z; e2
    // always stays in the xy plane.
    const V3f e1{float(std::cos(P) * std::cos(T) * a), float(std::sin(P) * std::cos(T) * b), float(-std::sin(T) * c)};
    const V3f e2{float(-std::sin(P) * a), float(std::cos(P) * b), 0.0f};
    const V3f e3{float(std::cos(P) * std::sin(T) * a), float(std::sin(P) * std::sin(T) * b), float(std::cos(T) * c)};
    const auto times = [&](const V3f& v, float s) {
        V3f r{};
        for (int k = 0; k < 3; ++k) {
            float t = 0.0f;
            for (int j = 0; j < 3; ++j) t += cell.Orth_Cr_cel[std::size_t(k)][std::size_t(j)] * v[std::size_t(j)];
            r[std::size_t(k)] = s * t;
        }
        return r;
    };
    viewer_cards::Atom_Texts texts;
    for (int i = 1; i <= nat; ++i) {
        const int at = offset + i;
        viewer_cards::Update_Atom_Texts(st.At.Atom_Text(at).text, texts);
        const auto cone = Cone_View(st.At.Atom_Par, at);
        const float m = cone[Cone::Mom], alpha = float(d * cone[Cone::Phic]);
        // The turning part has amplitude m sin(alpha) and the axial part m cos(alpha). For m = 4
        // and alpha = 30 degrees these are 2 and 3.46; at 90 degrees the cone opens into a flat
        // spiral.
        const V3f re = times(e1, m * std::sin(alpha)), im = times(e2, m * std::sin(alpha));
        const V3f x = position(st, at);
        // The phase of the turning part is k.x plus the atom's two phase parameters: k = (0, 0,
        // 0.25) and z = 0.5 contribute 0.125.
        const float phi = k1[0] * x[0] + k1[1] * x[1] + k1[2] * x[2] + cone[Cone::Phase] + cone[Cone::MagPh];
        Put_Line(unit, viewer_cards::Matom_Card(Tessera::format("(A6)", {st.At.Atom_Label(at).text}),
                                                Species_Symbol(st.At.Atom_Typ(at).text, 1), x, texts.envelope));
        if (irf == 0) {
            Put_Line(unit, viewer_cards::Skp_Card(1, 1, times(e3, m * std::cos(alpha)), {}, 0.0f, texts.colour));
            // The colour text is repeated on this second card only when the block goes into the
            // file of a nuclear phase; in the other modes the first card alone carries it.
            Put_Line(unit, viewer_cards::Skp_Card(2, 1, re, im, phi,
                                                  mode > 0 ? std::optional<std::string>(texts.colour) : std::nullopt));
        } else {
            Put_Line(unit, viewer_cards::Skp_Card(1, 1, re, im, phi, texts.colour));
        }
    }
}

} // namespace

// Both branches write lattice, K cards, symmetry and atoms in this order between the braces. The
// closing brace stands outside them, so a conical phase without atoms still gives a complete
// block.
void Write_Viewer_Magnetic_Block(Engine_State& st, int ph, int offset, int unit, int mode) {
    const auto& Ph = st.Ph;
    Put_Line(unit, " ");
    Put_Line(unit, "{");
    if (std::abs(Ph.Jbt(ph)) == 5) {
        conical_block(st, ph, offset, unit, mode);
    } else {
        const bool msg = (std::abs(Ph.Jbt(ph)) == 10 && Ph.Isy(ph) == 2) || Ph.Jbt(ph) == -6;
        const std::string spg = Ph.Phase_SpG(ph).text;
        // The lattice letter is the first character of the space group symbol, or P for an empty
        // symbol. Phases that pass the msg test get P whatever their symbol says.
        Put_Line(unit, msg ? std::string("LATTICE  P") : std::string("LATTICE ") + (spg.empty() ? 'P' : spg[0]));
        k_cards(st, ph, unit);
        symmetry_cards(st, ph, unit, mode);
        if (Ph.Isy(ph) == -2) basis_atoms(st, ph, offset, unit);
        else moment_atoms(st, ph, offset, unit, mode);
    }
    Put_Line(unit, "}");
}

} // namespace refine
