// TSML_Group_Tables: the space-group reference data (settings, generator texts, setting transformations,
// Wyckoff positions) and the module's error state. The tables are constants; building one only marks it
// present, releasing it marks it absent, so a rebuild never moves or changes a record.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "math/error_state.hpp"
#include "symtab/generator_strings.hpp"
#include "symtab/settings_table.hpp"
#include "symtab/transform_table.hpp"
#include "symtab/wyckoff_table.hpp"
