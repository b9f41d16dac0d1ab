// The CIF tokenizer and the assembly of its tokens into blocks, items and loops, in one pass over the
// lines. Token rules: blanks separate; '...' and "..." hold blanks, a quote closing only before a blank
// or the line end (an unclosed quote takes the rest of the line); "#" opening a token, and a line whose
// first non-blank character is "!", begin comments; [...] on one line is one value; a line opening with
// ";" opens or closes a text field.
#include "structfiles/cif_document.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "structfile_text.hpp"

namespace TSML_Structure_Files {

using namespace detail;

int Cif_Loop::incomplete_line() const {
    if (!incomplete()) return 0;
    return values[row_count() * names.size()].line;
}

std::string Cif_Name_Key(std::string_view name) {
    std::string key = lower(name);
    std::replace(key.begin(), key.end(), '.', '_');
    return key;
}

int Cif_Loop::column(std::string_view name) const {
    const std::string key = Cif_Name_Key(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return static_cast<int>(i);
    return -1;
}

namespace {

enum class Word { Value, Name, Loop, Data, Save, Stop, Global };

Word word_of(const Cif_Value& v) {
    if (v.kind != Cif_Value_Kind::Bare) return Word::Value;
    const std::string_view t = v.text;
    const char c = lower_char(t[0]);
    if (c == '_') return Word::Name;
    if (c != 'l' && c != 'd' && c != 's' && c != 'g') return Word::Value; // most tokens are values
    if (equal_ci(t, "loop_")) return Word::Loop;
    if (starts_with_ci(t, "data_")) return Word::Data;
    if (starts_with_ci(t, "save_")) return Word::Save;
    if (equal_ci(t, "global_")) return Word::Global;
    if (equal_ci(t, "stop_")) return Word::Stop;
    return Word::Value;
}

struct Builder {
    Cif_Document& doc;
    enum class State { Free, Item, Loop_Names, Loop_Values } state = State::Free;
    int last_value_line = 0;         // the line of the last item value, for its tail
    std::vector<std::size_t> starts; // where each loop's values begin in the store, loop after loop

    // The loop being read, with the values it has so far.
    std::size_t loop_value_count() const { return doc.loop_values.size() - starts.back(); }

    Cif_Block& block() { return doc.blocks.back(); }
    [[gnu::noinline]] void problem(int line, std::string message) { doc.problems.push_back({line, std::move(message)}); }

    void close_pending() {
        if (state == State::Item) problem(block().items.back().line, "an item without a value");
        if (state == State::Loop_Names) problem(block().loops.back().line, "a loop without values");
        if (state == State::Loop_Values) {
            const std::size_t n = block().loops.back().names.size(), k = loop_value_count();
            if (k % n != 0)
                problem(doc.loop_values[starts.back() + k / n * n].line,
                        "the last row of a loop lacks values");
        }
        state = State::Free;
        last_value_line = 0;
    }

    // Kept out of the flattened line scan: most tokens are stored there without it.
    [[gnu::noinline]] void token(const Cif_Value& v) {
        switch (word_of(v)) {
        case Word::Name:
            if (state == State::Loop_Names) {
                Cif_Loop& lp = block().loops.back();
                lp.names.push_back(Cif_Name_Key(v.text));
                lp.name_lines.push_back(v.line);
                lp.end_line = v.line;
                return;
            }
            close_pending();
            block().items.push_back({Cif_Name_Key(v.text), v.line, v.column, false, {}, {}});
            state = State::Item;
            return;
        case Word::Loop:
            close_pending();
            block().loops.push_back({});
            block().loops.back().line = block().loops.back().end_line = v.line;
            starts.push_back(doc.loop_values.size());
            state = State::Loop_Names;
            return;
        case Word::Data: {
            close_pending();
            block().end_line = v.line - 1;
            Cif_Block b;
            b.name = std::string(v.text.substr(5));
            b.line = v.line;
            doc.blocks.push_back(std::move(b));
            return;
        }
        case Word::Save:
        case Word::Stop:
        case Word::Global:
            close_pending();
            return;
        case Word::Value:
            break;
        }
        switch (state) {
        case State::Item: {
            Cif_Item& it = block().items.back();
            it.has_value = true;
            it.value = v;
            state = State::Free;
            last_value_line = v.line;
            return;
        }
        case State::Loop_Names:
            if (block().loops.back().names.empty()) {
                problem(v.line, "a loop without names");
                state = State::Free;
                block().strays.push_back(v);
                return;
            }
            state = State::Loop_Values;
            [[fallthrough]];
        case State::Loop_Values: {
            doc.loop_values.push_back(v);
            block().loops.back().end_line = v.line;
            return;
        }
        case State::Free:
            if (last_value_line == v.line && !block().items.empty()) {
                block().items.back().tail.push_back(v);
                return;
            }
            last_value_line = 0;
            problem(v.line, "a value without a name");
            block().strays.push_back(v);
            return;
        }
    }
};

// Blank, tab, carriage return, newline, form feed and vertical tab, by table: the scan's inner loop.
struct Blank_Table {
    bool blank[256] = {};
    constexpr Blank_Table() {
        for (int c : {9, 10, 11, 12, 13, 32}) blank[c] = true;
    }
};
constexpr Blank_Table Blanks;
inline bool blank_at(std::string_view s, std::size_t i) {
    return Blanks.blank[static_cast<unsigned char>(s[i])];
}

// The end of the token that starts before j: the first blank from j on, or m. Every blank is below 33,
// so eight characters at a time are searched for one below 33 (the first such one the test marks is
// exact), and that one is checked by the table.
inline std::size_t token_end(std::string_view s, std::size_t j, std::size_t m) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (j + 8 <= m) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + j, 8);
        const std::uint64_t below = (w - 33 * ones) & ~w & highs; // bytes below 33 (or at 0x80 and up: none wrongly)
        if (below == 0) {
            j += 8;
            continue;
        }
        const std::size_t k = j + static_cast<std::size_t>(std::countr_zero(below) / 8);
        if (blank_at(s, k)) return k;
        j = k + 1; // a control character that is no blank belongs to the token
    }
    while (j < m && !blank_at(s, j)) ++j;
    return j;
}

// The tokens of a line from column start.
// Flattened: the store of a loop value is the inner loop's one call.
[[gnu::flatten]] void scan_line(Builder& b, std::string_view line, int l, std::size_t start) {
    const std::size_t m = line.size();
    std::size_t i = start;
    // The loop whose values this line holds is told its last line once, when the line is done or
    // before any other token changes the state.
    int* loop_end = nullptr;
    struct Flush {
        int*& at;
        int line;
        ~Flush() {
            if (at) *at = line;
        }
    } flush{loop_end, l};
    auto token = [&](const Cif_Value& v) {
        if (loop_end) {
            *loop_end = l;
            loop_end = nullptr;
        }
        b.token(v);
    };
    while (i < m) {
        while (i < m && blank_at(line, i)) ++i;
        if (i >= m || line[i] == '#') break;
        const char q = line[i];
        if (q == '\'' || q == '"') {
            // The closing quote is the first one followed by a blank or the end: found quote by quote.
            std::size_t j = i + 1;
            while (j < m) {
                const void* hit = std::memchr(line.data() + j, q, m - j);
                if (!hit) {
                    j = m;
                    break;
                }
                j = std::size_t(static_cast<const char*>(hit) - line.data());
                if (j + 1 == m || is_blank_char(line[j + 1])) break;
                ++j;
            }
            if (j < m) {
                token({line.substr(i + 1, j - i - 1), l, static_cast<int>(i), static_cast<int>(j + 1 - i),
                         Cif_Value_Kind::Quoted});
                i = j + 1;
                continue;
            }
            // An unclosed quote: the rest of the line is one value.
            b.problem(l, "a quote without its closing quote");
            token({strip(line.substr(i + 1)), l, static_cast<int>(i), static_cast<int>(m - i),
                     Cif_Value_Kind::Quoted});
            return;
        }
        if (q == '[') {
            const std::size_t j = line.find(']', i + 1);
            if (j != std::string_view::npos) {
                token({line.substr(i, j + 1 - i), l, static_cast<int>(i), static_cast<int>(j + 1 - i),
                         Cif_Value_Kind::List});
                i = j + 1;
                continue;
            }
        }
        const std::size_t j = token_end(line, i + 1, m);
        const Cif_Value v{line.substr(i, j - i), l, static_cast<int>(i), static_cast<int>(j - i),
                          Cif_Value_Kind::Bare};
        // Most tokens of a file are values of a loop's rows: stored at once.
        const char c = lower_char(q);
        if (b.state == Builder::State::Loop_Values && c != '_' && c != 'l' && c != 'd' && c != 's' &&
            c != 'g') {
            b.doc.loop_values.push_back(v);
            if (!loop_end) loop_end = &b.block().loops.back().end_line;
        } else {
            token(v);
        }
        i = j;
    }
}

// The document of lines held as strings or as views into one text.
template <class Line> void read_document(std::span<const Line> lines, Cif_Document& doc) {
    // The value store keeps its capacity: a reader that reads file after file into one document
    // allocates it once.
    doc.blocks.clear();
    doc.problems.clear();
    doc.texts.clear();
    doc.loop_values.clear();
    Cif_Block first;
    first.implicit = true;
    first.line = 1;
    doc.blocks.push_back(std::move(first));
    Builder b{doc, Builder::State::Free, 0, {}};
    const int n = static_cast<int>(lines.size());
    std::size_t bytes = 0;
    for (std::string_view l : lines) bytes += l.size();
    doc.loop_values.reserve(bytes / 5 + 16); // a value and its blank take two characters at least

    for (int l = 1; l <= n; ++l) {
        const std::string_view s = lines[static_cast<std::size_t>(l - 1)];
        if (!s.empty() && s[0] == ';') {
            std::string& txt = doc.texts.emplace_back(s.substr(1));
            int k = l + 1;
            for (; k <= n; ++k) {
                const std::string_view t = lines[static_cast<std::size_t>(k - 1)];
                if (!t.empty() && t[0] == ';') break;
                txt += '\n';
                txt += t;
            }
            if (k > n) b.problem(l, "a text field without its closing line");
            b.token({txt, l, 0, 1, Cif_Value_Kind::Text_Field});
            // Tokens may follow the closing ";" on its line.
            if (k <= n) scan_line(b, lines[static_cast<std::size_t>(k - 1)], k, 1);
            l = k;
            continue;
        }
        std::size_t i = 0;
        while (i < s.size() && is_blank_char(s[i])) ++i;
        if (i < s.size() && s[i] == '!') continue;
        scan_line(b, s, l, i);
    }
    b.close_pending();
    doc.blocks.back().end_line = n;
    // The store no longer grows: each loop views its part.
    std::size_t k = 0;
    for (Cif_Block& block : doc.blocks)
        for (Cif_Loop& lp : block.loops) {
            const std::size_t from = b.starts[k],
                              to = ++k < b.starts.size() ? b.starts[k] : doc.loop_values.size();
            lp.values = std::span<const Cif_Value>(doc.loop_values).subspan(from, to - from);
        }
}

} // namespace

void Read_Cif_Document(std::span<const std::string> lines, Cif_Document& doc) { read_document(lines, doc); }

void Read_Cif_Document(std::span<const std::string_view> lines, Cif_Document& doc) { read_document(lines, doc); }

const Cif_Item* Find_Cif_Item(const Cif_Block& block, std::string_view name) {
    const std::string key = Cif_Name_Key(name);
    for (const Cif_Item& it : block.items)
        if (it.name == key) return &it;
    return nullptr;
}

const Cif_Loop* Find_Cif_Loop(const Cif_Block& block, std::string_view name) {
    for (const Cif_Loop& lp : block.loops)
        if (lp.column(name) >= 0) return &lp;
    return nullptr;
}

std::vector<const Cif_Block*> Cif_Structure_Blocks(const Cif_Document& doc) {
    auto global = [](const Cif_Block& b) {
        if (b.name.size() < 6) return false;
        std::string head = b.name.substr(0, 6);
        for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
        return head == "global";
    };
    std::vector<const Cif_Block*> blocks;
    for (const Cif_Block& b : doc.blocks)
        if (!b.implicit && !global(b)) blocks.push_back(&b);
    if (blocks.empty())
        for (const Cif_Block& b : doc.blocks)
            if (!b.implicit) blocks.push_back(&b);
    if (blocks.empty() && !doc.blocks.empty()) blocks.push_back(&doc.blocks.front());
    return blocks;
}

std::string Cif_Item_Text(const Cif_Item& item) {
    if (!item.has_value) return {};
    bool bare = item.value.kind == Cif_Value_Kind::Bare;
    for (const Cif_Value& v : item.tail) bare = bare && v.kind == Cif_Value_Kind::Bare;
    std::string r(item.value.text);
    if (!bare) return r;
    for (const Cif_Value& v : item.tail) {
        r += ' ';
        r += v.text;
    }
    return r;
}

std::string Cif_Source_Text(std::span<const std::string> lines, std::span<const Cif_Value> values) {
    std::string r;
    std::size_t i = 0;
    while (i < values.size()) {
        const Cif_Value& a = values[i];
        std::size_t j = i;
        while (j + 1 < values.size() && values[j + 1].line == a.line &&
               a.kind != Cif_Value_Kind::Text_Field && values[j + 1].kind != Cif_Value_Kind::Text_Field)
            ++j;
        if (!r.empty()) r += ' ';
        const Cif_Value& z = values[j];
        if (a.kind == Cif_Value_Kind::Text_Field || a.line < 1 || a.line > static_cast<int>(lines.size())) {
            r += a.text;
        } else {
            const std::string& s = lines[static_cast<std::size_t>(a.line - 1)];
            const std::size_t from = static_cast<std::size_t>(a.column);
            const std::size_t to = static_cast<std::size_t>(z.column + z.width);
            r += from <= to && to <= s.size() ? s.substr(from, to - from) : std::string(a.text);
        }
        i = j + 1;
    }
    return r;
}

} // namespace TSML_Structure_Files
