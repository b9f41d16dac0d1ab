// The metric information of a phase (once, on its first pattern), the rotations to the local axes of
// its orbital-model atoms, and in every pattern the copies of the cell's orthogonalisation matrices
// that the magnetic and rigid-body calculations read.
#include <sstream>
#include <string>

#include "cell/cell_listing.hpp"
#include "cell/crystal_vectors.hpp"
#include "phase_report_lines.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/local_frame.hpp"

namespace refine {

namespace {

using namespace phase_report;

bool orbital_model(const Tessera::FixedText<4>& typ) {
    for (const char* key : {"MULT", "DIPO", "QUAD", "HXAP", "DISP"})
        if (typ.view() == key) return true;
    return false;
}

// Local axes from the atoms named in the frame's text. The frame keeps the operator that takes a
// Cartesian crystal vector to its local components: its rows are the local axes.
void Local_Axes_From_Atoms(Engine_State& st, int a0, int p, const Tessera::FixedText<80>& text, Orbital_Frame_Type& f) {
    const Frame_Matrix M = Local_Frame_Matrix(st, a0, p, text.view());
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) f.Rot[r][c] = M[c][r];
}

void metric_info(const Engine_State& st, int p) {
    std::ostringstream o;
    TSML_Crystal_Metrics::Write_Metric_Info(st.Ph.Phase_Metrics(p), o);
    std::istringstream lines(o.str());
    for (std::string l; std::getline(lines, l);) out7(l);
}

void orbital_rotations(Engine_State& st, int p) {
    const int a0 = atom_offset(st, p);
    const auto& cell = st.Ph.Phase_Metrics(p);
    for (int i = 1; i <= st.Ph.Nat(p); ++i) {
        const int a = a0 + i;
        if (!orbital_model(st.At.Atom_Typ(a))) continue;
        const int f = st.At.Spc(a);
        if (f < 1 || f > Max_Orbital_Frames) continue;
        auto& frame = st.Rec.Orbital_Frame[std::size_t(f - 1)];
        if (frame.Atoms_Given != 0) {
            Local_Axes_From_Atoms(st, a0, p, frame.Axes_Text, frame);
        } else {
            const TSML_Math3D::Vec3 axis{frame.Axis[0], frame.Axis[1], frame.Axis[2]};
            const auto r = TSML_Crystal_Metrics::Rotation_About_Axis(axis, -frame.Angle, &cell);
            for (std::size_t x = 0; x < 3; ++x)
                for (std::size_t y = 0; y < 3; ++y) frame.Rot[x][y] = r[x][y];
        }
        out7("");
        out7(" => Rotation matrix to local cartesian axis for atom: " + st.At.Atom_Label(a).text + "  " +
             st.At.Atom_Typ(a).text);
        for (std::size_t c = 0; c < 3; ++c)
            out7(F(frame.Rot[0][c], 12, 4) + F(frame.Rot[1][c], 12, 4) + F(frame.Rot[2][c], 12, 4));
        out7("");
    }
}

} // namespace

void Report_Phase_Metrics(Engine_State& st, Setup_Context&, int p, int k, bool first) {
    if (st.PP.Contrib(p, k) == 0) return;
    if (first) {
        metric_info(st, p);
        orbital_rotations(st, p);
    }
    const auto& cell = st.Ph.Phase_Metrics(p);
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            const int e = 1 + int(r) + 3 * int(c);
            st.Ph.Phase_Cr_Orth(e, p) = cell.Cr_Orth_cel[r][c];
            st.Ph.Phase_Orth_Cr(e, p) = cell.Orth_Cr_cel[r][c];
            st.Ph.Phase_Orth_Cr_T(e, p) = cell.Orth_Cr_cel[c][r];
        }
}

} // namespace refine
