// Readers of the four detector calibration formats. Numbers of a line are taken with GETNUM into arrays
// one longer than the format allows, so that a surplus number is seen as a wrong count.
#include "numors/calibration_files.hpp"

#include <fstream>

#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/sorting.hpp"
#include "math/text_basics.hpp"

namespace TSML_Numors {

using Tessera::trim;

namespace {

using Lines = std::vector<std::string>;

// Gives false only when the file cannot be opened; an empty file gives true and no lines. One
// trailing carriage return is dropped per line, so files with Windows line ends read the same.
// Blank lines are kept, because line numbers in messages and the fixed line positions in rk1 count
// them.
bool load_lines(const std::string& file_name, Lines& lines) {
    lines.clear();
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(file_name, in, why)) return false;
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(std::move(l));
    }
    return true;
}

// The first n bytes of l; a shorter line comes back whole. Numbers beyond the cut are not seen by
// the readers.
std::string cut(const std::string& l, std::size_t n) { return l.size() > n ? l.substr(0, n) : l; }

// The first word of the file that is not a number, and its line: the reading's refusal names them.
struct Bad_Word {
    int line = 0;
    std::string text;
};
// Filled by numbers and turned into message text by Read_Calibration_Lines, which empties it
// before and after each reading. A line of 0 means no bad word so far. Each thread has its own.
thread_local Bad_Word Bad_Word_Seen;

// The numbers of line number line_no; at most cap + 1 are stored so that a surplus is counted. A word
// that is not a number gives -1 (no count the readers take) and is kept for the refusal.
int numbers(std::string_view line, int line_no, int cap, std::vector<float>& v, std::vector<int>& iv) {
    // Both arrays get cap + 1 slots whatever the line holds, so rk3 can look at iv[0] to iv[3]
    // before it has tested the count.
    v.assign(static_cast<std::size_t>(cap + 1), 0.0f);
    iv.assign(static_cast<std::size_t>(cap + 1), 0);
    int n = 0;
    TSML_Text_Tools::GETNUM(line, v, iv, n);
    if (const auto bad = TSML_Text_Tools::First_Non_Number(line); bad.place > 0) {
        // Only the first bad word is kept; a later one must not replace the word that caused the
        // refusal.
        if (Bad_Word_Seen.line == 0) Bad_Word_Seen = {line_no, bad.text};
        return -1;
    }
    return n;
}

// Sizes the record before the numbers are read: one position per detector, and tables addressed as
// (cell, detector). Efficiencies start at 1, so a cell the file does not mention is left unscaled.
// The active argument is false for RK3, whose zones switch cells on, and true for the others,
// which only switch cells off.
void prepare(Calibration_Type& cal, const char* name, int num_det, int cells, bool active) {
    cal.Name = name;
    cal.Num_Det = num_det;
    cal.Cells_Per_Det = cells;
    cal.Positions.assign(static_cast<std::size_t>(num_det), 0.0f);
    cal.Effic.allocate(cells, num_det, 1.0f);
    cal.Active.allocate(cells, num_det, active ? 1 : 0);
}

// Effic and Active were allocated with the same shape by prepare, so one flat index means the same
// cell in both. An efficiency of exactly 0 leaves the cell's flag as it was.
void negative_off(Calibration_Type& cal) {
    for (std::size_t i = 0; i < cal.Effic.v.size(); ++i)
        if (cal.Effic.v[i] < 0.0f) cal.Active.v[i] = 0;
}

// First line (1-based) holding the keyword, 0 when none does.
int keyword_line(const Lines& lines, std::string_view key) {
    // The search is case-sensitive and matches inside longer words, so "effic" also finds a line
    // with "efficiencies". Callers start reading on the line after the one returned.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(key) != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

// Drops the half-filled arrays along with setting the error, so allocated() is false on both
// tables. Name, Num_Det and Cells_Per_Det keep the values from prepare.
void fail_release(Calibration_Type& cal, const std::string& text) {
    Set_Numor_Error(text);
    cal.Positions.clear();
    cal.Effic.release();
    cal.Active.release();
}

void rk1(Lines lines, Calibration_Type& cal) {
    if (lines.empty()) return Set_Numor_Error(" Problems reading Calibration File for RK1 Instrument");
    for (auto& l : lines) l = cut(l, 512);
    prepare(cal, "RK1", 25, 1, true);
    std::vector<float> v;
    std::vector<int> iv;
    if (lines.size() < 2 || numbers(lines[1], 2, 25, v, iv) != 25)
        return Set_Numor_Error(" Problems reading Positions of Detectors for RK1 Instrument");
    for (int d = 0; d < 25; ++d) cal.Positions[static_cast<std::size_t>(d)] = v[static_cast<std::size_t>(d)];
    if (lines.size() < 3 || numbers(lines[2], 3, 25, v, iv) != 25)
        return Set_Numor_Error(" Problems reading Efficiency values for Detectors of RK1 Instrument");
    for (int d = 1; d <= 25; ++d) cal.Effic(1, d) = v[static_cast<std::size_t>(d - 1)];
    negative_off(cal);
}

void rk3(Lines lines, Calibration_Type& cal) {
    if (lines.empty()) return Set_Numor_Error(" Problems reading Calibration File for RK3 Instrument");
    for (auto& l : lines) l = cut(l, 512);
    prepare(cal, "RK3", 128, 128, false);
    const int nl = static_cast<int>(lines.size());
    std::vector<float> v;
    std::vector<int> iv;
    const std::string angles_msg = " Problems reading Angles positions for Detectors in RK3 Instrument";
    int k = keyword_line(lines, "angles");
    if (k == 0) return fail_release(cal, angles_msg);
    std::size_t stored = 0;
    for (int line = k + 1; line <= nl && stored < 128; ++line) {
        int n = numbers(lines[static_cast<std::size_t>(line - 1)], line, 6, v, iv);
        // The sum is tested before storing, which keeps the writes inside the 128 positions. With
        // 126 stored, a line of two completes the list and a line of three is refused.
        if (n < 1 || n > 6 || stored + static_cast<std::size_t>(n) > 128) return fail_release(cal, angles_msg);
        for (int j = 0; j < n; ++j) cal.Positions[stored++] = v[static_cast<std::size_t>(j)];
    }
    k = keyword_line(lines, "zones");
    if (k == 0) return fail_release(cal, " Problems reading Zones values for Detectors in RK3 Instrument");
    // Line p after the keyword describes the detector pair 2p - 1 and 2p, so 64 lines cover 128
    // detectors.
    for (int p = 1, line = k + 1; p <= 64 && line <= nl; ++p, ++line) {
        int n = numbers(lines[static_cast<std::size_t>(line - 1)], line, 6, v, iv);
        int a = iv[0], b = iv[1], c = iv[2], d = iv[3];
        // These limits also keep the cell numbers below within 1..128: the first range directly,
        // the second after its mirroring.
        if (n != 4 || a < 1 || b > 128 || c < 129 || d > 256)
            return fail_release(cal, " Problems reading active zones for Detectors in RK3 Instrument");
        for (int cell = a; cell <= b; ++cell) cal.Active(cell, 2 * p - 1) = 1;
        // The second detector of a pair is numbered 129..256 in the file and runs backwards in the
        // table. A range 135 to 250 switches on cells 257 - 250 = 7 to 257 - 135 = 122.
        for (int cell = 257 - d; cell <= 257 - c; ++cell) cal.Active(cell, 2 * p) = 1;
    }
    const std::string effic_msg = " Problems reading Efficiencies values for Detectors in RK3 Instrument";
    k = keyword_line(lines, "efficiencies");
    if (k == 0) return fail_release(cal, effic_msg);
    std::vector<float> buffer(128, 1.0f);
    std::size_t filled = 0;
    int det = 0;
    for (int line = k + 1; line <= nl && det < 128; ++line) {
        int n = numbers(lines[static_cast<std::size_t>(line - 1)], line, 6, v, iv);
        // A detector's 128 values fill 21 lines of six and one of two (21 x 6 + 2 = 128), so a
        // line of two marks the end of a detector.
        if ((n != 6 && n != 2) || filled + static_cast<std::size_t>(n) > 128) return fail_release(cal, effic_msg);
        for (int j = 0; j < n; ++j) buffer[filled++] = v[static_cast<std::size_t>(j)];
        if (n == 2) {
            ++det;
            // Even detectors are stored reversed, the same mirroring as in the zones: cell 1 takes
            // the last value, buffer[127], and cell 128 takes buffer[0].
            for (int i = 1; i <= 128; ++i)
                cal.Effic(i, det) = det % 2 == 1 ? buffer[static_cast<std::size_t>(i - 1)] : buffer[static_cast<std::size_t>(128 - i)];
            // The buffer must go back to 1 and filled to 0 here, or the next detector would start
            // behind this one's values and be refused as too long.
            buffer.assign(128, 1.0f);
            filled = 0;
        }
    }
    negative_off(cal);
}

// RK5 lines are left-adjusted and cut to 80; blank lines and "#" lines are skipped.
bool rk5_skip(std::string& l) {
    // Changes the caller's string, so the caller passes a copy and then parses the trimmed text.
    // The line number stays that of the file, since skipped lines are still counted.
    l = cut(Tessera::trim_both(l), 80);
    return l.empty() || l[0] == '#';
}

void rk5(Lines lines, Calibration_Type& cal) {
    if (lines.empty()) return Set_Numor_Error(" Problems reading Calibration File for RK5 Instrument");
    for (auto& l : lines) l = cut(l, 512);
    prepare(cal, "RK5", 9, 64, true);
    const int nl = static_cast<int>(lines.size());
    std::vector<float> v;
    std::vector<int> iv;
    const std::string angles_msg = " Problems reading Angles positions for Detectors in RK5 Instrument";
    int k = keyword_line(lines, "angles");
    if (k == 0) return fail_release(cal, angles_msg);
    int det = 0;
    for (int line = k + 1; line <= nl && det < 9; ++line) {
        std::string l = lines[static_cast<std::size_t>(line - 1)];
        if (rk5_skip(l)) continue;
        if (numbers(l, line, 6, v, iv) != 2) return fail_release(cal, angles_msg);
        // Detectors are numbered by the order of their lines; the first number on the line must be
        // present but its value is not used.
        cal.Positions[static_cast<std::size_t>(det++)] = v[1];
    }
    const std::string effic_msg = " Problems reading Efficiencies values for Detectors in RK5 Instrument";
    k = keyword_line(lines, "effic");
    if (k == 0) return fail_release(cal, effic_msg);
    for (int line = k + 1; line <= nl; ++line) {
        std::string l = lines[static_cast<std::size_t>(line - 1)];
        if (rk5_skip(l)) continue;
        // A line is detector, cell, efficiency: "3 10 0.95" sets Effic(10, 3) to 0.95. The range
        // test comes before the table access, which does no checking itself. This section runs to
        // the end of the file, and a repeated cell takes its last value.
        if (numbers(l, line, 6, v, iv) != 3 || iv[0] < 1 || iv[0] > 9 || iv[1] < 1 || iv[1] > 64)
            return fail_release(cal, effic_msg);
        cal.Effic(iv[1], iv[0]) = v[2];
    }
    negative_off(cal);
}

void rl3(const Lines& lines, const std::string& file_name, Calibration_Type& cal) {
    const std::string count_msg =
        " Problem reading the number of points of the RL3 detector in calibration file: " + file_name;
    if (lines.empty()) return Set_Numor_Error(count_msg);
    std::string first = cut(lines[0], 160);
    std::size_t open = first.find('(');
    // The count is the number between the first "(" and the first ")". Without "(" the text is
    // taken from the start of the line; without ")", or with ")" first, inside is empty and the
    // file is refused.
    std::size_t from = open == std::string::npos ? 0 : open + 1;
    std::size_t close = first.find(')');
    std::string inside = close == std::string::npos || close < from ? std::string() : first.substr(from, close - from);
    int n = 0;
    // The limits on n are tested before prepare allocates anything from it.
    if (inside.find_first_not_of(' ') == std::string::npos || !Tessera::read_list(inside, {&n}).ok() || n < 1 ||
        n > 1'000'000) {
        cal.Num_Det = n;
        return Set_Numor_Error(count_msg);
    }
    prepare(cal, "RL3", n, 1, true);
    Cal_Position_Order.assign(static_cast<std::size_t>(n), 0);
    std::vector<Tessera::Read_Target> targets;
    targets.reserve(static_cast<std::size_t>(n));
    // The targets point into cal.Positions, so that vector must not be resized until read_list has
    // run.
    for (float& p : cal.Positions) targets.emplace_back(&p);
    std::span<const std::string> rest(lines.data() + 1, lines.size() - 1);
    Tessera::Read_Status st = Tessera::read_list(rest, targets);
    if (!st.ok())
        return Set_Numor_Error(" Problem reading cell positions of RL3 detector in calibration file: " + file_name);
    // Efficiencies start on the line after the last one used for positions. The minimum keeps
    // subspan within its range when no lines are left.
    rest = rest.subspan(std::min<std::size_t>(rest.size(), static_cast<std::size_t>(st.records_used)));
    targets.clear();
    for (float& e : cal.Effic.v) targets.emplace_back(&e);
    st = Tessera::read_list(rest, targets);
    if (!st.ok())
        return Set_Numor_Error(" Problem reading efficiencies of RL3 detector in calibration file: " + file_name);
    TSML_Maths::SORT(std::span<const float>(cal.Positions), n, Cal_Position_Order);
    for (std::size_t i = 0; i < cal.Effic.v.size(); ++i) {
        float& e = cal.Effic.v[i];
        // The file's value is stored as its reciprocal, so 4 becomes 0.25. Zero and negative
        // values are left as read and their cells switched off, which also avoids a division by
        // zero.
        if (e <= 0.0f) cal.Active.v[i] = 0;
        else e = 1.0f / e;
    }
}

} // namespace

void Read_Calibration_Lines(const std::vector<std::string>& lines, const std::string& file_name,
                            std::string_view instrument, Calibration_Type& cal) {
    // The old record is discarded before anything is read, so a refusal does not bring back the
    // earlier calibration.
    cal = Calibration_Type{};
    Reset_Numor_Error();
    Bad_Word_Seen = {};
    std::string code = TSML_Text_Tools::Upper_Case(trim(instrument));
    if (code == "RK1") rk1(lines, cal);
    else if (code == "RK3") rk3(lines, cal);
    else if (code == "RK5") rk5(lines, cal);
    else if (code == "RL3") rl3(lines, file_name, cal);
    else Set_Numor_Error(" Problems reading Calibration File for " + trim(instrument) + " Instrument");
    // a refusal caused by a word that is not a number names it, with the file and line
    if (Err_Numors.Err_Flag && Bad_Word_Seen.line > 0) {
        // The message is copied first because the reset clears it. The new text puts the file,
        // line and word in front of the reader's own message, so the cut at 150 characters falls
        // on the latter.
        const std::string why = Err_Numors.message();
        Reset_Numor_Error();
        Set_Numor_Error(" " + TSML_Text_Tools::Number_Field_Error(file_name, Bad_Word_Seen.line, Bad_Word_Seen.text) + ":" + why);
    }
    Bad_Word_Seen = {};
}

namespace {
void read_file(const std::string& file_name, std::string_view code, Calibration_Type& cal) {
    Lines lines;
    bool opened = load_lines(file_name, lines);
    // Only RL3 has its own message for a file that cannot be opened. For the other instruments the
    // empty line list goes on, and their readers report it just as they do an empty file.
    if (!opened && TSML_Text_Tools::Upper_Case(trim(code)) == "RL3") {
        cal = Calibration_Type{};
        Reset_Numor_Error();
        Set_Numor_Error(" Problems reading Calibration File: " + trim(file_name) + ", for RL3 Instrument");
        return;
    }
    Read_Calibration_Lines(lines, trim(file_name), code, cal);
}
} // namespace

void Read_Calibration_File(const std::string& file_name, std::string_view instrument, Calibration_Type& cal) {
    read_file(file_name, instrument, cal);
}
void Read_Calibration_RK1(const std::string& f, Calibration_Type& c) { read_file(f, "RK1", c); }
void Read_Calibration_RK3(const std::string& f, Calibration_Type& c) { read_file(f, "RK3", c); }
void Read_Calibration_RK5(const std::string& f, Calibration_Type& c) { read_file(f, "RK5", c); }
void Read_Calibration_RL3(const std::string& f, Calibration_Type& c) { read_file(f, "RL3", c); }

} // namespace TSML_Numors
