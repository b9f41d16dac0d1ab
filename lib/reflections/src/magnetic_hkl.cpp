// Magnetic reflections. The magnetic group record is read as a type only: everything computed on it
// (absences, equivalence, multiplicity) is done here or in hkl_tests.
#include "reflections/magnetic_hkl.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/sorting.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"

namespace TSML_Hkl_Tools {

namespace {

// nint of cos(2 pi x), the cosine in double and rounded through single precision.
int cos_sign(float x) {
    const float c = static_cast<float>(std::cos(2.0 * 3.141592653589793 * static_cast<double>(x)));
    // Whole phases give 1, a half gives -1 and a quarter gives 0.
    return static_cast<int>(std::lround(c));
}

float dot(const Hkl3& h, const Vec3f& t) {
    return t[0] * static_cast<float>(h[0]) + t[1] * static_cast<float>(h[1]) + t[2] * static_cast<float>(h[2]);
}

} // namespace

// Decides whether symmetry cancels the magnetic contribution to h. Types 1 and 3 sum over the
// operators, type 4 looks at the anti-centring translations, and type 2 is absent for every h. An
// unrecognised type is reported as not absent.
bool Refl_Magnetic_Absent(const Hkl3& h, const Magnetic_Space_Group_Type& group) {
    switch (group.magnetic_type) {
    case 1:
    case 3: {
        const int n = std::min(group.multiplicity, static_cast<int>(std::min(group.ops.size(), group.mag_ops.size())));
        if (group.multiplicity <= 0) return true;
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            const auto& op = group.ops[static_cast<std::size_t>(i)];
            if (Refl_Times_Matrix(h, op.Rotation) != h) continue;
            const auto& m = group.mag_ops[static_cast<std::size_t>(i)].moment_rot;
            // Each operator that keeps h adds the trace of its moment matrix, signed by its phase.
            // An identity matrix with phase 0 adds 3, and one with phase 1/2 takes 3 away, so
            // those two alone sum to 0 and the reflection is absent.
            sum += cos_sign(dot(h, op.Translation)) * (m[0][0] + m[1][1] + m[2][2]);
        }
        return sum == 0;
    }
    case 2: return true;
    case 4: {
        const int n = std::min(group.num_anticentring, static_cast<int>(group.anticentring_vectors.size()));
        if (group.num_anticentring <= 0) return true;
        // An anti-centring translation reverses the moment, so the contributions add up only where
        // the phase reverses sign as well. With (0,0,1/2), (0,0,1) gives -1 and is present, while
        // (0,0,2) gives 1 and is absent.
        for (int i = 0; i < n; ++i)
            if (cos_sign(dot(h, group.anticentring_vectors[static_cast<std::size_t>(i)])) == -1) return false;
        return true;
    }
    default: return false;
    }
}

// Collects the indices up to smax over both signs, sorts them by s, gathers equivalents into
// classes and keeps one representative of each class that has a nuclear or magnetic contribution.
void Refl_Magnetic_Unique(const Cell_Type& cell, const Magnetic_Space_Group_Type& group, float smax, int& count,
                          std::vector<Hkl_Type>& reflections) {
    reflections.clear();
    count = 0;
    const auto mx = Refl_Index_Maxima(cell, smax);
    const bool centring_test = group.num_centring >= 2 && group.centring_vectors.size() >= 2;
    const Vec3f c2 = centring_test ? group.centring_vectors[1] : Vec3f{};
    std::vector<Hkl3> hs;
    std::vector<float> ss;
    for (int h = -mx[0]; h <= mx[0]; ++h)
        for (int k = -mx[1]; k <= mx[1]; ++k)
            for (int l = -mx[2]; l <= mx[2]; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const Hkl3 t{h, k, l};
                const float s = Refl_Sin_Theta_Lambda(t, cell);
                // The negated form also drops an index whose s is NaN.
                if (!(s <= smax)) continue;
                // An odd value means a half-integer phase with the centring vector. For
                // (1/2,1/2,1/2), (1,0,0) gives 1 and is dropped, while (1,1,0) gives 2 and stays.
                if (centring_test && std::lround(2.0f * dot(t, c2)) % 2 != 0) continue;
                hs.push_back(t);
                ss.push_back(s);
            }
    const int n = static_cast<int>(hs.size());
    if (n == 0) return;
    std::vector<int> p(hs.size());
    TSML_Maths::SORT(std::span<const float>(ss), n, std::span<int>(p));
    std::vector<Hkl3> sh(hs.size());
    std::vector<float> s(hs.size());
    for (int i = 0; i < n; ++i) {
        // The permutation from SORT is 1-based, hence the -1. Indices and s values must be
        // reordered with the same p to stay paired.
        sh[std::size_t(i)] = hs[std::size_t(p[std::size_t(i)] - 1)];
        s[std::size_t(i)] = ss[std::size_t(p[std::size_t(i)] - 1)];
    }
    // Classes: an entry opens one and draws in the equivalents inside its s window.
    std::vector<int> label(hs.size(), -1);
    // Inclusive bounds into the sorted arrays. Classes with nearly equal s can interleave, so a
    // range may contain members of others and label has to be checked.
    struct Class_Range {
        int first, last;
    };
    std::vector<Class_Range> classes;
    for (int i = 0; i < n; ++i) {
        if (label[std::size_t(i)] >= 0) continue;
        const int c = static_cast<int>(classes.size());
        label[std::size_t(i)] = c;
        classes.push_back({i, i});
        // Equivalent reflections share the same s, so only a narrow window is searched. Sorting
        // lets the scan stop at the first entry outside it.
        for (int j = i + 1; j < n && std::fabs(s[std::size_t(j)] - s[std::size_t(i)]) <= 1.0E-6f; ++j) {
            if (label[std::size_t(j)] >= 0) continue;
            if (Refl_Equivalent_Mag(sh[std::size_t(i)], sh[std::size_t(j)], group)) {
                label[std::size_t(j)] = c;
                classes.back().last = j;
            }
        }
    }
    for (int c = 0; c < static_cast<int>(classes.size()); ++c) {
        int best = -1, best_pos = -1;
        for (int i = classes[std::size_t(c)].first; i <= classes[std::size_t(c)].last; ++i) {
            if (label[std::size_t(i)] != c) continue;
            const Hkl3& h = sh[std::size_t(i)];
            const int pos = (h[0] > 0) + (h[1] > 0) + (h[2] > 0);
            // The member with the most positive indices wins, and the strict comparison keeps the
            // earliest on a tie. Starting from -1 guarantees that the first member is accepted, so
            // best is a valid index afterwards.
            if (pos > best_pos) {
                best_pos = pos;
                best = i;
            }
        }
        Hkl3 h = sh[std::size_t(best)];
        // Changing sign stays within the class, because Refl_Equivalent_Mag treats h and -h as
        // equivalent, and s does not change.
        if (h[0] < 0) h = {-h[0], -h[1], -h[2]};
        const bool extinct = Refl_Is_Absent_Mag(h, group);
        const bool absent = Refl_Magnetic_Absent(h, group);
        if (extinct && absent) continue;
        Hkl_Type r{};
        r.Hkl = h;
        r.Mult = Refl_Multiplicity_Mag(h, group);
        r.S = s[std::size_t(best)];
        // Reflections with neither contribution were skipped above, so 1 means magnetic only, 0
        // nuclear only and 2 both.
        r.Mag_Code = extinct ? 1 : (absent ? 0 : 2);
        reflections.push_back(r);
    }
    count = static_cast<int>(reflections.size());
}

} // namespace TSML_Hkl_Tools
