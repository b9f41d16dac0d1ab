// Crystal family of six cell parameters, by the counts of lengths equal to a and angles equal to
// alpha, tried in a fixed order.
#include "cell/crystal_family.hpp"

#include <cmath>

namespace TSML_Crystal_Metrics {

// When no family fits, the three strings stay empty and Err_Cell is set; an earlier Err_Cell state
// is not reset here.
void Crystal_Family_Of_Cell(const std::array<float, 6>& par, std::string& family, std::string& symbol,
                            std::string& system) {
    family.clear();
    symbol.clear();
    system.clear();
    // One absolute tolerance serves both lengths and angles in degrees.
    auto eq = [](float x, float y) { return std::abs(x - y) <= 1.0E-4f; };
    const float a = par[0], b = par[1], c = par[2], al = par[3], be = par[4], ga = par[5];
    const int na = 1 + eq(be, al) + eq(ga, al);
    const int nl = 1 + eq(b, a) + eq(c, a);
    auto set = [&](const char* f, const char* s, const char* y) {
        family = f;
        symbol = s;
        system = y;
    };
    bool ok = true;
    if (na == 1) {
        set("Triclinic", "a", "Triclinic");
    } else if (na == 2) {
        // Alpha equals beta, so gamma is the odd angle. Cell (5, 5, 8, 90, 90, 120) has na = 2 and
        // b = a, and comes out hexagonal.
        if (eq(be, al)) {
            if (!eq(ga, 120.0f)) {
                set("Monoclinic", "m", "Monoclinic");
            } else if (eq(b, a)) {
                set("Hexagonal", "h", "Hexagonal");
            } else {
                ok = false;
            }
        } else if (eq(al, 90.0f)) {
            set("Monoclinic", "m", "Monoclinic");
        } else {
            ok = false;
        }
    } else if (eq(al, 90.0f)) {
        // All angles are 90 here. A count of two does not tell which length matches a, so the
        // tetragonal case tests b itself; lengths 5, 8, 5 end in the error.
        if (nl == 1) {
            set("Orthorhombic", "o", "Orthorhombic");
        } else if (nl == 3) {
            set("Cubic", "c", "Cubic");
        } else if (eq(b, a)) {
            set("Tetragonal", "t", "Tetragonal");
        } else {
            ok = false;
        }
    } else if (nl == 3) {
        set("Hexagonal", "h", "Trigonal");
    } else {
        ok = false;
    }
    if (!ok) Err_Cell.set(" Error obtaining Crystal Familiy");
}

} // namespace TSML_Crystal_Metrics
