// Small pieces shared by the pattern-file writers of this folder: file stems of a pattern and of an
// anomalous pair, rows of fixed fields and the write of a finished list of lines to its own file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refine/output/result_file_support.hpp" // Rtrim_Text, Title_Without_Comm
#include "refine/state/engine_state.hpp"

namespace refine::pattern_text {

// The job code, then "_" and the pattern number when the run has more than one pattern.
std::string pattern_stem(const Engine_State& st, int p);

// The stem of the files of resonant pattern n against reference r: "<code>_<n><r>" while both are
// single digits and the run has at most 11 patterns (so the name is no pattern's .prf name), else
// "<code>_<n>_<r>".
std::string anomalous_stem(const Engine_State& st, int n, int r);

// Fields joined into lines of at most per_line fields each, with sep between fields of a line; an
// empty list still gives one empty line.
std::vector<std::string> rows(const std::vector<std::string>& fields, int per_line, std::string_view sep = {});

// An integer in Iw, or in a wider field with one leading blank when it does not fit (files the suite
// reads back free-format never hold asterisks).
std::string wide_I(long long v, int w);

// A Poisson count of the given mean (0 for a mean not above 0) from the run's generator. The library's
// draw approximates means from 30 to 500 by a normal deviate whose counts run 0.1 high at a mean of 50;
// here those means are drawn exactly, as the sum of product-method draws of means up to 25, and only
// means above 1000 take the normal approximation (mean + sqrt(mean) z, rounded).
int poisson_count(float mean);

// Writes the lines to the file (created or emptied). A file that cannot be opened or written stops the
// run with a message naming it; the files written before stay as they are.
void write_file(const Engine_State& st, const std::string& name, const std::vector<std::string>& lines);

// The lines on an open run unit.
void write_unit(int unit, const std::vector<std::string>& lines);

} // namespace refine::pattern_text
