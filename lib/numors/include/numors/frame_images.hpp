// One frame of a two-dimensional detector numor laid out as an image of the current instrument's
// detector, in one of four orientations, optionally weighted by the pixel efficiencies.
// Error state: reports nothing and leaves Err_Numors alone.
#pragma once

#include "numors/numor_records.hpp"

namespace TSML_Numors {

// image(x, y), shape (Horiz_Pixels, Vert_Pixels) of Current_Instrm, from column frame of Counts. Mode 1 and
// 2: as stored, horizontal index fastest; 3: vertical index fastest, horizontal reversed; 4: mode 1 turned
// by 180 degrees; other modes leave the image as it was. With apply_alphas the image is then multiplied by
// Alphas. Returns false and leaves the image untouched unless the image has the detector's shape, the
// frame exists, Counts holds H x V values per frame and (when applied) Alphas has the image's shape.
bool Copy_Frame_Image(int frame, int mode, const Numor_SXTAL_Type& numor, Table2<float>& image,
                      bool apply_alphas = false);

} // namespace TSML_Numors
