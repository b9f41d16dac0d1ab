// The generic data file and the sequential-result file read into the generic graph.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plot/generic_graph.hpp"
#include "plot/quintaro_state.hpp"
#include "not_regular_files.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// std::getline drops the newline and adds no empty line after a final one, so "a\nb\n" gives two
// lines. An empty text gives an empty vector, the input behind the "No lines could be read" case.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Sample A has three points with errors and Sample B two points without, so one text covers curves
// of unequal length, a missing third column and different option words per block.
const std::string Two_Curves = R"(TITLE Cell volume of two samples
N_PLOTS 2
LEGEND_X T (K)
LEGEND_Y V (A**3)
PLOT_TYPE polyline
{/ Sample A
N_POINTS 3
10.0 150.2 0.1
20.0 150.4 0.1
30.0 150.9 0.2
errbar
legend
/}
{/ Sample B
marker
N_POINTS 2
10.0 149.0
30.0 149.6
/}
)";

// The graph lives as long as one test, so a second read() in the same test meets whatever the
// first one left in it. Tests about leftover state rely on this, while the error list starts empty
// on every read().
struct Gdf : ::testing::Test {
    Generic_Graph g;
    std::vector<std::string> errors;
    // The text arrives as a view, so it is copied into a string that stays valid after the call.
    // The lambda holds this and therefore belongs to its own fixture object.
    Generic_Error err = [this](std::string_view t) { errors.emplace_back(t); };
    int read(const std::string& text, std::string name = "t.gdf") {
        errors.clear();
        // The name is stored before the reading starts, which is what lets a refused file still be
        // checked for its name in GenFileName afterwards.
        g.GenFileName = name;
        return Read_GDF_Lines(g, split(text), name, err);
    }
    // An error holds the message, a newline and then the place. With no newline, find gives npos
    // and substr returns the whole text, so messages of a single line work too.
    std::string first_error() const { return errors.empty() ? "" : errors[0].substr(0, errors[0].find('\n')); }
};

TEST_F(Gdf, TwoCurveExampleFillsTheState) {
    // An ASSERT, because the expectations below index into data that exists only after a
    // successful reading. On failure the first reported error is printed with it.
    ASSERT_EQ(read(Two_Curves), 0) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(g.GenTitle, "Cell volume of two samples");
    EXPECT_EQ(g.GenLegendX, "T (K)");
    EXPECT_EQ(g.GenLegendY, "V (A**3)");
    // The plot type is held as a word cut to five letters, so "polyline" is compared as "polyl".
    EXPECT_EQ(g.GenPlotType, "polyl");
    EXPECT_EQ(g.GenNPlots, 2);
    // Two ways of counting meet here: the per-curve arrays start at 0, while x, y and e take the
    // point first and then the curve, both from 1. GenNPoints[1] is thus the length of the curve
    // read by g.y(2, 2).
    EXPECT_EQ(g.GenNPoints[0], 3);
    EXPECT_EQ(g.GenNPoints[1], 2);
    EXPECT_EQ(g.GenLegends[0], "Sample A");
    EXPECT_EQ(g.GenLegends[1], "Sample B");
    // Option words act on the block that holds them: errbar and legend stand in the first block,
    // marker in the second, and neither curve picks up the other's flags.
    EXPECT_TRUE(g.GenErrBar[0] && g.GenLegendOn[0] && !g.GenMarker[0]);
    EXPECT_TRUE(g.GenMarker[1] && !g.GenErrBar[1] && !g.GenScatter[1] && !g.GenLegendOn[1]);
    // The table is as long as the longest curve, here the larger of 3 and 2. The shorter curve's
    // unused places read as zero.
    ASSERT_EQ(g.rows, 3);
    EXPECT_FLOAT_EQ(g.x(3, 1), 30.0f);
    EXPECT_FLOAT_EQ(g.y(3, 1), 150.9f);
    EXPECT_FLOAT_EQ(g.e(3, 1), 0.2f);
    EXPECT_FLOAT_EQ(g.y(2, 2), 149.6f);
    // Sample B's lines have two numbers, and a missing third one counts as an error of zero.
    EXPECT_FLOAT_EQ(g.e(2, 2), 0.0f);
    EXPECT_FLOAT_EQ(g.x(3, 2), 0.0f); // beyond the short curve
}

TEST_F(Gdf, RefusalsGiveTheirMessageWithFileAndLineAndEmptyTheGraph) {
    struct Case { std::string text, message; int line; };
    const std::vector<Case> cases = {
        {"", "No lines could be read", 0},
        {"TITLE x\n{/ a\nN_POINTS 1\n1 2\n/}\n", "Error reading the number of Plots!", 0},
        {"N_PLOTS 2 3\n{/ a\nN_POINTS 1\n1 2\n/}\n", "Error reading the number of Plots!", 1},
        {"N_PLOTS 0\n{/ a\nN_POINTS 1\n1 2\n/}\n", "Number of plots to draw is zero!", 1},
        {"N_PLOTS 41\n{/ a\nN_POINTS 1\n1 2\n/}\n", "Plot information incompatible with the number of curves!", 1},
        // The second block has no closing marker: two complete blocks for three curves.
        {"N_PLOTS 3\n{/ a\nN_POINTS 1\n1 2\n/}\n{/ b\nN_POINTS 1\n1 2\n{/ c\nN_POINTS 1\n1 2\n/}\n",
         "Plot information incompatible with the number of curves!", 1},
        {"N_PLOTS 1\n{/ a\nN_POINTS 0\n/}\n", "Error reading the maximum points for curves!", 2},
        {"N_PLOTS 2\n{/ a\nN_POINTS 2\n1 2\n2 3\n/}\n{/ b\n1 2\n/}\n", "Error in the number of points for this data set", 7},
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1.5e 2.0\n2 3\n/}\n", "Error reading data! \"1.5e\" is not a number", 4},
        // a y that is no number is named (the point was x alone, y 0)
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1.5 2,0\n2 3\n/}\n", "Error reading data! \"2,0\" is not a number", 4},
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1.5 O.2 0.1\n2 3\n/}\n", "Error reading data! \"O.2\" is not a number", 4},
        // More points than lines before the closing marker: the marker is read as a point.
        {"N_PLOTS 1\n{/ a\nN_POINTS 3\n1 2\n2 3\n/}\n", "Error reading data! \"/}\" is not a number", 6},
        // Point lines beyond the end of the file.
        {"N_PLOTS 1\n{/ a\nN_POINTS 4\n1 2\n/}\n", "Error reading data!", 5},
        {"N_PLOTS 1\n{/ a\nN_POINTS 99999999\n1 2\n/}\n", "Error reading data!", 5},
        {"N_PLOTS 2\n{/ a\nN_POINTS -3\n/}\n{/ b\nN_POINTS 2\n1 1\n2 2\n/}\n", "Error in the number of points for this data set", 3},
        {"PLOT_TYPE piechart\nN_PLOTS 1\n{/ a\nN_POINTS 1\n1.0 xx lab\n/}\n", "Error reading data!", 5},
        // x, y or the error not finite (1e39 was an infinity, NaN and an infinity on a pie a point)
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1e39 2.0\n2 3\n/}\n", "Error reading data! \"1e39\" is beyond single precision", 4},
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1.5 2.0\n2 3 -1e39\n/}\n", "Error reading data! \"-1e39\" is beyond single precision", 5},
        {"N_PLOTS 1\n{/ a\nN_POINTS 2\n1.5 NaN\n2 3\n/}\n", "Error reading data! \"NaN\" is not a number", 4},
        {"PLOT_TYPE piechart\nN_PLOTS 1\n{/ a\nN_POINTS 1\n1.0 NaN lab\n/}\n", "Error reading data!", 5},
        {"PLOT_TYPE piechart\nN_PLOTS 1\n{/ a\nN_POINTS 1\n1e39 2 lab\n/}\n", "Error reading data!", 5},
    };
    for (const auto& c : cases) {
        // A type other than the default is set first, so that finding "polyl" after the refusal
        // proves a reset and not just an untouched field.
        g.GenPlotType = "histo";
        EXPECT_EQ(read(c.text, "dir/t.gdf"), 1) << c.text;
        // One refusal gives one report. This has to be an ASSERT since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(first_error(), c.message) << c.text;
        const std::string where = c.line > 0 ? "dir/t.gdf, line " + std::to_string(c.line) : "dir/t.gdf";
        // Takes what follows the first newline. Were there no newline, npos + 1 would wrap to 0
        // and the whole message would be compared, so a missing place makes the check fail.
        EXPECT_EQ(errors[0].substr(errors[0].find('\n') + 1), where) << c.text;
        // No partly read curves may remain: the number of curves and the table length are both
        // back at zero, even where the fault lies in the last data line.
        EXPECT_EQ(g.GenNPlots, 0);
        EXPECT_EQ(g.rows, 0);
        EXPECT_EQ(g.GenPlotType, "polyl");
        EXPECT_EQ(g.GenFileName, "dir/t.gdf"); // Reload retries
    }
}

TEST_F(Gdf, EdgeCasesOfLayoutAndKeywords) {
    // Indented blocks, a legend glued to the marker, comments after the numbers, a curve of no points,
    // options in any case, "scatterplot" counting as scatter, "markers" not as marker.
    const std::string text = "  N_PLOTS 2\n"
                             "   {/Sample A\n   N_POINTS 0\n   ScatterPlot\n   /}\n"
                             "\t{/ b\n N_POINTS 2\n 1.5 2.0 ! comment\n 2.5 3.0\n markers\n  ERRBAR\n /}\n";
    // The first curve has no points and is still accepted, because the second one has some. A file
    // whose single curve has N_POINTS 0 is refused in the test above.
    ASSERT_EQ(read(text), 0) << (errors.empty() ? "" : errors[0]);
    // The legend is what follows the first word of the opening line. In "{/Sample A" that first
    // word is "{/Sample", which leaves "A".
    EXPECT_EQ(g.GenLegends[0], "A");
    EXPECT_EQ(g.GenNPoints[0], 0);
    // The scatter option also switches the marker on: the block has no marker line, yet both flags
    // are set.
    EXPECT_TRUE(g.GenScatter[0] && g.GenMarker[0]);
    EXPECT_FALSE(g.GenMarker[1]);
    EXPECT_TRUE(g.GenErrBar[1]);
    EXPECT_FLOAT_EQ(g.x(1, 2), 1.5f);
    EXPECT_FLOAT_EQ(g.y(1, 2), 2.0f);
    EXPECT_EQ(g.rows, 2);

    // The plot type: the first five of the first seven letters, lower-cased.
    for (const auto& [word, type] : std::vector<std::pair<std::string, std::string>>{
             {"Pie", "pie"}, {"PieChart", "piech"}, {"HISTOGRAM", "histo"}, {"scatter", "scatt"}}) {
        // The third word "x" is a label for the pie types. The histogram and scatter rows read the
        // same line successfully, so a third word that is no number is not a fault there, unlike
        // one that is out of range.
        ASSERT_EQ(read("PLOT_TYPE " + word + "\nN_PLOTS 1\n{/ a\nN_POINTS 1\n1 2 x\n/}\n"), 0) << word;
        EXPECT_EQ(g.GenPlotType, type);
    }
    // A keyword is a line's first word: a block line holding "title" before the TITLE line, or a legend
    // naming N_POINTS, is no keyword line (they gave the title "curve" and the count 5).
    ASSERT_EQ(read("N_PLOTS 1\n{/ my Title curve\nN_POINTS 1\n1 2\n/}\nTITLE real\n"), 0);
    // The TITLE line stands after the closing marker of the last block, so header keywords are
    // looked for in the whole file and not just before the first curve.
    EXPECT_EQ(g.GenTitle, "real");
    ASSERT_EQ(read("N_PLOTS 1\n{/ a\nlegend of N_POINTS 5\nN_POINTS 1\n1 2\n/}\n"), 0);
    EXPECT_EQ(g.GenNPoints[0], 1);
    // "TITLES" must not match as a longer form of the keyword, while "title" in lower case must.
    // Were the prefix enough, the title would come from the first line.
    ASSERT_EQ(read("TITLES x\nN_PLOTS 1\n{/ a\nN_POINTS 1\n1 2\n/}\ntitle Lower case\n"), 0);
    EXPECT_EQ(g.GenTitle, "Lower case");
    // Lines are kept whole: a number beyond column 132 is read.
    ASSERT_EQ(read("N_PLOTS 1\n{/ a\nN_POINTS 1\n" + std::string(140, ' ') + "1 7\n/}\n"), 0);
    // The 140 blanks put the x value in column 141 and the y value in column 143, so a reader that
    // cut its lines would find an empty point line.
    EXPECT_FLOAT_EQ(g.y(1, 1), 7.0f);
}

TEST_F(Gdf, FlagsOfAnEarlierFileStayAndCountsBeyondTheCurvesAreCleared) {
    ASSERT_EQ(read(Two_Curves), 0);
    // The second file has one curve and no option words, so whatever flags are seen after it come
    // from the first file.
    ASSERT_EQ(read("N_PLOTS 1\n{/ only\nN_POINTS 1\n1 2\n/}\n"), 0);
    EXPECT_TRUE(g.GenErrBar[0] && g.GenLegendOn[0]);
    EXPECT_TRUE(g.GenMarker[1]);
    // Unlike the flags, the point count of the curve that is gone is zeroed, and the table shrinks
    // from 3 rows to 1.
    EXPECT_EQ(g.GenNPoints[1], 0);
    EXPECT_EQ(g.rows, 1);
    // Closing is what switches the leftover flags off and drops the stored lines.
    Close_Generic_File(g);
    EXPECT_FALSE(g.GenErrBar[0] || g.GenMarker[1]);
    EXPECT_TRUE(g.GenLines.empty());
}

TEST_F(Gdf, PieLabelsReplaceLegendsAndThoseBeyondTheFortiethAreDropped) {
    std::string text = "PLOT_TYPE piech\nN_PLOTS 1\n{/ curve\nN_POINTS 45\n";
    // Line i holds i, 2i and the label "s" followed by i, so the last one is "45 90 s45" and each
    // value can be told from its row.
    for (int i = 1; i <= 45; ++i) text += std::to_string(i) + " " + std::to_string(i * 2) + " s" + std::to_string(i) + "\n";
    text += "legend\n/}\n";
    ASSERT_EQ(read(text), 0) << (errors.empty() ? "" : errors[0]);
    // The limit of forty concerns the labels alone. All 45 points are kept, and the last still has
    // its y of 90.
    EXPECT_EQ(g.GenNPoints[0], 45);
    // The block's own legend "curve" is overwritten by the label of the first point, since a pie
    // needs one label per slice and not one per curve.
    EXPECT_EQ(g.GenLegends[0], "s1");
    EXPECT_EQ(g.GenLegends[39], "s40");
    EXPECT_FLOAT_EQ(g.y(45, 1), 90.0f);
}

TEST(GenericNames, ExtensionAndExportNameUseTheFileNameComponent) {
    // The extension is lower-cased and cut to the dot and three letters, so "data.gdfx" counts as
    // ".gdf". The dot in "/a.b/data" belongs to a folder and gives no extension.
    const std::vector<std::pair<std::string, std::string>> ext = {
        {"data.GDF", ".gdf"}, {"data.gdfx", ".gdf"}, {"data.txt", ".txt"}, {"run.seq", ".seq"},
        {"/a.b/data", ""}, {"data", ""}};
    for (const auto& [name, e] : ext) EXPECT_EQ(Generic_Extension(name), e) << name;
    const std::vector<std::pair<std::string, std::string>> ps = {
        {"result", "result.ps"}, {"result.eps", "result.ps"}, {"/tmp/x.y/result", "/tmp/x.y/result.ps"},
        {"/tmp/x.y/result.eps", "/tmp/x.y/result.ps"}};
    for (const auto& [name, out] : ps) EXPECT_EQ(Generic_Export_Name(name, "ps"), out) << name;
    // An existing extension is replaced even when it names another export format, so changing the
    // format does not give "r.ps.emf".
    EXPECT_EQ(Generic_Export_Name("r.ps", "emf"), "r.emf");
}

// A .seq file as the refinement program writes it: blocks of one or two phases.
std::string seq_block(int order, const std::string& temperature, float chi, float scale, float biso, int phases = 1,
                      const std::string& name = "yy") {
    std::ostringstream o;
    o << "NEW_REFINEMENT       " << name << order << "\nNUMPAR     2\nN_PATT     1\nNPHASE     " << phases << "\n";
    o << "PARVAL     " << order << "    " << temperature << "     1234\n";
    o << "GLOBAL_CHI_2       " << chi << "\n";
    for (int p = 1; p <= phases; ++p)
        o << "     " << p << "         R_Bragg(%):     " << 4.0 + order << "         0.5\n"
          << "     " << p << "   Unit_Cell_Volume:     " << 318.0 + order << "        0.02\n"
          << "     " << p << "    Weight_Fraction:     100.0         0.0\n";
    o << "     1      Scale_ph1_pat1     " << scale << "        0.001\n";
    o << "     2         Biso_Pb_ph1    " << biso << "         0.05\n";
    return o.str();
}

// These tests go through real files in a scratch folder, and the dialog is a callback that ticks
// quantities in the graph and fills the fields, returning true for OK and false for cancel.
struct Seq : ::testing::Test {
    testing::Scratch dir;
    Generic_Graph g;
    std::vector<std::string> errors;
    Generic_Error err = [this](std::string_view t) { errors.emplace_back(t); };
    // Ticks x quantity jx and the y quantities ys, with error bars on all of them.
    Seq_Dialog choose(int jx, std::vector<int> ys, int type = 1) {
        // Captures by value, because the returned callback outlives the arguments of choose().
        // Quantities are numbered from 1 and the selection arrays from 0, and an earlier y
        // selection is not cleared here.
        return [=](Generic_Graph& gg, Seq_Dialog_Fields& f) {
            std::fill(gg.seq.SeqXSel.begin(), gg.seq.SeqXSel.end(), 0);
            if (jx > 0) gg.seq.SeqXSel[static_cast<std::size_t>(jx - 1)] = 1;
            for (int j : ys) gg.seq.SeqYSel[static_cast<std::size_t>(j - 1)] = gg.seq.SeqErrSel[static_cast<std::size_t>(j - 1)] = 1;
            f.plot_type = type;
            return true;
        };
    }
};

TEST_F(Seq, QuantitiesAndCurvesOfThreeBlocks) {
    const auto file = dir.write("run.seq", seq_block(1, "295.3000", 2.5f, 1.5f, 0.25f) +
                                               seq_block(2, "0.0000", 3.5f, 1.6f, 0.35f) +
                                               seq_block(3, "0.00000", 4.5f, 1.7f, 0.45f));
    // Quantities 1 and 2 are the temperature and chi-square, 3 to 5 the phase's values, and 6 and
    // 7 the two parameters. The choice {2, 4, 7} thus asks for chi-square, cell volume and Biso,
    // in that order of curves.
    ASSERT_EQ(Read_SEQ_File(g, file, true, choose(1, {2, 4, 7}), err), 0) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(g.seq.SeqNBlocks, 3);
    EXPECT_EQ(g.seq.SeqNames, (std::vector<std::string>{"Temperature/File Order", "Global Chi**2", "R_Bragg(%)",
                                                        "Unit_Cell_Volume", "Weight_Fraction", "Scale_ph1_pat1",
                                                        "Biso_Pb_ph1"}));
    EXPECT_EQ(g.GenTitle, "yy1");
    EXPECT_EQ(g.GenPlotType, "polyl");
    ASSERT_EQ(g.GenNPlots, 3);
    // x: the temperature, the file order where it is "0.0000", and 0 for "0.00000".
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FLOAT_EQ(g.x(1, c), 295.3f);
        EXPECT_FLOAT_EQ(g.x(2, c), 2.0f);
        EXPECT_FLOAT_EQ(g.x(3, c), 0.0f);
    }
    EXPECT_FLOAT_EQ(g.y(2, 1), 3.5f);
    // Chi-square stands in the file without an error, so its error is zero although its error bars
    // are ticked.
    EXPECT_FLOAT_EQ(g.e(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(g.y(3, 2), 321.0f);
    EXPECT_FLOAT_EQ(g.e(3, 2), 0.02f);
    EXPECT_FLOAT_EQ(g.y(1, 3), 0.25f);
    EXPECT_FLOAT_EQ(g.e(1, 3), 0.05f);
    EXPECT_EQ(g.GenLegends[2], "Biso_Pb_ph1");
    EXPECT_TRUE(g.GenErrBar[0] && g.GenErrBar[2]);
    // The number of blocks is also entered as the point count of a curve far beyond the three
    // drawn ones.
    EXPECT_EQ(g.GenNPoints[39], 3);

    // Reload keeps the tables and the last choices; a histogram is chosen this time.
    Seq_Dialog seen = [&](Generic_Graph& gg, Seq_Dialog_Fields& f) {
        // The earlier choice of 2, 4 and 7 is already ticked when the dialog opens on a reload,
        // and the title is preset from the first block.
        EXPECT_EQ(gg.seq.SeqYSel, (std::vector<int>{0, 1, 0, 1, 0, 0, 1}));
        EXPECT_EQ(f.title, "yy1");
        f.plot_type = 2;
        return true;
    };
    ASSERT_EQ(Read_SEQ_File(g, file, false, seen, err), 0);
    EXPECT_EQ(g.GenPlotType, "histo");
    // A fresh reading starts again with quantity 1 as x and no curve.
    Seq_Dialog cancel = [&](Generic_Graph& gg, Seq_Dialog_Fields&) {
        EXPECT_EQ(gg.seq.SeqYSel, std::vector<int>(7, 0));
        EXPECT_EQ(gg.seq.SeqXSel[0], 1);
        return false;
    };
    // Cancel returns 1 just as a refusal does. The empty error list is what tells the two apart.
    EXPECT_EQ(Read_SEQ_File(g, file, true, cancel, err), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Seq, TwoPhasesOfferTheFirstPhaseAndFindTheParametersAfterAllPhaseLines) {
    const auto file = dir.write("two.seq", seq_block(1, "10.0", 1, 1.1f, 0.2f, 2) + seq_block(2, "20.0", 2, 1.2f, 0.3f, 2));
    ASSERT_EQ(Read_SEQ_File(g, file, true, choose(1, {7}), err), 0) << (errors.empty() ? "" : errors[0]);
    // Two phases still give 2 + 3 + 2 = 7 quantities and not 10, as the second phase's three
    // values are not offered. The reader must nevertheless step over those lines to reach the
    // parameters.
    EXPECT_EQ(g.seq.SeqNParam, 7);
    EXPECT_EQ(g.seq.SeqNames[5], "Scale_ph1_pat1");
    EXPECT_FLOAT_EQ(g.y(2, 1), 0.3f);
    EXPECT_FLOAT_EQ(g.x(2, 1), 20.0f);
}

TEST_F(Seq, RefusalsNameTheFileAndTheBlock) {
    const std::string good = seq_block(1, "10.0", 1, 1.1f, 0.2f);
    struct Case { std::string text, message; };
    std::string truncated = good + seq_block(2, "20.0", 2, 1.2f, 0.3f);
    truncated.resize(truncated.rfind("     2         Biso"));
    std::string bad_word = good + seq_block(2, "20.0", 2, 1.2f, 0.3f);
    // rfind picks the last occurrence, which is the Biso value of block 2. The first block stays
    // good, so the error must name block 2.
    bad_word.replace(bad_word.rfind("0.3"), 3, "abc");
    auto not_finite = [&](const std::string& value, const std::string& word) {
        std::string t = good + seq_block(2, "20.0", 2, 1.2f, 0.3f);
        t.replace(t.rfind(value), value.size(), word);
        return t;
    };
    const std::vector<Case> cases = {
        {"", "No lines could be read"},
        {"just text\n", "No Sequential Blocks was found!"},
        {"NEW_REFINEMENT a\nN_PATT 1\nNPHASE 1\n", "Error reading the number of Parameters!"},
        {"NEW_REFINEMENT a\nNUMPAR 1\nNPHASE 1\n", "Error reading the number of Patterns!"},
        {"NEW_REFINEMENT a\nNUMPAR 1\nN_PATT 1\nNPHASE 1 2\n", "Error reading the number of Phases!"},
        {"NEW_REFINEMENT a\nNUMPAR 1\nN_PATT 1\nNPHASE 1\nPARVAL 1 2\nGLOBAL_CHI_2 1\n 1 R: 2\n",
         "Error reading the Phase Parameters!"},
        {"NEW_REFINEMENT a\nNUMPAR 900000000\nN_PATT 1\nNPHASE 1\nPARVAL 1 2\nGLOBAL_CHI_2 1\n 1 R: 2 3\n 1 V: 2 3\n 1 W: 2 3\n",
         "Error reading the Plot Parameters!"},
        {truncated, "Error reading block 2 (line 22) of "},
        {bad_word, "Error reading block 2 (line 22) of "},
        {not_finite("0.3", "NaN"), "Error reading block 2 (line 22) of "},
        {not_finite("0.3", "1e39"), "Error reading block 2 (line 22) of "},
        {not_finite("20.0", "-Inf"), "Error reading block 2 (line "}, // the temperature, the x quantity
    };
    for (const auto& c : cases) {
        errors.clear();
        // A new graph for each case, so that no tables or choices of the case before can influence
        // the result.
        g = Generic_Graph{};
        const auto file = dir.write("bad.seq", c.text);
        // Quantities 1 and 7 are the ones spoiled in the rows with a bad temperature or Biso
        // value, so the faulty values belong to what is being plotted.
        EXPECT_EQ(Read_SEQ_File(g, file, true, choose(1, {2, 7}), err), 1) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].substr(0, c.message.size()), c.message) << c.text;
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        EXPECT_EQ(g.GenNPlots, 0);
    }
}

TEST_F(Seq, OkWithoutAnXQuantityIsRefusedAndAReloadAfterAFailedReadingReadsAfresh) {
    const auto file = dir.write("run.seq", seq_block(1, "10.0", 1, 1.1f, 0.2f));
    int shown = 0;
    Seq_Dialog dialog = [&](Generic_Graph& gg, Seq_Dialog_Fields&) {
        // The first showing leaves x without a tick and the second ticks quantity 2. OK without an
        // x therefore has to bring the dialog back instead of ending the reading.
        ++shown;
        std::fill(gg.seq.SeqXSel.begin(), gg.seq.SeqXSel.end(), 0);
        if (shown == 2) gg.seq.SeqXSel[1] = 1;
        gg.seq.SeqYSel[0] = 1;
        return true;
    };
    ASSERT_EQ(Read_SEQ_File(g, file, true, dialog, err), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"Select one quantity for the X axis"}));
    EXPECT_FLOAT_EQ(g.x(1, 1), 1.0f); // chi-square as x
    EXPECT_FLOAT_EQ(g.y(1, 1), 10.0f);

    Generic_Graph h;
    const auto none = dir.write("none.seq", "no blocks\n");
    EXPECT_EQ(Read_SEQ_File(h, none, true, dialog, err), 1);
    dir.write("none.seq", seq_block(1, "30.0", 1, 1.1f, 0.2f));
    // Set to 1 so that the next showing counts as the second and ticks an x at once.
    shown = 1;
    // The flag asks for a reload, but the failed reading left no tables to reuse. The value 30 can
    // only come from the file as rewritten above.
    EXPECT_EQ(Read_SEQ_File(h, none, false, dialog, err), 0);
    EXPECT_FLOAT_EQ(h.y(1, 1), 30.0f);
}

// A folder, a named pipe or /dev/zero in a graph file's place: refused at once with the reason.
TEST_F(Gdf, FilesThatAreNoRegularFilesAreRefusedUnread) {
    testing::Scratch dir;
    const auto places = Test_Support::Make_Not_Regular_Files(dir.dir, "gdf");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        errors.clear();
        EXPECT_EQ(Read_GDF_File(g, f.path, err), 1) << f.what;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "No lines could be read\n" + f.path + "\n" + f.reason());
        // This dialog would cancel, and that also returns 1, so the check of the message is what
        // proves that the file itself was refused.
        Seq_Dialog none = [](Generic_Graph&, Seq_Dialog_Fields&) { return false; };
        errors.clear();
        EXPECT_EQ(Read_SEQ_File(g, f.path, true, none, err), 1) << f.what;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "No lines could be read\n" + f.path + "\n" + f.reason());
    }
}

} // namespace
} // namespace quintaro
