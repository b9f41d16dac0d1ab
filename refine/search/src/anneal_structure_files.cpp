// The current structure of a symmetry-mode phase for the viewer ("simann.prx") and the frames of a
// magnetic phase in the annealing movie file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/output_routines.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/search/search.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using FV = Tessera::Format_Value;

// Each record of the formatted result becomes one line of the file.
void put(int unit, std::string_view f, const std::vector<FV>& v) {
    for (const auto& r : Tessera::write_format(f, std::span<const FV>(v.data(), v.size())).records)
        Tessera::write_record(unit, r);
}
// Only the letters a to z change and the length stays the same, so a position found in the result
// is valid in the original text.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}
// For an all-blank string find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
// string is erased.
std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
// Longer text is cut to n characters, which the fixed columns of the callers rely on.
std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// One symmetry operator as rotation and translation, with a link to the magnetic matrix that goes
// with it.
struct Moment_Op {
    std::array<std::array<int, 3>, 3> R{};
    std::array<float, 3> t{};
    int src = 0; // the operator whose magnetic-matrix numbers it carries (1-based)
};
// Operator list of each phase, built at its first frame of the run.
std::map<int, std::vector<Moment_Op>>& moment_ops() {
    // A local static, so the lists outlive a single frame and are shared by all calls until
    // Reset_Annealing_Moments empties them.
    static std::map<int, std::vector<Moment_Op>> m;
    return m;
}

// x into [0, 0.99999) by whole cells; the cells added are returned.
std::array<int, 3> into_cell(std::array<float, 3>& x) {
    // A coordinate of -0.25 becomes 0.75 with +1 cell, and 1.25 becomes 0.25 with -1. The upper
    // limit lies just below 1 so that a rounded 1 is taken as 0. Callers turn the returned cells
    // into a phase change.
    std::array<int, 3> t{};
    for (int c = 0; c < 3; ++c) {
        // Bounded: a coordinate far outside (or not a number) is reduced at once.
        if (!std::isfinite(x[std::size_t(c)])) continue;
        if (std::fabs(x[std::size_t(c)]) > 1.0e6f) x[std::size_t(c)] = std::fmod(x[std::size_t(c)], 1.0f);
        while (x[std::size_t(c)] < 0.0f) {
            x[std::size_t(c)] += 1.0f;
            ++t[std::size_t(c)];
        }
        while (x[std::size_t(c)] >= 0.99999f) {
            x[std::size_t(c)] -= 1.0f;
            --t[std::size_t(c)];
        }
    }
    return t;
}

} // namespace

// Must run before the first frame of a new run: a phase that still has a list gets no MULT and
// SYMM records in the new file.
void Reset_Annealing_Moments() { moment_ops().clear(); }

// Writes one complete viewer file for the phase, whose atoms are d + 1 to d + Nat. Positions are
// the stored coordinates plus the displacements of the current mode amplitudes; the text after '#'
// in an atom's line supplies viewer options. Nothing is written for a phase without atoms.
void Write_Annealing_Structure(Engine_State& st, int ph, int d, int unit) {
    const int nat = st.Ph.Nat(ph);
    if (nat <= 0) return;
    Tessera::write_record(unit, "!Title: Current Structure output by Simulated Annealing");
    Tessera::write_record(unit, padded("SPACEG " + padded(st.Ph.Phase_SpaceGroup(ph).HM_Symbol.str(), 20), 80));
    {
        std::vector<FV> cell{FV(std::string("CELL "))};
        for (int c = 1; c <= 6; ++c) cell.emplace_back(st.PP.Phase_Cell(ph, c, 1));
        auto recs = Tessera::write_format("(A,3F12.5,3F12.3)", std::span<const FV>(cell.data(), cell.size())).records;
        for (auto& r : recs) Tessera::write_record(unit, padded(r, 80));
    }
    Tessera::write_record(unit, "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    // The mode list can be shorter than the number of phases; the coordinates are then written as
    // stored.
    const bool have_modes = std::size_t(ph) <= st.Rec.Vector_Modes.size();
    for (int i = 1; i <= nat; ++i) {
        const int a = d + i;
        // The keyword, the 6-character label, a blank and the 4-character type fill 16 columns,
        // which is where the first coordinate starts.
        std::string line = padded("Atom " + padded(st.At.Atom_Label(a).str(), 6) + " " + padded(st.At.Atom_Typ(a).str(), 4), 256);
        const std::string text = padded(st.At.Atom_Text(a).str(), 80);
        const std::string up = upper(text);
        const std::size_t j = up.find('#');
        std::string opts;
        // Options run from after '#' to the bond keyword found, or to column 80. A keyword that
        // stands before the '#' leaves them empty.
        if (j != std::string::npos) {
            std::size_t end = 80;
            for (const char* kw : {"BOND", "CONN", "POLY"})
                if (const auto p = up.find(kw); p != std::string::npos) {
                    end = p;
                    break;
                }
            if (end > j + 1) opts = text.substr(j + 1, end - j - 1);
        }
        // When a colour is recognised, everything from its position on is replaced by the viewer's
        // value.
        if (upper(opts).find("COLOR") != std::string::npos)
            if (const auto c = Find_Viewer_Colour(upper(opts))) opts = opts.substr(0, c->position) + c->value;
        for (int c = 1; c <= 3; ++c) {
            float x = st.At.Atom_Par(a, c);
            if (have_modes)
                for (const auto& m : st.Rec.Vector_Modes[std::size_t(ph - 1)]) {
                    // Modes are matched to atoms by label, so each mode entry for this atom adds
                    // its share to the coordinate.
                    if (m.Atm.str() != st.At.Atom_Label(a).str()) continue;
                    const int slot = Prof::Further_Base + m.Nm;
                    // A slot outside the parameter array counts as amplitude 0, so that mode does
                    // not displace the atom.
                    const float amp = slot >= 1 && slot <= st.PP.Prof_Par.extent(2) ? st.PP.Prof_Par(ph, slot, 1) : 0.0f;
                    x += m.Coeff * m.V[std::size_t(c - 1)] * amp;
                }
            std::string v(80, ' ');
            TSML_Text_Tools::Value_Sigma_Text(x, 0.0f, v);
            v = rtrim(v);
            // The coordinates start at columns 16, 28 and 40. The line is cut there before the
            // text is added, so an overlong value loses its end when the next one is set.
            const std::size_t col = std::size_t(16 + 12 * (c - 1));
            line = line.substr(0, col) + v;
            line.resize(256, ' ');
        }
        Tessera::write_record(unit, rtrim(line) + "  " + rtrim(opts));
    }
    // The bond records come in a second pass, after all atoms. Their text is taken from the
    // keyword on in its original case.
    for (int i = 1; i <= nat; ++i) {
        const std::string text = padded(st.At.Atom_Text(d + i).str(), 80);
        if (rtrim(text).empty()) continue;
        const std::string up = upper(text);
        for (const char* kw : {"BOND", "CONN", "POLY"})
            if (const auto p = up.find(kw); p != std::string::npos) Tessera::write_record(unit, text.substr(p));
    }
}

// Appends one movie frame with the moments of the phase. The first frame of a phase in a run also
// builds its operator list and writes the MULT and SYMM records; later frames reuse the list. Each
// atom is taken through the operators, brought into the cell, and written once per distinct
// position with its moment vectors and phase.
void Write_Annealing_Moments(Engine_State& st, int ph, int d, int unit) {
    auto& P = st.Ph;
    const auto& G = P.Phase_SpaceGroup(ph);
    const int jbt = P.Jbt(ph);
    const bool cone = std::abs(jbt) == 5;
    auto& ops = moment_ops();
    auto it = ops.find(ph);
    if (it == ops.end()) {
        std::vector<Moment_Op> list;
        // The smaller of the stated multiplicity and the stored operators, so the loop stays
        // inside the stored list.
        const int M = std::min<int>(G.Multiplicity, int(G.Ops.size()));
        for (int j = 1; j <= M; ++j) {
            Moment_Op o;
            const auto& op = G.Ops[std::size_t(j - 1)];
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) o.R[std::size_t(r)][std::size_t(c)] = op.Rotation[std::size_t(r)][std::size_t(c)];
                o.t[std::size_t(r)] = op.Translation[std::size_t(r)];
            }
            o.src = j;
            list.push_back(o);
        }
        // Inversion doubles the list: 4 operators become 8, and the fifth is the inverse of the
        // first. The copies keep src, because matrix numbers are looked up by the operator they
        // came from.
        if (P.Cen(ph) == 2)
            for (int j = 0; j < M; ++j) {
                Moment_Op o = list[std::size_t(j)];
                for (auto& row : o.R)
                    for (int& v : row) v = -v;
                for (float& v : o.t) v = -v;
                list.push_back(o);
            }
        // A phase with Jbt 5 uses the identity alone, and an empty list gets it too so that each
        // atom still yields a position.
        if (jbt == 5 || list.empty()) {
            Moment_Op id;
            for (int k = 0; k < 3; ++k) id.R[std::size_t(k)][std::size_t(k)] = 1;
            id.src = 1;
            list.assign(1, id);
        }
        put(unit, "(A,2I3)", {FV(std::string("MULT ")), FV(int(list.size())), FV(M)});
        for (int j = 1; j <= M; ++j)
            put(unit, "(A,A)", {FV(std::string("SYMM ")), FV(j <= int(G.Op_Texts.size()) ? G.Op_Texts[std::size_t(j - 1)].str() : std::string())});
        it = ops.emplace(ph, std::move(list)).first;
    }
    const auto& list = it->second;
    const int n_ops = int(list.size());
    put(unit, "(A,I3)", {FV(std::string("   ")), FV(n_ops)});

    const int nvk = P.Nvk(ph);
    const int nvk_store = P.Prop_Vec.extent(1);
    // Gives a zero vector when Nvk is not positive, and the first vector for an index outside the
    // stored range.
    auto kvec = [&](int k) {
        std::array<float, 3> v{};
        if (nvk <= 0) return v;
        if (k <= 0 || k > 384 || k > nvk_store) k = 1;
        for (int c = 0; c < 3; ++c) v[std::size_t(c)] = P.Prop_Vec(ph, k, c + 1);
        return v;
    };
    const auto& cell = P.Phase_Metrics(ph);
    const Out_Vec3 L{cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]};
    const float gamma = st.PP.Phase_Cell(ph, 6, 1);
    const bool irf0 = st.PP.Irf(ph, 1) == 0;
    const auto& A = st.At;
    const int n_sets = P.Mag_Rot.extent(1), n_eq = P.Mag_Rot.extent(2);

    for (int i = 1; i <= P.Nat(ph); ++i) {
        const int a = d + i;
        // Atoms with any other N_t have no place in the frame.
        if (A.N_t(a) != 1) continue;
        Out_Vec3 R{}, I{}, F{};
        if (cone) {
            // The cone axis is common to the phase and is read from its first atom, while the
            // moment and the cone angle belong to each atom.
            const float phi = A.Atom_Par(d + 1, Cone::Axis_Phi), theta = A.Atom_Par(d + 1, Cone::Axis_Theta);
            const float mom = A.Atom_Par(a, Cone::Mom), phic = A.Atom_Par(a, Cone::Phic);
            R = Spherical_To_Axes_Moment(mom, phi + 180.0f, 90.0f - theta, gamma);
            I = Spherical_To_Axes_Moment(mom, phi - 90.0f, 90.0f, gamma);
            const Out_Vec3 axis = Spherical_To_Axes_Moment(1.0f, phi, theta, gamma);
            // The constant part along the axis: a moment of 4 with a cone angle of 60 degrees
            // gives 2.
            const float f = mom * std::cos(phic * 0.017453292519943295f);
            for (int c = 0; c < 3; ++c) F[std::size_t(c)] = f * axis[std::size_t(c)];
        } else if (jbt == -1 || jbt == -10 || jbt == -15) {
            // For these types the moments are kept as size and two angles, and are converted so
            // that all later steps work on crystal components.
            R = Spherical_Moment_To_Crystal(A.Atom_Par(a, Moment::Rm), A.Atom_Par(a, Moment::Rphi),
                                            A.Atom_Par(a, Moment::Rtheta), cell.Orth_Cr_cel, L);
            I = Spherical_Moment_To_Crystal(A.Atom_Par(a, Moment::Im), A.Atom_Par(a, Moment::Iphi),
                                            A.Atom_Par(a, Moment::Itheta), cell.Orth_Cr_cel, L);
        } else {
            for (int c = 0; c < 3; ++c) {
                R[std::size_t(c)] = A.Atom_Par(a, Moment::Rx + c);
                I[std::size_t(c)] = A.Atom_Par(a, Moment::Ix + c);
            }
        }
        std::array<float, 3> r{A.Atom_Par(a, Atom::X), A.Atom_Par(a, Atom::Y), A.Atom_Par(a, Atom::Z)};
        float aphase = A.Atom_Par(a, Moment::MagPh);
        int nk = 1;
        if (!cone) {
            const auto t = into_cell(r);
            // The vector the moment is modulated by, as the structure factors take it (k1 for Vek 0).
            nk = std::max(P.Atom_Vectors(ph, A.Vek(a))[0], 1);
            const auto k = kvec(nk);
            // The whole cells added to bring the atom into the cell add t.k to its phase.
            for (int c = 0; c < 3; ++c) aphase += float(t[std::size_t(c)]) * k[std::size_t(c)];
        }
        // Positions already written for this atom; on a special position several operators give
        // the same point, which must appear once.
        std::vector<std::array<float, 3>> written;
        for (int j = 1; j <= n_ops; ++j) {
            const auto& o = list[std::size_t(j - 1)];
            std::array<float, 3> rp = r;
            if (!cone)
                for (int p = 0; p < 3; ++p) {
                    float s = o.t[std::size_t(p)];
                    for (int q = 0; q < 3; ++q) s += float(o.R[std::size_t(p)][std::size_t(q)]) * r[std::size_t(q)];
                    rp[std::size_t(p)] = s;
                }
            const auto s = into_cell(rp);
            // The comparison comes after the reduction to the cell, so images that differ by whole
            // cells count as equal. For a cone phase each operator gives the same point, leaving
            // one per atom.
            bool seen = false;
            for (const auto& w : written)
                if (std::fabs(w[0] - rp[0]) + std::fabs(w[1] - rp[1]) + std::fabs(w[2] - rp[2]) < 0.0003f) seen = true;
            if (seen) continue;
            written.push_back(rp);
            const auto k = kvec(nk);
            float ph_frame = aphase;
            // A shift back into the cell by s cells changes the phase by s.k: one cell along x
            // with k = 0.5 there adds 0.5.
            for (int c = 0; c < 3; ++c) ph_frame += float(s[std::size_t(c)]) * k[std::size_t(c)];
            if (cone) {
                const auto k1 = kvec(1);
                // The cone phase of the atom is added and the product of position and first vector
                // taken off.
                ph_frame =
                    A.Atom_Par(a, Cone::Phase) + ph_frame - (rp[0] * k1[0] + rp[1] * k1[1] + rp[2] * k1[2]);
                put(unit, "(A,A,1X,3F12.5,5X,A)", {FV(std::string("ATOM ")), FV(A.Atom_Label(a).str()), FV(rp[0]), FV(rp[1]), FV(rp[2]), FV(A.Atom_Typ(a).str())});
                // The constant part gets a record of its own, with no imaginary part and phase 0,
                // ahead of the turning part.
                if (irf0)
                    put(unit, "(A,5X,6F12.5,F9.5)", {FV(std::string("Sk_j ")), FV(F[0]), FV(F[1]), FV(F[2]), FV(0.0f), FV(0.0f), FV(0.0f), FV(0.0f)});
                put(unit, "(A,5X,6F12.5,F9.5)", {FV(std::string("Sk_j ")), FV(R[0]), FV(R[1]), FV(R[2]), FV(I[0]), FV(I[1]), FV(I[2]), FV(ph_frame)});
                continue;
            }
            std::array<std::array<int, 3>, 3> M{};
            const int set = A.Mag(a);
            if (set == 0) {
                for (int c = 0; c < 3; ++c) M[std::size_t(c)][std::size_t(c)] = 1;
            } else if (set >= 1 && set <= n_sets && o.src <= n_eq) {
                // The number is looked up by src, so an inverted operator uses the matrix of the
                // one it was made from. Its size picks the rotation and a negative sign reverses
                // the matrix. With 0 or a number above 36 the matrix stays zero, and so does the
                // moment.
                const int v = P.Mag_Rot(ph, set, o.src);
                if (v != 0 && std::abs(v) <= 36) {
                    const auto& T = Proper_Rotation_Table[std::size_t(std::abs(v) - 1)];
                    for (int p = 0; p < 3; ++p)
                        for (int q = 0; q < 3; ++q) M[std::size_t(p)][std::size_t(q)] = (v > 0 ? 1 : -1) * T[std::size_t(p)][std::size_t(q)];
                }
                if (j <= n_eq) ph_frame += P.Mag_Phase(ph, set, j);
            }
            Out_Vec3 Rp{}, Ip{};
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q) {
                    Rp[std::size_t(p)] += float(M[std::size_t(p)][std::size_t(q)]) * R[std::size_t(q)];
                    Ip[std::size_t(p)] += float(M[std::size_t(p)][std::size_t(q)]) * I[std::size_t(q)];
                }
            const std::vector<FV> sk{FV(std::string("Sk_j ")), FV(Rp[0]), FV(Rp[1]), FV(Rp[2]), FV(Ip[0]), FV(Ip[1]), FV(Ip[2]), FV(ph_frame)};
            // Atoms with Vek of size 2 or more get only the moment record, which then falls under
            // the ATOM record written before it.
            if (std::abs(A.Vek(a)) < 2) {
                std::vector<FV> v{FV(std::string("ATOM ")), FV(A.Atom_Label(a).str()), FV(rp[0]), FV(rp[1]), FV(rp[2]), FV(A.Atom_Typ(a).str())};
                v.insert(v.end(), sk.begin(), sk.end());
                put(unit, "(A,A,1X,3F12.5,5X,A,/,A,5X,6F12.5,F9.5)", v);
            } else {
                put(unit, "(A,5X,6F12.5,F9.5)", sk);
            }
        }
    }
}

} // namespace refine
