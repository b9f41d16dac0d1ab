// The grid and structure export files. Binary numbers go out as explicit little-endian bytes through
// one buffer per block.
#include "atoms/export_files.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cell/vector3.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"

namespace TSML_Export {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Writes a grid of values as a VTK or compact binary file, and an atom list expanded by its space
// group as a PDB file. The public writers clear Err_Export, build the name, compose the whole file
// in memory and hand it to write_file, so a grid refused by grid_size leaves the disk untouched.
// They return nothing: the caller must read Err_Export before the next export resets it.
constexpr long long Int32_Max = 2147483647LL;

// Shifting puts the low byte first whatever the host's own order: 0x01020304 is stored as 04 03 02
// 01, and i32(-1) as four ff bytes.
struct Bytes {
    std::string b;
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
    }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>((u >> (8 * i)) & 0xffu));
    }
};

// The extension is added even when the name already ends in it: "map.vts" becomes "map.vts.vts".
std::string full_name(std::string_view file_name, std::string_view ext) {
    return Tessera::trim(file_name) + std::string(ext);
}

// The whole file through the checked writer: a folder, a device or a full disk in the way is named, and
// a regular file that was there is left as it was rather than cut.
void write_file(const std::string& name, const std::ostringstream& f) {
    if (std::string why; !Tessera::write_whole_file(name, f.view(), why))
        Err_Export.set(Tessera::output_error_message(name, why));
}

// Extents clamped at 0, node count, and whether it fits the format's 32-bit sizes.
bool grid_size(int& na, int& nb, int& nc, long long& n, std::size_t have, long long per_value,
               const std::string& name) {
    // The clamped extents go back through the references, so the caller's loops and header fields
    // use them too.
    na = std::max(na, 0);
    nb = std::max(nb, 0);
    nc = std::max(nc, 0);
    n = static_cast<long long>(na) * nb * nc;
    // Testing n first keeps the product within 64 bits. With per_value 12 the limit is 178956970
    // nodes: 512 x 512 x 512 = 134217728 passes, 600 x 600 x 600 = 216000000 is refused.
    if (n > Int32_Max || per_value * n > Int32_Max) {
        Err_Export.set("Grid too large for the file format: " + name);
        return false;
    }
    // A longer span is accepted and its tail ignored; a shorter one would be read past its end by
    // the writing loops.
    if (static_cast<long long>(have) < n) {
        Err_Export.set("Grid smaller than its extents for the file: " + name);
        return false;
    }
    return true;
}

template <class T>
void write_grid_file(std::span<const T> grid, int na, int nb, int nc, const Cell_Type& cell, std::string_view title,
                     std::string_view file_name, std::string_view kind) {
    Err_Export.reset();
    // Any kind other than a lone P in either case, an empty one included, gives .ggrid.
    const bool periodic = Tessera::trim(kind) == "P" || Tessera::trim(kind) == "p";
    const std::string name = full_name(file_name, periodic ? ".pgrid" : ".ggrid");
    long long n = 0;
    if (!grid_size(na, nb, nc, n, grid.size(), 1, name)) return;
    std::ostringstream f(std::ios::binary);
    Bytes h;
    for (int v : {3, 0, 0, 0}) h.i32(v);
    h.b += Tessera::fixed(title, 79);
    h.b.push_back('\n');
    // These integers start at byte 96, after 16 bytes of integers and 80 of title and newline. The
    // cast cannot cut n, since grid_size refused anything above Int32_Max.
    for (int v : {periodic ? 1 : 0, 0, 1, 3, na, nb, nc, static_cast<int>(n)}) h.i32(v);
    for (float v : cell.Lengths) h.f32(v);
    for (float v : cell.Angles) h.f32(v);
    f.write(h.b.data(), static_cast<std::streamsize>(h.b.size()));
    // 65536 values a block; 70000 values go out as 65536 and then 4464.
    constexpr long long chunk = 1 << 16;
    for (long long start = 0; start < n; start += chunk) {
        Bytes body;
        const long long end = std::min(n, start + chunk);
        body.b.reserve(static_cast<std::size_t>((end - start) * static_cast<long long>(sizeof(T))));
        for (long long i = start; i < end; ++i) {
            if constexpr (sizeof(T) == 4) body.f32(grid[static_cast<std::size_t>(i)]);
            else body.f64(grid[static_cast<std::size_t>(i)]);
        }
        f.write(body.b.data(), static_cast<std::streamsize>(body.b.size()));
    }
    write_file(name, f);
}

} // namespace

// The grid must run fastest along its first extent, because the points are generated in that order
// and the density block copies the span as it stands. The x, y and z limits are fractional
// coordinates, turned Cartesian by Cr_Orth_cel.
void Write_Vts_Grid(std::span<const float> grid, int na, int nb, int nc, const Cell_Type& cell, float x_min,
                    float x_max, float y_min, float y_max, float z_min, float z_max, std::string_view file_name) {
    Err_Export.reset();
    const std::string name = full_name(file_name, ".vts");
    long long n = 0;
    if (!grid_size(na, nb, nc, n, grid.size(), 12, name)) return;
    std::ostringstream f(std::ios::binary);
    // Node numbers count from 0: a 10 x 20 x 30 grid has the extent "0 9 0 19 0 29".
    const std::string e = std::to_string(na - 1) + " 0 " + std::to_string(nb - 1) + " 0 " + std::to_string(nc - 1);
    const std::string type = "Float" + std::to_string(32);
    std::string head;
    head += "<?xml version=\"1.0\"?>\n";
    head += "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">\n";
    head += "<StructuredGrid WholeExtent=\"0 " + e + "\">\n";
    head += "<Piece Extent=\"0 " + e + "\">\n";
    head += "<Points>\n";
    head += "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"" + type +
            "\" Name=\"points\" format=\"appended\"/>\n";
    head += "</Points>\n";
    head += "<PointData Scalars=\"density\">\n";
    // Offsets count from the byte after the underscore. The point block is a 4-byte length plus 12
    // bytes a node, so with 1000 nodes the density block starts at 12004.
    head += "<DataArray NumberOfComponents=\"1\" offset=\"" + std::to_string(12 * n + 4) + "\" type=\"" + type +
            "\" Name=\"density\" format=\"appended\"/>\n";
    head += "</PointData>\n";
    head += "</Piece>\n";
    head += "</StructuredGrid>\n";
    head += "<AppendedData encoding=\"raw\">\n";
    head += "_";
    Bytes sz;
    sz.i32(static_cast<int>(12 * n));
    head += sz.b;
    f.write(head.data(), static_cast<std::streamsize>(head.size()));

    const auto& m = cell.Cr_Orth_cel;
    const float dx = x_max - x_min, dy = y_max - y_min, dz = z_max - z_min;
    Bytes pts;
    for (int k = 1; k <= nc; ++k) {
        // Dividing by nc rather than nc - 1 stops one step short of z_max: from 0 to 1 with nc = 4
        // the planes lie at 0, 0.25, 0.5 and 0.75. The y and x steps work alike.
        const float z = (static_cast<float>(k - 1) * dz) / static_cast<float>(nc) + z_min;
        for (int j = 1; j <= nb; ++j) {
            const float y = (static_cast<float>(j - 1) * dy) / static_cast<float>(nb) + y_min;
            for (int i = 1; i <= na; ++i) {
                const float x = (static_cast<float>(i - 1) * dx) / static_cast<float>(na) + x_min;
                for (int r = 0; r < 3; ++r) pts.f32(m[r][0] * x + m[r][1] * y + m[r][2] * z);
            }
            if (pts.b.size() > (1u << 20)) {
                f.write(pts.b.data(), static_cast<std::streamsize>(pts.b.size()));
                pts.b.clear();
            }
        }
    }
    // The density length must follow the last point byte directly to sit at the offset announced
    // in the header, so it joins the points still in the buffer.
    pts.i32(static_cast<int>(4 * n));
    f.write(pts.b.data(), static_cast<std::streamsize>(pts.b.size()));
    Bytes vals;
    for (long long i = 0; i < n; ++i) {
        vals.f32(grid[static_cast<std::size_t>(i)]);
        if (vals.b.size() > (1u << 20)) {
            f.write(vals.b.data(), static_cast<std::streamsize>(vals.b.size()));
            vals.b.clear();
        }
    }
    vals.b += "\n</AppendedData>\n</VTKFile>\n";
    f.write(vals.b.data(), static_cast<std::streamsize>(vals.b.size()));
    write_file(name, f);
}

void Write_Grid_File(std::span<const float> grid, int na, int nb, int nc, const Cell_Type& cell,
                     std::string_view title, std::string_view file_name, std::string_view kind) {
    write_grid_file(grid, na, nb, nc, cell, title, file_name, kind);
}

void Write_Grid_File(std::span<const double> grid, int na, int nb, int nc, const Cell_Type& cell,
                     std::string_view title, std::string_view file_name, std::string_view kind) {
    write_grid_file(grid, na, nb, nc, cell, title, file_name, kind);
}

// Writes one ATOM record for each position kept from the images of an atom under the group.
// Occupancy 1.00 and temperature factor 0.00 are constants, not taken from the atom.
void Write_PDB_File(const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                    const TSML_Atoms::Atom_List_Type& list, std::string_view file_name) {
    using Vec3 = std::array<float, 3>;
    Err_Export.reset();
    const std::string name = full_name(file_name, ".pdb");
    std::ostringstream f(std::ios::binary);
    std::string out;
    out += "TITLE     pdb (protein data bank) file generated by TESSERA\n";
    out += "CRYST1";
    for (float v : cell.Lengths) out += fmt_F(v, 9, 3);
    for (float v : cell.Angles) out += fmt_F(v, 7, 2);
    out += " " + Tessera::fixed(Tessera::trim_both(group.HM_Symbol.view()), 11) + fmt_I(group.Multiplicity, 4) + "\n";
    out += "ORIGX1      1.000000  0.000000  0.000000        0.00000\n";
    out += "ORIGX2      0.000000  1.000000  0.000000        0.00000\n";
    out += "ORIGX3      0.000000  0.000000  1.000000        0.00000\n";
    for (int r = 0; r < 3; ++r) {
        out += "SCALE" + std::to_string(r + 1) + "    ";
        for (int c = 0; c < 3; ++c) out += fmt_F(cell.Orth_Cr_cel[r][c], 10, 6);
        out += "     " + fmt_F(0.0, 10, 5) + "\n";
    }
    // The (x + 10) fold loses about 1E-6 on each coordinate, as much as the duplicate test allows, so
    // images on special positions with thirds would be written twice: fold by x - floor(x) here.
    auto fold = [](const Vec3& x) {
        Vec3 r{};
        for (int i = 0; i < 3; ++i) {
            // Non-finite coordinates pass unchanged. A tiny negative such as -1e-9 rounds to 1.0
            // here, which the next line turns into 0.
            r[i] = std::isfinite(x[i]) ? x[i] - std::floor(x[i]) : x[i];
            if (r[i] >= 1.0f) r[i] = 0.0f;
        }
        return r;
    };
    // No more operators than the group stores; with m at 0 the atom's own position is still
    // written.
    const int m = std::max(0, std::min(group.Multiplicity, static_cast<int>(group.Ops.size())));
    int serial = 0;
    const int n = TSML_Atoms::Atom_Count(list);
    std::vector<Vec3> kept;
    for (int i = 0; i < n; ++i) {
        const auto& a = list.Atoms[i];
        // The folded position stands for operator 1, so the loop starts at 2 and forms each image
        // from kept[0].
        kept.assign(1, fold(a.X));
        for (int j = 2; j <= m; ++j) {
            const Vec3 x = fold(TSML_Symmetry::Transform_Point(group.Ops[j - 1], kept[0]));
            bool seen = false;
            // An atom at (0.5, 0.5, 0.5) under inversion folds back onto itself, so the image is
            // dropped and one record is written.
            for (const Vec3& q : kept)
                if (std::abs(x[0] - q[0]) + std::abs(x[1] - q[1]) + std::abs(x[2] - q[2]) < 1.0E-6f) {
                    seen = true;
                    break;
                }
            if (!seen) kept.push_back(x);
        }
        const std::string symbol = Tessera::trim_both(a.Chem_Symbol.view());
        for (const Vec3& x : kept) {
            const Vec3 xc = TSML_Math3D::Matrix_Times_Vector(cell.Cr_Orth_cel, x);
            ++serial;
            // 6 + 5 + 5 + 14 characters fill columns 1 to 30, so x starts in column 31 and the
            // element symbol ends in column 78, as the PDB layout expects.
            out += "ATOM  " + fmt_I(serial, 5) + Tessera::adjustr(Tessera::fixed(symbol, 5)) + std::string(14, ' ');
            for (float v : xc) out += fmt_F(v, 8, 3);
            out += "  1.00  0.00" + std::string(10, ' ') + Tessera::adjustr(Tessera::fixed(symbol, 2)) + "\n";
        }
        if (out.size() > (1u << 20)) {
            f.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    out += "END\n";
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    write_file(name, f);
}

} // namespace TSML_Export
