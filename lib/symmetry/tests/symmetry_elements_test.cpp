// Symmetry-element symbols of operator texts, location texts and the operators of HM symbols.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "math/fixed_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/symmetry_elements.hpp"

namespace {

using namespace TSML_Symmetry;

// The symbol is written into a buffer supplied by the caller, here 80 blanks, and the padding is
// trimmed before comparing.
std::string symbol_of(std::string_view op) {
    std::string s(80, ' ');
    Xyz_Symmetry_Symbol(op, s);
    return Tessera::trim(s);
}

TEST(SymmetryElements, SymbolsOfOperatorTexts) {
    struct Case {
        const char* op;
        const char* symbol;
    };
    // The translation is split into a part along the element, printed in brackets or implied by
    // the letter, and a part that fixes its location. For x+1/2,-y+1/2,z the 1/2 along x makes an
    // a glide and the 1/2 along y puts the plane at y = 1/4. An inversion centre likewise lies at
    // half the translation. A text that is no symmetry operation, such as 2x,y,z, gives an empty
    // symbol.
    const Case cases[] = {
        {"x,y,z", "1"},
        {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
        {"-x,-y,-z", "-1 0,0,0"},
        {"-x+1/2,-y,-z+1/2", "-1 1/4,0,1/4"},
        {"x,-y,z", "m x,0,z"},
        {"x,-y+1/2,z", "m x,1/4,z"},
        {"x,-y,z+1/2", "c x,0,z"},
        {"x+1/2,-y+1/2,z", "a x,1/4,z"},
        {"x+1/2,-y,z+1/2", "n (1/2,0,1/2) x,0,z"},
        {"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"},
        {"x-1/2,-y,z", "g (-1/2,0,0) x,0,z"},
        {"-x,y+1/2,-z", "2 (0,1/2,0) 0,y,0"},
        {"-x,y+1/2,-z+1/2", "2 (0,1/2,0) 0,y,1/4"},
        {"-y,x-y,z+1/3", "3+ (0,0,1/3) 0,0,z"},
        {"-y,x,z", "4+ 0,0,z"},
        {"y,-x,z", "4- 0,0,z"},
        {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
        {"-x,-y,z", "2 0,0,z"},
        {"y,x,-z", "2 x,x,0"},
        {"-y,-x,z+1/2", "c x,-x,z"},
        {"z,x,y", "3+ x,x,x"},
        {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
        {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
        {"2x,y,z", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(symbol_of(c.op), c.symbol) << c.op;
}

TEST(SymmetryElements, GlideVectorsAndPureTranslations) {
    std::string s(80, ' ');
    auto sym = [&](const Rot3& r, const Vec3f& t) {
        Symmetry_Element_Symbol(r, t, s);
        return Tessera::trim(s);
    };
    const Rot3 one = Identity_Rotation;
    // Components of 0.0002 count as no translation and 0.0003 as one. Only the start of the second
    // symbol is compared, so the printed numbers are left open.
    EXPECT_EQ(sym(one, {0.0002f, 0.0002f, 0.0002f}), "1");
    EXPECT_EQ(sym(one, {0.0003f, 0.0003f, 0.0003f}).substr(0, 3), "t (");
    // The diagonal mirror y,x,z: glide (1/4,1/4,0) gives d; (3/4,1/4,0) reduces to (-1/4,1/4,0), not d;
    // (1/4,3/4,0) reduces to (1/4,-1/4,0), which is d.
    const Rot3 diag{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(sym(diag, {0.25f, 0.25f, 0}).substr(0, 2), "d ");
    const Rot3 mz{{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    EXPECT_EQ(sym(mz, {0.75f, 0.25f, 0}).substr(0, 2), "g ");
    EXPECT_EQ(sym(mz, {0.25f, 0.75f, 0}).substr(0, 2), "d ");
    // The letter is chosen from the reduced glide, but the vector is printed as it was passed in,
    // with 3/4 and not -1/4.
    EXPECT_EQ(sym(mz, {0.75f, 0.25f, 0}), "g (3/4,1/4,0) x,y,0");
    const Rot3 bad{{{0, 1, 0}, {0, 0, 1}, {0, 0, 1}}};
    // Two equal rows make the matrix singular. The buffer still holds the symbol of the previous
    // call, so the empty result also shows that it is cleared.
    EXPECT_EQ(sym(bad, {0, 0, 0}), "");
}

TEST(SymmetryElements, LocationTexts) {
    std::string t(80, ' ');
    // The direction (1,1/2,0) is scaled to whole numbers, (2,1,0), which gives 2x,x,0.
    Element_Location_Text({0, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}, t);
    EXPECT_EQ(Tessera::trim(t), "2x,x,0");
    // Where the direction is zero only the point is printed, so z gives 1/4. Along x the direction
    // -1 and the point 1/2 combine to -x+1/2.
    Element_Location_Text({0.5f, 0, 0.25f}, {-1, 1, 0}, {1, 1, 0}, t);
    EXPECT_EQ(Tessera::trim(t), "-x+1/2,x,1/4");
    Element_Location_Text({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, t);
    EXPECT_EQ(Tessera::trim(t), "0,0,0");
}

TEST(SymmetryElements, OperatorsOfHermannMauguinSymbols) {
    struct Case {
        const char* group;
        std::vector<std::string> words; // first word of the symbol of each matched operator
    };
    // One part of a symbol can give two operators: 21/c yields the axis and the glide. The parts
    // written 1 yield none, so P 1 has an empty list.
    const Case cases[] = {
        {"P 1 21/c 1", {"2", "c"}},
        {"P 1", {}},
        {"P 63/m m c", {"6", "m", "m", "c"}},
        {"I 41/a m d", {"4", "a", "m", "d"}},
    };
    for (const Case& c : cases) {
        SpaceGroup_Type g;
        Set_SpaceGroup(c.group, g);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.group << Err_Symmetry.message();
        std::vector<std::string> texts;
        std::vector<int> numbers;
        // Starts at an impossible count, so that a call that leaves n untouched fails even for P
        // 1, where 0 is expected.
        int n = -1;
        HM_Symbol_Operators(g, texts, numbers, n);
        ASSERT_EQ(n, static_cast<int>(c.words.size())) << c.group;
        for (int i = 0; i < n; ++i) {
            // Operator numbers count from 1 and number 1 is the identity, which no part of a
            // symbol may match. The next line subtracts 1 to index Op_Texts.
            ASSERT_GT(numbers[static_cast<std::size_t>(i)], 1) << c.group << " part " << i;
            EXPECT_EQ(texts[static_cast<std::size_t>(i)], g.Op_Texts[static_cast<std::size_t>(numbers[i] - 1)].str());
            const std::string s = symbol_of(texts[static_cast<std::size_t>(i)]);
            // The expected word only has to be contained in the first word of the symbol, so 6 is
            // met by 6+ and by 6-.
            EXPECT_NE(s.substr(0, s.find(' ')).find(c.words[static_cast<std::size_t>(i)]), std::string::npos)
                << c.group << " " << s;
        }
    }
    // P 1 21/c 1: the screw axis is the first twofold operator, the glide the first c.
    SpaceGroup_Type g;
    Set_SpaceGroup("P 1 21/c 1", g);
    std::vector<std::string> texts;
    std::vector<int> numbers;
    int n = 0;
    HM_Symbol_Operators(g, texts, numbers, n);
    // The bracket after the 2 shows a screw part; a plain twofold axis would go straight on to its
    // location.
    EXPECT_EQ(symbol_of(texts[0]).substr(0, 4), "2 (0");
    EXPECT_EQ(symbol_of(texts[1]).substr(0, 2), "c ");
}

// "1/2" or "-1/3" or "0" as a number.
float fraction_value(const std::string& f) {
    const std::size_t slash = f.find('/');
    if (slash == std::string::npos) return std::stof(f);
    // The sign stays with the numerator, so -1/3 is computed as -1 divided by 3.
    return std::stof(f.substr(0, slash)) / std::stof(f.substr(slash + 1));
}

Vec3f vector_of(const std::string& text) {
    Vec3f v{};
    std::stringstream ss(text);
    std::string item;
    // Items missing at the end leave their components at 0, and anything after the third is
    // ignored.
    for (std::size_t i = 0; i < 3 && std::getline(ss, item, ','); ++i) v[i] = fraction_value(item);
    return v;
}

// Kind, sense and screw or glide part of every operator of the 230 reference settings, against cctbx
// (tests/data/svc1_element_parts_cctbx.txt); the locations are checked by the hand cases above.
TEST(SymmetryElements, KindSenseAndIntrinsicPartAgreeWithCctbx) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/svc1_element_parts_cctbx.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream ss(line);
        std::string op, type, sense, ev, part;
        std::getline(ss, op, '|');
        std::getline(ss, type, '|');
        std::getline(ss, sense, '|');
        std::getline(ss, ev, '|');
        std::getline(ss, part);
        const std::string symbol = symbol_of(op);
        const std::string word = symbol.substr(0, symbol.find(' '));
        int kind = 0;
        char sign = ' ';
        Vec3f intrinsic{};
        // A pure translation is of kind 1 like the identity; its vector is picked up from the
        // brackets further down.
        if (word == "1" || word == "t") {
            kind = 1;
        } else if (word.size() == 1 && std::string("mabcndg").find(word) != std::string::npos) {
            // A mirror or glide is a twofold rotation combined with inversion, hence -2. The
            // letters a, b and c print no vector, so their half translations are filled in here.
            // For n, d and g it is read from the brackets, and m keeps zero.
            kind = -2;
            if (word == "a") intrinsic = {0.5f, 0, 0};
            if (word == "b") intrinsic = {0, 0.5f, 0};
            if (word == "c") intrinsic = {0, 0, 0.5f};
        } else {
            std::string digits = word;
            // For -4+ the sign becomes + and the remaining -4 is the kind. A twofold axis or an
            // inversion centre has no sense mark and leaves sign blank.
            if (digits.back() == '+' || digits.back() == '-') {
                sign = digits.back();
                digits.pop_back();
            }
            kind = std::stoi(digits);
        }
        const std::size_t open = symbol.find(" (");
        // The bracket counts only when it directly follows the first word. In 3+ (0,0,1/3) 0,0,z
        // it stands at position 2, the length of 3+, and the vector text starts two characters
        // later.
        if (open != std::string::npos && open == word.size())
            intrinsic = vector_of(symbol.substr(open + 2, symbol.find(')') - open - 2));
        EXPECT_EQ(kind, std::stoi(type)) << op << ": " << symbol;
        if (std::abs(kind) >= 3) {
            // Our sense looks down the axis as its location text runs (u = 0 to u = 1); cctbx's along
            // its own eigenvector, which may point the other way.
            std::string axis = symbol.substr(0, symbol.find(';'));
            // What follows the last blank is the axis. The inversion point after the semicolon has
            // to be cut off first: -4+ 0,0,z; 0,0,0 leaves 0,0,z.
            axis = axis.substr(axis.rfind(' ') + 1);
            Rot3 w{};
            Vec3f w0{};
            // The axis text is parsed as if it were an operator, and the sum of each row is then
            // the coefficient of the free parameter. For x,x,x each row sums to 1, which gives the
            // direction (1,1,1).
            Xyz_to_Op(axis, 1, w, w0, false);
            const Vec3f e = vector_of(ev);
            float dot = 0;
            for (std::size_t i = 0; i < 3; ++i) dot += e[i] * float(w[i][0] + w[i][1] + w[i][2]);
            // A zero product would mean perpendicular axes, and then the two senses could not be
            // compared.
            ASSERT_NE(dot, 0.0f) << op << ": " << symbol;
            // When the two axes run opposite ways the expected sense flips: a positive sense with
            // a negative product must be printed as -.
            const bool positive = (std::stoi(sense) > 0) == (dot > 0);
            EXPECT_EQ(sign, positive ? '+' : '-') << op << ": " << symbol;
        }
        const Vec3f expected = vector_of(part);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(intrinsic[i], expected[i], 1e-4f) << op << ": " << symbol;
        ++checked;
    }
    // Pins the number of rows compared, so a shortened or empty table cannot pass unnoticed.
    EXPECT_EQ(checked, 786);
}

} // namespace
