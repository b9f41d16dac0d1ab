// Grids against row templates: cell kinds, formats, states, colours, labels, rows and their limit,
// the messages of moving between cells and of clicking a check cell, the last-error state.
#include "gk/grids.hpp"
#include "gk_fixture.hpp"

#include <cmath>
#include <cstdlib>

namespace {

using K = gk::Control_Kind;
using gk_test::control;

// Template 301: text, integer 0-99, real (f8.3), check, option; at most 50 rows. Dialog 300 holds grid
// 1001 of it with 3 rows and an edit field 1002.
gk::Resources grid_resources() {
    // The shared test resources come first and these two entries are appended, so dialogs other
    // tests rely on stay available.
    gk::Resources r = gk_test::test_resources();
    gk::Dialog_Resource t;
    t.number = 301;
    t.row_limit = 50;
    gk::Control i = control(1, K::Integer, "Count");
    // These bounds are what a put is clamped to: 500 put into this column is stored as 99.
    i.imin = 0;
    i.imax = 99;
    gk::Control x = control(2, K::Real, "Value");
    x.format = "(f8.3)";
    gk::Control o = control(4, K::Combo, "Kind");
    o.items = {"Gauss", "Lorentz", "Voigt"};
    // A column's number is its place in this list, not its control number. The check box is
    // control 3 but column 4, and the text field is control 5 but column 1. Moving an entry
    // renumbers the columns in every test here.
    t.controls = {control(5, K::Edit, "Name"), i, x, control(3, K::Check_Box, "Ref"), o};
    // The template goes in just before the dialog that uses it.
    // ThreeThousandRowsReadBackAndSnapshot finds it as the last entry but one, so keep this order.
    r.dialogs.push_back(t);
    gk::Dialog_Resource d;
    d.number = 300;
    d.caption = "Grid";
    gk::Control g = control(1001, K::Grid);
    g.grid_template = 301;
    g.grid_rows = 3;
    d.controls = {g, control(1002, K::Edit), control(1, K::Default_Button, "OK")};
    r.dialogs.push_back(d);
    return r;
}

// Gets at the Qt table behind the grid, for checks the gk calls do not offer. The table is
// recognised by its gk_dialog property, and the result is null when no table of dialog 300 exists.
QTableWidget* gk_test_table() {
    // Searches all widgets, not just visible ones, because the caller has loaded the dialog
    // without showing it.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<QTableWidget*>(w); t != nullptr && t->property("gk_dialog").toInt() == 300) return t;
    return nullptr;
}

// Each test starts with dialog 300 freshly loaded but not shown, its grid holding 3 empty rows.
// Tests that need messages or a picture show it themselves.
class Grids : public gk_test::Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk::install_resources(grid_resources());
        // The resources must be installed before this load, as they define dialog 300. A fatal
        // failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(gk::dialog_load(300));
    }
};

// Cell calls take the grid, then the column, then the row, both counted from 1. Each kind is
// written and read back through its own routine, and some also through the string routine, which
// gives the text shown.
TEST_F(Grids, EveryCellKindRoundTrips) {
    const gk::Grid_Info i = gk::grid_info(1001);
    EXPECT_EQ(i.columns, 5);
    EXPECT_EQ(i.rows, 3);
    EXPECT_EQ(i.row_limit, 50);
    EXPECT_EQ(gk::grid_column_label_of(1001, 4), "Ref");
    EXPECT_EQ(gk::grid_column_kind(1001, 5), gk::Cell_Kind::Option);

    gk::grid_put_string(1001, 1, 2, "PbSO4 phase");
    gk::grid_put_integer(1001, 2, 2, 42);
    gk::grid_put_integer(1001, 2, 3, 500); // clamped to the column's range
    gk::grid_put_real(1001, 3, 1, 3.14159);
    // A format given with the put replaces the column's f8.3 for this cell: 0.5 under e12.4 fills
    // 12 characters, against the 8 of the cell above.
    gk::grid_put_real(1001, 3, 2, 0.5, "(e12.4)");
    gk::grid_put_check(1001, 4, 3, 1);
    // Options count from 1, so 3 selects Voigt, the last item.
    gk::grid_put_option(1001, 5, 1, 3);
    EXPECT_EQ(gk::grid_get_string(1001, 1, 2), "PbSO4 phase");
    EXPECT_EQ(gk::grid_get_integer(1001, 2, 2), 42);
    EXPECT_EQ(gk::grid_get_integer(1001, 2, 3), 99);
    EXPECT_EQ(gk::grid_get_string(1001, 3, 1), "   3.142");
    EXPECT_EQ(gk::grid_get_string(1001, 3, 2), "  0.5000E+00");
    EXPECT_DOUBLE_EQ(gk::grid_get_real(1001, 3, 2), 0.5);
    EXPECT_EQ(gk::grid_get_check(1001, 4, 3), 1);
    // A check cell that was never written reads 0, not an error.
    EXPECT_EQ(gk::grid_get_check(1001, 4, 1), 0);
    EXPECT_EQ(gk::grid_get_option(1001, 5, 1), 3);
    EXPECT_EQ(gk::grid_get_string(1001, 5, 1), "Voigt");
    // The vector counts from 0 while rows count from 1: row 3's tick is element 2.
    EXPECT_EQ(gk::grid_get_checks(1001, 4), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(gk::dialog_error());

    // Given 0 here, the new list still reaches the option cells of column 5, so item 2 now reads b
    // where it was Lorentz.
    gk::grid_option_items(1001, 0, {"a", "b"});
    gk::grid_put_option(1001, 5, 2, 2);
    EXPECT_EQ(gk::grid_get_string(1001, 5, 2), "b");

    // Clearing follows the cell's kind: a check cell goes back to 0, a number field to empty text.
    gk::grid_clear_cell(1001, 4, 3);
    gk::grid_clear_cell(1001, 2, 2);
    EXPECT_EQ(gk::grid_get_check(1001, 4, 3), 0);
    EXPECT_EQ(gk::grid_get_string(1001, 2, 2), "");
}

// What a real cell shows: the format's text, with the fewest more decimals (up to six) where that text
// would be off the value by more than 0.5 %; float noise about 0 and a value too wide keep the format's.
TEST_F(Grids, ARealCellShowsItsValue) {
    // The expected text includes its leading blanks, so the field width is tested along with the
    // digits.
    struct Case { double v; const char* format; const char* shown; };
    // Worked cases: 0.000123 in f12.5 would show 0.00012, 2.4 % off, so one decimal is added.
    // 0.12345e-5 needs three more: 0.000001 is 19 % off, 0.0000012 is 2.8 % off and 0.00000123
    // only 0.4 %. For 1e-15 even six more decimals leave zero, so the format's own text stays.
    // 6.0221e23 cannot fit ten characters and shows asterisks.
    const Case cases[] = {{0.000123, "(f12.5)", "    0.000123"}, {-0.000023, "(f10.4)", " -0.000023"},
                          {0.459744, "(f10.4)", "    0.4597"},   {0.0051, "(f10.3)", "    0.0051"},
                          {1e-15, "(f10.4)", "    0.0000"},      {6.0221e23, "(f10.4)", "**********"},
                          {0.12345e-5, "(f12.5)", "  0.00000123"}};
    for (const auto& c : cases) {
        gk::grid_put_real(1001, 3, 1, c.v, c.format);
        EXPECT_EQ(gk::grid_get_string(1001, 3, 1), c.shown) << c.v << " " << c.format;
    }
    gk::grid_clear_cell(1001, 3, 1);
}

// A cell shown with fewer digits than its value reads back whole until its text changes (the script
// player's and the user's typing, a program's own string, a clear).
TEST_F(Grids, AnUneditedRealCellReadsBackTheNumberPut) {
    // Values the f10.4 text cannot carry in full, among them 6.0221e23, which shows only asterisks
    // and must still read back.
    for (const double v : {0.12345e-5, 0.000051, -0.000023, 0.459744, 6.0221e23}) {
        gk::grid_put_real(1001, 3, 1, v, "(f10.4)");
        // The error state lasts until cleared, so it is reset here to make the check below speak
        // for this read alone.
        gk::dialog_error_clear();
        // Exact equality is intended: the cell must return the number that was put, not one parsed
        // from its text.
        EXPECT_EQ(gk::grid_get_real(1001, 3, 1), v) << gk::grid_get_string(1001, 3, 1);
        EXPECT_FALSE(gk::dialog_error());
        const std::string shown = gk::grid_get_string(1001, 3, 1);
        // Putting back the very same text still counts as a program's string. For 0.459744 the
        // cell shows 0.4597, and from here on 0.4597 is what it reads.
        gk::grid_put_string(1001, 3, 1, shown);
        // Asterisks hold no number to parse, so the too-wide value skips this part.
        if (shown.find('*') == std::string::npos) {
            // the text shows the value to 0.5 % (more decimals than the format's where it needs them),
            // and a program's own text is then what is read
            const double read = std::strtod(shown.c_str(), nullptr);
            EXPECT_NEAR(read, v, 0.005 * std::fabs(v)) << shown;
            EXPECT_EQ(gk::grid_get_real(1001, 3, 1), read) << shown;
        }
        // The number is put again so that the clear has a remembered value to drop. Without this,
        // the string put above would already have replaced it.
        gk::grid_put_real(1001, 3, 1, v, "(f10.4)");
        gk::grid_clear_cell(1001, 3, 1);
        gk::dialog_error_clear();
        EXPECT_EQ(gk::grid_get_real(1001, 3, 1), 0.0);
        EXPECT_TRUE(gk::dialog_error());
    }
}

// A numeric cell that cannot be read gives 0 and sets the last error. Only the error state tells
// such a cell from one that really holds 0.
TEST_F(Grids, EmptyOrUnreadableNumericCellsSetTheLastError) {
    struct Case { const char* text; bool real; };
    // Blanks alone count as empty, trailing characters spoil a number, and 7.5 is refused by the
    // integer column although it is a valid real.
    for (const Case c : {Case{"", true}, Case{"  ", true}, Case{"1.5x", true}, Case{"", false}, Case{"7.5", false}}) {
        gk::dialog_error_clear();
        gk::grid_put_string(1001, c.real ? 3 : 2, 1, c.text);
        if (c.real) EXPECT_EQ(gk::grid_get_real(1001, 3, 1), 0.0) << c.text;
        else EXPECT_EQ(gk::grid_get_integer(1001, 2, 1), 0) << c.text;
        EXPECT_TRUE(gk::dialog_error()) << "\"" << c.text << "\"";
    }
    gk::dialog_error_clear();
    // The Fortran exponent letter d is accepted: 1.25d2 is 125.
    gk::grid_put_string(1001, 3, 1, "1.25d2");
    EXPECT_DOUBLE_EQ(gk::grid_get_real(1001, 3, 1), 125.0);
    EXPECT_FALSE(gk::dialog_error());
}

TEST_F(Grids, RowsGrowShrinkKeepTheLimitAndDelete) {
    gk::grid_rows(1001, 10);
    // Each row holds its own number, so a later read shows which original row has moved there.
    for (int r = 1; r <= 10; ++r) gk::grid_put_integer(1001, 2, r, r);
    gk::grid_put_check(1001, 4, 10, 1);
    EXPECT_EQ(gk::grid_get_checks(1001, 4).size(), 10u);
    // The arguments are the first row and a count. Ten rows less three leave seven, and the tick
    // set in row 10 is then found in row 7.
    gk::grid_delete_rows(1001, 2, 3); // rows 2-4 go, 5 moves up to 2
    EXPECT_EQ(gk::grid_row_count(1001), 7);
    EXPECT_EQ(gk::grid_get_integer(1001, 2, 2), 5);
    EXPECT_EQ(gk::grid_get_check(1001, 4, 7), 1);
    gk::grid_rows(1001, 4);
    EXPECT_EQ(gk::grid_row_count(1001), 4);
    gk::grid_rows(1001, 6); // new rows come empty, check cells unticked
    EXPECT_EQ(gk::grid_get_check(1001, 4, 6), 0);
    EXPECT_EQ(gk::grid_get_string(1001, 1, 6), "");

    // A request over the limit is cut to the limit and reported, not refused: the grid grows from
    // 6 rows to 50.
    gk::grid_rows(1001, 51);
    EXPECT_EQ(gk::grid_row_count(1001), 50);
    EXPECT_NE(gk::Err_GK.message().find("asked for 51 rows, more than its limit of 50"), std::string::npos)
        << gk::Err_GK.message();
    // The request for 51 rows is the one call here that reports. A test that provokes reports
    // states their number in this field.
    expected_reports_ = 1;
}

TEST_F(Grids, MisuseDoesNothingAndReports) {
    // A known value in the cell that the check put below aims at, so a misuse that wrote anyway
    // would show.
    gk::grid_put_integer(1001, 2, 1, 7);
    struct Case { std::function<void()> call; const char* says; };
    // Each entry breaks one rule against a grid of 5 columns and 3 rows: column 6, row 4 and
    // column 0 miss it, option 4 exceeds the three items, and deleting two rows from row 3 would
    // need a row 4. Control 1002 is an edit field, not a grid.
    const std::vector<Case> cases = {
        {[] { gk::grid_put_integer(1001, 6, 1, 1); }, "outside the grid"},
        {[] { gk::grid_put_integer(1001, 2, 4, 1); }, "outside the grid"},
        {[] { gk::grid_put_integer(1001, 0, 1, 1); }, "outside the grid"},
        {[] { gk::grid_put_check(1001, 2, 1, 1); }, "holds integer field cells"},
        {[] { gk::grid_put_string(1001, 4, 1, "x"); }, "holds check box cells"},
        {[] { gk::grid_put_option(1001, 5, 1, 4); }, "outside its 3 items"},
        {[] { gk::grid_put_option(1001, 1, 1, 1); }, "holds edit field cells"},
        {[] { gk::grid_rows(1002, 3); }, "is a edit field"},
        {[] { gk::grid_delete_rows(1001, 3, 2); }, "are not all in its 3 rows"},
        {[] { gk::grid_cell_state(1001, 1, 1, 4); }, "state 4"},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that a message left by the case before cannot satisfy this one.
        gk::Err_GK.reset();
        c.call();
        EXPECT_NE(gk::Err_GK.message().find(c.says), std::string::npos) << c.says << ": " << gk::Err_GK.message();
    }
    EXPECT_EQ(gk::grid_get_integer(1001, 2, 1), 7);
    EXPECT_EQ(gk::grid_row_count(1001), 3);
    // One report for each case; an entry added to the table is counted by itself.
    expected_reports_ = static_cast<int>(cases.size());
}

TEST_F(Grids, ColoursStatesAndLabels) {
    gk::grid_cell_colour(1001, 3, 1, 255, 65535); // red on yellow
    // Colours are packed with red in the lowest byte: 16711680 is 0xFF0000, which here means blue.
    // The value -1 means the cell has no colour of its own.
    gk::grid_cell_colour(1001, 3, 2, 16711680, -1);
    EXPECT_EQ(gk::grid_cell_foreground(1001, 3, 1), 255);
    EXPECT_EQ(gk::grid_cell_background(1001, 3, 1), 65535);
    EXPECT_EQ(gk::grid_cell_foreground(1001, 3, 2), 16711680);
    EXPECT_EQ(gk::grid_cell_background(1001, 3, 2), -1);
    // Putting -1 takes a colour away again, so the cell reads as if it had never been coloured.
    gk::grid_cell_colour(1001, 3, 1, -1, -1);
    EXPECT_EQ(gk::grid_cell_foreground(1001, 3, 1), -1);

    gk::grid_row_label(1001, 2, "Scale");
    gk::grid_column_label(1001, 3, "Value / A");
    EXPECT_EQ(gk::grid_row_label_of(1001, 2), "Scale");
    // A row without a label of its own shows its number.
    EXPECT_EQ(gk::grid_row_label_of(1001, 1), "1");
    EXPECT_EQ(gk::grid_column_label_of(1001, 3), "Value / A");

    // The state is set for the whole column first, then row 2 is made an exception to it.
    gk::grid_column_state(1001, 4, gk::Read_Only_State);
    gk::grid_cell_state(1001, 4, 2, gk::Enabled);
    EXPECT_EQ(gk::grid_cell_state_of(1001, 4, 1), gk::Read_Only_State);
    EXPECT_EQ(gk::grid_cell_state_of(1001, 4, 2), gk::Enabled);
    // A user's click changes an enabled check cell only.
    gk::grid_user_click_check(300, 1001, 4, 1);
    gk::grid_user_click_check(300, 1001, 4, 2);
    EXPECT_EQ(gk::grid_get_checks(1001, 4), (std::vector<int>{0, 1, 0}));
    gk::grid_column_state(1001, 1, gk::Hidden);
    auto* t = gk_test_table();
    ASSERT_NE(t, nullptr);
    // Qt counts columns from 0, so grid column 1 is the table's column 0.
    EXPECT_TRUE(t->isColumnHidden(0));
    gk::grid_column_state(1001, 1, gk::Enabled);
    EXPECT_FALSE(t->isColumnHidden(0));
}

TEST_F(Grids, CellMovesAndCheckClicksBecomeMessages) {
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_show(300, gk::Show_Mode::Semi_Modeless);
    // Drops whatever showing the dialog has queued, so only the three user actions below are left
    // to examine.
    gk::clear_queue();
    gk::grid_user_enter(300, 1001, 2, 1);
    gk::grid_user_enter(300, 1001, 3, 2);
    gk::grid_user_click_check(300, 1001, 4, 3);
    std::vector<gk::Message> got;
    while (gk::queued_messages() > 0) got.push_back(gk::peek_message());
    // Entering the grid first; then each move with its cells; the click with both cells equal.
    std::vector<gk::Message> cells;
    // Keeps the messages with the grid as both values; the one for entering the grid from outside
    // is therefore told apart by its cells, not by its values.
    for (const auto& m : got)
        if (m.type == gk::Field_Changed && m.value1 == 1001 && m.value2 == 1001) cells.push_back(m);
    // Must stop the test on a mismatch, because the loop below indexes three elements.
    ASSERT_EQ(cells.size(), 3u) << got.size();
    struct Want { int lc, lr, ec, er; };
    // Column and row left, then column and row entered. The first move comes from no cell, hence
    // 0, 0. The click names cell 4, 3 on both sides, though the user was last in 3, 2.
    const Want want[] = {{0, 0, 2, 1}, {2, 1, 3, 2}, {4, 3, 4, 3}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(cells[k].dialog, 300);
        EXPECT_EQ(cells[k].cell_left_col, want[k].lc) << k;
        EXPECT_EQ(cells[k].cell_left_row, want[k].lr) << k;
        EXPECT_EQ(cells[k].cell_entered_col, want[k].ec) << k;
        EXPECT_EQ(cells[k].cell_entered_row, want[k].er) << k;
    }
    EXPECT_EQ(gk::grid_get_check(1001, 4, 3), 1);
    // Programmatic puts send nothing.
    gk::grid_put_check(1001, 4, 1, 1);
    // The current cell does change, as the grid information shows below, but without a message.
    gk::grid_set_current(1001, 1, 1);
    EXPECT_EQ(gk::queued_messages(), 0);
    const gk::Grid_Info i = gk::grid_info(1001);
    EXPECT_EQ(i.current_col, 1);
    EXPECT_EQ(i.current_row, 1);
}

TEST_F(Grids, ThreeThousandRowsReadBackAndSnapshot) {
    gk::Resources r = grid_resources();
    // The last entry is dialog 300 and the one before it is template 301, in the order
    // grid_resources adds them.
    r.dialogs[r.dialogs.size() - 2].row_limit = 3000;
    gk::install_resources(r);
    // The grid loaded by SetUp was built with the limit of 50, so the dialog is unloaded and
    // loaded again to take up 3000.
    gk::dialog_unload(300);
    ASSERT_TRUE(gk::dialog_load(300));
    gk::grid_rows(1001, 3000);
    for (int row = 1; row <= 3000; ++row) {
        gk::grid_put_string(1001, 1, row, "file" + std::to_string(row) + ".prf");
        // Runs through the three items: row 1 gets 2, row 2 gets 3 and row 3 gets 1.
        gk::grid_put_option(1001, 5, row, 1 + row % 3);
    }
    for (int row : {1, 1500, 3000}) gk::grid_put_check(1001, 4, row, 1);
    const std::vector<int> checks = gk::grid_get_checks(1001, 4);
    ASSERT_EQ(checks.size(), 3000u);
    int ticked = 0;
    for (int c : checks) ticked += c;
    EXPECT_EQ(ticked, 3);
    // Element 1499 is row 1500, the middle one of the three ticked.
    EXPECT_EQ(checks[1499], 1);
    gk::grid_cell_colour(1001, 3, 1, 255, -1);
    gk::grid_put_real(1001, 3, 1, 1.5);
    gk::dialog_show(300, gk::Show_Mode::Modeless);
    // Lets Qt work through its pending events before the picture is taken.
    gk::process_pending();
    EXPECT_TRUE(gk::hooks::snapshot(300, true, gk_test::snapshot_path("grid_3000.png")));
}

} // namespace
