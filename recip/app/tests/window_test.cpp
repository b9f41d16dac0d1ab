// The program on the offscreen platform: its resources, the state's reset, the scale, the layers of the
// 2D plot read back from the layer's recording, and the commands in every display state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "gk/test_hooks.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "program_fixture.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

using namespace orbika;

namespace {


// ---- The recording read back -------------------------------------------------------------------------

using orbika::testing::Drawn;

// Binds the same three arguments for every readback in this file, so lists taken in different
// tests can be compared with one another.
std::vector<Drawn> Recording() { return orbika::testing::Recording(100, false, true); }

// A negative colour or fill means "do not filter". The test is for below zero, so 0 is a real
// filter value: fill 0 picks outline rings and fill 4 the filled dots and discs. The order of the
// recording is kept, so index 0 is the first match drawn.
std::vector<Drawn> Of(const std::vector<Drawn>& all, const std::string& op, int colour = -1, int fill = -1) {
    std::vector<Drawn> r;
    for (const Drawn& d : all)
        if (d.op == op && (colour < 0 || d.colour == colour) && (fill < 0 || d.fill == fill)) r.push_back(d);
    return r;
}

// Colours are packed as red + 256 * green + 65536 * blue, so 255 is red and 255 * 65536 = 16711680
// is blue. Magenta is the sum of the two.
constexpr int White = 16777215, Blue = 16711680, Magenta = 16711935, Red = 255;

// ---- The fixture -------------------------------------------------------------------------------------

class Window : public orbika::testing::Program_Fixture {
protected:
    void SetUp() override { Start("orbika_window", 800, 600); }
    // An answer still queued here means that a command never opened the box or chooser the test
    // had prepared for. The check catches this even when the test asserts nothing about it, and it
    // has to come before Stop.
    void TearDown() override {
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        EXPECT_EQ(gk::pending_chooser_answers(), 0);
        Stop();
    }
    // Open through the file dialog.
    void Open(const std::string& name) {
        // The answer must be queued before the command is sent, because the chooser is asked while
        // the command runs.
        gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / name).string()}, 0});
        Command(Cmd_Open);
    }
    // A modal dialog served by step, then OK.
    void Serve(int dialog, std::function<void()> step, int button = Button_OK) {
        // The step runs later, inside the command that opens the dialog, so everything is captured
        // by value. The dialog is selected first because the steps name only a field number, not a
        // dialog. With Button_Cancel the step's entries are still typed and then have to be
        // discarded by the program.
        gk::hooks::on_modal(dialog, [dialog, step, button] {
            gk::dialog_select(dialog);
            step();
            gk::hooks::press(dialog, button);
        });
    }
    // The next error box is expected; its text is returned by Box_Text after the command.
    void Expect_Box() { gk::hooks::answer_next_box(1); }
    // In the tests below part 2 holds the cell and part 4 the group symbol, with their fixed
    // labels in parts 1 and 3.
    std::string Status(int part) { return gk::status_text_of(0, part); }
    // Window 0 is selected again before each readback, so the result does not depend on which
    // window the last command left selected.
    std::vector<Drawn> Drawing() {
        gk::graphics_select_window(0);
        return Recording();
    }

};

// ---- Resources ---------------------------------------------------------------------------------------

TEST(Resources, EveryNumberOfTheTablesIsDeclared) {
    const gk::Resources r = Orbika_Resources();
    // An empty result means that the resource check has no complaint about the tables as a whole;
    // the lists below then pin the exact numbers.
    EXPECT_TRUE(gk::check_resources(r).empty());
    ASSERT_EQ(r.menus.size(), 1u);
    EXPECT_EQ(r.menus[0].number, 30001);
    std::vector<int> commands, popups;
    // The walk is depth first and visits an entry before its sub-items, so both lists come out in
    // menu order and a moved entry fails as well as a missing one. A std::function is needed
    // because the lambda calls itself.
    std::function<void(const std::vector<gk::Menu_Item>&)> walk = [&](const std::vector<gk::Menu_Item>& items) {
        for (const gk::Menu_Item& i : items) {
            // An entry with sub-items counts as a popup whatever its number is. An entry with
            // neither sub-items nor a number goes into neither list.
            if (!i.items.empty()) popups.push_back(i.command);
            else if (i.command) commands.push_back(i.command);
            walk(i.items);
        }
    };
    walk(r.menus[0].items);
    EXPECT_EQ(popups, (std::vector<int>{40001, 40011, 40002, 40015, 40016, 40003, 40026, 40004}));
    EXPECT_EQ(commands, (std::vector<int>{40007, 40115, 40018, 40010, 40107, 40008, 40009, 40113, 40114, 40101, 40102,
                                          40013, 40014, 40017, 40022, 40012, 40019, 40024, 40020, 40021, 40025,
                                          40023, 40027, 40005, 40006}));
    std::map<int, std::vector<int>> bars;
    // Buttons are gathered by toolbar number, and the zeros are kept, so the expected lists fix
    // the place of each gap as well as the commands.
    for (const auto& t : r.toolbars)
        for (const auto& b : t.buttons) bars[t.number].push_back(b.command);
    EXPECT_EQ(bars[30101], (std::vector<int>{40007, 40010, 0, 40115, 0, 40107, 0, 40117, 40112, 0, 40108, 0, 40113}));
    EXPECT_EQ(bars[30102], (std::vector<int>{40114, 40101, 40102, 0, 40103, 0, 40104, 40110, 0, 40111, 0, 40105,
                                             40106, 0, 40109}));
    EXPECT_EQ(bars[30103], (std::vector<int>{40105, 40109, 0, 40118, 40116, 0, 40120, 40122, 0, 40119}));
    // Tooltips are strings stored under the number of the command. The lookup with at() throws for
    // a number that is not in the table, so a missing tooltip fails the test just as an empty one
    // does. Zeros have no tooltip and are skipped.
    for (const auto& [n, list] : bars)
        for (int c : list)
            if (c) EXPECT_FALSE(r.strings.at(c).empty()) << "tooltip of " << c;
    EXPECT_EQ(r.strings.at(40106), "Show the Systematic abscenses");
    EXPECT_EQ(r.strings.at(40120), "Traslation");
    // dialogs and their fields
    const std::map<int, std::pair<std::string, std::vector<int>>> dialogs{
        {111, {"Unit Cell Parameters", {1042, 1043, 1045, 1044, 1, 2}}},
        {109, {"Space Group", {1039, 1, 2}}},
        {110, {"Resolution and Wavelength", {1040, 1065, 1041, 1, 2}}},
        {116, {"XYZ Limits", {1063, 1064, 1, 2}}},
        {105, {"Zone Axis Direction", {1034, 1, 2}}},
        {122, {"About...", {1001, 1179, 1180, 1181}}}};
    for (const auto& [number, expected] : dialogs) {
        // The number is copied into the lambda under a new name because C++17 does not allow a
        // structured binding to be captured directly. The assertion that follows must stop the
        // test when the dialog is missing, since the iterator is dereferenced right after it.
        const auto it = std::find_if(r.dialogs.begin(), r.dialogs.end(),
                                     [n = number](const gk::Dialog_Resource& d) { return d.number == n; });
        ASSERT_NE(it, r.dialogs.end()) << number;
        EXPECT_EQ(it->caption, expected.first);
        for (int f : expected.second)
            EXPECT_TRUE(std::any_of(it->controls.begin(), it->controls.end(),
                                    [&](const gk::Control& c) { return c.number == f; }))
                << "dialog " << number << " field " << f;
    }
    // Seven parts means that the valid part indices are 0 to 6.
    EXPECT_EQ(std::size(Status_Parts), 7u);
}

// ---- State -------------------------------------------------------------------------------------------

TEST(State, ResetGivesEveryInitialValueAndKeepsTheFileData) {
    // The fields are first set to values that differ from the initial ones, so a field the reset
    // forgets keeps its odd value and shows up below. A field added to the reset should be added
    // to both halves.
    Orbika_State s;
    s.title = "t";
    s.n_cells = 2;
    s.d_min = 0.3f;
    s.d_max = 9.0f;
    s.diff_geometry = 2;
    s.view_2d = true;
    s.view_dir = 4;
    s.layers.layer = {1, 2, 3, 4};
    s.intensity_mode = 2;
    s.show_absences = s.show_observed = s.show_recip_cell = s.show_res_circles = true;
    s.res_circles[0].d = 2.0f;
    s.n_res_circles = 1;
    s.plot_scale = 7.0;
    s.colour_grid = 1;
    s.zoom_3d = 3.0f;
    s.shift_x = 1.0f;
    s.mode_zoom = true;
    // These flags start as true, unlike the other switches, so they have to be cleared here for
    // the reset to be visible.
    s.cell_active = {false, false, false};
    s.show_cells = {true, true, true};
    s.refl_obs.Count = 5;
    s.plane.plane_points.resize(4);
    s.bitmap_3d = 3;
    s.input_file = "x.tsl";
    s.input_root = "x";
    s.ed.planes.resize(2);
    s.cells[0].Lengths = {5, 6, 7};
    TSML_Symmetry::Set_SpaceGroup("P n m a", s.spg);
    Init_Global_Parameters(s);
    EXPECT_TRUE(s.title.empty());
    EXPECT_EQ(s.n_cells, 0);
    EXPECT_EQ(s.d_min, 1.0f);
    EXPECT_EQ(s.d_max, 50.0f);
    // The initial value is -1 and not 0, so a reset that merely zeroed the fields would fail here.
    EXPECT_EQ(s.diff_geometry, -1);
    EXPECT_FALSE(s.view_2d || s.view_3d);
    EXPECT_EQ(s.view_dir, 0);
    EXPECT_EQ(s.layers.layer, (std::array<int, 4>{}));
    EXPECT_EQ(s.intensity_mode, 0);
    EXPECT_FALSE(s.show_absences || s.show_observed || s.show_recip_cell || s.show_res_circles);
    EXPECT_EQ(s.res_circles, Res_Circles_Default);
    EXPECT_EQ(s.n_res_circles, 0);
    EXPECT_EQ(s.plot_scale, 1.0);
    EXPECT_EQ(s.colour_grid, 255);
    // This colour, the next one and surface_view were not changed above, so for them the test pins
    // the initial value itself and not the act of resetting.
    EXPECT_EQ(s.colour_hkl, 16777215);
    EXPECT_EQ(s.colour_absent, 16711935);
    EXPECT_EQ(s.zoom_3d, 1.0f);
    EXPECT_EQ(s.shift_x, 0.0f);
    EXPECT_FALSE(s.mode_zoom);
    EXPECT_EQ(s.cell_active, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(s.show_cells, (std::array<bool, 3>{}));
    EXPECT_EQ(s.refl_obs.Count, 0);
    EXPECT_TRUE(s.plane.plane_points.empty());
    EXPECT_EQ(s.bitmap_3d, 0);
    EXPECT_EQ(s.surface_view, (std::array<float, 2>{22.5f, 0.0f}));
    // kept: the names, the cells, the group and the planes
    EXPECT_EQ(s.input_file, "x.tsl");
    // The planes, the cells and the group come from the input, and the reset must leave them
    // alone. The title and n_cells, in contrast, are cleared. Close empties the file name as well,
    // so that step has to happen outside this function.
    EXPECT_EQ(s.ed.count(), 2);
    EXPECT_EQ(s.cells[0].Lengths[1], 6.0f);
    EXPECT_EQ(s.spg.HM_Symbol.trimmed(), "P n m a");
}

// The expected numbers follow red + 256 * green + 65536 * blue: 65280 is 255 * 256, pure green,
// 223 is red alone, and 251 * 65536 is blue alone. Swapping the red and blue ends of the packing
// would fail on nearly all of these lines.
TEST(State, ColourTablesArePackedAsRgb) {
    EXPECT_EQ(Intensity_Colours_Default[0], 65280);
    EXPECT_EQ(Intensity_Colours_Default[19], 223);
    EXPECT_EQ(Intensity_Colours_Default[1], 251 * 65536);
    EXPECT_EQ(Cell_Colours_Default[0], 16711680);
    EXPECT_EQ(Cell_Colours_Default[8], 3 + 256 * 222 + 65536 * 222);
    EXPECT_EQ(Res_Circles_Default[9].colour, 16777215);
    // A spacing of -1 cannot belong to a real circle, so an entry that was never filled in can be
    // told from one that was.
    for (const Res_Circle& c : Res_Circles_Default) EXPECT_EQ(c.d, -1.0f);
}

// Line_Arguments splits the argument into a folder and a file name, and it may change the working
// folder of the whole process, which is why the test runs inside a scratch folder.
TEST(State, CommandLineArgument) {
    Test_Support::Scratch_Folder_Current here("orbika_args");
    std::filesystem::create_directory("sub");
    const std::string sub = (here.path() / "sub").string();
    // The cases cover no argument, a bare name, a folder with a trailing slash (the name stays
    // empty), a full path, and a path whose folder does not exist. In the last one arg_dir still
    // records the folder, but the working folder must stay where it was.
    struct Case {
        std::vector<std::string> args;
        std::string root, dir, cwd;
    } cases[] = {
        {{}, "", "", here.path().string()},
        {{"file.tsl"}, "file.tsl", "", here.path().string()},
        {{sub + "/"}, "", sub, sub},
        {{sub + "/x.tsl"}, "x.tsl", sub, sub},
        {{here.path().string() + "/missing/x.tsl"}, "x.tsl", here.path().string() + "/missing", here.path().string()},
    };
    for (const Case& c : cases) {
        // An earlier case may have moved the process into sub, so each case starts again from the
        // scratch folder.
        std::filesystem::current_path(here.path());
        Orbika_State s;
        Line_Arguments(s, c.args);
        EXPECT_EQ(s.input_root, c.root);
        EXPECT_EQ(s.arg_dir, c.dir);
        EXPECT_EQ(std::filesystem::current_path().string(), c.cwd);
    }
    // The settings moved to the last working folder (here sub): a relative name is still the start
    // folder's, a relative folder below it too.
    const struct { std::string arg, root, dir; } relative[] = {
        {"file.tsl", "file.tsl", here.path().string()}, {"sub/x.tsl", "x.tsl", sub}};
    for (const auto& c : relative) {
        // The working folder and start_dir differ on purpose. Resolved against the working folder,
        // "file.tsl" would land in sub and "sub/x.tsl" in sub/sub; the expected folders are the
        // start folder and sub.
        std::filesystem::current_path(sub);
        Orbika_State s;
        s.settings.start_dir = here.path().string();
        Line_Arguments(s, {c.arg});
        EXPECT_EQ(s.input_root, c.root) << c.arg;
        EXPECT_EQ(s.arg_dir, c.dir) << c.arg;
        // Both expected folders exist, so the process must have moved there. For "file.tsl" that
        // means leaving sub for the start folder again.
        EXPECT_EQ(std::filesystem::current_path().string(), c.dir) << c.arg;
    }
}

// ---- Scale, classes and texts ------------------------------------------------------------------------

TEST(Scale, UnitsSpanTheWindowAndNeverBecomeInfinite) {
    // Ninety per cent of the window is shared out over the ranges: 0.9 * 800 / 4 = 180 across and
    // 0.9 * 600 / 2 = 270 upwards. The smaller value wins, so the whole plane fits. The units run
    // over half the window size on each side of the origin, which makes one unit one pixel.
    const Scale_Result r = Scale_Limits({-2, 2}, {-1, 1}, 800, 600, 1.0f);
    EXPECT_TRUE(r.drawable);
    EXPECT_DOUBLE_EQ(r.scale, 180.0);
    EXPECT_EQ(r.units, (std::array<double, 4>{-400, -300, 400, 300}));
    // The first case is a range that never received a point, with its minimum above its maximum;
    // it becomes plus and minus 1/d_min, here 1/0.5 = 2. In the second only x has no width, so y
    // keeps its own range. A width of 0 leaves the ranges alone but is not drawable. With d_min 0
    // the fallback is 1, because 1/0 would be infinite.
    struct Case {
        std::array<double, 2> x, y;
        double w, h;
        float d_min;
        std::array<double, 2> x_out, y_out;
        bool drawable;
    } cases[] = {
        {{3.4028235e38, -3.4028235e38}, {3.4028235e38, -3.4028235e38}, 800, 600, 0.5f, {-2, 2}, {-2, 2}, true},
        {{0.3, 0.3}, {-1, 1}, 800, 600, 0.5f, {-2, 2}, {-1, 1}, true},
        {{-2, 2}, {-1, 1}, 0, 600, 1.0f, {-2, 2}, {-1, 1}, false},
        {{0, 0}, {0, 0}, 800, 600, 0.0f, {-1, 1}, {-1, 1}, true},
    };
    for (const Case& c : cases) {
        const Scale_Result q = Scale_Limits(c.x, c.y, c.w, c.h, c.d_min);
        EXPECT_EQ(q.x_range, c.x_out);
        EXPECT_EQ(q.y_range, c.y_out);
        EXPECT_EQ(q.drawable, c.drawable);
        // The scale must be finite even when the result is not drawable.
        EXPECT_TRUE(std::isfinite(q.scale));
    }
}

TEST(Scale, IntensityClassesOfTheValuesZeroTo180) {
    // The step is 10 here. A value of 95 gives 9.5 steps and class 10, so the fraction is not
    // simply cut off. Results are held within 1 to 18: 0 and -5 give 1, and 1e30 gives 18 without
    // overflowing the integer.
    const float step = 180.0f / 18.0f;
    struct Case {
        float value;
        int cls;
    } cases[] = {{0, 1}, {4, 1}, {10, 1}, {20, 2}, {95, 10}, {170, 17}, {180, 18}, {1e30f, 18}, {-5, 1}};
    for (const Case& c : cases) EXPECT_EQ(Intensity_Class(c.value, 0.0f, step), c.cls) << c.value;
    for (int v = 0; v <= 180; v += 10) EXPECT_EQ(Intensity_Class(float(v), 0.0f, step), std::max(1, v / 10));
    // With a step of 0 the quotient would be 0/0, so this case needs its own answer.
    EXPECT_EQ(Intensity_Class(5.0f, 5.0f, 0.0f), 1); // all values equal
    // Converting a NaN to an integer is undefined in C++, and the class minus one is used as an
    // index into the colour table, so the result must be a valid class here too.
    EXPECT_EQ(Intensity_Class(std::nanf(""), 0.0f, step), 1);
}

TEST(Scale, InfoTextsAndStatusTexts) {
    Orbika_State s;
    // The direction selects both the letter and the entry at view_dir - 1 in the layer array:
    // direction 2 shows K with layer[1], direction 3 shows L with layer[2].
    s.view_dir = 2;
    s.layers.layer[1] = 3;
    EXPECT_EQ(Info_Text(s), "K= 3");
    s.view_dir = 3;
    s.layers.layer[2] = -12;
    EXPECT_EQ(Info_Text(s), "L= -12");
    s.view_dir = 4;
    s.zone.Axis = {1, 1, 0};
    // After the first number each index takes four columns, so a minus sign uses up a blank and
    // the text keeps its length, as the [1 -1 0] case shows.
    EXPECT_EQ(Info_Text(s), "View [uvw]= 1   1   0");
    s.zone.Axis = {1, -1, 0};
    EXPECT_EQ(Info_Text(s), "View [uvw]= 1  -1   0");
    // With direction 0 there is no layer or axis to format, and the stored text is returned
    // unchanged.
    s.info_text = "L= 2";
    s.view_dir = 0;
    EXPECT_EQ(Info_Text(s), "L= 2");
    EXPECT_EQ(Hkl_Status_Text({1, -2, 10}), "1  -2  10");
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({3.8f, 3.8f, 12.5f}, {90, 90, 120}, cell);
    // The status bar uses 12 columns with 4 decimals for lengths and 8 columns with 2 decimals for
    // angles. Cell_Text below uses 11 columns with 5 decimals and 10 with 3, the form the cell
    // dialog shows in its field, so the two are not interchangeable.
    EXPECT_EQ(Cell_Status_Text(cell), "      3.8000      3.8000     12.5000   90.00   90.00  120.00");
    EXPECT_EQ(Cell_Text(cell), "    3.80000    3.80000   12.50000    90.000    90.000   120.000");
}

// ---- The layers on the recording ---------------------------------------------------------------------

TEST_F(Window, OpenShowsTheCStarPlaneWithCellAndGroup) {
    // These two checks must come before Open, because they describe the program with no file
    // loaded.
    EXPECT_FALSE(gk::menu_enabled(Cmd_Close));
    EXPECT_FALSE(gk::menu_enabled(Cmd_View_3D));
    Open("pbso4.tsl");
    EXPECT_FALSE(s_.input_error);
    EXPECT_EQ(s_.input_file, "pbso4.tsl");
    EXPECT_EQ(s_.input_root, "pbso4");
    EXPECT_EQ(Status(2), "      8.4800      5.3980      6.9580   90.00   90.00   90.00");
    EXPECT_EQ(Status(4), "P n m a");
    EXPECT_EQ(Status(1), "Cell Parameters:");
    EXPECT_TRUE(gk::menu_checked(Cmd_View_C));
    EXPECT_TRUE(gk::menu_checked(Cmd_View_2D));
    EXPECT_TRUE(gk::menu_enabled(Cmd_Close));
    EXPECT_EQ(s_.view_dir, 3);
    EXPECT_TRUE(s_.view_2d);
    EXPECT_NE(console_.str().find("Output screen of the program Orbika"), std::string::npos);
    // the atoms give calculated intensities, shown as observed discs
    EXPECT_TRUE(s_.show_observed);
    EXPECT_TRUE(gk::menu_checked(Cmd_Observed));
    EXPECT_TRUE(gk::menu_checked(Cmd_I_Obs));
    const auto d = Drawing();
    EXPECT_FALSE(Of(d, "ellipse", -1, 4).empty());
    // The info line is found by its yellow colour, while the axis labels are white text. Exactly
    // one match also shows that an earlier info line was not left in the drawing.
    const auto info = Of(d, "text", gk::rgb(255, 255, 0));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text, "L= 0");
    EXPECT_EQ(Of(d, "arrow").size(), 2u);
    EXPECT_EQ(Of(d, "marker", Blue).size(), 1u);
    // the plane fills 90 % of the tighter side: one unit one pixel
    const gk::Box u = gk::current_units();
    // The units span exactly the client area, as Scale_Limits sets them up.
    EXPECT_NEAR(u.x2 - u.x1, gk::client_width(0), 1e-6);
    EXPECT_NEAR(u.y2 - u.y1, gk::client_height(0), 1e-6);
    // a resize recomputes the scale, so that the plane fills the new window
    const double scale = s_.plot_scale;
    // Only the width shrinks. The pending events are processed first and the resize message is
    // then handed to Handle directly, so the test does not depend on the event loop running.
    gk::window_resize(0, 500, 600);
    gk::process_pending();
    gk::Message m;
    m.type = gk::Resize;
    Handle(s_, m);
    EXPECT_LT(s_.plot_scale, scale);
    EXPECT_NEAR(gk::current_units().x2 - gk::current_units().x1, gk::client_width(0), 1e-6);
}

TEST_F(Window, BodyCentredLayersDotsRingsAndGrid) {
    Open("bcc.tsl");
    ASSERT_TRUE(s_.view_2d);
    const double sc = s_.plot_scale, astar = 0.25;
    // Counts the shapes centred on (h k), where v[0] and v[1] are the centre. Multiplying each
    // index by a* and the scale is enough because the two axes are perpendicular and equally long.
    // A count, and not a yes or no, lets a dot drawn twice show up as 2.
    auto near = [&](const std::vector<Drawn>& list, double h, double k) {
        return std::count_if(list.begin(), list.end(), [&](const Drawn& e) {
            return std::fabs(e.v[0] - h * astar * sc) < 1e-3 && std::fabs(e.v[1] - k * astar * sc) < 1e-3;
        });
    };
    auto dots = Of(Drawing(), "ellipse", White, 4);
    EXPECT_EQ(near(dots, 1, 0), 0); // (1 0 0) is absent in I
    // Body centring allows only reflections with h + k + l even: 1 + 0 + 0 is odd, so no dot is
    // drawn, and 1 + 1 + 0 = 2 is allowed.
    EXPECT_EQ(near(dots, 1, 1), 1);
    // Dots sized from the window: visible (several pixels across) and apart from their neighbours.
    const double r = Dot_Radius_Of(s_);
    // The lower bound is half a per cent of the shorter side, about 3 pixels for a side of 600.
    // The upper bound keeps two dots one reciprocal edge apart from touching.
    EXPECT_GE(r, 0.005 * std::min(gk::client_width(0), gk::client_height(0))) << r;
    EXPECT_LT(2 * r, astar * sc);
    for (const Drawn& e : dots) EXPECT_DOUBLE_EQ(e.v[2], r);
    Command(Cmd_Absences);
    EXPECT_TRUE(s_.show_absences);
    auto rings = Of(Drawing(), "ellipse", Magenta, 0);
    ASSERT_EQ(near(rings, 1, 0), 1);
    // With max_radius at 0.7 * 0.25 = 0.175 the ring radius is 0.15 * 0.175 = 0.02625 reciprocal
    // units, multiplied by the plot scale to give pixels.
    EXPECT_NEAR(rings[0].v[2], 0.15 * s_.plane.max_radius * sc, 1e-3);
    EXPECT_NEAR(s_.plane.max_radius, 0.7 * astar, 1e-6);
    // layer 1: the point listed as (1 0 0) is (1 0 1), allowed
    s_.layers.layer_limits[1][2] = 3;
    // The upper limit of L has just been set to 3 by hand, so the steps below meet a known
    // ceiling. On layer 1 the parity turns round: 1 + 0 + 1 is even and 1 + 1 + 1 is odd, so the
    // two dots checked earlier change places.
    Command(Cmd_Layer_Up);
    EXPECT_EQ(s_.layers.layer[2], 1);
    dots = Of(Drawing(), "ellipse", White, 4);
    EXPECT_EQ(near(dots, 1, 0), 1);
    EXPECT_EQ(near(dots, 1, 1), 0);
    EXPECT_EQ(Of(Drawing(), "text", gk::rgb(255, 255, 0))[0].text, "L= 1");
    // up at the highest layer stays, down at the lowest too, and both redraw
    for (int i = 0; i < 4; ++i) Command(Cmd_Layer_Up);
    // Four more steps from layer 1 would reach 5, so stopping at 3 shows the limit at work. Six
    // steps down from 3 would likewise reach -3, and the layer must stop at 0.
    EXPECT_EQ(s_.layers.layer[2], 3);
    for (int i = 0; i < 6; ++i) Command(Cmd_Layer_Down);
    EXPECT_EQ(s_.layers.layer[2], 0);
    // the reciprocal-cell grid: |a*| = 0.25 and d_min 1 give 10 x 10 cells, two blue edges from the origin
    Command(Cmd_Recip_Cell);
    EXPECT_TRUE(s_.show_recip_cell);
    const auto d = Drawing();
    const auto blue = Of(d, "polyline", Blue), red = Of(d, "polyline", Red);
    ASSERT_EQ(blue.size(), 2u);
    // Ten by ten cells need 11 lines in each direction, each drawn as 10 separate edges: 2 * 11 *
    // 10 = 220 pieces, of which 2 are blue and 218 red.
    EXPECT_EQ(blue.size() + red.size(), 2u * 11u * 10u);
    // The ends are rounded to whole cells and kept in a set, so the order in which the two blue
    // edges are drawn does not matter. For a polyline the start is in v[1] and v[2] and the end in
    // v[3] and v[4].
    std::set<std::pair<long, long>> ends;
    for (const Drawn& l : blue) {
        EXPECT_NEAR(l.v[1], 0.0, 1e-6);
        EXPECT_NEAR(l.v[2], 0.0, 1e-6);
        ends.insert({std::lround(l.v[3] / (astar * sc)), std::lround(l.v[4] / (astar * sc))});
    }
    EXPECT_EQ(ends, (std::set<std::pair<long, long>>{{1, 0}, {0, 1}}));
    // The two start values lie outside any drawn coordinate, so the first edge replaces both. Only
    // x is measured: ten cells centred on the origin reach from -5 to 5 cells.
    double lo = 1e9, hi = -1e9;
    for (const Drawn& l : red) {
        lo = std::min({lo, l.v[1], l.v[3]});
        hi = std::max({hi, l.v[1], l.v[3]});
    }
    EXPECT_NEAR(lo, -5 * astar * sc, 1e-3);
    EXPECT_NEAR(hi, 5 * astar * sc, 1e-3);
}

TEST_F(Window, IntensityDiscsFollowTheModeAndTheLayer) {
    Open("bcc.tsl");
    // eighteen observed values 10..180 on (h 0 0) and (h 0 1), and one to the side of every plane
    auto& obs = s_.refl_obs;
    obs.Reflections.clear();
    const int hs[8] = {-4, -3, -2, -1, 1, 2, 3, 4};
    for (int i = 1; i <= 8; ++i)
        for (int l = 0; l <= 1; ++l) {
            TSML_Hkl_Tools::Hkl_Sf_Type r;
            r.Hkl = {hs[i - 1], 0, l};
            // For l = 0 the values are 10, 30, up to 150, and for l = 1 they are 20, 40, up to
            // 160. Each layer therefore has its own values, and a disc taken from the wrong layer
            // would have the wrong class.
            r.F_Obs = static_cast<float>(10 * (2 * i - 1 + l));
            r.F_Calc = 5.0f;
            obs.Reflections.push_back(r);
        }
    // Count is kept apart from the size of the vector and must be brought into line by hand
    // whenever the list is changed like this.
    obs.Count = static_cast<int>(obs.Reflections.size());
    // The list was put in place without reading a file, so the switch and its menu mark have to be
    // set together here. Drawing only reads the recording back; the command that follows is what
    // draws the new list.
    s_.show_observed = true;
    gk::menu_check(Cmd_Observed, true);
    Command(Cmd_I_Obs);
    auto discs = Of(Drawing(), "ellipse", -1, 4);
    // The calculated reflections are filled ellipses too, but white, so the colour is what
    // separates the intensity discs from them.
    std::vector<Drawn> coloured;
    for (const Drawn& e : discs)
        if (e.colour != White) coloured.push_back(e);
    // layer 0: eight discs, the classes of 10, 30, ..., 150 over lo 10, step 150/18
    ASSERT_EQ(coloured.size(), 8u);
    // The range is that of the whole list, both layers together: from 10 to 160, so the step is
    // (160 - 10) / 18 = 8.33. The value 150 lies 16.8 steps above the lowest and falls into class
    // 17, although it is the highest on this layer.
    const float step = 150.0f / 18.0f;
    for (std::size_t i = 0; i < coloured.size(); ++i) {
        // The discs are expected in the order of the list, so the value can be worked out from the
        // position: disc 0 is 10, disc 1 is 30, disc 7 is 150.
        const int k = Intensity_Class(10.0f * (2 * (i + 1) - 1), 10.0f, step);
        EXPECT_EQ(coloured[i].colour, s_.intensity_colours[static_cast<std::size_t>(k - 1)]);
        // The factor 0.055555556 is 1/18, so the radius grows evenly with the class, and class 18
        // reaches half of max_radius.
        EXPECT_NEAR(coloured[i].v[2], 0.5 * s_.plane.max_radius * k * 0.055555556 * s_.plot_scale, 1e-3);
    }
    // difference mode writes Iobs - Icalc into every entry
    Command(Cmd_I_Diff);
    EXPECT_TRUE(gk::menu_checked(Cmd_I_Diff));
    EXPECT_FALSE(gk::menu_checked(Cmd_I_Obs));
    // The loop covers the whole list and not just the layer on display, so entries on layer 1 must
    // hold the difference as well.
    for (const auto& r : obs.Reflections) EXPECT_FLOAT_EQ(r.Aux_2, r.F_Obs - r.F_Calc);
    // all values equal: every disc in class 1
    for (auto& r : obs.Reflections) r.F_Calc = 7.0f;
    // Lowest and highest value are now both 7, which gives a step of 0, the case Intensity_Class
    // has to answer with class 1.
    Command(Cmd_I_Calc);
    for (const Drawn& e : Of(Drawing(), "ellipse", -1, 4))
        if (e.colour != White) EXPECT_EQ(e.colour, s_.intensity_colours[0]);
}

TEST_F(Window, ResolutionCirclesAreAtOneOverD) {
    Open("bcc.tsl");
    s_.n_res_circles = 3;
    s_.res_circles[0] = {Red, 2.0f};            // (2 0 0), (1 1 0)... d = 2 exactly at |h| = 2/4
    s_.res_circles[1] = {Blue, 0.5f};           // below d_min: nothing
    s_.res_circles[2] = {gk::rgb(0, 255, 0), 1.3f};
    Command(Cmd_Show_Res_Circles);
    EXPECT_TRUE(gk::menu_checked(Cmd_Show_Res_Circles));
    const auto d = Drawing();
    const auto red = Of(d, "ellipse", Red, 0);
    ASSERT_EQ(red.size(), 1u);
    // A spacing d lies at distance 1/d from the origin, so d = 2 gives a radius of 0.5 reciprocal
    // units times the scale.
    EXPECT_NEAR(red[0].v[2], 0.5 * s_.plot_scale, 1e-3);
    EXPECT_TRUE(Of(d, "ellipse", Blue, 0).empty());
    const auto green = Of(d, "ellipse", gk::rgb(0, 255, 0), 0);
    ASSERT_EQ(green.size(), 1u);
    // 1.3 lies between the rows of 1.3333 (h^2 + k^2 = 9) and 1.2649 (10): the circle is at 1/1.3 itself
    EXPECT_NEAR(green[0].v[2], s_.plot_scale / 1.3, 1e-3);
}

TEST_F(Window, DirectionsZoneAxisAndReturn) {
    Open("pbso4.tsl");
    Command(Cmd_View_A);
    EXPECT_EQ(s_.view_dir, 1);
    EXPECT_TRUE(gk::menu_checked(Cmd_View_A));
    EXPECT_FALSE(gk::menu_checked(Cmd_View_C));
    // Looking along a*, the plane is spanned by b* and c*, which is also why the two axis labels
    // below are b* and c*.
    EXPECT_EQ(s_.plane_vectors[0], (Vec3{0, 1, 0}));
    EXPECT_EQ(Of(Drawing(), "text", gk::rgb(255, 255, 0))[0].text, "H= 0");
    const auto labels = Of(Drawing(), "text", White);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "b*");
    EXPECT_EQ(labels[1].text, "c*");
    // choosing the marked direction again does nothing
    const std::size_t size = gk::recording_size();
    // The recording length stands in for "nothing was redrawn": an unneeded redraw would change it
    // even if the picture looked the same.
    Command(Cmd_View_A);
    EXPECT_EQ(gk::recording_size(), size);
    Command(Cmd_View_B);
    EXPECT_EQ(s_.view_dir, 2);
    // zone axis [1 1 0]: the plane of its two vectors, layers off
    Serve(Dlg_Zone_Axis, [] { gk::put_string(Fld_Zone_Axis, "1 1 0"); });
    Command(Cmd_View_User);
    EXPECT_EQ(s_.view_dir, 4);
    EXPECT_TRUE(gk::menu_checked(Cmd_View_User));
    EXPECT_FALSE(gk::menu_checked(Cmd_View_B));
    // A zone plane has no single index that stays constant, so stepping through layers and the
    // cell grid are switched off while it is shown.
    EXPECT_FALSE(gk::menu_enabled(Cmd_Layer_Up));
    EXPECT_FALSE(gk::menu_enabled(Cmd_Recip_Cell));
    EXPECT_EQ(s_.zone.Axis, (Vec3i{1, 1, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s_.plane_vectors[0][i], static_cast<float>(s_.zone.Vec1[i]));
    // A reflection belongs to the zone [u v w] when hu + kv + lw = 0. For [1 1 0] this is h + k =
    // 0, so both vectors that span the plane must satisfy it.
    EXPECT_EQ(s_.zone.Vec1[0] + s_.zone.Vec1[1], 0);
    EXPECT_EQ(s_.zone.Vec2[0] + s_.zone.Vec2[1], 0);
    EXPECT_EQ(Of(Drawing(), "text", gk::rgb(255, 255, 0))[0].text, "View [uvw]= 1   1   0");
    // up and down change nothing in the zone view
    Command(Cmd_Layer_Up);
    // The menu entry is disabled, but Command still sends it, so the handler itself has to ignore
    // the step.
    EXPECT_EQ(s_.layers.layer, (std::array<int, 4>{}));
    // the zone view's mark again returns to c*
    Command(Cmd_View_User);
    EXPECT_EQ(s_.view_dir, 3);
    EXPECT_TRUE(gk::menu_checked(Cmd_View_C));
    EXPECT_FALSE(gk::menu_checked(Cmd_View_User));
    // cancelled, two numbers, or no plane within d_min: the marks and the plane as they were
    Command(Cmd_View_A);
    // A copy taken before the refused entries; comparing it afterwards shows that the plane was
    // not replaced and only the mark put back.
    const auto vectors = s_.plane_vectors;
    Serve(Dlg_Zone_Axis, [] { gk::put_string(Fld_Zone_Axis, "1 1 0"); }, Button_Cancel);
    Command(Cmd_View_User);
    Serve(Dlg_Zone_Axis, [] { gk::put_string(Fld_Zone_Axis, "1 1"); });
    Command(Cmd_View_User);
    Serve(Dlg_Zone_Axis, [] { gk::put_string(Fld_Zone_Axis, "1 2 3 4 5"); });
    Command(Cmd_View_User);
    EXPECT_EQ(s_.view_dir, 1);
    EXPECT_TRUE(gk::menu_checked(Cmd_View_A));
    EXPECT_FALSE(gk::menu_checked(Cmd_View_User));
    EXPECT_TRUE(gk::menu_enabled(Cmd_Layer_Up));
    EXPECT_EQ(s_.plane_vectors, vectors);
    const int boxes = gk::box_count();
    // "0 0 0" reads as three integers and fails only when no plane is found, which shows a box.
    // "1e30 0 1" is turned down without one. The count below, one more than before, checks exactly
    // this difference.
    for (const char* axis : {"0 0 0", "1e30 0 1"}) {
        if (std::string(axis) == "0 0 0") Expect_Box();
        Serve(Dlg_Zone_Axis, [axis] { gk::put_string(Fld_Zone_Axis, axis); });
        Command(Cmd_View_User);
        EXPECT_EQ(s_.view_dir, 1) << axis;
    }
    EXPECT_EQ(gk::box_count(), boxes + 1);
    EXPECT_EQ(gk::last_box().text, "No reciprocal plane perpendicular to [0 0 0] within d_min");
    // With d_min at 100 only points within 1/100 of the origin count, and this cell's longest edge
    // is 8.48, so even the valid axis [0 0 1] finds no plane. D_Max is raised too, because it must
    // be larger than D_Min.
    Serve(Dlg_Dmin, [] { gk::put_real(Fld_Dmin, 100.0); gk::put_real(Fld_Dmax, 200.0); });
    Command(Cmd_Change_Dmin);
    Expect_Box();
    Serve(Dlg_Zone_Axis, [] { gk::put_string(Fld_Zone_Axis, "0 0 1"); });
    Command(Cmd_View_User);
    EXPECT_EQ(gk::last_box().text, "No reciprocal plane perpendicular to [0 0 1] within d_min");
}

TEST_F(Window, FailedOpenChangesNothing) {
    Open("pbso4.tsl");
    const std::size_t size = gk::recording_size();
    const int points = s_.plane.refl_calc.Count;
    Expect_Box();
    Open("bad_cell.tsl");
    EXPECT_NE(gk::last_box().text.find("The number of items for defining the Cell Parameters is wrong"),
              std::string::npos)
        << gk::last_box().text;
    // Opening may replace the state only after the whole file has been read without error. The
    // names, the reflections, the group, the status texts and the recording are each compared with
    // those of the file opened before.
    EXPECT_EQ(s_.input_file, "pbso4.tsl");
    EXPECT_EQ(s_.input_root, "pbso4");
    EXPECT_EQ(s_.plane.refl_calc.Count, points);
    EXPECT_EQ(s_.spg.HM_Symbol.trimmed(), "P n m a");
    EXPECT_EQ(Status(4), "P n m a");
    EXPECT_EQ(Status(2), "      8.4800      5.3980      6.9580   90.00   90.00   90.00");
    EXPECT_EQ(gk::recording_size(), size);
    // a cancelled file dialog too
    gk::answer_next_chooser(gk::Chooser_Answer{false, {}, 0});
    // No error box is queued here, since a cancelled chooser is not an error.
    Command(Cmd_Open);
    EXPECT_EQ(s_.input_root, "pbso4");
    EXPECT_TRUE(s_.view_2d);
}

TEST_F(Window, CloseReturnsToTheLogoWithTheInitialValues) {
    Open("pbso4.tsl");
    Command(Cmd_View_A);
    Command(Cmd_Absences);
    Command(Cmd_I_Calc);
    Command(Cmd_Close);
    EXPECT_FALSE(s_.view_2d || s_.view_3d);
    EXPECT_TRUE(s_.input_file.empty());
    EXPECT_TRUE(s_.export_name.empty());
    // This file had set d_min to 1.2, so a value of 1 shows that the reset took place.
    EXPECT_EQ(s_.d_min, 1.0f);
    EXPECT_EQ(s_.view_dir, 0);
    EXPECT_FALSE(s_.show_absences || s_.show_observed);
    EXPECT_EQ(s_.refl_obs.Count, 0);
    for (int c : {Cmd_View_A, Cmd_Absences, Cmd_I_Calc, Cmd_View_2D, Cmd_Observed}) EXPECT_FALSE(gk::menu_checked(c)) << c;
    for (int c : {Cmd_Close, Cmd_Print, Cmd_View_2D, Cmd_View_3D}) EXPECT_FALSE(gk::menu_enabled(c)) << c;
    // Only the parts that hold values are emptied; the label in part 3 stays.
    for (int part : {2, 4, 6}) EXPECT_EQ(Status(part), "");
    EXPECT_EQ(Status(3), "Space group:");
    // Exactly two texts means that the logo has replaced the plot, since the plot would also have
    // its info line and axis labels.
    const auto texts = Of(Drawing(), "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Orbika");
    EXPECT_EQ(texts[1].text, "Version " TESSERA_SUITE_VERSION);
    // the cell and the group stay for the next Open
    EXPECT_EQ(s_.spg.HM_Symbol.trimmed(), "P n m a");
}

TEST_F(Window, SettingsDialogsRefuseBadEntriesAndKeepTheOldValues) {
    Open("pbso4.tsl");
    // five numbers in the first cell
    Expect_Box();
    // For a refused entry the box answer and the dialog step are both queued before the command,
    // because the box appears while the command is still running.
    Serve(Dlg_Cell, [] { gk::put_string(Fld_Cell_1, "5 5 5 90 90"); });
    Command(Cmd_Change_Cell);
    EXPECT_EQ(gk::last_box().text, "6 real numbers should be given for the cell parameters");
    EXPECT_FLOAT_EQ(s_.cells[0].Lengths[0], 8.48f);
    // seven are refused the same way, a word too
    for (const char* t : {"5 5 5 90 90 90 90", "5 5 x 90 90 90", "5 5 5 90 90 inf"}) {
        Expect_Box();
        Serve(Dlg_Cell, [t] { gk::put_string(Fld_Cell_1, t); });
        Command(Cmd_Change_Cell);
        EXPECT_EQ(gk::last_box().text, "6 real numbers should be given for the cell parameters") << t;
    }
    // lengths that are not positive and angles that close no cell: the old cell stays
    for (const char* t : {"-5 5 5 90 90 90", "0 5 5 90 90 90", "5 5 5 200 90 90", "5 5 5 -10 90 90",
                          "5 5 5 180 90 90", "5 5 5 120 120 120"}) {
        // Six numbers are given each time, so these entries pass the count and must be stopped by
        // the geometry. Angles of 120, 120 and 120 add up to 360, which flattens the cell to zero
        // volume.
        Expect_Box();
        Serve(Dlg_Cell, [t] { gk::put_string(Fld_Cell_1, t); });
        Command(Cmd_Change_Cell);
        // The first letter is left out of the search so that both "Bad" and "bad" match.
        EXPECT_NE(gk::last_box().text.find("ad cell parameters"), std::string::npos) << t << ": " << gk::last_box().text;
        EXPECT_FLOAT_EQ(s_.cells[0].Lengths[0], 8.48f) << t;
        EXPECT_FLOAT_EQ(s_.cells[0].Angles[0], 90.0f) << t;
    }
    // the dialog shows the cell, and six numbers set it (an angle of 0 is 90)
    Serve(Dlg_Cell, [] {
        // This check runs while the dialog is open and before anything is typed, so it sees what
        // the program put there: the old cell, untouched by the refused entries.
        EXPECT_EQ(gk::get_string(Fld_Cell_1), "    8.48000    5.39800    6.95800    90.000    90.000    90.000");
        gk::put_string(Fld_Cell_1, "5 5 5 90 0 90");
    });
    Command(Cmd_Change_Cell);
    EXPECT_EQ(Status(2), "      5.0000      5.0000      5.0000   90.00   90.00   90.00");
    EXPECT_FLOAT_EQ(s_.cells[0].Angles[1], 90.0f);
    // a third cell without a second
    Expect_Box();
    Serve(Dlg_Cell, [] {
        gk::put_check(Chk_Multiple_Cells, 1);
        gk::put_string(Fld_Cell_3, "6 6 6 90 90 90");
    });
    Command(Cmd_Change_Cell);
    EXPECT_EQ(gk::last_box().text, "Cell parameters (2) are needed before (3)");
    // The gap at cell 2 refuses the whole entry, so the count stays at 1 and the third cell is not
    // taken over.
    EXPECT_EQ(s_.n_cells, 1);
    Serve(Dlg_Cell, [] {
        gk::put_check(Chk_Multiple_Cells, 1);
        gk::put_string(Fld_Cell_2, "7 7 7 90 90 90");
        gk::put_string(Fld_Cell_3, "6 6 6 90 90 90");
    });
    Command(Cmd_Change_Cell);
    EXPECT_EQ(s_.n_cells, 3);
    EXPECT_FLOAT_EQ(s_.cells[2].Lengths[0], 6.0f);
    // space group: a number, then a symbol the library refuses
    Serve(Dlg_Space_Group, [] { gk::put_string(Fld_Space_Group, "225"); });
    Command(Cmd_Change_Group);
    EXPECT_EQ(Status(4), "F m -3 m");
    Expect_Box();
    // Space group numbers end at 230, so 231 is the first one above the range; the group set just
    // before must stay.
    Serve(Dlg_Space_Group, [] { gk::put_string(Fld_Space_Group, "231"); });
    Command(Cmd_Change_Group);
    EXPECT_NE(gk::last_box().text.find("out of limits"), std::string::npos) << gk::last_box().text;
    EXPECT_EQ(Status(4), "F m -3 m");
    // resolution and wavelength
    struct Case {
        // Zero and negative limits, a reversed pair and a zero wavelength each have their own
        // message. In the last case 1e301 is larger than 1e300, so the order is right, but neither
        // fits into a float and the entry is refused as not being a number.
        double d_min, d_max, lambda;
        const char* why;
    } cases[] = {{0.0, 50, 1.5, "The resolution limit D_Min must be positive"},
                 {-1.0, 50, 1.5, "The resolution limit D_Min must be positive"},
                 {2.0, 1.0, 1.5, "D_Max must be larger than D_Min"},
                 {1.0, 50, 0.0, "The wavelength must be positive"},
                 {1e300, 1e301, 1.0, "D_Min, D_Max and the Wavelength must be numbers"}};
    for (const Case& c : cases) {
        Expect_Box();
        Serve(Dlg_Dmin, [c] {
            gk::put_real(Fld_Dmin, c.d_min);
            gk::put_real(Fld_Dmax, c.d_max);
            gk::put_real(Fld_Wavelength, c.lambda);
        });
        Command(Cmd_Change_Dmin);
        EXPECT_EQ(gk::last_box().text, std::string(c.why) + "; the old values are kept");
        // 1.2 and 50 are the values that came with the opened file, so each refusal must leave
        // both of them, even when only one entry was wrong.
        EXPECT_FLOAT_EQ(s_.d_min, 1.2f);
        EXPECT_FLOAT_EQ(s_.d_max, 50.0f);
    }
    Expect_Box();
    Serve(Dlg_Dmin, [] { gk::put_string(Fld_Dmin, "abc"); });
    Command(Cmd_Change_Dmin);
    EXPECT_FLOAT_EQ(s_.d_min, 1.2f);
    // lowering d_min sets the XYZ limits, raising it does not
    Serve(Dlg_Dmin, [] { gk::put_real(Fld_Dmin, 0.5); });
    Command(Cmd_Change_Dmin);
    EXPECT_FLOAT_EQ(s_.d_min, 0.5f);
    // The limits become plus and minus 1/d_min, which is 2 for 0.5. Raising d_min to 0.8
    // afterwards would give 1.25, but the limits stay at 2.
    EXPECT_FLOAT_EQ(s_.xyz_limits[1][0], -2.0f);
    EXPECT_FLOAT_EQ(s_.xyz_limits[2][1], 2.0f);
    Serve(Dlg_Dmin, [] { gk::put_real(Fld_Dmin, 0.8); });
    Command(Cmd_Change_Dmin);
    EXPECT_FLOAT_EQ(s_.xyz_limits[0][1], 2.0f);
    // XYZ limits: the grid, and the default values
    Serve(Dlg_Limits_Xyz, [] {
        // The grid is addressed by column and then row, both counted from 1: column 1 is the
        // minimum, column 2 the maximum, and the row is the axis. So (2, 3) is xyz_limits[2][1]
        // and (1, 1) is xyz_limits[0][0].
        EXPECT_DOUBLE_EQ(gk::grid_get_real(Grid_Limits, 1, 2), -2.0);
        gk::grid_put_real(Grid_Limits, 2, 3, 0.75);
        gk::grid_put_real(Grid_Limits, 1, 1, 3.0); // a minimum above its maximum is taken as it is
    });
    Command(Cmd_Limits_Xyz);
    EXPECT_FLOAT_EQ(s_.xyz_limits[2][1], 0.75f);
    EXPECT_FLOAT_EQ(s_.xyz_limits[0][0], 3.0f);
    Expect_Box();
    Serve(Dlg_Limits_Xyz, [] { gk::grid_put_string(Grid_Limits, 1, 2, "abc"); });
    Command(Cmd_Limits_Xyz);
    EXPECT_EQ(gk::last_box().text, "The XYZ limits must be numbers; the old values are kept");
    EXPECT_FLOAT_EQ(s_.xyz_limits[1][0], -2.0f);
    Serve(Dlg_Limits_Xyz, [] { gk::put_check(Chk_Default_Limits, 1); });
    Command(Cmd_Limits_Xyz);
    // The default follows the current d_min of 0.8, 1/0.8 = 1.25, and replaces the 0.75 and the
    // 3.0 typed before on every axis.
    for (const auto& axis : s_.xyz_limits) EXPECT_EQ(axis, (std::array<float, 2>{-1.25f, 1.25f}));
}

TEST_F(Window, EveryCommandInEveryDisplayStateIsHarmless) {
    std::vector<int> all;
    std::function<void(const std::vector<gk::Menu_Item>&)> walk = [&](const std::vector<gk::Menu_Item>& items) {
        for (const gk::Menu_Item& i : items) {
            if (i.items.empty() && i.command) all.push_back(i.command);
            walk(i.items);
        }
    };
    walk(Orbika_Resources().menus[0].items);
    // Adds the commands that exist only as toolbar buttons; those already found in the menu are
    // not repeated.
    for (const auto& t : Orbika_Resources().toolbars)
        for (const auto& b : t.buttons)
            if (b.command && std::find(all.begin(), all.end(), b.command) == all.end()) all.push_back(b.command);
    // A number that appears in no menu or toolbar, to check that an unknown command is ignored.
    all.push_back(40999);
    // the commands that ask something get a cancelled answer; those that open or close files are left out
    const std::set<int> skip{Cmd_Open, Cmd_Close, Cmd_Exit, Cmd_About, Cmd_Help, Cmd_Toolbar_Help, Cmd_Print, Cmd_Edit_File, Cmd_Edit_Input};
    // The empty name stands for the state with no file open. The other files are opened one after
    // another without a reset between them, so each starts from whatever the previous round of
    // commands left behind.
    for (const char* file : {"", "bcc.tsl", "ed_planes.tsl", "angles.tsl"}) {
        if (*file) Open(file);
        for (int c : all) {
            if (skip.count(c)) continue;
            // The test does not know which dialog a command opens, so all of them are prepared
            // with a cancel each time. The resolution circles dialog is served when it is shown,
            // through a different hook from the modal ones.
            for (int d : {Dlg_Cell, Dlg_Space_Group, Dlg_Dmin, Dlg_Limits_Xyz, Dlg_Zone_Axis})
                Serve(d, [] {}, Button_Cancel);
            gk::hooks::on_show(Dlg_Res_Circles, [] { gk::hooks::press(Dlg_Res_Circles, Button_Cancel); });
            Command(c);
            EXPECT_FALSE(s_.quit_requested) << c;
            // Switching the hooks off and on drops the prepared answers that were not used.
            // Otherwise they would pile up from command to command and still be pending in
            // TearDown.
            gk::hooks::enable(false); // the dialogs this command did not open
            gk::hooks::enable(true);
        }
    }
    // the exports wrote <base>.ps and <base>.svg, never a hidden ".ps"
    EXPECT_TRUE(s_.view_3d);
    // The base name comes from the open file and falls back to "orbika" when there is none; an
    // empty base would have given the bare ".ps" ruled out below.
    EXPECT_TRUE(std::filesystem::exists("angles.ps"));
    EXPECT_TRUE(std::filesystem::exists("bcc.ps"));
    EXPECT_TRUE(std::filesystem::exists("bcc.svg"));
    EXPECT_TRUE(std::filesystem::exists("orbika.ps")); // exported with no file open
    EXPECT_FALSE(std::filesystem::exists(".ps"));
    EXPECT_FALSE(std::filesystem::exists(".emf"));
    EXPECT_FALSE(std::filesystem::exists("bcc.emf"));
}

TEST_F(Window, CloseRequestsOfTheMainWindowOnlyEndTheLoop) {
    gk::Message m;
    m.type = gk::Close_Request;
    m.win = 5; // a window the program does not know, as an editor's
    // Handle returns true to go on and false to end the loop. A close request ends it only when it
    // comes from window 0.
    EXPECT_TRUE(Handle(s_, m));
    m.win = 0;
    EXPECT_FALSE(Handle(s_, m));
    m.type = gk::Menu_Select;
    m.value1 = Cmd_Exit;
    EXPECT_FALSE(Handle(s_, m));
    // The message still carries window 0 and Cmd_Exit from the step before, so these types must be
    // told apart by the type alone and must not act on the leftover command.
    for (int type : {gk::Expose, gk::Resize, gk::Mouse_Move, gk::Push_Button, gk::Field_Changed}) {
        m.type = type;
        EXPECT_TRUE(Handle(s_, m));
    }
    EXPECT_EQ(Of(Drawing(), "text").size(), 2u); // the logo again
}

} // namespace
