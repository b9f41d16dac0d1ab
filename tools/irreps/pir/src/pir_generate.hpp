// The generator of PIR_data.txt: the physically irreducible representations of the 230 groups, in the
// setting the library builds from each group's number, written in the reader's layout.
// At the zone centre (label GM) the representations of the point group in real form, built from the
// vector representation, the quadratic-form representation of the cubic groups and the one-dimensional
// characters; elsewhere those induced from the small representations of each k-type, every entry one of
// the constants.
#pragma once

#include <string>
#include <vector>

#include "pir_data.hpp"

namespace pir {

// One record before it is written: the operators of the group (W with a common denominator) and one
// matrix per operator, row after row.
struct Pir_Gen_Record {
    int group = 0;
    std::string label;
    int dim = 0, type = 1, star_arms = 1, nk = 1;
    std::vector<std::array<int, 16>> kvectors;  // Nk entries of the 16-integer form
    std::vector<Op_Matrix> ops;
    std::vector<std::array<long long, 4>> shifts;  // per operator, only for k-vectors with parameters
    std::vector<std::vector<double>> matrices;  // per operator, dim x dim row after row
};

// The zone-centre records of group number (1..230), appended to out. A representation that needs a value
// outside the constants, or a point group whose representations cannot be completed, gives ok = false
// with the group and representation named.
Pir_Status pir_generate_zone_centre(int number, std::vector<Pir_Gen_Record>& out);

// What the k-types of the groups gave: the types found, those written, and those left out because no
// small representations or real basis could be built for them (none in the present data base); the
// left-out ones are listed as "group: k-vector: reason".
struct Pir_Gen_Stats {
    int k_types = 0, written = 0;
    std::vector<std::string> left_out;
};

// The records of the k-types other than the zone centre of group number: the Wyckoff positions of the
// symmorphic group with the group's reciprocal lattice and Laue class (points, lines, planes, general
// position), each with the representations induced over its star in real form.
Pir_Status pir_generate_k_types(int number, std::vector<Pir_Gen_Record>& out, Pir_Gen_Stats& stats);

// The data-base text of the records, numbered from 1 in order, with the three header lines.
std::string pir_generate_text(const std::vector<Pir_Gen_Record>& records);

// The whole data base: every group's records, each tested by the multiplication-table test after reading
// the text back; on success text holds the file. first/last group limit the run (tests use a few groups).
Pir_Status pir_generate_data_base(std::string& text, int first_group = 1, int last_group = 230,
                                  Pir_Gen_Stats* stats = nullptr);

}  // namespace pir
