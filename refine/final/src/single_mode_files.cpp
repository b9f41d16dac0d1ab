// The structures of single symmetry modes or of single irreducible representations of a mode phase:
// listed on the listing (and the global amplitudes on the summary) and written, as the output flags
// ask, as viewer files of the displaced structure or of the reference structure with arrows along the
// displacements. The mode writer of the final structure calls it with the phase's mode data.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/output_file.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using V3 = std::array<float, 3>;

std::string value_text(float v) {
    std::string t(40, ' ');
    TSML_Text_Tools::Value_Sigma_Text(v, 0.0f, t);
    return Tessera::trim(t);
}

// Text placed at a 1-based column, or one blank after the text before it when that reaches the column.
void place(std::string& line, std::size_t column, const std::string& text) {
    // Trailing blanks are dropped before measuring, so padding left by an earlier format does not
    // push the text along. With "Atom Fe1" (8 characters) and column 13, four blanks are added and
    // the text starts exactly at column 13. A line that already has 12 or more characters gets one
    // blank instead, so neighbouring fields never run together, at the cost of the alignment.
    const std::string l = Rtrim_Text(line);
    if (l.size() >= column - 1) line = l + " " + text;
    else line = l + std::string(column - 1 - l.size(), ' ') + text;
}

// "MSYM " + the moment form of an operator symbol: signs and letters kept, translations dropped.
std::string msym_text(std::string_view symbol) {
    // At most the first 40 characters of the symbol are read. As an example, "-x+1/2,-y,z+1/2"
    // ends as "MSYM -u,-v,w, 0.0".
    std::string t(symbol.substr(0, std::min<std::size_t>(40, symbol.size())));
    for (char& c : t) {
        if (c == '+' || c == '/' || (c >= '1' && c <= '9')) c = ' ';
        else if (c == 'x') c = 'u';
        else if (c == 'y') c = 'v';
        else if (c == 'z') c = 'w';
    }
    // The blanks left by the translation have to go before the "-," test, because a minus sign
    // that belonged to a translation only then stands next to the comma: "x-1/2,y,z" becomes
    // "u-,v,w" here and "u,v,w" after the loop.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '-' && t[i + 1] == ',') t[i] = ' ';
    while (!t.empty() && t.back() == '-') t.pop_back(); // a trailing "-" is dropped as the "-," rule does
    // The loop above replaced the stray minus signs by blanks, which this second pass removes.
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return "MSYM " + t + ", 0.0";
}

// The symmetry, cell and lattice lines shared by the files of one phase, built once by cards().
// The entries of symm and msym belong together by index, and msym2 has matching entries only when
// Jbt is -6, so code that reads msym2 must test for that first.
struct Cards {
    std::vector<std::string> symm, msym, msym2;
    std::vector<std::string> header; // the symmetry lines of a file's head
    std::string cell;
    std::string lattice;
};

// Builds the lines in one of two ways. A phase with Jbt -6 lists its operators one by one in the
// file head and gets two MSYM lines for each; any other phase names its space group in the head
// and keeps the operators only for the arrow block.
Cards cards(const Engine_State& st, int ph) {
    const auto& Ph = st.Ph;
    Cards c;
    const auto& m = Ph.Phase_Metrics(ph);
    c.cell = Tessera::format("(A,3F11.5,3F11.4)", {"CELL ", m.Lengths[0], m.Lengths[1], m.Lengths[2], m.Angles[0],
                                                   m.Angles[1], m.Angles[2]});
    if (Ph.Jbt(ph) == -6) {
        const auto& g = Ph.Msg_Phase(ph);
        c.header.push_back("! Symmetry operators of the Shubnikov Group " + Tessera::trim(g.bns_symbol.text));
        // The shorter of the two operator lists sets the count, which keeps symm, msym and msym2
        // the same length for the index loop in arrow_block.
        const std::size_t n = std::min(g.op_texts.size(), g.mag_op_texts.size());
        for (std::size_t s = 0; s < n; ++s) {
            const std::string op = Tessera::trim(g.op_texts[s].text);
            c.header.push_back("SYMM  " + op);
            c.symm.push_back("SYMM " + op);
            c.msym.push_back(msym_text(op));
            c.msym2.push_back("MSYM " + Tessera::trim(g.mag_op_texts[s].text) + ", 0.0");
        }
        c.header.push_back("!");
        c.lattice = "LATTICE  P";
        return c;
    }
    c.header.push_back("SPACEG " + Tessera::format("(A20)", {std::string(Ph.Phase_SpG(ph).text)}));
    const auto& g = Ph.Phase_SpaceGroup(ph);
    const int prod = g.Centric_Code * g.Reduced_Op_Count;
    // A product of zero means a Centric_Code of 0, which is counted double like a code of 2. With
    // 4 reduced operators, codes 0, 1 and 2 give 8, 4 and 8. The number of stored texts caps the
    // result, so the loop cannot read past the list.
    const int n = std::min<int>(prod == 0 ? 2 * g.Reduced_Op_Count : prod, int(g.Op_Texts.size()));
    for (int s = 0; s < n; ++s) {
        const std::string op = Tessera::trim(g.Op_Texts[std::size_t(s)].text);
        c.symm.push_back("SYMM " + op);
        c.msym.push_back(msym_text(op));
    }
    const std::string spg = Ph.Phase_SpG(ph).text;
    // The lattice letter is the first character of the space group symbol, with P standing in when
    // the symbol is empty.
    c.lattice = std::string("LATTICE ") + (spg.empty() ? 'P' : spg[0]);
    return c;
}

// The part of the viewer text after "#" up to BOND, CONN or POLY, colour names as their values.
std::string viewer_rest(std::string_view text) {
    std::string t(text);
    const std::string up = Upper_Text(t);
    const auto h = up.find('#');
    // A text without "#" is taken from its start. The search runs on the upper-case copy while the
    // cut is made in the original, so the user's own letter case is kept.
    std::size_t from = h == std::string::npos ? 0 : h + 1, to = t.size();
    for (const char* k : {"BOND", "CONN", "POLY"})
        if (const auto p = up.find(k, from); p != std::string::npos) {
            to = p;
            break;
        }
    // When "#" is the last character, or the keyword follows it directly, from and to are equal
    // and the result is empty.
    std::string r = to > from ? t.substr(from, to - from) : std::string();
    if (Upper_Text(r).find("COLOR") != std::string::npos)
        if (const auto m = Find_Viewer_Colour(Upper_Text(r))) r = r.substr(0, m->position) + m->value;
    return Tessera::trim(r);
}

// One entry per atom of the phase in each list, in the order of the phase's atoms, so arrows[j -
// 1] belongs to atom j. The file lines carry the viewer text, the listing lines the displacement
// and its length.
struct Atom_Rows {
    std::vector<std::string> file, listing;
    std::vector<V3> arrows;
};

// Species_Symbol is applied only for N_t 1 and 3, the same two values that arrow_block treats as
// carrying a moment; other atoms show their type text unchanged.
std::string atom_symbol(const Engine_State& st, int a) {
    const int nt = st.At.N_t(a);
    return nt == 1 || nt == 3 ? Species_Symbol(st.At.Atom_Typ(a).text, 1) : std::string(st.At.Atom_Typ(a).text);
}

// The atom lines of one structure: P = r + the sum over the records that count.
template <class Counts>
Atom_Rows atom_rows(const Engine_State& st, int ph, int offset, const Mode_Structure_Input& in, bool show_reference,
                    Counts counts) {
    // The callable counts returns the amplitude to apply to a mode vector, and 0 for one that is
    // to be left out. This lets the same loop serve a single mode and a whole representation.
    Atom_Rows out;
    const auto& cell = st.Ph.Phase_Metrics(ph);
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = offset + j;
        const V3 r{st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y), st.At.Atom_Par(a, Atom::Z)};
        V3 P = r;
        const std::string label = Rtrim_Text(st.At.Atom_Label(a).text);
        for (const auto& v : in.vectors) {
            // Vectors are tied to atoms by label, not by index, so a vector applies to every atom
            // of the phase with that label, and several vectors for one atom add up.
            if (Rtrim_Text(v.Atm.text) != label) continue;
            const float A = counts(v);
            // Each component moves by amplitude times vector times coefficient: 0.5 with 0.1 and
            // 2.0 shifts the coordinate by 0.1.
            for (int c = 0; c < 3; ++c) P[std::size_t(c)] += A * v.V[std::size_t(c)] * v.Coeff;
        }
        std::string line = "Atom " + Tessera::format("(A6)", {std::string(st.At.Atom_Label(a).text)}) + " ";
        place(line, 13, atom_symbol(st, a));
        // The flag changes only the coordinates that are printed. The displacement below is taken
        // from P and r in both cases, so the arrows and distances do not depend on it.
        const V3& shown = show_reference ? r : P;
        place(line, 17, value_text(shown[0]));
        place(line, 29, value_text(shown[1]));
        place(line, 41, value_text(shown[2]));
        // The file line has to be stored before the displacement columns are added, because the
        // same string goes on to become the listing line.
        out.file.push_back(Rtrim_Text(line + "  " + viewer_rest(st.At.Atom_Text(a).text)));
        const V3 d{P[0] - r[0], P[1] - r[1], P[2] - r[2]};
        double D2 = 0.0;
        // The shifts are fractions of the cell edges, so the squared length is the quadratic form
        // with cell.GD, which also holds for oblique axes. It is summed in double, and a tiny
        // negative result from rounding is raised to zero before the root.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) D2 += double(d[std::size_t(i)]) * cell.GD[std::size_t(i)][std::size_t(k)] * d[std::size_t(k)];
        place(line, 52, Tessera::format("(3F10.5,F12.5)", {d[0], d[1], d[2], float(std::sqrt(std::max(D2, 0.0)))}));
        out.listing.push_back(Rtrim_Text(line));
        // Multiplying by the cell edges turns the fractions into lengths along each axis, so
        // arrows along axes of different length can be compared. The common factor 10 has no
        // effect on the drawn size, since arrow_block divides by the largest component, but it
        // gives small shifts more digits in the F10.5 fields.
        out.arrows.push_back({10.0f * cell.Lengths[0] * d[0], 10.0f * cell.Lengths[1] * d[1], 10.0f * cell.Lengths[2] * d[2]});
    }
    return out;
}

// Appends the block that draws the displacements as arrows on the reference atoms. It expects rows
// from atom_rows for the same phase and offset, because arrows are looked up by atom number.
void arrow_block(const Engine_State& st, int ph, int offset, const Mode_Structure_Input& in, const Cards& c,
                 const Atom_Rows& rows, std::vector<std::string>& L) {
    float M = 0.0f;
    for (const auto& v : rows.arrows)
        for (float x : v) M = std::max(M, std::abs(x));
    // The largest component of all arrows is drawn as 1.2, so with M = 0.6 the scale is 2. If
    // nothing moves, M is 0 and the scale of 1 avoids a division by zero.
    const float scale = M > 0.0f ? 1.2f / M : 1.0f;
    float Mm = 0.0f;
    for (const auto& v : in.moments)
        for (float x : v) Mm = std::max(Mm, std::abs(x));
    L.push_back("arrow_disp");
    L.push_back("{");
    L.push_back(c.lattice);
    L.push_back("K   0.0   0.0   0.0");
    for (std::size_t s = 0; s < c.symm.size(); ++s) {
        L.push_back(c.symm[s]);
        L.push_back(c.msym[s]);
        // A Jbt of -6 gives each operator a second MSYM line, which is matched by a second SKP
        // line for each atom further down; the two must be kept in step.
        if (st.Ph.Jbt(ph) == -6) L.push_back(c.msym2[s]);
    }
    const std::string tail = "  0.00000  0.00000  0.00000    0.00000";
    // Moments are handed out in sequence and not by atom number, so in.moments must follow the
    // order of the phase's atoms with N_t 1 or 3.
    std::size_t magnetic = 0;
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const int a = offset + j;
        const int nt = st.At.N_t(a);
        std::string line = "MATOM " + Tessera::format("(A6)", {std::string(st.At.Atom_Label(a).text)}) + " " +
                           Tessera::format("(A4)", {atom_symbol(st, a)});
        place(
            line, 18,
            Tessera::trim(Tessera::format("(3F10.5)", {st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y),
                                                       st.At.Atom_Par(a, Atom::Z)})));
        L.push_back(Rtrim_Text(line) + Tessera::format("(A,F8.4)", {"   Scale ", scale}));
        const V3& w = rows.arrows[std::size_t(j - 1)];
        L.push_back(Tessera::format("(A,3F10.5,A)", {"SKP    1   1     ", w[0], w[1], w[2], tail}));
        if (st.Ph.Jbt(ph) != -6) continue;
        if ((nt == 1 || nt == 3) && magnetic < in.moments.size()) {
            const V3& m = in.moments[magnetic++];
            // The moments are scaled so that the largest component becomes 1: with Mm = 4, a
            // component of 2 is written as 0.5.
            const float f = Mm > 0.0f ? 1.0f / Mm : 0.0f;
            L.push_back(Tessera::format("(A,3F10.5,A)", {"SKP    1   2     ", m[0] * f, m[1] * f, m[2] * f, tail}));
        } else {
            // An atom without a moment, or one for which the list has run out, still gets a zero
            // line so that each atom has both SKP entries.
            L.push_back("SKP    1   2        0.00000   0.00000   0.00000  0.00000  0.00000  0.00000    0.00000");
        }
    }
    L.push_back("}");
}

// Writes as separate lines the connection part that viewer_rest cuts off the atom lines. The text
// is taken from the keyword to its end and in its original letter case.
void bond_lines(const Engine_State& st, int ph, int offset, std::vector<std::string>& L) {
    for (int j = 1; j <= st.Ph.Nat(ph); ++j) {
        const std::string text = st.At.Atom_Text(offset + j).text;
        if (Rtrim_Text(text).empty()) continue;
        const std::string up = Upper_Text(text);
        for (const char* k : {"BOND", "CONN", "POLY"})
            if (const auto p = up.find(k); p != std::string::npos) L.push_back(Rtrim_Text(text.substr(p)));
    }
}

// Failures are reported as messages and do not stop the caller, which goes on to the next mode or
// representation.
void write_file(Engine_State& st, const std::string& name, const std::vector<std::string>& L) {
    int unit = -1;
    TSML_Text_Tools::Get_Free_Unit(unit);
    if (unit <= 0 || Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) != 0) {
        Write_Message_Line(st.Msg, " => Error opening file: " + name);
        return;
    }
    bool ok = true;
    // The write stands before "&& ok", so each line is still attempted after a failure, and one
    // failed record keeps ok false to the end.
    for (const auto& l : L) ok = Tessera::write_record(unit, l) == 0 && ok;
    // The close is the left operand and so runs whatever happened to the writes; a failure that
    // shows up only on closing is reported too.
    if (Tessera::close_unit(unit) != 0 || !ok) Write_Message_Line(st.Msg, " => " + Tessera::write_error_message(name, Tessera::write_failure_reason(name)));
}

const char* const Column_Header =
    "                         X           Y           Z           dx         dy        dz       Dist(A)";
const char* const Box_Line = "box -0.29 1.29  -0.31 1.31 -0.25 1.25";

// The order is title, symmetry, cell, box; the callers append the atoms, the bonds and then the
// arrow block.
std::vector<std::string> file_head(const std::string& title, const Cards& c) {
    std::vector<std::string> L{title};
    L.insert(L.end(), c.header.begin(), c.header.end());
    L.push_back(c.cell);
    L.push_back(Box_Line);
    return L;
}

} // namespace

void Write_Single_Mode_Structures(Engine_State& st, int ph, int offset, const Mode_Structure_Input& in) {
    // The test for empty flags also protects the read of flags[0] below.
    if (st.Ph.Nat(ph) < 1 || in.flags.empty()) return;
    const int out = Run_Unit::Listing, sum = Run_Unit::Summary;
    const Cards c = cards(st, ph);
    const int nmodes = int(in.amplitudes.size());
    // Mode numbers count from 1. A number outside the list gives amplitude 0, so its vectors move
    // nothing.
    const auto amp = [&](int m) { return m >= 1 && m <= nmodes ? in.amplitudes[std::size_t(m - 1)] : 0.0f; };
    const auto label = [&](int m) {
        return m >= 1 && m <= int(in.labels.size()) ? Tessera::trim(in.labels[std::size_t(m - 1)]) : std::string();
    };
    const auto flag = [&](int m) { return m >= 1 && m <= int(in.flags.size()) ? in.flags[std::size_t(m - 1)] : 0; };
    // The first flag chooses the form of the output for the whole phase: -1 to 1 gives one
    // structure per mode, -2 or 2 one per representation, and any other value writes nothing.
    const int f1 = in.flags[0];
    if (f1 >= -1 && f1 <= 1) {
        for (int k = 1; k <= nmodes; ++k) {
            // Within the per-mode form each mode has its own flag: 1 writes the reference
            // structure with arrows, other values from 0 up the displaced structure, and a
            // negative one the listing only. A mode beyond the end of the flags counts as 0 and so
            // gets a file.
            const int fk = flag(k);
            const Atom_Rows rows = atom_rows(st, ph, offset, in, fk == 1,
                                             [&](const Mode_Vector_Type& v) { return v.Nm == k ? amp(k) : 0.0f; });
            Put_Lines(out, "(/,A,I3,A,F10.5)", {" => Structure corresponding to the single mode #", k,
                                                " with amplitude " + label(k) + " :", amp(k)});
            Put_Line(out, Column_Header);
            for (const auto& l : rows.listing) Put_Lines(out, "(5X,A)", {l});
            Put_Line(out, "");
            if (fk < 0) continue;
            auto L = file_head(Tessera::format("(A,I3,A,F10.5)", {"!Title: Structure corresponding to the single mode #", k,
                                                                  " with amplitude " + label(k) + " :", amp(k)}),
                               c);
            L.insert(L.end(), rows.file.begin(), rows.file.end());
            bond_lines(st, ph, offset, L);
            if (fk == 1) arrow_block(st, ph, offset, in, c, rows, L);
            write_file(st, in.base + "_mode_" + std::to_string(k) + ".prx", L);
        }
        return;
    }
    if (std::abs(f1) != 2) return;
    // The distinct representation names, in the order in which the vectors first mention them.
    std::vector<std::string> irreps;
    for (const auto& v : in.vectors) {
        const std::string r = Rtrim_Text(v.Irrep.text);
        if (std::find(irreps.begin(), irreps.end(), r) == irreps.end()) irreps.push_back(r);
    }
    for (const auto& R : irreps) {
        std::vector<int> modes;
        // A mode has a vector for each atom it moves, so its number is collected once only;
        // otherwise its amplitude would enter the global sum several times.
        for (const auto& v : in.vectors)
            if (Rtrim_Text(v.Irrep.text) == R && std::find(modes.begin(), modes.end(), v.Nm) == modes.end())
                modes.push_back(v.Nm);
        double g2 = 0.0, s2 = 0.0;
        for (int m : modes) {
            // A mode without a stored sigma counts as exact.
            const double A = amp(m), s = m >= 1 && m <= int(in.sigmas.size()) ? in.sigmas[std::size_t(m - 1)] : 0.0f;
            g2 += A * A;
            s2 += (A * s) * (A * s);
        }
        // The global amplitude is the root of the summed squares, with its sigma propagated from
        // the single ones. Amplitudes 3 and 4 with sigmas 0.1 and 0.2 give G = 5 and sG =
        // sqrt(0.09 + 0.64) / 5 = 0.171. A vanishing G gets sigma 0 instead of a division by
        // almost zero.
        const double G = std::sqrt(g2), sG = G > 1.0e-6 ? std::sqrt(s2) / G : 0.0;
        const Atom_Rows rows = atom_rows(st, ph, offset, in, f1 == 2, [&](const Mode_Vector_Type& v) {
            return Rtrim_Text(v.Irrep.text) == R ? amp(v.Nm) : 0.0f;
        });
        Put_Line(out, "");
        Put_Line(out, " => Structure corresponding to the single Irreducible representation:" + R);
        Put_Line(out, Column_Header);
        for (const auto& l : rows.listing) Put_Lines(out, "(5X,A)", {l});
        std::string gt(40, ' ');
        TSML_Text_Tools::Value_Sigma_Text(float(G), float(sG), gt);
        const std::string global = "   => Global Amplitude of Representation " + R + " : " + Tessera::trim(gt);
        Put_Line(out, "");
        Put_Line(out, global);
        Put_Line(sum, global);
        // Both signs of the flag write a file here: 2 gives the reference structure with arrows,
        // -2 the displaced structure without them.
        auto L = file_head("!Title: Structure corresponding to the single Irreducible representation:" + R, c);
        L.insert(L.end(), rows.file.begin(), rows.file.end());
        bond_lines(st, ph, offset, L);
        if (f1 == 2) arrow_block(st, ph, offset, in, c, rows, L);
        write_file(st, in.base + "_Irrep_" + R + ".prx", L);
        Put_Line(out, "");
    }
    // One blank line closes the list of global amplitudes on the summary, after all
    // representations.
    Put_Line(sum, "");
}

} // namespace refine
