// The hardcopy protocol and the one-step export: a driver chosen once, a file name from the options
// step, a fresh page recorded between begin and end, and the file written at the end by the driver.
// Every file is made in memory and written whole through the output layer, so a failed write or a stop
// leaves the old file or none, never one that looks complete.
#include "gk/hardcopy.hpp"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPainter>


#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "graphics_targets.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "gk_state.hpp"
#include "vector_writers.hpp"

namespace gk {

using namespace detail;

namespace {

// The choices that hardcopy_select and hardcopy_options leave for a later hardcopy_end.
// export_picture takes its driver and file as arguments and does not touch them.
struct Hardcopy_State {
    int driver = Driver_Printer;
    std::string file;
};

Hardcopy_State& hs() {
    static Hardcopy_State h;
    return h;
}

// Compares the last four characters in lower case, so report.PDF counts too. The cast to unsigned
// char is needed because std::tolower is undefined for negative values.
bool ends_with_pdf(std::string_view f) {
    if (f.size() < 4) return false;
    std::string e;
    for (char c : f.substr(f.size() - 4)) e.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return e == ".pdf";
}

// An empty name counts as blank as well.
bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// Strips spaces at both ends but no tabs; a name of spaces only becomes empty, which
// write_by_driver then refuses.
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The common last step of the text, vector and PDF output. The kind of the target is tested before
// anything is written, and either failure leaves the graphics error state set.
bool write_text(const std::string& file, std::string_view body, const char* call) {
    if (!regular_or_new(file, call)) return false;
    if (std::string why; !Tessera::write_whole_file(file, body, why, false)) {
        graphics_fail(std::string(call) + ": cannot write \"" + file + "\": " + why);
        return false;
    }
    return true;
}

bool write_pdf(const Recording& rec, const std::string& file, const char* call) {
    if (!regular_or_new(file, call)) return false;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        // This block must close before the bytes are used: the painter ends first, then the
        // writer, and only then is the PDF in the buffer complete.
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("Tessera"));
        pdf.setResolution(120); // 1200 x 800 pixels on a page of 720 x 480 points
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // 0.6 point per pixel matches 120 dots per inch, as 72 / 120 = 0.6. A picture 500 pixels
        // wide gets a 300 point page, which is again 500 device pixels, so the scale below stays
        // near 1 and only evens out rounding.
        pdf.setPageSize(QPageSize(QSizeF(rec.width * 0.6, rec.height * 0.6), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        QPainter p(&pdf);
        if (!p.isActive()) {
            graphics_fail(std::string(call) + ": cannot start the PDF writer for \"" + file + "\"");
            return false;
        }
        const double sx = pdf.width() / static_cast<double>(rec.width);
        // One factor serves both axes, which keeps the picture's proportions.
        p.scale(sx, sx);
        replay_painter(rec, p, rec.width, rec.height, true);
    }
    out.close();
    return write_text(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), call);
}

// Writes rec to file by the driver; eps for a picture rather than a printed page.
bool write_by_driver(int driver, const Recording& rec, const std::string& file, bool eps, const char* call) {
    if (blank(file)) {
        graphics_fail(std::string(call) + ": blank output file name");
        return false;
    }
    const std::string title = from_qt(QFileInfo(to_qt(file)).fileName()); // no folder in the file's header
    switch (driver) {
    case Driver_PostScript: return write_text(file, write_postscript({flatten(rec)}, title, eps), call);
    // For this driver the file name decides: a .pdf ending gives PDF and any other name
    // PostScript, which is written as a page whatever eps says.
    case Driver_Printer:
        if (ends_with_pdf(file)) return write_pdf(rec, file, call);
        return write_text(file, write_postscript({flatten(rec)}, title, false), call);
    case Driver_SVG: return write_text(file, write_svg(flatten(rec)), call);
    case Driver_DXF: return write_text(file, write_dxf(flatten(rec)), call);
    case Driver_CGM: return write_text(file, write_cgm(flatten(rec), title), call);
    case Driver_Bitmap: {
        QImage img(rec.width, rec.height, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background must be filled before the replay.
        img.fill(Qt::white);
        replay_raster(rec, img);
        return save_image_file(img, file, call);
    }
    default:
        graphics_fail(std::string(call) + ": no hardcopy driver " + std::to_string(driver));
        return false;
    }
}

} // namespace

// A refused driver sets the error state and leaves the earlier choice in force.
bool hardcopy_select(int driver) {
    if (driver == Driver_Metafile) {
        graphics_fail("hardcopy_select: the metafile driver is only available on Windows");
        return false;
    }
    if (driver != Driver_PostScript && driver != Driver_SVG && driver != Driver_Bitmap && driver != Driver_DXF &&
        driver != Driver_CGM && driver != Driver_Printer) {
        graphics_fail("hardcopy_select: no hardcopy driver " + std::to_string(driver));
        return false;
    }
    hs().driver = driver;
    return true;
}

int hardcopy_driver() { return hs().driver; }

std::string hardcopy_options(std::string_view suggested, bool ask) {
    std::string name = trimmed(suggested);
    if (ask) {
        static const char* filters[] = {"PostScript|*.ps;*.eps|", "SVG|*.svg|", "Images|*.png;*.bmp;*.pcx;*.jpg;*.jpeg|",
                                        "DXF|*.dxf|", "CGM|*.cgm|", "PostScript or PDF|*.ps;*.pdf|"};
        const int d = hs().driver;
        const char* f = d == Driver_PostScript ? filters[0] : d == Driver_SVG ? filters[1] : d == Driver_Bitmap ? filters[2]
                        : d == Driver_DXF ? filters[3] : d == Driver_CGM ? filters[4] : filters[5];
        // Any result but 1 empties the name, and the empty name is stored too, so a following
        // hardcopy_begin fails instead of using an older file.
        if (file_chooser(Save_File | Ask_Replace, f, "Hardcopy output file", name) != 1) name.clear();
    }
    hs().file = name;
    return name;
}

std::string hardcopy_file() { return hs().file; }

bool hardcopy_begin() {
    if (blank(hs().file)) {
        graphics_fail("hardcopy_begin: blank output file name");
        return false;
    }
    if (gs().hardcopy_open) hardcopy_end();
    // The size is set after this call, since it starts the page with an empty recording. 1200 x
    // 800 is also the size that write_by_driver reads back from the recording.
    Recording& r = detail::hardcopy_page_begin();
    r.width = 1200;
    r.height = 800;
    return true;
}

bool hardcopy_end() {
    Graphics_State& g = gs();
    if (!g.hardcopy_open) {
        graphics_fail("hardcopy_end: no hardcopy begun");
        return false;
    }
    // The recording is moved out before the target is given up, and the file is written last, so
    // the earlier selection is back even when the write fails.
    const Recording rec = std::move(g.hardcopy.rec);
    detail::hardcopy_page_end();
    // Driver and name are read now and not at hardcopy_begin, so a hardcopy_select made between
    // the two still counts.
    return write_by_driver(hs().driver, rec, hs().file, false, "hardcopy_end");
}

bool hardcopy_open() { return gs().hardcopy_open; }

bool export_picture(int driver, std::string_view file) {
    if (driver == Driver_Metafile) {
        graphics_fail("export_picture: the metafile driver is only available on Windows");
        return false;
    }
    Recording* r = selected_recording();
    if (r == nullptr) {
        graphics_fail("export_picture: no graphics target selected");
        return false;
    }
    // Other targets are exported at their present size, while an open hardcopy page keeps the size
    // hardcopy_begin gave it.
    if (gs().selected->kind != Target_Kind::Hardcopy) {
        r->width = target_width();
        r->height = target_height();
    }
    return write_by_driver(driver, *r, trimmed(file), true, "export_picture");
}

bool print_text_file(std::string_view text_file, std::string_view ps_file) {
    // A named pipe in the file's place would wait for a writer, /dev/zero never end.
    std::string text, why;
    if (!Tessera::read_input_file(text_file, text, why)) {
        // the error text is short: a reason that names the file stands alone
        graphics_fail(Tessera::file_kind(text_file) != Tessera::File_Kind::Missing
                          ? "print_text_file: " + why
                          : "print_text_file: cannot read \"" + std::string(text_file) + "\"");
        return false;
    }
    std::vector<std::string> lines;
    for (const std::string& l : Tessera::text_lines(std::move(text))) {
        std::string e;
        for (char c : l) {
            // A tab pads to the next multiple of 8: after "ab" it adds 8 - 2 = 6 spaces.
            if (c == '\t') e.append(8 - e.size() % 8, ' ');
            else if (static_cast<unsigned char>(c) >= 0x80) {
                // Only the first byte of a UTF-8 sequence gives a question mark and the
                // continuation bytes are dropped, so a two-byte letter prints as one "?".
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) e.push_back('?');
            } else if (c == '(' || c == ')' || c == '\\') {
                // Parentheses delimit PostScript strings and the backslash escapes within them, so
                // each needs a backslash before it.
                e.push_back('\\');
                e.push_back(c);
            } else e.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
        }
        lines.push_back(e);
    }
    const int per_page = 66;
    // Rounds up: 67 lines give (67 + 65) / 66 = 2 pages. An empty file still gets one page.
    const int pages = std::max<int>(1, static_cast<int>((lines.size() + per_page - 1) / per_page));
    std::string o = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 595 842\n%%DocumentMedia: A4 595 842 0 () ()\n%%Creator: Tessera\n";
    // L expects the string and then the height on the stack; exch puts 36 under the height, so
    // moveto starts each line at x = 36.
    o += "%%Title: " + std::string(text_file) + "\n%%LanguageLevel: 2\n%%Pages: " + std::to_string(pages) +
         "\n%%DocumentNeededResources: font Courier\n%%EndComments\n%%BeginProlog\n/L {36 exch moveto show} bind def\n%%EndProlog\n";
    o += "%%BeginSetup\n<< /PageSize [595 842] >> setpagedevice\n%%EndSetup\n";
    for (int p = 0; p < pages; ++p) {
        // The font is set between save and restore, so it has to be set again on each page.
        o += "%%Page: " + std::to_string(p + 1) + " " + std::to_string(p + 1) + "\nsave\n/Courier findfont 9.5 scalefont setfont\n";
        for (int k = 0; k < per_page; ++k) {
            const std::size_t i = static_cast<std::size_t>(p * per_page + k);
            if (i >= lines.size()) break;
            // An empty line writes nothing but still uses up its k, which leaves the gap on the
            // page.
            if (lines[i].empty()) continue;
            // Lines are 11 points apart going down: the first stands at 806 and the 66th at 806 -
            // 11 * 65 = 91.
            o += "(" + lines[i] + ") " + std::to_string(806 - 11 * k) + " L\n";
        }
        o += "restore\nshowpage\n";
    }
    o += "%%EOF\n";
    return write_text(std::string(ps_file), o, "print_text_file");
}

} // namespace gk
