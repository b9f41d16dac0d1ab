// STRUCTURAL: the layer cell, the Laue symmetry, the number of layer types and the layer widths, with
// the optional space group, average cell, average-cell path and viewer commands.
#include <cmath>

#include "cell/crystal_cell.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"

namespace lamellor {

using namespace reader;

namespace {

int laue_code_of(const std::string& name, int previous) {
    static const struct {
        const char* name;
        int code;
    } table[] = {{"-1", 1},  {"2/M(1)", 2}, {"2/M(2)", 3}, {"MMM", 4},   {"-3", 5},     {"-3M", 6},
                 {"4/M", 7}, {"4/MMM", 8},  {"6/M", 9},    {"6/MMM", 10}, {"AXIAL", 11}, {"UNKNOWN", -1}};
    for (const auto& e : table)
        if (name == e.name) return e.code;
    return previous;
}

} // namespace

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Structural_Keys[] = {{"SPGR"}, {"AVERCELL"}, {"PRX_CMD"}, {"CALCAVERCELL"}, {"CELL"}, {"SYMM"}, {"NLAYERS"}, {"LWIDTH"}};

void Read_Structural(Program_State& st, bool& ok) {
    ok = true;
    Structure_Settings& s = st.model.structure;
    Structural_Extras& x = st.extras;
    Refinement_Codes& c = st.codes;
    x.n_prx_cmd = 0;
    x.prx_cmd.clear();
    s.finite_width = false;
    bool cell_given = false, symm_given = false, layers_given = false, width_given = false;
    const Range r = between(st.reader.structural_line, st.reader.layer_line);
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Structural_Keys, key, args)) return;
        if (key == "SPGR") {
            std::string sym = adjustl(adjustl(raw_line(st, n)).substr(4));
            if (const auto b = sym.find('!'); b != std::string::npos) sym.resize(b);
            sym = trim(sym);
            x.spgr_symbol = sym;
            TSML_Symmetry::Err_Symmetry.reset();
            x.spgr_group = TSML_Symmetry::SpaceGroup_Type{};
            TSML_Symmetry::Set_SpaceGroup(sym, x.spgr_group);
            if (TSML_Symmetry::Err_Symmetry.Err_Flag || sym.empty())
                return fail(st, ok, "Error in space group symbol: " + sym, n);
            x.spgr_given = true;
        } else if (key == "AVERCELL") {
            auto& l = x.aver_lengths;
            auto& a = x.aver_angles;
            constexpr const char* bad =
                "ERROR reading average cell parameters: lengths must be finite and positive, angles strictly "
                "between 0 and 180 degrees";
            const Tessera::Read_Status rs = read_list(args, {&l[0], &l[1], &l[2], &a[0], &a[1], &a[2]});
            if (rs.iostat > 0) return fail(st, ok, refused(bad, rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading average cell parameters", n);
            if (!(l[0] > 0) || !(l[1] > 0) || !(l[2] > 0) ||
                !(a[0] > 0 && a[0] < 180) || !(a[1] > 0 && a[1] < 180) || !(a[2] > 0 && a[2] < 180))
                return fail(st, ok, bad, n);
            TSML_Crystal_Metrics::Reset_Cell_Error();
            x.aver_cell = TSML_Crystal_Metrics::Cell_Type{};
            x.aver_cell_given = true;
            TSML_Crystal_Metrics::Set_Cell({l[0], l[1], l[2]}, {a[0], a[1], a[2]}, x.aver_cell);
            if (TSML_Crystal_Metrics::Err_Cell.Err_Flag || !(x.aver_cell.Volume > 0.0f))
                return fail(st, ok, "ERROR reading average cell parameters: the cell has no positive volume", n);
        } else if (key == "PRX_CMD") {
            if (x.n_prx_cmd >= model_max_prx_cmd)
                return fail(st, ok, "ERROR: more than " + std::to_string(model_max_prx_cmd) + " PRX_CMD lines", n);
            ++x.n_prx_cmd;
            static constexpr TSML_Text_Tools::Keyword_Entry seq[] = {{"SEQ"}};
            if (choice_of(args.substr(0, args.find_first_of(" ;")), seq) >= 0) x.prx_seq = true;
            const std::string orig = adjustl(raw_line(st, n));
            x.prx_cmd.push_back(trim(orig.size() > 7 ? orig.substr(7) : std::string()));
        } else if (key == "CALCAVERCELL") {
            say(st, " => An average cell will be calculated at the end of the refinement.");
            int nv = 0;
            if (!read_list(args, {&nv}).ok())
                return fail(st, ok, "ERROR reading the number of transition vectors for calculating the average cell", n);
            if (nv < 1 || nv > model_max_aver_vectors)
                return fail(st, ok,
                            "ERROR: the list for calculating the average cell must hold 1 to " +
                                std::to_string(model_max_aver_vectors) + " layers",
                            n);
            x.n_aver_vectors = nv;
            ++n;
            while (n <= st.reader.n_input_lines && adjustl(raw_line(st, n)).rfind('!', 0) == 0) ++n;
            std::vector<int> v(static_cast<std::size_t>(nv), 0);
            std::vector<Tessera::Read_Target> targets;
            for (int& e : v) targets.push_back(&e);
            if (!read_list(raw_line(st, n), targets).ok())
                return fail(st, ok, "ERROR reading the transition vectors for calculating the average cell", n);
            x.aver_vectors = v;
            x.aver_vectors.push_back(v[0]);
            x.calc_aver_cell = true;
        } else if (key == "CELL") {
            float gamma = 0;
            constexpr const char* bad = "ERROR reading cell parameters: a, b and c must be finite positive numbers";
            const Tessera::Read_Status rs = read_list(args, {&s.cell_a, &s.cell_b, &s.cell_c, &gamma});
            c.glb_p(11) = s.cell_a, c.glb_p(12) = s.cell_b, c.glb_p(13) = s.cell_c, c.glb_p(14) = gamma;
            if (rs.iostat > 0) return fail(st, ok, refused(bad, rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading cell parameters", n);
            // the layer cell a, b, c, gamma: gamma of 0 or 180 degrees is a cell of no area
            if (!(s.cell_a > 0) || !(s.cell_b > 0) || !(s.cell_c > 0)) return fail(st, ok, bad, n);
            if (s.cell_a > model_max_cell_length || s.cell_b > model_max_cell_length || s.cell_c > model_max_cell_length)
                return fail(st, ok, "ERROR reading cell parameters: a layer cell has no length above 1000 A", n);
            if (!(gamma > 0.0f && gamma < 180.0f))
                return fail(st, ok, "ERROR reading cell parameters: gamma must lie strictly between 0 and 180 degrees", n);
            s.cell_gamma = static_cast<float>(static_cast<double>(gamma) * 0.017453292519943295);
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.glb_c(11), &c.glb_c(12), &c.glb_c(13), &c.glb_c(14)}).ok())
                return fail(st, ok, "ERROR reading the refinement codes of the cell parameters", n);
            cell_given = true;
        } else if (key == "SYMM") {
            const auto k = args.find(' ');
            if (args.empty() || k == 0) return fail(st, ok, "ERROR reading the SYMM instruction", n);
            s.symm_name = args.substr(0, k);
            float tol = 1.0f;
            // a word after the name that a user meant as the tolerance must read: a damaged one is never
            // the default 1 % (a word of text, a comment, leaves the default)
            const std::size_t w = k == std::string::npos ? k : args.find_first_not_of(' ', k);
            const std::string word = w == std::string::npos ? std::string() : args.substr(w, args.find(' ', w) - w);
            if (!read_list(word, {&tol}).ok()) {
                if (Tessera::number_like_word(word))
                    return fail(st, ok, "ERROR reading the SYMM instruction: the tolerance is not a number", n);
                tol = 1.0f;
            }
            s.symm_tolerance = tol * 0.01f;
            s.laue_code = laue_code_of(s.symm_name, s.laue_code);
            symm_given = true;
        } else if (key == "NLAYERS") {
            int nl = 0;
            if (!read_list(args, {&nl}).ok()) return fail(st, ok, "ERROR reading number of layer types", n);
            if (nl == 0) return fail(st, ok, "ERROR reading number of layer types. It can not be zero.", n);
            if (nl < 0 || nl > model_max_layers)
                return fail(st, ok,
                            "ERROR reading number of layer types. It must be between 1 and " +
                                std::to_string(model_max_layers) + ".",
                            n);
            s.n_layers = nl;
            layers_given = true;
        } else if (key == "LWIDTH") {
            static constexpr TSML_Text_Tools::Keyword_Entry infinite[] = {{"INFINITE"}};
            if (choice_of(args.substr(0, args.find(' ')), infinite) >= 0) {
                width_given = true;
                continue;
            }
            constexpr const char* bad = "ERROR reading layer width parameters: the widths must be finite positive numbers";
            const Tessera::Read_Status rs = read_list(args, {&s.width_a, &s.width_b});
            c.glb_p(15) = s.width_a, c.glb_p(16) = s.width_b;
            s.finite_width = true;
            if (rs.iostat > 0) return fail(st, ok, refused(bad, rs), n);
            if (s.width_a == 0.0f || s.width_b == 0.0f)
                return fail(st, ok, "ERROR reading layer width parameters: width along a or b cannot be zero", n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading layer width parameters", n);
            if (!(s.width_a > 0.0f) || !(s.width_b > 0.0f)) return fail(st, ok, bad, n);
            // Narrower layers have no diffraction pattern of their own, and the time grows steeply as the
            // width shrinks (a 10 A layer takes minutes).
            if (s.width_a < model_min_layer_width || s.width_b < model_min_layer_width)
                return fail(st, ok, "ERROR reading layer width parameters: a layer is at least 10 A wide (or Infinite)", n);
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.glb_c(15), &c.glb_c(16)}).ok())
                return fail(st, ok, "ERROR reading the refinement codes of layer width parameters", n);
            width_given = true;
        } else {
            say(st, " => WARNING! Unknown keyword: " + trim(key));
        }
    }
    if (!(cell_given && symm_given && layers_given && width_given))
        return fail(st, ok, "ERROR: cell parameters, Laue symmetry, number of layer types, or layers width missing!",
                    missing_line(r, st.reader.structural_line));
    if (x.calc_aver_cell)
        for (int i = 0; i < x.n_aver_vectors; ++i)
            if (x.aver_vectors[static_cast<std::size_t>(i)] < 1 || x.aver_vectors[static_cast<std::size_t>(i)] > s.n_layers)
                return fail(st, ok,
                            "ERROR: layer " + std::to_string(x.aver_vectors[static_cast<std::size_t>(i)]) +
                                " of the average-cell list is not a layer type (1 to " + std::to_string(s.n_layers) + ")",
                            missing_line(r, st.reader.structural_line));
}

} // namespace lamellor
