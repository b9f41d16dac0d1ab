// The one field writer of the suite: Fortran edit descriptors written exactly as gfortran 12 writes them
// (Iw, Iw.m, Fw.d, Ew.d[Ee], ESw.d[Ee], Gw.d[Ee], Lw, Aw, list-directed output), and an interpreter
// of FORMAT texts such as "(a,3f9.5,2(1x,i4))" on top of it. Every listing and file writer uses it.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"

namespace Tessera {

// Single fields. A value that does not fit its field gives w asterisks, as gfortran does. A negative width
// gives an empty text; widths and digit counts above fortran_edit::max_field_width are cut to it.
std::string fmt_I(long long v, int w, int m = -1);            // Iw, Iw.m; w = 0 is I0 (minimal width)
std::string fmt_F(double v, int w, int d);                     // Fw.d; w = 0 is F0.d
void append_F(std::string& out, double v, int w, int d);       // fmt_F's field at the end of out
void append_I(std::string& out, long long v, int w, int m = -1); // fmt_I's field at the end of out
std::string fmt_E(double v, int w, int d, int e = -1);         // Ew.d, Ew.dEe
std::string fmt_ES(double v, int w, int d, int e = -1);        // ESw.d, ESw.dEe
std::string fmt_G(double v, int w, int d, int e = -1);         // Gw.d, Gw.dEe, G0 (w = 0; d = -1: G0)
// fmt_G chooses between its F and E forms in double precision; a REAL(4) value written through
// write_format as a float is decided in single precision, as gfortran does for that kind.
// Fw.k of a 4-byte real with the fewest decimals k from d up to top that read back as the same value
// (top when none does), the field widened where the value needs it, one blank kept in front: a written
// number that a reader takes free-format comes back as the one held (a step of 0.0125 under F12.2).
std::string fmt_F_read_back(float v, int w, int d, int top);
// The fewest decimals from d up to top with which F writes v so that it reads back as the same 4-byte
// real; d when none does.
int read_back_decimals(float v, int d, int top);
std::string fmt_L(bool v, int w);                              // Lw
std::string fmt_A(std::string_view s, int w = -1);             // A (whole text) or Aw

// List-directed output of one item, as "write(u,*)" writes it (including the leading blank of a record).
// The kind matters: REAL(4) and REAL(8) are written with 9 and 17 significant digits, INTEGER(4) and
// INTEGER(8) in 11 and 20 columns.
std::string list_directed(float v);
std::string list_directed(double v);
std::string list_directed(long long v);
std::string list_directed(int v);

// A value handed to the format interpreter; the kind selects the default edits (I0, G0, list-directed).
struct Format_Value {
    enum class Kind { Integer, Real4, Real8, Text, Logical } kind = Kind::Integer;
    long long i = 0;
    double r = 0.0;
    std::string s;
    bool l = false;

    Format_Value(int v) : kind(Kind::Integer), i(v) {}
    Format_Value(long v) : kind(Kind::Integer), i(v) {}
    Format_Value(long long v) : kind(Kind::Integer), i(v) {}
    Format_Value(unsigned v) : kind(Kind::Integer), i(v) {}
    Format_Value(unsigned long v)
        : kind(Kind::Integer), i(v > 0x7fffffffffffffffUL ? 0x7fffffffffffffffLL : static_cast<long long>(v)) {}
    Format_Value(unsigned long long v)
        : kind(Kind::Integer), i(v > 0x7fffffffffffffffULL ? 0x7fffffffffffffffLL : static_cast<long long>(v)) {}
    Format_Value(float v) : kind(Kind::Real4), r(v) {}
    Format_Value(double v) : kind(Kind::Real8), r(v) {}
    Format_Value(const char* v) : kind(Kind::Text), s(v ? v : "") {}
    Format_Value(std::string_view v) : kind(Kind::Text), s(v) {}
    Format_Value(const std::string& v) : kind(Kind::Text), s(v) {}
    template <std::size_t N> Format_Value(const FixedChars<N>& v) : kind(Kind::Text), s(v.view()) {}
    Format_Value(bool v) : kind(Kind::Logical), l(v) {}
};

// The outcome of applying a FORMAT text.
struct Format_Result {
    std::vector<std::string> records; // one per record written ("/" and format reversion start a new one)
    bool ok = true;                   // false when the format text cannot be interpreted or an item mismatches
    std::string message;              // why, when not ok
};

// Write the values under a FORMAT text (with or without its outer parentheses): repeat counts, nested
// groups, unlimited "*(...)" groups, format reversion, "/", T, TL, TR, X positioning, quoted literals with
// doubled quotes, P scaling, S/SP/SS, BN/BZ, ":", I0, F0.d, G0 and G0.d. Widths above
// fortran_edit::max_field_width, repeat counts above 10^6, records above 2^20 characters, a walk of more than
// 2*10^6 steps, and items that do not suit their edit give ok = false with a message.
Format_Result write_format(std::string_view format, std::span<const Format_Value> values);
inline Format_Result write_format(std::string_view format, std::initializer_list<Format_Value> values) {
    return write_format(format, std::span<const Format_Value>(values.begin(), values.size()));
}
// The records written, joined by '\n' (no final newline); a bad format gives the message text instead.
std::string format(std::string_view format, std::initializer_list<Format_Value> values);

// The field edits with the modes a FORMAT text can change (scale factor kP, sign mode S/SP/SS); the
// interpreter and the readers build on them.
namespace fortran_edit {
enum class Sign_Mode { Processor, Plus, Suppress };
// Widths, digit counts and exponent digits above this are cut to it (and refused in FORMAT texts).
inline constexpr int max_field_width = 10000;
std::string int_field(long long v, int w, int m, Sign_Mode s);
void append_int_field(std::string& out, long long v, int w, int m, Sign_Mode s);
std::string f_field(double v, int w, int d, int k, Sign_Mode s);
void append_f_field(std::string& out, double v, int w, int d, int k, Sign_Mode s);
// F editing through printf alone, which f_field matches to the byte: the reference of its own digits.
std::string f_field_printf(double v, int w, int d, int k, Sign_Mode s);
// E (letter 'E') and D (letter 'D') editing with scale factor k; es selects ES editing.
std::string e_field(double v, int w, int d, int e, int k, char letter, bool es, Sign_Mode s);
// G editing of a real; single: a REAL(4) value (the F/E choice is made in single precision);
// g0: G0 or G0.d (d < 0 for G0: 9 or 17 digits), written without blanks.
std::string g_field(double v, bool single, int w, int d, int e, int k, Sign_Mode s, bool g0);

// A parsed FORMAT text. Data edits: code 'I', 'F', 'E', 'D', 'S' (ES), 'G', 'L', 'A' with w, d (m for I), e
// (-1 when absent). Positioning: n columns. Scale: n is k. Sign: code 'S', 'P' (SP), 'U' (SS). Blank: 'N', 'Z'.
struct Format_Item {
    enum class Kind { Data, Literal, X, T, TL, TR, Slash, Colon, Scale, Sign, Blank, Group } kind = Kind::Data;
    char code = 0;
    int w = -1, d = -1, e = -1;
    int n = 0;
    int repeat = 1;          // -1: unlimited "*(...)"
    std::string text;        // a literal
    std::vector<Format_Item> group;
};
struct Parsed_Format {
    std::vector<Format_Item> items;
    std::size_t reversion = 0; // where format reversion restarts: the rightmost outer group, else the start
    bool ok = false;
    std::string message;
};
Parsed_Format parse_format(std::string_view text);

// Walks a parsed format over n data items as a Fortran I/O statement does (repeats, ":", reversion to a new
// record). data(item, index) handles one data edit and returns false after a failure; control(item) handles
// every other edit (a reversion passes a Slash). Returns "" or the reason the walk stopped.
struct Format_Events {
    std::function<bool(const Format_Item&, std::size_t)> data;
    std::function<bool(const Format_Item&)> control;
};
std::string run_format(const Parsed_Format& f, std::size_t n_items, const Format_Events& ev);
} // namespace fortran_edit

// write_format under a text parsed once by the caller (a writer that uses one text for every record).
Format_Result write_format(const fortran_edit::Parsed_Format& format, std::span<const Format_Value> values);

} // namespace Tessera
