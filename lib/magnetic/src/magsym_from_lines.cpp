// Control-file magnetic space groups. Counts, vectors and operator lines that do not read are
// reported instead of leaving undefined entries, the identity is put first (the constraints rely on
// operator 1 being the identity), and the centrosymmetry codes are the record's own.
#include "magnetic/magsym_from_lines.hpp"

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <vector>

#include "magnetic/magsym_from_db.hpp"
#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/messages.hpp"
#include "math/number_fields.hpp"
#include "math/text_basics.hpp"
#include "symmetry/moment_texts.hpp"
#include "symmetry/operator_texts.hpp"

namespace TSML_Mag_Structures {

using namespace Support;
using TSML_Symmetry::Identity_Rotation;

// Turns position letters into moment letters and drops blanks: "x,-y, z" becomes "mx,-my,mz" or,
// without mxmymz, "u,-v,w". Signs, digits and commas pass through, and only lower-case x, y and z
// are replaced.
std::string Xyz_To_Moment_Text(std::string_view text, bool mxmymz) {
    std::string r;
    const int n = Tessera::len_trim(text);
    for (int i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == 'x' || c == 'y' || c == 'z') {
            if (mxmymz) {
                r += 'm';
                r += c;
            } else {
                r += static_cast<char>(c == 'x' ? 'u' : c == 'y' ? 'v' : 'w');
            }
        } else {
            r += c;
        }
    }
    return r;
}

namespace {

// The line read last (from 1): every line is read through Work_Line, and a failure concerns the line the
// reading had come to, which Msg_From_Pcr_Lines hands back.
thread_local int Last_Read = 0;

// i counts from 1 and is not checked, so callers must stay between their first and last line. Each
// call moves Last_Read, even one that fetches a line again for an error message. The fixed width
// of 132 lets callers cut at set columns.
std::string Work_Line(std::span<const std::string> lines, int i) {
    Last_Read = i;
    return Tessera::fixed(lines[static_cast<std::size_t>(i - 1)], 132);
}

bool Has(std::string_view s, std::string_view key) { return s.find(key) != std::string_view::npos; }

// An item's text from column from up to the line's "<--" comment (the whole rest without one).
std::string Before_Comment(std::string_view line, std::size_t from) {
    // substr throws when it starts past the end, so a start beyond a short line is drawn back to
    // give an empty text.
    from = std::min(from, line.size());
    const auto mark = line.find("<--", from);
    return std::string(line.substr(from, mark == std::string_view::npos ? std::string_view::npos : mark - from));
}

// Whole-word free-format reads: every value must be there, extra words are allowed. Each word by the
// rule of every number field of the control file (1.5D-3 too).
template <class T> bool Read_Values(std::string_view text, std::vector<T>& v, std::size_t n) {
    std::istringstream in{std::string(text)};
    // v has n entries whatever happens; after a failure those not read are still zero, so the
    // result must be tested before v is used.
    v.assign(n, T{});
    for (std::size_t i = 0; i < n; ++i) {
        std::string w;
        if (!(in >> w)) return false;
        if constexpr (std::is_same_v<T, float>) {
            if (!TSML_Text_Tools::Read_Number_Field(w, v[i])) return false;
        } else if (!TSML_Text_Tools::Read_Integer_Field(w, v[i])) {
            return false;
        }
    }
    return true;
}

std::string Remove_Comment(const std::string& line) {
    // The search starts at the second character, so a "!" in the first column is not cut. The
    // operator loops skip such lines before calling this.
    const auto p = line.find('!', 1);
    return p == std::string::npos ? line : line.substr(0, p);
}

// Splits at any white space; a blank text gives an empty list.
std::vector<std::string> Words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// The items have fixed places: symbol, transformation from standard, parent group and
// transformation from parent on four successive lines. The first two are required, the others are
// optional. The pieces are passed to Set_Magnetic_Space_Group, which builds the group and sets its
// own errors.
void Database_Mode(std::span<const std::string> L, int first, int last, Magnetic_Space_Group_Type& G) {
    const std::string l1 = Work_Line(L, first);
    if (!Has(l1, "Magnetic Space")) {
        Err_Mag_Structures.set(" The Magnetic Space Group symbol is not provided in the PCR file! ");
        return;
    }
    // The symbol ends at the first blank, so it must begin in the first column and contain no
    // blanks.
    const std::string symbol = Tessera::fixed(l1.substr(0, l1.find(' ')), 20);
    // A missing second line is replaced by blanks, which fail the test below and give the proper
    // message instead of a read past the end.
    const std::string l2 = first + 1 <= last ? Work_Line(L, first + 1) : std::string(132, ' ');
    if (!Has(l2, "Transform from standard:")) {
        Err_Mag_Structures.set(" The transformation from standard is needed even if it is: a,b,c;0,0,0 ");
        return;
    }
    std::string setting;
    const auto mark = l2.find("<--");
    // "Transform from standard:" takes 24 characters and a blank follows, so the setting starts at
    // index 25. It runs to the "<--" comment or, if there is none after that column, to the next
    // blank.
    if (mark != std::string::npos && mark > 25) {
        setting = l2.substr(25, mark - 25);
    } else {
        const auto b = l2.find(' ', 25);
        setting = l2.substr(25, b == std::string::npos ? std::string::npos : b - 25);
    }
    std::string parent;
    if (first + 2 <= last) {
        const std::string l3 = Work_Line(L, first + 2);
        const auto it = l3.find("IT_number:");
        if (Has(l3, "Parent space group:") && it != std::string::npos) {
            const auto m3 = l3.find("<--");
            // The key "Parent space group:" is 19 characters long and "IT_number:" 10, which gives
            // the cuts. The number is taken only when a "<--" comment ends it.
            parent = Tessera::trim(l3.substr(19, it > 19 ? it - 19 : 0)) + " ";
            if (m3 != std::string::npos && m3 > it + 10) parent += l3.substr(it + 10, m3 - it - 10);
        }
    }
    if (first + 3 <= last) {
        const std::string l4 = Work_Line(L, first + 3);
        if (Has(l4, "Transform from Parent:")) {
            const auto m4 = l4.find("<--");
            // The transformation goes behind symbol and number, giving for instance "Pnma 62
            // a,b,c;0,0,0", the word order in which Set_Magnetic_Space_Group takes the parent text
            // apart.
            parent = Tessera::trim(parent) + "  ";
            if (m4 != std::string::npos && m4 > 22) parent += l4.substr(22, m4 - 22);
        }
    }
    // With no parent text the argument is left out altogether, and the parent is then derived from
    // the group's own number and symbol.
    if (Tessera::len_trim(parent) > 0)
        Set_Magnetic_Space_Group(symbol, Tessera::fixed(setting, 132), G, Tessera::fixed(parent, 132));
    else
        Set_Magnetic_Space_Group(symbol, Tessera::fixed(setting, 132), G);
}

// Reads the header, the counts, the centring blocks and the operator lines in that order, puts the
// identity first and then generates the rest of the group. Each stage starts where the one before
// stopped, and the first error ends the reading with G partly filled.
void Operators_Mode(std::span<const std::string> L, int first, int last, Magnetic_Space_Group_Type& G, bool uvw) {
    const std::string l1 = Work_Line(L, first);
    const auto ms = l1.find("Magnetic Space");
    if (ms == std::string::npos) {
        Err_Mag_Structures.set(" The Magnetic Space Group symbol is not provided in the PCR file! ");
        return;
    }
    const auto nb = l1.find("number:");
    if (nb != std::string::npos) {
        G.bns_symbol = Tessera::trim(l1.substr(0, nb));
        // The number starts after the 7 characters of "number:" and ends 3 before "Magnetic
        // Space", where the "<--" begins. The tests on ms and e keep these unsigned positions from
        // wrapping below zero.
        const std::size_t b = nb + 7, e = ms >= 3 ? ms - 3 : 0;
        G.bns_number = e > b ? Tessera::trim_both(l1.substr(b, e - b)) : std::string();
    } else {
        G.bns_symbol = Tessera::trim(l1.substr(0, ms >= 3 ? ms - 3 : 0));
    }
    // Header lines up to N_Clat; as the symbol ends at its "<--Magnetic Space" comment, the items
    // below end where their "<--" comment begins.
    int counts_line = 0;
    // The keys may come in any order before N_Clat, and several may share a line. The counts stand
    // on the line below N_Clat, so finding it ends the loop.
    for (int i = first + 1; i <= last && counts_line == 0; ++i) {
        const std::string l = Work_Line(L, i);
        if (auto k = l.find("Transform to standard:"); k != std::string::npos)
            G.transform_to_standard = Tessera::trim_both(Before_Comment(l, k + 22));
        if (auto k = l.find("Parent Space Group:"); k != std::string::npos) {
            const auto it = l.find("IT_number:");
            if (it != std::string::npos && it > k) {
                G.parent_symbol = Tessera::trim_both(l.substr(k + 19, it - k - 19));
                std::vector<int> v;
                // A number that does not read counts as 0 and is not an error.
                G.parent_number = Read_Values(l.substr(it + 10), v, 1) ? v[0] : 0;
            } else {
                G.parent_symbol = Tessera::trim_both(Before_Comment(l, k + 19));
            }
        }
        if (auto k = l.find("Transform from Parent:"); k != std::string::npos)
            G.transform_from_parent = Tessera::trim_both(Before_Comment(l, k + 22));
        if (Has(l, "N_Clat")) counts_line = i + 1;
    }
    std::vector<int> counts;
    if (counts_line == 0 || counts_line > last) {
        Err_Mag_Structures.set(" The number of symmetry operators is not provided in the PCR file! ");
        return;
    }
    // The four counts are the operators, the centre flag, the centring vectors and the
    // anti-centring vectors. All but the flag must be non-negative, as they become array sizes.
    if (!Read_Values(Work_Line(L, counts_line), counts, 4) || counts[2] < 0 || counts[3] < 0 || counts[0] < 0) {
        Err_Mag_Structures.set(" Error reading the counts line: " + Tessera::trim(Work_Line(L, counts_line)));
        return;
    }
    const int nsym = counts[0], flag = counts[1], ncl = counts[2], nal = counts[3];
    if (nsym == 0) {
        Err_Mag_Structures.set(" The number of symmetry operators is not provided in the PCR file! ");
        return;
    }
    G.num_anticentring = 0;
    // Entry 0 remains the zero vector, so the ncl vectors of the file go to 1 and up, and
    // num_centring counts the zero vector too.
    G.centring_vectors.assign(static_cast<std::size_t>(ncl) + 1, Vec3f{});
    G.num_centring = ncl + 1;
    if (nal > 0) {
        G.anticentring_vectors.assign(static_cast<std::size_t>(nal), Vec3f{});
        G.num_anticentring = nal;
        G.magnetic_type = 4;
    }
    const int factor = flag == 2 ? 2 : 1;
    if (flag == 2) {
        G.centred = 2;
        G.centrosymmetry = Centro_Text_At_Origin;
    } else {
        G.centred = 0;
        G.centrosymmetry = Centro_Text_Acentric;
    }
    G.num_reduced_ops = nsym;
    // With 4 operators, flag 2, one centring and two anti-centring vectors this is 2 * 4 * (2 + 2)
    // = 32. The arrays get their full size now because the completion below writes by index.
    G.multiplicity = factor * nsym * (G.num_centring + G.num_anticentring);
    Resize_Ops(G, static_cast<std::size_t>(G.multiplicity));

    int next = counts_line + 1;
    // Finds the marker line from next onwards and reads count vectors from the lines right below
    // it into dest, starting at offset. On success next moves behind the block, so a centring
    // block must precede an anti-centring block.
    auto read_block = [&](int count, std::string_view marker, std::string_view missing, std::vector<Vec3f>& dest,
                          std::size_t offset) {
        int m = 0;
        // "Anti-Centring vectors" contains the text "Centring vectors", so the plain marker has to
        // reject such lines.
        for (int i = next; i <= last && m == 0; ++i)
            if (Has(Work_Line(L, i), marker) && !(marker == "Centring vectors" && Has(Work_Line(L, i), "Anti-Centring")))
                m = i;
        if (m == 0) {
            Err_Mag_Structures.set(std::string(missing));
            return false;
        }
        for (int v = 0; v < count; ++v) {
            std::vector<float> x;
            // The range test comes first, since Work_Line does not check its index.
            if (m + 1 + v > last || !Read_Values(Work_Line(L, m + 1 + v), x, 3)) {
                Err_Mag_Structures.set(" Error reading a centring vector: " +
                                       (m + 1 + v <= last ? Tessera::trim(Work_Line(L, m + 1 + v)) : std::string()));
                return false;
            }
            dest[offset + v] = {x[0], x[1], x[2]};
        }
        next = m + 1 + count;
        return true;
    };
    if (ncl >= 1 &&
        !read_block(ncl, "Centring vectors", " 'Centring vectors' line is not provided in the PCR file! ", G.centring_vectors, 1))
        return;
    if (nal >= 1 && !read_block(nal, "Anti-Centring vectors", " 'Anti-Centring vectors' line is not provided in the PCR file! ",
                                G.anticentring_vectors, 0))
        return;

    // Form of the operator lines.
    int form = 0;
    bool uflag = false, mxflag = false;
    int start = 0;
    for (int i = next; i <= last; ++i) {
        const std::string l = Work_Line(L, i);
        if (l[0] == '!') continue;
        const std::string c = Remove_Comment(l);
        const auto w = Words(c);
        if (w.size() < 2 || w.size() > 4) {
            Err_Mag_Structures.set(" Error in Shubnikov operator: " + Tessera::trim(l));
            return;
        }
        // The first line that is not a comment fixes the form for all lines, its leading word
        // included in the count: 2 is a position with the time inversion joined to it, 3 is
        // position and moment, 4 has the time inversion as a word of its own.
        form = static_cast<int>(w.size());
        uflag = c.find_first_of("uU") != std::string::npos;
        mxflag = Has(c, "mx") || Has(c, "MX");
        start = i;
        break;
    }
    if (form == 0) {
        Err_Mag_Structures.set(" Fewer operator lines than announced: 0 of " + std::to_string(nsym));
        return;
    }
    // Form 3 gives no time inversion, so its moment part must be recognisable by u or mx letters.
    if (form == 3 && !uflag && !mxflag) {
        Err_Mag_Structures.set(" Error in Shubnikov operator: " + Tessera::trim(Work_Line(L, start)));
        return;
    }
    // The mx letters are used in the texts only if the file has them and the caller asked for no
    // other notation.
    const bool mx_letters = mxflag && !uflag && !uvw;
    int n = 0;
    // Stops after nsym operators, so later lines are not looked at; comment lines do not count.
    for (int i = start; i <= last && n < nsym; ++i) {
        const std::string raw = Work_Line(L, i);
        if (raw[0] == '!') continue;
        std::string c = Tessera::adjustl(Remove_Comment(raw));
        const auto b = c.find(' ');
        // Drops the leading word of the line, so from here w[0] is the position part.
        c = b == std::string::npos ? std::string() : c.substr(b);
        const auto w = Words(c);
        int theta = 1;
        std::string pos, mom;
        auto read_theta = [&](std::string_view t) {
            std::vector<int> v;
            if (!Read_Values(t, v, 1) || (v[0] != 1 && v[0] != -1)) {
                Err_Mag_Structures.set(" Error reading the time inversion in line: " + Tessera::trim(raw));
                return false;
            }
            theta = v[0];
            return true;
        };
        if (form == 2) {
            const std::string t = w.empty() ? std::string() : w[0];
            // The last comma divides position from time inversion: "-x,-y,z+1/2,-1" gives
            // "-x,-y,z+1/2" and "-1".
            const auto k = t.rfind(',');
            if (k == std::string::npos) {
                Err_Mag_Structures.set(" Error reading the time inversion in line: " + Tessera::trim(raw));
                return;
            }
            pos = t.substr(0, k);
            if (!read_theta(t.substr(k + 1))) return;
        } else {
            if (w.size() < 2) {
                Err_Mag_Structures.set(" Error in Shubnikov operator: " + Tessera::trim(raw));
                return;
            }
            pos = w[0];
            mom = w[1];
            if (form == 4 && (w.size() < 3 || !read_theta(w[2]))) {
                // read_theta sets its own message, so this one is for the case where the word is
                // absent.
                if (!Err_Mag_Structures.Err_Flag)
                    Err_Mag_Structures.set(" Error reading the time inversion in line: " + Tessera::trim(raw));
                return;
            }
        }
        Rot3 R{};
        Vec3f t{};
        TSML_Symmetry::Xyz_to_Op(pos, 1, R, t);
        if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
            Err_Mag_Structures.set(" Error reading the symmetry operator in line: " + Tessera::trim(raw));
            return;
        }
        Rot3 M{};
        if (form == 2) {
            // With no moment text in the line, the moment matrix is computed from the rotation and
            // the time inversion.
            M = Moment_Of(R, theta);
        } else {
            std::string mt = mom;
            // Moments in mx letters are brought to u,v,w, upper case included: "mx,-my,mz" becomes
            // "u,-v,w".
            if (!uflag) {
                for (char& ch : mt) {
                    if (ch == 'm' || ch == 'M') ch = ' ';
                    else if (ch == 'x' || ch == 'X') ch = 'u';
                    else if (ch == 'y' || ch == 'Y') ch = 'v';
                    else if (ch == 'z' || ch == 'Z') ch = 'w';
                }
                mt = Tessera::trim(TSML_Text_Tools::Remove_Blanks(mt));
            }
            int dummy = 0;
            // The reader is given a phase after the three components; the value it returns for it
            // is not used.
            TSML_Symmetry::Xyz_to_Magnetic_Op(mt + ",0.0", M, dummy);
            if (TSML_Symmetry::Err_Symmetry.Err_Flag) {
                Err_Mag_Structures.set(" Error in Shubnikov operator: " + Tessera::trim(raw));
                return;
            }
        }
        G.ops[n] = {R, t};
        // The stored time inversion is worked out from the two matrices in every form, so it
        // agrees with the moment matrix.
        const int th = TSML_Symmetry::Magnetic_Time_Inversion(R, M);
        G.mag_ops[n] = {M, static_cast<float>(th)};
        G.op_texts[n] = pos;
        Set_Op_Texts(G, static_cast<std::size_t>(n), mx_letters);
        // Set again after Set_Op_Texts, so the position text stays as the file spells it.
        G.op_texts[n] = pos;
        ++n;
    }
    G.mxyz_notation = mx_letters;
    if (n < nsym) {
        Err_Mag_Structures.set(" Fewer operator lines than announced: " + std::to_string(n) + " of " + std::to_string(nsym));
        return;
    }
    // The identity goes first.
    int id = -1;
    // The phase must be positive as well, so a time inversion with unit rotation and no
    // translation is not taken for the identity.
    for (int i = 0; i < nsym && id < 0; ++i)
        if (G.ops[i].Rotation == Identity_Rotation && Abs_Sum(G.ops[i].Translation) < 1.0E-4f &&
            G.mag_ops[i].phase > 0.0f)
            id = i;
    if (id < 0) {
        Err_Mag_Structures.set(" The identity operator is not provided in the PCR file");
        return;
    }
    if (id > 0) {
        // Moves the identity to the front and the operators before it one place back, their order
        // kept: A, B, E becomes E, A, B. All four arrays must turn together, as one index
        // describes one operator.
        std::rotate(G.ops.begin(), G.ops.begin() + id, G.ops.begin() + id + 1);
        std::rotate(G.mag_ops.begin(), G.mag_ops.begin() + id, G.mag_ops.begin() + id + 1);
        std::rotate(G.op_texts.begin(), G.op_texts.begin() + id, G.op_texts.begin() + id + 1);
        std::rotate(G.mag_op_texts.begin(), G.mag_op_texts.begin() + id, G.mag_op_texts.begin() + id + 1);
    }
    // Completion.
    std::size_t k = static_cast<std::size_t>(nsym);
    // Writes at k an operator derived from operator w. Inversion negates the rotation but not the
    // moment matrix, because a moment is an axial vector. An anti-translation leaves the rotation
    // alone and negates both moment matrix and phase. With invert set, shift is ignored.
    auto add = [&](std::size_t w, const Vec3f& shift, bool invert, bool anti) {
        const auto& t = G.ops[w].Translation;
        const Rot3 R = invert ? Negated(G.ops[w].Rotation) : G.ops[w].Rotation;
        const Vec3f tt = invert ? Fold({-t[0], -t[1], -t[2]}) : Fold({t[0] + shift[0], t[1] + shift[1], t[2] + shift[2]});
        G.ops[k] = {R, tt};
        G.mag_ops[k] = anti ? Mag_Oper_Type{Negated(G.mag_ops[w].moment_rot), -G.mag_ops[w].phase} : G.mag_ops[w];
        G.op_texts[k] = TSML_Symmetry::Op_to_Xyz(R, tt);
        G.mag_op_texts[k] =
            Xyz_To_Moment_Text(TSML_Symmetry::Op_to_Xyz(G.mag_ops[k].moment_rot, Vec3f{}), G.mxyz_notation);
        ++k;
    };
    if (flag == 2)
        for (int i = 0; i < nsym; ++i) add(static_cast<std::size_t>(i), {}, true, false);
    // Fixed before the translations are applied, so they act on the base block and not on each
    // other's copies. With 4 operators and flag 2 the base is 8; one centring fills 8 to 15 and
    // two anti-centrings 16 to 31, which is the multiplicity of 32.
    const std::size_t base = k;
    // Starts at 1, as vector 0 is the zero translation and would repeat the base block.
    for (int l = 1; l < G.num_centring; ++l)
        for (std::size_t w = 0; w < base; ++w) add(w, G.centring_vectors[l], false, false);
    for (int a = 0; a < G.num_anticentring; ++a)
        for (std::size_t w = 0; w < base; ++w) add(w, G.anticentring_vectors[a], false, true);
}

} // namespace

// Limits the range to lines that exist, settles the mode and hands the lines to its reader. A mode
// that is none of the three leaves Group released and sets no error.
void Msg_From_Pcr_Lines(std::span<const std::string> Lines, int First_Line, int Last_Line, Magnetic_Space_Group_Type& Group,
                        std::string_view Mode, std::optional<std::string_view> Moment_Notation, std::ostream* out,
                        int* Failed_Line) {
    Last_Read = 0;
    // The destructor fills Failed_Line on every way out, early returns included, after the error
    // state has its final value. Without an error it reports 0.
    struct Report_Line {
        int* to;
        ~Report_Line() {
            if (to) *to = Err_Mag_Structures.Err_Flag ? Last_Read : 0;
        }
    } report{Failed_Line};
    Release_Magnetic_Space_Group(Group);
    const int n = static_cast<int>(Lines.size());
    const int first = std::max(1, First_Line), last = std::min(n, Last_Line);
    if (first > last) {
        Err_Mag_Structures.set(" The Magnetic Space Group symbol is not provided in the PCR file! ");
        return;
    }
    std::string mode = TSML_Text_Tools::Lower_Case(Tessera::trim(Tessera::fixed(Mode, 8)));
    // A "transform from standard:" line, in any mixture of cases, switches to the data-base reader
    // whatever mode was asked for.
    if (mode != "database")
        for (int i = first; i <= last; ++i)
            if (Has(TSML_Text_Tools::Lower_Case(Work_Line(Lines, i)), "transform from standard:")) mode = "database";
    if (mode == "pcr") {
        // Only the presence of Moment_Notation matters; its text is not looked at.
        Operators_Mode(Lines, first, last, Group, Moment_Notation.has_value());
    } else if (mode == "tsl") {
        if (out)
            *out << " => TSL file not yet implemented!\n";
        else
            TSML_Messages::Write_Plain_Text(" => TSL file not yet implemented!");
    } else if (mode == "database") {
        Database_Mode(Lines, first, last, Group);
    }
}

} // namespace TSML_Mag_Structures
