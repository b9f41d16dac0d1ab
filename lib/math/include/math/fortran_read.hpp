// Readers with Fortran input rules: formatted records under a FORMAT text (the I, F, E, D, G, A, L, X,
// T/TL/TR and "/" edits) and list-directed (free-format) reading of items from a text.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/fortran_format.hpp"

namespace Tessera {

// Where a value read goes; the target's type selects the conversion.
using Read_Target = std::variant<int*, long long*, float*, double*, std::string*, bool*>;

// The outcome of a read, as Fortran's IOSTAT: 0 success, > 0 a read error (a field that is not a number of
// its kind, a bad format), < 0 the records ran out before every target was read (end of file).
struct Read_Status {
    int iostat = 0;
    std::string message; // why, when iostat != 0
    int records_used = 0; // how many records the read consumed
    bool not_finite = false; // the value refused is NaN, an infinity or beyond its target's range
    bool ok() const { return iostat == 0; }
};

// What a real target takes. finite, the default and what every reader of a file reads with: a number
// word by the one rule of every reader of numbers (TSML_Text_Tools::Read_Number_Word: the same words, the
// same floats, the same refusals), within the target's range; NaN, Inf, 1e39 for a REAL(4) and Fortran's
// other spellings (1.5-2, 1.5Q2) are refused with iostat 5010, and Read_Status::not_finite tells a caller
// that names the fault that the value refused was NaN, an infinity or out of range. non_finite is
// gfortran's own rule (those spellings read, a value beyond the target's range an infinity of its sign),
// kept to compare the reads with gfortran's; no reader of a file uses it.
enum class Reals { finite, non_finite };

// Read the targets from the records under a FORMAT text. Blanks in numeric fields are ignored (BN), an
// all-blank field reads 0, a field beyond the record end reads as blanks, Fw.d without a point places the
// decimal point d digits from the right, a real field holds a number word as reals says (finite: the one
// rule with E or D exponents; non_finite: Q exponents, a signed exponent without letter, Inf, Infinity
// and NaN too); BZ, kP and G (by the target's type) work as in Fortran. A text target with a
// length takes Aw as a CHARACTER variable of that length (the rightmost characters when w is larger, A alone
// reads that many columns); an empty one takes the w columns, or with A alone the rest of the record.
// gfortran's IOSTAT values are used: 5010 for a bad value, 5011 for an integer field too large for its
// target, 5006 for a bad format, -1 for end of file.
Read_Status read_format(std::span<const std::string> records, std::string_view format,
                        std::span<const Read_Target> targets, Reals reals = Reals::finite);
Read_Status read_format(std::string_view record, std::string_view format, std::span<const Read_Target> targets,
                        Reals reals = Reals::finite);

// A FORMAT text parsed once for many reads: a reader of many lines under one format keeps one and reads
// each line through it, with the results, iostat values and messages of reading under the text itself.
// The caller owns it; nothing is kept between calls.
// A format of numeric fields and column skips alone, one record long, as its data edits in order with
// the columns skipped before each; empty for any other (the general walk reads under it).
struct Flat_Field {
    char code = 0;
    int w = 0, d = 0;
    int skip = 0;
};
std::vector<Flat_Field> flat_fields(const fortran_edit::Parsed_Format& f);

class Read_Format_Plan {
public:
    Read_Format_Plan() : Read_Format_Plan(std::string_view()) {}
    explicit Read_Format_Plan(std::string_view format)
        : text_(format), parsed_(fortran_edit::parse_format(format)), flat_(flat_fields(parsed_)) {}
    const std::string& text() const { return text_; }
    const fortran_edit::Parsed_Format& parsed() const { return parsed_; }
    const std::vector<Flat_Field>& flat() const { return flat_; }

private:
    std::string text_;
    fortran_edit::Parsed_Format parsed_;
    std::vector<Flat_Field> flat_;
};
inline Read_Format_Plan Prepare_Read_Format(std::string_view format) { return Read_Format_Plan(format); }

Read_Status read_format(std::span<const std::string> records, const Read_Format_Plan& plan,
                        std::span<const Read_Target> targets, Reals reals = Reals::finite);
Read_Status read_format(std::string_view record, const Read_Format_Plan& plan, std::span<const Read_Target> targets,
                        Reals reals = Reals::finite);

// A word (between blanks) of digits, one comma and digits, with an optional sign: "0,5", "-1,5406",
// a number typed with a decimal comma. A list-directed read would take it as two numbers.
bool Decimal_Comma_Word(std::string_view word);

// List-directed reading of the targets from one text, as "read(text,*)": items separated by blanks,
// commas, semicolons or a slash (which ends the read, leaving the rest untouched), r*value repeats, r* null
// values, empty items between commas (null: the target keeps its value),
// quoted or bare texts. A real item is taken as reals says (finite: the one number-word rule, D or E
// exponents; non_finite: Inf, NaN, 1.5-2 and Q exponents too, by gfortran's rule). A real target refuses
// a number typed with a decimal comma
// ("0,5" between blanks, Decimal_Comma_Word), where "0.0,0.5" and "1,2,3" stay lists; hexadecimal and
// other C-library spellings are no numbers. An integer target refuses "14." and texts; a logical reads
// T, F, .true., ... Running out of items gives iostat < 0. A text target with a length
// (size() > 0) is assigned as a Fortran CHARACTER variable (cut or blank-padded); an empty one takes the text.
Read_Status read_list(std::string_view text, std::span<const Read_Target> targets, Reals reals = Reals::finite);
// The same over several records, continuing on the next record as a Fortran list-directed read does.
Read_Status read_list(std::span<const std::string> records, std::span<const Read_Target> targets,
                      Reals reals = Reals::finite);

// The same with the targets listed in place: read_list(text, {&n, &x}).
inline Read_Status read_format(std::span<const std::string> records, std::string_view format,
                               std::initializer_list<Read_Target> targets, Reals reals = Reals::finite) {
    return read_format(records, format, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}
inline Read_Status read_format(std::string_view record, std::string_view format,
                               std::initializer_list<Read_Target> targets, Reals reals = Reals::finite) {
    return read_format(record, format, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}
inline Read_Status read_format(std::span<const std::string> records, const Read_Format_Plan& plan,
                               std::initializer_list<Read_Target> targets, Reals reals = Reals::finite) {
    return read_format(records, plan, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}
inline Read_Status read_format(std::string_view record, const Read_Format_Plan& plan,
                               std::initializer_list<Read_Target> targets, Reals reals = Reals::finite) {
    return read_format(record, plan, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}
inline Read_Status read_list(std::string_view text, std::initializer_list<Read_Target> targets,
                             Reals reals = Reals::finite) {
    return read_list(text, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}
inline Read_Status read_list(std::span<const std::string> records, std::initializer_list<Read_Target> targets,
                             Reals reals = Reals::finite) {
    return read_list(records, std::span<const Read_Target>(targets.begin(), targets.size()), reals);
}

} // namespace Tessera
