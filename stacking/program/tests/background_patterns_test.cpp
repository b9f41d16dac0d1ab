// Background patterns and their reflection lists, and the messages that name the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "stacking/program/background_patterns.hpp"

using namespace lamellor;
namespace fs = std::filesystem;

// Reads small pattern files and reflection lists written to a temporary directory of this process,
// with one Background_Patterns shared by all the calls. Two good patterns come first, one of them
// without a list, then a series of damaged files that must each be refused, and last a file that
// does not exist. The directory is removed at the end.
TEST(BackgroundPatterns, ReadAndRefused) {
    const fs::path dir = fs::temp_directory_path() / ("bgr_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    };
    auto st = make_program_state();
    auto& x = st->model.experimental;
    x.n_bgr_patterns = 2;
    // The heading spans 10 to 10.4 in steps of 0.1, which makes 5 points like the 5 passed to the
    // reader. The values may run over several lines and be split by blanks or commas.
    x.bgr_patt_file[0] = file("a.dat", "10 0.1 10.4\n1 2\n3, 4 5\n");
    x.bgr_patt_file[1] = file("b.dat", "10 0.1 10.4\n5 4 3 2 1\n");
    x.bgr_hkl_file[1] = file("b.hkl", "h\nh\nh\n 1 0 0 6 1.0 21.5\n 1 1 0 6 2.0 33.25\n");
    Background_Patterns b;
    std::string message;
    ASSERT_TRUE(Read_Background_Patterns(*st, 5, b, message)) << message;
    EXPECT_EQ(b.bgr_patterns[0], (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(b.bgr_n_hkl[0], 0);
    EXPECT_EQ(b.bgr_n_hkl[1], 2);
    EXPECT_EQ(b.bgr_hkl[1][1], (std::array<int, 3>{1, 1, 0}));
    EXPECT_FLOAT_EQ(b.bgr_hkl_pos[1][1], 33.25f);
    struct Case {
        std::string pattern, list, message;
    };
    for (const Case& c : {Case{"10 0.1 10.4\n1 2 x 4 5\n", "", "\"x\" is not a number (line 2)"},
                          Case{"10 0.1 10.4\n1 2 3\n", "", "3 intensities for the 5 observed points (line 2)"},
                          Case{"", "", "the file is empty (line 1)"},
                          Case{"10 0.1 10.4\n1 2 3 4 5\n", "h\nh\nh\n 1 0 q 6 1.0 2\n", "(line 4)"}}) {
        SCOPED_TRACE(c.message);
        x.n_bgr_patterns = 1;
        x.bgr_patt_file[0] = file("c.dat", c.pattern);
        // An empty name means no list, so the list of an earlier case cannot decide this one.
        x.bgr_hkl_file[0] = c.list.empty() ? std::string() : file("c.hkl", c.list);
        EXPECT_FALSE(Read_Background_Patterns(*st, 5, b, message));
        EXPECT_NE(message.find(" => Cannot read background pattern "), std::string::npos);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    x.bgr_patt_file[0] = (dir / "missing.dat").string();
    EXPECT_FALSE(Read_Background_Patterns(*st, 5, b, message));
    fs::remove_all(dir);
}
