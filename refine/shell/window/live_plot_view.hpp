// Draws a live-plot picture into the selected target of the GUI layer (the plot pane's back bitmap in
// the program, a bitmap of any size in the benchmark and the tests).
#pragma once

#include "live_plot_model.hpp"

namespace refine {

// The whole target is cleared, the plotting area runs from 0.15 to 0.85 of it in both directions with
// the picture's user units; markers and curves, the ticks and the blanked excluded regions, the axes,
// their labels and the caption.
void Draw_Live_Picture(const Live_Picture& pic);

} // namespace refine
