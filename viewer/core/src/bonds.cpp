// Bond rules: the builder finds every pair of generated positions of two selections within the window;
// each rule compiles one list drawing its segments as two half-cylinders at every translate in the box.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model_support.hpp"
#include "viewer/model.hpp"

namespace viewer {

namespace {

// One image B_l + t of a position of the second atom list, with its Cartesian point.
struct Image {
    int j, l, t; // atom of the second list, its position, the translation (tx, ty, tz) as (tx+1)*9+(ty+1)*3+tz+1
    Vec3 cart;
};

struct Hit {
    int j, k, t, l;
    bool operator<(const Hit& o) const {
        return j != o.j ? j < o.j : k != o.k ? k < o.k : t != o.t ? t < o.t : l < o.l;
    }
};

using Cell_Key = std::array<long long, 3>;
struct Cell_Hash {
    std::size_t operator()(const Cell_Key& c) const {
        return std::size_t(c[0] * 73856093LL) ^ std::size_t(c[1] * 19349663LL) ^ std::size_t(c[2] * 83492791LL);
    }
};

// Translation n of the 27 around the cell, (tx+1)*9 + (ty+1)*3 + tz+1, in the order of the loops.
Vec3 Translation_Of(int n) { return {float(n / 9 - 1), float(n / 3 % 3 - 1), float(n % 3 - 1)}; }

// The one set of a rule that found no bond: a zero segment with the first pair's colours.
Bond_Segment_Set Zero_Set(const std::vector<Viewer_Atom>& atoms1, const std::vector<Viewer_Atom>& atoms2,
                          const std::optional<Colour>& colour) {
    Bond_Segment_Set s;
    s.colour1 = colour ? *colour : atoms1[0].colour;
    s.colour2 = colour ? *colour : atoms2[0].colour;
    s.segments.push_back({});
    return s;
}

} // namespace

// Every pair (atom of the first list, atom of the second) with its bonds between dmin and dmax, over the
// 27 translations of the second atom's positions (none for a molecule); the segments of a pair in the order of the first atom's
// positions, the translations and the second atom's positions. Candidates come from a grid of cells of
// the bond length, so that the work grows with the bonds found, not with the square of the atoms. Pairs
// without a bond hold no set; a rule with no bond at all holds one zero set with the first pair's colours.
std::vector<Bond_Segment_Set> Viewer_Model::Build_Bond_Segments(const std::vector<Viewer_Atom>& atoms1,
                                                                const std::vector<Viewer_Atom>& atoms2,
                                                                float dmin, float dmax, bool by_species,
                                                                std::optional<Colour> colour) const {
    std::vector<Bond_Segment_Set> sets;
    if(atoms1.empty() || atoms2.empty()) return sets;
    const bool same_kind = by_species ? atoms1[0].species == atoms2[0].species : atoms1[0].label == atoms2[0].label;
    // A window no distance can fall in, or one too wide for a grid, needs no search.
    if(!(dmax > 0.01f) || !(dmax >= dmin) || !std::isfinite(dmax) || dmax > 1e4f) {
        if(dmax > 1e4f && std::isfinite(dmax)) return Build_Bond_Segments_All_Pairs(atoms1, atoms2, dmin, dmax, by_species, colour);
        sets.push_back(Zero_Set(atoms1, atoms2, colour));
        return sets;
    }
    const float cell = dmax * 1.001f + 1e-4f; // a margin for the rounding of the two distance forms
    auto key_of = [&](const Vec3& c) {
        return Cell_Key{(long long)std::floor(c[0] / cell), (long long)std::floor(c[1] / cell),
                        (long long)std::floor(c[2] / cell)};
    };
    auto usable = [](const Vec3& c) {
        return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) && std::fabs(c[0]) < 1e7f &&
               std::fabs(c[1]) < 1e7f && std::fabs(c[2]) < 1e7f;
    };
    std::vector<Image> images;
    for(std::size_t j = 0; j < atoms2.size(); ++j)
        for(std::size_t l = 0; l < atoms2[j].positions.size(); ++l)
            for(int t = 0; t < 27; ++t) {
                if(Molecule_Mode && t != 13) continue; // a molecule is not repeated by the lattice
                const Vec3 tv = Translation_Of(t);
                const Vec3 c = Frac_To_Cart(Add(atoms2[j].positions[l], tv));
                if(usable(c)) images.push_back({int(j), int(l), t, c});
            }
    std::unordered_map<Cell_Key, std::vector<int>, Cell_Hash> grid;
    grid.reserve(images.size());
    for(std::size_t n = 0; n < images.size(); ++n) grid[key_of(images[n].cart)].push_back(int(n));

    std::vector<Hit> hits;
    for(std::size_t i = 0; i < atoms1.size(); ++i) {
        const Viewer_Atom& A = atoms1[i];
        const std::size_t jn = same_kind ? std::min(i + 1, atoms2.size()) : atoms2.size();
        hits.clear();
        for(std::size_t k = 0; k < A.positions.size(); ++k) {
            const Vec3 a = Frac_To_Cart(A.positions[k]);
            if(!usable(a)) continue;
            const Cell_Key c = key_of(a);
            for(long long dx = -1; dx <= 1; ++dx)
                for(long long dy = -1; dy <= 1; ++dy)
                    for(long long dz = -1; dz <= 1; ++dz) {
                        const auto it = grid.find(Cell_Key{c[0] + dx, c[1] + dy, c[2] + dz});
                        if(it == grid.end()) continue;
                        for(int n : it->second) {
                            const Image& im = images[std::size_t(n)];
                            if(std::size_t(im.j) >= jn) continue;
                            const Viewer_Atom& B = atoms2[std::size_t(im.j)];
                            const bool same_atom = Vector_Norm(Sub(A.position, B.position)) <= 0.01f;
                            if(same_atom && std::size_t(im.l) > k) continue;
                            const Vec3 tv = Translation_Of(im.t);
                            const float d = Vector_Norm(Frac_To_Cart(Sub(Sub(A.positions[k], B.positions[std::size_t(im.l)]), tv)));
                            if(dmin <= d && d <= dmax && d > 0.01f) hits.push_back({im.j, int(k), im.t, im.l});
                        }
                    }
        }
        std::sort(hits.begin(), hits.end());
        for(std::size_t h = 0; h < hits.size();) {
            const Viewer_Atom& B = atoms2[std::size_t(hits[h].j)];
            Bond_Segment_Set s;
            s.colour1 = colour ? *colour : A.colour;
            s.colour2 = colour ? *colour : B.colour;
            const int j = hits[h].j;
            for(; h < hits.size() && hits[h].j == j; ++h) {
                const Hit& x = hits[h];
                const Vec3 tv = Translation_Of(x.t);
                s.segments.push_back({A.positions[std::size_t(x.k)], Add(B.positions[std::size_t(x.l)], tv)});
            }
            sets.push_back(std::move(s));
        }
    }
    if(sets.empty()) sets.push_back(Zero_Set(atoms1, atoms2, colour));
    return sets;
}

// The same by looking at every pair, for windows too wide for the grid.
std::vector<Bond_Segment_Set> Viewer_Model::Build_Bond_Segments_All_Pairs(const std::vector<Viewer_Atom>& atoms1,
                                                                          const std::vector<Viewer_Atom>& atoms2,
                                                                          float dmin, float dmax, bool by_symbol,
                                                                          std::optional<Colour> colour) const {
    std::vector<Bond_Segment_Set> sets;
    const bool same_kind = by_symbol ? atoms1[0].species == atoms2[0].species : atoms1[0].label == atoms2[0].label;
    for(std::size_t i = 0; i < atoms1.size(); ++i) {
        const std::size_t jn = same_kind ? std::min(i + 1, atoms2.size()) : atoms2.size();
        for(std::size_t j = 0; j < jn; ++j) {
            const Viewer_Atom& A = atoms1[i];
            const Viewer_Atom& B = atoms2[j];
            Bond_Segment_Set s;
            s.colour1 = colour ? *colour : A.colour;
            s.colour2 = colour ? *colour : B.colour;
            const bool same_atom = Vector_Norm(Sub(A.position, B.position)) <= 0.01f;
            const int tr = Molecule_Mode ? 0 : 1; // a molecule is not repeated by the lattice
            for(std::size_t k = 0; k < A.positions.size(); ++k)
                for(int tx = -tr; tx <= tr; ++tx)
                    for(int ty = -tr; ty <= tr; ++ty)
                        for(int tz = -tr; tz <= tr; ++tz) {
                            const Vec3 t{float(tx), float(ty), float(tz)};
                            const std::size_t ln = same_atom ? std::min(k + 1, B.positions.size()) : B.positions.size();
                            for(std::size_t l = 0; l < ln; ++l) {
                                const float d = Vector_Norm(Frac_To_Cart(Sub(Sub(A.positions[k], B.positions[l]), t)));
                                if(dmin <= d && d <= dmax && d > 0.01f)
                                    s.segments.push_back({A.positions[k], Add(B.positions[l], t)});
                            }
                        }
            if(!s.segments.empty()) sets.push_back(std::move(s));
        }
    }
    if(sets.empty()) sets.push_back(Zero_Set(atoms1, atoms2, colour));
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
    // A molecule's atoms are drawn once, not in every cell of the box: so are its bonds.
    const int lo[3] = {Molecule_Mode ? 0 : Trunc(b[0]) - 1, Molecule_Mode ? 0 : Trunc(b[2]) - 1, Molecule_Mode ? 0 : Trunc(b[4]) - 1};
    const int hi[3] = {Molecule_Mode ? 0 : Trunc(b[1]), Molecule_Mode ? 0 : Trunc(b[3]), Molecule_Mode ? 0 : Trunc(b[5])};
    for(const Bond_Segment_Set& s : rule.segment_sets)
        for(int i = lo[0]; i <= hi[0]; ++i)
            for(int j = lo[1]; j <= hi[1]; ++j)
                for(int k = lo[2]; k <= hi[2]; ++k) {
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
