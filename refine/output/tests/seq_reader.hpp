// A reader of .seq files with the plotting program's rules: blocks begin at lines whose first seven
// non-blank characters are "NEW_REF" in any case; in each block NUMPAR, N_PATT and NPHASE carry exactly
// one number, offset 4 has at least three words (file order, temperature), offset 5 is GLOBAL_CHI_2 and
// its value, then three lines per phase and one per parameter of exactly four words whose third and
// fourth words are numbers. Words are blank-separated, a double-quoted item counting as one.
#pragma once

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace seq_tests {

struct Seq_Quantity {
    int number = 0;
    std::string name;
    double value = 0, sigma = 0;
};

struct Seq_Block {
    std::string title;
    int numpar = 0, npatt = 0, nphase = 0;
    double order = 0, temperature = 0, chi2 = 0;
    std::vector<Seq_Quantity> phases, params;
};

struct Seq_File {
    std::vector<Seq_Block> blocks;
    std::string error; // empty when every block reads
};

inline std::vector<std::string> seq_words(const std::string& line) {
    std::vector<std::string> w;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const std::size_t e = line.find('"', i + 1);
            w.push_back(line.substr(i + 1, (e == std::string::npos ? line.size() : e) - i - 1));
            i = e == std::string::npos ? line.size() : e + 1;
        } else {
            const std::size_t e = std::min(line.find(' ', i), line.size());
            w.push_back(line.substr(i, e - i));
            i = e;
        }
    }
    return w;
}

inline bool seq_number(const std::string& w, double& v) {
    if (w.empty()) return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size();
}

inline bool block_start(const std::string& line) {
    std::string t;
    for (char c : line)
        if (c != ' ' && t.size() < 7) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t == "NEW_REF";
}

inline Seq_File Read_Seq(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    Seq_File f;
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (block_start(lines[i])) starts.push_back(i);
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::size_t s = starts[b], e = b + 1 < starts.size() ? starts[b + 1] : lines.size();
        auto fail = [&](const std::string& why) {
            f.error = "block " + std::to_string(b + 1) + ": " + why;
            return f;
        };
        auto line = [&](std::size_t off) { return s + off < e ? lines[s + off] : std::string(); };
        Seq_Block k;
        const std::string& t = lines[s];
        const std::size_t at = t.find("NEW_REFINEMENT");
        k.title = at == std::string::npos ? t : t.substr(at + 14);
        k.title.erase(0, std::min(k.title.find_first_not_of(' '), k.title.size()));
        int* counts[] = {&k.numpar, &k.npatt, &k.nphase};
        const char* keys[] = {"NUMPAR", "N_PATT", "NPHASE"};
        for (int c = 0; c < 3; ++c) {
            const auto w = seq_words(line(std::size_t(c + 1)));
            double v = 0;
            if (w.size() != 2 || w[0] != keys[c] || !seq_number(w[1], v)) return fail(keys[c]);
            *counts[c] = int(v);
        }
        const auto pv = seq_words(line(4));
        if (pv.size() < 3 || !seq_number(pv[1], k.order) || !seq_number(pv[2], k.temperature))
            return fail("PARVAL");
        const auto gc = seq_words(line(5));
        if (gc.size() < 2 || gc[0] != "GLOBAL_CHI_2" || !seq_number(gc[1], k.chi2))
            return fail("GLOBAL_CHI_2");
        for (int i = 0; i < 3 * k.nphase + k.numpar; ++i) {
            const auto w = seq_words(line(std::size_t(6 + i)));
            Seq_Quantity q;
            double n = 0;
            if (w.size() != 4 || !seq_number(w[0], n) || !seq_number(w[2], q.value) ||
                !seq_number(w[3], q.sigma))
                return fail("line " + std::to_string(6 + i) + ": " + line(std::size_t(6 + i)));
            q.number = int(n);
            q.name = w[1];
            (i < 3 * k.nphase ? k.phases : k.params).push_back(q);
        }
        f.blocks.push_back(k);
    }
    return f;
}

} // namespace seq_tests
