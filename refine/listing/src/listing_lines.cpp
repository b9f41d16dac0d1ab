// Listing lines through the suite's one formatter, record by record on a run unit.
#include "refine/listing/listing_lines.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "math/value_sigma.hpp"

#include "math/units.hpp"

namespace refine {

void Put_Lines(int unit, std::string_view format, std::span<const Tessera::Format_Value> items) {
    const auto r = Tessera::write_format(format, items);
    for (const auto& line : r.records) Tessera::write_record(unit, line);
}

void Put_Line(int unit, std::string_view text) { Tessera::write_record(unit, text); }

std::string Su_Block_Format(std::string_view format, std::span<const float> sigmas, std::span<const Tessera::Format_Value> items) {
    const std::string f(format);
    // The F edits fW.D outside quoted text: start of W, the point, end of D.
    struct Edit {
        std::size_t w, dot, end;
    };
    std::vector<Edit> edits;
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"' || f[i] == '\'') quoted = !quoted;
        if (quoted || (f[i] != 'f' && f[i] != 'F') || (i > 0 && std::isalpha(static_cast<unsigned char>(f[i - 1])))) continue;
        std::size_t j = i + 1, k = 0;
        while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
        if (j == i + 1 || j >= f.size() || f[j] != '.') continue;
        for (k = j + 1; k < f.size() && std::isdigit(static_cast<unsigned char>(f[k])); ++k) {}
        if (k > j + 1) edits.push_back({i + 1, j, k});
    }
    if (edits.empty()) return f;
    // The su are in the last edit's decimals; the rule's decimals for the smallest su there.
    auto decimals = [&](const Edit& x) { return std::stoi(f.substr(x.dot + 1, x.end - x.dot - 1)); };
    const int d = decimals(edits.back());
    int q = d;
    for (float s : sigmas) q = std::max(q, TSML_Text_Tools::Layout_Decimals(0.0f, s, TSML_Text_Tools::Su_Layout::columns(0, d, 0)));
    // A value wider than its field at those decimals (asterisks) widens that field, with a blank before
    // it: the number is never lost and the columns stay apart. A value that fits keeps the field.
    int longest = 0;
    for (const Tessera::Format_Value& x : items) {
        const bool real = x.kind == Tessera::Format_Value::Kind::Real4 || x.kind == Tessera::Format_Value::Kind::Real8;
        const double v = x.r;
        if (!real || !std::isfinite(v)) continue;
        std::string t;
        Tessera::append_F(t, v, 0, q);
        longest = std::max(longest, static_cast<int>(t.size()));
    }
    auto width = [&](const Edit& x) {
        const int w = std::stoi(f.substr(x.w, x.dot - x.w)) + q - d;
        return longest > w ? longest + 1 : w;
    };
    bool same = q == d;
    for (const Edit& x : edits)
        if (decimals(x) == d && width(x) != std::stoi(f.substr(x.w, x.dot - x.w))) same = false;
    if (same) return f;
    // Every edit of those decimals widened by the decimals added, and to the widest value.
    std::string out;
    std::size_t at = 0;
    for (const Edit& x : edits) {
        if (decimals(x) != d) continue;
        out += f.substr(at, x.w - at) + std::to_string(width(x)) + "." + std::to_string(q);
        at = x.end;
    }
    return out + f.substr(at);
}

std::string Su_Block_Format(std::string_view format, float sigma, std::span<const Tessera::Format_Value> items) {
    return Su_Block_Format(format, std::span<const float>(&sigma, 1), items);
}

void Put_Su_Lines(int unit, std::string_view format, std::span<const float> sigmas, std::span<const Tessera::Format_Value> items) {
    Put_Lines(unit, Su_Block_Format(format, sigmas, items), items);
}

} // namespace refine
