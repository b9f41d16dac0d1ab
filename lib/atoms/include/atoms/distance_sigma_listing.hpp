// Distances and angles around every atom under the full symmetry of the group, with standard
// uncertainties propagated to first order from the coordinates (through each image's operator, so
// that the images of one atom move together) and the cell; fills the coordination table with
// operators and uncertainties and optionally writes the restraints help file and CIF geometry loops.
// Error state: every function here resets Err_Geometry at entry.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atoms/atom_records.hpp"
#include "atoms/coordination.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

// Optional outputs of Write_Distances_Restraints; an absent unit skips its output.
struct Restraints_Options {
    std::optional<int> listing_unit;    // written when above 0
    std::optional<int> restraints_unit; // opened here on the file name (TSML_Restraints.tpcr without one)
    std::optional<int> cif_unit;        // the caller's open unit, left open
    std::string_view cif_block;         // the name of the CIF's data block
    // Given, it receives the rows of the _geom_bond loop (Cif_Bond_Loop_Items), with or without a CIF unit.
    std::vector<std::string>* cif_bond_rows = nullptr;
    std::optional<std::string_view> restraints_file;
    std::optional<float> rdmax; // distance limit of the distance restraints; dmax without it
    std::optional<float> ramin; // smallest angle proposed as a restraint; 45 without it
    // Covariance of two fractional coordinates (atom a, coordinate i, atom b, coordinate j; 0-based
    // into the atom list). Without it each coordinate has its own deviation, independent of the others.
    std::function<double(int, int, int, int)> coordinate_covariance;
    // Covariance of a, b, c, alpha, beta, gamma (angstrom, degrees); without it the cell's own
    // deviations, independent.
    std::optional<std::array<std::array<double, 6>, 6>> cell_covariance;
    // Fill the table's Neighbour_Dist_Covariance: the covariance of each atom's neighbour distances (the
    // bonds of one site move together), for sums over them.
    bool distance_covariance = false;
};

// Resets Err_Geometry and re-creates the table. More neighbours of one atom than the table's
// capacity set " => Too many distances around atom: " + display name and stop; the restraints file
// is then closed without its closing sections.
void Write_Distances_Restraints(Coordination_Type& table, float dmax, float dangl, const Cell_Type& cell,
                                const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                                const Restraints_Options& options = {});
// The same on the thread's default Coord_Table.
void Write_Distances_Restraints(float dmax, float dangl, const Cell_Type& cell,
                                const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                                const Restraints_Options& options = {});

} // namespace TSML_Geometry
