// The PbSO4 laboratory pattern and its expected points from an independent numpy reading of the GSAS
// columns (tools/pattern_gsas_reference.py wrote pbso4_gsas_reference.txt).
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace Pbso4_Data {

struct Reference_Point {
    float x, y, v; // abscissa, intensity, variance
};

inline const std::string Pbso4 = std::string(TESSERA_TEST_DATA) + "/../../../../examples/pbso4/PBSO4.XRA";

inline std::vector<Reference_Point> pbso4_reference() {
    std::ifstream ref(std::string(TESSERA_TEST_DATA) + "/pbso4_gsas_reference.txt");
    std::string comment;
    std::getline(ref, comment);
    int n = 0;
    float xmin = 0, step = 0;
    ref >> n >> xmin >> step;
    std::vector<Reference_Point> pts(static_cast<std::size_t>(n > 0 ? n : 0));
    for (auto& p : pts) ref >> p.x >> p.y >> p.v;
    return pts;
}

} // namespace Pbso4_Data
