// Filling and refreshing the coordination table.
#include "atoms/coordination.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "atoms/neighbours.hpp"
#include "group_operators.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

void Allocate_Coordination(int n, int m, float dmax, int& capacity) {
    Deallocate_Coordination();
    Coord_Table.Atom_Count = n;
    const float ratio = dmax / 0.4f;
    const float cube = ratio * ratio * ratio;
    std::int64_t c = 0;
    constexpr std::int64_t big = std::numeric_limits<int>::max();
    if (std::isfinite(cube))
        c = cube >= float(big) ? big : std::int64_t(std::trunc(cube));
    else if (cube > 0.0f)
        c = big;
    const std::int64_t nm = std::int64_t(n) * std::int64_t(m);
    capacity = int(std::clamp<std::int64_t>(nm >= c ? nm : c, std::numeric_limits<int>::min(), big));
    Coord_Table.Max_Neighbours = capacity;
    const std::size_t rows = std::size_t(std::max(n, 0));
    Coord_Table.Neighbour_Count.assign(rows, 0);
    Coord_Table.Neighbour_Atom.assign(rows, {});
    Coord_Table.Neighbour_Op.assign(rows, {});
    Coord_Table.Neighbour_Dist.assign(rows, {});
    Coord_Table.Neighbour_Dist_Sigma.assign(rows, {});
    Coord_Table.Neighbour_Trans.assign(rows, {});
}

void Deallocate_Coordination() { Coord_Table = Coordination_Type{}; }

namespace Coordination_Detail {

void Ensure_Atoms(int n) {
    auto& t = Coord_Table;
    if (n <= static_cast<int>(t.Neighbour_Count.size())) return;
    const std::size_t rows = std::size_t(n);
    t.Neighbour_Count.resize(rows, 0);
    t.Neighbour_Atom.resize(rows);
    t.Neighbour_Op.resize(rows);
    t.Neighbour_Dist.resize(rows);
    t.Neighbour_Dist_Sigma.resize(rows);
    t.Neighbour_Trans.resize(rows);
    t.Atom_Count = std::max(t.Atom_Count, n);
}

void Store_Slot(int i, int s, int atom, int op, float dist, const std::array<float, 3>& trans) {
    auto& t = Coord_Table;
    Ensure_Atoms(i + 1);
    const std::size_t need = std::size_t(s) + 1;
    if (t.Neighbour_Atom[i].size() < need) {
        // Room grows geometrically; slots past Neighbour_Count hold zeros.
        const std::size_t room = std::max({need, 2 * t.Neighbour_Atom[i].size(), std::size_t(16)});
        t.Neighbour_Atom[i].resize(room, 0);
        t.Neighbour_Op[i].resize(room, 0);
        t.Neighbour_Dist[i].resize(room, 0.0f);
        t.Neighbour_Dist_Sigma[i].resize(room, 0.0f);
        t.Neighbour_Trans[i].resize(room, {0.0f, 0.0f, 0.0f});
    }
    t.Neighbour_Atom[i][s] = atom;
    t.Neighbour_Op[i][s] = op;
    t.Neighbour_Dist[i][s] = dist;
    t.Neighbour_Trans[i][s] = trans;
    t.Max_Neighbours = std::max(t.Max_Neighbours, s + 1);
}

} // namespace Coordination_Detail

namespace {

// The images, their folded positions (one array per axis, for a pre-test that the compiler can run
// on several images at once) and the reach of the periodic pre-test, formed once per fill.
struct Image_Table {
    std::vector<Vec3> images; // [k * nops + j]: operator j applied to atom k
    std::array<std::vector<float>, 3> folded;
    Vec3 reach{};
    mutable std::vector<std::int32_t> mark; // images that pass the pre-test for the current atom
};

// mark[n] = 0 only when image n cannot come within reach of the folded xf on some axis (a NaN or an
// unfolded huge value passes and goes to the exact test).
void Mark_Candidates(const Image_Table& t, const Vec3& xf) {
    const std::size_t n = t.mark.size(); // a multiple of 8, the padding never read
    const float* fx = t.folded[0].data();
    const float* fy = t.folded[1].data();
    const float* fz = t.folded[2].data();
    std::int32_t* m = t.mark.data();
    const float x0 = xf[0], y0 = xf[1], z0 = xf[2], rx = t.reach[0], ry = t.reach[1], rz = t.reach[2];
    for (std::size_t b = 0; b < n; b += 8)
        for (std::size_t q = b; q < b + 8; ++q) { // fixed blocks: the compiler runs them in vector registers
            const float dx = std::fabs(fx[q] - x0), dy = std::fabs(fy[q] - y0), dz = std::fabs(fz[q] - z0);
            const float ex = 1.0f - dx, ey = 1.0f - dy, ez = 1.0f - dz;
            const float px = ex < dx ? ex : dx, py = ey < dy ? ey : dy, pz = ez < dz ? ez : dz;
            m[q] = static_cast<std::int32_t>(!(px > rx) & !(py > ry) & !(pz > rz));
        }
}

// Neighbours of atom i (0-based) into its slots; returns the count.

int Search_Atom(int i, const Neighbour_Box& box, const Cell_Type& cell, const Image_Table& table, int nops,
                const TSML_Atoms::Atom_List_Type& atoms, int natoms, std::vector<Vec3>& accepted) {
    static constexpr std::array<Vec3, 1> no_centring{Vec3{0.0f, 0.0f, 0.0f}};
    const Vec3 xo = atoms.Atoms[i].X;
    const Vec3 xf = Fold_Unit(xo);
    Mark_Candidates(table, xf);
    int count = 0;
    const std::int32_t* mark = table.mark.data();
    for (int k = 0; k < natoms; ++k) {
        bool fresh = true; // the pair's list starts with xo alone
        for (int j = 0; j < nops; ++j) {
            const std::size_t n = std::size_t(k) * std::size_t(nops) + std::size_t(j);
            if (!mark[n]) continue;
            if (fresh) {
                accepted.assign(1, xo);
                fresh = false;
            }
            const Vec3& y = table.images[n];
            Search_Images_Core(xo, y, box, no_centring, accepted, [&](const Vec3& z, const Vec3& tn) {
                const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                if (d > box.dmax || d < 0.001f) return Image_Verdict::Rejected;
                Coordination_Detail::Store_Slot(i, count, k + 1, j + 1, d, tn);
                ++count;
                return Image_Verdict::Accepted;
            });
        }
    }
    Coord_Table.Neighbour_Count[i] = count;
    return count;
}

Image_Table Images(const TSML_Symmetry::SpaceGroup_Type& group, int nops, const TSML_Atoms::Atom_List_Type& atoms,
                   int natoms, const Neighbour_Box& box) {
    Image_Table t;
    const std::size_t total = std::size_t(natoms) * std::size_t(nops);
    const std::size_t padded = (total + 7) / 8 * 8;
    t.images.resize(total);
    for (auto& f : t.folded) f.assign(padded, 0.0f);
    float xmax = 0.0f;
    for (int k = 0; k < natoms; ++k) {
        for (float v : atoms.Atoms[k].X) xmax = std::max(xmax, std::fabs(v));
        for (int j = 0; j < nops; ++j) {
            const std::size_t n = std::size_t(k) * std::size_t(nops) + std::size_t(j);
            t.images[n] = TSML_Symmetry::Transform_Point(group.Ops[j], atoms.Atoms[k].X);
            const Vec3 f = Fold_Unit(t.images[n]);
            for (int c = 0; c < 3; ++c) t.folded[c][n] = f[c];
            for (float v : t.images[n]) xmax = std::max(xmax, std::fabs(v));
        }
    }
    t.reach = Periodic_Reach(box, xmax);
    t.mark.assign(padded, 0);
    return t;
}

} // namespace

void Set_Coordination_All(int /*capacity*/, float dmax, const Cell_Type& cell,
                          const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    Coordination_Detail::Ensure_Atoms(natoms);
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = TSML_Atoms_Detail::Operators_To_Use(group, true);
    const Image_Table images = Images(group, nops, atoms, natoms, box);
    std::vector<Vec3> accepted;
    for (int i = 0; i < natoms; ++i) Search_Atom(i, box, cell, images, nops, atoms, natoms, accepted);
}

void Set_Coordination_Atom(int moved, int /*capacity*/, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    if (moved < 1 || moved > natoms) return;
    Coordination_Detail::Ensure_Atoms(natoms);
    const int p = moved - 1;
    auto& t = Coord_Table;
    std::vector<char> old_flag(std::size_t(natoms), 0), new_flag(std::size_t(natoms), 0);
    old_flag[p] = 1;
    for (int s = 0; s < t.Neighbour_Count[p] && s < static_cast<int>(t.Neighbour_Atom[p].size()); ++s) {
        const int a = t.Neighbour_Atom[p][s];
        if (a >= 1 && a <= natoms) old_flag[a - 1] = 1;
    }
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = TSML_Atoms_Detail::Operators_To_Use(group, true);
    const Image_Table images = Images(group, nops, atoms, natoms, box);
    std::vector<Vec3> accepted;
    const int count = Search_Atom(p, box, cell, images, nops, atoms, natoms, accepted);
    old_flag[p] = new_flag[p] = 0;
    for (int s = 0; s < count; ++s) new_flag[t.Neighbour_Atom[p][s] - 1] = 1;
    for (int h = 0; h < natoms; ++h)
        if (old_flag[h] || new_flag[h]) Search_Atom(h, box, cell, images, nops, atoms, natoms, accepted);
}

} // namespace TSML_Geometry
