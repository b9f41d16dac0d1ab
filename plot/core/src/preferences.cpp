// The preferences setting file. Each numeric line is a list of I and L fields; the same field list writes
// and reads it, so that every file the writer writes reads back.
#include "plot/preferences.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <variant>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "plot/profile_readers.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {

// One field of a numeric line: an integer in w columns or a logical in 3.
struct Field {
    std::variant<int*, bool*> target;
    int width;
};
using Fields = std::vector<Field>;

Field I(int& v, int w = 10) { return {&v, w}; }
Field L(bool& v) { return {&v, 3}; }

std::string write_fields(const Fields& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (auto* i = std::get_if<int*>(&f.target))
            out += Tessera::fmt_I(**i, f.width);
        else
            out += std::string(2, ' ') + (*std::get<bool*>(f.target) ? "T" : "F");
    }
    return out;
}

// Iw: blanks count as nothing, an all-blank field is 0. Lw: blanks, an optional ".", then T or F.
bool read_field(std::string_view text, const Field& f) {
    if (auto* i = std::get_if<int*>(&f.target)) {
        std::string digits;
        for (char c : text)
            if (c != ' ') digits += c;
        if (digits.empty()) {
            **i = 0;
            return true;
        }
        std::size_t k = 0;
        bool negative = false;
        if (digits[0] == '+' || digits[0] == '-') negative = digits[k++] == '-';
        if (k == digits.size()) return false;
        long long v = 0;
        for (; k < digits.size(); ++k) {
            if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return false;
            v = v * 10 + (digits[k] - '0');
            if (v > 2147483648LL) return false;
        }
        v = negative ? -v : v;
        if (v > 2147483647LL) return false;
        **i = static_cast<int>(v);
        return true;
    }
    std::size_t k = 0;
    while (k < text.size() && text[k] == ' ') ++k;
    if (k < text.size() && text[k] == '.') ++k;
    if (k >= text.size()) return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[k])));
    if (c != 'T' && c != 'F') return false;
    *std::get<bool*>(f.target) = c == 'T';
    return true;
}

// A failed field leaves the fields after it in the line as they were.
bool read_fields(const std::string& line, const Fields& fields) {
    std::size_t col = 0;
    for (const auto& f : fields) {
        const std::string_view field =
            col < line.size() ? std::string_view(line).substr(col, static_cast<std::size_t>(f.width)) : std::string_view();
        std::string padded(field);
        padded.resize(static_cast<std::size_t>(f.width), ' ');
        if (!read_field(padded, f)) return false;
        col += static_cast<std::size_t>(f.width);
    }
    return true;
}

std::string full(const std::string& text, std::size_t n) { return Tessera::fixed(text, n); }

std::string cut_trim(std::string_view text, std::size_t n) {
    return Tessera::trim(text.substr(0, std::min(n, text.size())));
}

// The numeric lines of the file, as references into the preferences, in file order.
struct Layout {
    Fields main_window;
    Fields env_flags;
    std::array<Fields, 12> styles;
    Fields g2d_colours;
    std::array<Fields, 6> g2d_texts; // lines 4..9 of block 5
    std::array<Fields, 4> prf;
    std::array<Fields, 3> contour; // lines 2..4 of block 7
    Fields g3d;
    std::array<Fields, 2> surface; // lines 2..3 of block 9
    std::array<Fields, 3> quick;

    explicit Layout(Preferences& p) {
        main_window = {I(p.main_width, 5), I(p.main_height, 5), I(p.main_back_color), I(p.main_text_color), L(p.main_flag)};
        env_flags = {L(p.always_save_context), L(p.use_internal_editor)};
        for (int i = 0; i < 12; ++i) {
            auto& s = p.profile_style[static_cast<std::size_t>(i)];
            styles[i] = {I(s.line_color), I(s.line_style), I(s.line_pitch), I(s.marker_color),
                         I(s.marker_type), I(s.marker_size), L(s.match_color)};
        }
        g2d_colours = {I(p.g2d_back_color), I(p.g2d_fore_color), I(p.excl_color), L(p.show_excl)};
        auto text = [](Text_Style& t) { return Fields{I(t.color), I(t.position), I(t.font), I(t.style), I(t.size)}; };
        auto scale = [](Scale_Style& t) { return Fields{I(t.color), I(t.spare), I(t.font), I(t.style), I(t.size)}; };
        auto curve = [](Curve_Style& c) {
            return Fields{I(c.color), I(c.line_style), I(c.pitch), I(c.marker_style), I(c.marker_size)};
        };
        g2d_texts = {text(p.g2d_title_text), text(p.g2d_labelx_text), text(p.g2d_labely_text),
                     Fields{I(p.g2d_legend.position), I(p.g2d_legend.font), I(p.g2d_legend.style), I(p.g2d_legend.size)},
                     scale(p.g2d_scalex_text), scale(p.g2d_scaley_text)};
        prf = {curve(p.ycalc_style), curve(p.ydif_style), Fields{I(p.refl_color), I(p.refl_pitch), L(p.refl_live_mode)},
               Fields{I(p.excl_color), L(p.show_excl), L(p.excl_ignore_sides), L(p.excl_match_fore), L(p.hide_negative)}};
        contour[0] = {I(p.cont_back_color), I(p.cont_fore_color), I(p.cont_minz_color), I(p.cont_maxz_color)};
        contour[1] = {I(p.cont_graph_type), I(p.cont_levels), I(p.cont_granularity)};
        for (auto& c : p.cont_level_color) contour[2].push_back(I(c));
        g3d = {I(p.g3d_back_color)};
        surface = {Fields{I(p.surf_back_color), I(p.surf_lattice_color), I(p.surf_minz_color), I(p.surf_maxz_color)},
                   Fields{I(p.surf_graph_type)}};
        quick = {Fields{I(p.qv_back_color), I(p.qv_fore_color)}, Fields{L(p.qv_draw_flag)}, Fields{I(p.qv_draw_color)}};
    }
};

const char* const Titles[] = {"<-- Main window Preferences -->",      "<-- Environment Preferences -->",
                              "<-- Profile Data Preferences -->",     "<-- Graph 2D Preferences -->",
                              "<-- Preferences Profile PRF-->",       "<-- Graph 2D Contour Preferences -->",
                              "<-- Graph 3D Preferences -->",         "<-- Graph 3D Surface Preferences -->",
                              "<-- QuickView PRF Preferences -->"};

bool is_title(const std::string& line) { return Tessera::adjustl(line).compare(0, 3, "<--") == 0; }

std::string home_folder(const Quintaro_State& s) {
    return Tessera::trim(s.config.home) + "/.zevra";
}

} // namespace

std::optional<std::string> Settings_Name(std::string_view v) {
    const auto dot = v.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string after(v.substr(dot + 1, 2));
    after.resize(2, ' ');
    return "wquin" + std::string(1, v[dot - 1]) + after + ".set";
}

void Init_Configure(Quintaro_State& s, std::string_view os) {
    auto& c = s.config;
    // The preferences file keeps the name it had before the suite took one version, so that stored
    // preferences still load.
    auto name = Settings_Name("Version: 0.50");
    if (!name) throw Quintaro_Fault("Fault: /lquin_initialize/init_configure/03 bad setfilename");
    c.settings_name = *name;
    c.os_code = std::string(os);
    auto& p = s.prefs;
    p.main_width = 800, p.main_height = 500;
    p.main_back_color = Rgb(130, 200, 130), p.main_text_color = Rgb(0, 0, 255), p.main_flag = true;
    if (os == "WIND") {
        c.path_sep = '\\';
        p.text_editor = "notepad.exe", p.web_navigator = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
        p.pdf_reader = "", p.compression_program = "7zFM";
        p.refinement_exe = "wcrvk.exe", p.console_prefix = "cmd /t:0e /c";
    } else if (os == "LINU" || os == "MACO") {
        c.path_sep = '/';
        const bool mac = os == "MACO";
        p.text_editor = mac ? "bbedit" : "gedit";
        p.web_navigator = mac ? "open -a firefox" : "firefox";
        p.pdf_reader = mac ? "open -a acroread" : "acroread";
        p.compression_program = mac ? "" : "gzip";
        p.refinement_exe = "wcrvk", p.console_prefix = "xterm -e";
    } else {
        throw Quintaro_Fault("Fault: Unknown Operating System ");
    }
    c.recent_name = "quintaro.mlf";
    s.recent_files = {"-", "-", "-", "-", "-"};
}

void Set_Default_Preferences(Quintaro_State& s) {
    auto& p = s.prefs;
    p.always_save_context = false;
    p.use_internal_editor = true;
    p.main_width = 800, p.main_height = 500;
    const int six[] = {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(0, 255, 0), Rgb(255, 0, 255), Rgb(0, 255, 255)};
    for (int i = 0; i < 12; ++i) p.profile_style[static_cast<std::size_t>(i)] = {six[i % 6], 0, 1, six[i % 6], 2, 5, true};
    p.g2d_title_single = "";
    p.g2d_title_multi = "Plot multi file";
    p.g2d_back_color = Rgb(150, 200, 150), p.g2d_fore_color = Rgb(235, 235, 235);
    p.g2d_title_text = {Rgb(128, 0, 64), 3, 1, 1, 20};
    p.g2d_labelx_text = {Rgb(0, 64, 128), 3, 1, 1, 15};
    p.g2d_labely_text = {Rgb(0, 64, 128), 7, 1, 1, 15};
    p.g2d_legend = {3, 1, 1, 10};
    p.g2d_scalex_text = {0, 0, 1, 1, 12};
    p.g2d_scaley_text = {0, 0, 1, 1, 12};
    p.ycalc_style = {0, 0, 1, 2, 5};
    p.ydif_style = {Rgb(0, 0, 255), 0, 1, 2, 5};
    p.refl_color = Rgb(0, 128, 0), p.refl_pitch = 1, p.refl_live_mode = false;
    p.excl_color = Rgb(192, 192, 192), p.show_excl = true, p.excl_ignore_sides = false, p.excl_match_fore = true;
    p.hide_negative = true;
    p.cont_title = "Plot 2D contour multi file";
    p.cont_back_color = Rgb(214, 214, 214), p.cont_fore_color = Rgb(255, 255, 202);
    p.cont_minz_color = Rgb(50, 50, 235), p.cont_maxz_color = Rgb(235, 50, 50);
    p.cont_graph_type = 1, p.cont_levels = 20, p.cont_granularity = 30;
    p.cont_level_color = {12517376, 16449536, 16717591, 16727614, 12092191, 14069838, 16744576,
                          14605827, 14024295, 11138314, 8451338,  2226192,  1236615,  3536839,
                          60138,    65535,    4079359,  3947775,  255,      223};
    p.g3d_title = "Plot 3D multi file";
    p.g3d_back_color = Rgb(220, 200, 253);
    p.surf_title = "Plot 3D surface multi file";
    p.surf_back_color = Rgb(193, 193, 132), p.surf_lattice_color = Rgb(198, 255, 198);
    p.surf_minz_color = Rgb(128, 0, 0), p.surf_maxz_color = Rgb(255, 255, 0);
    p.surf_graph_type = 1;
    p.qv_back_color = Rgb(164, 202, 246), p.qv_fore_color = Rgb(255, 255, 255);
    p.qv_draw_flag = true, p.qv_draw_color = Rgb(192, 192, 192);
}

std::string Preferences_Write_Path(const Quintaro_State& s, std::string_view mode) {
    const auto& c = s.config;
    if (mode == "local") {
        std::error_code ec;
        return std::filesystem::current_path(ec).string() + c.path_sep + c.settings_name;
    }
    if (c.os_code == "WIND") {
        const std::string suite = Tessera::trim(s.prefs.suite_directory);
        return (suite.empty() ? Tessera::trim(c.startup_directory) : suite) + c.path_sep + c.settings_name;
    }
    return home_folder(s) + "/" + c.settings_name;
}

std::string Preferences_Start_Path(const Quintaro_State& s) {
    const auto& c = s.config;
    if (c.os_code == "WIND") {
        std::error_code ec;
        const std::string here = std::filesystem::current_path(ec).string() + c.path_sep + c.settings_name;
        if (std::filesystem::exists(here, ec)) return here;
        return Tessera::trim(s.prefs.suite_directory) + c.path_sep + c.settings_name;
    }
    return Tessera::trim(c.home) + c.path_sep + ".zevra" + c.path_sep + c.settings_name;
}

std::vector<std::string> Preferences_Lines(const Quintaro_State& s) {
    Preferences p = s.prefs; // the layout refers to a copy it may hold references into
    const Layout lay(p);
    std::vector<std::string> out;
    out.reserve(59);
    out.push_back("<<<<< Preferences setting file (do not edit and modify) >>>>>");
    out.push_back(Tessera::trim(s.config.program_name) + " " + Tessera::trim(s.config.version_text) + " " +
                  Tessera::trim(s.config.build_date));
    out.push_back(Titles[0]);
    out.push_back(write_fields(lay.main_window));
    out.push_back(Titles[1]);
    out.push_back(write_fields(lay.env_flags));
    out.push_back(cut_trim(p.suite_directory, 512));
    for (const auto* t : {&p.text_editor, &p.web_navigator, &p.pdf_reader, &p.cif_viewer, &p.ps_viewer,
                          &p.compression_program})
        out.push_back(full(*t, 200));
    out.push_back(cut_trim(p.refinement_exe, 30));
    out.push_back(cut_trim(p.console_prefix, 30));
    out.push_back(Titles[2]);
    for (const auto& f : lay.styles) out.push_back(write_fields(f));
    out.push_back(Titles[3]);
    out.push_back(full(p.g2d_title_single, 50));
    out.push_back(full(p.g2d_title_multi, 50));
    out.push_back(write_fields(lay.g2d_colours));
    for (const auto& f : lay.g2d_texts) out.push_back(write_fields(f));
    out.push_back(Titles[4]);
    for (const auto& f : lay.prf) out.push_back(write_fields(f));
    out.push_back(Titles[5]);
    out.push_back(full(p.cont_title, 120));
    for (const auto& f : lay.contour) out.push_back(write_fields(f));
    out.push_back(Titles[6]);
    out.push_back(full(p.g3d_title, 50));
    out.push_back(write_fields(lay.g3d));
    out.push_back(Titles[7]);
    out.push_back(full(p.surf_title, 50));
    for (const auto& f : lay.surface) out.push_back(write_fields(f));
    out.push_back(Titles[8]);
    for (const auto& f : lay.quick) out.push_back(write_fields(f));
    return out;
}

void Write_Preferences_File(const Quintaro_State& s, bool& error, std::string& message, std::string_view mode) {
    error = true;
    if (mode != "local" && s.config.os_code != "WIND") {
        std::error_code ec;
        const std::string folder = home_folder(s);
        if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    }
    Write_Preferences_File(s, Preferences_Write_Path(s, mode), error, message);
}

void Write_Preferences_File(const Quintaro_State& s, const std::string& path, bool& error, std::string& message) {
    error = true;
    std::string text, why;
    for (const auto& line : Preferences_Lines(s)) text += line + '\n';
    if (!Tessera::write_whole_file(path, text, why)) {
        message = "Unable to write setting file";
        return;
    }
    error = false;
}

void Read_Preferences_File(std::string_view filename, Preferences& prefs, bool& error, std::string& message,
                           int* error_line) {
    error = true;
    if (error_line) *error_line = 0;
    const std::string name = Tessera::trim(filename);
    std::vector<std::string> lines;
    if (std::string why; name.empty() || !Read_Text_Lines(name, lines, &why)) {
        message = "Unable to read setting file";
        if (Tessera::file_kind(name) != Tessera::File_Kind::Missing) message += CR + why;
        return;
    }
    Read_Preferences_Lines(lines, prefs, error, message, error_line);
}

void Read_Preferences_Lines(const std::vector<std::string>& lines, Preferences& p, bool& error, std::string& message,
                            int* error_line) {
    error = true;
    const Layout lay(p);
    std::size_t at = 0;
    std::size_t tried = 0; // the 1-based line the last read took or tried
    auto text = [&](std::string* into, std::size_t len) {
        tried = at + 1;
        if (at >= lines.size()) return false;
        if (into) *into = Tessera::trim(std::string_view(lines[at]).substr(0, std::min(len, lines[at].size())));
        ++at;
        return true;
    };
    auto numbers = [&](const Fields& f) {
        tried = at + 1;
        if (at >= lines.size()) return false;
        return read_fields(lines[at++], f);
    };
    auto fail = [&](const char* m) {
        message = m;
        if (error_line) *error_line = static_cast<int>(tried);
    };
    if (!text(nullptr, 100)) return fail("Error reading line 1 of header");
    if (!text(nullptr, 100)) return fail("Error reading line 2 of header");
    if (!text(nullptr, 100)) return fail("Error reading line 1 of main window preferences values");
    if (!numbers(lay.main_window)) return fail("Error reading main window preferences values");
    if (!text(nullptr, 100)) return fail("Error reading title section environment");
    numbers(lay.env_flags);
    text(&p.suite_directory, 512);
    text(&p.text_editor, 200), text(&p.web_navigator, 200), text(&p.pdf_reader, 200);
    text(&p.cif_viewer, 200), text(&p.ps_viewer, 200);
    if (!text(&p.compression_program, 200)) return fail("Error reading enviroment preferences values");
    // The two optional lines are told by how many lines stand before the next block's title.
    int optional = 2;
    if (at >= lines.size()) {
        tried = at + 1;
        return fail("Error reading enviroment preferences values");
    }
    if (is_title(lines[at]))
        optional = 0;
    else if (at + 1 >= lines.size() || is_title(lines[at + 1]))
        optional = 1;
    std::string line;
    if (optional == 2) {
        text(&line, 100);
        p.refinement_exe = cut_trim(line, 30);
        text(&line, 100);
        if (Tessera::len_trim(line) > 0) p.console_prefix = cut_trim(line, 30);
    } else if (optional == 1) {
        text(&line, 100);
        if (line.find("crvk") != std::string::npos)
            p.refinement_exe = cut_trim(line, 30);
        else if (Tessera::len_trim(line) > 0)
            p.console_prefix = cut_trim(line, 30);
    }
    if (!text(nullptr, 100)) return fail("Error reading title section profiles data");
    for (const auto& f : lay.styles)
        if (!numbers(f)) return fail("Error reading setting of profiles data");
    if (!text(nullptr, 100)) return fail("Error reading title section graphic 2D");
    text(&p.g2d_title_single, 50), text(&p.g2d_title_multi, 50);
    numbers(lay.g2d_colours);
    for (std::size_t k = 0; k + 1 < lay.g2d_texts.size(); ++k) numbers(lay.g2d_texts[k]);
    if (!numbers(lay.g2d_texts.back())) return fail("Error reading graphic 2D preferences values");
    text(nullptr, 100);
    numbers(lay.prf[0]), numbers(lay.prf[1]), numbers(lay.prf[2]);
    if (!numbers(lay.prf[3])) return fail("Error reading PRF preferences values");
    text(nullptr, 100);
    text(&p.cont_title, 120);
    numbers(lay.contour[0]), numbers(lay.contour[1]);
    if (!numbers(lay.contour[2])) return fail("Error reading graphic 2D contour preferences values");
    text(nullptr, 100);
    text(&p.g3d_title, 50);
    if (!numbers(lay.g3d)) return fail("Error reading graphic 3D preferences values");
    text(nullptr, 100);
    text(&p.surf_title, 50);
    numbers(lay.surface[0]);
    if (!numbers(lay.surface[1])) return fail("Error reading graphic 3D Surface preferences values");
    text(nullptr, 100);
    numbers(lay.quick[0]), numbers(lay.quick[1]);
    if (!numbers(lay.quick[2])) return fail("Error reading QuickView preferences values");
    error = false;
}

} // namespace quintaro
