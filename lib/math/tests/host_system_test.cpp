// Host services: directory names with and without trailing separators, and the date-and-time layout.
#include "math/host_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Host_System;

TEST(HostSystem, DirectoryExists) {
    const auto dir = std::filesystem::path(Test_Support::Scratch_File("host_system_dir"));
    std::filesystem::create_directories(dir);
    const std::string d = dir.string();
    // Trailing slashes, backslashes and blanks, also repeated, do not change which directory is
    // meant.
    for (const std::string& name : {d, d + "/", d + "\\", d + "   ", d + "//"}) EXPECT_TRUE(Directory_Exists(name)) << name;
    // The root is nothing but a separator; dropping it as a trailing one would leave the empty
    // name, which is refused.
    EXPECT_TRUE(Directory_Exists("/"));
    EXPECT_FALSE(Directory_Exists(""));
    EXPECT_FALSE(Directory_Exists("     "));
    EXPECT_FALSE(Directory_Exists(d + "_missing"));
    // Whether this directory exists depends on the host, so only the agreement of both spellings
    // is checked.
    EXPECT_EQ(Directory_Exists("C:\\data"), Directory_Exists("C:\\data\\"));
    // A plain file is not a directory.
    EXPECT_FALSE(Directory_Exists(TESSERA_TEST_DATA "/bessel_debye_erf_reference.txt"));
    // Long names are not cut.
    EXPECT_FALSE(Directory_Exists(d + "/" + std::string(600, 'x')));
    std::filesystem::remove_all(dir);
}

TEST(HostSystem, DateTimeLine) {
    // Fields run year, month, day, hour, minute, second, millisecond. Day and month are padded to
    // two digits and the milliseconds to three, so the line written to text is exactly 40
    // characters.
    const Local_Date_Time when{2024, 3, 5, 14, 7, 9, 250};
    std::ostringstream unit;
    std::string text(40, '?');
    Date_Time_Line(when, &unit, &text);
    EXPECT_EQ(unit.str(), "\n => Date: 05/03/2024  Time: 14:07:09.250\n");
    EXPECT_EQ(text, "#   Date: 05/03/2024  Time: 14:07:09.250");

    // The length of the string decides: 20 characters end right after the date, and 50 leave ten
    // blanks behind the line.
    std::string shorter(20, '?'), longer(50, '?');
    Date_Time_Line(when, nullptr, &shorter);
    Date_Time_Line(Local_Date_Time{1999, 12, 31, 0, 0, 0, 5}, nullptr, &longer);
    EXPECT_EQ(shorter, "#   Date: 05/03/2024");
    EXPECT_EQ(longer, "#   Date: 31/12/1999  Time: 00:00:00.005" + std::string(10, ' '));

    // From the clock: same layout, and one reading fills both.
    std::ostringstream now;
    std::string stamp(40, ' ');
    Date_Time_Line(&now, &stamp);
    // Both lines agree from position 10 on, after their different openings; two readings of the
    // clock could differ in the milliseconds.
    EXPECT_EQ(now.str(), "\n => Date: " + stamp.substr(10) + "\n");
    EXPECT_EQ(stamp.substr(0, 10), "#   Date: ");
    EXPECT_EQ(stamp[12], '/');
    EXPECT_EQ(stamp[36], '.');
}

TEST(HostSystem, DateTimeLineOnIntegerUnits) {
    const Local_Date_Time when{2024, 3, 5, 14, 7, 9, 250};
    const auto file = std::filesystem::path(Test_Support::Scratch_File("host_unit33.txt"));
    ASSERT_EQ(Tessera::open_unit(33, file.string(), Tessera::Unit_Action::Stream), 0);
    std::string text(40, '?');
    Date_Time_Line(when, 33, &text);
    std::string stamp(40, ' ');
    Date_Time_Line(33, &stamp); // from the clock, one reading for both
    // The unit is closed before the file is read, so that both lines have reached it.
    ASSERT_EQ(Tessera::close_unit(33), 0);
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "\n => Date: 05/03/2024  Time: 14:07:09.250\n\n => Date: " + stamp.substr(10) + "\n");
    EXPECT_EQ(text, "#   Date: 05/03/2024  Time: 14:07:09.250");
    std::filesystem::remove(file);

    // unit 6 is standard output, and so is a unit with no file behind it
    testing::internal::CaptureStdout();
    Date_Time_Line(when, 6, nullptr);
    Date_Time_Line(when, 78, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n => Date: 05/03/2024  Time: 14:07:09.250\n\n => Date: 05/03/2024  Time: 14:07:09.250\n");
}
