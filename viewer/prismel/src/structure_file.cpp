// The structure file's reader: every line is searched for every keyword as a substring of its upper-case
// copy, arguments are read from the line as written. Continuation runs (GENR, SYMM, K, KVECT, MSYM, the
// operator table, SKP) end at the first line that does not continue them, or at the end of the file;
// nothing in the file can make a list overrun, and a card that does not read is passed over; a number that
// is not finite is never taken, and the file is refused at its line.
#include "viewer/structure_file.hpp"

#include <cmath>
#include <span>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "math/fixed_text.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "symmetry/operator_texts.hpp"
#include "viewer/element_colours.hpp"

namespace viewer {

// The brackets are overwritten, not removed, so the text keeps its length and the words after them
// stay apart. The first ")" closes the run even when brackets are nested: "(a(b)c)" leaves "c)". A
// "(" that is never closed ends the work and stays in the text.
void Blank_Parenthesised(std::string& text) {
    std::size_t from = 0;
    while(true) {
        const std::size_t open = text.find('(', from);
        if(open == std::string::npos) return;
        const std::size_t close = text.find(')', open);
        if(close == std::string::npos) return;
        std::fill(text.begin() + long(open), text.begin() + long(close) + 1, ' ');
        from = close + 1;
    }
}

namespace {

// What goes beyond these lengths is dropped without a message: 256 characters of a line, 132 of an
// argument whose brackets are blanked, 80 of a group symbol or operator text.
constexpr std::size_t Line_Length = 256, Argument_Length = 132, Text_Length = 80;
constexpr float Pi = 3.14159265358979f, Rad = Pi / 180;

std::string Left_Aligned(std::string_view s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, std::min(n, s.size()))); }

// The line the scan is on (from 1), and the first line the file is refused at, with the reason: a number
// that is not finite (NaN, an infinity, 1e39 beyond single precision) or a field that must read and does
// not. Such a value is never taken.
thread_local int Current_Line = 0, First_Refused_Line = 0;
// Holds the reason for First_Refused_Line and means something only while that is not 0. Being
// thread-local, it has to be read on the thread that ran the scan, before that thread scans again.
thread_local std::string Refusal;

constexpr std::string_view Not_Finite = "a number that is not finite (NaN, an infinity, or beyond single precision as 1e39)";

// The first refusal wins. Later calls change neither line nor reason, so the message names the
// earliest offending line however many follow.
void Refuse(std::string_view why) {
    if(First_Refused_Line != 0) return;
    First_Refused_Line = Current_Line;
    Refusal = why;
}

// The free-format list read; a number the read refuses as not finite is no number (its line is kept).
bool Read_List(std::string_view text, std::span<const Tessera::Read_Target> t) {
    const Tessera::Read_Status st = Tessera::read_list(text, t);
    // Only a number that is not finite refuses the file. Any other failure is just a false result,
    // so a title that happens to hold a keyword does no harm.
    if(st.not_finite) Refuse(Not_Finite);
    return st.ok();
}

// Free-format numbers (blanks or commas between them); false when one does not read.
bool Read_Numbers(std::string_view text, std::initializer_list<float*> targets) {
    std::vector<Tessera::Read_Target> t;
    t.reserve(targets.size());
    for(float* p : targets) t.emplace_back(p);
    return Read_List(text, t);
}

// The integers come first and the floats after them in a single list, so the order of the
// arguments is the order of the values on the card.
bool Read_Ints(std::string_view text, int& a, int& b, std::initializer_list<float*> rest) {
    std::vector<Tessera::Read_Target> t{&a, &b};
    for(float* p : rest) t.emplace_back(p);
    return Read_List(text, t);
}

// The first word of a text (blank- or comma-separated), cut to n characters.
bool Read_Word(std::string_view& text, std::string& word, std::size_t n) {
    // Takes the word off the front of text, so that successive calls walk along a card. The whole
    // word is removed even when only n characters are kept: with n = 2, "Fe1 O 0 2" gives "Fe" and
    // leaves " O 0 2". When no word is left, neither argument is changed.
    std::size_t i = text.find_first_not_of(" ,\t");
    if(i == std::string_view::npos) return false;
    std::size_t j = text.find_first_of(" ,\t", i);
    if(j == std::string_view::npos) j = text.size();
    word = Cut(text.substr(i, j - i), n);
    text.remove_prefix(j);
    return true;
}

// A position found in upper is used as an index into text, so the two must stay aligned character
// for character. The search is for substrings: "ATOM" is also found in "MATOM", "EDGE" in
// "EDGECOL" and "SPHER" in "SPHERICAL", and the callers have to allow for that.
struct Line {
    std::string text;  // left-aligned, as read
    std::string upper; // its upper-case copy with one blank after it, for "K "
    std::size_t pos(std::string_view keyword) const { return upper.find(keyword); }
    bool has(std::string_view keyword) const { return pos(keyword) != std::string::npos; }
    // The text after the keyword's first occurrence.
    std::string_view after(std::string_view keyword) const {
        const std::size_t p = pos(keyword);
        if(p == std::string::npos) return {};
        // The match may include the blank that only upper has. For a line "K" the keyword "K "
        // ends at 2 while text has length 1, so without the limit substr would throw.
        const std::size_t from = std::min(text.size(), p + keyword.size());
        return std::string_view(text).substr(from);
    }
};

Line Make_Line(std::string_view raw) {
    Line l;
    // The cut comes before the alignment, so leading blanks count towards the 256 characters.
    l.text = Left_Aligned(Cut(raw, Line_Length));
    l.upper = TSML_Text_Tools::Upper_Case(l.text);
    l.upper += ' ';
    return l;
}

struct Component_Buffer {
    Moment_Input input;
};

// Splits the text into lines, then lets Scan hand them one at a time to Process, which sends each
// to the cards it holds. Colour, radius and the flags set by one line last as members for the
// lines after it. Runs read ahead with Next and return the line that ends them with Push_Back, so
// next_ is the one cursor they all share. An object serves for one Scan, since nothing resets
// these members.
class Reader {
public:
    // The lines are views into text, which must outlive the reader. The kept source lines are cut
    // from text again so that they retain a carriage return, which the scanned ones lose. A final
    // newline opens no extra empty line: "a\n" gives one line, and final_newline remembers the
    // rest.
    Reader(Viewer_Model& model, View_State& view, std::string_view text, Quaternion* orientation,
           Source_File* source)
        : model_(model), view_(view), orientation_(orientation), source_(source) {
        std::size_t start = 0;
        while(start < text.size()) {
            std::size_t end = text.find('\n', start);
            if(end == std::string_view::npos) end = text.size();
            std::string_view raw = text.substr(start, end - start);
            if(!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            lines_.push_back(raw);
            if(source_) source_->lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        if(source_) {
            source_->final_newline = text.empty() || text.back() == '\n';
            // One entry for each line, at the same index; Took_At relies on this when it turns a
            // line number into a place in cards.
            source_->cards.assign(lines_.size(), {});
        }
    }

    void Scan() {
        while(next_ < lines_.size()) {
            const Line l = Make_Line(lines_[next_++]);
            // next_ has already moved past the line, so as an index from 0 it equals the line's
            // number from 1.
            Current_Line = static_cast<int>(next_);
            if(!l.text.empty() && (l.text[0] == '!' || l.text[0] == '#')) continue;
            const std::size_t at = next_ - 1;
            // The state is looked at on both sides of Process because the opening line raises
            // in_block_ and the closing line lowers it. Testing it once would miss one of the two.
            const bool block_before = in_block_;
            Process(l);
            if(block_before || in_block_) Block_Lines_Taken(at, l);
        }
        // Done after the last line, so that the box covers the atoms of the whole file wherever
        // MOLECULE stands, and a BOX card does not have the last word.
        if(model_.Molecule_Mode)
            model_.Set_Box(extent_min_[0], extent_max_[0], extent_min_[1], extent_max_[1], extent_min_[2],
                           extent_max_[2]);
    }

private:
    // The next line for a continuation run, or nothing at the end of the file.
    bool Next(Line& l) {
        // Comment lines are handed out like any other, so one without the run's keyword ends the
        // run.
        if(next_ >= lines_.size()) return false;
        l = Make_Line(lines_[next_++]);
        Current_Line = static_cast<int>(next_);
        return true;
    }
    void Push_Back() { Current_Line = static_cast<int>(--next_); }

    // The card of the model the line last read gave (for a save to keep the file's other lines).
    void Took(const std::string& card) { Took_At(std::size_t(Current_Line - 1), card); }
    void Took_At(std::size_t line, const std::string& card) {
        if(!source_ || line >= source_->cards.size()) return;
        auto& c = source_->cards[line];
        // A line can report the same card several times, as when MATOM and its run both give
        // "MAG"; it is kept once.
        if(std::find(c.begin(), c.end(), card) == c.end()) c.push_back(card);
    }
    // The words that make the magnetic block read as it does; a line that holds them anywhere is the
    // block's (the writer's block would read otherwise after the file's own).
    static bool Block_Word(const Line& l) {
        // Words are compared as substrings, so "K " also covers a line that ends in K, thanks to
        // the blank Make_Line adds.
        for(std::string_view w : {"{", "}", "MAG_STRUCTURE", "LATTICE", "MAGCENT", "K ", "KVECT", "SYMM", "MSYM",
                                  "MATOM", "SKP", "COLOR", "RADIUS", "SCALE", "GROUP", "NODISPLAY", "ENVELOP",
                                  "EDGE", "SPHERICAL", "U,V,W", "MX,MY,MZ", "SHUB"})
            if(l.has(w)) return true;
        return false;
    }
    // A line of the block, and the lines its runs read after it (but for comments).
    void Block_Lines_Taken(std::size_t at, const Line& l) {
        if(Block_Word(l)) Took_At(at, "MAG");
        // Lines between at and next_ were consumed inside Process by a run or the operator table.
        // They need no test for a block word: a table row such as "1 x,y,z +1" holds none and
        // still belongs to the block.
        for(std::size_t j = at + 1; j < next_; ++j) {
            const std::string t = Left_Aligned(lines_[j]);
            if(t.empty() || t[0] == '!' || t[0] == '#') continue;
            Took_At(j, "MAG");
        }
    }

    // Modifiers are read before cards, because a card uses the colour, radius and hidden state
    // given on its own line. The tests are mostly not exclusive, so one line can be several cards;
    // only the group runs and the block's end return early.
    void Process(const Line& l) {
        const bool colour_here = l.has("COLOR"), radius_here = l.has("RADIUS");
        if(l.has("MOLECULE")) {
            model_.Molecule_Mode = true;
            Took("MOLECULE");
        }
        if(l.has("U,V,W") || l.has("MX,MY,MZ") || l.has("SHUB")) {
            // Not lowered again: from here on, a block line met while there are no operators opens
            // the operator table.
            table_mode_ = true;
            Took("MAG");
        }
        // Read_Viewer_Text sets the offset to -0.5 before each scan, so this holds for the present
        // file only.
        if(l.has("ARROW_DISP")) model_.shapes.settings.arrow_offset = 0;
        if(l.has("SPHERICAL")) {
            spherical_ = true;
            Took("MAG");
        }
        if(l.has("GROUP")) group_flag_ = true;
        // Set anew by each line, unlike the group flag above, which waits until a magnetic atom
        // has used it.
        hidden_ = l.has("NODISPLAY");

        if(colour_here) {
            // Starts from the present colour so that a component the read does not set keeps its
            // value.
            Colour c = current_colour_;
            Read_Numbers(l.after("COLOR"), {&c[0], &c[1], &c[2], &c[3]});
            current_colour_ = c;
        }
        // Once a radius has been read the flag stays up, even if a later RADIUS does not read;
        // POLY and MATOM use it to choose between the current radius and their own default.
        if(radius_here) radius_given_ = Read_Numbers(l.after("RADIUS"), {&current_radius_}) || radius_given_;
        if(in_block_ && l.has("SCALE")) Read_Numbers(l.after("SCALE"), {&arrow_scale_});

        if(orientation_) View_Cards(l, *orientation_);
        else View_Cards_Taken(l);

        const bool spaceg = l.has("SPACEG"), spgr = l.has("SPGR");
        if(spaceg || spgr) {
            // A named group shuts out GENR and SYMM runs further down the file, so they cannot
            // replace it.
            group_given_ = true;
            Took("GROUP");
            model_.Set_Viewer_Space_Group(Tessera::trim(Left_Aligned(Cut(l.after(spaceg ? "SPACEG" : "SPGR"), Text_Length))));
        }

        // Only the first run of generators counts. It has moved the cursor past its lines, hence
        // the return.
        if(l.has("GENR") && genr_open_ && !group_given_) {
            std::vector<std::string> gens = Run(l, "GENR");
            genr_open_ = false;
            model_.Set_Viewer_Space_Group("", gens, false);
            return;
        }
        // Inside the magnetic block SYMM is a magnetic operator and belongs to Block_Line, so this
        // run is for lines outside it.
        if(l.has("SYMM") && symm_open_ && !group_given_ && !in_block_) {
            std::vector<std::string> ops = Run(l, "SYMM");
            symm_open_ = false;
            model_.Set_Viewer_Space_Group("", ops, true);
            return;
        }

        if(l.has("BKG")) {
            Colour c = view_.Clear_Colour;
            Read_Numbers(l.after("BKG"), {&c[0], &c[1], &c[2], &c[3]});
            view_.Clear_Colour = c;
            Took("BKG");
        }
        if(l.has("BOX")) {
            float b[6] = {};
            // A BOX card without six readable numbers resets the box instead of leaving the
            // earlier one.
            if(Read_Numbers(l.after("BOX"), {&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]}))
                model_.Set_Box(b[0], b[1], b[2], b[3], b[4], b[5]);
            else
                model_.Reset_Box();
            Took("BOX");
        }
        if(l.has("CELL")) Cell_Card(l, colour_here);
        // A MATOM line contains "ATOM" as well; the block test keeps magnetic atoms from being
        // read here as plain ones.
        if(l.has("ATOM") && !in_block_) Atom_Card(l, colour_here, radius_here);
        if(l.has("BOND")) Bond_Card(l, "BOND", colour_here, radius_here);
        if(l.has("POLY")) Poly_Card(l, colour_here);
        if(l.has("CONN")) Bond_Card(l, "CONN", colour_here, radius_here);

        // This test has to come before the next: "END_MAG_STRUCTURE" contains "MAG_STRUCTURE", so
        // the closing line raises the flag first and the code below lowers it.
        if(l.has("MAG_STRUCTURE") || (!l.text.empty() && l.text[0] == '{')) in_block_ = true;
        if(l.has("END_MAG_STRUCTURE") || (!l.text.empty() && l.text[0] == '}')) {
            // Reached with something to store when the block had no MATOM. If one came earlier,
            // Store_Structure has already run and returns at once.
            if(in_block_ && (!kvec_.empty() || !symm_.empty() || !lattice_.empty())) Store_Structure();
            in_block_ = false;
            n_k_open_ = 0;
            symm_.clear();
            msym_.clear();
            kvec_.clear();
            return;
        }
        if(in_block_) Block_Line(l, colour_here, radius_here);
    }

    // The texts after the keyword on this line and on the lines after it that hold it too.
    std::vector<std::string> Run(const Line& first, std::string_view keyword) {
        // The first line's text opens the list, so the result is never empty. The line that ends
        // the run is put back for Scan to treat as an ordinary line.
        std::vector<std::string> texts{Cut(Left_Aligned(first.after(keyword)), Text_Length)};
        Took("GROUP");
        Line l;
        while(Next(l)) {
            if(!l.has(keyword)) {
                Push_Back();
                break;
            }
            texts.push_back(Cut(Left_Aligned(l.after(keyword)), Text_Length));
            Took("GROUP");
        }
        return texts;
    }

    // The view cards of a file whose orientation the caller keeps are the file's lines all the same
    // (a save keeps them unless the view was turned); they are only looked at.
    void View_Cards_Taken(const Line& l) {
        for(const auto& [keyword, count] : {std::pair<std::string_view, int>{"VIEW", 3}, {"ROTXYZ", 3}, {"ROTAX", 4}, {"SPHER", 2}}) {
            if(!l.has(keyword)) continue;
            float v[4] = {};
            std::vector<Tessera::Read_Target> t;
            for(int i = 0; i < count; ++i) t.emplace_back(&v[i]);
            // Calls the library read directly, not Read_List, so that a number that is not finite
            // in a view card the caller does not use cannot refuse the file.
            if(Tessera::read_list(l.after(keyword), t).ok()) Took("VIEW");
        }
    }

    // Each card that reads replaces q outright, so turns do not add up and the last one in the
    // file decides. On a single line the order is that of the tests below, whatever order the
    // words have.
    void View_Cards(const Line& l, Quaternion& q) {
        if(l.has("VIEW")) {
            float x = 0, y = 0, z = 0;
            if(Read_Numbers(l.after("VIEW"), {&x, &y, &z})) {
                Took("VIEW");
                const float n = std::sqrt(x * x + y * y + z * z);
                if(n > 1e-5f) {
                    const float angle = std::acos(std::clamp(z / n, -1.0f, 1.0f));
                    // The turn carries z onto the given direction, about z cross that direction.
                    // VIEW 1 0 0 gives the axis (0, 1, 0) and 90 degrees, so q = (0.707, 0, 0.707,
                    // 0). Along z itself the cross product vanishes, there is no axis to divide
                    // by, and q stays as it was.
                    Vec3 axis{-y / n, x / n, 0};
                    const float m = Vector_Norm(axis);
                    if(m > 1e-5f) {
                        const float s = std::sin(angle / 2);
                        q = {std::cos(angle / 2), s * axis[0] / m, s * axis[1] / m, 0};
                    }
                }
            }
        }
        if(l.has("ROTXYZ")) {
            float a = 0, b = 0, c = 0;
            if(Read_Numbers(l.after("ROTXYZ"), {&a, &b, &c})) {
                Took("VIEW");
                const Quaternion qx{std::cos(a * Rad / 2), std::sin(a * Rad / 2), 0, 0};
                const Quaternion qy{std::cos(b * Rad / 2), 0, std::sin(b * Rad / 2), 0};
                const Quaternion qz{std::cos(c * Rad / 2), 0, 0, std::sin(c * Rad / 2)};
                // The rightmost factor acts first: the turn about x, then y, then z.
                q = Quaternion_Product(Quaternion_Product(qz, qy), qx);
            }
        }
        if(l.has("ROTAX")) {
            float a = 0, x = 0, y = 0, z = 0;
            if(Read_Numbers(l.after("ROTAX"), {&a, &x, &y, &z})) {
                q = Quaternion_From_Axis_Angle(a, {x, y, z});
                Took("VIEW");
            }
        }
        // SPHERICAL also matches, but the "ICAL" left after the keyword is not a number, so that
        // line turns nothing.
        if(l.has("SPHER")) {
            float theta = 0, phi = 0;
            if(Read_Numbers(l.after("SPHER"), {&theta, &phi})) {
                Took("VIEW");
                const float t = theta * Rad, p = phi * Rad;
                // The axis is z cross the direction with polar angle theta and azimuth phi. SPHER
                // 90 0 gives (0, 1, 0) and so the same quaternion as VIEW 1 0 0; a theta of 0 has
                // no axis and leaves q alone.
                const Vec3 axis{-std::sin(t) * std::sin(p), std::sin(t) * std::cos(p), 0};
                const float m = Vector_Norm(axis);
                if(m > 1e-5f) {
                    const float s = std::sin(t / 2);
                    q = {std::cos(t / 2), s * axis[0] / m, s * axis[1] / m, 0};
                }
            }
        }
    }

    static std::string Blanked_Argument(const Line& l, std::string_view keyword) {
        std::string a = Cut(l.after(keyword), Argument_Length);
        Blank_Parenthesised(a);
        return a;
    }

    void Cell_Card(const Line& l, bool colour_here) {
        const std::string a = Blanked_Argument(l, "CELL");
        float p[6] = {};
        // The card counts only if six numbers read and the model accepts the cell. The lengths are
        // stored after both tests, so Along_Axes never scales with those of a refused card.
        if(Read_Numbers(a, {&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]}) &&
           model_.Set_Viewer_Cell({p[0], p[1], p[2]}, {p[3], p[4], p[5]})) {
            cell_lengths_ = {p[0], p[1], p[2]};
            cell_read_ = true;
            Took("CELL");
            Viewer_Cell& c = *model_.Cell();
            c.hidden = hidden_;
            c.multiple = l.has("MULTIPLE");
            // The writer gives the cell's colour on its line; it reads back.
            if(colour_here) c.colour = current_colour_;
        } else if(!cell_read_) {
            // Free text that holds the word (a title "Unit cell of ...") is no cell: after a cell card
            // of this file it leaves that cell alone.
            model_.Set_Viewer_Cell({10, 10, 10}, {90, 90, 90});
        }
    }

    // Label, element symbol and three coordinates from the words of a card's argument.
    bool Label_Symbol_Position(const Line& l, std::string_view keyword, std::string& label, std::string& symbol,
                                Vec3& p) {
        // Needs at least five words, as in "Fe1 FE 0 0 0.25(1)", whose brackets are blanked first.
        // Label and symbol are already written when a coordinate fails to read, so on false the
        // caller must not use the arguments.
        const std::string a = Blanked_Argument(l, keyword);
        std::array<std::string, 10> words;
        for(std::string& w : words) w.assign(50, ' ');
        int n = 0;
        TSML_Text_Tools::Split_Words(a, words, n);
        if(n < 5) return false;
        label = Tessera::trim(Cut(words[0], 10));
        symbol = Tessera::trim(Cut(words[1], 2));
        return Read_Numbers(words[2], {&p[0]}) && Read_Numbers(words[3], {&p[1]}) && Read_Numbers(words[4], {&p[2]});
    }

    void Widen(const Vec3& p) {
        for(int i = 0; i < 3; ++i) {
            extent_min_[i] = std::min(extent_min_[i], p[i]);
            extent_max_[i] = std::max(extent_max_[i], p[i]);
        }
    }

    void Atom_Card(const Line& l, bool colour_here, bool radius_here) {
        std::string label, symbol;
        Vec3 p{};
        if(!Label_Symbol_Position(l, "ATOM", label, symbol, p)) return;
        // Counts the ATOM cards that read. While it is 0, Magnetic_Atom_Card adds its atoms to the
        // model too, and an operator table also sets the space group.
        ++atom_count_;
        Widen(p);
        // An atom takes its element's radius unless its own line has RADIUS; an earlier RADIUS
        // line does not carry over. The value also becomes the current radius for later cards.
        if(!radius_here) current_radius_ = Element_Radius(symbol);
        model_.Add_Atom(label, symbol, p, current_radius_, hidden_,
                        colour_here ? std::optional<Colour>(current_colour_) : std::nullopt);
        // The index is that of the atom just appended, so the first atom of the file gives "ATOM
        // 0".
        Took("ATOM " + std::to_string(model_.Atoms().size() - 1));
    }

    void Bond_Card(const Line& l, std::string_view keyword, bool colour_here, bool radius_here) {
        std::string_view rest = l.after(keyword);
        std::string n1, n2;
        const bool conn = keyword == "CONN";
        // CONN names are cut to two characters, the same length as an element symbol, and BOND
        // names to ten, as an atom's label.
        const std::size_t n = conn ? 2 : 10;
        if(!Read_Word(rest, n1, n) || !Read_Word(rest, n2, n)) return;
        float dmin = 0, dmax = 0;
        const bool ok = Read_Numbers(rest, {&dmin, &dmax});
        // The limit can only grow from the 1.9 set before the scan: a CONN up to 2.4 raises it to
        // 2.4, and one up to 2.1 after that leaves it there.
        if(conn && ok) model_.Max_Bond_Distance = std::max(model_.Max_Bond_Distance, dmax);
        if(!ok) return;
        if(!radius_here) current_radius_ = 1.0f;
        const auto colour = colour_here ? std::optional<Colour>(current_colour_) : std::nullopt;
        const bool added = conn ? model_.Add_Conn_Rule(n1, n2, dmin, dmax, current_radius_, hidden_, colour)
                                : model_.Add_Bond_Rule(n1, n2, dmin, dmax, current_radius_, hidden_, colour);
        // CONN and BOND rules share one list, hence the common card name. The index is the last
        // one in it, which is right only when the model took the rule.
        if(added) Took("BOND " + std::to_string(model_.Bond_Rules().size() - 1));
    }

    void Poly_Card(const Line& l, bool colour_here) {
        std::string_view rest = l.after("POLY");
        std::string label;
        if(!Read_Word(rest, label, 10)) return;
        Vec3 edge_colour{0, 0, 0};
        if(l.has("EDGECOL")) {
            // Read into a copy so that a colour that does not read leaves the edges black.
            Vec3 e{0, 0, 0};
            if(Read_Numbers(l.after("EDGECOL"), {&e[0], &e[1], &e[2]})) edge_colour = e;
        }
        Took("POLY");
        // "EDGE" is found inside "EDGECOL" too, so giving an edge colour is enough to switch the
        // edges on.
        model_.Add_Poly_Rule(label, hidden_, colour_here ? std::optional<Colour>(current_colour_) : std::nullopt,
                             l.has("EDGE"), edge_colour, radius_given_ ? current_radius_ : 1.0f);
    }

    // ---- The magnetic block ----

    void Block_Line(const Line& l, bool colour_here, bool radius_here) {
        // A leading minus marks a centred structure and is not part of the symbol: "-I" gives
        // centred_ and "I", while "I" gives just "I".
        if(l.has("LATTICE")) {
            const std::string t = Left_Aligned(l.after("LATTICE"));
            if(!t.empty() && t[0] == '-') {
                centred_ = true;
                lattice_ = t.size() > 1 ? t.substr(1, 1) : std::string();
            } else {
                lattice_ = t.substr(0, 1);
            }
        }
        if(l.has("MAGCENT")) centred_ = true;
        if(l.has("K ")) {
            K_Run(l, "K ", "K");
            return;
        }
        if(l.has("KVECT")) {
            K_Run(l, "KVECT", "KVECT");
            return;
        }
        if(l.has("SYMM")) {
            symm_.push_back(Cut(Left_Aligned(l.after("SYMM")), Text_Length));
            // symm_ and msym_ grow together, one entry for each operator. This one is empty until
            // an MSYM run fills it; Store_Structure indexes both with the same number.
            msym_.emplace_back();
            expect_msym_ = true;
        }
        if(l.has("MSYM") && expect_msym_) {
            // Columns with no operator before them belong to none and are passed over.
            std::vector<std::string> columns{Cut(Left_Aligned(l.after("MSYM")), Text_Length)};
            Line m;
            while(Next(m)) {
                if(!m.has("MSYM")) {
                    Push_Back();
                    break;
                }
                columns.push_back(Cut(Left_Aligned(m.after("MSYM")), Text_Length));
            }
            // The whole run belongs to the operator last read. The flag then stays down until the
            // next SYMM, so one operator cannot get two runs.
            if(!msym_.empty()) msym_.back() = std::move(columns);
            expect_msym_ = false;
        } else if(!l.has("SYMM") && table_mode_ && symm_.empty() && l.text.find("MATOM") == std::string::npos) {
            // (A trigger on a MATOM line would end the table before its first row, and the line would
            // come back for ever.)
            Push_Back();
            // Push_Back has made the current line the next one again, so the table examines it as
            // its first row.
            Operator_Table();
            return;
        }
        if(l.has("MATOM")) Magnetic_Atom_Card(l, colour_here, radius_here);
        // An SKP counts only after a MATOM whose label, symbol and position were read;
        // Component_Run then takes the whole run and lowers the flag.
        if(l.has("SKP") && expect_skp_) Component_Run(l);
    }

    void K_Run(const Line& first, std::string_view keyword, std::string_view next_keyword) {
        auto add = [&](std::string_view text) {
            // A text that does not read still adds a vector, starting from zeros, so that the
            // vectors after it keep their places.
            Vec3 k{0, 0, 0};
            Read_Numbers(text, {&k[0], &k[1], &k[2]});
            kvec_.push_back(k);
        };
        add(first.after(keyword));
        Line l;
        while(Next(l)) {
            if(!l.has(next_keyword)) {
                Push_Back();
                break;
            }
            add(l.after(next_keyword));
        }
    }

    // Rows "n  x,y,z  magnetic part" up to the next line holding MATOM as written.
    void Operator_Table() {
        std::vector<std::string> one_column;
        while(next_ < lines_.size()) {
            const std::string_view raw = lines_[next_];
            // Looks at the line before taking it, so the MATOM line that ends the table is still
            // there for Process.
            if(raw.find("MATOM") != std::string_view::npos) break;
            ++next_;
            Current_Line = static_cast<int>(next_);
            std::string row = Left_Aligned(Cut(raw, Line_Length));
            if(row.empty() || row[0] == '!' || row[0] == '#') continue;
            if(const std::size_t bang = row.find('!'); bang != std::string::npos) row.resize(bang);
            // Lower case lets the tests for u and mx below work however the file is written.
            row = TSML_Text_Tools::Lower_Case(row);
            std::array<std::string, 10> words;
            for(std::string& w : words) w.assign(50, ' ');
            int n = 0;
            TSML_Text_Tools::Split_Words(row, words, n);
            if(n < 3) continue; // a row without its operator and magnetic part gives none
            const std::string symm = Tessera::trim(words[1]);
            std::string mag = Tessera::trim(words[2]);
            // The third word has three forms: a time inversion (+1 or -1), a u,v,w text, or an
            // mx,my,mz text. The first row with a plain number fixes that form for the rows after
            // it.
            if(theta_form_ || (mag.find('u') == std::string::npos && mag.find("mx") == std::string::npos)) {
                theta_form_ = true;
                // the time inversion is the row's third word: one that does not read is never +1
                int theta = 1;
                std::vector<Tessera::Read_Target> t{&theta};
                if(!Read_List(mag, t)) {
                    Refuse("the time inversion \"" + mag + "\" of the operator " + symm + " is not an integer");
                    continue;
                }
                TSML_Symmetry::Rot3 R{};
                TSML_Symmetry::Vec3f tr{};
                TSML_Symmetry::Xyz_to_Op(symm, 1, R, tr, false);
                const int det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                                R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                                R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
                // A moment is an axial vector, so its matrix is the rotation times its determinant
                // and the time inversion. For x,-y,z with +1 the determinant is -1 and the result
                // is -u,v,-w: a mirror across y keeps the moment along y.
                const int f = det * (theta < 0 ? -1 : 1);
                for(auto& row3 : R)
                    for(int& x : row3) x *= f;
                std::string text = TSML_Symmetry::Op_to_Xyz(R, {0, 0, 0});
                for(char& c : text) c = c == 'x' ? 'u' : c == 'y' ? 'v' : c == 'z' ? 'w' : c;
                mag = text + ",0.0";
            } else if(mag.find('u') != std::string::npos) {
                // All three forms end in ",0.0", so the model receives one kind of text whichever
                // way the table was written.
                mag += ",0.0";
            } else {
                // "-mx,-my,mz" becomes "- u,- v, w" here, and "-u,-v,w,0.0" once the blanks are
                // gone.
                for(char& c : mag) {
                    if(c == 'm' || c == 'M') c = ' ';
                    else if(c == 'x' || c == 'X') c = 'u';
                    else if(c == 'y' || c == 'Y') c = 'v';
                    else if(c == 'z' || c == 'Z') c = 'w';
                }
                mag = Tessera::trim(TSML_Text_Tools::Remove_Blanks(mag)) + ",0.0";
            }
            // A row is one operator with a single magnetic column, which keeps the two lists at
            // equal length.
            symm_.push_back(Cut(symm, Text_Length));
            msym_.push_back({Cut(mag, Text_Length)});
        }
        // A file without ATOM cards up to here has the table as its source of symmetry, so the
        // operators also become the space group.
        if(atom_count_ == 0 && !symm_.empty()) model_.Set_Viewer_Space_Group("", symm_, true);
    }

    // The lattice, k vectors and operators go to the model once per file, with the first MATOM, or at
    // the end of a block that has none (a block of k vectors alone reads back as written).
    void Store_Structure() {
        if(structure_stored_) return;
        // Raised before the lists are extended, since a second pass would add the inverted
        // operators again.
        structure_stored_ = true;
        {
            if(centred_) {
                // The count is fixed first because the loop appends to the list it reads. Each
                // operator gets a partner with rotation and translation negated, x,y,z giving
                // -x,-y,-z, and the same magnetic columns.
                const std::size_t n = symm_.size();
                for(std::size_t i = 0; i < n; ++i) {
                    TSML_Symmetry::Rot3 R{};
                    TSML_Symmetry::Vec3f t{};
                    TSML_Symmetry::Xyz_to_Op(symm_[i], 1, R, t, false);
                    for(auto& row : R)
                        for(int& x : row) x = -x;
                    for(float& x : t) x = -x;
                    symm_.push_back(TSML_Symmetry::Op_to_Xyz(R, t));
                    msym_.push_back(msym_[i]);
                }
            }
            model_.Set_Magnetic_Structure(lattice_, kvec_, symm_, msym_);
        }
    }

    void Magnetic_Atom_Card(const Line& l, bool colour_here, bool radius_here) {
        // The first MATOM closes the lists of vectors and operators; those read later do not reach
        // the model. It happens even if this card then fails to read, and before any magnetic atom
        // is added.
        if(matom_count_ == 0) Store_Structure();
        ++matom_count_;
        Vec3 p{};
        if(!Label_Symbol_Position(l, "MATOM", mlabel_, msymbol_, p)) return;
        mposition_ = p;
        expect_skp_ = true;
        components_.clear();
        // Components take the current colour, so the element's colour is put there for SKP lines
        // that bring none of their own.
        if(!colour_here) current_colour_ = Element_Colour(msymbol_);
        // Without ATOM cards the magnetic atoms are the only ones the file gives, so each is added
        // as a plain atom too and widens the extent.
        if(atom_count_ == 0) {
            Widen(p);
            if(!radius_here) current_radius_ = Element_Radius(msymbol_);
            model_.Add_Atom(mlabel_, msymbol_, p, current_radius_, hidden_,
                            colour_here ? std::optional<Colour>(current_colour_) : std::nullopt);
        }
        options_ = {};
        // ENVELOPCOL and EDGECOL contain these words, so either colour switches its feature on.
        options_.envelope = l.has("ENVELOP");
        options_.edge = l.has("EDGE");
        Colour edge{0, 0, 0, 1};
        if(l.has("EDGECOL")) Read_Numbers(l.after("EDGECOL"), {&edge[0], &edge[1], &edge[2]});
        options_.edge_colour = edge;
        envelope_colour_given_ = false;
        if(l.has("ENVELOPCOL")) {
            Colour e{};
            if(Read_Numbers(l.after("ENVELOPCOL"), {&e[0], &e[1], &e[2], &e[3]})) {
                options_.envelope_colour = e;
                envelope_colour_given_ = true;
            }
        }
        options_.edge_width = radius_given_ ? current_radius_ : 2.0f; // no RADIUS yet: the moment's default
        // The atom is added only after its SKP run, and Process sets hidden_ anew for the SKP
        // line, so the MATOM line's value has to be kept here.
        matom_hidden_ = hidden_;
    }

    void Component(std::string_view text) {
        Moment_Input c;
        float v[7] = {};
        // A line whose two indices do not read gives no component; numbers after them that do not
        // read stay 0.
        {
            // A first read of the two indices alone, so that a line with too few or unreadable
            // numbers after them still gives a component.
            std::vector<Tessera::Read_Target> t{&c.k_index, &c.msym_index};
            if(!Tessera::read_list(text, t).ok()) return;
        }
        // The order is two indices, three real parts, three imaginary parts and the phase. This
        // read goes through Read_List, so a number that is not finite refuses the file here.
        Read_Ints(text, c.k_index, c.msym_index, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]});
        if(spherical_) {
            // The card gives length, phi, theta while Spherical takes length, theta, phi, hence
            // the swapped indices. 5 0 90 is a length of 5 with phi 0 and theta 90, which is (5,
            // 0, 0).
            const Vec3 re = Along_Axes(Spherical(v[0], v[2], v[1]));
            const Vec3 im = Along_Axes(Spherical(v[3], v[5], v[4]));
            for(int i = 0; i < 3; ++i) c.coeff[i] = {re[i], im[i]};
        } else {
            for(int i = 0; i < 3; ++i) c.coeff[i] = {v[i], v[i + 3]};
        }
        c.phase = v[6];
        c.colour = current_colour_;
        components_.push_back(c);
    }

    static Vec3 Spherical(float r, float theta, float phi) {
        const float t = theta * Rad, p = phi * Rad;
        return {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)};
    }

    // A Cartesian vector as components along a, b, c: L_j times row j of the Cartesian-to-fractional matrix.
    Vec3 Along_Axes(const Vec3& v) const {
        const auto& cell = model_.Cell();
        // Without a cell there are no axes to refer to and the vector is returned as it is.
        if(!cell) return v;
        const Mat3& M = cell->ortho_matrix; // upper triangular: invert by back substitution
        Vec3 f{};
        // The last row has one unknown, so f[2] comes first and the others use it. Dividing by a
        // zero diagonal is avoided by giving 0. In a cell with right angles and a = 4, v = (2, 0,
        // 0) gives f[0] = 0.5 and, times 4, 2 again.
        f[2] = M[2][2] != 0 ? v[2] / M[2][2] : 0;
        f[1] = M[1][1] != 0 ? (v[1] - M[1][2] * f[2]) / M[1][1] : 0;
        f[0] = M[0][0] != 0 ? (v[0] - M[0][1] * f[1] - M[0][2] * f[2]) / M[0][0] : 0;
        return {f[0] * cell_lengths_[0], f[1] * cell_lengths_[1], f[2] * cell_lengths_[2]};
    }

    void Component_Run(const Line& first) {
        Component(Blanked_Argument(first, "SKP"));
        Line l;
        while(Next(l)) {
            // Read before the SKP test so that a colour on an SKP line serves its own component,
            // and a line with a colour alone is not lost. Such a line ends the run and goes back
            // to Process, which reads the same colour again.
            if(l.has("COLOR")) {
                Colour c = current_colour_;
                Read_Numbers(l.after("COLOR"), {&c[0], &c[1], &c[2], &c[3]});
                current_colour_ = c;
            }
            if(!l.has("SKP")) {
                Push_Back();
                break;
            }
            Component(l.after("SKP"));
        }
        Magnetic_Options o = options_;
        if(!envelope_colour_given_) o.envelope_colour.reset();
        // The one place where a magnetic atom is added, so a MATOM without an SKP line after it
        // gives none.
        model_.Add_Magnetic_Atom(mlabel_, msymbol_, mposition_, components_, arrow_scale_, matom_hidden_,
                                 group_flag_, o);
        envelope_colour_given_ = false;
        // The group flag and the arrow scale serve one atom; the next has to give its own or gets
        // the defaults.
        group_flag_ = false;
        arrow_scale_ = 1.0f;
        expect_skp_ = false;
    }

    Viewer_Model& model_;
    View_State& view_;
    Quaternion* orientation_;
    Source_File* source_;
    std::vector<std::string_view> lines_;
    // Index of the next unread line and also the number, from 1, of the line last read.
    std::size_t next_ = 0;

    Colour current_colour_{0.5f, 0.5f, 0.5f, 1};
    float current_radius_ = 1.0f;
    bool radius_given_ = false; // a POLY or MATOM before any RADIUS takes its own default, 1.0 or 2.0
    bool hidden_ = false;
    float arrow_scale_ = 1.0f;
    bool group_flag_ = false, table_mode_ = false, spherical_ = false, group_given_ = false;
    bool genr_open_ = true, symm_open_ = true, in_block_ = false;
    int atom_count_ = 0;
    // Starts inside out, so that Widen can move either side with its first atom.
    Vec3 extent_min_{2, 2, 2}, extent_max_{-2, -2, -2};
    // Matches the cell of 10, 10, 10 that Cell_Card falls back on, until a card gives real
    // lengths.
    Vec3 cell_lengths_{10, 10, 10};
    bool cell_read_ = false;

    std::string lattice_;
    std::vector<Vec3> kvec_;
    int n_k_open_ = 0;
    std::vector<std::string> symm_;
    std::vector<std::vector<std::string>> msym_;
    bool expect_msym_ = true, centred_ = false, theta_form_ = false, structure_stored_ = false;
    int matom_count_ = 0;
    bool expect_skp_ = false, envelope_colour_given_ = false, matom_hidden_ = false;
    std::string mlabel_, msymbol_;
    Vec3 mposition_{};
    Magnetic_Options options_;
    std::vector<Moment_Input> components_;
};

// Used before a scan and again after a refused one, so that half a file never stays in the model.
void Empty_Model(Viewer_Model& model) {
    model.Reset_Box();
    model.Free_Atoms();
    model.Free_Bond_Rules();
    model.Free_Magnetic_Atoms();
    model.Free_Polyhedra();
    model.Clear_Magnetic_Structure();
}

} // namespace

int Read_Viewer_Text(Viewer_Model& model, View_State& view, std::string_view text, Quaternion* orientation,
                     Source_File* source) {
    // The counters outlive a read, so a refusal left by the previous file would otherwise refuse
    // this one.
    First_Refused_Line = Current_Line = 0;
    Refusal.clear();
    model.Molecule_Mode = false;
    model.shapes.settings.arrow_offset = -0.5f;
    model.Max_Bond_Distance = 1.9f;
    model.Set_Default_Space_Group();
    Empty_Model(model);
    if(orientation) *orientation = {1, 0, 0, 0};
    // Held off while the cards are added one at a time and let go once the whole file is in; the
    // two calls must stay paired around the scan.
    model.Defer_Master_Lists(true);
    // Emptied before the reader is built, because its constructor appends to the lines.
    if(source) *source = {};
    Reader(model, view, text, orientation, source).Scan();
    model.Defer_Master_Lists(false);
    return First_Refused_Line;
}

bool Read_Viewer_File(Viewer_Model& model, View_State& view, std::string_view file_name,
                      const Read_Options& options, std::string* message) {
    std::string text;
    const int attempts = options.continuous ? 10 : 1;
    bool read = false;
    for(int i = 0; i < attempts && !read; ++i) {
        // Waits only before a repeat, so a file that reads at once costs nothing and ten failures
        // cost 9 x 50 = 450 ms.
        if(i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        read = Tessera::read_regular_file(file_name, text);
    }
    if(!read) {
        if(message) {
            // The reason is sought from the most telling down: the file is of a wrong kind, it is
            // missing, or it cannot be opened.
            std::string why = Tessera::not_regular_message(file_name);
            if(why.empty())
                why = Tessera::file_kind(file_name) == Tessera::File_Kind::Missing ? "no such file"
                                                                                  : "the file cannot be opened";
            *message = "Cannot read " + std::string(file_name) + ": " + why;
        }
        return false;
    }
    if(const int at = Read_Viewer_Text(model, view, text, options.orientation, options.source); at != 0) {
        // The scan has already put the cards before and after the refused line into the model, so
        // they are taken out again. Refusal still holds the reason for the message.
        Empty_Model(model);
        if(message)
            *message = std::string(file_name) + ", line " + std::to_string(at) + ": " + Refusal;
        return false;
    }
    return true;
}

bool Is_Structure_File_Name(std::string_view name) {
    const std::string upper = TSML_Text_Tools::Upper_Case(std::string(name));
    const std::size_t sep = upper.find_last_of('/');
    // Only the part after the last slash is judged, so a dot in a directory does not count:
    // "run.1/fe" passes as a name without extension. The extension may stand anywhere in that
    // part, so "fe.prx.bak" passes too.
    const std::string base = sep == std::string::npos ? upper : upper.substr(sep + 1);
    return base.find('.') == std::string::npos || base.find(".PRX") != std::string::npos ||
           base.find(".TSL") != std::string::npos;
}

std::string Structure_File_Argument(std::string_view argument) {
    // Blanks are trimmed once outside the quotes, so that the quotes are the first and last
    // characters, and once more inside them: " fe " in quotes becomes fe and then fe.prx.
    std::string name = Left_Aligned(argument);
    if(!name.empty() && name.front() == '"') name.erase(0, 1);
    while(!name.empty() && name.back() == ' ') name.pop_back();
    if(!name.empty() && name.back() == '"') name.pop_back();
    name = Left_Aligned(name);
    while(!name.empty() && name.back() == ' ') name.pop_back();
    // a name without extension is a structure file's code; any other name is kept as given
    const std::size_t sep = name.find_last_of('/');
    // The search starts after the last slash, so "run.1/fe" becomes "run.1/fe.prx" while "fe.cif"
    // is kept. An empty name stays empty.
    if(!name.empty() && name.find('.', sep == std::string::npos ? 0 : sep + 1) == std::string::npos) name += ".prx";
    return name;
}

} // namespace viewer
