// The CIF document: a file's lines read once into data blocks of items and loops, every value with its
// line, so that each CIF reader of the library (structures, magnetic structures, phase locators) reads
// the same grammar and converts blocks by their content. Reading never fails: what the grammar does not
// allow is kept where it can be (and listed in the problems), for each reader to judge.
// Error state: nothing here touches the module's error state.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Structure_Files {

enum class Cif_Value_Kind : unsigned char {
    Bare,       // a word
    Quoted,     // '...' or "..." (a quote closes only before a blank or the line end)
    Text_Field, // between a line opening with ";" and the next such line
    List,       // [...] on one line, brackets kept
};

// One value: its text (quotes and text-field markers removed) as a view into the file's lines or into
// the document's own texts, and where it stands (1-based line, 0-based column and width of the token
// as written).
struct Cif_Value {
    std::string_view text;
    int line = 0;
    int column = 0;
    int width = 0;
    Cif_Value_Kind kind = Cif_Value_Kind::Bare;

    bool quoted() const { return kind != Cif_Value_Kind::Bare; }
    // "?" (unknown) or "." (not applicable), written bare.
    bool undetermined() const { return kind == Cif_Value_Kind::Bare && (text == "?" || text == "."); }
};

// A name with its value. Files written by hand give bare words after the value on the same line
// ("_symmetry_space_group_name_H-M P 21/c"): the grammar has no place for them, they stay in tail.
struct Cif_Item {
    std::string name; // its key (Cif_Name_Key): CIF names are case-blind, dots read as underscores
    int line = 0;
    int column = 0;
    bool has_value = false;
    Cif_Value value;
    std::vector<Cif_Value> tail;
};

// A loop: its names and its values row after row. A last row that lacks values keeps the values it has.
// The values are a view into the document that read the loop.
struct Cif_Loop {
    int line = 0;                   // the loop_ line
    int end_line = 0;               // the line of its last value (of its last name when it has none)
    std::vector<std::string> names; // their keys (Cif_Name_Key)
    std::vector<int> name_lines;
    std::span<const Cif_Value> values; // held by the document

    std::size_t row_count() const { return names.empty() ? 0 : values.size() / names.size(); }
    bool incomplete() const { return !names.empty() && values.size() % names.size() != 0; }
    // The line of the row that lacks values, 0 when the rows are complete.
    int incomplete_line() const;
    std::span<const Cif_Value> row(std::size_t r) const {
        return std::span<const Cif_Value>(values).subspan(r * names.size(), names.size());
    }
    // The 0-based column of the name (by its key), -1 when the loop lacks it.
    int column(std::string_view name) const;
};

struct Cif_Block {
    std::string name;            // after "data_" as written; empty for what stands before the first block
    bool implicit = false;       // the lines before the first data_ line
    int line = 0;                // the data_ line (1 for the implicit block)
    int end_line = 0;            // the last line before the next block
    std::vector<Cif_Item> items; // in file order, as the loops
    std::vector<Cif_Loop> loops;
    std::vector<Cif_Value> strays; // values outside any item or loop
};

struct Cif_Problem {
    int line = 0;
    std::string message;
};

struct Cif_Document {
    std::vector<Cif_Block> blocks; // the implicit block first, then one per data_ line
    std::vector<Cif_Problem> problems;
    std::deque<std::string> texts;      // text fields; elements never move, so views into them stay valid
    std::vector<Cif_Value> loop_values; // every loop's values, loop after loop
};

// The name by which an item or loop column is known: lower case, and "_cell.length_a" (the dotted
// spelling of current writers) the same as "_cell_length_a". The document holds its names so, and every
// look-up compares keys.
std::string Cif_Name_Key(std::string_view name);

// Reads the lines into doc, replacing what it held (its value store keeps its capacity, so that one
// document read file after file allocates once). The values view the lines, which must outlive the
// document; the document must not be copied (its loops view its own store), only moved.
void Read_Cif_Document(std::span<const std::string> lines, Cif_Document& doc);
// The same for lines viewing a text the caller holds.
void Read_Cif_Document(std::span<const std::string_view> lines, Cif_Document& doc);

// The first item of the block with the name (by its key; nullptr when absent).
const Cif_Item* Find_Cif_Item(const Cif_Block& block, std::string_view name);
// The first loop of the block holding the name (by its key; nullptr when absent).
const Cif_Loop* Find_Cif_Loop(const Cif_Block& block, std::string_view name);

// The blocks that hold the structure, one per phase in file order: the data blocks whose name does not
// begin with "global" (case-blind), so that the block of a refinement's global items (crvk's own CIF opens
// with data_global) is passed over wherever it stands; a document of global blocks only gives them all,
// one without a data_ line its implicit block. Every reader of a CIF's structure takes its blocks here.
std::vector<const Cif_Block*> Cif_Structure_Blocks(const Cif_Document& doc);

// An item's value with its bare tail joined by single blanks when value and tail are all bare words;
// otherwise the value alone.
std::string Cif_Item_Text(const Cif_Item& item);

// Values as the file writes them (quotes kept), the parts on one line as written between the first and
// the last, lines joined by one blank: the text of a loop row for messages.
std::string Cif_Source_Text(std::span<const std::string> lines, std::span<const Cif_Value> values);

} // namespace TSML_Structure_Files
