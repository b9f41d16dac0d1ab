// Writing and reading of the _n.klm symmetry codes.
#include "symmetry/site_codes.hpp"

#include <cmath>

#include "math/checked.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Each cell shift is stored as one digit, 5 meaning none: operator 3 with (1,0,-1) gives _3.654. A
// shift must lie in -5 to 4 to fit its digit. The identity without a shift gives an empty code,
// which Read_Symmetry_Code turns back into n = 1.
std::string Get_Symmetry_Code(int n, const Vec3f& translation) {
    if (n < 1) return {};
    std::string code = "_" + Tessera::trim_both(Tessera::fmt_I(n, 3));
    std::array<long long, 3> d{};
    bool shifted = false;
    for (int i = 0; i < 3; ++i) {
        d[i] = static_cast<long long>(Tessera::nint32(translation[i])) + 5;
        shifted = shifted || d[i] != 5;
    }
    if (shifted) {
        code += '.';
        for (long long k : d) code += Tessera::fmt_I(k, 1);
    } else if (code == "_1") {
        code.clear();
    }
    return code;
}

namespace {

// The caller's value changes just when the read succeeds.
bool read_integer(std::string_view text, int& value) {
    int v = value; // a read that ends at "/" leaves it
    const Tessera::Read_Status s = Tessera::read_list(text, {&v});
    if (!s.ok()) return false;
    value = v;
    return true;
}

} // namespace

void Read_Symmetry_Code(std::string_view code, int& n, Vec3f& translation) {
    // These defaults serve a blank code and also remain after a wrong one.
    n = 1;
    translation = {0, 0, 0};
    if (Tessera::len_trim(code) == 0) return;
    const std::string w = Tessera::fixed(Tessera::adjustl(code), 20);
    const int a = Tessera::index(w, "_");
    const int dot = Tessera::index(w, ".");
    // The number ends before the dot or at the end of the text.
    const int b = dot > 0 ? dot : Tessera::len_trim(w) + 1;
    int number = 1;
    int klm = 555;
    bool ok = read_integer(Tessera::substr(w, a + 1, b - 1), number);
    if (ok && dot > 0) ok = read_integer(Tessera::substr(w, dot + 1, Tessera::len_trim(w)), klm);
    if (!ok) {
        Err_Symmetry.set(std::string(" Wrong symmetry code: ") + Tessera::trim_both(code));
        return;
    }
    n = number;
    // Splits the digits again: 654 gives 6-5, 5-5, 4-5, that is (1,0,-1).
    if (dot > 0)
        translation = {float(klm / 100 - 5), float((klm % 100) / 10 - 5), float(klm % 10 - 5)};
}

} // namespace TSML_Symmetry
