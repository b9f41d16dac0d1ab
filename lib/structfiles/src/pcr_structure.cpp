// Control-file phase-block reader: finds the landmarks of one phase (cell header, "<--Space" line,
// "!Nat" count, "!Atom ... Typ" header) and reads the lines after them: Nat atoms, a block holding fewer
// refused (as crvk refuses it); magnetic phase blocks are refused rather than misread.
#include "structfiles/pcr_structure.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/fixed_text.hpp"
#include "structfile_common.hpp"
#include "structfile_text.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/orbits.hpp"

namespace TSML_Structure_Files {

using namespace detail;

namespace {

std::string adjusted(std::string_view s) { return std::string(strip_left(s)); }

bool comment_line(std::string_view s) {
    std::string_view a = strip_left(s);
    return a.empty() || a[0] == '!';
}

// The numbers of the text, none when one of them is not finite.
std::vector<float> finite_numbers_in(std::string_view text) {
    std::vector<float> v = numbers_in(text);
    return all_finite(v) ? v : std::vector<float>{};
}

std::string cut_hash(const std::string& s) {
    std::size_t h = s.find('#');
    return (h != std::string::npos && h >= 1) ? s.substr(0, h) : s;
}

int as_int(float x) { return std::fabs(x) < 1.0e6f ? static_cast<int>(std::lround(x)) : 0; }

} // namespace

void Read_Pcr_Structure(std::span<const std::string> lines, int line_count, Cell_Type& cell, SpaceGroup_Type& group,
                        Atom_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
    Reset_Structfile_Error();
    atoms = Atom_List_Type{};
    TSML_Symmetry::Reset_SpaceGroup(group);
    int n = std::min<int>(line_count, static_cast<int>(lines.size()));
    auto raw = [&](int l) -> const std::string& { return lines[static_cast<std::size_t>(l - 1)]; };

    bool multi = false;
    for (int l = 1; l <= n && !multi; ++l)
        if (!comment_line(raw(l)) && adjusted(raw(l)).find("NPATT ") != std::string::npos) multi = true;

    int nph = 0;
    if (multi) {
        for (int l = 1; l < n; ++l) {
            if (adjusted(raw(l)).rfind("!Nph", 0) != 0) continue;
            auto v = finite_numbers_in(adjusted(raw(l + 1)));
            if (v.size() > 1) {
                nph = as_int(v[0]);
                break;
            }
        }
    } else {
        for (int l = 2; l <= n; ++l) {
            if (comment_line(raw(l))) continue;
            auto v = finite_numbers_in(adjusted(raw(l)));
            if (v.size() > 3) {
                nph = as_int(v[2]);
                break;
            }
        }
    }
    if (nph <= 0) {
        Set_Structfile_Error(" No Phase information was found in this PCR file. Please, check it! ");
        return;
    }
    int p = phase.value_or(1);
    if (p < 1) {
        Set_Structfile_Error(" => Phase number out of range");
        return;
    }
    std::vector<int> starts;
    bool marker = true;
    for (int l = 1; l <= n && static_cast<int>(starts.size()) < nph; ++l) {
        std::string a = adjusted(raw(l));
        if (marker) {
            if (a.find("Data for PHASE") != std::string::npos) marker = false;
        } else if (a.empty() || a[0] != '!') {
            starts.push_back(l);
            marker = true;
        }
    }
    if (static_cast<int>(starts.size()) < nph) {
        Set_Structfile_Error(" Locating Phases failed in this PCR. Please, check it!", n);
        return;
    }
    int s = p <= nph ? starts[static_cast<std::size_t>(p - 1)] : n;
    int e = p < nph ? starts[static_cast<std::size_t>(p)] : n;

    // Cell: the first line after the cell header that is no comment.
    int cell_line = 0;
    for (int l = s; l <= e && !cell_line; ++l) {
        if (raw(l).find("alpha") == std::string::npos || raw(l).find("gamma") == std::string::npos) continue;
        for (int k = l + 1; k <= e && !cell_line; ++k)
            if (!comment_line(raw(k))) cell_line = k;
        if (!cell_line) cell_line = -l;
    }
    if (cell_line <= 0) {
        Set_Structfile_Error(" => Problems reading Cell Parameters on PCR file ", cell_line < 0 ? -cell_line : s);
        return;
    }
    auto v = finite_numbers_in(cut_hash(adjusted(raw(cell_line))));
    if (v.size() != 6) {
        Set_Structfile_Error(" => Problems reading Cell Parameters on PCR file ", cell_line);
        return;
    }
    if (!set_file_cell("", cell_line, {v[0], v[1], v[2], v[3], v[4], v[5]}, cell, frame ? *frame : std::string_view{}))
        return;
    // Space group: the text before "<--Space", which must name a group.
    int group_line = 0;
    for (int l = s; l <= e && !group_line; ++l)
        if (!comment_line(raw(l)) && raw(l).find("<--Space") != std::string::npos) group_line = l;
    if (!group_line) {
        Set_Structfile_Error(" => Problems reading Space group on PCR file ", s);
        return;
    }
    std::string sym(strip(raw(group_line).substr(0, raw(group_line).find("<--Space"))));
    sym = sym.substr(0, std::min<std::size_t>(20, sym.size()));
    if (sym.empty()) {
        Set_Structfile_Error(" => Problems reading Space group on PCR file ", group_line);
        return;
    }
    TSML_Symmetry::Reset_Symmetry_Error();
    TSML_Symmetry::Set_SpaceGroup(sym, group);
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || group.Multiplicity < 1) {
        Set_Structfile_Error(" => Problems reading Space group on PCR file: " + sym + " -> " +
                                 Tessera::trim_both(TSML_Symmetry::Err_Symmetry.message()),
                             group_line);
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Reset_SpaceGroup(group); // nothing half built is handed on
        return;
    }
    // Atom count: Nat.
    int count = 0;
    for (int l = s; l <= e; ++l) {
        if (adjusted(raw(l)).rfind("!Nat", 0) != 0) continue;
        for (int k = l + 1; k <= e; ++k) {
            if (comment_line(raw(k))) continue;
            std::string a = adjusted(raw(k));
            auto v = finite_numbers_in(a.substr(0, std::min<std::size_t>(5, a.size())));
            if (!v.empty()) count = as_int(v[0]);
            break;
        }
        break;
    }
    if (count < 1) return;
    int hdr = 0;
    for (int l = s; l <= e && !hdr; ++l)
        if (adjusted(raw(l)).find("!Atom") != std::string::npos && adjusted(raw(l)).find("Typ") != std::string::npos)
            hdr = l;
    if (!hdr) return;
    if (raw(hdr).find("Mag") != std::string::npos || raw(hdr).find("Vek") != std::string::npos) {
        Set_Structfile_Error(" => Magnetic phase blocks are not read here", hdr);
        return;
    }
    std::vector<Atom_Type> work;
    // After an atom its line of codes is passed over, and so is every line whose first word is a number
    // (betas, form factors and their codes); an atom's line opens with its label. A block that holds fewer
    // atoms than Nat is refused, as crvk refuses it: the items after the atoms are never read as atoms.
    bool skip = false;
    int last_line = hdr;
    for (int l = hdr + 1; l <= e && static_cast<int>(work.size()) < count; ++l) {
        if (comment_line(raw(l))) continue;
        if (skip) {
            skip = false;
            continue;
        }
        std::string line = cut_hash(adjusted(raw(l)));
        auto w = words(line);
        if (w.size() < 2 || numbers_in(w[0]).size() == 1) continue;
        skip = true;
        last_line = l;
        std::string rest;
        for (std::size_t i = 2; i < w.size(); ++i) rest += w[i] + " ";
        // A word that is no finite number drops nothing in silence: the refinement program refuses the line.
        const Numbers_Read read = read_numbers(rest);
        if (!read.complete || !all_finite(read.values) || read.values.size() < 5) {
            Set_Structfile_Error(" => The numbers of atom " + w[0] + " do not read (x y z Biso Occ, each a finite number)", l);
            return;
        }
        const std::vector<float>& v = read.values;
        Atom_Type a;
        TSML_Atoms::Init_Atom(a);
        a.Label = w[0];
        a.Chem_Symbol = chemical_symbol_of(w[1]);
        a.X = {v[0], v[1], v[2]};
        a.Mult = TSML_Symmetry::Site_Multiplicity(a.X, group);
        a.Biso = v[3];
        a.Occ = v[4];
        a.U_Type = "beta";
        a.Th_Type = "isotr";
        if (v.size() >= 8 && as_int(v[7]) == 2) {
            a.Th_Type = "aniso";
            if (l + 2 <= n) {
                auto b = finite_numbers_in(raw(l + 2));
                for (std::size_t i = 0; i < 6 && i < b.size(); ++i) a.U[i] = b[i];
            }
        }
        work.push_back(a);
    }
    if (static_cast<int>(work.size()) < count) {
        Set_Structfile_Error(" => Nat gives " + std::to_string(count) + " atoms, the phase holds " +
                                 std::to_string(work.size()),
                             last_line);
        return;
    }
    if (!work.empty()) {
        TSML_Atoms::Allocate_Atom_List(static_cast<int>(work.size()), atoms);
        std::copy(work.begin(), work.end(), atoms.Atoms.begin());
    }
}

} // namespace TSML_Structure_Files
