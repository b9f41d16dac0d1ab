// The program started in its offscreen window, in a scratch folder holding copies of the test data; the
// fixtures of the window, 3D view and export tests build on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/test_hooks.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "scratch_dir.hpp"

namespace orbika::testing {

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
