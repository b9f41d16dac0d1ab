// Cylinder absorption as a user sees it: the neutron simulation of examples/magnetic/afm_k0.pcr (scale
// raised to give Icalc six digits) with muR 0.5, 3 and 8, and the "closer approximation" of a negative
// muR; the listed Icalc over that of muR 0 is the transmission A(2theta) of scipy's double quadrature
// over the cross-section (tools/absorption/cylinder_reference.py fine), interpolated in ln A between
// its 2-degree nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace absorption_job {

namespace fs = std::filesystem;

// A[i] belongs to 2theta = 2i degrees, so A[0] is 0 degrees, A[45] is 90 and A[90] is 180.
// Reference_A turns an angle into an index by this spacing alone, so a table with another step or
// a missing node would shift each value after it without an error. Each A must be above zero
// because its logarithm is taken.
struct Table {
    double muR;
    std::vector<double> A; // 2theta 0, 2, ..., 180
};

// Values of tools/absorption/cylinder_reference.py fine (scipy.integrate.dblquad, epsrel 1e-10).
const std::vector<Table> Reference = {
    {0.5, {4.348559378e-01, 4.348690732e-01, 4.349084932e-01, 4.349742337e-01, 4.350663440e-01, 4.351848778e-01, 4.353298868e-01, 4.355014137e-01, 4.356994874e-01, 4.359241175e-01, 4.361752907e-01, 4.364529671e-01, 4.367570777e-01, 4.370875217e-01, 4.374441646e-01, 4.378268371e-01, 4.382353335e-01, 4.386694114e-01, 4.391287911e-01, 4.396131552e-01, 4.401221487e-01, 4.406553795e-01, 4.412124184e-01, 4.417927999e-01, 4.423960227e-01, 4.430215507e-01, 4.436688134e-01, 4.443372074e-01, 4.450260967e-01, 4.457348145e-01, 4.464626633e-01, 4.472089168e-01, 4.479728203e-01, 4.487535922e-01, 4.495504248e-01, 4.503624853e-01, 4.511889170e-01, 4.520288401e-01, 4.528813529e-01, 4.537455323e-01, 4.546204351e-01, 4.555050989e-01, 4.563985425e-01, 4.572997673e-01, 4.582077575e-01, 4.591214815e-01, 4.600398921e-01, 4.609619274e-01, 4.618865117e-01, 4.628125558e-01, 4.637389580e-01, 4.646646047e-01, 4.655883710e-01, 4.665091212e-01, 4.674257100e-01, 4.683369825e-01, 4.692417757e-01, 4.701389184e-01, 4.710272326e-01, 4.719055342e-01, 4.727726338e-01, 4.736273373e-01, 4.744684476e-01, 4.752947651e-01, 4.761050893e-01, 4.768982197e-01, 4.776729574e-01, 4.784281064e-01, 4.791624756e-01, 4.798748805e-01, 4.805641447e-01, 4.812291026e-01, 4.818686017e-01, 4.824815047e-01, 4.830666928e-01, 4.836230684e-01, 4.841495584e-01, 4.846451180e-01, 4.851087344e-01, 4.855394310e-01, 4.859362721e-01, 4.862983677e-01, 4.866248788e-01, 4.869150233e-01, 4.871680818e-01, 4.873834048e-01, 4.875604194e-01, 4.876986372e-01, 4.877976623e-01, 4.878572002e-01, 4.878770673e-01}},
    {3.0, {1.426233230e-02, 1.429663039e-02, 1.439944695e-02, 1.457042977e-02, 1.480882351e-02, 1.511343848e-02, 1.548268002e-02, 1.591460972e-02, 1.640701970e-02, 1.695750819e-02, 1.756354977e-02, 1.822255671e-02, 1.893193000e-02, 1.968910009e-02, 2.049155785e-02, 2.133687718e-02, 2.222273015e-02, 2.314689625e-02, 2.410726683e-02, 2.510184574e-02, 2.612874716e-02, 2.718619145e-02, 2.827249946e-02, 2.938608603e-02, 3.052545292e-02, 3.168918154e-02, 3.287592564e-02, 3.408440429e-02, 3.531339499e-02, 3.656172724e-02, 3.782827648e-02, 3.911195842e-02, 4.041172379e-02, 4.172655352e-02, 4.305545424e-02, 4.439745424e-02, 4.575159962e-02, 4.711695087e-02, 4.849257961e-02, 4.987756565e-02, 5.127099417e-02, 5.267195317e-02, 5.407953098e-02, 5.549281393e-02, 5.691088417e-02, 5.833281747e-02, 5.975768113e-02, 6.118453194e-02, 6.261241414e-02, 6.404035733e-02, 6.546737445e-02, 6.689245966e-02, 6.831458617e-02, 6.973270408e-02, 7.114573800e-02, 7.255258470e-02, 7.395211052e-02, 7.534314889e-02, 7.672449731e-02, 7.809491450e-02, 7.945311731e-02, 8.079777732e-02, 8.212751731e-02, 8.344090753e-02, 8.473646168e-02, 8.601263270e-02, 8.726780827e-02, 8.850030611e-02, 8.970836899e-02, 9.089015961e-02, 9.204375520e-02, 9.316714210e-02, 9.425821022e-02, 9.531474768e-02, 9.633443560e-02, 9.731484349e-02, 9.825342536e-02, 9.914751712e-02, 9.999433572e-02, 1.007909808e-01, 1.015344400e-01, 1.022215986e-01, 1.028492558e-01, 1.034141497e-01, 1.039129923e-01, 1.043425202e-01, 1.046995628e-01, 1.049811357e-01, 1.051845636e-01, 1.053076440e-01, 1.053488588e-01}},
    {8.0, {6.379178763e-04, 6.536683760e-04, 7.005449502e-04, 7.771964806e-04, 8.814751104e-04, 1.010929558e-03, 1.163194614e-03, 1.336200493e-03, 1.528242576e-03, 1.737968783e-03, 1.964328687e-03, 2.206511687e-03, 2.463888429e-03, 2.735961421e-03, 3.022326155e-03, 3.322641875e-03, 3.636610288e-03, 3.963960432e-03, 4.304438117e-03, 4.657798658e-03, 5.023801927e-03, 5.402209013e-03, 5.792779982e-03, 6.195272371e-03, 6.609440189e-03, 7.035033232e-03, 7.471796632e-03, 7.919470524e-03, 8.377789819e-03, 8.846484022e-03, 9.325277086e-03, 9.813887279e-03, 1.031202706e-02, 1.081940296e-02, 1.133571544e-02, 1.186065875e-02, 1.239392079e-02, 1.293518293e-02, 1.348411984e-02, 1.404039925e-02, 1.460368178e-02, 1.517362066e-02, 1.574986149e-02, 1.633204190e-02, 1.691979128e-02, 1.751273039e-02, 1.811047103e-02, 1.871261555e-02, 1.931875644e-02, 1.992847582e-02, 2.054134490e-02, 2.115692337e-02, 2.177475875e-02, 2.239438572e-02, 2.301532526e-02, 2.363708387e-02, 2.425915260e-02, 2.488100604e-02, 2.550210113e-02, 2.612187602e-02, 2.673974856e-02, 2.735511489e-02, 2.796734768e-02, 2.857579426e-02, 2.917977454e-02, 2.977857864e-02, 3.037146426e-02, 3.095765373e-02, 3.153633061e-02, 3.210663593e-02, 3.266766381e-02, 3.321845648e-02, 3.375799858e-02, 3.428521046e-02, 3.479894054e-02, 3.529795621e-02, 3.578093326e-02, 3.624644336e-02, 3.669293921e-02, 3.711873708e-02, 3.752199604e-02, 3.790069381e-02, 3.825259894e-02, 3.857524008e-02, 3.886587439e-02, 3.912146018e-02, 3.933864476e-02, 3.951378936e-02, 3.964307365e-02, 3.972275974e-02, 3.974976402e-02}},
};

// Four-point Lagrange interpolation of ln A. The logarithm is used because A spans a wide range:
// at muR 8 it climbs from 6.4e-4 to 4.0e-2, about 62 times, and its logarithm bends less between
// nodes.
double Reference_A(const Table& t, double tth) {
    const double x = tth / 2.0;
    // The sum reads nodes i-1 to i+2, so i is held between 1 and size-3, which is 88 for 91 nodes.
    // Near the ends f then leaves the range 0 to 1: 2theta 1 gives x 0.5, i 1 and f -0.5, and
    // 2theta 180 gives i 88 and f 2, which falls exactly on the last node.
    const int i = std::clamp(int(std::floor(x)), 1, int(t.A.size()) - 3);
    const double f = x - i;
    double v = 0.0;
    // For 2theta 45, x is 22.5, i is 22 and f is 0.5: the nodes at 42, 44, 46 and 48 degrees get
    // the weights -1/16, 9/16, 9/16 and -1/16, which sum to 1.
    for (int j = -1; j <= 2; ++j) {
        double l = 1.0;
        for (int m = -1; m <= 2; ++m)
            if (m != j) l *= (f - m) / double(j - m);
        v += l * std::log(t.A[std::size_t(i + j)]);
    }
    return std::exp(v);
}

// 2theta and Icalc of every reflection of the first listing of the job, by its running number.
std::map<int, std::pair<double, double>> Listed(const std::string& out) {
    std::map<int, std::pair<double, double>> r;
    std::istringstream in(out);
    bool on = false;
    for (std::string l; std::getline(in, l);) {
        // The header switches reading on. Once rows have been collected, the next such header ends
        // the loop, so values of a later listing cannot overwrite those of the first.
        if (l.find("No.  Code     H   K   L  Mult      Hw      ETA/M    2theta/TOF     Icalc") != std::string::npos) {
            if (!r.empty()) break;
            on = true;
            continue;
        }
        if (!on) continue;
        std::istringstream w(l);
        std::vector<std::string> f;
        for (std::string x; w >> x;) f.push_back(x);
        // Shorter lines, blank ones among them, are passed over. A longer line whose first word is
        // not a number would make std::stoi throw, which fails the test.
        if (f.size() < 10) continue;
        // Word positions follow the header: No. is word 0, 2theta/TOF word 8 and Icalc word 9.
        // This holds only while no two columns of a row run together.
        r[std::stoi(f[0])] = {std::stod(f[8]), std::stod(f[9])};
    }
    return r;
}

// Runs the job once in its own scratch folder with the given muR text and returns the listed
// reflections. The text must be seven characters wide, as it overwrites seven characters of the
// control line and the fields after it have to keep their columns.
std::map<int, std::pair<double, double>> Run_With(const std::string& mur) {
    Test_Support::Scratch_Dir dir("absorption_mur" + mur);
    auto lines = Test_Support::Text_Lines(Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) +
                                                                   "/examples/magnetic/afm_k0.pcr"));
    {
        std::ofstream f(dir.file("afm_k0.pcr"));
        bool lambda = false;
        for (auto& l : lines) {
            // The flag is tested before it is set below, so the edit lands on the line after the
            // "! Lambda1" comment and not on the comment itself. "0.0000    0.00" becomes " 0.5000
            // 0.00" for muR 0.5. If the pattern is not there, find gives npos and replace throws,
            // so the job cannot run unedited.
            if (lambda) l.replace(l.find("0.0000    0.00"), 7, mur), lambda = false; // the muR field
            if (l.rfind("! Lambda1", 0) == 0) lambda = true;
            // Nine characters replace nine, which keeps the columns. The scale goes from 10 to
            // 1.0E+05 in every run, the one with muR 0 included, so it cancels in the ratio of two
            // runs.
            if (l.rfind("  10.0000      0.00000", 0) == 0) l.replace(0, 9, "  1.0E+05"); // both scales
            f << l << '\n';
        }
    }
    // The temporary stream closes at the end of this statement, so the data file is complete on
    // disk before the program starts.
    std::ofstream(dir.file("afm_k0.dat")) << "10.0 1.0 1.0\n";
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, "afm_k0"}, dir.file("screen.txt"),
                                             Test_Support::Program_Input::Closed(), dir.path().string());
    // EXPECT is needed here, since gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    EXPECT_EQ(rc, 0) << mur;
    return Listed(Test_Support::File_Text(dir.file("afm_k0.out")));
}

TEST(Absorption_Job, Cylinder_Transmission_Over_The_Whole_Range_Of_muR) {
    // The run without absorption is the denominator of every ratio below, so scale, structure
    // factor and the other factors common to both runs drop out.
    const auto none = Run_With(" 0.0000");
    ASSERT_GT(none.size(), 10u);
    struct Case {
        // The text written to the control file, seven characters wide with its sign or leading
        // blank. The value beside it picks the reference table, so "-3.0000" is held to the same
        // table as " 3.0000".
        const char* mur;
        double value;
    };
    for (const Case& c : {Case{" 0.5000", 0.5}, Case{" 3.0000", 3.0}, Case{"-3.0000", 3.0}, Case{" 8.0000", 8.0}}) {
        SCOPED_TRACE(c.mur);
        const auto with = Run_With(c.mur);
        // Reflections are paired by running number, so both runs must list the same count before
        // the numbers are matched.
        ASSERT_EQ(with.size(), none.size());
        const Table* t = nullptr;
        for (const Table& r : Reference)
            if (r.muR == c.value) t = &r;
        ASSERT_NE(t, nullptr);
        int compared = 0;
        for (const auto& [k, v] : with) {
            const double tth = v.first, ratio = v.second / none.at(k).second;
            // Rounding to one decimal is off by up to 0.05, which is 5e-5 of 1000 and well inside
            // the 2e-4 tolerance. At muR 8 and low angle, where A is about 6.4e-4, a reflection
            // needs an unabsorbed Icalc near 1.6 million to be compared.
            if (v.second < 1000.0) continue; // the listing's one decimal
            EXPECT_NEAR(ratio / Reference_A(*t, tth), 1.0, 2.0e-4) << "2theta " << tth;
            ++compared;
        }
        // Without this, a run whose reflections were all too weak would pass with nothing
        // compared.
        EXPECT_GT(compared, 10);
    }
}

} // namespace absorption_job
