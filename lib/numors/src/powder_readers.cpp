// The powder numor entry and the readers of RK1, RK2, RK3 and RK5.
#include "numors/powder_readers.hpp"

#include "math/text_basics.hpp"
#include "numors/rl3_numors.hpp"

namespace TSML_Numors {

using Tessera::index;
using Tessera::substr;
using Tessera::trim;

namespace detail {

// Reads powder numors into Numor_Powder_Type. The entry picks a reader by instrument code; the
// reader counts the blocks, then fetches them one after another through Block_Context and copies
// their values into the numor. Numbers pass through the shared buffers Block_Reals and Block_Ints,
// which the next block of the same kind overwrites, so they must be copied before that read. A
// failure is recorded in Err_Numors and ends the reader early, which can leave the numor partly
// filled. The shared flag Header_Only makes the readers here return before they store counts.
void Block_Context::fail(std::string_view text) { Set_Numor_Error(text); }

// Looks up the first and last line of the block, where 0 means that it is absent, and lets the
// routine for its kind fill the shared buffers. Those routines report through Err_Numors, so the
// flag has to be clear on entry; the message is then set again with the file name added.
bool Block_Context::read(int kind, int occurrence) {
    int s = Block_Line(kind, occurrence, 1);
    int e = Block_Line(kind, occurrence, 2);
    if (s == 0) {
        fail(format_message);
        return false;
    }
    switch (kind) {
    case Block_F: Block_Reader_F(lines, s, e); break;
    case Block_I: Block_Reader_I(lines, s, e); break;
    case Block_J: Block_Reader_J(lines, s, e); break;
    case Block_V: Block_Reader_V(lines, s, e); break;
    default: break;
    }
    if (Err_Numors.Err_Flag) {
        fail(Err_Numors.message() + " in file " + file_name);
        return false;
    }
    return true;
}

// Text does not go through the shared number buffers: n and text are handed straight to the
// caller, and a second call with the same variables replaces them.
bool Block_Context::read_a(int occurrence, int& n, std::string& text, std::size_t length) {
    int s = Block_Line(Block_A, occurrence, 1);
    if (s == 0) {
        fail(format_message);
        return false;
    }
    Block_Reader_A(lines, s, Block_Line(Block_A, occurrence, 2), n, text, length);
    if (Err_Numors.Err_Flag) {
        fail(Err_Numors.message() + " in file " + file_name);
        return false;
    }
    return true;
}

// Takes the first R block. Block_Reader_R delivers two numbers, of which the second is dropped.
bool Block_Context::read_r(int& numor) {
    int s = Block_Line(Block_R, 1, 1);
    if (s == 0) {
        fail(format_message);
        return false;
    }
    int third = 0;
    Block_Reader_R(lines, s, Block_Line(Block_R, 1, 2), numor, third);
    if (Err_Numors.Err_Flag) {
        fail(Err_Numors.message() + " in file " + file_name);
        return false;
    }
    return true;
}

// To be called before F(j) or I(j), which index the shared buffers without asking how many values
// the block held. have is the count just read, and need must cover the highest position that the
// caller takes.
bool Block_Context::at_least(int kind, int occurrence, int have, int need) {
    if (have >= need) return true;
    // Block kinds count from 1 in the order of these letters, which is also the order of
    // Block_Counts.
    static constexpr char letters[] = "RASFIJV";
    fail(format_message + ": block " + letters[kind - 1] + " " + std::to_string(occurrence) + " holds " +
         std::to_string(have) + " values");
    return false;
}

void Set_Header_Line(std::string_view text, FixedText<12>& instrument, FixedText<32>& header) {
    instrument = substr(text, 1, 4);
    // Positions 5 to 14 and 15 to 32 with three blanks between them make 10 + 3 + 18 = 31
    // characters, which fit the 32 of header.
    header = std::string(substr(text, 5, 14)) + "   " + std::string(substr(text, 15, 32));
}

// Keeps a damaged header from causing a huge or negative allocation: each extent is bounded, and
// the counts may not exceed ten per line of the file. A file of 1000 lines admits 64 cells in 156
// frames (9984) but not in 157 (10048).
bool Sizes_Fit(long long cells, long long frames, long long angles, std::size_t n_lines) {
    for (long long v : {cells, frames, angles})
        if (v < 0 || v > Max_Numor_Extent) return false;
    return cells * frames <= 10LL * static_cast<long long>(n_lines);
}

namespace {
float F(int j) { return Block_Reals[static_cast<std::size_t>(j - 1)]; }
int I(int j) { return Block_Ints[static_cast<std::size_t>(j - 1)]; }
bool signature(std::initializer_list<int> sig) {
    return std::equal(sig.begin(), sig.end(), Block_Counts.begin());
}
// Wavelength and sample environment at the positions of the current layout (F 18, F 46 to F 50).
void take_sample_fields(Numor_Powder_Type& numor) {
    numor.Wavelength = F(18);
    numor.Temp_Setpoint = F(46);
    numor.Temp_Regulation = F(47);
    numor.Temp_Sample = F(48);
    numor.Voltmeter = F(49);
    numor.Magnetic_Field = F(50);
}
// Scan description of the current layout (I 4, 5, 9, 24 and 25 to 31).
void take_scan_codes(Numor_Powder_Type& numor) {
    numor.Principal_Angle = I(4);
    numor.N_Angles = I(5);
    numor.Calc_Angle_Type = I(9);
    numor.N_Cells = I(24);
    for (int i = 0; i < 7; ++i) numor.Int_Codes[static_cast<std::size_t>(i)] = I(25 + i);
}
} // namespace

void Read_RK1_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor) {
    numor = Numor_Powder_Type{};
    Reset_Numor_Error();
    if (lines.empty()) {
        Set_Numor_Error(" Problems trying to read the Numor for RK1 Instrument in file " + file_name);
        return;
    }
    Count_Numor_Blocks(lines);
    Block_Context b{lines, file_name, "This numor does not correspond with RK1 Format"};
    if (!signature({1, 2, 1, 1, 2, 0, 0})) {
        b.fail(b.format_message);
        return;
    }
    Read_Numor_Header(lines);
    if (!b.read_r(numor.Numor)) return;
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (n >= 1) Set_Header_Line(text, numor.Instrument, numor.Header);
    if (index(TSML_Text_Tools::Upper_Case(numor.Instrument.view()), "RK1") == 0) {
        b.fail(b.format_message);
        return;
    }
    if (!b.read_a(2, n, text)) return;
    if (n >= 1) numor.Title = trim(text);
    if (!b.read(Block_I, 1)) return;
    if (N_Block_Ints >= 1) {
        if (!b.at_least(Block_I, 1, N_Block_Ints, 24)) return;
        numor.Principal_Angle = I(4);
        numor.N_Angles = I(5);
        numor.N_Frames = I(7);
        numor.N_Cells = I(24);
    }
    if (!b.read(Block_F, 1)) return;
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 1, N_Block_Reals, 50)) return;
        numor.Scan_Type = "2theta";
        take_sample_fields(numor);
    }
    // A header-only read ends before the allocation; Counts, Time and Monitor keep their default
    // values.
    if (Header_Only) return;
    const std::string counts_message = "Counts problems in Numor format for RK1 Instrument";
    // A frame is N_Cells + N_Angles + 2 integers long and its last count is at offset N_Cells + 3,
    // so with fewer than two angles the loop below would reach beyond the frame.
    if (!Sizes_Fit(numor.N_Cells, numor.N_Frames, numor.N_Angles, lines.size()) || numor.N_Angles < 2) {
        b.fail(counts_message);
        return;
    }
    numor.Counts.allocate(numor.N_Cells, numor.N_Frames);
    numor.Point_Params.allocate(numor.N_Angles + 2, numor.N_Frames);
    if (!b.read(Block_I, 2)) return;
    if (N_Block_Ints < 1) return;
    // Example: 10 cells and 2 angles give a stride of 14, with monitor, time and first angle at
    // offsets 0 to 2 and the counts at 4 to 13.
    const long long stride = static_cast<long long>(numor.N_Cells) + numor.N_Angles + 2;
    // The match must be exact, because the loop indexes Block_Ints by the declared sizes without
    // further tests.
    if (N_Block_Ints != numor.N_Frames * stride) {
        b.fail(counts_message);
        return;
    }
    double time = 0.0, monitor = 0.0;
    for (int f = 1; f <= numor.N_Frames; ++f) {
        const long long base = stride * (f - 1);
        // The file has the monitor ahead of the time, while Point_Params keeps time in row 1 and
        // monitor in row 2, where the RK1 pattern builder looks for it. Time and angle are stored
        // in thousandths: 600000 becomes 600.
        numor.Point_Params(2, f) = static_cast<float>(Block_Ints[static_cast<std::size_t>(base)]);
        numor.Point_Params(1, f) = static_cast<float>(Block_Ints[static_cast<std::size_t>(base + 1)]) * 0.001f;
        numor.Point_Params(3, f) = static_cast<float>(Block_Ints[static_cast<std::size_t>(base + 2)]) * 0.001f;
        for (int c = 1; c <= numor.N_Cells; ++c)
            numor.Counts(c, f) = static_cast<float>(Block_Ints[static_cast<std::size_t>(base + 3 + c)]);
        time += numor.Point_Params(1, f);
        monitor += numor.Point_Params(2, f);
    }
    numor.Time = static_cast<float>(time);
    // Time is the total over the frames but Monitor the mean of one frame: three frames of 1000
    // each give 1000, not 3000.
    numor.Monitor = numor.N_Frames > 0 ? static_cast<float>(monitor / numor.N_Frames) : 0.0f;
}

namespace {
// Row rule of RK2 layout 1 and RK3: time x 0.001, monitor, total counts, angles x 0.001.
void fill_column(Numor_Powder_Type& numor, int f) {
    // Ends at the shorter of block and column: surplus values are dropped, and rows beyond the
    // block keep what they held. A first value of 600000 becomes a time of 600.
    for (int j = 1; j <= N_Block_Reals && j <= numor.Point_Params.rows; ++j)
        numor.Point_Params(j, f) = (j == 2 || j == 3) ? F(j) : F(j) * 0.001f;
}
} // namespace

// Accepts three block layouts. Layout 1 has the frame parameters in F 2 and the counts in I 2;
// layout 2 puts monitor, time and start angle ahead of the counts in I 2; layout 3 has the counts
// as reals in F 2 and the single values in F 1.
void Read_RK2_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor) {
    numor = Numor_Powder_Type{};
    Reset_Numor_Error();
    if (lines.empty()) {
        Set_Numor_Error(" Problems trying to read the Numor for RK2 Instrument in file " + file_name);
        return;
    }
    Count_Numor_Blocks(lines);
    Block_Context b{lines, file_name, "This numor does not correspond with RK2 Format"};
    int layout = signature({1, 2, 1, 2, 2, 0, 0}) ? 1 : signature({1, 2, 1, 1, 2, 0, 0}) ? 2
               : signature({1, 2, 1, 2, 1, 0, 0}) ? 3 : 0;
    if (layout == 0) {
        b.fail(b.format_message);
        return;
    }
    Read_Numor_Header(lines);
    // Initialises the numor, so the fixed scan type and the single frame have to be set after it.
    Init_Powder_Numor(numor);
    numor.Scan_Type = "2theta";
    numor.N_Frames = 1;
    if (!b.read_r(numor.Numor)) return;
    // The step is not read but follows from the numor's number, so read_r must come first: 102576
    // gets 0.2 and 102577 gets 0.1.
    numor.Scan_Step = numor.Numor < 102577 ? 0.2f : 0.1f;
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (n >= 1) Set_Header_Line(text, numor.Instrument, numor.Header);
    if (!b.read_a(2, n, text)) return;
    if (n >= 1) numor.Title = text.substr(0, std::min<std::size_t>(32, text.size()));
    if (!b.read(Block_I, 1)) return;
    if (N_Block_Ints >= 1) {
        if (layout == 1) {
            if (!b.at_least(Block_I, 1, N_Block_Ints, 31)) return;
            take_scan_codes(numor);
        } else {
            if (!b.at_least(Block_I, 1, N_Block_Ints, 8)) return;
            numor.Int_Codes[0] = I(8);
        }
    }
    if (!b.read(Block_F, 1)) return;
    if (N_Block_Reals >= 1) {
        // The minimum covers the highest position that is taken: F 18 in layout 3 and F 50 in
        // layout 1.
        if (!b.at_least(Block_F, 1, N_Block_Reals, layout == 3 ? 18 : 50)) return;
        if (layout == 1) {
            take_sample_fields(numor);
            numor.Scan_Start = F(7);
        } else if (layout == 2) {
            numor.Wavelength = F(18);
            numor.Temp_Setpoint = F(46);
            numor.Temp_Regulation = F(47);
            numor.Temp_Sample = F(48);
        } else {
            numor.Monitor = F(1);
            numor.Time = F(2);
            numor.Scan_Start = F(3);
            numor.Temp_Setpoint = F(15);
            numor.Temp_Regulation = F(16);
            numor.Temp_Sample = F(17);
            numor.Wavelength = F(18);
        }
    }
    if (layout == 1) {
        const std::string params = "Problem reading Time, Monitor, Counts, Angles parameters in Numor:" + Numor_Text(numor.Numor);
        // The declared sizes must pass before allocate sees them. 4LL widens the sum, so that a
        // huge N_Angles does not overflow an int on the way to the check.
        if (!Sizes_Fit(numor.N_Cells, 1, numor.N_Angles + 4LL, lines.size())) {
            b.fail("Problem reading Counts in Numor:" + Numor_Text(numor.Numor));
            return;
        }
        numor.Counts.allocate(numor.N_Cells, numor.N_Frames);
        numor.Point_Params.allocate(numor.N_Angles + 4, numor.N_Frames);
        numor.Monitor = 0.0f;
        numor.Time = 0.0f;
        if (!b.read(Block_F, 2)) return;
        if (N_Block_Reals < 1) {
            b.fail(params);
            return;
        }
        // Time, monitor and total counts must be there, and the block may not be longer than the
        // column: with 2 angles, 3 to 6 values pass.
        if (N_Block_Reals < 3 || N_Block_Reals > numor.N_Angles + 4) {
            b.fail(params + ": block F 2 holds " + std::to_string(N_Block_Reals) + " values");
            return;
        }
        fill_column(numor, 1);
        numor.Time = numor.Point_Params(1, 1);
        numor.Monitor = numor.Point_Params(2, 1);
        // Placed after block F 2, so that a header-only read still delivers Time and Monitor.
        if (Header_Only) return;
        if (!b.read(Block_I, 2)) return;
        if (N_Block_Ints != numor.N_Cells) {
            b.fail("Problem reading Counts in Numor:" + Numor_Text(numor.Numor));
            return;
        }
        for (int c = 1; c <= numor.N_Cells; ++c) numor.Counts(c, 1) = static_cast<float>(I(c));
    } else if (layout == 2) {
        numor.Counts.release();
        if (!b.read(Block_I, 2)) return;
        if (N_Block_Ints < 1) return;
        if (!b.at_least(Block_I, 2, N_Block_Ints, 3)) return;
        // Here the cell count comes from the block itself: 1603 integers mean 1600 cells, whose
        // counts start at position 4.
        numor.N_Cells = N_Block_Ints - 3;
        numor.Monitor = static_cast<float>(I(1));
        numor.Time = static_cast<float>(I(2)) * 0.001f;
        numor.Scan_Start = static_cast<float>(I(3)) * 0.001f;
        // A header-only read also had to fetch I 2, since monitor, time and start angle stand in
        // front of the counts.
        if (Header_Only || numor.N_Cells < 1) return;
        numor.Counts.allocate(numor.N_Cells, 1);
        for (int c = 1; c <= numor.N_Cells; ++c) numor.Counts(c, 1) = static_cast<float>(I(c + 3));
    } else {
        numor.Counts.release();
        if (!b.read(Block_F, 2)) return;
        if (N_Block_Reals < 1) return;
        // Each real of F 2 is one cell, so Counts is sized by what was read and no declared size
        // needs a check.
        numor.N_Cells = N_Block_Reals;
        if (Header_Only) return;
        numor.Counts.allocate(numor.N_Cells, 1);
        for (int c = 1; c <= numor.N_Cells; ++c) numor.Counts(c, 1) = F(c);
    }
}

void Read_RK3_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor) {
    numor = Numor_Powder_Type{};
    Reset_Numor_Error();
    if (lines.empty()) {
        Set_Numor_Error(" Problems trying to read the Numor for RK3 Instrument in file " + file_name);
        return;
    }
    Count_Numor_Blocks(lines);
    Read_Numor_Header(lines);
    Block_Context b{lines, file_name, "This numor does not correspond to RK3 Format"};
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (index(TSML_Text_Tools::Upper_Case(substr(text, 1, 4)), "RK3") == 0) {
        b.fail(b.format_message);
        return;
    }
    if (!b.read_r(numor.Numor)) return;
    // Must come before the next read_a, which overwrites n and text with the title block.
    if (n >= 1) Set_Header_Line(text, numor.Instrument, numor.Header);
    if (!b.read_a(2, n, text)) return;
    if (n >= 1) {
        numor.Title = trim(substr(text, 1, 60));
        numor.Scan_Type = substr(text, 73, 80);
    }
    if (!b.read(Block_I, 1)) return;
    if (N_Block_Ints >= 1) {
        if (!b.at_least(Block_I, 1, N_Block_Ints, 31)) return;
        take_scan_codes(numor);
        numor.N_Frames = I(7);
    }
    if (!b.read(Block_F, 1)) return;
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 1, N_Block_Reals, 50)) return;
        take_sample_fields(numor);
        numor.Scan_Start = F(36);
        numor.Scan_Step = F(37);
        numor.Scan_Width = F(38);
    }
    if (!Sizes_Fit(numor.N_Cells, numor.N_Frames, numor.N_Angles + 3LL, lines.size()) ||
        Block_Counts[Block_F - 1] < numor.N_Frames + 1 || Block_Counts[Block_I - 1] < numor.N_Frames + 1) {
        b.fail(b.format_message + ": the header declares " + std::to_string(numor.N_Frames) + " frames of " +
               std::to_string(numor.N_Cells) + " cells");
        return;
    }
    numor.Counts.allocate(numor.N_Cells, numor.N_Frames);
    numor.Point_Params.allocate(numor.N_Angles + 3, numor.N_Frames);
    double time = 0.0, monitor = 0.0;
    for (int f = 1; f <= numor.N_Frames; ++f) {
        // Frame f is in block f + 1 of both kinds, because block 1 was the header.
        if (!b.read(Block_F, f + 1)) return;
        if (N_Block_Reals < 1 || N_Block_Reals != numor.N_Angles + 3) {
            b.fail("Problem reading Time, Monitor, Counts, Angles parameters in Frame: " + Frame_Text(f) + " Numor:" +
                   Numor_Text(numor.Numor));
            return;
        }
        fill_column(numor, f);
        time += numor.Point_Params(1, f);
        monitor += numor.Point_Params(2, f);
        // Updated inside the loop because a header-only read returns after the parameters of frame
        // 1 and then leaves with the time and monitor of that frame.
        numor.Time = static_cast<float>(time);
        numor.Monitor = static_cast<float>(monitor);
        if (Header_Only) return;
        if (!b.read(Block_I, f + 1)) return;
        if (N_Block_Ints != numor.N_Cells) {
            b.fail("Problem reading Counts in Frame: " + Frame_Text(f));
            return;
        }
        for (int c = 1; c <= numor.N_Cells; ++c) numor.Counts(c, f) = static_cast<float>(I(c));
    }
    // Replaces the running sum by the mean per frame, while Time stays the sum.
    numor.Monitor = numor.N_Frames > 0 ? static_cast<float>(monitor / numor.N_Frames) : 0.0f;
}

void Read_RK5_Lines(const Numor_Lines& lines, const std::string& file_name, Numor_Powder_Type& numor) {
    numor = Numor_Powder_Type{};
    Reset_Numor_Error();
    if (lines.empty()) {
        Set_Numor_Error(" Problems trying to read the Numor for RK5 Instrument in file " + file_name);
        return;
    }
    Count_Numor_Blocks(lines);
    Read_Numor_Header(lines);
    Block_Context b{lines, file_name, "This numor does not correspond with RK5 Format"};
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return;
    if (index(TSML_Text_Tools::Upper_Case(substr(text, 1, 4)), "RK5") == 0) {
        b.fail(b.format_message);
        return;
    }
    if (Block_Counts[Block_F - 1] < 2 || Block_Counts[Block_I - 1] < 9) {
        b.fail(b.format_message);
        return;
    }
    numor.N_Frames = 9;
    numor.N_Cells = 64;
    numor.Counts.allocate(64, 9);
    numor.Point_Params.allocate(9, numor.N_Frames);
    if (!b.read_r(numor.Numor)) return;
    // Uses the text of the first A block, so it has to stay ahead of the next read_a. The
    // instrument is then stored again in upper case, as the name check above ignored case.
    if (n >= 1) {
        Set_Header_Line(text, numor.Instrument, numor.Header);
        numor.Instrument = TSML_Text_Tools::Upper_Case(substr(text, 1, 4));
    }
    if (!b.read_a(2, n, text)) return;
    if (n >= 1) {
        int a = index(text, "Title");
        int bpos = index(text, "Subtitle");
        if (a > 0) {
            // The title is the part between the words Title and Subtitle. index counts from 1 and
            // gives 0 when the word is absent, so without Subtitle bpos is 0, t is cleared and the
            // title stays blank.
            std::string t = Tessera::trim_both(substr(text, a + 5, bpos - 1));
            if (bpos <= a + 5) t.clear();
            int colon = index(t, ":");
            // colon counts from 1 and substr from 0, so the cut begins right behind the colon: a
            // colon in first place gives offset 1.
            if (colon > 0) numor.Title = trim(t.substr(static_cast<std::size_t>(colon)));
        }
        numor.Scan_Type = "2Theta";
    }
    if (!b.read(Block_F, 1)) return;
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 1, N_Block_Reals, 39)) return;
        numor.Monitor = F(1);
        numor.Time = F(2);
        numor.Wavelength = F(5);
        numor.Scan_Start = F(12);
        // F 2 goes in front of F 1, so that time precedes monitor as in the parameter columns of
        // the other readers. The largest position, 39, is the minimum demanded above.
        const int order[12] = {2, 1, 11, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        for (int i = 0; i < 12; ++i) numor.Point_Params.v[static_cast<std::size_t>(i)] = F(order[i]);
    }
    if (!b.read(Block_F, 2)) return;
    if (N_Block_Reals >= 1) {
        if (!b.at_least(Block_F, 2, N_Block_Reals, 3)) return;
        // This block runs sample, regulation, setpoint, the reverse of the order at F 46 to F 48
        // in the other layouts.
        numor.Temp_Sample = F(1);
        numor.Temp_Regulation = F(2);
        numor.Temp_Setpoint = F(3);
    }
    if (Header_Only) return;
    for (int d = 1; d <= 9; ++d) {
        if (!b.read(Block_I, d)) return;
        if (N_Block_Ints != 64) {
            b.fail("Problem reading Counts for Detector " + Frame_Text(d) + " for RK5 Instrument");
            return;
        }
        for (int c = 1; c <= 64; ++c) numor.Counts(c, d) = static_cast<float>(I(c));
    }
}

} // namespace detail

// Common entry for lines already in memory. Blank names and compressed files are refused before a
// reader is chosen, and an unknown instrument code ends with an error and an empty numor.
void Read_Powder_Numor_Lines(const Numor_Lines& lines, const std::string& file_name, std::string_view instrument,
                             Numor_Powder_Type& numor, bool header_only) {
    numor = Numor_Powder_Type{};
    Reset_Numor_Error();
    if (Tessera::len_trim(file_name) == 0 || Tessera::len_trim(instrument) == 0) {
        Set_Numor_Error(" Numor file name or instrument name is blank");
        return;
    }
    std::string code = TSML_Text_Tools::Upper_Case(Tessera::trim_both(instrument).substr(0, 4));
    code = trim(code);
    std::size_t cut = file_name.find_last_of("/\\");
    // The search is confined to the base name, so a directory called data.Z does no harm, while a
    // file 012345.Z is refused.
    std::string base = cut == std::string::npos ? file_name : file_name.substr(cut + 1);
    if (base.find(".Z") != std::string::npos) {
        Set_Numor_Error(" Numor file is compressed. Please uncompress the numor before to use this routine");
        return;
    }
    // Must live until the reader has returned, since the readers consult the shared Header_Only
    // while they run.
    Header_Only_Scope scope(header_only);
    if (code == "RK1") detail::Read_RK1_Lines(lines, file_name, numor);
    else if (code == "RK2") detail::Read_RK2_Lines(lines, file_name, numor);
    else if (code == "RK3") detail::Read_RK3_Lines(lines, file_name, numor);
    else if (code == "RK5") detail::Read_RK5_Lines(lines, file_name, numor);
    else if (code == "RL3") detail::Read_RL3_Lines(lines, file_name, numor);
    else Set_Numor_Error(" Not Implemented for the Powder Instrument name: " + trim(instrument));
}

void Read_Powder_Numor(const std::string& file_name, std::string_view instrument, Numor_Powder_Type& numor,
                       bool header_only) {
    Numor_Lines lines;
    bool blank = Tessera::len_trim(file_name) == 0 || Tessera::len_trim(instrument) == 0;
    std::size_t cut = file_name.find_last_of("/\\");
    bool compressed = file_name.find(".Z", cut == std::string::npos ? 0 : cut + 1) != std::string::npos;
    // Blank and compressed names are not loaded; the call below repeats both tests and sets the
    // message. It also resets the error first, so a message from loading does not survive, and a
    // load that gave no lines is reported by the reader.
    if (!blank && !compressed) Load_Numor_Lines(file_name, lines);
    Read_Powder_Numor_Lines(lines, file_name, instrument, numor, header_only);
}

namespace {
// Short way for a known instrument: it goes straight to the reader, without the tests for blank or
// compressed names, and leaves Header_Only as it stands.
template <class Reader>
void read_file(const std::string& file_name, Numor_Powder_Type& numor, Reader reader) {
    Numor_Lines lines;
    Load_Numor_Lines(file_name, lines);
    reader(lines, file_name, numor);
}
} // namespace

void Read_RK1_Numor(const std::string& f, Numor_Powder_Type& n) { read_file(f, n, detail::Read_RK1_Lines); }
void Read_RK2_Numor(const std::string& f, Numor_Powder_Type& n) { read_file(f, n, detail::Read_RK2_Lines); }
void Read_RK3_Numor(const std::string& f, Numor_Powder_Type& n) { read_file(f, n, detail::Read_RK3_Lines); }
void Read_RK5_Numor(const std::string& f, Numor_Powder_Type& n) { read_file(f, n, detail::Read_RK5_Lines); }

} // namespace TSML_Numors
