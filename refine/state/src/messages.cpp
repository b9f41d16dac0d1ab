// Routing of engine messages to the caller's back ends.
#include "refine/state/messages.hpp"

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"

namespace refine {

namespace {
// Turns engine messages into finished lines and hands them to whichever back ends the caller
// filled in on a Message_Interface. Route_Message_Text and Message_Ints_Line only build text,
// while the Write_ functions pass it on. An unset back end is skipped, or answered with an empty
// string or false. Fatal messages go through Stop_Warning_Message, which shows the text before it
// throws Fatal_Stop; Stop_With_Report adds the report lines to that exception.
std::string_view trim_right(std::string_view s) {
    auto n = s.find_last_not_of(' ');
    return n == std::string_view::npos ? std::string_view{} : s.substr(0, n + 1);
}
} // namespace

std::string Route_Message_Text(std::string_view text, bool to_file) {
    std::string_view t = trim_right(text);
    if (t.empty()) return {};
    // An arrow or rule in the first or second column is already a prefix, so the text keeps its
    // own layout and gets no second arrow.
    if (t[0] == '=' || (t.size() > 1 && t[1] == '=')) return std::string(t);
    // Only a file line keeps its indentation: "  abc" becomes " =>   abc" in a file and " => abc"
    // elsewhere. The search always finds a character because blank text has returned above.
    if (!to_file) {
        auto k = t.find_first_not_of(' ');
        t = t.substr(k);
    }
    return " => " + std::string(t);
}

void Write_Message_Line(const Message_Interface& m, std::string_view text) {
    if (m.line) m.line(Route_Message_Text(text, m.to_file));
}

std::string General_Real_Text(float value) { return Tessera::fmt_G(static_cast<double>(value), 14, 6); }

std::string Message_Ints_Line(std::string_view text, int ival, float rval, int mode, Ints_Layout layout) {
    const std::string_view t = Tessera::trim_view(text);
    const bool own_arrow = (!t.empty() && t[0] == '=') || (t.size() > 1 && t[1] == '=');
    std::string s = own_arrow ? "   " : " =>";
    const bool console = layout == Ints_Layout::Console;
    if (console) s += ' ';
    s += t;
    auto real = [&](float x) {
        return console ? Tessera::fmt_F(static_cast<double>(x), 16, 4) : General_Real_Text(x);
    };
    // Any other mode sends the text without numbers, which the span overload uses for an empty
    // list.
    switch (mode) {
    case 1: s += Tessera::fmt_I(ival, 8); break;
    case 2: s += real(rval); break;
    case 3: s += Tessera::fmt_I(ival, 8) + (console ? " and " : "and ") + real(rval); break;
    default: break;
    }
    // The window's line goes out trimmed; the console's keeps its prefix and blank whole.
    return console ? s : Tessera::trim(s);
}

void Write_Message_Ints(const Message_Interface& m, std::string_view text, int ival, float rval, int mode,
                        Ints_Layout layout) {
    if (m.line) m.line(Message_Ints_Line(text, ival, rval, mode, layout));
}

void Write_Message_Ints(const Message_Interface& m, std::string_view text, std::span<const int> values) {
    if (!m.line) return;
    std::string s = Message_Ints_Line(text, values.empty() ? 0 : values[0], 0.0f, values.empty() ? 0 : 1,
                                      m.ints_layout);
    // The first value is already in the line, so the loop starts at 1 and adds eight-column fields
    // after the trimming.
    for (std::size_t i = 1; i < values.size(); ++i) s += Tessera::fmt_I(values[i], 8);
    m.line(s);
}

void Stop_Warning_Message(const Message_Interface& m, std::string_view text, int flag) {
    if (m.message_box) m.message_box(trim_right(text), "Stop/Warning Box", Box_Icon::Stop);
    else Write_Message_Line(m, text);
    // The throw comes after the display, so the user sees the text even if a caller catches the
    // stop. A zero flag makes this a plain warning.
    if (flag != 0) throw Fatal_Stop(std::string(trim_right(text)));
}

std::string Stop_Report_Text(std::span<const std::string> report) {
    std::string t;
    for (const std::string& l : report) t.append(trim_right(l)).push_back('\n');
    return t;
}

void Stop_With_Report(const Message_Interface& m, std::span<const std::string> report, std::string_view text) {
    for (const std::string& l : report) Write_Message_Line(m, l);
    try {
        Stop_Warning_Message(m, text, 1);
    } catch (const Fatal_Stop& e) {
        // Text and status are carried over unchanged; only the report is added.
        throw Fatal_Stop(e.what(), e.status, Stop_Report_Text(report));
    }
    throw Fatal_Stop(std::string(trim_right(text)), 1, Stop_Report_Text(report));
}

std::string Read_Answer_Line(const Message_Interface& m) { return m.read_answer ? m.read_answer() : std::string(); }
bool Check_Stop_Request(const Message_Interface& m) { return m.stop_requested && m.stop_requested(); }
void Report_CPU_Time(const Message_Interface& m, std::string_view text) {
    if (m.cpu_time) m.cpu_time(text);
}
void Update_Live_Plot(const Message_Interface& m, int pattern) {
    if (m.live_plot) m.live_plot(pattern);
}

// The callbacks hold a pointer to this object, so it must outlive the interface and stay where it
// is. Answers are used up in order, then come back empty; stop is read at each call.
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
