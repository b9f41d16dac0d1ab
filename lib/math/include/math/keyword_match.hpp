// Keyword matching for the input files users write by hand: one matcher for every reader, so that a
// keyword mistyped or cut short is refused by its name and line instead of dropping its line in silence.
// A reader lists its keywords (with the fewest letters a user may type of each); a word that names none is
// refused, or, where the format lets other programs' words stand, refused when it is a keyword mistyped.
// Error state: nothing here touches an error state.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace TSML_Text_Tools {

// A keyword and the fewest of its letters that name it (0: the whole word). A keyword that runs on is
// named by any word that begins with those letters, as the TSL readers compare a line's first letters
// ("Spacegroup" and "Spgr" for SPGR, "Distances" for DISTANCE): the word may go on past them.
struct Keyword_Entry {
    std::string_view word;
    std::size_t shortest = 0;
    bool runs_on = false;
};

// The index in keys of the keyword the word names (any case: the whole keyword, or at least its shortest
// letters of it; for a keyword that runs on, a word that begins with them), -1 when it names none.
int Match_Keyword(std::string_view word, std::span<const Keyword_Entry> keys);

// The keyword the word is a mistyping of (any case): one letter changed, dropped or added, two neighbours
// swapped (from the keyword or, for one that runs on, from its shortest letters), or the keyword cut short
// to three letters or more; empty when it is none or the keyword itself.
std::string_view Near_Keyword(std::string_view word, std::span<const Keyword_Entry> keys);

// "Unknown keyword "Cll" in line 3 of file x.tsl (CELL mistyped?)": the refusal, in one wording for
// every reader (the line left out when 0, for a reader whose error state carries it; the file when not
// empty; the guess when there is one).
std::string Unknown_Keyword_Text(std::string_view word, int line, std::string_view file,
                                 std::span<const Keyword_Entry> keys);

// The TSL structure file's keywords (ATOM, CELL, SPGR, SYMM, TITLE), whose mistypings its readers refuse,
// and whether a word is one of the instruction words of the programs that read the format, which pass
// over each other's (kovalent's DISTANCE, a magnetic MATOM, ...): exact, any case.
std::span<const Keyword_Entry> Tsl_Structure_Keywords();
bool Tsl_Instruction_Word(std::string_view word);

// For a reader of a file that other programs read too, whose other words it passes over: the keyword of
// keys that a line's first word (it names none of them) is a mistyping of, or empty when the word is no
// mistyping or is another program's word (a structure keyword or an atom line, an instruction word).
std::string_view Mistyped_Own_Keyword(std::string_view word, std::span<const Keyword_Entry> keys);

} // namespace TSML_Text_Tools
