// Nereval over the generated data base: look-ups, family listings and the menu dialogue driven through
// its streams. Group numbers, labels and counts are python3-spglib's get_magnetic_spacegroup_type over
// uni 1..1651 (uni is the data base's order).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "magnetic/magnetic_database_text.hpp"
#include "nereval/nereval.hpp"
#include "scratch_dir.hpp"
#include "report_test_support.hpp"
#include "synthetic_db.hpp"

namespace {

using Nereval::Magnetic_Database_Tables;

using Report_Tests::Count_Of;

// What one scripted dialogue leaves behind: the screen text, the text sent to the results stream
// and the value Run_Menu returned.
struct Menu_Run {
    std::string out;
    std::string results;
    int status;
};

// Plays a whole dialogue from a string, one answer a line, so every test below must supply the
// answers in the order the program asks for them, pauses included. The credit text carries a blank
// line between its two sources.
Menu_Run run_menu(const Magnetic_Database_Tables& db, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, results;
    const int status = Nereval::Run_Menu(db, "Credit line one\n\nCredit line two\n", {in, out, results, false});
    return {out.str(), results.str(), status};
}

TEST(NerevalLookUp, EachKeyFindsTheGroupSpglibGives) {
    // Brings db into scope, so it has to stand before the first look-up.
    NEED_DATA_BASE();
    // serial OG 353 sits at uni 587, outside 353 +- 180: a window search misses it
    struct Case { int serial; int group; } serials[] = {{1, 1}, {1651, 1651}, {353, 587}, {1501, 1500}};
    // The pair 1501 and 1500 shows that a serial can also miss its position by just one.
    for (auto c : serials) EXPECT_EQ(Nereval::Find_Og_Serial(*db, c.serial), c.group) << c.serial;
    // Groups count from 1, so 0 is free to mean "not found"; 0 and 1652 are the first values
    // outside the range on either side.
    EXPECT_EQ(Nereval::Find_Og_Serial(*db, 0), 0);
    EXPECT_EQ(Nereval::Find_Og_Serial(*db, 1652), 0);

    // The third part of an OG label is the serial, so this reaches the same group 587 as serial
    // 353 did above.
    EXPECT_EQ(Nereval::Find_Og_Label(*db, "47.7.353"), 587);
    // Trailing blanks are ignored, unlike the leading one tried below.
    EXPECT_EQ(Nereval::Find_Og_Label(*db, "230.5.1651  "), 1651);
    EXPECT_EQ(Nereval::Find_Bns_Label(*db, "65.489"), 587);
    EXPECT_EQ(Nereval::Find_Bns_Label(*db, "123.340"), 1000);
    EXPECT_EQ(Nereval::Find_Bns_Label(*db, " 45.237"), 0); // a leading blank counts
    // The first two parts alone are no label, even though 47.7.353 exists.
    EXPECT_EQ(Nereval::Find_Og_Label(*db, "47.7"), 0);

    // every group is reached by its own symbols and labels; a symbol may recur, the first holder wins
    for (int g = 1; g <= 1651; ++g) {
        // Group numbers start at 1 and the array at 0, hence the shift by one here and below.
        const auto& e = db->Groups[g - 1];
        const int by_og = Nereval::Find_Og_Symbol(*db, e.Og_Symbol.view());
        const int by_bns = Nereval::Find_Bns_Symbol(*db, e.Bns_Symbol.view());
        // These two must stop the test: a miss returns 0, and the lines below would then index the
        // array at -1.
        ASSERT_GT(by_og, 0);
        ASSERT_GT(by_bns, 0);
        // The symbols are compared, not the group numbers, because a recurring symbol may lead to
        // an earlier group than g.
        EXPECT_EQ(db->Groups[by_og - 1].Og_Symbol.view(), e.Og_Symbol.view());
        EXPECT_EQ(db->Groups[by_bns - 1].Bns_Symbol.view(), e.Bns_Symbol.view());
        // Serials and BNS labels belong to one group each, so here the answer must be g itself.
        EXPECT_EQ(Nereval::Find_Og_Serial(*db, e.Og_Number[2]), g);
        EXPECT_EQ(Nereval::Find_Bns_Label(*db, std::to_string(e.Bns_Number[0]) + "." + std::to_string(e.Bns_Number[1])), g);
    }
}

TEST(NerevalLookUp, SymbolsCompareExactly) {
    NEED_DATA_BASE();
    const std::string symbol(db->Groups[1000 - 1].Bns_Symbol.trimmed());
    std::string lower = symbol;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A symbol without capitals would equal its lower-case form, and the next check would then
    // prove nothing.
    ASSERT_NE(lower, symbol);
    EXPECT_EQ(Nereval::Find_Bns_Symbol(*db, lower), 0);
    EXPECT_EQ(Nereval::Find_Bns_Symbol(*db, " " + symbol), 0);
    EXPECT_EQ(Nereval::Find_Bns_Symbol(*db, ""), 0);
}

TEST(NerevalListings, FamiliesAndTransformationsMatchSpglibCounts) {
    NEED_DATA_BASE();
    // The last argument picks the setting: false lists the family by BNS, true by OG. Family 62
    // has 16 groups in the first and 9 in the second.
    const std::string bns = Nereval::Family_Listing(*db, 62, false);
    const std::string og = Nereval::Family_Listing(*db, 62, true);
    EXPECT_EQ(Count_Of(bns, " -> Group Number: "), 16);
    EXPECT_EQ(Count_Of(og, " -> Group Number: "), 9);
    // rfind with position 0 can match only at the start, so this is a "begins with" test; the same
    // idiom recurs below.
    EXPECT_EQ(bns.rfind("  #   1 -> Group Number: ", 0), 0u);
    // each type-4 line is followed by its transformation
    std::istringstream lines(bns + og);
    std::string line, previous;
    int type4 = 0;
    while (std::getline(lines, line)) {
        // The type is the last character of a group line, so a line ending in 4 announces a
        // transformation on the next one. The size check covers the first pass, when previous is
        // still empty.
        if (previous.size() && previous.back() == '4') {
            ++type4;
            EXPECT_EQ(line.rfind("           OG-BNS transformation: (", 0), 0u) << line;
        }
        previous = line;
    }
    // Without at least one type-4 line the loop would have checked nothing and still passed.
    EXPECT_GT(type4, 0);

    // a family entered by number or by the BNS symbol of one of its groups gives the same list
    int f = 0;
    // Group 1000 is BNS 123.340, so its symbol must lead to family 123.
    ASSERT_TRUE(Nereval::Family_From_Entry(*db, db->Groups[1000 - 1].Bns_Symbol.view(), f));
    EXPECT_EQ(f, 123);
    ASSERT_TRUE(Nereval::Family_From_Entry(*db, "62", f));
    EXPECT_EQ(f, 62);
    EXPECT_FALSE(Nereval::Family_From_Entry(*db, "Xq9", f));
    // Families run from 1 to 230; a number outside gives an empty listing.
    EXPECT_EQ(Nereval::Family_Listing(*db, 231, false), "");
    EXPECT_EQ(Nereval::Family_Listing(*db, 0, true), "");

    const std::string all = Nereval::Og_Bns_Transformations(*db);
    // As many line ends as entries means one line for each transformation.
    EXPECT_EQ(Count_Of(all, "\n"), 517);
    EXPECT_EQ(Count_Of(all, "  BNS:"), 517);
    EXPECT_NE(all.find("  587  BNS:65.489"), std::string::npos);
}

TEST(NerevalMenu, OptionsDispatchAndTheRunEndsCleanly) {
    NEED_DATA_BASE();
    // Each input starts with the answer to the notation question, which comes once a run. In "bad
    // options", 1x and 9 are refused, the blank line after each answers the pause, and 0 ends the
    // run: two errors, three menus.
    struct Case {
        const char* name;
        std::string input;
        int errors;     // " => Error in the previous command ..." lines
        int menus;      // times the menu was shown
        int questions;  // the notation question
    } cases[] = {
        {"blank option ends", "1\n\n", 0, 1, 1},
        {"zero ends", "1\n0\n", 0, 1, 1},
        {"end of input ends", "1\n", 0, 1, 1},
        {"bad options", "1\n1x\n\n9\n\n0\n", 2, 3, 1},
        {"option 1 with text", "1\n1\nabc\n\n0\n", 1, 2, 1},
        {"option 6 returns without a pause", "1\n6\n62\n\n0\n", 0, 2, 1},
        {"option 8 pauses", "1\n8\n\n0\n", 0, 2, 1},
        {"option 1 ends in end of input", "1\n 1\n", 1, 2, 1},
    };
    for (const auto& c : cases) {
        const Menu_Run r = run_menu(*db, c.input);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(Count_Of(r.out, " => Error in the previous command ..."), c.errors) << c.name;
        EXPECT_EQ(Count_Of(r.out, "     Main Menu "), c.menus) << c.name;
        EXPECT_EQ(Count_Of(r.out, " => Please entre the option:"), c.questions) << c.name;
        // The credit text is printed again with each menu, so its count follows the menus.
        EXPECT_EQ(Count_Of(r.out, "  Credit line two"), c.menus) << c.name;
    }
}

TEST(NerevalMenu, LookUpMessagesAndSettings) {
    NEED_DATA_BASE();
    // range messages, then serial 353 (group 587) found; no new setting
    Menu_Run r = run_menu(*db, "1\n1\n0\n1652\n353\n\n\n0\n");
    // The answers 0 and 1652 are each refused and asked again; 353 is then found, one blank line
    // declines a setting, the next answers the pause and 0 ends the run.
    EXPECT_EQ(Count_Of(r.out, " => The number of the Shubnikov group should be between 1 and 1651!"), 2);
    EXPECT_EQ(Count_Of(r.out, "is outside the range"), 0);
    // Refused numbers never reach the setting question, so it appears once.
    EXPECT_EQ(Count_Of(r.out, " => Enter a new BNS setting (e.g.: -b,c,a;0,0,1/2) (<cr>=none): "), 1);
    EXPECT_FALSE(r.results.empty());

    // The answers given to the setting question, and whether they should yield a second
    // description after the standard one.
    struct Case {
        const char* name;
        std::string setting_answers;
        const char* message; // nullptr: none expected
        bool second_description;
    } cases[] = {
        {"identity accepted", "a,b,c;0,0,0\nd\n", nullptr, true},
        {"upper-case D is the inverse", "a,b,c;0,0,0\nD\n", nullptr, true},
        {"doubled axis", "2a,b,c;0,0,0\n", " => The transformation matrix should have a determinant equal to ONE!", false},
        {"too short", "-b,c,a\n", nullptr, false},
        {"unreadable origin", "a,b,c;0,0,x\n", "The provided symbol is illegal: x", false},
    };
    // The baseline: the same group with the setting declined by a blank line.
    const Menu_Run plain = run_menu(*db, "1\n5\n65.489\n\n\n0\n");
    for (const auto& c : cases) {
        // The setting answers take the place of that blank line; the line end added after them
        // answers the pause.
        r = run_menu(*db, "1\n5\n65.489\n" + c.setting_answers + "\n0\n");
        EXPECT_EQ(r.status, 0) << c.name;
        if (c.message) EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name;
        // Only the determinant message has '=' as its second character, so the other cases check
        // that it is absent.
        if (!c.message || c.message[1] != '=')
            EXPECT_EQ(r.out.find("determinant equal to ONE"), std::string::npos) << c.name;
        EXPECT_EQ(r.results.size() > plain.results.size(), c.second_description) << c.name;
        // The standard description is written first and unchanged; an accepted setting only adds
        // text after it.
        EXPECT_EQ(r.results.rfind(plain.results, 0), 0u) << c.name;
        // The direct or inverse question follows only a setting that was accepted.
        EXPECT_EQ(Count_Of(r.out, " => Is this a direct transform (d) or the inverse (i)?: "),
                  c.second_description ? 1 : 0)
            << c.name;
    }

    // misses prompt again with the option's message
    r = run_menu(*db, "1\n2\nnothing\n\n\n3\n55.4\n\n\n4\nnothing\n\n\n5\n 45.237\n\n\n0\n");
    EXPECT_NE(r.out.find(" => The OG symbol: nothing is illegal! "), std::string::npos);
    EXPECT_NE(r.out.find(" => The Litvin (OG) number: 55.4 is not correct! "), std::string::npos);
    EXPECT_NE(r.out.find(" => The BNS symbol: nothing is illegal! "), std::string::npos);
    // The two blanks after the colon are the message's own and the typed one, as the entry is
    // echoed untrimmed.
    EXPECT_NE(r.out.find(" => The BNS number:  45.237 is not correct! "), std::string::npos);
    EXPECT_TRUE(r.results.empty());
}

TEST(NerevalMenu, TheNotationQuestionSetsTheMomentForm) {
    NEED_DATA_BASE();
    // The two runs differ only in the first answer, so any difference in the results comes from
    // the notation.
    const Menu_Run uvw = run_menu(*db, "1\n5\n65.489\n\n\n0\n");
    const Menu_Run mxyz = run_menu(*db, "2\n5\n65.489\n\n\n0\n");
    EXPECT_NE(uvw.results, mxyz.results);
    EXPECT_NE(mxyz.results.find(" mx,my,mz +1"), std::string::npos);
    EXPECT_EQ(uvw.results.find(" mx,my,mz +1"), std::string::npos);
    EXPECT_NE(uvw.results.find("(x,y,z;u,v,w)"), std::string::npos);
}

TEST(NerevalProgram, ResultsFileAndMissingDataBase) {
    NEED_DATA_BASE();
    Test_Support::Scratch_Dir dir("nereval_program");
    const std::string results = dir.file("nereval_results.txt");
    { std::ofstream(results) << "old content\n"; }
    {
        std::istringstream in("1\n0\n");
        std::ostringstream out;
        EXPECT_EQ(Nereval::Nereval_Main(in, out, results, false), 0);
        // The reading messages come before anything the menu prints.
        EXPECT_EQ(out.str().rfind(" ... Reading database ....\n ... done ....\n", 0), 0u);
        std::ifstream f(results);
        std::string all((std::istreambuf_iterator<char>(f)), {});
        EXPECT_EQ(all, "old content\n"); // nothing described: the file of an earlier session stays
    }
    {
        Synthetic_Db::Install_Dir empty("nereval_missing");
        // Drops the tables already in memory, so that the next call has to read them again and
        // fails.
        TSML_Mag_Database::Free_Magnetic_Database();
        std::istringstream in("\n");
        std::ostringstream out;
        const std::string other = dir.file("not_made.txt");
        // The single line end in the input answers the closing "Press <cr>" prompt.
        EXPECT_EQ(Nereval::Nereval_Main(in, out, other, false), 1);
        EXPECT_NE(out.str().find(" ... Error reading the database ....\n"), std::string::npos);
        EXPECT_NE(out.str().find(" ... Press <cr> to finish"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(other));
    }
}

// The program as a user runs it: typed answers on standard input, the results file in the working folder.
TEST(NerevalProgram, ScriptedRunWritesTheResultsFile) {
    NEED_DATA_BASE();
    Test_Support::Scratch_Dir dir("nereval_run");
    { std::ofstream(dir.file("answers.txt")) << "1\n5\n65.489\na,b,c;0,0,0\nd\n\n8\n\n0\n"; }
    // The cd makes the program write its results file in the scratch folder; the quotes keep the
    // shell from splitting the paths.
    const std::string go = "cd '" + dir.path().string() + "' && '" NEREVAL_PROGRAM "' < answers.txt > screen.txt";
    ASSERT_EQ(std::system(go.c_str()), 0);
    std::ifstream screen(dir.file("screen.txt")), results(dir.file("nereval_results.txt"));
    const std::string shown((std::istreambuf_iterator<char>(screen)), {});
    const std::string kept((std::istreambuf_iterator<char>(results)), {});
    EXPECT_EQ(Count_Of(shown, "     Main Menu "), 3); // at start, after option 5, after option 8
    EXPECT_EQ(Count_Of(shown, "  BNS:"), 517);
    EXPECT_EQ(Count_Of(kept, "Group Ordering Number (BNS):  587"), 2); // standard, then the typed setting
    EXPECT_EQ(shown.find("\x1b["), std::string::npos);                   // no clearing into a file

    // The same answers with CR line ends and behind a byte-order mark give the same results.
    { std::ofstream(dir.file("answers.txt"), std::ios::binary) << "\xEF\xBB\xBF" "1\r5\r65.489\ra,b,c;0,0,0\rd\r\r8\r\r0\r"; }
    ASSERT_EQ(std::system(go.c_str()), 0);
    std::ifstream again(dir.file("nereval_results.txt"));
    // Equality also shows that a second run replaces the results file: the first run's file is
    // still in the folder, and appending would have doubled the text.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), kept);

    // The variable is set for this one command only, and /dev/null ends the input at once.
    const std::string missing = "cd '" + dir.path().string() + "' && CORVALIN=/nonexistent '" NEREVAL_PROGRAM
                                "' < /dev/null > screen2.txt";
    const int status = std::system(missing.c_str());
    // The exit status has a meaning only if the program exited by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(NerevalBanner, SourceLinesComeFromTheCreditText) {
    const auto lines = Nereval::Banner_Lines("First source\n\n  Second source  \n");
    // Guards the indexing below, which goes up to 9.
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[1], " ----  MAGNETIC SPACE GROUPS INFORMATION ----");
    EXPECT_EQ(lines[6], "  First source");
    // Each source is indented by two blanks in front of its own leading ones; trailing blanks and
    // empty lines are dropped.
    EXPECT_EQ(lines[7], "    Second source");
    EXPECT_EQ(lines[9], "  Program written by XWV, QNF, November 2012");
    EXPECT_EQ(Nereval::Banner_Lines("").size(), 10u);
}

} // namespace
