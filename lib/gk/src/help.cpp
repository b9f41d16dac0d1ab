// The help viewer: one child window of the layer holding a QTextBrowser that opens local pages and
// follows their local links itself; any other link is refused with a box.
#include "gk_state.hpp"

#include <cstdlib>
#include <filesystem>

#include "gk/boxes.hpp"
#include "gk/help.hpp"
#include "gk/os.hpp"

namespace gk {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// Finds help pages and manuals on disk and shows them in one reusable viewer window. Opening goes
// from help_open through page_of to show, which creates the window on first use; manual_open
// enters the same path with a page found by manual_page, and a clicked link comes back through
// help_follow. The shared state is one window number, -1 while there is no viewer. Callers reach
// the widget through browser(), which checks that number again each time, so a window closed
// elsewhere counts as no viewer.
int& help_window() {
    static int n = -1;
    return n;
}

// The number alone does not prove that the viewer is there: the window may be gone or hold another
// widget. The "gk_help" property set in show() is the mark that confirms it.
QTextBrowser* browser() {
    const int n = help_window();
    auto it = st().windows.find(n);
    if (n < 0 || it == st().windows.end()) return nullptr;
    auto* b = qobject_cast<QTextBrowser*>(it->second.w->centralWidget());
    return b != nullptr && b->property("gk_help").toBool() ? b : nullptr;
}

// The page a name stands for: a compiled help file's .html page; the anchor split off.
std::string page_of(std::string_view path, std::string& anchor) {
    std::string p(path);
    // The first '#' splits the name, so "guide.chm#setup" gives the page guide.html and the anchor
    // "setup".
    const std::size_t hash = p.find('#');
    anchor = hash == std::string::npos ? std::string() : p.substr(hash + 1);
    if (hash != std::string::npos) p.resize(hash);
    fs::path fp(p);
    std::string ext = fp.extension().string();
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".chm" || ext == ".hlp") fp.replace_extension(".html");
    std::error_code ec;
    const fs::path abs = fs::absolute(fp, ec);
    return (ec ? fp : abs.lexically_normal()).string();
}

// The file is tested before any window is touched, so a wrong name leaves the page on view as it
// was.
bool show(const std::string& page, const std::string& anchor) {
    std::error_code ec;
    if (!fs::is_regular_file(page, ec)) {
        message_box(Box_Buttons::Ok, Box_Icon::Information, 1, "The help page " + page + " does not exist.", "Help");
        return false;
    }
    QTextBrowser* b = browser();
    if (b == nullptr) {
        Window_Options o;
        o.title = "Help";
        o.width = 800;
        o.height = 600;
        help_window() = window_open_child(o);
        Window& w = st().windows[help_window()];
        b = new QTextBrowser(w.w.get());
        b->setProperty("gk_help", true);
        // With its own link handling off, the browser only reports a click; help_follow then
        // decides whether the target may be opened.
        b->setOpenLinks(false);
        QObject::connect(b, &QTextBrowser::anchorClicked, [](const QUrl& url) {
            help_follow(from_qt(url.toString()));
        });
        w.w->setCentralWidget(b);
        // A Qt main window deletes the central widget it replaces, so no canvas pointer is kept.
        w.canvas = nullptr;
    }
    QUrl url = QUrl::fromLocalFile(to_qt(page));
    // The fragment is set apart from the path because fromLocalFile would take a '#' as part of
    // the file name.
    if (!anchor.empty()) url.setFragment(to_qt(anchor));
    b->setSource(url);
    auto it = st().windows.find(help_window());
    // The title can be read only after setSource has loaded the page.
    window_title(help_window(), b->documentTitle().isEmpty() ? std::string("Help") : from_qt(b->documentTitle()));
    it->second.w->show();
    it->second.w->raise();
    return true;
}

} // namespace

bool help_open(std::string_view path) {
    if (!st().running) init();
    std::string anchor;
    const std::string page = page_of(path, anchor);
    return show(page, anchor);
}

bool help_visible() {
    QTextBrowser* b = browser();
    return b != nullptr && b->window()->isVisible();
}

std::string help_page() {
    QTextBrowser* b = browser();
    return b != nullptr ? from_qt(b->source().toLocalFile()) : std::string();
}

std::string help_title() {
    QTextBrowser* b = browser();
    return b != nullptr ? from_qt(b->documentTitle()) : std::string();
}

bool help_follow(std::string_view link) {
    QTextBrowser* b = browser();
    if (b == nullptr) return false;
    // Relative links count from the page on view: on /doc/a.html, "b.html#x" leads to /doc/b.html
    // at x, and "#x" stays on a.html.
    const QUrl target = b->source().resolved(QUrl(to_qt(link)));
    if (!target.isLocalFile()) {
        message_box(Box_Buttons::Ok, Box_Icon::Information, 1,
                    "The link " + std::string(link) + " does not lead to a local page.", "Help");
        return false;
    }
    std::string anchor = from_qt(target.fragment());
    return show(from_qt(target.toLocalFile()), anchor);
}

std::string manual_page(std::string_view name) {
    std::vector<fs::path> roots;
    if (const std::string own = os::program_folder(); !own.empty()) roots.push_back(fs::path(own) / "..");
    // An empty variable counts as unset; it would otherwise make the search relative to the
    // current directory.
    if (const char* c = std::getenv("CORVALIN"); c != nullptr && *c != '\0') {
        roots.emplace_back(c);
        roots.push_back(fs::path(c) / "..");
    }
#ifdef TESSERA_BUILD_DIR
    // a program of the build tree outside bin/ and corvalin/ (its own target folder)
    {
        std::error_code ec;
        const std::string own = fs::weakly_canonical(os::program_folder(), ec).string();
        const std::string build = fs::weakly_canonical(TESSERA_BUILD_DIR, ec).string();
        if (!own.empty() && !build.empty() && own.rfind(build, 0) == 0) roots.emplace_back(build);
    }
#endif
#ifdef TESSERA_INSTALL_PREFIX
    roots.emplace_back(TESSERA_INSTALL_PREFIX);
#endif
    // The order of the roots is the order of preference: the first one that holds the page wins.
    for (const fs::path& r : roots) {
        const fs::path page = r / "share" / "doc" / "tessera" / "programs" / (std::string(name) + ".md");
        std::error_code ec;
        if (fs::is_regular_file(page, ec)) return fs::weakly_canonical(page, ec).string();
    }
    return {};
}

bool manual_open(std::string_view name) {
    const std::string page = manual_page(name);
    if (page.empty()) {
        message_box(Box_Buttons::Ok, Box_Icon::Information, 1,
                    "The manual " + std::string(name) + ".md is not installed (share/doc/tessera/programs beside the "
                    "program's folder).",
                    "Help");
        return false;
    }
    return help_open(page);
}

namespace detail {
// Without the sign test, -1 would match the stored -1 while no viewer exists.
bool is_help_window(int number) { return number >= 0 && number == help_window(); }
} // namespace detail

void help_close() {
    if (browser() != nullptr) window_close(help_window());
    // The number is dropped even when the window was already gone, so the next show() starts
    // afresh.
    help_window() = -1;
}

} // namespace gk
