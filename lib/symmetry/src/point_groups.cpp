// Rotation kinds, crystal systems, and point groups and Laue classes from operators.
#include "symmetry/point_groups.hpp"

#include <array>
#include <cstdlib>
#include <map>

#include "cell/vector3.hpp"
#include "math/matrix_view.hpp"
#include "math/vector_matrix.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/reference_tables.hpp"
#include "symmetry/seitz12.hpp"
#include "caller_text.hpp"

namespace TSML_Symmetry {

int Rotation_Kind(const Rot3& rotation) {
    // Entries in -1..1 (every conventional setting): the determinant and trace in plain integers, as
    // the general reading below gives them.
    if (Rotation_Code(rotation) >= 0) {
        const auto& m = rotation;
        const int d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        const int t = m[0][0] + m[1][1] + m[2][2];
        if (d != 1 && d != -1) return 0;
        for (const auto& row : Rotation_Kind_Table)
            if (row[0] == t) return d == 1 ? row[1] : row[2];
        return 0;
    }
    // Entries this large cannot belong to a rotation of finite order in any sensible setting; the
    // guard keeps the integer arithmetic below in range.
    for (const auto& row : rotation)
        for (int e : row)
            if (std::abs(static_cast<long long>(e)) > (1 << 20)) return 0;
    const int d = TSML_Math3D::Determinant_I3(rotation);
    const int t = TSML_Maths::Matrix_Trace(Tessera::row_major(&rotation[0][0], 3, 3));
    if (d != 1 && d != -1) return 0;
    for (const auto& row : Rotation_Kind_Table)
        if (row[0] == t) return d == 1 ? row[1] : row[2];
    return 0;
}

namespace {

template <std::size_t N>
int number_from_symbol(std::string_view symbol, const std::array<const char*, N>& table) {
    const std::string s = Tessera::fixed(Tessera::adjustl(symbol), 5);
    for (std::size_t k = 0; k < N; ++k)
        if (s == Tessera::fixed(table[k], 5)) return int(k) + 1;
    return 0;
}

} // namespace

int Laue_Number_From_Symbol(std::string_view symbol) {
    const int n = number_from_symbol(symbol, Laue_Class_Table);
    return n == 15 ? 13 : n == 16 ? 14 : n;
}

int Point_Group_Number_From_Symbol(std::string_view symbol) {
    const int n = number_from_symbol(symbol, Point_Group_Table);
    return n == 40 ? 36 : n == 41 ? 39 : n;
}

void Laue_Symbol_From_Number(int number, std::string& symbol) {
    Reset_Symmetry_Error();
    if (number < 1 || number > int(Laue_Class_Table.size())) {
        Err_Symmetry.set(" Laue Number Incorrect");
        return;
    }
    put_caller_text(symbol, Tessera::trim(Laue_Class_Table[number - 1]));
}

void Point_Group_Symbol_From_Number(int number, std::string& symbol) {
    Reset_Symmetry_Error();
    if (number < 1 || number > int(Point_Group_Table.size())) {
        Err_Symmetry.set(" Point Group Number Incorrect");
        return;
    }
    put_caller_text(symbol, Tessera::trim(Point_Group_Table[number - 1]));
}

void Crystal_System_Of_Rotations(int count, std::span<const Rot3> rotations, int& code, char& letter) {
    const int n = std::max(0, std::min<int>(count, int(rotations.size())));
    if (n < 1) {
        code = 1;
        letter = 'a';
        return;
    }
    // Counts by |kind| (only 2, 3, 4 and 6 decide), in a small array rather than a map.
    std::array<int, 7> c{};
    for (int k = 0; k < n; ++k) {
        const int kind = Rotation_Kind(rotations[k]);
        if (kind == 0) {
            Err_Symmetry.set(" Axes rotation wrong");
            return;
        }
        const int order = kind < 0 ? -kind : kind;
        if (order <= 6) ++c[std::size_t(order)];
    }
    const int n2 = c[2], n3 = c[3], n4 = c[4], n6 = c[6];
    if (n3 == 8) code = 7;
    else if (n6 == 2) code = 6;
    else if (n3 == 2) code = 5;
    else if (n4 == 2) code = 4;
    else if (n2 == 3) code = 3;
    else if (n2 == 1) code = 2;
    else code = 1;
    letter = Crystal_Family_Letters[code - 1];
}

void Crystal_System_Of_Texts(int count, std::span<const std::string> texts, int& code, char& letter) {
    const int n = std::max(0, std::min<int>(count, int(texts.size())));
    std::vector<Rot3> rotations(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        Xyz_to_Op(texts[k], 1, rotations[k]);
        if (Err_Symmetry.Err_Flag) return;
    }
    Crystal_System_Of_Rotations(n, rotations, code, letter);
}

namespace {

// Reference number mapped into one range per family: hexagonal 13..36 (a negated match j becomes j-12),
// cubic 1..48 (a negated match j becomes 24+j); 0 when not found, with the look-up error recorded.
int mapped_number(const Rot3& r, bool hexagonal_family, std::string& error) {
    const int j = hexagonal_family ? Reference_Op_Number(r, 25, 36) : Reference_Op_Number(r, 1, 24);
    if (Err_Symmetry.Err_Flag) error = Err_Symmetry.Err_Text.str();
    if (j == 0) return 0;
    if (j > 0) return j;
    return hexagonal_family ? -j - 12 : 24 - j;
}

struct Classifier {
    std::span<const Sym_Oper_Type> ops;
    std::string error;

    // True when an operator of one of the kinds has a mapped number in the set.
    bool any(std::initializer_list<int> kinds, bool hexagonal_family, std::initializer_list<int> numbers) {
        for (const Sym_Oper_Type& op : ops) {
            const int k = Rotation_Kind(op.Rotation);
            bool kind_ok = false;
            for (int want : kinds) kind_ok = kind_ok || k == want;
            if (!kind_ok) continue;
            const int m = mapped_number(op.Rotation, hexagonal_family, error);
            for (int want : numbers)
                if (m == want) return true;
        }
        return false;
    }
    // The mapped number of the first operator of a kind, 0 when there is none. A quiet look-up records no
    // error: there a rotation outside the table only means "none of the listed numbers".
    int first(int kind, bool hexagonal_family, bool quiet = false) {
        std::string ignored;
        for (const Sym_Oper_Type& op : ops)
            if (Rotation_Kind(op.Rotation) == kind)
                return mapped_number(op.Rotation, hexagonal_family, quiet ? ignored : error);
        return 0;
    }
};

} // namespace

void Point_Group_From_Ops(std::span<const Sym_Oper_Type> ops, int Centric_Code, bool Hexagonal,
                          Tessera::FixedText<5>& Laue_Symbol, Tessera::FixedText<5>& Point_Group_Symbol) {
    Laue_Symbol.clear();
    Point_Group_Symbol.clear();
    Reset_Symmetry_Error();
    if (ops.empty()) {
        Err_Symmetry.set(" No symmetry operators are given");
        return;
    }
    std::map<int, int> n;
    for (const Sym_Oper_Type& op : ops) {
        const int k = Rotation_Kind(op.Rotation);
        if (k == 0) {
            Err_Symmetry.set(" Rotation Not Determined");
            return;
        }
        ++n[k];
    }
    const int N = int(ops.size());
    const bool acentric = Centric_Code == 1;
    Classifier cls{ops, {}};
    std::string_view pg, laue;

    // Class A: 2-folds along a, b, a+b (mapped 31-33) or the mirrors normal to them (19-21);
    // class B: 2-folds along a-b, a+2b, 2a+b (34-36) or their mirrors (22-24).
    auto hexagonal_class_a = [&] { return cls.any({2, -2}, true, {31, 32, 33, 19, 20, 21}); };
    auto hexagonal_class_b = [&] { return cls.any({2, -2}, true, {34, 35, 36, 22, 23, 24}); };

    if (n[3] + n[-3] == 8) {
        if (N == 12) {
            pg = acentric ? "23" : "m-3";
            laue = "m-3";
        } else if (N == 24) {
            if (acentric) pg = n[4] == 6 ? "432" : n[-4] == 6 ? "-43m" : "";
            else pg = "m-3m";
            laue = "m-3m";
        }
    } else if (n[6] + n[-6] == 2) {
        if (N == 6) {
            if (acentric) pg = n[6] == 2 ? "6" : n[-6] == 2 ? "-6" : "";
            else pg = "6/m";
            laue = "6/m";
        } else if (N == 12) {
            if (acentric) {
                if (n[-6] == 2) pg = cls.any({2}, true, {31, 32, 33}) ? "-62m" : "-6m2";
                else if (n[6] == 2 && n[2] == 7) pg = "622";
                else if (n[6] == 2 && n[-2] == 6) pg = "6mm";
            } else {
                pg = "6/mmm";
            }
            laue = "6/mmm";
        }
    } else if (n[3] + n[-3] == 2) {
        if (N == 3) {
            pg = acentric ? "3" : "-3";
            laue = Hexagonal ? "-3" : "-3 R";
        } else if (N == 6 && !Hexagonal) {
            if (acentric) pg = n[2] == 3 ? "32" : n[-2] == 3 ? "3m" : "";
            else pg = "-3m";
            laue = "-3m R";
        } else if (N == 6) {
            const bool two = acentric && n[2] == 3, mirror = acentric && n[-2] == 3;
            if (!acentric || two || mirror) {
                if (hexagonal_class_a()) {
                    pg = !acentric ? "-3m" : two ? "32" : "3m";
                    laue = "-3m1";
                } else if (hexagonal_class_b()) {
                    pg = !acentric ? "-31m" : two ? "312" : "31m";
                    laue = "-31m";
                }
            }
        }
    } else if (n[4] + n[-4] == 2) {
        if (N == 4) {
            if (acentric) pg = n[4] == 2 ? "4" : n[-4] == 2 ? "-4" : "";
            else pg = "4/m";
            laue = "4/m";
        } else if (N == 8) {
            if (acentric) {
                if (n[-4] == 2) pg = cls.any({-2}, false, {27, 28}) ? "-4m2" : "-42m";
                else if (n[4] == 2 && n[2] == 5) pg = "422";
                else if (n[4] == 2 && n[-2] == 4) pg = "4mm";
            } else {
                pg = "4/mmm";
            }
            laue = "4/mmm";
        }
    } else if (n[2] + n[-2] == 3) {
        if (acentric) {
            if (n[2] == 3) {
                pg = "222";
            } else if (n[-2] == 2 && n[2] >= 1) {
                // A two-fold of hexagonal axes (along a, b, a+2b, 2a+b) is not in the cubic table: "mm2".
                const int m = cls.first(2, false, true);
                pg = m == 4 ? "2mm" : m == 3 ? "m2m" : "mm2";
            }
        } else {
            pg = "mmm";
        }
        laue = "mmm";
    } else if (n[2] + n[-2] == 1) {
        if (acentric) pg = n[2] == 1 ? "2" : "m";
        else pg = "2/m";
        laue = "2/m";
    } else if (N == 1) {
        pg = acentric ? "1" : "-1";
        laue = "-1";
    }
    Laue_Symbol = laue;
    Point_Group_Symbol = pg;
    // A rotation missing from the reference tables is reported, the symbols stand as decided.
    if (!cls.error.empty()) Err_Symmetry.set(cls.error);
    else Reset_Symmetry_Error();
}

void Point_Group_From_Ops(const SpaceGroup_Type& group, Tessera::FixedText<5>& Laue_Symbol,
                          Tessera::FixedText<5>& Point_Group_Symbol) {
    const int n = std::max(0, std::min<int>(group.Reduced_Op_Count, int(group.Ops.size())));
    Point_Group_From_Ops(std::span<const Sym_Oper_Type>(group.Ops).first(std::size_t(n)), group.Centric_Code,
                         group.Hexagonal, Laue_Symbol, Point_Group_Symbol);
}

} // namespace TSML_Symmetry
