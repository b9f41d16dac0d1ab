// Reader of the electron-diffraction planes file and its console listing.
#include "orbika/ed_planes_file.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <numeric>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "reflections/reflection_lines.hpp"

namespace Orbika {

namespace {

std::string trim_right(std::string_view s) {
    std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Only spaces count as blank here, not tabs.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string place(std::string_view file, int line) {
    return " in " + std::string(file) + ", line " + std::to_string(line);
}

// A plane line: two lengths and the net angle, then optionally the reference angle and the type. Without
// a reference angle (or with a word in its place) the reference register advances by 10 and the type is P.
// Returns false when the line is no plane line (the block ends), true with why set when it is a damaged one.
bool read_plane(std::string_view numbers, float& ref_default, float& m1, float& m2, float& m3, char& type,
                std::string& why) {
    const std::vector<std::string_view> w = TSML_Hkl_Tools::Line_Words(numbers, " \t,");
    // An empty line, or one whose first word does not look like a number, is reported as the end
    // of the block and not as an error.
    if (w.empty() || !Tessera::number_like_word(w[0])) return false;
    static const char* const names[] = {"the first length", "the second length", "the net angle",
                                        "the reference angle"};
    float* const targets[] = {&m1, &m2, &m3};
    for (std::size_t k = 0; k < 3; ++k) {
        // Returning true with why set tells the caller that this is a damaged plane line, so the
        // read fails instead of the block ending.
        if (k >= w.size()) {
            why = "A plane line needs two lengths and the net angle";
            return true;
        }
        if (!TSML_Text_Tools::Read_Number_Field(w[k], *targets[k])) {
            why = std::string("Error reading ") + names[k] + ": " + TSML_Text_Tools::Number_Field_Error({}, 0, w[k]);
            return true;
        }
    }
    type = 'P';
    float r = 0.0f;
    // An angle given here also becomes the register's new value, from which later planes without
    // one go on. The type is looked at only after a readable angle.
    if (w.size() > 3 && TSML_Text_Tools::Read_Number_Field(w[3], r)) {
        ref_default = r;
        if (w.size() > 4) type = w[4][0];
    } else if (w.size() > 3 && Tessera::number_like_word(w[3])) {
        why = std::string("Error reading ") + names[3] + ": " + TSML_Text_Tools::Number_Field_Error({}, 0, w[3]);
    } else {
        // The register starts at -10, so the first plane without an angle gets 0 and the next 10.
        // After a plane that gives 35, the next one without an angle gets 45.
        ref_default += 10.0f;
    }
    return true;
}

} // namespace

// Options and planes are gathered in one pass; scaling and sorting wait until all lines are in.
// The set is cleared at the start, so after a failure it may hold a partial, unscaled result.
Orbika_Status Read_Input_ED(std::span<const std::string> lines, std::string_view file_name, ED_Plane_Set& set,
                            std::ostream& out) {
    set = ED_Plane_Set{};
    const std::string file(file_name);
    ED_Options& opt = set.options;
    int camera_line = 0;
    bool in_block = false;
    float ref_default = -10.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line_no = static_cast<int>(i) + 1;
        const std::string& raw = lines[i];
        if (in_block) {
            // Without a "!" the whole line is taken as numbers; otherwise the text after it
            // becomes the plane's label.
            const std::size_t bang = raw.find('!');
            const std::string_view numbers = std::string_view(raw).substr(0, bang);
            float m1 = 0, m2 = 0, m3 = 0;
            char type = 'P';
            std::string why;
            if (read_plane(numbers, ref_default, m1, m2, m3, type, why)) {
                if (!why.empty()) return Failure(why + place(file, line_no), file, line_no);
                // Tested before the plane is added, so a full set is accepted and only the next
                // plane is refused.
                if (set.count() == Max_ED_Planes)
                    return Failure("More than 40 reciprocal planes in " + file + ", line " + std::to_string(line_no),
                                   file, line_no);
                ED_Plane_Type p;
                // The cast matters because toupper is undefined for negative char values.
                const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
                if (up != 'P' && up != 'C' && up != 'L')
                    return Failure("Unknown plane type " + std::string(1, type) + " (P, C or L)" +
                                       place(file, line_no), file, line_no);
                if (!(m1 > 0.0f) || !(m2 > 0.0f))
                    return Failure("Plane lengths must be positive" + place(file, line_no), file, line_no);
                // Type C gives half the first axis and the height of the centring node. The net is
                // rewritten as a primitive one: lengths 3 and 4 give u1 = 6, u2 = 5 and an angle
                // of 53.13 degrees. The third number must be readable but is not used.
                if (up == 'C') {
                    p.u1_mod = 2.0f * m1;
                    p.u2_mod = std::sqrt(m1 * m1 + m2 * m2);
                    p.angle_u1u2 = static_cast<float>(std::atan(static_cast<double>(m2) / m1) * 180.0 / M_PI);
                    p.cent_type = 'P';
                } else {
                    if (!(m3 > 0.0f && m3 < 180.0f))
                        return Failure("The net angle must lie between 0 and 180 degrees" + place(file, line_no),
                                       file, line_no);
                    // Type L also gives half the first length, but its second length and angle are
                    // kept, so it too is stored as P.
                    p.u1_mod = up == 'L' ? 2.0f * m1 : m1;
                    p.u2_mod = m2;
                    p.angle_u1u2 = m3;
                    p.cent_type = up == 'L' ? 'P' : type;
                }
                p.ref_angle = ref_default;
                set.planes.push_back(p);
                if (bang == std::string::npos) {
                    // The count is taken after the plane was added, so numbering starts at 1.
                    set.labels.push_back(" Input plane number: " + Tessera::fmt_I(set.count(), 3));
                } else {
                    set.labels.push_back(std::string(std::string_view(raw).substr(bang + 1, 80)));
                }
                continue;
            }
            // Blank and comment-only lines end the block too. A keyword on the closing line is not
            // acted on, but options on the lines after it are still read.
            in_block = false; // the line is not a plane: the block ends and the line is consumed
            continue;
        }
        const std::string low = TSML_Text_Tools::Lower_Case(raw);
        if (low.empty() || low[0] == '!' || low[0] == '#' || blank(low)) continue;
        const std::size_t sp = low.find(' ');
        const std::string key = low.substr(0, sp);
        const std::string_view rest = sp == std::string::npos ? std::string_view() : std::string_view(low).substr(sp);
        // An option's value that does not read stops the read at its line, where the default took its place.
        auto value = [&](auto& v) {
            const std::size_t b = rest.find_first_not_of(" \t,");
            // When no separator follows, npos minus b is a huge length, which substr cuts to the
            // end of the text.
            const std::string_view word =
                b == std::string_view::npos ? std::string_view() : rest.substr(b, rest.find_first_of(" \t,", b) - b);
            bool ok;
            // The option's own type picks the reader at compile time, so an int option goes
            // through the integer reader.
            if constexpr (std::is_same_v<std::remove_reference_t<decltype(v)>, int>)
                ok = TSML_Text_Tools::Read_Integer_Field(word, v);
            else
                ok = TSML_Text_Tools::Read_Number_Field(word, v);
            return ok ? std::string() : "Error reading " + key + ": " +
                                            TSML_Text_Tools::Number_Field_Error({}, 0, word.empty() ? "" : word) +
                                            place(file, line_no);
        };
        std::string why;
        if (key == "max_unindexed") {
            why = value(opt.max_unindexed);
        } else if (key == "camera_constant") {
            why = value(opt.camera_constant);
            // Remembered because the constant is tested only after the loop; it stays 0 when the
            // file does not set one.
            camera_line = line_no;
        } else if (key == "angular_tolerance") {
            why = value(opt.angular_tolerance);
        } else if (key == "reciprocal_length_tolerance") {
            why = value(opt.reciprocal_length_tolerance);
        } else if (key == "reciprocal_bases") {
            // A further block replaces the planes of an earlier one. Planes and labels are paired
            // by index and must be cleared together.
            in_block = true;
            set.planes.clear();
            set.labels.clear();
            ref_default = -10.0f;
        } else if (key == "end_reciprocal_bases") {
            break;
        }
        if (!why.empty()) return Failure(why, file, line_no);
    }

    // Finishing: the camera constant scales the lengths once, then the two stable sorts.
    if (!(opt.camera_constant > 0.0f) || !std::isfinite(opt.camera_constant))
        return Failure("The camera constant must be positive" + place(file, camera_line), file, camera_line);
    // Done after the whole file is read, so the constant may stand before or after the planes. The
    // angles do not scale.
    for (auto& p : set.planes) {
        p.u1_mod *= opt.camera_constant;
        p.u2_mod *= opt.camera_constant;
        // Positive lengths can still overflow to infinity or underflow to zero in the product, so
        // they are tested again.
        if (!std::isfinite(p.u1_mod) || !std::isfinite(p.u2_mod) || !(p.u1_mod > 0.0f) || !(p.u2_mod > 0.0f))
            return Failure("Plane lengths must be positive and finite after the camera constant in " + file, file);
        p.active = true;
    }
    const std::size_t n = set.planes.size();
    // Indices are sorted instead of planes, so that each label can follow its plane.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return set.planes[a].u1_mod < set.planes[b].u1_mod; });
    // Counts the leading planes whose neighbours agree in u1 within 0.00001. Only this group is
    // reordered by u2: with u1 of 0.2, 0.2, 0.3 and 0.3 the run is 2, and the last two keep their
    // file order. An empty set gives 0, which keeps the range below valid.
    std::size_t run = n == 0 ? 0 : 1;
    while (run < n && std::fabs(set.planes[order[run]].u1_mod - set.planes[order[run - 1]].u1_mod) < 0.00001f) ++run;
    std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(run),
                     [&](std::size_t a, std::size_t b) { return set.planes[a].u2_mod < set.planes[b].u2_mod; });
    ED_Plane_Set sorted;
    sorted.options = opt;
    for (std::size_t k : order) {
        sorted.planes.push_back(set.planes[k]);
        sorted.labels.push_back(set.labels[k]);
    }
    // One zero axis for each plane keeps this list the same length as the planes.
    sorted.zone_axes.assign(n, Vec3i{});
    set = std::move(sorted);
    return {};
}

// Prints the lengths as the set holds them, which after Read_Input_ED means scaled by the camera
// constant and in sorted order.
void Write_ED_Listing(const ED_Plane_Set& set, std::ostream& out) {
    out << " => List of processed Electron Diffraction reciprocal experimental planes\n";
    out << "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type\n";
    for (const auto& p : set.planes) {
        const auto r = Tessera::write_format("(4F13.4,10X,A1)", {p.u1_mod, p.u2_mod, p.angle_u1u2, p.ref_angle,
                                                                 std::string(1, p.cent_type)});
        for (const auto& rec : r.records) out << rec << '\n';
    }
}

} // namespace Orbika
