// The SrTiO3 template through the whole calculation run, against an independent pattern (cctbx
// structure factors, numpy summation: tools/difrin_reference/srtio3_pattern_reference.py, every 20th
// point); the supercell of 1 x 1 x 1 and 2 x 2 x 2 with box 0; the files the run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "difrin/calculation_run.hpp"
#include "difrin/input_file.hpp"
#include "difrin/supercell.hpp"
#include "difrin_case.hpp"

namespace {

using namespace Difrin;

// The template's structure as its TSL lines give it (occupancies 1/48, 1/48, 3/48: full sites).
Difrin_State template_state(int radiation, const std::string& dir) {
    Difrin_State s;
    s.work_directory = dir;
    s.job_name = "srtio3";
    s.conditions.radiation = radiation;
    Set_Template_Structure(s);
    return s;
}

struct Reference { double max; std::vector<double> every_20th; };

const Reference Neutrons{1152.862828, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0017168187, 0.0022361994, 0.0030324719, 0.004343999, 0.0067338576, 0.011811123, 0.02584606, 0.094542202, 63.798134, 0.12599827, 0.030353685, 0.013584139, 0.0080082569, 0.0057110055, 0.0049322645, 0.0055090794, 0.0092536186, 0.059793604, 10.558068, 0.063821506, 0.067283676, 0.094388983, 0.1523639, 0.29358347, 0.80119295, 7.6678449, 16.258328, 0.89264382, 0.34562078, 0.21922787, 0.22889701, 0.51898895, 212.90521, 0.87374956, 0.21350225, 0.087480209, 0.065412078, 0.10773632, 41.739084, 0.14846976, 0.041548041, 0.015584427, 0.014138993, 0.046754874, 1.0307788, 0.013282402, 0.016924476, 0.016958155, 0.021800409, 0.030757534, 0.049081823, 0.087475025, 0.20073587, 0.86203643, 302.68876, 0.58852794, 0.17480544, 0.10457458, 0.19845228, 10.481361, 0.10911437, 0.077289882, 0.084465858, 0.2064391, 0.19410966, 0.24019494, 0.50056693, 1.7481736, 788.86213, 2.6674243, 0.65959007, 0.39567865, 0.88972762, 29.815846, 0.30073358, 0.13322617, 0.10983033, 4.797974, 0.13704296, 0.03488444, 0.023383716, 0.041922456, 8.2104088, 0.027101699, 0.012957919, 0.011429042, 0.013224052, 0.019227152, 0.031013682, 0.061678506, 0.18901452, 28.846949, 0.52575873, 0.11314333, 0.072401374, 0.13672111, 38.210098, 0.2094912, 0.085835721, 0.07561253, 0.096369299, 5.5347742, 0.1864574, 0.26443914, 0.50836299, 1.4778723, 116.45778, 5.8050968, 1.0370573, 0.56356821, 0.65340863, 2.1397488, 284.69972, 1.2887334, 0.4119321, 0.22655524, 0.18759234, 0.35766605, 30.887863, 0.19387706, 0.073357966, 0.043921167, 0.032997757, 0.02052895, 0.41859494, 0.22142965}};
const Reference Xrays{4872.584695, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0037649004, 0.0049038769, 0.0066500642, 0.0095261796, 0.014767024, 0.025901222, 0.056679158, 0.20732647, 139.90622, 0.27630811, 0.19126035, 0.19346503, 0.24181269, 0.3384235, 0.52706107, 0.95087645, 2.2286806, 10.102679, 3133.6864, 5.872116, 1.7359616, 0.86247391, 0.5795637, 0.54063489, 0.92326776, 6.6811652, 13.919794, 0.85750618, 0.451325, 0.46126136, 0.78444142, 2.4575737, 1126.2767, 4.4584155, 0.99105075, 0.46524235, 0.31676204, 0.35821565, 77.289326, 0.45895685, 0.33642095, 0.45309673, 1.1045357, 6.5199017, 158.20965, 1.7040244, 0.59568402, 0.31681269, 0.21953005, 0.18935734, 0.20676815, 0.29139145, 0.58530566, 2.334379, 820.88192, 1.607156, 0.48365628, 0.27930738, 0.38735125, 15.22334, 0.25796198, 0.30620429, 0.7069435, 11.702688, 5.6418613, 0.66004059, 0.35389392, 0.55175084, 188.92662, 0.73095275, 0.27730662, 0.3339741, 1.4173364, 54.449792, 0.48031394, 0.20740858, 0.18343859, 6.1341085, 0.31845882, 0.29795294, 0.6106087, 2.5692113, 664.43222, 1.6887814, 0.48405024, 0.23225401, 0.14387815, 0.11003368, 0.10513414, 0.14011373, 0.33678537, 46.806222, 0.87181811, 0.20627058, 0.14268122, 0.23176767, 49.061945, 0.34792706, 0.26131281, 0.45712092, 1.5140897, 451.06961, 2.2769768, 0.60006884, 0.36580098, 0.47382184, 23.497029, 1.3256824, 0.4177194, 0.45085252, 0.87104347, 3.5844485, 501.92806, 2.1970707, 0.67530706, 0.36459469, 0.30131682, 0.57861294, 44.311623, 0.37411546, 0.24177784, 0.28250173, 0.47172048, 1.195601, 40.294411, 21.195152}};

using Difrin_Tests::scratch;

TEST(Run_Pattern_Calculation, TemplateMatchesCctbxAndNumpy) {
    for (int radiation : {1, 0}) {
        const Reference& ref = radiation == 1 ? Neutrons : Xrays;
        Difrin_State s = template_state(radiation, scratch("template"));
        Run_Pattern_Calculation(s);
        ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
        ASSERT_EQ(s.pattern.npts, 2781);
        // The stoichiometric structure; scattering lengths are in 1e-12 cm against cctbx's fm.
        const double k = radiation == 1 ? 0.01 : 1.0;
        EXPECT_EQ(s.reflections.Count, 23);  // as cctbx lists them to sin(theta)/lambda = sin(75)/1.56
        for (std::size_t i = 0; i < ref.every_20th.size(); ++i)
            EXPECT_NEAR(s.pattern.ycalc[20 * i] / k, ref.every_20th[i], 1e-3 * ref.max) << radiation << " point " << 20 * i;
    }
}

// A supercell with box 0 puts every copy on its ideal place: 1 x 1 x 1 is the ideal pattern, 2 x 2 x 2 has
// eight times its peaks (|F|^2 times 64 over a volume eight times larger).
TEST(Run_Pattern_Calculation, SupercellWithoutDisplacement) {
    Difrin_State ideal = template_state(1, scratch("ideal"));
    Run_Pattern_Calculation(ideal);
    ASSERT_EQ(ideal.program_state, 0);
    const float peak = *std::max_element(ideal.pattern.ycalc.begin(), ideal.pattern.ycalc.end());
    for (int n : {1, 2}) {
        Difrin_State s = template_state(1, scratch("super"));
        s.supercell = true;
        s.N1 = s.N2 = s.N3 = n;
        s.box_side = 0.0f;
        s.seed = 7;
        Run_Pattern_Calculation(s);
        ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
        EXPECT_EQ(s.calc_atoms.N_Atoms, 5 * n * n * n);  // Sr, Ti and three O per subcell
        EXPECT_EQ(s.calc_atoms.Atoms[0].Label.trimmed(), "Sr000000");
        const float factor = float(n * n * n);
        for (int i = 0; i < ideal.pattern.npts; ++i)
            ASSERT_NEAR(s.pattern.ycalc[std::size_t(i)], factor * ideal.pattern.ycalc[std::size_t(i)], 2e-4f * factor * peak)
                << n << " point " << i;
    }
}

TEST(Run_Pattern_Calculation, SupercellLabelsAndRefusal) {
    Full_Cell_Positions full;
    full.x = {{0.25f, 0.5f, 0.75f}};
    full.symbol = {"O   "};
    full.occ = {1.0f};
    full.biso = {0.5f};
    std::mt19937 rng(3);
    TSML_Atoms::Atom_List_Type atoms;
    Generate_Supercell_Atoms(full, 101, 2, 1, {0.01f, 0.01f, 0.01f}, rng, atoms);
    ASSERT_EQ(atoms.N_Atoms, 202);
    EXPECT_EQ(atoms.Atoms[2].Label.trimmed(), "O010000");
    EXPECT_EQ(atoms.Atoms[201].Label.trimmed(), "O**0100");  // subcell index 100 does not fit
    for (const auto& a : atoms.Atoms) {
        EXPECT_LE(std::fabs(a.X[2] - 0.75f), 0.01f + 1e-6f);  // inside the box around the ideal place
        EXPECT_EQ(a.Sfac_Symbol.str(), "O   ");
    }

    Difrin_State s = template_state(1, scratch("huge"));
    s.supercell = true;
    s.N1 = s.N2 = s.N3 = 200;  // 4e7 atoms
    Run_Pattern_Calculation(s);
    EXPECT_EQ(s.program_state, 1);
    ASSERT_FALSE(s.messages.empty());
    EXPECT_EQ(s.messages.back(), "SuperCell too large: 40000000 atoms");
    EXPECT_EQ(s.calc_atoms.N_Atoms, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(s.work_directory) / "srtio3.powder"));
}

TEST(Run_Pattern_Calculation, WritesThePatternFileAndReport) {
    Difrin_State s = template_state(0, scratch("files"));
    Run_Pattern_Calculation(s);
    ASSERT_EQ(s.program_state, 0);
    EXPECT_EQ(s.output_data_file, "srtio3_difrin.dat");
    std::ifstream pat(std::filesystem::path(s.work_directory) / "srtio3_difrin.dat");
    std::string line;
    std::getline(pat, line);
    EXPECT_EQ(line, "!Default Powder Pattern (neutrons)  => lambda,Ls,Gs:  1.5600 4900.0 4900.0");
    std::getline(pat, line);
    EXPECT_EQ(line, "    1.0000    0.0500  140.0000");
    int values = 0;
    double first = -1;
    for (double v; pat >> v; ++values)
        if (first < 0) first = v;
    EXPECT_EQ(values, 2781);
    EXPECT_DOUBLE_EQ(first, 20.0);  // background alone below the first peak

    std::ifstream rep(std::filesystem::path(s.work_directory) / "srtio3.powder");
    std::vector<std::string> lines;
    while (std::getline(rep, line)) lines.push_back(line);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[2], "              ------ PROGRAM: POWDER PATTERN CALCULATION  ------");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " => CALCULATION OF X-RAY POWDER DIFFRACTION PATTERN "), lines.end());
    EXPECT_EQ(lines.back(), " => Maximum sin(Theta)/Lambda (for generating reflections):    0.61918");
}

// Zn0.9Mg0.1O from its input file (X-rays, Cu K-alpha1, a mixed site) to its pattern file: the area of each
// separated group of peaks (counts minus background over the window) against cctbx mult |F|^2 / V times the
// Lorentz factor and the polarisation of an unpolarised beam
// (tools/difrin_reference/znmgo_xray_areas.py: window in 2theta, area). Without the polarisation the
// high-angle groups come out 1.6 times too strong.
TEST(Run_Pattern_Calculation, XrayPeakAreasOfAnInputFileMatchCctbx) {
    struct Group { double lo, hi, area; };
    const Group groups[] = {
        {28.767, 33.093, 571.299}, {33.093, 35.336, 415.05},  {35.336, 39.252, 1002.69}, {44.537, 50.537, 228.57},
        {53.593, 59.593, 348.478}, {59.853, 64.613, 316.556}, {64.613, 67.158, 48.2051}, {70.822, 74.758, 20.4925},
        {74.758, 79.168, 41.5201}, {79.168, 84.380, 21.2198}, {86.607, 91.197, 93.7824}, {91.197, 94.044, 31.6453},
        {94.044, 96.956, 97.0971}, {96.956, 100.769, 52.3178}, {108.904, 111.729, 47.6614}, {114.673, 119.267, 126.717},
    };
    Difrin_State s = Difrin_Tests::read_copied_input("znmgo", "tools/difrin/tests/data/znmgo.tsl");
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    ASSERT_EQ(s.conditions.radiation, 0);
    Run_Pattern_Calculation(s);
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    std::ifstream pat(std::filesystem::path(s.work_directory) / "znmgo_difrin.dat");
    std::string title;
    std::getline(pat, title);
    double x0 = 0, step = 0, x1 = 0;
    pat >> x0 >> step >> x1;
    std::vector<double> y;
    for (double v; pat >> v;) y.push_back(v);
    ASSERT_EQ(y.size(), 11001u);
    for (const Group& g : groups) {
        double area = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const double x = x0 + step * double(i);
            if (x >= g.lo && x < g.hi) area += (y[i] - 10.0) * step;
        }
        // the windows cut a little of the Lorentzian tails
        EXPECT_NEAR(area / g.area, 1.0, 0.02) << "group at " << (g.lo + g.hi) / 2;
    }
}

} // namespace
