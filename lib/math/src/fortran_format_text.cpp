// FORMAT texts: the parser shared by the writer and the formatted reader, the walk over a format with
// repeats, ":" and format reversion, and write_format on top of the field writer. Any text gives a result:
// malformed texts, runaway repeats and huge widths are refused with a message.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"

namespace Tessera {

namespace fortran_edit {

namespace {

// Counts above this are refused before a repeat. The sizes of X and "/" come from the same number,
// so they obey it too; a scale factor has its own limit of 1000.
constexpr int max_repeat = 1000000;
// The parser, the checks on a parsed format and the walk all recurse once per nested group, so
// this also bounds their stack use.
constexpr int max_depth = 64;
// Bounds the work of nested repeats: 1000000(1000000('x')) passes the repeat limit at each level,
// and only the step count ends it.
constexpr long long max_steps = 2000000;
constexpr std::size_t max_record = 1u << 20;

// Recursive descent over the text with one cursor, i. Methods that return bool give false once
// fail has recorded an error, and callers pass that false straight up. The text is only viewed, so
// it must outlive the parse.
struct Parser {
    std::string_view s;
    std::size_t i = 0;
    std::string err;

    void skip() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Next significant character in upper case, or -1 at the end. The cursor moves over blanks but
    // stays on the character, so the caller must step past it with ++i. The unsigned char cast
    // keeps toupper defined for bytes above 127.
    int peek() {
        skip();
        return i < s.size() ? std::toupper(static_cast<unsigned char>(s[i])) : -1;
    }
    // The first message wins, so an outer level can't hide the cause found deeper down. It returns
    // false so that callers can write "return fail(...)".
    bool fail(const std::string& m) {
        if (err.empty()) err = m + " at column " + std::to_string(i + 1) + " of the format";
        return false;
    }
    // Digits (blanks between them are insignificant); -1 when there is none, -2 when too large.
    long long number() {
        skip();
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        long long v = 0;
        bool big = false;
        while (true) {
            skip();
            if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) break;
            v = v * 10 + (s[i] - '0');
            // Clamping keeps v * 10 + 9 within long long however many digits follow, while the
            // loop still consumes them all. Thus 1000000000 is returned as it is, and 12345678901
            // gives -2.
            if (v > 1000000000LL) big = true, v = 1000000000LL;
            ++i;
        }
        return big ? -2 : v;
    }
    // The -2 of number() needs its own test because it would pass the upper limit. A -1 must be
    // handled by the caller before this; out is left alone on failure.
    bool width(long long v, int& out, const char* what) {
        if (v == -2 || v > max_field_width) return fail(std::string(what) + " too large");
        out = static_cast<int>(v);
        return true;
    }

    // Entered with the cursor still on the letter and code in upper case. Reads w, then .d, then
    // Ee, and leaves the cursor after the last part present.
    bool data_edit(int code, Format_Item& it) {
        it.kind = Format_Item::Kind::Data;
        ++i;
        // ES is kept as the single code 'S'. It can't be confused with the sign edit S, whose item
        // has Kind::Sign instead of Kind::Data.
        if (code == 'E' && peek() == 'S') {
            ++i;
            code = 'S';
        } else if (code == 'E' && (peek() == 'N' || peek() == 'X')) {
            return fail("unsupported edit descriptor");
        }
        it.code = static_cast<char>(code);
        long long w = number();
        if (w == -1) {
            if (code == 'A' || code == 'L') return true; // A: the item's length; L: one column
            return fail(std::string("missing width after ") + (code == 'S' ? "ES" : std::string(1, static_cast<char>(code))));
        }
        if (!width(w, it.w, "field width")) return false;
        if (code == 'A' && it.w == 0) return fail("zero width for A");
        if (peek() == '.') {
            if (code == 'A' || code == 'L') return fail("unexpected '.'");
            ++i;
            long long d = number();
            if (d == -1) return fail("missing digits after '.'");
            if (!width(d, it.d, "digit count")) return false;
        } else if (code == 'F' || code == 'E' || code == 'D' || code == 'S') {
            // Only G0 may omit the digits among the real edits: G0 is accepted, while G10, F8 and
            // E12 are refused.
            return fail("missing '.d' in a real edit");
        } else if (code == 'G' && it.w != 0) {
            return fail("missing '.d' in a G edit");
        }
        // I5.6 is refused, but I0.6 passes because a zero width sets no limit on the digits.
        if (code == 'I' && it.w > 0 && it.d > it.w) return fail("minimum digits exceed the field width");
        // An E here belongs to this edit, as in E12.4E3. F and D take no exponent width, so in
        // F8.3E12.4 the E is left for the list to read as a new item.
        if ((code == 'E' || code == 'S' || code == 'G') && peek() == 'E') {
            ++i;
            long long e = number();
            if (e == -1) return fail("missing exponent digits");
            if (!width(e, it.e, "exponent width")) return false;
        }
        if (it.w == 0 && (code == 'E' || code == 'D' || code == 'S')) return fail("zero width for an E edit");
        return true;
    }

    // One list up to ')' (or the end for the outer list when it has no parentheses).
    bool list(std::vector<Format_Item>& out, int depth, bool outer) {
        if (depth > max_depth) return fail("groups nested too deeply");
        bool need_sep = false; // after an item, a new one may follow directly or after a comma
        while (true) {
            int c = peek();
            if (c == -1) {
                // Without outer parentheses the end of the text closes the list, so "I5,F8.2" is
                // complete, while "(I5,F8.2" lacks its ')'.
                if (outer) return true;
                return fail("missing ')'");
            }
            if (c == ')') {
                if (outer) return fail("unbalanced ')'");
                ++i;
                return true;
            }
            if (c == ',') {
                // need_sep is false at the start of a list and after a comma, so "(,I5)" is
                // refused. Nothing demands a comma between items: "1PE12.4" gives a Scale item and
                // then a Data item.
                if (!need_sep) return fail("misplaced ','");
                ++i;
                need_sep = false;
                if (peek() == ')') continue; // a comma before ')' is accepted, as gfortran does
                if (peek() == ',') return fail("misplaced ','");
                continue;
            }
            Format_Item it;
            if (!item(it, depth)) return false;
            out.push_back(std::move(it));
            need_sep = true;
        }
    }

    // Reads an optional sign and number, then lets the next character decide what the number
    // means: a scale factor, a repeat, a count stored in n, or an error. Failure may leave the
    // item half filled; list then drops it.
    bool item(Format_Item& it, int depth) {
        int c = peek();
        bool neg = false;
        if (c == '-' || c == '+') {
            neg = c == '-';
            ++i;
            c = peek();
            if (c < '0' || c > '9') return fail("sign without a number");
        }
        long long r = -1;
        if (c >= '0' && c <= '9') {
            r = number();
            if (r == -2) return fail("repeat count too large");
            c = peek();
            // P is exempt from the repeat rules, since 0P and -1P are valid scale factors although
            // 0 and -1 are no valid repeats.
            if (c != 'P') {
                if (neg) return fail("a signed number must be a scale factor");
                if (c == -1 || c == ')' || c == ',') return fail("a number must be followed by an edit descriptor");
                if (r == 0) return fail("zero repeat count");
                if (r > max_repeat) return fail("repeat count too large");
            }
        }
        if (c == 'P') {
            if (r < 0) return fail("P without a scale factor");
            if (r > 1000) return fail("scale factor too large");
            ++i;
            it.kind = Format_Item::Kind::Scale;
            it.n = static_cast<int>(neg ? -r : r);
            return true;
        }
        if (c == '*') {
            if (r >= 0) return fail("misplaced '*'");
            ++i;
            if (peek() != '(') return fail("'*' must be followed by a group");
            r = -1;
            // A negative repeat marks an unlimited group, which the walk leaves only when the
            // values run out or an error occurs. The cursor is already on '(', so the group case
            // below can take over.
            it.repeat = -1;
            c = '(';
        } else if (r >= 0) {
            it.repeat = static_cast<int>(r);
        }
        switch (c) {
        case '(': {
            ++i;
            it.kind = Format_Item::Kind::Group;
            // The group's list consumes its own ')', so the cursor is past the group on return.
            if (!list(it.group, depth + 1, false)) return false;
            return true;
        }
        case '\'':
        case '"': {
            if (r >= 0) return fail("repeat count before a literal");
            // From here the raw text is read instead of peek, because blanks and letter case count
            // inside a literal. A doubled quote stands for one: 'don''t' yields don't.
            char q = s[i++];
            it.kind = Format_Item::Kind::Literal;
            while (true) {
                if (i >= s.size()) return fail("unterminated literal");
                if (s[i] == q) {
                    if (i + 1 < s.size() && s[i + 1] == q) {
                        it.text += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    return true;
                }
                it.text += s[i++];
            }
        }
        case '/':
            ++i;
            it.kind = Format_Item::Kind::Slash;
            // The count goes to n and repeat stays 1, so 3/ is one item with n = 3. The walk turns
            // it into three single slashes.
            it.n = r >= 0 ? static_cast<int>(r) : 1;
            it.repeat = 1;
            return true;
        case ':':
            if (r >= 0) return fail("repeat count before ':'");
            ++i;
            it.kind = Format_Item::Kind::Colon;
            return true;
        case 'X':
            ++i;
            it.kind = Format_Item::Kind::X;
            it.n = r >= 0 ? static_cast<int>(r) : 1;
            it.repeat = 1;
            return true;
        case 'T': {
            if (r >= 0) return fail("repeat count before T");
            ++i;
            int c2 = peek();
            it.kind = Format_Item::Kind::T;
            if (c2 == 'L' || c2 == 'R') {
                ++i;
                it.kind = c2 == 'L' ? Format_Item::Kind::TL : Format_Item::Kind::TR;
            }
            long long n = number();
            // One test covers three cases: 0 is an invalid column or distance, -1 means no digits
            // and -2 too many. Columns are counted from 1.
            if (n <= 0) return fail(n == -2 ? "position too large" : "missing or zero column after T, TL or TR");
            if (n > static_cast<long long>(max_record)) return fail("position too large");
            it.n = static_cast<int>(n);
            return true;
        }
        case 'S': {
            if (r >= 0) return fail("repeat count before S, SP or SS");
            ++i;
            it.kind = Format_Item::Kind::Sign;
            it.code = 'S';
            // The second letter is optional: SP is stored as 'P', SS as 'U', and a bare S keeps
            // 'S', which the writer maps back to the processor's default.
            int c2 = peek();
            if (c2 == 'P') it.code = 'P', ++i;
            else if (c2 == 'S') it.code = 'U', ++i;
            return true;
        }
        case 'B': {
            if (r >= 0) return fail("repeat count before BN or BZ");
            ++i;
            int c2 = peek();
            if (c2 != 'N' && c2 != 'Z') return fail("unsupported edit descriptor");
            ++i;
            it.kind = Format_Item::Kind::Blank;
            it.code = static_cast<char>(c2);
            return true;
        }
        case 'I':
        case 'F':
        case 'E':
        case 'D':
        case 'G':
        case 'L':
        case 'A':
            return data_edit(c, it);
        default:
            // Control characters and bytes outside ASCII show as '?', so the message stays
            // printable.
            return fail("unexpected character '" + std::string(1, static_cast<char>(c < 32 || c > 126 ? '?' : c)) + "'");
        }
    }
};

// Looks into nested groups, starting at item from of the outer list. With the reversion index it
// tells whether another pass could use up a value.
bool has_data(const std::vector<Format_Item>& items, std::size_t from = 0) {
    for (std::size_t k = from; k < items.size(); ++k) {
        if (items[k].kind == Format_Item::Kind::Data) return true;
        if (items[k].kind == Format_Item::Kind::Group && has_data(items[k].group)) return true;
    }
    return false;
}

// A group that holds nothing but groups that hold nothing: repeating it does nothing.
bool is_empty_group(const std::vector<Format_Item>& items) {
    for (const auto& it : items)
        if (it.kind != Format_Item::Kind::Group || !is_empty_group(it.group)) return false;
    return true;
}

// An unlimited group such as *('x') never consumes a value, so nothing but the step limit would
// end it. Groups at every depth are checked, including those inside a finite group.
bool check_unlimited(const std::vector<Format_Item>& items, std::string& err) {
    for (const auto& it : items) {
        if (it.kind != Format_Item::Kind::Group) continue;
        if (it.repeat < 0 && !has_data(it.group)) {
            err = "an unlimited group without a data edit descriptor";
            return false;
        }
        if (!check_unlimited(it.group, err)) return false;
    }
    return true;
}

// Go means the list ran to its end, Stop that a data edit or ":" found no value left. Stop is a
// normal finish and ends all enclosing lists as well.
enum class Flow { Go, Stop, Error };

// Position of a walk: next is the index of the next value, and steps keeps counting through nested
// groups and reversion passes. It is built with a braced list in member order, so reordering the
// fields would break walk_format. The events are held by reference.
template <class Events> struct Walker {
    const Events& ev;
    std::size_t n;
    std::size_t next = 0;
    long long steps = 0;
    std::string err;

    Flow list(const std::vector<Format_Item>& items, std::size_t from) {
        for (std::size_t k = from; k < items.size(); ++k) {
            const Format_Item& it = items[k];
            if (++steps > max_steps) {
                err = "the format needs too many steps";
                return Flow::Error;
            }
            switch (it.kind) {
            case Format_Item::Kind::Data:
                for (int rep = 0; rep < it.repeat; ++rep) {
                    // Tested before each value, not after the last one, so output between edits
                    // still appears: (I5,' a ',I5) with one value writes the number and " a ",
                    // then stops. It also guarantees that data gets an index below n.
                    if (next >= n) return Flow::Stop;
                    if (!ev.data(it, next)) return Flow::Error;
                    ++next;
                }
                break;
            case Format_Item::Kind::Group:
                // Without this, 1000000(1000000()) would use up the steps and fail although it has
                // no effect.
                if (is_empty_group(it.group)) break;
                for (long long rep = 0; it.repeat < 0 || rep < it.repeat; ++rep) {
                    // The first pass was counted with the item itself; each further one costs a
                    // step.
                    if (rep > 0 && ++steps > max_steps) {
                        err = "the format needs too many steps";
                        return Flow::Error;
                    }
                    Flow f = list(it.group, 0);
                    if (f != Flow::Go) return f;
                }
                break;
            case Format_Item::Kind::Colon:
                // Stops only when no value is left: (I5,:,', ') with one value writes no comma,
                // but with two it goes on past the colon.
                if (next >= n) return Flow::Stop;
                break;
            case Format_Item::Kind::Slash: {
                Format_Item one = it;
                one.n = 1;
                for (int rep = 0; rep < it.n; ++rep)
                    if (!ev.control(one)) return Flow::Error;
                break;
            }
            // Literals, positions and modes are passed on whether or not values remain.
            default:
                if (!ev.control(it)) return Flow::Error;
            }
        }
        return Flow::Go;
    }
};

} // namespace

// Parses and checks a whole format. On failure ok is not set and items may hold the part read so
// far, so callers must look at ok first.
Parsed_Format parse_format(std::string_view text) {
    Parsed_Format pf;
    Parser p;
    p.s = text;
    int c = p.peek();
    if (c == -1) {
        pf.message = "empty format";
        return pf;
    }
    bool ok;
    if (c == '(') {
        ++p.i;
        ok = p.list(pf.items, 0, false);
        // Text after the closing parenthesis is ignored, as the standard allows.
    } else {
        ok = p.list(pf.items, 0, true);
    }
    if (ok && !check_unlimited(pf.items, p.err)) ok = false;
    if (!ok) {
        pf.message = p.err.empty() ? "malformed format" : p.err;
        return pf;
    }
    // Reversion restarts at the last group of the outer list, with its repeat count. For
    // (I5,2(F8.2),'x') that is index 1, and the 'x' after it is walked again too.
    for (std::size_t k = pf.items.size(); k-- > 0;) {
        if (pf.items[k].kind == Format_Item::Kind::Group) {
            pf.reversion = k;
            break;
        }
    }
    pf.ok = true;
    return pf;
}

namespace {

// Two callables as the events of a walk.
template <class Data, class Control> struct Event_Pair {
    // Only references: both callables must outlive the walk.
    const Data& data;
    const Control& control;
};

// The walk with the events of any type that has data(item, index) and control(item).
template <class Events> std::string walk_format(const Parsed_Format& f, std::size_t n_items, const Events& ev) {
    if (!f.ok) return f.message;
    Walker<Events> wk{ev, n_items, 0, 0, {}};
    // The first pass runs even with no values, so a format of literals alone still produces its
    // text.
    Flow fl = wk.list(f.items, 0);
    // A full pass with values left starts a new record and goes on at the reversion point. With
    // (I3,(F5.1)) and three values, the first pass takes two, then comes a slash, and the third
    // value goes through F5.1 alone.
    while (fl == Flow::Go && wk.next < n_items) {
        // A pass that takes no value would repeat until the step limit, as in (I5,('x')) with two
        // values.
        if (!has_data(f.items, f.reversion)) return "no data edit descriptor for the remaining items";
        Format_Item slash;
        slash.kind = Format_Item::Kind::Slash;
        slash.n = 1;
        if (!ev.control(slash)) return wk.err.empty() ? "format reversion failed" : wk.err;
        fl = wk.list(f.items, f.reversion);
    }
    if (fl == Flow::Error) return wk.err.empty() ? std::string("failed") : wk.err;
    return "";
}

} // namespace

// The same walk for callers that bring their own Format_Events. An empty string means success,
// anything else is the error message.
std::string run_format(const Parsed_Format& f, std::size_t n_items, const Format_Events& ev) {
    return walk_format(f, n_items, ev);
}

} // namespace fortran_edit

namespace {

using fortran_edit::Format_Item;
using fortran_edit::Sign_Mode;
using Kind = Format_Value::Kind;

const char* kind_name(Kind k) {
    switch (k) {
    case Kind::Integer: return "an integer";
    case Kind::Real4:
    case Kind::Real8: return "a real";
    case Kind::Text: return "a text";
    case Kind::Logical: return "a logical";
    }
    return "a value";
}

// Positions as gfortran keeps them: pos is where the last output ended, skips the columns that X, TR and
// T to the right have moved past since. Blanks are only written when output follows, so trailing X and T
// add nothing to a record. A T to the left of pending X columns stops at the column the skip count gives:
// gfortran 12 does so ("(10x,t3,a)" writes at column 11), and files written by it rely on that layout.
struct Writer {
    // Starts with one empty record, so records.back() is valid from the first output on.
    std::vector<std::string> records{std::string()};
    long long pos = 0;
    long long skips = 0;
    int scale = 0;
    Sign_Mode sign = Sign_Mode::Processor;
    std::string err;

    // Moves to the left take effect at once and stop at column 1; moves to the right stay pending
    // in skips. Afterwards skips is never negative.
    void settle() {
        if (skips < 0) {
            pos = pos + skips < 0 ? 0 : pos + skips;
            skips = 0;
        }
    }
    void tab(long long target) { // T: column target + 1
        // After I5, T3 has pos 5, skips 0 and target 2: skips becomes -3, and settle moves pos to
        // 2. In 10X,T3 the maximum is 10 with pos 0, so the ten columns stay pending.
        skips = std::max(skips, target) - pos;
        settle();
    }
    void tab_left(long long n) {
        // With pos at 0 the target below is 0 too and changes nothing, so n is taken from the
        // pending columns here: 10X,TL3 leaves 7. After I5,4X the same TL3 gives 4 + 2 - 5 = 1
        // pending column, which is position 6.
        if (pos == 0) skips = skips - n < 0 ? 0 : skips - n;
        long long target = pos - n < 0 ? 0 : pos - n;
        skips = skips + target - pos;
        settle();
    }
    // Writes t at the current position, over existing text or past the end. The pending columns
    // become part of pos first, and the limits are tested before the record changes.
    bool put(const std::string& t) {
        std::string& rec = records.back();
        if (skips > 0) {
            pos += skips;
            skips = 0;
        }
        std::size_t at = static_cast<std::size_t>(pos);
        // Only growth counts towards the total: four characters written at position 2 of a five
        // character record add one.
        std::size_t grown = std::max(rec.size(), at + t.size()) - rec.size();
        if (!fits(at + t.size(), grown)) return false;
        total += grown;
        if (rec.size() == at)
            rec += t;
        else {
            if (rec.size() < at) rec.resize(at, ' ');
            // After padding, the record ends at at, so nothing is replaced and t is simply added.
            // Otherwise just the overlap is replaced and the rest of t extends the record.
            rec.replace(at, std::min(t.size(), rec.size() - at), t);
        }
        pos += static_cast<long long>(t.size());
        return true;
    }
    // put(t) for the text that edit(rec) appends, when the record ends where the skips begin; false with
    // no error otherwise (the caller puts the field), false with put's error and the record as it was
    // when the field does not fit.
    template <class Edit> bool append(const Edit& edit) {
        std::string& rec = records.back();
        // After a move to the left pos lies inside the record, and appending would put the field
        // in the wrong column.
        if (skips < 0 || rec.size() != static_cast<std::size_t>(pos)) return false;
        const long long start = pos + skips;
        const std::size_t at = rec.size();
        rec.append(static_cast<std::size_t>(skips), ' ');
        edit(rec);
        const std::size_t grown = rec.size() - at;
        const std::size_t field = grown - static_cast<std::size_t>(skips);
        pos = start;
        skips = 0;
        // The length of the field is known only once it is written, so the test comes last and a
        // refusal cuts off both the field and the blanks before it.
        if (!fits(static_cast<std::size_t>(start) + field, grown)) {
            rec.resize(at);
            return false;
        }
        total += grown;
        pos += static_cast<long long>(field);
        return true;
    }
    // A record ending at column end and the text grown by grown within the limits; otherwise the error.
    bool fits(std::size_t end, std::size_t grown) {
        if (end > max_record) {
            err = "record longer than " + std::to_string(max_record) + " characters";
            return false;
        }
        if (total + grown > max_total) {
            err = "more than " + std::to_string(max_total) + " characters written";
            return false;
        }
        return true;
    }
    // Characters in all records together, padding blanks included.
    std::size_t total = 0;
    static constexpr std::size_t max_record = 1u << 20;
    static constexpr std::size_t max_total = 1u << 24;
};

// Turns one value into its field. Failure is reported through err alone, with an empty string as
// the result, so the caller must test err and not the text.
std::string edit_value(const Format_Item& it, const Format_Value& v, int scale, Sign_Mode sign, std::string& err,
                       std::size_t index) {
    auto mismatch = [&]() {
        err = "item " + std::to_string(index + 1) + " is " + kind_name(v.kind) + ", not for the " +
              (it.code == 'S' ? std::string("ES") : std::string(1, it.code)) + " edit";
        return std::string();
    };
    bool real = v.kind == Kind::Real4 || v.kind == Kind::Real8;
    switch (it.code) {
    case 'I':
        if (v.kind != Kind::Integer) return mismatch();
        return fortran_edit::int_field(v.i, it.w, it.d, sign);
    case 'F':
        if (!real) return mismatch();
        return fortran_edit::f_field(v.r, it.w, it.d, scale, sign);
    case 'E':
    case 'D':
        if (!real) return mismatch();
        // Allows scale factors from -d + 1 to d + 1: for E12.4 that is -3 to 5, and for E12.0 only
        // 1.
        if (scale <= -it.d || scale >= it.d + 2) {
            err = "scale factor out of range for the E or D edit of item " + std::to_string(index + 1);
            return std::string();
        }
        return fortran_edit::e_field(v.r, it.w, it.d, it.e, scale, it.code, false, sign);
    case 'S':
        if (!real) return mismatch();
        // ES ignores the current P scale and passes 1 in its place.
        return fortran_edit::e_field(v.r, it.w, it.d, it.e, 1, 'E', true, sign);
    case 'G':
        switch (v.kind) {
        // G follows the type of the value. For an integer the digit count is dropped, so G10.3
        // passes -1 and not 3 as the minimum digits.
        case Kind::Integer: return fortran_edit::int_field(v.i, it.w, -1, sign);
        case Kind::Text: return fmt_A(v.s, it.w == 0 ? -1 : it.w);
        case Kind::Logical: return fmt_L(v.l, it.w);
        default: break;
        }
        return fortran_edit::g_field(v.r, v.kind == Kind::Real4, it.w, it.d, it.e, scale, sign,
                                     it.w == 0);
    case 'L':
        if (v.kind != Kind::Logical) return mismatch();
        return fmt_L(v.l, it.w < 0 ? 1 : it.w);
    case 'A':
        if (v.kind != Kind::Text) return mismatch();
        return fmt_A(v.s, it.w);
    }
    err = "unsupported edit descriptor";
    return std::string();
}

} // namespace

// Parses the text on each call; a caller that uses one format many times can parse it once and use
// the overload below.
Format_Result write_format(std::string_view format_text, std::span<const Format_Value> values) {
    return write_format(fortran_edit::parse_format(format_text), values);
}

// Connects the walk to a Writer. If the walk fails, the records written up to then are still
// returned along with the message.
Format_Result write_format(const fortran_edit::Parsed_Format& pf, std::span<const Format_Value> values) {
    Format_Result res;
    if (!pf.ok) {
        res.ok = false;
        res.message = pf.message;
        return res;
    }
    Writer wr;
    auto data = [&](const Format_Item& it, std::size_t index) {
        const Format_Value& v = values[index];
        // An F or I field of its own width at the end of the record goes straight into it.
        if (it.w > 0 && ((it.code == 'F' && (v.kind == Kind::Real4 || v.kind == Kind::Real8)) ||
                         (it.code == 'I' && v.kind == Kind::Integer)))
            if (const bool done = wr.append([&](std::string& rec) {
                    if (it.code == 'F')
                        fortran_edit::append_f_field(rec, v.r, it.w, it.d, wr.scale, wr.sign);
                    else
                        fortran_edit::append_int_field(rec, v.i, it.w, it.d, wr.sign);
                });
                done || !wr.err.empty())
                return done;
        std::string err;
        std::string t = edit_value(it, v, wr.scale, wr.sign, err, index);
        if (!err.empty()) {
            wr.err = err;
            return false;
        }
        return wr.put(t);
    };
    auto control = [&](const Format_Item& it) {
        switch (it.kind) {
        case Format_Item::Kind::Literal: return wr.put(it.text);
        case Format_Item::Kind::X:
        case Format_Item::Kind::TR: wr.skips += it.n; break;
        case Format_Item::Kind::TL: wr.tab_left(it.n); break;
        // T counts columns from 1, pos from 0.
        case Format_Item::Kind::T: wr.tab(it.n - 1); break;
        case Format_Item::Kind::Slash:
            // A slash costs no characters, so the limit on the total would not stop a format like
            // 1000000/.
            if (wr.records.size() >= 100000) {
                wr.err = "too many records";
                return false;
            }
            wr.records.emplace_back();
            // Pending columns are dropped with the old record. Scale and sign are kept, so a 1P
            // also holds for later records and reversion passes.
            wr.pos = 0;
            wr.skips = 0;
            break;
        case Format_Item::Kind::Scale: wr.scale = it.n; break;
        case Format_Item::Kind::Sign:
            wr.sign = it.code == 'P' ? Sign_Mode::Plus : (it.code == 'U' ? Sign_Mode::Suppress : Sign_Mode::Processor);
            break;
        // BN and BZ end up here and have no effect on output.
        default: break;
        }
        // Columns that are only skipped never reach put, so they are checked here; this also keeps
        // skips small however often X is repeated.
        if (wr.pos + wr.skips > static_cast<long long>(Writer::max_record)) {
            wr.err = "record longer than " + std::to_string(Writer::max_record) + " characters";
            return false;
        }
        return true;
    };
    const fortran_edit::Event_Pair<decltype(data), decltype(control)> ev{data, control};
    std::string msg = fortran_edit::walk_format(pf, values.size(), ev);
    if (!msg.empty()) {
        res.ok = false;
        // The writer's error is preferred because the walk itself only knows that an event failed.
        // Without one, the message is the walk's own, such as too many steps.
        res.message = wr.err.empty() ? msg : wr.err;
    }
    res.records = std::move(wr.records);
    return res;
}

// Joins the records with newlines, none after the last. An error message is returned in place of
// the text, so a caller that must tell the two apart should use write_format.
std::string format(std::string_view format_text, std::initializer_list<Format_Value> values) {
    Format_Result r = write_format(format_text, values);
    if (!r.ok) return r.message;
    std::string out;
    for (std::size_t k = 0; k < r.records.size(); ++k) {
        if (k) out += '\n';
        out += r.records[k];
    }
    return out;
}

} // namespace Tessera
