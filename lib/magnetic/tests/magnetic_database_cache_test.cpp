// The binary cache: byte layout, round trip through freshly allocated tables, and the refusal of
// missing tables, unloaded tables and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "magnetic/magnetic_database.hpp"
#include "magnetic/magnetic_database_cache.hpp"
#include "magnetic/magnetic_database_text.hpp"
#include "synthetic_db.hpp"

using namespace TSML_Mag_Database;

namespace {

// Binary mode keeps offsets in the string equal to offsets in the file. A file that cannot be
// opened gives an empty string, so the tests assert the write before they compare.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// Truncation keeps the tail of a longer earlier case out of a shorter one, and the stream closes
// on return, before the reader opens the file.
void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}
// Puts the integer together low byte first: 02 00 00 00 gives 2. The cast to unsigned char keeps a
// byte such as 0xFF at 255 instead of spreading its sign over the higher bytes. The caller must
// keep offset + 4 within the string.
int int_at(const std::string& b, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[offset + i])) << (8 * i);
    return static_cast<int>(u);
}

// The tables and their flags are global, so each test starts with them freed and leaves none
// behind.
class MagDbCache : public ::testing::Test {
protected:
    void SetUp() override { Free_Magnetic_Database(); }
    void TearDown() override { Free_Magnetic_Database(); }
};

TEST_F(MagDbCache, LayoutOffsets) {
    Synthetic_Db::Install_Dir dir("cache_layout");
    dir.write(Synthetic_Db::file_text(
        [](int g) { return g == 20 ? std::string(Synthetic_Db::empty_group) : std::string(); }));
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db) << Err_Mag_Db_Mess.trimmed();
    const auto bin = dir.root() / "magnetic_data.bin";
    ASSERT_TRUE(Write_Magnetic_Database_Bin(bin));
    const std::string b = slurp(bin);
    // Point-operator records of 58 bytes: number, label (8), triplet (10), matrix in row order.
    EXPECT_EQ(int_at(b, 58), 2);
    EXPECT_EQ(b.substr(58 + 4, 8), "2x      ");
    // Operator n starts at (n - 1) * 58, so operator 5 is at 232; its triplet follows the number
    // (4) and the label (8).
    EXPECT_EQ(b.substr(4 * 58 + 12, 10), "y,z,x     ");
    // The matrix starts at 22. The first row of y,z,x is 0 1 0, so the second integer is 1 in row
    // order and would be 0 in column order.
    EXPECT_EQ(int_at(b, 4 * 58 + 22 + 4), 1); // R(1,2) of operator 5
    // 48 records of 58 bytes end at 2784, where the 24 hexagonal ones begin; these end at 4176.
    EXPECT_EQ(int_at(b, 2784 + 58), 2);        // hexagonal operator 2
    // The first group block at 4176; minimal blocks of 257 bytes; an empty type 3 block of 88.
    const std::size_t minimal = 76 + 4 + 24 + 4 + 3 * 16 + 4 + 9 + 88;
    EXPECT_EQ(int_at(b, 4176), 1);
    EXPECT_EQ(b.substr(4176 + 8, 12), "1.1         ");
    EXPECT_EQ(int_at(b, 4176 + 72), 1);
    // 19 minimal blocks come first, so group 20 starts at 4176 + 4883 = 9059. With no operators,
    // vectors or sites it is the header and three counts, 76 + 12 = 88, and group 21 follows
    // directly.
    const std::size_t g20 = 4176 + 19 * minimal;
    EXPECT_EQ(int_at(b, g20), 20);
    EXPECT_EQ(int_at(b, g20 + 72), 3);
    EXPECT_EQ(int_at(b, g20 + 88), 21);
    EXPECT_EQ(b.size(), 4176 + 1650 * minimal + 88);
}

TEST_F(MagDbCache, RoundTripIntoFreshTables) {
    Synthetic_Db::Install_Dir dir("cache_round");
    dir.write(Synthetic_Db::standard_file());
    Read_Magnetic_Database();
    ASSERT_FALSE(Err_Mag_Db);
    const auto first = dir.root() / "first.bin";
    const auto second = dir.root() / "second.bin";
    ASSERT_TRUE(Write_Magnetic_Database_Bin(first));
    // New tables hold nothing of the text load, so the values checked below can come from the
    // cache alone.
    Free_Magnetic_Database();
    Alloc_Magnetic_Database();
    ASSERT_TRUE(Read_Magnetic_Database_Bin(first));
    EXPECT_TRUE(Mag_Db_Loaded);
    const Mag_Db_Group& t4 = Magnetic_Database.Groups[99];
    EXPECT_EQ(t4.Mag_Type, 4);
    EXPECT_EQ(t4.Og_Bns_Rot, (Rot3{{{1, -1, 0}, {1, 1, 0}, {0, 0, 2}}}));
    EXPECT_EQ(t4.Op_Count, 3);
    EXPECT_EQ(t4.Og.Latt_Count, 4);
    // This matrix differs from its transpose, so swapped rows and columns would show.
    EXPECT_EQ(t4.Og.Wyck_Rot[0][1], (Rot3{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
    EXPECT_EQ(Magnetic_Database.Groups[11].Bns.Latt_Vec[3], (Vec3i{1, 1, 0}));
    EXPECT_EQ(Magnetic_Database.Groups[4].Wyck_Letter[0], 'b');
    ASSERT_TRUE(Write_Magnetic_Database_Bin(second));
    EXPECT_EQ(slurp(first), slurp(second));
}

TEST_F(MagDbCache, RefusesMissingTablesAndDamagedFiles) {
    Synthetic_Db::Install_Dir dir("cache_bad");
    const auto bin = dir.root() / "magnetic_data.bin";
    EXPECT_FALSE(Write_Magnetic_Database_Bin(bin)); // nothing loaded
    // The refusal must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(bin));
    Alloc_Magnetic_Database();
    EXPECT_FALSE(Write_Magnetic_Database_Bin(bin)); // allocated but not loaded
    Free_Magnetic_Database();

    dir.write(Synthetic_Db::standard_file());
    Read_Magnetic_Database();
    ASSERT_TRUE(Write_Magnetic_Database_Bin(bin));
    const std::string good = slurp(bin);
    Free_Magnetic_Database();
    EXPECT_FALSE(Read_Magnetic_Database_Bin(bin)); // the reader does not allocate

    Alloc_Magnetic_Database();
    EXPECT_FALSE(Read_Magnetic_Database_Bin(dir.root() / "absent.bin"));
    std::string over = good;
    // The count is 1, so changing its low byte alone makes it 97, one above the limit of 96.
    over[4176 + 76] = 97; // operator count of group 1
    std::string sites = good;
    // The site count lies behind the operator count, one operator, the lattice count and three
    // vectors.
    sites[4176 + 76 + 4 + 24 + 4 + 48] = 28; // site count of group 1
    // The cut at 3000 falls in the hexagonal records (2784 to 4176), the one at 4200 is 24 bytes
    // into group 1. The last byte counts too: a file one byte too long is refused.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"inside the point operators", good.substr(0, 3000)},
        {"inside the first block", good.substr(0, 4200)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "x"},
        {"operator count 97", over},
        {"site count 28", sites},
    };
    Err_Mag_Db = false;
    for (const auto& c : cases) {
        spit(bin, c.bytes);
        EXPECT_FALSE(Read_Magnetic_Database_Bin(bin)) << c.what;
        EXPECT_FALSE(Mag_Db_Loaded) << c.what;
    }
    EXPECT_FALSE(Err_Mag_Db); // the cache never touches the error state
    spit(bin, good);
    // The tables allocated before the loop are still usable after seven refusals.
    EXPECT_TRUE(Read_Magnetic_Database_Bin(bin));
}

} // namespace
