// Pieces shared by the distance listings and their restraints and CIF outputs: the per-atom headers,
// the coordinate, translation and value(sigma) columns, and the centring vectors of the image search.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry_Detail {

using Vec3 = std::array<float, 3>;

inline void put(int unit, std::string_view line) { Tessera::write_record(unit, line); }

inline std::string coords(const Vec3& x, int w = 8, int d = 4) {
    return Tessera::fmt_F(x[0], w, d) + Tessera::fmt_F(x[1], w, d) + Tessera::fmt_F(x[2], w, d);
}

// A value with its uncertainty in parentheses, in 20 columns.
inline std::string value_sigma(float v, float s) {
    std::string t(20, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, s, t);
    return Tessera::fixed(t, 20);
}

// The same in n columns, or whole in more when it needs them: a column never cuts the su's digits or its
// closing parenthesis (2.3431613(4) of a cell refined to 1e-6 A).
inline std::string value_sigma(float v, float s, std::size_t n) {
    std::string t = value_sigma(v, s);
    t.erase(t.find_last_not_of(' ') + 1);
    return t.size() < n ? Tessera::fixed(t, n) : t;
}

// The translation as a fraction triplet in 40 columns.
inline std::string translation_text(const Vec3& t) {
    std::string s(40, ' ');
    TSML_Text_Tools::Triplet_Fraction_Text(t, s);
    return Tessera::fixed(s, 40);
}

// The group's centring vectors, or the origin alone when it holds none.
inline std::vector<Vec3> Centring_Or_Origin(const TSML_Symmetry::SpaceGroup_Type& group) {
    const int n = std::clamp<int>(group.Lattice_Count, 0, static_cast<int>(group.Centring_Vectors.size()));
    std::vector<Vec3> c(group.Centring_Vectors.begin(), group.Centring_Vectors.begin() + n);
    if (c.empty()) c.push_back({0.0f, 0.0f, 0.0f});
    return c;
}

// The block that opens the distances around one atom, ending with its column titles.
inline void Write_Distance_Header(int unit, float dmax, const std::string& label, const Vec3& xo,
                                  std::string_view columns) {
    const char* const dash = "    -------------------------------------------------------------------";
    put(unit, "");
    put(unit, "");
    put(unit, dash);
    put(unit, "    Distances less than" + Tessera::fmt_F(dmax, 8, 4) + "  to atom: " + label + coords(xo));
    put(unit, dash);
    for (int k = 0; k < 4; ++k) put(unit, "");
    put(unit, columns);
    put(unit, "");
    put(unit, "");
}

// The block that opens the angles around one atom.
inline void Write_Angle_Header(int unit, const std::string& label, const Vec3& xo) {
    const char* const dash = "   -------------------------------------------------------";
    put(unit, "");
    put(unit, "");
    put(unit, dash);
    put(unit, "   -  Angles around atom: " + label + coords(xo, 8, 4));
    put(unit, dash);
    put(unit, "");
}

} // namespace TSML_Geometry_Detail
