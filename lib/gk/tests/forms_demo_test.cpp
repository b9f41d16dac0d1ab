// The forms demo run in-process under the hooks: rows 1, 1500 and 3000 ticked, a field pair edited
// and resized, the choosers answered, the child started with awkward names; the output file holds
// exactly those choices.
#include <filesystem>

#include "forms_core.hpp"
#include "gk/choosers.hpp"
#include "gk/grids.hpp"
#include "gk_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gk_demo_forms;

using Forms_Demo = gk_test::Layer;

TEST_F(Forms_Demo, AScriptedRunRecordsExactlyItsChoices) {
    const std::string out = gk_test::scratch("forms_demo.out");
    const std::string dir = gk_test::scratch("forms_run");
    // The last check lists this directory, so anything left by an earlier run has to go first; the
    // output file lies outside it and does not disturb that list.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string in = gk_test::scratch("forms_in");
    fs::create_directories(in);
    for (const char* n : {"a.prf", "b c.prf"}) std::ofstream(in + "/" + n) << n;
    const std::string record = dir + "/record";
    setenv("GK_DEMO_CHILD_RECORD", record.c_str(), 1);
    // The child's directory goes in front of the search path, so that a bare program name is
    // looked up there first.
    const std::string path = fs::path(TESSERA_GK_CHILD).parent_path().string() + ":" + std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    const fs::path keep = fs::current_path();
    fs::current_path(dir);

    auto command = [](int c) { return [c] { gk::hooks::command(0, c); }; };
    // The steps are queued before run is called, because the script has to be in place when run
    // starts; the exit command is queued last to end it. A command that opens a dialog is one
    // step, and the clicks inside that dialog are the next.
    gk::hooks::then(command(Cmd_Profiles));
    gk::hooks::then([] {
        for (int row : {1, 1500, 3000}) gk::grid_user_click_check(105, Grid, 3, row);
        gk::hooks::press(105, 1);
    });
    gk::hooks::then(command(Cmd_Pairs));
    gk::hooks::then([] {
        gk::grid_user_click_check(140, Grid, 2, 1);
        gk::hooks::set_value(140, Count, 2);
        gk::hooks::focus(140, Count);
    });
    gk::hooks::then([] {
        gk::dialog_select(140);
        EXPECT_EQ(gk::grid_row_count(Grid), 2);
        EXPECT_EQ(gk::grid_cell_foreground(Grid, 1, 1), 255);      // refined: red
        EXPECT_EQ(gk::grid_cell_foreground(Grid, 1, 2), 16711680); // constrained: blue
        EXPECT_TRUE(gk::hooks::snapshot(140, true, gk_test::snapshot_path("forms_140.png")));
        gk::hooks::press(140, 1);
    });
    gk::hooks::then([&] {
        // The answer must be waiting before the command opens the chooser; the fixture also fails
        // the test if an answer is left unused.
        gk::answer_next_chooser({true, {in + "/a.prf", in + "/b c.prf"}, 0});
        gk::hooks::command(0, Cmd_Open);
    });
    gk::hooks::then([] {
        // 0x00ff80 is 65408 = 128 + 256 * 255, that is red 128, green 255, blue 0, as the output
        // line shows.
        gk::answer_next_chooser({true, {}, 0x00ff80});
        gk::hooks::command(0, Cmd_Colour);
    });
    gk::hooks::then(command(Cmd_Run_Wait));
    gk::hooks::then(command(Cmd_Exit));
    EXPECT_EQ(run(out, TESSERA_GK_FORMS_DIR), 0);
    // The working directory belongs to the whole process, so it is put back for whatever runs
    // next.
    fs::current_path(keep);
    unsetenv("GK_DEMO_CHILD_RECORD");

    EXPECT_EQ(gk_test::read_file(out),
              "Sel: 1 1500 3000\n"
              "Pairs: 0.50000/1/red 1.00000/0/black\n"
              "Open: " + in + " | a.prf | b c.prf\n"
              "Colour: 65408 (128, 255, 0)\n"
              "Hidden run: exit code 0\n");
    // One argument per name, and the ';' ran nothing.
    EXPECT_EQ(gk_test::read_file(record), dir + std::string(1, '\0') + "name with blanks" + '\0' + "it's \"quoted\"" +
                                              '\0' + "a;b");
    // Only the child's record may be in the working directory: a stray file made there during the
    // run would show up in this list.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"record"}));
}

} // namespace
