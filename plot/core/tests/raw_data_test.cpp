// Raw multi-detector files: detector counts by extension, efficiencies and shifts, the header messages
// and the refusals that leave the store as it was.
#include <gtest/gtest.h>

#include "math/fortran_format.hpp"
#include "plot/profile_store.hpp"
#include "plot/raw_data.hpp"
#include "plot/scripted_dialogs.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// A raw file of n detectors: efficiencies 1..n (detector 3's is 0), shift 0.01 j, points at 10, 10.1, ...
// with counts 100 i + j and a temperature column.
std::string raw_text(int n, int points, bool blank_lines = false, std::string lambda = "lambda : 2.52") {
    std::string t = "RM file\n" + lambda + " other\nsample\n";
    for (int j = 1; j <= n; ++j) t += (j == 3 ? "0 " : std::to_string(j) + " ");
    t += "\n";
    for (int j = 1; j <= n; ++j) t += Tessera::fmt_F(0.01 * j, 6, 2);
    t += "\n0.5\n100000\n12.0\n300\nowner\ncomment\nangle det1..detn temp\n";
    for (int i = 0; i < points; ++i) {
        t += Tessera::fmt_F(10.0 + 0.1 * i, 8, 2);
        for (int j = 1; j <= n; ++j) t += ", " + std::to_string(100 * (i + 1) + j);
        t += " " + std::to_string(290 + 2 * i) + "\n";
        if (blank_lines) t += "   \n";
    }
    return t;
}

struct Raw : ::testing::Test {
    Quintaro_State s;
    Scripted_Dialogs d;
    testing::Scratch dir;
    Raw() { d.Install(s); }
};

TEST_F(Raw, DetectorCountsTitlesAndPoints) {
    for (const auto& [name, n] : std::vector<std::pair<std::string, int>>{{"x.rm4", 70}, {"x.rm1o", 20}, {"x.rm1", 50}, {"x.dat", 50}}) {
        Quintaro_State t;
        Scripted_Dialogs td;
        td.Install(t);
        EXPECT_EQ(Raw_Detector_Count(name), n);
        Open_Raw_Data_File(t, dir.write(name, raw_text(n, 4)));
        ASSERT_EQ(t.store.nperfiles(), n) << name << (td.errors().empty() ? "" : td.errors()[0]);
        EXPECT_EQ(t.store[n].data.title.trimmed(), "Detector No. " + Tessera::fmt_I(n, 6) + " of " + name);
    }
    // Three profiles already held: the first new one is slot 4 and detector 1.
    for (int i = 0; i < 3; ++i) {
        std::string m;
        *Append_Profile(s.store, m) = testing::Make_Entry({1, 2}, "2theta", "held.dat");
    }
    s.Xspace = "2theta";
    d.raw_corrections.push_back(true);
    Open_Raw_Data_File(s, dir.write("b.rm1", raw_text(50, 3, true)));
    ASSERT_EQ(s.store.nperfiles(), 53);
    const auto& p = s.store[4];
    EXPECT_EQ(p.data.title.trimmed(), "Detector No.      1 of b.rm1");
    EXPECT_EQ(p.info.file_name, "b.rm1");
    EXPECT_EQ(p.info.directory, dir.dir.string());
    EXPECT_EQ(p.info.kind, "RAW");
    EXPECT_EQ(p.data.scattering_variable.trimmed(), "2theta");
    EXPECT_EQ(p.data.instrument_constants[0], 2.52f);
    EXPECT_EQ(p.data.npts, 3); // the blank lines are no points
    EXPECT_NEAR(p.data.x[1], 10.09f, 1e-5);
    EXPECT_EQ(p.data.y, (std::vector<float>{101, 201, 301}));
    EXPECT_EQ(p.data.t_sample, 292.0f);
    // Detector 2 is divided by its efficiency, detector 3's 0 counts as 1.
    EXPECT_EQ(s.store[5].data.y[0], 51.0f);
    EXPECT_EQ(s.store[6].data.y[0], 103.0f);
    EXPECT_EQ(s.store[5].data.ymax, 151.0f);
    EXPECT_NEAR(s.store[5].data.xmin, 9.98f, 1e-5);
    // Without the correction every efficiency is 1; without "lambda :" no wavelength.
    Quintaro_State t;
    Scripted_Dialogs td;
    td.Install(t);
    Open_Raw_Data_File(t, dir.write("c.rm1", raw_text(50, 2, false, "no wavelength")));
    ASSERT_EQ(t.store.nperfiles(), 50);
    EXPECT_EQ(t.store[2].data.y[0], 102.0f);
    EXPECT_EQ(t.store[2].data.instrument_constants[0], 0.0f);
}

TEST_F(Raw, RefusalsNameTheFileAndLeaveTheStore) {
    std::string m;
    *Append_Profile(s.store, m) = testing::Make_Entry({1, 2}, "2theta", "held.dat");
    const std::string good = raw_text(20, 3);
    std::vector<std::string> lines;
    for (std::size_t a = 0; a < good.size();) {
        const auto b = good.find('\n', a);
        lines.push_back(good.substr(a, b - a));
        a = b + 1;
    }
    auto first = [&](int k) {
        std::string t;
        for (int i = 0; i < k; ++i) t += lines[static_cast<std::size_t>(i)] + "\n";
        return t;
    };
    struct Case { std::string text, message; };
    const std::vector<Case> cases{
        {"", "ERROR: Reading line #1"},
        {first(1), "ERROR: Reading line #2: wavelength"},
        {first(3), "ERROR: Reading line #4:"},
        {first(4), "ERROR: Reading line #5: detectors shift"},
        {first(5), "ERROR: Reading line #6: alpha1 divergency"},
        {first(6), "ERROR: Reading line #7: monitor value"},
        {first(7), "ERROR: Reading line #8: omega"},
        {first(8), "ERROR: Reading line #9: sample temperature"},
        {first(9), "ERROR: Reading line #10: sample owner"},
        {first(11), "ERROR: Reading line #12: descriptors"},
        {first(12), "ERROR: no data lines"},
        {first(12) + "\n  \n", "ERROR: no data lines"},
        {first(13) + "10.3 1 2 3\n", "ERROR: Reading data line #14"},
        {first(13) + lines[12].substr(0, 30) + "x\n", "ERROR: Reading data line #14"},
        // a number that is not finite: refused at its line, where it became an infinite count or stopped
        // the efficiencies (all then 1), the shifts (the rest 0) or the wavelength (0)
        {first(13) + "10.3, 1e39" + lines[12].substr(lines[12].find(',', 10)) + "\n",
         "ERROR: Reading line #14: \"1e39\" is beyond single precision"},
        {first(12) + "10.3, NaN" + lines[12].substr(lines[12].find(',', 10)) + "\n",
         "ERROR: Reading line #13: \"NaN\" is not a number"},
        {lines[0] + "\nlambda : inf other\n" + good.substr(good.find("sample")),
         "ERROR: Reading line #2: \"inf\" is not a number"},
        {first(3) + "1 2 -Infinity" + lines[3].substr(5) + "\n" + good.substr(good.find(lines[4])),
         "ERROR: Reading line #4: \"-Infinity\" is not a number"},
        {first(4) + "  0.01  1e39" + lines[4].substr(12) + "\n" + good.substr(good.find(lines[5])),
         "ERROR: Reading line #5: \"1e39\" is beyond single precision"},
    };
    for (const auto& c : cases) {
        const std::string file = dir.write("bad.rm1o", c.text);
        Open_Raw_Data_File(s, file);
        ASSERT_FALSE(d.errors().empty());
        EXPECT_EQ(d.errors().back(), c.message + CR + "File: " + file);
        EXPECT_EQ(s.store.nperfiles(), 1);
    }
    Open_Raw_Data_File(s, dir.path("none.rm1"));
    EXPECT_EQ(d.errors().back(), "ERROR 00: File not found");
    Open_Raw_Data_File(s, dir.dir.string());
    EXPECT_EQ(d.errors().back(), "Error open file" + std::string(1, CR) + "The file " + dir.dir.string() +
                                     " is a folder, not a regular file");
    Open_Raw_Data_File(s, dir.path("a") + '\0' + "b.rm1" + '\0' + "c.rm1");
    EXPECT_EQ(d.errors().back(), "Trying to select more than one file!");
    // A store without room for every detector takes none.
    while (s.store.nperfiles() < Max_Profiles - 10) Append_Profile(s.store, m);
    Open_Raw_Data_File(s, dir.write("full.rm1o", good));
    EXPECT_EQ(d.errors().back(), Store_Full_Message);
    EXPECT_EQ(s.store.nperfiles(), Max_Profiles - 10);
}

// A folder, a named pipe or /dev/zero in the raw file's place: refused at once with the reason, the
// store as it was (the pipe would have waited for a writer, /dev/zero never ended).
TEST_F(Raw, NoRegularFileIsRefusedUnread) {
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "rm1");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        Open_Raw_Data_File(s, f.path);
        ASSERT_FALSE(d.errors().empty()) << f.what;
        EXPECT_EQ(d.errors().back(), "Error open file" + std::string(1, CR) + f.reason());
        EXPECT_EQ(s.store.nperfiles(), 0) << f.what;
    }
}

} // namespace
} // namespace quintaro
