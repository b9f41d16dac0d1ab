// Paths of the generator's fixtures (tools/numors/make_numor.py) and the values it was given.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Numor_Test {

inline std::string data(const std::string& name) { return std::string(TESSERA_TEST_DATA) + "/" + name; }

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Rows of numbers of a reference file, '#' lines skipped.
inline std::vector<std::vector<double>> read_rows(const std::string& path) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string l;
    while (std::getline(in, l)) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream ss(l);
        std::vector<double> r;
        double v;
        while (ss >> v) r.push_back(v);
        rows.push_back(r);
    }
    return rows;
}

// The generator's formulas (make_numor.py rk5_counts, rl3_counts).
inline int rk5_counts(double theta, int b, int c) {
    double a = theta + 15.0 * (b - 1) + 0.125 * (c - 1);
    return static_cast<int>(std::lround(2000.0 + 800.0 * std::sin(0.21 * a) + 300.0 * std::cos(0.05 * a * a / 10.0)));
}
inline int rl3_counts(int numor, int c) { return (numor % 7) * 3 + 50 + (c * 37) % 101; }

} // namespace Numor_Test
