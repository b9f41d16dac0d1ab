// gk_imgdiff: compares two PNG images as the script player's compare step does, prints the
// measures and writes a difference image for a person to open.
// gk_imgdiff actual.png golden.png [--threshold n] [--share s] [--mean m] [--mask x y w h]... [--diff out.png]
// Exit status 0 on a match, 1 on a mismatch, 2 on unreadable input or a bad argument.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gk/testing.hpp"

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "gk_imgdiff: %s\nusage: gk_imgdiff actual.png golden.png [--threshold n] [--share s] "
                         "[--mean m] [--mask x y w h]... [--diff out.png]\n", why);
    return 2;
}

bool number(const char* text, double& v) {
    char* end = nullptr;
    v = std::strtod(text, &end);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage("two images are needed");
    gk::testing::Compare_Options o;
    std::string diff = std::string(argv[1]) + ".diff.png";
    for (int i = 3; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](double& v) { return i + 1 < argc && number(argv[++i], v); };
        double v = 0;
        if (a == "--threshold" && value(v)) o.threshold = static_cast<int>(v);
        else if (a == "--share" && value(v)) o.max_share = v;
        else if (a == "--mean" && value(v)) o.max_mean = v;
        else if (a == "--diff" && i + 1 < argc) diff = argv[++i];
        else if (a == "--mask" && i + 4 < argc) {
            gk::testing::Rect r;
            double x, y, w, h;
            if (!number(argv[i + 1], x) || !number(argv[i + 2], y) || !number(argv[i + 3], w) || !number(argv[i + 4], h))
                return usage("--mask takes four numbers");
            i += 4;
            r = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
            o.masks.push_back(r);
        } else
            return usage(("bad argument " + std::string(a)).c_str());
    }
    const auto r = gk::testing::compare_images(argv[1], argv[2], o, diff);
    if (!r.readable) {
        std::fprintf(stderr, "gk_imgdiff: %s\n", r.message.c_str());
        return 2;
    }
    std::printf("size %dx%d compared %lld differing %lld share %.6f mean %.4f\n", r.width, r.height, r.compared,
                r.differing, r.share, r.mean);
    if (!r.passed) {
        std::printf("mismatch: %s\n", r.message.c_str());
        return 1;
    }
    std::printf("match\n");
    return 0;
}
