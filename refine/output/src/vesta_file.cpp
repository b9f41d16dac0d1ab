// The VESTA project file: which structure file and density grid the outside viewer imports, the
// drawing bounds, the bond searches and whether polyhedra are drawn. It names only files that this run
// writes: the per-phase magnetic CIF, the run's structure CIF, and a grid only when one is produced.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "math/text_basics.hpp"
#include "refine/output/result_writers.hpp"
#include "refine/output/other_program_files.hpp"
#include "refine/output/result_file_text.hpp"
#include "refine/state/messages.hpp"

namespace refine {
namespace {

std::string_view part(std::string_view s, std::size_t from) { return from < s.size() ? s.substr(from) : std::string_view(); }

std::string_view drop_leading(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}

// The density grid this run leaves for the viewer, or empty when it leaves none: the spin-density map
// (flipping ratios with |Fou| 4 or 6 on the first pattern) or the map that the Fourier program makes
// from the command file that this run writes.
std::string grid_name(const Engine_State& st, const std::string& code) {
    const auto& P = st.Pat;
    const int np = st.Ctl.Num_Patterns;
    const int fou1 = std::abs(P.Fou(1));
    const bool flipping = st.Dims.NPHT >= 1 && st.PP.Itypdata(1, 1) == 2;
    if (flipping && (fou1 == 6 || fou1 == 4)) return code + "_dens.pgrid";
    const int k = np == 1 ? 1 : std::clamp(st.Ctl.IPLOT, 1, np);
    const int fou = std::abs(P.Fou(k));
    if (fou >= 3 && fou != 7) return np == 1 ? code + ".pgrid" : code + "_" + std::to_string(k) + ".pgrid";
    return {};
}

} // namespace

std::string Vesta_File_Text(const Engine_State& st, int ph, char mode) {
    const std::string code(Trim_Right(Job_Code(st.Pat).view()));
    const int req = ph >= 1 ? ph : 1;
    const bool have_phase = req <= st.Ctl.NPHASE && req <= st.Dims.NPHT;

    // Structure file: the phase's magnetic CIF, or the run's structure CIF for the plotted pattern.
    std::string structure;
    if (mode == 'p' && ph >= 1) {
        structure = code + std::to_string(ph) + ".mcif";
    } else {
        const int np = st.Ctl.Num_Patterns;
        structure = Structure_Cif_Name(st, np == 1 ? 1 : std::clamp(st.Ctl.IPLOT, 1, np));
    }

    // Bounds: whatever follows BOX on the phase's cell text.
    std::string bounds = "    -0.1      1.1      -0.1      1.1      -0.1     1.1 ";
    std::vector<std::string> bonds;
    std::vector<std::string> centres;
    int poly = 0;
    if (have_phase) {
        const std::string_view cell = st.Ph.Cell_Info(req).view();
        const std::size_t b = TSML_Text_Tools::Upper_Case(cell).find("BOX");
        if (b != std::string::npos) bounds.assign(part(cell, b + 3));

        const int first = Atom_Offset(st.Ph, req);
        const int nat = std::max(0, std::min<int>(st.Ph.Nat(req), st.Dims.NATS - first));
        for (int a = 1; a <= nat; ++a) {
            const std::string_view t = st.At.Atom_Text(first + a).view();
            if (Trim_Right(t).empty()) continue;
            const std::string U = TSML_Text_Tools::Upper_Case(t);
            if (const std::size_t c = U.find("CONN"); c != std::string::npos) {
                const std::string_view R = drop_leading(part(t, c + 4));
                const std::size_t sp = R.find(' ');
                std::string A(R.substr(0, std::min<std::size_t>(sp == std::string_view::npos ? R.size() : sp, 2)));
                A.resize(2, ' ');
                const std::string_view S = drop_leading(sp == std::string_view::npos ? std::string_view() : R.substr(sp));
                const std::size_t q0 = S.find(' ');
                const std::size_t q = q0 == std::string_view::npos ? S.size() : q0 + 1;
                std::string entry = A + "  " + std::string(S.substr(0, q)) + "  " + std::string(part(S, q));
                if (entry.size() > 80) entry.resize(80);
                bonds.push_back(std::move(entry));
            }
            if (const std::size_t p = U.find("POLY"); p != std::string::npos) {
                poly = 1;
                const std::string_view c = drop_leading(part(t, p + 4));
                centres.emplace_back(Trim_Right(c.substr(0, std::min<std::size_t>(2, c.size()))));
            }
        }
    }

    Text_Buffer o;
    o.text.reserve(1024);
    o.line("#VESTA_FORMAT_VERSION 3.1.9").line(" ").line(" ").line("CRYSTAL").line("TITLE");
    o.put("  ").line(Trim_Right(part(st.Ctl.TITLE.view(), 4)));
    o.line(" ").line("IMPORT_STRUCTURE").line(structure).line(" ");
    if (const std::string grid = grid_name(st, code); !grid.empty())
        o.line("IMPORT_DENSITY 1").put("+1.000000E+000 ").line(grid).line(" ");
    o.line("BOUND").line(bounds).line("  0   0   0   0  0").line("SBOND");
    for (std::size_t j = 0; j < bonds.size(); ++j) {
        const std::string_view e = bonds[j];
        const std::string_view species = Trim_Right(e.substr(0, std::min<std::size_t>(2, e.find(' '))));
        const bool mark = std::find(centres.begin(), centres.end(), species) != centres.end();
        o.I(static_cast<long long>(j + 1), 3).put("  ").put(Trim_Right(e));
        o.I(0, 3).I(1, 3).I(mark ? 1 : 0, 3).I(0, 3).I(1, 3).end();
    }
    o.line("  0 0 0 0").line(" ").line("STYLE").line("MODEL   2  1  0").line("SURFS   0  1  1").line("SECTS  96  0");
    o.put("POLYS  ").put(static_cast<char>('0' + poly)).end();
    return o.text;
}

void Write_Vesta_File(Engine_State& st, int ph, char mode) {
    const std::string code(Trim_Right(Job_Code(st.Pat).view()));
    const std::string name = (ph >= 1 ? code + std::to_string(ph) : code) + ".vesta";
    Write_Text_File(st, name, Vesta_File_Text(st, ph, mode));
}

} // namespace refine
