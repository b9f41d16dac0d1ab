// Which numors a run reads and how the numors read are grouped into output files: one per numor,
// blocks of n, temperature intervals, or all in one.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fetchel/retrieval_settings.hpp"

namespace Fetchel {

// The candidates lo, lo + step, ... hi that lie in a block, in ascending order, without the multiples of
// the skip divisor when the skip flag is set.
std::vector<int> Selected_Numors(const Retrieval_Settings& s);

// The data directory followed by the numor in six digits.
std::string Numor_File_Name(const std::string& directory, int numor);

struct Numor_Groups {
    std::vector<int> group;            // 1.. per numor read; 0 for one that no interval took
    std::vector<float> kept_temperature;
    int files = 0;
    int left_over = 0;                 // -add N n: numors of the last file when it is not full
    bool unassigned = false;           // -add T: some numor fell in no interval
};

// Groups k numors read (their numbers and sample temperatures); the log lines of the rule go to log.
Numor_Groups Group_Numors(const Retrieval_Settings& s, const std::vector<int>& numors,
                          const std::vector<float>& sample_temperature, std::ostream& log);

} // namespace Fetchel
