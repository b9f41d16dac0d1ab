/*
 * Keeps the six values of a cell, three lengths and then three angles, in line with its crystal
 * system when one of them is changed by a slider. System_Of turns the system's name into the
 * enumerator that Tie_Values, Free_Parameters and Slider_Action switch on. Those three state the
 * same constraints in different forms, so a change for one system has to be made in all of them.
 * Slider_Value computes the new number, and Slider_Action tells which entries it goes to. Nothing
 * is remembered between calls.
 */
#include "orbika/dynamic_cell.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orbika {

// Only trailing blanks are ignored; the letters' case counts, so "cubic" gives Other.
Cell_System System_Of(std::string_view crystal_system, bool hexagonal_axes) {
    std::string t(crystal_system);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t == "Triclinic") return Cell_System::Triclinic;
    if (t == "Monoclinic") return Cell_System::Monoclinic;
    if (t == "Orthorhombic") return Cell_System::Orthorhombic;
    if (t == "Tetragonal") return Cell_System::Tetragonal;
    if (t == "Trigonal") return hexagonal_axes ? Cell_System::Trigonal_Hexagonal : Cell_System::Rhombohedral;
    if (t == "Hexagonal") return Cell_System::Trigonal_Hexagonal;
    if (t == "Cubic") return Cell_System::Cubic;
    return Cell_System::Other;
}

// The first length and, for Rhombohedral, the first angle are the masters: {5, 6, 7, 80, 90, 100}
// becomes {5, 5, 5, 80, 80, 80}. Triclinic and Other stay as they are.
void Tie_Values(Cell_System system, Cell_Values& v) {
    switch (system) {
    case Cell_System::Monoclinic: v[3] = v[5] = 90.0f; break;
    case Cell_System::Orthorhombic: v[3] = v[4] = v[5] = 90.0f; break;
    case Cell_System::Tetragonal:
        v[1] = v[0];
        v[3] = v[4] = v[5] = 90.0f;
        break;
    case Cell_System::Trigonal_Hexagonal:
        v[1] = v[0];
        v[3] = v[4] = 90.0f;
        v[5] = 120.0f;
        break;
    case Cell_System::Rhombohedral:
        v[1] = v[2] = v[0];
        v[4] = v[5] = v[3];
        break;
    case Cell_System::Cubic:
        v[1] = v[2] = v[0];
        v[3] = v[4] = v[5] = 90.0f;
        break;
    default: break;
    }
}

// True marks the values Tie_Values does not overwrite, except that Other has none free.
std::array<bool, 6> Free_Parameters(Cell_System system) {
    switch (system) {
    case Cell_System::Triclinic: return {true, true, true, true, true, true};
    case Cell_System::Monoclinic: return {true, true, true, false, true, false};
    case Cell_System::Orthorhombic: return {true, true, true, false, false, false};
    case Cell_System::Tetragonal:
    case Cell_System::Trigonal_Hexagonal: return {true, false, true, false, false, false};
    case Cell_System::Rhombohedral: return {true, false, false, true, false, false};
    case Cell_System::Cubic: return {true, false, false, false, false, false};
    default: return {};
    }
}

// One slider step changes the value by 1 percent of the reference, or in fine mode by 0.1 percent
// for lengths and 0.5 percent for angles.
float Slider_Divisor(int parameter, bool fine) {
    if (!fine) return 100.0f;
    return parameter < 3 ? 1000.0f : 200.0f;
}

float Slider_Value(int parameter, float reference, int position, float divisor) {
    const std::size_t p = static_cast<std::size_t>(std::clamp(parameter, 0, 5));
    const int pos = std::clamp(position, Slider_Min, Slider_Max);
    const double d = divisor > 0.0f && std::isfinite(divisor) ? divisor : 100.0;
    double v = static_cast<double>(reference) * (1.0 + pos / d);
    // std::clamp would let NaN through, so a value that is not finite becomes the lower bound
    // first.
    if (!std::isfinite(v)) v = Value_Ranges[p][0];
    return std::clamp(static_cast<float>(v), Value_Ranges[p][0], Value_Ranges[p][1]);
}

// Moving a tied parameter sets nothing: for Cubic, parameter 0 marks all three lengths and
// parameter 1 none.
Slider_Effect Slider_Action(Cell_System system, int parameter) {
    Slider_Effect e;
    using S = Cell_System;
    const bool low = system == S::Triclinic || system == S::Monoclinic || system == S::Orthorhombic;
    const bool uniaxial = system == S::Tetragonal || system == S::Trigonal_Hexagonal;
    switch (parameter) {
    case 0:
        if (low) e.sets = {true, false, false, false, false, false};
        else if (uniaxial) e.sets = {true, true, false, false, false, false};
        else if (system == S::Cubic || system == S::Rhombohedral) e.sets = {true, true, true, false, false, false};
        break;
    case 1:
        if (low) e.sets[1] = true;
        break;
    case 2:
        if (low || uniaxial) e.sets[2] = true;
        break;
    case 3:
        if (system == S::Triclinic) e.sets[3] = true;
        else if (system == S::Rhombohedral) e.sets = {false, false, false, true, true, true};
        break;
    case 4:
        if (system == S::Triclinic || system == S::Monoclinic) e.sets[4] = true;
        break;
    case 5:
        if (system == S::Triclinic) e.sets[5] = true;
        break;
    default: break;
    }
    return e;
}

} // namespace Orbika
