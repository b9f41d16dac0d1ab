/*
 * Copies ionic charges from a CIF into an atom list already read from the same structure block.
 * The oxidation numbers of the atom types are gathered first; the site loop is then walked in step
 * with the list, so rows and atoms pair by order and not by label. A site takes its type's
 * oxidation number, or else the charge written in its type symbol. The result counts the atoms
 * given a charge and lists the labels of those without, while a value that does not read ends the
 * work with an error text.
 */
#include "kovalent/cif_charges.hpp"

#include <cctype>
#include <cmath>
#include <map>

#include "math/number_fields.hpp"
#include "structfiles/cif_document.hpp"
#include "structfiles/ion_charge.hpp"

namespace kovalent {

namespace {

namespace SF = TSML_Structure_Files;

std::string lower(std::string_view s) {
    std::string t(s);
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// A name in its two spellings: "_atom_type_symbol" and the dotted "_atom_type.symbol".
int column_of(const SF::Cif_Loop& lp, std::string_view category, std::string_view item) {
    // The underscore spelling wins when a loop has both; a negative result means that neither is
    // there.
    const int c = lp.column(std::string(category) + "_" + std::string(item));
    return c >= 0 ? c : lp.column(std::string(category) + "." + std::string(item));
}

const SF::Cif_Loop* loop_of(const SF::Cif_Block& b, std::string_view category, std::string_view item) {
    const SF::Cif_Loop* lp = SF::Find_Cif_Loop(b, std::string(category) + "_" + std::string(item));
    return lp ? lp : SF::Find_Cif_Loop(b, std::string(category) + "." + std::string(item));
}

} // namespace

Cif_Charges Set_Cif_Charges(const std::vector<std::string>& lines, TSML_Atoms::Atom_List_Type& atoms) {
    Cif_Charges r;
    SF::Cif_Document doc;
    SF::Read_Cif_Document(lines, doc);
    // The block of the structure's first phase, the one the structure reader read.
    const std::vector<const SF::Cif_Block*> blocks = SF::Cif_Structure_Blocks(doc);
    const SF::Cif_Block* b = blocks.empty() ? nullptr : blocks.front();
    const int n = TSML_Atoms::Atom_Count(atoms);
    // Without a structure block or a site loop there is nothing to take charges from, so each atom
    // is reported by its label.
    auto all_missing = [&] {
        for (int k = 0; k < n; ++k) r.missing.push_back(atoms.Atoms[std::size_t(k)].Label.trimmed());
        return r;
    };
    if (!b) return all_missing();
    // The oxidation numbers of the types, by lower-case symbol.
    std::map<std::string, float> oxidation;
    if (const SF::Cif_Loop* tl = loop_of(*b, "_atom_type", "oxidation_number")) {
        const int cs = column_of(*tl, "_atom_type", "symbol"),
                  co = column_of(*tl, "_atom_type", "oxidation_number");
        for (std::size_t row = 0; cs >= 0 && row < tl->row_count(); ++row) {
            const auto v = tl->row(row);
            // An undetermined number stays out of the table, so sites of this type fall back on
            // the charge in their symbol.
            if (v[std::size_t(co)].undetermined()) continue;
            float q = 0.0f;
            if (!TSML_Text_Tools::Read_Number_Field(v[std::size_t(co)].text, q) || std::fabs(q) > 100.0f) {
                r.error = "the oxidation number " + std::string(v[std::size_t(co)].text) + " of " +
                          std::string(v[std::size_t(cs)].text) + " (line " +
                          std::to_string(v[std::size_t(co)].line) + ") is no charge";
                return r;
            }
            oxidation[lower(v[std::size_t(cs)].text)] = q;
        }
    }
    const SF::Cif_Loop* sl = loop_of(*b, "_atom_site", "fract_x");
    if (!sl) return all_missing();
    const int ct = column_of(*sl, "_atom_site", "type_symbol");
    // The sites in the reader's order: a row whose values are all undetermined holds none.
    int k = 0;
    // k moves on only at rows that hold a site, while row counts them all: moving both together
    // would give later charges to the wrong atoms.
    for (std::size_t row = 0; row < sl->row_count() && k < n; ++row) {
        const auto v = sl->row(row);
        bool site = false;
        for (const auto& x : v) site = site || !x.undetermined();
        if (!site) continue;
        auto& a = atoms.Atoms[std::size_t(k++)];
        float q = 0.0f;
        bool have = false;
        if (ct >= 0 && !v[std::size_t(ct)].undetermined()) {
            const std::string_view sym = v[std::size_t(ct)].text;
            if (const auto it = oxidation.find(lower(sym)); it != oxidation.end()) {
                q = it->second;
                have = true;
            } else if (!SF::Type_Symbol_Charge(sym, q)) {
                // Atoms handled before this row keep the charges already set.
                r.error = "the type symbol " + std::string(sym) + " of " + a.Label.trimmed() + " (line " +
                          std::to_string(v[std::size_t(ct)].line) + ") carries no charge that reads";
                return r;
            } else {
                have = q != 0.0f;
            }
        }
        // A tabulated 0 counts as no charge and does not fall back on the symbol: type Na+ with
        // oxidation number 0 leaves its atoms missing.
        if (have && q != 0.0f) {
            a.Charge = q;
            ++r.given;
        } else {
            r.missing.push_back(a.Label.trimmed());
        }
    }
    for (; k < n; ++k) r.missing.push_back(atoms.Atoms[std::size_t(k)].Label.trimmed());
    return r;
}

} // namespace kovalent
