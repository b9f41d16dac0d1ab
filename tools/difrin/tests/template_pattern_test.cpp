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

namespace {

using namespace Difrin;

// The template's structure as its TSL lines give it (occupancies 1, 1, 3 as written there).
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
const Reference Xrays{5713.633779, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0040780983, 0.0053118251, 0.0072032758, 0.010318652, 0.015995476, 0.028055916, 0.061394235, 0.22457374, 151.54486, 0.29929388, 0.21840402, 0.22430349, 0.2821299, 0.39593442, 0.61741131, 1.1145478, 2.6130191, 11.848565, 3674.588, 6.8892428, 2.0405539, 1.0187157, 0.69172089, 0.65746201, 1.15582, 8.4619547, 17.644299, 1.0994208, 0.59111414, 0.61757596, 1.0651301, 3.3560756, 1540.3095, 6.0952991, 1.3543291, 0.64676182, 0.44840032, 0.51955121, 113.66078, 0.68231418, 0.51285667, 0.71086115, 1.7375276, 10.263475, 249.07001, 2.6822287, 0.94362098, 0.50683219, 0.35664492, 0.31410221, 0.35122233, 0.50490326, 1.0278727, 4.1334367, 1453.4033, 2.8493164, 0.86164371, 0.50323669, 0.71184249, 28.231726, 0.48297598, 0.58170879, 1.3548025, 22.505654, 10.851616, 1.2725958, 0.68724726, 1.0827012, 372.48688, 1.4402663, 0.54764351, 0.66347848, 2.8278472, 108.7244, 0.95785815, 0.41275497, 0.36454433, 12.246226, 0.63238571, 0.58860031, 1.2045015, 5.0658927, 1309.9999, 3.3288452, 0.95332383, 0.45649706, 0.28164344, 0.21336723, 0.20138278, 0.26445041, 0.6279553, 86.809186, 1.6119334, 0.37587225, 0.25454122, 0.40852497, 86.861084, 0.6055921, 0.44378462, 0.76848119, 2.5379721, 755.81255, 3.806999, 0.99366498, 0.59411004, 0.75255738, 36.990855, 2.0794735, 0.64125523, 0.67632299, 1.289269, 5.2730359, 738.13023, 3.2267787, 0.98696445, 0.52692905, 0.42674239, 0.79776142, 60.602795, 0.50869324, 0.32205126, 0.36825922, 0.60549311, 1.5169234, 51.084022, 26.870747}};

std::string scratch(const char* name) {
    const auto d = std::filesystem::temp_directory_path() / ("tessera_difrin_" + std::string(name));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

TEST(Run_Pattern_Calculation, TemplateMatchesCctbxAndNumpy) {
    for (int radiation : {1, 0}) {
        const Reference& ref = radiation == 1 ? Neutrons : Xrays;
        Difrin_State s = template_state(radiation, scratch("template"));
        Run_Pattern_Calculation(s);
        ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
        ASSERT_EQ(s.pattern.npts, 2781);
        // The template's occupancies are site multiplicities, summed over all 48 operators: |F| is 48 times
        // the stoichiometric one; scattering lengths are in 1e-12 cm against cctbx's fm.
        const double k = radiation == 1 ? 48.0 * 48.0 * 0.01 : 48.0 * 48.0;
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

} // namespace
