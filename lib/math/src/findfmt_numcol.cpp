// The record width that a column format such as "(3i4,2f14.4,2x)" describes, for the readers of
// integrated-intensity files; the repeat counts and widths are read as list-directed integers.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "math/error_states.hpp"
#include "math/findfmt.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"

namespace TSML_Text_Tools {

using Tessera::adjustl;
using Tessera::len_trim;

// The widths of the comma-separated items, each multiplied by its repeat count, are added up:
// "(3i4,2f14.4,2x)" gives 12 + 28 + 2 = 42. Blanks and letter case do not matter, and the outer
// two characters are dropped without being looked at. A total of zero is reported as an illegal
// format through Err_Text_Tools.
void NumCol_from_NumFmt(std::string_view fmt, int& n_col) {
    n_col = 0;
    const std::string text = Tessera::trim(Remove_Blanks(Upper_Case(fmt)));
    const std::string_view body =
        text.size() >= 2 ? std::string_view(text).substr(1, text.size() - 2) : std::string_view();
    std::int64_t total = 0;
    auto illegal = [&] {
        Err_Text_Tools.set("Illegal format string passed to subroutine:  NumCol_from_NumFmt");
    };
    std::size_t from = 0;
    for (bool last = false; !last;) {
        std::size_t comma = body.find(',', from);
        if (comma == std::string_view::npos) {
            comma = body.size();
            last = true;
        }
        std::string item = Tessera::fixed(body.substr(from, comma - from), 10);
        from = comma + 1;
        // Decimals do not add to the width: "2F14.4" is reduced to "2F14".
        if (const std::size_t dot = item.find('.'); dot != std::string::npos) item.resize(dot);
        const std::size_t k =
            std::string_view(item).substr(0, static_cast<std::size_t>(len_trim(item))).find_first_of("FIGEX");
        if (k == std::string_view::npos) {
            // One item without a known letter voids the whole sum, so the check at the end reports
            // the format.
            total = 0;
            break;
        }
        // "I4" and "2X" hold a single number, which is read as the width with r left at 1. In
        // "3I4" the blanked letter separates the two numbers.
        const bool one = k == 0 || item[k] == 'X';
        item[k] = ' ';
        int r = 1, w = 0;
        Tessera::Read_Status rs;
        if (one) {
            const Tessera::Read_Target t[] = {&w};
            rs = Tessera::read_list(item, t);
        } else {
            const Tessera::Read_Target t[] = {&r, &w};
            rs = Tessera::read_list(item, t);
        }
        if (!rs.ok()) {
            // An item that cannot be read must not pass for a zero width.
            n_col = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
            illegal();
            return;
        }
        // The 64-bit product cannot overflow, and the clamp keeps the sum within int for the final
        // cast.
        total = std::clamp<std::int64_t>(total + std::int64_t(r) * w, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max());
    }
    n_col = static_cast<int>(total);
    if (n_col == 0) illegal();
}

} // namespace TSML_Text_Tools
