// The program started in its offscreen window, in a scratch folder holding copies of the test data; the
// fixtures of the window, 3D view and export tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/test_hooks.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "scratch_dir.hpp"

namespace orbika::testing {

// A drawing command of a recording, with the colour and fill style in force.
struct Drawn {
    std::string op; // ellipse, polyline, marker, arrow, text, ...
    int colour = 0;
    int fill = 0;
    std::vector<double> v; // the numbers after the op
    std::string text;      // between the quotes, when read
};

// The selected target's recording, up to `max_points` points a command. `units` leaves the units commands
// out with the other non-drawing ones; `texts` reads a quoted text into `text` rather than into `v`.
inline std::vector<Drawn> Recording(int max_points, bool units, bool texts) {
    std::vector<Drawn> out;
    int colour = 0, fill = 0;
    for (const std::string& line : gk::recording_listing(max_points)) {
        std::istringstream in(line);
        std::string op;
        in >> op;
        if (op == "style") {
            std::string word;
            int r = 0, g = 0, b = 0;
            char c1, c2;
            in >> word >> r >> c1 >> g >> c2 >> b >> word >> fill;
            colour = gk::rgb(r, g, b);
            continue;
        }
        if (op == "area" || op == "clear" || op == "area_clear" || (units && op == "units")) continue;
        Drawn d{op, colour, fill, {}, {}};
        std::string rest;
        std::getline(in, rest);
        if (const std::size_t q = rest.find('"'); texts && q != std::string::npos) {
            d.text = rest.substr(q + 1, rest.rfind('"') - q - 1);
            rest = rest.substr(0, q);
        }
        for (char& c : rest)
            if (c == '(' || c == ')' || c == ',' || c == ':') c = ' ';
        std::istringstream nums(rest);
        for (double x; nums >> x;) d.v.push_back(x);
        out.push_back(d);
    }
    return out;
}

class Program_Fixture : public ::testing::Test {
protected:
    // Copies the named data files (every one when none are named) into the scratch folder, then opens the
    // main window at the given size and enters the loop.
    void Start(const std::string& folder, int width, int height, std::initializer_list<const char*> files = {}) {
        const std::string data = TESSERA_TEST_DATA;
        gk::init();
        gk::hooks::enable(true);
        reports_ = gk::report_count();
        scratch_ = std::make_unique<Test_Support::Scratch_Folder_Current>(folder);
        if (files.size() == 0) {
            for (const auto& f : std::filesystem::directory_iterator(data))
                std::filesystem::copy_file(f.path(), scratch_->path() / f.path().filename());
        } else {
            for (const char* f : files) std::filesystem::copy_file(data + "/" + f, scratch_->path() / f);
        }
        s_.console = &console_;
        Main_Window(s_);
        gk::window_resize(0, width, height);
        gk::process_pending();
        Start_Loop(s_);
    }
    // No error reported since Start; then everything released.
    void Stop() {
        EXPECT_EQ(gk::report_count(), reports_) << "last: " << gk::Err_GK.message();
        if (s_.bitmap_3d > 0) gk::bitmap_destroy(s_.bitmap_3d);
        gk::hooks::enable(false);
        gk::shutdown();
        gk::Err_GK.reset();
        scratch_.reset();
    }
    void Command(int c) {
        gk::Message m;
        m.type = gk::Menu_Select;
        m.value1 = c;
        Handle(s_, m);
    }

    Orbika_State s_;
    std::ostringstream console_;
    std::unique_ptr<Test_Support::Scratch_Folder_Current> scratch_;
    int reports_ = 0;
};

} // namespace orbika::testing
