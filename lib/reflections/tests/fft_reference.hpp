// Reader of the numpy reference transforms in data/profiles_fft_numpy.txt.
#pragma once

#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Holds one reference transform and reads such cases from a text file for the FFT tests. The
// reader returns the cases of one kind in file order, and max_relative_error then compares a
// computed result with their expected values. Inputs are kept in float, as the transforms take
// them, and expected values in double.
struct Fft_Reference_Case {
    std::string kind;
    std::vector<int> shape, dims;
    std::vector<std::complex<float>> input;
    std::vector<std::complex<double>> expected;
};

// A file that cannot be opened yields an empty vector, not an error, so callers check the number
// of cases first.
inline std::vector<Fft_Reference_Case> read_fft_reference(const std::string& kind) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/profiles_fft_numpy.txt");
    std::vector<Fft_Reference_Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) != 0) continue;
        // After the kind come rank, extents, number of dimensions and the dimensions: "2 3 4 1 2"
        // gives shape {3, 4}, 12 values and dims {2}.
        std::istringstream head(line.substr(5));
        Fft_Reference_Case c;
        int rank = 0, nd = 0;
        head >> c.kind >> rank;
        c.shape.resize(rank);
        std::size_t n = 1;
        for (int& e : c.shape) {
            head >> e;
            n *= static_cast<std::size_t>(e);
        }
        head >> nd;
        c.dims.resize(nd);
        for (int& d : c.dims) head >> d;
        for (std::size_t i = 0; i < n; ++i) {
            float re, im;
            in >> re >> im;
            c.input.emplace_back(re, im);
        }
        for (std::size_t i = 0; i < n; ++i) {
            double re, im;
            in >> re >> im;
            c.expected.emplace_back(re, im);
        }
        if (c.kind == kind) cases.push_back(std::move(c));
    }
    return cases;
}

// Largest deviation relative to the largest expected magnitude.
template <class V>
double max_relative_error(const V& got, const std::vector<std::complex<double>>& expected) {
    double scale = 0.0, worst = 0.0;
    for (const auto& e : expected) scale = std::max(scale, std::abs(e));
    for (std::size_t i = 0; i < expected.size(); ++i)
        worst = std::max(worst, std::abs(std::complex<double>(got[i]) - expected[i]));
    return scale > 0 ? worst / scale : worst;
}
