// The per-pattern store: the fixed slab of one pattern (its rows, their sizes, the byte sum that the
// editor's pattern moves copy), the items outside it, and the sizes of the editor's build.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "refine/state/engine_state.hpp"

namespace {

template <class T> struct Width {
    static constexpr std::size_t value = sizeof(T);
};
template <std::size_t N> struct Width<Tessera::FixedText<N>> {
    static constexpr std::size_t value = N;
};

// What one pattern's slab holds, gathered by the same walk as the registry's enrolment.
struct Slab_Census {
    int npatt = 0;
    std::map<std::string, std::size_t> values; // values per pattern, slab items only
    std::size_t bytes = 0;
    std::set<std::string> outside;
    std::vector<std::string> bad_axis;

    template <class T, int R>
    void add(std::string_view name, refine::Array<T, R>& a, refine::Store_Axes ax, refine::Store_Table t) {
        if (t == refine::Store_Table::Pattern_Slab || t == refine::Store_Table::Dagger) {
            // The pattern is the last index, sized by the limit (Dat_File also holds the job code at 0).
            const int ext = ax.pattern == R ? a.extent(R) - (a.lower(R) == 0 ? 1 : 0) : -1;
            if (ext != npatt) bad_axis.emplace_back(name);
        }
        if (t != refine::Store_Table::Pattern_Slab) {
            outside.emplace(name);
            return;
        }
        values[std::string(name)] = a.slab_size();
        bytes += a.slab_size() * Width<T>::value;
    }
    // Stores made on demand lie outside the slab.
    template <class T, int R>
    void add(std::string_view name, refine::Array_On_Demand<T, R>& a, refine::Store_Axes ax, refine::Store_Table t) {
        if (t == refine::Store_Table::Pattern_Slab || (t == refine::Store_Table::Dagger && (ax.pattern != R || a.extent(R) != npatt)))
            bad_axis.emplace_back(name);
        outside.emplace(name);
    }
    template <int R>
    void add_logical(std::string_view name, refine::Array<refine::Logical4, R>& a, refine::Store_Axes ax,
                     refine::Store_Table t) {
        add(name, a, ax, t);
    }
    template <class T> void add_value(std::string_view name, T&, refine::Store_Axes, refine::Store_Table t) {
        if (t == refine::Store_Table::Pattern_Slab) bad_axis.emplace_back(name);
        outside.emplace(name);
    }
};

// The slab rows held by the phase-pattern and atom stores: values per pattern and element bytes.
struct Other_Row {
    const char* name;
    std::size_t values, width;
};
constexpr Other_Row other_rows[] = {
    {"Contrib", 16, 4},       {"Npr", 16, 4},          {"Irf", 16, 4},          {"Jtyp", 16, 4},
    {"Nsp_Ref", 16, 4},       {"Phase_Nref", 16, 4},   {"Pref_Dir", 320, 4},    {"Rmua", 16, 4},
    {"Rmub", 16, 4},          {"Rmuc", 16, 4},         {"Brind", 16, 4},        {"R_Bragg", 16, 4},
    {"Shape_Eta", 16, 4},     {"Shape_Eta2", 16, 4},   {"Shape_Work_1", 16, 4}, {"Shape_Work_2", 16, 4},
    {"Shape_Work_3", 16, 4},  {"Shape_Work_4", 16, 4}, {"Shape_Work_5", 16, 4}, {"Shape_Work_6", 16, 4},
    {"Shape_Work_7", 16, 4},  {"Phase_Cell", 96, 4},   {"Cell_Volume", 48, 4},  {"Prof_Par", 28800, 4},
    {"Prof_Mult", 28800, 4},  {"Prof_Code", 28800, 4}, {"Atom_Scat", 1660, 4},
};

} // namespace

TEST(PatternStore, FixedSlabRowsSizesAndByteSum) {
    auto st = refine::Make_Engine_State();
    Slab_Census c;
    c.npatt = st->Dims.NPATT;
    st->Pat.visit(c);
    EXPECT_TRUE(c.bad_axis.empty()) << c.bad_axis.front();

    // Together with the phase-pattern and atom rows: the 160 rows of one pattern's slab, 378,514 bytes,
    // with this histogram of values per slab.
    std::map<std::size_t, int> histogram;
    std::size_t bytes = c.bytes;
    for (const auto& [name, n] : c.values) ++histogram[n];
    for (const auto& o : other_rows) {
        EXPECT_EQ(c.values.count(o.name), 0u) << o.name;
        ++histogram[o.values];
        bytes += o.values * o.width;
    }
    EXPECT_EQ(c.values.size(), 133u);
    EXPECT_EQ(c.values.size() + std::size(other_rows), 160u);
    EXPECT_EQ(bytes, 378514u);
    const std::map<std::size_t, int> expected{{1, 110},  {2, 6},   {16, 20},  {30, 7},   {48, 1},
                                              {60, 2},   {96, 1},  {150, 2},  {278, 1},  {300, 3},
                                              {320, 1},  {1660, 1}, {1800, 2}, {28800, 3}};
    EXPECT_EQ(histogram, expected);

    // Rows of the other stores, once their owners enrol them, are slab rows too.
    auto r = st->Build_Registry();
    for (const auto& o : other_rows)
        if (const auto* it = r.find(o.name)) {
            EXPECT_TRUE(it->table == refine::Store_Table::Pattern_Slab || it->table == refine::Store_Table::Both)
                << o.name;
        }
}

TEST(PatternStore, EveryItemEnrolledOnceAndItemsOutsideTheSlabMoveWithThePattern) {
    auto st = refine::Make_Engine_State();
    auto r = st->Build_Registry();
    std::set<std::string> names;
    for (const auto& it : r.items()) EXPECT_TRUE(names.insert(it.name).second) << it.name;
    for (const char* n : {"VARY_LINE", "FIX_LINE", "VARY_FLAG", "FIX_FLAG", "BKG_NOPTS", "N_BGPROF",
                          "BGPROF_CODE", "INT_FLAG", "GEOM_FLAG", "EXCL_OVERLAP", "ANM", "Spr_File",
                          "IRF_TWOTH", "Zero_i", "Irf_Table", "LAUE_FILES", "Species_Count"}) {
        const auto* it = r.find(n);
        ASSERT_NE(it, nullptr) << n;
        EXPECT_EQ(it->table, refine::Store_Table::Dagger) << n;
        EXPECT_EQ(it->axes.pattern, n == std::string("BGPROF_CODE") ? 2 : (n == std::string("Irf_Table") ? 3 : 1)) << n;
    }
}

TEST(PatternStore, EditorBuildSizes) {
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
    auto& p = st->Pat;
    EXPECT_EQ(p.Job.extent(1), 7);
    EXPECT_EQ(p.Dat_File.lower(1), 0);
    EXPECT_EQ(p.Dat_File.upper(1), 7);
    EXPECT_EQ(p.Scat_Name.extent(1), 16);
    EXPECT_EQ(p.Scat_Coef.extent(2), 16);
    EXPECT_EQ(p.Scat_Coef.extent(1), 60);
    EXPECT_EQ(p.Bck_Pos.extent(1), 278);
    EXPECT_EQ(p.LAUE_FILES.extent(1), 7);
    // One pattern's slab of the global parameters is contiguous: NGL values.
    p.Glb_Par(300, 3) = 5.f;
    EXPECT_EQ(p.Glb_Par.slab(3).back(), 5.f);
}
