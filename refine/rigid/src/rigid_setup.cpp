// The set-up of the rigid groups of a phase: group records from the labels and the first atoms'
// columns, atoms regenerated from the group parameters, the derivatives of every group atom's position
// by the group parameters, the free atoms' Uij turned into betas, and the listings of listed groups.
#include "math/suite_version.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "atoms/rotations.hpp"
#include "cell/polar_coordinates.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/rigid/rigid_internal.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

using namespace rigid_detail;

namespace {

// Atoms are numbered from 1, hence the extra element. The arrays grow together and never shrink
// here, so the length of Atom_Symbol stands for all of them.
void size_atom_arrays(Rigid_Group_State& rs, int nats) {
    const std::size_t n = static_cast<std::size_t>(nats) + 1;
    if (rs.Atom_Symbol.size() < n) {
        rs.Atom_Symbol.resize(n, "  ");
        rs.Atom_Group_Flag.resize(n, 0);
        rs.Atom_Group.resize(n, 0);
        rs.Atom_Cartesian.resize(n, Vec3r{});
        rs.Atom_Internal.resize(n, Vec3r{});
        rs.Atom_Jacobian.resize(n);
    }
}

} // namespace

// The state is made on first use and its arrays are fitted to the current NATS at each call, so a
// caller that goes through here can index them by any atom number up to NATS.
Rigid_Group_State& Rigid_State(Engine_State& st) {
    if (!st.Rigid) st.Rigid = std::make_shared<Rigid_Group_State>();
    size_atom_arrays(*st.Rigid, st.Dims.NATS);
    return *st.Rigid;
}

namespace rigid_detail {

// The nine elements lie column by column from index 1: row 2, column 1 (counted from 0) is read at
// 1 + 2 + 3 = 6.
Mat3r phase_matrix(const Engine_State& st, int ph, bool to_cartesian) {
    Mat3r m{};
    const auto& a = to_cartesian ? st.Ph.Phase_Cr_Orth : st.Ph.Phase_Orth_Cr;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = a(1 + r + 3 * c, ph);
    return m;
}

// Angles are in radians. The matrix and its three derivatives are all computed from theta, phi and
// chi as they stand, so this has to run again after any of the angles changes.
void orientation(Rigid_Group& g) {
    const double ct = std::cos(g.theta), st = std::sin(g.theta), cp = std::cos(g.phi), sp = std::sin(g.phi);
    const double cc = std::cos(g.chi), sc = std::sin(g.chi);
    // The columns of the frame are the unit vectors of growing theta, growing phi and the axis
    // itself, (cp st, sp st, ct). Chi is applied first, as a turn about the local z axis, so it
    // leaves the group's axis where theta and phi put it.
    g.Group_Frame = {{{cp * ct, -sp, cp * st}, {sp * ct, cp, sp * st}, {-st, 0.0, ct}}};
    g.Chi_Rotation = {{{cc, -sc, 0.0}, {sc, cc, 0.0}, {0.0, 0.0, 1.0}}};
    g.Orientation_Matrix = mul(g.Group_Frame, g.Chi_Rotation);
    // dC/dtheta, column by column from C = [[cc cp ct - sc sp, -cc sp - cp ct sc, cp st], ...].
    g.dC_dtheta = {{{-cc * cp * st, cp * st * sc, cp * ct}, {-cc * st * sp, st * sc * sp, sp * ct}, {-cc * ct, sc * ct, -st}}};
    // The last row is zero because a turn by phi about the Cartesian z axis leaves z components
    // unchanged.
    g.dC_dphi = {{{-cc * sp * ct - sc * cp, -cc * cp + sp * ct * sc, -sp * st},
                  {cc * ct * cp - sp * sc, -cc * sp - ct * sc * cp, cp * st},
                  {0.0, 0.0, 0.0}}};
    // The last column is zero because chi turns about the group's own axis, which is the third
    // column of C.
    g.dC_dchi = {{{-sc * cp * ct - cc * sp, sc * sp - cp * ct * cc, 0.0},
                  {-sc * ct * sp + cp * cc, -sc * cp - ct * cc * sp, 0.0},
                  {sc * st, cc * st, 0.0}}};
}

// Takes r, theta (from z) and phi (from x towards y): (2, pi/2, 0) gives (2, 0, 0).
Vec3r local_vector(const Vec3r& sph) {
    const double r = sph[0], t = sph[1], p = sph[2];
    return {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
}

// Inverse of local_vector, with theta in 0 to pi and phi in -pi to pi. A vector with no length has
// no direction and gives three zeros; one along z has no phi and gets 0.
Vec3r spherical(const Vec3r& v) {
    const double r = std::sqrt(dot(v, v));
    if (r < 1e-12) return {0.0, 0.0, 0.0};
    // Rounding can take the ratio just past 1, where acos would return NaN; the clamp prevents
    // that.
    const double t = std::acos(std::clamp(v[2] / r, -1.0, 1.0));
    const double p = (std::abs(v[0]) < 1e-12 && std::abs(v[1]) < 1e-12) ? 0.0 : std::atan2(v[1], v[0]);
    return {r, t, p};
}

// Derivatives of the local Cartesian vector by the atom's three internal columns, one vector for
// each column. The argument is the raw columns in their own kind, not Atom_Internal, which
// internal_from_columns has already turned into spherical form.
std::array<Vec3r, 3> kind_jacobian(int kind, const Vec3r& c) {
    if (kind == 1) return {Vec3r{1, 0, 0}, Vec3r{0, 1, 0}, Vec3r{0, 0, 1}};
    // Cylindrical columns are rho, phi and z.
    if (kind == 2) {
        const double rho = c[0], p = c[1];
        return {Vec3r{std::cos(p), std::sin(p), 0}, Vec3r{-rho * std::sin(p), rho * std::cos(p), 0}, Vec3r{0, 0, 1}};
    }
    const double r = c[0], t = c[1], p = c[2];
    return {Vec3r{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)},
            Vec3r{r * std::cos(t) * std::cos(p), r * std::cos(t) * std::sin(p), -r * std::sin(t)},
            Vec3r{-r * std::sin(t) * std::sin(p), r * std::sin(t) * std::cos(p), 0}};
}

// Brings the three coordinate kinds to one spherical form, so that later steps need only
// local_vector. Kind 1 is Cartesian and kind 2 cylindrical: (2, pi/2, 1) stands for the point (0,
// 2, 1). Other kinds pass unchanged, as already spherical.
Vec3r internal_from_columns(int kind, const Vec3r& c) {
    if (kind == 1) return spherical(c);
    if (kind == 2) return spherical(Vec3r{c[0] * std::cos(c[1]), c[0] * std::sin(c[1]), c[2]});
    return c;
}

// Callers rely on this never returning and do no clean-up of their own. It leaves by an exception,
// so destructors on the way out still run; Rigid_Atom_Positions needs that to put its columns
// back.
[[noreturn]] void stop(Engine_State& st, std::initializer_list<std::string> lines, const std::string& text) {
    for (const auto& l : lines) {
        Write_Message_Line(st.Msg, l);
        if (Tessera::unit_connected(Run_Unit::Listing)) Tessera::write_record(Run_Unit::Listing, l);
    }
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

std::string where(const Engine_State& st, int atom, int ph) {
    std::string file = Job_Code(st.Pat).trimmed();
    file = file.empty() ? std::string("the control file") : file + ".pcr";
    return "   (atom " + st.At.Atom_Label(atom).trimmed() + " of phase " + std::to_string(ph) + " in " + file + ")";
}

void both(Engine_State& st, const std::string& line) {
    Write_Message_Line(st.Msg, line);
    if (Tessera::unit_connected(Run_Unit::Listing)) Tessera::write_record(Run_Unit::Listing, line);
}
void listing(const std::string& line) {
    if (Tessera::unit_connected(Run_Unit::Listing)) Tessera::write_record(Run_Unit::Listing, line);
}

// Groups are numbered through the phases, so the groups of phase ph start at this count plus one.
// It is recounted from the labels and P6 rather than taken from the group state, and so also holds
// when the pass works on an empty scratch state. With 3 atoms numbered 1 in phase 1, phase 2
// starts at group 4.
int group_offset(Engine_State& st, int ph, int* molecules) {
    int groups = 0, mols = 0, off = 0;
    for (int p = 1; p < ph; ++p) {
        const int nat = std::max(0, st.Ph.Nat(p));
        // Phases of another type add no groups, but their atoms still move the offset below;
        // otherwise the labels of later phases would be read from the wrong place.
        if (std::abs(st.Ph.Jbt(p)) == 4)
            for (int u = off + 1; u <= off + nat; ++u) {
                std::string s;
                int flag = 0;
                Split_Label(st.At.Atom_Label(u).view(), s, flag);
                if (flag != 1) continue;
                ++groups;
                if (std::abs(std::lround(st.At.Atom_Par(u, Molecule::P6))) == 4) ++mols;
            }
        off += nat;
    }
    if (molecules) *molecules = mols;
    return groups;
}

} // namespace rigid_detail

namespace {

// Compared with the atom count of a single phase.
constexpr int Max_Atoms = 830;
// Compared with the running group number, which includes the groups of earlier phases.
constexpr int Max_Groups = 89;
// This is 2 pi squared, the factor between U and beta.
constexpr double Two_Pi2 = 19.739208802178716;

// Written once for each group state, however many phases or cycles call the set-up.
void banner(Engine_State& st, Rigid_Group_State& rs) {
    if (rs.Banner_Written) return;
    rs.Banner_Written = true;
    const std::string text = "        Rigid-body-constraints / TLS option  Version " TESSERA_SUITE_VERSION;
    Write_Message_Line(st.Msg, " ");
    Write_Message_Line(st.Msg, text);
    Write_Message_Line(st.Msg, " ");
    Write_Message_Line(st.Msg, "    " + std::string(72, '='));
    listing("");
    listing(text);
    listing("");
    listing("    " + std::string(72, '='));
    listing("");
}

// One file serves the run: after the first successful opening the later phases return at once.
// With job "abc" and phase 2 it is "abc2.ort" on unit 141. A failed opening sets no flag, so the
// next call tries again.
void open_orientation_file(Engine_State& st, Rigid_Group_State& rs, int ph) {
    if (rs.Ort_Closed || rs.Ort_Open) return;
    const std::string job = Job_Code(st.Pat).trimmed();
    if (job.empty()) return;
    const int unit = 139 + ph;
    if (Tessera::open_unit(unit, job + std::to_string(ph) + ".ort", Tessera::Unit_Action::Write) != 0) return;
    rs.Ort_Open = true;
    rs.Ort_Unit = unit;
}

// The group's option and its decimals from P6; M = 0 is a standard group and P6 becomes 1.
void option_of(Engine_State& st, int i, int& M, int& d) {
    // This is a reference: the changes to p6 below go into the atom's column and are seen by the
    // next set-up.
    float& p6 = st.At.Atom_Par(i, Molecule::P6);
    // Dropping the sign switches the listing off, since a negative option is what asks for it.
    if (std::abs(st.Ctl.ICRYG) >= 2) p6 = std::fabs(p6);
    M = static_cast<int>(std::lround(p6));
    if (M == 0) {
        M = 1;
        p6 = 1.0f;
    }
    // P6 = -2.03 gives M = -2 and d = 3. M is the nearest integer, so the decimals have to stay
    // below .50: 2.60 would be read as option 3 with 40. Rounding the product absorbs the float
    // error of the subtraction.
    d = std::abs(static_cast<int>(std::lround((p6 - static_cast<float>(M)) * 100.0f)));
}

// One walk through the nat atoms of phase ph, which are numbered first + 1 to first + nat. The
// full form places atoms, then builds derivatives and listings; the quiet form stops after
// placing. rs may be the engine's state or a scratch one, so methods here should go through rs and
// not through st.Rigid.
struct Setup_Pass {
    Engine_State& st;
    Rigid_Group_State& rs;
    int n, ph, nat, first;
    bool quiet;
    bool place_tls = false; // quiet, but TLS groups place their atoms too
    // Set by new_group when an option is negative; second_pass prints the phase heading if it is.
    bool listed = false;
    // First free parameter slot for the next TLS group of this phase. Slots are handed out in the
    // order of the groups, so reordering TLS groups changes which tensors each one gets.
    int tls_start = Prof::Further_Base;
    // P turns crystal coordinates into Cartesian ones and F turns them back. Both are zero until
    // the caller fills them, which has to happen before run().
    Mat3r P{}, F{};

    // Group numbers start at 1, the vector at 0. new_group can resize the vector, so a reference
    // obtained here does not outlive the opening of another group.
    Rigid_Group& group(int g) { return rs.Groups[static_cast<std::size_t>(g - 1)]; }
    float& col(int i, int c) { return st.At.Atom_Par(i, c); }
    Vec3r cols(int i, int c) { return {col(i, c), col(i, c + 1), col(i, c + 2)}; }

    // The decimals of P6 name the main group and P16 names the reference atoms: 12.05 means atom
    // 12 first and atom 5 second, 12.00 means no second atom. The satellite's origin is the first
    // reference atom, and its axis comes from the pair or from the main group.
    void satellite(Rigid_Group& g, int gno, int d, int i, int off) {
        g.Main_Group = d;
        const float p16 = col(i, Molecule::P16);
        g.Ref_Atom_1 = static_cast<int>(std::lround(p16));
        g.Ref_Atom_2 = static_cast<int>(std::lround((p16 - static_cast<float>(g.Ref_Atom_1)) * 100.0f));
        // P16 = 12.60 rounds to 13 and leaves -40, so a second atom written with decimals of .50
        // or more ends here.
        if (g.Ref_Atom_2 < 0)
            stop(st, {" => The satellite group No" + Tessera::fmt_I(gno, 2) + " has a negative second reference atom",
                      where(st, i, ph)},
                 " Satellite group with a wrong reference atom");
        // The main group's angles and the reference positions are read below, so that group has to
        // have been set up earlier in this walk.
        if (g.Main_Group >= gno) stop(st, {where(st, i, ph)}, "Put Main Group before its satellites");
        // count is the running group number, raised at each atom numbered 1. The first reference
        // atom is accepted if it lies in the stretch of atoms where that number equals the main
        // group's.
        int count = off, found = 0;
        for (int j = 1; j <= nat; ++j) {
            const int a = first + j;
            if (rs.Atom_Group_Flag[static_cast<std::size_t>(a)] == 1) ++count;
            if (count == g.Main_Group && a == g.Ref_Atom_1) {
                found = a;
                break;
            }
        }
        // The second reference atom is tested for its range alone; it need not belong to the main
        // group, and satellite_geometry handles both cases.
        if (found == 0 || (g.Ref_Atom_2 != 0 && (g.Ref_Atom_2 < 1 || g.Ref_Atom_2 > st.Dims.NATS)))
            stop(st, {" => The satellite group No" + Tessera::fmt_I(gno, 2) + " has not a reference group",
                      "   or the reference group is not correct", where(st, i, ph)},
                 " Satellite group without ref. group");
        // Reference atoms placed earlier in this walk already carry their new positions in the
        // columns, so the satellite follows its main group within the same pass. Its origin
        // columns are overwritten with that position.
        g.Ref_Pos_1 = cols(g.Ref_Atom_1, Atom::X);
        for (int c = 0; c < 3; ++c) col(i, Molecule::X0 + c) = static_cast<float>(g.Ref_Pos_1[c]);
        const Rigid_Group& m = group(g.Main_Group);
        if (g.Ref_Atom_2 != 0) {
            g.Ref_Pos_2 = cols(g.Ref_Atom_2, Atom::X);
            // The difference is taken in Cartesian space, since angles between crystal coordinates
            // mean nothing in an oblique cell. The axis points from the second reference atom to
            // the first.
            const Vec3r s = spherical(mul(P, sub(g.Ref_Pos_1, g.Ref_Pos_2)));
            g.theta = s[1];
            g.phi = s[2];
        } else {
            // With one reference atom there is no bond to define an axis, so the satellite stays
            // parallel to its main group and turns with it.
            g.theta = m.theta;
            g.phi = m.phi;
        }
        col(i, Molecule::Theta) = static_cast<float>(g.theta);
        col(i, Molecule::Phi) = static_cast<float>(g.phi);
        // Chi is the one angle a satellite keeps as its own parameter; theta and phi are derived
        // anew at each set-up.
        g.chi = col(i, Molecule::Chi);
    }

    // Called for an atom numbered 1. The label split of run() has to be complete by then, because
    // the symbol is taken from it and satellite() counts the flags of the phase.
    void new_group(int i, int& gno, int off) {
        ++gno;
        if (gno > Max_Groups)
            stop(st, {"  Number of groups greater than maximum: " + Tessera::fmt_I(Max_Groups + 1, 3)},
                 "  Number of groups greater than maximum: " + Tessera::fmt_I(Max_Groups + 1, 3));
        // The vector only grows, which keeps the records of the other phases in place.
        if (rs.Groups.size() < static_cast<std::size_t>(gno)) rs.Groups.resize(static_cast<std::size_t>(gno));
        Rigid_Group& g = group(gno);
        // A fresh record is needed at each set-up: the mass and centre of mass are accumulated
        // atom by atom in run() and would otherwise carry on from the previous pass.
        g = Rigid_Group{};
        g.Group_Symbol = rs.Atom_Symbol[static_cast<std::size_t>(i)];
        g.First_Atom = i;
        g.Phase = ph;
        int M = 1, d = 0;
        option_of(st, i, M, d);
        g.Group_Option = M;
        g.IPG = d;
        if (M < 0) listed = true;
        const int am = std::abs(M);
        // The quiet form neither rejects unknown options nor reads TLS tensors, and it leaves the
        // columns of three-point groups as they are.
        if (quiet) {
            if (am == 1 || (am == 5 && place_tls))
                g.chi = col(i, Molecule::Chi);
            else if (am == 2) satellite(g, gno, d, i, off);
            else if (am == 4) rs.Molecule_List.push_back({i, 0});
            // For a satellite these columns were written by satellite() just above, so the reading
            // gives its derived angles in float precision.
            g.theta = col(i, Molecule::Theta);
            g.phi = col(i, Molecule::Phi);
        } else {
            switch (am) {
            case 1:
            case 5:
                g.chi = col(i, Molecule::Chi);
                if (am == 5) tls_values(g, gno, i);
                g.theta = col(i, Molecule::Theta);
                g.phi = col(i, Molecule::Phi);
                break;
            case 2: satellite(g, gno, d, i, off); break;
            case 3: {
                // Three points define the frame: the first atom's position, the point in its
                // internal columns and the point in its origin columns. The last one also serves
                // as the group's origin.
                TSML_Geometry::Mat3 a{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) a[r][c] = static_cast<float>(P[r][c]);
                const TSML_Geometry::Vec3 p1{col(i, Atom::X), col(i, Atom::Y), col(i, Atom::Z)},
                    p2{col(i, Molecule::Internal_1), col(i, Molecule::Internal_2),
                       col(i, Molecule::Internal_3)},
                    p3{col(i, Molecule::X0), col(i, Molecule::Y0), col(i, Molecule::Z0)};
                float phi = 0, theta = 0, chi = 0;
                TSML_Geometry::Mat3 frame{};
                // The error flag is shared state that outlives a call, so an old error has to be
                // cleared before the test below can mean anything.
                TSML_Geometry::Reset_Geometry_Error();
                TSML_Geometry::Orientation_From_Points(p1, p2, p3, a, phi, theta, chi, &frame);
                if (TSML_Geometry::Err_Geometry.Err_Flag)
                    stop(st, {" => Group No" + Tessera::fmt_I(gno, 2) + ": coincident or collinear reference points",
                              where(st, i, ph)},
                         " Three-point group without a frame");
                g.theta = theta;
                g.phi = phi;
                g.chi = chi;
                // run() needs this frame to express the atoms' given positions as local
                // coordinates.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) g.Three_Point_Frame[r][c] = frame[r][c];
                col(i, Molecule::Theta) = theta;
                col(i, Molecule::Phi) = phi;
                col(i, Molecule::Chi) = chi;
                // The group becomes a standard one for later set-ups, because its angles and
                // internal coordinates are now in the columns. The sign is kept, so -3 turns into
                // -1 and stays listed. Group_Option still holds 3 or -3, and the rest of this pass
                // works from that.
                col(i, Molecule::P6) = col(i, Molecule::P6) < 0.0f ? -1.0f : 1.0f;
                break;
            }
            case 4:
                // The pair holds the molecule's first atom and its number of atoms; run() raises
                // the second as it meets them.
                rs.Molecule_List.push_back({i, 0});
                g.theta = col(i, Molecule::Theta);
                g.phi = col(i, Molecule::Phi);
                g.chi = col(i, Molecule::Chi);
                break;
            default:
                stop(st, {" => Group No" + Tessera::fmt_I(gno, 2) + " unknown option", where(st, i, ph)},
                     " abs(P6) must be equal to: 1, 2, 3, 4 OR 5");
            }
        }
        orientation(g);
        // The origin is in crystal coordinates, unlike the local vectors, which are Cartesian.
        g.Group_Origin = am == 2 ? g.Ref_Pos_1 : cols(i, Molecule::X0);
    }

    // Copies the tensors of a TLS group out of the profile parameters and moves on to the next
    // block of slots.
    void tls_values(Rigid_Group& g, int gno, int i) {
        g.TLS_Flag = 1;
        const int mpar = st.PP.Prof_Par.extent(2);
        // The whole block is checked before anything is read. The limit is the array's extent or
        // 1800, whichever is smaller.
        if (tls_start + Prof::Tls_Group_Slots > std::min(mpar, 1800)) {
            const std::string l =
                "==> Dimension of MPAR = " + Tessera::fmt_I(std::min(mpar, 1800), 4) +
                " too low ! Dimension required : " + Tessera::fmt_I(tls_start + Prof::Tls_Group_Slots, 4);
            stop(st, {l, where(st, i, ph)}, "Dimension out of range with TLS option");
        }
        g.TLS_Slot = tls_start;
        auto& pp = st.PP.Prof_Par;
        for (int t = 0; t < 6; ++t) g.T[t] = pp(ph, tls_start + Prof::Tls_T + t, n);
        for (int t = 0; t < 6; ++t) g.L[t] = pp(ph, tls_start + Prof::Tls_L + t, n);
        for (int t = 0; t < 9; ++t) g.S[t] = pp(ph, tls_start + Prof::Tls_S + t, n);
        // The trace of S is zero: S22 follows S11 and S33.
        g.S[1] = -(g.S[0] + g.S[2]);
        // The dependent element is written back so that the parameter array agrees with the
        // record: S11 = 0.2 and S33 = -0.05 give S22 = -0.15, whatever was entered.
        pp(ph, tls_start + Prof::Tls_S + 1, n) = static_cast<float>(g.S[1]);
        tls_start += Prof::Tls_Group_Slots;
        (void)gno;
    }

    // The labels of the whole phase are split first and the atoms are then placed in order, groups
    // being opened on the way. Derivatives and listings come last, since they need the finished
    // positions, masses and centres.
    void run() {
        int mol_off = 0;
        const int off = group_offset(st, ph, &mol_off);
        // Molecules of later phases are dropped: the list is rebuilt for this phase.
        rs.Molecule_List.resize(static_cast<std::size_t>(mol_off));
        int gno = off;
        for (int k = 1; k <= nat; ++k) {
            const int i = first + k;
            std::string s;
            int flag = 0;
            Split_Label(st.At.Atom_Label(i).view(), s, flag);
            rs.Atom_Symbol[static_cast<std::size_t>(i)] = s;
            rs.Atom_Group_Flag[static_cast<std::size_t>(i)] = flag;
            // jacobians() appends to these lists, so they start empty at each pass. A quiet pass
            // empties them and does not fill them again.
            rs.Atom_Jacobian[static_cast<std::size_t>(i)].clear();
        }
        for (int k = 1; k <= nat; ++k) {
            const int i = first + k;
            const std::size_t ui = static_cast<std::size_t>(i);
            const int flag = rs.Atom_Group_Flag[ui];
            // A free atom keeps its own position. It does not close the group before it: the next
            // numbered atom still goes to that group.
            if (flag == 0) {
                rs.Atom_Group[ui] = 0;
                if (!quiet) rs.Atom_Cartesian[ui] = mul(P, cols(i, Atom::X));
                continue;
            }
            // Number 1 is the one number with a meaning here; the others need not be consecutive
            // or unique, they just have to be non-zero.
            if (flag == 1) new_group(i, gno, off);
            // A numbered atom came before any atom numbered 1 of this phase, for example a phase
            // that begins with "C2".
            if (gno <= off)
                stop(st, {" => Atom " + st.At.Atom_Label(i).trimmed() + " belongs to no group", where(st, i, ph)},
                     "  Atoms in a group must have the same label");
            rs.Atom_Group[ui] = gno;
            Rigid_Group& g = group(gno);
            // This catches a group whose atom 1 is absent, as its atoms would otherwise join the
            // group before it.
            if (rs.Atom_Symbol[ui] != g.Group_Symbol)
                stop(st, {" =>PB : Atoms in a group must have the same label i.e \"" + g.Group_Symbol + "\"",
                          where(st, i, ph)},
                     "  Atoms in a group must have the same label");
            const int am = std::abs(g.Group_Option);
            const int kind = st.At.Mag(i);
            if (am == 3 && !quiet) {
                // Undoes the placement: the offset from the origin goes to Cartesian space and
                // then into the group's frame by the transposed matrix. The atom's position
                // columns still hold the input here and are overwritten further down.
                const Vec3r w = mul_t(g.Three_Point_Frame,
                                      mul(P, sub(cols(i, Atom::X), cols(g.First_Atom, Molecule::X0))));
                rs.Atom_Internal[ui] = spherical(w);
                for (int c = 0; c < 3; ++c)
                    col(i, Molecule::Internal_1 + c) = static_cast<float>(rs.Atom_Internal[ui][c]);
                // The internal columns now hold spherical values, so the kind has to say so;
                // kind_jacobian would otherwise read them as Cartesian or cylindrical.
                st.At.Mag(i) = 0;
            } else if (am == 4) {
                // The atoms of a molecule are only counted here; they get neither a position nor
                // derivatives in this pass.
                rs.Molecule_List.back()[1] += 1;
                continue;
            } else if (am == 1 || am == 2 || (am == 5 && (!quiet || place_tls))) {
                if (!quiet && (kind < 0 || kind > 2))
                    stop(st, {" => Atom " + st.At.Atom_Label(i).trimmed() + " of group No" + Tessera::fmt_I(gno, 2) +
                                  " has coordinate kind " + std::to_string(kind) + " (0, 1 or 2 expected)",
                              where(st, i, ph)},
                         " Rigid-group atom with an unknown coordinate kind");
                rs.Atom_Internal[ui] = internal_from_columns(kind, cols(i, Molecule::Internal_1));
            } else {
                continue; // quiet set-up: three-point and TLS groups keep their atoms
            }
            // Position: origin + F C v.
            const Vec3r v = local_vector(rs.Atom_Internal[ui]);
            // The offset is Cartesian and has to pass through F before it can be added to the
            // origin.
            const Vec3r cart = mul(g.Orientation_Matrix, v);
            // For a group atom this is the offset from the group's origin, while for a free atom
            // the same array holds the full Cartesian position.
            if (!quiet) rs.Atom_Cartesian[ui] = cart;
            const Vec3r x = add(g.Group_Origin, mul(F, cart));
            for (int c = 0; c < 3; ++c) col(i, Atom::X + c) = static_cast<float>(x[c]);
            // A quiet pass has done its work once the columns hold the position.
            if (quiet) continue;
            // Centre of mass of the group (or, for a satellite, of its main group).
            Rigid_Group& cg = am == 2 ? group(g.Main_Group) : g;
            // Decimals of .01 in P6 ask for the centre of mass; with other values the centre stays
            // at the record's initial value.
            if (cg.IPG == 1) {
                std::string sym = st.At.Atom_Typ(i).str().substr(0, 2);
                float m = 0.0f;
                int err = 0;
                Element_Mass(sym, m, err);
                if (err != 0)
                    stop(st, {" => Undefined atom : " + st.At.Atom_Typ(i).str() + " in centre of mass calculations",
                              where(st, i, ph)},
                         " Problem with IPG=1 option");
                // A running mean weighted by mass: carbon (12.01) at 0 followed by oxygen (16.0)
                // at 1.2 gives 19.2 / 28.01 = 0.685. The mass is added after the loop, since all
                // three components need the old total.
                for (int c = 0; c < 3; ++c)
                    cg.Centre_Of_Mass[c] = (cg.Centre_Of_Mass[c] * cg.Group_Mass + cart[c] * m) / (cg.Group_Mass + m);
                cg.Group_Mass += m;
            }
        }
        // gno began at off, so the difference is the number of groups in this phase alone.
        rs.Phase_Groups[static_cast<std::size_t>(ph)] = gno - off;
        rs.Phase_Molecules[static_cast<std::size_t>(ph)] = static_cast<int>(rs.Molecule_List.size()) - mol_off;
        if (quiet) return;
        // The derivatives have to wait for the end of the walk, because a group's centre of mass
        // is final only after its last atom and those of its satellites.
        jacobians(off, gno);
        second_pass(off, gno);
    }

    // The TLS reference of a group atom: the group whose tensors it uses, and r (Cartesian).
    const Rigid_Group* tls_group(const Rigid_Group& g) {
        // A null result means that no tensors act on the atom; jacobians() then leaves the
        // derivative of the TLS vector at zero.
        if (g.TLS_Flag == 1) return &g;
        // A satellite borrows the tensors of its main group. The search goes one level up and no
        // further.
        if (std::abs(g.Group_Option) == 2 && g.Main_Group >= 1 && group(g.Main_Group).TLS_Flag == 1)
            return &group(g.Main_Group);
        return nullptr;
    }

    // Cartesian position and TLS vector of a satellite atom for given main-group angles.
    void satellite_geometry(const Rigid_Group& s, const Rigid_Group& m, const Vec3r& mangles, int i, Vec3r& pos,
                            Vec3r& r) {
        // Trial angles go into a copy, so the main group's record is not touched by the
        // differences taken in jacobians().
        Rigid_Group mg = m;
        mg.theta = mangles[0];
        mg.phi = mangles[1];
        mg.chi = mangles[2];
        orientation(mg);
        // A reference atom inside the main group is rebuilt from its internal coordinates and the
        // trial angles, because its columns still show the unshifted position. Other atoms do not
        // move with the group and are read from their columns.
        auto ref_pos = [&](int a) {
            const std::size_t ua = static_cast<std::size_t>(a);
            if (rs.Atom_Group[ua] == s.Main_Group && rs.Atom_Group_Flag[ua] != 0)
                return add(mul(P, m.Group_Origin), mul(mg.Orientation_Matrix, local_vector(rs.Atom_Internal[ua])));
            return mul(P, cols(a, Atom::X));
        };
        const Vec3r r1 = ref_pos(s.Ref_Atom_1);
        Rigid_Group sg = s;
        // Repeats the choice made in satellite(): the axis comes from the two reference atoms if
        // there is a second one, and from the main group's angles otherwise. The two places have
        // to stay in step, or the derivatives would belong to another geometry.
        if (s.Ref_Atom_2 != 0) {
            const Vec3r sp = spherical(sub(r1, ref_pos(s.Ref_Atom_2)));
            sg.theta = sp[1];
            sg.phi = sp[2];
        } else {
            sg.theta = mg.theta;
            sg.phi = mg.phi;
        }
        orientation(sg);
        const Vec3r off_j = mul(sg.Orientation_Matrix, local_vector(rs.Atom_Internal[static_cast<std::size_t>(i)]));
        pos = add(r1, off_j);
        // The vector runs from the main group's centre of mass to the atom, with both reference
        // position and offset counted from that group's origin.
        r = sub(add(sub(r1, mul(P, m.Group_Origin)), off_j), m.Centre_Of_Mass);
    }

    // Fills each atom's list with entries that name a parameter by atom and column and give the
    // change of the Cartesian position and of the TLS vector. Internal_1 and the angles have to be
    // final, and the lists empty, when this starts.
    void jacobians(int off, int glast) {
        for (int k = 1; k <= nat; ++k) {
            const int i = first + k;
            const std::size_t ui = static_cast<std::size_t>(i);
            const int gno = rs.Atom_Group[ui];
            if (rs.Atom_Group_Flag[ui] == 0 || gno <= off) continue;
            const Rigid_Group& g = group(gno);
            const int am = std::abs(g.Group_Option);
            // The positions of a molecule are not known in this pass, so there is nothing to
            // differentiate yet.
            if (am == 4) continue; // molecules: after their update
            auto& J = rs.Atom_Jacobian[ui];
            const Rigid_Group* tg = tls_group(g);
            const Vec3r v = local_vector(rs.Atom_Internal[ui]);
            // A satellite is carried by its main group, so these derivatives are filed under the
            // main group's first atom, where that group's parameters are.
            const int f = am == 2 ? group(g.Main_Group).First_Atom : g.First_Atom;
            for (int c = 0; c < 3; ++c) {
                // The position contains P times the origin, so its derivative by one crystal
                // coordinate is that column of P. The TLS vector is a difference within the group
                // and does not change when the group is shifted.
                J.push_back({f, Molecule::X0 + c, {P[0][c], P[1][c], P[2][c]}, {}});
            }
            const Mat3r& C = g.Orientation_Matrix;
            if (am != 2) {
                // v - local centre of mass: the TLS vector turns with the group.
                const Vec3r vr = sub(v, mul_t(C, g.Centre_Of_Mass));
                // The order of the matrices and of the column numbers in colm has to agree: theta,
                // phi, chi.
                const Mat3r* dC[3] = {&g.dC_dtheta, &g.dC_dphi, &g.dC_dchi};
                const int colm[3] = {7, 8, 15};
                for (int a = 0; a < 3; ++a)
                    J.push_back({f, colm[a], mul(*dC[a], v), tg ? mul(*dC[a], vr) : Vec3r{}});
            } else {
                // A main-group angle reaches the satellite through the reference atoms, the axis
                // they define and its own frame. Central differences replace the long chain of
                // derivatives: the geometry is built at plus and minus h and the difference
                // divided by 2h.
                const Rigid_Group& m = group(g.Main_Group);
                const Vec3r ang{m.theta, m.phi, m.chi};
                const int colm[3] = {7, 8, 15};
                for (int a = 0; a < 3; ++a) {
                    constexpr double h = 1e-6;
                    Vec3r ap = ang, am_ = ang, p1{}, p2{}, r1{}, r2{};
                    ap[a] += h;
                    am_[a] -= h;
                    satellite_geometry(g, m, ap, i, p1, r1);
                    satellite_geometry(g, m, am_, i, p2, r2);
                    Rigid_Jacobian_Entry e{f, colm[a], {}, {}};
                    for (int c = 0; c < 3; ++c) {
                        e.dpos[c] = (p1[c] - p2[c]) / (2 * h);
                        e.dr[c] = tg ? (r1[c] - r2[c]) / (2 * h) : 0.0;
                    }
                    J.push_back(e);
                }
                // The satellite's own turn about its axis.
                const Vec3r d = mul(g.dC_dchi, v);
                J.push_back({g.First_Atom, 15, d, tg ? d : Vec3r{}});
                // The internal coordinates of the main group's atoms the satellite hangs from move it too:
                // its origin sits on the first, and the second (when given) turns it.
                for (const int ref : {g.Ref_Atom_1, g.Ref_Atom_2}) {
                    // Zero stands for an absent second reference atom.
                    if (ref <= 0) continue;
                    const std::size_t ur = static_cast<std::size_t>(ref);
                    // A reference atom outside the main group is not rebuilt from internal
                    // coordinates in satellite_geometry, so shifting them would have no effect.
                    if (rs.Atom_Group[ur] != g.Main_Group || rs.Atom_Group_Flag[ur] == 0) continue;
                    // satellite_geometry reads this array, so the trial values have to be put into
                    // it. The saved value goes back after each pair of evaluations; a shift left
                    // behind would distort the derivatives that follow.
                    const Vec3r held = rs.Atom_Internal[ur];
                    // The shifts are made in the raw columns, in the atom's own coordinate kind,
                    // because those are the parameters. Each trial is then converted to spherical
                    // form.
                    const Vec3r c0 = cols(ref, Molecule::Internal_1);
                    for (int q = 0; q < 3; ++q) {
                        constexpr double h = 1e-6;
                        Vec3r cp = c0, cm = c0, p1{}, p2{}, r1{}, r2{};
                        cp[q] += h;
                        cm[q] -= h;
                        rs.Atom_Internal[ur] = internal_from_columns(st.At.Mag(ref), cp);
                        satellite_geometry(g, m, ang, i, p1, r1);
                        rs.Atom_Internal[ur] = internal_from_columns(st.At.Mag(ref), cm);
                        satellite_geometry(g, m, ang, i, p2, r2);
                        rs.Atom_Internal[ur] = held;
                        Rigid_Jacobian_Entry e{ref, 9 + q, {}, {}};
                        for (int c = 0; c < 3; ++c) {
                            e.dpos[c] = (p1[c] - p2[c]) / (2 * h);
                            e.dr[c] = tg ? (r1[c] - r2[c]) / (2 * h) : 0.0;
                        }
                        J.push_back(e);
                    }
                }
            }
            // The atom's own internal coordinates act through the group's matrix. For a
            // three-point group this reads the spherical columns and the kind 0 that run() has
            // just written.
            const auto Jq = kind_jacobian(st.At.Mag(i), cols(i, Molecule::Internal_1));
            for (int q = 0; q < 3; ++q) {
                const Vec3r d = mul(C, Jq[q]);
                J.push_back({i, 9 + q, d, tg ? d : Vec3r{}});
            }
        }
        // A centre of mass moves with the internal coordinates of the atoms that make it.
        for (int gno = off + 1; gno <= glast; ++gno) {
            const Rigid_Group& g = group(gno);
            // The position of an atom does not depend on the centre of mass, the TLS vector does.
            // Groups without tensors or without a computed centre therefore need no correction.
            if (g.TLS_Flag != 1 || g.IPG != 1 || g.Group_Mass <= 0.0) continue;
            // Collected once for the group and then appended to each member, since a shift of the
            // centre changes the TLS vector of all of them alike.
            std::vector<Rigid_Jacobian_Entry> moves;
            for (int k = 1; k <= nat; ++k) {
                const int i = first + k;
                const std::size_t ui = static_cast<std::size_t>(i);
                if (rs.Atom_Group_Flag[ui] == 0) continue;
                const Rigid_Group& ag = group(rs.Atom_Group[ui]);
                // The members are the atoms of the group itself and those of the satellites that
                // name it as their main group, the same atoms that added to its mass in run().
                if (rs.Atom_Group[ui] != gno && !(std::abs(ag.Group_Option) == 2 && ag.Main_Group == gno)) continue;
                std::string sym = st.At.Atom_Typ(i).str().substr(0, 2);
                float m = 0.0f;
                int err = 0;
                // The error needs no test here: run() looked up the same atoms and would have
                // stopped at an unknown element.
                Element_Mass(sym, m, err);
                const auto Jq = kind_jacobian(st.At.Mag(i), cols(i, Molecule::Internal_1));
                for (int q = 0; q < 3; ++q) {
                    Vec3r d = mul(ag.Orientation_Matrix, Jq[q]);
                    // Moving one atom shifts the centre by its share of the mass, and the vector
                    // from the centre changes the opposite way. With m = 12.01 in a group of
                    // 60.05, a move of 0.1 changes the vectors by -0.02.
                    for (double& e : d) e *= -m / g.Group_Mass;
                    moves.push_back({i, 9 + q, {}, d});
                }
            }
            for (int k = 1; k <= nat; ++k) {
                const int i = first + k;
                const std::size_t ui = static_cast<std::size_t>(i);
                if (rs.Atom_Group_Flag[ui] == 0) continue;
                const Rigid_Group& ag = group(rs.Atom_Group[ui]);
                if (rs.Atom_Group[ui] != gno && !(std::abs(ag.Group_Option) == 2 && ag.Main_Group == gno)) continue;
                auto& J = rs.Atom_Jacobian[ui];
                // An atom's list can now hold two entries for the same atom and column, one from
                // its own motion and one from the centre's. The full derivative is their sum, so a
                // reader of the list has to add them and not stop at the first.
                J.insert(J.end(), moves.begin(), moves.end());
            }
        }
    }

    std::string f63(double v) { return Tessera::fmt_F(static_cast<float>(v), 6, 3); }

    // Besides the listings this walk converts the free atoms' Uij, so it has to run even if no
    // group asked to be listed.
    void second_pass(int off, int glast) {
        if (listed) {
            Write_Message_Line(st.Msg, " ");
            Write_Message_Line(st.Msg, "==========> Phase " + Tessera::fmt_I(ph, 2));
            listing("");
            listing(" ==========> Phase " + Tessera::fmt_I(ph, 2));
        }
        for (int gno = off + 1; gno <= glast; ++gno) {
            const Rigid_Group& g = group(gno);
            // The mass and centre are listed for each group that computed them, without regard to
            // the sign of its option.
            if (g.IPG != 1 || g.Group_Mass <= 0.0) continue;
            const Vec3r c = add(g.Group_Origin, mul(F, g.Centre_Of_Mass));
            listing("");
            listing(" => Mass of RBG no.: " + Tessera::fmt_I(gno, 2) + " is " +
                    Tessera::fmt_F(static_cast<float>(g.Group_Mass), 8, 1) + " atomic units");
            listing(" => Fractional coordinates of the Center of Mass:" + Tessera::fmt_F(float(c[0]), 9, 4) +
                    Tessera::fmt_F(float(c[1]), 9, 4) + Tessera::fmt_F(float(c[2]), 9, 4));
            listing("");
        }
        for (int k = 1; k <= nat; ++k) {
            const int i = first + k;
            const std::size_t ui = static_cast<std::size_t>(i);
            if (rs.Atom_Group_Flag[ui] == 0) {
                free_atom(i);
                continue;
            }
            const Rigid_Group& g = group(rs.Atom_Group[ui]);
            const int M = g.Group_Option;
            // Only negative options are listed; the work on the groups themselves is finished by
            // now.
            if (M >= 0) continue;
            if (rs.Atom_Group_Flag[ui] == 1) {
                const std::string nr = " Nr " + Tessera::fmt_I(rs.Atom_Group[ui], 2);
                if (M == -2) {
                    // With one reference atom the same label is printed twice.
                    const int r2 = g.Ref_Atom_2 != 0 ? g.Ref_Atom_2 : g.Ref_Atom_1;
                    both(st, " ==> Satellite group " + g.Group_Symbol + nr + "  -> reference atoms : (" +
                                 st.At.Atom_Label(g.Ref_Atom_1).str() + "," + st.At.Atom_Label(r2).str() +
                                 ") of group Nr " + Tessera::fmt_I(g.Main_Group, 2));
                } else if (M != -4) {
                    Write_Message_Line(st.Msg, " ");
                    both(st, " ==> Standard option : rigid-body group " + g.Group_Symbol + nr);
                    if (M == -3) both(st, " ==> Generating spherical coordinates");
                }
                both(st, " " + g.Group_Symbol + " :" + f63(g.Group_Origin[0]) + f63(g.Group_Origin[1]) +
                             f63(g.Group_Origin[2]) + "    Theta :" + f63(g.theta) + "  Phi :" + f63(g.phi) +
                             "  Chi :" + f63(g.chi));
                if (M == -5) tls_listing(g, rs.Atom_Group[ui]);
                if (M != -2 && M != -4) both(st, " Nr   X     Y     Z     Biso      D     Alpha     Rz");
            }
            // Molecules have just the group line above, as neither branch takes option -4.
            if (M == -1 || M == -3 || M == -5) {
                const Vec3r& a = rs.Atom_Internal[ui];
                both(st, " " + Tessera::fmt_I(rs.Atom_Group_Flag[ui], 2) + f63(col(i, Atom::X)) +
                             f63(col(i, Atom::Y)) + f63(col(i, Atom::Z)) +
                             Tessera::fmt_F(col(i, Atom::Biso), 8, 3) + Tessera::fmt_F(float(a[0]), 8, 3) +
                             Tessera::fmt_F(float(a[1]), 8, 3) + Tessera::fmt_F(float(a[2]), 8, 3));
            } else if (M == -2) {
                const Vec3r x = cols(i, Atom::X);
                // Lengths are measured after the conversion to Cartesian space; differences of
                // crystal coordinates have no common unit.
                auto length = [&](const Vec3r& d) {
                    const Vec3r c = mul(P, d);
                    return std::sqrt(dot(c, c));
                };
                auto lab = [&](int a) { return st.At.Atom_Label(a).str(); };
                auto flag_of = [&](int a) { return std::to_string(rs.Atom_Group_Flag[static_cast<std::size_t>(a)]); };
                const double d1 = length(sub(g.Ref_Pos_1, x));
                double d12 = 0, d2 = 0;
                if (d1 < 1e-6) both(st, " **** The distance (" + lab(i) + ")-(" + lab(g.Ref_Atom_1) + ") is zero ****");
                if (g.Ref_Atom_2 != 0) {
                    d12 = length(sub(g.Ref_Pos_2, g.Ref_Pos_1));
                    d2 = length(sub(g.Ref_Pos_2, x));
                    if (d12 < 1e-6) {
                        both(st, " *** PB of distance in the main chain ***");
                        both(st, " **** The distance (" + lab(g.Ref_Atom_2) + ")-(" + lab(g.Ref_Atom_1) + ") is zero ****");
                    }
                    if (d2 < 1e-6) both(st, " **** The distance (" + lab(i) + ")-(" + lab(g.Ref_Atom_2) + ") is zero ****");
                }
                double angle = 0;
                // The angle at the first reference atom, by the cosine rule: d1 = 1, d12 = 1 and
                // d2 = 1.4142 give 90 degrees. With a zero distance the angle stays 0, which also
                // avoids dividing by zero.
                if (g.Ref_Atom_2 != 0 && d12 >= 1e-6 && d1 >= 1e-6)
                    angle = std::acos(std::clamp((d1 * d1 + d12 * d12 - d2 * d2) / (2 * d12 * d1), -1.0, 1.0)) *
                            57.29577951308232;
                const std::string ff = std::to_string(rs.Atom_Group_Flag[ui]);
                std::string l = " " + Tessera::fmt_I(rs.Atom_Group_Flag[ui], 2) + f63(x[0]) + f63(x[1]) +
                                f63(x[2]) + Tessera::fmt_F(col(i, Atom::Biso), 8, 3) + " D(" + ff + "-" +
                                flag_of(g.Ref_Atom_1) + ") :" + f63(d1);
                // An angle of zero is replaced by blanks, whether it was not computed or the atom
                // lies exactly on the line to the second reference.
                if (std::abs(angle) > 1e-7)
                    l += " (" + ff + "-" + flag_of(g.Ref_Atom_1) + "-" + flag_of(g.Ref_Atom_2) + ") :" +
                         Tessera::fmt_F(float(angle), 8, 3) + " RZ:" + f63(rs.Atom_Internal[ui][2]);
                else
                    l += "                      RZ:" + f63(rs.Atom_Internal[ui][2]);
                both(st, l);
            }
        }
    }

    // Prints the atom if its columns ask for it and turns its Uij into betas in place. The
    // conversion does not depend on the listing flags.
    void free_atom(int i) {
        const bool list_atom = col(i, Rigid_Free_Atom::List) < 0.0f;
        if (list_atom)
            both(st, " " + st.At.Atom_Label(i).str() + f63(col(i, Atom::X)) + f63(col(i, Atom::Y)) +
                         f63(col(i, Atom::Z)) + "  Biso:" + f63(col(i, Atom::Biso)));
        double sum = 0;
        for (int c = Atom::Beta_First; c < Atom::Beta_First + Atom::Beta_Count; ++c)
            sum += std::fabs(col(i, c));
        bool converted = false;
        // Without anisotropic terms there is nothing to convert, and the kind is not examined
        // either.
        if (sum >= 1.0e-7) {
            const int kind = static_cast<int>(std::lround(col(i, Rigid_Free_Atom::Uij_Kind)));
            if (kind == 1) {
                const Mat3r U{{{col(i, Atom::B11), col(i, Atom::B12), col(i, Atom::B13)},
                               {col(i, Atom::B12), col(i, Atom::B22), col(i, Atom::B23)},
                               {col(i, Atom::B13), col(i, Atom::B23), col(i, Atom::B33)}}};
                // beta = 2 pi^2 F U F^T with F turning Cartesian into crystal coordinates.
                Mat3r FT{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) FT[r][c] = F[c][r];
                const Mat3r b = mul(mul(F, U), FT);
                // These pairs spell the storage order 11, 22, 33, 12, 13, 23. A diagonal F of 0.1
                // and U11 = 0.02 give beta11 = 19.739 * 0.01 * 0.02 = 0.00395.
                const int rr[6] = {0, 1, 2, 0, 0, 1}, cc[6] = {0, 1, 2, 1, 2, 2};
                for (int e = 0; e < 6; ++e)
                    col(i, Atom::Beta_First + e) = static_cast<float>(Two_Pi2 * b[rr[e]][cc[e]]);
                st.Ctl.IDUM = 1;
                converted = true;
            } else if (kind != 0) {
                stop(st, {"Error in converting atomic temperature factors", where(st, i, ph)},
                     "Parameter xl(iat,15) is 1 (Uij)");
            }
        }
        if (col(i, Rigid_Free_Atom::List_Betas) < 0.0f) {
            if (converted) both(st, "==> Converting Uij factors into Betaij factors");
            std::string l = " Betaij: ";
            for (int c = Atom::Beta_First; c < Atom::Beta_First + Atom::Beta_Count; ++c)
                l += Tessera::fmt_F(col(i, c), 10, 5);
            both(st, l);
        }
        // The columns hold betas from here on. Without this reset the next set-up would convert
        // them a second time.
        col(i, Rigid_Free_Atom::Uij_Kind) = 0.0f;
    }

    void tls_listing(const Rigid_Group& g, int gno) {
        // Without the centre-of-mass option the tensors refer to the group's origin, so that is
        // what gets printed.
        const Vec3r c = g.IPG == 1 ? add(g.Group_Origin, mul(F, g.Centre_Of_Mass)) : g.Group_Origin;
        listing(" ==> TLS option: coord. of centre of mass:" + Tessera::fmt_F(float(c[0]), 6, 3) +
                Tessera::fmt_F(float(c[1]), 6, 3) + Tessera::fmt_F(float(c[2]), 6, 3));
        Write_Message_Line(st.Msg, " ==> TLS option: coord. of centre of mass:" + Tessera::fmt_F(float(c[0]), 7, 3) +
                                       Tessera::fmt_F(float(c[1]), 7, 3) + Tessera::fmt_F(float(c[2]), 7, 3));
        // L goes from square radians to square degrees and S by one factor of degrees per radian:
        // L = 0.01 prints as 32.83 and S = 0.01 as 0.5730.
        constexpr double Ldeg = 3282.8064, Sdeg = 57.29578;
        const auto& T = g.T;
        const auto& L = g.L;
        const auto& S = g.S; // S11 S22 S33 S12 S13 S23 S21 S31 S32
        // The values follow the printed rows, each holding its part of T, L and S: nine in the
        // first row, seven in the second and five in the third. T and L show just their upper
        // triangles, S is complete. The order has to match the formats below.
        const std::vector<Tessera::Format_Value> v = {
            float(T[0]), float(T[3]), float(T[4]), float(L[0] * Ldeg), float(L[3] * Ldeg), float(L[4] * Ldeg),
            float(S[0] * Sdeg), float(S[3] * Sdeg), float(S[4] * Sdeg), float(T[1]), float(T[5]), float(L[1] * Ldeg),
            float(L[5] * Ldeg), float(S[6] * Sdeg), float(S[1] * Sdeg), float(S[5] * Sdeg), float(T[2]),
            float(L[2] * Ldeg), float(S[7] * Sdeg), float(S[8] * Sdeg), float(S[2] * Sdeg)};
        const std::string fmt =
            "('    |',3(f6.4,' '),'|    |', 3(f6.2,' '),'|    |',3(f6.4,' '),'|',/, ' T= |       ',2(f6.4,' '),'| "
            "L= |       ',2(f6.2,' '),'| S= |', 3(f6.4,' '),'|'/ '    |              ',(f6.4,' '),'|    |          "
            "    ',(f6.2,' '),'|    |', 3(f6.4,' '),'|')";
        // The slashes in the format split the values into three records, one for each row.
        for (const auto& r : Tessera::write_format(fmt, v).records) listing(r);
        // The message lines use one format per row, so the values are cut after the 9th and the
        // 16th.
        const std::vector<Tessera::Format_Value> v1(v.begin(), v.begin() + 9), v2(v.begin() + 9, v.begin() + 16),
            v3(v.begin() + 16, v.end());
        for (const auto& r :
             Tessera::write_format("(1X,2X,'|',3(f6.4,1X),'|',1X,2X,'|', 3(f6.2,1X),'|',1X,2X,'|',3(f6.4,1X),'|')", v1)
                 .records)
            Write_Message_Line(st.Msg, r);
        for (const auto& r : Tessera::write_format("(1X,'T=|',7X,2(f6.4,1X),'|',1X,'L=|',7X,2(f6.2,1X),'|',1X,'S=|',"
                                                   "3(f6.4,1X),'|')",
                                                   v2)
                                 .records)
            Write_Message_Line(st.Msg, r);
        for (const auto& r : Tessera::write_format("(1X,2X,'|',14X,(f6.4,1X),'|',1X,2X,'|',14X,(f6.2,1X),'|',1X,2X,'|',"
                                                   " 3(f6.4,1X),'|')",
                                                   v3)
                                 .records)
            Write_Message_Line(st.Msg, r);
        Diagonalize_TLS_T(g.Group_Symbol, g.T, g.L, gno, Run_Unit::Listing, Run_Unit::Summary, st.Ctl.Cycle_Now,
                          st.Ctl.NCY);
    }
};

} // namespace

// The full set-up for one phase. It overwrites position, angle and option columns, so those it
// reads next time are the ones it leaves behind. The phase's matrices have to be in their run
// slots before the call.
void Setup_Rigid_Groups(Engine_State& st, int n, int ph, int nat, int first) {
    Rigid_Group_State& rs = Rigid_State(st);
    banner(st, rs);
    // The marks cover phases 1 to 16; a phase outside that range is set up without one.
    if (ph >= 1 && ph <= 16) rs.Done[static_cast<std::size_t>(ph)] = 1;
    if (nat > Max_Atoms)
        stop(st, {" Number of atoms greater than the maximum:" + Tessera::fmt_I(Max_Atoms, 3)},
             " Number of atoms greater than the maximum:" + Tessera::fmt_I(Max_Atoms, 3));
    open_orientation_file(st, rs, ph);
    // The values follow the order of the fields in Setup_Pass, so inserting a field there shifts
    // them.
    Setup_Pass pass{st, rs, n, ph, nat, first, false};
    pass.P = phase_matrix(st, ph, true);
    pass.F = phase_matrix(st, ph, false);
    pass.run();
}

// Places the atoms without derivatives, listings or banner. It works on the engine's own group
// state, renewing its group records and emptying the phase's derivative lists, so a full set-up
// has to follow before those are used.
void Check_Rigid_Groups(Engine_State& st, int ph, int nat, int first) {
    Rigid_Group_State& rs = Rigid_State(st);
    if (ph >= 1 && ph <= 16) rs.Done[static_cast<std::size_t>(ph)] = 1;
    if (nat > Max_Atoms)
        stop(st, {" Number of atoms greater than the maximum:" + Tessera::fmt_I(Max_Atoms, 3)},
             " Number of atoms greater than the maximum:" + Tessera::fmt_I(Max_Atoms, 3));
    // The 1 has no effect: that field is used in tls_values alone, which a quiet pass does not
    // call.
    Setup_Pass pass{st, rs, 1, ph, nat, first, true};
    pass.P = phase_matrix(st, ph, true);
    pass.F = phase_matrix(st, ph, false);
    pass.run();
}

// Returns the crystal coordinates the phase's atoms would have once their groups are placed, with
// atom first + 1 at index 0, and leaves the atom columns as they were.
std::vector<std::array<float, 3>> Rigid_Atom_Positions(Engine_State& st, int ph, int nat, int first) {
    // The quiet pass writes the positions into the atoms' columns (and tidies a few group columns):
    // it runs on a scratch group state, and every column of the phase's atoms is put back after it.
    const int slots = st.At.Atom_Par.extent(2);
    std::vector<float> saved;
    std::vector<int> kinds;
    saved.reserve(static_cast<std::size_t>(std::max(0, nat * slots)));
    for (int i = first + 1; i <= first + nat; ++i) {
        // The saved values run atom by atom and column by column; the destructor below reads them
        // back in the same order.
        for (int c = 1; c <= slots; ++c) saved.push_back(st.At.Atom_Par(i, c));
        kinds.push_back(st.At.Mag(i));
    }
    // A destructor does the restoring so that it also happens when the pass ends in a Fatal_Stop.
    // The guard holds references to the two vectors, which therefore have to be declared before it
    // and be destroyed after it.
    struct Restore {
        Engine_State& st;
        int nat, first, slots;
        const std::vector<float>& saved;
        const std::vector<int>& kinds;
        ~Restore() {
            std::size_t k = 0;
            for (int i = first + 1; i <= first + nat; ++i) {
                for (int c = 1; c <= slots; ++c) st.At.Atom_Par(i, c) = saved[k++];
                st.At.Mag(i) = kinds[static_cast<std::size_t>(i - first - 1)];
            }
        }
    } restore{st, nat, first, slots, saved, kinds};

    // The pass resets group records and flags as it goes; on a separate state this leaves the
    // engine's own groups and derivatives alone.
    Rigid_Group_State scratch;
    size_atom_arrays(scratch, st.Dims.NATS);
    Setup_Pass pass{st, scratch, 1, ph, nat, first, true};
    // Three-point groups still keep their atoms in place, since their columns give true positions
    // from the start.
    pass.place_tls = true;
    // The phase's matrices may not be copied to their run slots yet: take them from its cell.
    const auto& cell = st.Ph.Phase_Metrics(ph);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            pass.P[r][c] = cell.Cr_Orth_cel[r][c];
            pass.F[r][c] = cell.Orth_Cr_cel[r][c];
        }
    pass.run();
    // A molecule's atoms are placed by the cycles' own build: their file positions are no place.
    for (const auto& m : scratch.Molecule_List) {
        std::vector<std::array<float, 3>> mx;
        // If the molecule cannot be built, its atoms keep the positions found in their columns.
        if (!Molecule_Positions(st, ph, m[0], m[1], mx)) continue;
        for (int i = 0; i < m[1]; ++i)
            for (int c = 0; c < 3; ++c) st.At.Atom_Par(m[0] + i, Atom::X + c) = mx[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
    }
    // The positions are copied out here, before the guard restores the columns on return. A
    // negative atom count gives an empty result.
    std::vector<std::array<float, 3>> x(static_cast<std::size_t>(std::max(0, nat)));
    for (int k = 0; k < nat; ++k)
        for (int c = 0; c < 3; ++c) x[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] =
            st.At.Atom_Par(first + 1 + k, Atom::X + c);
    return x;
}

} // namespace refine
