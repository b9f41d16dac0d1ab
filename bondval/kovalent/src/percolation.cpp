/*
 * Scans a map level by level and finds, for each cell axis, the first level whose isosurface links
 * up with its own periodic image. At each level the triangle points are wrapped into the cell and
 * merged into nodes, and the triangle sides become bonds. Components are labelled first inside the
 * cell, then across its faces, and the joined pieces are unfolded. An exterior bond still longer
 * than half a cell after that marks percolation. The stages must keep this order, as each reads
 * what the one before left in the nodes. Percol_State is restarted by each call.
 */
#include "kovalent/percolation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/fortran_format.hpp"
#include "math/suite_version.hpp"

namespace kovalent {

namespace {

using TSML_Density_Maps::Mesh_Point;

// Kind counts the coordinates lying at 0 or 1, from 0 inside the cell to 3 at a corner. Comp is a
// component number from 1, with 0 before labelling. A neighbour stands in just one of the two
// lists. Xyz starts inside the cell but may leave it during unfolding.
struct Perc_Node {
    int Kind = 0;
    int Comp = 0;
    std::vector<int> Int_Nb, Ext_Nb; // 0-based node numbers
    std::array<float, 3> Xyz{};
};

struct Cell_Key {
    std::int64_t i, j, k;
    bool operator==(const Cell_Key&) const = default;
};
struct Cell_Hash {
    // Unsigned arithmetic wraps, so negative cell indices hash without trouble. Two cells with the
    // same hash only cost extra probing, because the table compares the full keys.
    std::size_t operator()(const Cell_Key& c) const {
        std::uint64_t h = static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(c.j) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(c.k) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

void line(std::ostream* u, const std::string& text) {
    if (u) *u << text << '\n';
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Components of an undirected-or-not adjacency, numbered in the order of their lowest member, with an
// explicit stack: the labelling of a depth-first search that follows the lists.
template <class Neighbours>
int label_components(int n, std::vector<int>& label, Neighbours&& neighbours) {
    // Label 0 means not yet visited. A node is labelled when it is pushed, not when it is popped,
    // so it enters the stack at most once even if several neighbours list it.
    label.assign(static_cast<std::size_t>(n), 0);
    std::vector<int> stack;
    int m = 0;
    for (int s = 0; s < n; ++s) {
        if (label[s]) continue;
        label[s] = ++m;
        stack.push_back(s);
        while (!stack.empty()) {
            const int u = stack.back();
            stack.pop_back();
            for (const int w : neighbours(u))
                if (!label[w]) {
                    label[w] = m;
                    stack.push_back(w);
                }
        }
    }
    return m;
}

} // namespace

// Returns a node number from 1 for each point. A point takes the node of the latest earlier point
// that is closer than tol on all three axes, otherwise it opens a new node. Matching goes from
// point to point, so with a tolerance of 0.001 points at 0, 0.0009 and 0.0018 share one node
// although the ends are further apart. The result therefore depends on the order of the points.
std::vector<int> Merge_Mesh_Points(const std::vector<Mesh_Point>& points, const std::array<float, 3>& tol,
                                   int& node_count) {
    const std::size_t n = points.size();
    std::vector<int> node(n, 0);
    std::vector<int> next(n, -1); // earlier point of the same hash cell
    // Open addressing on a power-of-two table at most half full: cell -> latest point in it.
    std::size_t cap = 16;
    while (cap < 2 * n) cap <<= 1;
    std::vector<Cell_Key> keys(cap);
    // A head of -1 marks an empty slot, whose key means nothing. With at least half the slots
    // empty, the probing in slot always comes to an end.
    std::vector<int> head(cap, -1);
    const Cell_Hash hash;
    auto slot = [&](const Cell_Key& k) {
        std::size_t h = hash(k) & (cap - 1);
        while (head[h] >= 0 && !(keys[h] == k)) h = (h + 1) & (cap - 1);
        return h;
    };
    // Cells twice the tolerance: a point within tolerance lies in its own cell or in the one neighbour per
    // axis on the side of the nearer cell wall, so eight cells are looked at.
    double t[3];
    for (int a = 0; a < 3; ++a) t[a] = tol[a] > 0 ? 2.0 * double(tol[a]) : 1e-30;
    node_count = 0;
    for (std::size_t p = 0; p < n; ++p) {
        std::int64_t cell[3];
        int side[3];
        for (int a = 0; a < 3; ++a) {
            const double q = double(points[p][a]) / t[a];
            const double f = std::floor(q);
            cell[a] = static_cast<std::int64_t>(f);
            // With a tolerance of 0.001 the cells are 0.002 wide. A coordinate of 0.0053 gives q =
            // 2.65, so cell 2 and side 1; cells 2 and 3 cover 0.004 to 0.008, which holds the
            // whole reach from 0.0043 to 0.0063.
            side[a] = q - f < 0.5 ? -1 : 1;
        }
        const Cell_Key c{cell[0], cell[1], cell[2]};
        // Chains run to ever lower point numbers, so a walk can stop at the best match so far.
        // After the eight cells, best is the latest match of all, or -1.
        int best = -1;
        for (int m = 0; m < 8; ++m) {
            const std::size_t h = slot({cell[0] + ((m & 1) ? side[0] : 0), cell[1] + ((m & 2) ? side[1] : 0),
                                        cell[2] + ((m & 4) ? side[2] : 0)});
            // The chain runs from the latest point back: the first match is the latest of the cell.
            for (int q = head[h]; q > best; q = next[q]) {
                if (std::fabs(points[p][0] - points[q][0]) < tol[0] && std::fabs(points[p][1] - points[q][1]) < tol[1] &&
                    std::fabs(points[p][2] - points[q][2]) < tol[2]) {
                    best = q;
                    break;
                }
            }
        }
        node[p] = best >= 0 ? node[best] : ++node_count;
        // The point is entered only after its own search, so it cannot match itself. Putting it at
        // the head keeps the chain in falling order, on which the search relies.
        const std::size_t h = slot(c);
        keys[h] = c;
        next[p] = head[h];
        head[h] = static_cast<int>(p);
    }
    return node;
}

Percol_Status PERCOL_ANALYSIS(TSML_Density_Maps::Map_View<const float> map, float e_ref, float e_low, float e_high,
                              float e_step, std::array<float, 3>& e_perc, std::optional<int> axis,
                              std::ostream* unit) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    Percol_Status status;
    auto& st = Percol_State;
    const int cap = st.Mesh_Cap;
    // Clears the results of the previous call but carries over Mesh_Cap, which is a setting.
    // Perc_Found is not cleared between levels, so an axis once found keeps its first energy.
    st = Percol_Module_State{};
    st.Mesh_Cap = cap;
    if (unit) {
        *unit << "\n\n";
        for (const char* t : {"              =================================",
                              "              ======== PERCOL_ANALYSIS ========",
                              "              =================================",
                              "       ***********************************************     ",
                              "       * Percolation Analysis from Energy Landscapes *     ",
                              "       ***********************************************     ",
                              "                    (Version " TESSERA_SUITE_VERSION ")"})
            line(unit, t);
        line(unit, " ");
    }
    st.Grid_Dims = {map.na, map.nb, map.nc};
    const TSML_Density_Maps::Grid_Counts counts{map.na, map.nb, map.nc};
    static const char* axis_name[3] = {"a", "b", "c"};
    std::vector<Mesh_Point> points;
    std::vector<int> level_counts;
    float level = e_low;
    for (;;) {
        if (unit) {
            line(unit, "    Energy above the minimum = " + fmt_F(level - e_ref, 6, 2) + " eV");
            line(unit, "");
            line(unit, blanks(8) + "Computing Isosurface....");
            line(unit, "");
        }
        // Cleared before each level, so that the flag tested below belongs to this level's mesh.
        TSML_Density_Maps::Reset_Map_Error();
        if (!map.empty()) {
            const float levels[1] = {level};
            TSML_Density_Maps::Isosurface_Mesh(map, counts, levels, "TR", level_counts, points, std::nullopt,
                                               std::nullopt, cap);
        } else {
            points.clear();
        }
        if (TSML_Density_Maps::Err_Maps.Err_Flag) {
            // Leaves before Levels_Done is raised. Energies found at earlier levels stay in
            // e_perc, and the caller learns of the early end from the status.
            status.Truncated = true;
            status.Message = TSML_Density_Maps::Err_Maps.message();
            if (unit) line(unit, " => " + status.Message);
            break;
        }
        if (unit) {
            line(unit, blanks(8) + "Extracting Graph from the Isosurface....");
            line(unit, "");
            line(unit, blanks(10) + "Computing nodes....");
        }
        // One hundredth of a grid step in fractions of the cell: 50 steps along an axis give
        // 0.0002.
        for (int a = 0; a < 3; ++a)
            st.Merge_Tol[a] = counts[a] > 0 ? 0.01f / static_cast<float>(counts[a]) : 0.0f;
        // A triangle is three consecutive points; a cut-off tail cannot occur without the error above.
        points.resize(points.size() - points.size() % 3);
        for (auto& p : points)
            for (int a = 0; a < 3; ++a) {
                // A coordinate of 1.02 becomes 0.02, while exact 0 and 1 are both left alone. One
                // cell is added or taken off at most, so points must not lie further out than
                // that.
                if (p[a] < 0.0f) p[a] += 1.0f;
                else if (p[a] > 1.0f) p[a] -= 1.0f;
            }
        int n_nodes = 0;
        const std::vector<int> node_of = Merge_Mesh_Points(points, st.Merge_Tol, n_nodes);
        if (unit) line(unit, blanks(10) + "Storing nodes....");
        std::vector<Perc_Node> nodes(static_cast<std::size_t>(n_nodes));
        std::vector<bool> stored(nodes.size(), false);
        st.Node_Kind_Count = {0, 0, 0, 0};
        // The first point of a node fixes its position and kind; later points merged into it
        // change neither.
        for (std::size_t p = 0; p < points.size(); ++p) {
            const int u = node_of[p] - 1;
            if (stored[u]) continue;
            stored[u] = true;
            auto& nd = nodes[u];
            int kind = 0;
            for (int a = 0; a < 3; ++a) {
                nd.Xyz[a] = points[p][a];
                if (std::fabs(nd.Xyz[a]) < 1e-6f || std::fabs(nd.Xyz[a] - 1.0f) < 1e-6f) ++kind;
            }
            nd.Kind = kind;
            ++st.Node_Kind_Count[kind];
        }
        st.N_Nodes = n_nodes;
        if (unit) {
            line(unit, blanks(10) + "Computing bonds....");
            line(unit, "");
        }
        // Each side is entered from both of its ends, so the counts take a link between two
        // different nodes twice: a lone triangle with three separate nodes inside the cell adds 6
        // to n_int. Sides shared by neighbouring triangles are stopped by the search of both
        // lists.
        int n_int = 0, n_ext = 0;
        for (std::size_t t = 0; t + 2 < points.size(); t += 3)
            for (int v = 0; v < 3; ++v) {
                auto& nu = nodes[node_of[t + v] - 1];
                for (int o = 1; o <= 2; ++o) {
                    const int w = node_of[t + (v + o) % 3] - 1;
                    if (std::find(nu.Int_Nb.begin(), nu.Int_Nb.end(), w) != nu.Int_Nb.end() ||
                        std::find(nu.Ext_Nb.begin(), nu.Ext_Nb.end(), w) != nu.Ext_Nb.end())
                        continue;
                    const auto& xw = nodes[w].Xyz;
                    // Wrapping tears a side that crosses a face: ends at 0.98 and 1.02 are now
                    // 0.98 and 0.02, a difference of 0.96. This takes for granted that an
                    // unwrapped side spans less than half a cell.
                    bool far = false;
                    for (int a = 0; a < 3; ++a) far = far || std::fabs(nu.Xyz[a] - xw[a]) > 0.5f;
                    if (far) {
                        nu.Ext_Nb.push_back(w);
                        ++n_ext;
                    } else {
                        nu.Int_Nb.push_back(w);
                        ++n_int;
                    }
                }
            }
        st.Interior_Bonds = n_int;
        st.Exterior_Bonds = n_ext;
        if (unit) {
            line(unit, blanks(12) + "Total    nodes: " + fmt_I(n_nodes, 6));
            const char* kinds[4] = {"Interior nodes: ", "Face     nodes: ", "Edge     nodes: ", "Vertex   nodes: "};
            for (int k = 0; k < 4; ++k) line(unit, blanks(12) + kinds[k] + fmt_I(st.Node_Kind_Count[k], 6));
            line(unit, blanks(12) + "Interior bonds: " + fmt_I(n_int, 6));
            line(unit, blanks(12) + "Exterior bonds: " + fmt_I(n_ext, 6));
            line(unit, "");
            line(unit, blanks(8) + "Computing connected components (Depth First Search algorithm)....");
            line(unit, "");
        }
        // Components inside the cell (interior bonds), numbered from 1.
        std::vector<int> comp;
        const int m = label_components(n_nodes, comp, [&](int u) -> const std::vector<int>& { return nodes[u].Int_Nb; });
        for (int u = 0; u < n_nodes; ++u) nodes[u].Comp = comp[u];
        st.Components_Inside = m;
        if (unit)
            line(unit, blanks(12) + "Number of connected components found before applying boundary conditions: " +
                           fmt_I(m, 6));
        // Links across the faces, in the order the nodes meet them.
        std::vector<std::vector<int>> comp_nb(static_cast<std::size_t>(m)); // 0-based component numbers
        std::vector<std::vector<int>> members(static_cast<std::size_t>(m));
        for (int u = 0; u < n_nodes; ++u) {
            const int cu = nodes[u].Comp - 1;
            members[cu].push_back(u);
            for (const int w : nodes[u].Ext_Nb) {
                const int cw = nodes[w].Comp - 1;
                // A component bonded to its own image adds no link here, as there is nothing to
                // join. Its bond remains in Ext_Nb and counts in the percolation test.
                if (cw != cu && std::find(comp_nb[cu].begin(), comp_nb[cu].end(), cw) == comp_nb[cu].end())
                    comp_nb[cu].push_back(cw);
            }
        }
        std::vector<int> super;
        const int s = label_components(m, super, [&](int c) -> const std::vector<int>& { return comp_nb[c]; });
        st.Components_Joined = s;
        if (unit) {
            line(unit, blanks(12) + "Number of connected components found after  applying boundary conditions: " +
                           fmt_I(s, 6));
            line(unit, "");
        }
        // Unfolding: each joined component's lowest component stays in the cell; the others move to the
        // image that meets an already placed neighbour.
        std::vector<std::vector<int>> parts(static_cast<std::size_t>(s));
        for (int c = 0; c < m; ++c) parts[super[c] - 1].push_back(c);
        std::vector<char> placed(static_cast<std::size_t>(m), 0);
        // Every joined component has at least one part, and the parts were added in rising order,
        // so front() exists and is the lowest.
        for (int q = 0; q < s; ++q) placed[parts[q].front()] = 1;
        for (int q = 0; q < s; ++q) {
            const auto& list = parts[q];
            std::size_t left = list.size() - 1;
            bool progress = true;
            // A component can be placed only once a neighbour is, so several passes may be needed.
            // A pass that places nothing ends the loop.
            while (left > 0 && progress) {
                progress = false;
                for (const int r : list) {
                    if (placed[r]) continue;
                    for (const int u : members[r])
                        for (const int d : nodes[u].Ext_Nb) {
                            // A bond of R to its own image says nothing about where R lies.
                            if (nodes[d].Comp - 1 == r || !placed[nodes[d].Comp - 1]) continue;
                            // With u at 0.98 and its placed neighbour d at 0.02 the difference is
                            // 0.96, so the shift is -1 and the whole component moves, taking u to
                            // -0.02. The remaining bonds of the component are still tested against
                            // the moved coordinates and can shift it again.
                            for (int a = 0; a < 3; ++a) {
                                const float diff = nodes[u].Xyz[a] - nodes[d].Xyz[a];
                                st.Image_Shift[a] = diff > 0.5f ? -1.0f : (diff < -0.5f ? 1.0f : 0.0f);
                            }
                            if (!placed[r]) {
                                placed[r] = 1;
                                --left;
                                progress = true;
                            }
                            for (const int v : members[r])
                                for (int a = 0; a < 3; ++a) nodes[v].Xyz[a] += st.Image_Shift[a];
                        }
                }
            }
        }
        if (unit) {
            line(unit, blanks(8) + "Percolation analysis....");
            line(unit, "");
        }
        // A bond that merely joined two pieces is short after unfolding: -0.02 against 0.02
        // differs by 0.04. If a single piece holds both 0.98 and 0.02 and a bond links them, no
        // shift can close the gap of 0.96, so the surface runs on into the next cell along that
        // axis. Testing before the unfolding would count every bond across a face.
        for (int q = 0; q < s; ++q) {
            if (unit) line(unit, blanks(12) + "Analysing component " + fmt_I(q + 1, 3));
            for (const int c : parts[q])
                for (const int u : members[c])
                    for (const int w : nodes[u].Ext_Nb)
                        for (int a = 0; a < 3; ++a)
                            if (!st.Perc_Found[a] && std::fabs(nodes[u].Xyz[a] - nodes[w].Xyz[a]) > 0.5f) {
                                st.Perc_Found[a] = true;
                                e_perc[a] = level - e_ref;
                            }
        }
        if (unit) {
            line(unit, "");
            for (int a = 0; a < 3; ++a) {
                std::string t = blanks(12) + "Percolation along " + axis_name[a] + ": ";
                if (st.Perc_Found[a])
                    t += "Yes, Percolation energy: " + fmt_F(e_perc[a], 6, 2) + " eV";
                else
                    t += "No";
                line(unit, t);
            }
            line(unit, "");
        }
        ++st.Levels_Done;
        level += e_step;
        const bool all = st.Perc_Found[0] && st.Perc_Found[1] && st.Perc_Found[2];
        // With an axis given, that axis alone ends the scan; a number outside 1 to 3 never does.
        // Without one, all three must be found.
        if (axis ? (*axis >= 1 && *axis <= 3 && st.Perc_Found[*axis - 1]) : all) break;
        // Tested after the work, so at least one level is done. From 1.0 to 2.0 in steps of 0.5
        // the levels are 1.0, 1.5 and 2.0. A negative step runs down to e_high, a zero step stops
        // after one level, and the negated comparisons also stop on NaN.
        if (e_step > 0.0f ? !(level <= e_high) : (e_step == 0.0f || !(level >= e_high))) break;
    }
    return status;
}

} // namespace kovalent
