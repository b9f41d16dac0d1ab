// Each data-file step on one file: the first byte picks the step (HKLFIL, REFFIL, ANGFIL under a geometry
// code from -1 to 6), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cell/crystal_cell.hpp"
#include "orbika/data_files.hpp"
#include "orbika/point_producers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int pick = data[0];
    const auto lines = Orbika::Split_Lines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Orbika::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 6, 7}, {90, 100, 90}, cell);
    switch (pick % 3) {
    case 0: {
        TSML_Hkl_Tools::Hkl_Sf_List_Type list;
        int last = 0;
        (void)Orbika::Read_Hkl_Lines(lines, "h", cell, list, last);
        break;
    }
    case 1: {
        std::vector<Orbika::Refl_Intensity_Type> recs;
        int n = 0;
        Orbika::Read_Ref_Lines(lines, "r", recs, n);
        break;
    }
    default: {
        std::vector<Orbika::Angle_Refl_Type> recs;
        int n = 0;
        const int code = (pick / 3) % 8 - 1;
        if (Orbika::Read_Angle_Lines(lines, "a", code, 1.2f, 100.0f, recs, n).ok) {
            Orbika::Point_List pts;
            const Orbika::Xyz_Limits lim{{{-2, 2}, {-2, 2}, {-2, 2}}};
            Orbika::Reflec_Ang_3D(recs, code, 1.2f, 100.0f, lim, pts);
        }
        break;
    }
    }
    return 0;
}
