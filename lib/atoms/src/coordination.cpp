// Filling and refreshing the coordination table. The symmetry images of all atoms are binned by their
// folded position in a grid of cells at least as wide as the search reach, so each atom meets only the
// images of its own and the adjacent cells, less those that cannot come within dmax; they are then
// taken in the order of the plain scan over source atoms and operators, which keeps the table's
// contacts and their order.
#include "atoms/coordination.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "atoms/neighbours.hpp"
#include "group_operators.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Geometry {

void Allocate_Coordination(Coordination_Type& table, int n, int m, float dmax, int& capacity) {
    Deallocate_Coordination(table);
    table.Atom_Count = n;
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
    table.Max_Neighbours = capacity;
    const std::size_t rows = std::size_t(std::max(n, 0));
    table.Neighbour_Count.assign(rows, 0);
    table.Neighbour_Atom.assign(rows, {});
    table.Neighbour_Op.assign(rows, {});
    table.Neighbour_Dist.assign(rows, {});
    table.Neighbour_Dist_Sigma.assign(rows, {});
    table.Neighbour_Trans.assign(rows, {});
    table.Neighbour_Dist_Gradient.clear();
    table.Neighbour_Dist_Covariance = nullptr;
}

void Allocate_Coordination(int n, int m, float dmax, int& capacity) {
    Allocate_Coordination(Coord_Table, n, m, dmax, capacity);
}

void Deallocate_Coordination(Coordination_Type& table) { table = Coordination_Type{}; }

void Deallocate_Coordination() { Deallocate_Coordination(Coord_Table); }

namespace Coordination_Detail {

void Ensure_Atoms(Coordination_Type& t, int n) {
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

void Grow_Slots(Coordination_Type& t, int i, int s) {
    Ensure_Atoms(t, i + 1);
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
}

} // namespace Coordination_Detail

namespace {

// A folded coordinate the grid can place; huge and non-finite values were left unfolded.
bool Placeable(float f) { return f >= 0.0f && f <= 1.0f; }

// The images, their folded positions (one array per axis) and the reach of the periodic pre-test,
// with the grid of cells they are binned in, formed once per fill.
struct Image_Table {
    std::vector<Vec3> images; // [k * nops + j]: operator j applied to atom k
    std::array<std::vector<float>, 3> folded;
    Vec3 reach{};
    std::array<int, 3> cells{1, 1, 1};  // per axis: 1, or at least 3 cells of width >= reach
    std::vector<std::uint32_t> start;   // images of cell c: index[start[c] .. start[c + 1]), ascending
    std::vector<std::uint32_t> index;
    std::array<std::vector<float>, 3> binned; // folded positions in the order of index, scanned in a row
    // When every reach is below half a cell, an image has one translate that can pass the box test,
    // the one at the wrapped folded difference: beyond a Cartesian limit (dmax with margins for the
    // rounding of folds and images) it holds no neighbour and is not searched.
    bool sphere = false;
    TSML_Crystal_Metrics::Mat3 orth{};
    float limit2 = 0.0f;
    std::vector<std::uint32_t> loose;   // images the grid cannot place: candidates of every atom
    mutable std::vector<std::int32_t> mark;       // the pre-test over all images, for an unplaceable atom
    mutable std::vector<std::uint32_t> candidates; // images near the current atom, ascending
};

// The cell of a folded coordinate on one axis.
int Cell_Of(float f, int cells) { return std::min(int(double(f) * cells), cells - 1); }

// The periodic pre-test of folded image position f against the folded xf: false only when the image
// cannot come within reach on some axis (a NaN or an unfolded huge value passes and goes to the exact
// test).
inline bool Near(float fx, float fy, float fz, const Vec3& xf, const Vec3& reach) {
    const float dx = std::fabs(fx - xf[0]), dy = std::fabs(fy - xf[1]), dz = std::fabs(fz - xf[2]);
    const float ex = 1.0f - dx, ey = 1.0f - dy, ez = 1.0f - dz;
    const float px = ex < dx ? ex : dx, py = ey < dy ? ey : dy, pz = ez < dz ? ez : dz;
    return !(px > reach[0]) & !(py > reach[1]) & !(pz > reach[2]);
}

inline bool Near(const Image_Table& t, std::size_t q, const Vec3& xf) {
    return Near(t.folded[0][q], t.folded[1][q], t.folded[2][q], xf, t.reach);
}

// The pre-test over every image, in fixed blocks that the compiler runs in vector registers.
void Mark_All(const Image_Table& t, const Vec3& xf) {
    const std::size_t n = t.mark.size(); // a multiple of 8, the padding never read
    for (std::size_t b = 0; b < n; b += 8)
        for (std::size_t q = b; q < b + 8; ++q) t.mark[q] = static_cast<std::int32_t>(Near(t, q, xf));
}

// False only when the nearest translate of a placeable image lies beyond the sphere limit.
inline bool Within(const Image_Table& t, float fx, float fy, float fz, const Vec3& xf) {
    if (!t.sphere) return true;
    Vec3 d{fx - xf[0], fy - xf[1], fz - xf[2]};
    for (float& v : d) v = v > 0.5f ? v - 1.0f : (v < -0.5f ? v + 1.0f : v);
    const auto& m = t.orth;
    const float c0 = m[0][0] * d[0] + m[0][1] * d[1] + m[0][2] * d[2];
    const float c1 = m[1][0] * d[0] + m[1][1] * d[1] + m[1][2] * d[2];
    const float c2 = m[2][0] * d[0] + m[2][1] * d[1] + m[2][2] * d[2];
    return c0 * c0 + c1 * c1 + c2 * c2 <= t.limit2;
}

// Sets up the sphere test for the images' magnitude xmax (the margin of Periodic_Reach per axis,
// twice, covers the folds of both positions and the rounding of the images).
void Sphere_Setup(Image_Table& t, const Neighbour_Box& box, const Cell_Type& cell, float xmax) {
    const double m = 2.0e-5 * (1.0 + 2.0 * double(xmax));
    double lengths = 0.0; // |M e| <= lengths * max |e_k|
    for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int i = 0; i < 3; ++i) s += double(cell.Cr_Orth_cel[i][j]) * double(cell.Cr_Orth_cel[i][j]);
        lengths += std::sqrt(s);
    }
    const double limit = double(box.dmax) * (1.0 + 1.0e-4) + lengths * m + 1.0e-5;
    bool ok = box.dmax > 0.0f && std::isfinite(box.dmax) && std::isfinite(limit) && limit < 1.0e15;
    for (int k = 0; k < 3; ++k) ok = ok && double(t.reach[k]) < 0.5 - m;
    t.sphere = ok;
    t.orth = cell.Cr_Orth_cel;
    t.limit2 = ok ? float(limit * limit) : 0.0f;
}

// Cells per axis: as many as fit at a width of the reach with a margin for the rounding of the cell
// index, at most 1,024, and no more in all than a few per image; below 3 the axis is not divided.
std::array<int, 3> Grid_Cells(const Vec3& reach, std::size_t images) {
    std::array<int, 3> n{1, 1, 1};
    for (int k = 0; k < 3; ++k) {
        const double w = double(reach[k]) * (1.0 + 1.0e-3) + 1.0e-6;
        const double fit = w > 0.0 ? 1.0 / w : 1024.0; // a NaN reach gives no division
        n[k] = fit >= 3.0 ? int(std::min(fit, 1024.0)) : 1;
    }
    const double most = 4.0 * double(images) + 27.0;
    while (double(n[0]) * n[1] * n[2] > most) {
        int& big = *std::max_element(n.begin(), n.end());
        big = big / 2 >= 3 ? big / 2 : 1; // wider cells stay wide enough
    }
    return n;
}

void Bin_Images(Image_Table& t) {
    const std::size_t total = t.images.size();
    t.cells = Grid_Cells(t.reach, total);
    const auto& [n0, n1, n2] = t.cells;
    std::vector<std::int64_t> cell_of(total, -1);
    t.start.assign(std::size_t(n0) * n1 * n2 + 1, 0);
    t.loose.clear();
    for (std::size_t q = 0; q < total; ++q) {
        const float f0 = t.folded[0][q], f1 = t.folded[1][q], f2 = t.folded[2][q];
        if (!(Placeable(f0) && Placeable(f1) && Placeable(f2))) {
            t.loose.push_back(std::uint32_t(q));
            continue;
        }
        cell_of[q] = (std::int64_t(Cell_Of(f0, n0)) * n1 + Cell_Of(f1, n1)) * n2 + Cell_Of(f2, n2);
        ++t.start[std::size_t(cell_of[q]) + 1];
    }
    for (std::size_t c = 1; c < t.start.size(); ++c) t.start[c] += t.start[c - 1];
    t.index.assign(t.start.back(), 0);
    std::vector<std::uint32_t> fill(t.start.begin(), t.start.end() - 1);
    for (std::size_t q = 0; q < total; ++q)
        if (cell_of[q] >= 0) t.index[fill[std::size_t(cell_of[q])]++] = std::uint32_t(q);
    for (int k = 0; k < 3; ++k) {
        t.binned[k].resize(t.index.size());
        for (std::size_t p = 0; p < t.index.size(); ++p) t.binned[k][p] = t.folded[k][t.index[p]];
    }
}

// The images near the folded position xf of a placeable atom, ascending: those of its cell and the
// adjacent ones (across the cell edges) and the loose ones, that pass the pre-test.
void Gather_Candidates(const Image_Table& t, const Vec3& xf) {
    auto& out = t.candidates;
    out.clear();
    std::array<std::array<int, 3>, 3> around{};
    std::array<int, 3> count{};
    for (int k = 0; k < 3; ++k) {
        const int n = t.cells[k];
        if (n == 1) {
            around[k][0] = 0;
            count[k] = 1;
            continue;
        }
        const int c = Cell_Of(xf[k], n);
        around[k] = {(c + n - 1) % n, c, (c + 1) % n};
        count[k] = 3;
    }
    for (int a = 0; a < count[0]; ++a)
        for (int b = 0; b < count[1]; ++b)
            for (int c = 0; c < count[2]; ++c) {
                const std::size_t cell =
                    (std::size_t(around[0][a]) * t.cells[1] + around[1][b]) * t.cells[2] + around[2][c];
                const float* fx = t.binned[0].data();
                const float* fy = t.binned[1].data();
                const float* fz = t.binned[2].data();
                for (std::uint32_t p = t.start[cell]; p < t.start[cell + 1]; ++p)
                    if (Near(fx[p], fy[p], fz[p], xf, t.reach) && Within(t, fx[p], fy[p], fz[p], xf))
                        out.push_back(t.index[p]);
            }
    for (std::uint32_t q : t.loose)
        if (Near(t, q, xf)) out.push_back(q);
    std::sort(out.begin(), out.end());
}

// Neighbours of atom i (0-based) into its slots; returns the count.
int Search_Atom(Coordination_Type& table, int i, const Neighbour_Box& box, const Cell_Type& cell,
                const Image_Table& images, int nops, const TSML_Atoms::Atom_List_Type& atoms, int natoms,
                std::vector<Vec3>& accepted) {
    static constexpr std::array<Vec3, 1> no_centring{Vec3{0.0f, 0.0f, 0.0f}};
    const Vec3 xo = atoms.Atoms[i].X;
    const Vec3 xf = Fold_Unit(xo);
    int count = 0;
    int last_source = -1; // the pair's list starts with xo alone
    auto search = [&](std::size_t n) {
        const int k = int(n / std::size_t(nops)), j = int(n - std::size_t(k) * std::size_t(nops));
        if (k != last_source) {
            accepted.assign(1, xo);
            last_source = k;
        }
        Search_Images_Core(xo, images.images[n], box, no_centring, accepted, [&](const Vec3& z, const Vec3& tn) {
            const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
            if (d > box.dmax || d < 0.001f) return Image_Verdict::Rejected;
            Coordination_Detail::Store_Slot(table, i, count, k + 1, j + 1, d, tn);
            ++count;
            return Image_Verdict::Accepted;
        });
    };
    if (Placeable(xf[0]) && Placeable(xf[1]) && Placeable(xf[2])) {
        Gather_Candidates(images, xf);
        for (std::uint32_t n : images.candidates) search(n);
    } else {
        Mark_All(images, xf);
        const std::size_t total = std::size_t(natoms) * std::size_t(nops);
        for (std::size_t n = 0; n < total; ++n)
            if (images.mark[n]) search(n);
    }
    table.Neighbour_Count[i] = count;
    return count;
}

Image_Table Images(const TSML_Symmetry::SpaceGroup_Type& group, int nops, const TSML_Atoms::Atom_List_Type& atoms,
                   int natoms, const Neighbour_Box& box, const Cell_Type& cell) {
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
    Bin_Images(t);
    Sphere_Setup(t, box, cell, xmax);
    return t;
}

} // namespace

void Set_Coordination_All(Coordination_Type& table, int /*capacity*/, float dmax, const Cell_Type& cell,
                          const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    Coordination_Detail::Ensure_Atoms(table, natoms);
    table.Neighbour_Dist_Gradient.clear();
    table.Neighbour_Dist_Covariance = nullptr;
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = TSML_Atoms_Detail::Operators_To_Use(group, true);
    const Image_Table images = Images(group, nops, atoms, natoms, box, cell);
    std::vector<Vec3> accepted;
    for (int i = 0; i < natoms; ++i) Search_Atom(table, i, box, cell, images, nops, atoms, natoms, accepted);
}

void Set_Coordination_All(int capacity, float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                          const TSML_Atoms::Atom_List_Type& atoms) {
    Set_Coordination_All(Coord_Table, capacity, dmax, cell, group, atoms);
}

void Set_Coordination_Atom(Coordination_Type& t, int moved, int /*capacity*/, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    if (moved < 1 || moved > natoms) return;
    Coordination_Detail::Ensure_Atoms(t, natoms);
    t.Neighbour_Dist_Gradient.clear();
    t.Neighbour_Dist_Covariance = nullptr;
    const int p = moved - 1;
    std::vector<char> old_flag(std::size_t(natoms), 0), new_flag(std::size_t(natoms), 0);
    old_flag[p] = 1;
    for (int s = 0; s < t.Neighbour_Count[p] && s < static_cast<int>(t.Neighbour_Atom[p].size()); ++s) {
        const int a = t.Neighbour_Atom[p][s];
        if (a >= 1 && a <= natoms) old_flag[a - 1] = 1;
    }
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const int nops = TSML_Atoms_Detail::Operators_To_Use(group, true);
    const Image_Table images = Images(group, nops, atoms, natoms, box, cell);
    std::vector<Vec3> accepted;
    const int count = Search_Atom(t, p, box, cell, images, nops, atoms, natoms, accepted);
    old_flag[p] = new_flag[p] = 0;
    for (int s = 0; s < count; ++s) new_flag[t.Neighbour_Atom[p][s] - 1] = 1;
    for (int h = 0; h < natoms; ++h)
        if (old_flag[h] || new_flag[h]) Search_Atom(t, h, box, cell, images, nops, atoms, natoms, accepted);
}

void Set_Coordination_Atom(int moved, int capacity, float dmax, const Cell_Type& cell,
                           const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms) {
    Set_Coordination_Atom(Coord_Table, moved, capacity, dmax, cell, group, atoms);
}

struct Image_Search::Tables {
    Neighbour_Box box;
    int nops = 0, natoms = 0;
    const TSML_Atoms::Atom_List_Type* atoms = nullptr;
    Image_Table images;
    mutable std::vector<Vec3> accepted;
};

Image_Search::Image_Search(float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                           const TSML_Atoms::Atom_List_Type& atoms)
    : t_(std::make_unique<Tables>()) {
    t_->box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    t_->nops = TSML_Atoms_Detail::Operators_To_Use(group, true);
    t_->natoms = TSML_Atoms::Atom_Count(atoms);
    t_->atoms = &atoms;
    t_->images = Images(group, t_->nops, atoms, t_->natoms, t_->box, cell);
}

Image_Search::~Image_Search() = default;

bool Image_Search::For_Atom(int i, const Judge& judge, bool skip_centre) const {
    static constexpr std::array<Vec3, 1> no_centring{Vec3{0.0f, 0.0f, 0.0f}};
    if (i < 0 || i >= t_->natoms) return true;
    const Tables& t = *t_;
    const Vec3 xo = t.atoms->Atoms[i].X;
    const Vec3 xf = Fold_Unit(xo);
    const std::size_t nops = std::size_t(t.nops);
    int last_source = -1;
    auto search = [&](std::size_t n) {
        const int k = int(n / nops), j = int(n - std::size_t(k) * nops);
        if (k != last_source) {
            if (skip_centre) t.accepted.assign(1, xo);
            else t.accepted.clear();
            last_source = k;
        }
        return Search_Images_Core(xo, t.images.images[n], t.box, no_centring, t.accepted,
                                  [&](const Vec3& z, const Vec3& tn) { return judge(k, j, z, tn); });
    };
    if (Placeable(xf[0]) && Placeable(xf[1]) && Placeable(xf[2])) {
        Gather_Candidates(t.images, xf);
        // a copy: the judge may search again
        const std::vector<std::uint32_t> near = t.images.candidates;
        for (std::uint32_t n : near)
            if (!search(n)) return false;
    } else {
        Mark_All(t.images, xf);
        const std::vector<std::int32_t> mark = t.images.mark;
        const std::size_t total = std::size_t(t.natoms) * nops;
        for (std::size_t n = 0; n < total; ++n)
            if (mark[n] && !search(n)) return false;
    }
    return true;
}

std::vector<std::pair<int, int>> Coinciding_Atoms(float tol, const Cell_Type& cell,
                                                  const TSML_Symmetry::SpaceGroup_Type& group,
                                                  const TSML_Atoms::Atom_List_Type& atoms) {
    std::vector<std::pair<int, int>> pairs;
    if (!(tol > 0.0f)) return pairs;
    const Image_Search search(tol, cell, group, atoms);
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    for (int i = 0; i < natoms; ++i) {
        const Vec3 xo = atoms.Atoms[i].X;
        int last = -1;
        search.For_Atom(
            i,
            [&](int k, int, const Vec3& z, const Vec3&) {
                if (k <= i || k == last) return Image_Verdict::Rejected;
                const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                if (!(d < tol)) return Image_Verdict::Rejected;
                pairs.emplace_back(i, k);
                last = k;
                return Image_Verdict::Accepted;
            },
            false);
    }
    return pairs;
}

} // namespace TSML_Geometry
