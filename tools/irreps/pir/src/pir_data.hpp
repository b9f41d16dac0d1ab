// The data base of physically irreducible representations (PIR_data.txt): the tables the reader fills,
// the unpacking of operators and point matrices, the translation and full matrices of a record, the
// multiplication-table self-test, the transformation to block form and the copy writer.
// Nothing here stops the program: every operation returns a Pir_Status whose message names the file and
// line (reader) or the operation (matrix operations), as gModalist shows it in a box.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pir {

struct Pir_Status {
    bool ok = true;
    std::string message;
};

// Matrix entries are stored as indices into these values; the irrational ones among the first 17 are the
// single-precision numbers widened, as the files were written with them. The generated file needs more:
// entries 18 to 25 (I4_132 at its zone-corner point) are sin(2pi/24) = (sqrt6 - sqrt2)/4,
// cos(2pi/24) = (sqrt6 + sqrt2)/4, sqrt2/4 and sqrt6/4 with their negatives, in double precision.
inline constexpr std::array<double, 25> Pir_Constants = {
    0.0, 1.0, -1.0, 0.5, -0.5, 0.25, -0.25,
    0.8660253882408142, -0.8660253882408142, 0.7071067690849304, -0.7071067690849304,
    0.4330126941204071, -0.4330126941204071, 0.6830127239227295, -0.6830127239227295,
    0.1830127090215683, -0.1830127090215683,
    0.25881904510252074, -0.25881904510252074, 0.96592582628906829, -0.96592582628906829,
    0.35355339059327376, -0.35355339059327376, 0.61237243569579452, -0.61237243569579452};

// Symbols of the 230 groups as the data base spells them (index 0 is group 1).
extern const std::array<const char*, 230> Pir_Group_Symbols;

// The loaded data base. Per-record tables are indexed by record number (entry 0 unused) and grow with the
// largest record number read; per-operator tables hold one entry per stored operator of the record.
struct Pir_Tables {
    std::string Pir_File_Name;
    std::vector<int> Pir_Sg_Number;
    std::vector<std::string> Pir_Sg_Symbol;    // 10 characters
    std::vector<std::string> Pir_Irrep_Label;  // 8 characters
    std::vector<int> Pir_Dim, Pir_Type, Pir_Star_Arms, Pir_Nk, Pir_Nop;
    std::vector<int> Pir_K_Start;              // 1-based position in Pir_K_Pool
    std::vector<bool> Pir_K_Fixed;
    std::vector<std::int8_t> Pir_K_Pool;
    std::vector<std::vector<int>> Pir_Op_Start;  // per record, per operator: 1-based position in Pir_Op_Pool
    std::vector<std::int8_t> Pir_Op_Pool;
    std::vector<std::vector<std::array<int, 4>>> Pir_Op_Shift;
    std::vector<std::vector<int>> Pir_Mat_Start;  // 1-based position in Pir_Mat_Pool
    std::vector<std::int8_t> Pir_Mat_Pool;        // indices 1..25 into Pir_Constants
    // first and last record number of each group 1..230 (0, 0 when the file has none); entry 0 unused
    std::array<std::array<int, 2>, 231> Pir_Group_Range{};

    int Record_Limit() const { return static_cast<int>(Pir_Sg_Number.size()) - 1; }  // highest record number
    void clear();
};

// Largest record number the reader accepts (the tables grow up to it).
inline constexpr int Pir_Max_Record = 200000;
// Largest dimension and operator count of a record (a crystallographic point group and its matrices).
inline constexpr int Pir_Max_Dim = 48;
inline constexpr int Pir_Max_Nop = 48;

// Reads <directory>PIR_data.txt (the caller gives the closing separator; an empty directory reads
// PIR_data.txt in the working directory). On failure the tables are left empty.
Pir_Status pir_data_read(Pir_Tables& tab, std::string_view directory = {});
// Reads the named file itself (the fuzz target and the copy check use it).
Pir_Status pir_data_read_file(Pir_Tables& tab, const std::string& file_name);
// Reads from text already in memory; file_name only names it in messages.
Pir_Status pir_data_read_text(Pir_Tables& tab, std::string_view text, const std::string& file_name);

// Index 1..25 of the first constant within 1.0E-4 of x, or 0 when none is.
int pir_data_constant_index(double x);

// Operator matrix: W[i][j] is row i, column j (0-based); W[3][3] the common denominator.
using Op_Matrix = std::array<std::array<long long, 4>, 4>;
// Rational vector (x, y, z, d) meaning (x/d, y/d, z/d).
using Rat_Vector = std::array<long long, 4>;
using Int_Matrix3 = std::array<std::array<long long, 3>, 3>;

Pir_Status pir_data_unpack_operatormatrix(const Pir_Tables& tab, int irnumber, int opnumber, Op_Matrix& W);
// P column-major with leading dimension nr; only P(1..Dim, 1..Dim) is written.
Pir_Status irr_data_unpack_irmatrix_pointoperator(const Pir_Tables& tab, int irnumber, int opnumber,
                                                  std::span<double> P, int nr);
// The matrix of the pure translation tvector(1..3)/tvector(4) in the record's representation, T(1..nr, 1..nr)
// column-major, zero outside the record's blocks.
Pir_Status pir_data_get_irmatrix_translation(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param,
                                             const Rat_Vector& tvector, std::span<double> T, int nr);
// The first k-vector of a record evaluated at the parameters; a zero denominator counts as 1 (the block
// writer's form).
std::array<double, 3> pir_data_first_kvector(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param);
// The same for k-vector m (1-based) of the record.
std::array<double, 3> pir_data_kvector(const Pir_Tables& tab, int irnumber, int m, const std::array<double, 3>& param);

// Rational arithmetic; every result is reduced. A result outside 32-bit integers gives ok = false.
void pir_data_reduce_vector(std::span<long long> v);
Rat_Vector pir_data_vector_add(const Rat_Vector& a, const Rat_Vector& b);
Rat_Vector pir_data_vector_subtract(const Rat_Vector& a, const Rat_Vector& b);
Rat_Vector pir_data_matrix_vector(const Int_Matrix3& M, const Rat_Vector& v);
Op_Matrix pir_data_operator_product(const Op_Matrix& A, const Op_Matrix& B);

// The full matrix of operator W in record irnumber: D(1..n, 1..n) zeroed, D(1..Dim, 1..Dim) = T(t - ts)·P.
Pir_Status pir_data_get_irmatrix(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param,
                                 const Op_Matrix& W, std::span<double> D, int n);
// Checks that the record's matrices multiply like its operators and the lattice's basis translations.
Pir_Status pir_data_test_multiplication_table(const Pir_Tables& tab, int irnumber);
// The same at other parameter values (the generator checks that a record holds along its whole k-type).
Pir_Status pir_data_test_multiplication_table(const Pir_Tables& tab, int irnumber, const std::array<double, 3>& param);
// The unitary matrix U bringing the record to block form and Uinv, its conjugate transpose (leading dimension n).
Pir_Status pir_data_get_transformation_matrix(const Pir_Tables& tab, int irnumber, std::span<std::complex<double>> U,
                                              std::span<std::complex<double>> Uinv, int n);

// C(1:m,1:n) = A(1:m,1:k)·B(1:k,1:n), column-major with leading dimensions; C may alias A or B.
void pir_data_real_matmul(const double* A, const double* B, double* C, int m, int k, int n, int lda, int ldb, int ldc);
void pir_data_complex_matmul(const std::complex<double>* A, const std::complex<double>* B, std::complex<double>* C,
                             int m, int k, int n, int lda, int ldb, int ldc);

// Writes the loaded tables to file_name (PIR_data2.txt in the caller's folder) in the reader's layout.
Pir_Status pir_data_write_copy(const Pir_Tables& tab, const std::string& file_name);

// The data-base form of a space-group text: "P 21/c" gives "P2_1/c".
std::string Compact_Sg_Symbol(std::string_view text);

}  // namespace pir
