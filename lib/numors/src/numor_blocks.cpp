// Block counting, the block table and the seven block readers of numor files. Numeric fields are read in
// fixed columns (I8, I10, F16.8 with eight implied decimals when there is no point); a field that is not a
// number, a text line past the block, or a number of data lines other than 0 or ceil(n/k) is a failure.
#include "numors/numor_blocks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "math/regular_file.hpp"
#include "numors/numor_records.hpp"

namespace TSML_Numors {

namespace {

// Splits numor text into lines, finds the separator lines that open blocks, and reads one block at
// a time into shared result buffers. Count_Numor_Blocks must run before Read_Numor_Header, which
// sizes the table from those counts; Block_Line then gives the first and last line of a block, in
// the form the block readers take as s and e. Line numbers start at 1, so line n sits at index n -
// 1. A kind is the position in this array plus one, and Kind_Letters keeps the same order. The
// block readers reset the shared error state on entry and report failures through it.
constexpr std::array<const char*, 7> Separators = {"RRRRRRRRRR", "AAAAAAAAAA", "SSSSSSSSSS", "FFFFFFFFFF",
                                                   "IIIIIIIIII", "JJJJJJJJJJ", "VVVVVVVVVV"};
constexpr std::array<char, 7> Kind_Letters = {'R', 'A', 'S', 'F', 'I', 'J', 'V'};

void fail_at(std::string_view text, int line) {
    Set_Numor_Error(std::string(text) + " (line " + std::to_string(line) + ")");
}

// The field's characters without blanks (blanks in numeric fields are ignored).
std::string packed(std::string_view field) {
    std::string s;
    s.reserve(field.size());
    for (char c : field)
        if (c != ' ') s += c;
    return s;
}

// A blank field counts as 0, and because packed joins what is left, "1 2" reads as 12. from_chars
// takes no leading plus, hence the skip; a lone "+" leaves nothing to parse and fails. The whole
// field must be consumed, so "12a" fails too.
bool integer_field(std::string_view field, long long& out) {
    std::string s = packed(field);
    if (s.empty()) {
        out = 0;
        return true;
    }
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// Fw.8: a real without a point has eight implied decimals (scaled mantissa, exponent kept).
bool real_field(std::string_view field, float& out) {
    std::string s = packed(field);
    if (s.empty()) {
        out = 0.0f;
        return true;
    }
    // from_chars knows e and E as exponent marks, so 1.5D2 has to become 1.5E2 before it can be
    // read as 150.
    for (char& c : s)
        if (c == 'd' || c == 'D' || c == 'q' || c == 'Q') c = 'E';
    if (s[0] == '+') s.erase(0, 1);
    if (s.empty()) return false;
    // Keeps out words such as inf and nan, which from_chars would otherwise accept.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e')) return false;
    double v = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    // 12345678 becomes 0.12345678, and 123E2 becomes 12300 * 1.0e-8 = 0.000123. A point anywhere
    // in the field turns the scaling off.
    if (s.find('.') == std::string::npos) v *= 1.0e-8;
    out = static_cast<float>(v);
    return std::isfinite(out);
}

// Cuts ten fields of eight columns. substr throws when its start lies past the end, so the line
// needs at least 72 characters. On false, the counts before the bad field have already been
// overwritten.
bool count_line(const Numor_Lines& lines, int line, std::array<long long, 10>& counts) {
    const std::string& l = lines[static_cast<std::size_t>(line - 1)];
    for (int i = 0; i < 10; ++i)
        if (!integer_field(std::string_view(l).substr(static_cast<std::size_t>(i) * 8, 8), counts[static_cast<std::size_t>(i)])) return false;
    return true;
}

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string bad_block(char kind) { return std::string(" A bad Block ") + kind + "-Type has been found"; }

// The common part of R, A, S, F, I, J: separator, count line, text lines. Returns t, or -1 after a failure.
int common_part(const Numor_Lines& lines, int s, int e, int kind, std::array<long long, 10>& counts,
                int text_count_index) {
    // Cleared before the checks, so a failed call leaves no text from the block read before.
    Block_Text.clear();
    N_Block_Text = 0;
    int nl = static_cast<int>(lines.size());
    if (s < 1 || s > nl || Separator_Kind(lines[static_cast<std::size_t>(s - 1)]) != kind) {
        fail_at(bad_block(Kind_Letters[static_cast<std::size_t>(kind - 1)]), s);
        return -1;
    }
    if (s + 1 > e || s + 1 > nl) {
        fail_at(" Impossible to read the count line of this block!", s + 1);
        return -1;
    }
    if (!count_line(lines, s + 1, counts)) {
        fail_at(" The count line of this block is not numbers", s + 1);
        return -1;
    }
    // Bounds the counts before the callers do arithmetic on them and narrow them to int.
    for (long long c : counts)
        if (c < -Max_Numor_Extent || c > Max_Numor_Extent) {
            fail_at(" The count line of this block holds a count out of range", s + 1);
            return -1;
        }
    // Counting fields from 0, S has its text count in field 4 and the other kinds in field 1. A
    // negative count is taken as no text.
    long long t = counts[static_cast<std::size_t>(text_count_index)];
    if (t < 0) t = 0;
    if (t > 0) {
        if (s + 1 + t > e) {
            fail_at(kind == Block_R ? "  Impossible to read a line for this block!" : " Impossible to read a line for this block!",
                    e + 1);
            return -1;
        }
        Block_Text.assign(lines.begin() + s + 1, lines.begin() + s + 1 + t);
        N_Block_Text = static_cast<int>(t);
    }
    return static_cast<int>(t);
}

// Data lines first..e without the trailing blank ones; must number 0 or ceil(n/k).
bool data_lines(const Numor_Lines& lines, int first, int& e, long long n, int k) {
    while (e >= first && is_blank(lines[static_cast<std::size_t>(e - 1)])) --e;
    // For n = 12 and k = 5, want is (12 + 4) / 5 = 3. A block without data lines is accepted and
    // the caller's values stay zero. e has been lowered in place, so the caller's loop also stops
    // at the last line that is not blank.
    long long have = e >= first ? e - first + 1 : 0;
    long long want = (n + k - 1) / k;
    if (have != 0 && have != want) {
        fail_at(" The block holds " + std::to_string(have) + " data lines for " + std::to_string(n) + " values",
                first);
        return false;
    }
    return true;
}

// Reads n from the first count field, then k fields of width w from each data line. parse converts
// one field and returns false to stop the block. After a bad value, buf and nbuf keep their full
// size with T{} beyond the failing place, so success has to be judged by the error state, not by
// nbuf.
template <class T, class Parse>
void numeric_block(const Numor_Lines& lines, int s, int e, int kind, int k, int w, std::vector<T>& buf, int& nbuf,
                   Parse parse) {
    Reset_Numor_Error();
    buf.clear();
    nbuf = 0;
    std::array<long long, 10> counts{};
    int t = common_part(lines, s, e, kind, counts, 1);
    if (t < 0) return;
    long long n = counts[0] > 0 ? counts[0] : 0;
    // Checked before the buffer is allocated: no file of these lines can hold more.
    if (n > static_cast<long long>(k) * static_cast<long long>(lines.size())) {
        fail_at(" The count line of this block declares more values than the file holds", s + 1);
        return;
    }
    buf.assign(static_cast<std::size_t>(n), T{});
    nbuf = static_cast<int>(n);
    // The separator, the count line and t text lines come first: s = 10 and t = 2 put the first
    // data line at 14.
    int first = s + t + 2;
    if (!data_lines(lines, first, e, n, k)) return;
    std::size_t pos = 0;
    // pos runs on across lines, so the last line may be partly filled; fields after the n-th value
    // are not parsed.
    for (int line = first; line <= e && pos < buf.size(); ++line) {
        std::string_view l = lines[static_cast<std::size_t>(line - 1)];
        for (int j = 0; j < k && pos < buf.size(); ++j, ++pos)
            if (!parse(l.substr(static_cast<std::size_t>(j * w), static_cast<std::size_t>(w)), buf[pos])) {
                fail_at(" A value of this block is not a number", line);
                return;
            }
    }
}

} // namespace

// A final newline opens no extra line: "a\nb\n" gives two lines, while "a\n\nb" gives three. One
// carriage return is dropped from each line end. The readers cut fixed columns with substr, so
// lines must pass through Tessera::fixed here first.
Numor_Lines Numor_Lines_From_Text(std::string_view text) {
    Numor_Lines lines;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t q = text.find('\n', p);
        std::string_view l = text.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(Tessera::fixed(l, Numor_Line_Length));
        if (q == std::string_view::npos) break;
        p = q + 1;
    }
    return lines;
}

// Returns false with lines empty and leaves the error state alone, so reporting is up to the
// caller. An empty file succeeds with no lines, since inserting nothing sets the fail bit of ss
// and not the bad bit of in.
bool Load_Numor_Lines(const std::string& file_name, Numor_Lines& lines) {
    lines.clear();
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(file_name, in, why)) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    lines = Numor_Lines_From_Text(ss.str());
    return true;
}

// Compares the first ten characters, with case, and ignores the rest of the line. Returns the kind
// 1 to 7, or 0 for a line that is no separator.
int Separator_Kind(std::string_view line) {
    if (line.size() < 10) return 0;
    std::string_view h = line.substr(0, 10);
    for (int k = 0; k < 7; ++k)
        if (h == Separators[static_cast<std::size_t>(k)]) return k + 1;
    return 0;
}

void Count_Numor_Blocks(const Numor_Lines& lines) {
    Block_Counts.fill(0);
    for (const std::string& l : lines)
        if (int k = Separator_Kind(l)) ++Block_Counts[static_cast<std::size_t>(k - 1)];
}

namespace {
// Flat index with the kind running fastest, then the occurrence, then which (1 first line, 2 last
// line). With a width of 3, table(2, 3, 2) is element 1 + 7 * (2 + 3 * 1) = 36 of 42. It checks no
// bounds; Block_Line does that for outside callers.
int& table(int k, int i, int which) {
    return Block_Table[static_cast<std::size_t>((k - 1) + 7 * ((i - 1) + Block_Table_Width * (which - 1)))];
}
} // namespace

void Read_Numor_Header(const Numor_Lines& lines) {
    Block_Table.clear();
    Block_Table_Width = 0;
    int m = *std::max_element(Block_Counts.begin(), Block_Counts.end());
    if (m <= 0) return;
    Block_Table_Width = m;
    Block_Table.assign(static_cast<std::size_t>(7 * m * 2), 0);
    int n = static_cast<int>(lines.size());
    // One pass: every separator closes the open block of every kind and opens one of its own kind.
    std::array<int, 7> open{};   // occurrence open per kind (0 none)
    std::array<int, 7> next{};   // occurrences started per kind
    for (int line = 1; line <= n; ++line) {
        int kind = Separator_Kind(lines[static_cast<std::size_t>(line - 1)]);
        if (!kind) continue;
        for (int k = 1; k <= 7; ++k) {
            int& o = open[static_cast<std::size_t>(k - 1)];
            if (o) {
                table(k, o, 2) = line - 1;
                o = 0;
            }
        }
        int& started = next[static_cast<std::size_t>(kind - 1)];
        // Stops at the counted number of blocks, which keeps the occurrence within the table
        // width.
        if (started < Block_Counts[static_cast<std::size_t>(kind - 1)]) {
            ++started;
            table(kind, started, 1) = line;
            open[static_cast<std::size_t>(kind - 1)] = started;
        }
    }
    // No separator follows the last block, so it ends at the last line.
    for (int k = 1; k <= 7; ++k)
        if (int o = open[static_cast<std::size_t>(k - 1)]) table(k, o, 2) = n;
}

// 0 stands for "no such block", as real lines start at 1. Passed on as s, it makes a reader fail
// with the bad block message.
int Block_Line(int kind, int occurrence, int which) {
    if (kind < 1 || kind > 7 || occurrence < 1 || occurrence > Block_Table_Width || which < 1 || which > 2) return 0;
    return table(kind, occurrence, which);
}

// Field 1 is the text count, already used by common_part, which leaves the text in Block_Text. On
// failure numor and third keep their old values.
void Block_Reader_R(const Numor_Lines& lines, int s, int e, int& numor, int& third) {
    Reset_Numor_Error();
    std::array<long long, 10> c{};
    if (common_part(lines, s, e, Block_R, c, 1) < 0) return;
    numor = static_cast<int>(c[0]);
    third = static_cast<int>(c[2]);
}

// n counts characters, stored 80 to a line: n = 160 needs (160 + 79) / 80 = 2 lines. Blank lines
// at the end are dropped only while there are more than needed, because a blank line can belong to
// the text. Unlike the numeric readers, it fails when n is positive and no lines follow. A
// text_length of 0 means no limit.
void Block_Reader_A(const Numor_Lines& lines, int s, int e, int& n, std::string& text, std::size_t text_length) {
    Reset_Numor_Error();
    n = 0;
    text.clear();
    std::array<long long, 10> c{};
    int t = common_part(lines, s, e, Block_A, c, 1);
    if (t < 0) return;
    n = static_cast<int>(c[0] > 0 ? c[0] : 0);
    if (n <= 0) return;
    int first = s + t + 2;
    long long want = (n + 79) / 80;
    int last = e;
    while (last >= first && is_blank(lines[static_cast<std::size_t>(last - 1)]) && last - first + 1 > want) --last;
    if (last - first + 1 < want) {
        fail_at(" Impossible to read a line for this block!", last + 1);
        return;
    }
    if (last - first + 1 > want) {
        fail_at(" The block holds more text lines than its count", first + static_cast<int>(want));
        return;
    }
    for (int line = first; line < first + want; ++line) {
        text = Tessera::trim(text);
        text += lines[static_cast<std::size_t>(line - 1)];
        text += '\n';
        if (text_length && text.size() > text_length) text.resize(text_length);
    }
}

// Copies the first six count fields, including the text count at index 4. On failure counts is
// left as it was.
void Block_Reader_S(const Numor_Lines& lines, int s, int e, std::array<int, 6>& counts) {
    Reset_Numor_Error();
    std::array<long long, 10> c{};
    if (common_part(lines, s, e, Block_S, c, 4) < 0) return;
    for (int i = 0; i < 6; ++i) counts[static_cast<std::size_t>(i)] = static_cast<int>(c[static_cast<std::size_t>(i)]);
}

// Five fields of 16 columns fill the 80 columns of a line.
void Block_Reader_F(const Numor_Lines& lines, int s, int e) {
    numeric_block(lines, s, e, Block_F, 5, 16, Block_Reals, N_Block_Reals, real_field);
}

void Block_Reader_I(const Numor_Lines& lines, int s, int e) {
    numeric_block(lines, s, e, Block_I, 10, 8, Block_Ints, N_Block_Ints, [](std::string_view f, int& v) {
        long long x = 0;
        if (!integer_field(f, x) || x < INT32_MIN || x > INT32_MAX) return false;
        v = static_cast<int>(x);
        return true;
    });
}

// Shares Block_Ints with Block_Reader_I, so each of the two replaces the other's values. Ten
// columns can hold 9999999999, which is above INT32_MAX and is refused as not a number.
void Block_Reader_J(const Numor_Lines& lines, int s, int e) {
    numeric_block(lines, s, e, Block_J, 8, 10, Block_Ints, N_Block_Ints, [](std::string_view f, int& v) {
        long long x = 0;
        if (!integer_field(f, x) || x < INT32_MIN || x > INT32_MAX) return false;
        v = static_cast<int>(x);
        return true;
    });
}

// This kind has no count line: what follows the separator, up to e, is text.
void Block_Reader_V(const Numor_Lines& lines, int s, int e) {
    Reset_Numor_Error();
    Block_Text.clear();
    N_Block_Text = 0;
    int nl = static_cast<int>(lines.size());
    if (s < 1 || s > nl || Separator_Kind(lines[static_cast<std::size_t>(s - 1)]) != Block_V) {
        fail_at(bad_block('V'), s);
        return;
    }
    // An end beyond the file is cut back to the last line.
    e = std::min(e, nl);
    for (int line = s + 1; line <= e; ++line) Block_Text.push_back(lines[static_cast<std::size_t>(line - 1)]);
    N_Block_Text = static_cast<int>(Block_Text.size());
}

void Count_Numor_Lines(const std::string& file_name, int& header_lines, int& frame_lines) {
    Reset_Numor_Error();
    header_lines = 0;
    frame_lines = 1;
    std::ifstream in;
    if (std::string why; !Tessera::open_input_file(file_name, in, why)) {
        const std::string kind = Tessera::present_file_problem(file_name);
        Set_Numor_Error(kind.empty() ? " The file " + file_name + " does not exist." : " " + kind);
        return;
    }
    std::string l;
    bool seen = false;
    while (std::getline(in, l)) {
        if (l.rfind("SSSSSSSSSS", 0) == 0) {
            seen = true;
            break;
        }
        ++header_lines;
    }
    if (header_lines == 0) {
        Set_Numor_Error(" " + file_name + " has no header.");
        return;
    }
    if (seen)
        while (std::getline(in, l)) {
            if (l.rfind("SSSSSSSSSS", 0) == 0) break;
            ++frame_lines;
        }
    // The count starts at 1 for the separator itself, so 1 means that no S separator was found or
    // that nothing follows it.
    if (frame_lines == 1) Set_Numor_Error(" " + file_name + " has no frame.");
}

} // namespace TSML_Numors
