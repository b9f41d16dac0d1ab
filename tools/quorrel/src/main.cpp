// Quorrel's main program: the log, the principal menu and its dispatch to the five menus.
#include <iostream>

#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/guarded_main.hpp"
#include "math/output_file.hpp"
#include "math/program_options.hpp"
#include "math/host_system.hpp"
#include "quorrel.hpp"


namespace {

constexpr std::string_view Usage =
    "Usage: quorrel  (no arguments; one answer a line from standard input)\n"
    "The crystallographic calculator: space groups, reflections, atomistic calculations on a CIF or TSL\n"
    "structure, chemical information and cell geometry, by menus; answer 0 (or an empty line) to go back.\n"
    "Appends the session to Quorrel.log in the current folder; the files an option writes go there too.\n"
    "Exit status: 0 when the principal menu ends, 1 when the answers end in the middle of a dialogue, a\n"
    "file (the log included) could not be written or the last structure file given was refused.\n"
    "Manual: docs/programs/quorrel.md\n";

// Runs the session and returns the exit status; an end of input instead leaves through the hook
// set below, with the status last stored.
int run_quorrel() {
    using namespace Quorrel;
    using TSML_Console::Option_Is;
    Log_Unit.open("Quorrel.log", std::ios::app);
    if (!Log_Unit) {
        std::cout << " => The log file Quorrel.log cannot be opened in the current directory\n";
        return 1;
    }
    // The answers may end at any menu: the log and the files written are checked there too.
    TSML_Console::Set_End_Of_Input_Hook([] {
        // Closing writes the text still held, so only now is it known whether the whole log could
        // be written.
        if (std::string why; !Log_Unit.close(why)) {
            std::cout << " => ERROR: " << Tessera::write_error_message("Quorrel.log", why) << '\n' << std::flush;
            TSML_Console::Set_End_Of_Input_Status(1);
        }
        if (Result_File_Failed || Structure_File_Refused) TSML_Console::Set_End_Of_Input_Status(1);
    });
    Log_Unit << " LOG-file of the program: Quorrel\n";
    Log_Unit << " ===================================\n";
    TSML_Host_System::Date_Time_Line(&Log_Unit);
    Log_Unit << "  \n";

    for (;;) {
        TSML_Console::Clear_Screen();
        std::cout << " \n"
                     "     GENERAL CRYSTALLOGRAPHY CALCULATOR \n"
                     " \n"
                     "     Principal Menu \n"
                     " ======================\n"
                     " \n"
                     " \n"
                     " [0] Exit\n"
                     " \n"
                     " [1] Space Groups\n"
                     " [2] Reflections\n"
                     " [3] Atomistics Calculations\n"
                     " [4] Chemical Information\n"
                     " [5] Geometry calculations\n"
                     " \n";
        // Input that ends while the principal menu waits is a normal end, so the status is 0 for
        // this one read. It goes back to 1 before a menu runs, where an end of input cuts a
        // dialogue short.
        TSML_Console::Set_End_Of_Input_Status(0);
        std::string answer = TSML_Console::Read_Option();
        TSML_Console::Set_End_Of_Input_Status(1);
        // An answer that matches no option falls through the chain below, and the menu is shown
        // again.
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) break;
        if (Option_Is(answer, "1")) Menu_Space_Groups();
        else if (Option_Is(answer, "2")) Menu_Reflections();
        else if (Option_Is(answer, "3")) Menu_Atomistics();
        else if (Option_Is(answer, "4")) Menu_Chemical_Info();
        else if (Option_Is(answer, "5")) Menu_Geometry();
    }
    // A session whose log did not reach the disk (full, or a device in its place) is a failed one.
    if (std::string why; !Log_Unit.close(why)) {
        std::cout << " => ERROR: " << Tessera::write_error_message("Quorrel.log", why) << '\n';
        return 1;
    }
    // Checked after the log is closed, so a refused structure or a failed result file does not
    // cost the session its log.
    if (Result_File_Failed || Structure_File_Refused) return 1;
    // The work is done, so input that ends at the closing prompt must not turn success into status
    // 1.
    TSML_Console::Set_End_Of_Input_Status(0);
    TSML_Console::Prompt_And_Wait(" => Press <enter> to close the program ...");
    TSML_Console::Clear_Screen();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A result of 0 or more is an exit status from the option handling and ends the program before
    // the log is opened; a negative one lets the session start.
    if (const int s = Tessera::standard_options(argc, argv, {"quorrel", Usage, nullptr, 0}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cout, " => ERROR: ", run_quorrel);
}
