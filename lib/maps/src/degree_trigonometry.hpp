// The degree trigonometry of the math module as the geometry sources of this module spell it.
#pragma once

#include "math/trigonometry.hpp"

namespace TSML_Diffractometer {
using TSML_Maths::Acos_Deg;
using TSML_Maths::Asin_Deg;
using TSML_Maths::Atan2_Deg;
using TSML_Maths::Cos_Deg;
using TSML_Maths::Sin_Deg;
using TSML_Maths::Tan_Deg;
} // namespace TSML_Diffractometer
