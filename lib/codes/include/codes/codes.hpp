// The whole refinement-code and restraint parser in one include.
#pragma once

#include "codes/apply_vector.hpp"
#include "codes/atom_codes.hpp"
#include "codes/atom_lines.hpp"
#include "codes/clear_codes.hpp"
#include "codes/code_store.hpp"
#include "codes/listings.hpp"
#include "codes/mag_codes.hpp"
#include "codes/molcrys_codes.hpp"
#include "codes/mol_codes.hpp"
#include "codes/nonatomic_codes.hpp"
#include "codes/nonatomic_list.hpp"
#include "codes/restraints.hpp"
