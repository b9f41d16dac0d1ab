// The command line and the command file: names derived from the arguments, each command's effect and
// each command's message.
#include <gtest/gtest.h>

#include <sstream>

#include "fourier/command_file.hpp"
#include "fourier/fourier_driver.hpp"
#include "fourier_fixture.hpp"

using namespace Fourier;

namespace {

// Reads a command text as the constructor runs, leaving the state and the messages for the test to
// look at. The state points at the in and listing members beside it, so a Reader must stay where
// it was built: a copy would still point into the first one.
struct Reader {
    Fourier_State st;
    std::istringstream in;
    std::ostringstream listing;
    explicit Reader(const std::string& text) : in(text) {
        // Comes first, so that the streams and names below are set on top of the defaults.
        Init_Fourier_State(st);
        // Screen and Listing are one stream here, so a test finds a message in listing whichever
        // of the two it was sent to.
        st.Screen = &listing;
        st.Command_In = &in;
        st.Listing = &listing;
        st.Input_File = "job.inp";
        st.Refl_File = "job.fou";
        Read_Command_File(st);
    }
};

} // namespace

// The first argument gives the command file, with .inp added when it has no extension; without
// that extension it is the job code, from which the peaks, binary and reflections names are made.
// The second names the listing alone, and .fout is added only when it has no extension: "out"
// gives out.fout, "out.lst" stays.
TEST(CommandLine, NamesFollowTheArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string input, output, job, peaks, bin, refl;
    } cases[] = {
        {{"abc"}, "abc.inp", "abc.fout", "abc", "abc.pks", "abc.bin", "abc.fou"},
        {{"abc.txt", "out"}, "abc.txt", "out.fout", "abc", "abc.pks", "abc.bin", "abc.fou"},
        {{"abc.txt", "out.lst"}, "abc.txt", "out.lst", "abc", "abc.pks", "abc.bin", "abc.fou"},
        // only the last component's extension goes: every file beside the command file
        {{"run.1/abc"}, "run.1/abc.inp", "run.1/abc.fout", "run.1/abc", "run.1/abc.pks", "run.1/abc.bin", "run.1/abc.fou"},
        {{"./abc.inp", "r1"}, "./abc.inp", "r1.fout", "./abc", "./abc.pks", "./abc.bin", "./abc.fou"},
        {{"v1.2/abc.inp"}, "v1.2/abc.inp", "v1.2/abc.fout", "v1.2/abc", "v1.2/abc.pks", "v1.2/abc.bin", "v1.2/abc.fou"},
        {{"../x/abc"}, "../x/abc.inp", "../x/abc.fout", "../x/abc", "../x/abc.pks", "../x/abc.bin", "../x/abc.fou"},
        {{"abc.v2.inp", "d.1/out"}, "abc.v2.inp", "d.1/out.fout", "abc.v2", "abc.v2.pks", "abc.v2.bin", "abc.v2.fou"},
    };
    // Each case starts from a fresh state, so no name is carried over from the case before.
    for (const auto& c : cases) {
        Fourier_State st;
        Init_Fourier_State(st);
        Read_Command_Line(st, c.args);
        EXPECT_FALSE(st.Run_Failed);
        EXPECT_EQ(st.Input_File, c.input);
        EXPECT_EQ(st.Output_File, c.output);
        EXPECT_EQ(st.Job_Code, c.job);
        EXPECT_EQ(st.Peaks_File, c.peaks);
        EXPECT_EQ(st.Bin_File, c.bin);
        EXPECT_EQ(st.Refl_File, c.refl);
    }
}

// Each of these runs returns 1. They differ in what reaches the screen: a message for wrong
// arguments or a missing file, none for a blank answer.
TEST(CommandLine, FailuresEndTheRunWithItsLogOnTheScreen) {
    fourier_test::Job job("cmdline");
    // Three arguments are one more than the command line takes.
    EXPECT_EQ(job.run({"a", "b", "c"}), 1);
    EXPECT_NE(job.screen.str().find(" => Message Error: Wrong arguments in command line"), std::string::npos);
    // The closing lines of Write_Run_End are looked for on the screen.
    EXPECT_NE(job.screen.str().find("Fourier Program finished in Error"), std::string::npos);

    fourier_test::Job missing("cmdmissing");
    EXPECT_EQ(missing.run({"nothere"}), 1);
    EXPECT_NE(missing.screen.str().find(" => Message Error: Input Control File does not exist"), std::string::npos);
    // The run ends before its listing is created, so a mistyped name leaves no stray file behind.
    EXPECT_FALSE(missing.exists("nothere.fout"));

    // A blank argument and a blank answer to the prompt end the run without a message.
    fourier_test::Job blank("cmdblank");
    EXPECT_EQ(blank.run({" "}), 1);
    EXPECT_EQ(blank.screen.str().find("Message Error"), std::string::npos);
    fourier_test::Job prompt("cmdprompt");
    // No argument brings up the prompt, and the second parameter is what is typed in answer: an
    // empty line.
    EXPECT_EQ(prompt.run({}, "\n"), 1);
    EXPECT_NE(prompt.screen.str().find(" Input Data File (.inp): "), std::string::npos);
}

// One text sets many commands together, so it also shows that none of them undoes another. The
// bogus line after "end" would fail the run if it were read.
TEST(CommandFile, CommandsFillTheState) {
    Reader r("! comment\n"
             "   TITLE Mixed Case Title\n"
             "Cell 10 11 12 90 100 90\n"
             "spgr p 1 21/c 1  extra\n"
             "atom Fe1 0.1 0.2 0.3\n"
             "atom O2 0.25 0.25 0.25 0.5\n"
             "atom O3 0.1 0.1 0.1 0.5 7\n"
             "four fobs msf sflist\n"
             "tran matr 1 0 0\n0 1 0\n0 0 1\n"
             "refl sran 0.6 0.1\n"
             "refl sigm 3\n"
             "grid 10 20 30\n"
             "form h k l fo sfo\n"
             "file bin mymap\n"
             "scan 7\n"
             "list dist 2.6 0.6\n"
             "list atom\n"
             "f000 100 2\n"
             "end\n"
             "bogus line after the end\n");
    const auto& st = r.st;
    EXPECT_FALSE(st.Run_Failed) << r.listing.str();
    // The title is stored in lower case, with the blanks before the command and the original
    // capitals gone.
    EXPECT_EQ(st.Title, "mixed case title");
    EXPECT_FLOAT_EQ(st.Cell.Lengths[1], 11.0f);
    // The symbol is kept in a field of 20 characters filled with blanks, hence the trim in the
    // next check.
    EXPECT_EQ(st.Spg_Symbol.size(), 20u);
    EXPECT_EQ(Tessera::trim(st.Spg_Symbol), "P 1 21/C 1");
    EXPECT_EQ(st.SpaceGroup.Number, 14);
    ASSERT_EQ(st.Atoms.N_Atoms, 3);
    // The symbol comes from the label Fe1 with its digit dropped.
    EXPECT_EQ(st.Atoms.Atoms[0].Chem_Symbol.trimmed(), "Fe");
    EXPECT_FLOAT_EQ(st.Atoms.Atoms[0].Occ, 1.0f); // general position of P 1 21/c 1: 4/4
    // This atom lies on a general position too, where the site fraction would be 1, so the 0.5 can
    // only be the fourth number of its line.
    EXPECT_FLOAT_EQ(st.Atoms.Atoms[1].Occ, 0.5f);
    EXPECT_EQ(st.Atoms.Atoms[2].Occ, 1.0f);        // five numbers: occupancy 0, made the site fraction
    EXPECT_TRUE(st.Msf_Data && st.Sflist_Data && !st.Mem_Map);
    // The matrix starts on the command's line and runs over the next two; its last element shows
    // that both were read as rows and not as commands.
    EXPECT_FLOAT_EQ(st.U_Matrix[2][2], 1.0f);
    // The line gives 0.6 before 0.1: the limits are put in order, whichever is written first.
    EXPECT_FLOAT_EQ(st.S_Min, 0.1f);
    EXPECT_FLOAT_EQ(st.S_Max, 0.6f);
    EXPECT_FLOAT_EQ(st.Sigma_Cut, 3.0f);
    // Reading keeps the grid as typed. Set_Ranges_And_Grid rounds it up later, to 16 32 32 here if
    // it exceeds twice the largest indices.
    EXPECT_EQ(st.Grid, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(st.Col_H, 1);
    // Columns count from 1 in the order of the form line, so sfo, the fifth word, gives 5. A
    // quantity the form does not name keeps 0, which Read_Reflections takes as not present.
    EXPECT_EQ(st.Col_Sf, 5);
    EXPECT_EQ(st.Col_Fc, 0);
    EXPECT_EQ(st.Bin_File, "mymap.bin");
    EXPECT_EQ(st.Num_Peaks, 7);
    // "list dist" and "list atom" stand on separate lines and add up: 2 + 1 = 3.
    EXPECT_EQ(st.List_Mode, 3);
    // As with sran, the larger distance comes first in the line and still ends up as the maximum.
    EXPECT_FLOAT_EQ(st.Dist_Min, 0.6f);
    EXPECT_FLOAT_EQ(st.Dist_Max, 2.6f);
    EXPECT_FLOAT_EQ(st.F000_Value, 100.0f);
    EXPECT_FLOAT_EQ(st.Scale, 2.0f);
}

// Each text holds one bad command, and its message is compared from the start only: what the
// program writes after the expected words is not checked. A new case needs just enough of the
// message to tell it from its neighbours.
TEST(CommandFile, EachBadCommandGivesItsMessage) {
    struct Case {
        std::string text, message;
    } cases[] = {
        {"ending\n", "Unknown command name: endi"},
        {"cell 1 2 3\n", "Cell Parameters in Input File"},
        {"cell 6.5 6.5 5.2.0 90 90 120\n", "Cell Parameters in Input File: \"5.2.0\" is not a number"},
        {"f000 1 2 3\n", "F000 Parameters in Input File"},
        {"atom 12 0 0 0\n", "Name of the atom not found"},
        {"atom Fe 0 0\n", "Coordinates of the atom are wrong"},
        {"four xyz\n", "Fourier Synthesis Type Wrong"},
        {"four patt fo\n", "Patterson type wrong: write patt fosq (F_obs squared) or patt fcsq (F_calc squared)"},
        {"four patt\n", "Patterson type wrong: write patt fosq (F_obs squared) or patt fcsq (F_calc squared)"},
        {"four fobs mem NoSuchFile.mem\n", "File with Maximum Entropy Density doesn't exist!"},
        {"tran matr 1 2\n", "In U transformation matrix"},
        {"tran matr\n1 0 0\n0 1\n", "Invalid format for transformation U matrix"},
        {"tran matr\n1 0 0\n", "Reading the Matrix..."},
        {"refl sran 1\n", "You must write the values for (Smax-Smin) range"},
        {"refl smax\n", "Write the value for Smax"},
        {"refl smin 1 2\n", "Write the value for Smin"},
        {"refl sigm\n", "Write the value for Sigma"},
        {"refl what 1\n", "In reflections limits"},
        {"grid 8 8\n", "In Grid values"},
        {"form\n", "You are using an incorrect format for reading data..."},
        {"form h k l si\n", "In the format instructions"},
        {"file xyz a\n", "In File command..."},
        {"file fou /no/such/file.fou\n", "Opening the HKL - F's Data File: /no/such/file.fou"},
        // a quoted name is the file's whole name, blanks and all
        {"file fou \"/no/such dir/my job.fou\" x\n", "Opening the HKL - F's Data File: /no/such dir/my job.fou - does not"},
        {"file fou \"/no/such dir/my job.fou\n", "In File command...: the file name's quote is not closed"},
        {"file fou\n", "Opening the HKL - F's Data File: job.fou"},
        {"file atom\n", "In File command...: no atoms file name"},
        {"atom O 0 0 0\nfile atom x.atm\n", "Atom command incompatible with atoms file"},
        {"file atom /no/such.atm\n", "Opening the ATM Data File: /no/such.atm"},
        {"scan\n", "You need indicate the number of peaks to found..."},
        {"list dist 2\n", "In List Dist values"},
        {"list what\n", "In List command..."},
        // a word after the numbers, or one of them mistyped, is named (lower-cased, the line follows as
        // written); the line was taken as read before
        {"cell 5 5 5 90 90 90 x\n", "Cell Parameters in Input File: \"x\" is not a number"},
        {"cell 5 5 5 90 90 1e39\n", "Cell Parameters in Input File: \"1e39\" is beyond single precision"},
        {"grid 8 8 8O\n", "In Grid values: \"8o\" is not a number"},
        {"grid 8 8 8 x\n", "In Grid values: \"x\" is not a number"},
        {"scan 2O\n", "You need indicate the number of peaks to found...: \"2o\" is not a number"},
        {"refl smax O.5\n", "Write the value for Smax: \"o.5\" is not a number"},
        {"refl sran 0.1 0.6 O\n", "You must write the values for (Smax-Smin) range: \"o\" is not a number"},
        {"spgr X 99 q\n", ""},
    };
    for (const auto& c : cases) {
        // This case needs the file to end inside the matrix. The grid line added to the others
        // would be taken as its second row, and the run would not end on this message.
        const bool at_end = c.message == "Reading the Matrix...";
        // The grid line is a sound command placed after the bad one. If reading went on, it would
        // set Grid_Given, so the 0 expected below shows that the first failure stops it.
        Reader r("titl t\n" + c.text + (at_end ? "" : "grid 8 8 8\n"));
        EXPECT_TRUE(r.st.Run_Failed) << c.text;
        EXPECT_EQ(r.st.Grid_Given, 0) << c.text << ": the reading goes on after a failure";
        const std::string out = r.listing.str();
        EXPECT_NE(out.find(" => Message Error: " + c.message), std::string::npos) << c.text << "\n" << out;
        EXPECT_NE(out.find("In job.inp, line "), std::string::npos) << out;
    }
}

// Inputs at the edge of what is accepted: no command at all, a file name with capitals, a single
// limit, a title without text and a long atom list.
TEST(CommandFile, EdgeCasesOfThePart) {
    // A file without commands is no error for the reader; it is Check_Input_Data that asks for the
    // cell and the space group.
    Reader empty("! only comments\n\n   \n");
    EXPECT_FALSE(empty.st.Run_Failed);
    EXPECT_EQ(empty.st.Cell_Given, 0);

    // The command asks that the file exist, so one from the test data serves. Unlike the title,
    // its path must not be lower-cased, or it would not be found where names are case-sensitive.
    Reader mem_case("four fobs mem " + fourier_test::data_file("acentric.fou") + "\n");
    EXPECT_FALSE(mem_case.st.Run_Failed) << mem_case.listing.str();
    EXPECT_TRUE(mem_case.st.Mem_Map);
    EXPECT_EQ(mem_case.st.Mem_File, fourier_test::data_file("acentric.fou")); // case kept

    Reader smax("refl smax 0.5\n");
    // With smax alone the lower limit stays 0; Set_Ranges_And_Grid later raises it to the smallest
    // value among the reflections.
    EXPECT_FLOAT_EQ(smax.st.S_Min, 0.0f);
    EXPECT_FLOAT_EQ(smax.st.S_Max, 0.5f);

    Reader title("titl\n");
    EXPECT_EQ(title.st.Title, " !****  Fourier Maps Calculations Program ****!");

    // No limit on atoms: a thousand atom lines are all kept, without a warning.
    std::string many = "spgr P 1\n";
    // The labels run from C0 to C99 and then repeat, ten atoms to each, so the count of 1000 also
    // shows that equal labels are not merged.
    for (int i = 0; i < 1000; ++i) many += "atom C" + std::to_string(i % 100) + " 0.1 0.2 0.3\n";
    Reader big(many);
    EXPECT_EQ(big.st.Atoms.N_Atoms, 1000);
    // Messages carry the "=>" mark, so its absence means that nothing was reported.
    EXPECT_EQ(big.listing.str().find("=>"), std::string::npos);
}

// A symbol is read whole: the 16-character Hall symbols of P 32 1 2 and P 64 2 2 keep their screw axes.
TEST(CommandFile, LongHallSymbolReadWhole) {
    // The number tells whether the symbol arrived whole: 181 is P 64 2 2, while its neighbour P 62
    // 2 2 is 180. "P 64 2c (0 0 -1)" has 16 characters, and the shift in brackets stands at the
    // end, where a shorter field would cut it. The third symbol adds a leading minus sign.
    for (const auto& [line, number] : {std::pair{"spgr P 64 2c (0 0 -1)\n", 181}, std::pair{"spgr P 32 2c (0 0 -1)\n", 153},
                                       std::pair{"spgr -P 2ybc\n", 14}}) {
        Reader r(std::string("cell 5 5 7 90 90 120\n") + line + "end\n");
        EXPECT_EQ(r.st.SpaceGroup.Number, number) << line << r.listing.str();
        EXPECT_EQ(r.st.Spgr_Given, 1) << line;
    }
}

// A command and each of its choices by the one keyword matcher: the name or the name cut to four letters
// or more, any case (crvk writes "Titl", "Fourier Fobs msf"); a word that runs on past a name ("scanx",
// "scanning") or a choice mistyped is refused with its line, never taken for the command it begins with.
TEST(CommandFile, CommandsAndTheirChoicesByTheOneMatcher) {
    // The values expected after a text that is accepted. A peaks value of -1 means that the text
    // has no scan command and Num_Peaks is not compared.
    struct Taken {
        std::string text;
        int synthesis, peaks, list;
        bool msf, sflist;
    } taken[] = {
        {"title t\nfour fcal\nscan 3\n", 2, 3, 0, false, false},
        {"Titl t\nFourier Fobs msf\nScan 4\nList dist\n", 1, 4, 2, true, false},
        {"TITLE t\nfour fobs sflist msf\nlist atoms\nlist distances\n", 1, -1, 3, true, true},
        {"four difference\n", 3, -1, 0, false, false},
        {"fourier patterson fcsq\n", 5, -1, 0, false, false},
        {"four Patt FOSQ\n", 4, -1, 0, false, false},
    };
    for (const auto& c : taken) {
        Reader r(c.text);
        EXPECT_FALSE(r.st.Run_Failed) << c.text << r.listing.str();
        // The expected types are 1 for fobs, 2 for fcal, 3 for difference, 4 for patt fosq and 5
        // for patt fcsq. Search_Peaks takes 4 and 5 as Pattersons, so these numbers must keep
        // their meaning.
        EXPECT_EQ(r.st.Synthesis_Type, c.synthesis) << c.text;
        if (c.peaks >= 0) EXPECT_EQ(r.st.Num_Peaks, c.peaks) << c.text;
        // A text without a list command gives 0, "List dist" alone 2, and atoms with distances 3.
        EXPECT_EQ(r.st.List_Mode, c.list) << c.text;
        EXPECT_EQ(r.st.Msf_Data, c.msf) << c.text;
        EXPECT_EQ(r.st.Sflist_Data, c.sflist) << c.text;
    }
    // Words that begin like a known name or come close to one, each with the start of its message.
    // The checks show a suggestion for scanx, sacn and titlex; for "scanning" only the name itself
    // is compared.
    struct Refused {
        std::string text, message;
    } refused[] = {
        {"scanx 6\n", "Unknown command name: scanx (scan mistyped?)"},
        {"scanning 6\n", "Unknown command name: scanning"},
        {"sacn 6\n", "Unknown command name: sacn (scan mistyped?)"},
        {"titlex t\n", "Unknown command name: titlex (title mistyped?)"},
        {"four fobsx\n", "Fourier Synthesis Type Wrong"},
        {"four fobs msff\n", "Fourier Synthesis Type Wrong: \"msff\" is none of msf, sflist, mem"},
        {"four patt fosqx\n", "Patterson type wrong"},
        {"tran matx\n", "In U transformation matrix: \"matx\" is not matr"},
        {"refl smaxx 0.5\n", "In reflections limits"},
        {"list distx\n", "In List command..."},
        {"file bins\n", "In File command..."},
        {"form h k l fx\n", "In the format instructions"},
    };
    for (const auto& c : refused) {
        Reader r("titl t\n" + c.text);
        EXPECT_TRUE(r.st.Run_Failed) << c.text;
        const std::string out = r.listing.str();
        EXPECT_NE(out.find(" => Message Error: " + c.message), std::string::npos) << c.text << "\n" << out;
        EXPECT_NE(out.find("In job.inp, line 2"), std::string::npos) << out;
    }
}
