// The records that describe magnetic symmetry: the magnetic space group (BNS/OG), the magnetic
// structure given by propagation vectors, the Shubnikov group and the set of magnetic domains,
// with the module's error state and the resets the builders start from. An umbrella over the headers
// that hold one each.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "magnetic/mag_structures_error.hpp"
#include "magnetic/magnetic_domain_record.hpp"
#include "magnetic/magnetic_record_resets.hpp"
#include "magnetic/magnetic_structure_record.hpp"
#include "magnetic/shubnikov_group_record.hpp"
#include "symmetry/magnetic_group_record.hpp"
