// The expected groups of the 612 settings (built by cctbx.sgtbx, tests/data/build_groups_cctbx.txt) and
// the operator tokens the tests compare with: rotation rows as - 0 +, translation twelfths in [0,1).
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_rows.hpp"
#include "symmetry/sym_oper.hpp"

namespace symbuild_test {

struct Expected_Group {
    int row = 0;
    int number = 0;
    std::string hall;
    int order = 0;
    // Counts the origin as well, so the closure tests compare it with their number of centring
    // vectors plus one.
    int lattice_points = 0;
    bool centric = false;
    std::string point_group, laue;
    std::vector<std::string> centring; // twelfths tokens, "000" first
    // Compared element by element with sorted lists, and not sorted on loading, so the table
    // itself must hold them in std::sort order.
    std::vector<std::string> ops;      // sorted tokens
};

// The rows of a table under tests/data split at separator; blank lines and "#" comments skipped.
inline std::vector<std::vector<std::string>> Data_Rows(const std::string& name, char separator) {
    return tessera_test::Table_Rows(std::string(TESSERA_TEST_DATA) + "/" + name, separator);
}

inline const std::vector<Expected_Group>& Expected_Groups() {
    // Read once, at the first call; later calls share the same vector, so references into it stay
    // valid for the whole run.
    static const std::vector<Expected_Group> groups = [] {
        std::vector<Expected_Group> out;
        std::string item;
        for (const std::vector<std::string>& f : Data_Rows("build_groups_cctbx.txt", '|')) {
            // A row without exactly ten fields is left out without a message and moves later
            // groups down one index, which matters to tests that pick a group by position.
            if (f.size() != 10) continue;
            Expected_Group g;
            g.row = std::stoi(f[0]);
            g.number = std::stoi(f[1]);
            g.hall = f[2];
            g.order = std::stoi(f[3]);
            g.lattice_points = std::stoi(f[4]);
            g.centric = f[5] == "1";
            g.point_group = f[6];
            g.laue = f[7];
            std::stringstream c(f[8]), o(f[9]);
            while (c >> item) g.centring.push_back(item);
            while (o >> item) g.ops.push_back(item);
            out.push_back(g);
        }
        return out;
    }();
    return groups;
}

inline int twelfths(float x) {
    // Taking off the floor brings negatives into range, so -1/12 gives 11. The final remainder
    // catches values just under 1 that round up to 12 and must give 0.
    const double r = double(x) - std::floor(double(x));
    return int(std::lround(12.0 * r)) % 12;
}

inline std::string Op_Token(const TSML_Symmetry::Rot3& r, const TSML_Symmetry::Vec3f& t) {
    std::string s;
    for (const auto& row : r)
        for (int v : row) s += v < 0 ? (v == -1 ? '-' : '?') : v == 0 ? '0' : (v == 1 ? '+' : '?');
    for (float x : t) s += "0123456789ab"[twelfths(x)];
    return s;
}

// The whole group of reduced operators: inversion images (centre c: 2c - t), then the centring copies.
inline std::vector<std::string> Expand(const std::vector<TSML_Symmetry::Sym_Oper_Type>& reduced, int centric_code,
                                       const TSML_Symmetry::Vec3f& centre,
                                       const std::vector<TSML_Symmetry::Vec3f>& centring) {
    std::vector<TSML_Symmetry::Sym_Oper_Type> all = reduced;
    // Code 1 stands for a group without inversion; any other code doubles the list.
    if (centric_code != 1)
        for (const auto& op : reduced) {
            TSML_Symmetry::Sym_Oper_Type m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m.Rotation[i][j] = -op.Rotation[i][j];
            // Inversion through c sends Rx + t to -Rx + 2c - t; with c = 1/4 and t = 1/2 the new
            // translation is 0.
            for (int i = 0; i < 3; ++i) m.Translation[i] = 2 * centre[i] - op.Translation[i];
            all.push_back(m);
        }
    std::vector<std::string> tokens;
    // The centring list must include the null vector, or the uncentred operators themselves would
    // be missing. The sums may pass 1, as Op_Token reduces them.
    for (const auto& v : centring)
        for (const auto& op : all) {
            TSML_Symmetry::Vec3f t;
            for (int i = 0; i < 3; ++i) t[i] = op.Translation[i] + v[i];
            tokens.push_back(Op_Token(op.Rotation, t));
        }
    // Sorting makes the comparison independent of operator order; repeats are kept, so an operator
    // produced twice still shows as a difference.
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

// For lists that are already complete: nothing is added for inversion or centring.
inline std::vector<std::string> Sorted_Tokens(const std::vector<TSML_Symmetry::Sym_Oper_Type>& ops) {
    std::vector<std::string> tokens;
    for (const auto& op : ops) tokens.push_back(Op_Token(op.Rotation, op.Translation));
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

} // namespace symbuild_test
