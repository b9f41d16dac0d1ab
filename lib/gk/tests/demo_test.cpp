// The demo's loop run in-process and driven through the hooks, its resources, and the snapshots a
// person opens to see that controls are readable and nothing is clipped.
#include "gk_fixture.hpp"

#include <set>

#include "demo_core.hpp"
#include "gk/boxes.hpp"
#include "gk/message_windows.hpp"

namespace {

using namespace gk_test;
namespace D = gk_demo;

// Plays a user's session against the demo's loop: actions are posted or registered first, D::run
// then works through them until Cmd_Exit ends it, and the checks read what remains, such as the
// output file, the status text, the last box and the dialog fields. Answers for modal dialogs and
// boxes have to be in place before the run, because the code that shows one does not go on until
// it is answered. The last two tests cover the resources on their own and a run that ends for want
// of an answer.
class Demo : public Layer {};

TEST_F(Demo, ModalDialogValuesReachTheOutputFile) {
    const std::string out = scratch("demo_values.txt");
    std::remove(out.c_str());
    gk::hooks::on_modal(D::Dialog_Modal, [] {
        gk::hooks::type_into(D::Dialog_Modal, 1002, "Lead sulphate");
        gk::hooks::set_value(D::Dialog_Modal, 1004, 7);
        gk::hooks::choose_radio(D::Dialog_Modal, 1008);
        ASSERT_TRUE(gk::hooks::snapshot(D::Dialog_Modal, true, snapshot_path("demo_dialog_103.png")));
        // The snapshot comes first because button 1 ends the dialog.
        gk::hooks::press(D::Dialog_Modal, 1);
    });
    // Both commands are queued before the loop starts. Exit waits behind Modal, so the dialog's
    // values are written before the run ends.
    gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Modal);
    gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Exit);
    D::Demo_Options o;
    o.output_path = out;
    EXPECT_EQ(D::run(o), 0);
    EXPECT_EQ(read_file(out), "Title: Lead sulphate\nCount: 7\nMode: 3\n");
}

TEST_F(Demo, CancelWritesNothingAndTheOwnLoopRefusesAnEmptyField) {
    const std::string out = scratch("demo_cancel.txt");
    std::remove(out.c_str());
    using gk::hooks::then;
    gk::hooks::on_modal(D::Dialog_Modal, [] { gk::hooks::press(D::Dialog_Modal, 2); });
    then([] { gk::hooks::command(0, D::Cmd_Modal); });
    // Dialog 104's own loop: an empty factor is refused with the dialog's text and the loop goes on;
    // the main window's commands meanwhile are not taken.
    gk::hooks::on_show(D::Dialog_Own_Loop, [] {
        gk::hooks::type_into(D::Dialog_Own_Loop, 1002, "");
        gk::hooks::press(D::Dialog_Own_Loop, 1);
        // Were this Exit served, or kept for the main loop, the run would end before the second
        // showing and the status could not read 2.250.
        gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Exit);
    });
    gk::hooks::answer_next_box(1);
    then([] { gk::hooks::command(0, D::Cmd_Semi_Modeless); });
    then([] { gk::hooks::press(D::Dialog_Own_Loop, 2); });
    // The second handler for the same dialog serves its second showing; the one with the empty
    // field is used up by the first.
    gk::hooks::on_show(D::Dialog_Own_Loop, [] {
        gk::hooks::type_into(D::Dialog_Own_Loop, 1002, "2.25");
        gk::hooks::press(D::Dialog_Own_Loop, 1);
    });
    then([] { gk::hooks::command(0, D::Cmd_Semi_Modeless); });
    then([] { gk::hooks::command(0, D::Cmd_Exit); });
    D::Demo_Options o;
    o.output_path = out;
    EXPECT_EQ(D::run(o), 0);
    EXPECT_EQ(read_file(out), "");
    EXPECT_EQ(gk::last_box().text, "Some fields are undefined");
    EXPECT_EQ(gk::current_dialog(), D::Dialog_Main);
    EXPECT_EQ(gk::status_text_of(0, 1), "Scale    2.250");
}

TEST_F(Demo, ReportFillsTheOutputFieldAndSnapshotsAreTaken) {
    gk::hooks::post(gk::Push_Button, D::Dialog_Main, D::Button_Report);
    for (int i = 0; i < 3; ++i) gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Plain_Text);
    gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Modeless);
    gk::hooks::post(gk::Push_Button, D::Dialog_Modeless, 1001);
    gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Exit);
    EXPECT_EQ(D::run({}), 0);
    EXPECT_EQ(gk::status_text_of(0, 1), "Copied");
    // get_string names no dialog, so the main dialog has to be the selected one.
    gk::dialog_select(D::Dialog_Main);
    const std::string report = gk::get_string(D::Field_Output);
    EXPECT_GT(report.size(), 65000u);
    EXPECT_EQ(report.substr(0, 45), " Line     1: a numbered line of the report\r\n ");
    EXPECT_EQ(TSML_Message_Windows::Info_Window_Text(),
              " => Line 1 of the Info Window\r\n => Line 2 of the Info Window\r\n => Line 3 of the Info Window\r\n");
    EXPECT_EQ(gk::toolbar_tooltip(0, D::Cmd_Modal), "Job title");
    EXPECT_TRUE(gk::hooks::snapshot(0, false, snapshot_path("demo_window.png")));
    EXPECT_TRUE(gk::hooks::snapshot(D::Dialog_Main, true, snapshot_path("demo_dialog_102.png")));
    // The report's last line is reachable: scrolled to the end, the field shows it.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && w->property("gk_field").toInt() == D::Field_Output)
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
    EXPECT_TRUE(gk::hooks::snapshot(D::Dialog_Main, true, snapshot_path("demo_report_end.png")));
    EXPECT_TRUE(gk::hooks::snapshot(TSML_Message_Windows::Info_Window_Handle, false, snapshot_path("demo_info_window.png")));
    EXPECT_TRUE(gk::hooks::snapshot(D::Dialog_Modeless, true, snapshot_path("demo_dialog_128.png")));
}

TEST_F(Demo, EveryDialogEnumeratesWithUniqueControlNumbers) {
    const gk::Resources r = D::demo_resources();
    EXPECT_EQ(gk::check_resources(r), std::vector<std::string>{});
    std::set<gk::Control_Kind> kinds;
    for (const auto& d : r.dialogs) {
        // A new set for each dialog: 1002 occurs in both 103 and 104, and only a repeat within one
        // dialog makes insert report false.
        std::set<int> numbers;
        for (const auto& c : d.controls) EXPECT_TRUE(numbers.insert(c.number).second) << d.number << " " << c.number;
        if (d.number == D::Dialog_Main)
            for (const auto& c : d.controls) kinds.insert(c.kind);
    }
    EXPECT_EQ(kinds.size(), 19u) << "dialog 102 holds one control of each kind";
    // The dialogs are loaded by number from the installed resources, so this comes before the
    // loop.
    gk::install_resources(r);
    for (int n : {D::Dialog_Main, D::Dialog_Modal, D::Dialog_Own_Loop, D::Dialog_Modeless}) {
        ASSERT_TRUE(gk::dialog_load(n)) << n;
        gk::dialog_unload(n);
    }
}

TEST_F(Demo, UnansweredBoxEndsTheRunNamingItsTitle) {
    // The threadsafe style runs the test program afresh for the child instead of going on in a
    // fork of a process that already holds Qt's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gk::hooks::post(gk::Menu_Select, 0, D::Cmd_Information);
            D::run({});
        },
        ::testing::ExitedWithCode(3), "Information Message");
}

} // namespace
