// The arithmetic of the dynamic cell: the crystal system's ties, the free parameters, the sliders
// (measured from a reference, coarse or fine) and the value fields' accepted ranges. Parameters are
// a, b, c, alpha, beta, gamma in this order.
#pragma once

#include <array>
#include <string_view>

namespace Orbika {

using Cell_Values = std::array<float, 6>;

// Groups in rhombohedral axes are trigonal without the hexagonal flag: a = b = c, alpha = beta = gamma.
enum class Cell_System { Triclinic, Monoclinic, Orthorhombic, Tetragonal, Trigonal_Hexagonal, Rhombohedral, Cubic, Other };
Cell_System System_Of(std::string_view crystal_system, bool hexagonal_axes);

// Ties the fixed values of the system (none for triclinic and unknown texts).
void Tie_Values(Cell_System system, Cell_Values& v);
// Which parameters the system leaves free (their field, slider and fine box are enabled).
std::array<bool, 6> Free_Parameters(Cell_System system);

// The accepted range of each value field.
inline constexpr std::array<std::array<float, 2>, 6> Value_Ranges{
    {{0.5f, 1000.0f}, {0.5f, 1000.0f}, {0.00001f, 1000.0f}, {1.0f, 179.0f}, {1.0f, 179.0f}, {1.0f, 179.0f}}};
inline constexpr int Slider_Min = -50, Slider_Max = 50;
// Divisors: 100 coarse, 1000 fine for lengths, 200 fine for angles.
float Slider_Divisor(int parameter, bool fine);
// reference x (1 + position / divisor), the position clamped to -50..50, the value to its field's range.
float Slider_Value(int parameter, float reference, int position, float divisor);

// A slider moved: the parameters it sets under the system (the slider's own first); empty when the
// system does not let it act. Every one of them takes the slider's value and position.
struct Slider_Effect {
    std::array<bool, 6> sets{};
};
Slider_Effect Slider_Action(Cell_System system, int parameter);

} // namespace Orbika
