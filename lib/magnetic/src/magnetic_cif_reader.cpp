// Magnetic CIF files read through the library's CIF document: items by name, loops by their first name,
// in the early, intermediate and current magCIF names; rows are the loop's values as the CIF grammar
// groups them, whatever their lines. Operators, centrings and vectors that do not read are reported
// (with the line), not stored.
#include "magnetic/magnetic_cif_reader.hpp"

#include <algorithm>
#include <sstream>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "magnetic/magsym_from_lines.hpp"
#include "magnetic/magsym_from_ops.hpp"
#include "magnetic/mcif_atoms.hpp"
#include "magsym_support.hpp"
#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "math/text_readers.hpp"
#include "structfiles/cif_document.hpp"
#include "structfiles/file_lines.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Mag_Structures {
namespace {

using Tessera::trim;
using Tessera::trim_both;

// What an item of the item table does with its value.
enum class Item {
    Standard_Setting,
    Parent_Symbol,
    Parent_Number,
    Bns_Number,
    Bns_Symbol,
    Og_Number,
    Og_Symbol,
    Point_Group,
    From_Parent,
    Parent_Transform,
    Child_Transform,
    To_Standard,
    // The six cell items must stay together and in this order. Apply_Item subtracts Cell_A to get
    // an index from 0 to 5, which selects the name in Cell_Names and then a length (0 to 2) or an
    // angle (3 to 5). Cell_Beta, for example, gives 4 and so angle 1.
    Cell_A,
    Cell_B,
    Cell_C,
    Cell_Alpha,
    Cell_Beta,
    Cell_Gamma,
};

struct Item_Name {
    const char* name; // lower case: keywords are lower-cased before the look-up
    Item item;
};

// Several spellings lead to one item, and Apply_Item mostly just assigns, so when a file gives two
// of them the later one in the file stays. This also holds for _cell_length_a and
// _magnetic_cell_length_a, which share Cell_A.
constexpr Item_Name Item_Table[] = {
    {"_magnetic_space_group_standard_setting", Item::Standard_Setting},
    {"_magnetic_space_group.standard_setting", Item::Standard_Setting},
    {"_parent_space_group.name_h-m", Item::Parent_Symbol},
    {"_parent_space_group_name_h-m", Item::Parent_Symbol},
    {"_parent_space_group.name_h-m_alt", Item::Parent_Symbol},
    {"_parent_space_group.it_number", Item::Parent_Number},
    {"_parent_space_group_it_number", Item::Parent_Number},
    {"_magnetic_space_group_bns_number", Item::Bns_Number},
    {"_space_group.magn_number_bns", Item::Bns_Number},
    {"_space_group_magn.number_bns", Item::Bns_Number},
    {"_magnetic_space_group_bns_name", Item::Bns_Symbol},
    {"_space_group_magn.name_bns", Item::Bns_Symbol},
    {"_space_group.magn_name_bns", Item::Bns_Symbol},
    {"_magnetic_space_group_og_number", Item::Og_Number},
    {"_space_group_magn.number_og", Item::Og_Number},
    {"_space_group.magn_number_og", Item::Og_Number},
    {"_magnetic_space_group_point_group", Item::Point_Group},
    {"_space_group_magn.point_group", Item::Point_Group},
    {"_space_group.magn_point_group", Item::Point_Group},
    {"_space_group_magn.point_group_name", Item::Point_Group},
    {"_magnetic_space_group_og_name", Item::Og_Symbol},
    {"_space_group_magn.name_og", Item::Og_Symbol},
    {"_space_group.magn_name_og", Item::Og_Symbol},
    {"_magnetic_space_group.transform_from_parent_pp_abc", Item::From_Parent},
    {"_magnetic_space_group_transform_from_parent_pp_abc", Item::From_Parent},
    {"_parent_space_group.transform_pp_abc", Item::Parent_Transform},
    {"_parent_space_group.child_transform_pp_abc", Item::Child_Transform},
    {"_magnetic_space_group.transform_to_standard_pp_abc", Item::To_Standard},
    {"_magnetic_space_group_transform_to_standard_pp_abc", Item::To_Standard},
    {"_space_group_magn.transform_bns_pp_abc", Item::To_Standard},
    {"_magnetic_cell_length_a", Item::Cell_A},
    {"_cell_length_a", Item::Cell_A},
    {"_magnetic_cell_length_b", Item::Cell_B},
    {"_cell_length_b", Item::Cell_B},
    {"_magnetic_cell_length_c", Item::Cell_C},
    {"_cell_length_c", Item::Cell_C},
    {"_magnetic_cell_angle_alpha", Item::Cell_Alpha},
    {"_cell_angle_alpha", Item::Cell_Alpha},
    {"_magnetic_cell_angle_beta", Item::Cell_Beta},
    {"_cell_angle_beta", Item::Cell_Beta},
    {"_magnetic_cell_angle_gamma", Item::Cell_Gamma},
    {"_cell_angle_gamma", Item::Cell_Gamma},
};

constexpr const char* Cell_Names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};

// The loops the reader captures, by their first item.
enum class Loop {
    Transforms,
    Irreps,
    Propagation_Vectors,
    Parent_Propagation_Vectors,
    Atom_Types,
    Constraints,
    Ops_Early,
    Ops_Current,
    Ops_Intermediate,
    Centrings_Intermediate,
    Centrings_Current,
    Atom_Sites,
    Moments,
};

struct Loop_Head {
    const char* head; // lower case, as the keyword
    Loop loop;
};

// Row order matters when Scan falls back to comparing keys, where dots and underscores are alike.
// Both centring heads then have the same key, so a head written without any dot is taken as
// Centrings_Intermediate, the upper row, whose header rule accepts the undotted names too.
constexpr Loop_Head Loop_Table[] = {
    {"_space_group_magn_transforms.id", Loop::Transforms},
    {"_irrep_id", Loop::Irreps},
    {"_magnetic_propagation_vector_seq_id", Loop::Propagation_Vectors},
    {"_parent_propagation_vector.id", Loop::Parent_Propagation_Vectors},
    {"_atom_type_symbol", Loop::Atom_Types},
    {"_magnetic_atom_site_moment_symmetry_constraints_label", Loop::Constraints},
    {"_magnetic_space_group_symop_id", Loop::Ops_Early},
    {"_space_group_symop_magn_operation.id", Loop::Ops_Current},
    {"_space_group_symop.magn_id", Loop::Ops_Intermediate},
    {"_space_group_symop_magn_id", Loop::Ops_Intermediate},
    {"_space_group_symop.magn_centering_id", Loop::Centrings_Intermediate},
    {"_space_group_symop_magn_centering.id", Loop::Centrings_Current},
    {"_magnetic_atom_site_label", Loop::Atom_Sites},
    {"_atom_site_label", Loop::Atom_Sites},
    {"_magnetic_atom_site_moment_label", Loop::Moments},
    {"_atom_site_moment_label", Loop::Moments},
    {"_atom_site_moment.label", Loop::Moments},
};

// Irrep columns: identifier (always 1), dimension, small dimension, direction, action, modes, presence.
enum Irrep_Column { Ir_Id, Ir_Dim, Ir_Small, Ir_Direction, Ir_Action, Ir_Modes, Ir_Presence, Ir_Count };

// Holds what Scan collects until the whole file has been read, because operators, centrings and
// atoms can come in any order but must be built in a fixed one. A later loop of the same kind
// replaces the rows of an earlier one.
struct Capture {
    std::vector<Mcif_Row> ops; // rows of the last operator loop met
    std::vector<Mcif_Row> centrings;
    std::vector<Mcif_Row> kvectors;
    std::vector<Mcif_Row> irreps;
    // Column numbers count from 1, the identifier being column 1; 0 means that the file has no
    // such column.
    std::array<int, Ir_Count> irrep_columns{1, 0, 0, 0, 0, 0, 0};
    bool kxkykz = false;
    bool child_transform = false; // the parent-to-magnetic-cell item met: it outranks the parent's own
    Mcif_Atom_Loops atoms;
    Vec3f lengths{}, angles{}, lengths_sigma{}, angles_sigma{};
};

// The name as the file spells it on its line (the document holds its key).
std::string Written_Name(std::span<const std::string> lines, int line, const std::string& key) {
    // Line numbers count from 1. The line is split at blanks and the first word with the same key
    // is returned in its own spelling; if the line is out of range or holds no such word, the key
    // itself serves as the name.
    if (line >= 1 && line <= int(lines.size())) {
        std::istringstream words(lines[std::size_t(line - 1)]);
        for (std::string w; words >> w;)
            if (TSML_Structure_Files::Cif_Name_Key(w) == key) return w;
    }
    return key;
}

// The document holds names by their keys ("_atom_site_moment.label" as "_atom_site_moment_label"); the
// tables' names are compared by theirs.
bool Has(std::string_view line, std::string_view key) {
    // This is a substring test, so one key covers prefixed names: "_atom_site_fract_x" is also
    // found in "_magnetic_atom_site_fract_x". It also means that a key contained in a longer one
    // has to be tested after it.
    return line.find(TSML_Structure_Files::Cif_Name_Key(key)) != std::string_view::npos;
}

// A text-field value without the blanks around it.
std::string Value_Text(const TSML_Structure_Files::Cif_Value& v) {
    return v.kind == TSML_Structure_Files::Cif_Value_Kind::Text_Field ? trim_both(v.text)
                                                                      : std::string(v.text);
}

void Fail(const std::string& message) { Err_Mag_Structures.set(message); }

// The value of an item (quotes removed); false when a number item does not read.
bool Apply_Item(Item item, const std::string& value, bool quoted, Capture& cap,
                Magnetic_Space_Group_Type& g) {
    switch (item) {
    case Item::Standard_Setting:
        // Written quoted, as the writers of the format do: a bare yes does not count.
        if (quoted && !value.empty() && (value[0] == 'y' || value[0] == 'Y')) g.standard_setting = true;
        return true;
    case Item::Parent_Symbol: g.parent_symbol = value; return true;
    case Item::Parent_Number: {
        int n = 0;
        if (!Mcif_Read_Integer(value, n)) {
            Fail(" Error reading the number of the parent space group");
            return false;
        }
        g.parent_number = n;
        return true;
    }
    case Item::Bns_Number: g.bns_number = value; return true;
    case Item::Bns_Symbol: g.bns_symbol = value; return true;
    case Item::Og_Number: g.og_number = value; return true;
    case Item::Og_Symbol: g.og_symbol = value; return true;
    case Item::Point_Group: g.point_group_symbol = value; return true;
    case Item::From_Parent: g.transform_from_parent = value; return true;
    // Current files give both: the transform of the parent to its standard setting, and the one that
    // takes the parent cell to the magnetic cell, which is what the older item meant.
    case Item::Parent_Transform:
        if (!cap.child_transform) g.transform_from_parent = value;
        return true;
    case Item::Child_Transform:
        // Works for either order in the file: a parent transform met earlier is overwritten here,
        // and one met later is ignored because of the flag.
        g.transform_from_parent = value;
        cap.child_transform = true;
        return true;
    case Item::To_Standard: g.transform_to_standard = value; return true;
    default: break;
    }
    // Only the cell items get this far, since the cases above all return.
    const int k = static_cast<int>(item) - static_cast<int>(Item::Cell_A);
    std::array<float, 6> v{}, s{};
    int ic = 0;
    TSML_Text_Tools::Scan_Numbers_Sigma(value, v, s, ic);
    // A text without a number fails just like one the scanner rejects, so a cell item given
    // without a value does not pass as a zero length or angle.
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag || ic < 1) {
        Fail(std::string(" Error reading the magnetic unit cell parameter '") + Cell_Names[k] + "' -> " +
             trim(TSML_Text_Tools::Err_Text_Tools.message()));
        return false;
    }
    if (k < 3) {
        cap.lengths[k] = v[0];
        cap.lengths_sigma[k] = s[0];
    } else {
        cap.angles[k - 3] = v[0];
        cap.angles_sigma[k - 3] = s[0];
    }
    // The length a stands for the whole cell. Without it Read_Lines does not call Set_Cell, and
    // the caller's cell keeps its previous contents even if other cell items were read.
    if (item == Item::Cell_A) g.has_magnetic_cell = true;
    return true;
}

// A loop as the reader takes it: the names after its first one, and its rows.
struct Loop_Lines {
    // The first name is left out, so header[0] describes column 2. Code that maps names to columns
    // therefore starts counting at 1 and increments before it tests a name.
    std::vector<std::string> header; // lower-cased
    std::vector<Mcif_Row> rows;
};

Loop_Lines Collect_Loop(const TSML_Structure_Files::Cif_Loop& lp, std::span<const std::string> lines) {
    Loop_Lines b;
    // Needs at least one name and complete rows; Scan checks both before calling.
    b.header.assign(lp.names.begin() + 1, lp.names.end());
    b.rows.reserve(lp.row_count());
    for (std::size_t r = 0; r < lp.row_count(); ++r) {
        const auto row = lp.row(r);
        Mcif_Row m;
        m.line = row.front().line;
        // The source text is kept only to be quoted in error messages; the parsing works on the
        // words, which are split as the CIF grammar groups them.
        m.text = TSML_Structure_Files::Cif_Source_Text(lines, row);
        m.words.reserve(row.size());
        for (const auto& v : row) m.words.push_back(Value_Text(v));
        b.rows.push_back(std::move(m));
    }
    return b;
}

// The first n header lines each contain one of the keys.
bool Header_Has(const Loop_Lines& b, std::size_t n, std::initializer_list<std::string_view> keys) {
    // The keys are alternatives: each of the n names has to contain one of them, not all. A header
    // with fewer than n names after the first fails.
    if (b.header.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        bool ok = false;
        for (auto k : keys) ok = ok || Has(b.header[i], k);
        if (!ok) return false;
    }
    return true;
}

bool Any_Header_Has(const Loop_Lines& b, std::string_view key) {
    for (const auto& h : b.header)
        if (Has(h, key)) return true;
    return false;
}

void Map_Irrep_Columns(const Loop_Lines& b, Capture& cap) {
    // Cleared first, so that columns of an earlier irrep loop do not point into the rows of this
    // one.
    cap.irrep_columns = {1, 0, 0, 0, 0, 0, 0};
    int col = 1;
    for (const auto& h : b.header) {
        ++col;
        // The small dimension first: its names contain "_irrep_dimension" too.
        if (Has(h, "_small_irrep_dimension") || Has(h, "_irrep_small_dimension")) cap.irrep_columns[Ir_Small] = col;
        else if (Has(h, "_irrep_dimension")) cap.irrep_columns[Ir_Dim] = col;
        else if (Has(h, "_irrep_direction_type")) cap.irrep_columns[Ir_Direction] = col;
        else if (Has(h, "_irrep_action")) cap.irrep_columns[Ir_Action] = col;
        else if (Has(h, "_irrep_modes_number")) cap.irrep_columns[Ir_Modes] = col;
        else if (Has(h, "_irrep_presence")) cap.irrep_columns[Ir_Presence] = col;
    }
}

// Every header line is a column; the recognised ones get theirs.
bool Map_Atom_Site_Columns(const Loop_Lines& b, Mcif_Atom_Site_Columns& c) {
    // Columns not found stay 0. Names that match no test still count as columns, so the numbers
    // stay in step with the words of a row.
    c = {};
    int col = 1;
    for (const auto& h : b.header) {
        ++col;
        if (Has(h, "_atom_site_type_symbol")) c.type_symbol = col;
        else if (Has(h, "_atom_site_fract_x")) c.fract_x = col;
        else if (Has(h, "_atom_site_fract_y")) c.fract_y = col;
        else if (Has(h, "_atom_site_fract_z")) c.fract_z = col;
        else if (Has(h, "_atom_site_u_iso_or_equiv"))
            c.u_iso = col;
        else if (Has(h, "_atom_site_b_iso_or_equiv"))
            c.b_iso = col;
        else if (Has(h, "_atom_site_occupancy")) c.occupancy = col;
        else if (Has(h, "_atom_site_symmetry_multiplicity")) c.multiplicity = col;
        else if (Has(h, "_atom_site_wyckoff_label"))
            c.wyckoff = col;
    }
    // The three coordinates are the only columns an atom loop must have.
    return c.fract_x > 0 && c.fract_y > 0 && c.fract_z > 0;
}

// The header rule of a loop: its first n item lines each contain one of the keys; otherwise the
// loop's message is the failure.
bool Header_Or_Fail(const Loop_Lines& b, std::size_t n, std::initializer_list<std::string_view> keys,
                    const char* message) {
    if (Header_Has(b, n, keys)) return true;
    Fail(message);
    return false;
}

// Captures a loop by its kind; false (with the loop's message) when its header is wrong.
bool Capture_Loop(Loop loop, const Loop_Lines& b, Capture& cap, Magnetic_Space_Group_Type& g) {
    switch (loop) {
    case Loop::Transforms:
        if (!Header_Or_Fail(b, 2, {"_space_group_magn_transforms"}, " Error reading _space_group_magn_transforms in loop"))
            return false;
        // The first row whose third word starts with "BNS" supplies the transform: from "1
        // a,b,c;0,0,0 BNS" the second word is taken. Without such a row the loop is accepted and
        // the member keeps its value.
        for (const auto& r : b.rows) {
            const auto& w = r.words;
            if (w.size() >= 3 && w[2].compare(0, 3, "BNS") == 0) {
                g.transform_to_standard = w[1];
                break;
            }
        }
        return true;
    case Loop::Irreps:
        // There is no header rule for this loop: columns are found by name in any order, and a
        // missing one leaves its values at zero or empty.
        Map_Irrep_Columns(b, cap);
        cap.irreps = b.rows;
        return true;
    case Loop::Propagation_Vectors:
    case Loop::Parent_Propagation_Vectors: {
        const bool parent = loop == Loop::Parent_Propagation_Vectors;
        if (!Header_Or_Fail(b, 1, {parent ? "_parent_propagation_vector" : "_magnetic_propagation_vector"},
                            " Error reading the propagation vector loop"))
            return false;
        cap.kxkykz = Any_Header_Has(b, parent ? "_parent_propagation_vector.kxkykz" : "_magnetic_propagation_vector_kxkykz");
        // The magnetic and the parent loop share this store, so if a file holds both, the later
        // one supplies the vectors.
        cap.kvectors = b.rows;
        return true;
    }
    case Loop::Atom_Types:
        // An ordinary CIF atom-type loop (symbol with charges, radii, scattering sources) holds no
        // magnetic species: passed over rather than failing a readable file.
        if (!Any_Header_Has(b, "_atom_type_symbol")) return true;
        // The head is not part of the header, so getting here means that a later name carries the
        // key. The rule then demands it of the first three.
        if (!Header_Or_Fail(b, 3, {"_atom_type_symbol"}, " Error reading the _atom_type_symbol in loop")) return false;
        cap.atoms.atom_types = b.rows;
        return true;
    case Loop::Constraints:
        if (!Header_Or_Fail(b, 1, {"_atom_site_magnetic_moment_symmetry_constraints_mxmymz"},
                            " Error reading the magnetic_atom_site_moment_symmetry_constraints loop"))
            return false;
        cap.atoms.constraints = b.rows;
        g.has_moment_constraints = true;
        return true;
    case Loop::Ops_Early:
    case Loop::Ops_Current:
    case Loop::Ops_Intermediate: {
        // Every kind fills the one operator store: the last operator loop of the file is the list.
        const bool ok =
            loop == Loop::Ops_Early
                ? Header_Or_Fail(b, 1, {"_magnetic_space_group_symop_operation"},
                                 " Error reading the _magnetic_space_group_symop_operation loop")
            : loop == Loop::Ops_Current
                ? Header_Or_Fail(b, 1, {"_space_group_symop_magn_operation.xyz"},
                                 " Error reading the _space_group_symop_magn_operation loop")
                : Header_Or_Fail(b, 1, {"_space_group_symop.magn_operation", "_space_group_symop_magn_operation"},
                                 " Error reading the _space_group_symop.magn_operation loop");
        if (ok) cap.ops = b.rows;
        return ok;
    }
    case Loop::Centrings_Intermediate:
    case Loop::Centrings_Current: {
        const bool ok = loop == Loop::Centrings_Intermediate
                            ? Header_Or_Fail(b, 1, {"_space_group_symop.magn_centering", "_space_group_symop_magn_centering"},
                                             " Error reading the _space_group_symop_magn_centering loop")
                            : Header_Or_Fail(b, 1, {"_space_group_symop_magn_centering.xyz"},
                                             " Error reading the _space_group_symop_magn_centering.xyz loop");
        if (ok) cap.centrings = b.rows;
        return ok;
    }
    case Loop::Atom_Sites:
        // The columns are mapped before the rows are stored, because the rows can only be read
        // with the column numbers of their own header.
        if (!Map_Atom_Site_Columns(b, cap.atoms.columns)) {
            Fail(" Error reading the asymmetric unit of magnetic atoms");
            return false;
        }
        cap.atoms.atom_site = b.rows;
        return true;
    case Loop::Moments:
        // The three columns after the label must be crystal-axis components. Further columns are
        // free; a symmetry form among them is only noted in the flag.
        if (!Header_Or_Fail(b, 3, {"_atom_site_moment_crystalaxis", "_atom_site_moment.crystalaxis"},
                            " Error reading the magnetic_atom_site_moment loop"))
            return false;
        cap.atoms.moment_symmform = Any_Header_Has(b, "symmform");
        cap.atoms.moments = b.rows;
        return true;
    }
    return true;
}

void Fail_At(const std::string& message, int line) {
    Fail(message);
    Err_Mcif_Place.Line = line;
}

// A loop the reader does not know, whose first value stands on the line of one of its later names, is
// what hand-written files mean by items after a loop header: that name and its values are an item.
const TSML_Structure_Files::Cif_Loop* Header_Item_Of(const TSML_Structure_Files::Cif_Loop& lp,
                                                     std::size_t& k) {
    // Example: a header whose second name is written as "_cell_length_a 5.4" has its first value
    // on that name's line, so k becomes 1. The search skips name 0, the loop's head. k means
    // something only when the result is not null.
    if (lp.values.empty()) return nullptr;
    for (k = 1; k < lp.names.size(); ++k)
        if (lp.name_lines[k] == lp.values.front().line) return &lp;
    return nullptr;
}

const Item_Name* Item_Of(std::string_view name) {
    // The argument must already be a key, as the document holds it; the table's names are
    // converted for the comparison. Null means that the reader does not use the item.
    for (const auto& row : Item_Table)
        if (name == TSML_Structure_Files::Cif_Name_Key(row.name)) return &row;
    return nullptr;
}

// False on a failure (already reported).
bool Scan(std::span<const std::string> lines, std::string_view file_name, Capture& cap,
          Magnetic_Space_Group_Type& g) {
    namespace SF = TSML_Structure_Files;
    SF::Cif_Document doc;
    SF::Read_Cif_Document(lines, doc);
    // Items and loops in file order, block after block.
    for (const SF::Cif_Block& block : doc.blocks) {
        std::size_t i = 0, j = 0;
        // Merges the two lists by line number, so that values take effect in the order of the
        // file, which decides which of two competing spellings stays. The loop condition
        // guarantees that the list chosen below still has an entry.
        while (i < block.items.size() || j < block.loops.size()) {
            const bool item_next = j == block.loops.size() ||
                                   (i < block.items.size() && block.items[i].line < block.loops[j].line);
            if (item_next) {
                const SF::Cif_Item& it = block.items[i++];
                // A line that only mentions an item after a stray word holds no item.
                bool stray = false;
                for (const SF::Cif_Value& v : block.strays)
                    stray = stray || (v.line == it.line && v.column < it.column);
                if (stray) continue;
                const Item_Name* row = Item_Of(it.name);
                if (!row) continue;
                // An item without a value is passed on as an empty text: a text member is then
                // emptied, while the parent number or a cell parameter fails.
                const std::string value = !it.has_value ? std::string()
                                          : it.value.kind == SF::Cif_Value_Kind::Text_Field
                                              ? Value_Text(it.value)
                                              : trim_both(SF::Cif_Item_Text(it));
                if (!Apply_Item(row->item, value, it.has_value && it.value.quoted(), cap, g)) {
                    Err_Mcif_Place.Line = it.line;
                    return false;
                }
                continue;
            }
            const SF::Cif_Loop& lp = block.loops[j++];
            // A loop without names has no head to look up, and both front() below and Collect_Loop
            // rely on a first name.
            if (lp.names.empty()) continue;
            // The loop kinds by the head as written first: two kinds differ only in where their dot stands.
            const std::string head = TSML_Text_Tools::Lower_Case(Written_Name(lines, lp.name_lines.front(), lp.names.front()));
            const auto* it = std::find_if(std::begin(Loop_Table), std::end(Loop_Table),
                                          [&head](const Loop_Head& h) { return head == h.head; });
            // Second attempt, for heads that differ from the table only in their dots:
            // "_atom_site.label" is not in the table as written, but its key is that of
            // "_atom_site_label".
            if (it == std::end(Loop_Table))
                it = std::find_if(std::begin(Loop_Table), std::end(Loop_Table),
                                  [&lp](const Loop_Head& h) { return lp.names.front() == SF::Cif_Name_Key(h.head); });
            if (it == std::end(Loop_Table)) {
                std::size_t k = 0;
                if (Header_Item_Of(lp, k)) {
                    const Item_Name* row = Item_Of(lp.names[k]);
                    std::string value;
                    // Only the values on the name's own line belong to the item. They are joined
                    // with single blanks, so an unquoted symbol such as P n m a, read as four
                    // values, becomes one text again.
                    for (const auto& v : lp.values)
                        if (v.line == lp.name_lines[k]) value += (value.empty() ? "" : " ") + Value_Text(v);
                    if (row && !Apply_Item(row->item, value, lp.values.front().quoted(), cap, g)) {
                        Err_Mcif_Place.Line = lp.name_lines[k];
                        return false;
                    }
                }
                continue;
            }
            // Checked only for loops the reader uses; an unknown loop with missing values has
            // already been passed over. It has to come before Collect_Loop, which takes whole
            // rows.
            if (lp.incomplete()) {
                const std::string name = trim(file_name);
                Fail_At(" The last row of the loop " + Written_Name(lines, lp.name_lines.front(), lp.names.front()) +
                            " lacks values: line " +
                            std::to_string(lp.incomplete_line()) + " of " +
                            name.substr(name.find_last_of('/') + 1),
                        lp.incomplete_line());
                return false;
            }
            const Loop_Lines b = Collect_Loop(lp, lines);
            if (!Capture_Loop(it->loop, b, cap, g)) {
                // The place is cleared when a read starts, so 0 means that no more exact line has
                // been noted; the line of the loop then stands in.
                if (Err_Mcif_Place.Line == 0) Err_Mcif_Place.Line = lp.line;
                return false;
            }
        }
    }
    return true;
}

// One operator or centring row: the position text, the moment text (may be empty) and the time
// inversion. Rows are "id x,y,z,+1 [mx,my,mz]" or, with the time inversion in a column of its own,
// "id x,y,z mx,my,mz +1" (or "id x,y,z +1 [mx,my,mz]").
struct Op_Row {
    std::string position;
    std::string moment;
    int theta = 1;
};

// Exactly +1 or -1 ("1", "+1", "-1"): "+1/2" or "2" is no time inversion.
bool Read_Theta(std::string_view text, int& theta) {
    // On failure theta is left untouched, so Parse_Op_Row can try one word and then the next
    // without spoiling the default of 1.
    const std::string t = trim_both(text);
    if (t == "1" || t == "+1")
        theta = 1;
    else if (t == "-1")
        theta = -1;
    else
        return false;
    return true;
}

// A value without its blanks: operators quoted with blanks ("'x, y, z, +1'") read as written bare.
std::string Without_Blanks(const std::string& w) {
    std::string r;
    for (char c : w)
        if (c != ' ' && c != '\t') r += c;
    return r;
}

// Each coordinate letter at most once in each of the three parts ("xx,yy,zz" is no operator).
bool Letters_Once(std::string_view position) {
    // The counts start afresh at each comma and ignore case: "x-y,x,z" passes, "x+x,y,z" does not.
    // Missing letters are not looked for here; the determinant tests of the callers catch those.
    std::array<int, 3> seen{};
    for (char c : position) {
        if (c == ',') {
            seen = {};
            continue;
        }
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l >= 'x' && l <= 'z' && ++seen[static_cast<std::size_t>(l - 'x')] > 1) return false;
    }
    return true;
}

enum class Row_Status { Ok, Bad_Time_Inversion, Bad_Operator };

Row_Status Parse_Op_Row(const Mcif_Row& row, Op_Row& r) {
    std::vector<std::string> w;
    for (const auto& word : row.words) w.push_back(Without_Blanks(word));
    if (w.size() < 2) return Row_Status::Bad_Operator;
    const std::string& pos = w[1];
    // The number of commas tells the two layouts apart: three mean that the time inversion is the
    // fourth field of the operator, two that it has a column of its own.
    const auto commas = std::count(pos.begin(), pos.end(), ',');
    r = {};
    if (commas == 3) {
        // Splitting at the last comma turns "x,-y,z+1/2,-1" into the position "x,-y,z+1/2" and the
        // time inversion -1. A third word, if present, is the moment text.
        const auto c = pos.rfind(',');
        r.position = pos.substr(0, c);
        if (!Letters_Once(r.position)) return Row_Status::Bad_Operator;
        if (!Read_Theta(std::string_view(pos).substr(c + 1), r.theta)) return Row_Status::Bad_Time_Inversion;
        if (w.size() >= 3) r.moment = w[2];
        return Row_Status::Ok;
    }
    if (commas != 2) return Row_Status::Bad_Operator;
    r.position = pos;
    if (!Letters_Once(r.position)) return Row_Status::Bad_Operator;
    // The word after the position is tried as time inversion first. A moment text such as
    // "mx,my,mz" can never read as +1 or -1, so the two column orders cannot be confused.
    if (w.size() >= 3 && Read_Theta(w[2], r.theta)) {
        if (w.size() >= 4) r.moment = w[3];
        return Row_Status::Ok;
    }
    if (w.size() >= 4 && Read_Theta(w[3], r.theta)) {
        r.moment = w[2];
        return Row_Status::Ok;
    }
    // A row without a time inversion is an error; it is not taken as +1.
    return Row_Status::Bad_Time_Inversion;
}

// "mx,-my,mz" -> rotation of x,-y,z; false when it does not read.
bool Read_Moment_Text(const std::string& text, Rot3& m) {
    // Dropping each m turns "mx,-my,mz" into "x,-y,z", which the ordinary operator reader
    // understands. The translation it returns has no meaning for a moment and is discarded.
    std::string t = text;
    for (char& ch : t)
        if (ch == 'm') ch = ' ';
    t = trim(TSML_Text_Tools::Remove_Blanks(t));
    Vec3f discard{};
    TSML_Symmetry::Xyz_to_Op(t, 1, m, discard);
    // A text can read and still be no operation: "x,x,z" has two equal rows and determinant 0.
    // Only +1 and -1 are accepted.
    return !TSML_Symmetry::Err_Symmetry.Err_Flag && std::abs(Support::Det(m)) == 1;
}

std::string Moment_Text(const Rot3& m) {
    return Xyz_To_Moment_Text(TSML_Symmetry::Op_to_Xyz(m, {0.0f, 0.0f, 0.0f}), true);
}

void Fail_Row(std::string_view what, const Mcif_Row& row) {
    Fail(std::string(what) + trim(row.text));
    Err_Mcif_Place.Line = row.line;
}

bool Parse_Or_Fail(const Mcif_Row& row, Op_Row& r) {
    switch (Parse_Op_Row(row, r)) {
    case Row_Status::Ok: return true;
    case Row_Status::Bad_Time_Inversion: Fail_Row(" Error reading the time inversion in line: ", row); return false;
    case Row_Status::Bad_Operator: Fail_Row(" Error reading the symmetry operator in line: ", row); return false;
    }
    return false;
}

bool Fill_Operators(const Capture& cap, std::string_view file_name, Magnetic_Space_Group_Type& g) {
    const int d = static_cast<int>(cap.ops.size());
    if (d == 0) {
        Fail(" No symmetry operators have been provided in the MCIF file " + trim(file_name));
        return false;
    }
    // Centrings: the identity among them (normally the first row) adds nothing.
    struct Centring {
        Vec3f u;
        int s;
    };
    std::vector<Centring> cen;
    // The centrings are read before the operators because their number fixes the size of the
    // operator arrays. Only the translation and the time sign of a row are kept; its rotation part
    // serves for the determinant test.
    for (const auto& row : cap.centrings) {
        Op_Row r;
        if (!Parse_Or_Fail(row, r)) return false;
        Rot3 rot{};
        Vec3f u{};
        TSML_Symmetry::Xyz_to_Op(r.position, 1, rot, u);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag || std::abs(Support::Det(rot)) != 1) {
            Fail_Row(" Error reading the symmetry operator in line: ", row);
            return false;
        }
        // Only the unprimed identity is dropped. "x,y,z,-1" is kept although its translation is
        // zero, because it adds the time-reversed partner of each operator.
        if (r.theta == 1 && Support::Is_Integral_Vector(u)) continue;
        cen.push_back({u, r.theta});
    }

    // Example: 4 listed operators and the centrings x,y,z,+1 and x+1/2,y+1/2,z,+1 leave one
    // centring after the identity is dropped, which gives 4 * (1 + 1) = 8 operators.
    const int multip = d * (1 + static_cast<int>(cen.size()));
    Support::Resize_Ops(g, 0);
    Support::Resize_Ops(g, static_cast<std::size_t>(multip));
    g.multiplicity = multip;
    for (int i = 0; i < d; ++i) {
        const Mcif_Row& row = cap.ops[i];
        Op_Row r;
        if (!Parse_Or_Fail(row, r)) return false;
        g.op_texts[i] = r.position;
        // The time inversion is stored as the phase, +1 or -1; the centred copies below multiply
        // it by the sign of their centring.
        g.mag_ops[i].phase = static_cast<float>(r.theta);
        TSML_Symmetry::Xyz_to_Op(r.position, 1, g.ops[i].Rotation, g.ops[i].Translation);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag || std::abs(Support::Det(g.ops[i].Rotation)) != 1) {
            Fail_Row(" Error reading the symmetry operator in line: ", row);
            return false;
        }
        if (!r.moment.empty()) {
            // A moment text from the file is kept as written and its matrix is used as given. Only
            // rows without one get a matrix derived from rotation and time inversion, with a text
            // written from it.
            g.mag_op_texts[i] = r.moment;
            if (!Read_Moment_Text(r.moment, g.mag_ops[i].moment_rot)) {
                Fail_Row(" Error reading the symmetry operator in line: ", row);
                return false;
            }
        } else {
            g.mag_ops[i].moment_rot = Support::Moment_Of(g.ops[i].Rotation, r.theta);
            g.mag_op_texts[i] = Moment_Text(g.mag_ops[i].moment_rot);
        }
    }
    // The listed operators fill entries 0 to d - 1, and each centring adds a block of d in the
    // same order. With d = 4, operator 2 with the second centring is entry 4 + 4 + 2 = 10.
    int next = d;
    for (const auto& c : cen)
        for (int k = 0; k < d; ++k, ++next) {
            const auto& t = g.ops[k].Translation;
            g.ops[next].Rotation = g.ops[k].Rotation;
            // The sum can leave the cell, as 3/4 + 1/2 = 5/4 does, hence the fold.
            g.ops[next].Translation = Support::Fold({t[0] + c.u[0], t[1] + c.u[1], t[2] + c.u[2]});
            const Rot3& m = g.mag_ops[k].moment_rot;
            // A centring with time inversion reverses the moment and the phase together, and the
            // two must stay in step. A primed operator with a primed centring ends up unprimed: -1
            // * -1 = +1.
            g.mag_ops[next].moment_rot = c.s == 1 ? m : Support::Negated(m);
            g.mag_ops[next].phase = static_cast<float>(c.s) * g.mag_ops[k].phase;
            g.op_texts[next] = TSML_Symmetry::Op_to_Xyz(g.ops[next].Rotation, g.ops[next].Translation);
            g.mag_op_texts[next] = Moment_Text(g.mag_ops[next].moment_rot);
        }
    return true;
}

void Fill_Irreps(const Capture& cap, Magnetic_Space_Group_Type& g) {
    const int r = static_cast<int>(cap.irreps.size());
    if (r == 0) {
        g.num_irreps = 0;
        return;
    }
    g.num_irreps = r;
    g.irrep_id.assign(r, {});
    g.irrep_dimension.assign(r, 0);
    g.small_irrep_dimension.assign(r, 0);
    g.irrep_direction.assign(r, {});
    g.irrep_action.assign(r, {});
    g.irrep_modes_number.assign(r, 0);
    const auto& col = cap.irrep_columns;
    for (int i = 0; i < r; ++i) {
        const auto& w = cap.irreps[i].words;
        // Columns count from 1. Column 0 (absent) and columns beyond the end of the row give an
        // empty text.
        auto word = [&w](int c) { return c >= 1 && c <= static_cast<int>(w.size()) ? w[c - 1] : std::string(); };
        // Unlike the parent number, an irrep number that does not read is no error: it becomes 0.
        auto integer = [&word](int c) {
            int v = 0;
            return c > 0 && Mcif_Read_Integer(word(c), v) ? v : 0;
        };
        g.irrep_id[i] = word(1);
        // A question mark is the CIF sign for an unknown value: the whole list then counts as
        // absent. The arrays keep their size, so users must go by num_irreps and not by array
        // length.
        if (word(1) == "?") {
            g.num_irreps = 0;
            return;
        }
        if (col[Ir_Dim] > 0) g.irrep_dimension[i] = integer(col[Ir_Dim]);
        if (col[Ir_Small] > 0) g.small_irrep_dimension[i] = integer(col[Ir_Small]);
        if (col[Ir_Modes] > 0) g.irrep_modes_number[i] = integer(col[Ir_Modes]);
        if (col[Ir_Direction] > 0) g.irrep_direction[i] = word(col[Ir_Direction]);
        if (col[Ir_Action] > 0) g.irrep_action[i] = word(col[Ir_Action]);
    }
}

// "0.5 0 0", "'1/2,0,0'", "[1/2 1/2 0]": three components, whatever the run of separators.
std::optional<Vec3f> Read_Kvector(std::string text) {
    text = trim_both(text);
    if (text.size() >= 2 && ((text[0] == '\'' && text.back() == '\'') || (text[0] == '"' && text.back() == '"') ||
                             (text[0] == '[' && text.back() == ']')))
        text = trim_both(text.substr(1, text.size() - 2));
    // One comma anywhere makes the comma the separator, and blanks around components are then
    // removed. Otherwise blanks separate.
    const char sep = text.find(',') != std::string::npos ? ',' : ' ';
    std::vector<std::string> parts;
    std::string cur;
    // The separator added at the end closes the last component. Empty pieces are dropped, so "0.5
    // 0 0" with a double blank still gives three.
    for (char ch : text + sep) {
        if (ch == sep) {
            cur = trim(TSML_Text_Tools::Remove_Blanks(cur));
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (parts.size() != 3) return std::nullopt;
    std::array<std::array<float, 3>, 3> m{};
    // Lets the matrix reader do the number and fraction parsing: 1/2, 0, 1/2 become
    // "1/2a,0b,1/2c", whose diagonal elements are the three components.
    TSML_Text_Tools::Read_Matrix_Text(parts[0] + "a," + parts[1] + "b," + parts[2] + "c", m, "abc");
    if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) return std::nullopt;
    const Vec3f k{m[0][0], m[1][1], m[2][2]};
    // Keeps infinities and NaN out of the later arithmetic.
    for (float x : k)
        if (!std::isfinite(x)) return std::nullopt;
    return k;
}

bool Fill_Kvectors(const Capture& cap, Magnetic_Space_Group_Type& g) {
    const int n = static_cast<int>(cap.kvectors.size());
    g.num_kvectors = n;
    g.kvector_label.assign(n, {});
    g.kvectors.assign(n, Vec3f{});
    for (int i = 0; i < n; ++i) {
        const auto& w = cap.kvectors[i].words;
        g.kvector_label[i] = w.empty() ? std::string() : w[0];
        std::string rest;
        // The words after the label are joined again, so a vector in one quoted value and one
        // spread over three columns reach Read_Kvector in the same form.
        for (std::size_t k = 1; k < w.size(); ++k) rest += (k > 1 ? " " : "") + w[k];
        const auto k = Read_Kvector(rest);
        if (!k) {
            Fail_Row(" Error reading the propagation vector in line: ", cap.kvectors[i]);
            return false;
        }
        g.kvectors[i] = *k;
    }
    return true;
}

// Every product of two operators is in the list with the product of their time inversions; the
// reduction only counts operators, so an incomplete list would otherwise pass for a group.
bool Is_Closed(const Magnetic_Space_Group_Type& g) {
    const int n = g.multiplicity;
    // Sorting by rotation lets each of the n * n products find its candidates by binary search
    // instead of a pass through the whole list.
    std::vector<std::pair<Rot3, int>> by_rotation;
    by_rotation.reserve(n);
    for (int k = 0; k < n; ++k) by_rotation.emplace_back(g.ops[k].Rotation, k);
    std::sort(by_rotation.begin(), by_rotation.end());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto p = TSML_Symmetry::Operator_Product(g.ops[i], g.ops[j]);
            const int theta = Support::Theta(g.mag_ops[i]) * Support::Theta(g.mag_ops[j]);
            // Indices start at 0, so a pair with -1 sorts before all entries of the same rotation
            // and the search lands on the first of them.
            auto it = std::lower_bound(by_rotation.begin(), by_rotation.end(), std::make_pair(p.Rotation, -1));
            bool found = false;
            // Centred copies share a rotation, so all its entries are tried. Translations need to
            // agree only up to an integer vector: x,y,z+1/2,-1 applied twice gives x,y,z+1,+1,
            // which matches the identity.
            for (; it != by_rotation.end() && it->first == p.Rotation && !found; ++it) {
                const auto& t = g.ops[it->second].Translation;
                found = Support::Theta(g.mag_ops[it->second]) == theta &&
                        Support::Is_Integral_Vector({t[0] - p.Translation[0], t[1] - p.Translation[1],
                                                     t[2] - p.Translation[2]});
            }
            if (!found) {
                Fail(" The operators of the MCIF file do not form a group, missing: " +
                     TSML_Symmetry::Op_to_Xyz(p.Rotation, Support::Fold(p.Translation)) + (theta < 0 ? ",-1" : ",+1"));
                return false;
            }
        }
    return true;
}

void Read_Lines(std::string_view file_name, const std::vector<std::string>& L,
                TSML_Crystal_Metrics::Cell_Type& cell, Magnetic_Space_Group_Type& g,
                TSML_Atoms::Mag_Atom_List_Type& atoms) {
    Capture cap;
    // The steps depend on each other: operators must be complete before the reduction and the
    // closure test, and the group before the atoms. The first failure ends the read with the error
    // state set; what was filled before it stays in the output.
    if (!Scan(L, file_name, cap, g)) return;

    if (g.has_magnetic_cell) {
        TSML_Crystal_Metrics::Set_Cell(cap.lengths, cap.angles, cell);
        if (TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
            Fail(" Error in the magnetic unit cell parameters ->" + trim(TSML_Crystal_Metrics::Err_Cell.message()));
            return;
        }
        cell.Lengths_Sigma = cap.lengths_sigma;
        cell.Angles_Sigma = cap.angles_sigma;
    }
    if (!Fill_Operators(cap, file_name, g)) return;
    Msg_From_Operator_List(g);
    // The reduction returns nothing, so its failure shows only in the error state. That works
    // because Read_Magnetic_Cif resets the state before it starts.
    if (Err_Mag_Structures.Err_Flag || !Is_Closed(g)) return;
    Fill_Irreps(cap, g);
    if (!Fill_Kvectors(cap, g)) return;
    // Without an atom loop the list stays empty, even if moments or constraints were captured:
    // they are not built on their own.
    if (!cap.atoms.atom_site.empty()) Build_Mcif_Atoms(cap.atoms, g, atoms);
}

} // namespace

void Read_Magnetic_Cif(std::string_view file_name, TSML_Crystal_Metrics::Cell_Type& cell,
                       Magnetic_Space_Group_Type& group, TSML_Atoms::Mag_Atom_List_Type& atoms) {
    // Group, atoms and error state are cleared before the file is opened, so a failed read cannot
    // leave results of an earlier one there. The cell is not cleared; it changes only when the
    // file gives one.
    Release_Magnetic_Space_Group(group);
    Reset_Mag_Structures_Error();
    Err_Mcif_Place = {};
    TSML_Atoms::Deallocate_Mag_Atom_List(atoms);
    atoms = TSML_Atoms::Mag_Atom_List_Type{};

    TSML_Structure_Files::File_Lines_Type f;
    TSML_Structure_Files::Read_File_Lines(file_name, f);
    // The lines are moved out first, so the release that follows does not take them away.
    std::vector<std::string> lines = std::move(f.Lines);
    TSML_Structure_Files::Release_File_Lines(f);
    Reset_Magnetic_Space_Group(group);

    // With no lines the scan collects nothing, and the read ends with the message that no symmetry
    // operators have been provided.
    Read_Lines(file_name, lines, cell, group, atoms);
    if (Err_Mag_Structures.Err_Flag) Err_Mcif_Place.File = trim(file_name);
}

} // namespace TSML_Mag_Structures
