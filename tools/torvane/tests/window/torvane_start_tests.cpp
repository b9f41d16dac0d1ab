// Torvane's start without a usable data base: the data-base module's message in the "Error Message"
// box, then the end with status 1 before any event loop.
#include <gtest/gtest.h>

#include <string>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/test_hooks.hpp"
#include "synthetic_db.hpp"
#include "torvane_window.hpp"

namespace {

TEST(TorvaneStart, DataBaseMissingOrDamaged) {
    struct Case { const char* name; bool write; const char* message; };
    for (const Case& c : {Case{"missing", false, "     Error opening the data base: "},
                          Case{"damaged", true, "Error reading the data base"}}) {
        Synthetic_Db::Install_Dir dir(std::string("torvane_start_") + c.name);
        if (c.write) {
            std::string text = Synthetic_Db::standard_file();
            dir.write(text.substr(0, text.size() / 2));
        }
        gk::init();
        gk::hooks::enable(true);
        gk::hooks::answer_next_box(1);
        const int boxes = gk::box_count();
        EXPECT_EQ(Torvane::Run_Torvane(), 1) << c.name;
        EXPECT_EQ(gk::box_count(), boxes + 1) << c.name;
        EXPECT_EQ(gk::last_box().title, "Error Message") << c.name;
        EXPECT_NE(gk::last_box().text.find(c.message), std::string::npos) << c.name << ": " << gk::last_box().text;
        EXPECT_FALSE(gk::window_exists(0)) << c.name;
        gk::hooks::enable(false);
        gk::shutdown();
    }
}

} // namespace
