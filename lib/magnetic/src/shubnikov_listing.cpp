// The Shubnikov group listing, item by item in the fixed formats of the space-group listing.
#include "magnetic/shubnikov_listing.hpp"

#include <string>
#include <vector>

#include "listing_support.hpp"
#include "math/fixed_text.hpp"
#include "math/fraction_texts.hpp"

namespace TSML_Mag_Structures {

void Shubnikov_Group_Listing(const Shubnikov_Group_Type& group, std::ostream& u) {
    using Listing_Support::write;
    const TSML_Symmetry::SpaceGroup_Type& sg = group.space_group;
    write(u, "(/,/,a)", {"        Information on Space Group: "});
    write(u, "(a,/)", {"        --------------------------- "});
    write(u, "(a,a)", {" =>       Shubnikov Symbol: ", group.shubnikov_symbol.str()});
    write(u, "(a,i3)", {" =>  Number of Space group: ", sg.Number});
    write(u, "(a,a)", {" => Hermann-Mauguin Symbol: ", sg.HM_Symbol.str()});
    write(u, "(a,a)", {" =>            Hall Symbol: ", sg.Hall_Symbol.str()});
    write(u, "(a,a)", {" =>   Table Setting Choice: ", sg.Setting_Choice.str()});
    write(u, "(a,a)", {" =>           Setting Type: ", sg.Setting_Type.str()});
    write(u, "(a,a)", {" =>         Crystal System: ", sg.Crystal_System.str()});
    write(u, "(a,a)", {" =>             Laue Class: ", sg.Laue_Class.str()});
    write(u, "(a,a)", {" =>            Point Group: ", sg.Point_Group.str()});
    write(u, "(a,a)", {" =>        Bravais Lattice: ", sg.Lattice_Letter.str()});
    write(u, "(a,a)", {" =>         Lattice Symbol: ", sg.Lattice_Symbol.str()});
    write(u, "(a,i3)", {" => Reduced Number of S.O.: ", sg.Reduced_Op_Count});
    write(u, "(a,i3)", {" =>   General multiplicity: ", sg.Multiplicity});
    write(u, "(a,a)", {" =>         Centrosymmetry: ", sg.Centre_Text.str()});
    write(u, "(a,i3)", {" => Generators (exc. -1&L): ", sg.Generator_Count});
    write(u, "(a,f6.3,a,f6.3)", {" =>        Asymmetric unit: ", sg.Asym_Unit[0][0], " <= x <= ", sg.Asym_Unit[0][1]});
    write(u, "(a,f6.3,a,f6.3)", {std::string(28, ' '), sg.Asym_Unit[1][0], " <= y <= ", sg.Asym_Unit[1][1]});
    write(u, "(a,f6.3,a,f6.3)", {std::string(28, ' '), sg.Asym_Unit[2][0], " <= z <= ", sg.Asym_Unit[2][1]});
    if (sg.Centric_Code == 0) {
        std::string t(100, ' ');
        TSML_Text_Tools::Triplet_Fraction_Text(sg.Inversion_Centre, t);
        write(u, "(a,a)", {" =>              Centre at: ", Tessera::trim(t)});
    }
    const int n = std::min<int>(sg.Lattice_Count, static_cast<int>(sg.Centring_Vectors.size()));
    if (sg.Lattice_Letter[0] == 'Z')
        write(u, "(a,i3)", {" => Non-conventional Centring vectors:", sg.Lattice_Count});
    else
        write(u, "(a,i3)", {" => Centring vectors:", sg.Lattice_Count - 1});
    std::vector<std::string> lines(1, std::string(100, ' '));
    for (int m = 1; m <= n - 1; ++m) {
        std::string t(40, ' ');
        TSML_Text_Tools::Triplet_Fraction_Text(sg.Centring_Vectors[m], t);
        const std::string item = Tessera::fixed(Tessera::format("(a,i2,a,a)", {" => Latt(", m, "): ", Tessera::trim(t)}), 50);
        lines.back().replace(m % 2 == 1 ? 0 : 50, 50, item);
        if (m % 2 == 0) lines.emplace_back(100, ' ');
    }
    for (const auto& l : lines) u << l << '\n';
    write(u, "(/,a,/)", {" => List of all Symmetry Operators and Symmetry Symbols"});
    const int nops = std::min<int>(sg.Multiplicity, static_cast<int>(sg.Op_Texts.size()));
    for (int m = 0; m < nops; ++m) {
        const std::string text = sg.Op_Texts[m].trimmed();
        write(u, "(a,i3,2a,t50,2a)",
              {" => SYMM(", m + 1, "): ", text, "Symbol: ", Listing_Support::Operator_Symbol(text)});
    }
}

} // namespace TSML_Mag_Structures
