// Atoms: each keeps its orbit in one cell and one display list of spheres at every translate inside the
// box; a master list calls the shown atoms.
#include <cmath>

#include "math/vector_matrix.hpp"
#include "viewer/element_colours.hpp"
#include "viewer/model.hpp"
#include "model_support.hpp"

namespace viewer {
namespace {

// The sum of component differences to the nearest lattice translate: an image folded to 0.9999 is the
// same site as the one raised to 1e-4 (an atom at the origin keeps one position in P -1).
float Periodic_Distance(const Vec3& a, const Vec3& b) {
    float s = 0;
    for(int i = 0; i < 3; ++i) {
        const float d = a[i] - b[i];
        // Taking off the nearest whole number removes any lattice translation: 0.99995 against 0
        // gives d = 0.99995, less 1 is -0.00005, so the term adds 0.00005 and not nearly 1.
        s += std::fabs(d - std::nearbyint(d));
    }
    return s;
}

} // namespace

void Viewer_Model::Generate_Atom_Orbit(Viewer_Atom& atom) const {
    atom.positions.clear();
    // A molecule has no lattice or group here: the position is kept as given, neither folded nor
    // raised.
    if(Molecule_Mode) {
        atom.positions.push_back(atom.position);
        atom.multiplicity = 1;
        return;
    }
    // Images are compared before the raise off the origin, so that the raise cannot split one site.
    const Vec3 site = Fold(atom.position);
    Vec3 p1 = site;
    // The test is on the sum, so a site at (0, 0, 0) becomes (1e-4, 1e-4, 1e-4) while (0, 0.5, 0)
    // stays as it is.
    if(p1[0] + p1[1] + p1[2] < 1e-4f) p1 = {1e-4f, 1e-4f, 1e-4f};
    atom.positions.push_back(p1);
    // Two parallel lists: images holds the unraised sites used for comparison, atom.positions the
    // raised ones that are drawn.
    std::vector<Vec3> images{site};
    if(group_) {
        // The smaller of the two counts keeps k inside Ops. The loop starts at 1 because the site
        // itself is already entered, which takes operator 0 to be the identity.
        const int m = std::min<int>(group_->Multiplicity, int(group_->Ops.size()));
        for(int k = 1; k < m; ++k) {
            const Vec3 image = Fold(TSML_Symmetry::Transform_Point(group_->Ops[k], site));
            bool duplicate = false;
            for(const Vec3& kept : images)
                if(Periodic_Distance(image, kept) < 2e-4f) {
                    duplicate = true;
                    break;
                }
            if(duplicate) continue;
            images.push_back(image);
            // The drawn position comes from the raised p1, and each coordinate is then held at
            // 1e-4 or more. With the operator x, y, z+1/2 an atom at the origin gives the image
            // (0, 0, 0.5) and the drawn position (1e-4, 1e-4, 0.5001).
            Vec3 q = Fold(TSML_Symmetry::Transform_Point(group_->Ops[k], p1));
            for(float& x : q) x = std::max(x, 1e-4f);
            atom.positions.push_back(q);
        }
    }
    // Counts distinct sites, not operators, so an atom on a special position gets less than the
    // group's multiplicity.
    atom.multiplicity = int(atom.positions.size());
}

void Viewer_Model::Add_Atom(std::string_view label, std::string_view species, const Vec3& position, float radius,
                            bool hidden, std::optional<Colour> colour) {
    // The sphere list must exist before the atom's list is compiled, since Build_Atom_List leaves
    // the call out when there is none.
    if(atoms_.empty() && !shapes.Sphere_List) Build_Sphere_List(shapes, scene_);
    if(!group_) Set_Default_Space_Group();
    Viewer_Atom a;
    a.label = Trimmed(label);
    a.species = Trimmed(species);
    a.radius = radius;
    if(colour) {
        a.colour = *colour;
        a.colour_from_table = false;
    } else {
        // The untrimmed species is passed because the table is keyed by two characters: "H " would
        // lose its blank in a.species.
        a.colour = Element_Colour(species);
        a.colour_from_table = true;
    }
    a.position = Molecule_Mode ? position : Fold(position);
    Generate_Atom_Orbit(a);
    a.hidden = hidden;
    a.list_id = scene_.gen_lists(1);
    atoms_.push_back(std::move(a));
    Build_Atom_List(atoms_.back());
    Build_Atoms_Master_List();
}

void Viewer_Model::Build_Atom_List(Viewer_Atom& atom) {
    Ensure_Box();
    // After a change of group the stored orbit is stale, so it is regenerated before the spheres
    // are placed.
    if(Symmetry_Changed) Generate_Atom_Orbit(atom);
    scene_.new_list(atom.list_id);
    scene_.material(atom.colour);
    auto sphere_at = [&](const Vec3& p) {
        const Vec3 c = Frac_To_Cart(p);
        scene_.push_matrix();
        // Translate comes before scale, so that the radius scales the sphere alone and not its
        // distance from the origin.
        scene_.translate(c[0], c[1], c[2]);
        scene_.scale(atom.radius, atom.radius, atom.radius);
        if(shapes.Sphere_List) scene_.call_list(*shapes.Sphere_List);
        scene_.pop_matrix();
    };
    if(Molecule_Mode) {
        if(!atom.positions.empty()) sphere_at(atom.positions.front());
    } else {
        const Box b = *box_;
        // One extra cell on each side catches translates that the truncated limits would miss;
        // Inside_Box then decides. For limits 0 to 1, i runs from -1 to 2, and a coordinate of
        // 0.25 is tried at -0.75, 0.25, 1.25 and 2.25, of which only 0.25 lies inside.
        for(int i = Trunc(b[0]) - 1; i <= Trunc(b[1]) + 1; ++i)
            for(int j = Trunc(b[2]) - 1; j <= Trunc(b[3]) + 1; ++j)
                for(int k = Trunc(b[4]) - 1; k <= Trunc(b[5]) + 1; ++k)
                    for(const Vec3& q : atom.positions) {
                        const Vec3 p{q[0] + i, q[1] + j, q[2] + k};
                        if(Inside_Box(p)) sphere_at(p);
                    }
    }
    scene_.end_list();
}

void Viewer_Model::Draw_Atoms() {
    // The master list needs no recompiling here, because it calls the atoms by list numbers that a
    // rebuild keeps. The flags are left raised for the other readers.
    if(Symmetry_Changed || Box_Changed || Cell_Changed) Rebuild_Atom_Lists();
    if(atoms_master_) scene_.call_list(*atoms_master_);
}

void Viewer_Model::Rebuild_Atom_Lists() {
    for(Viewer_Atom& a : atoms_) Build_Atom_List(a);
}

void Viewer_Model::Defer_Master_Lists(bool on) {
    defer_masters_ = on;
    // Without a build request during the deferral nothing is pending, and nothing is compiled.
    if(!on && atoms_master_pending_) {
        atoms_master_pending_ = false;
        Build_Atoms_Master_List();
    }
}

void Viewer_Model::Build_Atoms_Master_List() {
    if(defer_masters_) {
        atoms_master_pending_ = true;
        return;
    }
    if(!atoms_master_) atoms_master_ = scene_.gen_lists(1);
    scene_.new_list(*atoms_master_);
    // A hidden atom keeps its own list and is only left out here, so hiding or showing needs just
    // this master list.
    for(const Viewer_Atom& a : atoms_)
        if(!a.hidden) scene_.call_list(a.list_id);
    scene_.end_list();
}

void Viewer_Model::Delete_Atom(int n) {
    // Atom numbers count from 1; one out of range changes nothing.
    if(n < 1 || n > int(atoms_.size())) return;
    scene_.delete_lists(atoms_[n - 1].list_id, 1);
    atoms_.erase(atoms_.begin() + (n - 1));
    // The master list is recompiled at once: a freed list number may be handed out again.
    Build_Atoms_Master_List();
}

void Viewer_Model::Free_Atoms() {
    for(const Viewer_Atom& a : atoms_) scene_.delete_lists(a.list_id, 1);
    atoms_.clear();
    if(atoms_master_) scene_.delete_lists(*atoms_master_, 1);
    // With the number cleared, Draw_Atoms draws nothing until the next master build asks for a new
    // one.
    atoms_master_.reset();
}

void Viewer_Model::Set_Atoms_Hidden(bool flag) {
    for(Viewer_Atom& a : atoms_) a.hidden = flag;
    Build_Atoms_Master_List();
}

void Viewer_Model::Set_Hydrogens_Hidden(bool flag) {
    for(Viewer_Atom& a : atoms_)
        if(a.species == "H" || a.species == "D") a.hidden = flag;
    Build_Atoms_Master_List();
}

std::vector<Viewer_Atom> Viewer_Model::Select_Atoms_By_Label(std::string_view label) const {
    std::vector<Viewer_Atom> out;
    const std::string l = Trimmed(label);
    // The matches are copies, so changing them does not touch the model.
    for(const Viewer_Atom& a : atoms_)
        if(a.label == l) out.push_back(a);
    return out;
}

std::vector<Viewer_Atom> Viewer_Model::Select_Atoms_By_Species(std::string_view species) const {
    std::vector<Viewer_Atom> out;
    const std::string s = Trimmed(species);
    for(const Viewer_Atom& a : atoms_)
        if(a.species == s) out.push_back(a);
    return out;
}

Atom_Data Viewer_Model::Get_Atom_Data(int n) const {
    Atom_Data d;
    if(n < 1 || n > int(atoms_.size())) return d;
    const Viewer_Atom& a = atoms_[n - 1];
    d.label = a.label;
    d.species = a.species;
    d.position = a.position;
    d.radius = a.radius;
    d.hidden = a.hidden;
    d.colour = a.colour;
    d.multiplicity = a.multiplicity;
    d.colour_from_table = a.colour_from_table;
    return d;
}

void Viewer_Model::Set_Atom_Data(int n, const Atom_Changes& ch) {
    if(n < 1 || n > int(atoms_.size())) return;
    Viewer_Atom& a = atoms_[n - 1];
    if(ch.label) a.label = Trimmed(*ch.label);
    if(ch.species) a.species = Trimmed(*ch.species);
    if(ch.hidden) {
        a.hidden = *ch.hidden;
        Build_Atoms_Master_List();
    }
    // Label, species and hidden do not enter the atom's own list, so a change of these alone needs
    // no recompiling.
    if(!ch.position && !ch.radius && !ch.colour && !ch.colour_from_table) return;
    if(ch.radius) a.radius = *ch.radius;
    if(ch.position) {
        a.position = *ch.position;
        Generate_Atom_Orbit(a);
    }
    if(ch.colour) {
        a.colour = *ch.colour;
        a.colour_from_table = false;
    }
    if(ch.colour_from_table) {
        // The trimmed one-letter symbol gets its blank back for the table. A species given in the
        // same call is already in force, and the table colour wins over a colour given with it.
        a.colour = Element_Colour(a.species.size() == 1 ? a.species + " " : a.species);
        a.colour_from_table = true;
    }
    Build_Atom_List(a);
}

std::vector<std::string> Viewer_Model::Atom_Name_List() const {
    std::vector<std::string> out;
    for(const Viewer_Atom& a : atoms_) {
        std::string e = a.species + " " + a.label;
        // Short entries are padded to 13 characters, the width of the closing entry; longer ones
        // are not cut.
        if(e.size() < 13) e.resize(13, ' ');
        out.push_back(e);
    }
    // This entry comes last, so that entry n of the list, counted from 1, is atom n.
    out.push_back("-New atom-   ");
    return out;
}

} // namespace viewer
