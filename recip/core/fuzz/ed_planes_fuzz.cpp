// The planes-file reader, then the nets of what it accepted as points at d_min 1.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "orbika/ed_planes_file.hpp"
#include "orbika/file_access.hpp"
#include "orbika/point_producers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = Orbika::Split_Lines(std::string(reinterpret_cast<const char*>(data), size));
    Orbika::ED_Plane_Set set;
    std::ostringstream out;
    if (Orbika::Read_Input_ED(lines, "p", set, out).ok) {
        Orbika::Point_List pts;
        const Orbika::Xyz_Limits lim{{{-1, 1}, {-1, 1}, {-1, 1}}};
        Orbika::Gen_Cartesian_ED(set, 1.0f, lim, pts, out);
    }
    return 0;
}
