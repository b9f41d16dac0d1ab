// The refinement-profile reader on the engine's own .prf output and on small files of every form and
// every bad layout.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "plot/profile_readers.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

using namespace quintaro;

namespace {

const std::string Data = TESSERA_TEST_DATA;

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        dir = std::filesystem::temp_directory_path() /
              ("plot_prf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) const {
        const auto p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

struct Read {
    Diffraction_Pattern pat;
    Plot_Profile_Type prof;
    int status = 99;
    std::string message;
    int line = -1;
    explicit Read(const std::string& file) { Read_Prf_File(file, pat, prof, status, message, '/', &line); }
};

} // namespace

TEST(Prf_Reader, Reads_The_Engines_Profile_With_Its_Reflections_And_Excluded_Regions) {
    Read r(Data + "/pbso4.prf");
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(r.prof.file_name, "pbso4.prf");
    EXPECT_EQ(r.prof.kind, "PRF");
    EXPECT_EQ(r.pat.scattering_variable.trimmed(), "2theta");
    EXPECT_EQ(r.pat.npts, 6001);
    EXPECT_FLOAT_EQ(r.pat.instrument_constants[0], 1.5405f);
    EXPECT_FLOAT_EQ(r.pat.x[0], 10.0f + 0.04471f);
    EXPECT_FLOAT_EQ(r.pat.y[0], 179.0f);
    EXPECT_EQ(r.prof.nphases, 1);
    EXPECT_EQ(r.prof.nref, 771);
    ASSERT_EQ(r.prof.nexcl, 2);
    EXPECT_FLOAT_EQ(r.prof.excl_min[0], 9.0f + 0.04471f);
    EXPECT_FLOAT_EQ(r.prof.excl_max[1], 161.0f + 0.04471f);
    EXPECT_FLOAT_EQ((*r.prof.ref_pos)[0], 16.4192f + 0.04471f);
    EXPECT_EQ((*r.prof.ref_phase)[0], 1);
    EXPECT_EQ((*r.prof.ref_label)[0], " (  1  0  1) ph: 1  Lambda:  1");
    EXPECT_EQ((*r.prof.ref_label)[1], " (  1  0  1) ph: 1  Lambda:  2");
    EXPECT_EQ((*r.prof.ref_code)[0], (1 << 27) + (1 << 24) + 129 * 65536 + 128 * 256 + 129);
    EXPECT_FLOAT_EQ(r.pat.xmin, r.pat.x.front());
    EXPECT_FLOAT_EQ(r.pat.xmax, r.pat.x.back());
}

// A folder, a named pipe or /dev/zero in the profile file's place: refused at once with the reason.
TEST(Prf_Reader, A_File_That_Is_No_Regular_File_Is_Refused_Unread) {
    quintaro::testing::Scratch dir;
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "prf");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        const Read r(f.path);
        EXPECT_NE(r.status, 0) << f.what;
        EXPECT_EQ(r.message, "Error open file" + std::string(1, CR) + f.reason());
    }
}
