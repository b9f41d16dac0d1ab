// The chemical-information menu: an element of the library's table found by symbol or atomic number,
// with its name, weight, radii and oxidation states.
#include <array>
#include <iostream>

#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "quorrel.hpp"
#include "tables/element_table.hpp"

namespace Quorrel {

using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Console::Clear_Screen;
using TSML_Console::Prompt_And_Wait;
using TSML_Element_Tables::Element_Type;

namespace {

// Looks up elements in the table returned by Element_Table_Rows and prints what it holds about
// them. Menu_Chemical_Info calls Element_Table_Query, which asks again after each answer until a
// blank line. One question serves both keys: GETNUM decides whether the answer is an atomic
// number, otherwise its first two characters are taken as a symbol. The same choice later sets the
// number formats and the blank lines of the report, on screen and in the log.
void Element_Table_Query() {
    const auto& rows = TSML_Element_Tables::Element_Table_Rows();
    const char* title = "     International Chemical Table \n"
                        " ====================================\n";
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << title << " \n \n";
        TSML_Console::Write_Prompt(" => Enter chemical symbol or atomic number of the Element: ");
        std::string answer = TSML_Console::Read_Fixed(20);
        if (Tessera::len_trim(answer) == 0) return;
        // The symbol is cut from the first two characters, so leading blanks must go first.
        answer = Tessera::adjustl(answer);
        Log_Unit << " \n" << title << " \n";

        std::array<float, 1> vet{};
        std::array<int, 1> ivet{};
        int n = 0;
        TSML_Text_Tools::GETNUM(answer, vet, ivet, n);
        bool by_number = n == 1;
        // Only two characters count, in upper case: fe becomes FE, and iron is looked up as IR.
        std::string symbol = TSML_Text_Tools::Upper_Case(answer.substr(0, 2));
        const Element_Type* found = nullptr;
        for (const Element_Type& e : rows) {
            // The first row that fits wins. ivet[0] is read only when GETNUM found exactly one
            // number.
            if (by_number ? e.Z == ivet[0] : e.Symbol == symbol) {
                found = &e;
                break;
            }
        }
        if (found == nullptr) {
            std::cout << " => No element has the " << (by_number ? "atomic number: " : "symbol: ") << Tessera::trim(answer)
                      << '\n';
            Prompt_And_Wait();
            continue;
        }
        const Element_Type& e = *found;
        std::string lines = "     " + std::string("            Name: ") + e.Name.str() + '\n' +
                            "     " + "          Symbol: " + e.Symbol.str() + '\n' +
                            "     " + "   Atomic Number: " + fmt_I(e.Z, 3) + '\n';
        if (by_number) {
            lines += "     " + std::string("   Atomic Weight: ") + fmt_F(e.Atomic_Weight, 10, 5) + '\n' +
                     "     " + " Covalent Radius: " + fmt_F(e.Covalent_Radius, 6, 3) + '\n' +
                     "     " + "    Waals Radius: " + fmt_F(e.Waals_Radius, 6, 3) + '\n';
        } else {
            lines += "     " + std::string("   Atomic Weight: ") + fmt_F(e.Atomic_Weight, 8, 4) + '\n' +
                     "     " + " Covalent Radius: " + "  " + fmt_F(e.Covalent_Radius, 6, 3) + '\n' +
                     "     " + "    Waals Radius: " + "  " + fmt_F(e.Waals_Radius, 6, 3) + '\n';
        }
        std::string states;
        // Zeros are passed over as empty entries; each other state takes three columns.
        for (int s : e.Oxidation_States)
            if (s != 0) states += fmt_I(s, 3);
        // Pads the text to a fixed 20 columns: the states 2 and 3 take six, and 14 blanks follow.
        states.resize(20, ' ');
        std::string oxidation = "     Oxidation States: " + states + '\n';
        // The two branches print the same data and differ in the blank lines around it, which fall
        // differently on screen and in the log.
        if (by_number) {
            std::cout << " \n \n" << lines;
            Log_Unit << " \n" << lines;
            Screen_And_Log() << oxidation << " \n";
        } else {
            std::cout << " \n" << lines;
            Log_Unit << " \n \n" << lines;
            std::cout << oxidation;
            Log_Unit << oxidation << " \n";
            std::cout << " \n \n";
        }
        Prompt_And_Wait();
    }
}

} // namespace

// Draws the menu again after each query; a blank answer leaves, like 0.
void Menu_Chemical_Info() {
    using TSML_Console::Option_Is;
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "            Chemical Information \n"
                     "        ============================\n"
                     " \n \n [0] Back...\n \n [1] International Table\n \n";
        std::string answer = TSML_Console::Read_Option();
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) return;
        if (Option_Is(answer, "1")) Element_Table_Query();
    }
}

} // namespace Quorrel
