// LAYER: one LAYER line per layer type, each its own definition (layer symmetry and atoms) or equal to
// an earlier type.
#include <algorithm>
#include <cmath>

#include "math/error_states.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/number_scanning.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;
using TSML_Text_Tools::Err_Text_Tools;

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Layer_Keys[] = {{"LAYER"}, {"LSYM"}, {"ATOM"}};

// L counts the layer types and D the separate definitions; layer_def maps one to the other. LAYER
// 1, LAYER 2 = 1 and LAYER 3 give L = 3, D = 2 and layer_def 1, 1, 2. LSYM and ATOM lines go to
// definition D, the latest independent one. The number of layer types in m.structure must be set
// before the call, because L is compared with it. After the loop the extent in z and the largest
// atom count are worked out from the atoms read.
void Read_Layers(Program_State& st, bool& ok) {
    ok = true;
    Stacking_Model& m = st.model;
    Refinement_Codes& c = st.codes;
    int L = 0, D = 0;
    bool symmetry_seen = false, atom_seen = false;
    m.layer_independent.fill(false);
    m.layer_equal_to.fill(0);
    m.layer_def.fill(0);
    // Atoms are appended by raising this count, so it has to start at zero or a second read would
    // add to the first.
    for (Layer_Type& t : m.layer_types) t.layer_n_atoms = 0;
    // The range starts at layer_line itself, not one below it, so that line goes through the loop
    // like the others. With either section line missing the range stays at its default.
    const Range r = st.reader.layer_line > 0 && st.reader.stacking_line > 0
                        ? Range{st.reader.layer_line, st.reader.stacking_line - 1}
                        : Range{};
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Layer_Keys, key, args)) return;
        if (key == "LAYER") {
            if (L >= model_max_layers)
                return fail(st, ok, "ERROR: more than " + std::to_string(model_max_layers) + " layer types", n);
            ++L;
            const std::size_t li = static_cast<std::size_t>(L - 1);
            // An equals sign makes the line an equivalence; without one it opens a new definition.
            if (!contains(args, "=")) {
                // The layer's number, when given, is a whole number and the next in order ("LAYER NaN" or
                // "LAYER 1.5" was taken for the next layer).
                int number = 0;
                // The number may be left out. When given it must match the running count, so the
                // types are numbered without gaps or repeats.
                if (!trim(args).empty() && (!read_list(args, {&number}).ok() || number != L))
                    return fail(st, ok, "ERROR reading LAYER: the layer number must be " + std::to_string(L) +
                                            ", the next in order", n);
                ++D;
                m.layer_def[li] = D;
                m.layer_independent[li] = true;
                m.n_layer_defs = D;
                st.reader.n_layer_lines = L;
                continue;
            }
            // Read as number, sign, number: "2 = 1" gives i = 2, eq "=" and j = 1.
            int i = 0, j = 0;
            std::string eq;
            const bool read = read_list(args, {&i, &eq, &j}).ok() && trim(eq) == "=";
            m.layer_independent[li] = false;
            m.layer_equal_to[li] = j;
            if (!read) return fail(st, ok, "ERROR reading layer equivalencies", n);
            // The layer referred to must come earlier, because its definition number is needed
            // right away. A layer equal to itself is refused as well.
            if (0 < j && j < i && j < L) {
                // Copies the definition number, not the layer number, so chains resolve at once:
                // with 2 = 1 and 3 = 2, layer 3 gets the definition of layer 1.
                m.layer_def[li] = m.layer_def[static_cast<std::size_t>(j - 1)];
                st.reader.n_layer_lines = L;
            } else {
                return screen_fail(st, ok,
                                   " Layer " + Tessera::list_directed(i) + " cannot be equal to layer" +
                                       Tessera::list_directed(j) + " .",
                                   n);
            }
        } else if (key == "LSYM") {
            // Definitions are numbered from 1, so while D is still 0 there is none that the
            // symmetry could belong to.
            if (D == 0) return fail(st, ok, "ERROR: LSYM before the first independent LAYER", n);
            Layer_Type& t = m.def(D);
            static constexpr TSML_Text_Tools::Keyword_Entry symmetries[] = {{"NONE"}, {"CENTROSYMMETRIC"}};
            const std::string word = args.substr(0, args.find(' '));
            const int sym = choice_of(word, symmetries);
            if (sym < 0)
                return fail(st, ok, "ERROR: error reading layer symmetry: \"" + word + "\" is none of NONE, CENTROSYMMETRIC", n);
            // 0 for NONE and 1 for CENTROSYMMETRIC; the extent computed after the loop tests for
            // 1.
            t.layer_symmetry = sym;
            symmetry_seen = true;
        } else if (key == "ATOM") {
            if (D == 0) return fail(st, ok, "ERROR: ATOM before the first independent LAYER", n);
            Layer_Type& t = m.def(D);
            if (t.layer_n_atoms >= model_max_atoms)
                return fail(st, ok,
                            "ERROR: more than " + std::to_string(model_max_atoms) + " atoms in layer " + std::to_string(D), n);
            // Atoms count from 1, so the raised count is also the number of this atom.
            const int a = ++t.layer_n_atoms;
            Layer_Atom& at = t.atom(a);
            int nw = 0;
            const std::vector<std::string>& w = split_words(args, nw);
            // The words are label, number, x, y, z, Biso and occupancy, w[0] to w[6]. This check
            // protects the indexing below.
            if (nw < 7)
                return screen_fail(st, ok,
                                   Tessera::format("(3a,i3)", {" => ERROR reading atomic parameters. Parameter missing in atom ",
                                                               nw >= 2 ? trim(w[1]) : std::string(), " from layer ", D}),
                                   n);
            // The error flag outlives a single call and has to be cleared first. It is tested
            // after each coordinate, so its later test, after the last conversion, speaks for the
            // occupancy.
            Err_Text_Tools.reset();
            for (int k = 0; k < 3; ++k) {
                at.atom_pos[static_cast<std::size_t>(k)] = Read_Real_Or_Fraction(w[static_cast<std::size_t>(2 + k)], at.atom_pos[static_cast<std::size_t>(k)]);
                // Slots 1 to 3 are the position, 4 is Biso and 5 the occupancy; the code line is
                // read in the same order.
                c.atom_p(D, a, k + 1) = at.atom_pos[static_cast<std::size_t>(k)];
                if (Err_Text_Tools.Err_Flag) return screen_fail(st, ok, Err_Text_Tools.message(), n);
            }
            std::string label = trim(w[0]);
            // Keeps the first four characters: "Fe3+a" becomes "Fe3+".
            if (label.size() > 4) label.resize(4);
            at.atom_label = label;
            const bool number_read = read_list(w[1], {&at.atom_number}).ok();
            const Tessera::Read_Status biso = read_list(w[5], {&at.atom_biso});
            c.atom_p(D, a, 4) = at.atom_biso;
            at.atom_occ = Read_Real_Or_Fraction(w[6], at.atom_occ);
            const bool occ_read = !Err_Text_Tools.Err_Flag;
            c.atom_p(D, a, 5) = at.atom_occ;
            // Both comparisons are false for a NaN, which therefore gets past this line and is
            // caught by all_finite below.
            if (at.atom_occ < 0.0f || at.atom_occ > 1.0f)
                return fail(st, ok, "ERROR reading atomic parameters. Occupation must be between 0 and 1", n);
            constexpr const char* bad = "ERROR reading atomic parameters: positions and Biso must be finite numbers";
            if (biso.iostat > 0) return fail(st, ok, refused(bad, biso), n);
            if (!biso.ok() || !number_read || !occ_read) return fail(st, ok, "ERROR reading atomic parameters", n);
            if (!all_finite({at.atom_pos[0], at.atom_pos[1], at.atom_pos[2], at.atom_occ})) return fail(st, ok, bad, n);
            // The codes must be on the line directly after the atom; comments are not skipped
            // here.
            ++n;
            if (!read_list(adjustl(raw_line(st, n)),
                           {&c.atom_c(D, a, 1), &c.atom_c(D, a, 2), &c.atom_c(D, a, 3), &c.atom_c(D, a, 4), &c.atom_c(D, a, 5)})
                     .ok())
                return fail(st, ok, "ERROR reading atomic parameters refinement codes", n);
            // A refined value is found again by a name that carries the atom number in two digits.
            if (a > model_nameable_atoms)
                for (int k = 1; k <= 5; ++k)
                    if (std::fabs(c.atom_c(D, a, k)) > 0.001f)
                        return fail(st, ok,
                                    "ERROR: atom " + std::to_string(a) + " of layer " + std::to_string(D) +
                                        " cannot be refined: only the first " + std::to_string(model_nameable_atoms) +
                                        " atoms of a layer carry refinement codes",
                                    n);
            m.n_layer_defs = D;
            atom_seen = true;
        }
    }
    const int end = missing_line(r, st.reader.layer_line);
    // Equivalent layers count too, since L was raised for them as well.
    if (L != m.structure.n_layers) return fail(st, ok, "ERROR with the number of layer types.", end);
    // Goes over the full table, not just the D definitions in use; those without atoms get an
    // extent of zero.
    for (int d = 1; d <= model_max_layers; ++d) {
        Layer_Type& t = m.def(d);
        // Both start at 0, so the extent includes z = 0 even when no atom lies there: atoms at 0.2
        // and 0.5 give bottom 0 and top 0.5.
        float top = 0, bottom = 0;
        for (int a = 1; a <= t.layer_n_atoms; ++a) {
            top = std::max(top, t.atom(a).atom_pos[2]);
            bottom = std::min(bottom, t.atom(a).atom_pos[2]);
        }
        if (t.layer_symmetry == 1) {
            // Inversion puts an image at -z for an atom at z, so the extent becomes symmetric
            // about 0 with the larger side deciding: top 0.3 and bottom -0.1 become 0.3 and -0.3.
            if (-bottom > top) top = -bottom;
            else if (top > -bottom) bottom = -top;
        }
        t.layer_top = top;
        t.layer_bottom = bottom;
    }
    m.max_layer_atoms = 0;
    for (const Layer_Type& t : m.layer_types) m.max_layer_atoms = std::max(m.max_layer_atoms, t.layer_n_atoms);
    // The two flags cover the section as a whole: one LSYM line and one ATOM line are enough to
    // set them.
    if (!(symmetry_seen && atom_seen))
        return fail(st, ok, "ERROR: layer symmetry or layer atomic parameters missing!", end);
}

} // namespace lamellor
