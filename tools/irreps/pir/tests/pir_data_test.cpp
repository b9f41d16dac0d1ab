// The data-base reader, the matrix operations and the copy writer on small files written here.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "pir_blocks.hpp"
#include "pir_data.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace pir;

const char* header = "Physically Irreducible Representations\n2011 Version\ncredit line\n";

// 1: P1 at k = 0; 2: P1 at a general k (parameters, shift groups); 3: P-1 at X = (1/2,0,0) with inversion;
// 4: P2 at k = 0 whose 2-fold matrix does not square to one; 5: I222 at k = 0 (identity only).
const char* small_base =
    "    1   1 \"P1        \" \"GM1     \"  1  1  1  1  1\n"
    "  0  0  0  1  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   1   0   0   0   0   1   0   0   0   0   1   0   0   0   0   1\n"
    " 1\n"
    "    2   1 P1 GP1 2 3 1 1 1\n"
    "0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "0 0 0 1\n"
    "1 0\n"
    "\n"
    "0 1\n"
    "    3   2 \"P-1\" 'X1-' 1 1 1 1 2\n"
    "1 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "1.0\n"
    "-1 0 0 0 0 -1 0 0 0 0 -1 0 0 0 0 1\n"
    "-1.\n"
    "    4   3 P2 GM9 1 1 1 1 2\n"
    "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "1\n"
    "-1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1\n"
    "0.5\n"
    "    5  23 I222 GM1 1 1 1 1 1\n"
    "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "1\n";

// The stream is a temporary and is closed before the path is returned, so the caller can read the
// file at once.
std::string write_file(const Test_Support::Scratch_Dir& d, const std::string& name, const std::string& text) {
    const std::string f = d.file(name);
    std::ofstream(f) << text;
    return f;
}

// n is the leading dimension of the array, not the order of the record: in a 48x48 array row 1,
// column 2 is element 48, in a 2x2 array it is element 2.
double at(const std::vector<double>& M, int n, int row, int col) {  // 1-based, column-major
    return M[static_cast<std::size_t>((col - 1) * n + row - 1)];
}

// Takes 16 numbers row by row, as they stand in the file; the list must not be shorter, since the
// iterator is not checked. The last number is the common denominator.
Op_Matrix op(std::initializer_list<long long> rows) {
    Op_Matrix W{};
    auto it = rows.begin();
    for (auto& r : W)
        for (auto& e : r) e = *it++;
    return W;
}

// The index counts from 1, so index 8 is element 7, and 0 means no match. The file gives five
// decimals: 0.86603 is about 5e-6 away from the stored value and still matches. The stored value
// is sqrt(3)/2 rounded to single precision, off in the eighth decimal, and is compared exactly. A
// negative value has an index of its own.
TEST(PirConstants, StoredAsIndicesHandedOutInSinglePrecision) {
    EXPECT_EQ(pir_data_constant_index(0.86603), 8);
    EXPECT_EQ(Pir_Constants[7], 0.8660253882408142);
    EXPECT_EQ(pir_data_constant_index(0.70711), 10);
    EXPECT_EQ(pir_data_constant_index(-0.18301), 17);
    EXPECT_EQ(pir_data_constant_index(0.3), 0);
}

// Entries 18 to 25 follow the first 17 unchanged; every constant stays apart from the others by more than
// the reader's matching distance on both sides, so each written entry reads back to its own index.
TEST(PirConstants, GrownEntriesAfterTheSeventeenth) {
    const double r2 = std::sqrt(2.0), r6 = std::sqrt(6.0);
    // Four magnitudes, each followed by its negative: about 0.25882, 0.96593, 0.35355 and 0.61237.
    // Unlike entry 8 they are held to double precision, hence the bound 1e-15.
    const double grown[8] = {(r6 - r2) / 4, -(r6 - r2) / 4, (r6 + r2) / 4, -(r6 + r2) / 4, r2 / 4, -r2 / 4, r6 / 4, -r6 / 4};
    ASSERT_EQ(Pir_Constants.size(), 25u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(Pir_Constants[static_cast<std::size_t>(17 + i)], grown[i], 1e-15) << "entry " << 18 + i;
        // Rounding to five decimals imitates the number as it would be written in the file;
        // 0.258819... becomes 0.25882 and must come back as 18.
        EXPECT_EQ(pir_data_constant_index(std::round(grown[i] * 1e5) / 1e5), 18 + i);
    }
    // The angle is 15 degrees, a second route to the same two values.
    EXPECT_NEAR(Pir_Constants[17], std::sin(6.283185307179586 / 24), 1e-15);
    EXPECT_NEAR(Pir_Constants[19], std::cos(6.283185307179586 / 24), 1e-15);
    for (std::size_t i = 0; i < Pir_Constants.size(); ++i)
        for (std::size_t j = i + 1; j < Pir_Constants.size(); ++j)
            EXPECT_GT(std::fabs(Pir_Constants[i] - Pir_Constants[j]), 2.0E-4) << i + 1 << " and " << j + 1;
}

TEST(PirRead, FillsTablesPoolsAndRangesFromTheFile) {
    Test_Support::Scratch_Dir d("pir_read");
    write_file(d, "PIR_data.txt", std::string(header) + small_base);
    Pir_Tables t;
    const Pir_Status s = pir_data_read(t, d.path().string() + "/");
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(t.Record_Limit(), 5);
    EXPECT_EQ(t.Pir_Sg_Symbol[3], "P-1       ");
    EXPECT_EQ(t.Pir_Irrep_Label[3], "X1-     ");
    EXPECT_EQ(t.Pir_Irrep_Label[2], "GP1     ");
    EXPECT_EQ(t.Pir_Dim[2], 2);
    EXPECT_EQ(t.Pir_Type[2], 3);
    EXPECT_EQ(t.Pir_Nop[3], 2);
    EXPECT_TRUE(t.Pir_K_Fixed[1]);
    EXPECT_FALSE(t.Pir_K_Fixed[2]);
    EXPECT_EQ(t.Pir_Op_Shift[2][0], (std::array<int, 4>{0, 0, 0, 1}));
    EXPECT_EQ(t.Pir_Op_Shift[1][0], (std::array<int, 4>{0, 0, 0, 0}));
    // Starts count from 1 and each record takes 16 numbers in the k pool, so record 3 begins at
    // 2*16 + 1 = 33. Operators also take 16: three come before the second one of record 3, giving
    // 3*16 + 1 = 49. Record 1 has a single matrix entry, so the matrix of record 2 starts at 2.
    EXPECT_EQ(t.Pir_K_Start[3], 33);
    EXPECT_EQ(t.Pir_Op_Start[3][1], 49);  // the fourth operator in the file
    EXPECT_EQ(t.Pir_Mat_Start[2][0], 2);
    // First and last record of each space group, both included; a group without records has 0, 0.
    EXPECT_EQ(t.Pir_Group_Range[1], (std::array<int, 2>{1, 2}));
    EXPECT_EQ(t.Pir_Group_Range[2], (std::array<int, 2>{3, 3}));
    EXPECT_EQ(t.Pir_Group_Range[3], (std::array<int, 2>{4, 4}));
    EXPECT_EQ(t.Pir_Group_Range[23], (std::array<int, 2>{5, 5}));
    EXPECT_EQ(t.Pir_Group_Range[4], (std::array<int, 2>{0, 0}));

    Op_Matrix W{};
    ASSERT_TRUE(pir_data_unpack_operatormatrix(t, 1, 1, W).ok);
    EXPECT_EQ(W, op({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // Record 1 has one operator, so 0 and 2 are the nearest numbers on either side of the valid
    // range.
    for (int bad : {0, 2})
        EXPECT_EQ(pir_data_unpack_operatormatrix(t, 1, bad, W).message,
                  "Error in pir_data_unpack_operatormatrix: invalid value of opnumber");
    EXPECT_EQ(pir_data_unpack_operatormatrix(t, 6, 1, W).message,
              "Error in pir_data_unpack_operatormatrix: invalid value of irnumber");

    // The filler 7 shows which elements are written. The function fills the 2x2 corner of the
    // 48x48 array and leaves the rest alone, so a caller must not expect zeros outside it.
    std::vector<double> P(48 * 48, 7.0);
    ASSERT_TRUE(irr_data_unpack_irmatrix_pointoperator(t, 2, 1, P, 48).ok);
    EXPECT_EQ(at(P, 48, 1, 1), 1.0);
    EXPECT_EQ(at(P, 48, 1, 2), 0.0);
    EXPECT_EQ(at(P, 48, 2, 2), 1.0);
    EXPECT_EQ(at(P, 48, 3, 3), 7.0);  // outside the record's order: untouched
    // The leading dimension 1 is smaller than the record's dimension 2, so the matrix would not
    // fit.
    EXPECT_EQ(irr_data_unpack_irmatrix_pointoperator(t, 2, 1, P, 1).message,
              "Error in irr_data_unpack_irmatrix_pointoperator: invalid value of nr");
}

// A file without records is valid and gives the limit 0, which differs from the -1 seen after a
// failed read.
TEST(PirRead, HeaderOnlyGivesEmptyTables) {
    Test_Support::Scratch_Dir d("pir_empty");
    const std::string f = write_file(d, "PIR_data.txt", header);
    Pir_Tables t;
    const Pir_Status s = pir_data_read_file(t, f);
    EXPECT_TRUE(s.ok) << s.message;
    EXPECT_EQ(t.Record_Limit(), 0);
}

TEST(PirRead, BadFilesNameTheFileAndLineAndLeaveNothingLoaded) {
    const std::string rec = "    1   1 P1 GM1 1 1 1 1 1\n";
    const std::string k = "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const std::string w = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n";
    struct Case {
        std::string body, want;
    } cases[] = {
        {rec + k + w + "0.3\n", "line 7: Error in pir_data_constant: value of x not found."},
        {rec + k + w, "line 7: end of file inside a matrix group"},
        {rec + k, "line 6: end of file inside the operator group"},
        {rec + "0 0 0 1 0 0 0 0\n", "line 5: end of file inside the k-vector group"},
        {rec + "0 0 0 x 0 0 0 0 0 0 0 0 0 0 0 0\n", "line 5: bad item \"x\" in the k-vector group"},
        {rec + "0 0 0 128 0 0 0 0 0 0 0 0 0 0 0 0\n", "line 5: value 128 of the k-vector group lies outside -128..127"},
        {rec + k + "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 -129\n", "line 6: value -129 of the operator group"},
        {"    1   1 P1 GM1 1 1 1 one 1\n", "line 4: bad item \"one\" in a record line"},
        {"    1   1 P1 GM1 1 1\n", "line 4: end of file inside a record line"},
        {"    1   1 P1 GM1 49 1 1 1 1\n", "line 4: dimension 49 outside 0..48"},
        {"    1   1 P1 GM1 1 1 1 1 49\n", "line 4: operator count 49 outside 0..48"},
        {"    0   1 P1 GM1 1 1 1 1 1\n", "line 4: record number 0 outside"},
        {"    1 231 P1 GM1 1 1 1 1 1\n", "line 4: space-group number 231 outside 1..230"},
        {"    1   2 P-1 GM1 1 1 1 1 1\n" + k + w + "1\n" + "    2   1 P1 GM1 1 1 1 1 1\n",
         "line 8: space group 1 follows group 2"},
        {rec + k + w + "1\n" + rec, "line 8: record 1 occurs twice"},
    };
    Test_Support::Scratch_Dir d("pir_bad");
    for (const Case& c : cases) {
        const std::string f = write_file(d, "PIR_data.txt", std::string(header) + c.body);
        Pir_Tables t;
        const Pir_Status s = pir_data_read_file(t, f);
        EXPECT_FALSE(s.ok) << c.body;
        EXPECT_NE(s.message.find(f + ", " + c.want), std::string::npos) << s.message;
        EXPECT_EQ(t.Record_Limit(), -1) << c.body;
    }
    Pir_Tables t;
    const std::string none = d.path().string() + "/none/PIR_data.txt";
    // The folder is joined to the file name as it stands, so it has to end in a slash.
    EXPECT_EQ(pir_data_read(t, d.path().string() + "/none/").message,
              none + ": the data base cannot be opened (The file " + none + " does not exist)");
    // A device in its place is refused unread (/dev/zero would be read up to the memory's end).
    const std::string dev = d.path().string() + "/dev";
    std::filesystem::create_directories(dev);
    // The link itself is harmless to open by name; what counts is the kind of file it leads to.
    std::filesystem::create_symlink("/dev/zero", dev + "/PIR_data.txt");
    EXPECT_NE(pir_data_read(t, dev + "/").message.find("is a device, not a regular file"), std::string::npos);
    const std::string two = write_file(d, "two.txt", "a\nb\n");
    EXPECT_EQ(pir_data_read_file(t, two).message, two + ": the data base has fewer than three lines");
}

TEST(PirRead, FreeFormItemsCommasQuotesAndLinesRunTogether) {
    // Input is read item by item, much like Fortran list-directed input. Commas and blanks both
    // separate, either quote mark encloses a text with blanks, empty lines are passed over, and
    // the 16 numbers of the k group may be spread over two lines. Words after the last needed
    // item, or after a slash, are dropped, and D is accepted as the exponent letter.
    const std::string body =
        "    1,   1, 'P1', \"G M1  long\", 1, 1, 1, 1, 1  trailing words are ignored\n"
        "\n"
        "0 0 0 1 0 0 0 0\n"
        "0,0,0,0 0 0 0 0 / a slash ends the line\n"
        "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
        "1.0D0\n";
    Test_Support::Scratch_Dir d("pir_free");
    const std::string f = write_file(d, "PIR_data.txt", std::string(header) + body);
    Pir_Tables t;
    const Pir_Status s = pir_data_read_file(t, f);
    ASSERT_TRUE(s.ok) << s.message;
    // Labels are cut or padded to 8 characters and symbols to 10, so the ten characters of the
    // quoted label lose their last two.
    EXPECT_EQ(t.Pir_Irrep_Label[1], "G M1  lo");
    EXPECT_EQ(t.Pir_Sg_Symbol[1], "P1        ");
    // The pool holds indices into Pir_Constants, not values; 2 is the index of 1.0.
    EXPECT_EQ(t.Pir_Mat_Pool[0], 2);
}

class PirSmall : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on empty tables.
    void SetUp() override {
        const std::string f = write_file(dir, "PIR_data.txt", std::string(header) + small_base);
        const Pir_Status s = pir_data_read_file(tab, f);
        ASSERT_TRUE(s.ok) << s.message;
    }
    Test_Support::Scratch_Dir dir{"pir_small"};
    Pir_Tables tab;
};

TEST_F(PirSmall, TranslationMatrixIsTheRealFormOfThePhase) {
    std::vector<double> T(4);
    // general k = (alpha, beta, gamma) = (1/4, 0, 0): k.t = 1/4 for t = (1, 0, 0)
    ASSERT_TRUE(pir_data_get_irmatrix_translation(tab, 2, {0.25, 0, 0}, {1, 0, 0, 1}, T, 2).ok);
    // The angle is 2 pi/4, so the block (cos, sin; -sin, cos) becomes (0, 1; -1, 0). The cosine of
    // a rounded pi/2 is not exactly zero, hence the tolerance on the diagonal.
    EXPECT_NEAR(at(T, 2, 1, 1), 0.0, 1e-15);
    EXPECT_EQ(at(T, 2, 1, 2), 1.0);
    EXPECT_EQ(at(T, 2, 2, 1), -1.0);
    EXPECT_NEAR(at(T, 2, 2, 2), 0.0, 1e-15);
    // k.t integral: unit block without off-diagonal entries
    ASSERT_TRUE(pir_data_get_irmatrix_translation(tab, 2, {0.5, 0, 0}, {2, 0, 0, 1}, T, 2).ok);
    EXPECT_EQ(T, (std::vector<double>{1, 0, 0, 1}));
    // a fixed record ignores the parameters: X at t = (1,0,0) is -1
    std::vector<double> T1(1);
    ASSERT_TRUE(pir_data_get_irmatrix_translation(tab, 3, {0.3, 0.3, 0.3}, {1, 0, 0, 1}, T1, 1).ok);
    EXPECT_DOUBLE_EQ(T1[0], -1.0);
    // The fourth number of the vector is its denominator, so 0 is refused before it is divided by.
    EXPECT_EQ(pir_data_get_irmatrix_translation(tab, 2, {0, 0, 0}, {1, 0, 0, 0}, T, 2).message,
              "Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)");
    EXPECT_EQ(pir_data_get_irmatrix_translation(tab, 2, {0, 0, 0}, {1, 0, 0, 1}, T1, 1).message,
              "Error in pir_data_get_irmatrix_translation: invalid value of nr");
    EXPECT_EQ(pir_data_get_irmatrix_translation(tab, 9, {0, 0, 0}, {1, 0, 0, 1}, T, 2).message,
              "Error in pir_data_get_irmatrix_translation: invalid value of irnumber");
}

// The real form is made of 2x2 blocks along the diagonal. With dimension 3 the third row has no
// partner, so it keeps the cosine alone and has no sine entries. For k.t = 1/8 cosine and sine are
// both about 0.70711.
TEST(PirTranslation, OddBlockKeepsItsLastDiagonalAlone) {
    const std::string body = "    1   1 P1 GP 3 3 1 1 1\n0 0 0 1 1 0 0 1 0 0 0 0 0 0 0 0\n"
                             "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n0 0 0 1\n1 0 0 0 1 0 0 0 1\n";
    Test_Support::Scratch_Dir d("pir_odd");
    const std::string f = write_file(d, "PIR_data.txt", std::string(header) + body);
    Pir_Tables t;
    ASSERT_TRUE(pir_data_read_file(t, f).ok);
    std::vector<double> T(9);
    ASSERT_TRUE(pir_data_get_irmatrix_translation(t, 1, {0.125, 0, 0}, {1, 0, 0, 1}, T, 3).ok);
    const double c = std::cos(6.283185307179586 * 0.125), s = std::sin(6.283185307179586 * 0.125);
    EXPECT_DOUBLE_EQ(at(T, 3, 1, 1), c);
    EXPECT_DOUBLE_EQ(at(T, 3, 1, 2), s);
    EXPECT_DOUBLE_EQ(at(T, 3, 2, 1), -s);
    EXPECT_DOUBLE_EQ(at(T, 3, 3, 3), c);
    EXPECT_EQ(at(T, 3, 3, 1), 0.0);
    EXPECT_EQ(at(T, 3, 2, 3), 0.0);
    // a sine at or below 1.0E-6 counts as zero
    ASSERT_TRUE(pir_data_get_irmatrix_translation(t, 1, {1.0E-7, 0, 0}, {1, 0, 0, 1}, T, 3).ok);
    EXPECT_EQ(at(T, 3, 1, 2), 0.0);
}

TEST(PirRational, ReductionAndArithmetic) {
    struct Case {
        // The common factor is taken over all four numbers including the denominator: (2,4,-6)/2
        // becomes (1,2,-3)/1. A zero vector ends with denominator 1. All four numbers zero leave
        // no factor to divide by and come back unchanged.
        Rat_Vector in, want;
    } cases[] = {{{2, 4, -6, 2}, {1, 2, -3, 1}}, {{0, 0, 0, 4}, {0, 0, 0, 1}}, {{3, 0, 0, 6}, {1, 0, 0, 2}},
                 {{0, 0, 0, 0}, {0, 0, 0, 0}}, {{-4, 0, 0, 8}, {-1, 0, 0, 2}}};
    for (const Case& c : cases) {
        Rat_Vector v = c.in;
        pir_data_reduce_vector(v);
        EXPECT_EQ(v, c.want);
    }
    // (1/2,0,0) + (1/2,1/2,0) = (1,1/2,0) keeps the denominator 2, because the numerator 1 does
    // not allow a reduction. In the next line the denominators differ: 1/2 - 1/4 gives 1/4 and the
    // others become 2/4. The matrix then gives (1,1,1), reduced from halves.
    EXPECT_EQ(pir_data_vector_add({1, 0, 0, 2}, {1, 1, 0, 2}), (Rat_Vector{2, 1, 0, 2}));
    EXPECT_EQ(pir_data_vector_subtract({1, 1, 1, 2}, {1, 0, 0, 4}), (Rat_Vector{1, 2, 2, 4}));
    EXPECT_EQ(pir_data_matrix_vector({{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, {1, 1, 1, 2}), (Rat_Vector{1, 1, 1, 1}));
    // {2z|0,0,1/2}{-1|0} = {m_z|0,0,1/2}: the translation keeps the denominator 2
    const Op_Matrix a = op({-2, 0, 0, 0, 0, -2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 2});
    const Op_Matrix b = op({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_EQ(pir_data_operator_product(a, b), op({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 1, 0, 0, 0, 2}));
    EXPECT_EQ(pir_data_operator_product(b, b), op({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(PirSmall, OperatorMatrixFromStoredPointMatrixAndLatticeTranslation) {
    // The array is larger than the record and filled with 5. Unlike the unpacking function above,
    // this one clears what lies outside the record's dimension.
    std::vector<double> D(9, 5.0);
    // the stored operator itself at a fixed k: the stored matrix
    ASSERT_TRUE(pir_data_get_irmatrix(tab, 3, {0, 0, 0}, op({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), D, 3).ok);
    EXPECT_EQ(D, (std::vector<double>{-1, 0, 0, 0, 0, 0, 0, 0, 0}));  // beyond Dim: zero
    // {-1|1,0,0} at X: the phase -1 times -1
    ASSERT_TRUE(pir_data_get_irmatrix(tab, 3, {0, 0, 0}, op({-1, 0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), D, 1).ok);
    EXPECT_DOUBLE_EQ(D[0], 1.0);
    // a parameter record: the stored shift (1/4,0,0) becomes the translation, D = T(shift)
    Test_Support::Scratch_Dir d("pir_shift");
    const std::string f = write_file(d, "PIR_data.txt", std::string(header) +
        "    1   1 P1 GP1 2 3 1 1 1\n0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1 0 0 4\n1 0 0 1\n");
    Pir_Tables sh;
    ASSERT_TRUE(pir_data_read_file(sh, f).ok);
    std::vector<double> D2(4);
    ASSERT_TRUE(pir_data_get_irmatrix(sh, 1, {1.0, 0, 0}, op({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), D2, 2).ok);
    EXPECT_NEAR(D2[0], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(at(D2, 2, 1, 2), 1.0);
    EXPECT_DOUBLE_EQ(at(D2, 2, 2, 1), -1.0);
    // centring: (1/2,1/2,1/2) is a lattice translation of I, (1/2,0,0) is none of P
    ASSERT_TRUE(pir_data_get_irmatrix(tab, 5, {0, 0, 0}, op({2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1, 0, 0, 0, 2}), D, 1).ok);
    EXPECT_DOUBLE_EQ(D[0], 1.0);
    EXPECT_EQ(pir_data_get_irmatrix(tab, 1, {0, 0, 0}, op({2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}), D, 1).message,
              "Error in pir_data_get_irmatrix: translational part of operator is invalid");
    // The translation is harmless here; no operator of record 1 has the rotation part -1.
    EXPECT_EQ(pir_data_get_irmatrix(tab, 1, {0, 0, 0}, op({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}), D, 1).message,
              "Error in pir_data_get_irmatrix: operator not found");
    // The message names the unpacking function: the status of an inner call is passed up as it is.
    EXPECT_EQ(pir_data_get_irmatrix(tab, 0, {0, 0, 0}, op({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), D, 1).message,
              "Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
}

TEST_F(PirSmall, MultiplicationTableTest) {
    for (int r : {1, 2, 3, 5}) {
        const Pir_Status s = pir_data_test_multiplication_table(tab, r);
        EXPECT_TRUE(s.ok) << r << ": " << s.message;
    }
    // The 2-fold of record 4 squares to the identity, but its matrix gives 0.5*0.5 = 0.25 where
    // the identity has 1.
    EXPECT_EQ(pir_data_test_multiplication_table(tab, 4).message,
              "Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication table as "
              "the operators");
}

TEST(PirMultiplication, UnknownLatticeLetterAndBasisTranslationsTaken) {
    // record 2: a one-dimensional record at k = (1/3,0,0) holding only the identity: cos(2 pi/3) squared is
    // not cos(4 pi/3), which only the lattice's basis translations of the test reveal
    const std::string k0 = "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n", k3 = "1 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const std::string w = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1\n";
    // The lattice letter is the first character of the symbol. The reader takes Q1 without
    // complaint; the letter is refused when a function first needs the lattice, both in the table
    // test and in the matrix of a single operator.
    const std::string body = "    1   1 Q1 GM1 1 1 1 1 1\n" + k0 + w + "    2   1 P1 DT1 1 1 1 1 1\n" + k3 + w;
    Test_Support::Scratch_Dir d("pir_mult");
    const std::string f = write_file(d, "PIR_data.txt", std::string(header) + body);
    Pir_Tables t;
    const Pir_Status rs = pir_data_read_file(t, f);
    ASSERT_TRUE(rs.ok) << rs.message;
    EXPECT_EQ(pir_data_test_multiplication_table(t, 1).message,
              "Error in pir_data_get_test_multiplication_table:centering type not found");
    std::vector<double> D(1);
    EXPECT_EQ(pir_data_get_irmatrix(t, 1, {0, 0, 0}, op({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), D, 1).message,
              "Error in pir_data_get_irmatrix: centering type not found");
    // With the basis translation t = (1,0,0) the matrix is cos(2 pi/3) = -0.5, whose square is
    // 0.25, while 2t gives cos(4 pi/3) = -0.5.
    EXPECT_EQ(pir_data_test_multiplication_table(t, 2).message,
              "Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication table as "
              "the operators");
}

TEST_F(PirSmall, TransformationMatrix) {
    using cd = std::complex<double>;
    std::vector<cd> U(4), Ui(4);
    ASSERT_TRUE(pir_data_get_transformation_matrix(tab, 1, U, Ui, 2).ok);  // real, Nk = star arms
    // A real record needs no change of basis: a unit matrix of its own dimension, here 1, with
    // zeros in the rest of the 2x2 array.
    EXPECT_EQ(U, (std::vector<cd>{1, 0, 0, 0}));
    EXPECT_EQ(Ui[0], cd(1));
    ASSERT_TRUE(pir_data_get_transformation_matrix(tab, 2, U, Ui, 2).ok);  // complex type, one k-vector
    const double s = 1.0 / 1.4142135623730951;
    // rows (1, -i) and (1, i) over sqrt 2
    EXPECT_EQ(U[0], cd(s));
    EXPECT_EQ(U[2], cd(0, -s));
    EXPECT_EQ(U[1], cd(s));
    EXPECT_EQ(U[3], cd(0, s));
    std::vector<cd> I(4);
    // Ui must undo U; their product is the unit matrix up to rounding.
    pir_data_complex_matmul(U.data(), Ui.data(), I.data(), 2, 2, 2, 2, 2, 2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::abs(I[static_cast<std::size_t>(i)] - cd(i == 0 || i == 3 ? 1 : 0)), 0, 1e-15);
}

TEST(PirMatmul, AliasingAndEmptyInnerDimension) {
    std::vector<double> A = {1, 3, 2, 4};  // [[1,2],[3,4]]
    std::vector<double> B = {0, 1, 1, 0};  // swap
    // The result is written over the first factor, so the product has to be complete before A is
    // changed. (1,2; 3,4) with its columns exchanged is (2,1; 4,3), stored as 2, 4, 1, 3.
    pir_data_real_matmul(A.data(), B.data(), A.data(), 2, 2, 2, 2, 2, 2);
    EXPECT_EQ(A, (std::vector<double>{2, 4, 1, 3}));
    // With inner dimension 0 each element is an empty sum. The result must be set to 0 and not
    // keep the earlier numbers.
    pir_data_real_matmul(A.data(), B.data(), A.data(), 2, 0, 2, 2, 2, 2);
    EXPECT_EQ(A, (std::vector<double>{0, 0, 0, 0}));
}

// The copy is judged by reading it back, so its layout may differ from the source as long as the
// tables agree. The k, operator and matrix pools are compared whole.
TEST_F(PirSmall, CopyReadsBackToIdenticalTables) {
    const std::string copy = dir.file("PIR_data2.txt");
    ASSERT_TRUE(pir_data_write_copy(tab, copy).ok);
    Pir_Tables back;
    const Pir_Status s = pir_data_read_file(back, copy);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(back.Pir_Sg_Symbol, tab.Pir_Sg_Symbol);
    EXPECT_EQ(back.Pir_Irrep_Label, tab.Pir_Irrep_Label);
    EXPECT_EQ(back.Pir_Dim, tab.Pir_Dim);
    EXPECT_EQ(back.Pir_Star_Arms, tab.Pir_Star_Arms);
    EXPECT_EQ(back.Pir_K_Pool, tab.Pir_K_Pool);
    EXPECT_EQ(back.Pir_Op_Pool, tab.Pir_Op_Pool);
    EXPECT_EQ(back.Pir_Op_Shift, tab.Pir_Op_Shift);
    EXPECT_EQ(back.Pir_Mat_Pool, tab.Pir_Mat_Pool);
    EXPECT_EQ(back.Pir_K_Fixed, tab.Pir_K_Fixed);
    EXPECT_EQ(back.Pir_Group_Range, tab.Pir_Group_Range);
    std::ifstream in(copy);
    std::string l1, l2, l3, l4;
    std::getline(in, l1), std::getline(in, l2), std::getline(in, l3), std::getline(in, l4);
    EXPECT_EQ(l2, "2011 Version");
    // Symbol and label are written in quotes at their full widths of 10 and 8, with the padding
    // blanks inside.
    EXPECT_EQ(l4, "    1   1 \"P1        \" \"GM1     \"  1  1  1  1  1");
}

TEST(PirCopy, LongMatrixLinesWrapAtEightyColumns) {
    // a 4-dimensional record with irrational entries: 16 entries of up to 9 characters
    std::string m;
    // Eight entries of 9 characters and eight of 8 make 136 characters, too long for one line of
    // 80. The reader collects items across line ends, so the wrapped matrix comes back whole.
    for (int i = 0; i < 16; ++i) m += i % 2 ? " -0.86603" : " 0.68301";
    const std::string body = "    7  12 \"C2/m\" A1 4 1 1 1 1\n0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n"
                             "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n" + m + "\n";
    Test_Support::Scratch_Dir d("pir_wrap");
    const std::string f = write_file(d, "PIR_data.txt", std::string(header) + body);
    Pir_Tables t;
    const Pir_Status rs = pir_data_read_file(t, f);
    ASSERT_TRUE(rs.ok) << rs.message;
    const std::string copy = d.file("PIR_data2.txt");
    ASSERT_TRUE(pir_data_write_copy(t, copy).ok);
    std::ifstream in(copy);
    int lines = 0;
    for (std::string l; std::getline(in, l);) {
        EXPECT_LE(l.size(), 80u) << l;
        ++lines;
    }
    Pir_Tables back;
    ASSERT_TRUE(pir_data_read_file(back, copy).ok);
    EXPECT_EQ(back.Pir_Mat_Pool, t.Pir_Mat_Pool);
    EXPECT_EQ(back.Pir_Sg_Number[7], 12);
    // The file has record 7 alone, so the numbers below it are gaps; dimension 0 marks such a
    // record, and the reader accepts 0 as a dimension.
    EXPECT_EQ(back.Pir_Dim[1], 0);  // records absent from the file are written empty and read back so
}

TEST(PirSymbols, CompactSymbolTable) {
    struct Case {
        const char *in, *out;
    } cases[] = {{"P 21/c", "P2_1/c"},     {"P 42/m n m", "P4_2/mnm"}, {"I 41/a m d", "I4_1/amd"},
                 {"P -4 21 m", "P-42_1m"}, {"F d -3 m", "Fd-3m"},      {"P 41 21 2", "P4_12_12"},
                 {"P21/c", "P2_1/c"},      {"I41/amd", "I4_1/amd"},    {"P 1 21/c 1", "P12_1/c1"},
                 {"P  21/c   ", "P2_1/c"}, {"P63/mmc", "P6_3/mmc"},   {"P 63/m m c", "P6_3/mmc"},
                 {"P42/mnm", "P4_2/mnm"},  {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(Compact_Sg_Symbol(c.in), c.out) << c.in;
    // A symbol typed without blanks names its own group, not the one of its first six characters
    // (International Tables numbers).
    EXPECT_EQ(Pir_Group_Number("P63/mmc"), 194);
    EXPECT_EQ(Pir_Group_Number("I41/amd"), 141);
    EXPECT_EQ(Pir_Group_Number("P63/mcm"), 193);
    // The whole symbol must agree: one letter too many gives 0, the answer for no group, and not
    // the group of the part that fits.
    EXPECT_EQ(Pir_Group_Number("P4_2/mnmx"), 0);
}

TEST(PirSymbols, GroupSymbolTableRows) {
    // The table counts from 0, so group n stands at n - 1 and P2_1/c, number 14, at 13. Groups 39
    // and 68 keep the older names Abm2 and Ccca.
    EXPECT_STREQ(Pir_Group_Symbols[0], "P1");
    EXPECT_STREQ(Pir_Group_Symbols[13], "P2_1/c");
    EXPECT_STREQ(Pir_Group_Symbols[38], "Abm2");
    EXPECT_STREQ(Pir_Group_Symbols[67], "Ccca");
    EXPECT_STREQ(Pir_Group_Symbols[140], "I4_1/amd");
    EXPECT_STREQ(Pir_Group_Symbols[228], "Im-3m");
    EXPECT_STREQ(Pir_Group_Symbols[229], "Ia-3d");
    for (const char* s : Pir_Group_Symbols) {
        // Ten characters is the width of the symbol column in the tables, and the first letter
        // decides which centring translations apply.
        EXPECT_LE(std::string(s).size(), 10u);
        EXPECT_NE(std::string("PABCFIR").find(s[0]), std::string::npos) << s;
    }
}

}  // namespace
