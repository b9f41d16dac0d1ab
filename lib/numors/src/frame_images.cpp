// Detector frame images.
#include "numors/frame_images.hpp"

#include "numors/instrument_definition.hpp"

namespace TSML_Numors {

// Copies one frame, a column of numor.Counts, into an image of the current instrument's pixel
// size, in the scan order that mode selects, then multiplies by the Alphas if asked. A size
// mismatch or a frame outside 1 to Counts.cols returns false before the image is touched.
bool Copy_Frame_Image(int frame, int mode, const Numor_SXTAL_Type& numor, Table2<float>& image, bool apply_alphas) {
    const int H = Current_Instrm.Horiz_Pixels, V = Current_Instrm.Vert_Pixels;
    const Table2<float>& a = Current_Instrm.Alphas;
    if (H <= 0 || V <= 0 || image.rows != H || image.cols != V || frame < 1 || frame > numor.Counts.cols ||
        static_cast<long long>(numor.Counts.rows) != static_cast<long long>(H) * V)
        return false;
    if (apply_alphas && (a.rows != H || a.cols != V)) return false;
    const float* c = numor.Counts.v.data() + static_cast<std::size_t>(numor.Counts.rows) * (frame - 1) - 1; // c[k], k from 1
    switch (mode) {
    case 1:
    case 2:
        for (int y = 1; y <= V; ++y)
            for (int x = 1; x <= H; ++x) image(x, y) = c[(y - 1) * H + x];
        break;
    case 3:
        // The second index runs fastest and the first is reversed: with H=4 and V=3, c[1] lands at
        // (4,1) and c[12] at (1,3).
        for (int y = 1; y <= V; ++y)
            for (int x = 1; x <= H; ++x) image(x, y) = c[(H - x) * V + y];
        break;
    case 4:
        // Both axes are reversed: with H=4 and V=3, c[1] lands at (4,3) and c[12] at (1,1).
        for (int y = 1; y <= V; ++y)
            for (int x = 1; x <= H; ++x) image(x, y) = c[(V - y) * H + (H - x) + 1];
        break;
    default: break;
    }
    if (apply_alphas)
        for (std::size_t k = 0; k < image.v.size(); ++k) image.v[k] *= a.v[k];
    return true;
}

} // namespace TSML_Numors
