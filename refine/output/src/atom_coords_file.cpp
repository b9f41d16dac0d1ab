// The atom-coordinates file of a phase (<code><phase>.atm): the asymmetric unit expanded through the
// phase's operators, each image a numbered position or, in a magnetic phase, an atom with its moment
// turned by the magnetic part of the operator and its magnetic phase. The phase's own group is never
// changed: a centric magnetic phase is rebuilt on a copy.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/construction.hpp"

namespace refine {

namespace {

using V3 = std::array<float, 3>;

// Compares axis by axis with a tolerance of 0.0002 and without wrapping by a cell: 0.1000 and
// 0.1001 match, but 0.0001 and 0.9999 do not, although they lie close together across the cell
// edge.
bool Near(const V3& a, const V3& b) {
    for (int c = 0; c < 3; ++c)
        if (std::fabs(a[std::size_t(c)] - b[std::size_t(c)]) > 0.0002f) return false;
    return true;
}

// A linear scan over the images kept so far; an empty list gives false, so the first image of an
// atom never counts as a repeat.
bool Seen(const std::vector<V3>& images, const V3& p) {
    return std::any_of(images.begin(), images.end(), [&](const V3& q) { return Near(q, p); });
}

// The codeword of an atom column, whatever form the codes are held in.
float Codeword(const Engine_State& st, int a, int c) {
    // With split codes this value is only the multiplier; otherwise it is already the whole
    // codeword and goes out as it stands.
    const float m = st.At.Atom_Mult(a, c);
    if (!st.Ctl.Codes_Split) return m;
    const int n = st.At.Atom_Code(a, c);
    // Parameter number 0 gives 0 whatever the multiplier is, so a leftover multiplier cannot pass
    // for a code.
    if (n == 0) return 0.0f;
    // Joins number and multiplier as 10 n + |m| with the sign of m: n = 3 and m = -0.5 give -30.5.
    // A zero multiplier counts as positive, so n = 3 and m = 0 give 30.
    return std::copysign(10.0f * float(n) + std::fabs(m), m == 0.0f ? 1.0f : m);
}

std::string F(float v, int w, int d) { return Tessera::fmt_F(v, w, d); }

// Both flags unset still give a label, " MAG" with one leading blank, while a magnetic vector
// alone gives two blanks. The result is padded to 16 characters.
std::string Vector_Label(bool dep, bool mag) {
    std::string s = dep && mag ? "DEP MAG" : mag ? "  MAG" : dep ? "  DEP" : " MAG";
    s.resize(16, ' ');
    return s;
}

} // namespace

// Works in three stages: a header with cell, group and propagation vectors, then the operator list
// on local copies, then the atoms one by one through those operators. The atoms of the phase are
// rows offset + 1 to offset + Nat of the atom tables, so a wrong offset would write another
// phase's atoms.
void Write_Atom_Coords_File(Engine_State& st, int ph, int offset) {
    const auto& Ph = st.Ph;
    const int jbt = Ph.Jbt(ph), ajbt = std::abs(jbt), jdi = Ph.Jdi(ph);
    // Type 15 with Jdi 2 is handled as not magnetic, which sends it to the plain list of positions
    // and to the whole-cell step at the end.
    const bool magnetic = ajbt == 1 || ajbt == 5 || ajbt == 10 || (ajbt == 15 && jdi != 2);
    // The negative types hold their moments as modulus and two angles. Type -5 is absent because
    // cone phases have their own parameters and branch.
    const bool spherical = jbt == -1 || jbt == -10 || jbt == -15;
    const bool cone = ajbt == 5;
    const auto lattice = Lattice_Of(Ph.Phase_SpaceGroup(ph));
    // Tested before the unit is opened, so this return leaves no open unit behind.
    if (!lattice) {
        Write_Message_Line(st.Msg, " => Atom-coordinates file not written: unknown lattice of the group " +
                                       Rtrim_Text(Ph.Phase_SpG(ph).text));
        return;
    }
    Open_Run_File_Or_Stop(st, 18, 1, ph);
    const int u = Run_Unit::Atoms;
    const auto& cell = Ph.Phase_Metrics(ph);
    const int irf = st.PP.Irf(ph, 1);
    const bool minus_k = Ph.Nvk_Minus(ph).text == "Y";
    const int nvk = std::abs(Ph.Nvk(ph));
    const int nvec = std::min(Ph.Prop_Vec.extent(2), nvk);
    // An index outside 1 to nvec gives the zero vector. This lets K, which is bounded much more
    // loosely below, be passed without reading past Prop_Vec.
    auto kvec = [&](int j) -> V3 {
        if (j < 1 || j > nvec) return {0, 0, 0};
        return {Ph.Prop_Vec(ph, j, 1), Ph.Prop_Vec(ph, j, 2), Ph.Prop_Vec(ph, j, 3)};
    };

    Put_Lines(u, "(A,I3)", {"TITLE  Atom coordinates of phase no:", ph});
    std::string line = "CELL ";
    for (int i = 0; i < 3; ++i) line += F(cell.Lengths[std::size_t(i)], 11, 6);
    for (int i = 0; i < 3; ++i) line += F(cell.Angles[std::size_t(i)], 11, 6);
    Put_Line(u, line);
    Put_Line(u, "SPGR " + Ph.Phase_SpG(ph).text);
    if (magnetic || ajbt == 15) {
        Put_Lines(u, "(A,I3)", {"JBTV ", 1});
        // When the -k vectors are stored too, they fill the second half of the list and only the
        // first half is written: nvk = 4 gives two vectors.
        const int n = minus_k ? nvk / 2 : nvk;
        // A cone structure with irf 0 gets the zero vector first and its own k second. The MK_P
        // records 1 and 2 written further down refer to these two positions, so both places must
        // change together.
        if (cone && irf == 0) {
            Put_Lines(u, "(A,I3)", {"VECK ", n + 1});
            Put_Line(u, "Vk_1 " + F(0, 9, 5) + F(0, 9, 5) + F(0, 9, 5));
            const V3 k = kvec(1);
            Put_Line(u, "Vk_2 " + F(k[0], 9, 5) + F(k[1], 9, 5) + F(k[2], 9, 5));
        } else {
            Put_Lines(u, "(A,I3)", {"VECK ", n});
            for (int j = 1; j <= n; ++j) {
                const V3 k = kvec(j);
                // The column limits are tested before the flags are read; a vector beyond either
                // table counts as unflagged there.
                const bool dep = j <= Ph.PHASE_MODUL.extent(2) - 1 && Ph.PHASE_MODUL(ph, j) != 0;
                const bool mag = j <= Ph.PHASE_MAG_K.extent(2) && Ph.PHASE_MAG_K(ph, j) != 0;
                Put_Line(u, "Vk_" + Tessera::fmt_I(j, 1) + " " + F(k[0], 9, 5) + F(k[1], 9, 5) + F(k[2], 9, 5) + "   " +
                                Vector_Label(dep, mag));
            }
        }
    }

    // 3. The operators, and the moment rotations of each operator by magnetic kind (on copies).
    TSML_Symmetry::SpaceGroup_Type g = Ph.Phase_SpaceGroup(ph);
    const int nsets = Ph.Mag_Rot.extent(2), nops_max = Ph.Mag_Rot.extent(3);
    // Row 0 stays empty so that a set number indexes its row directly, while within a row operator
    // o is at o - 1.
    std::vector<std::vector<int>> mag_rot(std::size_t(nsets + 1));
    std::vector<std::vector<float>> mag_phase(std::size_t(nsets + 1));
    for (int s = 1; s <= nsets; ++s) {
        for (int o = 1; o <= nops_max; ++o) {
            mag_rot[std::size_t(s)].push_back(Ph.Mag_Rot(ph, s, o));
            mag_phase[std::size_t(s)].push_back(Ph.Mag_Phase(ph, s, o));
        }
    }
    int count = g.Reduced_Op_Count;
    // The reduced list leaves out the inversion images, and in a magnetic phase each image needs
    // its own moment. The group is therefore generated again from the reduced operators plus the
    // inversion, and the loop then runs over the full multiplicity.
    if (magnetic && Ph.Cen(ph) == 2) {
        std::vector<std::string> gens;
        for (int i = 0; i < g.Reduced_Op_Count && i < int(g.Op_Texts.size()); ++i)
            gens.push_back(Rtrim_Text(g.Op_Texts[std::size_t(i)].text));
        gens.push_back("-x,-y,-z");
        TSML_Symmetry::SpaceGroup_Type rebuilt;
        TSML_Symmetry::Set_SpaceGroup(Ph.Phase_SpG(ph).text, rebuilt, std::span<const std::string>(gens), int(gens.size()), "GEN");
        // If the rebuild gives no operators, g stays the copy of the phase's group.
        if (rebuilt.Multiplicity > 0) g = std::move(rebuilt);
        const int nr = g.Reduced_Op_Count;
        for (int s = 1; s <= nsets; ++s) {
            auto& r = mag_rot[std::size_t(s)];
            auto& q = mag_phase[std::size_t(s)];
            // Rows must reach 2 nr entries before the second half is filled; new entries get
            // rotation code 0 and phase 0.
            if (int(r.size()) < 2 * nr) r.resize(std::size_t(2 * nr), 0), q.resize(std::size_t(2 * nr), 0.0f);
            for (int o = 1; o <= nr; ++o) {
                // Operator nr + o takes the rotation code of operator o: with nr = 4, codes 1 to 4
                // are repeated at 5 to 8. The phases are not copied, so the second half keeps its
                // stored values, or 0 where the row has grown.
                r[std::size_t(o + nr - 1)] = r[std::size_t(o - 1)];
            }
        }
        count = g.Multiplicity;
    }
    // A cone phase of type 5, or a group without a count, is written with one image per atom.
    if (jbt == 5 || count == 0) count = 1;
    // Keeps g.Ops[s - 1] inside the list whichever count was chosen above.
    count = std::min(count, int(g.Ops.size()));

    const int nat = Ph.Nat(ph);
    // The cone axes are declared outside the atom loop because they are computed at the first atom
    // and reused for the others.
    V3 u1{}, u2{}, u3{};
    Out_Mat3 orth{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) orth[std::size_t(i)][std::size_t(j)] = cell.Orth_Cr_cel[std::size_t(i)][std::size_t(j)];
    const V3 abc{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
    auto orth_apply = [&](const V3& v) {
        V3 r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r[std::size_t(i)] += orth[std::size_t(i)][std::size_t(j)] * v[std::size_t(j)];
        return r;
    };
    // Takes degrees and returns radians: 90 gives about 1.5708.
    auto deg = [](float d) { return d / 57.29578f; };

    for (int j = 1; j <= nat; ++j) {
        const int a = offset + j;
        const int nt = st.At.N_t(a);
        // Drops atoms whose N_t is neither 1 nor 3 from phases of type 10 or 15 when Jdi is 1 or
        // -1. Cone phases are not touched, so the first atom, which sets their axes, is always
        // reached.
        if ((ajbt == 10 || ajbt == 15) && std::abs(jdi) == 1 && nt != 1 && nt != 3) continue;
        const std::string label = st.At.Atom_Label(a).text;
        const std::string trimmed = Rtrim_Text(label);
        const std::string typ = st.At.Atom_Typ(a).text;
        const int mag = st.At.Mag(a), vek = st.At.Vek(a);
        // Reads the current atom's row by slot. The moment and cone slots index the same parameter
        // table, so the phase type decides which of them have a meaning.
        auto P = [&](int c) { return st.At.Atom_Par(a, c); };
        const V3 v{P(Atom::X), P(Atom::Y), P(Atom::Z)};

        // 4. Moments and their propagation vector.
        V3 re{P(Moment::Rx), P(Moment::Ry), P(Moment::Rz)}, im{P(Moment::Ix), P(Moment::Iy), P(Moment::Iz)},
            uni{};
        int K = 1;
        if (cone) {
            // The first atom's two angles fix the cone axis for the whole phase; angles on later
            // atoms are not read. Each component is scaled by its cell length before orth_apply:
            // with both angles 0 the vectors are (a, 0, 0), (0, b, 0) and (0, 0, c).
            if (j == 1) {
                const float phi = deg(P(Cone::Axis_Phi)), theta = deg(P(Cone::Axis_Theta));
                u1 = {abc[0] * std::cos(phi) * std::cos(theta), abc[1] * std::sin(phi) * std::cos(theta), -abc[2] * std::sin(theta)};
                u2 = {-abc[0] * std::sin(phi), abc[1] * std::cos(phi), 0.0f};
                u3 = {abc[0] * std::cos(phi) * std::sin(theta), abc[1] * std::sin(phi) * std::sin(theta), abc[2] * std::cos(theta)};
            }
            // The half angle psi splits the moment into a rotating part M sin(psi), shared by re
            // and im along two perpendicular axes, and a part M cos(psi) along the cone axis. At
            // psi = 90 the axial part vanishes; at psi = 0 nothing rotates.
            const float M = P(Cone::Mom), psi = deg(P(Cone::Phic));
            V3 t1{}, t2{}, t3{};
            for (int c = 0; c < 3; ++c) {
                t1[std::size_t(c)] = M * std::sin(psi) * u1[std::size_t(c)];
                t2[std::size_t(c)] = M * std::sin(psi) * u2[std::size_t(c)];
                t3[std::size_t(c)] = M * std::cos(psi) * u3[std::size_t(c)];
            }
            re = orth_apply(t1);
            im = orth_apply(t2);
            // The axial part is needed only where the zero vector was written in the header, which
            // is the case irf = 0.
            if (irf == 0) uni = orth_apply(t3);
        } else if (magnetic) {
            if (spherical) {
                re =
                    Spherical_Moment_To_Crystal(P(Moment::Rm), P(Moment::Rphi), P(Moment::Rtheta), orth, abc);
                im =
                    Spherical_Moment_To_Crystal(P(Moment::Im), P(Moment::Iphi), P(Moment::Itheta), orth, abc);
            }
            // Turns the signed vector number into an index of the stored list. With nvk = 4 and
            // the -k vectors stored, vek = -1 gives 3, the first of the second half; without them
            // it gives 2. A vek of 0 uses the first vector.
            K = vek == 0 ? 1 : vek > 0 ? vek : (minus_k ? nvk / 2 + std::abs(vek) : std::abs(vek) + 1);
        }
        if (K <= 0 || K > 384) K = 1;

        // 5. Images.
        std::vector<V3> images;
        for (int s = 1; s <= count; ++s) {
            const auto& op = g.Ops[std::size_t(s - 1)];
            V3 p = v;
            // Cone atoms are not moved by the operators. For type -5 every s gives the same p, and
            // the repeat test below leaves just the first.
            if (ajbt != 5) {
                for (int r = 0; r < 3; ++r) {
                    float x = op.Translation[std::size_t(r)];
                    for (int c = 0; c < 3; ++c) x += float(op.Rotation[std::size_t(r)][std::size_t(c)]) * v[std::size_t(c)];
                    p[std::size_t(r)] = x;
                }
            }
            // Into the cell, [0, 0.99999) on each axis, T the whole translation added. A coordinate in
            // [0.99999, 1) would go back and forth between the two bounds: it is taken as 0.
            V3 pr = p;
            V3 T{};
            for (int c = 0; c < 3; ++c) {
                float& x = pr[std::size_t(c)];
                // A non-finite coordinate is left as it is with T = 0, so it cannot spoil the
                // translation used in the phase.
                if (!std::isfinite(x)) continue;
                // Floor also handles negative values: -0.25 becomes 0.75 with T = 1, and 1.3
                // becomes 0.3 with T = -1.
                const float f = std::floor(x);
                x -= f;
                T[std::size_t(c)] = -f;
                if (x >= 0.99999f) {
                    x = 0.0f;
                    T[std::size_t(c)] -= 1.0f;
                }
            }
            // Repeats are dropped in magnetic phases and on primitive lattices; a non-magnetic
            // phase with centring keeps them here. The test uses p before folding, so images a
            // whole cell apart count as different.
            if (s > 1 && (magnetic || lattice->Count == 1) && Seen(images, p)) continue;
            images.push_back(p);
            // Numbers the images kept, not the operators: if operator 2 repeats operator 1,
            // operator 3 yields image 2.
            const int N = int(images.size());

            float phase = 0.0f;
            V3 rre = re, rim = im;
            if (magnetic) {
                const V3 k = kvec(K);
                // The phase picked up by moving the image into the cell: k = (0.5, 0, 0) and T =
                // (-1, 0, 0) give -0.5.
                const float kT = nvk == 0 ? 0.0f : k[0] * T[0] + k[1] * T[1] + k[2] * T[2];
                if (cone) {
                    const V3 k1 = kvec(1);
                    const float kp = nvk == 0 ? 0.0f : k1[0] * pr[0] + k1[1] * pr[1] + k1[2] * pr[2];
                    // Because pr = p + T and K is 1 for a cone, kT - kp amounts to -k.p. The
                    // folding therefore cancels out, and the phase depends on the position before
                    // folding.
                    phase = P(Cone::Phase) + P(Cone::MagPh) + (nvk == 0 ? 0.0f : kT) - kp;
                } else {
                    phase = kT + P(Moment::MagPh);
                    // R starts at zero and is filled only by a valid choice. A set number out of
                    // range, an operator beyond the row, or a code that is 0 or above 36 in size
                    // leaves it zero, and the image is written with zero moments.
                    Out_Mat3 R{};
                    if (mag == 0) {
                        R = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
                    } else if (mag >= 1 && mag <= nsets && s <= int(mag_rot[std::size_t(mag)].size())) {
                        phase += mag_phase[std::size_t(mag)][std::size_t(s - 1)];
                        const int c = mag_rot[std::size_t(mag)][std::size_t(s - 1)];
                        if (c != 0 && std::abs(c) <= 36) {
                            // The size of the code picks the table entry and its sign the factor:
                            // -3 takes the third matrix with all its elements negated.
                            const auto& m = Proper_Rotation_Table[std::size_t(std::abs(c) - 1)];
                            const float sign = c < 0 ? -1.0f : 1.0f;
                            for (int r = 0; r < 3; ++r)
                                for (int q = 0; q < 3; ++q) R[std::size_t(r)][std::size_t(q)] = sign * float(m[std::size_t(r)][std::size_t(q)]);
                        }
                    }
                    rre = Rotate_And_Translate(R, re, {0, 0, 0}, 0);
                    rim = Rotate_And_Translate(R, im, {0, 0, 0}, 0);
                }
            }

            // 6. The records of the image.
            auto atom_record = [&] {
                Put_Line(u, "ATOM " + label + " " + F(pr[0], 9, 5) + F(pr[1], 9, 5) + F(pr[2], 9, 5) +
                                F(P(Atom::Biso), 9, 5) + F(1.0f, 9, 5) + "     " + typ);
            };
            auto mkp = [&](int n, const V3& r1, const V3& i1, float ph_) {
                Put_Line(u, "MK_P " + Tessera::fmt_I(n, 3) + " " + F(r1[0], 9, 3) + F(r1[1], 9, 3) + F(r1[2], 9, 3) +
                                F(i1[0], 9, 3) + F(i1[1], 9, 3) + F(i1[2], 9, 3) + F(ph_, 9, 5));
            };
            // Vectors k and -k share one number in the file, as the header lists just one of each
            // pair: vek = -2 gives 2 and vek = 0 gives 1.
            const int vn = std::max(std::abs(vek), 1);
            if (magnetic && jdi == -1) {
                if (cone) {
                    atom_record();
                    if (irf == 0) {
                        mkp(1, uni, {0, 0, 0}, 0.0f);
                        mkp(2, rre, rim, phase);
                    } else {
                        mkp(vn, rre, rim, phase);
                    }
                } else {
                    // An atom entry for a second or later vector writes only its moment, without
                    // repeating the position.
                    if (std::abs(vek) <= 1) atom_record();
                    mkp(vn, rre, rim, phase);
                }
            } else if (magnetic) {
                line = label + " " + typ + Tessera::fmt_I(mag, 3) + " " + Tessera::fmt_I(vek, 2) + " ";
                for (float x : {pr[0], pr[1], pr[2], P(Atom::Biso), 1.0f}) line += F(x, 8, 5);
                for (float x : rre) line += F(x, 8, 3);
                Put_Line(u, line);
                line = std::string(16, ' ');
                for (int c = 1; c <= 8; ++c) line += F(Codeword(st, a, c), 8, 2);
                Put_Line(u, line);
                line.clear();
                for (float x : rim) line += F(x, 8, 3);
                for (int c = Atom::B11; c <= Atom::B33; ++c) line += F(P(c), 8, 3);
                Put_Line(u, line + F(phase, 8, 5));
                line.clear();
                // Column 12 is written last, in the place where the line above has the phase, so
                // this list must not be sorted.
                for (int c : {9, 10, 11, 13, 14, 15, 12}) line += F(Codeword(st, a, c), 8, 2);
                Put_Line(u, line);
            } else if (jdi == -1) {
                // A phase without magnetic atoms: its atoms with zero moments.
                atom_record();
                mkp(vn, {0, 0, 0}, {0, 0, 0}, 0.0f);
            } else {
                std::string nm = label.substr(0, std::max<std::size_t>(trimmed.size(), 1)) + "_" + std::to_string(N);
                // Padding to ten before cutting to eight gives a name field of fixed width: "Fe1"
                // as image 2 becomes "Fe1_2" and three blanks. The coordinates that follow are the
                // unfolded ones.
                nm.resize(10, ' ');
                Put_Line(u, nm.substr(0, 8) + " " + F(p[0], 8, 5) + F(p[1], 8, 5) + F(p[2], 8, 5));
            }
        }

        // 8. The whole cell: inversion images, then the centring translations.
        if (!magnetic && std::abs(jdi) == 2) {
            auto add = [&](V3 q) {
                for (int c = 0; c < 3; ++c) {
                    // Moves each coordinate by at most one cell, which suits a negated or centred
                    // position: 0.3 negated gives -0.3 and is stored as 0.7.
                    if (q[std::size_t(c)] >= 0.99999f) q[std::size_t(c)] -= 1.0f;
                    if (q[std::size_t(c)] < 0.0f) q[std::size_t(c)] += 1.0f;
                }
                if (Seen(images, q)) return;
                images.push_back(q);
                std::string nm = label.substr(0, std::max<std::size_t>(trimmed.size(), 1)) + "_" + std::to_string(images.size());
                nm.resize(10, ' ');
                Put_Line(u, nm.substr(0, 8) + " " + F(q[0], 8, 5) + F(q[1], 8, 5) + F(q[2], 8, 5));
            };
            // n0 fixes the range before images grows, so added images are not expanded again in
            // the same pass. It is taken anew after the inversion so that the centring also acts
            // on the inverted images: 4 general positions become 8, and with two centring entries
            // 16.
            std::size_t n0 = images.size();
            if (Ph.Cen(ph) == 2) {
                for (std::size_t i = 0; i < n0; ++i) add({-images[i][0], -images[i][1], -images[i][2]});
                n0 = images.size();
            }
            for (int c = 2; c <= lattice->Count; ++c) {
                const auto& t = lattice->Centring[std::size_t(c - 1)];
                for (std::size_t i = 0; i < n0; ++i) add({images[i][0] + t[0], images[i][1] + t[1], images[i][2] + t[2]});
            }
        }
    }
    Tessera::close_unit(u);
}

} // namespace refine
