// Geometry of a two-dimensional detector (module state Detector_Geometry), pixel scattering vectors of
// single-crystal frames, and pixel <-> (gamma, nu) conversions for three detector kinds; the flat
// time-of-flight detector has a geometry of its own. Pixels count from 0 with the centre at (n - 1) / 2:
// callers holding 1-based pixels subtract 1 first.
// No error state: statuses and a bool; those left "as the caller set it" on success say so.
#pragma once

#include <optional>
#include <string>

#include "cell/vector3.hpp"
#include "math/fixed_text.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Diffractometer {

using TSML_Math3D::Vec3;

struct Detector_Geometry_Type {
    Tessera::FixedText<12> Name; // instrument name for callers; this module never sets it
    float Det_Offset_X = 0.0f;
    float Det_Offset_Z = 0.0f;
    float Det_Distance = 0.0f; // radius of the cylinder for kinds 1 and 3
    float Det_Offset_Y = 0.0f;
    float Pixel_Pitch_H = 0.0f;
    float Pixel_Pitch_V = 0.0f;
    int Pixels_H = 0;
    int Pixels_V = 0;
    int Det_Kind = 0; // 1 cylinder curved vertically, 2 flat, 3 cylinder curved horizontally
    bool Geometry_Set = false;
};
inline Detector_Geometry_Type Detector_Geometry;

struct Tof_Detector_Geometry_Type {
    float L0 = 0.0f, D = 0.0f, W = 0.0f, H = 0.0f;
    float Ox = 0.0f, Oy = 0.0f, Oz = 0.0f, T0 = 0.0f, K = 0.0f;
    int NH = 0, NV = 0;
};
inline Tof_Detector_Geometry_Type Tof_Detector_Geometry;

// All six values given: those, offsets 0. Otherwise everything, offsets included, from Current_Instrm
// (distance Dist_Det, pitches Cathode_Gap and Anode_Gap, pixel counts, kind Ipsd). Sets Geometry_Set.
void Set_Detector_Geometry(std::optional<float> distance = std::nullopt, std::optional<float> pitch_h = std::nullopt,
                           std::optional<float> pitch_v = std::nullopt, std::optional<int> pixels_h = std::nullopt,
                           std::optional<int> pixels_v = std::nullopt, std::optional<int> kind = std::nullopt);
void Set_Tof_Detector_Geometry(float l0, float d, float w, float h, float ox, float oy, float oz, float t0, float k,
                               int nh, int nv);

// Phi-axis scattering vector of pixel (i vertical, j horizontal) in frame (a column of Point_Params),
// with lambda = Current_Wave. False and z = 0 when the geometry cannot serve: a kind outside 1..3, a
// distance <= 0, lambda <= 0, a frame outside the record or a Point_Params row the scan type needs missing.
bool Pixel_To_Zvec(int i, int j, int frame, const TSML_Numors::Numor_SXTAL_Type& numor, Vec3& z);

// flag >= 0: (j, i) -> gamma, nu, x, z; flag < 0: (gamma, nu) -> x, z, j, i with status -1 for a pixel
// outside the detector (border pixels count as outside). Status starts at 0.
void Detector_Pixel_Angles(int flag, float gamma0, float& gamma, float& nu, float& x, float& z, float& j, float& i,
                           int& status);
// The kind-1 conversion whatever Det_Kind holds (gamma in and out when flag >= 0). Success leaves the status
// as the caller set it.
void Cylinder_Pixel_Angles(int flag, float& gamma, float& nu, float& j, float& i, int& status);
// Flat time-of-flight detector, pixels from its centre. Success leaves the status as the caller set it.
void Tof_Pixel_Angles(int flag, float gamma0, float& wave, float& nu, float& gamma, float& x, float& z, float& j,
                      float& time, float& i, int& status);

} // namespace TSML_Diffractometer
