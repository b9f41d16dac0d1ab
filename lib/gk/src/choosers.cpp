// The file, folder and colour choosers on Qt's own (non-native) dialogs, with the programs' filter
// syntax and options, and a queue of scripted answers for the test hooks.
#include "gk_state.hpp"

#include <deque>
#include <filesystem>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "math/output_file.hpp"

namespace gk {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// The one record shared by the file, folder and colour choosers. Each of them clears it at its
// start, so it describes only the latest call.
Chooser_Record& record() {
    static Chooser_Record r;
    return r;
}

// All three choosers draw from this one queue, first in, first out, so answers must be queued in
// the order the choosers will open.
std::deque<Chooser_Answer>& answers() {
    static std::deque<Chooser_Answer> a;
    return a;
}

// "Description|*.a;*.b|..." as Qt's "Description (*.a *.b)"; no pair gives all files.
std::vector<std::string> parse_filter(std::string_view filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos) {
            if (start < filter.size()) parts.emplace_back(filter.substr(start));
            break;
        }
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::string> out;
    // Parts are taken two at a time and an odd last one is dropped: "Text|*.txt|Rest" gives only
    // "Text (*.txt)". A bar at the very end adds no part.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // A pair with a blank pattern is left out, as it would make a filter with nothing between
        // its brackets.
        if (patterns.find_first_not_of(" \t") == std::string::npos) continue;
        out.push_back(parts[i] + " (" + patterns + ")");
    }
    if (out.empty()) out.emplace_back("All files (*)");
    return out;
}

// The starting folder and name: a folder that does not exist starts in the current one.
void start_of(std::string_view name, std::string& folder, std::string& file) {
    std::error_code ec;
    const fs::path p{std::string(name)};
    // A name that is itself a folder opens there with no file proposed. Otherwise "data/in.txt"
    // splits into "data" and "in.txt" if data exists, while a bare "in.txt" has no parent and
    // starts in the current folder.
    if (!name.empty() && fs::is_directory(p, ec)) {
        folder = p.string();
        file.clear();
        return;
    }
    const fs::path parent = p.parent_path();
    folder = !parent.empty() && fs::is_directory(parent, ec) ? parent.string() : fs::current_path(ec).string();
    file = p.filename().string();
}

// A limit of 0 means no limit, and a text exactly at the limit passes. Callers test this before
// they assign the caller's string, so a refused name leaves it as it was.
bool too_long(const std::string& text, std::size_t max_length) {
    if (max_length == 0 || text.size() <= max_length) return false;
    message_box(Box_Buttons::Ok, Box_Icon::Stop, 1,
                "The chosen name has " + std::to_string(text.size()) + " characters; at most " +
                    std::to_string(max_length) + " can be taken, so it is not used.",
                "Name too long");
    return true;
}

// The paths chosen: from the script's queue under the hooks, else from the dialog. false: cancelled.
template <class Show>
bool take(std::vector<std::string>& paths, int* rgb, Show show) {
    // A queued answer is taken whenever there is one, before the hooks are looked at. It is moved
    // out before pop_front() destroys the element.
    if (!answers().empty()) {
        Chooser_Answer a = std::move(answers().front());
        answers().pop_front();
        paths = std::move(a.paths);
        if (rgb != nullptr) *rgb = a.rgb;
        return a.confirm;
    }
    if (hooks_on()) unexpected(record().title, "chooser shown with no answer scripted");
    return show();
}

// Overwrites the answer that a message box within the chooser left in the shared state, so the
// result ends as the chooser's own 1 or 0.
int finish(int result) {
    st().result = result;
    return result;
}

} // namespace

int file_chooser(int options, std::string_view filter, std::string_view title, std::string& name,
                 File_Choice* choice, std::size_t max_length) {
    if (!st().running) init();
    Chooser_Record& r = record();
    r = {};
    r.title = std::string(title);
    r.filters = parse_filter(filter);
    r.options = options;
    start_of(name, r.start_folder, r.start_name);
    const bool save = (options & Save_File) != 0;
    // Save_File wins over Multiple_Files: a save gives one path.
    const bool multiple = !save && (options & Multiple_Files) != 0;

    std::vector<std::string> paths;
    const bool ok = take(paths, nullptr, [&]() {
        QFileDialog d(nullptr, to_qt(title), to_qt(r.start_folder));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setOption(QFileDialog::DontConfirmOverwrite); // the layer asks itself
        d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // ExistingFile would not accept a name that is not there yet, so saving and Offer_Create
        // need AnyFile. The missing file is then dealt with after the dialog.
        d.setFileMode(multiple                          ? QFileDialog::ExistingFiles
                      : save || (options & Offer_Create) ? QFileDialog::AnyFile
                                                         : QFileDialog::ExistingFile);
        QStringList f;
        for (const auto& s : r.filters) f << to_qt(s);
        d.setNameFilters(f);
        if (!r.start_name.empty()) d.selectFile(to_qt(r.start_name));
        if (d.exec() != QDialog::Accepted) return false;
        for (const QString& s : d.selectedFiles()) paths.push_back(from_qt(s));
        return true;
    });
    // A scripted answer that confirms but brings no paths counts as cancelled, which also keeps
    // front() below valid.
    if (!ok || paths.empty()) return finish(0);

    const fs::path first{paths.front()};
    File_Choice c;
    c.folder = first.parent_path().string();
    for (const auto& p : paths) c.names.push_back(fs::path(p).filename().string());
    c.path = first.string();
    // The folder, then each name with a NUL before it: folder "/d" with "a" and "b" gives
    // "/d\0a\0b", six bytes with no NUL added at the end.
    c.nul_form = c.folder;
    for (const auto& n : c.names) {
        c.nul_form += '\0';
        c.nul_form += n;
    }
    std::error_code ec;
    // These questions come after take(), so a scripted path meets them too and needs a box answer
    // queued as well. The default is No, which keeps the existing file.
    if (save && (options & Ask_Replace) != 0 && fs::exists(first, ec)) {
        message_box(Box_Buttons::Yes_No, Box_Icon::Question, 2,
                    c.path + " already exists.\rDo you want to replace it?", r.title);
        if (dialog_result() != 1) return finish(0);
    }
    if (!save && !fs::exists(first, ec)) {
        if ((options & Offer_Create) == 0) {
            message_box(Box_Buttons::Ok, Box_Icon::Exclamation, 1, c.path + "\rFile not found.", r.title);
            return finish(0);
        }
        message_box(Box_Buttons::Yes_No, Box_Icon::Question, 1, c.path + " does not exist.\rDo you want to create it?",
                    r.title);
        if (dialog_result() != 1) return finish(0);
        // the empty file through the checked writer, whose reason goes in the box
        if (std::string why; !Tessera::write_whole_file(first.string(), "", why, false)) {
            message_box(Box_Buttons::Ok, Box_Icon::Stop, 1, c.path + "\rcannot be created (" + why + ").", r.title);
            return finish(0);
        }
    }
    // The limit is tested on the very string handed back, so with Multiple_Files it counts the
    // folder, all the names and the NULs between them.
    const std::string& given = multiple ? c.nul_form : c.path;
    if (too_long(given, max_length)) return finish(0);
    // The current folder changes only once nothing can refuse the choice any more. A failure lands
    // in ec and does not undo the choice.
    if ((options & Change_Folder) != 0 && !c.folder.empty()) fs::current_path(c.folder, ec);
    name = given;
    // This move must come after name is assigned, because given refers to a string inside c.
    if (choice != nullptr) *choice = std::move(c);
    return finish(1);
}

// Compares the file on disk with the stamp taken when it was read. No path, or a file there that
// was not read here, asks for a name; a path with no file is written straight away.
Save_Check save_check(std::string_view path, const os::File_Stamp& read, std::string_view title) {
    const std::string p(path);
    if (p.empty()) return Save_Check::Ask_Name;
    if (!os::file_exists(p)) return Save_Check::Write;
    const os::File_Stamp now = os::file_stamp(p);
    if (!read.exists || !now.exists) return Save_Check::Ask_Name; // not read here, or not a plain file
    if (now == read) return Save_Check::Write;
    const int answer = message_box(Box_Buttons::Yes_No, Box_Icon::Question, 2,
                                   "The file " + p + " was changed on disk since it was read.\r"
                                   "Replace it with this window's copy?", title);
    // No means Cancel rather than Ask_Name, so save_target() then gives up without opening a
    // chooser.
    return answer == 1 ? Save_Check::Write : Save_Check::Cancel;
}

// An empty result means do not save. When a name is asked for, Ask_Replace covers the overwriting
// of a file that exists.
std::string save_target(std::string_view path, const os::File_Stamp& read, std::string_view filter,
                        std::string_view title) {
    switch (save_check(path, read, title)) {
    case Save_Check::Write: return std::string(path);
    case Save_Check::Cancel: return {};
    case Save_Check::Ask_Name: break;
    }
    std::string name(path);
    if (file_chooser(Save_File | Ask_Replace, filter, title, name) != 1) return {};
    return name;
}

int folder_chooser(std::string_view title, std::string& folder, std::size_t max_length) {
    if (!st().running) init();
    Chooser_Record& r = record();
    r = {};
    r.title = std::string(title);
    std::error_code ec;
    r.start_folder = !folder.empty() && fs::is_directory(folder, ec) ? folder : fs::current_path(ec).string();
    std::vector<std::string> paths;
    const bool ok = take(paths, nullptr, [&]() {
        QFileDialog d(nullptr, to_qt(title), to_qt(r.start_folder));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setOption(QFileDialog::ShowDirsOnly);
        d.setFileMode(QFileDialog::Directory);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
        paths.push_back(from_qt(d.selectedFiles().front()));
        return true;
    });
    // The order of the tests matters: front() is reached only when there is a path, and the length
    // box appears only for a confirmed choice.
    if (!ok || paths.empty() || too_long(paths.front(), max_length)) return finish(0);
    folder = paths.front();
    return finish(1);
}

// Red is the lowest byte and blue the highest: 0x102030 gives red 48, green 32 and blue 16. Bits
// above the low 24 are dropped.
Colour_Choice unpack_colour(int rgb) {
    Colour_Choice c;
    c.rgb = rgb & 0xffffff;
    c.red = c.rgb & 0xff;
    c.green = (c.rgb >> 8) & 0xff;
    c.blue = (c.rgb >> 16) & 0xff;
    return c;
}

int colour_chooser(int start, Colour_Choice& choice) {
    if (!st().running) init();
    Chooser_Record& r = record();
    r = {};
    r.title = "Colour";
    std::vector<std::string> unused;
    // Holds the starting colour and then the chosen one, whether the script or the dialog sets it.
    // A negative start becomes 0, black.
    int rgb = start < 0 ? 0 : start;
    const bool ok = take(unused, &rgb, [&]() {
        const Colour_Choice s = unpack_colour(rgb);
        QColorDialog d(QColor(s.red, s.green, s.blue));
        d.setOption(QColorDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted) return false;
        const QColor c = d.selectedColor();
        // Packs in the order unpack_colour() reads: 48, 32 and 16 give 48 + 8192 + 1048576 =
        // 1056816, which is 0x102030.
        rgb = c.red() + 256 * c.green() + 65536 * c.blue();
        return true;
    });
    if (!ok) return finish(0);
    choice = unpack_colour(rgb);
    return finish(1);
}

// The reference is to the shared record, so the next chooser changes what it shows; copy it to
// keep it.
const Chooser_Record& last_chooser() { return record(); }
void answer_next_chooser(Chooser_Answer answer) { answers().push_back(std::move(answer)); }
// Each chooser served takes one away, so a count above 0 after a script means some answers were
// never used.
int pending_chooser_answers() { return static_cast<int>(answers().size()); }

} // namespace gk
