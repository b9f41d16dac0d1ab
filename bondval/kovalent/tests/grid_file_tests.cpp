// The grid file reader against the export module's writer, and files it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "atoms/export_files.hpp"
#include "cell/crystal_cell.hpp"
#include "kovalent/grid_file.hpp"

namespace {

// The values are multiples of 0.25, which a float holds exactly, and no two are equal, so a lost
// or misplaced one shows. The caller gets the name with its extension, as the reader needs it.
std::string write_grid(const std::string& name, int na, int nb, int nc) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({4.59f, 4.59f, 2.96f}, {90.0f, 90.0f, 120.0f}, cell);
    std::vector<float> g(std::size_t(na) * nb * nc);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = 0.25f * float(i) - 3.0f;
    TSML_Export::Write_Grid_File(g, na, nb, nc, cell, "Rutile energy landscape", name, "P");
    return name + ".pgrid";
}

std::string bytes_of(const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the reader opens it.
void put(const std::string& f, const std::string& b) { std::ofstream(f, std::ios::binary) << b; }

} // namespace

TEST(GridFile, ReadsWhatTheWriterWrote) {
    // Three unequal counts show an exchange of axes; 5 x 4 x 3 gives the 60 values expected below.
    const std::string f = write_grid("kov_grid_rt", 5, 4, 3);
    // The vector starts with other content, which the read must replace, not extend.
    std::vector<float> g{1, 2, 3};
    ASSERT_TRUE(kovalent::Read_Grid_File(f, g)) << kovalent::Err_Kovalent.message();
    ASSERT_EQ(g.size(), 60u);
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_FLOAT_EQ(g[i], 0.25f * float(i) - 3.0f);
    const auto& h = kovalent::Grid_File_Read;
    EXPECT_EQ(h.Counts, (std::array<int, 3>{5, 4, 3}));
    EXPECT_EQ(h.Kind, 1);
    EXPECT_EQ(h.Title.substr(0, 23), "Rutile energy landscape");
    EXPECT_EQ(h.Title_End, '\n');
    EXPECT_FLOAT_EQ(h.Lengths[2], 2.96f);
    EXPECT_FLOAT_EQ(h.Angles[2], 120.0f);
    EXPECT_FALSE(kovalent::Err_Kovalent.Err_Flag);
}

TEST(GridFile, RefusesBrokenFiles) {
    // The intact file has 4 x 4 x 4 = 64 values, so the total of 65 set below contradicts the
    // counts by one.
    const std::string good = bytes_of(write_grid("kov_grid_src", 4, 4, 4));
    // Overwrites four bytes, lowest first, in its own copy: 2000000000 (hex 77359400) goes in as
    // 00 94 35 77. The three counts stand at offsets 112, 116 and 120, their total at 124.
    auto set_int = [](std::string b, std::size_t offset, std::int32_t v) {
        for (int k = 0; k < 4; ++k) b[offset + k] = char((std::uint32_t(v) >> (8 * k)) & 0xFF);
        return b;
    };
    auto with_int = [&](std::size_t offset, std::int32_t v) { return set_int(good, offset, v); };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } const cases[] = {
        {"empty", "", "shorter than its header"},
        {"header only, cut", good.substr(0, 100), "shorter than its header"},
        {"values cut", good.substr(0, good.size() - 4), "length does not match"},
        {"one value too many", good + std::string(4, '\0'), "length does not match"},
        {"zero count", with_int(112, 0), "Invalid grid counts"},
        {"negative count", with_int(116, -4), "Invalid grid counts"},
        {"huge count", with_int(112, 2000000000), "too large"},
        // the product of three huge counts once overflowed 64 bits
        {"huge product", set_int(set_int(with_int(112, 2000000000), 116, 2000000000), 120, 2000000000),
         "too large"},
        {"total disagrees", with_int(124, 65), "disagree"},
    };
    for (const auto& c : cases) {
        const std::string f = "kov_grid_bad.pgrid";
        put(f, c.bytes);
        // Ten values beforehand, so that an empty vector afterwards proves that the refusal
        // cleared it.
        std::vector<float> g(10, 1.0f);
        EXPECT_FALSE(kovalent::Read_Grid_File(f, g)) << c.what;
        EXPECT_TRUE(g.empty()) << c.what;
        EXPECT_NE(kovalent::Err_Kovalent.message().find(c.message), std::string::npos)
            << c.what << ": " << kovalent::Err_Kovalent.message();
        EXPECT_NE(kovalent::Err_Kovalent.message().find(f), std::string::npos) << c.what;
    }
    std::vector<float> g;
    EXPECT_FALSE(kovalent::Read_Grid_File("no_such_dir/none.pgrid", g));
    EXPECT_NE(kovalent::Err_Kovalent.message().find("none.pgrid"), std::string::npos);
    // /dev/zero opens but never ends, so it has to be refused by its kind and not by reading it
    // through.
    EXPECT_FALSE(kovalent::Read_Grid_File("/dev/zero", g));
    EXPECT_EQ(kovalent::Err_Kovalent.message(), " The file /dev/zero is a device, not a regular file");
}
