// A symmetry header that reaches up to the magnetic module: the check must reject it.
#pragma once

#include "math/fixed_text.hpp"
#include "magnetic/magnetic_records.hpp"
