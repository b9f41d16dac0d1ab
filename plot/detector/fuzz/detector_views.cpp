// The 2D-detector viewer's path from a numor record to the image, the grid and the profiles, over
// records of random sizes, angles, counts and orientation matrices.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "maps/detector_geometry.hpp"
#include "numors/orientation.hpp"
#include "plot/detector/detector_state.hpp"
#include "plot/detector/model_geometry.hpp"

using namespace quintaro::detector;

namespace {
// Past the end of the input every byte reads as 0, so a short or empty input still runs the whole
// path.
struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() { return n ? (--n, *p++) : 0; }
    float real(float scale) {
        std::int16_t v = static_cast<std::int16_t>(byte() | (byte() << 8));
        // The result lies from -scale up to just below +scale: v = 16384 with scale 180 gives 90.
        return scale * static_cast<float>(v) / 32768.0f;
    }
};
} // namespace

// Of the results only that of Build_Recip_Grid is looked at; a run fails by crashing or by a
// sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    Detector_State s;
    Select_Instrument(s, 1 + r.byte() % 8);
    // Must come before the allocation, which shapes the image arrays from these sizes.
    if (r.byte() & 1) s.Detector_NX = 1 + r.byte() % 40, s.Detector_NY = 1 + r.byte() % 40;
    Alloc_Detector_Image(s);
    TSML_Numors::Numor_SXTAL_Type n;
    n.Numor = 7;
    const char* scans[] = {"omega", "phi", "q-scan", "none"};
    n.Scan_Type = scans[r.byte() % 4];
    // Either the cells match the detector exactly, or they are a multiple of 4 from 0 to 1020,
    // giving numors both too small and too large for it.
    const int frames = r.byte() % 6, cells = r.byte() % 2 ? s.Detector_NX * s.Detector_NY : r.byte() * 4;
    n.N_Frames = frames + (r.byte() % 3 == 0 ? 2 : 0); // sometimes more frames than the arrays hold
    n.N_Cells = cells;
    n.Counts.allocate(cells, frames);
    n.Point_Params.allocate(r.byte() % 8, frames);
    for (auto& v : n.Counts.v) v = r.real(1000.0f);
    for (auto& v : n.Point_Params.v) v = r.real(180.0f);
    for (auto& a : n.Angles) a = r.real(180.0f);
    for (auto& h : n.Hkl_Min) h = r.real(10.0f);
    for (auto& h : n.Hkl_Max) h = r.real(10.0f);
    for (auto& row : n.UB)
        for (auto& v : row) v = r.real(0.5f);
    n.Wavelength = r.real(3.0f);
    s.Numor_List.push_back(n);
    s.Numor_Count = 1;
    Make_Current(s, 7);
    s.Numors_Loaded = true;
    s.Intensity_Scale = r.byte() % 3;
    s.Projection_Mode = r.byte() & 1;
    // Set after Make_Current, which resets the frame to 1; 0 and numbers past the last frame are
    // included on purpose.
    s.Current_Frame = r.byte() % 8;
    Apply_Numor_Geometry(s);
    Build_Image(s);
    std::ostringstream listing;
    const int view = r.byte() % 3;
    // Exactly one view flag is set.
    s.View_H = view == 0, s.View_K = view == 1, s.View_L = view == 2;
    // A refused grid is left empty, so reciprocal-space mode is entered only on success.
    if (Build_Recip_Grid(s, listing)) {
        s.Recip_Space_Mode = true;
        s.Current_Frame = r.byte() % 10;
        Build_Image(s);
    }
    // Coordinates run from -60 to 60, so lines also leave the image.
    Set_Section_Line(s, r.real(60.0f), r.real(60.0f), r.real(60.0f), r.real(60.0f));
    Compute_Section_Profile(s);
    Compute_Omega_Scan(s);
    Readout_Texts(s, r.real(60.0f), r.real(60.0f));
    Build_Frame_Surface(s, {r.real(60.0f), r.real(60.0f), r.real(60.0f), r.real(60.0f)});
    Step_Frame(s, Frame_Step::Largest);
    // The numor module's error state outlives s and would carry over into the next input.
    TSML_Numors::Reset_Numor_Error();
    return 0;
}
