// Tolerant comparison of screenshots: fonts and anti-aliasing differ by a few levels between
// machines, so a pixel counts only when a channel moves past a threshold, and the test limits both
// the share of such pixels and the mean difference.
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gk/testing.hpp"
#include "math/regular_file.hpp"

namespace gk::testing {

namespace {

// Loads PNG files into plain pixel arrays, compares two of them within tolerances, and can draw
// where they differ. The overload taking paths loads both images, runs the overload taking pixels
// and, on a failure with equal sizes, writes the picture made by difference_image. Pixels are
// 32-bit values with alpha in the top byte, then red, green and blue, so the shifts 24, 16, 8 and
// 0 pick the channels throughout. Masked rectangles are left out of the counts, and probe checks
// the colour of a single point.
int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFFu); }

std::string size_text(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// Right and bottom edges are exclusive: a mask with x 10 and width 5 covers columns 10 to 14, so
// adjoining masks do not overlap.
bool inside_mask(const std::vector<Rect>& masks, int x, int y) {
    for (const Rect& r : masks)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

} // namespace

std::optional<Image> load_png(std::string_view path, std::string* why) {
    QImage q;
    // the bytes through the checked open: a named pipe in the image's place would wait for a writer
    std::string bytes, reason;
    if (!Tessera::read_input_file(path, bytes, reason) ||
        !q.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG")) {
        if (why != nullptr) {
            *why = "cannot read the PNG image " + std::string(path);
            // The reason is filled by the reading step, so a file that reads but does not decode
            // gets the short message, as does a missing one.
            if (!reason.empty() && Tessera::file_kind(path) != Tessera::File_Kind::Missing) *why += ": " + reason;
        }
        return std::nullopt;
    }
    // Whatever the PNG's own format, the pixels become 0xAARRGGBB integers, the layout that
    // channel() expects.
    q = q.convertToFormat(QImage::Format_ARGB32);
    Image im;
    im.width = q.width();
    im.height = q.height();
    // The cast comes before the product, so the multiplication is done in size_t and not in int.
    im.pixels.resize(static_cast<std::size_t>(im.width) * im.height);
    for (int y = 0; y < im.height; ++y) {
        // constScanLine gives the row without making QImage detach and copy its data, which
        // scanLine may do.
        const auto* row = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
        std::copy(row, row + im.width, im.pixels.begin() + static_cast<std::ptrdiff_t>(y) * im.width);
    }
    return im;
}

bool save_png(const Image& im, std::string_view path) {
    if (im.width <= 0 || im.height <= 0) return false;
    QImage q(im.width, im.height, QImage::Format_ARGB32);
    for (int y = 0; y < im.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
        std::copy(im.pixels.begin() + static_cast<std::ptrdiff_t>(y) * im.width,
                  im.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * im.width, row);
    }
    // The view need not end in a zero byte, so its length is passed along.
    return q.save(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), "PNG");
}

Compare_Result compare_images(const Image& a, const Image& g, const Compare_Options& o) {
    Compare_Result r;
    r.width = a.width;
    r.height = a.height;
    if (a.width != g.width || a.height != g.height) {
        r.message = "image size " + size_text(a.width, a.height) + " differs from the golden image's " +
                    size_text(g.width, g.height);
        return r;
    }
    // A mask must have a positive size and lie wholly inside the image. One that does not fails
    // the comparison with a message before any pixel is read, so a mask made for another layout is
    // noticed.
    for (const Rect& m : o.masks) {
        if (m.width <= 0 || m.height <= 0 || m.x < 0 || m.y < 0 || m.x + m.width > a.width ||
            m.y + m.height > a.height) {
            r.message = "mask " + std::to_string(m.x) + " " + std::to_string(m.y) + " " + std::to_string(m.width) +
                        " " + std::to_string(m.height) + " lies outside the " + size_text(a.width, a.height) +
                        " image";
            return r;
        }
    }
    long long sum = 0;
    for (int y = 0; y < a.height; ++y) {
        const std::uint32_t* pa = a.pixels.data() + static_cast<std::size_t>(y) * a.width;
        const std::uint32_t* pg = g.pixels.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < a.width; ++x) {
            if (!o.masks.empty() && inside_mask(o.masks, x, y)) continue;
            // Equal pixels are counted before the shortcut below, because they belong in the
            // denominator of both the share and the mean.
            ++r.compared;
            if (pa[x] == pg[x]) continue;
            int worst = 0, total = 0;
            // The largest channel step decides whether the pixel counts as differing, while the
            // sum of the steps feeds the mean. With steps 0, 3, 0, 9 and a threshold of 8, the
            // pixel counts and adds 12; with a threshold of 9 it adds 12 but does not count.
            for (int s : {24, 16, 8, 0}) {
                const int d = std::abs(channel(pa[x], s) - channel(pg[x], s));
                worst = std::max(worst, d);
                total += d;
            }
            sum += total;
            if (worst > o.threshold) ++r.differing;
        }
    }
    // Masks can cover the whole image, and then there is nothing to divide by. The mean is per
    // channel: a sum of 12 over 3 compared pixels gives 12 / (4 * 3) = 1.0.
    if (r.compared > 0) {
        r.share = static_cast<double>(r.differing) / static_cast<double>(r.compared);
        r.mean = static_cast<double>(sum) / (4.0 * static_cast<double>(r.compared));
    }
    // Both limits are inclusive, and both must hold.
    r.passed = r.share <= o.max_share && r.mean <= o.max_mean;
    if (!r.passed)
        r.message = std::to_string(r.differing) + " of " + std::to_string(r.compared) + " pixels differ (share " +
                    fixed(r.share, 5) + ", limit " + fixed(o.max_share, 5) + "; mean " + fixed(r.mean, 3) +
                    ", limit " + fixed(o.max_mean, 3) + ")";
    return r;
}

// Paints masked pixels mid grey, changed ones magenta and the rest pale, on the size of the first
// image. When the sizes differ, each unmasked pixel counts as changed and the second image is
// never read.
Image difference_image(const Image& a, const Image& g, const Compare_Options& o) {
    Image d = a;
    const bool same_size = a.width == g.width && a.height == g.height;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint32_t p = a.at(x, y);
            if (inside_mask(o.masks, x, y)) {
                d.at(x, y) = 0xFF808080u;
                continue;
            }
            bool changed = !same_size;
            if (same_size && p != g.at(x, y))
                for (int s : {24, 16, 8, 0})
                    if (std::abs(channel(p, s) - channel(g.at(x, y), s)) > o.threshold) changed = true;
            if (changed) {
                d.at(x, y) = 0xFFFF00FFu;
            } else {
                // A faded grey copy, so that the changes stand out and the layout stays readable.
                const int grey = (channel(p, 16) * 30 + channel(p, 8) * 59 + channel(p, 0) * 11) / 100;
                // Grey 0 to 255 is squeezed into 192 to 255: black gives 192, and white gives 192
                // + 63 = 255.
                const auto f = static_cast<std::uint32_t>(192 + grey / 4);
                d.at(x, y) = 0xFF000000u | (f << 16) | (f << 8) | f;
            }
        }
    }
    return d;
}

Compare_Result compare_images(std::string_view actual_png, std::string_view golden_png, const Compare_Options& o,
                              std::string_view diff_png) {
    Compare_Result r;
    std::string why;
    const auto a = load_png(actual_png, &why);
    if (!a) {
        // This flag tells a file that could not be loaded from images that were compared and
        // differ.
        r.readable = false;
        r.message = why;
        return r;
    }
    const auto g = load_png(golden_png, &why);
    if (!g) {
        r.readable = false;
        r.message = why;
        return r;
    }
    r = compare_images(*a, *g, o);
    if (!r.passed && !diff_png.empty() && a->width == g->width && a->height == g->height) {
        Compare_Options plain = o;
        bool masks_fit = true;
        for (const Rect& m : o.masks)
            if (m.x < 0 || m.y < 0 || m.x + m.width > a->width || m.y + m.height > a->height) masks_fit = false;
        // A mask that does not fit has already failed the comparison; the picture is then drawn
        // with no masks at all.
        if (!masks_fit) plain.masks.clear();
        // The message names the picture only once it has really been saved.
        if (save_png(difference_image(*a, *g, plain), diff_png))
            r.message += "; difference image " + std::string(diff_png);
    }
    return r;
}

// An empty result means that the colour matches. Alpha is not compared, and the report shows only
// the six RGB digits.
std::string probe(const Image& im, int x, int y, std::uint32_t rgb, int tolerance) {
    if (x < 0 || y < 0 || x >= im.width || y >= im.height)
        return "point " + std::to_string(x) + " " + std::to_string(y) + " lies outside the " +
               size_text(im.width, im.height) + " image";
    const std::uint32_t p = im.at(x, y);
    for (int s : {16, 8, 0}) {
        if (std::abs(channel(p, s) - channel(rgb, s)) > tolerance) {
            char b[96];
            std::snprintf(b, sizeof b, "colour at %d %d is %06X, expected %06X within %d", x, y, p & 0xFFFFFFu,
                          rgb & 0xFFFFFFu, tolerance);
            return b;
        }
    }
    return {};
}

} // namespace gk::testing
