// The viewer's model: frame (box, cell, axes, group), atoms, bond rules, polyhedron rules and magnetic
// atoms, with the change flags and the display lists that draw them. One object per viewer, owned by the
// program, so that tests build fresh models; every drawing goes through the scene it is given.
#pragma once

#include <array>
#include <complex>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/spacegroup.hpp"
#include "viewer/convex_hull.hpp"
#include "viewer/scene.hpp"
#include "viewer/shapes.hpp"

namespace viewer {

using Box = std::array<float, 6>; // xmin, xmax, ymin, ymax, zmin, zmax (fractional)
using Mat3 = std::array<std::array<float, 3>, 3>; // [row][column]

struct Viewer_Cell {
    Vec3 lengths{}, angles{};
    float volume = 0;
    Mat3 ortho_matrix{};    // fractional to Cartesian
    Mat3 axis_directions{}; // columns: unit vectors along a, b, c
    Colour colour{0.5f, 0.5f, 0.5f, 1.0f};
    float line_width = 1.45f;
    bool hidden = false;
    bool multiple = false;
    int cell_list = 0;
};

struct Viewer_Axes {
    Vec3 position{-0.3f, -0.3f, -0.3f};
    float length = 2.0f;
    bool hidden = false;
    int axes_list = 0;
};

struct Viewer_Atom {
    std::string label;   // as given (compared blank-trimmed)
    std::string species; // as given, case kept
    float radius = 1;
    Colour colour{};
    Vec3 position{};
    int multiplicity = 0;
    bool colour_from_table = false;
    std::vector<Vec3> positions;
    bool hidden = false;
    int list_id = 0;
};

struct Atom_Data {
    std::string label = "???", species = "??";
    Vec3 position{};
    float radius = 1;
    bool hidden = false;
    Colour colour{};
    int multiplicity = 0;
    bool colour_from_table = true;
};

// Fields of Set_Atom_Data that the caller gives.
struct Atom_Changes {
    std::optional<std::string> label, species;
    std::optional<Vec3> position;
    std::optional<float> radius;
    std::optional<bool> hidden;
    std::optional<Colour> colour;
    std::optional<bool> colour_from_table;
};

struct Segment {
    Vec3 first{}, second{};
};

struct Bond_Segment_Set {
    Colour colour1{}, colour2{};
    std::vector<Segment> segments; // a pair without bonds holds one zero segment
};

struct Bond_Rule {
    std::string name1, name2;
    float dmin = 0, dmax = 0;
    bool by_species = false;
    bool colour_given = false;
    float radius = 1;
    std::vector<Bond_Segment_Set> segment_sets;
    bool hidden = false;
    int list_id = 0;
};

struct Bond_Rule_Data {
    std::string name1 = "???", name2 = "???";
    float dmin = 0, dmax = 2.0f, radius = 1.0f;
    bool by_species = true, colour_given = true, hidden = false;
    Colour colour{1, 1, 1, 1};
};

struct Polyhedron_Set {
    Colour colour{};
    Vec3 edge_colour{};
    float edge_width = 1;
    int n_ligands = 0;                      // of the first position
    std::vector<Vec3> centres;              // fractional
    std::vector<std::vector<Vec3>> ligands; // one list per centre position, each of its own length
    std::vector<int> list_ids;
    bool show_edges = false;
};

struct Poly_Rule {
    std::string label;
    std::vector<Polyhedron_Set> polyhedra;
    bool hidden = false;
    int list_id = 0;
};

struct Moment_Component {
    int k_index = 1;    // 1-based into kvec
    int msym_index = 1; // 1-based column of msym_text
    std::array<std::complex<float>, 3> coeff{};
    float phase = 0; // cycles
    std::vector<std::array<std::complex<float>, 3>> moments; // per generated atom
    Colour colour{};
};

struct Magnetic_Structure {
    std::optional<std::string> lattice_letter;
    std::vector<Vec3> kvec;
    bool has_kvec = false;
    std::vector<std::string> symm_text;
    std::vector<std::vector<std::string>> msym_text; // [operator][column]
};

struct Magnetic_Atom {
    std::string label, species;
    Vec3 position{};
    std::vector<Vec3> gen_positions;
    std::vector<Vec3> translations; // T_m of each generated atom
    bool hidden = false, group_flag = false;
    bool envelope = false;
    Colour envelope_colour{};
    bool edge = false;
    Colour edge_colour{};
    float edge_width = 1;
    float arrow_scale = 1;
    int list_base = 0, list_count = 1;
    std::vector<Moment_Component> components;
};

// One component of a magnetic atom as Add_Magnetic_Atom takes it.
struct Moment_Input {
    int k_index = 1;
    int msym_index = 1;
    std::array<std::complex<float>, 3> coeff{};
    float phase = 0;
    Colour colour{1, 0, 0, 1};
};

struct Magnetic_Options {
    std::optional<bool> envelope;
    std::optional<Colour> envelope_colour;
    std::optional<bool> edge;
    std::optional<Colour> edge_colour;
    std::optional<float> edge_width;
};

class Viewer_Model {
public:
    explicit Viewer_Model(Scene& scene);
    Scene& scene() { return scene_; }

    // Change flags raised by the setters, lowered by the frame.
    bool Symmetry_Changed = false, Box_Changed = false, Cell_Changed = false;
    bool Molecule_Mode = false;
    Vec3 View_Centre{};
    double View_Size = 0;
    float Max_Bond_Distance = 1.9f;
    Shapes shapes;

    // Box, cell, axes and group. A box with a limit that is not finite is ignored; translations are
    // looked for within 64 cells of the origin.
    void Set_Box(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
    void Reset_Box();
    bool Inside_Box(const Vec3& p);
    const std::optional<Box>& Box_Limits() const { return box_; }
    // false (nothing changed) for a zero or negative length or angle, or angles that form no cell.
    bool Set_Viewer_Cell(const Vec3& lengths, const Vec3& angles);
    const std::optional<Viewer_Cell>& Cell() const { return cell_; }
    std::optional<Viewer_Cell>& Cell() { return cell_; }
    const std::optional<Viewer_Axes>& Axes() const { return axes_; }
    std::optional<Viewer_Axes>& Axes() { return axes_; }
    Vec3 Frac_To_Cart(const Vec3& v) const;
    std::vector<Vec3> Frac_To_Cart_List(std::span<const Vec3> points) const;
    void Set_Viewer_Space_Group(std::string_view symbol);
    void Set_Viewer_Space_Group(std::string_view symbol, std::span<const std::string> generators, bool fix);
    void Set_Default_Space_Group();
    const std::optional<TSML_Symmetry::SpaceGroup_Type>& Viewer_Space_Group() const { return group_; }
    void Draw_Cell();
    void Draw_Axes();
    void Lower_Flags() { Symmetry_Changed = Box_Changed = Cell_Changed = false; }

    // Atoms.
    void Add_Atom(std::string_view label, std::string_view species, const Vec3& position, float radius,
                  bool hidden, std::optional<Colour> colour = std::nullopt);
    void Delete_Atom(int n);
    void Free_Atoms();
    void Draw_Atoms();
    void Build_Atom_List(Viewer_Atom& atom);
    void Rebuild_Atom_Lists();
    void Build_Atoms_Master_List();
    // While a file is read the atoms' master list is compiled once, when the deferral ends, instead of
    // after every atom (which made a read quadratic in the atoms).
    void Defer_Master_Lists(bool on);
    void Set_Atoms_Hidden(bool flag);
    void Set_Hydrogens_Hidden(bool flag);
    std::vector<Viewer_Atom> Select_Atoms_By_Label(std::string_view label) const;
    std::vector<Viewer_Atom> Select_Atoms_By_Species(std::string_view species) const;
    Atom_Data Get_Atom_Data(int n) const;
    void Set_Atom_Data(int n, const Atom_Changes& changes);
    std::vector<std::string> Atom_Name_List() const;
    // One card per atom, rule or polyhedron set: a blank after every text field.
    void Write_Atom_Cards(std::ostream& out) const;
    void Write_Bond_Cards(std::ostream& out) const;
    void Write_Poly_Cards(std::ostream& out) const;
    void Generate_Atom_Orbit(Viewer_Atom& atom) const;
    const std::vector<Viewer_Atom>& Atoms() const { return atoms_; }
    std::optional<int> Atoms_Master_List() const { return atoms_master_; }

    // Bond rules and the bond builder.
    bool Add_Bond_Rule(std::string_view label1, std::string_view label2, float dmin, float dmax, float radius,
                       bool hidden, std::optional<Colour> colour = std::nullopt);
    bool Add_Conn_Rule(std::string_view symbol1, std::string_view symbol2, float dmin, float dmax, float radius,
                       bool hidden, std::optional<Colour> colour = std::nullopt);
    void Delete_Bond_Rule(int n);
    void Free_Bond_Rules();
    void Draw_Bonds();
    void Build_Bond_List(Bond_Rule& rule);
    void Rebuild_Bond_Lists();
    void Build_Bonds_Master_List();
    void Set_Bonds_Hidden(bool flag);
    std::vector<Bond_Segment_Set> Collect_Centre_Bonds(std::string_view label) const;
    Bond_Rule_Data Get_Bond_Rule(int n) const;
    std::vector<std::string> Bond_Name_List() const;
    std::vector<Bond_Segment_Set> Build_Bond_Segments(const std::vector<Viewer_Atom>& atoms1,
                                                      const std::vector<Viewer_Atom>& atoms2, float dmin,
                                                      float dmax, bool by_species,
                                                      std::optional<Colour> colour = std::nullopt) const;
    std::vector<Bond_Segment_Set> Build_Bond_Segments_All_Pairs(const std::vector<Viewer_Atom>& atoms1,
                                                                const std::vector<Viewer_Atom>& atoms2, float dmin,
                                                                float dmax, bool by_symbol,
                                                                std::optional<Colour> colour = std::nullopt) const;
    const std::vector<Bond_Rule>& Bond_Rules() const { return bonds_; }
    std::optional<int> Bonds_Master_List() const { return bonds_master_; }

    // Polyhedron rules and the polyhedra builder.
    bool Add_Poly_Rule(std::string_view label, bool hidden, std::optional<Colour> colour = std::nullopt,
                       std::optional<bool> show_edges = std::nullopt, std::optional<Vec3> edge_colour = std::nullopt,
                       std::optional<float> edge_width = std::nullopt);
    bool Build_Polyhedra(std::string_view label, std::vector<Polyhedron_Set>& sets, bool show_edges,
                         const Vec3& edge_colour, float edge_width, std::optional<Colour> colour = std::nullopt);
    void Build_Poly_List(Poly_Rule& rule);
    void Draw_Polyhedra();
    void Rebuild_Poly_Lists();
    void Build_Polyhedra_Master_List();
    void Delete_Poly_Rule(int n);
    void Free_Polyhedra();
    const std::vector<Poly_Rule>& Poly_Rules() const { return polys_; }
    std::optional<int> Polyhedra_Master_List() const { return polys_master_; }
    Hull_Error hull_error;

    // Magnetic structure and magnetic atoms.
    void Set_Magnetic_Structure(std::string_view lattice_letter, std::span<const Vec3> kvec,
                                std::span<const std::string> symm_text,
                                const std::vector<std::vector<std::string>>& msym_text);
    void Clear_Magnetic_Structure();
    void Add_K_Vector(const Vec3& k);
    void Remove_K_Vector(int n);
    void Set_K_Vector(int n, const Vec3& k);
    // false when a component's k or operator column lies outside the stored lists (nothing added).
    bool Add_Magnetic_Atom(std::string_view label, std::string_view species, const Vec3& position,
                           std::span<const Moment_Input> components, float arrow_scale, bool hidden,
                           bool group_flag, const Magnetic_Options& options = {});
    void Delete_Magnetic_Atom(int n);
    void Set_Magnetic_Atoms_Hidden(bool hidden);
    void Build_Moments_Master_List();
    void Rebuild_Moment_Lists();
    void Build_Magnetic_Atom_Lists(Magnetic_Atom& atom);
    void Draw_Magnetic_Atoms();
    void Free_Magnetic_Atoms();
    // The moment (along a, b, c) of generated atom m (0-based) at lattice translation n: all components,
    // or component c alone.
    Vec3 Moment_At(const Magnetic_Atom& atom, int m, const Vec3& n, int component = -1) const;
    void Write_Moment_Listing(std::ostream& out);
    const Magnetic_Structure& Magnetic() const { return mag_; }
    const std::vector<Magnetic_Atom>& Magnetic_Atoms() const { return mag_atoms_; }
    std::optional<int> Moments_Master_List() const { return moments_master_; }

private:
    bool Add_Rule(std::string_view name1, std::string_view name2, float dmin, float dmax, float radius,
                  bool hidden, std::optional<Colour> colour, bool by_species);
    void Update_View();
    void Build_Cell_Lists();
    void Ensure_Box() {
        if(!box_) Reset_Box();
    }
    Scene& scene_;
    bool defer_masters_ = false, atoms_master_pending_ = false;
    std::optional<Box> box_;
    std::optional<Viewer_Cell> cell_;
    std::optional<Viewer_Axes> axes_;
    std::optional<TSML_Symmetry::SpaceGroup_Type> group_;
    std::vector<Viewer_Atom> atoms_;
    std::optional<int> atoms_master_;
    std::vector<Bond_Rule> bonds_;
    std::optional<int> bonds_master_;
    std::vector<Poly_Rule> polys_;
    std::optional<int> polys_master_;
    Magnetic_Structure mag_;
    std::vector<Magnetic_Atom> mag_atoms_;
    std::optional<int> moments_master_;
};

// Blank-trimmed text, the form in which labels and symbols are compared.
std::string Trimmed(std::string_view s);

} // namespace viewer
