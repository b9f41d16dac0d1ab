// The RK3 detector: 128 tubes of 128 vertical cells, moved between frames. Its numors become an image of
// corrected counts per cell on one two-theta grid (the stream file rk3.bin) and one powder pattern, the
// central band of cells integrated along the Debye-Scherrer cones.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "numors/calibration_files.hpp"
#include "numors/numor_records.hpp"
#include "pattern/pattern_record.hpp"

namespace Fetchel {

inline constexpr int RK3_Tubes = 128;
inline constexpr int RK3_Cells = 128;

// The detector's calibration as the program keeps it from call to call: efficiency and usable-cell mask
// of every image cell (cell fastest, then tube); all 1 and all usable until a calibration is given.
struct RK3_Detector_State {
    std::vector<float> effic = std::vector<float>(std::size_t(RK3_Tubes) * RK3_Cells, 1.0f);
    std::vector<unsigned char> usable = std::vector<unsigned char>(std::size_t(RK3_Tubes) * RK3_Cells, 1);
};

struct Vertical_Integration_Options {
    std::optional<float> monitor;                             // reference monitor (-nor), else frame 1's
    std::optional<float> percentage;                          // of the vertical cells (-per), else 100
    const TSML_Numors::Calibration_Type* calibration = nullptr;  // a calibration read without error
    std::string image_file = "rk3.bin";
};

// The rows of a frame's parameters the detector uses: the frame's monitor and its two-theta (the second
// angle when the numor records two, else the first).
float RK3_Frame_Monitor(const TSML_Numors::Numor_Powder_Type& n, int frame);
float RK3_Frame_Two_Theta(const TSML_Numors::Numor_Powder_Type& n, int frame);

// Fills pattern from the active numors of the list and writes the image file. Errors go through the numor
// module's error state (pattern left reset and empty); the band and CPU-time lines go to screen, the count
// of cells left out for an efficiency <= 0 to log.
void Integrate_Vertical_Cells(const std::vector<TSML_Numors::Numor_Powder_Type>& numors, int k,
                              std::span<const bool> active, const std::array<bool, 129>& excluded_tubes,
                              TSML_Diffraction_Patterns::Diffraction_Pattern& pattern, RK3_Detector_State& state,
                              const Vertical_Integration_Options& options, std::ostream& screen, std::ostream& log);

// calib_rk3.bin: 128, 128, then per cell (cell fastest) the efficiency times 1000 to the nearest integer
// where the calibration marks the cell usable, 0 elsewhere (zeros for a record without tables).
bool Write_RK3_Calibration_Table(const std::string& file_name, const TSML_Numors::Calibration_Type& cal,
                                 std::string& why);

} // namespace Fetchel
