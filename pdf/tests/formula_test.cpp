// The chemical-formula parser and the fatal exit.
#include "pdf/formula.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

struct Parsed {
    std::vector<std::string> symbols;
    std::vector<float> counts;
    // A -1 left here shows that the parser did not set the number, which differs from a count of
    // 0.
    int n = -1, distinct = -1;
    pdf::Formula_Status status;
    std::string out;
};

Parsed parse(const std::string& formula, int capacity = 20) {
    Parsed p;
    p.symbols.assign(static_cast<std::size_t>(capacity), "??");
    p.counts.assign(static_cast<std::size_t>(capacity), -1.0f);
    std::ostringstream out;
    p.status = pdf::Parse_Formula(formula, p.symbols, p.counts, out, &p.n, &p.distinct);
    p.out = out.str();
    return p;
}

TEST(PdfFormula, Examples) {
    struct Case { const char* formula; std::vector<std::pair<const char*, float>> entries; int distinct; };
    // Entries follow the order of the formula and are not merged: CH3COOH gives six, of three
    // distinct elements. A bracket multiplies its counts, so (PO4)2 gives P 2 and O 4 * 2 = 8.
    // Case tells CL from Cl, and a blank inside ends the formula.
    const Case cases[] = {
        {"Ca(OH)2", {{"Ca", 1}, {"O ", 2}, {"H ", 2}}, 3},
        {"(OH)2", {{"O ", 2}, {"H ", 2}}, 2},
        {"Mg3(PO4)2", {{"Mg", 3}, {"P ", 2}, {"O ", 8}}, 3},
        {"CH3COOH", {{"C ", 1}, {"H ", 3}, {"C ", 1}, {"O ", 1}, {"O ", 1}, {"H ", 1}}, 3},
        {"Fe2.5O4", {{"Fe", 2.5f}, {"O ", 4}}, 2},
        {"NaCl", {{"Na", 1}, {"Cl", 1}}, 2},
        {"CL", {{"C ", 1}, {"L ", 1}}, 2},
        {"Ca(OH)2 H2O", {{"Ca", 1}, {"O ", 2}, {"H ", 2}}, 3},
        {"   ", {}, 0},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.formula);
        EXPECT_EQ(p.status, pdf::Formula_Status::Ok) << c.formula;
        ASSERT_EQ(p.n, static_cast<int>(c.entries.size())) << c.formula;
        EXPECT_EQ(p.distinct, c.distinct) << c.formula;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(p.symbols[i], c.entries[i].first) << c.formula << " entry " << i;
            EXPECT_FLOAT_EQ(p.counts[i], c.entries[i].second) << c.formula << " entry " << i;
        }
        EXPECT_EQ(p.out, "") << c.formula;
    }
}

TEST(PdfFormula, CapacityAndInvalidFormulas) {
    // 21 bracket words with capacity 20: the too-long line, nothing changed.
    std::string many;
    // Ten groups give two words each, H and 2, and the last group gives one. The limit applies to
    // words here, as only 11 elements are named.
    for (int i = 0; i < 10; ++i) many += "(H)2";
    many += "(H)";
    Parsed p = parse(many);
    EXPECT_EQ(p.status, pdf::Formula_Status::Too_Long);
    EXPECT_EQ(p.out, " Formula is too long! Limited to  20 elements\n");
    EXPECT_EQ(p.n, -1);
    EXPECT_EQ(p.symbols[0], "??");
    // Capacity 1: decoding stops before the count.
    p = parse("C6", 1);
    EXPECT_EQ(p.n, 1);
    EXPECT_EQ(p.symbols[0], "C ");
    EXPECT_EQ(p.counts[0], 1.0f);
    // Words that each fit but together pass the capacity.
    p = parse("(HO)(HO)", 3);
    EXPECT_EQ(p.status, pdf::Formula_Status::Too_Long);
    EXPECT_EQ(p.symbols[2], "??");
    for (const char* bad : {"(NH4)2SO4", "H1.2.3", "2H"}) {
        p = parse(bad);
        EXPECT_EQ(p.status, pdf::Formula_Status::Invalid) << bad;
        EXPECT_EQ(p.out, std::string(" Invalid chemical formula: ") + bad + "\n");
        // An invalid formula sets the count to 0, where the too long one above left it at -1.
        EXPECT_EQ(p.n, 0) << bad;
        EXPECT_EQ(p.symbols[0], "??") << bad;
    }
}

TEST(PdfFormula, ElementSequence) {
    std::vector<std::string> s(4, "??");
    std::vector<float> c(4, 0.0f);
    std::ostringstream out;
    int n = -1;
    std::string text = "H2O  ";
    EXPECT_EQ(pdf::Parse_Element_Sequence(text, s, c, n, out), pdf::Formula_Status::Ok);
    EXPECT_EQ(n, 2);
    // The text is consumed in place and keeps its length of 5, now all blank.
    EXPECT_EQ(text, "     ");
    EXPECT_EQ(c[0], 2.0f);
    std::vector<std::string> s1(1, "??");
    text = "C6";
    pdf::Parse_Element_Sequence(text, s1, c, n, out);
    // The one slot is full after C, so the unread 6 moves to the front and shows where decoding
    // stopped.
    EXPECT_EQ(text, "6 ");
    text = "3Fe";
    EXPECT_EQ(pdf::Parse_Element_Sequence(text, s, c, n, out), pdf::Formula_Status::Invalid);
    EXPECT_EQ(n, 0);
    // The stream is shared by the three calls, so this also shows that the first two printed
    // nothing.
    EXPECT_EQ(out.str(), " Invalid chemical formula: 3Fe\n");
}

TEST(PdfFormula, FatalExit) {
    std::ostringstream out;
    std::istringstream in(""); // end of input: no wait
    try {
        pdf::Stop_Program_Message("bad input   ", out, in);
        // Reached only if the call returns; the stop has to arrive as an exception that carries
        // the exit status.
        FAIL() << "returned";
    } catch (const pdf::Program_Stop& stop) {
        EXPECT_EQ(stop.Status, 1);
        EXPECT_STREQ(stop.what(), "bad input");
    }
    EXPECT_EQ(out.str(), "\n => bad input\n => Program terminated! \n\n => Press <enter> to finish \n");
}

} // namespace
