// The 2D-detector window and the 3D model window driven through the layer's hooks, offscreen: the
// resource tables, a session over generated numors, and the model window's commands and .w3d file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/panes.hpp"
#include "gk/test_hooks.hpp"
#include "math/fortran_format.hpp"
#include "math/fixed_text.hpp"
#include "numor_writer.hpp"
#include "plot/detector/detector_window.hpp"

namespace fs = std::filesystem;
using namespace quintaro::detector;
using namespace quintaro::detector::window;

namespace {

// Fixture that lets a test run a whole window session with no user present. A test queues its
// steps first, then calls the window's blocking main function, and the steps run inside that call.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // The toolkit must be up before hooks, resources and the root window, and the tables must
        // be installed before a window looks up its dialogs, menus or toolbar.
        gk::init();
        gk::hooks::enable(true);
        gk::install_resources(Detector_Resources());
        gk::Window_Options o;
        o.title = "root";
        o.width = 400, o.height = 300;
        gk::window_open(o);
    }
    void TearDown() override {
        // Each queued box answer has to be used up by the end of a test. One left over means an
        // expected message box did not appear, so this is read before the hooks are switched off.
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
    }
};

// Writes four small data files into a directory named after the process id, so test processes
// running side by side do not share it. Leftovers are removed first, since an extra file would
// change the first and last numors that the panel finds. The caller deletes the directory.
fs::path numor_dir() {
    fs::path d = fs::temp_directory_path() / ("plot_detector_window_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    // The gap at 503 is deliberate: the range 501 to 505 spans five numbers but holds four files,
    // which lets the session test check both the count and the stepping across a missing numor.
    for (int n : {501, 502, 504, 505}) {
        Detector_Test::Numor_Spec s;
        s.numor = n;
        s.frames = 4;
        // Counts stay below 40 except for one pixel in frame 3, which gets 9000 plus the numor,
        // for example 9501 for numor 501. The session test expects that same frame on display
        // after loading. The numor is captured by value, so the function does not depend on the
        // loop variable.
        s.counts = [n](int p, int f) { return f == 3 && p == 300 ? 9000 + n : (p * f) % 40; };
        char name[16];
        // Zero-padded to six digits, so numor 501 becomes the file 000501.
        std::snprintf(name, sizeof name, "%06d", n);
        Detector_Test::write_numor((d / name).string(), s);
    }
    return d;
}

// Queues a mouse event rather than handling it, so its effect can only be checked in a later step.
// The button is 0 for a plain move, and the tests give positions between 0 and 1.
void mouse(int type, int win, int button, double x, double y) {
    gk::Message m;
    m.type = type, m.win = win, m.value1 = button, m.x = x, m.y = y;
    gk::post_message(m);
}

} // namespace

TEST_F(Windows, TablesHoldEveryNamedControlAndCommand) {
    const std::vector<std::pair<int, std::vector<int>>> dialogs = {
        {165, {1577, 1656, 1657, 1658, 1579, 1578, 1580, 1581, 1582, 1583, 1584, 1592, 1620, 1626, 1627, 1628, 1585,
               2023, 2017, 2019, 2021, 1586, 2022, 2016, 2018, 2020, 2024, 1587, 1588, 1641, 1589, 1596, 1591, 1590,
               1648, 1649, 1650, 1651, 1652, 1653, 1654, 1597}},
        {166, {1595}},
        {181, {1655, 1008, 1031, 1, 2}},
        {131, {1308, 1309, 1310, 1, 2}},
        {132, {1246, 1261, 1312, 1313, 1}},
        {123, {1263, 1265, 1262, 1268, 1269, 1270, 1311, 1257}},
        {130, {1258, 1259, 1271, 1272, 1293, 1045, 1257}}};
    // The assertion on the resource ends the test at the first missing dialog, because the loop
    // below dereferences it. Missing controls are only expectations, so one run reports all of
    // them with their dialog number.
    for (const auto& [d, controls] : dialogs) {
        const auto* r = gk::find_dialog_resource(d);
        ASSERT_NE(r, nullptr) << d;
        for (int c : controls) EXPECT_NE(gk::find_control(*r, c), nullptr) << d << " " << c;
    }
    EXPECT_TRUE(gk::check_resources(Detector_Resources()).empty());
    // the UB matrix is typed or pasted into its field
    EXPECT_EQ(gk::find_control(*gk::find_dialog_resource(181), 1655)->kind, gk::Control_Kind::Edit_Text);
    const auto& res = gk::installed_resources();
    ASSERT_EQ(res.toolbars.size(), 1u);
    // Entries with command 0 are skipped. The rest are compared in toolbar order, so moving a
    // button fails the test as well as removing one.
    std::vector<int> buttons;
    for (const auto& b : res.toolbars[0].buttons)
        if (b.command) buttons.push_back(b.command);
    EXPECT_EQ(buttons, (std::vector<int>{40189, 40190, 40181, 40182, 40183, 40184, 40185, 40186, 40187}));
    EXPECT_EQ(gk::resource_string(40185), "Logarithimic intensity scale");
    std::vector<int> items;
    // A std::function is needed because the walk calls itself through its own name to reach nested
    // submenus.
    std::function<void(const std::vector<gk::Menu_Item>&)> walk = [&](const auto& v) {
        for (const auto& i : v) {
            if (i.command) items.push_back(i.command);
            walk(i.items);
        }
    };
    walk(res.menus[0].items);
    // Both lists are sorted, so the position of an item in the menu tree does not matter. Repeats
    // do: a command found twice makes the lists differ in length.
    std::sort(items.begin(), items.end());
    std::vector<int> want{40032, 40223, 40039, 40041, 40050, 40051, 40052, 40053, 40054, 40055, 40046, 40047, 40062,
                          40061, 40063, 40048, 40040, 40060, 40071, 40073, 40074, 40059, 40065, 40078, 40066};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(items, want);
}

TEST_F(Windows, SessionOverGeneratedNumors) {
    const auto dir = numor_dir();
    // A reference to state that lives outside the test, which is why results can still be read
    // after the window has closed.
    auto& m = Win2D();
    std::ostringstream listing;
    // The window writes through this pointer to a local stream, so it is set back to null before
    // the test ends.
    m.listing = &listing;
    std::vector<std::string> seen;
    std::string hkl_before;
    using gk::hooks::then;
    // The steps run in the order queued here, during Win2D_Main at the bottom. They capture locals
    // by reference, so those must live until that call returns. An answer to a box or chooser is
    // queued before the action that opens it, as nobody is there to reply.
    then([&] {
        gk::hooks::set_value(165, 1577, 3); // RK7: its folder is missing here
        gk::hooks::answer_next_box(1);
    });
    then([&] {
        // Saved now because later actions overwrite the last message. By the end of the session it
        // holds the leaving text instead.
        seen.push_back(m.last_message);
        gk::answer_next_chooser({true, {dir.string()}, 0});
        gk::hooks::press(165, 1578);
    });
    then([&] {
        // The getters take only a control number and read from the selected dialog, so the panel
        // is selected first. The hooks name their dialog themselves.
        gk::dialog_select(165);
        EXPECT_EQ(gk::get_integer(1580), 501);
        EXPECT_EQ(gk::get_integer(1581), 505);
        // The first and last numors come from the files in the directory. Setting the upper end to
        // 505 and pressing 1584 loads the range.
        gk::hooks::set_value(165, 1583, 505);
        gk::hooks::press(165, 1584);
    });
    then([&] {
        EXPECT_TRUE(m.s.Numors_Loaded);
        EXPECT_EQ(m.s.Numor_Count, 4);
        EXPECT_EQ(m.s.Current_Numor, 501);
        EXPECT_EQ(m.s.Current_Frame, 3);
        EXPECT_TRUE(m.image_shown);
        EXPECT_EQ(m.s.Image_Title, "2D contour plot, Numor:     501  Frame:   3");
        EXPECT_TRUE(Toolbar_Mark(40189));
        EXPECT_FALSE(Toolbar_Mark(40190));
        gk::dialog_select(165);
        EXPECT_EQ(gk::get_string(1590), "omega");
        // On the first numor 2023 is disabled, while 2019, which steps forward below, is enabled.
        EXPECT_EQ(gk::field_state_of(2023), gk::Disabled);
        EXPECT_EQ(gk::field_state_of(2019), gk::Enabled);
        gk::hooks::press(165, 2019); // next numor
    });
    then([&] {
        EXPECT_EQ(m.s.Current_Numor, 502);
        gk::hooks::press(165, 2019);
    });
    then([&] {
        EXPECT_EQ(m.s.Current_Numor, 504); // 503 is missing
        gk::hooks::press(165, 2016);
    });
    then([&] {
        EXPECT_EQ(m.s.Current_Frame, 2);
        gk::hooks::command(m.window, 40185);
    });
    then([&] {
        // The scale commands exclude one another: choosing 40185 marks it and clears the mark on
        // 40183.
        EXPECT_EQ(m.s.Intensity_Scale, 1);
        EXPECT_TRUE(Toolbar_Mark(40185));
        EXPECT_FALSE(Toolbar_Mark(40183));
        gk::hooks::command(m.window, 40183);
        // a zoom by a drag inside the plot
        mouse(gk::Mouse_Down, m.window, 1, 0.3, 0.3);
        mouse(gk::Mouse_Move, m.window, 1, 0.5, 0.5);
    });
    // The release goes in its own step so that the press and the move are handled before it.
    then([&] { mouse(gk::Mouse_Up, m.window, 1, 0.6, 0.6); });
    then([&] {
        // The full image runs from 1 to 32 on both axes, so a zoom from 0.3 to 0.6 must raise the
        // lower limit and reduce the upper one.
        EXPECT_GT(m.plot_limits[0], 1.0f);
        EXPECT_LT(m.plot_limits[1], 32.0f);
        EXPECT_EQ(m.drag_active, 0);
        // A move with no button held refreshes the read-out in the status bar, which the next step
        // inspects.
        mouse(gk::Mouse_Move, m.window, 0, 0.5, 0.5);
    });
    then([&] {
        gk::select_window(m.window);
        EXPECT_NE(gk::status_text_of(m.window, 1).find(" Last (h,k,l)-real :"), std::string::npos);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(gk::status_text_of(m.window, 2).rfind(" Int= ", 0), 0u);
        mouse(gk::Mouse_Down, m.window, 3, 0.5, 0.5); // unzoom
        gk::hooks::command(m.window, 40181);
    });
    then([&] {
        EXPECT_EQ(m.plot_limits, (std::array<float, 4>{1, 32, 1, 32}));
        EXPECT_EQ(m.aux_kind, 1);
        EXPECT_TRUE(Toolbar_Mark(40187));
        // With 40181 active, a drag defines a section instead of a zoom. Its release opens the
        // section window with the intensities along the line.
        mouse(gk::Mouse_Down, m.window, 1, 0.2, 0.2);
    });
    then([&] { mouse(gk::Mouse_Up, m.window, 1, 0.8, 0.7); });
    then([&] {
        EXPECT_GT(m.section_window, 0);
        EXPECT_TRUE(gk::window_exists(m.section_window));
        EXPECT_GT(*std::max_element(m.s.Section_Values.begin(), m.s.Section_Values.begin() + 50), 0.0f);
        gk::hooks::command(m.window, 40190); // omega scan
    });
    then([&] {
        EXPECT_EQ(m.s.Display_Mode, 1);
        EXPECT_EQ(m.s.Omega_Values.size(), 4u);
        gk::hooks::command(m.window, 40189);
    });
    then([&] {
        EXPECT_EQ(m.s.Display_Mode, 0);
        mouse(gk::Mouse_Move, m.window, 0, 0.5, 0.5);
    });
    then([&] {
        // Kept as the reference for the comparison after the matrix is pasted. It must be read
        // before the move to the next numor, where the new matrix takes effect.
        hkl_before = gk::status_text_of(m.window, 1);
        // Registered before the button press that opens dialog 181, so the callback is in place
        // when the dialog appears. It fills in the matrix and confirms with control 1.
        gk::hooks::on_show(181, [] {
            gk::hooks::type_into(181, 1655, "0.2 0 0\r\n0 0.2 0\r\n0 0 0.2"); // pasted as from an editor
            gk::hooks::press(181, 1);
        });
        gk::hooks::press(165, 1654);
    });
    then([&] {
        EXPECT_TRUE(m.s.User_UB_Set);
        EXPECT_FLOAT_EQ(m.s.User_UB[1][1], 0.2f);
        gk::hooks::press(165, 2021); // the pasted matrix reaches the read-out at the next numor
    });
    then([&] {
        EXPECT_EQ(m.s.Current_Numor, 505);
        mouse(gk::Mouse_Move, m.window, 0, 0.5, 0.5);
    });
    then([&] {
        // the same pixel of the same frame: the pasted matrix of twice the elements halves (h, k, l)
        auto numbers = [](const std::string& t) {
            // Reads what follows the colon and stops at the first token that is not a number.
            // Without a colon, npos + 1 wraps to 0, parsing stops at the label's first letter, and
            // the size assertions below report the short list.
            std::istringstream in(t.substr(t.find(':') + 1));
            std::vector<double> v;
            for (double x; in >> x;) v.push_back(x);
            return v;
        };
        const auto a = numbers(hkl_before), b = numbers(gk::status_text_of(m.window, 1));
        // An assertion inside a step returns from that step's lambda only. It protects the
        // indexing below, while the later steps still run.
        ASSERT_EQ(a.size(), 3u) << hkl_before;
        ASSERT_EQ(b.size(), 3u);
        // The values are read back from displayed text, hence the tolerance: an index shown as
        // 1.000 before must now lie between 0.498 and 0.502.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[k], a[k] / 2, 0.002) << k;
        gk::dialog_select(165);
        gk::hooks::set_value(165, 1648, 2); // reciprocal space
    });
    then([&] {
        EXPECT_TRUE(m.s.Recip_Space_Mode);
        EXPECT_GT(m.s.Grid_Divisions[2], 0);
        EXPECT_NE(listing.str().find("   Initial divisions : "), std::string::npos);
        // The cuts are taken along the third axis, so there is one slice for each division of that
        // axis.
        EXPECT_EQ(m.s.Slice_Count, m.s.Grid_Divisions[2]);
        EXPECT_EQ(m.s.Image_Title.rfind("Reciprocal Space contour plot cut at qL:", 0), 0u);
        gk::hooks::press(165, 1653); // projection along L
    });
    then([&] {
        EXPECT_EQ(m.s.Image_Title, "Reciprocal Space contour plot projection along L:");
        gk::hooks::choose_radio(165, 1649);
        // Changing the view axis keeps the projection mode chosen before, so the next title still
        // says projection and only the letter changes from L to H.
        gk::hooks::press(165, 1652); // the H view
    });
    then([&] {
        EXPECT_EQ(m.s.Image_Title, "Reciprocal Space contour plot projection along H:");
        gk::hooks::set_value(165, 1648, 1);
    });
    then([&] {
        EXPECT_FALSE(m.s.Recip_Space_Mode);
        // Leaving reciprocal space brings back the detector image with its 32 columns.
        EXPECT_EQ(m.s.Image_NX, 32);
        gk::hooks::command(m.window, 40182); // 3D plot of a rectangle
        mouse(gk::Mouse_Down, m.window, 1, 0.3, 0.3);
    });
    then([&] { mouse(gk::Mouse_Up, m.window, 1, 0.7, 0.6); });
    then([&] {
        // the surface window's viewer holds the program until it is closed
        EXPECT_GT(m.surface_window, 0);
        // The minimum fits a patch of 4 by 4 points, which gives 16 nodes and 3 by 3 = 9 faces
        // between them.
        EXPECT_GE(gk::model3d::count(m.surface, 1), 16);
        EXPECT_GE(gk::model3d::count(m.surface, 2), 9);
        gk::hooks::post(gk::Close_Request, m.surface_window);
    });
    then([&] {
        EXPECT_EQ(m.surface_window, -1);
        EXPECT_EQ(m.aux_kind, 2);
        // Closing the main window raises a box, so its answer is queued first. This last close is
        // what lets Win2D_Main return.
        gk::hooks::answer_next_box(1);
        gk::hooks::post(gk::Close_Request, m.window);
    });
    Win2D_Main();
    // Checked before the element is used, since an empty list would make the index below invalid.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find(" An instrument file should be given!"), std::string::npos) << seen[0];
    EXPECT_EQ(m.last_message, " Leaving 2D mode");
    EXPECT_EQ(m.window, -1);
    EXPECT_TRUE(m.s.Numors_Loaded); // the frame store outlives the window
    m.listing = nullptr;
    fs::remove_all(dir);
}

// The texts drawn in the graphics pane (pane 2 of the split).
std::string pane_drawing(int window) {
    // Selecting the pane decides whose recording is listed, and the selection stays in force after
    // the return.
    gk::graphics_select_window(window, 2);
    std::string all;
    for (const auto& l : gk::recording_listing()) all += l + "\n";
    return all;
}

// The panel sits in the split's first pane; the image draws with the main window's contour
// preferences, writes back the clamped counts and its title, and takes " (Log-Scale)" only from the
// main window's plot mode; "Preferences" opens the main window's dialog in the mode the panel sets.
TEST_F(Windows, ImageFollowsTheMainWindowsContourPreferences) {
    const auto dir = numor_dir();
    auto& m = Win2D();
    std::ostringstream listing;
    m.listing = &listing;
    // A local set of preferences that the window reaches through a pointer. Changes made in a step
    // are therefore seen by the window, and the values it clamps come back here.
    quintaro::Preferences p = Link_Prefs();
    p.cont_graph_type = 5;
    p.cont_granularity = 10; // "# Levels": 8
    p.cont_levels = 60;      // "Granularity": 50
    p.g2d_title_text.position = 3;
    std::string mode = "graph2dcontour_log";
    int dialogs = 0;
    std::string mode_in_dialog;
    auto& link = Main_Link();
    link.prefs = &p;
    link.plot_mode = &mode;
    // Stands in for the main window's dialog. It counts the calls and copies the mode at the
    // moment of the call, so a later change of mode cannot hide what the panel had set.
    link.preferences = [&] { ++dialogs, mode_in_dialog = mode; };
    using gk::hooks::then;
    then([&] {
        EXPECT_EQ(gk::pane_count(m.window), 2);
        EXPECT_TRUE(gk::dialog_loaded(165));
        // Handles the events still queued before the pane widths are read.
        gk::process_pending();
        EXPECT_GT(gk::pane_width(m.window, 1), 50);
        EXPECT_LT(gk::pane_width(m.window, 1), gk::pane_width(m.window, 2));
        gk::hooks::set_value(165, 1577, 3);
        gk::hooks::answer_next_box(1);
    });
    then([&] {
        gk::answer_next_chooser({true, {dir.string()}, 0});
        gk::hooks::press(165, 1578);
    });
    then([&] {
        gk::hooks::set_value(165, 1583, 505);
        gk::hooks::press(165, 1584);
    });
    then([&] {
        ASSERT_TRUE(m.image_shown);
        // The out-of-range settings are written back clamped, from 10 to 8 and from 60 to 50.
        EXPECT_EQ(p.cont_granularity, 8);
        EXPECT_EQ(p.cont_levels, 50);
        EXPECT_EQ(p.cont_title, m.s.Image_Title);
        const std::string d = pane_drawing(m.window);
        EXPECT_NE(d.find(m.s.Image_Title + " (Log-Scale)"), std::string::npos) << d;
        // The drawing must use the clamped count too, so the top level is labelled 8 and no label
        // starts at 9.
        EXPECT_NE(d.find("8 Max"), std::string::npos);
        EXPECT_EQ(d.find("\"9 Max"), std::string::npos);
        // the window's own logarithmic scale does not name it
        mode = "multi";
        gk::hooks::command(m.window, 40185);
    });
    then([&] {
        EXPECT_EQ(m.s.Intensity_Scale, 1);
        const std::string d = pane_drawing(m.window);
        EXPECT_EQ(d.find("(Log-Scale)"), std::string::npos);
        EXPECT_NE(d.find(m.s.Image_Title), std::string::npos);
        p.g2d_title_text.position = 1; // no title
        // The title position was changed just above, so the missing title in the next step shows
        // that this button redraws with the current preferences once the dialog call returns.
        gk::hooks::press(165, 1597);
    });
    then([&] {
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(mode_in_dialog, "graph_2dcontour");
        EXPECT_EQ(pane_drawing(m.window).find(m.s.Image_Title), std::string::npos);
        gk::hooks::answer_next_box(1);
        gk::hooks::post(gk::Close_Request, m.window);
    });
    Win2D_Main();
    EXPECT_FALSE(gk::dialog_loaded(165));
    // The link holds pointers to this test's locals and a callback that captures them, so it is
    // reset before they go out of scope.
    link = Main_Window_Link{};
    m.listing = nullptr;
    fs::remove_all(dir);
}

TEST_F(Windows, ModelWindowCommandsAndW3DFile) {
    Profile_Map map;
    map.np = 10, map.nprof = 4;
    // The points of one pattern lie next to each other, with the pattern number changing slowest.
    // Point 5 of pattern 3, for example, is element (3 - 1) * 10 + 4 = 24 and has the value 15.
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 10; ++i) map.A.push_back(float(i * j));
    for (int i = 0; i < 10; ++i) map.x.push_back(10.0f + i);
    map.p = {1, 2, 3, 4};
    map.x_title = "2Theta";
    map.p_title = "Pattern";
    auto& s = Model3D();
    const fs::path out = fs::temp_directory_path() / ("plot_model3d_" + std::to_string(::getpid()) + ".dat");
    float rotation_before = 0;
    using gk::hooks::then;
    then([&] {
        EXPECT_EQ(gk::window_title_of(s.window), "Quintaro-2006 Version: 1.0.0");
        // The method comes from the second argument of Model3D_Main below, and menu item 40054
        // carries the mark for it.
        EXPECT_EQ(s.render_method, 4);
        gk::select_window(s.window);
        EXPECT_TRUE(gk::menu_checked(40054));
        EXPECT_FALSE(gk::menu_enabled(40051));
        // The map alone has 10 * 4 = 40 points, so a count above 40 shows that more than the
        // surface was stored.
        EXPECT_GT(gk::model3d::count(s.store, 1), 40); // the surface, the rulers and the texts
        gk::hooks::command(s.window, 40052);
    });
    then([&] {
        EXPECT_EQ(s.render_method, 2);
        EXPECT_FALSE(gk::menu_checked(40054));
        mouse(gk::Mouse_Down, s.window, 1, 0.5, 0.5);
        mouse(gk::Mouse_Move, s.window, 1, 0.25, 0.5);
    });
    then([&] {
        mouse(gk::Mouse_Up, s.window, 1, 0.25, 0.5);
        mouse(gk::Mouse_Down, s.window, 4, 0.5, 0.5);
    });
    then([&] {
        // The drag to the left must end at rotation 0, which is also the starting value for the
        // timer check in the next step.
        EXPECT_NEAR(s.view_rotation, 0.0f, 1e-4);
        EXPECT_FLOAT_EQ(s.view_distance, 21.0f);
        gk::hooks::command(s.window, 40060); // play, medium
        // The timer event is posted by hand, so the test need not wait for a real tick. One tick
        // at this speed takes the rotation from 0 to 2.
        gk::hooks::post(gk::Timer_Expired, s.window, 1);
    });
    then([&] {
        EXPECT_NEAR(s.view_rotation, 2.0f, 1e-4);
        gk::hooks::command(s.window, 40059);
        // A modal dialog holds up the command that opens it, so its input is registered beforehand
        // and must end by pressing a button that closes it.
        gk::hooks::on_modal(131, [] {
            gk::dialog_select(131);
            gk::put_real(1308, 2.0);
            gk::hooks::press(131, 1);
        });
        gk::hooks::command(s.window, 40062);
    });
    then([&] {
        EXPECT_FLOAT_EQ(s.scale_x, 2.0f);
        // The value 6.0 is refused with a box, and scale_y keeps its old value of 1.0.
        gk::hooks::on_modal(131, [] {
            gk::dialog_select(131);
            gk::put_real(1309, 6.0);
            gk::hooks::press(131, 1);
        });
        gk::hooks::answer_next_box(1);
        gk::hooks::command(s.window, 40062);
    });
    then([&] {
        EXPECT_FLOAT_EQ(s.scale_y, 1.0f);
        // For the colour chooser the answer has no paths and carries the colour in its third
        // field.
        gk::answer_next_chooser({true, {}, 0x00FF00});
        gk::hooks::command(s.window, 40063);
    });
    then([&] {
        EXPECT_EQ(s.model_colour, 0x00FF00);
        gk::hooks::answer_next_box(1);
        // The name is given with the extension .dat, but the model is written under the same name
        // with .w3d, which is the file read at the end.
        gk::answer_next_chooser({true, {out.string()}, 0});
        gk::hooks::command(s.window, 40223);
    });
    then([&] { gk::hooks::command(s.window, 40047); });
    // Dialog 123 does not hold up the program as the modal ones do, so it is filled in from an
    // ordinary step after the command that opens it.
    then([&] { gk::hooks::set_value(123, 1263, 60); });
    then([&] {
        EXPECT_FLOAT_EQ(s.view_elevation, 60.0f);
        // The second eye coordinate is the height for an elevation in degrees. At a distance of 21
        // and 60 degrees it is 21 * 0.866, about 18.19.
        EXPECT_NEAR(s.eye[1], s.view_distance * std::sin(60.0 * M_PI / 180), 1e-4);
        gk::dialog_select(123);
        // The field shows the number with two decimals in eight columns, so both texts are trimmed
        // before they are compared.
        EXPECT_EQ(Tessera::trim_both(gk::get_string(1269)), Tessera::trim_both(Tessera::fmt_F(s.eye[1], 8, 2)));
        rotation_before = s.view_rotation;
        gk::hooks::post(gk::Timer_Expired, s.window, 1); // dropped while the dialog is open
        gk::hooks::press(123, 1257);
    });
    then([&] {
        // Compared exactly, because the dropped tick must leave the rotation untouched rather than
        // nearly the same.
        EXPECT_EQ(s.view_rotation, rotation_before);
        EXPECT_FALSE(gk::dialog_loaded(123));
        // a cancelled print file is refused; the web site needs a browser
        gk::answer_next_chooser({false, {}, 0});
        gk::hooks::answer_next_box(1);
        gk::hooks::command(s.window, 40039);
    });
    then([&] {
        EXPECT_EQ(gk::last_box().text, "Incorrect Filename ");
        gk::hooks::answer_next_box(1);
        gk::hooks::command(s.window, 40065);
    });
    then([&] {
        EXPECT_EQ(gk::last_box().text, "No browser is set in the preferences");
        gk::hooks::on_modal(103, [] {
            gk::dialog_select(103);
            EXPECT_EQ(gk::get_string(1230), "Quintaro-2006");
            EXPECT_EQ(gk::get_string(1231), "Version: 1.0.0 June 2013");
            gk::hooks::press(103, 1);
        });
        gk::hooks::command(s.window, 40066);
    });
    then([&] {
        EXPECT_FALSE(gk::dialog_loaded(103));
        // This last command ends the session and lets Model3D_Main return.
        gk::hooks::command(s.window, 40041);
    });
    // the main window's About dialog
    gk::Resources r = gk::installed_resources();
    gk::Dialog_Resource about;
    about.number = 103;
    about.caption = "About Quintaro-2006";
    about.controls = {gk::make_control(1230, gk::Control_Kind::Read_Only), gk::make_control(1231, gk::Control_Kind::Read_Only),
                      gk::make_control(1, gk::Control_Kind::Default_Button, "OK")};
    // Added to a copy of the installed tables, so the window's own dialogs remain available beside
    // it. This runs before the queued steps, which start only inside Model3D_Main.
    r.dialogs.push_back(about);
    gk::install_resources(r);
    Model3D_Main(map, 4);
    const fs::path w3d = fs::path(out).replace_extension(".w3d");
    std::ifstream in(w3d);
    ASSERT_TRUE(in.good()) << w3d;
    std::string line;
    int faces = 0;
    while (std::getline(in, line))
        if (line == "3DFACE") ++faces;
    // The store can still be read after the window has closed, and each face in it must have
    // produced one 3DFACE line in the file.
    EXPECT_EQ(faces, gk::model3d::count(s.store, 2));
    // A surface of 10 by 4 points has 9 * 3 = 27 cells, so fewer faces would mean that part of it
    // is absent.
    EXPECT_GE(faces, 27);
    fs::remove(w3d);
}
