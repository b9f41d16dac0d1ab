// Texts of data-base operators for the group listings, from the symmetry module's writers, with the
// Seitz label table chosen per group (its BNS number) rather than by the group built last.
#pragma once

#include <string>

#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/moment_texts.hpp"

namespace TSML_Mag_Database::Db_Texts {

using TSML_Symmetry::Rot3;
using TSML_Symmetry::Vec3f;

// "(label|t1,t2,t3)" with "'" for time -1; a number outside the table gives an empty text.
inline std::string Seitz_Symbol(int number, int time, const Vec3f& t, bool hexagonal) {
    return TSML_Symmetry::Seitz_Symbol_Db_Op(number, time, t, hexagonal);
}
// "(0, 1/2, 1/4)".
inline std::string Translation_Text(const Vec3f& t) { return TSML_Symmetry::Translation_Text(t); }
// "(origin; rows)", or "(rows; origin)" in the setting form.
inline std::string Xyz_Text_From_Matrix(const Rot3& m, const Vec3f& origin, bool setting_form) {
    return TSML_Symmetry::Xyz_Text_From_Matrix(m, origin, setting_form);
}
// "(x,y,z;u,v,w)", or with mxyz "x,y,z mx,my,mz +1".
inline std::string Magnetic_Op_Texts(const Rot3& w, const Rot3& m, const Vec3f& t, bool mxyz) {
    return TSML_Symmetry::Magnetic_Op_Texts(w, m, t, mxyz);
}

} // namespace TSML_Mag_Database::Db_Texts
