/*
 * Loads a text data base of representations into Pir_Tables. The file is read whole into memory,
 * Item_Reader cuts it into lines, and the record loop asks for counted groups of items in file
 * order. Checked values are appended to shared byte pools, with one-based start positions kept per
 * record, and matrix entries are stored as indices into a table of constants. The caller's tables
 * are cleared first and filled by a single move at the end, so a failed read leaves them empty but
 * for the file name.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "pir_data.hpp"

namespace pir {

void Pir_Tables::clear() {
    // The name has to be copied out first, since the assignment below resets it along with the
    // tables.
    const std::string keep = Pir_File_Name;
    *this = Pir_Tables{};
    Pir_File_Name = keep;
}

// Gives the one-based place of the first constant within 1.0E-4 of x, which leaves 0 free to mean
// that none matches.
int pir_data_constant_index(double x) {
    for (int i = 0; i < static_cast<int>(Pir_Constants.size()); ++i)
        if (std::fabs(x - Pir_Constants[static_cast<std::size_t>(i)]) < 1.0E-4) return i + 1;
    return 0;
}

namespace {

// Items of the file read in free form, group by group; each group starts on a new line and the rest of
// its last line is passed over.
class Item_Reader {
public:
    // The stored lines are views into text, so text must outlive the reader; the name is copied. A
    // newline at the very end adds no empty line: two lines that both end in a newline give a
    // count of two.
    Item_Reader(std::string_view text, const std::string& name) : name_(name) {
        std::size_t b = 0;
        while (b < text.size()) {
            std::size_t e = text.find('\n', b);
            if (e == std::string_view::npos) e = text.size();
            std::string_view l = text.substr(b, e - b);
            if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
            lines_.push_back(l);
            b = e + 1;
        }
    }
    std::size_t line_count() const { return lines_.size(); }
    void skip_lines(std::size_t n) { next_ = std::min(lines_.size(), next_ + n); }
    // Looks ahead without moving on. Lines of blanks, tabs and commas count as nothing, so empty
    // lines after the last record do not start another one.
    bool at_end() const {
        for (std::size_t i = next_; i < lines_.size(); ++i)
            if (lines_[i].find_first_not_of(" \t,") != std::string_view::npos) return false;
        return true;
    }
    // Collects count items; false at the end of the file. A group of no items still takes its line.
    bool group(std::size_t count, std::vector<std::string>& items, std::vector<int>& item_lines) {
        items.clear();
        item_lines.clear();
        if (count == 0) {
            if (next_ >= lines_.size()) return false;
            ++next_;
            return true;
        }
        // A line that yields no item, being blank or starting with a slash, is passed by and the
        // search goes on. On false the vectors hold fewer than count items, so callers must not
        // index them up to count.
        while (items.size() < count) {
            if (next_ >= lines_.size()) return false;
            const std::size_t ln = next_++;
            split(lines_[ln], static_cast<int>(ln + 1), count, items, item_lines);
        }
        return true;
    }
    int current_line() const { return static_cast<int>(next_ == 0 ? 1 : next_); }
    std::string where(int line) const { return name_ + ", line " + std::to_string(line) + ": "; }

private:
    static void split(std::string_view l, int ln, std::size_t count, std::vector<std::string>& items,
                      std::vector<int>& item_lines) {
        std::size_t i = 0;
        while (i < l.size() && items.size() < count) {
            const char c = l[i];
            if (c == ' ' || c == ',' || c == '\t') {
                ++i;
                continue;
            }
            if (c == '/') return;  // a slash ends the items of the line
            std::string item;
            if (c == '"' || c == '\'') {
                // The closing mark must be the same character as the opening one, so blanks,
                // commas and slashes in between belong to the text. With no closing mark the text
                // runs to the end of the line.
                const std::size_t e = l.find(c, i + 1);
                item.assign(l.substr(i + 1, (e == std::string_view::npos ? l.size() : e) - i - 1));
                i = e == std::string_view::npos ? l.size() : e + 1;
                // It also keeps an empty quoted text from becoming an empty string, and makes
                // parse_int and parse_real refuse a quoted "12" as a number.
                item.insert(item.begin(), '\x01');  // marks a quoted text
            } else {
                std::size_t e = i;
                while (e < l.size() && l[e] != ' ' && l[e] != ',' && l[e] != '\t' && l[e] != '/') ++e;
                item.assign(l.substr(i, e - i));
                i = e;
            }
            items.push_back(std::move(item));
            item_lines.push_back(ln);
        }
    }

    std::string name_;
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
};

bool parse_int(const std::string& s, long long& v) {
    if (s.empty() || s[0] == '\x01') return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old value would look
    // like a failure. The end test refuses trailing characters, as in 12a or 1.5.
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end == s.c_str() + s.size();
}

bool parse_real(const std::string& s, double& v) {
    if (s.empty() || s[0] == '\x01') return false;
    return TSML_Text_Tools::Read_Number_Word(s, v) == TSML_Text_Tools::Number_Word::number;
}

// Drops the quote mark, then pads or cuts to exactly w characters: a quoted GM1 with w = 8 becomes
// GM1 and five blanks.
std::string fixed_text(const std::string& s, std::size_t w) {
    std::string t = !s.empty() && s[0] == '\x01' ? s.substr(1) : s;
    t.resize(w, ' ');
    return t;
}

Pir_Status fail(const Item_Reader& r, int line, const std::string& what) { return {false, r.where(line) + what}; }

}  // namespace

Pir_Status pir_data_read_text(Pir_Tables& tab, std::string_view text, const std::string& file_name) {
    tab.clear();
    tab.Pir_File_Name = file_name;
    Item_Reader rd(text, file_name);
    if (rd.line_count() < 3) return {false, file_name + ": the data base has fewer than three lines"};
    rd.skip_lines(3);
    Pir_Tables t;
    t.Pir_File_Name = file_name;
    t.Pir_Sg_Number.assign(1, 0);
    // Makes row n exist in the per-record tables, which are indexed by the record number itself
    // with row 0 unused. Records may come in any numeric order; a number that is skipped keeps
    // zeros and blank texts.
    auto grow = [&t](int n) {
        const std::size_t s = static_cast<std::size_t>(n) + 1;
        if (t.Pir_Sg_Number.size() >= s) return;
        t.Pir_Sg_Number.resize(s, 0);
        t.Pir_Sg_Symbol.resize(s, std::string(10, ' '));
        t.Pir_Irrep_Label.resize(s, std::string(8, ' '));
        for (auto* v : {&t.Pir_Dim, &t.Pir_Type, &t.Pir_Star_Arms, &t.Pir_Nk, &t.Pir_Nop, &t.Pir_K_Start})
            v->resize(s, 0);
        t.Pir_K_Fixed.resize(s, true);
        t.Pir_Op_Start.resize(s);
        t.Pir_Op_Shift.resize(s);
        t.Pir_Mat_Start.resize(s);
    };
    std::vector<std::string> it;
    std::vector<int> il;
    int last_group = 0;
    std::vector<double> buffer;
    // Appends count small integers to pool. It refills it and il, the same buffers that hold the
    // record line, so whatever is needed from that line must be copied out before a call. The
    // range test precedes the cast, which would otherwise alter a large value silently.
    auto read_bytes = [&](std::size_t count, std::vector<std::int8_t>& pool, const char* what) -> Pir_Status {
        const int start_line = rd.current_line() + 1;
        if (!rd.group(count, it, il)) return fail(rd, start_line, std::string("end of file inside the ") + what);
        for (std::size_t i = 0; i < count; ++i) {
            long long v = 0;
            if (!parse_int(it[i], v)) return fail(rd, il[i], std::string("bad item \"") + fixed_text(it[i], it[i].size()) + "\" in the " + what);
            if (v < -128 || v > 127)
                return fail(rd, il[i], std::string("value ") + std::to_string(v) + " of the " + what + " lies outside -128..127");
            pool.push_back(static_cast<std::int8_t>(v));
        }
        return {};
    };
    while (!rd.at_end()) {
        const int rec_line = rd.current_line() + 1;
        if (!rd.group(9, it, il)) return fail(rd, rec_line, "end of file inside a record line");
        long long f[9] = {};
        // Items 2 and 3 are the symbol and the label and stay text; the other seven must be whole
        // numbers.
        for (int i : {0, 1, 4, 5, 6, 7, 8})
            if (!parse_int(it[static_cast<std::size_t>(i)], f[i]))
                return fail(rd, il[static_cast<std::size_t>(i)], "bad item \"" + fixed_text(it[static_cast<std::size_t>(i)], it[static_cast<std::size_t>(i)].size()) + "\" in a record line");
        const int line = il[0];
        // This must come before grow, because the record number sets the size of the tables.
        if (f[0] < 1 || f[0] > Pir_Max_Record) return fail(rd, line, "record number " + std::to_string(f[0]) + " outside 1.." + std::to_string(Pir_Max_Record));
        if (f[1] < 0 || f[1] > 230) return fail(rd, line, "space-group number " + std::to_string(f[1]) + " outside 1..230");
        if (f[4] < 0 || f[4] > Pir_Max_Dim) return fail(rd, line, "dimension " + std::to_string(f[4]) + " outside 0..48");
        if (f[7] < 0 || f[7] > Pir_Max_Dim) return fail(rd, line, "k-vector count " + std::to_string(f[7]) + " outside 0..48");
        if (f[8] < 0 || f[8] > Pir_Max_Nop) return fail(rd, line, "operator count " + std::to_string(f[8]) + " outside 0..48");
        if (f[6] < -2147483647 || f[6] > 2147483647 || f[5] < -2147483647 || f[5] > 2147483647)
            return fail(rd, line, "an item of the record line is out of range");
        if (f[1] > 0) {
            // Equal numbers may follow each other, and group 0 neither is tested nor changes
            // last_group: 1, 1, 0, 2 passes, while 2, 1 fails.
            if (f[1] < last_group) return fail(rd, line, "space group " + std::to_string(f[1]) + " follows group " + std::to_string(last_group) + ": groups must come in ascending order");
            last_group = static_cast<int>(f[1]);
        }
        const int n = static_cast<int>(f[0]);
        const auto un = static_cast<std::size_t>(n);
        grow(n);
        if (t.Pir_Sg_Number[un] != 0) return fail(rd, line, "record " + std::to_string(n) + " occurs twice");
        t.Pir_Sg_Number[un] = static_cast<int>(f[1]);
        t.Pir_Sg_Symbol[un] = fixed_text(it[2], 10);
        t.Pir_Irrep_Label[un] = fixed_text(it[3], 8);
        t.Pir_Dim[un] = static_cast<int>(f[4]);
        t.Pir_Type[un] = static_cast<int>(f[5]);
        t.Pir_Star_Arms[un] = static_cast<int>(f[6]);
        t.Pir_Nk[un] = static_cast<int>(f[7]);
        t.Pir_Nop[un] = static_cast<int>(f[8]);
        if (f[1] > 0) {
            // A zero in r[0] means that the group has no record yet. Records 7, 5 and 9 in turn
            // give the ranges 7..7, 5..7 and 5..9.
            auto& r = t.Pir_Group_Range[static_cast<std::size_t>(f[1])];
            if (r[0] == 0 || n < r[0]) r[0] = n;
            if (n > r[1]) r[1] = n;
        }
        // The stored start counts from one, while k0 is the same place counted from zero. If the
        // first record has two k-vectors, it starts at 1 and takes 32 bytes, so the next record
        // starts at 33.
        t.Pir_K_Start[un] = static_cast<int>(t.Pir_K_Pool.size()) + 1;
        const std::size_t k0 = t.Pir_K_Pool.size();
        if (auto s = read_bytes(16 * static_cast<std::size_t>(f[7]), t.Pir_K_Pool, "k-vector group"); !s.ok) return s;
        // Only the first 16 values of the record are looked at, and one nonzero value at these
        // offsets clears the flag. It must be settled before the operator loop, which expects a
        // shift group only when the flag is cleared.
        if (f[7] > 0)
            for (int b : {4, 5, 6, 8, 9, 10, 12, 13, 14})
                if (t.Pir_K_Pool[k0 + static_cast<std::size_t>(b)] != 0) t.Pir_K_Fixed[un] = false;
        const int dim = t.Pir_Dim[un];
        for (int j = 0; j < t.Pir_Nop[un]; ++j) {
            t.Pir_Op_Start[un].push_back(static_cast<int>(t.Pir_Op_Pool.size()) + 1);
            if (auto s = read_bytes(16, t.Pir_Op_Pool, "operator group"); !s.ok) return s;
            // A record with fixed k has no shift group in the text but still stores four zeros, so
            // Pir_Op_Shift keeps one entry per operator.
            std::array<int, 4> shift{};
            if (!t.Pir_K_Fixed[un]) {
                const int sl = rd.current_line() + 1;
                if (!rd.group(4, it, il)) return fail(rd, sl, "end of file inside a shift group");
                for (std::size_t i = 0; i < 4; ++i) {
                    long long v = 0;
                    if (!parse_int(it[i], v)) return fail(rd, il[i], "bad item \"" + fixed_text(it[i], it[i].size()) + "\" in a shift group");
                    if (v < -1000000 || v > 1000000) return fail(rd, il[i], "shift value " + std::to_string(v) + " out of range");
                    shift[i] = static_cast<int>(v);
                }
            }
            t.Pir_Op_Shift[un].push_back(shift);
            t.Pir_Mat_Start[un].push_back(static_cast<int>(t.Pir_Mat_Pool.size()) + 1);
            const std::size_t cnt = static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim);
            const int ml = rd.current_line() + 1;
            // With dim = 3 each operator takes 9 items, so matrices stored from an empty pool
            // start at 1, 10 and 19. With dim = 0 the group still uses up one line.
            if (!rd.group(cnt, it, il)) return fail(rd, ml, "end of file inside a matrix group");
            for (std::size_t i = 0; i < cnt; ++i) {
                double x = 0;
                if (!parse_real(it[i], x)) return fail(rd, il[i], "bad item \"" + fixed_text(it[i], it[i].size()) + "\" in a matrix group");
                const int c = pir_data_constant_index(x);
                // Refusing 0 here means that each byte in the matrix pool is a usable one-based
                // index.
                if (c == 0) return fail(rd, il[i], "Error in pir_data_constant: value of x not found.");
                t.Pir_Mat_Pool.push_back(static_cast<std::int8_t>(c));
            }
        }
    }
    tab = std::move(t);
    return {};
}

namespace {
// The generated data base has some 29 MB; ten times that is no data base of representations.
constexpr std::uintmax_t Max_Data_Base_Bytes = std::uintmax_t(300) << 20;
} // namespace

Pir_Status pir_data_read_file(Pir_Tables& tab, const std::string& file_name) {
    tab.clear();
    tab.Pir_File_Name = file_name;
    // A regular file of a bounded size only: a device or a pipe in its place would be read without end.
    std::error_code ec;
    // On an error file_size returns the largest value of its type, which passes the size
    // comparison. The test of ec, evaluated after the call, keeps that case out of this message
    // and leaves it to the read below.
    if (Tessera::file_kind(file_name) == Tessera::File_Kind::Regular &&
        std::filesystem::file_size(file_name, ec) > Max_Data_Base_Bytes && !ec)
        return {false, file_name + ": the data base is larger than " + std::to_string(Max_Data_Base_Bytes >> 20) +
                           " MB: not a data base of representations"};
    std::string text, why;
    if (!Tessera::read_input_file(file_name, text, why))
        return {false, file_name + ": the data base cannot be opened (" + why + ")"};
    return pir_data_read_text(tab, text, file_name);
}

// Trailing blanks are cut, but no separator is added, so directory must end with one: "data/"
// gives data/PIR_data.txt. An empty directory gives the bare file name.
Pir_Status pir_data_read(Pir_Tables& tab, std::string_view directory) {
    std::string dir(directory);
    while (!dir.empty() && dir.back() == ' ') dir.pop_back();
    return pir_data_read_file(tab, dir + "PIR_data.txt");
}

}  // namespace pir
