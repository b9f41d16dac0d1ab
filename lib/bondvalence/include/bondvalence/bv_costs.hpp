// Cost functions of a configuration for global optimisation: occupation-weighted deviation from the
// valence-sum rule per atom of the cell, with a repulsion or Coulomb sum over like-sign contacts.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "bondvalence/bv_configuration.hpp"

namespace TSML_Bond_Valence {

// Both read the coordination table (the thread's TSML_Geometry::Coord_Table in the forms without one),
// filled by the caller for Conf's current positions in Conf's atom order, and write each evaluated
// atom's bonded occupancy sum into Var[2]. Cost is 0 when Tot_Atoms is 0; atoms or neighbours without a
// valid species number are passed over.
// Atoms whose Var[4] is above 0.01 are not evaluated as centres here. With Rms_Option the cost is
// 100 sqrt(sum w dev^2 / Tot_Atoms), else 100 sum w |dev| / Tot_Atoms. Like-sign term (0.8 (Ri+Rj)/d)^18.
void Gii_Cost_Repulsion(Bv_Conf_Type& Conf, float& Cost, float* Repulsion = nullptr, bool Rms_Option = false);
void Gii_Cost_Repulsion(const Bond_Valence_State& state, Bv_Conf_Type& Conf, float& Cost, float* Repulsion = nullptr,
                        bool Rms_Option = false);
void Gii_Cost_Repulsion(const Bond_Valence_State& state, const TSML_Geometry::Coordination_Type& table,
                        Bv_Conf_Type& Conf, float& Cost, float* Repulsion = nullptr, bool Rms_Option = false);
// Every atom evaluated; like-sign term qi qj / d + ((Ri+Rj)/d)^18 summed into Energy.
void Gii_Cost_Coulomb(Bv_Conf_Type& Conf, float& Cost, float& Energy);
void Gii_Cost_Coulomb(const Bond_Valence_State& state, Bv_Conf_Type& Conf, float& Cost, float& Energy);
void Gii_Cost_Coulomb(const Bond_Valence_State& state, const TSML_Geometry::Coordination_Type& table, Bv_Conf_Type& Conf,
                      float& Cost, float& Energy);

} // namespace TSML_Bond_Valence
