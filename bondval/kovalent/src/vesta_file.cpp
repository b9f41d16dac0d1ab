/*
 * Builds the VESTA input of one run, named by the code plus _str.vesta, which points to the run's
 * CIF and density grid and carries the box, bonds and polyhedra asked for by the viewer lines.
 * Those lines are scanned for BOX, then POLY, then CONN; POLY must come before CONN because the
 * polyhedron flag of a bond depends on the words gathered there. The text is put together in
 * memory and written by one call, whose failure comes back as false with the reason in
 * Err_Kovalent.
 */
#include "kovalent/vesta_file.hpp"

#include <fstream>
#include <sstream>
#include <vector>

#include "kovalent/grid_file.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"

namespace kovalent {

namespace {

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// The text after the word (case-blind) in the line; npos when the word does not occur.
std::size_t after_word(const std::string& line, std::string_view word) {
    // The search runs on an upper-case copy, so the word must be given in capitals; callers cut
    // the line itself at the offset, which keeps the case of atom names.
    const auto p = TSML_Text_Tools::Upper_Case(line).find(word);
    return p == std::string::npos ? p : p + word.size();
}

std::vector<std::string> words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

} // namespace

bool Write_Vesta_File(std::string_view code, const Run_Instructions& in) {
    const std::string c = trim(code);
    const std::string name = c + "_str.vesta";
    std::ostringstream f;
    const auto& cmds = in.Prx_Cmd_Lines;
    std::string bound = "    -0.1      1.1      -0.1      1.1      -0.1     1.1 ";
    // The first BOX line wins and its text is copied unread; without one the default box stays.
    for (const auto& l : cmds)
        if (const auto p = after_word(l, "BOX"); p != std::string::npos) {
            bound = l.substr(p);
            break;
        }
    std::vector<std::string> poly_words;
    bool any_poly = false;
    for (const auto& l : cmds)
        if (const auto p = after_word(l, "POLY"); p != std::string::npos) {
            any_poly = true;
            for (auto& w : words(std::string_view(l).substr(p))) poly_words.push_back(TSML_Text_Tools::Upper_Case(w));
        }
    f << "#VESTA_FORMAT_VERSION 3.1.9\n \n \nCRYSTAL\nTITLE\n  " << trim(in.Title) << "\n \nIMPORT_STRUCTURE\n"
      << c << "_gen.cif\n \nIMPORT_DENSITY 1\n+1.000000E+000 " << c << (in.Bvs_Map ? "_bvs.pgrid" : "_bvel.pgrid")
      << "\n \nBOUND\n" << bound << "\n  0   0   0   0  0\nSBOND\n";
    int n = 0;
    for (const auto& l : cmds) {
        const auto p = after_word(l, "CONN");
        if (p == std::string::npos) continue;
        const std::string rest = trim(std::string_view(l).substr(p));
        const auto w = words(rest);
        int poly = 0;
        // The first atom decides: with poly Ti among the lines, conn Ti O 0.0 2.4 ends in 0 1 1 0
        // 1, but conn O Ti 0.0 2.4 in 0 1 0 0 1.
        if (!w.empty())
            for (const auto& pw : poly_words)
                if (pw == TSML_Text_Tools::Upper_Case(w[0])) poly = 1;
        f << Tessera::fmt_I(++n, 3) << "  " << rest;
        for (const int v : {0, 1, poly, 0, 1}) f << Tessera::fmt_I(v, 3);
        f << '\n';
    }
    f << "  0 0 0 0\n \nSTYLE\nMODEL   2  1  0\nSURFS   0  1  1\nSECTS  96  0\nPOLYS  " << (any_poly ? 1 : 0) << '\n';
    if (std::string why; !Tessera::write_whole_file(name, f.view(), why)) {
        Err_Kovalent.set(" " + Tessera::output_error_message(name, why));
        return false;
    }
    return true;
}

} // namespace kovalent
