// Distances in P1 with the neighbour matrix.
#include "atoms/distances_p1.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "atoms/neighbours.hpp"
#include "distance_lines.hpp"
#include "fixed_line.hpp"
#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/units.hpp"

namespace TSML_Geometry {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Geometry_Detail::coords;
using TSML_Geometry_Detail::put;
using TSML_Geometry_Detail::translation_text;

} // namespace

// Applies no symmetry operators to the atoms of the contents; the group supplies only the centring
// vectors. It fills the neighbour arrays, a list of distinct distances by label pair, and a matrix
// of neighbour counts that is printed at the end. On overflow it returns before N_Dist is set and
// the matrix is written.
void P1_dist(float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
             TSML_Atoms::Cell_Contents_Type& contents, std::optional<int> unit) {
    Reset_Geometry_Error();
    auto& c = contents;
    // The smallest of the three sizes, so that the atom index stays within each of them.
    const int n = std::max(0, std::min({c.N_Atoms, TSML_Atoms::Contents_Capacity(c), static_cast<int>(c.N_Neigh.size())}));
    // Neighbour arrays are slot + C * atom; a record whose arrays are shorter than that stops the fill
    // as a capacity overflow instead of writing past them.
    const int cap = std::max(0, c.Neigh_Capacity);
    const std::size_t room = std::min({c.Neigh_Index.size(), c.Neigh_Dist.size(), c.Neigh_Trans.size()});
    const float r = dmax / 1.1f;
    const long long m = Tessera::nint32(0.74048f * r * r * r);
    // The limit grows with the cube of dmax but never exceeds the slots per atom. For dmax = 3.3,
    // r is 3 and m is 20, so up to 60 neighbours are allowed if cap is that large. The minimum is
    // taken in long long, before narrowing to int.
    const int limit = int(std::min<long long>(cap, 3 * m));
    const bool listing = unit && *unit >= 1;
    const int lu = listing ? *unit : 0;
    const Neighbour_Box box = Make_Neighbour_Box(dmax, cell.Rec_Lengths);
    const std::vector<Vec3> centring = TSML_Geometry_Detail::Centring_Or_Origin(group);
    // Row i, column k counts the images of atom k found around atom i, so an entry can be above 1.
    std::vector<int> matrix(std::size_t(n) * std::size_t(n), 0);
    int ndist = 0;
    std::vector<Vec3> accepted;
    for (int i = 0; i < n; ++i) {
        const Vec3 xo = c.X[i];
        const std::string li = Tessera::fixed(c.Labels[i].str(), 6);
        if (listing)
            TSML_Geometry_Detail::Write_Distance_Header(
                lu, dmax, li, xo, " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
        int count = 0;
        bool stopped = false;
        for (int k = 0; k < n && !stopped; ++k) {
            const std::string lk = Tessera::fixed(c.Labels[k].str(), 6);
            accepted.assign(1, xo);
            stopped = !Search_Images(xo, c.X[k], box, centring, accepted, [&](const Vec3& z, const Vec3& tn) {
                const float d = Orth_Length(cell.Cr_Orth_cel, {z[0] - xo[0], z[1] - xo[1], z[2] - xo[2]});
                if (d > dmax || d < 0.001f) return Image_Verdict::Rejected;
                if (listing) {
                    TSML_Atoms_Detail::Fixed_Line line;
                    line.add(" ").add(fmt_I(i + 1, 4)).add(fmt_I(k + 1, 4)).add("   (").add(li).add(")-(").add(lk);
                    line.add("):").add(fmt_F(d, 10, 4)).add("  ").add(translation_text(tn));
                    line.at(62, coords(z));
                    put(lu, line.str());
                }
                ++matrix[std::size_t(i) * std::size_t(n) + std::size_t(k)];
                if (++count > limit) return Image_Verdict::Stop;
                // The stride is cap, not limit: with cap = 20 the third neighbour of atom i = 2
                // goes to slot 2 + 40 = 42.
                const std::size_t slot = std::size_t(count - 1) + std::size_t(cap) * std::size_t(i);
                if (slot >= room) return Image_Verdict::Stop;
                c.Neigh_Index[slot] = k + 1;
                c.Neigh_Dist[slot] = d;
                c.Neigh_Trans[slot] = tn;
                bool known = false;
                // Only the first ndist entries belong to this call; the vectors may be longer and
                // hold older values. A distance is known if it is within 0.001 of the stored one
                // and the label pair matches, so equal lengths between different labels stay
                // separate.
                for (int e = 0; e < ndist && !known; ++e)
                    known = std::fabs(d - c.Dist[e]) <= 0.001f &&
                            TSML_Atoms::Labels_Match_Pair(li, lk, c.Dist_Labels[e].str());
                if (!known) {
                    // Grows the vector only when it is too short, so existing entries are
                    // overwritten in place.
                    if (static_cast<int>(c.Dist.size()) <= ndist) c.Dist.resize(std::size_t(ndist) + 1, 0.0f);
                    if (static_cast<int>(c.Dist_Labels.size()) <= ndist) c.Dist_Labels.resize(std::size_t(ndist) + 1);
                    c.Dist[ndist] = d;
                    c.Dist_Labels[ndist] = TSML_Atoms::Label_Pair_Text(li, lk);
                    ++ndist;
                }
                return Image_Verdict::Accepted;
            });
        }
        if (stopped) {
            Err_Geometry.set("Too many connected atoms! in sub. P1_dist");
            return;
        }
        // Reached only when the search for atom i was completed; after an overflow its old count
        // stays.
        c.N_Neigh[i] = count;
    }
    c.N_Dist = ndist;
    if (!listing) return;
    put(lu, "");
    put(lu, "");
    put(lu, " -------------------");
    put(lu, " Neighbouring matrix");
    put(lu, " -------------------");
    put(lu, "");
    // Five blanks match the row number of 3 columns and the 2 blanks after it, so the column
    // numbers stand above their counts.
    std::string head = "     ";
    for (int k = 0; k < n; ++k) head += fmt_I(k + 1, 3);
    put(lu, head);
    put(lu, "");
    for (int i = 0; i < n; ++i) {
        std::string row = fmt_I(i + 1, 3) + "  ";
        for (int k = 0; k < n; ++k) row += fmt_I(matrix[std::size_t(i) * std::size_t(n) + std::size_t(k)], 3);
        put(lu, row);
    }
    put(lu, "");
}

} // namespace TSML_Geometry
