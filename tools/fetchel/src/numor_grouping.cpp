// Numor selection and grouping of a run.
#include "fetchel/numor_grouping.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "math/fortran_format.hpp"

namespace Fetchel {

using Tessera::fmt_F;
using Tessera::fmt_I;

// Expands the requested numor blocks into one ascending list, builds the file name of a numor, and
// assigns the numors read to groups. Selection comes before reading and grouping after it, so
// grouping sees only the numors that could be read. Group numbers count from 1, and 0 marks a
// numor that no group took.
std::vector<int> Selected_Numors(const Retrieval_Settings& s) {
    std::vector<int> out;
    if (s.n_blocks < 1 || s.step < 1) return out;
    int lo = s.first_numor[0], hi = s.last_numor[0];
    for (int b = 1; b < s.n_blocks; ++b) {
        lo = std::min(lo, s.first_numor[std::size_t(b)]);
        hi = std::max(hi, s.last_numor[std::size_t(b)]);
    }
    // The step counts from the lowest block start, not from the start of each block: blocks
    // 100-104 and 111-115 with step 2 give 100, 102, 104, 112, 114. The wider counter keeps the
    // last addition from overflowing when hi is near the largest int.
    for (long long u = lo; u <= hi; u += s.step) {
        bool inside = false;
        for (int b = 0; b < s.n_blocks; ++b)
            inside = inside || (s.first_numor[std::size_t(b)] <= u && u <= s.last_numor[std::size_t(b)]);
        // The range is walked once, so a numor covered by two overlapping blocks is listed once.
        if (!inside) continue;
        // the help's rule: the multiples of the divisor are skipped
        if (s.skip && s.skip_divisor > 0 && u % s.skip_divisor == 0) continue;
        out.push_back(int(u));
    }
    return out;
}

std::string Numor_File_Name(const std::string& directory, int numor) {
    return directory + fmt_I(numor, 6, 6);
}

Numor_Groups Group_Numors(const Retrieval_Settings& s, const std::vector<int>& numors,
                          const std::vector<float>& temperature, std::ostream& log) {
    Numor_Groups g;
    // The shorter list sets the count, so neither is indexed past its end.
    const int k = int(std::min(numors.size(), temperature.size()));
    g.group.assign(std::size_t(k), 0);
    g.kept_temperature.assign(std::size_t(k), 0.0f);
    if (!s.add) {
        for (int i = 0; i < k; ++i) g.group[std::size_t(i)] = i + 1;
        g.files = k;
    } else if (s.numors_per_file >= 1) {
        const int n = s.numors_per_file;
        // With 10 numors and n = 4 the groups are 1,1,1,1,2,2,2,2,3,3, files is (10 + 3) / 4 = 3
        // and left_over is 2.
        for (int i = 0; i < k; ++i) g.group[std::size_t(i)] = i / n + 1;
        // The numors after the last whole group make a file of their own: measured data are not dropped.
        g.files = (k + n - 1) / n;
        g.left_over = k % n;
        log << " => Number of files to be created by adding: " << fmt_I(n, 6) << " numors at a time:"
            << fmt_I(g.files, 6) << '\n';
        if (g.left_over > 0)
            log << " => Warning: the last file adds only the last " << g.left_over << " numors\n";
    } else if (s.dT <= 0.0f) {
        for (int i = 0; i < k; ++i) g.group[std::size_t(i)] = 1;
        g.files = k > 0 ? 1 : 0;
        log << " => All Numors have been added in a single file\n";
    } else if (k > 0) {
        const float dT = s.dT;
        const float tmin = *std::min_element(temperature.begin(), temperature.begin() + k);
        const float tmax = *std::max_element(temperature.begin(), temperature.begin() + k);
        log << "\n => Adding numors by dT range: " << fmt_F(dT, 8, 4) << " K\n\n";
        // Windows of half-width dT are centred at tmin, tmin + 2 dT and so on, until they have
        // passed tmax. For 10.0, 10.5, 12.3 and 15.8 K with dT = 1 the centres are 10, 12, 14 and
        // 16, and the groups come out as 1, 1, 2, 3.
        const float ttop = tmax + 2.0f * dT;
        float c = tmin;
        int n = 1;
        while (ttop > c + dT) {
            bool took = false;
            for (int i = 0; i < k; ++i) {
                const float t = temperature[std::size_t(i)];
                // The comparison is strict: with centres 10 and 12 and dT = 1, exactly 11.0 K
                // belongs to neither window and keeps group 0, which unassigned reports below.
                if (std::fabs(t - c) < dT) {
                    g.group[std::size_t(i)] = n;
                    g.kept_temperature[std::size_t(i)] = t;
                    took = true;
                }
            }
            c += 2.0f * dT;
            // An empty window uses up no number, so the group numbers have no gaps.
            if (took) ++n;
        }
        g.files = n - 1;
        for (int i = 0; i < k; ++i)
            log << "      Numor: " << fmt_I(numors[std::size_t(i)], 6, 6) << "  Interval: " << fmt_I(g.group[std::size_t(i)], 5)
                << " Temperature(K): " << fmt_F(g.kept_temperature[std::size_t(i)], 8, 3) << '\n';
        g.unassigned = std::find(g.group.begin(), g.group.end(), 0) != g.group.end();
    }
    return g;
}

} // namespace Fetchel
