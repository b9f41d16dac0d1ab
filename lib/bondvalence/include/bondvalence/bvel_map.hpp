// Bond-valence energy landscape of a test ion over a grid of the cell (Morse attraction to the ions of
// opposite sign, screened Coulomb repulsion from those of the same sign), with the lowest energy and
// the volume within an energy window; written as "<code>_bvel.pgrid" and, on request, "<code>.map".
// Error state: sets Err_Bond_Valence on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "bondvalence/bv_configuration.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Bond_Valence {

// The energy window: Delta in (eV above the minimum); Volume, Emin and Npix out.
struct Bvel_Window {
    float Delta = 0.0f;
    float Volume = 0.0f;
    float Emin = 0.0f;
    int Npix = 0;
};

// Needs Set_Bv_Species and Set_Soft_Bv_Table on the same configuration. Neighbours as in Calc_Bvs_Map
// (translations within Drmax/a, Drmax/b, Drmax/c: approximate in strongly oblique cells). Text_Map given:
// the text map is written, true in the "DENSITY_MAP" layout, false as a point list. Bvel_Grid, when
// given, is emptied first and receives the map (first index fastest). Failures in Err_Bond_Valence
// (not cleared on entry): unknown test ion, an atom without species, a species of the test ion's sign
// (or the test ion itself) without principal quantum number, a map file that cannot be created.
void Calc_Bvel_Map(const Bv_Conf_Type& Conf, const TSML_Symmetry::SpaceGroup_Type& Spg,
                   const TSML_Crystal_Metrics::Cell_Type& Cell, std::string_view File_Code, int ndimx, int ndimy,
                   int ndimz, std::string_view Test_Ion, float Drmax, Bvel_Window* Window = nullptr,
                   std::optional<bool> Text_Map = {}, std::vector<float>* Bvel_Grid = nullptr,
                   const Map_Progress& Progress = {});
void Calc_Bvel_Map(Bond_Valence_State& state, const Bv_Conf_Type& Conf, const TSML_Symmetry::SpaceGroup_Type& Spg,
                   const TSML_Crystal_Metrics::Cell_Type& Cell, std::string_view File_Code, int ndimx, int ndimy,
                   int ndimz, std::string_view Test_Ion, float Drmax, Bvel_Window* Window = nullptr,
                   std::optional<bool> Text_Map = {}, std::vector<float>* Bvel_Grid = nullptr,
                   const Map_Progress& Progress = {});

} // namespace TSML_Bond_Valence
