// The fatal exit and the formula parser. The parser decodes into scratch copies and stores into the
// caller's arrays only when the whole formula was valid and fits them.
#include "pdf/formula.hpp"

#include <vector>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "pdf/text_utilities.hpp"

namespace pdf {

// Ends the program with a message, and turns a chemical formula into element symbols and counts.
// Parse_Formula cuts the text at brackets and lets decode_elements read a group into a Decoded,
// while a word that starts like a number multiplies the group read before it.
// Parse_Element_Sequence runs the same decoder once and hands the unread rest of its text back.
// The caller's arrays are written by store, after decoding has succeeded. Stop_Program_Message
// waits for a line of input and then throws, so control does not come back to its caller.
void Stop_Program_Message(std::string_view message, std::ostream& out, std::istream& in) {
    out << "\n => " << Tessera::trim(message) << "\n => Program terminated! \n\n => Press <enter> to finish \n";
    out.flush();
    std::string answer;
    std::getline(in, answer);
    throw Program_Stop(Tessera::trim(message));
}

namespace {

bool number_start(char c) { return c == '.' || Is_Digit(c); }

// Once decode_elements has returned true the two vectors run in parallel, counts[i] belonging to
// symbols[i]. After a false return counts may be the shorter one, so the callers drop the whole
// struct.
struct Decoded {
    std::vector<std::string> symbols;
    std::vector<float> counts;
};

bool read_real(std::string_view text, float& v) {
    // Reading into x first leaves v as it was when the text is no number.
    float x = 0.0f;
    if (!Tessera::read_list(text, {&x}).ok()) return false;
    v = x;
    return true;
}

// The element-sequence rules on text (consumed from the left); false for a leading count or a count
// text that is no number.
bool decode_elements(std::string& text, int capacity, Decoded& d) {
    std::vector<std::string> count_texts;
    int k = 0;
    while (Tessera::len_trim(text) > 0) {
        ++k;
        if (k > capacity) {
            k = capacity;
            break;
        }
        if (number_start(text[0])) {
            std::size_t j = text.find_first_not_of(".0123456789");
            if (j == std::string::npos) j = text.size();
            // k was raised for the count as well, so its element is number k - 1, at index k - 2.
            // In "C2H" the 2 arrives with k = 2 and goes to index 0; k then drops back to 1 and H
            // becomes element 2.
            if (k - 1 < 1) return false; // a count with no element before it
            count_texts[static_cast<std::size_t>(k - 2)] = text.substr(0, std::min<std::size_t>(j, 6));
            text.erase(0, j);
            --k;
        } else {
            // A lower-case second letter belongs to the symbol: "Co" is one element, "CO" is two.
            const std::size_t len = (text.size() > 1 && text[1] >= 'a' && text[1] <= 'z') ? 2 : 1;
            d.symbols.push_back(Tessera::fixed(text.substr(0, len), 2));
            // The count is 1 until a number that follows replaces this text.
            count_texts.push_back("1");
            text.erase(0, len);
        }
    }
    for (const auto& t : count_texts) {
        float v = 0.0f;
        if (!read_real(t, v)) return false;
        d.counts.push_back(v);
    }
    return true;
}

// A symbol counts at its first occurrence, so C, H, C gives 2.
int distinct_symbols(const std::vector<std::string>& symbols) {
    int count = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = symbols[j] == symbols[i];
        if (!seen) ++count;
    }
    return count;
}

void too_long(std::ostream& out, int capacity) {
    out << " Formula is too long! Limited to " << Tessera::fmt_I(capacity, 3) << " elements\n";
}

Formula_Status invalid(std::ostream& out, std::string_view text, int* n, int* n_distinct) {
    out << " Invalid chemical formula: " << Tessera::trim(text) << '\n';
    if (n) *n = 0;
    if (n_distinct) *n_distinct = 0;
    return Formula_Status::Invalid;
}

// There is no bounds check here: both spans must hold at least as many entries as d.
void store(const Decoded& d, std::span<std::string> symbols, std::span<float> counts) {
    for (std::size_t i = 0; i < d.symbols.size(); ++i) {
        symbols[i] = d.symbols[i];
        counts[i] = d.counts[i];
    }
}

} // namespace

Formula_Status Parse_Formula(std::string_view formula, std::span<std::string> symbols, std::span<float> counts,
                             std::ostream& out, int* n, int* n_distinct) {
    const int capacity = static_cast<int>(std::min(symbols.size(), counts.size()));
    std::vector<std::string> words(static_cast<std::size_t>(capacity), std::string(40, ' '));
    int word_count = 0;
    Parse_Words(formula, "()", words, word_count);
    if (word_count > capacity) {
        too_long(out, capacity);
        return Formula_Status::Too_Long;
    }
    Decoded all;
    int g = 0;
    for (int w = 0; w < word_count; ++w) {
        const std::string word = Tessera::trim(words[static_cast<std::size_t>(w)]);
        if (word.empty()) continue; // a leading bracket, or an empty group
        if (number_start(word[0])) {
            float factor = 0.0f;
            if (!read_real(word, factor)) return invalid(out, formula, n, n_distinct);
            const std::size_t e = all.counts.size();
            // The factor reaches back over the last g counts. "Ca(OH)2" gives the words Ca, OH and
            // 2; g is 2 when the 2 is read, so O and H become 2 and Ca stays 1.
            for (std::size_t i = e - static_cast<std::size_t>(g); i < e; ++i) all.counts[i] *= factor;
            continue;
        }
        std::string text = word;
        Decoded part;
        if (!decode_elements(text, capacity, part)) return invalid(out, formula, n, n_distinct);
        if (all.symbols.size() + part.symbols.size() > static_cast<std::size_t>(capacity)) {
            too_long(out, capacity);
            return Formula_Status::Too_Long;
        }
        all.symbols.insert(all.symbols.end(), part.symbols.begin(), part.symbols.end());
        all.counts.insert(all.counts.end(), part.counts.begin(), part.counts.end());
        g = static_cast<int>(part.symbols.size());
    }
    store(all, symbols, counts);
    if (n) *n = static_cast<int>(all.symbols.size());
    if (n_distinct) *n_distinct = distinct_symbols(all.symbols);
    return Formula_Status::Ok;
}

Formula_Status Parse_Element_Sequence(std::string& text, std::span<std::string> symbols, std::span<float> counts,
                                      int& n, std::ostream& out) {
    const int capacity = static_cast<int>(std::min(symbols.size(), counts.size()));
    const std::size_t length = text.size();
    const std::string original = text;
    // Decoding consumes a copy, so an invalid sequence leaves the caller's text untouched and sets
    // n to 0.
    std::string work = text;
    Decoded d;
    if (!decode_elements(work, capacity, d)) return invalid(out, original, &n, nullptr);
    store(d, symbols, counts);
    n = static_cast<int>(d.symbols.size());
    // The unread rest is padded with blanks to the old length, so text keeps its size: a fully
    // read "C2H" comes back as three blanks.
    work.resize(std::max(work.size(), length), ' ');
    text = work.substr(0, length);
    return Formula_Status::Ok;
}

} // namespace pdf
