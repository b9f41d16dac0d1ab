// The multiple-cell transformation of a phase (Jdi 2 or -2): three lines after the atoms, row i of
// the matrix and component i of the origin shift in the old cell.
#include <cmath>
#include <string>

#include "math/fortran_format.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/instruction_blocks.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/controlfile/pcr_io.hpp"

namespace refine {

std::string Cell_Transform_Field(float v, bool first) {
    const std::string s = Tessera::format("(F6.1)", {v});
    if (s.find('*') == std::string::npos && std::fabs(std::stof(s) - v) <= 1.0e-5f) return Pcr_Field(v, "F6.1", first);
    return Pcr_Field(v, "F10.6", first);
}

// Identity matrix and zero shift are set first, so a phase without the transformation still holds
// neutral values; no line is read for it.
bool Read_Multiple_Cell(Pcr_Reader& r, int p) {
    auto& P = r.st.Ph;
    for (int i = 1; i <= 3; ++i) {
        P.Cell_Origin(p, i) = 0.0f;
        for (int j = 1; j <= 3; ++j) P.Cell_Transform(p, i, j) = i == j ? 1.0f : 0.0f;
    }
    if (std::abs(P.Jdi(p)) != 2) return true;
    for (int i = 1; i <= 3; ++i)
        if (!r.read("ffff", {&P.Cell_Transform(p, i, 1), &P.Cell_Transform(p, i, 2), &P.Cell_Transform(p, i, 3),
                             &P.Cell_Origin(p, i)}))
            return false;
    return true;
}

void Write_Multiple_Cell(Pcr_Writer& w, int p) {
    const auto& P = w.st.Ph;
    if (std::abs(P.Jdi(p)) != 2) return;
    w.line("! Multiple Cell Transformation (origin in old cell)");
    // The sign of Jdi selects only the heading; the matrix is written as stored, without
    // transposing.
    w.line(P.Jdi(p) == 2 ? "! IT convention : (a',b',c') = (a, b, c) . M "
                         : "! Transpose of IT convention : (a',b',c')t = M . (a, b, c)t  ");
    for (int i = 1; i <= 3; ++i) {
        std::string l;
        for (int j = 1; j <= 3; ++j) l += Cell_Transform_Field(P.Cell_Transform(p, i, j), j == 1);
        w.line(l + Pcr_Field(P.Cell_Origin(p, i), "F9.4"));
    }
}

} // namespace refine
