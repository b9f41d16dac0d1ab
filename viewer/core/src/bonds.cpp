// Bond rules: the builder finds every pair of generated positions of two selections within the window;
// each rule compiles one list drawing its segments as two half-cylinders at every translate in the box.
#include <cmath>

#include "model_support.hpp"
#include "viewer/model.hpp"

namespace viewer {

std::vector<Bond_Segment_Set> Viewer_Model::Build_Bond_Segments(const std::vector<Viewer_Atom>& atoms1,
                                                                const std::vector<Viewer_Atom>& atoms2,
                                                                float dmin, float dmax, bool by_species,
                                                                std::optional<Colour> colour) const {
    std::vector<Bond_Segment_Set> sets;
    if(atoms1.empty() || atoms2.empty()) return sets;
    const bool same_kind = by_species ? atoms1[0].species == atoms2[0].species : atoms1[0].label == atoms2[0].label;
    for(std::size_t i = 0; i < atoms1.size(); ++i) {
        const std::size_t jn = same_kind ? std::min(i + 1, atoms2.size()) : atoms2.size();
        for(std::size_t j = 0; j < jn; ++j) {
            const Viewer_Atom& A = atoms1[i];
            const Viewer_Atom& B = atoms2[j];
            Bond_Segment_Set s;
            s.colour1 = colour ? *colour : A.colour;
            s.colour2 = colour ? *colour : B.colour;
            const bool same_atom = Vector_Norm(Sub(A.position, B.position)) <= 0.01f;
            for(std::size_t k = 0; k < A.positions.size(); ++k)
                for(int tx = -1; tx <= 1; ++tx)
                    for(int ty = -1; ty <= 1; ++ty)
                        for(int tz = -1; tz <= 1; ++tz) {
                            const Vec3 t{float(tx), float(ty), float(tz)};
                            const std::size_t ln = same_atom ? std::min(k + 1, B.positions.size()) : B.positions.size();
                            for(std::size_t l = 0; l < ln; ++l) {
                                const float d = Vector_Norm(Frac_To_Cart(Sub(Sub(A.positions[k], B.positions[l]), t)));
                                if(dmin <= d && d <= dmax && d > 0.01f)
                                    s.segments.push_back({A.positions[k], Add(B.positions[l], t)});
                            }
                        }
            if(s.segments.empty()) s.segments.push_back({});
            sets.push_back(std::move(s));
        }
    }
    return sets;
}

bool Viewer_Model::Add_Rule(std::string_view name1, std::string_view name2, float dmin, float dmax, float radius,
                            bool hidden, std::optional<Colour> colour, bool by_species) {
    const auto s1 = by_species ? Select_Atoms_By_Species(name1) : Select_Atoms_By_Label(name1);
    const auto s2 = by_species ? Select_Atoms_By_Species(name2) : Select_Atoms_By_Label(name2);
    if(s1.empty() || s2.empty()) return false;
    Bond_Rule r;
    r.segment_sets = Build_Bond_Segments(s1, s2, dmin, dmax, by_species, colour);
    r.name1 = Trimmed(name1);
    r.name2 = Trimmed(name2);
    r.dmin = dmin;
    r.dmax = dmax;
    r.radius = radius;
    r.by_species = by_species;
    r.colour_given = colour.has_value();
    r.hidden = hidden;
    if(bonds_.empty() && !shapes.Cylinder_List) Build_Cylinder_List(shapes, scene_);
    r.list_id = scene_.gen_lists(1);
    bonds_.push_back(std::move(r));
    Build_Bond_List(bonds_.back());
    Build_Bonds_Master_List();
    return true;
}

bool Viewer_Model::Add_Bond_Rule(std::string_view label1, std::string_view label2, float dmin, float dmax,
                                 float radius, bool hidden, std::optional<Colour> colour) {
    return Add_Rule(label1, label2, dmin, dmax, radius, hidden, colour, false);
}

bool Viewer_Model::Add_Conn_Rule(std::string_view symbol1, std::string_view symbol2, float dmin, float dmax,
                                 float radius, bool hidden, std::optional<Colour> colour) {
    return Add_Rule(symbol1, symbol2, dmin, dmax, radius, hidden, colour, true);
}

void Viewer_Model::Build_Bond_List(Bond_Rule& rule) {
    Ensure_Box();
    const Box b = *box_;
    scene_.new_list(rule.list_id);
    auto half = [&](const Vec3& from, const Orientation& o, const Colour& c) {
        scene_.push_matrix();
        scene_.translate(from[0], from[1], from[2]);
        scene_.rotate(o.azimuth, 0, 0, 1);
        scene_.rotate(-o.elevation, 0, 1, 0);
        scene_.material(c);
        scene_.scale(o.length / 2, rule.radius, rule.radius);
        if(shapes.Cylinder_List) scene_.call_list(*shapes.Cylinder_List);
        scene_.pop_matrix();
    };
    for(const Bond_Segment_Set& s : rule.segment_sets)
        for(int i = Trunc(b[0]) - 1; i <= Trunc(b[1]); ++i)
            for(int j = Trunc(b[2]) - 1; j <= Trunc(b[3]); ++j)
                for(int k = Trunc(b[4]) - 1; k <= Trunc(b[5]); ++k) {
                    const Vec3 t{float(i), float(j), float(k)};
                    for(const Segment& seg : s.segments) {
                        const Vec3 P1 = Add(seg.first, t), P2 = Add(seg.second, t);
                        if(!Inside_Box(P1) || !Inside_Box(P2) || !(Vector_Norm(Sub(P1, P2)) > 0)) continue;
                        const Vec3 C1 = Frac_To_Cart(P1), C2 = Frac_To_Cart(P2);
                        const Vec3 M{(C1[0] + C2[0]) / 2, (C1[1] + C2[1]) / 2, (C1[2] + C2[2]) / 2};
                        const Orientation o = Bond_Orientation(Sub(C2, C1));
                        half(C1, o, s.colour1);
                        half(M, o, s.colour2);
                    }
                }
    scene_.end_list();
}

void Viewer_Model::Draw_Bonds() {
    if(Symmetry_Changed || Box_Changed || Cell_Changed)
        for(Bond_Rule& r : bonds_) Build_Bond_List(r);
    if(bonds_master_) scene_.call_list(*bonds_master_);
}

void Viewer_Model::Rebuild_Bond_Lists() {
    if(Symmetry_Changed || Box_Changed || Cell_Changed)
        for(Bond_Rule& r : bonds_) Build_Bond_List(r);
}

void Viewer_Model::Build_Bonds_Master_List() {
    if(!bonds_master_) bonds_master_ = scene_.gen_lists(1);
    scene_.new_list(*bonds_master_);
    for(const Bond_Rule& r : bonds_)
        if(!r.hidden) scene_.call_list(r.list_id);
    scene_.end_list();
}

void Viewer_Model::Set_Bonds_Hidden(bool flag) {
    for(Bond_Rule& r : bonds_) r.hidden = flag;
    Build_Bonds_Master_List();
}

void Viewer_Model::Delete_Bond_Rule(int n) {
    if(n < 1 || n > int(bonds_.size())) return;
    scene_.delete_lists(bonds_[n - 1].list_id, 1);
    bonds_.erase(bonds_.begin() + (n - 1));
    Build_Bonds_Master_List();
}

void Viewer_Model::Free_Bond_Rules() {
    for(const Bond_Rule& r : bonds_) scene_.delete_lists(r.list_id, 1);
    bonds_.clear();
    if(bonds_master_) scene_.delete_lists(*bonds_master_, 1);
    bonds_master_.reset();
}

std::vector<Bond_Segment_Set> Viewer_Model::Collect_Centre_Bonds(std::string_view label) const {
    std::vector<Bond_Segment_Set> out;
    const std::string l = Trimmed(label);
    for(const Bond_Rule& r : bonds_)
        if(r.name1 == l && r.name2 != l && r.dmin < Max_Bond_Distance)
            out.insert(out.end(), r.segment_sets.begin(), r.segment_sets.end());
    return out;
}

Bond_Rule_Data Viewer_Model::Get_Bond_Rule(int n) const {
    Bond_Rule_Data d;
    if(n < 1 || n > int(bonds_.size())) return d;
    const Bond_Rule& r = bonds_[n - 1];
    d.name1 = r.name1;
    d.name2 = r.name2;
    d.dmin = r.dmin;
    d.dmax = r.dmax;
    d.radius = r.radius;
    d.by_species = r.by_species;
    d.colour_given = r.colour_given;
    d.hidden = r.hidden;
    if(!r.segment_sets.empty()) d.colour = r.segment_sets.front().colour1;
    return d;
}

std::vector<std::string> Viewer_Model::Bond_Name_List() const {
    std::vector<std::string> out;
    for(const Bond_Rule& r : bonds_) {
        std::string e = r.name1 + "--" + r.name2;
        if(e.size() < 22) e.resize(22, ' ');
        out.push_back(e);
    }
    out.push_back("-New bond-            ");
    return out;
}

} // namespace viewer
