// Building and releasing reflection lists, and the reset of the module's error state.
#include "reflections/hkl_records.hpp"

namespace TSML_Hkl_Tools {

void Reset_Refl_Error() { Err_Refl.reset(); }

void Allocate_Refl_Sf_List(Hkl_Sf_List_Type& list, std::optional<int> n) {
    list = Hkl_Sf_List_Type{};
    if (!n) return;
    list.Count = *n;
    if (*n <= 0) return;
    list.Reflections.assign(static_cast<std::size_t>(*n), Hkl_Sf_Type{});
}

} // namespace TSML_Hkl_Tools
