// Random text through the formula parser and the text module's readers: the first byte chooses the
// capacity, the first line is a formula, every line also goes through the number readers and splitters.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/formula.hpp"
#include "pdf/text_utilities.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no capacity to choose, and size - 1 below would wrap around.
    if (size == 0) return 0;
    // Gives 1 to 25, never zero: a byte of 30 gives 1 + 5 = 6.
    const int capacity = 1 + data[0] % 25;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::ostringstream out;
    // Both lists have the chosen length and live outside the loop, so later lines meet whatever
    // earlier ones left in them.
    std::vector<std::string> symbols(static_cast<std::size_t>(capacity), "  ");
    std::vector<float> counts(static_cast<std::size_t>(capacity), 0.0f);
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        // Reset for each line, so only the first line can pass on a count from Parse_Formula; the
        // others enter Parse_Element_Sequence with n = 0.
        int n = 0, distinct = 0;
        if (first) pdf::Parse_Formula(line, symbols, counts, out, &n, &distinct);
        first = false;
        std::string seq = line;
        pdf::Parse_Element_Sequence(seq, symbols, counts, n, out);
        int st = 0;
        double d = 0;
        float f = 0;
        std::int64_t l = 0;
        std::int32_t i = 0;
        pdf::Text_Value(line, d, st);
        pdf::Text_Value(line, f, st);
        pdf::Text_Value(line, l, st);
        pdf::Text_Value(line, i, st);
        std::vector<std::string> words(3, std::string(8, ' '));
        int count = 0;
        pdf::Parse_Words(line, " ,()", words, count);
        int match = 0;
        // Positions count from 1 and go 1, 8, 15 up to 57, so a long line costs at most nine calls
        // and an empty one none.
        for (int pos = 1; pos <= static_cast<int>(line.size()) && pos < 64; pos += 7) pdf::Match_Delimiter(line, pos, match, out);
        std::string t = line, before(5, ' ');
        char sep = ' ';
        pdf::Split_At_Delimiter(t, ",;", before, &sep);
        t = line;
        pdf::Trim_Zeros(t);
        pdf::Remove_Backslashes(t);
        pdf::Upper_Case_Unquoted(line);
        pdf::Delete_All_Substrings(t, line.substr(0, 2));
        // The line length picks a shift from -3 to 3, covering both directions and zero: length 7
        // gives -3, length 10 gives 0.
        pdf::Shift_Text(t, static_cast<int>(line.size() % 7) - 3);
        pdf::Insert_Text(t, line, static_cast<int>(line.size() % 5) + 1);
        std::string value(12, ' ');
        pdf::Value_Text(d, value, line.substr(0, 12));
    }
    return 0;
}
