// The background-file reader: the data lines as (first, second) number pairs, then the polynomial or
// the linear interpolation of the point-list operations.
#include "pattern/background_file.hpp"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "pattern/background_points.hpp"

namespace TSML_Diffraction_Patterns {

namespace {
constexpr std::size_t Record = 132;

bool is_data_line(const std::string& rec) {
    return rec.find_first_of("!#") == std::string::npos && rec.find_first_not_of(' ') != std::string::npos;
}
} // namespace

void Read_Background_File(std::string_view filename, std::string_view mode, Diffraction_Pattern& pat) {
    Reset_Pattern_Error();
    const std::string name = Tessera::trim(filename);
    Err_Pattern_Place.file = name;
    std::ifstream in;
    if (!Open_Pattern_File(name, in)) return;
    // One pass keeps the data lines; the counting pass of the file format is their number.
    std::vector<float> first, second;
    std::string rec;
    for (int line = 1; Read_Pattern_Line(in, rec, Record); ++line) {
        if (!is_data_line(rec)) continue;
        float a = 0.0f, b = 0.0f;
        const auto st = Tessera::read_list(rec, {&a, &b});
        if (!st.ok()) {
            Set_Pattern_Error(" Error reading background file!", line);
            return;
        }
        first.push_back(a);
        second.push_back(b);
    }
    const int n = static_cast<int>(first.size());
    const std::string key = TSML_Text_Tools::Upper_Case(mode.substr(0, std::min<std::size_t>(3, mode.size())));
    if (key == "POL") {
        const bool in_use = pat.bgr_in_use, allocated = pat.bgr_allocated;
        Set_Background_Polynomial(pat, 50.0f, first, n);
        pat.bgr_in_use = in_use;
        pat.bgr_allocated = allocated;
    } else if (key == "INT") {
        Set_Background_Linear(pat, second, first, n);
    } else {
        Set_Pattern_Error(" Not a valid mode");
        return;
    }
    in.clear();
    in.close();
    if (in.fail()) Set_Pattern_Error(" Problems closing data file");
}

} // namespace TSML_Diffraction_Patterns
