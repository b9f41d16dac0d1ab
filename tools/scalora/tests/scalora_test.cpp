// Scalora: the control file, the reflection readers, the averaging formulas and a whole reduction.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "math/tolerance.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "scalora/scalora.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

namespace {

namespace fs = std::filesystem;

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Means and merged sigmas against cctbx merge_equivalents (use_internal_variance True for the default
// rule, False for the statistical one): the sigma of the mean, never a single member's sigma or scatter.
TEST(ScaloraAveraging, WorkedExampleAndEdgeCases) {
    struct Case {
        std::vector<float> I, s;
        bool stati;
        float mean, sigma;
        int dubious;
        double r_int, r_w;
    } cases[] = {
        {{100, 140}, {10, 10}, false, 120, 20, 0, 16.67, 16.44},
        {{100, 140}, {10, 10}, true, 120, 7.071f, 0, 16.67, 16.44},
        {{100, 200}, {10, 10}, false, 150, 50, 1, 33.33, 31.62},
        {{55}, {3}, false, 55, 3, 0, 0, 0},
        {{55}, {3}, true, 55, 3, 0, 0, 0},
        // unequal sigmas that agree: 1/sqrt(sum w) under both rules, below the better member's sigma
        {{100, 100}, {1, 10}, false, 100, 0.99504f, 0, 0, 0},
        {{100, 100}, {1, 10}, true, 100, 0.99504f, 0, 0, 0},
        // four members: the scatter of the mean, 1/sqrt(n - 1) of a member's
        {{50, 60, 40, 70}, {1, 1, 2, 1}, false, 58.4615f, 5.62731f, 1, 18.18, 16.01},
        {{50, 60, 40, 70}, {1, 1, 2, 1}, true, 58.4615f, 0.55470f, 1, 18.18, 16.01},
        // weak data kept as measured: the mean cctbx's merge_equivalents gives (-16.25), R-int over |I|
        {{-20, -30, 10, -25}, {10, 10, 10, 10}, false, -16.25f, 8.98494f, 1, 61.76, 69.17},
    };
    for (const auto& c : cases) {
        Scalora::Equivalence_Group g;
        Scalora::Agreement_Sums sums;
        Scalora::Average_Group(c.I, c.s, c.stati, 0.25f, g, sums);
        EXPECT_NEAR(g.mean, c.mean, 1e-3);
        EXPECT_NEAR(g.sigma, c.sigma, 1e-3);
        EXPECT_EQ(g.dubious, c.dubious);
        EXPECT_NEAR(sums.U > 0 ? 100.0 * sums.D / sums.U : 0.0, c.r_int, 0.005);
        EXPECT_NEAR(sums.A > 0 ? 100.0 * std::sqrt(sums.B / sums.A) : 0.0, c.r_w, 0.005);
    }
}

const std::string Data = SCALORA_TEST_DATA;

struct Expected {
    int rows = 0, groups = 0, with_equivalents = 0, absences = 0;
    double r_int = 0, r_w = 0, avg_i = 0, avg_s = 0;
    std::vector<std::array<int, 3>> absent;
    struct Group {
        double mean, sigma, sigma_prop;
        int dubious, members;
    };
    std::vector<Group> g;
    std::map<std::array<int, 3>, int> group_of; // every index of a group's orbit
};

Expected load_expected() {
    Expected e;
    std::ifstream in(Data + "/p21c_expected.txt");
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::istringstream(line) >> e.rows >> e.groups >> e.with_equivalents >> e.absences >> e.r_int >> e.r_w >> e.avg_i >> e.avg_s;
    std::getline(in, line);
    std::istringstream a(line);
    for (std::array<int, 3> h; a >> h[0] >> h[1] >> h[2];) e.absent.push_back(h);
    while (std::getline(in, line)) {
        std::istringstream l(line);
        Expected::Group g{};
        l >> g.mean >> g.sigma >> g.sigma_prop >> g.dubious >> g.members;
        for (std::array<int, 3> h; l >> h[0] >> h[1] >> h[2];) e.group_of[h] = static_cast<int>(e.g.size());
        e.g.push_back(g);
    }
    return e;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// A .int of P 1 21/c 1 (a 5.1 b 7.3 c 8.2 beta 104.3) read by the engine's integrated-intensity reader:
// the reflections in the order of the file and the wavelength.
struct Engine_Read {
    struct Row {
        std::array<int, 3> h;
        double fobs, sigma;
    };
    std::vector<Row> rows;
    float lambda = 0.0f;
};

Engine_Read engine_read(const std::vector<std::string>& lines, const std::string& name) {
    refine::Refinement_Dims d;
    d.MaxREFLX = 400;
    d.MaxPOINT = 500;
    d.MaxPARAM = 12;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NATS = 10;
    auto st = refine::Make_Engine_State(d);
    refine::Capture_Messages cap;
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    st->Msg = cap.iface();
    st->Pat.Patt_Flag(1) = 1;
    st->Pat.INT_FLAG(1) = refine::L_True;
    st->Pat.W_PAT(1) = 1.0f;
    TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", st->Ph.Phase_SpaceGroup(1));
    TSML_Crystal_Metrics::Set_Cell({5.1f, 7.3f, 8.2f}, {90.0f, 104.3f, 90.0f}, st->Ph.Phase_Metrics(1));
    st->Ph.Phase_SpG(1) = "P 1 21/c 1";
    st->Ph.Nvk_Minus(1) = "N";
    st->PP.Irf(1, 1) = 4;
    st->PP.Contrib(1, 1) = 1;
    refine::Read_Integrated_Intensities(*st, 1, 1, lines, name);
    Engine_Read r;
    for (int i = 1; i <= st->PP.Nref_Total(1, 1); ++i) {
        const int slot = d.MaxREFLX - i + 1;
        const auto rc = refine::Unpack_Reflection_Code(st->Dyn.IREFS(slot, 1));
        r.rows.push_back({{rc.h, rc.k, rc.l}, st->Dyn.FOBS(slot, 1), st->Dyn.SIGM(slot, 1)});
    }
    r.lambda = st->PP.Int_Lambda(1, 1);
    return r;
}

// Format codes 0, 1, 4 and 9 of the same generated data: the groups, their means and sigmas (both
// rules), the dubious flags, the absences and the agreement factors.
TEST(ScaloraReduction, GeneratedP21cDataInFourLayouts) {
    const Expected e = load_expected();
    ASSERT_EQ(static_cast<int>(e.g.size()), e.groups);
    Test_Support::Scratch_Folder_Current here("scalora_p21c");
    struct Case {
        const char* file;
        int code;
        bool stati;
    } cases[] = {
        {"p21c_code0.hkl", 0, false}, {"p21c_code1.hkl", 1, true}, {"p21c_code4.col", 4, false}, {"p21c_code9.col", 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::copy_file(Data + "/" + c.file, c.file, fs::copy_options::overwrite_existing);
        std::string scl = "Generated P 1 21/c 1 data\nINPUT " + std::string(c.file) + "\nOUTPUT run" +
                          std::to_string(c.code) + "\nSPGR P 1 21/c 1\ncell 5.1 7.3 8.2 90 104.3 90\nWAVE 1.0\n" +
                          "HKL_T " + std::to_string(c.code) + "\n" + (c.stati ? "  STATI\n" : "! STATI\n");
        put("run.scl", scl);
        std::istringstream keyboard;
        std::ostringstream screen;
        ASSERT_EQ(Scalora::Run_Scalora({"run"}, keyboard, screen), 0) << screen.str();
        const std::string code = "run" + std::to_string(c.code);

        // The .int lines: every group once, with its mean and sigma.
        const auto lines = lines_of(code + ".int");
        ASSERT_EQ(static_cast<int>(lines.size()), 3 + e.groups);
        EXPECT_EQ(lines[1], "(3i4,2F14.4,i5,4f8.2)");
        EXPECT_EQ(lines[2], "  1.00000   0   0");
        std::vector<int> seen(e.g.size(), 0);
        for (std::size_t k = 3; k < lines.size(); ++k) {
            const std::string& l = lines[k];
            const std::array<int, 3> h{std::stoi(l.substr(0, 4)), std::stoi(l.substr(4, 4)), std::stoi(l.substr(8, 4))};
            const auto it = e.group_of.find(h);
            ASSERT_NE(it, e.group_of.end()) << l;
            const auto& g = e.g[static_cast<std::size_t>(it->second)];
            ++seen[static_cast<std::size_t>(it->second)];
            const double mean = std::stod(l.substr(12, 14)), sigma = std::stod(l.substr(26, 14));
            EXPECT_NEAR(mean, g.mean, 1e-4 * g.mean + 5e-5) << l;
            EXPECT_NEAR(sigma, c.stati ? g.sigma_prop : g.sigma, 1e-4 * g.sigma + 5e-5) << l;
            EXPECT_EQ(l.size() > 71 && l.substr(72) == " <- Dubious reflection", g.dubious == 1) << l;
        }
        for (int v : seen) EXPECT_EQ(v, 1);

        // The same list through the engine's integrated-intensity reader.
        {
            const auto read = engine_read(lines, code + ".int");
            ASSERT_EQ(static_cast<int>(read.rows.size()), e.groups);
            for (int i = 1; i <= e.groups; ++i) {
                const auto& r = read.rows[static_cast<std::size_t>(i - 1)];
                const std::string& l = lines[static_cast<std::size_t>(2 + i)];
                EXPECT_EQ(r.h[0], std::stoi(l.substr(0, 4)));
                EXPECT_EQ(r.h[2], std::stoi(l.substr(8, 4)));
                EXPECT_NEAR(r.fobs, std::stod(l.substr(12, 14)), 1e-4 * std::stod(l.substr(12, 14)));
                EXPECT_NEAR(r.sigma, std::stod(l.substr(26, 14)), 1e-4 * std::stod(l.substr(26, 14)));
            }
            EXPECT_FLOAT_EQ(read.lambda, 1.0f);
        }

        // The absences, exactly those cctbx flags.
        const auto rej = lines_of(code + ".rej");
        ASSERT_EQ(rej.size(), e.absent.size());
        std::set<std::array<int, 3>> want(e.absent.begin(), e.absent.end()), got;
        for (const auto& l : rej) got.insert({std::stoi(l.substr(0, 4)), std::stoi(l.substr(4, 4)), std::stoi(l.substr(8, 4))});
        EXPECT_EQ(got, want);

        // The agreement factors at full precision, on the same path in memory.
        Scalora::Reduction_Options opt;
        std::ifstream sc("run.scl");
        std::ostringstream quiet;
        ASSERT_TRUE(Scalora::Read_Control_File(sc, "run.scl", opt, quiet));
        TSML_Maths::Set_Tolerance(opt.tolerance);
        std::ifstream rf(c.file);
        Scalora::Reflection_Table t;
        ASSERT_TRUE(Scalora::Read_Reflection_File(rf, c.file, opt, t, quiet));
        EXPECT_EQ(static_cast<int>(t.size()), e.rows);
        Scalora::Sort_Reflections(t);
        TSML_Symmetry::SpaceGroup_Type sg;
        TSML_Symmetry::Set_SpaceGroup("P 1 21/c 1", sg);
        std::vector<Scalora::Equivalence_Group> groups;
        Scalora::Reduction_Statistics st;
        std::ostringstream out, rj;
        Scalora::Group_Reflections(opt, sg, nullptr, t, groups, st, out, rj, quiet);
        EXPECT_EQ(st.groups, e.groups);
        EXPECT_EQ(st.with_equivalents, e.with_equivalents);
        EXPECT_EQ(st.absences, e.absences);
        if (!c.stati) {
            EXPECT_NEAR(st.r_internal, e.r_int, 1e-4 * e.r_int);
            EXPECT_NEAR(st.r_weighted, e.r_w, 1e-4 * e.r_w);
            EXPECT_NEAR(st.average_sigma, e.avg_s, 1e-4 * e.avg_s);
        }
        EXPECT_NEAR(st.average_intensity, e.avg_i, 1e-4 * e.avg_i);
        // Counts and sigmas scaled by 1e3 ... 1e-5: the same agreement factors, the averages scaled.
        for (const float scale : {1.0e3f, 1.0e-3f, 1.0e-5f}) {
            Scalora::Reflection_Table ts = t;
            for (auto& v : ts.intensity) v *= scale;
            for (auto& v : ts.sigma) v *= scale;
            std::vector<Scalora::Equivalence_Group> gs;
            Scalora::Reduction_Statistics ss;
            std::ostringstream o2, r2;
            Scalora::Group_Reflections(opt, sg, nullptr, ts, gs, ss, o2, r2, quiet);
            EXPECT_NEAR(ss.r_internal, st.r_internal, 1e-4 * st.r_internal) << scale;
            EXPECT_NEAR(ss.r_weighted, st.r_weighted, 1e-4 * st.r_weighted) << scale;
            EXPECT_NEAR(ss.average_intensity, scale * st.average_intensity, 1e-4 * scale * st.average_intensity) << scale;
            EXPECT_NEAR(ss.average_sigma, scale * st.average_sigma, 1e-4 * scale * st.average_sigma) << scale;
        }
        const std::string o = Test_Support::File_Text(code + ".out");
        EXPECT_NE(o.find(" => Number of rejected (absences) reflections:          6\n"), std::string::npos);
    }
}

// The same measurements on small scales (x 3e-6 and x 4e-8, free format): the merged file carries the
// digits its values need in its layout line, which the engine's reader takes, and equals cctbx's
// merge_equivalents of the scaled values (tools/scalora_peers.py) to 0.1 sigma, its sigmas to 1 %; the
// listing's average intensity is cctbx's mean of the merged values, not 0.00; the POWDE file's F and
// sigma(F) follow from cctbx's means to 0.1 sigma(F).
TEST(ScaloraReduction, SmallScalesKeepTheirDigits) {
    Test_Support::Scratch_Folder_Current here("scalora_scaled");
    for (const std::string tag : {"3e-6", "4e-8"}) {
        SCOPED_TRACE(tag);
        const std::string file = "p21c_scaled_" + tag + ".hkl";
        fs::copy_file(Data + "/" + file, file, fs::copy_options::overwrite_existing);
        std::ifstream ex(Data + "/p21c_scaled_" + tag + "_expected.txt");
        std::string line;
        std::getline(ex, line);
        std::getline(ex, line);
        const double average = std::stod(line);
        std::vector<std::pair<double, double>> want;
        std::map<std::array<int, 3>, std::size_t> group_of;
        while (std::getline(ex, line)) {
            std::istringstream l(line);
            double m = 0, sg = 0;
            l >> m >> sg;
            for (std::array<int, 3> h; l >> h[0] >> h[1] >> h[2];) group_of[h] = want.size();
            want.emplace_back(m, sg);
        }
        put("s.scl", "Small scale\nINPUT " + file + "\nOUTPUT s\nSPGR P 1 21/c 1\ncell 5.1 7.3 8.2 90 104.3 90\n"
                     "WAVE 1.0\nHKL_T 1\n");
        std::istringstream keyboard;
        std::ostringstream screen;
        ASSERT_EQ(Scalora::Run_Scalora({"s"}, keyboard, screen), 0) << screen.str();
        const auto lines = lines_of("s.int");
        ASSERT_GT(lines.size(), 3u);
        EXPECT_NE(lines[1], "(3i4,2F14.4,i5,4f8.2)");
        const auto read = engine_read(lines, "s.int");
        ASSERT_EQ(read.rows.size(), want.size());
        std::vector<int> seen(want.size(), 0);
        for (const auto& r : read.rows) {
            const auto it = group_of.find(r.h);
            ASSERT_NE(it, group_of.end()) << r.h[0] << ' ' << r.h[1] << ' ' << r.h[2];
            const auto [m, sg] = want[it->second];
            ++seen[it->second];
            EXPECT_NEAR(r.fobs, m, 0.1 * sg) << r.h[0] << ' ' << r.h[1] << ' ' << r.h[2];
            EXPECT_NEAR(r.sigma, sg, 0.01 * sg) << r.h[0] << ' ' << r.h[1] << ' ' << r.h[2];
        }
        for (int v : seen) EXPECT_EQ(v, 1);
        // POWDE: F = sqrt(I) and sigma(F) = sigma / 2F, free-format numbers with the digits they need.
        put("p.scl", "Small scale\nINPUT " + file + "\nOUTPUT p\nSPGR P 1 21/c 1\ncell 5.1 7.3 8.2 90 104.3 90\n"
                     "WAVE 1.0\nHKL_T 1\nPOWDE\n");
        std::ostringstream pscreen;
        ASSERT_EQ(Scalora::Run_Scalora({"p"}, keyboard, pscreen), 0) << pscreen.str();
        const auto plines = lines_of("p.int");
        ASSERT_EQ(plines.size(), want.size() + 2);
        for (std::size_t k = 2; k < plines.size(); ++k) {
            std::istringstream l(plines[k]);
            std::array<int, 3> h{};
            int mult = 0;
            double F = 0, sF = 0;
            ASSERT_TRUE(l >> h[0] >> h[1] >> h[2] >> mult >> F >> sF) << plines[k];
            const auto it = group_of.find(h);
            ASSERT_NE(it, group_of.end()) << plines[k];
            const auto [m, sg] = want[it->second];
            if (m <= 0) continue;
            const double Fc = std::sqrt(m), sFc = 0.5 * sg / Fc;
            EXPECT_NEAR(F, Fc, 0.1 * sFc) << plines[k];
            EXPECT_NEAR(sF, sFc, 0.01 * sFc) << plines[k];
        }
        const std::string out = Test_Support::File_Text("s.out");
        const std::string key = " => Average Intensity of reflections         : ";
        const auto p = out.find(key);
        ASSERT_NE(p, std::string::npos);
        EXPECT_NEAR(std::stod(out.substr(p + key.size(), 20)), average, 1e-3 * average);
    }
}

// Negative and weak intensities from the file to the .int, merged as measured: cctbx's merge_equivalents
// of the same indices in P 1 21/c 1 gives -16.25 (sigma 8.985 from the sigmas) and 1e-05.
TEST(ScaloraReduction, WeakAndNegativeIntensitiesMergeAsMeasured) {
    Test_Support::Scratch_Folder_Current here("scalora_negative");
    put("neg.hkl", "   3   1   1     -20.00    10.00\n  -3   1  -1     -30.00    10.00\n"
                   "  -3  -1  -1      10.00    10.00\n   3  -1   1     -25.00    10.00\n"
                   "   1   2   3     0.00005   0.01\n  -1   2  -3    -0.00003   0.01\n");
    put("neg.scl", "Weak data\nINPUT neg.hkl\nOUTPUT neg\nSPGR P 1 21/c 1\nCELL 5 6 7 90 100 90\nWAVE 0.71\n"
                   "HKL_T 1\nSTATI\n");
    std::istringstream keyboard;
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({"neg"}, keyboard, screen), 0) << screen.str();
    const auto lines = lines_of("neg.int");
    ASSERT_EQ(lines.size(), 5u);
    std::map<std::array<int, 3>, std::pair<double, double>> merged;
    for (std::size_t k = 3; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        merged[{std::abs(std::stoi(l.substr(0, 4))), std::abs(std::stoi(l.substr(4, 4))), std::abs(std::stoi(l.substr(8, 4)))}] =
            {std::stod(l.substr(12, 14)), std::stod(l.substr(26, 14))};
    }
    const std::array<int, 3> negative{3, 1, 1}, weak{1, 2, 3};
    ASSERT_EQ(merged.count(negative), 1u);
    EXPECT_NEAR(merged[negative].first, -16.25, 1e-4);
    EXPECT_NEAR(merged[negative].second, 5.0, 1e-4);  // STATI: 1/sqrt(sum 1/sigma^2) of equal sigmas
    ASSERT_EQ(merged.count(weak), 1u);
    EXPECT_NEAR(merged[weak].first, 1e-5, 1e-4);
}

TEST(ScaloraSetUp, ControlFileKeywordsAndTheirErrors) {
    struct Case {
        std::string body;
        bool ok;
        std::string message;
    } cases[] = {
        {"  spgr     P 21 21 21 \nkvec0.5 0 0\nhkl_t 4\n", true, ""},
        {"SCALE x\n", false, " => Error reading the value(s) of keyword SCALE in line 4 of t.scl\n"},
        {"CELL 1 2 3\n", false, " => Error reading the value(s) of keyword CELL in line 4 of t.scl\n"},
        {"! comment\nKVEC 0.5 zero\n", false, " => Error reading the propagation vector in line 5 of t.scl\n"},
        {"TRANS 1 0 0 0 1 0 0 0\n", false, " => Error reading the value(s) of keyword TRANS in line 4 of t.scl\n"},
        // 1e39 is beyond single precision: no value, not an infinity taken on
        {"SCALE 1e39\n", false, " => Error reading the value(s) of keyword SCALE in line 4 of t.scl\n"},
        {"EPSIL 1e39\n", false, " => Error reading the value(s) of keyword EPSIL in line 4 of t.scl\n"},
        {"KVEC 0.5 0 1e39\n", false, " => Error reading the propagation vector in line 4 of t.scl\n"},
        {"TRANS 1 0 0 0 1 0 0 0 1e39\n", false, " => Error reading the value(s) of keyword TRANS in line 4 of t.scl\n"},
        {"WARN 1e39\n", false, " => Error reading the value(s) of keyword WARN in line 4 of t.scl\n"},
        {"CELL 5 6 1e39 90 90 90\n", false, " => Error reading the value(s) of keyword CELL in line 4 of t.scl\n"},
        // What no crystal or experiment has is refused with its line, not run as something else.
        {"CELL 0 7.3 8.2 90 104.3 90\n", false, " => ERROR: impossible value(s) of keyword CELL in line 4 of t.scl: a cell"
                                               " length must lie between 0.1 and 10000 angstroms, an angle between 0 and 180 degrees\n"},
        {"CELL -5.1 7.3 8.2 90 104.3 90\n", false, " => ERROR: impossible value(s) of keyword CELL in line 4 of t.scl: a cell"
                                                  " length must lie between 0.1 and 10000 angstroms, an angle between 0 and 180 degrees\n"},
        {"CELL 5.1 7.3 8.2 90 180 90\n", false, " => ERROR: impossible value(s) of keyword CELL in line 4 of t.scl: a cell"
                                               " length must lie between 0.1 and 10000 angstroms, an angle between 0 and 180 degrees\n"},
        {"CELL 5 5 5 120 120 120\n", false, " => ERROR: impossible value(s) of keyword CELL in line 4 of t.scl: these"
                                           " lengths and angles make no cell\n"},
        {"WAVE 1e6\n", false, " => ERROR: impossible value(s) of keyword WAVE in line 4 of t.scl: a wavelength lies"
                             " between 0 and 100 angstroms\n"},
        {"WAVE 1e60\n", false, " => Error reading the value(s) of keyword WAVE in line 4 of t.scl\n"},
        {"WAVE 0\n", false, " => ERROR: impossible value(s) of keyword WAVE in line 4 of t.scl: a wavelength lies"
                           " between 0 and 100 angstroms\n"},
    };
    for (const auto& c : cases) {
        std::istringstream in("Title line\nINPUT data.hkl\nOUT   job\n" + c.body);
        Scalora::Reduction_Options o;
        std::ostringstream screen;
        EXPECT_EQ(Scalora::Read_Control_File(in, "t.scl", o, screen), c.ok) << c.body;
        const std::string s = screen.str();
        const std::string head = " => Name of the input file: data.hkl\n => Code of the output file: job\n";
        EXPECT_EQ(s, head + c.message);
        if (c.ok) {
            EXPECT_EQ(o.spg_symbol, "P 21 21 21");
            EXPECT_TRUE(o.k_given);
            EXPECT_FLOAT_EQ(o.kvec[0], 0.5f);
            EXPECT_EQ(o.format_code, 4);
            EXPECT_FLOAT_EQ(o.scale, 1.0f);
            EXPECT_FLOAT_EQ(o.dubious_threshold, 0.25f);
            EXPECT_FLOAT_EQ(o.tolerance, 0.01f);
        }
    }
}

// Every keyword of the control file with one letter of its significant part changed is refused with
// the word and its line, never taken for nothing.
TEST(ScaloraSetUp, MistypedKeywordsAreRefused) {
    for (const std::string line : {"SPGR P 21 21 21", "CELL 5 5 5 90 90 90", "WAVE 1.0", "HKL_T 1", "STATI", "SCALE 2",
                                   "TRANS 1 0 0 0 1 0 0 0 1", "EPSIL 0.01", "NFRDL", "WARN 0.3", "POWDE", "DOMAI",
                                   "KVEC 0.5 0 0", "TWIN"}) {
        std::string typo = line;
        typo[1] = 'Q';
        std::istringstream in("Title line\nINPUT data.hkl\nOUT   job\n! comment\n" + typo + "\n");
        Scalora::Reduction_Options o;
        std::ostringstream screen;
        EXPECT_FALSE(Scalora::Read_Control_File(in, "t.scl", o, screen)) << typo;
        EXPECT_NE(screen.str().find(" => ERROR: Unknown keyword \"" + typo.substr(0, typo.find(' ')) + "\" in line 5 of file t.scl ("),
                  std::string::npos)
            << screen.str();
    }
}

TEST(ScaloraReaders, IndexTreatmentFloorsAndEnds) {
    Scalora::Reduction_Options base;
    base.cell_given = base.wave_given = true;
    base.wavelength = 1.0f;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, base.cell);
    struct Case {
        int code;
        const char* text;
        int rows;
        float I0, s0;
        float h0;
    } cases[] = {
        // Code 0 ends at three zero indices (not counted).
        {0, "   1   2   3  100.00   10.00\n   2   0   0  -5.00    0.00\n   1   1   1    4.00    1.00\n"
            "   0   0   0    1.00    1.00\n   3   3   3    1.00    1.00\n", 3, 100.0f, 10.0f, 1.0f},
        // Code 1: a negative intensity kept, a sigma of 0 then sqrt(|I|); 0.5 0 0 removed; 1.005 taken as 1.
        {1, "1 2 3 -5.0 0.0\n0.5 0 0 10 1\n1.005 2 3 7 1\n2 2 2 9 1\n", 3, -5.0f, 2.2360680f, 1.0f},
        // ... and sqrt(1e-4) for an intensity of 0.
        {1, "1 2 3 0.0 0.0\n2 2 2 9 1\n1 1 1 4 1\n", 3, 0.0f, 0.01f, 1.0f},
        // Code 4: a negative intensity kept, a sigma of 0 becomes 0.004; a numor 0 ends the list.
        {4, "     1   1   2   3     -3.00      0.00   10.00   20.00   30.00   40.00\n"
            "     2   1   1   1     10.00      1.00   10.00   20.00   30.00   40.00\n"
            "     3   2   1   1     10.00      1.00   10.00   20.00   30.00   40.00\n"
            "     0   1   1   1     10.00      1.00\n     5   1   1   1     10.00      1.00\n", 3, -3.0f, 0.004f, 1.0f},
    };
    for (const auto& c : cases) {
        Scalora::Reduction_Options o = base;
        o.format_code = c.code;
        std::istringstream in(c.text);
        Scalora::Reflection_Table t;
        std::ostringstream screen;
        EXPECT_TRUE(Scalora::Read_Reflection_File(in, "f", o, t, screen)) << screen.str();
        ASSERT_EQ(static_cast<int>(t.size()), c.rows) << c.code;
        EXPECT_FLOAT_EQ(t.intensity[0], c.I0) << c.code;
        EXPECT_NEAR(t.sigma[0], c.s0, 1e-6) << c.code;
        EXPECT_FLOAT_EQ(t.h[0][0], c.h0);
    }
    // The removed reflection is named; 1.005 2 3 is stored as 1 2 3.
    Scalora::Reduction_Options o = base;
    std::istringstream in("0.5 0 0 10 1\n1.005 2 3 7 1\n2 2 2 9 1\n1 1 1 1 1\n");
    Scalora::Reflection_Table t;
    std::ostringstream screen;
    ASSERT_TRUE(Scalora::Read_Reflection_File(in, "f", o, t, screen));
    EXPECT_NE(screen.str().find(" => Removed reflection (non-integer):    0.500   0.000   0.000\n"), std::string::npos);
    EXPECT_FLOAT_EQ(t.h[0][0], 1.0f);
    // The key: two-theta from the cell and wavelength (d(111) = 5/sqrt(3), lambda 1).
    EXPECT_NEAR(t.angles[2][0], 2.0 * std::asin(0.1 * std::sqrt(3.0)) * 180.0 / M_PI, 1e-4);
}

TEST(ScaloraReaders, RefusalsNameTheFile) {
    struct Case {
        int code;
        bool cell, wave;
        const char* text;
        const char* message;
    } cases[] = {
        {0, false, true, "", "  => UNIT CELL not GIVEN! Modify your input file.\n"},
        {1, true, false, "", "  => WAVELENGTH not GIVEN! Modify your input file.\n"},
        {5, true, true, "no points here\n", " => Cannot find the layout of the reflection lines from the first line of f.col\n"},
        {3, true, true, "title\n(3i4,2F14.4,i5,4f8.2\n 1.0 0 0\n", nullptr},
        {4, false, false, "     1   1   2   3     10.00      1.00\n", nullptr},
        {12, true, true, "1 2 3 4 5\n", nullptr},
    };
    for (const auto& c : cases) {
        Scalora::Reduction_Options o;
        o.format_code = c.code;
        o.cell_given = c.cell;
        o.wave_given = c.wave;
        if (c.cell) TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, o.cell);
        std::istringstream in(c.text);
        Scalora::Reflection_Table t;
        std::ostringstream screen;
        EXPECT_FALSE(Scalora::Read_Reflection_File(in, "f.col", o, t, screen)) << c.code;
        if (c.message) EXPECT_EQ(screen.str(), c.message);
        else EXPECT_FALSE(screen.str().empty());
    }
    // A negative sigma, in each kind of layout, is refused with its line (a sigma of 0 is one not given).
    const struct {
        int code;
        const char* text;
        int line;
    } negative[] = {
        {0, "   1   2   3   10.00   -4.33\n", 1},
        {1, "1 2 3 10.0 2.0\n1 2 4 10.0 -4.33\n", 2},
        {3, "title\n(3i4,2F14.4,i5,4f8.2)\n  1.00000   0   0\n   1   2   3       10.0000       -4.3300    1\n", 4},
        {4, "     1   1   2   3     10.00     -4.33\n", 1},
    };
    for (const auto& c : negative) {
        Scalora::Reduction_Options o;
        o.format_code = c.code;
        o.cell_given = o.wave_given = true;
        o.wavelength = 1.0f;
        TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, o.cell);
        std::istringstream in(c.text);
        Scalora::Reflection_Table t;
        std::ostringstream screen;
        EXPECT_FALSE(Scalora::Read_Reflection_File(in, "f.col", o, t, screen)) << c.code;
        EXPECT_NE(screen.str().find(" => ERROR: line " + std::to_string(c.line) +
                                    " of the reflection file f.col does not read: Negative sigma"),
                  std::string::npos)
            << c.code << ": " << screen.str();
    }
}

TEST(ScaloraReaders, Code5LayoutFromTheFirstLine) {
    struct Case {
        std::string line;
        std::string layout;
    } cases[] = {
        {"     1  1.00  2.00  3.00", "(i6,3f6.2,f8.0,f4.0,4f8.2)"},
        {"     1    1.0000    2.0000    3.0000", "(i6,3f10.4,2f10.2,4f8.2)"},
        {"     1 no point", ""},
        {"1.2", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Scalora::Code5_Layout(c.line), c.layout) << c.line;
}

TEST(ScaloraRun, MissingFilesAndUnknownGroup) {
    Test_Support::Scratch_Folder_Current here("scalora_fail");
    std::istringstream keyboard;
    std::ostringstream screen;
    EXPECT_EQ(Scalora::Run_Scalora({"none"}, keyboard, screen), 1);
    EXPECT_EQ(screen.str().rfind(" => (1)File: none.scl not found! (Err:", 0), 0u);
    put("a.scl", "t\nINPUT nothing.hkl\nOUT   a\n");
    std::ostringstream s2;
    EXPECT_EQ(Scalora::Run_Scalora({"a"}, keyboard, s2), 1);
    EXPECT_NE(s2.str().find(" => (2)File: nothing.hkl not found! (err:"), std::string::npos);
    put("d.hkl", "1 0 0 10 1\n2 0 0 10 1\n3 0 0 10 1\n");
    put("b.scl", "t\nINPUT d.hkl\nOUT   b\nSPGR Q 7 7\nCELL 5 5 5 90 90 90\nWAVE 1\n");
    std::ostringstream s3;
    EXPECT_EQ(Scalora::Run_Scalora({"b"}, keyboard, s3), 1);
    EXPECT_FALSE(fs::exists("b.int") && !Test_Support::File_Text("b.int").empty());
    // An empty control file, or one without the output code, names what is missing and writes no file
    // named ".int".
    const struct {
        const char* body;
        const char* message;
    } missing[] = {
        {"", " => ERROR: the control file c.scl is empty"},
        {"t\nINPUT d.hkl\nOUTPUT\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1\n",
         " => ERROR: no output code in line 3 of c.scl (OUTPUT code)"},
        {"t\nINPUT\nOUTPUT c\n", " => ERROR: no reflection file in line 2 of c.scl (INPUT file)"},
    };
    for (const auto& m : missing) {
        put("c.scl", m.body);
        std::ostringstream s4;
        EXPECT_EQ(Scalora::Run_Scalora({"c"}, keyboard, s4), 1) << m.body;
        EXPECT_NE(s4.str().find(m.message), std::string::npos) << s4.str();
        for (const char* f : {".int", ".out", ".rej"}) EXPECT_FALSE(fs::exists(f)) << f;
    }
}

} // namespace

namespace {

// A propagation vector: satellites keep their real indices, get the arm of the star and H, the nearest
// integers to h - k; no absence test; with DOMAI the arms are averaged by domain type. Indices measured
// 0.002 off (inside the tolerance, on either side of the integer) give the same file as exact ones.
TEST(ScaloraPropagationVector, StarLayoutAndDomainAveraging) {
    Test_Support::Scratch_Folder_Current here("scalora_kvec");
    for (const bool domains : {false, true})
      for (const char* rows : {"1.5 0 0 100 5\n-1.5 0 0 110 5\n1 0 0 300 10\n0.5 1 0 50 3\n-0.5 -1 0 54 3\n2 0 1 20 2\n",
                               "1.498 0 0 100 5\n-1.502 0 0 110 5\n1.002 0 0 300 10\n0.498 1 0 50 3\n-0.502 -0.998 0 54 3\n"
                               "1.998 0 1.001 20 2\n"}) {
        SCOPED_TRACE(rows);
        put("k.hkl", rows);
        put("k.scl", std::string("Satellites\nINPUT k.hkl\nOUTPUT k\nSPGR P -1\nCELL 5 5 5 90 90 90\nWAVE 1\nHKL_T 1\n"
                                 "KVEC 0.5 0 0\n") + (domains ? "DOMAI\n" : ""));
        std::istringstream keyboard;
        std::ostringstream screen;
        ASSERT_EQ(Scalora::Run_Scalora({"k"}, keyboard, screen), 0) << screen.str();
        EXPECT_NE(screen.str().find(" => hkl indices will be treated as real numbers \n"), std::string::npos);
        const auto l = lines_of("k.int");
        ASSERT_EQ(l.size(), domains ? 9u : 9u);
        EXPECT_EQ(l[1], "(3i4,i5,2F14.4,i5,4f8.2)");
        EXPECT_EQ(l[2], "  1.00000   0   0");
        if (!domains) {
            EXPECT_EQ(l[3], "     1  ! Number of Propagation vectors (star_k)");
            EXPECT_EQ(l[4], "   1    0.5000    0.0000    0.0000");
        } else {
            EXPECT_EQ(l[3], "     1  ! Number of Propagation vectors (Domain averaged for all k in the star)");
            EXPECT_EQ(l[4], "   1    0.5000    0.0000    0.0000");
        }
        std::vector<std::string> body;
        for (std::size_t k = 5; k < l.size(); ++k) body.push_back(l[k].substr(0, 45));
        const std::vector<std::string> want = {
            "   1   0   0    0      300.0000       10.0000", "   0   1   0    1       52.0000        2.1213",
            "   1   0   0    1      105.0000        5.0000", "   2   0   1    0       20.0000        2.0000"};
        EXPECT_EQ(body, want);
        // Each domain-averaged line: its disagreement (%) and the number of groups averaged.
        if (domains)
            for (std::size_t k = 5; k < l.size(); ++k) EXPECT_EQ(l[k].substr(87, 13), "    0.00    1") << l[k];
        EXPECT_EQ(Test_Support::File_Text("k.rej"), "");
        const std::string out = Test_Support::File_Text("k.out");
        EXPECT_NE(out.find(" => Input propagation vector:   0.5000  0.0000  0.0000\n"), std::string::npos);
        EXPECT_NE(out.find("  No      hr      kr      lr    NEqv   Ini   Fin"), std::string::npos);
    }
    // A row that is neither a main reflection nor a satellite within the tolerance is refused, named.
    put("k.hkl", "1.5 0 0 100 5\n1.3 0 0 110 5\n1 0 0 300 10\n0.5 1 0 50 3\n");
    std::istringstream keyboard;
    std::ostringstream screen;
    EXPECT_EQ(Scalora::Run_Scalora({"k"}, keyboard, screen), 1);
    EXPECT_NE(screen.str().find(" => ERROR in k.hkl: the reflection    1.3000   0.0000   0.0000 is neither a main reflection "
                                "nor a satellite of the star of k within the tolerance  0.0100 (EPSIL)"),
              std::string::npos)
        << screen.str();
}

} // namespace

namespace {

// Flipping ratios (format code 8): omega, gamma and nu with each reflection, the flipping-ratio header,
// and the squared sine of the angle between the scattering vector and the vertical axis.
TEST(ScaloraFlippingRatios, HeaderAndVerticalAngle) {
    Test_Support::Scratch_Folder_Current here("scalora_flip");
    // (i8,6f8.3,2f10.2): numor, h k l, omega, gamma, nu, R, sigma(R).
    put("f.bpbres", "     101   1.000   0.000   0.000  10.000  20.000   5.000      1.20      0.02\n"
                    "     102   0.000   1.000   0.000  30.000  25.000  -3.000      0.80      0.01\n"
                    "     103   1.000   1.000   0.000  40.000  35.000   0.000      1.50      0.03\n"
                    "     104   0.500   1.000   0.000  40.000  35.000   0.000      1.50      0.03\n");
    put("f.scl", "Flipping ratios\nINPUT f.bpbres\nOUTPUT f\nSPGR P 1\nCELL 5 6 7 90 90 90\nWAVE 0.84\nHKL_T 8\n");
    std::istringstream keyboard;
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({"f"}, keyboard, screen), 0) << screen.str();
    EXPECT_NE(screen.str().find(" => Removed reflection (non-integer):    0.500   1.000   0.000\n"), std::string::npos);
    const auto l = lines_of("f.int");
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1], "(3i4,2f10.6,i5,f8.5,3f8.2,a)");
    EXPECT_EQ(l[2], "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat  Ext  read_strf");
    EXPECT_EQ(l[3], "  0.84000    2       0      0.9400    0.9400    0      0       0");
    const double d2r = M_PI / 180.0;
    auto s2 = [&](double omega, double gamma, double nu) {
        const double z1 = std::sin(gamma * d2r) * std::cos(nu * d2r), z2 = std::cos(gamma * d2r) * std::cos(nu * d2r) - 1,
                     z3 = std::sin(nu * d2r);
        const double x = z1 * std::cos(omega * d2r) - z2 * std::sin(omega * d2r),
                     y = z1 * std::sin(omega * d2r) + z2 * std::cos(omega * d2r);
        return 1.0 - z3 * z3 / (x * x + y * y + z3 * z3);
    };
    // In key order (two-theta, b > a): (0 1 0), (1 0 0), (1 1 0); P 1 keeps them apart.
    struct Row {
        const char* hkl;
        double R, s, omega, gamma, nu;
    } rows[] = {{"   0   1   0", 0.8, 0.01, 30, 25, -3}, {"   1   0   0", 1.2, 0.02, 10, 20, 5}, {"   1   1   0", 1.5, 0.03, 40, 35, 0}};
    for (int k = 0; k < 3; ++k) {
        const std::string& x = l[static_cast<std::size_t>(4 + k)];
        EXPECT_EQ(x.substr(0, 12), rows[k].hkl);
        EXPECT_NEAR(std::stod(x.substr(12, 10)), rows[k].R, 1e-6);
        EXPECT_NEAR(std::stod(x.substr(22, 10)), rows[k].s, 1e-6);
        EXPECT_EQ(x.substr(32, 5), "    1");
        EXPECT_NEAR(std::stod(x.substr(37, 8)), s2(rows[k].omega, rows[k].gamma, rows[k].nu), 1e-5) << x;
    }
}

} // namespace

namespace {

// SXD files (format code 7): the header is copied into the intensity file, the reflection lines keep
// the file's own layout with the pass-through values, and rows of different wavelength stay apart.
TEST(ScaloraSxdFiles, CopiedHeaderOwnLayoutAndWavelengthWindow) {
    Test_Support::Scratch_Folder_Current here("scalora_sxd");
    put("s.sxd", "SXD test header\n! comment\n(3i4,2f12.2,i5,4f10.5)\n 1.00000 0 0\n"
                 "   1   0   0      100.00        5.00    1   1.00000  20.00000   0.90000   1.00000\n"
                 "  -1   0   0      104.00        5.00    1   1.05000  20.00000   0.90000   1.00000\n"
                 "   0   1   0       50.00        2.00    2   2.00000  30.00000   0.80000   1.00000\n"
                 "   0  -1   0       52.00        2.00    2   1.00000  30.00000   0.80000   1.00000\n"
                 "# a comment line\n"
                 "   2   0   0       20.00        1.00    1   1.00000  40.00000   0.70000   1.00000\n"
                 "   0   0   0\n");
    // An output code whose .int is the input file itself is refused before anything is replaced.
    put("x.int", "SXD test header\n(3i4,2f12.2,i5,4f10.5)\n");
    put("x.scl", "SXD\nINPUT x.int\nOUTPUT x\nSPGR P -1\nCELL 5 5 5 90 90 90\nHKL_T 7\n");
    std::istringstream none;
    std::ostringstream s0;
    EXPECT_EQ(Scalora::Run_Scalora({"x"}, none, s0), 1);
    EXPECT_NE(s0.str().find(" => The output file x.int would replace the input file x.int: choose another output code\n"),
              std::string::npos);
    EXPECT_EQ(Test_Support::File_Text("x.int"), "SXD test header\n(3i4,2f12.2,i5,4f10.5)\n");
    put("s.scl", "SXD\nINPUT s.sxd\nOUTPUT s\nSPGR P -1\nCELL 5 5 5 90 90 90\nHKL_T 7\n");
    std::istringstream keyboard;
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({"s"}, keyboard, screen), 0) << screen.str();
    const std::string blanks(22, ' ');
    EXPECT_EQ(Test_Support::File_Text("s.int"), "SXD test header\n! comment\n(3i4,2f12.2,i5,4f10.5)\n 1.00000 0 0\n# a comment line\n"
                              "   1   0   0      102.00        3.54    1   1.00000  20.00000   0.90000   1.00000" + blanks + "\n"
                              "   0   1   0       50.00        2.00    2   2.00000  30.00000   0.80000   1.00000" + blanks + "\n"
                              "   0  -1   0       52.00        2.00    2   1.00000  30.00000   0.80000   1.00000" + blanks + "\n"
                              "   2   0   0       20.00        1.00    1   1.00000  40.00000   0.70000   1.00000" + blanks + "\n");
    EXPECT_NE(Test_Support::File_Text("s.out").find(" Data from SXD in format adequate for Corvalin\n"
                                  " Format of the reflections file => (3i4,2f12.2,i5,4f10.5)\n"
                                  " For reading:  h k l Fsqr s(Fsqr) Cod  Lambda Twotheta Absorpt. Tbar \n"),
              std::string::npos);
    // A layout line that is not an edit-descriptor list names the file and line.
    put("b.sxd", "header\n(3i4,2f12.2,i5,4f10.5\n 1.0\n");
    put("b.scl", "SXD\nINPUT b.sxd\nOUTPUT b\nSPGR P -1\nCELL 5 5 5 90 90 90\nHKL_T 7\n");
    std::ostringstream s2;
    EXPECT_EQ(Scalora::Run_Scalora({"b"}, keyboard, s2), 1);
    EXPECT_NE(s2.str().find(" => The layout of the reflection lines in line 2 of b.sxd is not a valid edit-descriptor list"),
              std::string::npos) << s2.str();
}

// With a propagation vector the layout holds the vector's index as a fourth integer, and the header
// the count of the file's vectors: the layout is taken as such, and a count that does not read stops the
// run at its line (before, it was 0 vectors, and every satellite an unknown vector).
TEST(ScaloraSxdFiles, VectorLayoutAndTheCountOfVectors) {
    Test_Support::Scratch_Folder_Current here("scalora_sxd_k");
    put("v.scl", "SXD\nINPUT v.sxd\nOUTPUT v\nSPGR P -1\nCELL 5 5 5 90 90 90\nHKL_T 7\nKVEC 0.5 0 0\n");
    const auto file = [](const std::string& count) {
        return "SXD header\n(4i4,2f12.2,i5,4f10.5)\n 1.00000 0 0\n" + count + "\n 1 0.5 0.0 0.0\n"
               "   1   0   0   0      100.00        5.00    1   1.00000  20.00000   0.90000   1.00000\n"
               "   1   0   0   1       10.00        1.00    1   1.00000  22.00000   0.90000   1.00000\n"
               "   0   1   0   0       50.00        2.00    1   1.00000  30.00000   0.80000   1.00000\n"
               "   0   0   0   0\n";
    };
    put("v.sxd", file("   1"));
    std::istringstream keyboard;
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({"v"}, keyboard, screen), 0) << screen.str();
    const std::string written = Test_Support::File_Text("v.int");
    EXPECT_NE(written.find("   1   0   0   1       10.00        1.00    1"), std::string::npos) << written;
    EXPECT_NE(written.find("   1   0   0   0      100.00        5.00    1"), std::string::npos) << written;
    for (const char* count : {"1O", "nan", "one", "1.5", "1e39"}) {
        put("v.sxd", file(count));
        std::ostringstream refused;
        EXPECT_EQ(Scalora::Run_Scalora({"v"}, keyboard, refused), 1) << count;
        EXPECT_NE(refused.str().find(" => ERROR: line 4 of the reflection file v.sxd does not read: the number of "
                                     "propagation vectors: "),
                  std::string::npos)
            << count << '\n' << refused.str();
    }
}

} // namespace

namespace {

// Without an argument the run asks its questions; a format code outside 0..9 is asked again. Code 3
// reads the refinement program's own file, whose wavelength replaces the one of WAVE.
TEST(ScaloraRun, InteractiveRunAndCode3Wavelength) {
    Test_Support::Scratch_Folder_Current here("scalora_ask");
    put("d.int", "title\n(3i4,2F14.4,i5,4f8.2)\n  0.71000   0   0\n"
                 "   1   0   0      100.0000       10.0000    1   10.00    0.00    0.00    0.00\n"
                 "  -1   0   0      120.0000       10.0000    1   10.00    0.00    0.00    0.00\n"
                 "   0   0   2       50.0000        5.0000    1   20.00    0.00    0.00    0.00\n");
    std::istringstream keyboard("d.int\nrun\nn\nn\n12\n3\nP -1\n");
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({}, keyboard, screen), 0) << screen.str();
    const std::string s = screen.str();
    EXPECT_NE(s.find(" => The format code must be an integer from 0 to 9\n"), std::string::npos);
    EXPECT_NE(s.find(" => Give the symbol (H-M,Hall,number) of the space group: "), std::string::npos);
    // P -1 is centrosymmetric: no Friedel question.
    EXPECT_EQ(s.find("Friedel law"), std::string::npos);
    const auto l = lines_of("run.int");
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2], "  0.71000   0   0");
    // Without a cell the keys are the two-thetas of the file; (1 0 0) and (-1 0 0) are averaged.
    EXPECT_EQ(l[3].substr(0, 40), "   1   0   0      110.0000       10.0000");
    EXPECT_EQ(l[4].substr(0, 40), "   0   0   2       50.0000        5.0000");
    EXPECT_NE(Test_Support::File_Text("run.out").find(" Control file: interactive\n"), std::string::npos);
    // The end of the input before the last question ends the run.
    std::istringstream short_input("d.int\nrun\n");
    std::ostringstream s2;
    EXPECT_EQ(Scalora::Run_Scalora({}, short_input, s2), 1);
}

} // namespace

namespace {

// A line that does not read, holds NaN or a number too large for its field, or a reflection no wavelength
// reaches, stops the run naming the file, the line and the field; the outputs of an earlier run stay as they were. A byte-order mark and
// CR-only line ends read as any other file; a tab in fixed columns is refused with its line.
TEST(ScaloraReaders, BadLineStopsTheRunWithItsPlace) {
    Test_Support::Scratch_Folder_Current here("scalora_bad_line");
    const auto good = lines_of(Data + "/p21c_code4.col");
    ASSERT_GT(good.size(), 60u);
    auto joined = [](const std::vector<std::string>& v, const char* end) {
        std::string s;
        for (const auto& l : v) s += l + end;
        return s;
    };
    put("job.scl", "t\nINPUT r.col\nOUTPUT job\nSPGR P 1 21/c 1\ncell 5.1 7.3 8.2 90 104.3 90\nWAVE 1.0\nHKL_T 4\n");
    put("r.col", joined(good, "\n"));
    std::istringstream keyboard;
    std::ostringstream first;
    ASSERT_EQ(Scalora::Run_Scalora({"job"}, keyboard, first), 0) << first.str();
    const std::string int_before = Test_Support::File_Text("job.int");
    struct Case {
        const char* what;
        std::size_t column, width;
        const char* field;
        const char* reason;
    } cases[] = {
        {"stars", 18, 10, "  ********", "columns 19-28: \"********\" is not a number"},
        {"nan", 18, 10, "       NaN", "a number that is not finite"},
        {"huge", 28, 10, "  1.0E+300", "a number that is not finite"},
        {"beyond the columns", 28, 10, "      1e39", "a number that is not finite or not below 1.0E7"}, // read with the implied point: 1e37
        {"tab", 0, 1, "\t", "a tab in a line of fixed columns"},
        {"beyond the sphere", 6, 4, "9999", "a reflection outside the limiting sphere"},
        // an index typed as 1e39 moves every column after it three places, and each piece still reads:
        // "   1", "e39     35" (0), ".18      6" (0.186), ...
        {"a number wider than its field", 14, 14, "   1e39     35.18", "columns 19-28: \"e39     35\" is not a number"},
        {"text after the last column", 70, 0, "    1.00", "text after column 70, where the layout ends: \"1.00\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = good;
        v[49].replace(c.column, c.width, c.field);
        put("r.col", joined(v, "\n"));
        std::ostringstream screen;
        EXPECT_EQ(Scalora::Run_Scalora({"job"}, keyboard, screen), 1);
        EXPECT_NE(screen.str().find(" => ERROR: line 50 of the reflection file r.col does not read: " +
                                    std::string(c.reason)),
                  std::string::npos)
            << screen.str();
        EXPECT_EQ(screen.str().find("Total number of reflections read"), std::string::npos);
        EXPECT_EQ(Test_Support::File_Text("job.int"), int_before);
    }
    for (const std::string text : {"\xEF\xBB\xBF" + joined(good, "\n"), joined(good, "\r"), joined(good, "\r\n")}) {
        put("r.col", text);
        std::ostringstream screen;
        EXPECT_EQ(Scalora::Run_Scalora({"job"}, keyboard, screen), 0) << screen.str();
        EXPECT_EQ(Test_Support::File_Text("job.int"), int_before);
    }
    // A file cut within its last line, and a NaN among the control file's values, stop the run too.
    put("r.col", joined(good, "\n").substr(0, joined(good, "\n").size() - 30));
    std::ostringstream cut;
    EXPECT_EQ(Scalora::Run_Scalora({"job"}, keyboard, cut), 1);
    EXPECT_NE(cut.str().find("of the reflection file r.col does not read: the file ends within this line"),
              std::string::npos) << cut.str();
    put("r.col", joined(good, "\n"));
    put("nan.scl", "t\nINPUT r.col\nOUTPUT job\nSPGR P 1 21/c 1\ncell 5.1 NaN 8.2 90 104.3 90\nWAVE 1.0\nHKL_T 4\n");
    std::ostringstream nan;
    EXPECT_EQ(Scalora::Run_Scalora({"nan"}, keyboard, nan), 1);
    EXPECT_NE(nan.str().find(" => ERROR: a number that is not finite (NaN or infinite) in line 5 of nan.scl"),
              std::string::npos) << nan.str();
    EXPECT_EQ(Test_Support::File_Text("job.int"), int_before);
    // The count check quotes the reflection file's last line, not the control file's.
    put("r.col", good[0] + "\n");
    std::ostringstream low;
    EXPECT_EQ(Scalora::Run_Scalora({"job"}, keyboard, low), 1);
    EXPECT_NE(low.str().find(" => Last line read from r.col: "), std::string::npos) << low.str();
    EXPECT_EQ(low.str().find("HKL_T"), std::string::npos);
}

} // namespace
