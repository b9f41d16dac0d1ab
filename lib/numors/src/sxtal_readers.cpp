// The single-crystal numor entry and the readers of RK7, RK8 and RL1.
#include "numors/sxtal_readers.hpp"

#include "math/text_basics.hpp"
#include "numors/powder_readers.hpp"
#include "numors/rl2_numors.hpp"

namespace TSML_Numors {

using Tessera::index;
using Tessera::substr;

namespace detail {

// The frame number is the one Read_SXTAL_Lines counts from 1, and the numor is the value already
// read from the R block.
std::string Frame_Values_Message(int frame, int numor) {
    return "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: " + Frame_Text(frame) +
           ", Numor:" + Numor_Text(numor);
}

namespace {
// Value j of the last F or I block, or the field's current value when the block is shorter.
void take(float& field, int j) {
    // Positions count from 1 and the block vector from 0, so j must be at least 1. Position 50 of
    // a block of 48 values leaves the field as it was.
    if (j <= N_Block_Reals) field = Block_Reals[static_cast<std::size_t>(j - 1)];
}
// The field's type picks the block: an int field is filled from Block_Ints and a float field from
// Block_Reals, so changing a member's type also changes where its value comes from.
void take(int& field, int j) {
    if (j <= N_Block_Ints) field = Block_Ints[static_cast<std::size_t>(j - 1)];
}
} // namespace

// Reads the R block and then the first two A blocks, stopping at the first that fails. The length
// of the second text goes back through a2_chars, so the caller can tell a missing text from one
// whose scan type is blank.
bool Fill_SXTAL_Header(Block_Context& b, Numor_SXTAL_Type& numor, int& a2_chars) {
    if (!b.read_r(numor.Numor)) return false;
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return false;
    if (n >= 1) Set_Header_Line(text, numor.Instrument, numor.Header);
    if (!b.read_a(2, a2_chars, text)) return false;
    if (a2_chars >= 1) {
        numor.Title = substr(text, 1, 32);
        numor.Scan_Type = substr(text, 73, 80);
    }
    return true;
}

namespace {

void take_i1(Numor_SXTAL_Type& numor) {
    take(numor.Principal_Angle, 4);
    take(numor.N_Angles, 5);
    take(numor.N_Frames, 7);
    take(numor.Calc_Angle_Type, 9);
    take(numor.N_Cells, 24);
    for (int k = 0; k < 7; ++k) take(numor.Int_Codes[static_cast<std::size_t>(k)], 25 + k);
}

// Positions in the first F block have gaps: 19 to 21, 28, 29, 31 to 35, 40 to 42, 44 and 45 go to
// no field.
void take_f1(Numor_SXTAL_Type& numor) {
    for (int k = 0; k < 3; ++k) take(numor.Hkl_Min[static_cast<std::size_t>(k)], 1 + k);
    for (int k = 0; k < 5; ++k) take(numor.Angles[static_cast<std::size_t>(k)], 4 + k);
    // The nine values are stored row by row: UB[1][2] comes from position 9 + 3 + 2 = 14.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) take(numor.UB[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], 9 + 3 * i + j);
    take(numor.Wavelength, 18);
    for (int k = 0; k < 3; ++k) take(numor.Hkl_Max[static_cast<std::size_t>(k)], 22 + k);
    for (int k = 0; k < 3; ++k) take(numor.Delta_Hkl[static_cast<std::size_t>(k)], 25 + k);
    take(numor.Aux_Value_30, 30);
    take(numor.Scan_Start, 36);
    take(numor.Scan_Step, 37);
    take(numor.Scan_Width, 38);
    take(numor.Preset, 39);
    take(numor.Coupling_Factor, 43);
    take(numor.Temp_Setpoint, 46);
    take(numor.Temp_Regulation, 47);
    take(numor.Temp_Sample, 48);
    take(numor.Voltmeter, 49);
    take(numor.Magnetic_Field, 50);
}

} // namespace

// The first I and F blocks of a header; false on a failure (Err_Numors set).
bool Fill_SXTAL_Codes(Block_Context& b, Numor_SXTAL_Type& numor, const char* point_detector_message) {
    if (!b.read(Block_I, 1)) return false;
    if (N_Block_Ints >= 1) {
        // A null message skips this test. Otherwise the second integer must be 2, and a block of a
        // single integer is refused too; the size is tested first, so Block_Ints[1] is not touched
        // when it does not exist. An empty block passes and fills nothing.
        if (point_detector_message && (N_Block_Ints < 2 || Block_Ints[1] != 2)) {
            b.fail(point_detector_message);
            return false;
        }
        take_i1(numor);
    }
    if (!b.read(Block_F, 1)) return false;
    if (N_Block_Reals >= 1) take_f1(numor);
    return true;
}

void Read_SXTAL_Lines(SXTAL_Code code, const Numor_Lines& lines, const std::string& file_name,
                      Numor_SXTAL_Type& numor) {
    // Must come before the blocks are read, because take leaves a field alone when its block is
    // short.
    Init_SXTAL_Numor(numor);
    Reset_Numor_Error();
    const std::string c = code == SXTAL_Code::RK7 ? "RK7" : code == SXTAL_Code::RK8 ? "RK8" : "RL1";
    if (lines.empty()) {
        Set_Numor_Error(" Problems trying to read the Numor for " + c + " Instrument in file " + file_name);
        return;
    }
    Count_Numor_Blocks(lines);
    Read_Numor_Header(lines);
    Block_Context b{lines, file_name, "This numor does not correspond with " + c + " Format"};
    {
        int n = 0;
        std::string text;
        if (!b.read_a(1, n, text)) return;
        // The code may stand anywhere in the first four characters, so both "RK7 " and " RK7" are
        // accepted.
        if (index(substr(text, 1, 4), c) == 0) {
            b.fail(b.format_message);
            return;
        }
    }
    int a2_chars = 0;
    if (!Fill_SXTAL_Header(b, numor, a2_chars)) return;
    // The default applies only when the second text exists but its scan type is blank.
    if (a2_chars >= 1 && numor.Scan_Type.blank()) numor.Scan_Type = "q-scan";
    const std::string point = "This numor was made using Point detector in the " + c + " Instrument";
    if (!Fill_SXTAL_Codes(b, numor, code == SXTAL_Code::RK7 ? nullptr : point.c_str())) return;
    // A header-only reading ends before the size tests and the allocations, so no frame is looked
    // at.
    if (Header_Only) return;
    // The counts come from the file and are tested against its number of lines before any table is
    // allocated. 3LL makes the sum a long long, which an N_Angles near the int limit cannot
    // overflow.
    if (!Sizes_Fit(numor.N_Cells, numor.N_Frames, numor.N_Angles, lines.size()) ||
        !Sizes_Fit(numor.N_Angles + 3LL, numor.N_Frames, 0, lines.size())) {
        b.fail("Counts problems in Numor format for " + c + " Instrument");
        return;
    }
    const int rows = numor.N_Angles + 3;
    numor.Counts.allocate(numor.N_Cells, numor.N_Frames);
    numor.Point_Params.allocate(rows, numor.N_Frames);
    bool q_scan = false;
    for (int k = 1; k <= numor.N_Frames; ++k) {
        if (!b.read(Block_F, k + 1)) return;
        const int n = N_Block_Reals;
        // With 4 angles rows is 7: RL1 accepts exactly 7 values, while RK7 and RK8 accept 0 or 4
        // to 7 and refuse 1 to 3. More than rows would write past the end of a column in
        // Point_Params.
        const bool bad = code == SXTAL_Code::RL1 ? (n <= 0 || n != rows) : ((n >= 1 && n <= 3) || n > rows);
        if (bad) {
            b.fail(Frame_Values_Message(k, numor.Numor));
            return;
        }
        for (int j = 1; j <= n; ++j) {
            float v = Block_Reals[static_cast<std::size_t>(j - 1)];
            // Values 2 and 3 are kept and the others are divided by 1000: 12500 in place 4 becomes
            // 12.5.
            numor.Point_Params(j, k) = (j == 2 || j == 3) ? v : v * 0.001f;
        }
        // Six values are the three leading ones plus at least three angles. One such frame is
        // enough to mark the whole numor.
        if (code != SXTAL_Code::RL1 && n >= 6) q_scan = true;
        if (!b.read(Block_I, k + 1)) return;
        // Exact equality keeps the row index below within the N_Cells rows and leaves no cell of
        // the frame unfilled.
        if (N_Block_Ints != numor.N_Cells) {
            b.fail("Problem reading Counts in the Frame: " + Frame_Text(k));
            return;
        }
        // A float holds whole numbers exactly up to 16777216; larger counts may be rounded.
        for (int j = 1; j <= N_Block_Ints; ++j)
            numor.Counts(j, k) = static_cast<float>(Block_Ints[static_cast<std::size_t>(j - 1)]);
    }
    // Replaces the scan type taken from the header, and is reached only when every frame was read.
    if (q_scan) numor.Scan_Type = "q-scan";
}

} // namespace detail

namespace {
// Read_SXTAL_Lines resets the error state itself, so when no lines were loaded its message is the
// one that remains.
void read_file(detail::SXTAL_Code code, const std::string& file_name, Numor_SXTAL_Type& numor) {
    Numor_Lines lines;
    Load_Numor_Lines(file_name, lines);
    detail::Read_SXTAL_Lines(code, lines, file_name, numor);
}

// The pointer separates no selection (null) from an empty one. It is passed on for RL2 only; the
// other readers read all frames.
void dispatch(const std::string& file_name, std::string_view instrument, Numor_SXTAL_Type& numor, bool header_only,
              const std::span<const int>* frames) {
    Reset_Numor_Error();
    if (Tessera::len_trim(file_name) == 0 || Tessera::len_trim(instrument) == 0) {
        Init_SXTAL_Numor(numor);
        Set_Numor_Error(" Numor file name or instrument name is blank");
        return;
    }
    // Only the last part of the path is searched: "runs.Z/012345" passes and "runs/012345.Z" is
    // refused.
    std::size_t cut = file_name.find_last_of("/\\");
    if (file_name.find(".Z", cut == std::string::npos ? 0 : cut + 1) != std::string::npos) {
        Set_Numor_Error(" Numor file is compressed. Please uncompress the numor before to use this routine");
        return;
    }
    // Case and outer blanks do not matter, but a fourth character does: " rk7 " selects RK7,
    // "RK7A" is not implemented.
    std::string code = Tessera::trim(TSML_Text_Tools::Upper_Case(substr(Tessera::trim_both(instrument), 1, 4)));
    const std::string name = Tessera::trim(file_name);
    // Must be a named object declared before the reads, since Read_SXTAL_Lines tests Header_Only
    // while it runs.
    Header_Only_Scope scope(header_only);
    if (code == "RK7") read_file(detail::SXTAL_Code::RK7, name, numor);
    else if (code == "RK8") read_file(detail::SXTAL_Code::RK8, name, numor);
    else if (code == "RL1") read_file(detail::SXTAL_Code::RL1, name, numor);
    else if (code == "RL2") Read_RL2_Numor(name, numor, frames);
    else Set_Numor_Error(" Not Implemented for the SXTAL Instrument name: " + Tessera::trim(instrument));
}
} // namespace

void Read_SXTAL_Numor(const std::string& file_name, std::string_view instrument, Numor_SXTAL_Type& numor,
                      bool header_only) {
    dispatch(file_name, instrument, numor, header_only, nullptr);
}
void Read_SXTAL_Numor(const std::string& file_name, std::string_view instrument, Numor_SXTAL_Type& numor,
                      bool header_only, std::span<const int> frames) {
    dispatch(file_name, instrument, numor, header_only, &frames);
}

// These three entries go around dispatch: the name is not tested for blanks or ".Z", and
// Header_Only applies as it currently stands.
void Read_RK7_Numor(const std::string& f, Numor_SXTAL_Type& n) { read_file(detail::SXTAL_Code::RK7, f, n); }
void Read_RK8_Numor(const std::string& f, Numor_SXTAL_Type& n) { read_file(detail::SXTAL_Code::RK8, f, n); }
void Read_RL1_Numor(const std::string& f, Numor_SXTAL_Type& n) { read_file(detail::SXTAL_Code::RL1, f, n); }

} // namespace TSML_Numors
