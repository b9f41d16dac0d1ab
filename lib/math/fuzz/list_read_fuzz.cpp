// Arbitrary bytes into the Fortran readers and the FORMAT interpreter: list-directed reads into every target
// kind, formatted reads and writes under a fuzzed format text. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"

// Byte 0 picks one of three paths and the read targets, and the remaining bytes are the text or
// numbers for that path. Results are discarded, so a failure shows only as a crash, a hang or a
// sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this, data[0] would be read out of bounds and size - 1 would wrap.
    if (size < 1) return 0;
    using namespace Tessera;
    std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    unsigned mode = data[0];

    int i1 = 0, i2 = 0;
    long long l1 = 0;
    float f1 = 0;
    double d1 = 0;
    bool b1 = false;
    std::string s1, s2(8, ' ');
    std::vector<Read_Target> targets;
    Read_Target kinds[] = {&i1, &l1, &f1, &d1, &s1, &s2, &b1, &i2};
    // The top three bits give 1 to 8 targets. A step of 3 is coprime to 8, so no target repeats:
    // mode 65 gives three, at indexes 1, 4 and 7 (l1, s1, i2).
    for (unsigned k = 0; k < 1 + (mode >> 5); ++k) targets.push_back(kinds[(mode + 3 * k) % 8]);

    // Records: the text split at newlines.
    auto records_of = [](std::string_view t) {
        std::vector<std::string> recs;
        std::size_t start = 0;
        // The <= keeps the empty last record: "a\n" gives "a" and "", and empty text gives one
        // empty record.
        while (start <= t.size()) {
            std::size_t p = t.find('\n', start);
            if (p == std::string_view::npos) p = t.size();
            recs.emplace_back(t.substr(start, p - start));
            start = p + 1;
        }
        return recs;
    };

    switch (mode & 3) {
    case 0: {
        (void)read_list(all, targets);
        (void)read_list(records_of(all), targets);
        break;
    }
    case 1:
    case 2: {
        // Format text up to the first NUL, data after it.
        std::size_t cut = all.find('\0');
        std::string_view fmt = all.substr(0, cut);
        // With no NUL, cut + 1 would wrap to 0 and hand the format text back as data.
        std::string_view rest = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
        if ((mode & 3) == 1) {
            (void)read_format(records_of(rest), fmt, targets);
        } else {
            std::vector<Format_Value> vals;
            for (std::size_t k = 0; k < rest.size() && k < 16; ++k) {
                unsigned char c = static_cast<unsigned char>(rest[k]);
                switch (c % 5) {
                case 0: vals.emplace_back(static_cast<long long>(c) * 1000003LL - 7); break;
                case 1: vals.emplace_back(static_cast<float>(c) * 1.37e5f - 3.0f); break;
                case 2: vals.emplace_back(static_cast<double>(c) * -2.1e-3); break;
                // The bytes taken here are not skipped; each also yields its own value on later
                // turns.
                case 3: vals.emplace_back(std::string(rest.substr(k, 5))); break;
                default: vals.emplace_back(c % 2 == 0); break;
                }
            }
            Format_Result r = write_format(fmt, vals);
            (void)r;
        }
        break;
    }
    default: {
        // A single field of fuzzed width and digits.
        if (all.size() < 12) return 0;
        // Twelve bytes are used: 0 to 2 here, 3 to 10 for v, 11 for the integer. Widths run from
        // -384 to 381, e from -7 to 7.
        int w = static_cast<signed char>(all[0]) * 3, d = static_cast<signed char>(all[1]), e = static_cast<signed char>(all[2]) % 8;
        double v;
        // Copying the bytes avoids a misaligned read and lets v be NaN, infinite or subnormal.
        std::memcpy(&v, all.data() + 3, sizeof v);
        (void)fmt_F(v, w, d);
        (void)fmt_E(v, w, d, e);
        (void)fmt_ES(v, w, d, e);
        (void)fmt_G(v, w, d, e);
        (void)list_directed(v);
        (void)list_directed(static_cast<float>(v));
        (void)fmt_I(static_cast<long long>(all[11]) << 40, w, d);
        break;
    }
    }
    return 0;
}
