// The description writer and the short listings on synthetic data-base groups; expected lines are
// built from the listing rules (field widths and texts), not taken from a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "magnetic/magnetic_group_description.hpp"
#include "magnetic/magnetic_group_listings.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Database;

namespace {

// Group 30: five operators, a centred lattice, a general site and a fixed point.
const char* five_ops_group =
    "30 1 \"30.1\" \"Pfive\" 30 1 30 \"30.1.30\" \"Pfive\"\n"
    "1\n"
    "5\n"
    "1 0 0 0 1 1 2 0 0 1 2 1 3 1 0 0 2 -1 4 0 1 1 2 1 25 0 0 0 1 -1\n"
    "4\n"
    "1 0 0 1 0 1 0 1 0 0 1 1 1 1 0 2\n"
    "2\n"
    "1 1 \"b\"\n"
    "0 0 0 1 1 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0 1\n"
    "1 1 \"a\"\n"
    "0 0 0 1 0 0 0 0 0 0 0 0 0 1 0 0 0 1 0 0 0 1\n";

// Group 900: a hexagonal-family group (BNS space group 150) using hexagonal point operator 2.
const char* hexagonal_group =
    "150 22 \"150.22\" \"P321\" 150 1 900 \"150.1.900\" \"P321\"\n"
    "1\n"
    "2\n"
    "1 0 0 0 1 1 2 0 0 0 1 1\n"
    "3\n"
    "1 0 0 1 0 1 0 1 0 0 1 1\n"
    "0\n";

// Right-aligns s in n columns. The comparison comes before the subtraction because size_t is
// unsigned: a text longer than n would otherwise wrap to a huge count of blanks. Such a text is
// returned whole, not cut. For example r("(1|0,0,0)", 25) puts 16 blanks before the 9 characters.
std::string r(const std::string& s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }
// Left-aligned counterpart of r with the same guard: short texts are filled with blanks on the
// right, longer ones pass through uncut.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n > s.size() ? n - s.size() : 0, ' '); }

// Splits on newlines the way getline does: a final newline adds no empty element, and a last piece
// without a newline is still returned. Comparisons through this helper therefore cannot tell
// whether the text ended in a newline. Empty text gives an empty vector, on which back() must not
// be called.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
// Needs equality over the whole line, trailing blanks included, which is why many expected strings
// end in two blanks.
bool has_line(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}
// Matches a part anywhere in the raw text, so unlike has_line it can include the newline or search
// binary output with zero bytes.
bool has_text(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The data base is global state, loaded once for the suite and read by all the tests here. Tests
// may write to their own streams and to Mxmymz_Op, but a test that reloaded or freed the data base
// would affect those that run after it.
class MagDbWriters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new Synthetic_Db::Install_Dir("writers");
        // The directory contents must exist before Read_Magnetic_Database runs. The callback is
        // asked for the record text of group g. Numbers outside the switch return an empty string
        // and leave the group to the helper; ShortTextListing expects group 1 to come out as P1
        // with one operator.
        dir_->write(Synthetic_Db::file_text([](int g) -> std::string {
            switch (g) {
            case 5: return Synthetic_Db::grey_group;
            case 30: return five_ops_group;
            case 20: return Synthetic_Db::empty_group;
            case 100: return Synthetic_Db::type4_group;
            case 900: return hexagonal_group;
            default: return "";
            }
        }));
        Read_Magnetic_Database();
    }
    static void TearDownTestSuite() {
        Free_Magnetic_Database();
        delete dir_;
    }
    // Runs before each test. A failed load stops the test here, since a fatal failure in SetUp
    // skips the body. Mxmymz_Op is global and NoUnitWritesLinePieces turns it on, so resetting it
    // here keeps the results independent of test order.
    void SetUp() override {
        ASSERT_FALSE(Err_Mag_Db) << Err_Mag_Db_Mess.trimmed();
        Mxmymz_Op = false;
    }
    // Static because the suite-level functions have no fixture object; it is null until
    // SetUpTestSuite has run.
    static inline Synthetic_Db::Install_Dir* dir_ = nullptr;
};

// Compares the complete output, so an extra, missing or reordered line fails here even where the
// has_line checks of the other tests would not notice.
TEST_F(MagDbWriters, TypeOneGroupWithUnit) {
    std::ostringstream unit, console;
    write_magnetic_data(30, console, &unit);
    // With a unit given, the description goes there and the console stays empty; without one, as
    // in the next test, the console receives it.
    EXPECT_EQ(console.str(), "");
    // The stored numbers map straight to these texts. The operator entry 3 1 0 0 2 -1 is point
    // operator 3, translation (1,0,0)/2 and time sign -1, hence (2y|1/2,0,0)' with the prime for
    // the minus sign. The lattice entry 1 1 0 2 is (1,1,0)/2, printed both as ( 1/2, 1/2,0) and as
    // decimals. Site a has an all-zero position matrix, so its coordinates are the constants
    // 0,0,0.
    const std::vector<std::string> expected{
        " ",
        "",
        " Group Ordering Number (BNS):   30",
        "         Magnetic Group type:    1",
        "      Magnetic Group Symbols: " + pad("BNS:30.1         Pfive", 34) + pad(" OG:30.1.30      Pfive", 34),
        "",
        "   ------------------------- ",
        "   Common BNS-OG Description ",
        "   ------------------------- ",
        "",
        "   Number of operators:   5",
        "   #  1: " + r("(1|0,0,0)", 25) + "   #  2: " + r("(2x|0,0,1/2)", 25) + "   #  3: " +
            r("(2y|1/2,0,0)'", 25) + "   #  4: " + r("(2z|0,1/2,1/2)", 25) + "  ",
        "   #  5: " + r("(-1|0,0,0)'", 25) + "  ",
        "  Number of lattice translations:   4",
        "   #  1: " + r("( 1,0,0)", 20) + "      1.0000  0.0000  0.0000",
        "   #  2: " + r("(0, 1,0)", 20) + "      0.0000  1.0000  0.0000",
        "   #  3: " + r("(0,0, 1)", 20) + "      0.0000  0.0000  1.0000",
        "   #  4: " + r("( 1/2, 1/2,0)", 20) + "      0.5000  0.5000  0.0000",
        "  ",
        "  Number of Wyckoff positions:   2",
        "  ",
        "   Wyckoff site #  1:    1   1b",
        "   #  1: (x,y,z;u,v,w)",
        "  ",
        "   Wyckoff site #  2:    1   1a",
        "   #  1: (0,0,0;u,v,w)",
    };
    EXPECT_EQ(lines_of(unit.str()), expected);
}

TEST_F(MagDbWriters, NoUnitWritesLinePieces) {
    std::ostringstream console;
    // Switches positions from the (x,y,z;u,v,w) form to x,y,z mx,my,mz followed by a sign. SetUp
    // switches it back before the next test.
    Mxmymz_Op = true;
    write_magnetic_data(30, console);
    const auto lines = lines_of(console.str());
    // Five operators: four on a line, the fifth ended by the next write; translations four to a line.
    EXPECT_TRUE(has_line(lines, "   #  5: " + r("(-1|0,0,0)'", 25) + "  "));
    // Without a unit, the translations run four to a line and lack the decimal columns that the
    // unit output adds.
    EXPECT_TRUE(has_line(lines, "   #  1: " + r("( 1,0,0)", 20) + "   #  2: " + r("(0, 1,0)", 20) + "   #  3: " +
                                    r("(0,0, 1)", 20) + "   #  4: " + r("( 1/2, 1/2,0)", 20) + "  "));
    // Positions: right-aligned in 35 columns, the pending piece ended by the next line write.
    EXPECT_TRUE(has_line(lines, "   #  1: " + r("x,y,z mx,my,mz +1", 35) + "  "));
    EXPECT_TRUE(has_line(lines, "   #  1: " + r("0,0,0 mx,my,mz -1", 35)));
    // Nothing is written after the last position, so it lacks the two closing blanks that end the
    // pending piece in the lines above.
    EXPECT_EQ(lines.back(), "   #  1: " + r("0,0,0 mx,my,mz -1", 35));
}

TEST_F(MagDbWriters, TypeFourSelectorsAndSettings) {
    // Text of the OG-BNS line; it comes with the standard description and is absent once a setting
    // is given, as the last block checks.
    const std::string og_bns = "       OG-BNS transformation: (1/2,0,1/2; a-b,a+b,2c)";
    {
        std::ostringstream unit, console;
        // The null matrix and origin mean no change of setting, and the empty optional leaves the
        // direction unstated. They are spelled out because the selector is the last argument.
        write_magnetic_data(100, console, &unit, nullptr, nullptr, std::nullopt, "OG");
        const auto lines = lines_of(unit.str());
        EXPECT_TRUE(has_line(lines, og_bns));
        EXPECT_TRUE(has_line(lines, "   Belov-Neronova-Smirnova Description "));
        EXPECT_TRUE(has_line(lines, "   Number of BNS operators:   3"));
        EXPECT_TRUE(has_line(lines, "  Number of BNS lattice translations:   3"));
        // Selector OG drops the BNS positions, while the BNS operators and translations are still
        // listed.
        EXPECT_FALSE(has_text(unit.str(), "Number of BNS Wyckoff positions"));
        EXPECT_TRUE(has_line(lines, "   Opechowski-Guccione Description "));
        EXPECT_TRUE(has_line(lines, "   Number of OG operators:   3"));
        // One more than in BNS: the OG list also holds (0,0,1/2), as the full listing in
        // ShortTextListing shows.
        EXPECT_TRUE(has_line(lines, "  Number of OG lattice translations:   4"));
        EXPECT_TRUE(has_line(lines, "  Number of OG Wyckoff positions:   1"));
        EXPECT_TRUE(has_line(lines, "   Wyckoff site #  1:    3   6d"));
        EXPECT_TRUE(has_line(lines, "   #  1: " + r("(x,y,z;u,v,w)", 35))); // right-aligned with a unit
        EXPECT_TRUE(has_line(lines, "   #  3: " + r("(y,-x,z;v,-u,w)", 35)));
        EXPECT_EQ(lines.back(), "  ");
    }
    {
        // The default selector: BNS Wyckoff block, no OG one, the final line all the same.
        std::ostringstream unit, console;
        write_magnetic_data(100, console, &unit);
        EXPECT_TRUE(has_text(unit.str(), "  Number of BNS Wyckoff positions:   1\n"));
        EXPECT_FALSE(has_text(unit.str(), "Number of OG Wyckoff positions"));
        EXPECT_EQ(lines_of(unit.str()).back(), "  ");
    }
    {
        // "og" selects neither block.
        std::ostringstream unit, console;
        // The selector is compared with its case: lower-case og matches neither OG nor the
        // default, so operators of both descriptions remain but no positions.
        write_magnetic_data(100, console, &unit, nullptr, nullptr, std::nullopt, "og");
        EXPECT_FALSE(has_text(unit.str(), "Wyckoff"));
        EXPECT_TRUE(has_text(unit.str(), "   Number of OG operators:   3"));
    }
    {
        // OG with a setting: head, the OG setting header and the OG positions in the new setting only.
        std::ostringstream unit, console;
        // The rows of S are the new axes in terms of a, b, c. The identity keeps the axes, so the
        // change is a pure origin shift by c/2.
        const Setting_Matrix S{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const Origin_Shift p{0.0f, 0.0f, 0.5f};
        write_magnetic_data(100, console, &unit, &S, &p, true, "OG");
        const auto lines = lines_of(unit.str());
        EXPECT_FALSE(has_text(unit.str(), "OG-BNS"));
        EXPECT_FALSE(has_text(unit.str(), "operators:"));
        EXPECT_FALSE(has_text(unit.str(), "Belov"));
        EXPECT_TRUE(has_line(lines, "   Opechowski-Guccione Description in a non-standard setting "));
        EXPECT_TRUE(has_line(lines, "   The operators are transformed from the standard setting to: (a,b,c; 0,0,1/2)"));
        EXPECT_TRUE(has_line(lines, "  Number of OG Wyckoff positions:   1"));
        EXPECT_EQ(lines.back(), "  ");
        // The sum is 19 lines; its last terms are the three positions of site 6d and the closing
        // line of two blanks. Counting the lines catches an unwanted block that the checks on
        // single lines would let through.
        EXPECT_EQ(lines.size(), 5u + 6u + 2u + 2u + 3u + 1u);
    }
}

TEST_F(MagDbWriters, SelectorOgIgnoredForOtherTypes) {
    std::ostringstream a, b, console;
    write_magnetic_data(5, console, &a);
    write_magnetic_data(5, console, &b, nullptr, nullptr, std::nullopt, "OG");
    // Whole texts are compared: for a group that is not type 4 the selector must change nothing,
    // not even drop the positions.
    EXPECT_EQ(a.str(), b.str());
    EXPECT_TRUE(has_text(a.str(), "  Number of Wyckoff positions:   2\n"));
    // The closing line of two blanks belongs to the type 4 output, whichever selector is used
    // there.
    EXPECT_NE(lines_of(a.str()).back(), "  ");
}

TEST_F(MagDbWriters, SettingChangesOfPositions) {
    {
        // a,b,c with origin (0,0,1/2), direct: W = I keeps its translation, the fixed point moves.
        std::ostringstream unit, console;
        const Setting_Matrix S{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const Origin_Shift p{0.0f, 0.0f, 0.5f};
        // No direction is passed here, and the header must still read as the direct change.
        write_magnetic_data(30, console, &unit, &S, &p);
        const auto lines = lines_of(unit.str());
        EXPECT_TRUE(has_line(lines, "   Common BNS/OG Description in non-standard setting "));
        EXPECT_TRUE(has_line(lines, "   The operators are transformed from the standard setting to: (a,b,c; 0,0,1/2)"));
        EXPECT_FALSE(has_text(unit.str(), "Number of operators"));
        EXPECT_TRUE(has_line(lines, "   #  1: (x,y,z;u,v,w)"));
        EXPECT_TRUE(has_line(lines, "   #  1: (0,0,1/2;u,v,w)"));
    }
    {
        // Inverse mode of -b,c,a;0,0,1/2: the inverse change is (c,-a,b) with origin -Q p = (0,-1/2,0).
        std::ostringstream unit, console;
        // The rows read -b,c,a. S is a signed permutation, so its inverse is its transpose, with
        // rows (0,0,1), (-1,0,0), (0,1,0), which read c,-a,b. The new origin is -S p: the second
        // row of S picks the third component of p, giving (0,-1/2,0).
        const Setting_Matrix S{{{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}};
        const Origin_Shift p{0.0f, 0.0f, 0.5f};
        write_magnetic_data(30, console, &unit, &S, &p, false);
        const auto lines = lines_of(unit.str());
        EXPECT_TRUE(has_line(lines, "   The operators are transformed from the standard setting to: (c,-a,b; 0,-1/2,0)"));
        // The fixed point at the old origin goes to P (0 - (0 - I) Q p) = P Q p = p: (0,0,1/2).
        EXPECT_TRUE(has_line(lines, "   #  1: (0,0,1/2;u,v,w)"));
    }
}

TEST_F(MagDbWriters, RefusalsGoToTheConsoleOnly) {
    // The first two rows are equal, so the determinant is zero and the inversion must fail.
    const Setting_Matrix singular{{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
    const Origin_Shift p{};
    // The group cases lie just outside the accepted range at both ends, 0 and 1652. The singular
    // matrix goes with the valid group 30, so that refusal can come from the matrix alone.
    const struct {
        int g;
        const Setting_Matrix* s;
        const char* message;
    } cases[] = {
        {30, &singular, " => Inversion Matrix Failed in: write_magnetic_data!\n"},
        {0, nullptr, " => Magnetic data base not loaded or group number out of range\n"},
        {1652, nullptr, " => Magnetic data base not loaded or group number out of range\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream unit, console;
        // The origin is passed together with the matrix or not at all. The unit must stay empty,
        // which means the checks have to come before the first line of the description is written.
        write_magnetic_data(c.g, console, &unit, c.s, c.s ? &p : nullptr);
        EXPECT_EQ(unit.str(), "") << c.g;
        EXPECT_EQ(console.str(), c.message) << c.g;
        std::ostringstream text, records, console2;
        // The two short listings take no setting, so the singular matrix case does not apply to
        // them; for the bad group numbers they too must leave their output empty.
        if (!c.s) {
            Write_Magnetic_Group_Text(c.g, text, console2);
            Write_Magnetic_Group_Records(c.g, records, console2);
            EXPECT_EQ(text.str(), "");
            EXPECT_EQ(records.str(), "");
        }
    }
}

TEST_F(MagDbWriters, LabelTableFollowsTheGroup) {
    std::ostringstream text, console;
    // Both groups store point operator number 2, but it reads 6z in the hexagonal table and 2x in
    // the other. Listing the hexagonal group first checks that its table does not stay in force
    // for group 30.
    Write_Magnetic_Group_Text(900, text, console);
    EXPECT_TRUE(has_line(lines_of(text.str()), "(6z|0,0,0)")); // hexagonal operator 2
    std::ostringstream other;
    Write_Magnetic_Group_Text(30, other, console);
    EXPECT_TRUE(has_line(lines_of(other.str()), "(2x|0,0,1/2)")); // non-hexagonal operator 2
}

TEST_F(MagDbWriters, ShortTextListing) {
    std::ostringstream unit, console;
    Write_Magnetic_Group_Text(1, unit, console);
    auto lines = lines_of(unit.str());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Group Number:    1 BNS:1.1 P1  OG:1.1.1 P1");
    EXPECT_EQ(lines[1], "Group Type:    1");
    EXPECT_EQ(lines[2], "# Operators:   1");

    std::ostringstream t4;
    Write_Magnetic_Group_Text(100, t4, console);
    // The BNS part comes first, then the same sections marked (OG). The two differ in the second
    // operator, (1/2,0,0) against (0,0,1/2), and its position follows: -y+1/2,x,z against
    // -y,x,z+1/2. Items stand one to a line without padding.
    const std::vector<std::string> expected{
        "Group Number:  100 BNS:100.7 P_c4  OG:100.3.100 P_2c4'",
        "Group Type:    4",
        "(1/2,0,1/2; a-b,a+b,2c)",
        "# Operators:   3",
        "(1|0,0,0)",
        "(4z|1/2,0,0)'",
        "(2z|0,0,0)",
        "# Lattice vectors:   3",
        "( 1,0,0)",
        "(0, 1,0)",
        "(0,0, 1)",
        "# Wyckoff sites:   1",
        "Wyckoff site #  1:    3   6d",
        "(x,y,z;u,v,w)",
        "(-y+1/2,x,z;v,-u,-w)",
        "(y,-x,z;v,-u,w)",
        "# Operators (OG) :   3",
        "(1|0,0,0)",
        "(4z|0,0,1/2)'",
        "(2z|0,0,0)",
        "# Lattice vectors (OG):   4",
        "( 1,0,0)",
        "(0, 1,0)",
        "(0,0, 1)",
        "(0,0, 1/2)",
        "# Wyckoff sites (OG):   1",
        "Wyckoff site #  1:    3   6d",
        "(x,y,z;u,v,w)",
        "(-y,x,z+1/2;v,-u,-w)",
        "(y,-x,z;v,-u,w)",
    };
    EXPECT_EQ(lines_of(t4.str()), expected);
}

TEST_F(MagDbWriters, RecordListingFraming) {
    std::ostringstream unit, console;
    Write_Magnetic_Group_Records(20, unit, console); // type 3, no operators, translations or sites
    const std::string b = unit.str();
    // Builds one framed record: the payload length as four bytes, low byte first, then the
    // payload, then the same length again. The first pass of the loop writes the leading length,
    // the second the payload and the trailing one. A 34-character text gives 22 00 00 00 in
    // hexadecimal on both sides, 42 bytes in all.
    auto record = [](const std::string& payload) {
        std::string s;
        for (int k = 0; k < 2; ++k) {
            if (k == 1) s += payload;
            const auto n = static_cast<std::uint32_t>(payload.size());
            for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        }
        return s;
    };
    // An integer is a record of its own with a four-byte payload, 12 bytes with its frame. The
    // cast to unsigned keeps the shifts well defined for a negative value too.
    auto integer = [&](int v) {
        std::string p;
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return record(p);
    };
    // Order of the stream: group number, type, the two symbol texts, then the counts of operators,
    // translations and sites. Zero counts are still written, with nothing after them. That makes
    // five integers and two texts, 5 * 12 + 2 * 42 = 144 bytes.
    const std::string expected = integer(20) + integer(3) + record(pad("BNS:20.1         Empty", 34)) +
                                 record(pad(" OG:20.1.20      Empty", 34)) + integer(0) + integer(0) + integer(0);
    EXPECT_EQ(b, expected);

    std::ostringstream grey;
    Write_Magnetic_Group_Records(5, grey, console);
    const std::string g = grey.str();
    // Operator records are 30 characters, site records 9 bytes, positions 35 characters.
    EXPECT_TRUE(has_text(g, record(pad("(-1|0,0,0)'", 30))));
    // The explicit length 9 is needed because the literal contains zero bytes, at which a plain C
    // string would end. The payload is two four-byte integers of value 2 and the letter b, 4 + 4 +
    // 1 bytes.
    EXPECT_TRUE(has_text(g, record(std::string("\2\0\0\0\2\0\0\0b", 9))));
    EXPECT_TRUE(has_text(g, record(pad("(-x,-y,-z;0,0,0)", 35))));
}

} // namespace
