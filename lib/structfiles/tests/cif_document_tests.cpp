// The CIF document: blocks, items, loops, quoted and text-field values, rows over several lines, the
// line of every value, case-blind names, and what the grammar does not allow kept as problems.
#include <gtest/gtest.h>

#include "structfiles/cif_document.hpp"
#include "test_support.hpp"

using namespace TSML_Structure_Files;

namespace {

const char* Text = R"(# before any block
_loose 1
data_first
_Cell_Length_A 5.43(2) # a comment
_symmetry_space_group_name_H-M P 21/c
_title
;
 a text field
 _not_an_item 9
;
loop_
_atom_site_label _atom_site_fract_x
_ATOM_SITE_FRACT_Y
'La 1' 0.549
0.25 "O 2" [0 0 1/2]
?
DATA_second
_quoted 'it''s here'
loop_
_a
_b
1
)";

TEST(CifDocument, BlocksItemsLoopsAndLines) {
    const auto lines = sf_test::split_lines(Text);
    Cif_Document doc;
    Read_Cif_Document(lines, doc);
    ASSERT_EQ(doc.blocks.size(), 3u);
    EXPECT_TRUE(doc.blocks[0].implicit);
    ASSERT_NE(Find_Cif_Item(doc.blocks[0], "_loose"), nullptr);
    const Cif_Block& b = doc.blocks[1];
    EXPECT_EQ(b.name, "first");
    EXPECT_EQ(b.line, 3);
    EXPECT_EQ(b.end_line, 16);
    EXPECT_EQ(doc.blocks[2].name, "second"); // reserved words are case-blind too

    const Cif_Item* a = Find_Cif_Item(b, "_cell_length_a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value.text, "5.43(2)");
    EXPECT_EQ(a->value.line, 4);
    const Cif_Item* hm = Find_Cif_Item(b, "_symmetry_space_group_name_h-m");
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(hm->value.text, "P");
    EXPECT_EQ(Cif_Item_Text(*hm), "P 21/c"); // bare words after the value, joined
    const Cif_Item* title = Find_Cif_Item(b, "_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->value.kind, Cif_Value_Kind::Text_Field);
    EXPECT_EQ(title->value.text, "\n a text field\n _not_an_item 9");
    EXPECT_EQ(title->value.line, 7);
    EXPECT_EQ(Find_Cif_Item(b, "_not_an_item"), nullptr);

    const Cif_Loop* lp = Find_Cif_Loop(b, "_atom_site_fract_y");
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->line, 11);
    EXPECT_EQ(lp->names,
              (std::vector<std::string>{"_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y"}));
    ASSERT_EQ(lp->row_count(), 2u);
    const auto r0 = lp->row(0);
    EXPECT_EQ(r0[0].text, "La 1");
    EXPECT_EQ(r0[0].kind, Cif_Value_Kind::Quoted);
    EXPECT_EQ(r0[2].text, "0.25");
    EXPECT_EQ(r0[2].line, 15); // a row over two lines
    EXPECT_EQ(Cif_Source_Text(lines, r0), "'La 1' 0.549 0.25");
    const auto r1 = lp->row(1);
    EXPECT_EQ(r1[0].text, "O 2");
    EXPECT_EQ(r1[1].kind, Cif_Value_Kind::List);
    EXPECT_EQ(r1[1].text, "[0 0 1/2]");
    EXPECT_TRUE(r1[2].undetermined());
    EXPECT_FALSE(lp->incomplete());

    // A quote closes only before a blank; the last loop lacks a value.
    const Cif_Block& s = doc.blocks[2];
    EXPECT_EQ(Find_Cif_Item(s, "_quoted")->value.text, "it''s here");
    const Cif_Loop* ab = Find_Cif_Loop(s, "_b");
    ASSERT_NE(ab, nullptr);
    EXPECT_TRUE(ab->incomplete());
    EXPECT_EQ(ab->incomplete_line(), 22);
    ASSERT_FALSE(doc.problems.empty());
    EXPECT_EQ(doc.problems.back().line, 22);
}

TEST(CifDocument, DamagedTextReadsToTheEnd) {
    const auto lines = sf_test::split_lines("data_x\n_a 'open\n_b\n;\nnever closed\nloop_\n_c\n");
    Cif_Document doc;
    Read_Cif_Document(lines, doc);
    const Cif_Block& b = doc.blocks.back();
    EXPECT_EQ(Find_Cif_Item(b, "_a")->value.text, "open");
    EXPECT_EQ(Find_Cif_Item(b, "_b")->value.text, "\nnever closed\nloop_\n_c");
    EXPECT_TRUE(b.loops.empty());
    EXPECT_EQ(doc.problems.size(), 2u);
}

// A quoted value ends at the first quote of its kind followed by a blank or the line end; quotes of
// its kind before that, and quotes of the other kind, belong to it.
TEST(CifDocument, QuotedValuesCloseBeforeABlank) {
    struct Case {
        const char* row; // two values of a loop
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"'x,y,z' 'x,-y,z+1/2'", "x,y,z", "x,-y,z+1/2"},
        {"'it's' 2", "it's", "2"},
        {"1 'a'b'", "1", "a'b"},
        {"'a''b''c' 'd'", "a''b''c", "d"},
        {"\"x\"y\" z", "x\"y", "z"},
        {"'x\"y' \"z'\"", "x\"y", "z'"},
        {"'' 3", "", "3"},
        {"3 ''", "3", ""},
    };
    for (const Case& c : cases) {
        const auto lines = sf_test::split_lines(std::string("data_q\nloop_\n_a\n_b\n") + c.row + "\n");
        Cif_Document doc;
        Read_Cif_Document(lines, doc);
        ASSERT_FALSE(doc.blocks.empty()) << c.row;
        const Cif_Loop* lp = Find_Cif_Loop(doc.blocks.back(), "_a");
        ASSERT_NE(lp, nullptr) << c.row;
        ASSERT_EQ(lp->row_count(), 1u) << c.row;
        EXPECT_EQ(lp->row(0)[0].text, c.first) << c.row;
        EXPECT_EQ(lp->row(0)[1].text, c.second) << c.row;
        EXPECT_TRUE(doc.problems.empty()) << c.row;
    }
}

} // namespace
