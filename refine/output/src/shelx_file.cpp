// The SHELX instruction file of the refined first phase: cell with the wavelength, lattice and
// symmetry, scattering types and cell contents, fixed refinement and map instructions, and every atom
// with its coordinates, fixed site occupation and displacement parameters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "cell/displacement_parameters.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

void Write_Shelx_Ins(Engine_State& st, int n) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    const auto& g = st.Ph.Phase_SpaceGroup(1);
    const auto lattice = Lattice_Of(g);
    if (!lattice) {
        Write_Message_Line(st.Msg, " => SHELX file not written: the lattice of " + Rtrim_Text(st.Ph.Phase_SpG(1).text) +
                                       " has no SHELX lattice code");
        return;
    }
    Open_Run_File_Or_Stop(st, 17, 0, 0);
    const int u = Run_Unit::Shelx;
    const int nat = st.Ph.Nat(1);
    const int cen = st.Ph.Cen(1);
    const int nsym = st.Ph.Nsym(1);

    float lambda = st.Pat.Lambda1_2(1, n);
    if (std::abs(st.PP.Irf(1, n)) == 4 || st.Ctl.ICRYG == 4) lambda = st.PP.Int_Lambda(1, n);

    int latt = 1;
    switch (lattice->Letter) {
    case 'A': latt = 5; break;
    case 'B': latt = 6; break;
    case 'C': latt = 7; break;
    case 'I': latt = 2; break;
    case 'R': latt = 3; break;
    case 'F': latt = 4; break;
    default: latt = 1; break;
    }
    if (cen == 1) latt = -latt;

    // Species in order of first appearance, each with its count in the cell; an atom without a table
    // species is left out of SFAC and UNIT.
    std::vector<int> order;          // species numbers in SFAC order
    std::map<int, int> position;     // species number -> SFAC position (1-based)
    std::vector<double> count;
    std::vector<int> sfac_of(std::size_t(std::max(nat, 0)) + 1, 0);
    const float general = float(cen) * float(lattice->Count) * float(nsym);
    for (int j = 1; j <= nat; ++j) {
        const int m = std::abs(st.PP.Atom_Scat(j, 1, n));
        if (m == 0) {
            Write_Message_Line(st.Msg, " => SHELX file: atom " + Rtrim_Text(st.At.Atom_Label(j).text) +
                                           " has no scattering species; left out of SFAC/UNIT");
            continue;
        }
        auto [it, fresh] = position.try_emplace(m, int(order.size()) + 1);
        if (fresh) {
            order.push_back(m);
            count.push_back(0.0);
        }
        count[std::size_t(it->second - 1)] += general * st.At.Atom_Par(j, Atom::Occ);
        sfac_of[std::size_t(j)] = it->second;
    }


    const auto& cell = st.Ph.Phase_Metrics(1);
    std::string line;
    line.reserve(160);
    Put_Line(u, "TITL " + Title_Without_Comm(st));
    line = "CELL " + fmt_F(lambda, 8, 4);
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Lengths[std::size_t(i)], 10, 4);
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Angles[std::size_t(i)], 10, 4);
    Put_Line(u, line);
    line = "ZERR " + fmt_I(1, 4);
    for (int i = 0; i < 3; ++i) line += fmt_F(0.001, 10, 4);
    for (int i = 0; i < 3; ++i) line += fmt_F(0.0, 10, 4);
    Put_Line(u, line);
    Put_Line(u, "LATT " + fmt_I(latt, 3));
    for (int i = 2; i <= nsym && i <= int(g.Op_Texts.size()); ++i)
        Put_Line(u, "SYMM " + g.Op_Texts[std::size_t(i - 1)].text);
    // SFAC records of at most 80 characters; the names keep their order across records.
    line = "SFAC";
    for (int m : order) {
        const std::string name = "  " + st.Pat.Scat_Name(m, n).text;
        if (line.size() > 4 && Rtrim_Text(line + name).size() > 80) {
            Put_Line(u, Rtrim_Text(line));
            line = "SFAC";
        }
        line = Rtrim_Text(line) + name;
    }
    Put_Line(u, Rtrim_Text(line));
    line = "UNIT ";
    // Counts built from refined occupancies land a hair off the whole number (O 15.9999): rounded.
    for (double c : count) line += fmt_I(Tessera::nint64(double(float(c))), 4);
    Put_Line(u, line);
    // HKLF ends the instructions of a SHELX file (readers ignore what follows it), so it is written
    // after the atoms, just before END.
    for (const char* r : {"OMIT  ", "L.S.  3 ", "WGHT  0.000 ", "FMAP  2  -3  28  60  0 ",
                          "GRID -2  -2  -2   2   2   2", "FVAR  1.0"})
        Put_Line(u, r);

    const bool rigid = std::abs(st.Ph.Jbt(1)) == 4;
    for (int j = 1; j <= nat; ++j) {
        line = st.At.Atom_Label(j).text + " " + fmt_I(sfac_of[std::size_t(j)], 2) + " ";
        for (int c = Atom::X; c <= Atom::Z; ++c) line += fmt_F(st.At.Atom_Par(j, c), 12, 5);
        // The site occupation factor as SHELX reads it, the occupancy times m / M (the run's Occ, as the
        // UNIT counts take it), fixed by the added 10.
        line += fmt_F(10.0f + st.At.Atom_Par(j, Atom::Occ), 12, 5);
        if (st.At.N_t(j) == 2 && !rigid) {
            TSML_Crystal_Metrics::Tensor6 beta{};
            for (int c = 0; c < 6; ++c) beta[std::size_t(c)] = st.At.Atom_Par(j, Atom::Beta_First + c);
            const auto U = TSML_Crystal_Metrics::Beta_to_Uij(beta, cell);
            line += fmt_F(U[0], 12, 5) + fmt_F(U[1], 12, 5) + " = ";
            Put_Line(u, line);
            Put_Line(u, std::string(10, ' ') + fmt_F(U[2], 12, 5) + fmt_F(U[5], 12, 5) + fmt_F(U[4], 12, 5) +
                            fmt_F(U[3], 12, 5));
        } else {
            line += fmt_F(st.At.Atom_Par(j, Atom::Biso) / 78.95683f, 12, 5);
            Put_Line(u, line);
        }
    }
    Put_Line(u, "HKLF 3");
    Put_Line(u, "END  ");
    Tessera::close_unit(u);
}

} // namespace refine
