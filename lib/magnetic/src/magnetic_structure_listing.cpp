// The magnetic structure listing. Indices read from atoms (matrix or irrep of a set) are checked
// against the structure before they index its tables; the applied field is turned into components
// along the unit cell axes, the frame of the moments.
#include "magnetic/magnetic_structure_listing.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <string>
#include <vector>

#include "cell/vector3.hpp"
#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/format_records.hpp"
#include "math/fraction_texts.hpp"
#include "math/tolerance.hpp"
#include "reflections/kvector_group.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Mag_Structures {
namespace {

using Tessera::write_records;
using Tessera::Format_Value;
using Tessera::trim;
using Values = std::vector<Format_Value>;
using cfloat = std::complex<float>;

// Writes a magnetic structure as text: its symmetry, its atoms with Fourier coefficients or
// susceptibility tensors, the images of the atoms under the operators, and its domains.
// Magnetic_Structure_Listing calls symmetry_part first and then goes through the atoms twice, once
// as stored and once carried over the operators with repeated positions removed. Irreducible
// representations take precedence over magnetic matrices, and the field-induced form applies when
// there are no representations. Phases are counted in turns and become complex factors through
// this constant. Structure and atoms are read without being changed.
constexpr float two_pi = 6.2831853f;

// Subtracting the floor brings a coordinate into the cell: -0.25 becomes 9.75 and then 0.75, and
// 1.25 becomes 11.25 and then 0.25.
float fold(float v) {
    const float y = v + 10.0f;
    return y - std::floor(y);
}

// A difference of two positions that the structure's lattice absorbs: the letter's centring, or for Z
// the structure's own centring vectors (never the symmetry module's record of the group built last).
bool lattice_vector(const Vec3f& v, const Magnetic_Structure_Type& s) {
    // A letter other than Z stands for its centring by itself. For Z the vectors stored in the
    // structure are tried one after another.
    if (s.lattice[0] != 'Z') return TSML_Symmetry::Is_Lattice_Vector(v, s.lattice.view());
    auto integral = [](const Vec3f& d) { return TSML_Maths::Is_Integral(std::span<const float>(d.data(), 3)); };
    if (integral(v)) return true;
    // The stored count is capped by the size of the vector table before it bounds the loop.
    const int n = std::min(s.num_centring, Max_Struct_Centring);
    // Starts at 1 because entry 0 is taken as the zero translation, which the whole-number test
    // above has already covered.
    for (int k = 1; k < n; ++k) {
        const Vec3f& c = s.centring_vectors[static_cast<std::size_t>(k)];
        // A difference of (0.5, 0.5, 1) less a centring of (0.5, 0.5, 0) leaves (0, 0, 1), so the
        // two positions count as one.
        if (integral({v[0] - c[0], v[1] - c[1], v[2] - c[2]})) return true;
    }
    return false;
}

// A quarter turn gives i and half a turn gives -1, so a phase of 0.5 reverses the sign of what it
// multiplies.
cfloat phase_factor(float turns) { return std::polar(1.0f, two_pi * turns); }

// Limits the count to the number of sets an atom has room for, and turns a negative count into
// zero, so that loops over k stay inside the per-atom tables.
int sets_of(const TSML_Atoms::Mag_Atom_Type& a) { return std::max(0, std::min(a.N_Vk, TSML_Atoms::Max_Mag_Sets)); }

void atom_line(std::ostream& u, const TSML_Atoms::Mag_Atom_Type& a) {
    write_records(u, "(a,a,5f10.5)", {"   Atom " + a.Label.str(), a.Sfac_Symbol.str(), a.X[0], a.X[1], a.X[2], a.Biso, a.Occ});
}

// Expects the set number counted from 1. The callers go on with the next set after this message.
void wrong_index(std::ostream& u, int k) { u << "  => Wrong matrix/irrep index of set " << k << '\n'; }

// Prints what belongs to the structure as a whole. It needs the number of atoms because the
// statements on the centre of symmetry are left out when there are none.
void symmetry_part(std::ostream& u, const Magnetic_Structure_Type& s, int natoms) {
    const std::string rule(35, '=');
    write_records(u, "(/,a)", {rule});
    write_records(u, "(a)", {"== Magnetic Symmetry Information =="});
    write_records(u, "(a,/)", {rule});
    write_records(u, "(a)", {" => Magnetic  model name: " + s.model_name.trimmed()});
    write_records(u, "(a)", {" => Crystal lattice type: " + s.lattice.str()});
    // This clamped copy bounds the loops over the representation tables, while the heading prints
    // num_irreps as it is stored.
    const int nir = std::max(0, std::min(s.num_irreps, Max_Struct_Irreps));
    if (s.num_irreps == 0) {
        write_records(u, "(a,i2)", {" => Number of Magnetic operators/Crystallographic operator: ", s.num_mag_matrices});
    } else {
        write_records(u, "(a,i2)", {" => Number of Irreducible Representations: ", s.num_irreps});
        for (int r = 0; r < nir; ++r) {
            Values v{" => Number of basis functions of Irreducible Representation #", r + 1, " :", s.num_basis[r],
                     "  Indicators for real(0)/imaginary(1): "};
            // The sign of num_basis tells whether the functions have imaginary parts, so the
            // number of functions is the absolute value: -2 means two functions with both parts.
            const int n = std::min(std::abs(s.num_basis[r]), Max_Struct_Basis);
            for (int j = 0; j < n; ++j) v.emplace_back(s.basis_kind[r][j]);
            write_records(u, "(2(a,i3),a,12i2)", v);
        }
    }
    if (natoms > 0) {
        u << (s.centred == 2 ? " => The crystallographic structure is centric (-1 at origin) "
                             : " => The crystallographic structure is acentric  ")
          << '\n';
        // The order of the tests matters: anti-centric means that the crystal has the centre and
        // the magnetic structure does not, which is settled once the first test has failed.
        if (s.mag_centred == 2) u << " => The magnetic structure is centric \n";
        else if (s.centred == 2) u << " => The magnetic structure is anti-centric  \n";
        else u << " => The magnetic structure is acentric  \n";
    }
    write_records(u, "(a,i2)", {" => Number of propagation vectors: ", s.num_kvectors});
    const int nk = std::max(0, std::min(s.num_kvectors, Max_Struct_Kvectors));
    for (int i = 0; i < nk; ++i)
        write_records(u, "(a,i2,a,3f8.4,a)",
              {" => Propagation vectors #", i + 1, " = (", s.kvectors[i][0], s.kvectors[i][1], s.kvectors[i][2], " )"});
    // The zero translation is part of the count but is not printed, so the list starts from a
    // count of 2 and its heading gives one less.
    const int nc = std::min(s.num_centring, Max_Struct_Centring);
    if (nc >= 2) {
        write_records(u, "(a,i3)", {" => Centring vectors:", nc - 1});
        // Two vectors share a line of 100 characters, one in each half of 50. Odd m fills the left
        // half; even m fills the right half and opens the next line, so a third vector stands
        // alone on the second line.
        std::vector<std::string> lines(1, std::string(100, ' '));
        for (int m = 1; m <= nc - 1; ++m) {
            std::string t(40, ' ');
            TSML_Text_Tools::Vector_Fraction_Text(s.centring_vectors[m], t);
            const std::string item = Tessera::fixed(Tessera::format("(a,i2,a,a)", {" => Latt(", m, "): ", trim(t)}), 50);
            lines.back().replace(m % 2 == 1 ? 0 : 50, 50, item);
            if (m % 2 == 0) lines.emplace_back(100, ' ');
        }
        for (const auto& l : lines) u << l << '\n';
    }
    // The bound is the smaller of the count and the text list. Entries beyond num_ops, where the
    // TSL reader puts the inversion images, are therefore not listed.
    const int nops = std::min<int>(s.num_ops, static_cast<int>(s.op_texts.size()));
    if (nops >= 1) {
        write_records(u, "(/,a,/)", {" => List of all Symmetry Operators and Symmetry Symbols"});
        for (int o = 0; o < nops; ++o) {
            const std::string text = s.op_texts[o].trimmed();
            write_records(u, "(a,i3,2a,t50,2a)",
                  {" => SYMM(", o + 1, "): ", text, "Symbol: ", Support::Operator_Symbol(text)});
            if (s.num_irreps == 0) {
                for (int j = 0; j < s.num_mag_matrices; ++j) {
                    // A magnetic operator without a stored text still gets its line, with nothing
                    // after the colon, so the numbering runs up to num_mag_matrices.
                    const bool have = o < static_cast<int>(s.mag_op_texts.size()) &&
                                      j < static_cast<int>(s.mag_op_texts[o].size());
                    write_records(u, "(a,2(i2,a))",
                          {"    MSYMM(", o + 1, ",", j + 1, "): " + (have ? s.mag_op_texts[o][j].trimmed() : "")});
                }
            } else if (o < Max_Struct_Ops) {
                // The basis-function tables have room for Max_Struct_Ops operators, so an operator
                // beyond that gets its SYMM line but no BASR lines.
                for (int r = 0; r < nir; ++r) {
                    const int n = std::min(std::abs(s.num_basis[r]), Max_Struct_Basis);
                    // A negative num_basis adds a second pass for the imaginary parts: -2 gives a
                    // BASR line and a BASI line of six numbers each.
                    for (int part = 0; part < (s.num_basis[r] < 0 ? 2 : 1); ++part) {
                        Values v{part == 0 ? "    BASR(" : "    BASI(", o + 1, ",", r + 1, "): "};
                        for (int b = 0; b < n; ++b)
                            for (int c = 0; c < 3; ++c) {
                                const cfloat z = s.basis_functions[r][o][b][c];
                                v.emplace_back(part == 0 ? z.real() : z.imag());
                            }
                        write_records(u, "(a,2(i2,a),12(3f9.4,2x))", v);
                    }
                }
            }
        }
    }
}

} // namespace

// The domains and the cell are optional. A null domains leaves out the domain section, and without
// a cell the images of a field-induced structure are listed in the form used for Fourier
// coefficients, since the field direction cannot be converted into components along the axes.
void Magnetic_Structure_Listing(std::ostream& u, const Magnetic_Structure_Type& s,
                                const TSML_Atoms::Mag_Atom_List_Type& atoms, const Magnetic_Domain_Set_Type* domains,
                                const TSML_Crystal_Metrics::Cell_Type* cell) {
    const int natoms = TSML_Atoms::Atom_Count(atoms);
    symmetry_part(u, s, natoms);
    const int nir = std::max(0, std::min(s.num_irreps, Max_Struct_Irreps));
    const std::string_view letter = s.lattice.view().substr(0, 1);

    if (natoms > 0) {
        const std::string rule(36, '=');
        write_records(u, "(/,a)", {rule});
        write_records(u, "(a)", {"== Magnetic Structure Information =="});
        write_records(u, "(a,/)", {rule});
        write_records(u, "(a)", {" "});
        write_records(u, "(a)", {"== Magnetic Asymmetric Unit Data =="});
        write_records(u, "(a,/)", {" "});
        const bool irreps = s.num_irreps > 0;
        // Representations win over the field flag of the atoms, so a structure with both is listed
        // by its basis coefficients.
        const bool induced = !irreps && atoms.Field_Induced;
        if (irreps) {
            u << "  The Fourier coefficients are of the form: Sk(j) = 1/2 Sum(i){Ci* Basf(i,imat)} exp {-2pi i Mphask(j)}\n";
            u << "  Where Ci are coefficients given below, Basf are the basis functions given above -> Irrep# imat\n";
        } else if (induced) {
            write_records(u, "(a,f8.3,a)",
                  {"  The magnetic structure is induced by an applied magnetic field of ", atoms.Field_Tesla, " Tesla"});
            write_records(u, "(a,3f8.3,a)", {"  The direction of the applied magnetic field is: [", atoms.Field_Dir[0],
                                     atoms.Field_Dir[1], atoms.Field_Dir[2], " ] in crystal space"});
        } else {
            u << "  The Fourier coefficients are of the form: Sk(j) = 1/2 { Rk(j) + i Ik(j) } exp {-2pi i Mphask(j)}\n";
            u << "  They are written for each atom j as Sk( j)= 1/2 {(Rx Ry Rz)+i( Ix Iy Iz)} exp{-2pi i Mphask} -> MagMatrix # imat\n";
            u << "  In case of k=2H (H reciprocal lattice vector) Sk(j)= (Rx Ry Rz)\n";
        }
        for (int a = 0; a < natoms; ++a) {
            const TSML_Atoms::Mag_Atom_Type& at = atoms.Atoms[a];
            atom_line(u, at);
            // A field-induced atom is described by its six tensor values, so the loop over the
            // sets is skipped for it.
            if (induced) {
                Values v{"     Chi-Tensor( Chi11,Chi22,Chi33,Chi12,Chi13,Chi23) =  ("};
                for (float c : at.Chi) v.emplace_back(c);
                v.emplace_back(")");
                write_records(u, "(a,6f10.5,a)", v);
                continue;
            }
            for (int k = 0; k < sets_of(at); ++k) {
                // Mat_Index counts from 1: the value 1 selects entry 0 of the representation or
                // matrix tables.
                const int m = at.Mat_Index[k];
                if (irreps) {
                    // A set with an index outside the representations is reported and skipped, and
                    // the remaining sets of the atom are still printed.
                    if (m < 1 || m > nir) {
                        wrong_index(u, k + 1);
                        continue;
                    }
                    const int n = std::min(std::abs(s.num_basis[m - 1]), Max_Struct_Basis);
                    // The repeat count of the coefficients is written into the format. Zero is no
                    // valid repeat count in a Fortran format, hence the second form without that
                    // group.
                    const std::string fmt = n > 0 ? "(a,i2,a," + Tessera::fmt_I(n, 2) + "f11.5,a,f9.5,a,i4)"
                                                  : "(a,i2,a,a,f9.5,a,i4)";
                    Values v{"  Coef_BasF(", k + 1, ") = 1/2 {("};
                    for (int b = 0; b < n; ++b) v.emplace_back(at.Basis_Coef[k][b]);
                    v.emplace_back(")}  exp { -2pi i ");
                    v.emplace_back(at.Mag_Phase[k]);
                    v.emplace_back("}  -> Irrep #");
                    v.emplace_back(m);
                    write_records(u, fmt, v);
                } else {
                    // Set k goes with propagation vector k. A set beyond the vector table is
                    // handled with the zero vector instead of reading past the end.
                    const Vec3f kv = k < Max_Struct_Kvectors ? s.kvectors[k] : Vec3f{};
                    const auto& R = at.SkR[k];
                    const auto& I = at.SkI[k];
                    // Where k and -k are equivalent in this lattice the coefficient is written as
                    // a plain real vector, without the factor 1/2, the imaginary part and the
                    // phase.
                    if (TSML_Kvectors::K_Equiv_Minus_K(kv, letter))
                        write_records(u, "(a,i2,a,3f11.5,a,i4)", {"     Sk(", k + 1, ") =  (", R[0], R[1], R[2], ")  -> MagMatrix #", m});
                    else
                        write_records(u, "(a,i2,a,2(3f11.5,a),f9.5,a,i4)",
                              {"     Sk(", k + 1, ") = 1/2 {(", R[0], R[1], R[2], ") + i (", I[0], I[1], I[2],
                               ")}  exp { -2pi i ", at.Mag_Phase[k], "}  -> MagMatrix #", m});
                }
            }
        }

        // The atoms of the primitive cell.
        write_records(u, "(/,a)", {" "});
        write_records(u, "(a)", {"== List of all atoms and Fourier coefficients in the primitive cell =="});
        write_records(u, "(a,/)", {" "});
        // Selects between two forms of the image list: tensors and induced moments here, Fourier
        // coefficients otherwise.
        const bool field_variant = induced && cell;
        const int nops = std::min<int>(s.num_ops, static_cast<int>(s.ops.size()));
        // The applied field along the unit cell axes.
        Vec3f H{};
        bool have_field = false;
        if (field_variant) {
            const float len = TSML_Math3D::Cartesian_Length(cell->Cr_Orth_cel, atoms.Field_Dir);
            // Guards the division below. A direction of practically zero length leaves have_field
            // false, and the images are then listed with their positions alone.
            if (len > 1.0e-6f) {
                have_field = true;
                // The direction times the axis length is the component along that unit axis, and
                // dividing by the length of the whole vector scales it to the field strength.
                // Direction (1, 0, 0), an axis of 5 and 2 Tesla give 2 * 1 * 5 / 5 = 2.
                for (int i = 0; i < 3; ++i) H[i] = atoms.Field_Tesla * atoms.Field_Dir[i] * cell->Lengths[i] / len;
            }
        }
        for (int a = 0; a < natoms; ++a) {
            const TSML_Atoms::Mag_Atom_Type& at = atoms.Atoms[a];
            const std::string head = " =>  Atom " + at.Label.str() + "(";
            // Starts empty for each atom, so images are compared within one atom and two atoms on
            // the same position are both listed.
            std::vector<Vec3f> listed;
            const Vec3f x = field_variant ? Vec3f{fold(at.X[0]), fold(at.X[1]), fold(at.X[2])} : at.X;
            for (int o = 0; o < nops; ++o) {
                Vec3f y = TSML_Symmetry::Transform_Point(s.ops[o], x);
                if (field_variant) y = {fold(y[0]), fold(y[1]), fold(y[2])};
                bool seen = false;
                // An image that differs from an earlier one by a lattice translation is skipped,
                // which keeps centred copies out of the list. The first operator that reaches a
                // position supplies the number and the values printed for it.
                for (const Vec3f& z : listed)
                    if (lattice_vector({z[0] - y[0], z[1] - y[1], z[2] - y[2]}, s)) seen = true;
                if (seen) continue;
                listed.push_back(y);
                if (field_variant) {
                    const Rot3& R = s.ops[o].Rotation;
                    const auto& c = at.Chi;
                    // Spreads the stored values 11, 22, 33, 12, 13, 23 over a symmetric matrix.
                    const float C[3][3] = {{c[0], c[3], c[4]}, {c[3], c[1], c[5]}, {c[4], c[5], c[2]}};
                    float Cp[3][3] = {};
                    // Carries the tensor to the image as R C R^T. A quarter turn with the rows (0
                    // -1 0), (1 0 0) and (0 0 1) turns diag(1, 2, 3) into diag(2, 1, 3).
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                            for (int p = 0; p < 3; ++p)
                                for (int q = 0; q < 3; ++q)
                                    Cp[i][j] += static_cast<float>(R[i][p]) * C[p][q] * static_cast<float>(R[j][q]);
                    if (!have_field) {
                        write_records(u, "(a,i2,a,3f11.5)", {head, o + 1, ") :", y[0], y[1], y[2]});
                        continue;
                    }
                    Vec3f m{};
                    // The applied field is the same for all images and is not rotated with the
                    // atom; the difference between their moments comes from the transformed
                    // tensor.
                    for (int i = 0; i < 3; ++i) m[i] = Cp[i][0] * H[0] + Cp[i][1] * H[1] + Cp[i][2] * H[2];
                    write_records(u, "(a,i2,2(a,3f11.5),a)",
                          {head, o + 1, ") :", y[0], y[1], y[2], "   Induced moment: [", m[0], m[1], m[2], " ]"});
                    u << "             Local Susceptibility Tensor: \n";
                    for (int i = 0; i < 3; ++i)
                        write_records(u, "(a,3f14.5)", {std::string(28, ' '), Cp[i][0], Cp[i][1], Cp[i][2]});
                    continue;
                }
                if (s.num_irreps > 0) {
                    write_records(u, "(a,i2,a,3f9.5)", {head, o + 1, ") :", y[0], y[1], y[2]});
                } else {
                    write_records(u, "(a,i2,a,3f8.5)", {head, o + 1, ") :", y[0], y[1], y[2]});
                }
                for (int k = 0; k < sets_of(at); ++k) {
                    const int m = at.Mat_Index[k];
                    std::array<cfloat, 3> S{};
                    if (s.num_irreps > 0) {
                        // The operator number is tested along with the representation, because
                        // both index the fixed table of basis functions.
                        if (m < 1 || m > nir || o >= Max_Struct_Ops) {
                            wrong_index(u, k + 1);
                            continue;
                        }
                        const int n = std::min(std::abs(s.num_basis[m - 1]), Max_Struct_Basis);
                        for (int b = 0; b < n; ++b) {
                            // An indicator of 1 makes the coefficient imaginary: 0.5 enters the
                            // sum as 0.5i, and with another indicator as the real number 0.5.
                            const cfloat cb = s.basis_kind[m - 1][b] == 1 ? cfloat(0.0f, at.Basis_Coef[k][b])
                                                                           : cfloat(at.Basis_Coef[k][b], 0.0f);
                            for (int c = 0; c < 3; ++c) S[c] += cb * s.basis_functions[m - 1][o][b][c];
                        }
                        // One phase belongs to the whole set, so it is applied after the sum over
                        // the basis functions. It is then contained in the printed numbers and is
                        // not written separately.
                        for (auto& z : S) z *= phase_factor(-at.Mag_Phase[k]);
                        write_records(u, "(a,i2,a,2(3f11.5,a),f9.5,a)",
                              {"     Sk(", k + 1, ") = 1/2 {(", S[0].real(), S[1].real(), S[2].real(), ") + i (",
                               S[0].imag(), S[1].imag(), S[2].imag(), ")}"});
                    } else {
                        // Operators and magnetic operators are kept in separate lists, so the
                        // actual lengths of mag_ops are tested as well as the count in the
                        // structure.
                        if (m < 1 || m > s.num_mag_matrices || o >= static_cast<int>(s.mag_ops.size()) ||
                            m > static_cast<int>(s.mag_ops[o].size())) {
                            wrong_index(u, k + 1);
                            continue;
                        }
                        const Mag_Oper_Type& mo = s.mag_ops[o][m - 1];
                        // The operator matrix is real and acts on SkR + i SkI, so both parts are
                        // transformed alike.
                        for (int c = 0; c < 3; ++c)
                            for (int j = 0; j < 3; ++j)
                                S[c] += static_cast<float>(mo.moment_rot[c][j]) * cfloat(at.SkR[k][j], at.SkI[k][j]);
                        // The phase of the operator is added and that of the set is subtracted:
                        // 0.5 and 0.25 leave a quarter turn, the factor i.
                        const cfloat f = phase_factor(mo.phase) * phase_factor(-at.Mag_Phase[k]);
                        for (auto& z : S) z *= f;
                        write_records(u, "(a,i2,a,2(3f10.5,a),f9.5,a)",
                              {"     Sk(", k + 1, ") = 1/2 {(", S[0].real(), S[1].real(), S[2].real(), ") + i (",
                               S[0].imag(), S[1].imag(), S[2].imag(), ")}"});
                    }
                }
            }
            if (!field_variant) u << "  \n";
        }
    }

    if (domains) {
        u << " => Magnetic S-Domains are present\n";
        if (domains->chirality)
            u << "    Chirality domains are also present                     Chir-1      Chir-2\n";
        // The domain count is held between zero and the size of the domain tables before it is
        // used as an index bound.
        const int nd = std::max(0, std::min(domains->num_domains, Max_Mag_Domains));
        for (int d = 0; d < nd; ++d) {
            // With chirality a domain has two populations, one for each chirality column announced
            // in the heading; otherwise the first entry alone is printed.
            if (domains->chirality)
                write_records(u, "(a,i2,1(a,2f12.4))", {"      Matrix of Magnetic Domain #:", d + 1, " -> Populations: ",
                                               domains->populations[d][0], domains->populations[d][1]});
            else
                write_records(u, "(a,i2,1(a,f12.4))",
                      {"      Matrix of Magnetic Domain #:", d + 1, " -> Population: ", domains->populations[d][0]});
            for (int i = 0; i < 3; ++i)
                write_records(u, "(a,3i4)", {std::string(20, ' '), domains->domain_matrices[d][i][0],
                                     domains->domain_matrices[d][i][1], domains->domain_matrices[d][i][2]});
        }
    }
}

} // namespace TSML_Mag_Structures
