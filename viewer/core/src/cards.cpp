// The ATOM, BOND, CONN and POLY cards of the structure file. Every text field is followed by one blank,
// so that a full label or a wide coordinate never runs into the next field and the file reads back.
#include <ostream>

#include "math/fortran_format.hpp"
#include "viewer/model.hpp"
#include "viewer/number_field.hpp"

namespace viewer {
namespace {

std::string Field(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s + " ";
}

const char* Tag(bool hidden) { return hidden ? " NODISPLAY" : "          "; }

} // namespace

void Viewer_Model::Write_Atom_Cards(std::ostream& out) const {
    using Tessera::fmt_F;
    for(const Viewer_Atom& a : atoms_) {
        out << "ATOM " << Field(a.label, 10) << Field(a.species, 2);
        for(std::size_t k = 0; k < a.position.size(); ++k) out << Number_Field(a.position[k], 9, 5, k == 0);
        if(!a.colour_from_table) {
            out << " COLOR";
            for(float c : a.colour) out << Number_Field(c, 6, 3);
        }
        out << " RADIUS" << Number_Field(a.radius, 6, 3) << Tag(a.hidden) << '\n';
    }
}

void Viewer_Model::Write_Bond_Cards(std::ostream& out) const {
    using Tessera::fmt_F;
    for(const Bond_Rule& r : bonds_) {
        out << (r.by_species ? "CONN " : "BOND ") << Field(r.name1, 10) << Field(r.name2, 10);
        const int w = r.colour_given ? 7 : 6;
        out << Number_Field(r.dmin, w, 3) << Number_Field(r.dmax, w, 3) << " RADIUS" << Number_Field(r.radius, w, 3);
        if(r.colour_given) {
            out << " COLOR";
            const Colour c = r.segment_sets.empty() ? Colour{1, 1, 1, 1} : r.segment_sets.front().colour1;
            for(float x : c) out << Number_Field(x, 6, 3);
        }
        out << Tag(r.hidden) << '\n';
    }
}

void Viewer_Model::Write_Poly_Cards(std::ostream& out) const {
    using Tessera::fmt_F;
    for(const Poly_Rule& r : polys_)
        for(const Polyhedron_Set& s : r.polyhedra) {
            out << "POLY " << Field(r.label, 10) << " COLOR";
            for(float x : s.colour) out << Number_Field(x, 6, 3);
            // The edge settings too, so that a written rule reads back the same.
            if(s.show_edges) {
                out << " EDGE EDGECOL";
                for(float x : s.edge_colour) out << Number_Field(x, 6, 3);
                out << " RADIUS" << Number_Field(s.edge_width, 6, 3);
            }
            out << Tag(r.hidden) << '\n';
        }
}

} // namespace viewer
