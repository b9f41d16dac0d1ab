// Parameters that belong to no atom (scale factors, cell, damping, size ...), kept by the calling
// program in one list; entry i is Params[i-1] and its number is the owner of a parameter it starts.
#pragma once

#include <vector>

#include "math/fixed_text.hpp"

namespace TSML_Code_Parser {

struct NonAtomic_Param {
    float Value = 0.0f;
    float Sigma = 0.0f;
    int Code = 0;
    float Multiplier = 0.0f;
    Tessera::FixedText<20> Name;
};

// Every loop runs to NonAtomic_Count: Count limited to the entries that exist.
struct NonAtomic_Param_List {
    int Count = 0;
    std::vector<NonAtomic_Param> Params;
};

inline int NonAtomic_Count(const NonAtomic_Param_List& list) {
    const int n = static_cast<int>(list.Params.size());
    return list.Count < 0 ? 0 : (list.Count < n ? list.Count : n);
}

} // namespace TSML_Code_Parser
