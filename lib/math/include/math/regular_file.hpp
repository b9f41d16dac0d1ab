// What a path names before a reader opens it: the library reads regular files only, since a named pipe
// opened for reading waits for a writer and a folder or a device holds no lines to read.
// Error state: nothing here touches an error state; the results tell what went wrong.
#pragma once

#include <cstdio>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace Tessera {

enum class File_Kind { Missing, Regular, Directory, Fifo, Device, Socket, Other };

// The kind of the file at path, links followed; no file is opened. A blank path is Missing.
File_Kind file_kind(std::string_view path);

// For a path that exists but is no regular file, the reason naming it, for example
// "The file /tmp/x is a named pipe, not a regular file"; empty for a regular file and
// for a missing one (the readers have their own words for those).
std::string not_regular_message(std::string_view path);

// The regular file at path opened for reading in binary mode, or nullptr (missing, unreadable or no
// regular file; with folder_too a folder opens as well, and its first read fails). The open itself
// never waits: a named pipe put in the file's place after a check is opened without blocking, seen on
// the open file and closed.
std::FILE* open_regular_file(std::string_view path, bool folder_too = false);

// The whole regular file at path in text, read straight from its descriptor (no stream in between);
// false, with text empty, where open_regular_file would give nullptr. A read that fails ends the text.
// The text never grows past the size the file had when it was opened.
bool read_regular_file(std::string_view path, std::string& text);

// Why path cannot be read as an input file: "The file x does not exist", "The file x is a folder, not a
// regular file", "The file x cannot be read (Permission denied)"; empty for a readable regular file.
std::string input_file_problem(std::string_view path);

// Why the file at path, which is there, cannot be read as an input file (input_file_problem's reason for a
// folder, a named pipe, a device or an unreadable file); empty for a readable regular file and for a missing
// one, which the callers name in their own words.
std::string present_file_problem(std::string_view path);

// The one checked open of the programs' input files: in is opened on path (binary mode) only when path
// names a readable regular file; otherwise in stays closed, why holds input_file_problem's reason and
// the result is false. Nothing is read, so a folder, a device or a named pipe costs nothing.
bool open_input_file(std::string_view path, std::ifstream& in, std::string& why);

// The whole input file as read_regular_file gives it, with the reason of input_file_problem on failure.
bool read_input_file(std::string_view path, std::string& text, std::string& why);

// A text file's forms that mean the same lines: a leading UTF-8 byte-order mark is dropped and the line
// ends CR LF (CR CR LF too) and a lone CR become LF. With tabs_as_blanks every tab becomes one blank (for free-format
// readers; a fixed-column reader keeps its tabs and refuses them).
void normalize_text(std::string& text, bool tabs_as_blanks = false);

// One line of a stream of answers (standard input of a dialogue) in the same forms: ended by LF, CR LF
// or a lone CR, a UTF-8 byte-order mark at its start dropped. False at the end of the stream with
// nothing read, and for a line longer than Max_Answer_Length (a stream that is no answers, /dev/zero:
// the dialogue ends instead of growing a line without end).
inline constexpr std::size_t Max_Answer_Length = 65536;
bool read_answer_line(std::istream& in, std::string& line);

// The lines of a text after normalize_text, a last line without its end included.
std::vector<std::string> text_lines(std::string text, bool tabs_as_blanks = false);

// The first line of lines that holds a tab (numbered from 1), or 0.
std::size_t first_line_with_tab(const std::vector<std::string>& lines);

// True for a word that reads as NaN or an infinity in Fortran and C ("NaN", "-inf", "+Infinity", "nan(3)").
bool non_finite_word(std::string_view word);
// True for a word a user meant as a number: it starts as one (a digit, a sign or a point) or is
// non_finite_word. A field that is optional keeps its default for any other word, but such a word
// must read: "0.1882O", "nan" or "1e39" there is damaged, never the default.
bool number_like_word(std::string_view word);
// The first word of line, separated by blanks, tabs or commas, that is non_finite_word; empty when none.
std::string_view first_non_finite_word(std::string_view line);
// The first line of lines (numbered from 1) with a word separated by blanks, tabs or commas that is
// non_finite_word, or 0; a reader refuses such a line before it turns the word into a value.
std::size_t first_line_with_non_finite(const std::vector<std::string>& lines);

// The first line of lines (numbered from 1) whose first or second word (separated by blanks or tabs)
// is word, compared without regard to case, or 0: the line an item named word was read from (a CIF loop
// row, a TSL "Atom label" line, a keyword line).
std::size_t first_line_naming(const std::vector<std::string>& lines, std::string_view word);

} // namespace Tessera
