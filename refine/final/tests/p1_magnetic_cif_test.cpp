// The magnetic CIF in P 1: the duplicate rule of the bucket grid against the pairwise rule, the file
// of a centric phase with k = (1/2, 0, 1/2) (supercell lengths, vector text, inverted partners with
// reversed moments, labels numbered per atom and never cut), read back by the library's magnetic CIF
// reader and by gemmi, whose site count must equal a numpy enumeration of atoms, operators and
// translations less duplicates; the warning for components outside the factors 1 to 8.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <filesystem>
#include <fstream>
#include <random>

#include "final_fixture.hpp"
#include "magnetic/magnetic_cif_reader.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/final/p1_magnetic_cif.hpp"
#include "run_program.hpp"
#include "symmetry/construction.hpp"

namespace {

TEST(P1MagneticCif, BucketGridKeepsThePairwiseRule) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), d(-0.0012f, 0.0012f);
    std::vector<std::array<float, 3>> x;
    for (int i = 0; i < 3000; ++i) {
        const std::array<float, 3> p{u(gen), u(gen), u(gen)};
        x.push_back(p);
        for (int k = 0; k < 3; ++k) x.push_back({p[0] + d(gen), p[1] + d(gen), p[2] + d(gen)}); // near copies
    }
    x.push_back({0.0005f, 0.5f, 0.5f});
    x.push_back({0.9995f, 0.5f, 0.5f}); // no wrap-around at the cell edge: both kept
    const auto keep = refine::P1_Unique_Sites(x);
    std::vector<char> ref(x.size(), 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!ref[i]) continue;
        for (std::size_t j = i + 1; j < x.size(); ++j)
            if (ref[j] && std::abs(x[i][0] - x[j][0]) + std::abs(x[i][1] - x[j][1]) + std::abs(x[i][2] - x[j][2]) <= 0.001f)
                ref[j] = 0;
    }
    EXPECT_EQ(keep, ref);
    EXPECT_TRUE(keep[keep.size() - 1] && keep[keep.size() - 2]);
}

struct Mcif_Job : Final_Test::Listing_Units {
    Mcif_Job() {
        auto& s = *st;
        Job_Code(s.Pat) = dir.file("job");
        auto& ph = s.Ph;
        ph.Jbt(1) = 1;
        ph.Nat(1) = 2;
        ph.Phase_Name(1) = "Antiferromagnet in P 1 2/m 1";
        ph.Phase_SpG(1) = "P 1 2/m 1";
        TSML_Symmetry::Set_SpaceGroup("-P 2y", ph.Phase_SpaceGroup(1), "HAL");
        ph.Nsym(1) = 2;
        ph.Cen(1) = 2;
        auto& cell = ph.Phase_Metrics(1);
        TSML_Crystal_Metrics::Set_Cell({5.1f, 6.2f, 7.3f}, {90.0f, 103.0f, 90.0f}, cell);
        cell.Lengths_Sigma = {0.001f, 0.002f, 0.003f};
        ph.Nvk(1) = 1;
        ph.Prop_Vec(1, 1, 1) = 0.5f;
        ph.Prop_Vec(1, 1, 3) = 0.5f;
        ph.MagMat(1) = 1;
        ph.Mag_Rot(1, 1, 1) = 1;
        ph.Mag_Rot(1, 1, 2) = -2; // 2z of the table with a sign: any matrix the reader accepted
        ph.Time_Rev(1, 1) = 1;
        ph.Time_Rev(1, 3) = -1; // the centre reverses moments
        const char* labels[] = {"Mn1abc", "Mn2"};
        const float x[2][3] = {{0.13f, 0.27f, 0.41f}, {0.0f, 0.0f, 0.0f}};
        for (int i = 1; i <= 2; ++i) {
            s.At.Atom_Label(i) = labels[i - 1];
            s.At.Atom_Typ(i) = "MMN2";
            s.At.Mag(i) = 1;
            s.At.N_t(i) = 1;
            for (int k = 0; k < 3; ++k) s.At.Atom_Par(i, k + 1) = x[i - 1][k];
            // Mn1abc half occupied on the general position (m/M = 1), Mn2 full at the origin (1/4)
            s.At.Atom_Par(i, 5) = i == 1 ? 0.5f : 0.25f;
            s.At.Atom_Par(i, 6) = 1.5f;
            s.At.Atom_Par(i, 8) = -2.0f * float(i);
        }
    }
    std::vector<std::string> lines() {
        const TSML_Host_System::Local_Date_Time when{2026, 12, 20, 8, 0, 0, 0};
        return *refine::P1_Mcif_Lines(*st, 1, 0, when);
    }
};

TEST(P1MagneticCif, CentricPhaseWithAVector) {
    Mcif_Job job;
    const auto L = job.lines();
    const auto has = [&](const std::string& s) { return std::find(L.begin(), L.end(), s) != L.end(); };
    EXPECT_TRUE(has("#   Date: 20/12/2026  Time: 08:00:00.000"));
    EXPECT_TRUE(has("_parent_space_group.name_H-M  \"P 1 2/m 1\""));
    EXPECT_TRUE(has("_cell_length_a     10.200(2)")) << "2a with its doubled deviation";
    EXPECT_TRUE(has("_cell_length_b     6.200(2)"));
    EXPECT_TRUE(has("Kv_1  '1/2,0,1/2'"));
    EXPECT_FALSE(has("# Warning: only commensurate components of k1 are represented"));
    // Mn1abc: 2 operators x 2 (partners) x 4 translations = 16 sites, no duplicates. Mn2 at the
    // origin: its 2y image and its partners coincide, 4 sites (one per translation).
    int mn1 = 0, mn2 = 0;
    for (const auto& l : L) {
        if (l.rfind("Mn1abc_", 0) == 0 && l.size() > 60) ++mn1;
        if (l.rfind("Mn2_", 0) == 0 && l.size() > 60) ++mn2;
    }
    EXPECT_EQ(mn1, 16);
    EXPECT_EQ(mn2, 4);
    // Every site its atom's true occupancy, Occ / (m / M) (P 1 2/m 1: 4 on the general position, 1 at
    // the origin, as cctbx's site symmetry gives): the half-occupied first atom 0.5, Mn2 full.
    EXPECT_TRUE(has("Mn1abc_1     Mn       0.06500       0.27000       0.20500  0.5000"));
    const auto mn2_1 = std::find_if(L.begin(), L.end(), [](const std::string& l) { return l.rfind("Mn2_1 ", 0) == 0; });
    ASSERT_NE(mn2_1, L.end());
    EXPECT_EQ(mn2_1->substr(mn2_1->size() - 8), "  1.0000") << *mn2_1;
    // A label of nine characters stays whole and keeps a blank before the next field.
    EXPECT_TRUE(std::any_of(L.begin(), L.end(), [](const std::string& l) { return l.rfind("Mn1abc_16     Mn", 0) == 0; }));
    // The partner of the first site at -r: moment reversed (centre primed, first operator not).
    const auto first = std::find_if(L.begin(), L.end(), [](const std::string& l) { return l.rfind("_atom_site_moment.crystalaxis_z", 0) == 0; });
    ASSERT_NE(first, L.end());
    EXPECT_EQ(*(first + 1), "Mn1abc_1        1.50000       0.00000      -2.00000");
    EXPECT_EQ(*(first + 2), "Mn1abc_2       -1.50000      -0.00000       2.00000");
}

TEST(P1MagneticCif, IncommensurateComponentWarns) {
    Mcif_Job job;
    job.st->Ph.Prop_Vec(1, 1, 2) = 0.123f;
    std::string problem;
    const TSML_Host_System::Local_Date_Time when{};
    const auto L = refine::P1_Mcif_Lines(*job.st, 1, 0, when, &problem);
    ASSERT_TRUE(L);
    EXPECT_NE(std::find(L->begin(), L->end(), "# Warning: only commensurate components of k1 are represented"), L->end());
    EXPECT_NE(problem.find("only commensurate components"), std::string::npos);
}

// The written file read back by the library's reader, by gemmi with a numpy count of the sites, and by
// cctbx's parser.
TEST(P1MagneticCif, ReadsBackInTheLibraryAndInGemmi) {
    Mcif_Job job;
    refine::Write_P1_Mcif(*job.st, 1, 0);
    const std::string file = job.dir.file("job1.mcif");
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Mag_Structures::Magnetic_Space_Group_Type group;
    TSML_Atoms::Mag_Atom_List_Type atoms;
    TSML_Mag_Structures::Read_Magnetic_Cif(file, cell, group, atoms);
    ASSERT_FALSE(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag) << TSML_Mag_Structures::Err_Mag_Structures.message();
    EXPECT_EQ(atoms.N_Atoms, 20);
    EXPECT_NEAR(cell.Lengths[0], 10.2f, 1e-4f);
    EXPECT_NEAR(cell.Lengths[2], 14.6f, 1e-4f);

    if (!std::filesystem::exists("/usr/bin/python3")) TESSERA_PEER_SKIP() << "no /usr/bin/python3";
    const std::string script = job.dir.file("check.py");
    std::ofstream(script) << R"(import sys
import numpy as np
try:
    import gemmi
except ImportError:
    sys.exit(77)
doc = gemmi.cif.read_file(sys.argv[1])
b = doc.sole_block()
labels = list(b.find_values('_atom_site_label'))
mlabels = list(b.find_values('_atom_site_moment.label'))
assert len(labels) == len(set(labels)), "labels not unique"
assert labels == mlabels, "moment labels differ"
# numpy enumeration: atoms x operators (1, 2y) x partners x translations of the 2 x 1 x 2 cell
ops = [np.eye(3), np.diag([-1.0, 1.0, -1.0])]
T = [np.array([i, 0.0, l]) for i in range(2) for l in range(2)]
sites = []
for x in ([0.13, 0.27, 0.41], [0.0, 0.0, 0.0]):
    for R in ops:
        r = R @ np.array(x)
        for t in T:
            for p in (r + t, -r + t):
                sites.append(np.mod(p / np.array([2.0, 1.0, 2.0]), 1.0))
kept = []
for s in sites:
    if all(np.abs(s - k).sum() > 0.001 for k in kept):
        kept.append(s)
assert len(kept) == len(labels), (len(kept), len(labels))
# cctbx's parser refuses a bare data_: the block carries the job's name
try:
    import iotbx.cif
except ImportError:
    sys.exit(0)
m = iotbx.cif.reader(file_path=sys.argv[1], strict=True).model()
assert list(m.keys()) == ['job'], list(m.keys())
assert len(m['job']['_atom_site_moment.label']) == len(labels)
print(len(labels))
)";
    const int rc = Test_Support::Run_Program({"/usr/bin/python3", script, file}, "/dev/null");
    if (rc == 77) TESSERA_PEER_SKIP() << "python3-gemmi is absent";
    EXPECT_EQ(rc, 0);
}

} // namespace
