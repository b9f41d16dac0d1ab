// Look-ups by chemical symbol: the two key forms, the defaults of unknown symbols, atom labels.
#include "tables/element_lookups.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tables/element_table.hpp"

using namespace TSML_Element_Tables;

// Checks the getters that take a chemical symbol, then the routine that cuts a symbol out of an
// atom label. The getters load the element table on demand, so no fixture is needed, and the
// release calls in the second test are there to force that load. Label cutting writes into the
// caller's string, whose length decides how much is kept, and sets the atomic number only when the
// symbol is known.
TEST(ElementLookups, ValueGettersAndTheirKeyForms) {
    struct Case {
        const char* what;
        float got, expected;
    };
    // The getters treat digits differently: "O1" finds no weight, but the covalent radius reads it
    // as oxygen and gives 0.73. An unknown symbol gives 1.4 for the covalent radius and 0 for the
    // others shown, so Yb's stored 0 stays distinct from the fallback. Ionic radii match the
    // signed state: carbon gives 2.6 at -4 and 0.15 at 4.
    const Case cases[] = {
        {"weight fe", Elem_Atomic_Weight("fe"), 55.847f},
        {"weight Fe3+", Elem_Atomic_Weight("Fe3+"), 55.847f},
        {"weight O1 keeps the digit", Elem_Atomic_Weight("O1"), 0.0f},
        {"weight of a blank", Elem_Atomic_Weight(""), 0.0f},
        {"volume Ge", Elem_Atomic_Volume("Ge"), 13.6f},
        {"volume Tc stored 0", Elem_Atomic_Volume("Tc"), 0.0f},
        {"covalent O1", Elem_Covalent_Radius("O1"), 0.73f},
        {"covalent O2-", Elem_Covalent_Radius("O2-"), 0.73f},
        {"covalent Xx", Elem_Covalent_Radius("Xx"), 1.4f},
        {"covalent Yb stored 0", Elem_Covalent_Radius("Yb"), 0.0f},
        {"covalent of a blank", Elem_Covalent_Radius("  "), 1.4f},
        {"b D", Elem_Scattering_Length("D"), 0.6671f},
        {"b H", Elem_Scattering_Length("H"), -0.3739f},
        {"b h", Elem_Scattering_Length("h"), -0.3739f},
        {"b Ze stored 0", Elem_Scattering_Length("Ze"), 0.0f},
        {"b Bs", Elem_Scattering_Length("BS"), 0.665f},
        {"incoherent V", Elem_Incoherent_Cross_Section("V5+"), 5.08f},
        {"incoherent unknown", Elem_Incoherent_Cross_Section("Qq"), 0.0f},
        {"absorption Gd", Elem_Absorption_Cross_Section("Gd"), 49700.0f},
        {"absorption Hf", Elem_Absorption_Cross_Section("Hf4+"), 74.0f},
        {"ionic Fe 3", Elem_Ionic_Radius("Fe", 3), 0.64f},
        {"ionic Fe 4", Elem_Ionic_Radius("Fe", 4), 0.0f},
        {"ionic H -1", Elem_Ionic_Radius("H", -1), 2.08f},
        {"ionic H 1", Elem_Ionic_Radius("H", 1), 0.0f},
        {"ionic V 2 listed with radius 0", Elem_Ionic_Radius("V", 2), 0.0f},
        {"ionic V 5", Elem_Ionic_Radius("v", 5), 0.59f},
        {"ionic state 0", Elem_Ionic_Radius("Fe", 0), 0.0f},
        {"ionic C -4", Elem_Ionic_Radius("C", -4), 2.6f},
        {"ionic C 4", Elem_Ionic_Radius("C", 4), 0.15f},
        {"ionic C 2", Elem_Ionic_Radius("C", 2), 0.0f},
        {"ionic unknown", Elem_Ionic_Radius("Xx", 3), 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ElementLookups, LoadTheTableThemselvesAndKeepItLoaded) {
    Free_Element_Table();
    // The table was just released, so a correct weight shows that the getter loaded it.
    EXPECT_EQ(Elem_Atomic_Weight("Fe"), 55.847f);
    EXPECT_TRUE(Element_Table.loaded());
    // A changed row answers until the next load or release.
    Element_Table(26).Atomic_Weight = 2.0f;
    EXPECT_EQ(Elem_Atomic_Weight("Fe"), 2.0f);
    // Release drops the changed 2.0, and the next look-up reloads the built-in 55.847.
    Free_Element_Table();
    EXPECT_EQ(Elem_Atomic_Weight("Fe"), 55.847f);
    Free_Element_Table();
    EXPECT_EQ(Elem_Covalent_Radius("Fe"), 1.17f);
    Free_Element_Table();
    EXPECT_EQ(Elem_Ionic_Radius("Fe", 2), 0.76f);
}

TEST(ElementLookups, SymbolFromLabel) {
    struct Case {
        std::string label, symbol;
        int z; // -1: not written
    };
    // Leading blanks are skipped and case is normalised, so "  cu1" gives "Cu". A digit, sign or
    // dot in second place becomes a blank, but an underscore or bracket stays: "C_3" gives "C_",
    // which names no element.
    const Case cases[] = {
        {"Fe3+", "Fe", 26}, {"O2-", "O ", 8},   {"  cu1", "Cu", 29}, {"CA1", "Ca", 20},
        {"D12", "D ", 1},   {"Bs", "Bs", 5},    {"C_3", "C_", -1},   {"OW1", "Ow", -1},
        {"    ", "  ", -1}, {"", "  ", -1},     {"X1", "X ", -1},    {"Ze", "Ze", 1},
        {"h", "H ", 1},     {"N.5", "N ", 7},   {"s(1)", "S(", -1},  {"  mn'", "Mn", 25},
    };
    for (const Case& c : cases) {
        std::string symbol(2, '?');
        // Starting from -1 reveals whether z was written; an unknown symbol must leave the
        // caller's value alone.
        int z = -1;
        Elem_Symbol_From_Label(c.label, symbol, z);
        EXPECT_EQ(symbol, c.symbol) << c.label;
        EXPECT_EQ(z, c.z) << c.label;
        // An empty string comes back with two characters, the same result as the two-character
        // buffer above.
        std::string symbol_only;
        Elem_Symbol_From_Label(c.label, symbol_only);
        EXPECT_EQ(symbol_only, c.symbol) << c.label;
    }
}

TEST(ElementLookups, SymbolTakesTheCallersLength) {
    std::string four = "abcd";
    Elem_Symbol_From_Label("Fe3+", four);
    // Longer strings keep their length and are blank-filled, so nothing of "abcd" remains.
    EXPECT_EQ(four, "Fe  ");
    std::string one = "z";
    int z = 0;
    Elem_Symbol_From_Label("Fe3+", one, z);
    EXPECT_EQ(one, "F");
    EXPECT_EQ(z, 9); // the one-character symbol "F" names fluorine
    std::string six(6, 'x');
    Elem_Symbol_From_Label(std::string("Cu1 and more text"), six);
    EXPECT_EQ(six, "Cu    ");
}
