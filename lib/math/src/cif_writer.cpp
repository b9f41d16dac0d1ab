// The CIF text writer's lines, to a stream or through the unit table.
#include "math/cif_writer.hpp"

#include <ostream>

#include "math/units.hpp"

namespace Tessera {

// Builds text records line by line: every writer method ends in line(), which picks the
// destination, so padding, quoting and loop layout are the same for a stream and a unit. Quoting
// only wraps the value in the given character.
std::string Cif_Quoted(std::string_view value, char quote) {
    std::string r;
    r.reserve(value.size() + 2);
    r += quote;
    r += value;
    r += quote;
    return r;
}

void Cif_Writer::line(std::string_view text) const {
    if (out_)
        *out_ << text << '\n';
    else
        write_record(unit_, text);
}

void Cif_Writer::lines(std::initializer_list<std::string_view> texts) const {
    for (std::string_view t : texts) line(t);
}

void Cif_Writer::item(std::string_view name, std::string_view value, std::size_t width) const {
    std::string t(name);
    // A short name is padded to width, and one that fills it still gets a blank, so name and value
    // never join: at width 10, 4 characters get 6 blanks and 12 get 1.
    t.append(t.size() < width ? width - t.size() : 1, ' ');
    t += value;
    line(t);
}

void Cif_Writer::item_quoted(std::string_view name, std::string_view value, std::size_t width,
                             char quote) const {
    item(name, Cif_Quoted(value, quote), width);
}

void Cif_Writer::loop(std::initializer_list<std::string_view> names, std::string_view indent) const {
    line("loop_");
    for (std::string_view n : names) {
        std::string t(indent);
        t += n;
        line(t);
    }
}

void Cif_Writer::text_field(std::string_view text) const {
    std::string t(";");
    t += text;
    line(t);
    line(";");
}

} // namespace Tessera
