// The cell finder and the cell of three indexed reflections. Candidates are stored only inside the length
// window; the direction grouping looks its partners up in buckets of the unit sphere, which hold a
// superset of the vectors within 5 degrees of a direction, and marks exactly what a scan of every later
// vector would mark.
#include "orbika/cell_finder.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "cell/conventional_cell.hpp"
#include "cell/niggli.hpp"
#include "cell/twofold_axes.hpp"
#include "cell/vector3.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "math/integer_arith.hpp"
#include "maps/ub_matrix_cell.hpp"
#include "vector_ops.hpp"

namespace Orbika {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
namespace CM = TSML_Crystal_Metrics;
namespace M3 = TSML_Math3D;

// Shortest vector kept, in inverse angstroms. It drops the zero difference of duplicate points, so
// the later divisions by a length never meet 0. It is also the tolerance within which a group
// member counts as having its leader's length.
constexpr float min_length = 0.008f;
constexpr float parallel_deg = 5.0f;
constexpr float antiparallel_deg = 175.0f;
// Bounds on the direct cell volume, the inverse of the determinant of three reciprocal vectors.
constexpr float min_volume = 40.0f, max_volume = 8000.0f;
constexpr float volume_gap_percent = 5.0f;
constexpr float max_r = 0.2f;
constexpr int max_slots = 50;

struct Candidate {
    Vec3 v;
    float len;
};


// With basis vectors as columns the matrix takes indices to a reciprocal vector, and its inverse
// takes a vector back to indices.
Mat3 columns(const Vec3& a, const Vec3& b, const Vec3& c) {
    return {{{a[0], b[0], c[0]}, {a[1], b[1], c[1]}, {a[2], b[2], c[2]}}};
}

// R = (1/g) sum |h - nint(h)| over the group vectors; above max_r as soon as the partial sum shows it.
float index_r(const Mat3& B, const std::vector<Vec3>& groups, bool& within) {
    const double g = static_cast<double>(groups.size());
    // The sum only grows, so passing this bound settles the rejection. The small slack leaves
    // borderline sums to the float comparison below: for 100 vectors the loop stops above about
    // 20.0002, not at 20.
    const double stop = static_cast<double>(max_r) * g * (1.0 + 1.0e-5) + 1.0e-6;
    double sum = 0.0;
    for (const auto& t : groups) {
        const Vec3 h = times(B, t);
        for (int c = 0; c < 3; ++c) sum += std::fabs(h[c] - std::round(h[c]));
        if (sum > stop) {
            within = false;
            // Only a partial sum, so the value is no R factor; callers look at within first.
            return static_cast<float>(sum / g);
        }
    }
    const float r = static_cast<float>(sum / g);
    // A singular basis can give NaN, and so does an empty group list (0/0); both compare false and
    // are rejected.
    within = r <= max_r;
    return r;
}

// Buckets of unit directions, 0.1 wide per component: every direction within 5 degrees of u lies in the
// 27 buckets around u.
struct Direction_Index {
    // Components run from -1 to 1, and (1 + 1) / 0.1 gives slot 20, hence 21 slots. Two directions
    // 5 degrees apart differ by a chord of 0.087, less than one bucket width, so looking one slot
    // to either side is enough. A wider angle would need wider buckets.
    static constexpr int n = 21;
    std::vector<std::vector<int>> cells = std::vector<std::vector<int>>(n * n * n);
    static int slot(float u) { return std::clamp(static_cast<int>(std::floor((u + 1.0f) / 0.1f)), 0, n - 1); }
    void add(const Vec3& u, int j) { cells[static_cast<std::size_t>((slot(u[0]) * n + slot(u[1])) * n + slot(u[2]))].push_back(j); }
    // Hands each bucket to f by reference, so that f may shrink it; the bounds keep the neighbours
    // inside the grid.
    template <class F> void around(const Vec3& u, F&& f) {
        const int a = slot(u[0]), b = slot(u[1]), c = slot(u[2]);
        for (int i = std::max(a - 1, 0); i <= std::min(a + 1, n - 1); ++i)
            for (int j = std::max(b - 1, 0); j <= std::min(b + 1, n - 1); ++j)
                for (int k = std::max(c - 1, 0); k <= std::min(c + 1, n - 1); ++k) f(cells[static_cast<std::size_t>((i * n + j) * n + k)]);
    }
};

// The numbers i, j, k are 1-based positions in the list of group vectors, from which the basis is
// rebuilt later.
struct Slot {
    float volume = 0.0f;
    std::array<float, 6> parameters{};
    int i = 0, j = 0, k = 0;
};

// The conventional cell of a lattice found within the two-fold axes' tolerance has the lengths and angles
// the points show; the cell adopted for it has those its lattice prescribes (angles of 90 and 120, equal
// lengths as the metric mean). delta, the largest angle between a two-fold axis and its plane normal,
// says how far the points are from that lattice.
struct Symmetrised { std::array<float, 6> parameters; float delta; };

Symmetrised symmetrised(const Cell_Type& conv, const CM::Twofold_Axes_Type& tw, const std::string& text) {
    Symmetrised r{{conv.Lengths[0], conv.Lengths[1], conv.Lengths[2], conv.Angles[0], conv.Angles[1], conv.Angles[2]},
                  0.0f};
    // Stays 0 when there are no two-fold axes; the parameters are then returned as they came.
    for (int k = 0; k < tw.Axis_Count; ++k) r.delta = std::max(r.delta, tw.Deviation[static_cast<std::size_t>(k)]);
    auto& p = r.parameters;
    // the metric tensor averaged over the lattice's symmetry: a'^2 the mean of the equivalent axes' a^2;
    // in a hexagonal net the mean over a, b and -(a+b)
    const auto mean = [](std::initializer_list<float> l) {
        // Root mean square, because the metric tensor holds squared lengths: 4.0 and 4.2 give
        // sqrt(16.82) = 4.101.
        double s = 0.0;
        for (float v : l) s += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(s / static_cast<double>(l.size())));
    };
    const auto hexagonal_mean = [&] {
        // The squared length of a+b is a^2 + b^2 + 2ab cos(gamma), so the mean of the three
        // squares is 2(a^2 + b^2 + ab cos(gamma))/3. For a = b = 5 and gamma = 120 that is 25, and
        // the length stays 5.
        const double a = p[0], b = p[1], cg = std::cos(static_cast<double>(p[5]) * M_PI / 180.0);
        return static_cast<float>(std::sqrt(2.0 * (a * a + b * b + a * b * cg) / 3.0));
    };
    // The first letter is left out so that both capital and small spellings match. The text is
    // needed because three two-fold axes occur in orthorhombic and in rhombohedral lattices alike.
    const bool hexagonal_axes = text.find("exagonal") != std::string::npos || text.find("Rhombohedral") != std::string::npos;
    switch (tw.Axis_Count) {
    case 1: // monoclinic, b unique
        p[3] = p[5] = 90.0f;
        break;
    case 3:
        if (hexagonal_axes) {
            // Must come before gamma is set to 120, since the mean reads the measured gamma from
            // p[5].
            p[0] = p[1] = hexagonal_mean();
            p[3] = p[4] = 90.0f;
            p[5] = 120.0f;
        } else {
            p[3] = p[4] = p[5] = 90.0f;
        }
        break;
    case 5:
        p[0] = p[1] = mean({p[0], p[1]});
        p[3] = p[4] = p[5] = 90.0f;
        break;
    case 7:
        p[0] = p[1] = hexagonal_mean();
        p[3] = p[4] = 90.0f;
        p[5] = 120.0f;
        break;
    case 9:
        p[0] = p[1] = p[2] = mean({p[0], p[1], p[2]});
        p[3] = p[4] = p[5] = 90.0f;
        break;
    default:
        break;
    }
    return r;
}

std::string cell_line(const std::array<float, 6>& p) {
    std::string s;
    for (float v : p) s += fmt_F(v, 10, 4);
    return s;
}

} // namespace

Finder_Result Search_Shortest_Vectors(Point_List& points, ED_Plane_Set* planes, float d_min, std::ostream& out) {
    Finder_Result res;
    const int n = points.count();
    int active = 0;
    for (int i = 0; i < n; ++i) active += points.active[static_cast<std::size_t>(i)] ? 1 : 0;
    // The number of pairs grows with the square: 5000 active points already make 12,497,500
    // differences.
    if (active > Max_Finder_Points) {
        res.message = "The cell finder takes at most 5000 active points (" + std::to_string(active) +
                      " are active): narrow the XYZ limits";
        return res;
    }
    const bool ed_mode = planes != nullptr;
    // A d_min of zero or less closes the window, so no candidate passes unless the planes supply a
    // limit below.
    float lmax = d_min > 0.0f ? 1.0f / d_min : 0.0f;
    // The tenth plane sets the limit, or the last one when there are fewer: 4 planes use index 3,
    // 25 planes use index 9.
    if (ed_mode && planes->count() > 0) lmax = planes->planes[static_cast<std::size_t>(std::min(planes->count(), 10) - 1)].u2_mod;

    // Candidates inside the window: the points, then the differences i < j.
    std::vector<Vec3> act;
    act.reserve(static_cast<std::size_t>(active));
    for (int i = 0; i < n; ++i)
        if (points.active[static_cast<std::size_t>(i)]) {
            const auto& p = points.points[static_cast<std::size_t>(i)];
            act.push_back({p.x, p.y, p.z});
        }
    std::vector<Candidate> cand;
    auto consider = [&](const Vec3& v) {
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (len >= min_length && len <= lmax) cand.push_back({v, len});
    };
    for (const auto& v : act) consider(v);
    // Written as i + 1 < size because size - 1 would wrap round for an empty list. One sign of
    // each difference is enough, as the grouping also joins antiparallel vectors.
    for (std::size_t i = 0; i + 1 < act.size(); ++i)
        for (std::size_t j = i + 1; j < act.size(); ++j)
            consider({act[i][0] - act[j][0], act[i][1] - act[j][1], act[i][2] - act[j][2]});
    const int m = static_cast<int>(cand.size());
    res.candidates = m;
    out << " => Number of spot + inter-spot vectors: " << fmt_I(m, 6) << '\n';

    // Ascending length makes each leader the shortest vector of its group and numbers the groups
    // from short to long, which the triple search relies on. The stable sort keeps equal lengths
    // in the order they were formed.
    std::stable_sort(cand.begin(), cand.end(), [](const Candidate& a, const Candidate& b) { return a.len < b.len; });

    // Direction groups: marker 0 unclassified, +l / -l with leader l (1-based).
    std::vector<int> marker(static_cast<std::size_t>(m), 0);
    std::vector<Vec3> unit(static_cast<std::size_t>(m));
    Direction_Index index;
    for (int j = 0; j < m; ++j) {
        const auto& c = cand[static_cast<std::size_t>(j)];
        unit[static_cast<std::size_t>(j)] = {c.v[0] / c.len, c.v[1] / c.len, c.v[2] / c.len};
        index.add(unit[static_cast<std::size_t>(j)], j);
    }
    std::vector<int> leaders;
    // Members are compared with the leader only, not with each other. If the shortest of three
    // vectors points at 0 degrees and the others at 4 and 8, the second joins it and the third
    // leads a group of its own.
    for (int i = 0; i < m; ++i) {
        if (marker[static_cast<std::size_t>(i)] != 0) continue;
        marker[static_cast<std::size_t>(i)] = i + 1;
        leaders.push_back(i);
        const Candidate& li = cand[static_cast<std::size_t>(i)];
        auto scan = [&](std::vector<int>& cell) {
            std::size_t keep = 0;
            for (int j : cell) {
                if (j > i && marker[static_cast<std::size_t>(j)] == 0) {
                    const Candidate& cj = cand[static_cast<std::size_t>(j)];
                    float c = (li.v[0] * cj.v[0] + li.v[1] * cj.v[1] + li.v[2] * cj.v[2]) / li.len / cj.len;
                    // Rounding can push the cosine of parallel vectors just past 1, where acos
                    // gives NaN and the vector would stay unmarked.
                    c = std::clamp(c, -1.0f, 1.0f);
                    const float theta = std::acos(c) * 57.2957795f;
                    if (theta < parallel_deg) marker[static_cast<std::size_t>(j)] = i + 1;
                    else if (theta > antiparallel_deg) marker[static_cast<std::size_t>(j)] = -(i + 1);
                }
                // Compacts the bucket in place while reading it. Dropping entries for good loses
                // nothing, because i only rises and a marker once set is never cleared.
                if (j > i && marker[static_cast<std::size_t>(j)] == 0) cell[keep++] = j;
            }
            cell.resize(keep);
        };
        const Vec3& u = unit[static_cast<std::size_t>(i)];
        index.around(u, scan);
        // Antiparallel partners lie in the buckets around the opposite direction, which the first
        // call does not reach.
        index.around({-u[0], -u[1], -u[2]}, scan);
    }
    const int g = static_cast<int>(leaders.size());
    res.groups = g;
    out << " => There are " << fmt_I(g, 6) << " non-parallel vectors\n";

    // Group vectors: means over the members of the leader's length.
    std::vector<int> group_of(static_cast<std::size_t>(m), 0);
    for (int k = 0; k < g; ++k) group_of[static_cast<std::size_t>(leaders[static_cast<std::size_t>(k)])] = k;
    std::vector<std::array<double, 4>> sums(static_cast<std::size_t>(g), {0, 0, 0, 0});
    std::vector<int> members(static_cast<std::size_t>(g), 0);
    for (int j = 0; j < m; ++j) {
        const int mk = marker[static_cast<std::size_t>(j)];
        const int l = std::abs(mk) - 1;
        const int k = group_of[static_cast<std::size_t>(l)];
        const Candidate& c = cand[static_cast<std::size_t>(j)];
        // Keeps multiples of the leader out of the mean: with a leader of 0.100 a member of 0.105
        // counts and one of 0.200 does not. The leader itself always passes, so no group divides
        // by zero below.
        if (!(std::fabs(c.len - cand[static_cast<std::size_t>(l)].len) < min_length)) continue;
        // Antiparallel members are turned round first, or they would cancel the sum instead of
        // adding to it.
        const double s = mk < 0 ? -1.0 : 1.0;
        auto& a = sums[static_cast<std::size_t>(k)];
        a[0] += s * c.v[0], a[1] += s * c.v[1], a[2] += s * c.v[2], a[3] += c.len;
        ++members[static_cast<std::size_t>(k)];
    }
    std::vector<Vec3> gv(static_cast<std::size_t>(g));
    for (int k = 0; k < g; ++k) {
        const auto& a = sums[static_cast<std::size_t>(k)];
        const double cnt = members[static_cast<std::size_t>(k)];
        gv[static_cast<std::size_t>(k)] = {static_cast<float>(a[0] / cnt), static_cast<float>(a[1] / cnt),
                                           static_cast<float>(a[2] / cnt)};
        const Vec3& v = gv[static_cast<std::size_t>(k)];
        out << fmt_I(k + 1, 6) << fmt_I(members[static_cast<std::size_t>(k)], 6)
            << fmt_F(static_cast<float>(a[3] / cnt), 10, 4) << ": [" << fmt_F(v[0], 10, 4) << fmt_F(v[1], 10, 4)
            << fmt_F(v[2], 10, 4) << "]\n";
    }

    // Triples of short directions as reciprocal bases.
    std::vector<Slot> slots;
    // The first vector comes from the four shortest groups, the second from the five after it, the
    // third from all later ones. Each loop tests the slot limit, so the search ends as soon as it
    // is full.
    for (int i = 1; i <= 4 && static_cast<int>(slots.size()) < max_slots; ++i)
        for (int j = i + 1; j <= i + 5 && static_cast<int>(slots.size()) < max_slots; ++j)
            for (int k = j + 1; k <= g && static_cast<int>(slots.size()) < max_slots; ++k) {
                if (j > g) break;
                const Mat3 UB = columns(gv[static_cast<std::size_t>(i - 1)], gv[static_cast<std::size_t>(j - 1)],
                                        gv[static_cast<std::size_t>(k - 1)]);
                // Coplanar vectors have determinant 0 and an infinite volume, which the window
                // rejects; the negated test rejects NaN as well.
                const float V = 1.0f / std::fabs(M3::Determinant_R3(UB));
                if (!(V >= min_volume && V <= max_volume)) continue;
                // Nearly equal volumes are taken as the same cell: beside a stored 200 a volume of
                // 208 (4 percent) is skipped and 212 (6 percent) goes on. Only triples that passed
                // the indexing are stored, so a failed one does not block its volume.
                bool near = false;
                for (const auto& s : slots)
                    if (100.0f * std::fabs(V - s.volume) / s.volume < volume_gap_percent) { near = true; break; }
                if (near) continue;
                bool within = false;
                index_r(M3::Inverse_Matrix3(UB), gv, within);
                if (!within) continue;
                Slot s;
                s.volume = V;
                TSML_Diffractometer::Report_UB_Matrix(UB, &s.parameters);
                s.i = i, s.j = j, s.k = k;
                slots.push_back(s);
            }
    res.accepted = static_cast<int>(slots.size());
    out << " => A total of " << fmt_I(res.accepted, 4) << " different cells has been found\n";

    // Niggli and conventional cells of the accepted triples.
    for (const auto& s : slots) {
        const Mat3 UB = columns(gv[static_cast<std::size_t>(s.i - 1)], gv[static_cast<std::size_t>(s.j - 1)],
                                gv[static_cast<std::size_t>(s.k - 1)]);
        CM::Cell_Parameters p = s.parameters;
        Cell_Type niggli;
        Mat3 N{};
        CM::Niggli_From_Parameters(p, static_cast<CM::Niggli_Point*>(nullptr), &niggli, &N);
        if (CM::Err_Cell.Err_Flag) continue;
        out << "Niggli Cell: " << cell_line({niggli.Lengths[0], niggli.Lengths[1], niggli.Lengths[2],
                                             niggli.Angles[0], niggli.Angles[1], niggli.Angles[2]})
            << '\n';
        CM::Twofold_Axes_Type tw;
        CM::Twofold_Axes_Search(niggli, 5.0f, tw);
        Cell_Type conv = niggli;
        // T carries indices on the triple's basis to the final cell: N alone for a triclinic
        // lattice, otherwise the conventional step applied after N.
        Mat3 T = N;
        std::string text;
        if (tw.Axis_Count == 0) {
            text = "Triclinic cell (Niggli Cell)";
        } else {
            M3::Mat3i C{};
            bool ok = false;
            CM::Get_Conventional_Cell(tw, conv, C, text, ok, 0.4f);
            if (!ok) continue;
            Mat3 Cf{};
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) Cf[a][b] = static_cast<float>(C[a][b]);
            T = M3::Matrix_Product(Cf, N);
        }
        // Takes a measured vector straight to indices on the conventional cell: the inverse basis
        // first, then the change of cell.
        const Mat3 Mx = M3::Matrix_Product(T, M3::Inverse_Matrix3(UB));
        bool within = false;
        const float r = index_r(Mx, gv, within);
        // Tested again because the change of cell combines indices and adds up their errors: h and
        // k each off by 0.06 make h + k off by 0.12.
        if (!within) continue;
        Finder_Cell fc;
        const std::size_t e = text.find_last_not_of(' ');
        fc.cell_type = e == std::string::npos ? std::string() : text.substr(0, e + 1);
        const Symmetrised sym = symmetrised(conv, tw, fc.cell_type);
        fc.parameters = sym.parameters;
        fc.delta = sym.delta;
        // The matrix comes from the measured vectors, not from the symmetrised parameters, so the
        // R factor and the indices describe the points as found.
        fc.indexing = Mx;
        fc.r_factor = r;
        res.ranking.push_back(fc);
    }
    if (res.ranking.empty()) return res;

    // Stable, so cells of equal R keep the order in which their triples were found; the front one
    // is adopted.
    std::stable_sort(res.ranking.begin(), res.ranking.end(),
                     [](const Finder_Cell& a, const Finder_Cell& b) { return a.r_factor < b.r_factor; });
    out << " => Printing the list of distinct cells\n";
    for (std::size_t k = 0; k < res.ranking.size(); ++k) {
        const auto& c = res.ranking[k];
        out << " -> Cell #" << fmt_I(static_cast<int>(k) + 1, 4) << ": ";
        for (int q = 0; q < 3; ++q) out << fmt_F(c.parameters[static_cast<std::size_t>(q)], 8, 3);
        for (int q = 3; q < 6; ++q) out << fmt_F(c.parameters[static_cast<std::size_t>(q)], 8, 2);
        out << "  RFactor: " << fmt_F(c.r_factor, 8, 4) << "  Delta: " << fmt_F(c.delta, 6, 3)
            << "  Cell-Type: " << c.cell_type << '\n';
    }

    // Adoption and indexing.
    const Finder_Cell& best = res.ranking.front();
    CM::Set_Cell({best.parameters[0], best.parameters[1], best.parameters[2]},
                 {best.parameters[3], best.parameters[4], best.parameters[5]}, res.cell);
    // Every point gets indices, the inactive ones too, although only active points shaped the
    // cell.
    points.hkl.resize(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
        const auto& p = points.points[static_cast<std::size_t>(s)];
        const Vec3 h = times(best.indexing, {p.x, p.y, p.z});
        points.hkl[static_cast<std::size_t>(s)] = {Tessera::nint32(h[0]), Tessera::nint32(h[1]), Tessera::nint32(h[2])};
    }
    if (ed_mode) {
        planes->zone_axes.resize(planes->planes.size());
        for (int q = 0; q < planes->count(); ++q) {
            auto& pl = planes->planes[static_cast<std::size_t>(q)];
            // The plane's spot numbers are 1-based; this range test has to precede their use as
            // indices.
            if (pl.i_u1 < 1 || pl.i_u2 < 1 || pl.i_u1 > n || pl.i_u2 > n) continue;
            if (!points.active[static_cast<std::size_t>(pl.i_u2 - 1)]) continue;
            pl.u1_hkl = points.hkl[static_cast<std::size_t>(pl.i_u1 - 1)];
            pl.u2_hkl = points.hkl[static_cast<std::size_t>(pl.i_u2 - 1)];
            const Vec3i z = M3::Cross_Product_I(pl.u1_hkl, pl.u2_hkl);
            Vec3i zr{};
            // The cross product of two index triples is the zone axis: (1 0 0) and (0 2 0) give (0
            // 0 2), reduced to (0 0 1). Parallel triples give zero, which is not reduced and stays
            // (0 0 0).
            if (z != Vec3i{}) TSML_Maths::Reduce_Coprime(z, zr);
            planes->zone_axes[static_cast<std::size_t>(q)] = zr;
            out << "  Reciprocal plane #" << fmt_I(q + 1, 3) << "  basis indices: (";
            for (int c : pl.u1_hkl) out << fmt_I(c, 5);
            out << ")  (";
            for (int c : pl.u2_hkl) out << fmt_I(c, 5);
            out << ")    uvw =[";
            for (int c : zr) out << fmt_I(c, 5);
            out << "]\n";
        }
    }
    res.ok = true;
    return res;
}

// Places reflection 1 along x, reflection 2 in the xy plane at ang12 from it, and reflection 3 by
// its angles to the x and y axes, all in degrees. When the geometry, the indices or the Niggli
// reduction fail, valid is false, cell_type holds the reason, and cell and trans are left alone.
void Get_Cell_From_3Reflections(float len1, float len2, float len3, float ax3, float ay3, float ang12,
                                const Vec3i& h1, const Vec3i& h2, const Vec3i& h3, Cell_Type& cell, Mat3& trans,
                                bool& valid, std::string& cell_type) {
    valid = false;
    const double d2r = M_PI / 180.0;
    const double cx = std::cos(ax3 * d2r), cy = std::cos(ay3 * d2r);
    // The squares of the three direction cosines add up to 1. Angles of 60 and 60 leave 0.5 for z;
    // 30 and 30 leave -0.5, which no direction can have. The negated test also refuses NaN.
    const double rz = 1.0 - cx * cx - cy * cy;
    if (!(rz >= 0.0)) {
        cell_type = "angles of reflection 3 place it nowhere";
        return;
    }
    const Vec3 r1{len1, 0.0f, 0.0f};
    const Vec3 r2{static_cast<float>(len2 * std::cos(ang12 * d2r)), static_cast<float>(len2 * std::sin(ang12 * d2r)), 0.0f};
    // The root is taken positive, which puts reflection 3 on the upper side of the plane of the
    // other two.
    const Vec3 r3{static_cast<float>(len3 * cx), static_cast<float>(len3 * cy), static_cast<float>(len3 * std::sqrt(rz))};
    const M3::Mat3i Hi{{{h1[0], h2[0], h3[0]}, {h1[1], h2[1], h3[1]}, {h1[2], h2[2], h3[2]}}};
    // The determinant is taken in integers, so the comparison with 0 is exact. (1 0 0), (0 1 0)
    // and (1 1 0) are refused, since the third is the sum of the others.
    if (M3::Determinant_I3(Hi) == 0) {
        cell_type = "indices are linearly dependent";
        return;
    }
    Mat3 H{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) H[a][b] = static_cast<float>(Hi[a][b]);
    // The measured vectors are UB times the index columns, so UB is their matrix times the inverse
    // of the indices.
    const Mat3 UB = M3::Matrix_Product(columns(r1, r2, r3), M3::Inverse_Matrix3(H));
    CM::Cell_Parameters p{};
    TSML_Diffractometer::Report_UB_Matrix(UB, &p);
    Cell_Type niggli;
    Mat3 N{};
    CM::Niggli_From_Parameters(p, static_cast<CM::Niggli_Point*>(nullptr), &niggli, &N);
    if (CM::Err_Cell.Err_Flag) {
        const std::string t = CM::Err_Cell.message();
        cell_type = t.empty() ? "The Niggli reduction failed" : t;
        return;
    }
    CM::Twofold_Axes_Type tw;
    CM::Twofold_Axes_Search(niggli, 3.0f, tw);
    if (tw.Axis_Count == 0) {
        valid = true;
        cell_type = "Triclinic cell (Niggli Cell)";
        trans = N;
        cell = niggli;
        return;
    }
    M3::Mat3i C{};
    CM::Get_Conventional_Cell(tw, cell, C, cell_type, valid, 0.3f);
    if (valid) {
        // The parameters are copied out of cell before Set_Cell writes to it; delta is not passed
        // on here.
        const auto p = symmetrised(cell, tw, cell_type).parameters;
        CM::Set_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell, "C");
    }
    Mat3 Cf{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) Cf[a][b] = static_cast<float>(C[a][b]);
    trans = M3::Matrix_Product(Cf, N);
}

} // namespace Orbika
