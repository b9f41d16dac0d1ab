// The viewer structure file (.prx) of a phase: its cell, its atoms at their current positions and the
// display instructions the user typed into the control file (view and background in the phase name,
// cell display and box after the cell, colour, bonds, connections and polyhedra after each atom), as
// the cards the structure viewer reads. The caller opens and closes the unit; the magnetic block of the
// magnetic phases is written after these cards by its own writer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Components run from 0 to 1. The table holds only three, and Find_Viewer_Colour appends a fixed
// fourth value of 1.0 when it formats a match.
struct Colour {
    std::string_view name;
    float r, g, b;
};
// Searched from the last entry down, so DEEPPINK, SEAGREEN and DARKGREEN come before PINK and GREEN.
constexpr std::array<Colour, 19> Colours{{{"BLACK", 0.00f, 0.00f, 0.00f},     {"WHITE", 1.00f, 1.00f, 1.00f},
                                          {"YELLOW", 1.00f, 1.00f, 0.00f},    {"RED", 1.00f, 0.00f, 0.00f},
                                          {"GREEN", 0.00f, 1.00f, 0.00f},     {"BLUE", 0.00f, 0.00f, 1.00f},
                                          {"GREY", 0.50f, 0.50f, 0.50f},      {"VIOLET", 0.90f, 0.50f, 0.90f},
                                          {"CYAN", 0.00f, 1.00f, 1.00f},      {"BROWN", 0.54f, 0.27f, 0.07f},
                                          {"DARKGREEN", 0.00f, 0.39f, 0.00f}, {"SEAGREEN", 0.18f, 0.54f, 0.34f},
                                          {"ORANGE", 1.00f, 0.64f, 0.00f},    {"SALMON", 0.97f, 0.50f, 0.44f},
                                          {"PINK", 1.00f, 0.75f, 0.79f},      {"DEEPPINK", 1.00f, 0.08f, 0.57f},
                                          {"MAGENTA", 1.00f, 0.00f, 1.00f},   {"PURPLE", 0.63f, 0.12f, 0.94f},
                                          {"GOLD", 1.00f, 0.84f, 0.00f}}};

// Blank-padded to n characters (cut when longer).
std::string Padded(std::string_view s, std::size_t n) {
    std::string t(s.substr(0, std::min(n, s.size())));
    t.resize(n, ' ');
    return t;
}

// 1-based position of key in s, 0 when absent.
std::size_t Pos(std::string_view s, std::string_view key) {
    // Counting from 1 leaves 0 free to mean absent, so a caller subtracts 1 to index the key
    // itself. Used unchanged, the result indexes the character after a one-character key such as
    // #.
    const auto p = s.find(key);
    return p == std::string_view::npos ? 0 : p + 1;
}

} // namespace

// The result holds the 1-based table entry, the 0-based offset of the name in the text and the
// four numbers as text; ORANGE gives " 1.00 0.64 0.00 1.00". Names are compared in upper case. A
// match begins on a letter, so the offset lies inside the caller's unpadded text and can be used
// to cut it.
std::optional<Viewer_Colour_Match> Find_Viewer_Colour(std::string_view text) {
    // A name is looked for as its 9-character padded field: it matches only when enough blanks follow.
    const std::string t = Padded(text, std::max<std::size_t>(text.size(), 132));
    // The 19 repeats the size of Colours and must change with it, or entries added at the end are
    // never tried. Table order decides between several names in one text, not their place in it.
    for (int e = 19; e >= 1; --e) {
        const auto& c = Colours[std::size_t(e - 1)];
        const auto p = t.find(Padded(c.name, 9));
        if (p != std::string::npos) {
            Viewer_Colour_Match m;
            m.entry = e;
            m.position = p;
            m.value = Tessera::format("(4F5.2)", {c.r, c.g, c.b, 1.0f});
            return m;
        }
    }
    return std::nullopt;
}

// Finds the earlier phase whose name carries the MAGPH keyword with this phase's number, or 0.
// Only phases before ph are searched, because their files are the ones already opened when ph is
// reached.
int Viewer_Host_Phase(const Engine_State& st, int ph) {
    std::string key = "MAGPH" + std::to_string(ph);
    // The blank ends a one-digit number, so that the key for phase 1 does not match MAGPH12.
    if (ph < 10) key += ' ';
    for (int k = 1; k < ph; ++k)
        if (Upper_Text(st.Ph.Phase_Name(k).text).find(key) != std::string::npos) return k;
    return 0;
}

// Phase ph writes to unit 130 + ph, unless it is a magnetic phase whose host phase has a connected
// unit; its block then goes into the host's file. The mode passed on is 0 for an ordinary phase,
// -10 for type 10, -1 for a magnetic phase with its own file and the host's number for an appended
// one.
void Write_Cycle_Viewer_Files(Engine_State& st) {
    const std::string code = Rtrim_Text(Job_Code(st.Pat).text);
    int offset = 0;
    std::vector<int> opened;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        const int j = std::abs(st.Ph.Jbt(ph));
        int unit = 130 + ph, mode = j == 10 ? -10 : 0;
        bool own = true;
        if (j == 1 || j == 5) {
            mode = -1;
            // A host without a connected unit, for example because its file failed to open, cannot
            // take the block, so the phase falls back to its own file with mode -1.
            if (const int k = Viewer_Host_Phase(st, ph); k > 0 && Tessera::unit_connected(130 + k)) {
                unit = 130 + k;
                mode = k;
                own = false;
            }
        }
        if (own) {
            Tessera::close_unit(unit);
            if (Tessera::open_unit(unit, code + std::to_string(ph) + ".prx", Tessera::Unit_Action::Write) != 0) {
                Write_Message_Line(st.Msg, " => Error opening file: " + code + std::to_string(ph) + ".prx");
                // The atoms of all phases lie in one list, so a skipped phase must still advance
                // the offset or the later phases would read the wrong atoms.
                offset += st.Ph.Nat(ph);
                continue;
            }
            opened.push_back(unit);
        }
        Write_Viewer_Structure_File(st, ph, offset, unit, mode);
        offset += st.Ph.Nat(ph);
    }
    // Closing waits until the last phase because any later magnetic phase may still append to an
    // earlier file. Appended phases are not in the list, so each unit is closed once.
    for (int u : opened) Tessera::close_unit(u);
}

// The mode selects the cards: a positive one writes the magnetic block alone, -1 the cell cards
// and that block without the atom cards below, 0 the cell and atoms, and -10 the cell, atoms and
// block. The offset is the number of atoms in the preceding phases.
void Write_Viewer_Structure_File(Engine_State& st, int ph, int offset, int unit, int mode) {
    using Tessera::fmt_F;
    // The magnetic block of a phase appended to an earlier phase's file.
    if (mode > 0) {
        Write_Viewer_Magnetic_Block(st, ph, offset, unit, mode);
        return;
    }
    const auto& Ph = st.Ph;
    const std::string name = Ph.Phase_Name(ph).text;
    const std::string upper = Upper_Text(Text_Range(name, 0, 132));

    // 1. View and background texts from the phase name; the last view keyword found wins.
    std::string view, bkg;
    // SVIEW contains VIEW, so both are found in such a name; SVIEW has to be tried later or the
    // card would lose its first letter. The search uses the upper-case copy, while the card keeps
    // the typed case.
    for (std::string_view kw : {"ROTAX", "VIEW", "SVIEW", "ROTXYZ"})
        if (const auto p = upper.find(kw); p != std::string::npos) view = Text_Range(name, p, p + 132);
    if (!Rtrim_Text(view).empty()) {
        // The background text is cut out of the view text because it becomes a card of its own.
        if (const auto q = view.find("BKG"); q != std::string::npos) {
            bkg = view.substr(q + 3);
            view.erase(q);
        }
    } else if (const auto q = upper.find("BKG"); q != std::string::npos) {
        bkg = upper.substr(q + 3);
    }

    const std::string spg = Ph.Phase_SpG(ph).text;
    const char lattice = spg.empty() ? 'P' : spg[0];
    Put_Line(unit, "!   FILE for Prismel: generated automatically by Corvalin ");
    if (mode == -10) {
        Put_Line(unit, "!Title: " + Rtrim_Text(name));
        switch (Ph.Isy(ph)) {
        case -1: {
            const int n = std::min<int>(Ph.N_Symm_Text(ph), Ph.Symm_Text.extent(2));
            for (int i = 1; i <= n; ++i) {
                const auto& s = Ph.Symm_Text(ph, i).text;
                if (s.find("MSYM") != std::string::npos) continue;
                // Drops the leading keyword and then all blanks, so "SYMM x, y+1/2, z" becomes
                // "x,y+1/2,z". The bound on the start index turns a blank line into an empty
                // string, where substr would otherwise throw.
                std::string t = s.substr(std::min(s.find_first_not_of(" "), s.size()));
                const auto b = t.find(' ');
                t = b == std::string::npos ? std::string() : t.substr(b);
                t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
                Put_Line(unit, "GENR " + t);
            }
            if (Ph.Cen(ph) == 2) Put_Line(unit, "GENR -x,-y,-z");
            // The typed operators are completed by the lattice translations. F needs only two,
            // since their sum gives 0,1/2,1/2.
            switch (lattice) {
            case 'A': Put_Line(unit, "GENR x,y+1/2,z+1/2"); break;
            case 'B': Put_Line(unit, "GENR x+1/2,y,z+1/2"); break;
            case 'C': Put_Line(unit, "GENR x+1/2,y+1/2,z"); break;
            case 'I': Put_Line(unit, "GENR x+1/2,y+1/2,z+1/2"); break;
            case 'R':
                Put_Line(unit, "GENR x+2/3,y+1/3,z+1/3");
                Put_Line(unit, "GENR x+1/3 ,y+2/3,z+2/3");
                break;
            case 'F':
                Put_Line(unit, "GENR x+1/2,y+1/2,z");
                Put_Line(unit, "GENR x+1/2,y,z+1/2");
                break;
            default: break;
            }
            break;
        }
        case 2: {
            Put_Line(unit, "!Symmetry Operators of the Shubnikov Group: " + Rtrim_Text(Ph.Msg_Phase(ph).bns_symbol.text));
            const auto& g = Ph.Phase_SpaceGroup(ph);
            const int n = std::min<int>(g.Multiplicity, int(g.Op_Texts.size()));
            for (int i = 0; i < n; ++i) Put_Line(unit, "SYMM  " + Rtrim_Text(g.Op_Texts[std::size_t(i)].text));
            break;
        }
        default: Put_Line(unit, "SPACEG " + spg); break;
        }
    } else {
        Put_Line(unit, "!Title: " + name);
        // A magnetic phase with its own file and no inversion centre keeps only its lattice
        // translations: a symbol starting with C gives "SPACEG C 1".
        if (mode == 0 || Ph.Cen(ph) == 2)
            Put_Line(unit, "SPACEG " + spg);
        else
            Put_Line(unit, std::string("SPACEG ") + lattice + " 1");
    }

    // 4. Cell and box from the text after the cell values.
    const std::string info = Padded(Ph.Cell_Info(ph).text, 80);
    const std::string info_up = Upper_Text(info);
    const std::size_t b = Pos(info_up, "BOX"), h = Pos(info_up, "#");
    std::string display;
    // The display text runs from after # to before BOX, or from the start when there is no #. For
    // "# DISPLAY SINGLE BOX" h is 1 and b is 18, which takes 16 characters from index 1. The test
    // b - 1 > h keeps the unsigned length from wrapping when # comes after BOX.
    if (b == 0)
        display = h == 0 ? std::string(" DISPLAY MULTIPLE") : info.substr(h);
    else
        display = b - 1 > h ? info.substr(h, b - 1 - h) : std::string();
    const auto& cell = Ph.Phase_Metrics(ph);
    std::string line = "CELL ";
    line.reserve(160);
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Lengths[std::size_t(i)], 12, 6);
    for (int i = 0; i < 3; ++i) line += fmt_F(cell.Angles[std::size_t(i)], 9, 4);
    Put_Line(unit, line + "  " + display);
    // The default box shows one cell with a margin of 0.15 of an edge on each side.
    Put_Line(unit, b == 0 ? std::string("BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ") : info.substr(b - 1));
    if (!Rtrim_Text(view).empty()) Put_Line(unit, Rtrim_Text(view));
    if (!Rtrim_Text(bkg).empty()) {
        // A recognised name replaces the whole background text by its numbers; any other text is
        // passed on as typed.
        if (const auto c = Find_Viewer_Colour(bkg)) bkg = c->value;
        Put_Line(unit, "BKG " + Rtrim_Text(bkg));
    }
    if (mode == -1) {
        Write_Viewer_Magnetic_Block(st, ph, offset, unit, mode);
        return;
    }

    // 5. Atoms, then their bond, connection and polyhedron cards.
    const int nat = Ph.Nat(ph);
    const bool modes = mode == -10 && Ph.Jbt(ph) == -6;
    for (int i = 1; i <= nat; ++i) {
        const int a = offset + i;
        const std::string text = Padded(st.At.Atom_Text(a).text, 80);
        const std::string up = Upper_Text(text);
        const std::size_t kb = Pos(up, "BOND"), kc = Pos(up, "CONN"), kp = Pos(up, "POLY"), kh = Pos(up, "#");
        // The display text stops at BOND if present, else at CONN, else at POLY, else at the
        // padded width of 80. In "# COLOR RED BOND" kh is 1 and end is 12, leaving " COLOR RED ".
        const std::size_t end = kb > 0 ? kb - 1 : kc > 0 ? kc - 1 : kp > 0 ? kp - 1 : 80;
        std::string disp = end > kh ? text.substr(kh, end - kh) : std::string();
        const std::string disp_up = Upper_Text(disp);
        if (disp_up.find("COLOR") != std::string::npos)
            if (const auto c = Find_Viewer_Colour(disp_up)) disp = disp.substr(0, c->position) + c->value;
        const int nt = st.At.N_t(a);
        const bool magnetic = mode == -10 && (nt == 1 || nt == 3);
        const std::string species = Species_Symbol(st.At.Atom_Typ(a).text, magnetic ? 1 : 0);
        std::array<float, 3> x{st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y),
                               st.At.Atom_Par(a, Atom::Z)};
        // Each mode that names this atom's label adds coefficient times amplitude times vector to
        // a copy of the position, so the engine's coordinates stay unchanged. With a coefficient
        // of 1, an amplitude of 0.02 and a z component of 0.5, z moves by 0.01.
        if (modes && std::size_t(ph) <= st.Rec.Vector_Modes.size()) {
            for (const auto& m : st.Rec.Vector_Modes[std::size_t(ph - 1)]) {
                if (m.Atm.text != st.At.Atom_Label(a).text) continue;
                const int slot = Prof::Further_Base + m.Nm;
                // Amplitudes are read from the first pattern; a slot outside the array counts as
                // zero and leaves the atom in place.
                const float amp = slot >= 1 && slot <= st.PP.Prof_Par.extent(2) ? st.PP.Prof_Par(ph, slot, 1) : 0.0f;
                for (int c = 0; c < 3; ++c) x[std::size_t(c)] += m.Coeff * amp * m.V[std::size_t(c)];
            }
        }
        line = "ATOM " + st.At.Atom_Label(a).text + "  " + species + "  ";
        for (float v : x) line += fmt_F(v, 9, 5);
        Put_Line(unit, line + "  " + Rtrim_Text(disp));
    }
    // A second pass keeps these cards behind the ATOM cards of the whole phase. An atom gives at
    // most one card per keyword, starting at its first occurrence.
    for (int i = 1; i <= nat; ++i) {
        const std::string text = Padded(st.At.Atom_Text(offset + i).text, 80);
        if (Rtrim_Text(text).empty()) continue;
        const std::string up = Upper_Text(text);
        for (std::string_view kw : {"BOND", "CONN", "POLY"})
            if (const std::size_t p = Pos(up, kw); p > 0) Put_Line(unit, text.substr(p - 1));
    }
    if (mode == -10) Write_Viewer_Magnetic_Block(st, ph, offset, unit, mode);
}

} // namespace refine
