// GVARY and GFIX lines on the PDF program's list of pattern 1 and phase 1: names with bounds, option
// words, the pieces a line is cut into, the crystal-system rule (again without orphans) and messages.
#include <gtest/gtest.h>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

NonAtomic_Param_List Pdf_List() {
    NonAtomic_Param_List list;
    const std::vector<std::pair<const char*, float>> entries{
        {"Scalef_01", 1.0f},   {"Qdamp_01", 0.02f},   {"Qbroad_01", 0.01f},    {"xfract_01", 0.5f},
        {"delta1_01", 0.0f},   {"delta2_01", 1.5f},   {"Cell-a_01", 4.0f},     {"Cell-b_01", 4.2f},
        {"Cell-c_01", 6.0f},   {"Cell-alpha_01", 91}, {"Cell-beta_01", 92},    {"Cell-gamma_01", 93},
        {"Size_01", 100.0f},   {"Sharpf_01", 0.3f},   {"bkg1", 0},             {"bkg2", 0},
        {"Ext11", 0},          {"BCExt1", 0}};
    list.Count = static_cast<int>(entries.size());
    for (const auto& [name, value] : entries) {
        NonAtomic_Param p;
        p.Name = name;
        p.Value = value;
        list.Params.push_back(p);
    }
    return list;
}

std::string Read_NA(Code_Parser_State& s, std::initializer_list<std::string> lines, NonAtomic_Param_List& list,
                    std::optional<std::string_view> system = std::nullopt, std::optional<int> number = 1) {
    const auto f = Lines(lines);
    Read_NonAtomic_Codes(s, f, 1, f.Line_Count, list, system, number);
    return Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : std::string();
}

int Code_Of(const NonAtomic_Param_List& l, const char* name) {
    for (const auto& p : l.Params)
        if (p.Name.trimmed() == name) return p.Code;
    return -1;
}

TEST(NonAtomicCodes, SplitText) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"Scalef 0 2 Qdamp 0.01", {"Scalef 0 2 Qdamp 0.01"}}, // a name needs blanks to its tenth character
        {"Scalef     0 2 Qdamp", {"Scalef     0 2", "Qdamp"}},
        {"Scalef Qdamp", {"Scalef", "Qdamp"}},
        {"Cell-beta", {"Cell-beta"}}, // no name at the end of a longer word
        {"Gsize", {"Gsize"}},
        {"x Sharpf", {"x", "Sharpf"}},
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split_NonAtomic_Text(c.text), c.pieces) << c.text;
    EXPECT_EQ(Number_Text(1), "01");
    EXPECT_EQ(Number_Text(12), "12");
    EXPECT_EQ(Number_Text(123), "123");
}

TEST(NonAtomicCodes, NamesBoundsAndOptions) {
    auto list = Pdf_List();
    auto s = Store(40);
    EXPECT_EQ(Read_NA(s, {"GVARY Scalef", "gvary Scalef", "GVARY Sharpf 1 2 3 4", "GVARYX Scalef 0 2 0.01 1 7",
                          "GVARY Qdamp 0.01 Qbroad 0 2 ! Size", "GFIXED Scalef", "GVARY delta2 0.1 ! comment"},
                      list),
              "");
    EXPECT_EQ(s.Refinable_Count, 5);
    EXPECT_EQ(Code_Of(list, "Scalef_01"), 1);
    EXPECT_EQ(s.Refinable_Bounds[0], (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(Code_Of(list, "Sharpf_01"), 2);
    EXPECT_EQ(s.Refinable_Bounds[1], (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(s.Refinable_Bcond[1], 4);
    EXPECT_EQ(s.Refinable_Owner[1], 14);
    EXPECT_EQ(s.Refinable_Bounds[2], (std::array<float, 3>{0.01f, 0.01f, 0}));
    EXPECT_EQ(s.Refinable_Bounds[3], (std::array<float, 3>{0, 2, 0}));
    EXPECT_EQ(Code_Of(list, "delta2_01"), 5);
    EXPECT_EQ(s.Refinable_Bounds[4], (std::array<float, 3>{0.1f, 0.1f, 0}));

    // Options: bkg refines all, releases the first; extinct refines Ext11 only, releases BCExt1 too.
    EXPECT_EQ(Read_NA(s, {"GVARY bkg", "GVARY extinct", "GFIX bkg"}, list), "");
    EXPECT_EQ(Code_Of(list, "bkg1"), 0);
    EXPECT_EQ(Code_Of(list, "bkg2"), 6);
    EXPECT_EQ(Code_Of(list, "Ext11"), 7);
    EXPECT_EQ(Code_Of(list, "BCExt1"), 0);
    list.Params[17].Code = 0;
    EXPECT_EQ(Read_NA(s, {"GFIX extinct", "GFIX Sharpf"}, list), "");
    EXPECT_EQ(s.Refinable_Count, 5);
    EXPECT_EQ(Code_Of(list, "bkg2"), 5);
    EXPECT_EQ(Code_Of(list, "delta2_01"), 4);
    EXPECT_EQ(Name(s, 4), "delta2_01");
    EXPECT_TRUE(s.Refinable_Names[5].blank());
}

TEST(NonAtomicCodes, CrystalSystemRule) {
    struct Case {
        const char* system;
        // As many as python3-cctbx's tensor_rank_2_constraints of the metric leaves independent for groups
        // 1, 14, 62, 123, 148 (hexagonal axes), 191 and 225: 6, 4, 3, 2, 2, 2, 1.
        int parameters;
        Vec3 angles;
        float b;
    } cases[] = {
        {"Triclinic", 6, {91, 92, 93}, 4.2f}, {"Monoclinic b", 4, {90, 92, 90}, 4.2f},
        {"Monoclinic c", 4, {90, 90, 93}, 4.2f}, {"Monoclinic x", 3, {91, 92, 93}, 4.2f},
        {"Orthorhombic", 3, {90, 90, 90}, 4.2f}, {"Tetragonal", 2, {90, 90, 90}, 4.0f},
        {"Hexagonal", 2, {90, 90, 120}, 4.0f},   {"Trigonal", 2, {90, 90, 120}, 4.0f},
        {"Cubic", 1, {90, 90, 90}, 4.0f},        {"cubic", 0, {91, 92, 93}, 4.2f},
    };
    for (const auto& c : cases) {
        auto list = Pdf_List();
        auto s = Store(40);
        EXPECT_EQ(Read_NA(s, {"GVARY Scalef", "GVARY cell", "GVARY cell", "GVARY Size"}, list, c.system), "")
            << c.system;
        // Twice in a row: the same number of parameters, none without an entry.
        EXPECT_EQ(s.Refinable_Count, c.parameters + 2) << c.system;
        EXPECT_EQ(Name(s, s.Refinable_Count), "Size_01") << c.system;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(list.Params[static_cast<std::size_t>(9 + k)].Value, c.angles[k]) << c.system;
        EXPECT_FLOAT_EQ(list.Params[7].Value, c.b) << c.system;
        std::vector<int> carried(static_cast<std::size_t>(s.Refinable_Count) + 1);
        for (const auto& p : list.Params) carried[static_cast<std::size_t>(p.Code)] = 1;
        for (int p = 1; p <= s.Refinable_Count; ++p) EXPECT_TRUE(carried[static_cast<std::size_t>(p)]) << c.system << p;
    }
    // Tetragonal: b carries a's code with multiplier 1, and a owns it.
    auto list = Pdf_List();
    auto s = Store(40);
    EXPECT_EQ(Read_NA(s, {"GVARY cell                0 10"}, list, "Tetragonal"), "");
    EXPECT_EQ(Code_Of(list, "Cell-a_01"), 1);
    EXPECT_EQ(Code_Of(list, "Cell-b_01"), 1);
    EXPECT_EQ(Code_Of(list, "Cell-c_01"), 2);
    EXPECT_EQ(s.Refinable_Owner[0], 7);
    EXPECT_EQ(s.Refinable_Bounds[0], (std::array<float, 3>{0, 10, 0}));
    // A code the caller left beyond the store is overwritten, not removed for ever.
    auto odd = Pdf_List();
    odd.Params[6].Code = 99;
    auto s_odd = Store(40);
    EXPECT_EQ(Read_NA(s_odd, {"GVARY cell"}, odd, "Cubic"), "");
    EXPECT_EQ(Code_Of(odd, "Cell-a_01"), 1);
    // Fewer than six entries from the first cell entry.
    list.Count = 10;
    list.Params.resize(10);
    EXPECT_EQ(Read_NA(s, {"GVARY cell"}, list, "Cubic"), "Cell parameters incomplete for the crystal-system rule: cell");
    EXPECT_EQ(s.Refinable_Count, 2);
}

TEST(NonAtomicCodes, Failures) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"GVARY 0 1 2 3 4", "Maximum of 4 numbers in 0 1 2 3 4"},
        {"GVARY", "No name for a parameter to be refined"},
        {"GVARY cell 0 10", " NonAtomic label not found for cell 0 10"},
        {"GVARY Gsize", " NonAtomic label not found for Gsize"},
        {"GVARY Scalef Cell-beta1", " NonAtomic label not found for Scalef Cell-beta1"},
    };
    for (const auto& c : cases) {
        auto list = Pdf_List();
        auto s = Store(40);
        EXPECT_EQ(Read_NA(s, {c.line, "GVARY Size"}, list), c.message) << c.line;
        EXPECT_EQ(Code_Of(list, "Size_01"), 0) << c.line;
    }
    // The piece before the failing one keeps its code; Cell-beta codes Cell-beta_01 only.
    auto list = Pdf_List();
    auto s = Store(40);
    EXPECT_EQ(Read_NA(s, {"GVARY Scalef Cell-beta1"}, list), " NonAtomic label not found for Scalef Cell-beta1");
    EXPECT_EQ(Code_Of(list, "Scalef_01"), 1);
    EXPECT_EQ(Read_NA(s, {"GVARY Cell-beta"}, list), "");
    EXPECT_EQ(Code_Of(list, "Cell-beta_01"), 2);
    EXPECT_EQ(Code_Of(list, "Cell-b_01"), 0);
    Change_NonAtomic_Codes(s, 9, "gvar", "x", {}, list);
    EXPECT_EQ(Code_Parser_Error.message(), "Incompatible information for this Non-atomic parameter x");
    // Phase 100: the suffix keeps all its digits.
    NonAtomic_Param_List big;
    big.Count = 2;
    big.Params.resize(2);
    big.Params[0].Name = "Size_10";
    big.Params[1].Name = "Size_100";
    EXPECT_EQ(Read_NA(s, {"GVARY Size"}, big, std::nullopt, 100), "");
    EXPECT_EQ(big.Params[0].Code, 0);
    EXPECT_EQ(big.Params[1].Code, 3);
}

} // namespace

namespace {

TEST(NonAtomicCodes, RemovalRefusedWhenAtomsFollow) {
    // Phase lines read before the pattern's GFIX: the atoms' parameter above would be shifted.
    auto list = Pdf_List();
    auto s = Store(40);
    EXPECT_EQ(Read_NA(s, {"GVARY Scalef Qdamp"}, list), "");
    auto atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}});
    EXPECT_EQ(Read(s, {"VARY OCC"}, atoms, Hall("P 1")), "");
    EXPECT_EQ(Read_NA(s, {"GFIX Scalef"}, list),
              "Parameter cannot be removed, later parameters belong to another object: Scalef_01");
    EXPECT_EQ(Code_Of(list, "Scalef_01"), 1);
    EXPECT_EQ(s.Refinable_Count, 3);
    EXPECT_EQ(atoms.Atoms[0].Occ_Code, 3);
    // A code no entry carries changes nothing.
    EXPECT_TRUE(Delete_NonAtomic_Code(s, 3, list));
    EXPECT_EQ(s.Refinable_Count, 3);
}

} // namespace
