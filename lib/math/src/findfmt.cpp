// FindFMT: the data-line scanner, its item builder and error report, and the format width counter.
// The scanner walks the line once, column by column; every failure leaves its code and message lines
// in FindFMT_Status and returns at once.
#include "math/findfmt.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"

namespace TSML_Text_Tools {

using Tessera::adjustl;
using Tessera::assign_fixed;
using Tessera::len_trim;
using Tessera::trim_view;

namespace {

// A data line is matched against a template with one character per item, and the Fortran format
// that reads exactly those columns is built. scan_line reads or takes the line, asks the
// descriptor function for each item, lets the numeric or text scanner measure the field, and
// appends the result to the format. The current column passes from field to field as the last one
// consumed. Errors travel through the shared FindFMT_Status, so its Err_Code must be tested after
// each step. Init_FindFMT sets the line counter and clears the messages before a new file.
bool is_sign(char c) {
    return c == '+' || c == '-';
}
bool is_exponent(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Character at 1-based column k; a blank outside the text.
char at(std::string_view s, int k) {
    return k >= 1 && k <= static_cast<int>(s.size()) ? s[static_cast<std::size_t>(k - 1)] : ' ';
}

// The code goes into the shared status and the column into the field; callers recognise a failure
// by Err_Code, not by the returned value.
FindFMT_Field failed(FindFMT_Field f, int code, int column) {
    FindFMT_Status.Err_Code = code;
    f.error_column = column;
    return f;
}

// The report and the line-number line that close every reported failure.
void report_failure(std::string_view line, int column) {
    // The report must come first, because it sets Mess_Count itself; the line number is then
    // appended after it.
    Report_FindFMT_Error(line, column);
    FindFMT_Status.add_message(
        " => Please check your input file at line: " + Tessera::fmt_I(FindFMT_Status.Line_Count, 6) + " !");
}

} // namespace

// There are five slots. Once they are full, a further message replaces the fifth.
void FindFMT_Status_Type::add_message(std::string_view line) {
    Mess_Count = std::clamp(Mess_Count, 0, 5);
    if (Mess_Count < 5) ++Mess_Count;
    Mess_Lines[static_cast<std::size_t>(Mess_Count - 1)] = line;
}

// nline is the number of lines already passed: scan_line counts up before it reads, so 0 makes the
// next line number 1.
void Init_FindFMT(int nline) {
    FindFMT_Status.Line_Count = nline;
    FindFMT_Status.Mess_Count = 0;
    for (auto& m : FindFMT_Status.Mess_Lines) m.clear();
}

void Add_FindFMT_Lines(int n) {
    FindFMT_Status.Line_Count += n;
}

// A text item is returned as its width plus 48. '4' has character code 52 and so means width 4;
// 'A' to 'E' continue with 58 to 62, widths 10 to 14. Any other character inside the template, a
// '0' or a blank included, sets code 6.
int FindFMT_Descriptor(std::string_view templ, int i) {
    if (i < 1 || i > len_trim(templ)) return 0;
    const char c = templ[static_cast<std::size_t>(i - 1)];
    if (c == 'I') return FindFMT_Integer;
    if (c == 'F') return FindFMT_Real;
    if (c >= '1' && c <= '9') return c;
    if (c >= 'A' && c <= 'E') return 58 + (c - 'A');
    FindFMT_Status.Err_Code = 6;
    return 0;
}

// The field starts after column, and its width includes the blanks before the number. In "12 3.5"
// an integer from column 0 gets width 2 and ends at 2; a real from there gets width 4 and ends at
// 7, one past the line. The caller takes any column at or beyond len as the end of the line.
FindFMT_Field FindFMT_Numeric_Field(std::string& line, int len, int column, bool integer) {
    FindFMT_Field f;
    f.column = column;
    const int s = column;
    int n = 0;
    bool sign = false;
    int k = column + 1;
    // Leading blanks and signs.
    for (;; ++k) {
        if (k > len) {
            if (n == 0) {
                f.report = false; // nothing left of a blank given line: the caller has nothing to show
                return failed(f, 8, k);
            }
            f.width = n;
            f.column = len + 1;
            return f;
        }
        const char x = at(line, k);
        if (x == '\t') {
            // The first tab after a field is its separator. It is overwritten with a blank in the
            // line itself, so that the later formatted read sees no tab.
            if (n == 0 && k != 1) {
                line[static_cast<std::size_t>(k - 1)] = ' ';
                ++n;
                continue;
            }
            if (sign) return failed(f, 12, k);
            if (n == 0) return failed(f, 8, k); // a tab in column 1: reported, so the user sees where
            // A second tab ends an empty field. For "1", tab, tab, "3" with three integers the
            // widths are 1, 1 and 2, and the middle item reads as 0.
            f.width = n;
            f.column = k - 1;
            return f;
        }
        if (is_sign(x)) {
            sign = true;
            ++n;
            continue;
        }
        if (x == ' ') {
            if (sign) return failed(f, 12, k);
            ++n;
            continue;
        }
        break;
    }
    const int first = k;
    // A number that touches the field before it is refused: after a text of width 2, "ab12" fails
    // at column 3. A sign may stand in between, since first then lies further right.
    if (s > 1 && first == s + 1) return failed(f, 10, first);
    const char x0 = at(line, first);
    if (x0 == '.') {
        if (integer) return failed(f, 3, first);
    } else if (is_exponent(x0)) {
        return failed(f, integer ? 5 : 11, first);
    } else if (!is_digit(x0)) {
        return failed(f, 7, first);
    }
    bool point = x0 == '.';
    ++n;
    for (k = first + 1;; ++k) {
        if (k > len) {
            f.width = n;
            f.column = len + 1;
            return f;
        }
        const char x = at(line, k);
        const char y = at(line, k - 1);
        if (x == '.') {
            if (point) return failed(f, 4, k);
            if (integer) return failed(f, 3, k);
            point = true;
        } else if (x == ' ' || x == '\t') {
            if (is_sign(y)) return failed(f, 12, k);
            break;
        } else if (is_sign(x)) {
            if (is_sign(y)) return failed(f, 4, k);
            // After an exponent letter the sign belongs to the number, so "1.5E-3" is one field,
            // while "1.5-3" is split into 1.5 and -3.
            if (integer || !is_exponent(y)) break; // the sign begins the next field
        } else if (is_exponent(x)) {
            if (integer) return failed(f, 5, k); // no exponent in an integer field, wherever it stands
            if (is_sign(y)) return failed(f, 11, k);
            if (y == x) return failed(f, 4, k);
        } else if (!is_digit(x)) {
            return failed(f, 7, k);
        }
        ++n;
    }
    f.width = n;
    // The delimiter is not consumed; the next field counts it as its own leading column.
    f.column = k - 1;
    return f;
}

// Separators are counted in skip, apart from the width, because an A item would take them as text.
// For "ab  cd" from column 2 with w = 4 the result is skip 2, width 2, column 6.
FindFMT_Field FindFMT_Text_Field(std::string_view line, int len, int column, int w) {
    FindFMT_Field f;
    f.column = column;
    f.width = w;
    if (column >= len) return f;
    int k = column + 1;
    // From column 2 on a blank or tab must separate the fields, so a word longer than w fails at
    // the next item instead of being split.
    if (column >= 2) {
        const char x = at(line, k);
        if (x != ' ' && x != '\t') return failed(f, 10, k);
        ++f.skip;
        ++k;
    }
    while (k <= len && at(line, k) == ' ') {
        ++f.skip;
        ++k;
    }
    if (k > len) {
        f.column = len;
        return f;
    }
    int m = 0;
    while (m < w && k <= len && at(line, k) != ' ' && at(line, k) != '\t') {
        ++m;
        ++k;
    }
    if (m == 0) return failed(f, 8, k);
    f.width = m;
    f.column = k - 1;
    return f;
}

// pos is the 0-based place of the next item and moves on only after a successful write. A real of
// width 8 adds the five characters "f8.0,".
void Build_FindFMT_Format(int code, int width, int& pos, std::string& format) {
    // The item is written in place (this runs once per field of every data line).
    char item[24];
    std::size_t n = 0;
    if (code == FindFMT_Integer) {
        item[n++] = 'i';
    } else if (code == FindFMT_Real) {
        item[n++] = 'f';
    } else if (code == FindFMT_Skip) {
        item[n++] = 't';
        item[n++] = 'r';
    } else {
        item[n++] = 'a';
    }
    n = static_cast<std::size_t>(std::to_chars(item + n, item + sizeof item, width).ptr - item);
    if (code == FindFMT_Real) {
        // With zero decimals, digits without a point read as a whole number; a point in the data
        // overrides this.
        item[n++] = '.';
        item[n++] = '0';
    }
    item[n++] = ',';
    // An item that does not fit is not written even in part, and code 9 is set.
    if (pos < 0 || static_cast<std::size_t>(pos) + n > format.size()) {
        FindFMT_Status.Err_Code = 9;
        return;
    }
    std::copy_n(item, n, format.begin() + pos);
    pos += static_cast<int>(n);
}

void Report_FindFMT_Error(std::string_view line, int column) {
    auto& st = FindFMT_Status;
    const int code = st.Err_Code;
    // End of file is no error to show. Read errors, coded below -1, do go on to the report.
    if (code == 0 || code == -1 || code > 12) return;
    st.Mess_Lines[0] = " " + FindFMT_Reason(code);
    const int T = std::max(len_trim(line), 1);
    const std::string head = Tessera::fixed(line, static_cast<std::size_t>(T));
    // A blank and two quotes make the message three characters longer than the text, so 129 fills
    // the 132 columns.
    const bool quoted = T <= 129;
    st.Mess_Lines[1] = quoted ? " '" + head + "'" : " " + head;
    st.Mess_Count = 2;
    // Columns beyond the 132 of a message line are cut with it.
    const int x = std::min(column, 200);
    if (quoted && x >= 2) {
        // The quoted text starts in message column 3, so the caret for column x belongs in x + 2:
        // one blank, x dashes, then the caret.
        st.Mess_Lines[2] = std::string(" ").append(static_cast<std::size_t>(x), '-').append("^");
        st.Mess_Count = 3;
    } else if (quoted && x == 1) {
        st.Mess_Lines[2] = "  ^----";
        st.Mess_Count = 3;
    } else if (!quoted && x >= 1) {
        st.Mess_Lines[2] = std::string(" ").append(static_cast<std::size_t>(x - 1), '-').append("^");
        st.Mess_Count = 3;
    }
}

std::string FindFMT_Reason(int code) {
    // scan_line stores a read status s as -100 - s, and the same subtraction restores it: 7
    // becomes -107 and again 7.
    if (code < -1) return std::string(FindFMT_Error_Texts[0]) + Tessera::fmt_I(-100 - code, 4);
    if (code == 0 || code > 12) return {};
    return std::string(FindFMT_Error_Texts[static_cast<std::size_t>(code + 2)]);
}

namespace {

// The result for "12 3.5" with the template "IF" is "(i2,f4.0)". On failure fmtformat may hold an
// unfinished format, so it is usable only when Err_Code is 0.
void scan_line(int lun, std::string& aline, std::string_view fmtfields, std::string& fmtformat, int echo_unit) {
    auto& st = FindFMT_Status;
    // The assignment keeps the caller's string size, and that size limits how many items fit.
    assign_fixed(fmtformat, "()");
    int p = 1;
    st.Err_Code = 0;
    ++st.Line_Count;
    if (len_trim(fmtfields) == 0) {
        st.Err_Code = 1;
        report_failure(aline, 0);
        return;
    }
    const std::string templ = Upper_Case(fmtfields);
    const int nd = len_trim(templ);

    int len = 0;
    if (lun <= 0) {
        len = len_trim(aline);
    } else {
        const std::size_t declared = aline.size();
        for (;;) {
            std::string record;
            const int s = Tessera::read_record(lun, record);
            if (s < 0) {
                st.Err_Code = -1;
                st.add_message(" => Non FATAL End of file !,  logical unit: " + Tessera::fmt_I(lun, 4));
                return;
            }
            if (s > 0) {
                assign_fixed(aline, "");
                st.Err_Code = -100 - s;
                report_failure(aline, 0);
                return;
            }
            // The whole record is kept, however long; a shorter one is padded to the line's size.
            if (record.size() < declared) record.resize(declared, ' ');
            aline = adjustl(record);
            len = len_trim(aline);
            if (echo_unit > 0) Tessera::write_record(echo_unit, trim_view(aline));
            // Blank lines and those starting with '!' or '#' are passed over, but only after the
            // echo. They still raise Line_Count, so error messages give the true line number.
            if (len == 0 || aline[0] == '!' || aline[0] == '#') {
                ++st.Line_Count;
                continue;
            }
            break;
        }
    }

    int c = 0;
    int i = 1;
    for (; i <= nd; ++i) {
        const int code = FindFMT_Descriptor(templ, i);
        if (st.Err_Code != 0) {
            report_failure(aline, c);
            return;
        }
        if (code == FindFMT_Integer || code == FindFMT_Real) {
            const FindFMT_Field f = FindFMT_Numeric_Field(aline, len, c, code == FindFMT_Integer);
            if (st.Err_Code != 0) {
                if (f.report) report_failure(aline, f.error_column);
                return;
            }
            c = f.column;
            Build_FindFMT_Format(code, f.width, p, fmtformat);
        } else {
            const FindFMT_Field f = FindFMT_Text_Field(aline, len, c, code - 48);
            if (st.Err_Code != 0) {
                report_failure(aline, f.error_column);
                return;
            }
            c = f.column;
            // The skip item has to precede the text item, in the order of the columns.
            if (f.skip > 0) Build_FindFMT_Format(FindFMT_Skip, f.skip, p, fmtformat);
            if (st.Err_Code == 0) Build_FindFMT_Format(code, f.width, p, fmtformat);
        }
        if (st.Err_Code != 0) {
            report_failure(aline, c);
            return;
        }
        if (c >= len) {
            // The item just written is finished, so the filling loop must start with the next one.
            ++i;
            break;
        }
    }
    // The line is exhausted: one blank column per remaining item, so that it reads as 0 or blank.
    for (; i <= nd; ++i) {
        const int code = FindFMT_Descriptor(templ, i);
        if (st.Err_Code == 0) {
            if (code == FindFMT_Integer || code == FindFMT_Real) {
                Build_FindFMT_Format(code, 1, p, fmtformat);
            } else {
                Build_FindFMT_Format(FindFMT_Skip, 1, p, fmtformat);
                if (st.Err_Code == 0) Build_FindFMT_Format(code, code - 48, p, fmtformat);
            }
        }
        if (st.Err_Code != 0) {
            report_failure(aline, c);
            return;
        }
    }
    // Each item ends with a comma, and the closing parenthesis takes the place of the last one. A
    // template that is not blank ensures there is one.
    fmtformat[static_cast<std::size_t>(p - 1)] = ')';
}

} // namespace

void FindFMT(int lun, std::string& aline, std::string_view fmtfields, std::string& fmtformat, int echo_unit) {
    auto& st = FindFMT_Status;
    st.Err.reset();
    scan_line(lun, aline, fmtfields, fmtformat, echo_unit);
    // The numeric code is also turned into the error state's text, end of file included.
    if (st.Err_Code != 0) st.Err.set(FindFMT_Reason(st.Err_Code));
}

} // namespace TSML_Text_Tools
