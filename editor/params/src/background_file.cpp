// The background-point file of the background page.
#include "orvex/background_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/number_fields.hpp"
#include "math/regular_file.hpp"

namespace orvex {

namespace {
// The numbers of a line: every blank- or comma-separated word must be a number; else none.
std::vector<float> numbers_of(std::string_view line) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != '\r') ++j;
        const std::string word(line.substr(i, j - i));
        // the one number-word rule: the whole word, a finite float
        float v = 0.0f;
        if (!TSML_Text_Tools::Read_Number_Field(word, v)) return {};
        out.push_back(v);
        if (out.size() > 3) return {}; // four or more: not a point line
        i = j;
    }
    return out;
}
} // namespace

Bgr_Import Parse_Background_File(std::string_view text, const std::string& name) {
    Bgr_Import imp;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        std::size_t b = 0;
        while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
        line.remove_prefix(b);
        if (line.empty() || line[0] == '!') continue;
        if (line.find('\0') != std::string_view::npos) continue;
        const std::vector<float> v = numbers_of(line);
        if (v.size() != 2 && v.size() != 3) continue;
        if (v.size() == 3) imp.three_columns = true;
        imp.points.push_back({v[0], v[1], v.size() == 3 ? v[2] : 0.0f});
        if (static_cast<int>(imp.points.size()) > Max_Background_Points) {
            imp.points.clear();
            imp.message = "The background file " + name + " holds more than " +
                          std::to_string(Max_Background_Points) + " points";
            return imp;
        }
    }
    if (imp.points.empty()) {
        imp.message = "No background point was found in " + name;
        return imp;
    }
    imp.ok = true;
    return imp;
}

Bgr_Import Read_Background_File(const std::string& path) {
    std::string text, why;
    if (path.empty() || !Tessera::read_input_file(path, text, why)) {
        Bgr_Import imp;
        imp.message = "The background file " + path + " cannot be opened";
        // a folder, a named pipe or a device in its place is named as what it is
        if (Tessera::file_kind(path) != Tessera::File_Kind::Missing) imp.message += ": " + why;
        return imp;
    }
    return Parse_Background_File(text, path);
}

} // namespace orvex
