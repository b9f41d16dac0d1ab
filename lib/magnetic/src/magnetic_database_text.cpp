// The text reader of the magnetic group data base: a list-directed tokenizer over the file held in
// memory, and the walk through the point-operator tables and the 1651 group blocks. Every count is
// checked against its limit and every token against its type, so a damaged file never overruns.
#include "magnetic/magnetic_database_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "magnetic/magnetic_database.hpp"
#include "magnetic_database_lock.hpp"
#include "math/fixed_text.hpp"
#include "math/install_folder.hpp"
#include "math/regular_file.hpp"

namespace TSML_Mag_Database {
namespace {

// One value to fill: an integer, or a text of a fixed width.
struct Target {
    // Exactly one of the two pointers is set, and assign tests text to tell which. A target owns
    // nothing, so the variable it points to must not move before the read.
    int* integer = nullptr;
    char* text = nullptr;
    std::size_t width = 0;
};
Target int_target(int& v) { return Target{&v, nullptr, 0}; }
template <std::size_t N> Target text_target(FixedText<N>& t) { return Target{nullptr, t.text.data(), N}; }

// Fortran list-directed input steps over a buffer: each step begins at a line start, values are
// separated by blanks, commas or line ends, "/" ends the step, ",," and r* leave values unchanged,
// r*v repeats v, and the rest of the line where the step ends is skipped.
class Step_Reader {
public:
    explicit Step_Reader(std::string_view data) : data_(data) {}

    // Number of the line at the current position, starting at 1. A completed step has already
    // moved past its line, so messages about values just read use line() - 1.
    int line() const { return line_; }
    const std::string& problem() const { return problem_; }

    bool read(std::initializer_list<Target> targets) { return read(targets.begin(), targets.size()); }

    // Fills up to n targets from one step, which may run over several lines. With five targets,
    // "2*1,,7 /" sets the first two to 1, leaves the third as it was, sets the fourth to 7, and
    // the slash leaves the fifth alone. With n of 0 the loop is skipped but one line is still
    // consumed, so an empty list takes up a line in the file.
    bool read(const Target* targets, std::size_t n) {
        if (pos_ >= data_.size()) return fail_eof();
        std::size_t item = 0;
        bool after_comma = true; // a comma at the start of a step is a null value
        while (item < n) {
            skip_blanks_and_lines();
            if (pos_ >= data_.size()) return fail_eof();
            const char c = data_[pos_];
            if (c == ',') {
                // A comma right after a value only separates; a comma after another comma stands
                // for a skipped value.
                if (after_comma) ++item;
                after_comma = true;
                ++pos_;
                continue;
            }
            if (c == '/') break;
            int repeat = 1;
            bool null_repeat = false;
            if (!read_repeat(repeat, null_repeat)) return false;
            if (null_repeat) {
                // This may push item beyond n, which simply ends the loop.
                item += static_cast<std::size_t>(repeat);
                after_comma = false;
                continue;
            }
            std::string token;
            bool quoted = false;
            if (!read_token(token, quoted)) return false;
            // Repetitions beyond the last target are dropped and do not carry over into the next
            // step.
            for (int r = 0; r < repeat && item < n; ++r, ++item)
                if (!assign(targets[item], token, quoted)) return false;
            after_comma = false;
        }
        // Anything after the last needed value is ignored, and the next step starts on a fresh
        // line.
        skip_rest_of_line();
        return true;
    }

private:
    bool fail(const std::string& what) {
        problem_ = what + " at line " + std::to_string(line_);
        return false;
    }
    bool fail_eof() {
        const int last = !data_.empty() && data_.back() == '\n' ? line_ - 1 : line_;
        problem_ = "unexpected end of file after line " + std::to_string(last);
        return false;
    }
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    // The slash also ends an unquoted token, so a text that contains one has to be quoted in the
    // file.
    static bool separator(char c) { return blank(c) || c == ',' || c == '/' || c == '\n'; }

    void skip_blanks_and_lines() {
        while (pos_ < data_.size() && (blank(data_[pos_]) || data_[pos_] == '\n')) {
            if (data_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }
    void skip_rest_of_line() {
        while (pos_ < data_.size() && data_[pos_] != '\n') ++pos_;
        if (pos_ < data_.size()) {
            ++pos_;
            ++line_;
        }
    }
    // "r*" before a value: r repetitions; "r*" followed by a separator: r null values.
    bool read_repeat(int& repeat, bool& null_repeat) {
        // Looks ahead with p and moves pos_ only once a star is found, so a plain number such as
        // 12 is left whole for read_token.
        std::size_t p = pos_;
        long long r = 0;
        // The bound on r stops the loop long before r could overflow. A long plain integer also
        // stops here, but the next character is then a digit and not a star, so it is still read
        // as an ordinary token.
        while (p < data_.size() && data_[p] >= '0' && data_[p] <= '9' && r <= Mag_Db_Max_Ops * 100) {
            r = r * 10 + (data_[p] - '0');
            ++p;
        }
        if (p == pos_ || p >= data_.size() || data_[p] != '*') return true;
        if (r < 1 || r > Mag_Db_Max_Ops * 100) return fail("bad repeat count");
        repeat = static_cast<int>(r);
        pos_ = p + 1;
        // A separator or the end of the data right after the star means null values: "3*," skips
        // three targets, while "3*5" sets three.
        null_repeat = pos_ >= data_.size() || separator(data_[pos_]);
        return true;
    }
    // Takes a quoted or a bare token. Inside quotes, the doubled quote character stands for one,
    // so 'a''b' yields a'b, and blanks, commas and slashes are kept. A quoted text must close on
    // its own line.
    bool read_token(std::string& token, bool& quoted) {
        const char c = data_[pos_];
        if (c == '"' || c == '\'') {
            quoted = true;
            ++pos_;
            while (true) {
                if (pos_ >= data_.size() || data_[pos_] == '\n') return fail("unterminated text");
                if (data_[pos_] == c) {
                    if (pos_ + 1 < data_.size() && data_[pos_ + 1] == c) {
                        token.push_back(c);
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return true;
                }
                token.push_back(data_[pos_++]);
            }
        }
        while (pos_ < data_.size() && !separator(data_[pos_])) token.push_back(data_[pos_++]);
        return true;
    }
    // Stores one token in its target. Text is cut or padded with blanks to the target's width, so
    // "P1" fills a width of 4 as P1 and two blanks. Integers allow a sign and digits only, and a
    // quoted number is refused.
    bool assign(const Target& t, const std::string& token, bool quoted) {
        if (t.text) {
            const std::size_t n = std::min(token.size(), t.width);
            std::copy_n(token.data(), n, t.text);
            std::fill(t.text + n, t.text + t.width, ' ');
            return true;
        }
        if (quoted || token.empty()) return fail("integer expected, found \"" + token.substr(0, 20) + "\"");
        std::size_t i = 0;
        bool negative = false;
        if (token[0] == '+' || token[0] == '-') {
            negative = token[0] == '-';
            i = 1;
        }
        if (i >= token.size()) return fail("integer expected, found \"" + token + "\"");
        long long v = 0;
        for (; i < token.size(); ++i) {
            if (token[i] < '0' || token[i] > '9') return fail("integer expected, found \"" + token.substr(0, 20) + "\"");
            v = v * 10 + (token[i] - '0');
            // Tested after each digit, so v itself cannot overflow however long the token is. The
            // test is on the magnitude, which makes -2147483647 the lowest accepted value.
            if (v > 2147483647LL) return fail("integer out of range");
        }
        *t.integer = static_cast<int>(negative ? -v : v);
        return true;
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string problem_;
};

void set_error(std::string_view message) { Err_Mag_Database.set(message); }

// The nine integers of a matrix step part, in column order (R(1,1) R(2,1) R(3,1) R(1,2) ...).
void column_targets(Rot3& m, Target* out) {
    // Writes nine consecutive targets, so out needs room for them. Slot 3*j+i puts R(2,1), with
    // i=1 and j=0, into slot 1 and R(1,2) into slot 3.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) out[3 * j + i] = int_target(m[i][j]);
}

// Counts must lie in 0..limit.
bool check_count(int value, int limit, const char* what, Step_Reader& in, std::string& problem) {
    // On failure the caller's problem text gets the value, the allowed range and the line of the
    // step just read.
    if (value >= 0 && value <= limit) return true;
    problem = std::string(what) + " " + std::to_string(value) + " outside 0.." + std::to_string(limit) +
              " at line " + std::to_string(in.line() - 1);
    return false;
}

// One description (operators, lattice, sites with their positions). Counts go to the group.
bool read_description(Step_Reader& in, Mag_Db_Group& g, Mag_Db_Description& d, std::string& problem) {
    // The comma expression stores the reader's message and then returns false; the same form is
    // used at each read below.
    if (!in.read({int_target(g.Op_Count)})) return problem = in.problem(), false;
    if (!check_count(g.Op_Count, Mag_Db_Max_Ops, "operator count", in, problem)) return false;
    const int n = g.Op_Count;
    // The lists get their final size before targets are taken from them; resizing afterwards would
    // leave the targets pointing at freed storage.
    d.Op_Point.assign(n, 0);
    d.Op_Trans.assign(n, Vec3i{});
    d.Op_Trans_Den.assign(n, 0);
    d.Op_Time.assign(n, 0);
    std::vector<Target> t;
    // Six values per operator: the point number, three translation parts, their denominator and
    // the time value. The capacity is kept by clear() for the lattice vectors below.
    t.reserve(6 * Mag_Db_Max_Ops);
    for (int k = 0; k < n; ++k) {
        t.push_back(int_target(d.Op_Point[k]));
        for (int i = 0; i < 3; ++i) t.push_back(int_target(d.Op_Trans[k][i]));
        t.push_back(int_target(d.Op_Trans_Den[k]));
        t.push_back(int_target(d.Op_Time[k]));
    }
    // All operators form one step, so their values may be spread over lines freely. For a count of
    // 0 this still passes over one line.
    if (!in.read(t.data(), t.size())) return problem = in.problem(), false;

    if (!in.read({int_target(d.Latt_Count)})) return problem = in.problem(), false;
    if (!check_count(d.Latt_Count, Mag_Db_Max_Latt, "lattice count", in, problem)) return false;
    d.Latt_Vec.assign(d.Latt_Count, Vec3i{});
    d.Latt_Den.assign(d.Latt_Count, 0);
    t.clear();
    for (int v = 0; v < d.Latt_Count; ++v) {
        for (int i = 0; i < 3; ++i) t.push_back(int_target(d.Latt_Vec[v][i]));
        t.push_back(int_target(d.Latt_Den[v]));
    }
    if (!in.read(t.data(), t.size())) return problem = in.problem(), false;

    if (!in.read({int_target(g.Wyck_Site_Count)})) return problem = in.problem(), false;
    if (!check_count(g.Wyck_Site_Count, Mag_Db_Max_Sites, "site count", in, problem)) return false;
    const int sites = g.Wyck_Site_Count;
    d.Wyck_Trans.assign(sites, {});
    d.Wyck_Den.assign(sites, {});
    d.Wyck_Rot.assign(sites, {});
    d.Wyck_Mag.assign(sites, {});
    for (int s = 0; s < sites; ++s) {
        // The group stores the letter as a single character, while text_target needs a FixedText,
        // so it is read through this one-character text.
        FixedText<1> letter;
        if (!in.read({int_target(g.Wyck_Pos_Count[s]), int_target(g.Wyck_Mult[s]), text_target(letter)}))
            return problem = in.problem(), false;
        g.Wyck_Letter[s] = letter[0];
        // The count must pass its limit before it sizes the lists of this site.
        if (!check_count(g.Wyck_Pos_Count[s], Mag_Db_Max_Positions, "position count", in, problem)) return false;
        const int np = g.Wyck_Pos_Count[s];
        d.Wyck_Trans[s].assign(np, Vec3i{});
        d.Wyck_Den[s].assign(np, 0);
        d.Wyck_Rot[s].assign(np, Rot3{});
        d.Wyck_Mag[s].assign(np, Rot3{});
        for (int p = 0; p < np; ++p) {
            // One position is 22 values: translation in slots 0 to 2, denominator in 3, the
            // rotation in 4 to 12 and the magnetic matrix in 13 to 21.
            Target pt[22];
            for (int i = 0; i < 3; ++i) pt[i] = int_target(d.Wyck_Trans[s][p][i]);
            pt[3] = int_target(d.Wyck_Den[s][p]);
            column_targets(d.Wyck_Rot[s][p], pt + 4);
            column_targets(d.Wyck_Mag[s][p], pt + 13);
            if (!in.read(pt, 22)) return problem = in.problem(), false;
        }
    }
    return true;
}

// Reads count operators, one step each, into arrays that must hold at least that many entries.
// Matrices come in row order here, unlike those in the group blocks: element [1][2] is slot 3 +
// 3*1 + 2 = 8.
bool read_point_ops(Step_Reader& in, int count, FixedText<8>* labels,
                    FixedText<10>* xyz, Rot3* rot, const char* numbering_message) {
    for (int n = 1; n <= count; ++n) {
        int number = 0;
        Target t[12];
        t[0] = int_target(number);
        t[1] = text_target(labels[n - 1]);
        t[2] = text_target(xyz[n - 1]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[3 + 3 * i + j] = int_target(rot[n - 1][i][j]);
        if (!in.read(t, 12)) {
            set_error("Error reading the data base, point operator " + std::to_string(n) + ": " + in.problem());
            return false;
        }
        // The running number must match the position in the table, since groups refer to operators
        // by it. It starts at 0 for each step, so a number skipped in the file is refused as well.
        if (number != n) {
            set_error(numbering_message);
            return false;
        }
    }
    return true;
}

// Nonhexagonal operators, hexagonal operators and groups must come in this order. db.Groups must
// already have Mag_Db_Groups entries, because the loop indexes them directly. The first failure
// sets the error state and stops the walk, leaving db partly filled.
bool read_all(std::string_view data, Magnetic_Database_Tables& db) {
    Step_Reader in(data);
    if (!read_point_ops(in, Mag_Db_Nonhex_Ops, db.Nonhex_Op_Label.data(), db.Nonhex_Op_Xyz.data(),
                        db.Nonhex_Op_Rot.data(), "Error in numbering of nonhexagonal point operators"))
        return false;
    if (!read_point_ops(in, Mag_Db_Hex_Ops, db.Hex_Op_Label.data(), db.Hex_Op_Xyz.data(), db.Hex_Op_Rot.data(),
                        "Error in numbering of hexagonal point operators"))
        return false;
    for (int gi = 0; gi < Mag_Db_Groups; ++gi) {
        Mag_Db_Group& g = db.Groups[gi];
        std::string problem;
        // The heading is two steps: nine values, then the magnetic type on a new line. The &&
        // keeps the second step from running, and from replacing the message, when the first
        // fails.
        bool ok = in.read({int_target(g.Bns_Number[0]), int_target(g.Bns_Number[1]), text_target(g.Bns_Number_Text),
                           text_target(g.Bns_Symbol), int_target(g.Og_Number[0]), int_target(g.Og_Number[1]),
                           int_target(g.Og_Number[2]), text_target(g.Og_Number_Text), text_target(g.Og_Symbol)}) &&
                  in.read({int_target(g.Mag_Type)});
        if (!ok) problem = in.problem();
        // The type decides below whether a transformation and a second description follow, so a
        // wrong one would shift all further reading.
        if (ok && (g.Mag_Type < 1 || g.Mag_Type > 4)) {
            ok = false;
            problem = "magnetic type " + std::to_string(g.Mag_Type) + " outside 1..4 at line " +
                      std::to_string(in.line() - 1);
        }
        if (ok && g.Mag_Type == 4) {
            // Thirteen values: nine for the matrix by columns, three for the origin and one for
            // its denominator.
            Target t[13];
            column_targets(g.Og_Bns_Rot, t);
            for (int i = 0; i < 3; ++i) t[9 + i] = int_target(g.Og_Bns_Origin[i]);
            t[12] = int_target(g.Og_Bns_Origin_Den);
            ok = in.read(t, 13);
            if (!ok) problem = in.problem();
        }
        // Each stage runs only while ok holds, so problem keeps the message of the first failure.
        ok = ok && read_description(in, g, g.Bns, problem);
        // Checked before Og is read, while Op_Count still belongs to the Bns operators; reading Og
        // replaces it.
        if (ok && !Mag_Db_Points_Valid(g, g.Bns)) {
            ok = false;
            problem = "a point-operator number outside its table, in the operators before line " +
                      std::to_string(in.line());
        }
        if (ok && g.Mag_Type == 4) {
            ok = read_description(in, g, g.Og, problem);
            if (ok && !Mag_Db_Points_Valid(g, g.Og)) {
                ok = false;
                problem = "a point-operator number outside its table, in the OG operators before line " +
                          std::to_string(in.line());
            }
            // Og has now set the shared counts, and the Bns lists are cut or filled up to them.
            if (ok) Mag_Db_Match_Counts(g);
        }
        // Comes after the matching, so the fillers are checked too; they are 1 and pass.
        if (ok && !(Mag_Db_Denominators_Valid(g, g.Bns) && (g.Mag_Type != 4 || Mag_Db_Denominators_Valid(g, g.Og)))) {
            ok = false;
            problem = "a denominator that is not positive, in the block ending at line " +
                      std::to_string(in.line() - 1);
        }
        if (!ok) {
            set_error("Error reading the data base, group " + std::to_string(gi + 1) + ": " + problem);
            return false;
        }
    }
    return true;
}

// The whole file into data; false with the module's message when it cannot be opened or read.
bool read_file(const std::string& path, std::string& data) {
    if (std::string why; !Tessera::read_input_file(path, data, why)) {
        set_error("     Error opening the data base: " + path);
        return false;
    }
    return true;
}

} // namespace

// Reads into the caller's tables without taking the module's lock. The error state is cleared
// first, so after the call it describes this read alone. If the file cannot be opened the tables
// stay as they were; a later failure leaves them partly filled.
bool Read_Magnetic_Database(const std::filesystem::path& text_file, Magnetic_Database_Tables& tables) {
    Err_Mag_Database.reset();
    std::string data;
    if (!read_file(text_file.string(), data)) return false;
    try {
        tables.Groups.assign(Mag_Db_Groups, Mag_Db_Group{});
        return read_all(data, tables);
    } catch (const std::bad_alloc&) {
        set_error("Error reading the data base: not enough memory");
        return false;
    }
}

namespace {

// The file of the install folder; false with the module's message when there is none.
bool installed_file(std::string& path) {
    // An empty path is the sign that no install folder is known.
    path = TSML_Host_System::Installed_File("magnetic_data.txt");
    if (path.empty()) {
        set_error(" => The CORVALIN environment variable is not defined! \r\n"
                  "    This is needed for localizing the data base: magnetic_data.txt\r\n"
                  "    that should be within the %CORVALIN%/Docs directory");
        return false;
    }
    return true;
}

} // namespace

const detail::Installed_Copy& detail::installed_copy() {
    // The static's initializer runs once, and callers arriving meanwhile wait for it. A failure is
    // kept like a success: later calls return the same message without trying the file again.
    static const Installed_Copy copy = [] {
        Installed_Copy c;
        std::string path;
        // The first caller's error state is left as it was: each caller takes the copy's message.
        const auto saved = Err_Mag_Database;
        if (!installed_file(path) || !Read_Magnetic_Database(path, c.tables)) {
            c.message = Err_Mag_Database.Err_Text.str();
            // Drops a partly read table, so users of a failed copy find no groups and the size
            // tests of the look-ups answer false.
            c.tables = Magnetic_Database_Tables{};
        }
        Err_Mag_Database = saved;
        return c;
    }();
    return copy;
}

// Brings the error state in line with the copy on each call, clearing it on success too. The
// reference stays valid until the statics are destroyed at program end.
const Magnetic_Database_Tables& Installed_Magnetic_Database() {
    const detail::Installed_Copy& copy = detail::installed_copy();
    if (copy.message.empty()) Err_Mag_Database.reset();
    else Err_Mag_Database.set(copy.message);
    return copy.tables;
}

// Loads or reloads the module's own tables from the installed file. Any failure leaves them marked
// as not loaded, even after an earlier good load, and the look-ups then turn to the installed
// copy.
void Read_Magnetic_Database() {
    Err_Mag_Database.reset();
    std::string path;
    if (!installed_file(path)) {
        std::unique_lock lock(detail::database_lock());
        Mag_Db_Loaded = false;
        return;
    }
    std::string data;
    // The file is read before the lock is taken, so look-ups on the loaded tables are not held up
    // by the disk.
    const bool opened = read_file(path, data);
    std::unique_lock lock(detail::database_lock());
    if (!opened) {
        Mag_Db_Loaded = false;
        return;
    }
    try {
        detail::alloc_tables();
        // Needed although alloc_tables clears the flag, because it returns early for tables that
        // already exist. They are about to be overwritten in place and must not count as loaded if
        // the read stops midway.
        Mag_Db_Loaded = false;
        // read_all has already set the error message, and the flag stays false.
        if (!read_all(data, Magnetic_Database)) return;
    } catch (const std::bad_alloc&) {
        set_error("Error reading the data base: not enough memory");
        return;
    }
    Err_Mag_Database.Err_Flag = false;
    Mag_Db_Loaded = true;
}

} // namespace TSML_Mag_Database
