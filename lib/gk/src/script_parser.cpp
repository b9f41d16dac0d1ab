// The script language of the player: one step a line, words separated by blanks, texts in double
// quotes, '#' starts a comment. Every line is checked against the forms of its step before the
// program starts, so a typing slip never surfaces half-way through a run.
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

#include "gk/testing.hpp"
#include "math/regular_file.hpp"
#include "script_forms.hpp"

namespace gk::testing {

namespace script_forms {

// Turns script text into checked steps. parse_script reads the file and hands it to
// parse_script_text, which cuts each line into words with tokenize and passes the step to
// check_step. There a Matcher tries the step against each form listed under its name, with
// backtracking over the optional groups. When no form fits, the reason from the attempt that got
// furthest into the line is the one reported. The first bad line ends the parse, so a script is
// returned whole or not at all.
const std::vector<std::pair<std::string, std::string>>& step_forms() {
    // N a number >= 0, I any integer, R a real, T a quoted text, H a colour RRGGBB, a|b one of the words,
    // [..] optional, [..]* repeated, T+ one or more texts.
    static const std::vector<std::pair<std::string, std::string>> forms = {
        {"command", "N [window N]"},
        {"key", "T [window N]"},
        {"press", "N N"},
        {"type", "N N T"},
        {"set", "integer|list|trackbar|tab|check|combo N N I"},
        {"set", "real N N R"},
        {"set", "radio N N"},
        {"cell", "text N N N N T"},
        {"cell", "check|option N N N N I"},
        {"mouse", "down|up|move N R R [pixels] [button N] [ctrl] [shift]"},
        {"arrow", "N N up|down [N]"}, // clicks on a spinner's arrow, the focus unchanged
        {"wheel", "N up|down [N]"},
        {"wheel", "field N N up|down [N]"}, // over a control of a dialog, focus and clicks unchanged
        {"close", "window N"},
        {"timer", "N"},
        {"wait", "window|dialog N"},
        {"answer", "box N"},
        {"answer", "file T+"}, // the typed forms first: on a tie their reason is the one shown
        {"answer", "directory T"},
        {"answer", "colour H"},
        {"answer", "file|directory|colour cancel"},
        {"expect", "text N N [containing] T"},
        {"expect", "integer|check|radio|selection|trackbar|tab N N I"},
        {"expect", "real N N R [tolerance R]"},
        {"expect", "state N N disabled|enabled|readonly|hidden"},
        {"expect", "cell N N N N T"},
        {"expect", "cell-state N N N N I"},
        {"expect", "cell-colour|cell-background N N N N H"},
        {"expect", "menu N checked|unchecked|enabled|disabled [window N]"},
        {"expect", "status N [containing] T [window N]"},
        {"expect", "box T [containing] T"},
        {"expect", "info [containing] T"},
        {"expect", "dialogs fit"},
        {"expect", "title [containing] T [window N]"},
        {"expect", "help [containing] T"},
        {"expect", "dialog N shown|closed"},
        {"expect", "file T exists|missing"},
        {"expect", "file T same T"},
        {"expect", "folder T same T"},
        {"snapshot", "window|dialog N T"},
        {"compare", "T T [threshold N] [share R] [mean R] [mask N N N N]*"},
        {"probe", "T N N H [tolerance N]"},
    };
    return forms;
}

namespace {

// Cuts a form at its blanks, so an optional group falls apart: "[window N]" becomes "[window" and
// "N]". Matcher::match puts such groups together again.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The result tells whether the word is written as an integer; whether it fits is told apart
// through in_range, so that the two faults get different texts. 3000000000 returns true with
// in_range false. in_range is not touched when the result is false.
bool is_integer(const std::string& w, bool allow_negative, bool* in_range) {
    std::size_t i = 0;
    if (allow_negative && !w.empty() && (w[0] == '-' || w[0] == '+')) i = 1;
    if (i >= w.size()) return false;
    for (std::size_t k = i; k < w.size(); ++k)
        if (w[k] < '0' || w[k] > '9') return false;
    // strtoll reports a number too long even for long long only through errno, which it never
    // resets itself.
    errno = 0;
    const long long v = std::strtoll(w.c_str(), nullptr, 10);
    *in_range = errno == 0 && v >= (allow_negative ? std::numeric_limits<int>::min() : 0) &&
                v <= std::numeric_limits<int>::max();
    return true;
}

bool is_real(const std::string& w) {
    if (w.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    // The whole word must be used up, so "1.5x" is refused; v == v is false only for NaN.
    return end == w.c_str() + w.size() && errno == 0 && v == v;
}

bool is_colour(const std::string& w) {
    if (w.size() != 6) return false;
    for (char c : w)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Tries one step against one form. furthest and why keep the failure that lay deepest in the line,
// since backtracking may fail many times before the form is given up.
struct Matcher {
    const Step& step;
    std::size_t furthest = 0;
    std::string why;

    void fail(std::size_t at, std::string reason) {
        // On a tie the later reason wins. For "command 5 foo" the optional group first fails at
        // word 2 with 'window' expected, then the end of the form fails there too, and "nothing
        // more expected" is what the user reads.
        if (at >= furthest) {
            furthest = at;
            why = std::move(reason);
        }
    }

    // One slot of a form against word `at`; the words consumed, or -1.
    int slot(const std::string& p, std::size_t at) {
        const auto& w = step.words;
        if (at >= w.size()) {
            fail(at, "missing " + describe(p));
            return -1;
        }
        // Only a T slot takes a quoted word and it takes nothing else, so a text that looks like a
        // number or a keyword is never mistaken for one.
        const bool q = step.quoted[at];
        if (p == "T") {
            if (!q) {
                fail(at, "'" + w[at] + "': texts are written in double quotes");
                return -1;
            }
            return 1;
        }
        if (q) {
            fail(at, "\"" + w[at] + "\": " + describe(p) + " expected, not a text");
            return -1;
        }
        if (p == "N" || p == "I") {
            bool in_range = false;
            if (!is_integer(w[at], p == "I", &in_range)) {
                fail(at, "'" + w[at] + "': " + describe(p) + " expected");
                return -1;
            }
            if (!in_range) {
                fail(at, "number " + w[at] + " out of range");
                return -1;
            }
            return 1;
        }
        if (p == "R") {
            if (!is_real(w[at])) {
                fail(at, "'" + w[at] + "': a real number expected");
                return -1;
            }
            return 1;
        }
        if (p == "H") {
            if (!is_colour(w[at])) {
                fail(at, "'" + w[at] + "': a colour RRGGBB expected");
                return -1;
            }
            return 1;
        }
        // A plain keyword holds no '|' and is its own single alternative, so keywords and choices
        // share this path.
        for (const std::string& alt : alternatives(p))
            if (w[at] == alt) return 1;
        fail(at, "'" + w[at] + "': " + describe(p) + " expected");
        return -1;
    }

    static std::vector<std::string> alternatives(const std::string& p) {
        std::vector<std::string> out;
        std::size_t b = 0;
        // Each turn cuts off the part before the next '|'; what follows the last one is added
        // after the loop.
        for (std::size_t e; (e = p.find('|', b)) != std::string::npos; b = e + 1) out.push_back(p.substr(b, e - b));
        out.push_back(p.substr(b));
        return out;
    }

    static std::string describe(const std::string& p) {
        if (p == "N") return "a number";
        if (p == "I") return "an integer";
        if (p == "R") return "a real number";
        if (p == "T") return "a quoted text";
        if (p == "H") return "a colour RRGGBB";
        std::string s;
        for (const std::string& a : alternatives(p)) s += (s.empty() ? "'" : " or '") + a + "'";
        return s;
    }

    // Matches slots [i, end) of the form from word `at`; true when every word is used.
    bool match(const std::vector<std::string>& f, std::size_t i, std::size_t at) {
        // The form is used up: this is a match only when the words are used up too.
        if (i == f.size()) {
            if (at == step.words.size()) return true;
            fail(at, "'" + step.words[at] + "': nothing more expected");
            return false;
        }
        const std::string& p = f[i];
        if (p.front() == '[') {
            // An optional group [a b c] or a repeated one [a b c]*.
            std::size_t close = i;
            while (f[close].find(']') == std::string::npos) ++close;
            const bool repeat = f[close].back() == '*';
            std::vector<std::string> group(f.begin() + static_cast<std::ptrdiff_t>(i),
                                           f.begin() + static_cast<std::ptrdiff_t>(close) + 1);
            // For a group of one word, such as "[pixels]", front and back are the same string;
            // taking off '[' first and then everything from ']' on, with a '*' if there is one,
            // works for that case too.
            group.front().erase(0, 1);
            std::string& last = group.back();
            last.erase(last.find(']'));
            std::size_t pos = at;
            bool took = false;
            // Takes the group once and tries the rest of the form behind it; a repeated group is
            // taken again as long as the rest does not fit. With two masks in a compare step the
            // first pass leaves words over, and the second reaches the end. Each pass uses at
            // least one word, so the loop ends.
            do {
                std::size_t p2 = pos;
                bool ok = true;
                for (const std::string& g : group) {
                    const int n = slot(g, p2);
                    if (n < 0) {
                        ok = false;
                        break;
                    }
                    p2 += static_cast<std::size_t>(n);
                }
                if (!ok) break;
                if (match(f, close + 1, p2)) return true;
                pos = p2;
                took = true;
            } while (repeat);
            (void)took;
            // Last choice: the group is left out and the rest is matched from where the group
            // would have begun.
            return match(f, close + 1, at);
        }
        // Takes every quoted word that follows and gives none back, so a form cannot have another
        // text slot right after "T+".
        if (p == "T+") {
            std::size_t pos = at;
            if (slot("T", pos) < 0) return false;
            ++pos;
            while (pos < step.words.size() && step.quoted[pos]) ++pos;
            return match(f, i + 1, pos);
        }
        const int n = slot(p, at);
        return n >= 0 && match(f, i + 1, at + static_cast<std::size_t>(n));
    }
};

// Splits a line into words; false with the reason on an unterminated text.
bool tokenize(const std::string& line, Step& step, std::string* why) {
    // words and quoted grow together, one entry each per word; the matcher and the player index
    // both with the same number.
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Seen only where a word would begin, so a '#' inside a word or a text is an ordinary
        // character.
        if (c == '#') break;
        if (c == '"') {
            std::string t;
            ++i;
            bool closed = false;
            while (i < n) {
                // Only the escapes for quote, backslash, n, r and t are taken; before any other
                // character the backslash stays in the text, so "a\qb" keeps all four characters.
                if (line[i] == '\\' && i + 1 < n && std::string_view("\"\\nrt").find(line[i + 1]) != std::string_view::npos) {
                    const char e = line[i + 1];
                    t += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    t += line[i++];
                }
            }
            if (!closed) {
                *why = "a text opened with \" is not closed";
                return false;
            }
            step.words.push_back(t);
            step.quoted.push_back(true);
            continue;
        }
        std::size_t e = i;
        while (e < n && line[e] != ' ' && line[e] != '\t' && line[e] != '\r' && line[e] != '"') ++e;
        step.words.push_back(line.substr(i, e - i));
        step.quoted.push_back(false);
        i = e;
    }
    return true;
}

} // namespace

// The step must have at least one word. An empty result means that a form fits.
std::string check_step(const Step& step) {
    const std::string& head = step.words.front();
    std::string best;
    std::size_t best_at = 0;
    bool known = false;
    for (const auto& [name, form] : step_forms()) {
        if (name != head) continue;
        known = true;
        // Matching starts at word 1, behind the step's name.
        Matcher m{step, 0, {}};
        if (m.match(split(form), 0, 1)) return {};
        // Here a tie keeps the earlier form's reason, so the order of the entries in step_forms
        // decides which text is shown.
        if (best.empty() || m.furthest > best_at) {
            best = m.why;
            best_at = m.furthest;
        }
    }
    if (!known) return "unknown step '" + head + "'";
    return best;
}

} // namespace script_forms

// Gives nothing on the first faulty line, with path, line and reason in error when that is not
// null. Blank and comment lines are counted too, so the numbers agree with an editor's.
std::optional<Script> parse_script_text(std::string_view text, std::string_view path, std::string* error) {
    Script s;
    s.path = std::string(path);
    const std::size_t slash = s.path.find_last_of('/');
    s.folder = slash == std::string::npos ? "." : s.path.substr(0, slash);
    std::istringstream in{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        Step step;
        step.line = number;
        std::string why;
        if (!script_forms::tokenize(line, step, &why)) {
            if (error != nullptr) *error = s.path + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        if (step.words.empty()) continue;
        if (step.quoted.front()) {
            if (error != nullptr) *error = s.path + ":" + std::to_string(number) + ": a step begins with its name";
            return std::nullopt;
        }
        why = script_forms::check_step(step);
        if (!why.empty()) {
            if (error != nullptr) *error = s.path + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        // The step has words, so the line holds something besides blanks and both searches
        // succeed. The text kept for the log is the line as written, with a trailing comment if it
        // has one.
        std::size_t b = line.find_first_not_of(" \t");
        std::size_t e = line.find_last_not_of(" \t\r");
        step.text = line.substr(b, e - b + 1);
        s.steps.push_back(std::move(step));
    }
    return s;
}

std::optional<Script> parse_script(std::string_view path, std::string* error) {
    // A named pipe in the script's place would wait for a writer, /dev/zero never end.
    std::string text, why;
    if (!Tessera::read_input_file(path, text, why)) {
        if (error != nullptr) {
            *error = "cannot read the script file " + std::string(path);
            // A missing file needs no further reason; for any other failure the reader's own text
            // is added.
            if (Tessera::file_kind(path) != Tessera::File_Kind::Missing) *error += ": " + why;
        }
        return std::nullopt;
    }
    return parse_script_text(text, path, error);
}

} // namespace gk::testing
