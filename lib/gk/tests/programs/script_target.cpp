// gk_script_target: a drawing window whose every message goes to messages.txt, for the player's
// pointer, wheel and timer steps, and two commands that misbehave on purpose (one stops waiting,
// one crashes), so that the tests see the player catch both. With --start it starts each named
// program through the layer's program search instead, and says where each was found and whether it ran.
#include <chrono>
#include <cstdio>
#include <string>
#include <csignal>
#include <fstream>
#include <thread>

#include "gk/application.hpp"
#include "gk/command.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/resources.hpp"

namespace {

enum : int { Menu = 30001, Cmd_Stall = 40001, Cmd_Crash = 40002, Cmd_Exit = 40003, Cmd_Paste = 40004, Timer = 7 };
enum : int { Paste_Dialog = 101 };

gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Resource m;
    m.number = Menu;
    gk::Menu_Item file;
    file.text = "&File";
    for (auto [cmd, text] :
         {std::pair{Cmd_Stall, "&Stall"}, {Cmd_Crash, "&Crash"}, {Cmd_Paste, "&Paste"}, {Cmd_Exit, "E&xit"}}) {
        gk::Menu_Item i;
        i.text = text;
        i.command = cmd;
        file.items.push_back(i);
    }
    m.items = {file};
    r.menus.push_back(m);
    // A multi-line edit field to type or paste into, a read-only text beside it.
    gk::Dialog_Resource d;
    d.number = Paste_Dialog;
    d.caption = "Paste";
    gk::Control edit = gk::make_control(1001, gk::Control_Kind::Edit_Text, "");
    edit.lines = 3;
    d.controls = {edit, gk::make_control(1002, gk::Control_Kind::Text, "kept"),
                  gk::make_control(1, gk::Control_Kind::Default_Button, "OK")};
    r.dialogs.push_back(d);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    gk::init(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--start") {
        int failed = 0;
        for (int i = 2; i < argc; ++i) {
            const std::string path = gk::find_program(argv[i]);
            gk::Run_Options o;
            o.hidden = true;
            o.wait = true;
            o.timeout_ms = 1500; // a windowed program waits for its user: started is enough
            o.error_box = false;
            const gk::Run_Result r = gk::run_program({argv[i]}, o);
            const bool started = r.status != gk::Run_Status::Not_Started;
            std::printf("%s %s %s\n", argv[i], path.empty() ? "(not found)" : path.c_str(),
                        started ? "started" : r.message.c_str());
            failed += started ? 0 : 1;
        }
        gk::shutdown();
        return failed == 0 ? 0 : 1;
    }
    gk::install_resources(resources());
    gk::Window_Options w;
    w.title = "Script target";
    w.width = 400;
    w.height = 300;
    w.menu = Menu;
    gk::window_open(w);
    gk::set_user_units(0, 0, 0, 10, 10);
    gk::message_enable(gk::Mouse_Up, true);
    gk::message_enable(gk::Mouse_Move, true);
    gk::message_enable(gk::Expose, false);
    gk::message_enable(gk::Resize, false);
    std::ofstream out("messages.txt");
    out << "client " << gk::client_width(0) << " " << gk::client_height(0) << "\n" << std::flush;
    gk::timer_start(Timer, 60000); // only the script makes it fire
    gk::process_pending();
    gk::clear_queue();             // the opening's resize and paint
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Menu_Select && m.value1 == Cmd_Stall) std::this_thread::sleep_for(std::chrono::seconds(60));
        if (m.type == gk::Menu_Select && m.value1 == Cmd_Crash) std::raise(SIGSEGV);
        if ((m.type == gk::Menu_Select && m.value1 == Cmd_Exit) || m.type == gk::Close_Request) break;
        if (m.type == gk::Menu_Select && m.value1 == Cmd_Paste) {
            gk::dialog_load(Paste_Dialog);
            gk::dialog_show(Paste_Dialog, gk::Show_Mode::Semi_Modeless);
            continue;
        }
        if (m.type == gk::Push_Button && m.win == Paste_Dialog) {
            gk::dialog_select(Paste_Dialog);
            std::ofstream("pasted.txt", std::ios::binary) << gk::get_string(1001);
            gk::dialog_unload(Paste_Dialog);
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "type %d win %d value1 %d x %.2f y %.2f gx %d gy %d\n", m.type, m.win,
                      m.value1, m.x, m.y, m.gx, m.gy);
        out << line << std::flush;
    }
    gk::shutdown();
    return 0;
}
