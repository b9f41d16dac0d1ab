// Selected-area patterns: the image layout with and without the l mirror, the pixel scale, refused
// limits that leave no file, and the output names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "stacking/engine/calculation_setup.hpp"
#include "stacking/engine/sadp.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace fs = std::filesystem;

namespace {

// Writes selected-area patterns into a scratch folder and checks the image bytes, the refusals and
// the choice of file names. Dir owns that folder: it is created at the start of a test and deleted
// with its contents when the object goes out of scope, even after a failed ASSERT. The image tests
// fill a two-layer model, run Prepare_Calculation on it, and only then set the output base or an
// altered limit and ask for the pattern. slurp() and pixel() turn the file back into intensities.
struct Dir {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("sadp_" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() { fs::remove_all(path); }
};

void model(Fixture& f, int laue_code) {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.transition(i, j, 0.5, i == j ? 0.0 : 1.0 / 3.0, i == j ? 0.0 : 2.0 / 3.0, 1.0);
    // All four transitions are equally likely; a change of layer type shifts by (1/3, 2/3), a
    // repeat does not shift.
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.s.laue_code = laue_code;
    f.s.i_plane = 1;
    f.s.l_upper = 2.0;
    f.s.loglin = 0;
    f.s.brightness = 1.0;
}

std::vector<unsigned char> slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Read through char but stored as unsigned char, so bytes above 127 stay positive when pixel()
    // combines them.
    return {std::istreambuf_iterator<char>(in), {}};
}

int pixel(const std::vector<unsigned char>& b, int line, int column) {
    const std::size_t at = static_cast<std::size_t>((line - 1) * 512 + (column - 1) * 2);
    return b[at] << 8 | b[at + 1];
}

} // namespace

TEST(Sadp, ImagesWithAndWithoutTheMirror) {
    Dir d;
    for (int code : {1, 10}) {
        SCOPED_TRACE(code);
        Fixture f(2);
        model(f, code);
        ASSERT_TRUE(Prepare_Calculation(f.s)) << f.text();
        f.s.out_base = (d.path / ("run" + std::to_string(code))).string();
        std::string name;
        bool ok = true;
        Make_SADP_File(f.s, "run.lamr", name, ok);
        ASSERT_TRUE(ok) << f.text();
        const auto b = slurp(name);
        const bool mirror = f.s.horizontal_mirror;
        EXPECT_EQ(mirror, code == 10);
        // 131072 is 256 lines of 512 bytes. With the mirror the file has 257: 255 image lines and
        // the 1024 zero bytes checked at the end.
        ASSERT_EQ(b.size(), mirror ? 131584u : 131072u);
        const int lines = mirror ? 255 : 256;
        int top = 0, origin_column = 0;
        for (int l = 1; l <= lines; ++l) {
            EXPECT_EQ(pixel(b, l, 1), 0);
            for (int c = 1; c <= 256; ++c) {
                EXPECT_LE(pixel(b, l, c), 32767);
                // The strict comparison keeps the first of equal maxima, so origin_column is where
                // the top value is met first, scanning line by line.
                if (pixel(b, l, c) > top) top = pixel(b, l, c), origin_column = c;
            }
        }
        // In log mode the strongest spot is the origin mark, at 32766 x brightness in column 129.
        EXPECT_EQ(top, 32766);
        EXPECT_EQ(origin_column, 129);
        if (mirror) {
            for (std::size_t i = b.size() - 1024; i < b.size(); ++i) EXPECT_EQ(b[i], 0);
        }
    }
}

TEST(Sadp, RefusedLimitsLeaveNoFile) {
    Dir d;
    for (double l_upper : {0.0, -1.0}) {
        Fixture f(2);
        model(f, 1);
        ASSERT_TRUE(Prepare_Calculation(f.s));
        // Changed after the preparation has succeeded, so the refusal comes from making the
        // pattern.
        f.s.l_upper = l_upper;
        f.s.out_base = (d.path / "bad").string();
        std::string name;
        bool ok = true;
        Make_SADP_File(f.s, "bad.lamr", name, ok);
        EXPECT_FALSE(ok);
        EXPECT_NE(f.text().find("ERROR: Illegal value in GETSAD: 1/d**2 = "), std::string::npos);
        // Neither an image nor an empty file may remain after a refusal.
        EXPECT_TRUE(fs::is_empty(d.path));
    }
    // A limit beyond the sphere is reduced, not refused.
    Fixture f(2);
    model(f, 1);
    ASSERT_TRUE(Prepare_Calculation(f.s));
    f.s.l_upper = 100.0;
    bool ok = true;
    GETSAD(f.s, AGLQ16, ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(f.text().find(" Upper bound exceeds 180 degrees!"), std::string::npos);
}

TEST(Sadp, OutputNames) {
    Dir d;
    Fixture f(1);
    const std::string run = (d.path / "a.b.lamr").string();
    std::string out;
    bool ok = false;
    // The last argument asks for the plain name first. Only the final extension is replaced, so
    // "a.b" survives.
    Unique_Output_Name(f.s, run, out, ".out", ok, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, (d.path / "a.b.out").string());
    // Without that argument numbering starts at 1, although a.b.out does not exist.
    Unique_Output_Name(f.s, run, out, ".out", ok);
    EXPECT_EQ(out, (d.path / "a.b1.out").string());
    // A returned name is not reserved; it counts as taken once a file stands there.
    std::ofstream(out) << "x";
    Unique_Output_Name(f.s, run, out, ".out", ok);
    EXPECT_EQ(out, (d.path / "a.b2.out").string());
    // Together with the a.b1.out written above, this occupies every number up to 999.
    for (int n = 2; n <= 999; ++n) std::ofstream(d.path / ("a.b" + std::to_string(n) + ".out")) << "x";
    Unique_Output_Name(f.s, run, out, ".out", ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(f.text().find("(1 to 999 in use)"), std::string::npos);
}
