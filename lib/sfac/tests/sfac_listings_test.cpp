// The scattering-factor listings and the structure-factor list against golden files checked column
// by column against their layouts (TESSERA_UPDATE_GOLDEN=1 rewrites them), and the overflow cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "sfac_fixture.hpp"

using namespace Sfac_Test;

namespace {

// Compares text byte for byte with a committed file. Binary mode on both the write and the read
// keeps line ends untranslated.
void Expect_Golden(const std::string& text, const std::string& name) {
    const std::string path = std::string(TESSERA_TEST_DATA) + "/" + name;
    // Unset, empty and "0" all mean compare. With another value the file is rewritten and the
    // function returns before any check, so such a run proves nothing about the text.
    if (const char* u = std::getenv("TESSERA_UPDATE_GOLDEN"); u && *u && std::string_view(u) != "0") {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // A fatal assertion leaves only this helper; the calling test carries on with its next
    // listing.
    ASSERT_TRUE(in) << path;
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(text, ss.str()) << name;
}

Atom_List_Type Listing_Atoms() {
    Atom_List_Type a = Atoms({Atom("Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 1, 0.5f), Atom("O1", "O", {0.3f, 0.1f, 0.7f}, 1, 0.8f),
                              Atom("O2", "O", {0.6f, 0.4f, 0.2f}, 1, 0.8f), Atom("Ti1", "Ti", {0.5f, 0.5f, 0.5f}, 1, 0.4f)});
    // Index 3 is Ti1. Only its scattering symbol becomes an ion, and its chemical symbol stays
    // "Ti". The two oxygens share one symbol, so the list has four atoms but three distinct
    // scattering symbols.
    a.Atoms[3].Sfac_Symbol = "ti+4";
    return a;
}

} // namespace

TEST(SfacListings, ScatteringFactorListingsByRadiation) {
    const auto cell = Cell({5, 6, 7, 90, 90, 90});
    Hkl_Sf_List_Type r = Reflections(cell, 1);
    const SpaceGroup_Type g = Group("P 1");
    // single picks the set-up path: true calls Init_Form_Factor_Tables, which takes no reflections
    // or group, and false calls Init_SF_Tables. An empty lambda means that no wavelength is
    // passed.
    struct Case {
        const char* file;
        const char* mode;
        std::optional<float> lambda;
        bool single;
    };
    for (const Case& c : {Case{"listing_xray_cu.txt", "XRA", 1.54059f, false}, Case{"listing_xray_nolambda.txt", "XRA", {}, true},
                          Case{"listing_electron.txt", "ELE", {}, false}, Case{"listing_neutron.txt", "NUC", {}, false}}) {
        std::ostringstream out;
        SF_Tables T;
        if (c.single)
            Init_Form_Factor_Tables(T, Listing_Atoms(), {c.mode, c.lambda, &out});
        else
            Init_SF_Tables(T, r, Listing_Atoms(), g, {c.mode, c.lambda, &out});
        ASSERT_FALSE(Err_SFac.Err_Flag) << Err_SFac.message();
        Expect_Golden(out.str(), c.file);
    }
    // A missing species: the head, then the table of the species found.
    Atom_List_Type bad = Listing_Atoms();
    // Only O1 gets the unknown symbol; O2 keeps "O", so oxygen itself is still found.
    bad.Atoms[1].Sfac_Symbol = "o2-x";
    std::ostringstream out;
    SF_Tables T;
    Init_SF_Tables(T, r, bad, g, {"XRA", std::nullopt, &out});
    EXPECT_EQ(Err_SFac.message(), "The Species o2-x was not found");
    // The set-up fails, yet what it had already written to the stream is part of the expected
    // behaviour and is compared too.
    Expect_Golden(out.str(), "listing_xray_missing.txt");
}

TEST(SfacListings, SpeciesRecordListing) {
    Atom_List_Type atoms = Listing_Atoms();
    Scattering_Species_Type add;
    bool ok = false;
    std::string msg;
    TSML_Structure_Files::File_Lines_Type lines;
    lines.Lines = {"B_O 0.6 0.002", "XCOEFF_ti+4 19.5 1000 0 0 1 1 0 0 0.5"};
    // Line_Count is held apart from Lines and must match the two records set above.
    lines.Line_Count = 2;
    Read_Additional_Scattering_Factors(lines, add, ok, msg);
    ASSERT_TRUE(ok) << msg;
    // The same species are listed with and without a wavelength, each against its own golden file.
    for (std::optional<float> lambda : {std::optional<float>(0.70932f), std::optional<float>()}) {
        Scattering_Species_Type sp;
        std::ostringstream out;
        // Each pass works on a fresh copy, so anything the call changes in the list can't carry
        // over into the second listing.
        Atom_List_Type a = atoms;
        Set_Scattering_Species(a, sp, ok, msg, lambda, &out, &add);
        ASSERT_TRUE(ok) << msg;
        Expect_Golden(out.str(), lambda ? "listing_scatterers_mo.txt" : "listing_scatterers_nolambda.txt");
    }
}

TEST(SfacListings, StructureFactorList) {
    Hkl_Sf_List_Type r;
    // Fills a reflection directly from numbers, with no structure-factor calculation, so the
    // listing depends only on the values below and on the writer.
    auto add = [&](Hkl3 h, int mult, float s, float f, float ph, float a, float b) {
        TSML_Hkl_Tools::Hkl_Sf_Type x;
        x.Hkl = h, x.Mult = mult, x.S = s, x.F_Calc = f, x.Phase = ph, x.F_Real = a, x.F_Imag = b;
        r.Reflections.push_back(x);
        r.Count = static_cast<int>(r.Reflections.size());
    };
    add({1, 0, 0}, 2, 0.1f, 12.5f, 0, 12.5f, 0);
    add({-2, 3, -11}, 48, 0.51234f, 1234.567f, 271.5f, 32.4f, -1234.1f);
    add({0, 0, 0}, 1, 0.0f, 100000.0f, 0, 100000.0f, 0); // d-spacing and |F|^2 overflow
    // Stretches the columns with a four-digit index, a negative three-digit one and a six-digit
    // multiplicity.
    add({1234, 0, -999}, 100000, 2.0f, 0.0f, 0, 0, 0);
    std::string all;
    // Covers no mode, then upper, lower and mixed case. The four outputs are joined in this order
    // into one golden file, so reordering or adding a mode changes that file.
    for (std::optional<std::string_view> mode : {std::optional<std::string_view>(), std::optional<std::string_view>("NUC"),
                                                 std::optional<std::string_view>("ele"), std::optional<std::string_view>("Nuc")}) {
        std::ostringstream out;
        Write_SF_List(out, r, mode);
        all += out.str();
    }
    Expect_Golden(all, "sf_list.txt");
    std::ostringstream empty;
    Write_SF_List(empty, Hkl_Sf_List_Type{});
    const std::string e = empty.str();
    // An empty list still produces five line ends, with no reflection rows among them.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 5);
}

TEST(SfacListings, ASpeciesCountBeyondThreeDigitsIsAsterisks) {
    const auto* fe = TSML_Element_Tables::Find_Xray_Form(TSML_Element_Tables::Xray_Form_Table_Rows(), "fe");
    // A thousand copies of one entry are enough, because only the size of the list matters: 1000
    // needs four digits in a field of three. The table writer is called directly, so no atom list
    // has to be built.
    std::vector<Listed_Species> many(1000, Listed_Species{"Fe", fe, 0, 0});
    std::ostringstream out;
    Write_Xray_Listing_Table(out, many);
    EXPECT_NE(out.str().find("   Number of chemically different species: ***\n"), std::string::npos);
}
