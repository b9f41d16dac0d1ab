// The records Orbika's core works on: one input file with the lists it names, the electron-diffraction
// planes, the 3D point list, the plane listing and the cell axes. Functions take the narrowest of them,
// so that the program holds them in its state and tests build fresh ones.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "cell/vector3.hpp"
#include "maps/detector_geometry.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/spacegroup_record.hpp"

namespace Orbika {

using TSML_Crystal_Metrics::Cell_Type;
using TSML_Math3D::Mat3;
using TSML_Math3D::Vec3;
using TSML_Math3D::Vec3i;

// The outcome of a reader or lister: ok, or the message to show with the file and line it concerns
// (line 0 when none). text() is the message followed by the place, as the error box shows it.
struct Orbika_Status {
    bool ok = true;
    std::string message;
    std::string file;
    int line = 0;
    std::string text() const;
};
Orbika_Status Failure(std::string message, std::string file = {}, int line = 0);

// Limits along Cartesian X, Y, Z (1/angstrom): [axis][0] minimum, [axis][1] maximum.
using Xyz_Limits = std::array<std::array<float, 2>, 3>;

// One electron-diffraction reciprocal net.
struct ED_Plane_Type {
    float u1_mod = 0.0f;
    float u2_mod = 0.0f;
    float angle_u1u2 = 0.0f;
    float ref_angle = 0.0f;
    Vec3i u1_hkl{};
    Vec3i u2_hkl{};
    char cent_type = 'P';
    bool active = false;
    int i_u1 = 0; // 1-based point numbers in the 3D list, 0 for none
    int i_u2 = 0;
};
inline constexpr int Max_ED_Planes = 40;

// The four options of a planes file, at their load values.
struct ED_Options {
    float camera_constant = 1.0f;
    float angular_tolerance = 0.5f;
    float reciprocal_length_tolerance = 0.002f;
    int max_unindexed = 0;
};

// The planes of one file, their labels and zone axes (same index), and its options.
struct ED_Plane_Set {
    std::vector<ED_Plane_Type> planes; // n_ed_planes = planes.size(), at most Max_ED_Planes
    std::vector<std::string> labels;
    std::vector<Vec3i> zone_axes;
    ED_Options options;
    int count() const { return static_cast<int>(planes.size()); }
};

// One reflection of an angle file (degrees; spot position in the unit of the detector distance).
struct Angle_Refl_Type {
    float gamma = 0.0f;
    float nu = 0.0f;
    float omega = 0.0f;
    float chi = 0.0f;
    float phi = 0.0f;
    float x_pix = 0.0f;
    float z_pix = 0.0f;
    Vec3 z_vec{};
};

// One measured intensity at a reciprocal position with real indices.
struct Refl_Intensity_Type {
    Vec3 hkl{};
    Vec3 vec{};
    float intensity = 0.0f;
};

// One point of the 3D list: Cartesian position (1/angstrom), the value classed into colours, d (angstrom).
struct Point_3D {
    float x = 0.0f, y = 0.0f, z = 0.0f, value = 0.0f, d = 0.0f;
};

// The 3D point list, rebuilt whole by one of its three producers. Point numbers are 1-based in reports.
struct Point_List {
    std::vector<Point_3D> points;
    std::vector<Vec3i> hkl;
    std::vector<bool> active;
    int count() const { return static_cast<int>(points.size()); }
    void clear() { points.clear(); hkl.clear(); active.clear(); }
    void resize(std::size_t n) { points.assign(n, {}); hkl.assign(n, {}); active.assign(n, false); }
};

// The listing of a plane or of the 3D lattice: refl_calc holds the indices and, in the field of
// sin(theta)/lambda, the d-spacing; plane_points the Cartesian positions (same index).
struct Plane_Listing {
    TSML_Hkl_Tools::Hkl_Sf_List_Type refl_calc;
    std::vector<Vec3> plane_points;
    float max_radius = 0.0f;
};

// The reciprocal axes of up to three cells: [cell][0] the origin, [cell][1..3] a*, b*, c*.
struct Cell_Axes {
    std::array<std::array<Vec3, 4>, 3> axes{};
    std::array<std::array<Vec3, 4>, 3> axes_rot{};
    Mat3 cart_to_hkl = TSML_Math3D::Identity3;
    float max_radius = 0.0f;
};

// Index ranges of the observed list ([0] minima, [1] maxima; column 3 unused) and the current layers.
struct Layer_State {
    std::array<std::array<int, 4>, 2> layer_limits{};
    std::array<int, 4> layer{};
};

// Everything one input file gives. A reader fills a fresh one; the program adopts it only on success.
struct Orbika_Input {
    std::string input_file; // the path as given
    std::string input_dir;  // its folder, against which the data files are resolved
    std::string title;
    std::array<Cell_Type, 3> cells{};
    int n_cells = 0;
    bool has_cell = false; // false only for a file without CELL that leads to the 3D view
    TSML_Symmetry::SpaceGroup_Type spg;
    TSML_Atoms::Atom_List_Type atoms;
    std::string laue_class;
    std::string radiation;
    float d_min = 1.0f;
    float d_max = 50.0f;
    Xyz_Limits xyz_limits{};
    float wavelength = 1.54056f;
    float det_distance = 0.0f;
    int diff_geometry = -1;
    bool has_detector_block = false;
    TSML_Diffractometer::Detector_Geometry_Type detector;
    std::string hkl_file, ref_file, ang_file, eld_file;
    TSML_Hkl_Tools::Hkl_Sf_List_Type refl_obs;
    int hkl_lines = 0;      // lines of the HKLFIL file (0 when none was read)
    int hkl_last_count = 0; // numbers on its last line
    std::vector<Refl_Intensity_Type> refl_intensities;
    int n_ref_records = 0;
    std::vector<Angle_Refl_Type> angle_data;
    int n_angle_records = 0;
    int n_obs_refl = 0; // the list read last (REFFIL or ANGFIL)
    bool have_angle_data = false;
    bool have_ed_planes = false;
    ED_Plane_Set ed;
};

} // namespace Orbika
