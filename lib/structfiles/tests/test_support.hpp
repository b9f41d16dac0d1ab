// Helpers of the structure-file tests: lines from a text, reading from memory, the full operator set of
// a group (every operator with every centring, translations folded).
#pragma once

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "structfiles/structure_files.hpp"

namespace sf_test {

using namespace TSML_Structure_Files;

// std::getline drops the newline and adds no line for one at the end, so "a\nb\n" gives two
// entries and an empty text gives none. Entry i is line i + 1 of the text.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) v.push_back(s);
    return v;
}

struct Read_Result {
    Cell_Type cell;
    SpaceGroup_Type group;
    Atom_List_Type atoms;
    bool error = false;
    std::string message;
    int line = 0;
};

// The text goes in through fl, with "memory" as the file name. The error state is shared by all
// reads, so it is copied at once: a round-trip test can then hold two results, each with its own
// error.
inline Read_Result read_text(const std::string& text, const char* mode, int phase = 1) {
    Read_Result r;
    File_Lines_Type fl;
    fl.Lines = split_lines(text);
    fl.Line_Count = static_cast<int>(fl.Lines.size());
    Read_Structure_File("memory", r.cell, r.group, r.atoms, mode, phase, nullptr, &fl);
    r.error = Err_Structfile.Err_Flag;
    r.message = Err_Structfile.message();
    r.line = Err_Structfile_Place.Line;
    return r;
}

inline Read_Result read_file(const std::string& path, const char* mode, int phase = 1) {
    Read_Result r;
    Read_Structure_File(path, r.cell, r.group, r.atoms, mode, phase);
    r.error = Err_Structfile.Err_Flag;
    r.message = Err_Structfile.message();
    r.line = Err_Structfile_Place.Line;
    return r;
}

using Op12 = std::array<double, 12>; // rotation row by row, then translation in [0,1)

// A group without centring vectors gets the zero vector, so its operators still come out once. A
// list that has vectors is used as it stands: 4 operators with 2 vectors give 8 entries.
inline std::vector<Op12> full_ops(const SpaceGroup_Type& g) {
    std::vector<Op12> all;
    auto cent = g.Centring_Vectors;
    if (cent.empty()) cent.push_back({0, 0, 0});
    for (auto& op : g.Ops)
        for (auto& c : cent) {
            Op12 o{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) o[static_cast<std::size_t>(3 * i + j)] = op.Rotation[i][j];
            for (int i = 0; i < 3; ++i) {
                double t = op.Translation[i] + c[i];
                t -= std::floor(t);
                // Rounding can leave a whole translation just under 1, as -1e-7 folds to
                // 0.9999999; that is the same translation as 0.
                if (t > 0.9995) t = 0;
                o[static_cast<std::size_t>(9 + i)] = t;
            }
            all.push_back(o);
        }
    return all;
}

inline bool same_op(const Op12& a, const Op12& b) {
    for (int i = 0; i < 9; ++i)
        if (a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)]) return false;
    for (int i = 9; i < 12; ++i) {
        // Translations match modulo 1: 0.0003 and 0.9994 differ by -0.9991, which is 0.0009 from
        // -1 and so within the tolerance.
        double d = a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)];
        if (std::fabs(d - std::round(d)) > 1e-3) return false;
    }
    return true;
}

// True when both lists hold the same operators (as sets).
inline bool same_op_set(const std::vector<Op12>& a, const std::vector<Op12>& b) {
    auto covered = [](const std::vector<Op12>& x, const std::vector<Op12>& y) {
        for (auto& p : x) {
            bool hit = false;
            for (auto& q : y) hit = hit || same_op(p, q);
            if (!hit) return false;
        }
        return true;
    };
    // Both directions are needed, since a subset is covered by the full list. Repeated operators
    // are not noticed.
    return covered(a, b) && covered(b, a);
}

} // namespace sf_test
