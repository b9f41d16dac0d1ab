// The reading and writing contexts shared by every block of the control file. Blocks read data lines
// through Pcr_Reader::data_line (FindFMT with an item template, on lines handed over by the line
// source) and write lines through Pcr_Writer, which formats with the library's Fortran formatter.
// A block that fails leaves its code and message lines in FindFMT_Status and returns false.
#pragma once

#include <initializer_list>
#include <span>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "math/findfmt.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

struct Pcr_Reader {
    Engine_State& st;
    Line_Source& src;
    std::ostream* listing = nullptr; // the print_pcr listing: every line read, in file order

    std::string line;   // the last line read (the data line that FindFMT worked on)
    std::string format; // the read format FindFMT built for it
    Tessera::Read_Format_Plan read_plan; // the last format parsed, kept while the lines share it
    int echoed = 0;     // lines already copied to the listing (a given-back line is not copied twice)
    // Line of each pattern's header line, for the checks of its counts made after later lines.
    std::vector<int> header_line;

    Pcr_Reader(Engine_State& s, Line_Source& l) : st(s), src(l) {}

    // The next data line (blank lines and lines beginning with "!" or "#" after their leading blanks
    // are skipped and counted), matched against the template. false: FindFMT_Status holds the failure,
    // end of file included (code -1), with the line number counted from the top of the file.
    bool data_line(std::string_view templ);
    // Read the items of the last data line with the format FindFMT built, in template order.
    // false: code 100 is left with a message naming the line.
    bool items(std::initializer_list<Tessera::Read_Target> targets) {
        return items(std::span<const Tessera::Read_Target>(targets.begin(), targets.size()));
    }
    bool items(std::span<const Tessera::Read_Target> targets);
    // data_line and items in one step.
    bool read(std::string_view templ, std::initializer_list<Tessera::Read_Target> targets) {
        return data_line(templ) && items(targets);
    }
    // The next line whole (counted, copied to the listing); false at the end of the file.
    bool text_line(std::string& out);
    // Give the last line back (look-ahead), off the count.
    void unread() { src.unread(); }
    // Leave code 100 and the message lines (at most five) in FindFMT_Status; returns false.
    bool fail(std::initializer_list<std::string_view> messages);
    // A message naming the file and the current line, in the reader's style.
    std::string where() const;
    // " => Please check your input file at line: " and the line, the last line of a refusal.
    static std::string at_line(int line);
    // Copy the line just handed out to the listing, once.
    void echo(std::string_view l);
};

// One field of a written line that always reads back (edit such as "I4" or "F9.4"): a value that would
// fill its field, unless it is the first item of the line, gets one more blank in front; a value too
// wide for its field is written with the smallest width that holds it, after one blank. No asterisks.
// A codeword's field (an F edit of at most two decimals) takes the decimals that make it read back as
// the same number, up to five: a multiplier 0.57735 keeps its digits.
std::string Pcr_Field(const Tessera::Format_Value& v, std::string_view edit, bool first = false);
// While one lives on this thread, a real of an F edit of three or more decimals is written with the
// fewest decimals, up to four more than the edit's and at least up to nine, that read back as the same
// 4-byte real: the editor saves the digits its user typed (0.18823456 in an F9.5 field, 0.000321234 in
// an F11.3 one), where a run writes the field's.
class Pcr_Typed_Digits {
public:
    Pcr_Typed_Digits();
    ~Pcr_Typed_Digits();
    Pcr_Typed_Digits(const Pcr_Typed_Digits&) = delete;
    Pcr_Typed_Digits& operator=(const Pcr_Typed_Digits&) = delete;

private:
    bool outer_;
};
// The F edit of a value of width w and d decimals as the control file writes it: a fixed value (su 0)
// with the fewest decimals up to d + 4 that read back as the same 4-byte real, a refined one (su > 0)
// with one digit beyond the first of its su, up to d + 3; su < 0 (no su known): d. The width grows
// where the decimals need it (the reader takes these fields free-format).
std::string Pcr_Value_Edit(float v, int w, int d, float su);
// Integers in edits of width w, one after the other, each by the rule of Pcr_Field.
std::string Pcr_Int_Fields(std::initializer_list<int> values, int w);

struct Pcr_Writer {
    const Engine_State& st;
    std::string out; // the whole file written so far

    explicit Pcr_Writer(const Engine_State& s) : st(s) {}
    // One line as given (trailing blanks kept).
    void line(std::string_view text);
    // The records of a FORMAT text applied to the values, numbers that would fill or overflow their
    // fields widened so that the line reads back (Pcr_Format).
    void line(std::string_view format, std::initializer_list<Tessera::Format_Value> values);
};

// One written data line, field by field under the control file's rule (Pcr_Field): a value never
// becomes asterisks and never runs into the field before it.
class Pcr_Row {
public:
    Pcr_Row& operator()(const Tessera::Format_Value& v, std::string_view edit) {
        s_ += Pcr_Field(v, edit, s_.empty());
        return *this;
    }
    // The same edit for every value.
    Pcr_Row& all(std::initializer_list<float> values, std::string_view edit) {
        for (float v : values) (*this)(v, edit);
        return *this;
    }
    Pcr_Row& text(std::string_view t) {
        s_ += t;
        return *this;
    }
    void put(Pcr_Writer& w) {
        w.line(s_);
        s_.clear();
    }

private:
    std::string s_;
};

} // namespace refine
