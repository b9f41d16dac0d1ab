// A reader of .prf files for the tests: the head counts, the excluded regions and the columns of the
// point and reflection lines, in either layout (fields split at the tabs).
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace prf_test {

struct Prf_Reflection {
    double pos = 0.0;
    int tick = 0, h = 0, k = 0, l = 0, ivk = 0, wave = 0;
};

struct Prf_Data {
    std::string title;
    int nph = 0, npts = 0, kind = 0;
    double lambda1 = 0, lambda2 = 0;
    std::vector<int> nref, nvk;
    std::vector<std::pair<double, double>> excluded;
    std::vector<double> x, yobs, ycal, diff, bkg;
    std::vector<Prf_Reflection> refl;
    bool combined = false;
};

inline std::vector<std::string> split_tabs(const std::string& s) {
    std::vector<std::string> f;
    std::size_t at = 0;
    for (;;) {
        const std::size_t t = s.find('\t', at);
        f.push_back(s.substr(at, t == std::string::npos ? std::string::npos : t - at));
        if (t == std::string::npos) return f;
        at = t + 1;
    }
}

inline Prf_Reflection reflection_from(const std::string& pos, const std::string& tick, const std::string& hkl,
                                      const std::string& tail) {
    Prf_Reflection r;
    r.pos = std::stod(pos);
    r.tick = std::stoi(tick);
    std::istringstream(hkl.substr(1, hkl.size() - 2)) >> r.h >> r.k >> r.l;
    std::istringstream(tail) >> r.ivk >> r.wave;
    return r;
}

// Fixed-column fields of width w from a line.
inline std::vector<int> int_fields(const std::string& s, int w) {
    std::vector<int> v;
    for (std::size_t at = 0; at + w <= s.size(); at += w) v.push_back(std::stoi(s.substr(at, w)));
    return v;
}

inline Prf_Data Read_Prf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    Prf_Data d;
    std::size_t i = 0;
    d.title = lines.at(i++);
    {
        const std::string& n = lines.at(i++);
        d.nph = std::stoi(n.substr(0, 3));
        d.npts = std::stoi(n.substr(3, 7));
        d.lambda1 = std::stod(n.substr(10, 12));
        d.lambda2 = std::stod(n.substr(22, 12));
        d.kind = std::stoi(n.substr(70, 5));
    }
    // Counts: the layout shows in the field width (I6 for +3, I5 for -3): 2p+1 fields on one line, or
    // 16 and 2(p-8)+1 on two.
    const int lines_needed = d.nph > 8 ? 2 : 1;
    std::string counts;
    for (int k = 0; k < lines_needed; ++k) counts += lines.at(i++);
    const int nfields = d.nph > 0 ? 2 * d.nph + 1 : 1;
    const int w = static_cast<int>(counts.size()) / nfields;
    d.combined = w == 5;
    const auto c = int_fields(counts, w);
    int nex = c.back();
    std::vector<int> first, second;
    // Field order: per line, the reflection counts then the vector counts.
    const int p1 = d.nph > 8 ? 8 : d.nph;
    for (int k = 0; k < p1; ++k) d.nref.push_back(c[k]);
    for (int k = 0; k < p1; ++k) d.nvk.push_back(c[p1 + k]);
    for (int k = 0; k < d.nph - 8; ++k) d.nref.push_back(c[16 + k]);
    for (int k = 0; k < d.nph - 8; ++k) d.nvk.push_back(c[16 + (d.nph - 8) + k]);
    // Vector lines (30 columns) until the excluded regions (28 columns) and the header.
    while (i < lines.size() && lines[i].size() == 30) ++i;
    for (int k = 0; k < nex; ++k) {
        const std::string& e = lines.at(i++);
        d.excluded.emplace_back(std::stod(e.substr(0, 14)), std::stod(e.substr(14, 14)));
    }
    if (i < lines.size() && lines[i].find("Yobs") != std::string::npos) ++i;
    for (; i < lines.size(); ++i) {
        const auto f = split_tabs(lines[i]);
        if (f.size() == 5 || f.size() == 9) {
            d.x.push_back(std::stod(f[0]));
            d.yobs.push_back(std::stod(f[1]));
            d.ycal.push_back(std::stod(f[2]));
            d.diff.push_back(std::stod(f[3]));
            d.bkg.push_back(std::stod(f[4]));
            if (f.size() == 9) d.refl.push_back(reflection_from(f[5], f[6], f[7], f[8]));
        } else if (f.size() == 8) {
            d.refl.push_back(reflection_from(f[0], f[5], f[6], f[7]));
        }
    }
    return d;
}

} // namespace prf_test
