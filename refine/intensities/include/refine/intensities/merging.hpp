// Merging of equivalent reflections: the averaging rule with its internal agreement factors, the
// data-reduction listing (.mrg), the merge of a list file in place and the merged intensities of a
// phase written as an integrated-intensity file that the reader takes back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

struct Merge_Item {
    int h = 0, k = 0, l = 0;
    float fo = 0.0f, sigma = 0.0f, s = 0.0f;
    float fc = 0.0f, phase = 0.0f;
    int ivk = 0, cod = 0;
};

struct Merge_Group {
    int ini = 0, fin = 0, neqv = 0;  // positions (1-based) in the sorted list
    std::vector<int> found;          // positions in the order they joined the group (first one first)
    float mean = 0.0f, sigma = 0.0f;
};

struct Merge_Outcome {
    std::vector<Merge_Item> sorted;  // the items by increasing s
    std::vector<Merge_Group> groups; // the unique reflections
    int n_equivalent = 0;
    float r_internal = 0.0f, r_weighted = 0.0f, mean_sigma = 0.0f;
};

using Merge_Rule = std::function<bool(const Merge_Item& x, const Merge_Item& u)>;

// Groups and averages the items: reflections within 1.0E-5 in s that satisfy the rule belong together.
Merge_Outcome Merge_Groups(std::vector<Merge_Item> items, const Merge_Rule& same);

// Merges the list file at path (records (3i4,5f14.6): h k l Fc phase Fo sigma s) with the equivalence
// of phase ph's space group, writes <code>.mrg and replaces the file by the unique reflections.
void Merge_Equivalents(Engine_State& st, const std::string& path, int ph);
// The same for a list file open on a unit of the run (the Fourier unit); the unit is reopened at its end.
void Merge_Equivalents(Engine_State& st, int unit, int ph);

// Averages the reflections of phase ph in pattern n with equal s and calculated value, writes
// <code>_<ph>_<n>.mrg and <code>_<ph>_<n>_merged.int; rf receives the RF after averaging.
void Write_Merged_Intensities(Engine_State& st, int n, int ph, float& rf);

} // namespace refine
