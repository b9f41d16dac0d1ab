// The viewer files of the magnetic domains of a phase (<code>_ph<n>_dom<d>.prx): per domain the
// phase's magnetic block with the domain's rotation applied to every moment and, for MAGDOMT sets,
// the domain's operator applied to every position. Twin sets write none. An open failure is reported
// with the file name and the other domains are still written.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/output_file.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/result_file_support.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"
#include "viewer_magnetic_cards.hpp"

namespace refine {

namespace {

using viewer_cards::V3f;

// Multiplies row by column, so component i of the result is row i of R times v. The sum starts
// from the zeros of r{}, and the integer entries are turned to float before the product.
V3f turned(const std::array<std::array<std::int32_t, 3>, 3>& R, const V3f& v) {
    V3f r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[std::size_t(i)] += float(R[std::size_t(i)][std::size_t(k)]) * v[std::size_t(k)];
    return r;
}

// Keeps the first word and one blank, then drops every other blank: "  SYMM  x, y, z" becomes
// "SYMM x,y,z". A line of blanks gives an empty text, because the start position is capped at the
// line's length.
std::string cleaned(std::string_view line) {
    std::string t(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    const auto b = t.find(' ');
    if (b == std::string::npos) return Rtrim_Text(t);
    std::string rest = t.substr(b + 1);
    rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
    return Rtrim_Text(t.substr(0, b + 1) + rest);
}

// Builds the whole file in memory for domain d, counted from 1, so that the caller deals with the
// unit and its failures. The header, cell and symmetry lines are the same for each domain of the
// phase; the title number, positions and moments depend on d.
std::vector<std::string> domain_lines(const Engine_State& st, int ph, int offset, const Magdom_Set_Type& set, int d) {
    const auto& Ph = st.Ph;
    const auto& dom = set.Dom[std::size_t(d - 1)];
    std::vector<std::string> L;
    L.push_back(Tessera::format("(A,I2)", {"!   FILE for Prismel: Magnetic Domain #", d}));
    L.push_back("!Title: " + std::string(Ph.Phase_Name(ph).text));
    L.push_back("SPACEG " + std::string(Ph.Phase_SpG(ph).text));
    const auto& cell = Ph.Phase_Metrics(ph);
    std::string info = Ph.Cell_Info(ph).text;
    info.resize(std::max<std::size_t>(info.size(), 80), ' ');
    const std::string up = Upper_Text(info);
    const std::string box = "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ";
    std::string tail, box_line = box;
    // Both marks are sought in the upper-case copy, but the text is cut from info, so its case is
    // kept. "# display multiple BOX 0 1" gives the tail " display multiple " and a box line from
    // BOX onwards; a '#' after BOX does not move the start of the tail.
    const auto b = up.find("BOX"), h = up.find('#');
    if (b != std::string::npos) {
        const std::size_t from = h == std::string::npos || h > b ? 0 : h + 1;
        tail = info.substr(from, b - from);
        box_line = info.substr(b);
    } else if (h != std::string::npos) {
        tail = info.substr(h + 1);
    } else {
        tail = " DISPLAY MULTIPLE";
    }
    L.push_back(Rtrim_Text(Tessera::format("(A,3F12.6,3F9.4,2X,A)", {"CELL ", cell.Lengths[0], cell.Lengths[1],
                                                                    cell.Lengths[2], cell.Angles[0], cell.Angles[1],
                                                                    cell.Angles[2], tail})));
    L.push_back(b != std::string::npos ? Rtrim_Text(box_line) : box_line);
    L.push_back(" ");
    L.push_back("{");
    const std::string spg = Ph.Phase_SpG(ph).text;
    L.push_back(std::string("LATTICE ") + (spg.empty() ? 'P' : spg[0]));
    int n = std::clamp<int>(Ph.Nvk(ph), 0, Ph.Prop_Vec.extent(2));
    // With the Y mark just the first half of the vectors is listed: Nvk 4 gives two K lines. Nvk 1
    // is halved to 0 and falls through to the zero vector below.
    if (Ph.Nvk_Minus(ph).view().starts_with("Y")) n /= 2;
    if (n == 0) L.push_back("K     0.00000   0.00000   0.00000");
    for (int v = 1; v <= n; ++v)
        L.push_back(Tessera::format("(A,3F10.5)", {"K  ", Ph.Prop_Vec(ph, v, 1), Ph.Prop_Vec(ph, v, 2), Ph.Prop_Vec(ph, v, 3)}));
    const int M = std::min<int>(Ph.N_Symm_Text(ph), Ph.Symm_Text.extent(2));
    // With Isy -2 the atom loop writes the image of each atom under every operator itself, so the
    // header may give only the identity; the full operators would generate those images again.
    if (M < 1 || Ph.Isy(ph) == -2) {
        L.push_back("SYMM  x,y,z");
        L.push_back("MSYM  u,v,w,0.0");
    } else {
        for (int j = 1; j <= M; ++j) L.push_back(cleaned(Ph.Symm_Text(ph, j).text));
    }
    // Without Crys_Op the position stays as it is and the domain shows in the moments alone.
    // Otherwise it is rotation first, then translation, with no folding back into the cell.
    const auto place = [&](V3f p) {
        if (!set.Crys_Op) return p;
        V3f q = turned(dom.Dom_Rot, p);
        for (int k = 0; k < 3; ++k) q[std::size_t(k)] += dom.Dom_Trans[std::size_t(k)];
        return q;
    };
    // Capped by the operators held, since s indexes them from 1 in the loop below.
    const int nsym = std::min<int>(Ph.Nsym(ph), int(Ph.Phase_SpaceGroup(ph).Ops.size()));
    for (int i = 1; i <= Ph.Nat(ph); ++i) {
        const int a = offset + i;
        viewer_cards::Atom_Texts texts; // the envelope text is the atom's own here
        viewer_cards::Update_Atom_Texts(st.At.Atom_Text(a).text, texts);
        const std::string species = Species_Symbol(st.At.Atom_Typ(a).text, 1);
        const V3f p =
            place({st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y), st.At.Atom_Par(a, Atom::Z)});
        // The sign of Vek is dropped and 0 becomes 1, so an atom without a vector number refers to
        // the first K line, which is there even when the phase has no vectors.
        const int vk = std::max(std::abs(st.At.Vek(a)), 1);
        if (Ph.Isy(ph) == -2) {
            const int nt = st.At.N_t(a);
            if (nt == 0 || nt == 2) continue;
            for (int s = 1; s <= nsym; ++s) {
                // The operator number keeps the images of an atom apart: atom Fe1 under operator 3
                // is labelled Fe1_3.
                std::string label = Rtrim_Text(st.At.Atom_Label(a).text) + "_" + std::to_string(s);
                label.erase(std::remove(label.begin(), label.end(), ' '), label.end());
                V3f re{}, im{};
                viewer_cards::Basis_Component(st, ph, a, s, re, im);
                L.push_back(viewer_cards::Matom_Card(Tessera::format("(A10)", {label}), species,
                                                     viewer_cards::Operator_Image(st, ph, s, p), texts.envelope));
                L.push_back(viewer_cards::Skp_Card(vk, 1, turned(dom.Dom_Rot, re), turned(dom.Dom_Rot, im),
                                                   st.At.Atom_Par(a, Moment::MagPh), texts.colour));
            }
            continue;
        }
        V3f re{}, im{};
        viewer_cards::Fourier_Component(st, ph, a, re, im);
        L.push_back(viewer_cards::Matom_Card(Tessera::format("(A6)", {st.At.Atom_Label(a).text}), species, p, texts.envelope));
        // The rotation is real and linear, so turning the real and imaginary parts separately
        // turns the complex component; the phase MagPh is passed on unchanged.
        L.push_back(viewer_cards::Skp_Card(vk, st.At.Mag(a), turned(dom.Dom_Rot, re), turned(dom.Dom_Rot, im),
                                           st.At.Atom_Par(a, Moment::MagPh), texts.colour));
    }
    L.push_back("}");
    return L;
}

} // namespace

void Write_Domain_Structure_Files(Engine_State& st, int ph) {
    const int idx = st.Ph.MAGDOM_INDEX(ph);
    // The index counts from 1, so 0 means no domain set and the phase writes nothing.
    if (idx < 1 || idx > int(st.Rec.Magdom_Set.size())) return;
    const Magdom_Set_Type& set = st.Rec.Magdom_Set[std::size_t(idx - 1)];
    if (set.Twin) return;
    const int offset = Atom_Offset(st.Ph, ph);
    const std::string code = Rtrim_Text(Job_Code(st.Pat).text);
    for (int d = 1; d <= std::min(set.N_Dom, Max_Domains); ++d) {
        const std::string name = code + "_ph" + std::to_string(ph) + "_dom" + std::to_string(d) + ".prx";
        // Stays at -1 if no free unit is found; the test below then reports the failure without
        // trying to open.
        int unit = -1;
        TSML_Text_Tools::Get_Free_Unit(unit);
        if (unit <= 0 || Tessera::open_unit(unit, name, Tessera::Unit_Action::Write) != 0) {
            Write_Message_Line(st.Msg, " => Error opening file: " + name);
            continue;
        }
        bool ok = true;
        // The write stands before "&& ok" so that it runs for every line, even after a failed one,
        // while ok remembers the failure.
        for (const auto& l : domain_lines(st, ph, offset, set, d)) ok = Tessera::write_record(unit, l) == 0 && ok;
        // The close comes first in the test, so the unit is released even when a write failed, and
        // a failure that shows only at closing is reported too.
        if (Tessera::close_unit(unit) != 0 || !ok) Write_Message_Line(st.Msg, " => " + Tessera::write_error_message(name, Tessera::write_failure_reason(name)));
    }
}

} // namespace refine
