// Moment, coordinate, range and text routines shared by the result writers.
#include "refine/output/output_routines.hpp"

#include "math/trigonometry.hpp"

namespace refine {

namespace {

// Angles are in degrees, theta from z and phi from x in the xy plane: M = 2, phi = 0, theta = 90
// gives (2, 0, 0) within rounding.
Out_Vec3 cartesian_moment(float M, float phi, float theta) {
    using TSML_Maths::Cos_Deg, TSML_Maths::Sin_Deg;
    const float st = Sin_Deg(theta);
    return {M * st * Cos_Deg(phi), M * st * Sin_Deg(phi), M * Cos_Deg(theta)};
}

} // namespace

// Both ends count as inside. A NaN, or low above high, gives false.
bool Value_In_Range(float x, float low, float high) { return low <= x && x <= high; }

// Resolves the moment along oblique a and b, with x along a and c normal to both. M = 2, phi =
// 120, theta = 90 and gamma = 120 gives (0, 2, 0), a moment wholly along b. The sine of gamma
// divides, so gamma must not be 0 or 180.
Out_Vec3 Spherical_To_Axes_Moment(float M, float phi, float theta, float gamma) {
    using TSML_Maths::Cos_Deg, TSML_Maths::Sin_Deg;
    const Out_Vec3 c = cartesian_moment(M, phi, theta);
    const float sg = Sin_Deg(gamma), cg = Cos_Deg(gamma);
    return {c[0] - c[1] * cg / sg, c[1] / sg, c[2]};
}

// f scales each component after the matrix product, one factor per row of A.
Out_Vec3 Spherical_Moment_To_Crystal(float M, float phi, float theta, const Out_Mat3& A, const Out_Vec3& f) {
    const Out_Vec3 c = cartesian_moment(M, phi, theta);
    Out_Vec3 m{};
    for (int i = 0; i < 3; ++i) m[i] = f[i] * (A[i][0] * c[0] + A[i][1] * c[1] + A[i][2] * c[2]);
    return m;
}

Out_Vec3 Rotate_And_Translate(const Out_Mat3& A, const Out_Vec3& v, const Out_Vec3& t, int n) {
    Out_Vec3 w{};
    const float rn = static_cast<float>(n);
    for (int i = 0; i < 3; ++i) w[i] = A[i][0] * v[0] + A[i][1] * v[1] + A[i][2] * v[2] + rn * t[i];
    return w;
}

// Multiplies by the transpose of A, which is the inverse when A is a pure rotation. The difference
// is copied to d first, since v is overwritten while the sums still need it.
void To_Local_Frame(const Out_Mat3& A, const Out_Vec3& o, Out_Vec3& v) {
    const Out_Vec3 d{v[0] - o[0], v[1] - o[1], v[2] - o[2]};
    for (int j = 0; j < 3; ++j) v[j] = A[0][j] * d[0] + A[1][j] * d[1] + A[2][j] * d[2];
}

// Works like a fixed-length Fortran string: the length never changes. Replacing the comma in "a, b
// " by ";;" gives "a;; b ", with one trailing blank pushed out.
void Replace_All_Substrings(std::string& text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return;
    const std::size_t length = text.size();
    // Trailing blanks of the search take part in the match but are not removed from the text.
    const std::size_t c = search.find_last_not_of(' ') + 1; // 0 for an all-blank search
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find(search, from);
        const std::size_t last = text.find_last_not_of(' ');
        // A match that begins in the trailing padding ends the work, so a blank search does not
        // fill the padding.
        if (at == std::string::npos || last == std::string::npos || at > last) return;
        std::string next = text.substr(0, at);
        next += replacement;
        next += text.substr(at + c);
        next.resize(length, ' ');
        text = std::move(next);
        // Resume after the inserted text; replacing nothing by nothing would not move on.
        if (replacement.empty() && c == 0) return;
        from = at + replacement.size();
    }
}

} // namespace refine
