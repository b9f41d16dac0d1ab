// The help pages: every page a source of the editor names is shipped in the share folder, and the
// shipped pages link only to shipped pages, each back to the contents and each listed there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path Editor_Sources = fs::path(TESSERA_SOURCE_DIR) / "editor";
const fs::path Help_Folder = Editor_Sources / "share/orvex_htman";

std::string text_of(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool is_test_source(const fs::path& f) {
    for (const auto& part : f.lexically_relative(Editor_Sources))
        if (part == "tests") return true;
    return false;
}

// Each page name a quoted literal ending in ".htm" gives (its last path part), with the first place
// that names it. The scan reads the sources, so a name added anywhere, in a binding, a form or a
// header, is checked without being listed here.
std::map<std::string, std::string> pages_named_by_sources() {
    static const std::regex quoted(R"re("([^"\\\n]*\.htm)")re");
    std::map<std::string, std::string> named;
    for (const auto& e : fs::recursive_directory_iterator(Editor_Sources)) {
        const fs::path& f = e.path();
        if (!e.is_regular_file() || (f.extension() != ".cpp" && f.extension() != ".hpp") || is_test_source(f))
            continue;
        std::istringstream lines(text_of(f));
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n)
            for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m)
                named.emplace(fs::path((*m)[1].str()).filename().string(),
                              f.lexically_relative(Editor_Sources).string() + ":" + std::to_string(n));
    }
    return named;
}

// The targets of a page's href attributes that stay in the help folder: no scheme, no bare anchor,
// the anchor cut off.
std::vector<std::string> local_links(const std::string& html) {
    static const std::regex href(R"re(href\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> out;
    for (std::sregex_iterator m(html.begin(), html.end(), href), end; m != end; ++m) {
        std::string t = (*m)[1].str();
        if (t.empty() || t[0] == '#' || t.find(':') != std::string::npos) continue;
        t = t.substr(0, t.find('#'));
        out.push_back(t);
    }
    return out;
}

std::vector<fs::path> shipped_pages() {
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(Help_Folder))
        if (e.is_regular_file() && e.path().extension() == ".htm") pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace

TEST(Help_Pages, EveryPageTheSourcesNameIsShipped) {
    const auto named = pages_named_by_sources();
    // The main window opens the contents page: a scan that misses it has lost the sources.
    ASSERT_EQ(named.count("index.htm"), 1u) << "no help page named under " << Editor_Sources;
    for (const auto& [page, where] : named)
        EXPECT_TRUE(fs::is_regular_file(Help_Folder / page)) << page << ", named at " << where << ", is not shipped";
}

TEST(Help_Pages, LinksStayInsideTheShippedPages) {
    const auto pages = shipped_pages();
    ASSERT_FALSE(pages.empty()) << Help_Folder;
    std::set<std::string> contents;
    for (const auto& p : pages) {
        const std::string name = p.filename().string();
        const auto links = local_links(text_of(p));
        for (const auto& l : links)
            EXPECT_TRUE(fs::is_regular_file(p.parent_path() / l)) << name << " links to " << l << ", not shipped";
        if (name == "index.htm") contents.insert(links.begin(), links.end());
        else
            EXPECT_NE(std::find(links.begin(), links.end(), "index.htm"), links.end())
                << name << " has no link back to the contents";
    }
    for (const auto& p : pages)
        if (p.filename() != "index.htm")
            EXPECT_EQ(contents.count(p.filename().string()), 1u) << p.filename().string() << " is not in the contents";
}
