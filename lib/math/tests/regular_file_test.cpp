// Readers of the text-tools module and the unit registry take regular files only: a named pipe, a
// folder or a device is refused at once with a message naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "fifo_guard.hpp"
#include "math/error_states.hpp"
#include "math/keyword_readers.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"

using namespace Tessera;

TEST(RegularFile, KindsAndMessages) {
    Test_Support::Fifo_With_Guard fifo("tessera_kind_fifo");
    ASSERT_TRUE(fifo.made());
    const std::string dir = ::testing::TempDir();
    const std::string file = TESSERA_TEST_DATA "/text_keyword_file.txt";
    EXPECT_EQ(file_kind(file), File_Kind::Regular);
    EXPECT_EQ(file_kind(fifo.path()), File_Kind::Fifo);
    EXPECT_EQ(file_kind(dir), File_Kind::Directory);
    EXPECT_EQ(file_kind("/dev/null"), File_Kind::Device);
    EXPECT_EQ(file_kind(dir + "/no_such_file"), File_Kind::Missing);
    EXPECT_EQ(file_kind(""), File_Kind::Missing);

    EXPECT_EQ(not_regular_message(fifo.path()), "The file " + fifo.path() + " is a named pipe, not a regular file");
    EXPECT_EQ(not_regular_message("/dev/null"), "The file /dev/null is a device, not a regular file");
    EXPECT_EQ(not_regular_message(dir), "The file " + dir + " is a folder, not a regular file");
    EXPECT_EQ(not_regular_message(file), "");
    EXPECT_EQ(not_regular_message(dir + "/no_such_file"), "");

    std::FILE* f = open_regular_file(file);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(std::fgetc(f), EOF);
    std::fclose(f);
    for (const std::string& p : {fifo.path(), dir, std::string("/dev/null"), dir + "/no_such_file"})
        EXPECT_EQ(open_regular_file(p), nullptr) << p;
    f = open_regular_file(dir, true); // a folder only when asked for
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), EOF);
    EXPECT_TRUE(std::ferror(f));
    std::fclose(f);
    EXPECT_EQ(open_regular_file(fifo.path(), true), nullptr);
}

// Every reader returns at once; on the old code each waited for a writer.
TEST(RegularFile, ReadersRefuseANamedPipeAtOnce) {
    Test_Support::Fifo_With_Guard fifo("tessera_reader_fifo");
    ASSERT_TRUE(fifo.made());
    const std::string expected = "The file " + fifo.path() + " is a named pipe, not a regular file";

    int status = 0;
    EXPECT_LT(Test_Support::Seconds_Of([&] { status = open_unit(40, fifo.path(), Unit_Action::Read); }), 1.0);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(unit_connected(40));

    std::vector<std::string> lines(3, std::string(10, ' '));
    EXPECT_LT(Test_Support::Seconds_Of([&] { TSML_Text_Tools::Get_File_Lines(fifo.path(), 3, lines); }), 1.0);
    EXPECT_TRUE(TSML_Text_Tools::Err_Text_Tools.Err_Flag);
    EXPECT_EQ(TSML_Text_Tools::Err_Text_Tools.message(), expected);

    int n = -1;
    TSML_Text_Tools::Reset_Text_Error();
    EXPECT_LT(Test_Support::Seconds_Of([&] { TSML_Text_Tools::Count_File_Lines(fifo.path(), n); }), 1.0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(TSML_Text_Tools::Err_Text_Tools.message(), expected);

    // A device would never end (/dev/zero) or wait for input (a terminal).
    EXPECT_NE(open_unit(40, "/dev/zero", Unit_Action::Read), 0);
    TSML_Text_Tools::Count_File_Lines("/dev/zero", n);
    EXPECT_EQ(TSML_Text_Tools::Err_Text_Tools.message(), "The file /dev/zero is a device, not a regular file");
}

// The checked open of the programs' input files: a reason naming the file for what is not a readable
// regular file, nothing read from a device; and the text forms that mean the same lines.
TEST(RegularFile, CheckedInputOpenAndTextForms) {
    const std::string dir = ::testing::TempDir();
    const std::string file = TESSERA_TEST_DATA "/text_keyword_file.txt";
    std::ifstream in;
    std::string why, text;
    EXPECT_TRUE(open_input_file(file, in, why));
    EXPECT_TRUE(why.empty());
    EXPECT_TRUE(in.is_open());
    // the stream holds the file's own bytes (it reopens the descriptor that was checked)
    const std::string streamed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(read_input_file(file, text, why));
    EXPECT_EQ(streamed, text);
    EXPECT_FALSE(streamed.empty());
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir + "/no_such_file", "The file " + dir + "/no_such_file does not exist"},
        {dir, "The file " + dir + " is a folder, not a regular file"},
        {"/dev/zero", "The file /dev/zero is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(open_input_file(c.path, in, why)) << c.path;
        EXPECT_FALSE(in.is_open());
        EXPECT_EQ(why, c.reason);
        EXPECT_FALSE(read_input_file(c.path, text, why));
        EXPECT_EQ(why, c.reason);
        EXPECT_TRUE(text.empty());
        // what is there is named; a missing file is left to the caller's own words
        EXPECT_EQ(present_file_problem(c.path), c.path == dir + "/no_such_file" ? std::string() : c.reason);
    }
    EXPECT_EQ(present_file_problem(file), "");
    if (::geteuid() != 0) { // root reads every file
        const std::string locked = dir + "/tessera_locked_input";
        std::ofstream(locked) << "x\n";
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        EXPECT_EQ(input_file_problem(locked).rfind("The file " + locked + " cannot be read (", 0), 0u);
        std::filesystem::remove(locked);
    }

    const std::vector<std::string> same{"a\tb", "", "c"};
    for (const std::string t : {"a\tb\n\nc", "\xEF\xBB\xBF" "a\tb\r\n\r\nc\r\n", "a\tb\r\rc\r", "a\tb\n\r\nc\n",
                                "\xEF\xBB\xBF" "a\tb\n\nc", "a\tb\r\r\n\r\r\nc\r\r\n"})
        EXPECT_EQ(text_lines(t), same) << t;
    EXPECT_EQ(text_lines("x\ty\n", true), std::vector<std::string>{"x y"});
    // The first tab before the first CR, and the other way round: all changed from the first of them on.
    EXPECT_EQ(text_lines("ab\tc\r\nd\te", true), (std::vector<std::string>{"ab c", "d e"}));
    EXPECT_EQ(text_lines("ab\r\nc\td\r", true), (std::vector<std::string>{"ab", "c d"}));
    EXPECT_EQ(first_line_with_tab(same), 1u);
    EXPECT_EQ(first_line_with_tab({"a", "b"}), 0u);
    std::string bom_only = "\xEF\xBB\xBF";
    normalize_text(bom_only);
    EXPECT_TRUE(bom_only.empty());
}

TEST(RegularFile, NonFiniteWordsAndTheirLine) {
    for (const char* w : {"NaN", "nan", "-inf", "+Infinity", "INF", "NaN(3)"}) EXPECT_TRUE(non_finite_word(w)) << w;
    for (const char* w : {"", "1.0", "Nan1", "In", "info", "1e300", "-"}) EXPECT_FALSE(non_finite_word(w)) << w;
    EXPECT_EQ(first_line_with_non_finite({"Fe 0.1 0.2 0.3", "O1\tNaN,0.2", "x inf"}), 2u);
    EXPECT_EQ(first_line_with_non_finite({"Info 1 2", "Nan1 0.1"}), 0u);
    EXPECT_EQ(first_non_finite_word("O1\t0.2,-Inf 0.3 NaN"), "-Inf");
    EXPECT_EQ(first_non_finite_word("DMAX nan(1) 2.5"), "nan(1)");
    EXPECT_EQ(first_non_finite_word("Info 1 2"), "");
    for (const char* w : {"0.1882O", "1e39", "-x", "+", ".5", "nan", "-Infinity", "9O"}) EXPECT_TRUE(number_like_word(w)) << w;
    for (const char* w : {"", "warm", "Nan1", "info", "e5", "!1", "abc"}) EXPECT_FALSE(number_like_word(w)) << w;
}
