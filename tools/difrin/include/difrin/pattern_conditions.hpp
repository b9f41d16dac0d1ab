// The instrumental conditions of a Difrin calculation, their defaults and the checks applied whenever
// they are read (from the dialog or an input file).
#pragma once

#include <string>

namespace Difrin {

struct Powder_Pattern_Conditions {
    std::string title = "Default Powder Pattern (neutrons)";  // at most 140 characters
    int radiation = 1;                                          // 1 neutrons, 0 X-rays
    float lambda = 1.56f;
    float U = 0.02f, V = -0.02f, W = 0.12f, X = 0.0015f;        // degrees^2, X in degrees
    float Ls = 4900.0f, Gs = 4900.0f;                           // crystallite sizes, angstrom
    float thmin = 1.0f, thmax = 140.0f, step = 0.05f;           // 2theta, degrees
    float scalef = 1.0f;                                        // set to 1/V by the calculation run
    float bkg = 20.0f;                                          // counts
    float stlmax = 0.61918322f;                                 // sin(75 degrees)/1.56
};

// After the wavelength or the 2theta range is read: sin(min((10 + 2theta max)/2, 90) degrees)/lambda.
void Update_Max_Sin_Theta_Over_Lambda(Powder_Pattern_Conditions& c);

// Largest pattern a calculation makes.
inline constexpr long long Max_Difrin_Points = 10'000'000;

// The number of points int((max - min)/step + 1.02) of a 2theta range.
long long Pattern_Point_Count(float thmin, float step, float thmax);

// A usable range: step > 0, maximum above minimum, at most Max_Difrin_Points points.
bool Two_Theta_Range_Is_Valid(float thmin, float step, float thmax);
inline constexpr const char* Bad_Range_Message = "Problem reading Thmin, Step, Thmax parameters!";

} // namespace Difrin
