// Incremental hull over index-linked records: a removed record is only flagged, so no link ever
// dangles, and list order is the order of creation among the live records.
#include "viewer/convex_hull.hpp"

#include <cmath>

namespace viewer {
namespace {

// One input point under its own index. processed marks a point that has had its turn; cone_edge is
// the edge from here to the point being added, or -1, and purge resets it.
struct Vertex {
    Vec3 p{};
    bool touches = false, processed = false, alive = true;
    int cone_edge = -1;
};
// Between two points both face slots of a live edge are filled. cone_face keeps the new face built
// on a horizon edge until purge links it in.
struct Edge {
    int faces[2] = {-1, -1};
    int ends[2] = {-1, -1};
    int cone_face = -1;
    bool to_remove = false, alive = true;
};
// Corners run counterclockwise as seen from outside the hull; volume and normal take their sign
// from that order.
struct Face {
    int edges[3] = {-1, -1, -1};
    int corners[3] = {-1, -1, -1};
    bool visible = false, alive = true;
};

struct Hull {
    std::vector<Vertex> v;
    std::vector<Edge> e;
    std::vector<Face> f;

    // Six times the signed volume of the tetrahedron of face and p, negative when p lies on the
    // side the normal points to: corners (0,0,0), (1,0,0), (0,1,0) with p = (0,0,1) give -1.
    float volume(int face, const Vec3& p) const {
        const Vec3& c0 = v[f[face].corners[0]].p;
        const Vec3& c1 = v[f[face].corners[1]].p;
        const Vec3& c2 = v[f[face].corners[2]].p;
        const float ax = c0[0] - p[0], ay = c0[1] - p[1], az = c0[2] - p[2];
        const float bx = c1[0] - p[0], by = c1[1] - p[1], bz = c1[2] - p[2];
        const float cx = c2[0] - p[0], cy = c2[1] - p[1], cz = c2[2] - p[2];
        return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
    }
    int new_edge() {
        e.emplace_back();
        return int(e.size()) - 1;
    }
    int new_face() {
        f.emplace_back();
        return int(f.size()) - 1;
    }
    void remove_edge(int k) {
        e[k].alive = false;
        for(int s : e[k].faces)
            if(s >= 0)
                for(int& x : f[s].edges)
                    if(x == k) x = -1;
    }
    void remove_face(int k) {
        f[k].alive = false;
        for(int s : f[k].edges)
            if(s >= 0)
                for(int& x : e[s].faces)
                    if(x == k) x = -1;
    }
    Vec3 normal(int k) const {
        const Vec3& c0 = v[f[k].corners[0]].p;
        const Vec3& c1 = v[f[k].corners[1]].p;
        const Vec3& c2 = v[f[k].corners[2]].p;
        const Vec3 a{c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
        const Vec3 b{c2[0] - c1[0], c2[1] - c1[1], c2[2] - c1[2]};
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }

    // Builds the cone face over a horizon edge, which must have exactly one visible side.
    // Neighbouring horizon edges meet at an end, and cone_edge lets the second reuse the edge the
    // first made there, so that the cone closes.
    int erect(int edge, int p) {
        int side[2];
        for(int i = 0; i < 2; ++i) {
            Vertex& end = v[e[edge].ends[i]];
            if(end.cone_edge >= 0) {
                side[i] = end.cone_edge;
            } else {
                // new_edge may move the edge vector, so edges are reached by index here; the
                // reference into v stays valid.
                const int ne = new_edge();
                e[ne].ends[0] = e[edge].ends[i];
                e[ne].ends[1] = p;
                v[e[edge].ends[i]].cone_edge = ne;
                side[i] = ne;
            }
        }
        const int nf = new_face();
        Face& F = f[nf];
        F.edges[0] = edge;
        F.edges[1] = side[0];
        F.edges[2] = side[1];
        const int f0 = e[edge].faces[0];
        const int fv = (f0 >= 0 && f[f0].visible) ? f0 : e[edge].faces[1];
        int i = 0;
        while(i < 2 && f[fv].corners[i] != e[edge].ends[0]) ++i;
        // The new face replaces the visible one, so it must run along the edge in the same
        // direction or its normal would point inwards. The swap keeps edges[i] between corners i
        // and i + 1.
        if(f[fv].corners[(i + 1) % 3] == e[edge].ends[1]) {
            F.corners[0] = e[edge].ends[0];
            F.corners[1] = e[edge].ends[1];
            std::swap(F.edges[1], F.edges[2]);
        } else {
            F.corners[0] = e[edge].ends[1];
            F.corners[1] = e[edge].ends[0];
        }
        F.corners[2] = p;
        // Two cone faces share each side edge: the first to come fills slot 0, the second slot 1.
        for(int s : side) {
            if(e[s].faces[0] < 0)
                e[s].faces[0] = nf;
            else if(e[s].faces[1] < 0)
                e[s].faces[1] = nf;
        }
        return nf;
    }

    void add_point(int p) {
        bool any = false, all = true;
        for(std::size_t k = 0; k < f.size(); ++k)
            if(f[k].alive) {
                // A point in the plane of a face gives 0 and does not see it.
                if(volume(int(k), v[p].p) < 0) {
                    f[k].visible = true;
                    any = true;
                } else {
                    all = false;
                }
            }
        // No point outside a closed hull sees all of it; rounding on a nearly flat hull can claim so, and
        // the cone would then replace every face. Such a point is left out like an interior one.
        if(!any || all) {
            // purge still runs after this return and would delete the faces left flagged. It also
            // drops the point itself, since no edge ends there.
            for(auto& fc : f) fc.visible = false;
            v[p].touches = false;
            return;
        }
        const std::size_t n_edges = e.size(); // the cone's own edges are not walked
        for(std::size_t k = 0; k < n_edges; ++k) {
            if(!e[k].alive) continue;
            auto vis = [&](int s) { return s >= 0 && f[s].visible; };
            const bool a = vis(e[k].faces[0]), b = vis(e[k].faces[1]);
            // An edge between two visible faces goes with them; one with a single visible side is
            // on the horizon. Since C++17 the right side of the assignment is evaluated first, so
            // e[k] is looked up after erect may have moved the vector.
            if(a && b)
                e[k].to_remove = true;
            else if(a || b)
                e[k].cone_face = erect(int(k), p);
        }
    }

    // The order matters. Horizon edges trade their visible face for the cone face while flags and
    // links still stand; were remove_face first, a visible slot 0 would already be -1 and the cone
    // face would overwrite the surviving neighbour in slot 1. Vertices come last because they are
    // judged by the edges left alive.
    void purge() {
        for(auto& ed : e) {
            if(!ed.alive || ed.cone_face < 0) continue;
            const int f0 = ed.faces[0];
            if(f0 >= 0 && f[f0].visible)
                ed.faces[0] = ed.cone_face;
            else
                ed.faces[1] = ed.cone_face;
            ed.cone_face = -1;
        }
        for(std::size_t k = 0; k < e.size(); ++k)
            if(e[k].alive && e[k].to_remove) remove_edge(int(k));
        for(std::size_t k = 0; k < f.size(); ++k)
            if(f[k].alive && f[k].visible) remove_face(int(k));
        for(auto& ed : e)
            if(ed.alive)
                for(int x : ed.ends) {
                    v[x].touches = true;
                    v[x].cone_edge = -1;
                }
        // Unprocessed points have no edge either, but their turn is still to come, so they must
        // stay.
        for(auto& vx : v)
            if(vx.alive && vx.processed && !vx.touches) vx.alive = false;
        for(auto& vx : v) {
            vx.cone_edge = -1;
            vx.touches = false;
        }
    }
};

// Holds each component of the cross product against an absolute limit, so the answer depends on
// the scale of the points: (0,0,0), (1,0,0), (2,0.00005,0) give 0.00005 and count as colinear. So
// do three points of which two are equal.
bool Colinear(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return std::fabs(u[1] * w[2] - u[2] * w[1]) < 1e-4f && std::fabs(u[2] * w[0] - w[2] * u[0]) < 1e-4f &&
           std::fabs(w[1] * u[0] - u[1] * w[0]) < 1e-4f;
}

} // namespace

void chull3D(Scene& scene, std::span<const Vec3> points, const Colour& colour, bool draw_edges,
             const Vec3& edge_colour, float line_width, Hull_Error& error, Hull_Result* result, int rows) {
    if(result) *result = {};
    if(rows == 3) {
        error.flag = false;
    } else {
        error.flag = true;
        error.text = " Points not of dimension 3";
    }
    const int n = int(points.size());
    // Also keeps the % n below from dividing by zero. If rows is wrong too, this text replaces the
    // earlier one.
    if(n < 4) {
        error.flag = true;
        error.text = " At least 4 points are required for 3D convex Hull";
    }
    if(error.flag) return;
    // Comparisons with NaN are false, so a NaN point would pass the colinear and coplanar searches
    // below as a good one.
    for(const Vec3& p : points)
        if(!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            error.flag = true;
            error.text = " Points not finite";
            return;
        }

    Hull h;
    h.v.resize(n);
    h.e.reserve(std::size_t(n) * 12);
    h.f.reserve(std::size_t(n) * 8);
    for(int i = 0; i < n; ++i) h.v[i].p = points[i];

    int a = 0;
    // The window of three consecutive points wraps at the end; a back at 0 means that every start
    // has been tried.
    while(Colinear(h.v[a].p, h.v[(a + 1) % n].p, h.v[(a + 2) % n].p)) {
        a = (a + 1) % n;
        if(a == 0) {
            error.flag = true;
            error.text = "All points are colinear.";
            return;
        }
    }
    const int b = (a + 1) % n, c = (b + 1) % n;
    h.v[a].processed = h.v[b].processed = h.v[c].processed = true;
    // The hull starts as one triangle with two faces back to back: it is closed already, and a
    // point off its plane sees exactly one of them.
    const int F = h.new_face();
    const int G = h.new_face();
    const int ab = h.new_edge(), bc = h.new_edge(), ca = h.new_edge();
    h.e[ab].ends[0] = a, h.e[ab].ends[1] = b;
    h.e[bc].ends[0] = b, h.e[bc].ends[1] = c;
    h.e[ca].ends[0] = c, h.e[ca].ends[1] = a;
    h.f[F] = Face{{ab, bc, ca}, {a, b, c}};
    // G shares F's edge records with reversed ends.
    h.f[G] = Face{{ca, bc, ab}, {c, b, a}};
    // These ends replace the ones above: ca now joins c and b, bc joins b and a, ab joins a and c.
    // The names no longer tell the ends, but both faces use all three edges, so the triangle stays
    // complete.
    h.e[ca].ends[0] = c, h.e[ca].ends[1] = b;
    h.e[bc].ends[0] = b, h.e[bc].ends[1] = a;
    h.e[ab].ends[0] = a, h.e[ab].ends[1] = c;
    for(int k : {ab, bc, ca}) {
        h.e[k].faces[0] = G;
        h.e[k].faces[1] = F;
    }
    int d = (c + 1) % n;
    // As a, b and c are consecutive, reaching a means that the other points have all been tried.
    while(std::fabs(h.volume(F, h.v[d].p)) <= 1e-5f) {
        d = (d + 1) % n;
        if(d == a) {
            error.flag = true;
            error.text = "The Hull is coplanar.";
            return;
        }
    }
    // d must go first: against the flat start, a point in its plane sees neither face and would be
    // dropped for good. With n = 6, a = 0 and d = 4 the order is 4, 5, 3, so the coplanar point 3
    // meets a solid hull.
    for(int k = 0; k < n; ++k) {
        const int p = (d + k) % n;
        if(!h.v[p].alive || h.v[p].processed) continue;
        h.v[p].processed = true;
        h.add_point(p);
        h.purge(); // visible faces and marked edges are gone: no flag survives into the next point
    }

    bool any_face = false;
    for(const Face& fc : h.f) any_face = any_face || fc.alive;
    if(!any_face) {
        error.flag = true;
        error.text = "The Hull is coplanar.";
        return;
    }
    for(std::size_t k = 0; k < h.f.size(); ++k) {
        if(!h.f[k].alive) continue;
        const Face& fc = h.f[k];
        scene.material(colour);
        scene.begin(Primitive::Triangles);
        scene.normal(h.normal(int(k)));
        for(int cn : fc.corners) scene.vertex(h.v[cn].p);
        scene.end();
        if(result) result->faces.push_back({h.v[fc.corners[0]].p, h.v[fc.corners[1]].p, h.v[fc.corners[2]].p});
    }
    // drawn_edges stays empty in this case, while faces is already filled.
    if(!draw_edges) return;
    scene.push_attrib();
    scene.lighting(false);
    scene.line_width(line_width);
    scene.colour({edge_colour[0], edge_colour[1], edge_colour[2], 1});
    auto unit = [](Vec3 x) {
        const float l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        if(l > 0)
            for(float& t : x) t /= l;
        return x;
    };
    for(const Edge& ed : h.e) {
        if(!ed.alive || ed.faces[0] < 0 || ed.faces[1] < 0) continue;
        const Vec3 n0 = unit(h.normal(ed.faces[0])), n1 = unit(h.normal(ed.faces[1]));
        // Edges inside a flat side are left out: the two triangles of a cube's side share one
        // normal, so their diagonal is not drawn, while normals (0,0,1) and (1,0,0) differ by 1
        // and give a line.
        if(std::fabs(n0[0] - n1[0]) > 0.01f || std::fabs(n0[1] - n1[1]) > 0.01f || std::fabs(n0[2] - n1[2]) > 0.01f) {
            scene.begin(Primitive::Lines);
            scene.vertex(h.v[ed.ends[0]].p);
            scene.vertex(h.v[ed.ends[1]].p);
            scene.end();
            if(result) result->drawn_edges.push_back({h.v[ed.ends[0]].p, h.v[ed.ends[1]].p});
        }
    }
    scene.pop_attrib();
}

} // namespace viewer
