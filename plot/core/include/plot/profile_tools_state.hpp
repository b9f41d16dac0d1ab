// What the profile tools keep between commands: the Shift dialog's last step, the profiles chosen for a
// mouse scaling or alignment, the spectral-line switches, the Quick View flag the preferences dialog
// reads, and the states of the drag, band and pivot mouse modes.
#pragma once

#include <vector>

namespace quintaro {

struct Profile_Tools_State {
    float LastShiftX = 0, LastShiftY = 0;
    std::vector<int> PivotProfiles; // 1 chosen, one entry per profile
    bool SpectralLinesOn = false;
    int ShowKalpha1 = 0, ShowKalpha2 = 0, ShowKbeta = 0, ShowLalpha1 = 0;
    bool QuickViewOpen = false;
    // Panning (MoveMode 1).
    bool dragging = false;
    float drag_x = 0, drag_y = 0;
    // Band of an excluded region (MoveMode 2), graphics units.
    int selecting = 0;
    float band_x1 = 0, band_x2 = 0, band_y = 0;
    // Pivot scaling (MoveMode 4, 5) and shift (3): graphics units.
    bool zone = false;
    int button = 0;
    bool PivotSet = false;
    bool sign_positive = false;
    float ref_gx = 0, ref_gy = 0, end_gx = 0, end_gy = 0;
};

} // namespace quintaro
