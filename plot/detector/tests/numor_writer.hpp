// Writes single-crystal numors in the block format the numor module reads (RK7, RK8 and RL2 layouts), from
// values the tests choose: separator lines of ten equal letters, a count line of 10 I8, then F16.8 and I8
// data lines. Times go in milliseconds and scanned angles in millidegrees, as the instruments write them.
#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "numors/numor_records.hpp"

namespace Detector_Test {

struct Numor_Spec {
    std::string code = "RK7";            // RK7, RK8 or RL2
    int numor = 1;
    int frames = 3;
    int nx = 32, ny = 32;
    std::string scan = "omega";
    std::array<float, 3> hkl_min{0, 0, 0}, hkl_max{1, 1, 1};
    std::array<float, 4> angles{10, 20, 30, 40}; // phi, chi, omega, gamma
    std::array<std::array<float, 3>, 3> ub{{{0.1f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.1f}}};
    float wave = 1.2f;
    // scanned angle of a frame (degrees), for omega and phi scans
    std::function<float(int)> scanned = [](int f) { return 30.0f + 0.1f * f; };
    // counts of pixel p (1-based, p = (row - 1) nx + column) in frame f
    std::function<int(int, int)> counts = [](int p, int f) { return (7 * f + 3 * p) % 1000; };
    int cells() const { return nx * ny; }
};

inline std::string count_line(std::vector<int> v) {
    v.resize(10, 0);
    std::string t;
    char b[16];
    for (int x : v) std::snprintf(b, sizeof b, "%8d", x), t += b;
    return t;
}

inline void f_block(std::vector<std::string>& l, const std::vector<double>& v) {
    l.push_back(std::string(80, 'F'));
    l.push_back(count_line({static_cast<int>(v.size()), 0}));
    char b[32];
    for (std::size_t i = 0; i < v.size(); i += 5) {
        std::string t;
        for (std::size_t j = i; j < v.size() && j < i + 5; ++j) std::snprintf(b, sizeof b, "%16.8f", v[j]), t += b;
        l.push_back(t);
    }
}

inline void i_block(std::vector<std::string>& l, const std::vector<int>& v) {
    l.push_back(std::string(80, 'I'));
    l.push_back(count_line({static_cast<int>(v.size()), 0}));
    char b[16];
    for (std::size_t i = 0; i < v.size(); i += 10) {
        std::string t;
        for (std::size_t j = i; j < v.size() && j < i + 10; ++j) std::snprintf(b, sizeof b, "%8d", v[j]), t += b;
        l.push_back(t);
    }
}

inline void a_block(std::vector<std::string>& l, const std::string& text) {
    l.push_back(std::string(80, 'A'));
    l.push_back(count_line({static_cast<int>(text.size()), 0}));
    for (std::size_t i = 0; i < text.size(); i += 80) l.push_back(text.substr(i, 80));
}

inline int n_angles(const Numor_Spec& s) { return s.scan == "q-scan" ? 4 : 1; }

inline void write_numor(const std::string& path, const Numor_Spec& s) {
    std::vector<std::string> l;
    l.push_back(std::string(80, 'R'));
    l.push_back(count_line({s.numor}));
    a_block(l, (s.code + "    ").substr(0, 4) + "userlocal120-DEC-26 02:48:00");
    std::string title = s.code + " test numor";
    title.resize(72, ' ');
    std::string scan = s.scan;
    scan.resize(8, ' ');
    a_block(l, title + scan);
    const bool rl2 = s.code == "RL2";
    if (!rl2) {
        l.push_back(std::string(80, 'S'));
        l.push_back(count_line({1}));
    }
    std::vector<int> ints(31, 0);
    ints[1] = 2, ints[3] = 1, ints[4] = n_angles(s), ints[6] = s.frames, ints[8] = 3, ints[23] = s.cells();
    i_block(l, ints);
    std::vector<double> reals(50, 0.0);
    for (int k = 0; k < 3; ++k) reals[k] = s.hkl_min[k], reals[21 + k] = s.hkl_max[k];
    for (int k = 0; k < 4; ++k) reals[3 + k] = s.angles[k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) reals[8 + 3 * i + j] = s.ub[i][j];
    reals[17] = s.wave;
    f_block(l, reals);
    for (int f = 1; f <= s.frames; ++f) {
        if (rl2) {
            l.push_back(std::string(80, 'S'));
            l.push_back(count_line({f}));
        }
        std::vector<int> c(static_cast<std::size_t>(s.cells()));
        long long total = 0;
        for (int p = 1; p <= s.cells(); ++p) total += c[static_cast<std::size_t>(p - 1)] = s.counts(p, f);
        std::vector<double> v{1000.0 * f, 5000.0 + f, double(total)};
        if (s.scan == "q-scan")
            for (int a = 0; a < 4; ++a) v.push_back(1000.0 * (s.angles[3 - a] + 0.1 * f));
        else
            v.push_back(1000.0 * s.scanned(f));
        f_block(l, v);
        i_block(l, c);
    }
    std::ofstream o(path);
    for (const auto& x : l) o << x << '\n';
    if (!rl2) o << "\n\n";
}

// The same numor as a record, without a file (the geometry tests).
inline TSML_Numors::Numor_SXTAL_Type make_record(const Numor_Spec& s) {
    TSML_Numors::Numor_SXTAL_Type n;
    n.Numor = s.numor;
    n.Scan_Type = s.scan;
    n.Hkl_Min = s.hkl_min;
    n.Hkl_Max = s.hkl_max;
    for (int k = 0; k < 4; ++k) n.Angles[static_cast<std::size_t>(k)] = s.angles[static_cast<std::size_t>(k)];
    n.UB = s.ub;
    n.Wavelength = s.wave;
    n.N_Frames = s.frames;
    n.N_Cells = s.cells();
    n.N_Angles = n_angles(s);
    n.Counts.allocate(s.cells(), s.frames);
    n.Point_Params.allocate(3 + n.N_Angles, s.frames);
    for (int f = 1; f <= s.frames; ++f) {
        double total = 0;
        for (int p = 1; p <= s.cells(); ++p) total += n.Counts(p, f) = static_cast<float>(s.counts(p, f));
        n.Point_Params(1, f) = float(f), n.Point_Params(2, f) = 5000.0f + f, n.Point_Params(3, f) = float(total);
        if (s.scan == "q-scan")
            for (int a = 0; a < 4; ++a) n.Point_Params(4 + a, f) = s.angles[static_cast<std::size_t>(3 - a)] + 0.1f * f;
        else
            n.Point_Params(4, f) = s.scanned(f);
    }
    return n;
}

} // namespace Detector_Test
