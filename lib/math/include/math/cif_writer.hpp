// The CIF text writer: items, loop headers, rows and text fields written as lines to a stream or to a
// unit of the unit table, so that every CIF the library writes (structure reports, magnetic CIF files,
// geometry loops) lays out names and values the same way. It sits in the first module because the
// atoms module writes CIF loops too.
// Error state: none; a failed write shows on the stream or the unit.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Tessera {

// A value between quotes, as CIF writes a text with blanks ("'P 21/c'").
std::string Cif_Quoted(std::string_view value, char quote = '\'');

class Cif_Writer {
  public:
    explicit Cif_Writer(std::ostream& out) : out_(&out) {}
    explicit Cif_Writer(int unit) : unit_(unit) {}

    // One line as it stands: comments, blank lines, rows built by the caller.
    void line(std::string_view text) const;
    void lines(std::initializer_list<std::string_view> texts) const;
    // The name blank-padded to width, and by one blank at least, then the value.
    void item(std::string_view name, std::string_view value, std::size_t width = 0) const;
    void item_quoted(std::string_view name, std::string_view value, std::size_t width = 0,
                     char quote = '\'') const;
    // "loop_" and its names, each after the indent; a name may carry a comment after it.
    void loop(std::initializer_list<std::string_view> names, std::string_view indent = {}) const;
    // A text field: ";" and the text on its first line, then the closing ";".
    void text_field(std::string_view text) const;

  private:
    std::ostream* out_ = nullptr;
    int unit_ = 0;
};

} // namespace Tessera
