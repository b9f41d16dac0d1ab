// The binary map container: the groups around the library's record writers, in the fixed order that
// the map viewers read, every number as 4 little-endian bytes.
#include "structfiles/bin_map_file.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "atoms/bin_atom_list.hpp"
#include "cell/binary_cell.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/spacegroup_storage.hpp"

namespace TSML_Structure_Files {

namespace {

// Shifts pick the bytes, low one first, so the file does not depend on the byte order of the
// machine: 0x01020304 goes out as 04 03 02 01.
void put_u32(std::ostream& out, std::uint32_t b) {
    const char c[4] = {char(b & 0xFFu), char((b >> 8) & 0xFFu), char((b >> 16) & 0xFFu), char((b >> 24) & 0xFFu)};
    out.write(c, 4);
}
// Negative counts keep their two's complement bits, so -1 is written as four FF bytes and get
// turns it back into -1.
void put(std::ostream& out, int v) { put_u32(out, std::uint32_t(std::int32_t(v))); }
void put(std::ostream& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }
// Longer text is cut and shorter text padded with blanks to exactly n characters. The reader finds
// fields by position alone, so a field of another width would shift everything after it.
void put_text(std::ostream& out, std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(s.size(), n)));
    t.resize(n, ' ');
    out.write(t.data(), std::streamsize(n));
}

// A short read returns false and leaves b unset, so callers must test the result before they use
// b.
bool get_u32(std::istream& in, std::uint32_t& b) {
    unsigned char c[4];
    if (!in.read(reinterpret_cast<char*>(c), 4)) return false;
    b = std::uint32_t(c[0]) | (std::uint32_t(c[1]) << 8) | (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[3]) << 24);
    return true;
}
bool get(std::istream& in, int& v) {
    std::uint32_t b;
    if (!get_u32(in, b)) return false;
    v = std::int32_t(b);
    return true;
}
bool get(std::istream& in, float& v) {
    std::uint32_t b;
    if (!get_u32(in, b)) return false;
    v = std::bit_cast<float>(b);
    return true;
}
// The padding blanks stay in s: a name of 3 characters in a field of n comes back with n
// characters.
bool get_text(std::istream& in, std::string& s, std::size_t n) {
    s.assign(n, ' ');
    return bool(in.read(s.data(), std::streamsize(n)));
}

} // namespace

// The stream form reports nothing itself. Its order of fields is the format: a change here needs
// the same change at the same place in Read_Bin_Map_File.
void Write_Bin_Map_File(const Bin_Map_File& m, std::ostream& out) {
    put_text(out, m.Title, Bin_Map_Title_Length);
    put_text(out, m.Version, Bin_Map_Version_Length);
    TSML_Crystal_Metrics::Write_Bin_Cell(m.Cell, out);
    TSML_Symmetry::Write_Bin_SpaceGroup(m.Group, out);
    TSML_Atoms::Write_Bin_Atom_List(m.Atoms, out);

    for (const auto& n : m.Names.Names) put_text(out, n, Bin_Map_Name_Length);
    for (int v : m.Names.Block) put(out, v);
    put(out, m.Names.Code);
    for (float v : m.Names.Values) put(out, v);

    const auto& v = m.Variables;
    put(out, v.V1);
    put(out, v.V2);
    put(out, v.I3);
    put(out, v.V4);
    put(out, v.V5);
    put(out, v.V6);
    put(out, v.N_Peaks);

    const auto& g = m.Grid;
    for (int n : g.N) put(out, n);
    put(out, g.Rho_Min);
    put(out, g.Rho_Max);
    for (const auto& l : g.Limits) {
        put(out, l[0]);
        put(out, l[1]);
    }
    for (float s : g.Step) put(out, s);
    put(out, m.Contour[0]);
    put(out, m.Contour[1]);

    // The number of values comes from the grid and not from the size of Map, because the reader
    // computes it from the same three counts. A negative count is taken as 0 and gives no values.
    long long total = 1;
    for (int n : g.N) total *= std::max(n, 0);
    std::vector<char> buf;
    buf.reserve(std::size_t(total) * 4);
    for (long long i = 0; i < total; ++i) {
        // A map shorter than its grid is filled up with 0.0: a 2 x 2 x 2 grid with 6 stored values
        // writes 8, the last two zero. Values beyond the grid are dropped.
        const std::uint32_t b = i < (long long)m.Map.size() ? std::bit_cast<std::uint32_t>(m.Map[std::size_t(i)]) : 0u;
        for (int s = 0; s < 32; s += 8) buf.push_back(char((b >> s) & 0xFFu));
    }
    out.write(buf.data(), std::streamsize(buf.size()));
    // The reader decides by the N_Peaks already written above whether a second atom list follows,
    // so both sides must keep this same test.
    if (v.N_Peaks >= 1) TSML_Atoms::Write_Bin_Atom_List(m.Peaks, out);
}

bool Write_Bin_Map_File(const Bin_Map_File& map, std::string_view file_name) {
    Reset_Structfile_Error();
    const std::string name(file_name);
    std::ostringstream out;
    Write_Bin_Map_File(map, out);
    // through a temporary and a rename: a failed write leaves an older map whole
    if (std::string why; !Tessera::write_whole_file(name, out.str(), why, false)) {
        Set_Structfile_Error(Tessera::output_folder_exists(name) ? "Error writing the file: " + name + " (" + why + ")"
                                                                 : "Error opening the file: " + name);
        Err_Structfile_Place.File = name;
        return false;
    }
    return true;
}

// ok turns true only after the last record is read. On any earlier return m is partly filled and
// must not be used as a map.
void Read_Bin_Map_File(Bin_Map_File& m, std::istream& in, bool& ok) {
    ok = false;
    if (!get_text(in, m.Title, Bin_Map_Title_Length) || !get_text(in, m.Version, Bin_Map_Version_Length)) return;
    bool part = false;
    TSML_Crystal_Metrics::Read_Bin_Cell(m.Cell, in, part);
    if (!part) return;
    TSML_Symmetry::Read_Bin_SpaceGroup(m.Group, in, part);
    if (!part) return;
    TSML_Atoms::Read_Bin_Atom_List(m.Atoms, in, part);
    if (!part) return;

    for (auto& n : m.Names.Names)
        if (!get_text(in, n, Bin_Map_Name_Length)) return;
    for (int& v : m.Names.Block)
        if (!get(in, v)) return;
    if (!get(in, m.Names.Code)) return;
    for (float& v : m.Names.Values)
        if (!get(in, v)) return;

    auto& v = m.Variables;
    if (!get(in, v.V1) || !get(in, v.V2) || !get(in, v.I3) || !get(in, v.V4) || !get(in, v.V5) || !get(in, v.V6) ||
        !get(in, v.N_Peaks))
        return;
    auto& g = m.Grid;
    for (int& n : g.N)
        if (!get(in, n)) return;
    if (!get(in, g.Rho_Min) || !get(in, g.Rho_Max)) return;
    for (auto& l : g.Limits)
        if (!get(in, l[0]) || !get(in, l[1])) return;
    for (float& s : g.Step)
        if (!get(in, s)) return;
    if (!get(in, m.Contour[0]) || !get(in, m.Contour[1])) return;

    // The grid is checked before anything is allocated for it.
    long long total = 1;
    // The product is tested after each factor, before the next one multiplies it, so several huge
    // counts cannot build up an overflow. A count of 0 gives an empty map.
    for (int n : g.N) {
        if (n < 0) return;
        total *= n;
        if (total > Bin_Map_Max_Points) return;
    }
    if (v.N_Peaks < 0) return;
    m.Map.clear();
    std::vector<char> buf;
    // Points are read 65536 at a time, 262144 bytes, so a grid larger than the data fails at the
    // first short block instead of claiming all its memory first. For 100000 points the blocks
    // hold 65536 and 34464.
    constexpr long long chunk = 1 << 16;
    for (long long done = 0; done < total;) {
        const long long n = std::min(chunk, total - done);
        buf.resize(std::size_t(n) * 4);
        if (!in.read(buf.data(), std::streamsize(buf.size()))) return;
        for (long long i = 0; i < n; ++i) {
            // The bytes must be unsigned: a plain char from 0x80 up may be negative and would set
            // the high bits of b when widened.
            const auto* c = reinterpret_cast<const unsigned char*>(buf.data()) + 4 * i;
            const std::uint32_t b =
                std::uint32_t(c[0]) | (std::uint32_t(c[1]) << 8) | (std::uint32_t(c[2]) << 16) | (std::uint32_t(c[3]) << 24);
            m.Map.push_back(std::bit_cast<float>(b));
        }
        done += n;
    }
    if (v.N_Peaks >= 1) {
        TSML_Atoms::Read_Bin_Atom_List(m.Peaks, in, part);
        if (!part) return;
    }
    ok = true;
}

bool Read_Bin_Map_File(Bin_Map_File& map, std::string_view file_name) {
    Reset_Structfile_Error();
    const std::string name(file_name);
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(name, in, why)) {
        const std::string kind = Tessera::present_file_problem(name);
        Set_Structfile_Error(kind.empty() ? "Error opening the file: " + name : kind);
        Err_Structfile_Place.File = name;
        return false;
    }
    // A short stream, a refused grid and a failed part all come back as the same ok == false, so
    // one message serves them.
    bool ok = false;
    Read_Bin_Map_File(map, in, ok);
    if (!ok) {
        Set_Structfile_Error("Error reading the binary map file: " + name);
        Err_Structfile_Place.File = name;
    }
    return ok;
}

} // namespace TSML_Structure_Files
