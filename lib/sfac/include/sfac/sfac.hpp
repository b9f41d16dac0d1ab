// The whole structure-factor module.
#pragma once

#include "sfac/form_factors.hpp"
#include "sfac/scatterer_kinds.hpp"
#include "sfac/sf_list_entries.hpp"
#include "sfac/sf_reflection.hpp"
#include "sfac/sfac_kernels.hpp"
#include "sfac/sincos_cycles.hpp"
#include "sfac/sfac_listings.hpp"
#include "sfac/sfac_tables.hpp"
