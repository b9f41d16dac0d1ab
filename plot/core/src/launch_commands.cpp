// Command lines of the launches, as argument vectors and display texts.
#include "plot/launch_commands.hpp"

#include <filesystem>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro {

namespace {

std::string trim(std::string_view s) { return Tessera::trim(Tessera::adjustl(std::string(s))); }

// Appends a ready argument: one element, shown in double quotes when it holds a blank.
void add(Launch_Line& c, std::string_view a) {
    const std::string t = trim(a);
    if (t.empty()) return; // a blank argument is left out
    c.argv.push_back(t);
    c.display += t.find(' ') == std::string::npos ? " " + t : " \"" + t + "\"";
}

// The words of a settings text as the program part.
bool add_words(Launch_Line& c, std::string_view what, std::string_view text) {
    const std::string t = trim(text);
    if (t.empty()) {
        c.error = "No command is set for " + std::string(what);
        return false;
    }
    const auto words = Split_Command_Text(t);
    if (!words) {
        c.error = "Unmatched quote in the command of " + std::string(what) + ": " + t;
        return false;
    }
    c.argv.insert(c.argv.end(), words->begin(), words->end());
    c.display += c.display.empty() ? t : " " + t;
    return true;
}

std::string prog(const Quintaro_State& s, int slot) {
    if (slot == 1) return trim(s.prefs.refinement_exe);
    return trim(s.launch.ProgNames[static_cast<std::size_t>(slot - 1)]);
}

// path(k): the install folder, the separator and the program name of slot k.
Launch_Line program(const Quintaro_State& s, int slot) {
    Launch_Line c;
    const std::string p = trim(s.prefs.suite_directory) + s.config.path_sep + prog(s, slot);
    c.argv.push_back(p);
    c.display = p;
    return c;
}

std::string doc(const Quintaro_State& s, std::string_view file) {
    const char sep = s.config.path_sep;
    return trim(s.prefs.suite_directory) + sep + "Docs" + sep + std::string(file);
}

Launch_Line tool(std::string_view what, std::string_view command_text, std::string_view document = {}) {
    Launch_Line c;
    if (!add_words(c, what, command_text)) return c;
    if (!document.empty()) {
        c.argv.emplace_back(document);
        c.display += " " + std::string(document);
    }
    return c;
}

Launch_Line console_program(const Quintaro_State& s, int slot) {
    Launch_Line c;
    if (!trim(s.prefs.console_prefix).empty() && !add_words(c, "the console prefix", s.prefs.console_prefix)) return c;
    const Launch_Line p = program(s, slot);
    c.argv.push_back(p.argv[0]);
    c.display += c.display.empty() ? p.display : " " + p.display;
    return c;
}

} // namespace

std::optional<std::vector<std::string>> Split_Command_Text(std::string_view text) {
    std::vector<std::string> words;
    std::string w;
    bool quoted = false, any = false;
    for (char ch : text) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (any) words.push_back(w);
            w.clear();
            any = false;
        } else {
            w.push_back(ch);
            any = true;
        }
    }
    if (quoted) return std::nullopt;
    if (any) words.push_back(w);
    return words;
}

std::string Code_File_Sibling(std::string_view code_file, std::string_view ending) {
    const std::string f = trim(code_file);
    if (TSML_Text_Tools::Extension_Of_Path(f).empty()) return {};
    std::string sib = TSML_Text_Tools::Job_Name_Of(f) + std::string(ending);
    std::error_code ec;
    return std::filesystem::exists(sib, ec) ? sib : std::string();
}

bool Is_Launch_Command(int command) {
    switch (command) {
    case cmd::Console_Window:
    case cmd::Explorer:
    case cmd::Text_Editor:
    case cmd::Run_Orvex:
    case cmd::Run_Gkovalent:
    case cmd::Run_Mistrale:
    case cmd::Run_Prismel:
    case cmd::Run_Modalist:
    case cmd::Run_Dicvol:
    case cmd::Run_Ito:
    case cmd::Run_Treor:
    case cmd::Run_Lattrek:
    case cmd::Run_Fetchel:
    case cmd::Corvalin_Guide_Text:
    case cmd::Quintaro_News:
    case cmd::Corvalin_News_Text:
    case cmd::Corvalin_Manual_Html:
    case cmd::Corvalin_News_Html:
    case cmd::Corvalin_Manual_Pdf:
    case cmd::Prismel_Guide:
    case cmd::Web_Site:
    case cmd::Download_Suite:
    case cmd::Download_Quintaro:
        return true;
    default:
        return false;
    }
}

std::optional<Launch_Dialog> Launch_File_Dialog(int command) {
    switch (command) {
    case cmd::Run_Dicvol:
        return Launch_Dialog{"Select DICVOL06 file (*.dic)|*.dic;*.dic04;*.dic06|", "Run DICVOL06 program"};
    case cmd::Run_Ito:
        return Launch_Dialog{"Select ITO15 file (*.ito)|*.ito|", "Run ITO15 program"};
    case cmd::Run_Treor:
        return Launch_Dialog{"Select TREOR90 file (*.inp)|*.inp|", "Run TREOR90 program"};
    case cmd::Run_Lattrek:
        return Launch_Dialog{"Select Lattrek file (*.sat)|*.sat;*.tsl|", "Run LATTREK program"};
    case cmd::Run_Fetchel:
        return Launch_Dialog{"Select Fetchel file (*.inp)|*.inp|", "Run Fetchel program"};
    default: return std::nullopt;
    }
}

Launch_Line Launch_Command(const Quintaro_State& s, int command, std::string_view chosen) {
    const auto& p = s.prefs;
    const auto& l = s.launch;
    Launch_Line c;
    switch (command) {
    case cmd::Console_Window:
        return tool("the console", l.ConsoleCmd);
    case cmd::Explorer:
        return tool("the file manager", l.ExplorerCmd);
    case cmd::Text_Editor:
        return tool("the text editor", p.text_editor);
    case cmd::Run_Orvex:
        c = program(s, 2);
        add(c, l.LastCodeFile);
        return c;
    case cmd::Run_Gkovalent:
        c = program(s, 4);
        add(c, Code_File_Sibling(l.LastCodeFile, ".tsl"));
        return c;
    case cmd::Run_Mistrale:
        c = program(s, 6);
        add(c, Code_File_Sibling(l.LastCodeFile, ".inp"));
        return c;
    case cmd::Run_Prismel:
        c = program(s, 3);
        add(c, Code_File_Sibling(l.LastCodeFile, "1.prx"));
        return c;
    case cmd::Run_Modalist:
        return program(s, 5);
    case cmd::Run_Dicvol:
        c = program(s, 7);
        add(c, chosen);
        return c;
    case cmd::Run_Ito:
        c = program(s, 11);
        add(c, "ito_inp.dat");
        return c;
    case cmd::Run_Treor:
        c = program(s, 9);
        add(c, chosen);
        return c;
    case cmd::Run_Lattrek:
        c = console_program(s, 8);
        if (c.error.empty()) add(c, chosen);
        return c;
    case cmd::Run_Fetchel:
        c = console_program(s, 10);
        if (!c.error.empty()) return c;
        c.argv.push_back("-fil");
        c.display += " -fil";
        add(c, chosen);
        return c;
    case cmd::Corvalin_Guide_Text:
        return tool("the text editor", p.text_editor, doc(s, "corvalin.ins"));
    case cmd::Quintaro_News:
        return tool("the text editor", p.text_editor, doc(s, "quintaro-2006_news.txt"));
    case cmd::Corvalin_News_Text:
        return tool("the text editor", p.text_editor, doc(s, "crvk.inf"));
    case cmd::Corvalin_Manual_Html:
        return tool("the browser", p.web_navigator, doc(s, "cv_frame.htm"));
    case cmd::Corvalin_News_Html:
        return tool("the browser", p.web_navigator, doc(s, "Corvalin_News.htm"));
    case cmd::Corvalin_Manual_Pdf:
        return tool("the PDF viewer", p.pdf_reader, doc(s, "Corvalin_Manual.pdf"));
    case cmd::Prismel_Guide:
        return tool("the PDF viewer", p.pdf_reader, doc(s, "Manual_Prismel.pdf"));
    case cmd::Web_Site:
        return tool("the browser", p.web_navigator, trim(l.HomePage));
    case cmd::Download_Suite:
    case cmd::Download_Quintaro:
        return tool("the browser", p.web_navigator, trim(l.DownloadPage));
    default:
        c.error = "No program is started by command " + std::to_string(command);
        return c;
    }
}

Launch_Line Indexing_Command(const Quintaro_State& s, std::string_view format, std::string_view file) {
    Launch_Line c;
    auto bare = [&](int slot) {
        c.argv = {prog(s, slot)};
        c.display = c.argv[0];
        c.wait = true;
    };
    if (format == "DicvolFormat") {
        bare(7);
        add(c, file);
    } else if (format == "ItoFormat") {
        bare(11);
        add(c, "ito_inp.dat");
    } else if (format == "TreorFormat") {
        bare(9);
        add(c, file);
    } else if (format == "lattrekFormat") {
        c = console_program(s, 8);
        if (c.error.empty()) add(c, file);
    } else {
        c.error = "No indexing program reads the format " + std::string(format);
    }
    return c;
}

Launch_Line Edit_File_Command(const Quintaro_State& s, std::string_view file) {
    Launch_Line c = tool("the text editor", s.prefs.text_editor);
    if (c.error.empty()) add(c, file);
    return c;
}

} // namespace quintaro
