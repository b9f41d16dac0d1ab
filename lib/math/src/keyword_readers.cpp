// File loading through free units, and the keyword search shared by the keyword readers.
#include "math/keyword_readers.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "math/error_states.hpp"
#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/keyword_match.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"

namespace TSML_Text_Tools {

using Tessera::adjustl;
using Tessera::assign_fixed;
using Tessera::len_trim;
using Tessera::trim;

namespace {

// The error_code overload reports a failed query through ec instead of throwing, and such a
// failure counts as a missing file.
bool file_exists(std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(std::string(name)), ec);
}

// A free unit opened on the file, or nothing (with the text error set).
std::optional<int> open_for_reading(std::string_view filename) {
    // Starting from -1 lets the test below refuse a unit number that was not filled in.
    int lun = -1;
    Get_Free_Unit(lun);
    if (lun < 0 || Tessera::open_unit(lun, trim(filename), Tessera::Unit_Action::Read) != 0) {
        // The more specific reason wins; the general text is used only when not_regular_message
        // has nothing to say.
        const std::string why = Tessera::not_regular_message(trim(filename));
        Err_Text_Tools.set(why.empty() ? "The file" + trim(filename) + " cannot be opened " : why);
        return std::nullopt;
    }
    return lun;
}

} // namespace

// Line numbers count from 1 and both ends belong to the search. The first line whose first word
// matches wins; the hit carries its number and the text left after that word has been cut off.
std::optional<Key_Hit> Find_Key_Line(std::span<const std::string> lines, int nl_ini, int nl_end,
                                     std::string_view keyword, std::string_view comment) {
    const std::string key = trim(adjustl(keyword));
    const Keyword_Entry entry{key};
    // The range is clipped to the lines present: 0 to 500 over 120 lines searches 1 to 120. The
    // minimum is taken in long long and cannot exceed nl_end, so it fits an int again.
    const int last = std::min<long long>(nl_end, static_cast<long long>(lines.size()));
    for (int i = std::max(nl_ini, 1); i <= last; ++i) {
        std::string line = adjustl(lines[static_cast<std::size_t>(i - 1)]);
        // The blank test must come first, since line[0] is meaningful only when the line has text.
        // Of comment only the first character counts, in addition to '!'.
        if (len_trim(line) == 0 || line[0] == '!' || (!comment.empty() && line[0] == comment[0])) continue;
        // The word can be as long as the line, so the buffer gets that length; word_len then tells
        // how much of it is the word and not padding.
        std::string word(line.size(), ' ');
        int word_len = 0;
        Cut_First_Word(line, nullptr, &word, &word_len);
        if (Match_Keyword(std::string_view(word).substr(0, static_cast<std::size_t>(word_len)), {&entry, 1}) < 0)
            continue;
        return Key_Hit{i, std::move(line)};
    }
    return std::nullopt;
}


// A missing file gives 0 without setting an error, whereas one that exists but cannot be opened
// gives 0 with the text error set.
void Count_File_Lines(std::string_view filename, int& nlines) {
    nlines = 0;
    if (!file_exists(filename)) return;
    const std::optional<int> lun = open_for_reading(filename);
    if (!lun) return;
    for (std::string record; Tessera::read_record(*lun, record) == 0;) ++nlines;
    Tessera::close_unit(*lun);
}

// Gives the number of records before the first one that starts with key, ignoring case and
// indentation. With the key first met in the third record the result is 2; without a match it is
// the number of records read.
void Count_File_Lines(std::string_view filename, int& nlines, std::string_view key) {
    nlines = 0;
    if (!file_exists(filename)) return;
    const std::optional<int> lun = open_for_reading(filename);
    if (!lun) return;
    const std::size_t k = static_cast<std::size_t>(len_trim(key));
    const std::string ukey = Upper_Case(key.substr(0, k));
    // The increment sits in the loop header so that break skips it and the matching record is not
    // counted.
    for (std::string record; Tessera::read_record(*lun, record) == 0; ++nlines) {
        // A blank key matches the first record.
        if (Upper_Case(Tessera::fixed(adjustl(record), k)) == ukey) break;
    }
    Tessera::close_unit(*lun);
}

void Get_File_Lines(std::string_view filename, int n, std::span<std::string> lines) {
    Reset_Text_Error();
    if (!file_exists(filename)) {
        Err_Text_Tools.set("The file" + trim(filename) + " does not exist ");
        return;
    }
    const std::optional<int> lun = open_for_reading(filename);
    if (!lun) return;
    // A negative n asks for nothing, and a large one is limited to the elements available.
    const std::size_t m = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), lines.size());
    // Once the end is met no further read is tried; the remaining elements are filled with blanks
    // up to their present lengths.
    bool at_end = false;
    for (std::size_t i = 0; i < m; ++i) {
        std::string record;
        if (!at_end) {
            const int status = Tessera::read_record(*lun, record);
            // A positive status is a read failure and a negative one the end of the file; only the
            // failure sets the error. Elements from the failing one onwards keep their old
            // contents.
            if (status > 0) {
                // Lines after an unreadable record would pass for blank lines of the file.
                Err_Text_Tools.set("The file" + trim(filename) + " cannot be read at line " +
                                   std::to_string(i + 1));
                break;
            }
            at_end = status < 0;
        }
        if (at_end) record.clear();
        // Kept exactly as read: padded to the element, a longer record is not cut.
        const std::size_t declared = lines[i].size();
        if (record.size() < declared) record.resize(declared, ' ');
        lines[i] = std::move(record);
    }
    // Records asked for that the array cannot hold are not dropped in silence.
    std::string next;
    // One more read tells whether something was really lost. With n = 10 and 8 elements, a ninth
    // record sets the error, but a file of exactly 8 records passes.
    if (!Err_Text_Tools.Err_Flag && !at_end && static_cast<std::size_t>(std::max(n, 0)) > m &&
        Tessera::read_record(*lun, next) == 0)
        Err_Text_Tools.set("The file" + trim(filename) + " has more lines than the array holds (" +
                           std::to_string(lines.size()) + ")");
    Tessera::close_unit(*lun);
}

// nl_ini is both the start and the result: it moves to the line found and stays put without a hit.
// Because the search includes its first line, a caller looking for the next occurrence must start
// one line further on.
void Find_Key_Text(std::span<const std::string> lines, int& nl_ini, int nl_end, std::string_view keyword,
                   std::string& rest, std::string_view comment) {
    assign_fixed(rest, "");
    const std::optional<Key_Hit> hit = Find_Key_Line(lines, nl_ini, nl_end, keyword, comment);
    if (!hit) return;
    assign_fixed(rest, hit->rest);
    nl_ini = hit->line;
}

void Find_Key_Text_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end,
                           std::string_view keyword, std::string& rest, std::string_view comment) {
    Find_Key_Text(lines, nl_ini, nl_end, keyword, rest, comment);
}

void Find_Key_Text_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end,
                           std::string_view keyword, std::string& rest, std::span<float> vet,
                           std::span<int> ivet, int& iv, std::string_view comment) {
    // All outputs are cleared before the search, so a missing keyword cannot leave numbers from an
    // earlier call.
    assign_fixed(rest, "");
    iv = 0;
    std::fill(vet.begin(), vet.end(), 0.0f);
    std::fill(ivet.begin(), ivet.end(), 0);
    const std::optional<Key_Hit> hit = Find_Key_Line(lines, nl_ini, nl_end, keyword, comment);
    if (!hit) return;
    assign_fixed(rest, hit->rest);
    // The position is taken over before the numbers are scanned, so here it moves even if the line
    // yields none.
    nl_ini = hit->line;
    if (len_trim(hit->rest) == 0) return;
    GETNUM(hit->rest, vet, ivet, iv);
    // A count of zero means no usable numbers, so whatever the scan may have put into the arrays
    // is wiped.
    if (iv == 0) {
        std::fill(vet.begin(), vet.end(), 0.0f);
        std::fill(ivet.begin(), ivet.end(), 0);
    }
}

void Find_Key_Numbers(std::span<const std::string> lines, int& nl_ini, int nl_end, std::string_view keyword,
                      std::span<float> vet, std::span<int> ivet, int& iv, std::string_view comment,
                      std::string* rest) {
    iv = 0;
    std::fill(vet.begin(), vet.end(), 0.0f);
    std::fill(ivet.begin(), ivet.end(), 0);
    const std::optional<Key_Hit> hit = Find_Key_Line(lines, nl_ini, nl_end, keyword, comment);
    if (!hit) return;
    const std::string lower = Lower_Case(hit->rest);
    GETNUM(lower, vet, ivet, iv);
    // rest receives the lower-case text that was scanned. It is optional, and without a hit it
    // keeps its old contents, unlike in Find_Key_Text.
    if (rest) assign_fixed(*rest, lower);
    // The start moves only if the text error flag is down after the scan; otherwise the caller
    // still holds the position it came with.
    if (!Err_Text_Tools.Err_Flag) nl_ini = hit->line;
}

void Find_Key_Numbers_Sigma(std::span<const std::string> lines, int& nl_ini, int nl_end,
                            std::string_view keyword, std::span<float> value, std::span<float> sigma, int& iv,
                            std::string_view comment) {
    iv = 0;
    std::fill(value.begin(), value.end(), 0.0f);
    std::fill(sigma.begin(), sigma.end(), 0.0f);
    const std::optional<Key_Hit> hit = Find_Key_Line(lines, nl_ini, nl_end, keyword, comment);
    if (!hit) return;
    // value and sigma were zeroed above, so entries the scan does not fill read as zero.
    Scan_Numbers_Sigma(hit->rest, value, sigma, iv);
    if (!Err_Text_Tools.Err_Flag) nl_ini = hit->line;
}

} // namespace TSML_Text_Tools
