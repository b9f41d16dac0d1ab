// The in-memory control file and the data-line step that every block uses.
#include <gtest/gtest.h>

#include "refine/controlfile/pcr_io.hpp"

using namespace refine;

TEST(LineSource, LinesCountAndStepBack) {
    auto src = Line_Source::From_Text("title\r\n! comment\n\n  1  2.5 abc\nlast");
    auto st = Make_Engine_State();
    Pcr_Reader r(*st, src);
    std::string l;
    ASSERT_TRUE(r.text_line(l));
    EXPECT_EQ(l, "title");
    int i = 0;
    float x = 0;
    std::string w(3, ' ');
    ASSERT_TRUE(r.read("if3", {&i, &x, &w}));
    EXPECT_EQ(src.line_count(), 4);
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Line_Count, 4);
    EXPECT_EQ(i, 1);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(w, "abc");
    ASSERT_TRUE(r.text_line(l));
    r.unread();
    EXPECT_EQ(src.line_count(), 4);
    ASSERT_FALSE(r.data_line("ii"));
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Line_Count, 5);
    EXPECT_NE(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    EXPECT_FALSE(r.data_line("i"));
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, -1);
}

// A control file saved with CR, CR LF or LF line ends, or a mix, or CR CR LF, holds the same lines.
TEST(LineSource, EveryFormOfLineEndGivesTheSameLines) {
    const std::vector<std::string> want{"title", "! comment", "", "  1  2.5", "last"};
    for (const char* text : {"title\n! comment\n\n  1  2.5\nlast\n", "title\r\n! comment\r\n\r\n  1  2.5\r\nlast",
                             "title\r! comment\r\r  1  2.5\rlast\r", "title\r! comment\r\n\n  1  2.5\rlast",
                             "title\r\r\n! comment\r\r\n\r\r\n  1  2.5\r\r\nlast\r\r\n"}) {
        const auto src = Line_Source::From_Text(text);
        EXPECT_EQ(src.lines(), want) << text;
    }
}
