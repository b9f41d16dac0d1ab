// libFuzzer target: arbitrary bytes as a data-base file, read and, when it loads, every record's
// matrices checked through the multiplication-table test; bad files end in a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <complex>
#include <string>
#include <vector>

#include "pir_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200000) return 0;
    pir::Pir_Tables tab;
    const pir::Pir_Status s =
        pir::pir_data_read_text(tab, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!s.ok) return 0;
    std::vector<std::complex<double>> U(48 * 48), Ui(48 * 48);
    // the test is cubic in the dimension and quadratic in the operators: small records only, so that
    // one input stays well inside the second
    for (int r = 1; r <= tab.Record_Limit() && r <= 16; ++r) {
        const auto u = static_cast<std::size_t>(r);
        if (tab.Pir_Sg_Number[u] == 0 || tab.Pir_Dim[u] > 12 || tab.Pir_Nop[u] > 24) continue;
        (void)pir::pir_data_test_multiplication_table(tab, r);
        (void)pir::pir_data_get_transformation_matrix(tab, r, U, Ui, 48);
    }
    return 0;
}
