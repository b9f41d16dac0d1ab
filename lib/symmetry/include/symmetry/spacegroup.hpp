// The space-group record with everything that comes with it: the record and its Wyckoff block, the
// fixed texts its names come from, the working lattice and the module's error state, each in its own
// header. Reset_SpaceGroup does not touch the error state; Reset_Symmetry_Error resets it.
#pragma once

#include "symmetry/group_texts.hpp"
#include "symmetry/spacegroup_record.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symmetry/work_lattice.hpp"
#include "symmetry/wyckoff_records.hpp"
