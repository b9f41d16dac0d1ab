// Space-group symbols in the forms tables, papers and CIFs print them, each built and compared, as an
// operator set, with cctbx's reading of the same text (tests/data/cctbx_symbol_forms.tsv, written by
// tools/cctbx_symbol_forms.py over the 530 Hall settings of cctbx), and the symbols that stay refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "symmetry/construction.hpp"
#include "build_fixture.hpp"
#include "math/text_basics.hpp"
#include "symmetry/symbol_forms.hpp"

using namespace TSML_Symmetry;

namespace {

struct Form {
    std::string kind, symbol, fingerprint;
    int number = 0, order = 0;
};

std::vector<Form> cctbx_forms() {
    std::vector<Form> out;
    for (const std::vector<std::string>& f : symbuild_test::Data_Rows("cctbx_symbol_forms.tsv", '\t'))
        if (f.size() == 5) out.push_back({f[0], f[1], f[4], std::stoi(f[2]), std::stoi(f[3])});
    return out;
}

// The same fingerprint as the generator's: rotation entries and translation twelfths of every operator,
// sorted, joined by ";", FNV-1a 64.
std::string fingerprint(const SpaceGroup_Type& g) {
    std::vector<std::string> texts;
    for (const Sym_Oper_Type& op : g.Ops) {
        std::string t;
        for (const auto& row : op.Rotation)
            for (int v : row) t += std::to_string(v) + ",";
        for (float x : op.Translation) {
            const double r = double(x) - std::floor(double(x));
            t += std::to_string(int(std::lround(12.0 * r)) % 12) + ",";
        }
        t.pop_back();
        texts.push_back(t);
    }
    std::sort(texts.begin(), texts.end());
    std::string all;
    for (const std::string& t : texts) all += (all.empty() ? "" : ";") + t;
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : all) h = (h ^ c) * 0x100000001B3ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The first disagreements, one line each; empty when every form gives cctbx's group.
std::string disagreements(const std::string& kind, std::optional<std::string_view> mode) {
    std::string report;
    int bad = 0, seen = 0;
    for (const Form& f : cctbx_forms()) {
        if (f.kind != kind) continue;
        ++seen;
        SpaceGroup_Type g;
        if (mode) Set_SpaceGroup(f.symbol, g, *mode);
        else Set_SpaceGroup(f.symbol, g);
        const bool ok = !Err_Symmetry.Err_Flag && g.Multiplicity == f.order && fingerprint(g) == f.fingerprint;
        if (!ok && ++bad <= 20)
            report += "[" + f.symbol + "] order " + std::to_string(g.Multiplicity) + " want " +
                      std::to_string(f.order) + (Err_Symmetry.Err_Flag ? " error:" + Err_Symmetry.Err_Text.trimmed() : "") +
                      "\n";
    }
    if (seen == 0) return "no " + kind + " rows in the table";
    return bad ? report + std::to_string(bad) + " of " + std::to_string(seen) + " disagree" : "";
}

} // namespace

TEST(SymbolForms, EveryPrintedFormGivesCctbxGroup) {
    EXPECT_EQ(disagreements("HM", std::nullopt), "");
    EXPECT_EQ(disagreements("HM", std::string_view("HMS")), "");
}

// A group number alone or with a setting word, blanks or none around the colon, and the standard symbol
// with the same words: built as cctbx's sgtbx builds them (tests/data/cctbx_group_settings.tsv, written by
// tools/cctbx_group_settings.py), or refused where cctbx refuses them ("3 :2", "62:1", "148:2",
// "P 1 2 1:2"): never the number's default setting, never a setting the group has not.
TEST(SymbolForms, NumbersAndSymbolsWithSettingsAsCctbxReadsThem) {
    std::string report;
    int bad = 0, seen = 0;
    for (const std::vector<std::string>& f : symbuild_test::Data_Rows("cctbx_group_settings.tsv", '\t')) {
        if (f.size() < 3) continue;
        ++seen;
        SpaceGroup_Type g;
        Reset_Symmetry_Error();
        Set_SpaceGroup(f[0], g);
        const bool built = !Err_Symmetry.Err_Flag && g.Multiplicity > 0 && !g.Ops.empty();
        const bool refused = f[2] == "refused";
        const bool ok = refused ? !built && !Err_Symmetry.message().empty()
                                : built && g.Number == std::stoi(f[1]) && g.Multiplicity == std::stoi(f[2]) &&
                                      f.size() == 4 && fingerprint(g) == f[3];
        if (!ok && ++bad <= 20)
            report += "[" + f[0] + "] " + (built ? "built " + Tessera::trim(g.HM_Symbol.view()) + " order " +
                                                       std::to_string(g.Multiplicity)
                                                 : "refused: " + Err_Symmetry.message()) +
                      ", cctbx " + f[2] + "\n";
    }
    ASSERT_GT(seen, 0) << "no rows in cctbx_group_settings.tsv";
    EXPECT_EQ(report, "") << bad << " of " << seen << " disagree";
}

TEST(SymbolForms, HallSymbolsAsCctbxWritesThem) { EXPECT_EQ(disagreements("HAL", std::string_view("HAL")), ""); }

TEST(SymbolForms, NormalisedKeys) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Fm-3m", "F M -3 M"},        {"F m -3 m", "F M -3 M"},     {"P21/c", "P 21/C"},
        {"P2_1/c", "P 21/C"},         {"Pnma", "P N M A"},          {"R-3c", "R -3 C"},
        {"R-3c:R", "R -3 C:R"},       {"R -3 c :H", "R -3 C"},      {"R-3cR", "R -3 C:R"},
        {"Ia-3d", "I A -3 D"},        {"P4/nmm:2", "P 4/N M M"},    {"P 4/n m m :1", "P 4/N M M:1"},
        {"P4/nmmS", "P 4/N M M:1"},   {"P4/nmmZ", "P 4/N M M"},     {"F d -3 m:2", "F D -3 M"},
        {"Fd-3m:1", "F D -3 M:1"},    {"Cmce", "C M C A"},          {"Cmme", "C M M A"},
        {"Aem2", "A B M 2"},          {"Aea2", "A B A 2"},          {"Ccce:1", "C C C A:1"},
        {"P422", "P 4 2 2"},          {"P4222", "P 42 2 2"},        {"P6_122", "P 61 2 2"},
        {"P3121", "P 31 2 1"},        {"P4212", "P 4 21 2"},        {"P42_12", "P 4 21 2"},        {"P4_22_12", "P 42 21 2"},        {"P-421m", "P -4 21 M"},      {"p 1 21/c 1", "P 1 21/C 1"},
        {"  P 63/m m c ", "P 63/M M C"}, {"Bbmb", "B A M B"},
        // Symbols that name no row: an unknown part, a suffix the group has not, a stray mark.
        {"Pq", ""},                   {"Pmmm:1", ""},               {"P21/c:x", ""},
        {"", ""},                     {"P 4/n m m :S", ""},         {"Fd-3m/", ""},
        // Many "e" letters that lead nowhere: refused at once, not after 3^22 readings.
        {"P" + std::string(22, 'e') + "/", ""}, {std::string(5000, 'Z'), ""}};
    for (const auto& [written, key] : cases) EXPECT_EQ(Normalised_HM_Symbol(written), key) << written;
}

// Mode "HMS" once built another group for these with no error; a symbol its reader cannot take, or a
// suffix no row has, is now refused, and a symbol of no form stays refused with the old message.
TEST(SymbolForms, NoWrongGroupFromHms) {
    const std::vector<std::pair<std::string, int>> built = {
        {"P63/mmc", 24}, {"I41/amd", 32}, {"R -3 c :R", 12}, {"P 4/n m m :1", 16}, {"P 1 2/m 1", 4}};
    for (const auto& [symbol, order] : built) {
        SpaceGroup_Type g;
        Set_SpaceGroup(symbol, g, "HMS");
        EXPECT_FALSE(Err_Symmetry.Err_Flag) << symbol;
        EXPECT_EQ(g.Multiplicity, order) << symbol;
    }
    SpaceGroup_Type p4;
    Set_SpaceGroup("P 4/n m m :1", p4, "HMS");
    bool centre_at_origin = false;
    for (const Sym_Oper_Type& op : p4.Ops)
        centre_at_origin = centre_at_origin || (op.Rotation == Inversion_Rotation && op.Translation == Vec3f{0, 0, 0});
    EXPECT_FALSE(centre_at_origin); // origin choice 1 has the inversion at 1/4,1/4,0
    for (const std::string symbol : {"P 63/mmcc", "P m m m :1", "P 2 2 2 2", "P 2/mmm"}) {
        SpaceGroup_Type g;
        Set_SpaceGroup(symbol, g, "HMS");
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << symbol;
        EXPECT_EQ(Err_Symmetry.Err_Text.trimmed(), " Wrong space-group symbol: " + symbol);
    }
    SpaceGroup_Type g;
    Set_SpaceGroup("Pq4", g);
    EXPECT_EQ(Err_Symmetry.Err_Text.trimmed(), " Unknown space-group symbol: Pq4");
}

// Change-of-basis suffixes that name no group of a lattice: a short or unreadable text, a shift off the
// 1/24 grid, a singular matrix, a matrix whose new cell is no cell of the lattice (2x with P).
TEST(SymbolForms, HallBasisChangesRefused) {
    for (const std::string symbol : {"P 2y (x,y)", "P 2y (x,y,z,x)", "P 2y (x,y,z+1/5)", "P 2y (x,x,z)", "P 2y (2x,y,z)",
                                     "P 2y (x,y,q)", "P 2y (x,,z)", "P 2y (x,y,z"}) {
        SpaceGroup_Type g;
        Set_SpaceGroup(symbol, g, "HAL");
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << symbol;
        EXPECT_EQ(Err_Symmetry.message(), " Wrong Hall symbol: " + TSML_Text_Tools::Upper_Case(symbol)) << symbol;
    }
    // The rhombohedral cell of R -3 c written as a basis change keeps 12 operators and loses the centring.
    SpaceGroup_Type g;
    Set_SpaceGroup("-R 3 2\"c (-y+z,x+z,-x+y+z)", g, "HAL");
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(g.Multiplicity, 12);
    EXPECT_EQ(g.Lattice_Count, 1);
}
