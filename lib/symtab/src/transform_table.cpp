// Present/absent state of the setting-transformation table and its record accessor; the records are
// constants (transform_data.cpp).
#include "symtab/transform_table.hpp"

#include <array>
#include <atomic>
#include <cassert>

#include "table_data.hpp"

namespace TSML_Group_Tables {

namespace {
// Only a flag: the rows are constants, so a read never races an Init or a Free.
std::atomic<bool> transform_present{false};

const Group_Transform_Record blank_record{};

// Records as views of the constant texts, built once.
const std::array<Group_Transform_Record, Num_Transforms>& records() {
    static const std::array<Group_Transform_Record, Num_Transforms> r = [] {
        std::array<Group_Transform_Record, Num_Transforms> a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i].text = detail::Transform_Data[i];
        return a;
    }();
    return r;
}
} // namespace

std::string_view Group_Transform_Record::field(std::string_view code) const {
    if (code == "ML") return ML_Transform();
    if (code == "KO") return KO_Transform();
    if (code == "BC") return BC_Transform();
    if (code == "ZA") return ZA_Transform();
    return {};
}

void Init_Transform_Table() { transform_present = true; }
void Free_Transform_Table() { transform_present = false; }
bool Transform_Table_Present() { return transform_present; }

const Group_Transform_Record& transform_record(int n) {
    assert(transform_present && "transformation table read before Init_Transform_Table");
    if (n < 1 || n > Num_Transforms) return blank_record;
    return records()[static_cast<std::size_t>(n - 1)];
}

} // namespace TSML_Group_Tables
