// The relations every built space-group record keeps: operator count, the order of Ops (reduced
// operators, inversion images, centring copies), the texts and the centring vectors. Checked on every
// group number once the construction is part of the module.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "symtab/settings_table.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"
#if __has_include("symmetry/construction.hpp")
#include "symmetry/construction.hpp"
#define SYMCORE_HAVE_CONSTRUCTION 1
#endif

using namespace TSML_Symmetry;

namespace {

// Brings each component into the range 0 to just under 1, so 1.25 and -0.75 both become 0.25. The
// argument is a copy, and the caller's vector keeps its raw values.
Vec3f folded(Vec3f t) {
    for (float& x : t) {
        x = x - std::floor(x);
        // Rounding can leave a whole number slightly short: -0.0001 becomes 0.9999 after the floor
        // step. Snapping that to 0 keeps it from looking almost a full cell away from 0.
        if (x > 0.9998f) x = 0.0f;
    }
    return t;
}

// Equality up to whole cell translations. Both sides are folded because Equal_Operator itself
// compares the translations as they stand.
bool same(const Sym_Oper_Type& a, const Sym_Oper_Type& b) {
    return Equal_Operator(Sym_Oper_Type{a.Rotation, folded(a.Translation)}, Sym_Oper_Type{b.Rotation, folded(b.Translation)});
}

// Empty when the record keeps the relations, else what is wrong.
std::string relations_broken(const SpaceGroup_Type& g) {
    const int N = g.Reduced_Op_Count, L = g.Lattice_Count;
    // Length of one lattice point's run in Ops. With N = 2, a centric code other than 1 and L = 2,
    // the block is 4 and the multiplicity 8.
    const int block = g.Centric_Code == 1 ? N : 2 * N;
    if (N < 1 || L < 1) return "empty record";
    if (g.Multiplicity != block * L) return "multiplicity";
    // From here on, indexing is in bounds: the largest index used below is (L - 1) * block + block
    // - 1, which is Multiplicity - 1.
    if (int(g.Ops.size()) != g.Multiplicity || int(g.Op_Texts.size()) != g.Multiplicity) return "array sizes";
    if (int(g.Centring_Vectors.size()) != L || g.Centring_Vectors[0] != Vec3f{0, 0, 0}) return "centring vectors";
    if (g.Ops[0].Rotation != Identity_Rotation) return "identity first";
    if (g.Centric_Code != 1)
        for (int k = 0; k < N; ++k) {
            Sym_Oper_Type image;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) image.Rotation[i][j] = -g.Ops[k].Rotation[i][j];
            // Inverting through a centre c sends Rx + t to -Rx + 2c - t. Only code 0 takes c from
            // the record; with c = 1/4 and t = 1/2 the image has translation 0. For the other
            // centric codes the centre is the origin.
            for (int i = 0; i < 3; ++i)
                image.Translation[i] = (g.Centric_Code == 0 ? 2.0f * g.Inversion_Centre[i] : 0.0f) - g.Ops[k].Translation[i];
            if (!same(image, g.Ops[N + k])) return "inversion image " + std::to_string(N + k + 1);
        }
    // Block 0 is the uncentred set itself, so the copies start at c = 1.
    for (int c = 1; c < L; ++c)
        for (int k = 0; k < block; ++k) {
            Sym_Oper_Type copy = g.Ops[k];
            for (int i = 0; i < 3; ++i) copy.Translation[i] += g.Centring_Vectors[c][i];
            const Sym_Oper_Type& have = g.Ops[c * block + k];
            if (!same(copy, have)) return "centring copy " + std::to_string(c * block + k + 1);
            // The stored values are tested unfolded, since same() folds both sides and would
            // accept a translation of 1.5.
            for (float x : have.Translation)
                if (x < 0.0f || x >= 1.0f) return "centring copy not in the cell " + std::to_string(c * block + k + 1);
        }
    // The text is generated again from the matrix and must match exactly, so changing an operator
    // without its text is reported here.
    for (int k = 0; k < g.Multiplicity; ++k)
        if (g.Op_Texts[k].trimmed() != Op_to_Xyz(g.Ops[k].Rotation, g.Ops[k].Translation))
            return "text " + std::to_string(k + 1);
    return {};
}

#ifdef SYMCORE_HAVE_CONSTRUCTION
// The call depends on G, so a missing overload makes the concept false instead of stopping the
// compilation.
template <class G>
concept Buildable_By_Text = requires(G& g) { TSML_Symmetry::Set_SpaceGroup(std::string_view{}, g); };
template <class G>
concept Buildable_With_Mode =
    requires(G& g) { TSML_Symmetry::Set_SpaceGroup(std::string_view{}, g, std::string_view{}); };
#endif

} // namespace

TEST(SpaceGroupRelations, HandBuiltRecord) {
    // P 1 21/c 1 with the centre at the origin, C-centred: 2 x 2 x 2 operators.
    SpaceGroup_Type g;
    g.Reduced_Op_Count = 2;
    g.Lattice_Count = 2;
    g.Centric_Code = 2;
    g.Multiplicity = 8;
    g.Centring_Vectors = {{0, 0, 0}, {0.5f, 0.5f, 0}};
    const Rot3 E = Identity_Rotation, C2y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    const Rot3 I = Inversion_Rotation, My{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    // Order within each row: the two reduced operators, then their inversion images. The second
    // row adds (1/2,1/2,0) and folds, so (0,1/2,1/2) becomes (1/2,0,1/2).
    g.Ops = {{E, {0, 0, 0}},       {C2y, {0, 0.5f, 0.5f}},    {I, {0, 0, 0}},       {My, {0, 0.5f, 0.5f}},
             {E, {0.5f, 0.5f, 0}}, {C2y, {0.5f, 0, 0.5f}}, {I, {0.5f, 0.5f, 0}}, {My, {0.5f, 0, 0.5f}}};
    for (const auto& o : g.Ops) g.Op_Texts.emplace_back(Op_to_Xyz(o.Rotation, o.Translation));
    EXPECT_EQ(relations_broken(g), "");
    // Shows that the checker can fail: place 5 should hold the centred identity but now holds the
    // twofold axis.
    std::swap(g.Ops[4], g.Ops[5]);
    EXPECT_NE(relations_broken(g), "");
}

TEST(SpaceGroupRelations, EveryGroupNumber) {
#ifdef SYMCORE_HAVE_CONSTRUCTION
    if constexpr (Buildable_By_Text<SpaceGroup_Type>) {
        for (int n = 1; n <= 230; ++n) {
            SpaceGroup_Type g;
            TSML_Symmetry::Set_SpaceGroup(std::to_string(n), g);
            // A failed build ends the test, because its record cannot be judged. A broken relation
            // is only recorded, and the loop goes on to the next number.
            ASSERT_FALSE(Err_Symmetry.Err_Flag) << n << ": " << Err_Symmetry.message();
            EXPECT_EQ(relations_broken(g), "") << n;
        }
        return;
    }
#endif
    GTEST_SKIP() << "no construction in this build";
}

TEST(SpaceGroupRelations, EverySettingBySymbolAndByHallSymbol) {
#ifdef SYMCORE_HAVE_CONSTRUCTION
    if constexpr (Buildable_With_Mode<SpaceGroup_Type>) {
        TSML_Group_Tables::Init_Settings_Table();
        for (int row = 1; row <= TSML_Group_Tables::Num_Settings; ++row) {
            const auto& r = TSML_Group_Tables::setting_row(row);
            // Each row is built twice, from its Hermann-Mauguin and its Hall text, with the mode
            // naming the reader to use.
            for (auto [text, mode] : {std::pair{r.hm_symbol, std::string_view("HMS")},
                                      std::pair{r.hall_symbol, std::string_view("HAL")}}) {
                SpaceGroup_Type g;
                TSML_Symmetry::Set_SpaceGroup(text, g, mode);
                ASSERT_FALSE(Err_Symmetry.Err_Flag) << row << " " << mode << ": " << Err_Symmetry.message();
                EXPECT_EQ(relations_broken(g), "") << row << " " << mode << " " << text;
            }
        }
        return;
    }
#endif
    GTEST_SKIP() << "no construction in this build";
}
