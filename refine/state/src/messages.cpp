// Routing of engine messages to the caller's back ends.
#include "refine/state/messages.hpp"

#include "math/fortran_format.hpp"

namespace refine {

namespace {
std::string_view trim_right(std::string_view s) {
    auto n = s.find_last_not_of(' ');
    return n == std::string_view::npos ? std::string_view{} : s.substr(0, n + 1);
}
} // namespace

std::string Route_Message_Text(std::string_view text, bool to_file) {
    std::string_view t = trim_right(text);
    if (t.empty()) return {};
    if (t[0] == '=' || (t.size() > 1 && t[1] == '=')) return std::string(t);
    if (!to_file) {
        auto k = t.find_first_not_of(' ');
        t = t.substr(k);
    }
    return " => " + std::string(t);
}

void Write_Message_Line(const Message_Interface& m, std::string_view text) {
    if (m.line) m.line(Route_Message_Text(text, m.to_file));
}

void Write_Message_Ints(const Message_Interface& m, std::string_view text, std::span<const int> values) {
    std::string s(text);
    for (int v : values) s += Tessera::fmt_I(v, 6);
    Write_Message_Line(m, s);
}

void Stop_Warning_Message(const Message_Interface& m, std::string_view text, int flag) {
    Write_Message_Line(m, text);
    if (flag != 0) throw Fatal_Stop(std::string(trim_right(text)));
}

std::string Read_Answer_Line(const Message_Interface& m) { return m.read_answer ? m.read_answer() : std::string(); }
bool Check_Stop_Request(const Message_Interface& m) { return m.stop_requested && m.stop_requested(); }
void Report_CPU_Time(const Message_Interface& m, std::string_view text) {
    if (m.cpu_time) m.cpu_time(text);
}
void Update_Live_Plot(const Message_Interface& m, int pattern) {
    if (m.live_plot) m.live_plot(pattern);
}

Message_Interface Capture_Messages::iface() {
    Message_Interface m;
    m.line = [this](std::string_view s) { lines.emplace_back(s); };
    m.read_answer = [this]() {
        if (answers.empty()) return std::string();
        std::string a = answers.front();
        answers.pop_front();
        return a;
    };
    m.stop_requested = [this]() { return stop; };
    return m;
}

} // namespace refine
