// The layer's test fixture: the layer started on the offscreen platform with the hooks on, a small
// resource set, and a check that no call of the test misused a number (every such report fails).
#pragma once

#include <gtest/gtest.h>

#include <QtWidgets>

#include <fstream>
#include <sstream>
#include <string>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/resources.hpp"
#include "gk/test_hooks.hpp"

namespace gk_test {

inline gk::Control control(int number, gk::Control_Kind kind, std::string text = {}) {
    gk::Control c;
    c.number = number;
    c.kind = kind;
    c.text = std::move(text);
    return c;
}

// Dialog 201 holds one control of each field kind; 202 and 203 are small OK/Cancel dialogs; 205 a
// multi-line edit field.
inline gk::Resources test_resources() {
    using K = gk::Control_Kind;
    gk::Resources r;
    gk::Dialog_Resource d;
    d.number = 201;
    d.caption = "Fields";
    gk::Control spin = control(1003, K::Spinner);
    spin.imin = -5;
    spin.imax = 50;
    spin.small_step = 2;
    spin.large_step = 10;
    gk::Control real = control(1004, K::Real);
    real.format = "(f8.3)";
    gk::Control track = control(1012, K::Track_Bar);
    track.imin = 0;
    track.imax = 10;
    gk::Control combo = control(1013, K::Combo);
    combo.items = {"a", "b", "c"};
    gk::Control list = control(1014, K::Option_List);
    list.items = {"one", "two"};
    gk::Control tab = control(1016, K::Tab);
    tab.pages = {211, 212};
    gk::Control progress = control(1017, K::Progress_Bar);
    progress.imax = 200;
    auto radio = [](int n, int group) {
        gk::Control c = control(n, K::Radio, "r" + std::to_string(n));
        c.group = group;
        c.frame = 1007;
        return c;
    };
    d.controls = {control(1001, K::Label, "Name"), control(1002, K::Edit), spin, real,
                  control(1005, K::Read_Only), control(1006, K::Text), control(1007, K::Group_Box, "Group"),
                  radio(1010, 1), radio(1008, 1), radio(1009, 1), control(1011, K::Check_Box, "Check"), track,
                  combo, list, control(1015, K::Tree_View), tab, progress, control(1018, K::Integer),
                  control(1019, K::Picture), control(1, K::Default_Button, "OK"),
                  control(2, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
    for (int n : {202, 203, 211, 212}) {
        gk::Dialog_Resource s;
        s.number = n;
        s.caption = "Dialog " + std::to_string(n);
        s.controls = {control(1001, K::Edit), control(1, K::Default_Button, "OK"),
                      control(2, K::Push_Button, "Cancel")};
        r.dialogs.push_back(s);
    }
    gk::Dialog_Resource paste; // a multi-line edit field beside a default button
    paste.number = 205;
    paste.caption = "Paste";
    gk::Control matrix = control(1020, K::Edit_Text);
    matrix.lines = 3;
    paste.controls = {matrix, control(1, K::Default_Button, "OK"), control(2, K::Push_Button, "Cancel")};
    r.dialogs.push_back(paste);
    gk::Menu_Resource m;
    m.number = 30001;
    gk::Menu_Item file;
    file.text = "&File";
    for (int c : {40001, 40002, 40003}) {
        gk::Menu_Item i;
        i.text = "Item " + std::to_string(c);
        i.command = c;
        i.help = "Help of " + std::to_string(c);
        file.items.push_back(i);
    }
    m.items = {file};
    r.menus.push_back(m);
    r.toolbars.push_back({30102, {{40001, ""}, {0, ""}, {40002, ""}, {40009, ""}}});
    r.toolbars.push_back({30101, {{40003, ""}}});
    r.strings = {{40001, "First command"}, {40002, "Second command"}, {40009, "Toolbar only"}};
    return r;
}

class Layer : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::hooks::enable(true);
        gk::install_resources(test_resources());
        reports_ = gk::report_count();
    }
    void TearDown() override {
        EXPECT_EQ(gk::report_count(), reports_ + expected_reports_) << "last: " << gk::Err_GK.message();
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
        gk::Err_GK.reset();
    }
    // A test that provokes misuse on purpose says how many reports it expects.
    int expected_reports_ = 0;
    int reports_ = 0;
};

// The root window with a dialog as its whole client area, shown and laid out.
inline void open_client_window(std::string title, int width, int height, int dialog) {
    gk::Window_Options o;
    o.title = std::move(title);
    o.width = width;
    o.height = height;
    o.client_dialog = dialog;
    gk::window_open(o);
    gk::process_pending();
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string scratch(const std::string& name) { return std::string(TESSERA_GK_SCRATCH) + "/" + name; }
inline std::string snapshot_path(const std::string& name) {
    return std::string(TESSERA_GK_SNAPSHOTS) + "/" + name;
}

} // namespace gk_test
