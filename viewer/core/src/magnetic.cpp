// Magnetic atoms described by propagation vectors: the complex moments of every generated atom are
// computed once; the lists draw the real moment at each periodic copy inside the box, with the phase of
// the lattice translation, and the envelope the moment traces over one cycle of the global phase.
#include <charconv>
#include <cmath>
#include <ostream>

#include "math/fortran_format.hpp"
#include "model_support.hpp"
#include "symmetry/moment_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/symmetry_error.hpp"
#include "viewer/model.hpp"

namespace viewer {
namespace {

constexpr float Two_Pi = 6.2831853f;

// Centring translations with the origin first. The letter must be upper case, which the caller
// sees to. Any letter without a case, P included, gives the origin alone and so adds no copies.
std::vector<Vec3> Lattice_Points(char letter) {
    switch(letter) {
    case 'A': return {{0, 0, 0}, {0, 0.5f, 0.5f}};
    case 'B': return {{0, 0, 0}, {0.5f, 0, 0.5f}};
    case 'C': return {{0, 0, 0}, {0.5f, 0.5f, 0}};
    case 'I': return {{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    case 'R': return {{0, 0, 0}, {2 / 3.f, 1 / 3.f, 1 / 3.f}, {1 / 3.f, 2 / 3.f, 2 / 3.f}};
    case 'F': return {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    default: return {{0, 0, 0}};
    }
}

// The phase in cycles after the last comma of "u,v,w,phase", free-format; 0 when it does not read.
float Phase_Of(std::string_view text) {
    // Searching from the end skips the three moment expressions: "u,v,w,0.25" gives 0.25. A text
    // without a comma has phase 0.
    const auto c = text.rfind(',');
    if(c == std::string_view::npos) return 0;
    std::string_view s = text.substr(c + 1);
    while(!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // std::from_chars does not accept a leading plus sign, so "+0.5" would otherwise read as no
    // number.
    if(!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars also accepts "inf" and "nan"; these would spoil every moment they multiply,
    // so they count as unreadable.
    if(r.ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

// The unit complex number for an angle given in cycles, not radians: 0.25 gives i and 0.5 gives
// -1.
std::complex<float> Cis(float cycles) {
    return {std::cos(Two_Pi * cycles), std::sin(Two_Pi * cycles)};
}

Vec3 Times(const Mat3& U, const Vec3& s) {
    Vec3 r{};
    for(int i = 0; i < 3; ++i)
        for(int j = 0; j < 3; ++j) r[i] += U[i][j] * s[j];
    return r;
}

} // namespace

void Viewer_Model::Set_Magnetic_Structure(std::string_view lattice_letter, std::span<const Vec3> kvec,
                                          std::span<const std::string> symm_text,
                                          const std::vector<std::vector<std::string>>& msym_text) {
    const std::string l = Trimmed(lattice_letter);
    // A blank letter becomes "P"; otherwise only the first character is kept.
    mag_.lattice_letter = l.empty() ? std::string("P") : l.substr(0, 1);
    mag_.kvec.assign(kvec.begin(), kvec.end());
    mag_.has_kvec = true;
    mag_.symm_text.assign(symm_text.begin(), symm_text.end());
    mag_.msym_text = msym_text;
    // Keeps one row of moment operators for each symmetry operator, so index j is valid in both
    // lists. Missing rows become empty and surplus rows are dropped. An empty row makes
    // Add_Magnetic_Atom refuse every component, since no column index fits it.
    mag_.msym_text.resize(mag_.symm_text.size());
}

void Viewer_Model::Clear_Magnetic_Structure() { mag_ = {}; }

void Viewer_Model::Add_K_Vector(const Vec3& k) {
    mag_.kvec.push_back(k);
    mag_.has_kvec = true;
}

void Viewer_Model::Remove_K_Vector(int n) {
    // Vectors are numbered from 1, as k_index is; a number out of range changes nothing.
    if(n < 1 || n > int(mag_.kvec.size())) return;
    mag_.kvec.erase(mag_.kvec.begin() + (n - 1));
}

void Viewer_Model::Set_K_Vector(int n, const Vec3& k) {
    if(n < 1 || n > int(mag_.kvec.size())) return;
    mag_.kvec[n - 1] = k;
}

// Filters the components, generates positions and moments for every pair of centring translation
// and operator, reserves the display lists and compiles them. It returns false only when no
// component is usable, and that happens before anything is stored or reserved. The k vectors and
// operators must therefore be set beforehand.
bool Viewer_Model::Add_Magnetic_Atom(std::string_view label, std::string_view species, const Vec3& position,
                                     std::span<const Moment_Input> components, float arrow_scale, bool hidden,
                                     bool group_flag, const Magnetic_Options& options) {
    // A component pointing outside the stored k vectors or operator columns is not built.
    std::vector<Moment_Input> used;
    for(const Moment_Input& c : components) {
        bool ok = c.k_index >= 1 && c.k_index <= int(mag_.kvec.size()) && c.msym_index >= 1;
        // The column must exist in every row, because the generation below reads it for each
        // operator j.
        for(const auto& row : mag_.msym_text) ok = ok && c.msym_index <= int(row.size());
        if(ok) used.push_back(c);
    }
    if(used.empty()) return false;
    if(mag_atoms_.empty() && !shapes.Arrow_List) Build_Arrow_List(shapes, scene_);

    Magnetic_Atom a;
    a.label = Trimmed(label);
    a.species = Trimmed(species);
    a.position = Fold(position);
    // The shift that folding applied, made of whole cells: if x = 1.25 folds to 0.25, the shift is
    // -1.
    const Vec3 d0 = Sub(a.position, position);
    a.arrow_scale = arrow_scale;
    a.hidden = hidden;
    a.group_flag = group_flag;
    const std::string letter = mag_.lattice_letter.value_or("P");
    const auto lattice = Lattice_Points(letter.empty() ? 'P' : char(std::toupper(letter[0])));
    for(const Moment_Input& c : used) {
        Moment_Component mc;
        mc.k_index = c.k_index;
        mc.msym_index = c.msym_index;
        mc.coeff = c.coeff;
        mc.colour = c.colour;
        const Vec3& k = mag_.kvec[c.k_index - 1];
        // Makes up for the folding, so that the atom at the position as given keeps its input
        // phase. With k = 0.5 and a shift of -1, the stored phase is c.phase - 0.5. The given
        // position is then the copy at n = 1, where Moment_At adds k * n = 0.5 and arrives back at
        // c.phase.
        mc.phase = c.phase + Dot_Product(k, d0);
        a.components.push_back(std::move(mc));
    }
    for(const Vec3& L : lattice)
        for(std::size_t j = 0; j < mag_.symm_text.size(); ++j) {
            TSML_Symmetry::Rot3 R{};
            TSML_Symmetry::Vec3f t{};
            TSML_Symmetry::Xyz_to_Op(mag_.symm_text[j], 1, R, t);
            if(TSML_Symmetry::Err_Symmetry.Err_Flag) continue; // an operator that does not read is left out
            Vec3 p{};
            for(int r = 0; r < 3; ++r)
                p[r] = R[r][0] * a.position[0] + R[r][1] * a.position[1] + R[r][2] * a.position[2] + t[r];
            const Vec3 g = Fold(Add(p, L));
            // T holds the centring translation and the folding together. For p = 0.75 and L = 0.5,
            // the sum 1.25 folds to 0.25 and T is -0.5.
            const Vec3 T = Sub(g, p);
            // The moments are gathered here and stored only if every component's operator reads.
            // Otherwise some components would hold fewer moments than there are generated
            // positions, and index m would no longer mean the same position everywhere.
            std::vector<std::array<std::complex<float>, 3>> moment_row;
            bool readable = true;
            for(const Moment_Component& c : a.components) {
                const std::string& text = mag_.msym_text[j][c.msym_index - 1];
                TSML_Symmetry::Rot3 Rm{};
                int inversion = 0;
                TSML_Symmetry::Xyz_to_Magnetic_Op(text, Rm, inversion);
                if(TSML_Symmetry::Err_Symmetry.Err_Flag) {
                    readable = false;
                    break;
                }
                const float phi = Phase_Of(text);
                const Vec3& k = mag_.kvec[c.k_index - 1];
                // Turns the moment by the propagation phase of T and by the operator's own phase,
                // both subtracted. With k = 0.5, T = -0.5 and phi = 0 the factor is Cis(0.25),
                // which is i.
                const std::complex<float> f = Cis(-Dot_Product(k, T)) * Cis(-phi);
                std::array<std::complex<float>, 3> mm{};
                for(int r = 0; r < 3; ++r)
                    mm[r] = (float(Rm[r][0]) * c.coeff[0] + float(Rm[r][1]) * c.coeff[1] +
                             float(Rm[r][2]) * c.coeff[2]) * f;
                moment_row.push_back(mm);
            }
            if(!readable) continue;
            a.gen_positions.push_back(g);
            a.translations.push_back(T);
            for(std::size_t c = 0; c < a.components.size(); ++c) a.components[c].moments.push_back(moment_row[c]);
        }
    const int n_gen = int(a.gen_positions.size());
    if(options.envelope.value_or(false)) {
        a.envelope = true;
        // Unless the caller chooses a colour, the envelope takes that of the first component at
        // half opacity.
        Colour def = a.components.front().colour;
        def[3] = 0.5f;
        a.envelope_colour = options.envelope_colour.value_or(def);
        a.edge = options.edge.value_or(false);
        a.edge_colour = options.edge_colour.value_or(Colour{0, 0, 0, 1});
        a.edge_width = options.edge_width.value_or(2.0f);
        // One main list, plus a surface list per generated position and, if asked for, an edge
        // list for each. Four positions with edges need 9 lists, without edges 5.
        a.list_count = a.edge ? 2 * n_gen + 1 : n_gen + 1;
    } else {
        a.envelope = false;
        a.envelope_colour = {0.4f, 0.4f, 0.0f, 0.5f};
        a.edge = false;
        a.edge_colour = {0.0f, 0.4f, 0.0f, 1.0f};
        a.edge_width = 1.0f;
        a.list_count = 1;
    }
    // The lists form one consecutive block: Build_Magnetic_Atom_Lists finds them by offset from
    // list_base, and deletion frees them as a range.
    a.list_base = scene_.gen_lists(a.list_count);
    mag_atoms_.push_back(std::move(a));
    Build_Magnetic_Atom_Lists(mag_atoms_.back());
    Build_Moments_Master_List();
    return true;
}

// Real moment of generated position m in the cell shifted by n. A negative component sums them
// all, otherwise only that one counts. The result is in components along the cell axes, so callers
// multiply by axis_directions before drawing or taking a length.
Vec3 Viewer_Model::Moment_At(const Magnetic_Atom& atom, int m, const Vec3& n, int component) const {
    Vec3 s{};
    for(int c = 0; c < int(atom.components.size()); ++c) {
        if(component >= 0 && c != component) continue;
        const Moment_Component& mc = atom.components[c];
        if(m < 0 || m >= int(mc.moments.size())) continue;
        // The index is checked again because k vectors can be removed after the atom was built. A
        // missing one counts as zero, which gives the same phase in every cell.
        const Vec3 k = mc.k_index >= 1 && mc.k_index <= int(mag_.kvec.size()) ? mag_.kvec[mc.k_index - 1] : Vec3{};
        // With k = (0.5, 0, 0) and phase 0, the copy at n = (1, 0, 0) gets the factor -1, so the
        // moment flips from one cell to the next along a.
        const std::complex<float> f = Cis(-(Dot_Product(k, n) + mc.phase));
        for(int r = 0; r < 3; ++r) s[r] += (mc.moments[m][r] * f).real();
    }
    return s;
}

// Recompiles into the list numbers the atom already owns, so the master list that calls them stays
// valid. The envelope and edge lists are finished before the main list is opened, because the main
// list calls them.
void Viewer_Model::Build_Magnetic_Atom_Lists(Magnetic_Atom& atom) {
    Ensure_Box();
    // Without a cell the moment components are taken as Cartesian.
    const Mat3 U = cell_ ? cell_->axis_directions : Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const int n_gen = int(atom.gen_positions.size());
    // Offset 0 is the main list. With edges, surfaces take the odd offsets and each edge follows
    // its surface: position 2 has its surface at list_base + 5 and its edge at list_base + 6.
    auto surface_id = [&](int m) { return atom.edge ? atom.list_base + 2 * m + 1 : atom.list_base + m + 1; };
    if(atom.envelope && n_gen >= 1)
        for(int m = 0; m < n_gen; ++m) {
            std::vector<Vec3> curve;
            // 201 points for 200 steps: the last repeats the first, which closes both the fan and
            // the edge line.
            for(int J = 0; J <= 200; ++J) {
                const float theta = -Two_Pi * J / 200;
                Vec3 e{};
                for(const Moment_Component& c : atom.components) {
                    // The lattice phase is left out, so one surface serves every copy of the
                    // position. With a single k vector that phase would only move the starting
                    // point along the same curve.
                    const std::complex<float> f = std::polar(1.0f, theta - Two_Pi * c.phase);
                    for(int r = 0; r < 3; ++r) e[r] += (c.moments[m][r] * f).real();
                }
                for(float& x : e) x *= 0.5f * atom.arrow_scale;
                curve.push_back(Times(U, e));
            }
            scene_.new_list(surface_id(m));
            scene_.material(atom.envelope_colour);
            scene_.begin(Primitive::Triangle_Fan);
            scene_.vertex({0, 0, 0});
            for(const Vec3& p : curve) scene_.vertex(p);
            scene_.end();
            scene_.end_list();
            if(atom.edge) {
                scene_.new_list(surface_id(m) + 1);
                scene_.line_width(atom.edge_width);
                scene_.colour(atom.edge_colour);
                scene_.begin(Primitive::Line_Strip);
                for(const Vec3& p : curve) scene_.vertex(p);
                scene_.end();
                scene_.end_list();
            }
        }
    scene_.new_list(atom.list_base);
    const Box b = *box_;
    auto arrow = [&](const Vec3& v, const Colour& colour) {
        const Orientation o = Bond_Orientation(v);
        scene_.push_matrix();
        scene_.rotate(o.azimuth, 0, 0, 1);
        scene_.rotate(-o.elevation, 0, 1, 0);
        // A vanishing moment has no direction, and scaling by nearly zero would flatten the arrow,
        // so it is not drawn. The matrix is still popped below to keep the stack balanced.
        if(o.length > 1e-4f) {
            scene_.scale(o.length * atom.arrow_scale, 1, 1);
            scene_.material(colour);
            if(shapes.Arrow_List) scene_.call_list(*shapes.Arrow_List);
        }
        scene_.pop_matrix();
    };
    // The translations reach one cell beyond the truncated limits and Inside_Box decides. With the
    // default box they run from -1 to 2: a position at 0.9 needs n = -1 to appear at -0.1, since
    // -0.15 truncates to 0.
    for(int m = 0; m < n_gen; ++m)
        for(int i = Trunc(b[0]) - 1; i <= Trunc(b[1]) + 1; ++i)
            for(int j = Trunc(b[2]) - 1; j <= Trunc(b[3]) + 1; ++j)
                for(int k = Trunc(b[4]) - 1; k <= Trunc(b[5]) + 1; ++k) {
                    const Vec3 n{float(i), float(j), float(k)};
                    const Vec3 q = Add(atom.gen_positions[m], n);
                    if(!Inside_Box(q)) continue;
                    const Vec3 c = Frac_To_Cart(q);
                    scene_.push_matrix();
                    scene_.translate(c[0], c[1], c[2]);
                    // With the flag set, one arrow shows the summed moment in the first
                    // component's colour, along with the envelope. Without it, each component gets
                    // an arrow in its own colour and the envelope is not drawn.
                    if(atom.group_flag) {
                        arrow(Times(U, Moment_At(atom, m, n)), atom.components.front().colour);
                        if(atom.envelope) {
                            scene_.material(atom.envelope_colour);
                            scene_.call_list(surface_id(m));
                            if(atom.edge) {
                                // Saves the state so that switching lighting off for the edge line
                                // does not reach the arrows drawn after it.
                                scene_.push_attrib();
                                scene_.lighting(false);
                                scene_.colour(atom.edge_colour);
                                scene_.call_list(surface_id(m) + 1);
                                scene_.pop_attrib();
                            }
                        }
                    } else {
                        for(int cc = 0; cc < int(atom.components.size()); ++cc)
                            arrow(Times(U, Moment_At(atom, m, n, cc)), atom.components[cc].colour);
                    }
                    scene_.pop_matrix();
                }
    scene_.end_list();
}

// The master list only calls the atoms' main lists. Recompiling an atom in place therefore needs
// no new master list, whereas adding an atom or changing its hidden flag does.
void Viewer_Model::Build_Moments_Master_List() {
    if(mag_atoms_.empty()) return;
    if(!moments_master_) moments_master_ = scene_.gen_lists(1);
    scene_.new_list(*moments_master_);
    for(const Magnetic_Atom& a : mag_atoms_)
        if(!a.hidden) scene_.call_list(a.list_base);
    scene_.end_list();
}

void Viewer_Model::Rebuild_Moment_Lists() {
    for(Magnetic_Atom& a : mag_atoms_) Build_Magnetic_Atom_Lists(a);
}

void Viewer_Model::Draw_Magnetic_Atoms() {
    if(!moments_master_) return;
    // A new box changes which copies are shown and a new cell changes where they stand, so both
    // make the compiled arrows stale.
    if(Box_Changed || Cell_Changed) Rebuild_Moment_Lists();
    scene_.call_list(*moments_master_);
}

void Viewer_Model::Set_Magnetic_Atoms_Hidden(bool hidden) {
    for(Magnetic_Atom& a : mag_atoms_) a.hidden = hidden;
    Build_Moments_Master_List();
}

void Viewer_Model::Delete_Magnetic_Atom(int n) {
    if(n < 1 || n > int(mag_atoms_.size())) return;
    // Frees the whole block, envelope and edge lists included, while the entry still holds its
    // numbers.
    scene_.delete_lists(mag_atoms_[n - 1].list_base, mag_atoms_[n - 1].list_count);
    mag_atoms_.erase(mag_atoms_.begin() + (n - 1));
    // Recompiled at once, an empty list included: a freed list number may be handed out again.
    if(moments_master_) {
        // Written out here because Build_Moments_Master_List returns early without atoms, which
        // would leave the deleted atom's list number in the master list.
        scene_.new_list(*moments_master_);
        for(const Magnetic_Atom& a : mag_atoms_)
            if(!a.hidden) scene_.call_list(a.list_base);
        scene_.end_list();
    }
}

void Viewer_Model::Free_Magnetic_Atoms() {
    for(const Magnetic_Atom& a : mag_atoms_) scene_.delete_lists(a.list_base, a.list_count);
    mag_atoms_.clear();
    if(moments_master_) scene_.delete_lists(*moments_master_, 1);
    // An empty master makes Draw_Magnetic_Atoms return at once, and the next atom added reserves a
    // new number.
    moments_master_.reset();
}

void Viewer_Model::Write_Moment_Listing(std::ostream& out) {
    using Tessera::fmt_F;
    using Tessera::fmt_I;
    // Pads with blanks or cuts to exactly n characters, which keeps the columns aligned.
    auto text = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    if(mag_atoms_.empty()) {
        out << "No moments found\n";
        return;
    }
    if(mag_.lattice_letter) out << " Magnetic lattice type : " << *mag_.lattice_letter << '\n';
    out << " \n";
    if(!mag_.kvec.empty()) {
        out << " Magnetic k-vectors :\n";
        for(const Vec3& k : mag_.kvec) out << fmt_F(k[0], 8, 3) << fmt_F(k[1], 8, 3) << fmt_F(k[2], 8, 3) << '\n';
    }
    out << " \n";
    if(!mag_.symm_text.empty()) {
        out << " Symmetry operations :\n";
        for(std::size_t j = 0; j < mag_.symm_text.size(); ++j) {
            out << "SYMM " << text(mag_.symm_text[j], 80) << '\n';
            for(const std::string& m : mag_.msym_text[j]) out << text(m, 80) << '\n';
        }
    }
    out << " \n";
    Ensure_Box();
    const Box b = *box_;
    const Mat3 U = cell_ ? cell_->axis_directions : Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for(const Magnetic_Atom& a : mag_atoms_) {
        out << "Atom : " << text(a.label, 10) << text(a.species, 2) << '\n';
        out << std::string(84, '-') << '\n';
        out << "        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot\n";
        for(int m = 0; m < int(a.gen_positions.size()); ++m) {
            const Vec3& g = a.gen_positions[m];
            out << fmt_F(g[0], 9, 3) << fmt_F(g[1], 9, 3) << fmt_F(g[2], 9, 3) << '\n';
            // Same range and box test as in Build_Magnetic_Atom_Lists, so the listing covers the
            // copies that are drawn.
            for(int i = Trunc(b[0]) - 1; i <= Trunc(b[1]) + 1; ++i)
                for(int j = Trunc(b[2]) - 1; j <= Trunc(b[3]) + 1; ++j)
                    for(int k = Trunc(b[4]) - 1; k <= Trunc(b[5]) + 1; ++k) {
                        const Vec3 n{float(i), float(j), float(k)};
                        if(!Inside_Box(Add(g, n))) continue;
                        out << std::string(30, ' ')
                            << text("(" + fmt_I(i, 4) + "," + fmt_I(j, 4) + "," + fmt_I(k, 4) + ")", 80) << '\n';
                        for(int c = 0; c < int(a.components.size()); ++c) {
                            const Vec3 s = Moment_At(a, m, n, c);
                            out << std::string(46, ' ') << fmt_I(a.components[c].k_index, 5)
                                << fmt_I(a.components[c].msym_index, 5) << fmt_F(s[0], 9, 3) << fmt_F(s[1], 9, 3)
                                << fmt_F(s[2], 9, 3) << '\n';
                        }
                        out << std::string(56, ' ') << std::string(36, '-') << '\n';
                        // The three components are along the cell axes, which need not be at right
                        // angles, so the total is measured after conversion by U. For gamma = 120
                        // the moment (1, 1, 0) becomes (0.5, 0.866, 0) with length 1, not 1.414.
                        const Vec3 s = Moment_At(a, m, n);
                        out << std::string(56, ' ') << fmt_F(s[0], 9, 3) << fmt_F(s[1], 9, 3) << fmt_F(s[2], 9, 3)
                            << fmt_F(Vector_Norm(Times(U, s)), 9, 3) << '\n';
                    }
        }
    }
}

} // namespace viewer
