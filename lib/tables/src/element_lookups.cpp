// Look-ups of the element table by chemical symbol. Keys are two characters compared with the
// upper-case Symbol of each row, first match over rows 1 to 108; no match gives the getter's default.
#include "tables/element_lookups.hpp"

#include <shared_mutex>
#include <string>

#include "math/text_basics.hpp"
#include "tables/element_table.hpp"

#include "load_table.hpp"

namespace TSML_Element_Tables {

namespace {

using TSML_Text_Tools::Lower_Case;
using TSML_Text_Tools::Upper_Case;

// The first two characters, blank-padded when the text is shorter.
std::string first_two(std::string_view s) {
    std::string key(2, ' ');
    for (std::size_t i = 0; i < 2 && i < s.size(); ++i) key[i] = s[i];
    return key;
}

// Form A: the first two characters upper-cased.
std::string key_a(std::string_view symbol) { return Upper_Case(first_two(symbol)); }

// Form B: form A with a second character that is not a capital letter blanked ("O2-" -> "O ").
std::string key_b(std::string_view symbol) {
    std::string key = key_a(symbol);
    if (key[1] < 'A' || key[1] > 'Z') key[1] = ' ';
    return key;
}

const Element_Type* find_in(std::span<const Element_Type> table, const std::string& key) {
    for (const Element_Type& e : table)
        if (e.Symbol.str() == key) return &e;
    return nullptr;
}

// Runs read on the rows of the loaded table under the lock, so that no load or release of another
// thread moves them meanwhile: shared while the table is there, else alone for the load and the read
// (a release could come between a load and a later shared lock).
template <class Read> auto with_loaded_table(Read read) {
    {
        std::shared_lock lock(detail::table_lock());
        if (Element_Table.loaded()) return read(std::span<const Element_Type>(Element_Table.rows()));
    }
    std::unique_lock lock(detail::table_lock());
    if (!Element_Table.loaded()) detail::fill_element_table();
    return read(std::span<const Element_Type>(Element_Table.rows()));
}

template <class Field>
float value(std::span<const Element_Type> table, const std::string& key, float fallback, Field field) {
    const Element_Type* e = find_in(table, key);
    return e ? e->*field : fallback;
}

float ionic_radius(const Element_Type* e, int oxidation_state) {
    if (!e) return 0.0f;
    // No nearest-state rule: only a listed state has a radius (state 0 meets an empty position).
    for (std::size_t k = 0; k < e->Oxidation_States.size(); ++k)
        if (e->Oxidation_States[k] == oxidation_state) return e->Ionic_Radii[k];
    return 0.0f;
}

} // namespace

float Elem_Atomic_Weight(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_a(symbol), 0.0f, &Element_Type::Atomic_Weight);
}
float Elem_Atomic_Volume(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_a(symbol), 0.0f, &Element_Type::Atomic_Volume);
}
float Elem_Covalent_Radius(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_b(symbol), 1.4f, &Element_Type::Covalent_Radius);
}
float Elem_Scattering_Length(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_b(symbol), 0.0f, &Element_Type::Scattering_Length);
}
float Elem_Scattering_Length_Imag(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_b(symbol), 0.0f, &Element_Type::Scattering_Length_Imag);
}
float Elem_Incoherent_Cross_Section(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_b(symbol), 0.0f, &Element_Type::Incoherent_Cross_Section);
}
float Elem_Absorption_Cross_Section(std::span<const Element_Type> table, std::string_view symbol) {
    return value(table, key_b(symbol), 0.0f, &Element_Type::Absorption_Cross_Section);
}
float Elem_Ionic_Radius(std::span<const Element_Type> table, std::string_view symbol, int oxidation_state) {
    return ionic_radius(find_in(table, key_b(symbol)), oxidation_state);
}

// The forms without a table: the same look-ups in the loaded table.
float Elem_Atomic_Weight(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Atomic_Weight(rows, symbol); });
}
float Elem_Atomic_Volume(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Atomic_Volume(rows, symbol); });
}
float Elem_Covalent_Radius(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Covalent_Radius(rows, symbol); });
}
float Elem_Scattering_Length(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Scattering_Length(rows, symbol); });
}
float Elem_Incoherent_Cross_Section(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Incoherent_Cross_Section(rows, symbol); });
}
float Elem_Absorption_Cross_Section(std::string_view symbol) {
    return with_loaded_table([&](auto rows) { return Elem_Absorption_Cross_Section(rows, symbol); });
}
float Elem_Ionic_Radius(std::string_view symbol, int oxidation_state) {
    return with_loaded_table([&](auto rows) { return Elem_Ionic_Radius(rows, symbol, oxidation_state); });
}

void Elem_Symbol_From_Label(std::string_view label, std::string& symbol) {
    std::size_t start = label.find_first_not_of(' ');
    std::string two = first_two(start == std::string_view::npos ? std::string_view() : label.substr(start));
    if (std::string_view("1234567890+-.").find(two[1]) != std::string_view::npos) two[1] = ' ';
    two = Upper_Case(two);
    two[1] = Lower_Case(two.substr(1))[0];
    if (symbol.empty()) symbol.resize(2);
    std::size_t n = symbol.size();
    symbol = two;
    symbol.resize(n, ' ');
}

void Elem_Symbol_From_Label(std::string_view label, std::string& symbol, int& atomic_number) {
    with_loaded_table([&](auto rows) {
        Elem_Symbol_From_Label(rows, label, symbol, atomic_number);
        return 0;
    });
}

void Elem_Symbol_From_Label(std::span<const Element_Type> table, std::string_view label, std::string& symbol,
                            int& atomic_number) {
    Elem_Symbol_From_Label(label, symbol);
    if (const Element_Type* e = find_in(table, key_a(symbol))) atomic_number = e->Z;
}

} // namespace TSML_Element_Tables
