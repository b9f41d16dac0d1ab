// The forms of the data-base readers that take the tables: the same listings and groups as the forms
// reading the loaded copy, refusals for tables without groups, the cache of the caller's tables, and
// the moment-letter choice of each thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_cache.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "magnetic/magnetic_group_listings.hpp"
#include "magnetic/magsym_from_db.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Database;

namespace {

// Loads one file twice, into own_ and into the module's global tables, so that a difference
// between two outputs comes from the form called and not from the data.
class MagDbTables : public ::testing::Test {
protected:
    void SetUp() override {
        Free_Magnetic_Database();
        dir_.write(Synthetic_Db::standard_file());
        // A fatal failure in SetUp keeps the test body from running, so the tests may index both
        // copies without checking them again.
        ASSERT_TRUE(Read_Magnetic_Database(dir_.data_file(), own_)) << Err_Mag_Db_Mess.trimmed();
        Read_Magnetic_Database();
        ASSERT_TRUE(Mag_Db_Loaded) << Err_Mag_Db_Mess.trimmed();
    }
    void TearDown() override {
        Free_Magnetic_Database();
        // Freeing the tables does not reset this choice, so it is put back by hand for the tests
        // that follow.
        Mxmymz_Op = false;
    }
    Synthetic_Db::Install_Dir dir_{"tables"};
    Magnetic_Database_Tables own_;
};

TEST_F(MagDbTables, ListingsOfTheCallersTablesAreThoseOfTheLoadedCopy) {
    // The four groups differ in kind: 5 is of type 2, 12 has a centred lattice, 20 has no
    // operators or sites, and 100 is of type 4 with an OG block of its own.
    for (const int g : {5, 12, 20, 100}) {
        for (const bool mxmymz : {false, true}) {
            // The form without tables takes the moment letters from this variable, the other from
            // its last argument; both must get the same value for the listings to agree.
            Mxmymz_Op = mxmymz;
            for (const char* selector : {"BNS", "OG"}) {
                std::ostringstream a, b, console_a, console_b;
                write_magnetic_data(g, console_a, &a, nullptr, nullptr, std::nullopt, selector);
                write_magnetic_data(own_, g, console_b, &b, nullptr, nullptr, std::nullopt, selector, mxmymz);
                EXPECT_EQ(a.str(), b.str()) << g << ' ' << mxmymz << ' ' << selector;
                EXPECT_EQ(console_a.str(), console_b.str());
                // Two empty listings would also compare equal, so the text has to be there.
                EXPECT_FALSE(a.str().empty());
            }
        }
        // One console serves all four calls, and it must stay empty: a refusal from either form
        // would show up in it.
        std::ostringstream text_a, text_b, rec_a, rec_b, console;
        Write_Magnetic_Group_Text(g, text_a, console);
        Write_Magnetic_Group_Text(own_, g, text_b, console);
        Write_Magnetic_Group_Records(g, rec_a, console);
        Write_Magnetic_Group_Records(own_, g, rec_b, console);
        EXPECT_EQ(text_a.str(), text_b.str()) << g;
        EXPECT_EQ(rec_a.str(), rec_b.str()) << g;
        EXPECT_EQ(console.str(), "");
    }
}

TEST_F(MagDbTables, TablesWithoutGroupsAreRefused) {
    // Default-constructed tables have no groups, so even number 1 is out of range.
    const Magnetic_Database_Tables none;
    const std::string refusal = " => Magnetic data base not loaded or group number out of range\n";
    std::ostringstream unit, console;
    write_magnetic_data(none, 1, console, &unit);
    Write_Magnetic_Group_Text(none, 1, unit, console);
    Write_Magnetic_Group_Records(none, 1, unit, console);
    EXPECT_EQ(unit.str(), "");
    // Each of the three writers adds one refusal to the console and nothing to the unit.
    EXPECT_EQ(console.str(), refusal + refusal + refusal);

    TSML_Mag_Structures::Magnetic_Space_Group_Type g;
    TSML_Mag_Structures::Set_Magnetic_Space_Group(none, "1", "", g);
    EXPECT_TRUE(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag);
    EXPECT_EQ(TSML_Mag_Structures::Err_Mag_Structures.message(), " => The magnetic data base could not be loaded");
    EXPECT_EQ(g.multiplicity, 0);
    // 1652 is one past the last group. The tables are loaded here, so the message is about the
    // number and not about the data base.
    TSML_Mag_Structures::Set_Magnetic_Space_Group(own_, "1652", "", g);
    EXPECT_EQ(TSML_Mag_Structures::Err_Mag_Structures.message(),
              " => The number of the Shubnikov group: 1652 is illegal!");
    // A symbol is accepted as well as a number. The call also clears the error left by the refusal
    // before it, which the next assertion depends on.
    TSML_Mag_Structures::Set_Magnetic_Space_Group(own_, "C2/m", "", g);
    ASSERT_FALSE(TSML_Mag_Structures::Err_Mag_Structures.Err_Flag)
        << TSML_Mag_Structures::Err_Mag_Structures.message();
    EXPECT_EQ(g.shubnikov_number, 12);
    EXPECT_TRUE(Mag_Db_Loaded); // the form taking the tables leaves the module's copy alone
}

TEST_F(MagDbTables, CacheOfTheCallersTables) {
    const auto bin = dir_.root() / "own.bin";
    const auto loaded_bin = dir_.root() / "loaded.bin";
    ASSERT_TRUE(Write_Magnetic_Database_Bin(own_, bin));
    ASSERT_TRUE(Write_Magnetic_Database_Bin(loaded_bin));
    // These tables start without groups and the read still succeeds, so this form needs no
    // allocation beforehand, unlike the one that fills the module's tables.
    Magnetic_Database_Tables back;
    ASSERT_TRUE(Read_Magnetic_Database_Bin(bin, back));
    const auto rewritten = dir_.root() / "back.bin";
    ASSERT_TRUE(Write_Magnetic_Database_Bin(back, rewritten));
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The same text file gives the same cache bytes whichever tables it was read into.
    EXPECT_EQ(bytes(bin), bytes(loaded_bin));
    EXPECT_EQ(bytes(bin), bytes(rewritten));
    // The file at bin has been compared already, so this refused write can reuse its path.
    EXPECT_FALSE(Write_Magnetic_Database_Bin(Magnetic_Database_Tables{}, bin));
    Magnetic_Database_Tables missing;
    EXPECT_FALSE(Read_Magnetic_Database_Bin(dir_.root() / "absent.bin", missing));
}

// The installed copy is read once per process, so its missing-file case runs in a process of its own:
// 0 when every check holds.
int Missing_Installed_Copy() {
    Synthetic_Db::Install_Dir dir("installed_missing");
    const std::string opening = "     Error opening the data base: " + dir.data_file().string();
    // The operands run from left to right, so the first call has set the error state before it is
    // looked at.
    bool ok = Installed_Magnetic_Database().Groups.empty() && Err_Mag_Db && Err_Mag_Db_Mess.trimmed() == opening;
    // Cleared so that the error seen next must come from the second call and not from the first.
    Err_Mag_Database.reset();
    ok = ok && Installed_Magnetic_Database().Groups.empty() && Err_Mag_Db; // told again
    // A file written after the first use is not read: the copy is built once.
    dir.write(Synthetic_Db::standard_file());
    ok = ok && Installed_Magnetic_Database().Groups.empty();
    // Cleared again, so that the listing has to report the error itself.
    Err_Mag_Database.reset();
    std::ostringstream unit, console;
    write_magnetic_data(1, console, &unit);
    ok = ok && unit.str().empty() && Err_Mag_Db &&
         console.str() == " => Magnetic data base not loaded or group number out of range\n";
    TSML_Mag_Structures::Magnetic_Space_Group_Type g;
    TSML_Mag_Structures::Set_Magnetic_Space_Group("1", "", g);
    ok = ok && TSML_Mag_Structures::Err_Mag_Structures.message() == Tessera::trim(opening) && g.multiplicity == 0;
    return ok ? 0 : 1;
}

TEST(MagDbInstalledCopy, MissingFileIsTheCallersErrorAtEveryCall) {
    // In this style the child process starts the test program anew and runs this test alone, so no
    // earlier test can have built the installed copy there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checks run in the child, and its exit status is what carries their result back: 0 if all
    // held, 1 otherwise.
    EXPECT_EXIT(std::exit(Missing_Installed_Copy()), ::testing::ExitedWithCode(0), "");
}

// Mxmymz_Op set by one thread is not another's choice.
TEST(MagDbMoments, MxmymzChoiceIsEachThreadsOwn) {
    Mxmymz_Op = true;
    // Starts as true, so false can only have been read in the thread, whose own variable still has
    // its initial value. The join comes before the checks, so seen is not read while it is being
    // written.
    bool seen = true;
    std::thread([&] { seen = Mxmymz_Op; }).join();
    EXPECT_FALSE(seen);
    EXPECT_TRUE(Mxmymz_Op);
    Mxmymz_Op = false;
}

} // namespace
