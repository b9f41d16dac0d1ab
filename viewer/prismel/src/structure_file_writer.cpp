// The structure file's writer: fixed fields with a blank after every text field, the orientation as
// ROTAX, the magnetic block always present. The file goes to a temporary beside the target and is
// renamed once every line has been written, so a failed save never leaves a truncated file. A save over
// the file the model was read from keeps that file's lines where the edits left them alone.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>
#include <algorithm>
#include <map>
#include <set>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/output_file.hpp"
#include "viewer/structure_file.hpp"
#include "viewer/number_field.hpp"

namespace viewer {
namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;

std::string Field(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

} // namespace

void Write_Magnetic_Block(const Viewer_Model& model, std::ostream& out) {
    const Magnetic_Structure& m = model.Magnetic();
    out << "{\n";
    // A structure given without a lattice is primitive: the letter is written so that it reads back.
    if(m.lattice_letter || !m.kvec.empty() || !m.symm_text.empty())
        out << "LATTICE " << m.lattice_letter.value_or("P").substr(0, 1) << '\n';
    for(const Vec3& k : m.kvec) out << "K " << Number_Field(k[0], 8, 4) << Number_Field(k[1], 8, 4) << Number_Field(k[2], 8, 4) << '\n';
    for(std::size_t i = 0; i < m.symm_text.size(); ++i) {
        out << "SYMM " << Field(m.symm_text[i], 80) << '\n';
        if(i < m.msym_text.size())
            for(const std::string& c : m.msym_text[i]) out << "MSYM " << Field(c, 80) << '\n';
    }
    for(const Magnetic_Atom& a : model.Magnetic_Atoms()) {
        out << "MATOM " << Field(a.label, 10) << ' ' << Field(a.species, 2) << ' ';
        for(std::size_t k = 0; k < a.position.size(); ++k) out << Number_Field(a.position[k], 9, 5, k == 0);
        out << " SCALE " << Number_Field(a.arrow_scale, 5, 2) << (a.group_flag ? " GROUP" : "      ");
        if(a.envelope) {
            out << " ENVELOP ENVELOPCOL ";
            for(float x : a.envelope_colour) out << Number_Field(x, 5, 2);
            if(a.edge) {
                out << " EDGE EDGECOL ";
                for(float x : a.edge_colour) out << Number_Field(x, 5, 2);
                out << " RADIUS " << Number_Field(a.edge_width, 5, 2);
            }
        }
        out << (a.hidden ? " NODISPLAY" : "          ") << '\n';
        for(const Moment_Component& c : a.components) {
            out << "SKP " << fmt_I(c.k_index, 3) << fmt_I(c.msym_index, 3);
            for(int i = 0; i < 3; ++i) out << Number_Field(c.coeff[i].real(), 9, 3);
            for(int i = 0; i < 3; ++i) out << Number_Field(c.coeff[i].imag(), 9, 3);
            out << Number_Field(c.phase, 9, 3) << " COLOR ";
            for(float x : c.colour) out << Number_Field(x, 6, 3);
            out << '\n';
        }
    }
    out << "}\n";
}

void Write_Viewer_Text(const Viewer_Model& model, const View_State& view, std::ostream& out,
                       const Quaternion& orientation) {
    out << "BKG";
    for(float x : view.Clear_Colour) out << Number_Field(x, 7, 3);
    out << '\n';
    if(const auto& c = model.Cell()) {
        out << "CELL ";
        // the lengths with the digits a refinement writes (8.479517)
        for(float x : c->lengths) out << Number_Field(x, 12, 6);
        for(float x : c->angles) out << Number_Field(x, 10, 4);
        out << " COLOR";
        for(float x : c->colour) out << Number_Field(x, 7, 3);
        out << (c->multiple ? " MULTIPLE" : "         ") << (c->hidden ? " NODISPLAY" : "          ") << '\n';
    }
    if(const auto& b = model.Box_Limits()) {
        out << "BOX";
        for(float x : *b) out << Number_Field(x, 8, 3);
        out << '\n';
    }
    // A molecule's atoms are not folded into the cell: without the card they would not read back.
    if(model.Molecule_Mode) out << "MOLECULE\n";
    float angle = 0;
    Vec3 axis{0, 0, 1};
    Quaternion_To_Axis_Angle(orientation, angle, axis);
    out << "ROTAX " << Number_Field(angle, 9, 3) << Number_Field(axis[0], 9, 5) << Number_Field(axis[1], 9, 5) << Number_Field(axis[2], 9, 5)
        << '\n';
    if(const auto& g = model.Viewer_Space_Group()) {
        const std::string symbol = g->HM_Symbol.trimmed();
        // A group built from operators has no symbol: its operators are written instead.
        if((symbol.empty() || TSML_Text_Tools::Lower_Case(symbol) == "unknown") && !g->Op_Texts.empty()) {
            for(const auto& op : g->Op_Texts) out << "GENR " << op.trimmed() << '\n';
        } else {
            out << "SPACEG " << Field(symbol, 20) << '\n';
        }
    }
    model.Write_Atom_Cards(out);
    model.Write_Bond_Cards(out);
    Write_Magnetic_Block(model, out);
    model.Write_Poly_Cards(out);
}

std::string Viewer_Text(const Viewer_Model& model, const View_State& view, const Quaternion& orientation) {
    std::ostringstream out;
    Write_Viewer_Text(model, view, out, orientation);
    return out.str();
}

namespace {

// The writer's lines by card, in the writer's order.
struct Written_Cards {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> lines;
    std::vector<std::string> per_line;
    const std::vector<std::string>& of(const std::string& card) const {
        static const std::vector<std::string> none;
        const auto i = lines.find(card);
        return i == lines.end() ? none : i->second;
    }
};

Written_Cards Cards_Of(std::string_view text) {
    Written_Cards w;
    int atoms = 0, bonds = 0;
    bool block = false;
    std::istringstream in{std::string(text)};
    for(std::string l; std::getline(in, l);) {
        const std::string word = l.substr(0, l.find(' '));
        std::string card;
        if(block || word == "{") {
            card = "MAG";
            block = word != "}";
        } else if(word == "ROTAX") {
            card = "VIEW";
        } else if(word == "SPACEG" || word == "GENR") {
            card = "GROUP";
        } else if(word == "ATOM") {
            card = "ATOM " + std::to_string(atoms++);
        } else if(word == "BOND" || word == "CONN") {
            card = "BOND " + std::to_string(bonds++);
        } else {
            card = word; // BKG, CELL, BOX, MOLECULE, POLY
        }
        if(!w.lines.count(card)) w.order.push_back(card);
        w.lines[card].push_back(l);
        w.per_line.push_back(card);
    }
    return w;
}

// The writer's ATOM and BOND cards now renamed after those at the read they stand for, so that a card
// deleted or added leaves the others' lines alone: the same label (the two names of a bond), in order;
// between two of those, the cards now take the names of those at the read in turn
// (an edited label), and those left over are new ("ATOM +0"). Returns the cards' names as the writer
// numbers them now, by their new names.
std::map<std::string, std::string> Match_Cards(const Written_Cards& base, Written_Cards& now) {
    std::map<std::string, std::string> rename, positional;
    for(const auto& kind_words : {std::pair<std::string, std::size_t>{"ATOM", 2}, {"BOND", 3}}) {
        // named copies: clang before 16 lets no lambda capture a structured binding
        const std::string& kind = kind_words.first;
        const std::size_t words = kind_words.second;
        const auto of_kind = [&](const Written_Cards& w) {
            std::vector<std::pair<std::string, std::string>> cards; // name, identity
            for(const std::string& c : w.order) {
                if(c.rfind(kind + " ", 0) != 0) continue;
                const std::string& l = w.of(c).front();
                std::string id;
                const auto spans = TSML_Text_Tools::Word_Spans(l);
                for(std::size_t k = 0; k < words && k < spans.size(); ++k)
                    id += l.substr(spans[k].first, spans[k].second - spans[k].first) + ' ';
                cards.emplace_back(c, id);
            }
            return cards;
        };
        const auto b = of_kind(base), n = of_kind(now);
        // each card now with the first one at the read after the last matched that has its identity
        std::map<std::string, std::vector<std::size_t>> at_read;
        for(std::size_t i = 0; i < b.size(); ++i) at_read[b[i].second].push_back(i);
        int fresh = 0;
        std::size_t gi = 0, gj = 0; // the gap since the last match
        const auto close_gap = [&](std::size_t to_i, std::size_t to_j) {
            for(; gj < to_j; ++gj) rename[n[gj].first] = gi < to_i ? b[gi++].first : kind + " +" + std::to_string(fresh++);
        };
        for(std::size_t j = 0; j < n.size(); ++j) {
            const auto found = at_read.find(n[j].second);
            if(found == at_read.end()) continue;
            const auto i = std::lower_bound(found->second.begin(), found->second.end(), gi);
            if(i == found->second.end()) continue;
            close_gap(*i, j);
            rename[n[j].first] = b[*i].first;
            gi = *i + 1;
            gj = j + 1;
        }
        close_gap(b.size(), n.size());
    }
    Written_Cards renamed;
    for(const std::string& c : now.order) {
        const auto r = rename.find(c);
        const std::string name = r == rename.end() ? c : r->second;
        renamed.order.push_back(name);
        renamed.lines[name] = now.lines[c];
        positional[name] = c;
    }
    for(const std::string& c : now.per_line) renamed.per_line.push_back(rename.count(c) ? rename[c] : c);
    now = std::move(renamed);
    return positional;
}

// The writer's order of the kinds; -1 for a line that gave no card.
int Rank(const std::vector<std::string>& cards) {
    static const std::vector<std::string> kinds{"BKG", "CELL", "BOX", "MOLECULE", "VIEW", "GROUP", "ATOM", "BOND", "MAG", "POLY"};
    int r = -1;
    for(const std::string& c : cards) {
        const std::string kind = c.substr(0, c.find(' '));
        const auto i = std::find(kinds.begin(), kinds.end(), kind);
        const int k = i == kinds.end() ? int(kinds.size()) : int(i - kinds.begin());
        if(r < 0 || k < r) r = k;
    }
    return r;
}

// A card whose value is the last line's that gives it: an edit replaces that line alone.
bool Last_Line_Wins(const std::string& card) {
    return card == "BKG" || card == "CELL" || card == "BOX" || card == "VIEW";
}

// The line begins with the keyword of one of its cards.
bool Own_Line(std::string_view line, const std::vector<std::string>& cards) {
    const auto spans = TSML_Text_Tools::Word_Spans(line);
    if(spans.empty()) return false;
    const std::string word = TSML_Text_Tools::Upper_Case(line.substr(spans[0].first, spans[0].second - spans[0].first));
    for(const std::string& c : cards) {
        if(c == "VIEW" ? (word == "VIEW" || word == "ROTXYZ" || word == "ROTAX" || word.rfind("SPHER", 0) == 0) : word == c)
            return true;
    }
    return false;
}

std::optional<double> Number_Of(std::string_view word) {
    const std::string w(word.substr(0, word.find('('))); // 5.4321(3) is 5.4321
    if(w.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if(end != w.c_str() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The file's line of an edited one-line card with the values the edit changed put in the place of the
// file's words, when every one of those is a number the file's line holds at the same word, after the
// same keyword, with the value of the writer's line at the read; nothing otherwise.
std::optional<std::string> With_New_Values(const std::string& file_line, const std::string& base,
                                           const std::string& now) {
    const auto words = [](std::string_view l) {
        std::vector<std::string> w;
        for(const auto& [from, to] : TSML_Text_Tools::Word_Spans(l)) w.emplace_back(l.substr(from, to - from));
        return w;
    };
    const std::vector<std::string> f = words(file_line), b = words(base), n = words(now);
    if(b.size() != n.size() || f.empty() || b.empty() ||
       TSML_Text_Tools::Upper_Case(f[0]) != TSML_Text_Tools::Upper_Case(b[0]))
        return std::nullopt;
    std::vector<std::pair<std::size_t, std::string>> put;
    for(std::size_t k = 0; k < b.size(); ++k) {
        if(b[k] == n[k]) continue;
        const auto was = Number_Of(b[k]), in_file = k < f.size() ? Number_Of(f[k]) : std::nullopt;
        if(!was || !Number_Of(n[k]) || !in_file) return std::nullopt;
        const std::size_t point = b[k].find('.');
        const double half = 0.5 * std::pow(10.0, -double(point == std::string::npos ? 0 : b[k].size() - point - 1));
        if(std::fabs(*in_file - *was) > half * 1.001) return std::nullopt;
        std::size_t key = k;
        while(key > 0 && Number_Of(b[key])) --key;
        if(TSML_Text_Tools::Upper_Case(f[key]) != TSML_Text_Tools::Upper_Case(b[key])) return std::nullopt;
        put.emplace_back(k, n[k]);
    }
    return TSML_Text_Tools::Put_Words(file_line, put);
}

} // namespace

std::string Saved_Text(const Source_File& source, std::string_view now,
                       std::vector<std::vector<std::string>>* cards) {
    const Written_Cards base = Cards_Of(source.written);
    Written_Cards wrote = Cards_Of(now);
    const std::map<std::string, std::string> positional = Match_Cards(base, wrote);
    const std::size_t n = source.lines.size();
    std::map<std::string, std::size_t> first, last;
    for(std::size_t i = 0; i < n; ++i)
        for(const std::string& c : source.cards[i]) {
            if(!first.count(c)) first[c] = i;
            last[c] = i;
        }
    // The edited cards: those whose writer's lines differ now from those at the read.
    std::set<std::string> edited;
    for(const Written_Cards* w : {&base, static_cast<const Written_Cards*>(&wrote)})
        for(const std::string& c : w->order)
            if(base.of(c) != wrote.of(c)) edited.insert(c);
    std::map<std::string, std::size_t> order;
    for(const std::string& c : wrote.order) order.emplace(c, order.size());
    const auto place = [&](const std::string& c) {
        const auto p = order.find(c);
        return p == order.end() ? order.size() : p->second;
    };
    const auto emitted_at = [&](const std::string& c) { return Last_Line_Wins(c) ? last.at(c) : first.at(c); };
    const auto replaced = [&](std::size_t i) {
        for(const std::string& c : source.cards[i])
            if(edited.count(c) && (!Last_Line_Wins(c) || last.at(c) == i)) return true;
        return false;
    };
    // A line that is replaced takes every card it gave with it.
    for(bool more = true; more;) {
        more = false;
        for(std::size_t i = 0; i < n; ++i)
            if(replaced(i))
                for(const std::string& c : source.cards[i]) more = edited.insert(c).second || more;
    }
    // A kind the file gave on no line (atoms given by the magnetic block alone) is written whole once
    // one of its cards must be: the file's other cards of the kind would no longer read as they did.
    std::set<std::string> kinds_written;
    for(const std::string& c : wrote.order)
        if(edited.count(c) && !first.count(c)) kinds_written.insert(c.substr(0, c.find(' ')));
    for(const std::string& c : wrote.order)
        if(!first.count(c) && kinds_written.count(c.substr(0, c.find(' ')))) edited.insert(c);
    // A group that the block's operator table gave (a file without atoms; P 1 is the default) is one no
    // more once the block is the writer's or atoms are written: the group is written too.
    const auto& group = base.of("GROUP");
    const bool own_group = !group.empty() && Tessera::trim(group.front()) != "SPACEG P 1";
    if(own_group && first.count("MAG") && !first.count("GROUP") && (edited.count("MAG") || kinds_written.count("ATOM")))
        edited.insert("GROUP");

    struct Out_Line {
        std::string text;
        std::vector<std::string> cards;
        int rank = Rank(cards);
    };
    std::vector<Out_Line> out;
    std::set<std::string> done;
    const auto put_card = [&](std::vector<Out_Line>::iterator at, const std::string& c) {
        done.insert(c);
        std::vector<Out_Line> lines;
        for(const std::string& l : wrote.of(c)) lines.push_back({l, {c}});
        return out.insert(at, lines.begin(), lines.end()) + long(lines.size());
    };
    for(std::size_t i = 0; i < n; ++i) {
        if(!replaced(i)) {
            out.push_back({source.lines[i], source.cards[i]});
            continue;
        }
        // A one-line card that the line gives alone keeps the line with the new values in it.
        if(source.cards[i].size() == 1) {
            const std::string& c = source.cards[i][0];
            if(base.of(c).size() == 1 && wrote.of(c).size() == 1 && (Last_Line_Wins(c) || first.at(c) == last.at(c)))
                if(const auto l = With_New_Values(source.lines[i], base.of(c)[0], wrote.of(c)[0])) {
                    out.push_back({*l, {c}});
                    done.insert(c);
                    continue;
                }
        }
        // A line that the reader took for BKG, CELL, BOX or a view card but that is none (a title "... in a
        // cubic box") stays: the writer's card after it is the one read last.
        if(std::all_of(source.cards[i].begin(), source.cards[i].end(), Last_Line_Wins) &&
           !Own_Line(source.lines[i], source.cards[i]))
            out.push_back({source.lines[i], {}});
        std::vector<std::string> here = source.cards[i];
        std::sort(here.begin(), here.end(), [&](const std::string& x, const std::string& y) { return place(x) < place(y); });
        for(const std::string& c : here)
            if(edited.count(c) && !done.count(c) && wrote.lines.count(c) && emitted_at(c) == i) put_card(out.end(), c);
    }
    // The cards the file did not have: before the first card of a later kind, else after the last card.
    for(const std::string& c : wrote.order) {
        if(!edited.count(c) || done.count(c)) continue;
        const int r = Rank({c});
        auto at = std::find_if(out.begin(), out.end(), [&](const Out_Line& l) { return l.rank > r; });
        if(at == out.end()) {
            const auto keyed = std::find_if(out.rbegin(), out.rend(), [](const Out_Line& l) { return !l.cards.empty(); });
            at = keyed == out.rend() ? out.end() : keyed.base();
        }
        put_card(at, c);
    }
    std::string text;
    for(std::size_t i = 0; i < out.size(); ++i) {
        text += out[i].text;
        if(i + 1 < out.size() || source.final_newline || n == 0 || out[i].text != source.lines[n - 1]) text += '\n';
    }
    if(cards) {
        cards->clear();
        // named as the writer numbers them now, which is the next save's text at the read
        for(const Out_Line& l : out) {
            cards->emplace_back();
            for(const std::string& c : l.cards) {
                const auto p = positional.find(c);
                // a card of the file that the model no longer has is no card of the next save's
                if(p != positional.end()) cards->back().push_back(p->second);
                else if(c.rfind("ATOM ", 0) != 0 && c.rfind("BOND ", 0) != 0) cards->back().push_back(c);
            }
        }
    }
    return text;
}

bool Write_Viewer_File(const Viewer_Model& model, const View_State& view, std::string_view file_name,
                       const Quaternion& orientation, std::string* message, Source_File* source) {
    const std::string name = Tessera::trim(file_name);
    auto fail = [&](const std::string& text) {
        if(message) *message = text;
        return false;
    };
    if(name.empty()) return fail(" Error opening the file ");
    const std::string now = Viewer_Text(model, view, orientation);
    const bool merge = source && !source->lines.empty();
    std::vector<std::vector<std::string>> cards;
    const std::string text = merge ? Saved_Text(*source, now, &cards) : now;
    if(std::string why; !Tessera::write_whole_file(name, text, why))
        return fail((Tessera::output_folder_exists(name) ? " Error writing the file " : " Error opening the file ") + name);
    if(source) {
        // the file written is what the next save keeps
        if(!merge)
            for(const std::string& c : Cards_Of(now).per_line) cards.push_back({c});
        source->lines.clear();
        std::istringstream in{text};
        for(std::string l; std::getline(in, l);) source->lines.push_back(l);
        source->cards = std::move(cards);
        source->cards.resize(source->lines.size());
        source->final_newline = text.empty() || text.back() == '\n';
        source->written = now;
    }
    return true;
}

} // namespace viewer
