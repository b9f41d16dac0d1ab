// The help viewer: a window of the layer showing local .html pages (the manuals and per-dialog help
// pages) that follows local links. It is modeless: a dialog whose help button opens it stays open.
#pragma once

#include <string>
#include <string_view>

namespace gk {

// Shows the page (a name ending in .chm or .hlp shows the .html page of the same name); an anchor
// "#name" may follow. false, after an information box naming the path, when the page does not exist.
bool help_open(std::string_view path);
bool help_visible();
// The page shown (an absolute path, "" none) and its title.
std::string help_page();
std::string help_title();
// Follows a link of the page shown as a click would (relative to the page); false when refused.
bool help_follow(std::string_view link);
void help_close();

// A program's manual, <name>.md of share/doc/tessera/programs where the build and an install put it:
// beside the running program's folder (build/release/share or <prefix>/share), else under the folder
// CORVALIN names or its parent, the build's (for a program of the build) or the install prefix. ""
// when none holds it.
std::string manual_page(std::string_view name);
// Shows it in the help viewer; false after a box saying that the manual is not installed.
bool manual_open(std::string_view name);

} // namespace gk
