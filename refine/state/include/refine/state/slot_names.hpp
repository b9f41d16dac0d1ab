// The names of the slots and columns of the engine's parameter arrays, in one include.
#pragma once

#include "refine/state/atom_slots.hpp"
#include "refine/state/global_slots.hpp"
#include "refine/state/profile_slots.hpp"
#include "refine/state/reflection_columns.hpp"
