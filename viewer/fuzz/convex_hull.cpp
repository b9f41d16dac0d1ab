// Random point sets for the hull: raw floats, or small integers that make repeated, colinear and
// coplanar sets common; the first byte picks the form and a scale from tiny to huge.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "viewer/convex_hull.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if(size < 2) return 0;
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    std::vector<viewer::Vec3> points;
    if(mode & 1) {
        for(std::size_t k = 0; k + 12 <= size && points.size() < 200; k += 12) {
            viewer::Vec3 p;
            std::memcpy(p.data(), data + k, 12);
            points.push_back(p);
        }
    } else {
        const float scale = std::ldexp(1.0f, int(mode >> 1) - 64);
        const bool flat = mode & 2;
        for(std::size_t k = 0; k + 3 <= size && points.size() < 200; k += 3)
            points.push_back({float(data[k] % 5) * scale, float(data[k + 1] % 5) * scale,
                              flat ? 0.0f : float(data[k + 2] % 5) * scale + 1e-6f * float(data[k + 2] >> 7)});
    }
    viewer::Recording_Scene scene;
    viewer::Hull_Error error;
    viewer::Hull_Result result;
    viewer::chull3D(scene, points, {1, 0, 0, 1}, true, {0, 0, 0}, 1, error, &result);
    if(!error.flag && result.faces.empty() && points.size() >= 4) __builtin_trap();
    return 0;
}
