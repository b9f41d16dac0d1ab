// Coordination polyhedra: the ligands of a centre position are the far ends of the bond segments that
// start there; their hull is compiled once per position, and each rule's list replays those lists at
// every translate whose centre lies in the box.
#include <cmath>
#include <set>

#include "model_support.hpp"
#include "viewer/model.hpp"

namespace viewer {

namespace {

constexpr std::size_t Max_Polyhedron_Corners = 200;

// A ligand found through several rules (or several atoms of one label) is one corner: repeated points
// add nothing to the hull and only slow it down. The first occurrence keeps its place.
void Drop_Repeated_Points(std::vector<Vec3>& points) {
    std::set<std::array<long long, 3>> seen;
    std::vector<Vec3> kept;
    kept.reserve(points.size());
    for(const Vec3& p : points) {
        // A coordinate that is not finite has no meaningful rounded key, so the point is dropped.
        if(!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        // Points are compared on a grid of 0.00001: x = 0.250001 and 0.250004 both give the key
        // 25000 and count as one.
        const std::array<long long, 3> key{std::llround(double(p[0]) * 1e5), std::llround(double(p[1]) * 1e5),
                                           std::llround(double(p[2]) * 1e5)};
        if(seen.insert(key).second) kept.push_back(p);
    }
    points = std::move(kept);
}

} // namespace

// Fills one set per matching atom and compiles one hull list per position. On false the sets may
// already hold reserved list numbers, which the caller has to free, as Add_Poly_Rule does.
bool Viewer_Model::Build_Polyhedra(std::string_view label, std::vector<Polyhedron_Set>& sets, bool show_edges,
                                   const Vec3& edge_colour, float edge_width, std::optional<Colour> colour) {
    sets.clear();
    const auto centres = Select_Atoms_By_Label(label);
    if(centres.empty()) return false;
    // Bonds are gathered under the label and again under each centre's species. The same segment
    // can turn up several times; Drop_Repeated_Points removes the extra corners later.
    std::vector<Bond_Segment_Set> work = Collect_Centre_Bonds(label);
    for(const Viewer_Atom& c : centres) {
        auto more = Collect_Centre_Bonds(c.species);
        work.insert(work.end(), more.begin(), more.end());
    }
    if(work.empty()) return false;
    bool found = false;
    for(const Viewer_Atom& C : centres) {
        Polyhedron_Set p;
        p.centres = C.positions;
        p.edge_colour = edge_colour;
        p.edge_width = edge_width;
        p.show_edges = show_edges;
        // A colour given for the rule overrides the atom's own.
        p.colour = colour ? *colour : C.colour;
        for(std::size_t m = 0; m < C.positions.size(); ++m) {
            std::vector<Vec3> lig;
            for(const Bond_Segment_Set& s : work)
                for(const Segment& seg : s.segments)
                    if(Vector_Norm(Sub(seg.first, C.positions[m])) < 1e-5f) lig.push_back(seg.second);
            Drop_Repeated_Points(lig);
            // The stored ligand count is that of the first position only.
            if(m == 0) p.n_ligands = int(lig.size());
            // Any position with ligands keeps the rule, not only the last one looked at.
            found = found || !lig.empty();
            // A list is reserved even for a position without ligands, so that centres, list_ids
            // and ligands share the index m.
            const int id = scene_.gen_lists(1);
            p.list_ids.push_back(id);
            scene_.new_list(id);
            // The hull needs Cartesian points, since distances and angles in fractional
            // coordinates are distorted. These are absolute positions, not offsets from the
            // centre.
            const auto cart = Frac_To_Cart_List(lig);
            // Hundreds of corners make no coordination polyhedron, and the hull's time grows fast with them.
            if(cart.size() <= Max_Polyhedron_Corners) {
                chull3D(scene_, cart, p.colour, show_edges, edge_colour, edge_width, hull_error);
            } else {
                hull_error.flag = true;
                hull_error.text = " More than 200 ligands: no polyhedron drawn";
            }
            scene_.end_list();
            p.ligands.push_back(std::move(lig));
        }
        sets.push_back(std::move(p));
    }
    return found;
}

bool Viewer_Model::Add_Poly_Rule(std::string_view label, bool hidden, std::optional<Colour> colour,
                                 std::optional<bool> show_edges, std::optional<Vec3> edge_colour,
                                 std::optional<float> edge_width) {
    std::vector<Polyhedron_Set> sets;
    const bool found = Build_Polyhedra(label, sets, show_edges.value_or(true), edge_colour.value_or(Vec3{0, 0, 0}),
                                       edge_width.value_or(1.0f), colour);
    if(!found) {
        // Centres without ligands have still reserved list numbers; they are given back here, as
        // no rule will own them.
        for(const auto& s : sets)
            for(int id : s.list_ids) scene_.delete_lists(id, 1);
        return false;
    }
    Poly_Rule r;
    r.label = Trimmed(label);
    r.hidden = hidden;
    r.polyhedra = std::move(sets);
    r.list_id = scene_.gen_lists(1);
    // The rule joins polys_ before the lists are built, because the master list is compiled from
    // that vector.
    polys_.push_back(std::move(r));
    Build_Poly_List(polys_.back());
    Build_Polyhedra_Master_List();
    return true;
}

void Viewer_Model::Build_Poly_List(Poly_Rule& rule) {
    Ensure_Box();
    const Box b = *box_;
    scene_.new_list(rule.list_id);
    // Starts one cell below the truncated limit because truncation goes toward zero: with the
    // default box the indices run from -1 to 1, and a centre at 0.9 shows at -0.1 through index
    // -1.
    for(int i = Trunc(b[0]) - 1; i <= Trunc(b[1]); ++i)
        for(int j = Trunc(b[2]) - 1; j <= Trunc(b[3]); ++j)
            for(int k = Trunc(b[4]) - 1; k <= Trunc(b[5]); ++k) {
                const Vec3 t{float(i), float(j), float(k)};
                for(const Polyhedron_Set& s : rule.polyhedra)
                    for(std::size_t m = 0; m < s.centres.size() && m < s.list_ids.size(); ++m)
                        if(Inside_Box(Add(s.centres[m], t))) {
                            scene_.push_matrix();
                            // Only the lattice translation is applied, because the compiled hull
                            // already stands at its centre's position. Adding the centre would
                            // shift it twice.
                            const Vec3 c = Frac_To_Cart(t);
                            scene_.translate(c[0], c[1], c[2]);
                            scene_.call_list(s.list_ids[m]);
                            scene_.pop_matrix();
                        }
            }
    scene_.end_list();
}

void Viewer_Model::Draw_Polyhedra() {
    // Each rule is recompiled under its existing number, so the master list needs no rebuilding
    // here.
    if(Symmetry_Changed || Box_Changed || Cell_Changed) Rebuild_Poly_Lists();
    if(polys_master_) scene_.call_list(*polys_master_);
}

void Viewer_Model::Rebuild_Poly_Lists() {
    for(Poly_Rule& r : polys_) Build_Poly_List(r);
}

// Without rules this compiles an empty list, so after the last rule is deleted nothing is left
// that calls a freed number. A changed hidden flag shows only after this has run.
void Viewer_Model::Build_Polyhedra_Master_List() {
    if(!polys_master_) polys_master_ = scene_.gen_lists(1);
    scene_.new_list(*polys_master_);
    for(const Poly_Rule& r : polys_)
        if(!r.hidden) scene_.call_list(r.list_id);
    scene_.end_list();
}

namespace {
// Frees the rule's own list and every hull list it replays. It must run before the rule is erased,
// since the numbers are stored nowhere else.
void Release(Scene& scene, const Poly_Rule& r) {
    scene.delete_lists(r.list_id, 1);
    for(const auto& s : r.polyhedra)
        for(int id : s.list_ids) scene.delete_lists(id, 1);
}
} // namespace

void Viewer_Model::Delete_Poly_Rule(int n) {
    // Rules are numbered from 1; a number out of range changes nothing.
    if(n < 1 || n > int(polys_.size())) return;
    Release(scene_, polys_[n - 1]);
    polys_.erase(polys_.begin() + (n - 1));
    Build_Polyhedra_Master_List();
}

void Viewer_Model::Free_Polyhedra() {
    for(const Poly_Rule& r : polys_) Release(scene_, r);
    polys_.clear();
    if(polys_master_) scene_.delete_lists(*polys_master_, 1);
    // Clearing the number stops Draw_Polyhedra from calling a freed list and makes the next rule
    // reserve a new one.
    polys_master_.reset();
}

} // namespace viewer
