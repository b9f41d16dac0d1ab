// The SrTiO3 template through the whole calculation run, against an independent pattern (cctbx
// structure factors, numpy summation: tools/difrin_reference/srtio3_pattern_reference.py, every 20th
// point); the supercell of 1 x 1 x 1 and 2 x 2 x 2 with box 0; the files the run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "difrin/calculation_run.hpp"
#include "difrin/input_file.hpp"
#include "difrin/pattern_conditions.hpp"
#include "difrin/supercell.hpp"
#include "pattern/free_format_files.hpp"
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
const Reference Xrays{4900.699099, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0038900345, 0.0050668673, 0.0068710926, 0.0098428016, 0.015257836, 0.026762102, 0.058563005, 0.21421739, 144.55629, 0.28549177, 0.19416681, 0.19536618, 0.24364459, 0.34065375, 0.53029403, 0.95650341, 2.2416471, 10.161064, 3151.7675, 5.9061561, 1.746199, 0.86777934, 0.5834487, 0.54480365, 0.9313985, 6.7471251, 14.058298, 0.86548698, 0.45490983, 0.46426087, 0.78889956, 2.4704293, 1132.0027, 4.4814121, 0.99649175, 0.46819814, 0.31957198, 0.36400079, 79.656497, 0.46792575, 0.34000384, 0.45686142, 1.1126597, 6.5662352, 159.32938, 1.7161809, 0.59995129, 0.31902495, 0.22104297, 0.19063848, 0.20817824, 0.2933365, 0.5891257, 2.3493075, 826.09827, 1.6176268, 0.48718981, 0.28216553, 0.39531307, 15.685306, 0.26181224, 0.30926118, 0.71300669, 11.798096, 5.6880283, 0.66585008, 0.35763675, 0.55918716, 191.79337, 0.74133338, 0.28054409, 0.33699564, 1.428171, 54.852865, 0.48421604, 0.20946497, 0.18609137, 6.321996, 0.32467449, 0.30121821, 0.61633371, 2.5924787, 670.4202, 1.7040506, 0.48844556, 0.23436806, 0.14518536, 0.11105721, 0.10611301, 0.14139099, 0.33971203, 47.193262, 0.87932129, 0.20847856, 0.1449143, 0.23731579, 50.651562, 0.35627386, 0.26506229, 0.46216382, 1.5292967, 455.48752, 2.2996201, 0.60642176, 0.3702624, 0.48102723, 23.933947, 1.3488299, 0.42339105, 0.45575006, 0.87941892, 3.6171549, 506.45139, 2.2173605, 0.68206645, 0.36899738, 0.3065141, 0.59472195, 45.83907, 0.38351587, 0.24589452, 0.28619025, 0.47708329, 1.2084609, 40.718272, 21.41815}};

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

// The pattern file read as crvk reads it (Ins 0, the library's free-format reader): every value at its
// own 2theta, and the (100) peak of the template at the Bragg angle 2 asin(lambda / 2a) = 23.074 degrees.
// The range line held the step in four decimals and the typed upper limit: a step of 0.00625 was read as
// 0.0063 (1588 of 1601 points, the peak at 23.093), and a range that is no whole number of steps (0.07
// over 20 to 30) announced a point more than the file holds, which the reader refused.
TEST(Run_Pattern_Calculation, PatternFileReadsBackAtItsAngles) {
    struct Case { float thmin, step, thmax; };
    const double bragg = 2.0 * std::asin(1.56 / (2.0 * 3.9)) * 180.0 / M_PI;
    for (const Case& c : {Case{20.0f, 0.00625f, 30.0f}, Case{20.0f, 0.07f, 30.0f}, Case{20.0f, 0.0125f, 80.0f}}) {
        Difrin_State s = template_state(1, scratch("range"));
        s.conditions.thmin = c.thmin;
        s.conditions.step = c.step;
        s.conditions.thmax = c.thmax;
        Update_Max_Sin_Theta_Over_Lambda(s.conditions);
        Run_Pattern_Calculation(s);
        ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
        std::ifstream in(std::filesystem::path(s.work_directory) / "srtio3_difrin.dat");
        TSML_Diffraction_Patterns::Diffraction_Pattern read;
        TSML_Diffraction_Patterns::Read_Pattern_Free(in, read);
        ASSERT_FALSE(TSML_Diffraction_Patterns::Err_Pattern.Err_Flag) << TSML_Diffraction_Patterns::Err_Pattern.message();
        ASSERT_EQ(read.npts, s.pattern.npts) << c.step;
        double top_x = 0.0, top_y = -1.0; // the highest point within a degree of the Bragg angle
        for (std::size_t i = 0; i < std::size_t(read.npts); ++i) {
            ASSERT_NEAR(read.x[i], c.thmin + double(i) * c.step, 1e-4) << c.step << " point " << i;
            ASSERT_NEAR(read.y[i], s.pattern.ycalc[i] + s.conditions.bkg, 1e-3) << c.step << " point " << i;
            if (std::fabs(read.x[i] - bragg) < 1.0 && read.y[i] > top_y) top_x = read.x[i], top_y = read.y[i];
        }
        EXPECT_NEAR(top_x, bragg, 0.5 * c.step + 1e-3) << c.step;
    }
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
