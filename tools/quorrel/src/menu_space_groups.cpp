// The space-groups menu: group information, operator listings, groups and Hall symbols from
// generators, comparison of two groups, Laue class and point group, operator symbols, and a group
// in a new basis and origin.
#include <algorithm>
#include <array>
#include <sstream>
#include <iostream>

#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "quorrel.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_readers.hpp"
#include "math/error_states.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/generator_check.hpp"
#include "symmetry/setting_conventions.hpp"
#include "symtab/settings_table.hpp"
#include "symmetry/hall_from_generators.hpp"
#include "symmetry/nonconventional_setting.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/spacegroup_storage.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "symtab/generator_strings.hpp"
#include "symtab/symtab_error.hpp"

namespace Quorrel {

using namespace TSML_Symmetry;
using Tessera::fmt_I;
using Tessera::trim;
using TSML_Console::Clear_Screen;
using TSML_Console::Prompt_And_Wait;

namespace {

// Loops over groups until Read_Space_Group returns false, writing each one to screen and log
// through Screen_And_Log. The other menu options that start from a typed group follow the same
// pattern: prompt, check, work, and a reset once the loop has ended.
void Space_Group_Info() {
    SpaceGroup_Type group;
    for (;;) {
        Clear_Screen();
        std::cout << " \n                   GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "     Space Groups Information (Complete information on the Screen)\n"
                     "   ==================================================================\n \n \n";
        // Two outcomes are kept apart here. A false return ends the option, while a text that was
        // read but built no group returns true and leaves Err_Symmetry set. The flag therefore has
        // to be tested before group is used, and the continue asks again instead of going back to
        // the menu.
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Write_SpaceGroup_Info(group, Screen_And_Log(), true);
        std::cout << '\n';
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
}

// Lists the operators of one group and then returns to the menu. The loop repeats after a symbol
// that failed, since the break at its end is reached once a listing has been written.
void List_Symmetry_Operators() {
    SpaceGroup_Type group;
    for (;;) {
        Clear_Screen();
        std::cout << " \n              GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "     List of the full list of Symmetry Operators (File/Screen) \n"
                     " ==================================================================\n \n \n";
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        std::cout << '\n';
        TSML_Console::Write_Prompt(" Output on Screen or File ([S]/F)? ");
        std::string where = TSML_Text_Tools::Upper_Case(TSML_Console::Read_Fixed(20));
        bool to_file = where[0] == 'F';
        // The listing is written through out, so the same statements serve both targets. For a
        // file the text gathers in this string stream and is handed to Write_Result_File in one
        // piece at the end. An answer that does not start with F or f goes to the screen.
        std::ostringstream file;
        std::ostream& out = to_file ? static_cast<std::ostream&>(file) : std::cout;
        out << " Full list of Symmetry Operators for space group: " << group.HM_Symbol.trimmed() << '\n';
        out << " ============================================================\n";
        out << " General Multiplicity: " << fmt_I(group.Multiplicity, 4) << "\n\n";
        // Two operators a line; a text longer than its half is cut so the columns stay aligned.
        std::array<std::string, 96> listing;
        listing.fill(std::string(80, ' '));
        // The cap matches the 96 lines of listing at two operators a line, so the index (i - 1) /
        // 2 stays at 95 or below even when Multiplicity is larger. The heading above still prints
        // the uncapped Multiplicity.
        int count = std::min(group.Multiplicity, 192);
        for (int i = 1; i <= count; ++i) {
            const Sym_Oper_Type& op = group.Ops[static_cast<std::size_t>(i - 1)];
            std::string entry = " => SYMM(" + fmt_I(i, 3) + "): " + trim(Op_to_Xyz(op.Rotation, op.Translation));
            // Odd numbers fill columns 0 to 38 and even ones columns 39 to 79 of the same line.
            // Operators 5 and 6 both give index 2, so they share the third line. The prefix with
            // its three-digit number takes 15 characters, which leaves 24 for the operator text on
            // the left and 26 on the right.
            std::string& line = listing[static_cast<std::size_t>((i - 1) / 2)];
            if (i % 2 == 1) {
                entry.resize(39, ' ');
                line.replace(0, 39, entry);
            } else {
                entry.resize(41, ' ');
                line.replace(39, 41, entry);
            }
        }
        // Rounding up keeps the last line when count is odd: 3 operators need (3 + 1) / 2 = 2
        // lines, the second with a blank right half.
        for (int i = 0; i < (count + 1) / 2; ++i) out << listing[static_cast<std::size_t>(i)] << '\n';
        if (to_file && !Write_Result_File("symoper.dat", file.str())) Prompt_And_Wait();
        if (!to_file) Prompt_And_Wait();
        break;
    }
    Reset_SpaceGroup(group);
}

// Sets the Laue class and point group stored in the group beside those that Point_Group_From_Ops
// derives from its operators, so that a reader can compare them. Nothing here judges whether the
// two pairs agree. The table goes to screen and log, and the title is logged again on each pass of
// the loop.
void Laue_And_Point_Group() {
    SpaceGroup_Type group;
    const char* title = "     Determination of the Laue class and Point Group \n"
                        " =======================================================\n";
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << title;
        Log_Unit << " \n" << title;
        std::cout << " \n \n";
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Tessera::FixedText<5> laue, point;
        Point_Group_From_Ops(group, laue, point);
        std::string header = "             Table                       Calculated\n"
                             "    Laue Group   Point Group       Laue Group   Point Group\n"
                             "   =========================================================\n";
        std::string values = std::string(6, ' ') + group.Laue_Class.str() + std::string(10, ' ') +
                             group.Point_Group.str() + std::string(13, ' ') + laue.str() + std::string(10, ' ') +
                             point.str() + '\n';
        std::cout << " \n \n" << header << values;
        Log_Unit << "\n \n \n" << header << values << '\n';
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
}

// The numbers of a typed line of at most 80 characters, into the first three of v (fewer leave zeros); a
// line with a word that is no number is said and asked again, never read as fewer numbers.
void Three_Numbers(std::array<float, 3>& v) {
    for (;;) {
        const std::string line = TSML_Console::Read_Fixed(80);
        if (const auto bad = TSML_Text_Tools::First_Non_Number(line); bad.place > 0) {
            std::cout << " -> \"" << bad.text << "\" is not a number ... retry!\n";
            continue;
        }
        // The 40 places suit an 80-character line, which holds at most 40 one-digit numbers parted
        // by single blanks. GETNUM sets n to the count found, and what follows the third number is
        // ignored.
        std::array<float, 40> vet{};
        std::array<int, 40> ivet{};
        int n = 0;
        TSML_Text_Tools::GETNUM(line, vet, ivet, n);
        // Places past n keep whatever the caller put in v, so the zeros for missing numbers come
        // from the caller's own initialisation. Typing "1 2" into a zeroed array gives 1, 2, 0; a
        // new caller has to clear its array first to get the same result.
        for (int i = 0; i < 3 && i < n; ++i) v[static_cast<std::size_t>(i)] = vet[static_cast<std::size_t>(i)];
        return;
    }
}

// Reads a group, a matrix and an origin, and lets Setting_Change_NonConv build the transformed
// group. An error at either step starts the whole dialogue again, beginning with the group symbol.
void New_Base_And_Origin() {
    SpaceGroup_Type group, listed;
    NonConv_SpaceGroup_Type new_group;
    for (;;) {
        Clear_Screen();
        std::cout << " \n                   GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "     Space Group in a new base and origin\n"
                     "   ==========================================\n \n \n";
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group, 80)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        std::cout << " \n Write the P Matrix (3x3)\n";
        Mat3f P{};
        // Each typed line fills one P[k], so the matrix is entered in the order of its first
        // index. P and origin are value-initialised on each pass, which keeps numbers from an
        // earlier pass out of a line that was typed short.
        for (int k = 0; k < 3; ++k) Three_Numbers(P[static_cast<std::size_t>(k)]);
        std::cout << " \n Write the new Origin\n";
        Vec3f origin{};
        Three_Numbers(origin);
        Setting_Change_NonConv(P, origin, group, new_group, "IT");
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        // The transformed group has its own type, NonConv_SpaceGroup_Type. It is copied into an
        // ordinary SpaceGroup_Type so that it can be printed by the same Write_SpaceGroup_Info as
        // the other groups of this menu.
        Copy_SpaceGroup(new_group, listed);
        Write_SpaceGroup_Info(listed, std::cout, true);
        std::cout << '\n';
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
    Reset_SpaceGroup(listed);
}

// A generator set, typed or from the table of generators; false when the option is to end (a count
// of 0) or to start again (an unknown symbol, already reported).
struct Generator_Prompts {
    // The wording differs between the options that ask for generators, while Obtain_Generators
    // holds the shared dialogue. The four members are used in this order: question always, then
    // symbol and symbol_length on the table path, or count on the typed path.
    const char* question;
    const char* symbol;
    // Width given to Read_Fixed for the symbol. The prompt sets below use 12, 20 or 30 characters.
    std::size_t symbol_length;
    const char* count;
};

// Ready means that gens and count can be used. Leave makes the caller end its option, and Restart
// makes it redraw its screen and ask from the beginning, the message having been shown already.
enum class Set_Result { Ready, Leave, Restart };

// Replaces the contents of gens, so a caller that still needs an earlier set must use it before
// calling again. Nothing is checked for crystallographic sense here; that is left to whoever
// builds a group from the texts. At most 10 generators are returned on either path.
Set_Result Obtain_Generators(const Generator_Prompts& p, std::vector<std::string>& gens, int& count) {
    gens.clear();
    TSML_Console::Write_Prompt(p.question);
    std::string yes = TSML_Text_Tools::Upper_Case(TSML_Console::Read_Fixed(1));
    if (yes[0] == 'Y') {
        TSML_Console::Write_Prompt(p.symbol);
        std::string symbol = TSML_Console::Read_Fixed(p.symbol_length);
        std::string text(140, ' ');
        TSML_Group_Tables::Get_Generator_String(trim(Tessera::adjustl(symbol)), text);
        // The table lookup reports through its own error state, Err_Symtab, and not through the
        // Err_Symmetry that the callers test. It has to be handled here, and the wait keeps the
        // message readable before the caller clears the screen.
        if (TSML_Group_Tables::Err_Symtab.Err_Flag) {
            std::cout << " => " << TSML_Group_Tables::Err_Symtab.Err_Text.str() << '\n';
            std::cout << " \n";
            Prompt_And_Wait();
            return Set_Result::Restart;
        }
        // Cuts the table text at its semicolons. For "-x,-y,z;x,-y,-z" the first semicolon is at
        // place 7, which gives "-x,-y,z", and the search goes on from place 8, where the rest
        // becomes the second generator. A text without a semicolon is one generator, so this path
        // never ends with a count of 0.
        std::size_t start = 0;
        for (;;) {
            std::size_t semi = text.find(';', start);
            if (semi == std::string::npos) {
                gens.push_back(text.substr(start));
                break;
            }
            gens.push_back(text.substr(start, semi - start));
            start = semi + 1;
        }
        if (gens.size() > 10) gens.resize(10);
        // Brings the pieces to 30 characters, the width at which typed generators are read below.
        // This also cuts off blanks that trail the last piece. Build_From_Generators trims the
        // padding away again.
        for (std::string& g : gens) g.resize(30, ' ');
        count = static_cast<int>(gens.size());
        for (int i = 1; i <= count; ++i)
            std::cout << "  => Generator #" << fmt_I(i, 3) << ": " << gens[static_cast<std::size_t>(i - 1)] << '\n';
        return Set_Result::Ready;
    }
    std::cout << " \n";
    // Blank lines are no answer; a count that is not an integer is asked again.
    TSML_Console::Write_Prompt(p.count);
    for (;;) {
        std::vector<std::string> tokens = TSML_Console::Split_Free(TSML_Console::Read_Line());
        if (tokens.empty()) continue;
        if (TSML_Console::Parse_Int(tokens[0], count)) break;
        TSML_Console::Write_Prompt(p.count);
    }
    // Tested before any generator is asked for, so gens is still empty on Leave. Larger counts are
    // lowered to 10, as the prompt announces.
    if (count == 0) return Set_Result::Leave;
    if (count > 10) count = 10;
    for (int i = 1; i <= count; ++i) {
        TSML_Console::Write_Prompt(" -> Give the generator number " + std::to_string(i) + ": ");
        gens.push_back(TSML_Console::Read_Fixed(30));
    }
    return Set_Result::Ready;
}

// Strips the fixed-width padding and builds the group from the texts alone: the symbol passed is
// blank and the mode is "gen". Success or failure is left in Err_Symmetry, which the caller must
// test before it uses group. The span points into the local vector trimmed, which lives until this
// function returns.
void Build_From_Generators(const std::vector<std::string>& gens, int count, SpaceGroup_Type& group) {
    std::vector<std::string> trimmed;
    for (const std::string& g : gens) trimmed.push_back(trim(g));
    Set_SpaceGroup(" ", group, std::span<const std::string>(trimmed), count, "gen");
}

void Write_Generator_Lines(std::ostream& out, const std::vector<std::string>& gens) {
    for (std::size_t i = 0; i < gens.size(); ++i)
        out << "  => Generator #" << fmt_I(static_cast<long long>(i + 1), 3) << ": " << gens[i] << '\n';
}

const Generator_Prompts Option3_Prompts{" Generators from International Tables ?(Y/[N]): ",
                                        " Give the space group symbol: ", 30,
                                        " Give the number of generators (max 10): "};

// Asks for generators until they build a group; false when the user leaves.
bool Ask_Generated_Group(const char* header, const Generator_Prompts& prompts, std::vector<std::string>& gens,
                         SpaceGroup_Type& group) {
    // Because Obtain_Generators clears gens on each pass, a true return leaves in gens exactly the
    // set that built group. Group_From_Generators and Hall_Symbol_From_Generators rely on this
    // when they log the generators afterwards.
    int count = 0;
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << header << " \n \n";
        Set_Result r = Obtain_Generators(prompts, gens, count);
        if (r == Set_Result::Leave) return false;
        if (r == Set_Result::Restart) continue;
        Build_From_Generators(gens, count, group);
        if (!Err_Symmetry.Err_Flag) return true;
        Show_Error_And_Wait(Err_Symmetry.message());
    }
}

// Builds one group and returns to the menu, as the retry loop lies in Ask_Generated_Group. The
// screen gets the group information; the log gets the generators as well, so that its entry can be
// understood without the dialogue.
void Group_From_Generators() {
    SpaceGroup_Type group;
    std::vector<std::string> gens;
    if (Ask_Generated_Group("     Space Group from Generators (Jones Faithful representation)\n"
                            " ===================================================================\n",
                            Option3_Prompts, gens, group)) {
        Write_SpaceGroup_Info(group, std::cout, true);
        Log_Unit << "\n Space Group generated from the set of generators:\n";
        Write_Generator_Lines(Log_Unit, gens);
        Write_SpaceGroup_Info(group, Log_Unit, true);
        std::cout << " \n";
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
}

void Hall_Symbol_From_Generators() {
    const Generator_Prompts prompts{" Generators from International Tables ?(Y/[N]): ",
                                    " Give the number or the space group symbol : ", 30,
                                    " Give the number of generators (max 10): "};
    SpaceGroup_Type group;
    std::vector<std::string> gens;
    if (Ask_Generated_Group("     Hall Symbol from a set of Generators\n"
                            " ============================================\n",
                            prompts, gens, group)) {
        std::string hall(20, ' '); // " P 64 2c (0 0 -1)" has 17 characters
        Hall_From_Generators(group, &hall);
        // Drops trailing blanks but keeps at least 16 characters. A symbol of 17 characters stays
        // whole, and one of 5 is padded to 16. A blank result becomes 16 blanks, which the test
        // below still recognises because len_trim ignores them.
        hall.resize(std::max<std::size_t>(Tessera::len_trim(hall), 16), ' ');
        // A blank symbol: none rebuilds these operators.
        const std::string line = Tessera::len_trim(hall) == 0 ? " => No Hall symbol was found for this set of generators"
                                                              : "  Calculated Hall Symbol : " + hall;
        std::cout << " \n" << line << "\n \n";
        Log_Unit << "\n Space Group generated from the set of generators:\n";
        Write_Generator_Lines(Log_Unit, gens);
        Log_Unit << line << '\n';
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
}

// Describes each generator by itself. No group is built, so the operators need not belong
// together, and the loop goes on with new sets until a count of 0 is given.
void Operator_Symbols() {
    const Generator_Prompts prompts{" Generators from International Tables ?(Y/[N]): ",
                                    " Give the space group symbol : ", 12,
                                    " Give the number of generators (max 10): "};
    std::vector<std::string> gens;
    int count = 0;
    const char* title = "     Derivation symbols for symmetry operations\n"
                        " ==================================================\n";
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << title << " \n \n";
        Log_Unit << " \n" << title << " \n";
        Set_Result r = Obtain_Generators(prompts, gens, count);
        if (r == Set_Result::Leave) break;
        if (r == Set_Result::Restart) continue;
        for (int i = 1; i <= count; ++i) {
            const std::string& g = gens[static_cast<std::size_t>(i - 1)];
            Rot3 rotation{};
            Vec3f translation{};
            Xyz_to_Op(g, 1, rotation, translation);
            // The parsed operator is written back as text, so the output line shows it in the form
            // Op_to_Xyz gives, while the generator line above it shows what was entered. The
            // symbol is derived from the entered text and not from this one.
            std::string text = Op_to_Xyz(rotation, translation);
            std::string symbol;
            Xyz_Symmetry_Symbol(g, symbol);
            std::string line = "    Symbol: " + std::string(6, ' ') + trim(text) + "   " + trim(symbol);
            std::cout << " \n Generator: " << i << "     : " << g << '\n' << line << '\n';
            Log_Unit << line << '\n';
        }
        std::cout << " \n";
        Prompt_And_Wait();
    }
}

const Generator_Prompts Set1_Prompts{" Generators from International Tables SET1 ?(Y/[N]): ",
                                     " Give the space group symbol (SET1)  : ", 20,
                                     " Give the number of generators SET 1 (max 10): "};
const Generator_Prompts Set2_Prompts{" Generators from International Tables SET2 ?(Y/[N]): ",
                                     " Give the space group symbol (SET2)  : ", 20,
                                     " Give the number of generators SET 2 (max 10): "};

// Builds g1 from generators, then g2 from generators or from a symbol, and reports whether
// Equal_SpaceGroups finds them equal. The verdict goes to the screen and not to the log. A failure
// in the second set discards the first too, since each continue returns to the option prompt.
void Compare_Space_Groups() {
    SpaceGroup_Type g1, g2;
    std::vector<std::string> gens;
    int count = 0;
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "       Comparison of Two Space Groups\n"
                     "   ======================================\n \n \n"
                     " [1] Generators <-> Generators\n"
                     " [2] Generators <-> International Tables\n \n";
        TSML_Console::Write_Prompt(" OPTION: ");
        char answer = TSML_Console::Read_Fixed(1)[0];
        if (answer == ' ') break;
        if (answer != '1' && answer != '2') {
            std::cout << " Wrong Option\n";
            continue;
        }
        std::cout << " \n";
        Set_Result r = Obtain_Generators(Set1_Prompts, gens, count);
        if (r == Set_Result::Leave) break;
        if (r == Set_Result::Restart) continue;
        // The first group must be built before the second set is asked for, because both sets
        // share gens and count and the next Obtain_Generators call overwrites them.
        Build_From_Generators(gens, count, g1);
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        std::cout << " \n";
        if (answer == '1') {
            r = Obtain_Generators(Set2_Prompts, gens, count);
            if (r == Set_Result::Leave) break;
            if (r == Set_Result::Restart) continue;
            Build_From_Generators(gens, count, g2);
        } else {
            TSML_Console::Write_Prompt(" Space Group SET2 (HM/Hall/Num): ");
            std::string text = TSML_Console::Read_Fixed(80);
            if (Tessera::len_trim(text) == 0) break;
            // A number with its setting, a symbol or a Hall symbol, as every program reads a group; a
            // text that builds none is named below.
            Set_SpaceGroup(trim(Tessera::adjustl(text)), g2);
        }
        // Both branches end in a Set_SpaceGroup call, directly or through Build_From_Generators,
        // so this one test covers g2 whichever way it was given.
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        std::cout << " \n"
                  << (Equal_SpaceGroups(g1, g2) ? "  These Space Groups are EQUAL" : "  These Space Groups are NOT EQUAL")
                  << "\n \n";
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(g1);
    Reset_SpaceGroup(g2);
}

void Notation_Conversions() {
    SpaceGroup_Type group, work;
    for (;;) {
        Clear_Screen();
        std::cout << " \n     GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n"
                     "     Conversion of Symmetry Operators of Space Groups\n"
                     "          ONLY CALCULATIONS ON SYMMETRY OPERATORS\n"
                     " ========================================================\n \n \n";
        if (!Read_Space_Group(" Space Group (HM/Hall/Num): ", group)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Write_SpaceGroup_Info(group, std::cout);
        std::cout << " \n";
        Prompt_And_Wait();
        for (const char* to : {"ML", "KO", "ZA", "BC"}) {
            std::cout << " \n IT -> " << to << '\n';
            // Setting_Convention_Change alters work in place, and each conversion is declared as
            // starting from "IT". Copying the unchanged group on each pass meets that condition;
            // without it the second conversion would start from the result of the first.
            work = group;
            std::string applied(35, ' '), inverse(35, ' ');
            Setting_Convention_Change("IT", to, work, applied, inverse);
            // The conversion may leave these strings at another length, so they are brought back
            // to 35 characters before printing.
            applied.resize(35, ' ');
            inverse.resize(35, ' ');
            std::cout << "            Applied Transformation: " << applied << '\n';
            std::cout << " Inverse of Applied Transformation: " << inverse << '\n';
            Write_SpaceGroup_Info(work, std::cout);
            std::cout << " \n";
            Prompt_And_Wait();
        }
    }
    Reset_SpaceGroup(group);
    Reset_SpaceGroup(work);
}

// Builds a group from generators typed on one line, then optionally lists it in another setting.
// After an error the loop asks for the generators again, even when the fault lay in the
// transformation text. After a complete run the option ends.
void NonConv_Space_Groups() {
    const char* title = "                Generation of Non-standard Space Groups     \n"
                        "     Provided generators should be in string form separated by ';' and\n"
                        " Tranformations in form: m1a+m2b+m3c, m4a+m5b+m6c, m7a+m8b+m9c ; t1,t2,t3\n"
                        " ==========================================================================\n";
    SpaceGroup_Type group;
    NonConv_SpaceGroup_Type new_group;
    for (;;) {
        Clear_Screen();
        std::cout << " \n                  GENERAL CRYSTALLOGRAPHY CALCULATOR \n \n" << title << " \n";
        Log_Unit << " \n" << title << " \n";
        std::cout << " \n";
        TSML_Console::Write_Prompt(" Give the string with generators: ");
        std::string text = TSML_Console::Read_Fixed(200);
        if (Tessera::len_trim(text) == 0) break;
        text = trim(Tessera::adjustl(text));
        std::vector<std::string> gens;
        std::size_t start = 0;
        // Splits at semicolons up to 10 pieces. Unlike the splitting in Obtain_Generators, a blank
        // remainder is dropped, so a closing semicolon adds no generator: "x,y,z+1/2;-x,-y,z;"
        // gives two. In that case start equals the text length, for which substr returns an empty
        // string and does not throw.
        while (gens.size() < 10) {
            std::size_t semi = text.find(';', start);
            if (semi == std::string::npos) {
                std::string rest = trim(text.substr(start));
                if (Tessera::len_trim(rest) != 0) gens.push_back(rest);
                break;
            }
            gens.push_back(trim(text.substr(start, std::min<std::size_t>(semi - start, 60))));
            start = semi + 1;
        }
        Set_SpaceGroup("  ", group, std::span<const std::string>(gens), static_cast<int>(gens.size()), "gen");
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Write_SpaceGroup_Info(group, Screen_And_Log(), true);
        Prompt_And_Wait();
        TSML_Console::Write_Prompt(" Give the string with setting transformation: ");
        std::string transform = TSML_Console::Read_Fixed(90);
        if (Tessera::len_trim(transform) == 0) transform = "a,b,c;0,0,0";
        // Blanks are removed before the comparison below, so "a, b, c; 0, 0, 0" is recognised as
        // the identity as well. An empty answer has already been replaced by the identity, and for
        // it the transformed listing is skipped because the group was printed above.
        transform = TSML_Text_Tools::Remove_Blanks(transform);
        if (transform.substr(0, 11) != "a,b,c;0,0,0") {
            Mat3f m{};
            Vec3f origin{};
            TSML_Text_Tools::Read_Transform_Text(transform, m, origin);
            // Reading the text and applying the transformation report through different error
            // states, Err_Text_Tools here and Err_Symmetry after Setting_Change_NonConv. Each
            // needs its own test before its results are used.
            if (TSML_Text_Tools::Err_Text_Tools.Err_Flag) {
                Show_Error_And_Wait(TSML_Text_Tools::Err_Text_Tools.message());
                continue;
            }
            Setting_Change_NonConv(m, origin, group, new_group);
            if (Err_Symmetry.Err_Flag) {
                Show_Error_And_Wait(Err_Symmetry.message());
                continue;
            }
            auto both = [](const std::string& line) { Screen_And_Log() << line << '\n'; };
            both(" => Setting: " + new_group.Setting_Type.trimmed());
            // Starts at 1, so entry 0 of Centring_Vectors is not listed. A Lattice_Count of 1
            // prints no vector, and a count of 4 prints numbers 1 to 3.
            for (int i = 1; i < new_group.Lattice_Count; ++i) {
                std::string vec(90, ' ');
                TSML_Text_Tools::Vector_Fraction_Text(new_group.Centring_Vectors[static_cast<std::size_t>(i)], vec);
                both("   Lattice centring vector # " + fmt_I(i, 3) + "   " + trim(vec));
            }
            for (int i = 1; i <= new_group.Multiplicity; ++i) {
                std::string op = new_group.Op_Texts[static_cast<std::size_t>(i - 1)].str();
                bool valid = false;
                std::string kind;
                // Check_Generator decides what the last column shows. A valid operator gets its
                // symmetry symbol; otherwise the text that the check left in kind is printed in
                // that place, and the listing goes on with the next operator.
                TSML_Symmetry::Check_Generator(op, valid, &kind);
                std::string symbol;
                if (valid) Xyz_Symmetry_Symbol(op, symbol);
                else symbol = kind;
                std::string line = "SymmOp" + fmt_I(i, 4) + ":  " + op;
                // Pads to a fixed width so that the symbols line up. The label with its four-digit
                // number takes 13 characters, which leaves 48 for the operator text.
                line.resize(61, ' ');
                both(line + "Symbol: " + trim(symbol));
            }
        }
        Prompt_And_Wait();
        break;
    }
    Reset_SpaceGroup(group);
}

} // namespace

// Shows the menu again after each option returns, until the answer is blank or 0. An answer that
// matches no entry falls through the chain and simply brings the menu back.
void Menu_Space_Groups() {
    using TSML_Console::Option_Is;
    for (;;) {
        Clear_Screen();
        std::cout << "     CRYSTRALLOGRAPHIC CALCULATOR \n"
                     " \n"
                     "     Space Groups Menu \n"
                     " =========================\n"
                     " \n"
                     " \n"
                     " [0] Back...\n"
                     " \n"
                     " [ 1] Space Group Information (Complete information on the Screen)\n"
                     " [ 2] List of the full list of Symmetry Operators (File/Screen)\n"
                     " [ 3] Construct a Space Group from a set of Generators\n"
                     " [ 4] Hall Symbol from a set of Generators\n"
                     " [ 5] Comparison of Two Space Groups\n"
                     " [ 6] Determination of the Laue class and Point Group\n"
                     " [ 7] Determination of the Symbol for Symmetry Operators\n"
                     " [ 8] Conversions: IT -> Kovalev, Miller&Love, Zack, etc...\n"
                     " [ 9] Non-conventional space groups\n"
                     " [10] Space Group in a new base and origin\n"
                     " \n";
        std::string answer = TSML_Console::Read_Option();
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) return;
        if (Option_Is(answer, "1")) Space_Group_Info();
        else if (Option_Is(answer, "2")) List_Symmetry_Operators();
        else if (Option_Is(answer, "3")) Group_From_Generators();
        else if (Option_Is(answer, "4")) Hall_Symbol_From_Generators();
        else if (Option_Is(answer, "5")) Compare_Space_Groups();
        else if (Option_Is(answer, "6")) Laue_And_Point_Group();
        else if (Option_Is(answer, "7")) Operator_Symbols();
        else if (Option_Is(answer, "8")) Notation_Conversions();
        else if (Option_Is(answer, "9")) NonConv_Space_Groups();
        else if (Option_Is(answer, "10")) New_Base_And_Origin();
    }
}

} // namespace Quorrel
