/*
 * Loads the background curves named in the model, with the reflection list that may go with each,
 * into one result structure. The first line of a pattern file must hold three numbers, which are
 * checked and then dropped; the rest is cut into numbers until there is one for each observed
 * point. The vectors for curves and reflections grow together, so one index serves them all. The
 * first failure ends the load with a message that names the file.
 */
#include "stacking/program/background_patterns.hpp"

#include <fstream>

#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "reader_lines.hpp"

namespace lamellor {

namespace {

// The lines of a regular file, any line end; why says what the name is when it is none.
bool lines_of(const std::string& name, std::vector<std::string>& lines, std::string& why) {
    std::string text;
    lines.clear();
    if (!Tessera::read_input_file(name, text, why)) return false;
    lines = Tessera::text_lines(std::move(text));
    return true;
}

} // namespace

// After a false return b still holds the patterns stored before the failure, so use it only after
// true. On success message is left untouched.
bool Read_Background_Patterns(const Program_State& st, int points, Background_Patterns& b, std::string& message) {
    const Experimental_Settings& x = st.model.experimental;
    b = Background_Patterns{};
    b.n_bgr = std::min(x.n_bgr_patterns, model_max_bgr_patterns);
    auto fail = [&](const std::string& file, const std::string& why, int line) {
        message = " => Cannot read background pattern " + file + ": " + why + (line > 0 ? " (line " + std::to_string(line) + ")" : "");
        return false;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < b.n_bgr; ++i) {
        const std::string& file = x.bgr_patt_file[static_cast<std::size_t>(i)];
        if (std::string why; !lines_of(file, lines, why)) return fail(file, "the file cannot be opened: " + why, 0);
        if (lines.empty()) return fail(file, "the file is empty", 1);
        float a = 0, c = 0, d = 0;
        if (!reader::read_list(lines[0], {&a, &c, &d}).ok()) return fail(file, "three numbers expected", 1);
        std::vector<float> v;
        v.reserve(static_cast<std::size_t>(std::max(points, 0)));
        // Numbers beyond the observed points are ignored, and with points at 0 only the first line
        // is checked.
        for (std::size_t n = 1; n < lines.size() && static_cast<int>(v.size()) < points; ++n) {
            std::string token;
            const std::string& l = lines[n];
            for (std::size_t p = 0; p <= l.size() && static_cast<int>(v.size()) < points; ++p) {
                // The loop runs one place past the end and sees a blank there, so that the last
                // number of a line is also closed: "12 15" gives 12 and 15.
                const char ch = p < l.size() ? l[p] : ' ';
                if (ch == ' ' || ch == ',' || ch == '\t') {
                    if (!token.empty()) {
                        float value = 0;
                        if (!reader::read_list(token, {&value}).ok())
                            return fail(file, "\"" + token + "\" is not a number", static_cast<int>(n + 1));
                        v.push_back(value);
                        token.clear();
                    }
                } else {
                    token += ch;
                }
            }
        }
        if (static_cast<int>(v.size()) < points)
            return fail(file, std::to_string(v.size()) + " intensities for the " + std::to_string(points) + " observed points",
                        static_cast<int>(lines.size()));
        b.bgr_patterns.push_back(std::move(v));
        const std::string& hkl = x.bgr_hkl_file[static_cast<std::size_t>(i)];
        // Empty entries go in before the name is tested, so a pattern without a list still has its
        // place in the three vectors.
        b.bgr_n_hkl.push_back(0);
        b.bgr_hkl.emplace_back();
        b.bgr_hkl_pos.emplace_back();
        if (hkl.find_first_not_of(' ') == std::string::npos) continue;
        if (std::string why; !lines_of(hkl, lines, why))
            return fail(hkl, "the reflection list cannot be opened: " + why, 0);
        // Three heading lines are skipped: 5 lines give 2 reflections, and 3 lines or fewer give
        // none without an error.
        const int nref = std::max(0, static_cast<int>(lines.size()) - 3);
        for (int m = 0; m < nref; ++m) {
            std::array<int, 3> h{};
            int mult = 0;
            float skip = 0, pos = 0;
            if (!reader::read_list(lines[static_cast<std::size_t>(m + 3)], {&h[0], &h[1], &h[2], &mult, &skip, &pos}).ok())
                return fail(hkl, "h, k, l, an integer and two numbers expected", m + 4);
            b.bgr_hkl.back().push_back(h);
            b.bgr_hkl_pos.back().push_back(pos);
        }
        b.bgr_n_hkl.back() = nref;
    }
    return true;
}

} // namespace lamellor
