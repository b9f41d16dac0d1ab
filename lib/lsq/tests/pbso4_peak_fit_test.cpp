// Real behaviour: Gaussian and pseudo-Voigt peaks fitted to single reflections of the PbSO4 laboratory
// pattern give the positions, widths and standard deviations that scipy.optimize.curve_fit gives on the
// same points (tools/lsq/pbso4_peak_fits.py wrote data/pbso4_peak_fits.txt), with the model's Jacobian
// and with forward differences; the listing of one fit is compared with its golden file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lsq/fit_state.hpp"
#include "lsq/lm_fits.hpp"
#include "lsq/lsq_listings.hpp"
#include "lsq_support.hpp"

using namespace Lsq_Test;

namespace {

const std::string data_dir = TESSERA_TEST_DATA;

// The fixed columns of the pattern file: start and step on line 1, the point count on the BANK line,
// then ten counts of eight columns per line.
struct Pattern {
    std::vector<float> x, y;
};
// Reads the whole pattern into x and y of equal length. The path climbs from the test data folder
// to the examples folder, so it depends on the layout of the source tree.
Pattern read_pattern() {
    std::ifstream in(data_dir + "/../../../../examples/pbso4/PBSO4.XRA");
    std::string line;
    std::getline(in, line);
    const double start = std::stod(line.substr(0, 8)), step = std::stod(line.substr(8, 8));
    std::getline(in, line);
    std::istringstream bank(line);
    std::string word;
    int npts = 0;
    // The first two words of the line are skipped and the third is the number of points, which
    // ends the reading below.
    bank >> word >> word >> npts;
    Pattern p;
    // A field is read only when all eight of its columns are present; a short line gives fewer
    // counts, not zeros.
    while (std::getline(in, line) && int(p.y.size()) < npts)
        for (int k = 0; k < 10 && int(p.y.size()) < npts; ++k)
            if (line.size() >= std::size_t(8 * k + 8)) {
                // The number of counts stored so far is the index of this point, so x must be
                // pushed before y. Computing start + step * index in double avoids the rounding
                // error that repeated addition in float would build up.
                p.x.push_back(float(start + step * double(p.y.size())));
                p.y.push_back(std::stof(line.substr(8 * k, 8)));
            }
    return p;
}

// One reference fit: peak kind, window limits, and three lists of equal length in the parameter
// order of profile.
struct Case {
    std::string kind;
    double lo, hi;
    std::vector<double> start, values, sigmas;
};
std::vector<Case> read_cases() {
    std::ifstream in(data_dir + "/pbso4_peak_fits.txt");
    std::vector<Case> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Case c;
        std::string bar;
        s >> c.kind >> c.lo >> c.hi >> bar;
        // Any kind other than "gauss" is read as a pseudo-Voigt, whose extra parameter is eta.
        const int np = c.kind == "gauss" ? 4 : 5;
        // The three lists follow one another on the line, each closed by a separator word that the
        // last read of the loop swallows.
        for (auto* v : {&c.start, &c.values, &c.sigmas}) {
            for (int k = 0; k < np; ++k) {
                double d;
                s >> d;
                v->push_back(d);
            }
            s >> bar;
        }
        cases.push_back(c);
    }
    return cases;
}

// Height, centre, fwhm, (eta,) background; value and derivatives in single precision.
float profile(const std::string& kind, float t, std::span<const float> p, std::span<float> d) {
    // This is 4 ln 2, which makes p[2] the full width at half maximum: at u = 0.5 the exponent is
    // -0.693 and g is 0.5.
    const float ln2x4 = 2.7725887f;
    const float u = (t - p[1]) / p[2], uu = u * u;
    const float g = std::exp(-ln2x4 * uu);
    if (kind == "gauss") {
        if (!d.empty()) {
            d[0] = g;
            d[1] = p[0] * g * 2.0f * ln2x4 * u / p[2];
            d[2] = p[0] * g * 2.0f * ln2x4 * uu / p[2];
            d[3] = 1.0f;
        }
        return p[0] * g + p[3];
    }
    // At u = 0.5 the Lorentzian is 1 / (1 + 1) = 0.5, as is the Gaussian, so changing eta leaves
    // the full width at half maximum as it is.
    const float eta = p[3], l = 1.0f / (1.0f + 4.0f * uu);
    const float shape = eta * l + (1.0f - eta) * g;
    if (!d.empty()) {
        // d/du of the shape, then du/dx0 = -1/h and du/dh = -u/h.
        const float ds = eta * (-8.0f * u * l * l) + (1.0f - eta) * (-2.0f * ln2x4 * u * g);
        d[0] = shape;
        d[1] = -p[0] * ds / p[2];
        d[2] = -p[0] * ds * u / p[2];
        // The derivative by eta is zero at the centre and at half height, where both shapes agree;
        // eta is determined by the other points, chiefly the tails.
        d[3] = p[0] * (l - g);
        d[4] = 1.0f;
    }
    return p[0] * shape + p[4];
}

struct Window {
    std::vector<float> x, y;
    // Copies the points between lo and hi, both ends included and widened by 1e-6.
    Window(const Pattern& pat, double lo, double hi) {
        for (std::size_t i = 0; i < pat.x.size(); ++i)
            if (pat.x[i] >= lo - 1e-6 && pat.x[i] <= hi + 1e-6) {
                x.push_back(pat.x[i]);
                y.push_back(pat.y[i]);
            }
    }
};

// Residuals (y - ycalc) / sqrt(y) of a window and their derivatives.
auto weighted_model(const std::string& kind, const Window& w) {
    // The lambda holds references to kind and w, so both must outlive it; the tests pass objects
    // that stay in scope for the whole fit.
    return [&kind, &w](int m, int n, std::span<const float> a, std::span<float> f, Tessera::MatrixView<float> j,
                       int& iflag) {
        std::vector<float> d(static_cast<std::size_t>(n));
        for (int i = 0; i < m; ++i) {
            // The count serves as its own variance, so each y in the window must be positive. With
            // y = 100 and a calculated 90 the residual is 10 / 10 = 1.
            const float s = std::sqrt(w.y[i]);
            const float yc = profile(kind, w.x[i], a, iflag == 2 ? std::span<float>(d) : std::span<float>());
            if (iflag == 1) f[i] = (w.y[i] - yc) / s;
            // The residual is observed minus calculated, so the model's derivatives enter with a
            // minus sign and the same scaling.
            if (iflag == 2)
                for (int q = 0; q < n; ++q) j(i, q) = -d[q] / s;
        }
    };
}

} // namespace

TEST(Pbso4PeakFits, AgreeWithScipyCurveFit) {
    const Pattern pat = read_pattern();
    ASSERT_EQ(pat.y.size(), 6001u);
    const std::vector<Case> cases = read_cases();
    ASSERT_EQ(cases.size(), 4u);
    for (const Case& k : cases) {
        const Window w(pat, k.lo, k.hi);
        const int m = int(w.x.size()), n = int(k.start.size());
        const auto model = weighted_model(k.kind, w);
        // The same residuals without derivatives, for the fit that forms its Jacobian by forward
        // differences. The empty span makes profile return the value alone.
        auto residuals = [&](int, int, std::span<const float> a, std::span<float> f, int&) {
            for (int i = 0; i < m; ++i) f[i] = (w.y[i] - profile(k.kind, w.x[i], a, {})) / std::sqrt(w.y[i]);
        };
        std::vector<float> start(k.start.begin(), k.start.end());
        // Form 0 uses the model's Jacobian and form 1 forward differences. Parameters and
        // conditions are rebuilt for each, so the second fit does not begin at the result of the
        // first.
        for (int form = 0; form < 2; ++form) {
            Fit_Parameters_Type p = Free_List(start);
            Fit_Conditions_Type c = Conditions(n, 500, 1.0E-6f);
            float chi2 = 0;
            std::string msg;
            if (form == 0)
                LM_Der(model, m, c, p, chi2, true, msg);
            else
                LM_Numeric_Fit(residuals, m, c, p, chi2, msg);
            EXPECT_TRUE(c.converged) << k.kind << " " << k.lo << ": " << msg;
            for (int q = 0; q < n; ++q) {
                // Values within a tenth of a standard deviation (forward differences: within one).
                EXPECT_NEAR(p.values[q], k.values[q], (form == 0 ? 0.1 : 1.0) * k.sigmas[q])
                    << k.kind << " " << k.lo << " parameter " << q << " form " << form;
                // Standard deviations must agree within 1 % with the model's Jacobian and 10 %
                // with forward differences, whose approximate derivatives feed directly into them.
                EXPECT_NEAR(p.sigmas[q], k.sigmas[q], (form == 0 ? 0.01 : 0.1) * k.sigmas[q])
                    << k.kind << " " << k.lo << " parameter " << q << " form " << form;
            }
        }
    }
}

TEST(Pbso4PeakFits, ListingMatchesGolden) {
    const Pattern pat = read_pattern();
    const Case k = read_cases()[2]; // the pseudo-Voigt at 43.7 degrees
    const Window w(pat, k.lo, k.hi);
    const int m = int(w.x.size()), n = 5;
    const auto model = weighted_model(k.kind, w);
    Fit_Parameters_Type p = Free_List(std::vector<float>(k.start.begin(), k.start.end()));
    const char* names[] = {"Intensity", "Position 2theta", "FWHM", "Eta (Lorentzian fraction)", "Background"};
    // The names are set before the fit so that the listing can show them.
    for (int q = 0; q < n; ++q) p.names[q] = names[q];
    Fit_Conditions_Type c = Conditions(n, 500, 1.0E-5f);
    c.corrmax = 30;
    float chi2 = 0;
    std::string msg;
    LM_Der(model, m, c, p, chi2, true, msg);
    std::vector<float> yc(m), wt(m);
    for (int i = 0; i < m; ++i) {
        // The curve is recomputed from the fitted values, since the fit hands back only parameters
        // and Chi2. The span is cut to n because profile takes just this peak's parameters.
        yc[i] = profile(k.kind, w.x[i], std::span<const float>(p.values.data(), n), {});
        // The listing takes weights 1 / y, the square of the factor 1 / sqrt(y) used in the
        // residuals, so both describe the same weighted sum.
        wt[i] = 1.0f / w.y[i];
    }
    std::ostringstream out;
    out << msg << '\n';
    Write_Marquardt_Results(chi2, 0.0f, m, w.x, w.y, yc, wt, out, c, p);
    const std::string golden = data_dir + "/pbso4_peak_listing.txt";
    // With the variable set, the golden file is rewritten first and the comparison then reads back
    // what was just written. The temporary stream closes at the end of the statement, so the text
    // is on file before it is opened for reading.
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::ofstream(golden) << out.str();
    // If the golden file cannot be opened, the expected text stays empty and the comparison fails,
    // as the listing has at least a line end.
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(out.str(), expected.str());
}
