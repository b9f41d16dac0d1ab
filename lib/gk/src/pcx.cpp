// The PCX image writer (ZSoft version 5, 24-bit as three 8-bit planes, run-length coded), the one
// bitmap format Qt does not write.
#include <QIODevice>
#include <QImage>

#include <cstdint>
#include <vector>

namespace gk {

bool write_pcx(const QImage& source, QIODevice& out) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    if (w < 1 || h < 1 || w > 65535 || h > 65535) return false;
    const int bpl = w + (w & 1); // bytes per plane line, even
    unsigned char head[128] = {};
    head[0] = 10;                // manufacturer
    head[1] = 5;                 // version
    head[2] = 1;                 // run-length coding
    head[3] = 8;                 // bits per pixel and plane
    head[8] = static_cast<unsigned char>((w - 1) & 255);
    head[9] = static_cast<unsigned char>((w - 1) >> 8);
    head[10] = static_cast<unsigned char>((h - 1) & 255);
    head[11] = static_cast<unsigned char>((h - 1) >> 8);
    head[12] = 72; head[14] = 72; // resolution
    head[65] = 3;                // planes
    head[66] = static_cast<unsigned char>(bpl & 255);
    head[67] = static_cast<unsigned char>(bpl >> 8);
    head[68] = 1;                // colour
    if (out.write(reinterpret_cast<const char*>(head), 128) != 128) return false;
    std::vector<unsigned char> plane(static_cast<std::size_t>(bpl)), line;
    line.reserve(static_cast<std::size_t>(6 * bpl));
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        line.clear();
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < w; ++x)
                plane[static_cast<std::size_t>(x)] =
                    static_cast<unsigned char>(c == 0 ? qRed(px[x]) : c == 1 ? qGreen(px[x]) : qBlue(px[x]));
            if (bpl > w) plane[static_cast<std::size_t>(w)] = 0;
            // Runs never cross a plane line (readers decode line by line).
            for (int x = 0; x < bpl;) {
                const unsigned char v = plane[static_cast<std::size_t>(x)];
                int n = 1;
                while (x + n < bpl && n < 63 && plane[static_cast<std::size_t>(x + n)] == v) ++n;
                if (n > 1 || v >= 0xC0) line.push_back(static_cast<unsigned char>(0xC0 | n));
                line.push_back(v);
                x += n;
            }
        }
        if (out.write(reinterpret_cast<const char*>(line.data()), static_cast<qint64>(line.size())) !=
            static_cast<qint64>(line.size()))
            return false;
    }
    return true;
}

} // namespace gk
