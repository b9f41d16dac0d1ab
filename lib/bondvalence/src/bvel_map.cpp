// Calc_Bvel_Map: energy of a test ion at every grid point from the cell's images of the other atoms,
// the window statistics, the text map in its two layouts and the grid file.
#include "bondvalence/bvel_map.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>

#include "atoms/atom_expansion.hpp"
#include "atoms/export_files.hpp"
#include "atoms/geometry_points.hpp"
#include "bondvalence/bv_tables.hpp"
#include "bondvalence/bvs_map.hpp"
#include "bv_grid_walk.hpp"
#include "bv_listing.hpp"
#include "math/fixed_text.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"

namespace TSML_Bond_Valence {

namespace {

using Bv_Detail::Emit;

// Only formats what Calc_Bvel_Map has already worked out, so the map and the window must be
// complete before the call. A null win omits the volume and minimum lines, and density chooses
// between the condensed map and one line per point.
void write_text_map(std::ostream& f, const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                    const TSML_Crystal_Metrics::Cell_Type& cell, const std::string& species, std::string_view test_ion,
                    float drmax, const std::vector<float>& npq, float nt, const TSML_Atoms::Atom_List_Type& work,
                    const TSML_Atoms::Atom_List_Type& cell_list, const Bvel_Window* win, bool density,
                    const std::vector<float>& map, const std::vector<int>& contr, int nx, int ny, int nz,
                    const Bond_Valence_State& st) {
    Bv_Detail::Emit_Map_Header(f, "BVEL", species, cell, spg, drmax);
    Emit(f, "(A/A/)",
         {" Bond-Valence Energy parameters (D0,Rmin,alpha) for Morse Potential:  D0*[{exp(alpha(dmin-d))-1}^2-1]",
          "   (data read from internal table or provided by the user)"});
    // Limited by the shorter of the two arrays, so every species index below is valid for both
    // symbol and radius.
    const int ns = std::min(conf.N_Species, static_cast<int>(std::min(conf.Species.size(), conf.Radius.size())));
    const int nc = std::min(conf.N_Cations, ns);
    for (int i = 0; i < nc; ++i) {
        // Species are ordered with the cations first, so the anions start at nc: two cations and
        // one anion list the pairs (0,2) and (1,2), printed as types 1 and 2 with type 3.
        for (int jj = nc; jj < std::min(conf.N_Cations + conf.N_Anions, ns); ++jj) {
            const int ref = st.Pair_Ref.value_or_zero(i, jj);
            Emit(f, "(A,I3,A,A4,A,I3,A,A4/A,F9.5,A,F9.5,A,F9.5/A,F9.5,A,F9.5,A,F9.5/A)",
                 {"   Type", i + 1, ": ", conf.Species[i], " with type", jj + 1, ": ", conf.Species[jj], "    D0  =",
                  st.Pair_Morse_D0.value_or_zero(i, jj), "       Rmin =", st.Pair_Rmin.value_or_zero(i, jj),
                  "  Alpha =", st.Pair_Alpha.value_or_zero(i, jj), "  Av. Coord.=", st.Pair_Nc.value_or_zero(i, jj),
                  "    R0  =", st.Pair_R0.value_or_zero(i, jj), "   R-cutoff =", st.Pair_Rcut.value_or_zero(i, jj),
                  "   => Reference: " + std::string(TSML_Bv_Tables::Bv_Reference(ref))});
            Emit(f, "(2(A,A,A,F6.3,A),/)",
                 {"   Cation (Eff. radius): ", conf.Species[i], "(", conf.Radius[i], ")   ", "   Anion  (Eff. radius): ",
                  conf.Species[jj], "(", conf.Radius[jj], ")"});
        }
    }
    // The quantum numbers are held as floats for the energy formula and are rounded back to
    // integers for the I3 field.
    Emit(f, "(A,I3,A)", {"   Principal Quantum Number (test ion): ", static_cast<int>(std::lround(nt)),
                         " for species: " + Tessera::trim(test_ion)});
    for (int s = 0; s < ns; ++s)
        Emit(f, "(A,I3,A)", {"   Principal Quantum Number: ", static_cast<int>(std::lround(npq[s])),
                             " for species: " + conf.Species[s]});
    Emit(f, "(A)", {" List of atoms  "});
    Emit(f, "(A)", {"      Label  Species       X           Y           Z         Biso     OccFactor    Occupancy "});
    for (int i = 0; i < TSML_Atoms::Atom_Count(work); ++i) {
        const auto& at = work.Atoms[i];
        // Inactive atoms are left out of this list; the expanded list below prints each entry it
        // has.
        if (!at.Active) continue;
        Emit(f, "(A5,2A6,T20,6F12.5)",
             {"Atom ", at.Label.trimmed(), " " + at.Sfac_Symbol.str(), at.X[0], at.X[1], at.X[2], at.Biso, at.Occ, at.Var[0]});
    }
    Emit(f, "(/A)", {" Expanded List of atoms  "});
    Emit(f, "(A)", {"    #      Label  Species     X           Y           Z         Biso     OccFactor    Occupancy "});
    for (int m = 0; m < TSML_Atoms::Atom_Count(cell_list); ++m) {
        const auto& at = cell_list.Atoms[m];
        Emit(f, "(I5,3A6,T23,6F12.5)",
             {m + 1, " Atom ", at.Label.trimmed(), " " + at.Sfac_Symbol.str(), at.X[0], at.X[1], at.X[2], at.Biso, at.Occ,
              at.Var[0]});
    }
    if (win) {
        Bv_Detail::Emit_Volume_Lines(f, win->Delta, " eV", win->Volume, cell);
        Emit(f, "(A,F10.4,A,I8)", {"Minum Energy (in eV):", win->Emin,
                                   "  Number of pixels with Emin < Energy < Emin+Delta: ", win->Npix});
    }
    Bv_Detail::Emit_Grid_Line(f, nx, ny, nz);
    if (!density) {
        Emit(f, "(A)", {"    X         Y         Z        Energy(eV)   #Contr.Terms"});
        // idx advances with i fastest, then j, then k, and must follow the order in which the map
        // was filled. On a 4 x 3 x 2 grid the point (1,2,1) is entry 1 + 4 * (2 + 3 * 1) = 21.
        std::size_t idx = 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i, ++idx)
                    Emit(f, "(3F10.5,F14.6,I12)",
                         {static_cast<float>(i) / static_cast<float>(nx), static_cast<float>(j) / static_cast<float>(ny),
                          static_cast<float>(k) / static_cast<float>(nz), map[idx], contr[idx]});
    } else {
        Bv_Detail::Emit_Density_Map(f, map);
    }
}

} // namespace

// Checks the input, expands the cell, sums the energy at every point, derives the window and then
// writes the files. Problems with species are reported through st.Err and end the call before any
// grid work, so a caller has to look there, as nothing is returned.
void Calc_Bvel_Map(Bond_Valence_State& st, const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                   const TSML_Crystal_Metrics::Cell_Type& cell, std::string_view file_code, int nx, int ny, int nz,
                   std::string_view test_ion, float drmax, Bvel_Window* win, std::optional<bool> text_map,
                   std::vector<float>* grid_out, const Map_Progress& progress) {
    // Cleared first so that an early return leaves an empty grid, not the values of an earlier
    // call.
    if (grid_out) grid_out->clear();
    const int na = Bv_Detail::Atom_Count(conf);
    // An empty structure or grid ends the call without setting an error.
    if (conf.N_Atoms < 1 || na < 1 || nx < 1 || ny < 1 || nz < 1) return;

    if (!TSML_Bv_Tables::Ion_Table) TSML_Bv_Tables::Load_Ion_Table();
    // The principal numbers are read from the built rows, so changes made to the loaded copy do
    // not reach this calculation.
    const auto& ions = TSML_Bv_Tables::Ion_Table_Rows();
    const int ns = std::min(conf.N_Species, static_cast<int>(std::min(conf.Species.size(), conf.Radius.size())));
    // Upper case and four characters wide, the form find_exact needs; a species entry must equal
    // this text to supply nt.
    const std::string key = TSML_Text_Tools::Upper_Case(Tessera::fixed(test_ion, 4));
    // Zero marks a species without a known principal number, and the check further down relies on
    // it.
    std::vector<float> npq(static_cast<std::size_t>(std::max(ns, 0)), 0.0f);
    float nt = 0.0f;
    for (int s = 0; s < ns; ++s) {
        const int row = TSML_Bv_Tables::Find_Ion_Exact(ions, TSML_Text_Tools::Upper_Case(conf.Species[s]));
        if (row >= 0) npq[s] = static_cast<float>(ions[static_cast<std::size_t>(row)].Principal_N);
        if (conf.Species[s] == key) nt = npq[s];
    }

    Bv_Detail::Test_Ion_Data ion;
    std::vector<bool> is_test;
    // Besides the ion's species, sign and radius this fills is_test, which marks the atoms that
    // are the test ion.
    if (!Bv_Detail::Find_Test_Ion(conf, test_ion, ion, &is_test)) {
        st.Err.set("The point atom " + std::string(test_ion) + " is not in the Species Table");
        return;
    }
    float qt = 0.0f;
    // If several atoms are marked, the charge of the last one is used.
    for (int i = 0; i < na; ++i)
        if (is_test[i]) qt = conf.Atom[i].Charge;

    TSML_Atoms::Atom_List_Type work, cell_list;
    Bv_Detail::Expand_Without_Test_Ion(conf, spg, is_test, work, cell_list);
    const int nl = TSML_Atoms::Atom_Count(cell_list);
    // Every atom is checked before the walk because the visitor indexes Radius and npq with its
    // species, and divides by the quantum numbers, without tests of its own.
    for (int n = 0; n < nl; ++n) {
        const int s = Bv_Detail::Atom_Species(conf, cell_list.Atoms[n]);
        if (s < 0) {
            st.Err.set("The atom " + cell_list.Atoms[n].Label.trimmed() + " is not in the Species Table");
            return;
        }
        // A like-sign Coulomb term divides by the square root of both principal numbers.
        const float sign = cell_list.Atoms[n].Charge < 0.0f ? -1.0f : 1.0f;
        // Unlike ions use only the Morse term, so a missing quantum number matters just for atoms
        // with the test ion's sign.
        if (sign == ion.sign && (nt <= 0.0f || npq[s] <= 0.0f)) {
            const std::string& bad = nt <= 0.0f ? ion.species : conf.Species[s];
            st.Err.set("The species " + bad + " has no principal quantum number");
            return;
        }
    }

    // Each factor is widened before multiplying: 2000 points per axis make 8e9, beyond a 32-bit
    // int.
    const std::size_t npts = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
    std::vector<float> map(npts, 0.0f);
    std::vector<int> contr(npts, 0);
    if (win) win->Npix = 0;

    // The Morse attraction of unlike ions and the screened Coulomb repulsion of like ones at each point,
    // with the number of terms.
    struct Energy_Visitor {
        // The visitor holds references to the caller's data and to the local map and contr, so it
        // must not outlive this call.
        const Bond_Valence_State& st;
        const Bv_Conf_Type& conf;
        const Bv_Detail::Test_Ion_Data& ion;
        const std::vector<float>& npq;
        float nt, qt, drmax;
        std::vector<float>& map;
        std::vector<int>& contr;
        float sm = 0.0f, sc = 0.0f;
        std::size_t idx = 0;

        // Both sums restart at each point; without this, energy would carry over from one point to
        // the next.
        void begin_point(std::size_t i) {
            idx = i;
            sm = sc = 0.0f;
        }
        // Works out what depends only on the atom and returns a function of the distance, so that
        // the species look-up, the square root and the cut-off term are not repeated for each
        // image.
        auto atom(const Atom_Type& at) {
            const int s = Bv_Detail::Atom_Species(conf, at);
            const float q = at.Charge, o = at.Var[0];
            const float sigma = q < 0.0f ? -1.0f : 1.0f;
            const bool like = sigma == ion.sign;
            const float d0 = st.Pair_Morse_D0.value_or_zero(ion.t, s), rmin = st.Pair_Rmin.value_or_zero(ion.t, s),
                        alpha = st.Pair_Alpha.value_or_zero(ion.t, s);
            // The screening length follows from the two radii: 0.6 and 1.4 give rho = 0.74 * 2.0 =
            // 1.48.
            const float rho = 0.74f * (ion.radius + conf.Radius[s]);
            // Charges 4 and 1 with both quantum numbers 2 give c = 4 / 2 = 2 for a full site and 1
            // for a half-occupied one. Unlike ions skip the division, as their quantum numbers may
            // be zero.
            const float c = like ? q * qt / std::sqrt(nt * npq[s]) * o : 0.0f;
            // The value of the screened term at drmax. Subtracting it makes each repulsion fall to
            // zero at the cut-off instead of ending in a step. drmax must not be zero.
            const float c0 = rho > 0.0f ? std::erfc(drmax / rho) / drmax : 0.0f;
            const float d0o = d0 * o;
            // The pair constants are captured by value, but idx, sc and sm go through this, so
            // each call adds to the point that is current at that moment.
            return [this, like, rho, c, c0, d0o, alpha, rmin](float d) {
                // Counts each term handed over, including one that adds nothing because rho is
                // zero.
                ++contr[idx];
                if (like) {
                    if (rho > 0.0f) sc += c * (std::erfc(d / rho) / d - c0);
                } else {
                    // At d = rmin the exponential is 1, so e = 0 and the term is -d0o, the bottom
                    // of the well. It tends to 0 at long range and turns positive once the
                    // exponential exceeds 2.
                    const float e = std::exp(alpha * (rmin - d)) - 1.0f;
                    sm += d0o * (e * e - 1.0f);
                }
            };
        }
        void end_point(std::size_t i, const TSML_Atoms::Vec3&) {
            // The two sums are joined in double and rounded to float once.
            map[i] = static_cast<float>(static_cast<double>(sm) + 14.399645 * static_cast<double>(sc));
        }
    } visit{st, conf, ion, npq, nt, qt, drmax, map, contr};
    // Fills map and contr for the whole grid; everything after this line only reads them.
    Bv_Detail::Walk_Grid_Images(cell, cell_list, nx, ny, nz, drmax, visit, progress);

    if (win) {
        // The minimum has to be known before the points can be counted, hence two passes over the
        // map.
        float emin = FLT_MAX;
        for (float v : map) emin = std::min(emin, v);
        int npix = 0;
        // The limit itself is included: with a minimum of -3.2 and Delta = 0.5, points up to -2.7
        // count.
        for (float v : map) npix += v <= emin + win->Delta;
        using TSML_Maths::Cos_Deg;
        const float ca = Cos_Deg(cell.Angles[0]), cb = Cos_Deg(cell.Angles[1]), cg = Cos_Deg(cell.Angles[2]);
        win->Emin = emin;
        win->Npix = npix;
        // The share of counted points times the cell volume from edges and angles: 50 of 1000
        // points in a 10 x 10 x 10 right-angled cell give 50. The absolute value guards the root
        // against a negative argument.
        win->Volume = static_cast<float>(npix) * cell.Lengths[0] * cell.Lengths[1] * cell.Lengths[2] *
                      std::sqrt(std::fabs(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg)) /
                      static_cast<float>(npts);
    }

    const std::string code = Tessera::trim(file_code);
    // text_map has three states: absent writes no text map, false lists every point with its
    // number of terms, and true writes the density layout.
    if (text_map) {
        const std::string name = code + ".map";
        std::ostringstream f;
        write_text_map(f, conf, spg, cell, ion.species, test_ion, drmax, npq, nt, work, cell_list, win, *text_map, map,
                       contr, nx, ny, nz, st);
        // A failed write of the text map ends the call, so grid_out stays empty and no grid file
        // follows.
        if (!Bv_Detail::Write_Output_File(st, name, f.view())) return;
    }
    // Copied before the export, so the caller has the grid whatever becomes of the file.
    if (grid_out) *grid_out = map;
    TSML_Export::Write_Grid_File(map, nx, ny, nz, cell, "Bond Valence Energy Landscape", code + "_bvel", "P");
    // Must follow the export directly, since it passes that call's error on to st.
    Bv_Detail::Take_Export_Error(st);
}

// Uses the shared Bv_State, so the pair parameters must have been set there beforehand, and errors
// are found there too.
void Calc_Bvel_Map(const Bv_Conf_Type& conf, const TSML_Symmetry::SpaceGroup_Type& spg,
                   const TSML_Crystal_Metrics::Cell_Type& cell, std::string_view file_code, int nx, int ny, int nz,
                   std::string_view test_ion, float drmax, Bvel_Window* win, std::optional<bool> text_map,
                   std::vector<float>* grid_out, const Map_Progress& progress) {
    Calc_Bvel_Map(Bv_State, conf, spg, cell, file_code, nx, ny, nz, test_ion, drmax, win, text_map, grid_out, progress);
}

} // namespace TSML_Bond_Valence
