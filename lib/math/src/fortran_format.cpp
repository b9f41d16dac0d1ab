// Single Fortran output fields (I, F, E, D, ES, G, L, A and list-directed items) written byte for byte as
// gfortran 12 writes them. Digits come from printf on the exact binary value, so ties round half-even;
// the F/E choice of G editing is made in the value's own precision, as gfortran does.
#include "math/fortran_format.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tessera {

namespace {

using fortran_edit::Sign_Mode;

// No field or exponent may exceed this; larger requests come from corrupt formats.
constexpr int max_width = fortran_edit::max_field_width;

std::string stars(int w) { return std::string(static_cast<std::size_t>(w < 0 ? 0 : w), '*'); }

int capped(int v) { return v > max_width ? max_width : v; }

std::string printf_text(const char* fmt, int prec, double v) {
    char small[128];
    int n = std::snprintf(small, sizeof small, fmt, prec, v);
    if (n >= 0 && n < static_cast<int>(sizeof small)) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> buf(static_cast<std::size_t>(n) + 1);
    std::snprintf(buf.data(), buf.size(), fmt, prec, v);
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

// NaN and infinities, as gfortran writes them in any real edit of width w (0: minimal width).
std::string inf_nan(double v, int w, bool plus) {
    bool nan = std::isnan(v);
    bool neg = std::signbit(v);
    bool with_sign = !nan && (neg || plus);
    int nb = w;
    if (nb == 0) nb = (!nan && with_sign) ? 4 : 3;
    if (nb < 3) return stars(nb);
    std::string p(static_cast<std::size_t>(nb), ' ');
    if (nan) {
        p.replace(static_cast<std::size_t>(nb - 3), 3, "NaN");
        return p;
    }
    if (neg && nb == 3) return stars(nb);
    int mark = with_sign ? 8 : 7;
    if (nb > mark)
        p.replace(static_cast<std::size_t>(nb - 8), 8, "Infinity");
    else
        p.replace(static_cast<std::size_t>(nb - 3), 3, "Inf");
    if (with_sign) {
        char fin = neg ? '-' : '+';
        if (nb < 9 && nb > 3)
            p[static_cast<std::size_t>(nb - 4)] = fin;
        else if (nb > 8)
            p[static_cast<std::size_t>(nb - 9)] = fin;
    }
    return p;
}

std::string sign_text(bool neg, Sign_Mode s) {
    if (neg) return "-";
    return s == Sign_Mode::Plus ? "+" : "";
}

// Integer and fraction digits of |v| * 10^k rounded to d decimals (the integer part without leading zeros).
void f_digits(double av, int d, int k, std::string& ip, std::string& fp) {
    std::string all;
    int point = 0;
    if (d + k >= 0) {
        std::string s = printf_text("%.*f", d + k, av);
        std::size_t dot = s.find('.');
        std::string i = dot == std::string::npos ? s : s.substr(0, dot);
        std::string f = dot == std::string::npos ? "" : s.substr(dot + 1);
        std::size_t nz = i.find_first_not_of('0');
        i = nz == std::string::npos ? "" : i.substr(nz);
        all = i + f;
        point = static_cast<int>(i.size()) + k;
    } else {
        // The scale factor moves the rounding position left of the units: round the digit string
        // ourselves, halves away from zero (gfortran's own rounding in this case).
        std::string s = printf_text("%.*e", 40, av);
        std::string dig = s.substr(0, 1) + s.substr(2, 40);
        int x = std::atoi(s.c_str() + s.find('e') + 1);
        // value = 0.dig * 10^(x+1); scaled: 0.dig * 10^(x+1+k); keep digits down to 10^-d.
        int keep = x + 1 + k + d;
        if (av == 0.0 || keep < 0) {
            all = std::string(static_cast<std::size_t>(d), '0');
            point = 0;
        } else {
            std::string kept = dig.substr(0, static_cast<std::size_t>(keep));
            bool up = static_cast<std::size_t>(keep) < dig.size() && dig[static_cast<std::size_t>(keep)] >= '5';
            if (up) {
                int j = keep - 1;
                while (j >= 0 && kept[static_cast<std::size_t>(j)] == '9') kept[static_cast<std::size_t>(j--)] = '0';
                if (j < 0)
                    kept.insert(kept.begin(), '1');
                else
                    ++kept[static_cast<std::size_t>(j)];
            }
            all = kept;
            point = static_cast<int>(kept.size()) - d;
        }
    }
    if (point < 0) {
        all.insert(0, static_cast<std::size_t>(-point), '0');
        point = 0;
    }
    ip = all.substr(0, static_cast<std::size_t>(point));
    fp = all.substr(static_cast<std::size_t>(point));
    std::size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
}

// 10^0 .. 10^22.
constexpr auto Pow10 = [] {
    std::array<unsigned __int128, 23> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10u;
    return t;
}();

// 10^0 .. 10^19, the powers below 2^64 in 64 bits.
constexpr auto Pow10_64 = [] {
    std::array<std::uint64_t, 20> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint64_t>(Pow10[i]);
    return t;
}();

// "00" .. "99".
constexpr auto Two_Digits = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[std::size_t(2 * i)] = static_cast<char>('0' + i / 10);
        t[std::size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// The decimal digits of r into out, two at a time from the last (none for 0); their count.
int decimal_digits(std::uint64_t r, char* out) {
    // t = floor(bits log10 2) (1233 / 4096 stands for log10 2 up to 64 bits): the count is t, or t + 1
    // from 10^t on.
    int n = 0;
    if (r > 0) {
        const int t = (std::bit_width(r) * 1233) >> 12;
        n = t + (r >= Pow10[std::size_t(t)] ? 1 : 0);
    }
    char* e = out + n;
    for (; r >= 100; r /= 100) {
        e -= 2;
        std::memcpy(e, &Two_Digits[std::size_t(2 * (r % 100))], 2);
    }
    if (r >= 10) {
        e -= 2;
        std::memcpy(e, &Two_Digits[std::size_t(2 * r)], 2);
    } else if (r > 0) {
        *--e = static_cast<char>('0' + r);
    }
    return n;
}

// av (finite, 0 <= av < 2^53) as m 2^-sh exactly, m odd or sh 0 (m 0 for 0): the product m 10^d is then
// shifted right by sh.
struct Exact_Parts {
    std::uint64_t m;
    int sh;
};
Exact_Parts exact_parts(double av) {
    const auto bits = std::bit_cast<std::uint64_t>(av);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased != 0) m |= std::uint64_t(1) << 52;
    int sh = biased != 0 ? 1075 - biased : 1074; // sh >= 0 below 2^53
    if (m == 0) return {0, 0};
    const int tz = std::min(std::countr_zero(m), sh);
    return {m >> tz, sh - tz};
}

// round(av * 10^d), ties to even, as printf rounds the exact binary value, when the product and its
// rounding fit 64 bits (0 <= d <= 9, av below 2^53, a mantissa without its trailing zero bits short:
// every REAL(4) value, and most others); false otherwise.
bool short_scaled(double av, int d, std::uint64_t& q) {
    if (!(av < 0x1p53) || d > 9 || d < 0) return false;
    const auto [m, sh] = exact_parts(av);
    if (sh >= 64 || m >= (std::uint64_t(1) << 32)) return false;
    const std::uint64_t p64 = m * Pow10_64[static_cast<std::size_t>(d)];
    q = p64 >> sh;
    // Rounded up without a branch: for the values of a file that is a toss of a coin each time.
    const std::uint64_t rem = p64 - (q << sh), half = (std::uint64_t(1) << sh) >> 1;
    q += std::uint64_t(sh > 0) & (std::uint64_t(rem > half) | (std::uint64_t(rem == half) & q));
    return true;
}

// The decimal digits of round(av * 10^d), ties to even, as printf rounds the exact binary value, into
// out (no leading zeros; none at all for 0); their count, or -1 when av >= 2^53 or d > 22, which
// printf handles. The product m 10^d is below 2^127.
int scaled_digits(double av, int d, char* out) {
    if (!(av < 0x1p53) || d > 22 || d < 0) return -1;
    if (std::uint64_t q64 = 0; short_scaled(av, d, q64)) return decimal_digits(q64, out);
    const auto [m, sh] = exact_parts(av);
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * Pow10[static_cast<std::size_t>(d)];
    unsigned __int128 q = 0;
    if (sh == 0) {
        q = p;
    } else if (sh < 128) {
        q = p >> sh;
        const unsigned __int128 rem = p - (q << sh), half = static_cast<unsigned __int128>(1) << (sh - 1);
        if (rem > half || (rem == half && (q & 1u))) ++q;
    }
    if (q <= 0xffffffffffffffffu) return decimal_digits(static_cast<std::uint64_t>(q), out);
    char tmp[48];
    int n = 0;
    while (q > 0xffffffffffffffffu) {
        tmp[n++] = static_cast<char>('0' + static_cast<int>(q % 10u));
        q /= 10u;
    }
    for (auto r = static_cast<std::uint64_t>(q); r > 0; r /= 10u) tmp[n++] = static_cast<char>('0' + static_cast<int>(r % 10u));
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    return n;
}

// The digits of q as a fixed-point field ending at end: d decimals, the point, ni integer digits or
// else the optional zero, the sign (none for '\0'); two digits at a time.
template <class U> void put_fixed_digits(char* end, int d, int ni, bool zero, char sign, U q) {
    char* e = end;
    int j = d;
    for (; j >= 2; j -= 2, q /= 100u) {
        e -= 2;
        std::memcpy(e, &Two_Digits[std::size_t(2 * (q % 100u))], 2);
    }
    if (j == 1) {
        *--e = static_cast<char>('0' + q % 10u);
        q /= 10u;
    }
    *--e = '.';
    if (ni > 0) {
        for (; q >= 100u; q /= 100u) {
            e -= 2;
            std::memcpy(e, &Two_Digits[std::size_t(2 * (q % 100u))], 2);
        }
        if (q >= 10u) {
            e -= 2;
            std::memcpy(e, &Two_Digits[std::size_t(2 * q)], 2);
        } else if (q > 0u) {
            *--e = static_cast<char>('0' + q);
        }
    } else if (zero) {
        *--e = '0';
    }
    if (sign != '\0') *--e = sign;
}

// The count of decimal digits of q (0 for 0).
int digit_count(std::uint64_t q) {
    if (q == 0) return 0;
    const int t = (std::bit_width(q) * 1233) >> 12;
    return t + (q >= Pow10_64[std::size_t(t)] ? 1 : 0);
}

std::string pad_left(const std::string& s, int w) {
    if (static_cast<int>(s.size()) >= w) return s;
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// The exponent part of an E, D or ES field, or "" when it does not fit.
std::string exponent_text(int x, int e, char letter) {
    int ax = std::abs(x);
    int nd = 1;
    for (int t = ax; t >= 10; t /= 10) ++nd;
    char sign = x < 0 ? '-' : '+';
    std::string digits = std::to_string(ax);
    if (e < 0) {
        if (ax > 999) return "";
        if (ax > 99) return std::string(1, sign) + digits;
        return std::string(1, letter) + sign + std::string(static_cast<std::size_t>(2 - nd), '0') + digits;
    }
    if (e == 0) return std::string(1, letter) + sign + digits;
    if (nd > e) return "";
    return std::string(1, letter) + sign + std::string(static_cast<std::size_t>(e - nd), '0') + digits;
}

} // namespace

namespace fortran_edit {

void append_int_field(std::string& out, long long v, int w, int m, Sign_Mode s) {
    if (w < 0) return;
    w = capped(w);
    m = capped(m);
    const unsigned long long mag =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // The digits (a 0 unless Iw.0 writes none), the zeros up to m, the sign.
    char digits[24];
    int n = decimal_digits(mag, digits);
    if (mag == 0 && m != 0) digits[n++] = '0';
    const int zeros = m > n ? m - n : 0;
    const char sign = v < 0 ? '-' : s == Sign_Mode::Plus ? '+' : '\0';
    const int len = (sign != '\0' ? 1 : 0) + zeros + n;
    if (w == 0 && len == 0) {
        out += ' ';
        return;
    }
    if (w > 0 && (m > w || len > w)) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    if (w > len) out.append(static_cast<std::size_t>(w - len), ' ');
    if (sign != '\0') out += sign;
    out.append(static_cast<std::size_t>(zeros), '0');
    out.append(digits, static_cast<std::size_t>(n));
}

std::string int_field(long long v, int w, int m, Sign_Mode s) {
    std::string t;
    append_int_field(t, v, w, m, s);
    return t;
}

std::string f_field_printf(double v, int w, int d, int k, Sign_Mode s) {
    if (w < 0) return std::string();
    w = capped(w);
    d = d < 0 ? 0 : capped(d);
    if (!std::isfinite(v)) return inf_nan(v, w, s == Sign_Mode::Plus);
    bool neg = std::signbit(v);
    std::string ip, fp;
    f_digits(std::fabs(v), d, k, ip, fp);
    std::string sign = sign_text(neg, s);
    int need = static_cast<int>(sign.size() + ip.size()) + 1 + d;
    bool zero_mandatory = ip.empty() && d == 0;
    if (w == 0) w = need + (zero_mandatory ? 1 : 0);
    if (need + (zero_mandatory ? 1 : 0) > w) return stars(w);
    if (ip.empty() && w > need) ip.assign(1, '0');
    std::string t = sign;
    t += ip;
    t += '.';
    t += fp;
    return pad_left(t, w);
}

void append_f_field(std::string& out, double v, int w, int d, int k, Sign_Mode s) {
    if (w < 0) return;
    w = capped(w);
    d = d < 0 ? 0 : capped(d);
    // The usual field (a width given, up to 9 decimals, a value whose scaled form fits 64 bits) laid
    // out from its last character: the decimals, the point, the integer digits or the optional zero,
    // the sign, the blanks before them.
    if (std::uint64_t q = 0; k == 0 && w > 0 && std::isfinite(v) && short_scaled(std::fabs(v), d, q)) {
        const int n = digit_count(q);
        const int ni = n > d ? n - d : 0;
        const bool neg = std::signbit(v);
        const int ns = neg || s == Sign_Mode::Plus ? 1 : 0;
        const int need = ns + ni + 1 + d;
        if (need + (ni == 0 && d == 0 ? 1 : 0) > w) {
            out.append(static_cast<std::size_t>(w), '*');
            return;
        }
        // Written in place: bytes stored one by one into a buffer and then copied as a block would wait
        // for each store to retire.
        const std::size_t base = out.size();
        out.append(static_cast<std::size_t>(w), ' ');
        char* const b = out.data() + base;
        const char sign = ns ? (neg ? '-' : '+') : '\0';
        // Most fields fit 32 bits, whose divisions are the quicker.
        if (q <= 0xffffffffu)
            put_fixed_digits(b + w, d, ni, w > need, sign, static_cast<std::uint32_t>(q));
        else
            put_fixed_digits(b + w, d, ni, w > need, sign, q);
        return;
    }
    char digits[48];
    const int n = k == 0 && std::isfinite(v) ? scaled_digits(std::fabs(v), d, digits) : -1;
    if (n < 0) {
        out += f_field_printf(v, w, d, k, s);
        return;
    }
    // The integer part is what lies left of the last d digits; the fraction is padded to d digits.
    const int ni = n > d ? n - d : 0;
    const bool neg = std::signbit(v);
    const int ns = neg || s == Sign_Mode::Plus ? 1 : 0;
    const int need = ns + ni + 1 + d;
    const bool zero_mandatory = ni == 0 && d == 0;
    if (w == 0) w = need + (zero_mandatory ? 1 : 0);
    if (need + (zero_mandatory ? 1 : 0) > w) {
        out.append(static_cast<std::size_t>(w), '*');
        return;
    }
    const bool lead_zero = ni == 0 && w > need;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(w), ' ');
    char* o = out.data() + at + (w - need - (lead_zero ? 1 : 0));
    if (ns) *o++ = neg ? '-' : '+';
    if (lead_zero) *o++ = '0';
    for (int i = 0; i < ni; ++i) *o++ = digits[i];
    *o++ = '.';
    for (int i = n; i < d; ++i) *o++ = '0';
    for (int i = ni; i < n; ++i) *o++ = digits[i];
}

std::string f_field(double v, int w, int d, int k, Sign_Mode s) {
    std::string t;
    append_f_field(t, v, w, d, k, s);
    return t;
}

std::string e_field(double v, int w, int d, int e, int k, char letter, bool es, Sign_Mode s) {
    if (w < 0) return std::string();
    w = capped(w);
    d = d < 0 ? 0 : capped(d);
    e = e < -1 ? -1 : capped(e);
    if (!std::isfinite(v)) return inf_nan(v, w, s == Sign_Mode::Plus);
    if (es) k = 1;
    int nsig = es ? d + 1 : (k <= 0 ? d + k : d + 1);
    if (nsig <= 0 || (!es && k >= d + 2)) return stars(w);
    bool neg = std::signbit(v);
    double av = std::fabs(v);
    std::string p = printf_text("%.*e", nsig - 1, av);
    std::string dig = p.substr(0, 1) + (nsig > 1 ? p.substr(2, static_cast<std::size_t>(nsig - 1)) : "");
    int x = std::atoi(p.c_str() + p.find('e') + 1);
    int expo = av == 0.0 ? 0 : x + 1 - k;
    std::string lead, mant;
    if (k <= 0) {
        lead.assign(1, '0');
        mant.assign(1, '.');
        mant.append(static_cast<std::size_t>(-k), '0');
        mant += dig;
    } else {
        mant = dig.substr(0, static_cast<std::size_t>(k));
        mant += '.';
        mant.append(dig, static_cast<std::size_t>(k));
    }
    std::string ex = exponent_text(expo, e, letter);
    if (ex.empty()) return stars(w == 0 ? 1 : w);
    std::string sign = sign_text(neg, s);
    std::string full = sign;
    full += lead;
    full += mant;
    full += ex;
    if (w == 0) return full;
    if (static_cast<int>(full.size()) <= w) return pad_left(full, w);
    if (!lead.empty() && static_cast<int>(full.size()) - 1 <= w) return pad_left(full.erase(sign.size(), 1), w);
    return stars(w);
}

namespace {

template <class T> T calculate_exp(int d) {
    T r = 1;
    for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
    return d >= 0 ? r : static_cast<T>(1.0 / r);
}

// G editing; the choice between the F and the E form is computed in T as gfortran does for the kind.
template <class T>
std::string g_field_t(T v, int w, int d, int e, int k, Sign_Mode s, bool g0, int comp_d) {
    if (!std::isfinite(v)) return inf_nan(v, g0 ? 0 : w, s == Sign_Mode::Plus);
    if (g0) {
        if (d < 0) d = sizeof(T) == 4 ? 9 : 17;
        w = d + 12;
        e = 0;
    }
    if (w < 0) return std::string();
    w = capped(w);
    d = d < 0 ? 0 : capped(d);
    e = e < -1 ? -1 : capped(e);
    T m = std::fabs(v);
    T exp_d = calculate_exp<T>(d);
    T r = 0.5;
    T r_sc = 1 - r / exp_d;
    volatile T temp = static_cast<T>(0.1 * r_sc);
    std::string out;
    if ((m > 0 && (m < temp || r >= exp_d - m)) || d == 0) {
        out = e_field(v, w, d - comp_d, e, k, 'E', false, s);
    } else {
        int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
        while (low <= high) {
            mid = (low + high) / 2;
            temp = calculate_exp<T>(mid - 1) * r_sc;
            if (m < temp) {
                ubound = mid;
                if (ubound == lbound + 1) break;
                high = mid - 1;
            } else if (m > temp) {
                lbound = mid;
                if (ubound == lbound + 1) {
                    mid++;
                    break;
                }
                low = mid + 1;
            } else {
                mid++;
                break;
            }
        }
        int npad = e <= 0 ? 4 : e + 2;
        if (npad >= w) npad = w - 1;
        if (g0) npad = 0;
        int fd = m == 0 ? d - 1 : -(mid - d - 1);
        std::string f = f_field(v, w - npad, fd, 0, s);
        if (f.find('*') != std::string::npos) return stars(g0 ? 1 : w);
        out = f + std::string(static_cast<std::size_t>(npad), ' ');
    }
    if (g0) {
        std::size_t nb = out.find_first_not_of(' ');
        out = nb == std::string::npos ? "" : out.substr(nb);
    }
    return out;
}

} // namespace

std::string g_field(double v, bool single, int w, int d, int e, int k, Sign_Mode s, bool g0) {
    if (single) return g_field_t<float>(static_cast<float>(v), w, d, e, k, s, g0, 0);
    return g_field_t<double>(v, w, d, e, k, s, g0, 0);
}

} // namespace fortran_edit

std::string fmt_I(long long v, int w, int m) { return fortran_edit::int_field(v, w, m, Sign_Mode::Processor); }

void append_I(std::string& out, long long v, int w, int m) {
    fortran_edit::append_int_field(out, v, w, m, Sign_Mode::Processor);
}

std::string fmt_F(double v, int w, int d) { return fortran_edit::f_field(v, w, d, 0, Sign_Mode::Processor); }

int read_back_decimals(float v, int d, int top) {
    for (int k = d; k <= top; ++k) {
        const std::string t = fmt_F(v, 0, k);
        if (t.find('*') == std::string::npos && std::strtof(t.c_str(), nullptr) == v) return k;
    }
    return d;
}

std::string fmt_F_read_back(float v, int w, int d, int top) {
    int k = read_back_decimals(v, d, top);
    if (k == d && std::isfinite(v) && std::strtof(fmt_F(v, 0, d).c_str(), nullptr) != v) k = top;
    const int n = int(fmt_F(v, 0, k).size()) + 1;
    return fmt_F(v, std::max(w, n), k);
}

void append_F(std::string& out, double v, int w, int d) {
    fortran_edit::append_f_field(out, v, w, d, 0, Sign_Mode::Processor);
}

std::string fmt_E(double v, int w, int d, int e) {
    return fortran_edit::e_field(v, w, d, e, 0, 'E', false, Sign_Mode::Processor);
}

std::string fmt_ES(double v, int w, int d, int e) {
    return fortran_edit::e_field(v, w, d, e, 1, 'E', true, Sign_Mode::Processor);
}

std::string fmt_G(double v, int w, int d, int e) {
    return fortran_edit::g_field(v, false, w, d, e, 0, Sign_Mode::Processor, w == 0);
}

std::string fmt_L(bool v, int w) {
    if (w <= 0) return v ? "T" : "F";
    if (w > max_width) w = max_width;
    return std::string(static_cast<std::size_t>(w - 1), ' ') + (v ? 'T' : 'F');
}

std::string fmt_A(std::string_view s, int w) {
    if (w < 0) return std::string(s);
    if (w > max_width) w = max_width;
    std::size_t uw = static_cast<std::size_t>(w);
    if (uw <= s.size()) return std::string(s.substr(0, uw));
    return std::string(uw - s.size(), ' ') + std::string(s);
}

// List-directed reals are 1PG16.9E2 (REAL(4)) and 1PG25.17E3 (REAL(8)) with one digit less in the E form.
namespace {
std::string record_start(const std::string& item) {
    std::string r(1, ' ');
    r += item;
    return r;
}
} // namespace

std::string list_directed(float v) {
    return record_start(fortran_edit::g_field_t<float>(v, 16, 9, 2, 1, Sign_Mode::Processor, false, 1));
}
std::string list_directed(double v) {
    return record_start(fortran_edit::g_field_t<double>(v, 25, 17, 3, 1, Sign_Mode::Processor, false, 1));
}
std::string list_directed(int v) { return record_start(fmt_I(v, 11)); }
std::string list_directed(long long v) { return record_start(fmt_I(v, 20)); }

} // namespace Tessera
