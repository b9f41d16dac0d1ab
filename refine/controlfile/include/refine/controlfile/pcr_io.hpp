// The reading and writing contexts shared by every block of the control file. Blocks read data lines
// through Pcr_Reader::data_line (FindFMT with an item template, on lines handed over by the line
// source) and write lines through Pcr_Writer, which formats with the library's Fortran formatter.
// A block that fails leaves its code and message lines in FindFMT_Status and returns false.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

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

    Pcr_Reader(Engine_State& s, Line_Source& l) : st(s), src(l) {}

    // The next data line (blank lines and lines beginning with "!" or "#" after their leading blanks
    // are skipped and counted), matched against the template. false: FindFMT_Status holds the failure,
    // end of file included (code -1), with the line number counted from the top of the file.
    bool data_line(std::string_view templ);
    // Read the items of the last data line with the format FindFMT built, in template order.
    // false: code 100 is left with a message naming the line.
    bool items(std::initializer_list<Tessera::Read_Target> targets);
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
};

struct Pcr_Writer {
    const Engine_State& st;
    std::string out; // the whole file written so far

    explicit Pcr_Writer(const Engine_State& s) : st(s) {}
    // One line as given (trailing blanks kept).
    void line(std::string_view text);
    // The records of a FORMAT text applied to the values.
    void line(std::string_view format, std::initializer_list<Tessera::Format_Value> values);
};

} // namespace refine
