// Bond-valence sum map of a test ion over a grid of the cell, with the favourable positions for the
// ion or, given a window, the volume open to it; written as "<code>.map" and "<code>_bvs.pgrid".
// Error state: sets Err_Bond_Valence on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "bondvalence/bv_configuration.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Bond_Valence {

// The test ion is a species carried by atoms of Conf (Test_Ion: its first four characters, any case);
// those atoms and inactive ones take no part in the sums. Neighbours are the images of every other
// atom in the cell translated by tx, ty, tz within Drmax/a, Drmax/b, Drmax/c of the point: in strongly
// oblique cells images within Drmax can be missed, so the map is approximate there. With Delta only
// points within Delta of the valence and with like-sign repulsion <= 0.01 are kept, and Volume (when
// given) receives their volume. Failures (unknown test ion, an atom without species, a map file that
// cannot be created) are reported in Err_Bond_Valence; the error state is not cleared on entry.
void Calc_Bvs_Map(const Bv_Conf_Type& Conf, const TSML_Symmetry::SpaceGroup_Type& Spg,
                  const TSML_Crystal_Metrics::Cell_Type& Cell, std::string_view File_Code, int ndimx, int ndimy,
                  int ndimz, std::string_view Test_Ion, float Drmax, std::optional<float> Delta = {},
                  float* Volume = nullptr, const Map_Progress& Progress = {});
void Calc_Bvs_Map(Bond_Valence_State& state, const Bv_Conf_Type& Conf, const TSML_Symmetry::SpaceGroup_Type& Spg,
                  const TSML_Crystal_Metrics::Cell_Type& Cell, std::string_view File_Code, int ndimx, int ndimy,
                  int ndimz, std::string_view Test_Ion, float Drmax, std::optional<float> Delta = {},
                  float* Volume = nullptr, const Map_Progress& Progress = {});

namespace Bv_Detail {
// Lowest and highest lattice translation along one axis for a point p and a half-width h.
void Translation_Range(float p, float h, int& lo, int& hi);
// The test ion's species (0-based), sign, radius and symbol from the last matching atom; false if none.
struct Test_Ion_Data {
    int t = -1;
    float sign = 1.0f;
    float radius = 0.0f;
    std::string species;
    float valence = 0.0f;
};
bool Find_Test_Ion(const Bv_Conf_Type& conf, std::string_view test_ion, Test_Ion_Data& data,
                   std::vector<bool>* matches = nullptr);
} // namespace Bv_Detail

} // namespace TSML_Bond_Valence
