// Quintaro's two embedded peak fits: Dravel (constant wavelength: pseudo-Voigt peaks with Caglioti widths,
// axial asymmetry and a Ka1/Ka2 doublet) and Sunmarl (time of flight: back-to-back exponentials convoluted
// with a pseudo-Voigt), each on a background interpolated linearly between background points, with their
// listings (<base>_pf.out), the resolution lines (<base>_pf.irf), dravel_obscalc.xyy and the peak file.
// The fits run on the session's set-up and parameter vector, as the start dialogs left them.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "plot/fit/peak_fit_setup.hpp"

namespace quintaro::fit {

// What a fit tells the user. Unset members are silent; an unset question is answered No.
struct Fit_Io {
    std::function<void(std::string_view)> info_window;   // one line of the "Info Window"
    std::function<void(std::string_view)> information;   // "Information Message" box
    std::function<void(std::string_view)> error_message; // "Error Message" box
    std::function<bool(std::string_view)> ask_yes_no;    // "Convergence not reached!. Do you want continue?"
    std::ostream* out = nullptr;                          // standard output
    std::string line_end = "\n";
};

// Runs a constant-wavelength fit of pattern over the session's range. data_file names the data file
// (with its directory: the listing, resolution and peak files go beside it). The calculated intensities
// of the pattern are replaced; the reflections (one per used peak) go into info when given. Returns 0,
// or 1 when the fit could not start (the reason went to the error box).
int Dravel_Main(Peak_Fit_Session& session, const std::string& data_file, Diffraction_Pattern& pattern,
                Plot_Profile_Type* info, const Fit_Io& io);

// The same for time-of-flight data.
int Sunmarl_Main(Peak_Fit_Session& session, const std::string& data_file, Diffraction_Pattern& pattern,
                 Plot_Profile_Type* info, const Fit_Io& io);

// Brent's root of f in [x1, x2]; ok is false when the ends do not bracket a root.
double Brent_Root(const std::function<double(double)>& f, double x1, double x2, double tol, bool& ok);

// Gaussian and Lorentzian widths (HG, HL) of the Voigt whose Thompson-Cox-Hastings pseudo-Voigt has FWHM h
// and mixing eta; false when a root search was not bracketed.
bool TCH_Widths(double h, double eta, double& hg, double& hl);

// One value of the constant-wavelength model (all points of a pass must be given in order, point 1
// first); the vector holds every parameter. Exposed for the tests' numeric derivatives.
class Dravel_Model {
public:
    Dravel_Model(const Peak_Fit_Setup& s, int npar);
    // i 1-based; derivs, when not empty, receives one derivative per parameter.
    float point(int i, float x, std::span<const float> p, std::span<float> derivs, float* bkg = nullptr,
                float* peaks = nullptr);
    bool asym_on = false, single_asym = false;
    int jobt = 0;
    float lambda_ratio = 1;
    // Per-peak values of the last pass.
    std::vector<float> fwhm, eta, int1, pos2, eta2, fwhm2, int2, dpos2;
    std::vector<char> has_ka2;

private:
    void prepare(std::span<const float> p, bool derivs);
    const Peak_Fit_Setup& s_;
    int npar_, nused_;
    std::vector<float> du1, dv1, dw1, dz1, du2, dv2, dw2, dz2;
};

// One value of the time-of-flight model (point 1 first in every pass); codes decide the Lorentzian switch.
class Sunmarl_Model {
public:
    Sunmarl_Model(const Peak_Fit_Setup& s, int npar, const std::vector<std::int16_t>& codes);
    float point(int i, float t, std::span<const float> p, std::span<float> derivs);
    bool lorentz = false;
    std::vector<float> sigma2;

private:
    const Peak_Fit_Setup& s_;
    int npar_, nused_;
    const std::vector<std::int16_t>& codes_;
    std::vector<float> f4, f2, f0;
};

} // namespace quintaro::fit
