// Field puts and gets of every kind, ranges, steps, states, colours, the last-error state of reads,
// and misuse of numbers and kinds.
#include "gk_fixture.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "math/fixed_text.hpp"

namespace {

using namespace gk_test;

// Tests on dialog 201 start with it loaded and shown; the base SetUp has to run first because it
// installs the resources in which 201 is found. The base TearDown compares report counts, so a
// test here also fails when one of its calls is reported as misuse, unless expected_reports_
// allows for it.
class Fields : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        ASSERT_TRUE(gk::dialog_load(201));
        gk::dialog_show(201, gk::Show_Mode::Semi_Modeless);
    }
};

TEST_F(Fields, TextsRoundTripAndFixedWidthReadsPadOrCut) {
    // A width of 0 is a width like the others and gives an empty text; the call without a width
    // returns the text at its own length. "PbSO4" read at 8 gains three blanks, and "PbSO4 Pnma"
    // read at 5 loses its last five characters.
    struct Case {
        const char* put;
        int width;
        const char* got;
    } cases[] = {{"PbSO4", 8, "PbSO4   "}, {"PbSO4 Pnma", 5, "PbSO4"}, {"", 3, "   "}, {"abc", 0, ""}};
    for (const auto& c : cases) {
        gk::put_string(1002, c.put);
        EXPECT_EQ(gk::get_string(1002), c.put);
        EXPECT_EQ(gk::get_string(1002, c.width), c.got) << c.put;
    }
    gk::put_string(1005, "read only");
    EXPECT_EQ(gk::get_string(1005), "read only");
    gk::put_string(1001, "New label");
    EXPECT_EQ(gk::get_string(1001), "New label");
}

TEST_F(Fields, ReportOf65500CharactersGoesIntoTheTextFieldInOneCall) {
    std::string report;
    for (int n = 1; report.size() < 65000; ++n) report += " Line " + std::to_string(n) + " of the report\r\n";
    const std::string last = " The last line";
    report += last + "\r\n";
    gk::put_string(1006, report);
    const std::string got = gk::get_string(1006);
    // With EXPECT_TRUE a failure prints the two sizes and not two texts of 65000 characters.
    EXPECT_TRUE(got == report) << "lines come back with CR LF; sizes " << got.size() << " " << report.size();
    gk::put_string(1006, "one\rtwo\r\nthree");
    EXPECT_EQ(gk::get_string(1006), "one\r\ntwo\r\nthree");
}

TEST_F(Fields, IntegersAreClampedOnPutAndFlaggedOnGet) {
    struct Case {
        // The limits are the -5 and 50 that the fixture gives spinner 1003. 1LL << 40 has only
        // zeros in its low 32 bits, so a put that narrowed to a 32-bit int before clamping would
        // read back 0 instead of 50.
        long long put, got;
    } cases[] = {{7, 7}, {-5, -5}, {50, 50}, {51, 50}, {-100, -5}, {1LL << 40, 50}};
    for (const auto& c : cases) {
        gk::dialog_error_clear();
        gk::put_integer(1003, c.put);
        EXPECT_EQ(gk::get_integer(1003), c.got) << c.put;
        EXPECT_FALSE(gk::dialog_error());
    }
    // Typed out of range: clamped and flagged; empty or unreadable: 0 and flagged.
    for (const char* typed : {"99", "", "12a"}) {
        gk::dialog_error_clear();
        // Typing goes past the clamp of put_integer, so the read has to do the checking: 99 comes
        // back as 50, and 12a as 0, not as its leading 12.
        gk::hooks::type_into(201, 1003, typed);
        const long long v = gk::get_integer(1003);
        EXPECT_TRUE(gk::dialog_error()) << typed;
        EXPECT_EQ(v, std::string(typed) == "99" ? 50 : 0) << typed;
    }
    gk::spinner_step(1003, 3, 15);
    gk::range_integer(1003, 0, 9);
    gk::put_integer(1003, 12);
    EXPECT_EQ(gk::get_integer(1003), 9);
    gk::put_integer(1018, 123456);
    EXPECT_EQ(gk::get_integer(1018), 100); // the declared range 0..100
}

TEST_F(Fields, RealsArePutThroughTheFortranFormatter) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty format means the control's own (f8.3), hence 5.4321 becomes 5.432 behind three
    // blanks. A value too wide for its field fills it with asterisks, eight for f8.0. A leading
    // zero is dropped when there is no room for it, as in .500 in four places and -.10E+10 in
    // eight.
    struct Case {
        double v;
        const char* format;
        const char* text;
    } cases[] = {{5.4321, "", "   5.432"},          {5.4321, "(f10.5)", "   5.43210"}, {0.5, "(f4.3)", ".500"},
                 {1e30, "(f8.0)", "********"},      {nan, "", "     NaN"},             {-1e9, "(e8.2)", "-.10E+10"},
                 {std::numeric_limits<double>::infinity(), "(f8.3)", "Infinity"}};
    for (const auto& c : cases) {
        gk::put_real(1004, c.v, c.format);
        EXPECT_EQ(gk::get_string(1004), c.text) << c.format;
    }
    gk::put_real(1004, 2.5f, "(f6.2)");
    EXPECT_EQ(gk::get_string(1004), "  2.50");
    gk::dialog_error_clear();
    EXPECT_DOUBLE_EQ(gk::get_real(1004), 2.5);
    EXPECT_FALSE(gk::dialog_error());
    gk::put_string(1004, " 1.5D2 ");
    EXPECT_DOUBLE_EQ(gk::get_real(1004), 150.0);
    EXPECT_FALSE(gk::dialog_error());
}

// A value shown with fewer digits than it has reads back whole while its text is not edited (a dialog
// closed with OK keeps what it read); typed text, even the same digits again, is what is read then.
TEST_F(Fields, AnUneditedRealReadsBackTheNumberPutNotItsText) {
    struct Case { double v; const char* format; const char* typed; double read; };
    const Case cases[] = {{0.12345e-5, "(f12.5)", "0.00001", 1e-5}, {0.32009e-3, "(f12.5)", "0.00032", 3.2e-4},
                          {-2.3e-5, "(f12.5)", "-0.00002", -2e-5}, {0.459744, "(f10.4)", "0.4597", 0.4597},
                          {123456789.123, "(f8.0)", "12", 12.0}};
    for (const auto& c : cases) {
        gk::put_real(1004, c.v, c.format);
        gk::dialog_error_clear();
        EXPECT_EQ(gk::get_real(1004), c.v) << c.format << " " << c.v;
        EXPECT_FALSE(gk::dialog_error());
        gk::hooks::type_into(201, 1004, c.typed);
        EXPECT_DOUBLE_EQ(gk::get_real(1004), c.read) << c.typed;
        gk::put_real(1004, float(c.v), c.format); // a single-precision value comes back as that float
        EXPECT_EQ(float(gk::get_real(1004)), float(c.v));
        // the text shows the value to 0.5 % where the field is wide enough; a program's own text then
        // replaces the kept number
        const std::string shown = gk::get_string(1004);
        const double read = std::strtod(shown.c_str(), nullptr);
        // 0.12345e-5 under f12.5 would round to 0.00000 and fail this tolerance, so the format
        // cannot be followed to the letter for such small values. 123456789 needs nine digits and
        // cannot fit f8.0; its field holds asterisks and is left out of the check.
        if (shown.find('*') == std::string::npos) EXPECT_NEAR(read, float(c.v), 0.005 * std::fabs(c.v)) << shown;
        // Putting back the very characters shown still counts as new text, so the next read parses
        // them; asterisks then no longer lead back to the kept number.
        gk::put_string(1004, shown);
        if (shown.find('*') == std::string::npos) EXPECT_EQ(gk::get_real(1004), read) << shown;
        else EXPECT_NE(gk::get_real(1004), double(float(c.v))) << c.v;
    }
}

TEST_F(Fields, EmptyOrUnreadableRealSetsTheLastErrorStateAndReadsZero) {
    // The whole text must be one number: 1.2.3 is not taken as 1.2, and 1e999, beyond the range of
    // a double, is an error and not infinity.
    for (const char* text : {"", "   ", "1.2.3", "abc", "1e999"}) {
        gk::put_string(1004, text);
        gk::dialog_error_clear();
        EXPECT_EQ(gk::get_real(1004), 0.0) << text;
        EXPECT_TRUE(gk::dialog_error()) << text;
    }
    // The state stays until cleared: a good read after a bad one does not hide it.
    gk::put_string(1004, "3");
    EXPECT_EQ(gk::get_real(1004), 3.0);
    EXPECT_TRUE(gk::dialog_error());
    gk::clear_field(1004);
    // The state is still set from the bad reads above, so without this clear the last check would
    // pass whatever the read of the emptied field did.
    gk::dialog_error_clear();
    gk::get_real(1004);
    EXPECT_TRUE(gk::dialog_error());
}

TEST_F(Fields, RefusedFormatPutsTheAsteriskFieldAndReports) {
    // TearDown requires the exact number of reports, so the one caused by the unclosed format has
    // to be announced.
    expected_reports_ = 1;
    gk::put_real(1004, 1.0, "(f6.2");
    // Six is the width in the refused format, not the 8 of the control's own.
    EXPECT_EQ(gk::get_string(1004), "******");
    EXPECT_TRUE(gk::Err_GK.Err_Flag);
}

TEST_F(Fields, RadioGroupReadsThePositionInDeclaredOrder) {
    // Declared order 1010, 1008, 1009: the position is not the number's rank.
    struct Case {
        int chosen, position;
    } cases[] = {{1010, 1}, {1008, 2}, {1009, 3}};
    for (const auto& c : cases) {
        gk::put_radio(c.chosen);
        for (int member : {1008, 1009, 1010}) EXPECT_EQ(gk::get_radio(member), c.position) << c.chosen;
    }
    gk::hooks::choose_radio(201, 1008);
    EXPECT_EQ(gk::get_radio(1010), 2);
}

TEST_F(Fields, ChecksListsTrackAndProgressBarsTabsAndTrees) {
    gk::put_check(1011, 1);
    EXPECT_EQ(gk::get_check(1011), 1);
    gk::put_check(1011, 0);
    EXPECT_EQ(gk::get_check(1011), 0);

    EXPECT_EQ(gk::get_selection(1013), 1);
    gk::put_items(1013, {"X-rays", "Neutrons"}, 2);
    EXPECT_EQ(gk::get_selection(1013), 2);
    EXPECT_EQ(gk::get_selection_text(1013), "Neutrons");
    gk::put_selection(1014, 2);
    EXPECT_EQ(gk::get_selection(1014), 2);
    gk::put_selection(1014, 0);
    EXPECT_EQ(gk::get_selection(1014), 0);

    gk::range_trackbar(1012, 0, 40, 5);
    gk::put_trackbar(1012, 35);
    EXPECT_EQ(gk::get_trackbar(1012), 35);
    gk::range_progress(1017, 0, 10);
    // The value is not read back; the fixture's report count is what shows that 12 over a limit of
    // 10 is no misuse.
    gk::put_progress(1017, 12); // clamped

    EXPECT_EQ(gk::get_tab(1016), 211);
    gk::set_tab(1016, 212);
    EXPECT_EQ(gk::get_tab(1016), 212);
    gk::tab_state(1016, 211, false);
    ASSERT_TRUE(gk::dialog_loaded(212)); // pages are dialogs of their own
    // Field calls go to the selected dialog, and numbers repeat between dialogs: 1001 is an edit
    // field here and a label in 201. Selecting 201 again below is needed before the tree calls, as
    // tree 1015 belongs to that dialog.
    gk::dialog_select(212);
    gk::put_string(1001, "on page 212");
    EXPECT_EQ(gk::get_string(1001), "on page 212");
    gk::dialog_select(201);

    const int root = gk::tree_insert(1015, 0, "Phase 1");
    const int child = gk::tree_insert(1015, root, "Pb");
    EXPECT_EQ(gk::tree_text(1015, child), "Pb");
    gk::tree_set_text(1015, child, "Pb1");
    EXPECT_EQ(gk::tree_text(1015, child), "Pb1");
    gk::tree_select(1015, child);
    EXPECT_EQ(gk::tree_selection(1015), child);
    gk::tree_set_state(1015, root, 1);
    EXPECT_EQ(gk::tree_state(1015, root), 1);
    gk::clear_field(1015);
    EXPECT_EQ(gk::tree_selection(1015), 0);
}

TEST_F(Fields, StatesAndColours) {
    for (int s : {gk::Disabled, gk::Read_Only_State, gk::Hidden, gk::Enabled}) {
        gk::field_state(1002, s);
        EXPECT_EQ(gk::field_state_of(1002), s);
    }
    gk::field_state(1002, gk::Read_Only_State);
    QLineEdit* e = nullptr;
    // The widget is matched on both properties, since a field number alone can occur in several
    // dialogs.
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("gk_dialog").toInt() == 201 && w->property("gk_field").toInt() == 1002)
            e = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isReadOnly());
    EXPECT_TRUE(e->isEnabled());
    gk::field_state(1002, gk::Enabled);
    EXPECT_FALSE(e->isReadOnly());
    // Colours packed R + 256 G + 65536 B; yellow 65535 is the count fields' background; -1 the default.
    const QPalette before = e->palette();
    gk::field_colour(1002, 255, 65535);
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(e->palette().color(QPalette::Base), QColor(255, 255, 0));
    // 256 * 128 is green 128 alone. Text and background are set independently: -1 restores the
    // default background while the text colour changes.
    gk::field_colour(1002, 256 * 128, -1);
    EXPECT_EQ(e->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(e->palette().color(QPalette::Base), before.color(QPalette::Base));
    gk::field_colour(1002, -1, -1);
    EXPECT_EQ(e->palette().color(QPalette::Text), before.color(QPalette::Text));
}

TEST_F(Fields, MisuseDoesNothingAndNamesTheNumberAndTheCall) {
    // One report each for put_string, put_real, dialog_select and dialog_load; the get_check and
    // current_dialog calls between them are valid and add none.
    expected_reports_ = 4;
    gk::put_string(1099, "x");
    EXPECT_EQ(gk::Err_GK.message(), "put_string: dialog 201 has no control 1099");
    gk::put_real(1011, 1.0); // a real into a check box
    EXPECT_EQ(gk::Err_GK.message(), "put_real: control 1011 of dialog 201 is a check box");
    EXPECT_EQ(gk::get_check(1011), 0);
    gk::dialog_select(999);
    EXPECT_EQ(gk::Err_GK.message(), "dialog_select: dialog 999 is not loaded");
    EXPECT_EQ(gk::current_dialog(), 201);
    EXPECT_FALSE(gk::dialog_load(998));
    EXPECT_EQ(gk::Err_GK.message(), "dialog_load: no dialog 998");
}

} // namespace

TEST_F(Layer, EditTextFieldTakesPastedAndTypedLinesAndEnterBreaksTheLine) {
    ASSERT_TRUE(gk::dialog_load(205));
    gk::dialog_show(205, gk::Show_Mode::Semi_Modeless);
    gk::dialog_select(205);
    QPlainTextEdit* t = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->property("gk_dialog").toInt() == 205 && w->property("gk_field").toInt() == 1020)
            t = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isReadOnly());
    // The empty case has to stay last: it leaves the field blank for the key presses below, whose
    // result is compared with the whole text.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"0.2 0 0\n0 0.2 0\n0 0 0.2", "0.2 0 0\r\n0 0.2 0\r\n0 0 0.2"},
                 {"a\r\nb\rc", "a\r\nb\r\nc"},
                 {"", ""}};
    for (const auto& c : cases) {
        gk::put_string(1020, c.in);
        EXPECT_EQ(gk::get_string(1020), c.out) << c.in;
        gk::hooks::type_into(205, 1020, c.in); // the script player's "type" step
        EXPECT_EQ(gk::get_string(1020), c.out) << c.in;
    }
    // A user's keys: Enter starts a new line in the field instead of pressing OK.
    t->setFocus();
    for (const char* k : {"1", "\n", "2"}) {
        const bool enter = k[0] == '\n';
        // The newline entry is sent as Return with the text CR; a digit is offset from Key_1, so
        // "2" gives Key_1 + 1, which is Key_2.
        QKeyEvent e(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_1 + (k[0] - '1'), Qt::NoModifier,
                    enter ? QString("\r") : QString(k));
        QApplication::sendEvent(t, &e);
    }
    EXPECT_EQ(gk::get_string(1020), "1\r\n2");
    // Dialog 205 has a default button, which a Return not consumed by the field could press; the
    // dialog still being loaded shows that it was not closed that way.
    EXPECT_TRUE(gk::dialog_loaded(205));
    gk::field_state(1020, gk::Read_Only_State);
    EXPECT_TRUE(t->isReadOnly());
    gk::field_state(1020, gk::Enabled);
    EXPECT_FALSE(t->isReadOnly());
    gk::clear_field(1020);
    EXPECT_EQ(gk::get_string(1020), "");
    EXPECT_STREQ(gk::kind_name(gk::Control_Kind::Edit_Text), "multi-line edit field");
    gk::dialog_unload(205);
}
