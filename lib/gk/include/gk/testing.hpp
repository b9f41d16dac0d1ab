// The headless test harness: the script player a program runs under when GK_SCRIPT names a script,
// and the tolerant comparison of screenshots with golden images. Qt stays behind src/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gk::testing {

// ---- Images -------------------------------------------------------------------------------------

// An image as 0xAARRGGBB pixels, row by row from the top left.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a PNG; nullopt (with the reason in *why) when it cannot.
std::optional<Image> load_png(std::string_view path, std::string* why = nullptr);
bool save_png(const Image& image, std::string_view path);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Compare_Options {
    int threshold = 16;        // a pixel differs when a channel differs by more than this (0-255)
    double max_share = 0.002;  // of the unmasked pixels that may differ
    double max_mean = 1.0;     // mean absolute channel difference over the unmasked pixels (0-255)
    std::vector<Rect> masks;   // left out of the comparison
};

struct Compare_Result {
    bool passed = false;
    bool readable = true;      // false: a file could not be read (no measures)
    int width = 0, height = 0;
    long long compared = 0;    // unmasked pixels
    long long differing = 0;
    double share = 0;          // differing / compared
    double mean = 0;
    std::string message;       // the failure, "" when passed
};

// Equal sizes are required; masks must lie inside the image.
Compare_Result compare_images(const Image& actual, const Image& golden, const Compare_Options& options = {});
// The same on files; on a failure with readable images the difference image is written to diff_png
// (when given): changed pixels in magenta over a faded copy of the actual image, masks in grey.
Compare_Result compare_images(std::string_view actual_png, std::string_view golden_png,
                              const Compare_Options& options = {}, std::string_view diff_png = {});
Image difference_image(const Image& actual, const Image& golden, const Compare_Options& options = {});

// A colour 0xRRGGBB expected at (x, y) within tolerance per channel; "" when it holds, else the reason.
std::string probe(const Image& image, int x, int y, std::uint32_t rgb, int tolerance = 8);

// ---- Scripts ------------------------------------------------------------------------------------
//
// One step a line, '#' comments, texts in double quotes (\" \\ \n \r \t escapes). d dialog, f control,
// w window, c r a grid cell's column and row; relative expected files and golden images are found
// beside the script, snapshots and other files in the program's working folder.
//   command n [window w]          press d b                  type d f "text"
//   key "Ctrl+S" [window w]       (the command of the window's menu shortcut)
//   set integer|real|check|list|combo|trackbar|tab d f v     set radio d f
//   cell text d f c r "t"         cell check|option d f c r v
//   mouse down|up|move w x y [pixels] [button k] [ctrl] [shift]   (a move holds the buttons pressed)
//   wheel w up|down [turns]       arrow d f up|down [clicks]   (a spinner's arrow, the focus unchanged)
//   close window w                timer id                   wait window|dialog n
//   answer box k                  answer file "p"... | cancel     answer directory "p" | cancel
//   answer colour RRGGBB | cancel
//   expect text d f [containing] "t"    expect integer|check|radio|selection|trackbar|tab d f v
//   expect real d f v [tolerance t]     expect state d f disabled|enabled|readonly|hidden
//   expect cell d f c r "t"             expect cell-state d f c r s
//   expect cell-colour|cell-background d f c r RRGGBB
//   expect menu n checked|unchecked|enabled|disabled [window w]    expect status part [containing] "t" [window w]
//   expect box "title" [containing] "text"   (armed for the next box; an OK box needs no answer; a box of
//                                             the start-up, before the first wait, takes the leading ones)
//   expect info [containing] "t"        expect file "p" exists|missing|same "expected"
//   expect folder "p" same "expected"   (every file below both: the same names and bytes)
//   expect dialogs fit                  (every dialog opens inside the screen, its buttons in view)
//   expect title [containing] "t" [window w]   expect dialog d shown|closed
//   snapshot window|dialog n "x.png"
//   compare "x.png" "golden.png" [threshold n] [share s] [mean m] [mask x y w h]...
//   probe "x.png" x y RRGGBB [tolerance n]
// A modal dialog is served by the steps after a `wait dialog n` that names it, until it closes.

struct Step {
    int line = 0;
    std::string text;               // the line as written (for the log)
    std::vector<std::string> words; // keywords and numbers as written, quoted texts unquoted
    std::vector<bool> quoted;       // per word
};

struct Script {
    std::string path;
    std::string folder;             // where relative expected files and golden images are found
    std::vector<Step> steps;
};

// Parses and checks every line; nullopt with "file:line: reason" in *error on the first bad line.
std::optional<Script> parse_script(std::string_view path, std::string* error);
std::optional<Script> parse_script_text(std::string_view text, std::string_view path, std::string* error);

struct Player_Options {
    double step_timeout_s = 10;     // GK_STEP_TIMEOUT
    double end_timeout_s = 10;      // after the close request to window 0
    std::string log_path;           // GK_SCRIPT_LOG; "" standard error
    bool update_golden = false;     // GK_UPDATE_GOLDEN=1
};

// Starts the player on a parsed script (the layer's hooks are switched on). Called by gk::init when
// GK_SCRIPT is set: a missing or bad script ends the program with status 2 before any window opens.
void start_player(Script script, const Player_Options& options);
bool player_active();
// Reads GK_SCRIPT and its companions; false when GK_SCRIPT is unset.
bool start_player_from_environment();

// Exit status of a run ended by the player for a failure.
inline constexpr int Failure_Status = 2;

} // namespace gk::testing
