// The element table: row order, the reference rows, the zero columns and the load/release cycle.
#include "tables/element_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "reference_rows.hpp"
#include "sears_lengths.hpp"

using namespace TSML_Element_Tables;

namespace {

// Checks the 108 rows against reference lists, then rules that hold across rows, such as unique
// symbols, tidy oxidation states and plausible neutron data, and last the load and release cycle.
// Fixture tests begin with a fresh load, while the life-cycle test begins from a released table.
// Table text is blank-padded to a fixed width, so reference strings are padded to that width
// before an exact compare. Row numbers start at 1, and the reference arrays at 0.
std::string padded(std::string_view s, std::size_t n) {
    std::string t(s);
    t.resize(n, ' ');
    return t;
}

// Reference symbols may be one letter, so they are padded to two: "H" matches the stored "H ".
template <class List> bool listed(const List& list, const Element_Type& e) {
    return std::any_of(list.begin(), list.end(), [&](std::string_view s) { return padded(s, 2) == e.Symbol.str(); });
}

// The load in SetUp rewrites the built-in values, so the tests do not depend on the order they run
// in.
class ElementTable : public ::testing::Test {
protected:
    void SetUp() override { Load_Element_Table(); }
    void TearDown() override { Free_Element_Table(); }
};

} // namespace

TEST_F(ElementTable, SymbolsAndAtomicNumbersInRowOrder) {
    ASSERT_EQ(Element_Table.Count, 108);
    ASSERT_EQ(Element_Table.rows().size(), 108u);
    std::set<std::string> seen;
    for (int i = 1; i <= 108; ++i) {
        const Element_Type& e = Element_Table(i);
        EXPECT_EQ(e.Symbol.str(), padded(tables_reference::Element_Symbols[i - 1], 2)) << i;
        // insert reports false for a symbol already in the set, which catches duplicate rows.
        EXPECT_TRUE(seen.insert(e.Symbol.str()).second) << i;
        for (char c : e.Symbol.str()) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ') << i;
        // Row number equals atomic number up to 105; the three extra rows are 106 with Z 5, then
        // 107 and 108 with Z 1.
        EXPECT_EQ(e.Z, i <= 105 ? i : (i == 106 ? 5 : 1)) << i;
        if (i <= 103) { EXPECT_FALSE(e.Name.blank()) << i; }
    }
    // str() keeps the padding to 12 characters, trimmed() drops it; "Praseodymium" and
    // "Protactinium" fill the field exactly.
    EXPECT_EQ(Element_Table(13).Name.str(), "Aluminum    ");
    EXPECT_EQ(Element_Table(16).Name.trimmed(), "Sulfur");
    EXPECT_EQ(Element_Table(55).Name.trimmed(), "Cesium");
    EXPECT_EQ(Element_Table(59).Name.str(), "Praseodymium");
    EXPECT_EQ(Element_Table(91).Name.str(), "Protactinium");
}

TEST_F(ElementTable, ReferenceRowsExact) {
    for (const auto& c : tables_reference::Element_Rows) {
        const Element_Type& e = Element_Table(c.row);
        SCOPED_TRACE(c.row);
        EXPECT_EQ(e.Symbol.str(), padded(c.symbol, 2));
        EXPECT_EQ(e.Name.str(), padded(c.name, 12));
        EXPECT_EQ(e.Z, c.z);
        // Floats are compared exactly here and below, so a constant altered in its last digits
        // shows up.
        EXPECT_EQ(e.Atomic_Weight, c.weight);
        EXPECT_EQ(e.Covalent_Radius, c.covalent);
        EXPECT_EQ(e.Waals_Radius, c.waals);
        EXPECT_EQ(e.Atomic_Volume, c.volume);
        EXPECT_EQ(e.Oxidation_States, c.states);
        EXPECT_EQ(e.Ionic_Radii, c.radii);
        EXPECT_EQ(e.Scattering_Length, c.b);
        EXPECT_EQ(e.Incoherent_Cross_Section, c.incoherent);
        EXPECT_EQ(e.Absorption_Cross_Section, c.absorption);
    }
    // Carbon's radii sit at C4- and C4+ (states 2, -4, 4).
    EXPECT_EQ(Element_Table(6).Ionic_Radii[1], 2.6f);
    EXPECT_EQ(Element_Table(6).Ionic_Radii[2], 0.15f);
}

TEST_F(ElementTable, ExtraSpeciesRepeatTheirElements) {
    // Row 106 repeats boron but for its scattering length. Row 107 borrows only boron's radii and
    // volume, with weight 0 and Z 1, and row 108 repeats hydrogen's sizes, states and ionic radii.
    // A change to row 1 or 5 must be carried over to these.
    const Element_Type &b = Element_Table(5), &bs = Element_Table(106), &ze = Element_Table(107);
    const Element_Type &h = Element_Table(1), &d = Element_Table(108);
    EXPECT_EQ(b.Atomic_Weight, bs.Atomic_Weight);
    EXPECT_EQ(b.Covalent_Radius, bs.Covalent_Radius);
    EXPECT_EQ(b.Waals_Radius, bs.Waals_Radius);
    EXPECT_EQ(b.Atomic_Volume, bs.Atomic_Volume);
    EXPECT_EQ(b.Oxidation_States, bs.Oxidation_States);
    EXPECT_EQ(b.Ionic_Radii, bs.Ionic_Radii);
    EXPECT_EQ(b.Incoherent_Cross_Section, bs.Incoherent_Cross_Section);
    EXPECT_EQ(b.Absorption_Cross_Section, bs.Absorption_Cross_Section);
    EXPECT_NE(b.Scattering_Length, bs.Scattering_Length);
    EXPECT_EQ(ze.Covalent_Radius, b.Covalent_Radius);
    EXPECT_EQ(ze.Waals_Radius, b.Waals_Radius);
    EXPECT_EQ(ze.Atomic_Volume, b.Atomic_Volume);
    EXPECT_EQ(ze.Atomic_Weight, 0.0f);
    EXPECT_EQ(ze.Z, 1);
    EXPECT_EQ(d.Covalent_Radius, h.Covalent_Radius);
    EXPECT_EQ(d.Waals_Radius, h.Waals_Radius);
    EXPECT_EQ(d.Atomic_Volume, h.Atomic_Volume);
    EXPECT_EQ(d.Oxidation_States, h.Oxidation_States);
    EXPECT_EQ(d.Ionic_Radii, h.Ionic_Radii);
}

TEST_F(ElementTable, ZeroColumnsExactlyWhereListed) {
    using namespace tables_reference;
    for (const Element_Type& e : Element_Table.rows()) {
        SCOPED_TRACE(e.Symbol.str());
        // Comparing two truth values checks both directions: a listed symbol must hold zero, and
        // an unlisted one must not.
        EXPECT_EQ(e.Covalent_Radius == 0.0f, listed(Zero_Covalent_Radius, e));
        EXPECT_EQ(e.Waals_Radius == 0.0f, listed(Zero_Waals_Radius, e));
        EXPECT_EQ(e.Atomic_Volume == 0.0f, listed(Zero_Atomic_Volume, e));
        // The neutron columns are checked one way only, so a zero in a row that is not listed
        // passes.
        if (listed(Zero_Scattering_Length, e)) { EXPECT_EQ(e.Scattering_Length, 0.0f); }
        if (listed(Zero_Incoherent_Cross_Section, e)) { EXPECT_EQ(e.Incoherent_Cross_Section, 0.0f); }
        if (listed(Zero_Absorption_Cross_Section, e)) { EXPECT_EQ(e.Absorption_Cross_Section, 0.0f); }
        bool all_zero = std::all_of(e.Oxidation_States.begin(), e.Oxidation_States.end(), [](int s) { return s == 0; });
        EXPECT_EQ(all_zero, listed(Zero_Oxidation_States, e));
        // Given states first, no repeats, and a trailing position carries no radius.
        std::set<int> states;
        // Set at the first zero state; a nonzero state after it fails. Carbon's 2, -4, 4, 0, 0
        // passes, while 2, 0, 4 would not.
        bool ended = false;
        for (std::size_t k = 0; k < 5; ++k) {
            int s = e.Oxidation_States[k];
            if (s == 0) {
                ended = true;
                EXPECT_EQ(e.Ionic_Radii[k], 0.0f);
            } else {
                EXPECT_FALSE(ended);
                // A state listed twice would leave two radii for one charge, so a repeat fails.
                EXPECT_TRUE(states.insert(s).second);
            }
        }
    }
}

TEST_F(ElementTable, NeutronValuesPlausible) {
    std::set<std::string> negative;
    for (const Element_Type& e : Element_Table.rows()) {
        if (e.Scattering_Length < 0.0f) negative.insert(e.Symbol.str());
        EXPECT_GE(e.Incoherent_Cross_Section, 0.0f) << e.Symbol.str();
        EXPECT_GE(e.Absorption_Cross_Section, 0.0f) << e.Symbol.str();
        // The bound catches a length entered in fm: titanium's -3.438 fm is stored as -0.3438, and
        // the unscaled number would fail.
        EXPECT_LT(std::abs(e.Scattering_Length), 2.0f) << e.Symbol.str(); // 10^-12 cm, not fm
    }
    // Comparing whole sets catches a lost minus sign as well as an extra one.
    EXPECT_EQ(negative, (std::set<std::string>{"H ", "LI", "TI", "V ", "MN"}));
    EXPECT_EQ(Element_Table(22).Scattering_Length, -0.3438f); // Sears 1992 Ti -3.438 fm
}

// Every element that cctbx's Sears 1992 table holds, to 0.002 (10^-12 cm). Hafnium keeps 0.777: Sears prints
// 7.77 fm (its coherent cross-section 7.6 b is 4 pi b^2), cctbx holds 7.70.
TEST_F(ElementTable, CoherentLengthsAsSears1992) {
    int compared = 0;
    for (const auto& r : tables_reference::Sears_Lengths) {
        SCOPED_TRACE(r.symbol);
        const auto& rows = Element_Table.rows();
        const auto e = std::find_if(rows.begin(), rows.end(),
                                    [&](const Element_Type& x) { return x.Symbol.trimmed() == r.symbol; });
        // ASSERT is needed because the next line dereferences e, which must not be the end
        // iterator.
        ASSERT_NE(e, rows.end());
        // Hafnium differs by 0.777 - 0.770 = 0.007, which fits its 0.008 but would fail the
        // general 0.002.
        EXPECT_NEAR(e->Scattering_Length, r.b, r.symbol == "HF" ? 0.008 : 0.002);
        ++compared;
    }
    // Counting the comparisons keeps a shortened or empty reference list from passing unnoticed.
    EXPECT_EQ(compared, 86);
    EXPECT_EQ(Element_Table(62).Scattering_Length, 0.080f); // Sm 0.80 fm, not 8.0
}

TEST_F(ElementTable, ScanByAtomicNumberMeetsTheNaturalElementFirst) {
    // A forward scan that stops at the first match gives 5 for Z 5 rather than 106, and 1 for Z 1
    // rather than 107 or 108. The extra rows must therefore stay behind the natural elements.
    auto first_with_z = [](int z) {
        for (int i = 1; i <= Element_Table.Count; ++i)
            if (Element_Table(i).Z == z) return i;
        return 0;
    };
    EXPECT_EQ(first_with_z(1), 1);
    EXPECT_EQ(first_with_z(5), 5);
    EXPECT_EQ(first_with_z(105), 105);
}

TEST(ElementTableLifeCycle, LoadRestoresInPlaceAndReleaseIsHarmless) {
    // An earlier test may have left the table loaded, so the absent state is set up first.
    Free_Element_Table();
    EXPECT_FALSE(Element_Table.loaded());
    EXPECT_TRUE(Element_Table.rows().empty());
    EXPECT_EQ(Element_Table.row(1), nullptr);
    Free_Element_Table(); // absent: nothing happens
    EXPECT_FALSE(Element_Table.loaded());

    Load_Element_Table();
    ASSERT_TRUE(Element_Table.loaded());
    const Element_Type* storage = Element_Table.row(1);
    // The edits touch a number, a text and an array element in the last row, so a reload that
    // skipped a field type or stopped early would be noticed.
    Element_Table(26).Atomic_Weight = 1.0f;
    Element_Table(26).Symbol = "XX";
    Element_Table(108).Oxidation_States[0] = 7;
    Load_Element_Table();
    // The same address means the load rewrote the rows in place, so row pointers taken earlier
    // remain usable.
    EXPECT_EQ(Element_Table.row(1), storage);
    EXPECT_EQ(Element_Table(26).Atomic_Weight, 55.847f);
    EXPECT_EQ(Element_Table(26).Symbol.str(), "FE");
    EXPECT_EQ(Element_Table(108).Oxidation_States[0], -1);

    // row() answers null outside 1 to 108, which makes it the form to use for an unchecked row
    // number.
    EXPECT_EQ(Element_Table.row(0), nullptr);
    EXPECT_EQ(Element_Table.row(109), nullptr);
    EXPECT_NE(Element_Table.row(108), nullptr);
    Free_Element_Table();
    Free_Element_Table();
    EXPECT_FALSE(Element_Table.loaded());
}
