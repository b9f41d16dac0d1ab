// The Shubnikov group listing, item by item in the fixed formats of the space-group listing.
#include "magnetic/shubnikov_listing.hpp"

#include <string>
#include <vector>

#include "magsym_support.hpp"
#include "math/fixed_text.hpp"
#include "math/format_records.hpp"
#include "math/fraction_texts.hpp"

namespace TSML_Mag_Structures {

// Prints the space-group data in a fixed sequence, then the centring vectors and the operators. It
// reads the group without changing it, and the time signs do not appear in the output.
void Shubnikov_Group_Listing(const Shubnikov_Group_Type& group, std::ostream& u) {
    using Tessera::write_records;
    const TSML_Symmetry::SpaceGroup_Type& sg = group.space_group;
    write_records(u, "(/,/,a)", {"        Information on Space Group: "});
    write_records(u, "(a,/)", {"        --------------------------- "});
    write_records(u, "(a,a)", {" =>       Shubnikov Symbol: ", group.shubnikov_symbol.str()});
    write_records(u, "(a,i3)", {" =>  Number of Space group: ", sg.Number});
    write_records(u, "(a,a)", {" => Hermann-Mauguin Symbol: ", sg.HM_Symbol.str()});
    write_records(u, "(a,a)", {" =>            Hall Symbol: ", sg.Hall_Symbol.str()});
    write_records(u, "(a,a)", {" =>   Table Setting Choice: ", sg.Setting_Choice.str()});
    write_records(u, "(a,a)", {" =>           Setting Type: ", sg.Setting_Type.str()});
    write_records(u, "(a,a)", {" =>         Crystal System: ", sg.Crystal_System.str()});
    write_records(u, "(a,a)", {" =>             Laue Class: ", sg.Laue_Class.str()});
    write_records(u, "(a,a)", {" =>            Point Group: ", sg.Point_Group.str()});
    write_records(u, "(a,a)", {" =>        Bravais Lattice: ", sg.Lattice_Letter.str()});
    write_records(u, "(a,a)", {" =>         Lattice Symbol: ", sg.Lattice_Symbol.str()});
    write_records(u, "(a,i3)", {" => Reduced Number of S.O.: ", sg.Reduced_Op_Count});
    write_records(u, "(a,i3)", {" =>   General multiplicity: ", sg.Multiplicity});
    write_records(u, "(a,a)", {" =>         Centrosymmetry: ", sg.Centre_Text.str()});
    write_records(u, "(a,i3)", {" => Generators (exc. -1&L): ", sg.Generator_Count});
    write_records(u, "(a,f6.3,a,f6.3)", {" =>        Asymmetric unit: ", sg.Asym_Unit[0][0], " <= x <= ", sg.Asym_Unit[0][1]});
    write_records(u, "(a,f6.3,a,f6.3)", {std::string(28, ' '), sg.Asym_Unit[1][0], " <= y <= ", sg.Asym_Unit[1][1]});
    write_records(u, "(a,f6.3,a,f6.3)", {std::string(28, ' '), sg.Asym_Unit[2][0], " <= z <= ", sg.Asym_Unit[2][1]});
    // The line with the centre's position is written for code 0 alone; other codes go straight on
    // to the centring vectors.
    if (sg.Centric_Code == 0) {
        std::string t(100, ' ');
        TSML_Text_Tools::Triplet_Fraction_Text(sg.Inversion_Centre, t);
        write_records(u, "(a,a)", {" =>              Centre at: ", Tessera::trim(t)});
    }
    // Bounds the loop below by the vectors really stored, while the printed count comes from
    // Lattice_Count itself.
    const int n = std::min<int>(sg.Lattice_Count, static_cast<int>(sg.Centring_Vectors.size()));
    // The usual count leaves out vector 0, the one the loop below skips as well; for letter Z the
    // full count is printed.
    if (sg.Lattice_Letter[0] == 'Z')
        write_records(u, "(a,i3)", {" => Non-conventional Centring vectors:", sg.Lattice_Count});
    else
        write_records(u, "(a,i3)", {" => Centring vectors:", sg.Lattice_Count - 1});
    // Two items of 50 characters share a line of 100. Odd m fills the left half, even m the right
    // half and then opens a new line.
    std::vector<std::string> lines(1, std::string(100, ' '));
    for (int m = 1; m <= n - 1; ++m) {
        std::string t(40, ' ');
        TSML_Text_Tools::Triplet_Fraction_Text(sg.Centring_Vectors[m], t);
        // Padding to exactly 50 keeps the line at 100 characters, because replace puts in as many
        // characters as it takes out.
        const std::string item = Tessera::fixed(Tessera::format("(a,i2,a,a)", {" => Latt(", m, "): ", Tessera::trim(t)}), 50);
        lines.back().replace(m % 2 == 1 ? 0 : 50, 50, item);
        if (m % 2 == 0) lines.emplace_back(100, ' ');
    }
    // With n = 4 the vectors 1 and 2 share the first line and 3 stands on the second. With n = 3 a
    // blank line follows the pair, and with n = 1 one blank line is written.
    for (const auto& l : lines) u << l << '\n';
    write_records(u, "(/,a,/)", {" => List of all Symmetry Operators and Symmetry Symbols"});
    // Capped by the stored texts, so that the index below stays in range.
    const int nops = std::min<int>(sg.Multiplicity, static_cast<int>(sg.Op_Texts.size()));
    for (int m = 0; m < nops; ++m) {
        const std::string text = sg.Op_Texts[m].trimmed();
        // The tab to column 50 lines up the symbols whatever the length of the operator text.
        write_records(u, "(a,i3,2a,t50,2a)",
              {" => SYMM(", m + 1, "): ", text, "Symbol: ", Support::Operator_Symbol(text)});
    }
}

} // namespace TSML_Mag_Structures
