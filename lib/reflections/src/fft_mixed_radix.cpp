// Singleton's mixed-radix FFT: factorisation into square and square-free factors, kernels for
// 2, 3, 4, 5 and any odd factor, the rotation-factor recurrence, and the two-stage in-place
// permutation. The engine keeps the published control flow (labels as in the algorithm's
// listing) because its index arithmetic depends on it; single precision throughout.
#include "reflections/fft_mixed_radix.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

namespace TSML_Fft {
namespace {

// Engine status of the Fft_Complex members; read by them only.
int Fft_Complex_Status = 0;

// Real parts a(k) = d[k-1], imaginary parts b(k) = d[k], k stepping by inc = 2.
// isn < 0 forward, isn > 0 inverse. Throws std::bad_alloc when work storage is unavailable.
void singleton(float* d, int ntot, int n, int nspan, int isn) {
    // Both accessors are 1-based over one interleaved float array: with k odd, A(3) and B(3) are
    // d[2] and d[3], the second complex value.
    auto A = [d](int k) -> float& { return d[k - 1]; };
    auto B = [d](int k) -> float& { return d[k]; };

    int nfac[40] = {};
    int inc, nt, ks, kspan, nn, jc, i, jf, m, k, j, jj, kt, kk, k1, k2, k3 = 0, k4, kspnn = 0, ii = 0, maxf;
    float c72, s72, s120, rad, radf, sd, cd, c1, s1, c2 = 0, s2 = 0, c3 = 0, s3 = 0;
    float ak, bk, aj, bj, akp, akm, ajp, ajm, bkp, bkm, bjp, bjm, aa, bb;

    if (n < 2) return;
    // The direction is settled here by flipping the sine constants and rad; only the factor-4
    // kernel tests isn again. Afterwards inc is a positive stride in floats.
    inc = isn;
    c72 = 0.309017f;
    s72 = 0.95105654f;
    s120 = 0.8660254f;
    rad = 6.2831855f;
    if (isn < 0) {
        s72 = -s72;
        s120 = -s120;
        rad = -rad;
        inc = -inc;
    }
    nt = inc * ntot;
    ks = inc * nspan;
    kspan = ks;
    nn = nt - inc;
    // jc is the float distance between neighbours along the transformed dimension. With n = 6 and
    // nspan = 24, ks is 48 and jc is 8, so neighbours lie 4 complex values apart.
    jc = ks / n;
    radf = rad * static_cast<float>(jc) * 0.5f;
    i = 0;
    jf = 0;

    // Factors of n: square factors, square-free factors, square factors reversed.
    m = 0;
    k = n;
    // Each factor recorded here divides k by its square, because its twin is appended by the
    // mirroring step below. For n = 48 the 4 leaves k = 3, and the final list is 4, 3, 4.
    while (k % 16 == 0) {
        nfac[++m] = 4;
        k /= 16;
    }
    j = 3;
    jj = 9;
    do {
        while (k % jj == 0) {
            nfac[++m] = j;
            k /= jj;
        }
        j += 2;
        jj = j * j;
    } while (jj <= k);
    // A remainder of 2, 3 or 4 becomes one middle factor and 1 adds none. kt is taken before that
    // factor is counted, so it covers paired factors only.
    if (k <= 4) {
        kt = m;
        nfac[m + 1] = k;
        if (k != 1) ++m;
    } else {
        if (k % 4 == 0) {
            nfac[++m] = 2;
            k /= 4;
        }
        kt = m;
        j = 2;
        do {
            // One test per candidate is enough: odd squares and any factor 4 are already divided
            // out, so no prime can occur twice. The candidates run 2, 3, 5, 7 and so on.
            if (k % j == 0) {
                nfac[++m] = j;
                k /= j;
            }
            j = ((j + 1) / 2) * 2 + 1;
        } while (j <= k);
    }
    // Mirrors the first kt factors behind the middle ones, which lets the square-factor
    // permutation work by plain pair swaps. For n = 360 the list 3, 2, 2, 5 becomes 3, 2, 2, 5, 2,
    // 3 with kt = 2.
    if (kt != 0) {
        j = kt;
        do {
            ++m;
            nfac[m] = nfac[j];
            --j;
        } while (j != 0);
    }
    maxf = 0;
    std::int64_t square_free = 1;
    for (int f = 1; f <= m; ++f) maxf = std::max(maxf, nfac[f]);
    // Product of the unpaired middle factors, 2 * 5 = 10 for n = 360; it sizes the cycle table np.
    for (int f = kt + 1; f <= m - kt; ++f) square_free *= nfac[f];

    std::vector<float> at(maxf + 2), bt(maxf + 2), ck(maxf + 2), sk(maxf + 2);
    // Declared before the first label although it is filled only at L800, because a goto may not
    // jump forward over the initialisation of a local object.
    std::vector<int> np;

L100:
    // Each stage starts here with kspan still the span left by the previous one. On the first
    // stage the angle is pi/n, so cd = 1 - cos(2 pi/n) and sd becomes sin(2 pi/n); cd keeps
    // precision that 1 - cos would lose for small angles.
    sd = radf / static_cast<float>(kspan);
    cd = 2.0f * (std::sin(sd) * std::sin(sd));
    sd = std::sin(sd + sd);
    kk = 1;
    ++i;
    if (nfac[i] != 2) goto L400;

    // Factor 2, rotation included.
    kspan /= 2;
    k1 = kspan + 2;
L210:
    k2 = kk + kspan;
    ak = A(k2);
    bk = B(k2);
    A(k2) = A(kk) - ak;
    B(k2) = B(kk) - bk;
    A(kk) = A(kk) + ak;
    B(kk) = B(kk) + bk;
    kk = k2 + kspan;
    if (kk <= nn) goto L210;
    // Subtracting nn = nt - inc moves an index just past the end to the next complex value at the
    // start: nt + 1 becomes 3. This pass covers the offsets with rotation 1, so it needs no
    // multiplications.
    kk -= nn;
    if (kk <= jc) goto L210;
    // kk is now jc + 1, which exceeds kspan only when kspan has shrunk to jc, meaning this was the
    // last factor.
    if (kk > kspan) goto L800;
L220:
    c1 = 1.0f - cd;
    s1 = sd;
L230:
    k2 = kk + kspan;
    ak = A(kk) - A(k2);
    bk = B(kk) - B(k2);
    A(kk) = A(kk) + A(k2);
    B(kk) = B(kk) + B(k2);
    A(k2) = c1 * ak - s1 * bk;
    B(k2) = s1 * ak + c1 * bk;
    kk = k2 + kspan;
    if (kk < nt) goto L230;
    // The mirrored offset has the angle pi minus the current one: same sine, negated cosine. One
    // rotation pair therefore serves two offsets, and the second pass through here restores the
    // sign of c1.
    k2 = kk - nt;
    c1 = -c1;
    kk = k1 - k2;
    if (kk > k2) goto L230;
    // Advances the rotation by one step using cd and sd. The multiplier 2 - (ak*ak + s1*s1) then
    // corrects the modulus: 1.001 becomes about 0.999, so a steady rounding drift changes sign
    // instead of building up.
    ak = c1 - (cd * c1 + sd * s1);
    s1 = (sd * c1 - cd * s1) + s1;
    c1 = 2.0f - (ak * ak + s1 * s1);
    s1 = c1 * s1;
    c1 = c1 * ak;
    kk += jc;
    if (kk < k2) goto L230;
    k1 = k1 + inc + inc;
    kk = (k1 - kspan) / 2 + jc;
    if (kk <= jc + jc) goto L220;
    goto L100;

    // Factor 3.
L320:
    k1 = kk + kspan;
    k2 = k1 + kspan;
    ak = A(kk);
    bk = B(kk);
    aj = A(k1) + A(k2);
    bj = B(k1) + B(k2);
    A(kk) = ak + aj;
    B(kk) = bk + bj;
    // -0.5 is cos(120 degrees) and s120 carries the sign of the direction. The outputs are not
    // rotated here; L700 does that for the factors 3, 5 and the general kernel.
    ak = -0.5f * aj + ak;
    bk = -0.5f * bj + bk;
    aj = (A(k1) - A(k2)) * s120;
    bj = (B(k1) - B(k2)) * s120;
    A(k1) = ak - bj;
    B(k1) = bk + aj;
    A(k2) = ak + bj;
    B(k2) = bk - aj;
    kk = k2 + kspan;
    if (kk < nn) goto L320;
    kk -= nn;
    if (kk <= kspan) goto L320;
    goto L700;

    // Factor 4, rotation included.
L400:
    if (nfac[i] != 4) goto L600;
    kspnn = kspan;
    kspan /= 4;
L410:
    c1 = 1.0f;
    s1 = 0.0f;
L420:
    k1 = kk + kspan;
    k2 = k1 + kspan;
    k3 = k2 + kspan;
    akp = A(kk) + A(k2);
    akm = A(kk) - A(k2);
    ajp = A(k1) + A(k3);
    ajm = A(k1) - A(k3);
    A(kk) = akp + ajp;
    ajp = akp - ajp;
    bkp = B(kk) + B(k2);
    bkm = B(kk) - B(k2);
    bjp = B(k1) + B(k3);
    bjm = B(k1) - B(k3);
    B(kk) = bkp + bjp;
    bjp = bkp - bjp;
    // Only the sign of the quarter turn differs between directions, so the forward branch swaps
    // the plus and minus combinations and then rejoins the same rotation code.
    if (isn < 0) goto L450;
    akp = akm - bjm;
    akm = akm + bjm;
    bkp = bkm + ajm;
    bkm = bkm - ajm;
    // A zero sine marks the first offset, whose rotation is 1, and the unmultiplied store at L460
    // is used.
    if (s1 == 0.0f) goto L460;
L430:
    A(k1) = akp * c1 - bkp * s1;
    B(k1) = akp * s1 + bkp * c1;
    A(k2) = ajp * c2 - bjp * s2;
    B(k2) = ajp * s2 + bjp * c2;
    A(k3) = akm * c3 - bkm * s3;
    B(k3) = akm * s3 + bkm * c3;
    kk = k3 + kspan;
    if (kk <= nt) goto L420;
L440:
    c2 = c1 - (cd * c1 + sd * s1);
    s1 = (sd * c1 - cd * s1) + s1;
    c1 = 2.0f - (c2 * c2 + s1 * s1);
    s1 = c1 * s1;
    c1 = c1 * c2;
    // The second and third legs need the double and triple angle. They are rebuilt from the
    // corrected c1 and s1, so they must be computed after the modulus correction.
    c2 = c1 * c1 - s1 * s1;
    s2 = 2.0f * c1 * s1;
    c3 = c2 * c1 - s2 * s1;
    s3 = c2 * s1 + s2 * c1;
    kk = kk - nt + jc;
    if (kk <= kspan) goto L420;
    kk = kk - kspan + inc;
    if (kk <= jc) goto L410;
    // A span equal to jc means no factor is left, and the permutation follows.
    if (kspan == jc) goto L800;
    goto L100;
L450:
    akp = akm + bjm;
    akm = akm - bjm;
    bkp = bkm - ajm;
    bkm = bkm + ajm;
    if (s1 != 0.0f) goto L430;
L460:
    A(k1) = akp;
    B(k1) = bkp;
    A(k2) = ajp;
    B(k2) = bjp;
    A(k3) = akm;
    B(k3) = bkm;
    kk = k3 + kspan;
    if (kk <= nt) goto L420;
    goto L440;

    // Factor 5.
L510:
    // Double-angle formulas give cos and sin of 144 degrees. s2 inherits its sign from s72, so
    // this kernel needs no direction test.
    c2 = c72 * c72 - s72 * s72;
    s2 = 2.0f * c72 * s72;
L520:
    k1 = kk + kspan;
    k2 = k1 + kspan;
    k3 = k2 + kspan;
    k4 = k3 + kspan;
    akp = A(k1) + A(k4);
    akm = A(k1) - A(k4);
    bkp = B(k1) + B(k4);
    bkm = B(k1) - B(k4);
    ajp = A(k2) + A(k3);
    ajm = A(k2) - A(k3);
    bjp = B(k2) + B(k3);
    bjm = B(k2) - B(k3);
    aa = A(kk);
    bb = B(kk);
    A(kk) = aa + akp + ajp;
    B(kk) = bb + bkp + bjp;
    ak = akp * c72 + ajp * c2 + aa;
    bk = bkp * c72 + bjp * c2 + bb;
    aj = akm * s72 + ajm * s2;
    bj = bkm * s72 + bjm * s2;
    A(k1) = ak - bj;
    A(k4) = ak + bj;
    B(k1) = bk + aj;
    B(k4) = bk - aj;
    ak = akp * c2 + ajp * c72 + aa;
    bk = bkp * c2 + bjp * c72 + bb;
    aj = akm * s2 - ajm * s72;
    bj = bkm * s2 - bjm * s72;
    A(k2) = ak - bj;
    A(k3) = ak + bj;
    B(k2) = bk + aj;
    B(k3) = bk - aj;
    kk = k4 + kspan;
    if (kk < nn) goto L520;
    kk -= nn;
    if (kk <= kspan) goto L520;
    goto L700;

    // Any other factor: general kernel with the tables cos(2 pi j/p), sin(2 pi j/p).
L600:
    k = nfac[i];
    kspnn = kspan;
    kspan /= k;
    if (k == 3) goto L320;
    if (k == 5) goto L510;
    // jf remembers the factor the tables were built for, so consecutive equal factors, such as 7,
    // 7 for n = 49, reuse them.
    if (k == jf) goto L640;
    jf = k;
    s1 = rad / static_cast<float>(k);
    c1 = std::cos(s1);
    s1 = std::sin(s1);
    ck[jf] = 1.0f;
    sk[jf] = 0.0f;
    j = 1;
L630:
    // Fills the tables from both ends, since the cosine is symmetric and the sine antisymmetric
    // about jf/2. For 7 the pairs written are (1,6), (2,5) and (3,4); entry jf holds angle zero.
    ck[j] = ck[k] * c1 + sk[k] * s1;
    sk[j] = ck[k] * s1 - sk[k] * c1;
    --k;
    ck[k] = ck[j];
    sk[k] = -sk[j];
    ++j;
    if (j < k) goto L630;
L640:
    k1 = kk;
    k2 = kk + kspnn;
    aa = A(kk);
    bb = B(kk);
    ak = aa;
    bk = bb;
    j = 1;
    k1 += kspan;
L650:
    k2 -= kspan;
    ++j;
    // Legs are paired from the front and the back: even entries of at and bt receive the sums, odd
    // entries the differences. The highest index used is jf.
    at[j] = A(k1) + A(k2);
    ak = at[j] + ak;
    bt[j] = B(k1) + B(k2);
    bk = bt[j] + bk;
    ++j;
    at[j] = A(k1) - A(k2);
    bt[j] = B(k1) - B(k2);
    k1 += kspan;
    if (k1 < k2) goto L650;
    A(kk) = ak;
    B(kk) = bk;
    k1 = kk;
    k2 = kk + kspnn;
    j = 1;
L660:
    k1 += kspan;
    k2 -= kspan;
    jj = j;
    ak = aa;
    bk = bb;
    aj = 0.0f;
    bj = 0.0f;
    k = 1;
L670:
    ++k;
    ak = at[k] * ck[jj] + ak;
    bk = bt[k] * ck[jj] + bk;
    ++k;
    aj = at[k] * sk[jj] + aj;
    bj = bt[k] * sk[jj] + bj;
    jj += j;
    // Keeps jj, the product of leg and output number modulo jf, within 1 to jf. One subtraction
    // suffices because j is below jf.
    if (jj > jf) jj -= jf;
    if (k < jf) goto L670;
    k = jf - j;
    // The cosine and sine sums of one pass give two outputs, j and jf - j, so j only has to run up
    // to the middle.
    A(k1) = ak - bj;
    B(k1) = bk + aj;
    A(k2) = ak + bj;
    B(k2) = bk - aj;
    ++j;
    if (j < k) goto L660;
    kk += kspnn;
    if (kk <= nn) goto L640;
    kk -= nn;
    if (kk <= kspan) goto L640;

    // Rotation factors, except after the factors 2 and 4.
L700:
    // The last factor needs no rotation. Otherwise kspnn is the span before this stage and kspan
    // the span after it.
    if (i == m) goto L800;
    kk = jc + 1;
L710:
    c2 = 1.0f - cd;
    s1 = sd;
L720:
    c1 = c2;
    s2 = s1;
    // Skips leg 0, whose rotation is 1. Further legs use successive powers: c1 and s1 hold the
    // base angle of the offset while c2 and s2 accumulate it.
    kk += kspan;
L730:
    ak = A(kk);
    A(kk) = c2 * ak - s2 * B(kk);
    B(kk) = s2 * ak + c2 * B(kk);
    kk += kspnn;
    if (kk <= nt) goto L730;
    ak = s1 * s2;
    s2 = s1 * c2 + c1 * s2;
    c2 = c1 * c2 - ak;
    kk = kk - nt + kspan;
    if (kk <= kspnn) goto L730;
    c2 = c1 - (cd * c1 + sd * s1);
    s1 = s1 + (sd * c1 - cd * s1);
    c1 = 2.0f - (c2 * c2 + s1 * s1);
    s1 = c1 * s1;
    c2 = c1 * c2;
    kk = kk - kspnn + jc;
    if (kk <= kspan) goto L720;
    kk = kk - kspan + jc + inc;
    if (kk <= jc + jc) goto L710;
    goto L100;

    // Permutation to natural order, first for the square factors.
L800:
    ck.clear();
    ck.shrink_to_fit();
    sk.clear();
    sk.shrink_to_fit();
    // np serves twice: first as a table of spans with up to m + 1 entries, later as the cycle
    // table of the square-free factors, so it takes the larger size.
    np.assign(static_cast<std::size_t>(std::max<std::int64_t>(m + 2, square_free + 1)), 0);
    np[1] = ks;
    if (kt == 0) goto L890;
    k = kt + kt + 1;
    if (m < k) --k;
    j = 1;
    np[k + 1] = jc;
L810:
    // Spans are built from both ends. For n = 48 with jc = 2, np becomes 96, 24, 8, 2; the first
    // swap then exchanges floats 3 and 25, that is elements 1 and 12.
    np[j + 1] = np[j] / nfac[j];
    np[k] = np[k + 1] * nfac[j];
    ++j;
    --k;
    if (j < k) goto L810;
    k3 = np[k + 1];
    kspan = np[2];
    kk = jc + 1;
    k2 = kspan + 1;
    j = 1;
    // n equal to ntot implies jc = inc, so single values are swapped. Otherwise runs of jc floats
    // are swapped and repeated in each block of ks.
    if (n != ntot) goto L850;
    // Single-variate case.
L820:
    std::swap(A(kk), A(k2));
    std::swap(B(kk), B(k2));
    kk += inc;
    k2 = kspan + k2;
    if (k2 < ks) goto L820;
L830:
    // Carry of the digit-reversed counter: a digit that overflows is cleared and the next one is
    // raised, until the index fits again.
    k2 -= np[j];
    ++j;
    k2 = np[j + 1] + k2;
    if (k2 > np[j]) goto L830;
    j = 1;
L840:
    // Swapping only while kk < k2 exchanges each pair once; a second exchange would undo the
    // first.
    if (kk < k2) goto L820;
    kk += inc;
    k2 = kspan + k2;
    if (k2 < ks) goto L840;
    if (kk < ks) goto L830;
    // From here on jc is the size of the blocks that move as a whole, 12 floats for n = 360 in one
    // dimension.
    jc = k3;
    goto L890;
    // Multivariate case.
L850:
    k = kk + jc;
L860:
    std::swap(A(kk), A(k2));
    std::swap(B(kk), B(k2));
    kk += inc;
    k2 += inc;
    if (kk < k) goto L860;
    kk = kk + ks - jc;
    k2 = k2 + ks - jc;
    if (kk < nt) goto L850;
    k2 = k2 - nt + kspan;
    kk = kk - nt + jc;
    if (k2 < ks) goto L850;
L870:
    k2 -= np[j];
    ++j;
    k2 = np[j + 1] + k2;
    if (k2 > np[j]) goto L870;
    j = 1;
L880:
    if (kk < k2) goto L850;
    kk += jc;
    k2 = kspan + k2;
    if (k2 < ks) goto L880;
    if (kk < ks) goto L870;
    jc = k3;
L890:
    // With at most one unpaired factor the order is already natural.
    if (2 * kt + 1 >= m) return;
    kspnn = np[kt + 1];

    // Then the square-free factors, following the permutation cycles.
    j = m - kt;
    nfac[j + 1] = 1;
L900:
    // Turns the middle factors into running products, 10, 5, 1 for n = 360. The mirrored factor
    // overwritten by the 1 is no longer needed.
    nfac[j] = nfac[j] * nfac[j + 1];
    --j;
    if (j != kt) goto L900;
    ++kt;
    nn = nfac[kt] - 1;
    jj = 0;
    j = 0;
    goto L906;
L902:
    jj -= k2;
    k2 = kk;
    ++k;
    kk = nfac[k];
L904:
    jj = kk + jj;
    if (jj >= k2) goto L902;
    // np[j] is the block whose data belongs in block j. For the factors 2 and 5 the table is 5, 1,
    // 6, 2, 7, 3, 8, 4, 9.
    np[j] = jj;
L906:
    k2 = nfac[kt];
    k = kt + 1;
    kk = nfac[k];
    ++j;
    if (j <= nn) goto L904;
    // Cycles of length above 1: every member but the first is marked negative.
    j = 0;
    goto L914;
L910:
    k = kk;
    kk = np[k];
    np[k] = -kk;
    if (kk != j) goto L910;
    k3 = kk;
L914:
    ++j;
    kk = np[j];
    if (kk < 0) goto L914;
    if (kk != j) goto L910;
    // Blocks that stay in place are marked negative too, so the moving loop stops only at cycle
    // leaders. k3 holds the last leader; in the example the leaders are 1 and 3.
    np[j] = -j;
    if (j != nn) goto L914;
    maxf = inc * maxf;
    goto L950;
L924:
    --j;
    if (np[j] < 0) goto L924;
    jj = jc;
L926:
    kspan = jj;
    // The buffers at and bt hold the largest factor's number of complex values, so a longer block
    // is moved in pieces.
    if (jj > maxf) kspan = maxf;
    jj -= kspan;
    k = np[j];
    kk = jc * k + ii + jj;
    k1 = kk + kspan;
    k2 = 0;
L928:
    ++k2;
    at[k2] = A(k1);
    bt[k2] = B(k1);
    k1 -= inc;
    if (k1 != kk) goto L928;
L932:
    k1 = kk + kspan;
    // np[k] is negative here, so the source lies at block -np[k]. For leader 1, block 5 is saved,
    // then 7, 8, 4, 2 and 1 each move into the place just vacated, and the saved block ends in 1.
    k2 = k1 - jc * (k + np[k]);
    k = -np[k];
L936:
    A(k1) = A(k2);
    B(k1) = B(k2);
    k1 -= inc;
    k2 -= inc;
    if (k1 != kk) goto L936;
    kk = k2;
    if (k != j) goto L932;
    k1 = kk + kspan;
    k2 = 0;
L940:
    ++k2;
    A(k1) = at[k2];
    B(k1) = bt[k2];
    k1 -= inc;
    if (k1 != kk) goto L940;
    if (jj != 0) goto L926;
    if (j != 1) goto L924;
L950:
    j = k3 + 1;
    // Walks the spans of kspnn floats from the end of the array down to its start, repeating the
    // same cycles in each.
    nt -= kspnn;
    ii = nt - inc + 1;
    if (nt >= 0) goto L924;
}

// The engine's float indices run to about twice 2*ntotal: keep them within int.
constexpr int Max_Total = INT_MAX / 4;

bool valid_layout(std::size_t size, int ntotal, int npass, int nspan) {
    // The positivity tests come first so that short-circuiting protects the cast from a negative
    // value and the remainders from a zero divisor.
    return ntotal > 0 && npass > 0 && nspan > 0 && ntotal <= Max_Total &&
           static_cast<std::size_t>(ntotal) <= size && nspan % npass == 0 && ntotal % nspan == 0;
}

int engine(std::span<std::complex<float>> array, int ntotal, int npass, int nspan, bool inv) {
    // A pass of length 1 or less succeeds without touching the data, even when the other sizes are
    // inconsistent.
    if (npass <= 1) return 0;
    if (!valid_layout(array.size(), ntotal, npass, nspan)) {
        Err_Fft.set("Fft_Radix: inconsistent sizes (ntotal " + std::to_string(ntotal) + ", npass " +
                    std::to_string(npass) + ", nspan " + std::to_string(nspan) + ")");
        return Fft_Status_Bad_Shape;
    }
    try {
        singleton(reinterpret_cast<float*>(array.data()), ntotal, npass, nspan, inv ? 2 : -2);
    } catch (const std::bad_alloc&) {
        Err_Fft.set("Fft_Radix: no memory for the work storage of length " + std::to_string(npass));
        return Fft_Status_No_Memory;
    }
    return 0;
}

// Checks shape and dimension list, then scales and transforms; the list is already cut to k.
int shaped(std::span<std::complex<float>> array, std::span<const int> shape, std::span<const int> dims,
           bool inv, const char* who) {
    std::int64_t total = 1;
    for (int e : shape) {
        if (e < 0) {
            Err_Fft.set(std::string(who) + ": extent " + std::to_string(e) + " is negative");
            return Fft_Status_Bad_Shape;
        }
        // The limit is tested after every factor, so the 64-bit product cannot overflow. A zero
        // extent does not end the loop, and a later negative one is still rejected.
        total *= e;
        if (total > Max_Total) {
            Err_Fft.set(std::string(who) + ": the array has too many elements");
            return Fft_Status_Bad_Shape;
        }
    }
    if (static_cast<std::size_t>(total) > array.size()) {
        Err_Fft.set(std::string(who) + ": the array holds fewer values than its shape");
        return Fft_Status_Bad_Shape;
    }
    const int k = static_cast<int>(shape.size());
    double p = 1.0;
    for (int d : dims) {
        if (d < 1 || d > k) {
            Err_Fft.set(std::string(who) + ": dimension " + std::to_string(d) + " is outside 1 to " +
                        std::to_string(k));
            return Fft_Status_Bad_Shape;
        }
        p *= shape[d - 1];
    }
    // Must precede the scaling, because a zero extent can make p zero.
    if (total == 0) return 0;  // nothing to transform
    // Both directions use 1/sqrt(p), so forward followed by inverse restores the data. For 8 by 8
    // values over both dimensions p = 64 and s = 0.125. A dimension listed twice is counted and
    // transformed twice.
    const float s = std::sqrt(1.0f / static_cast<float>(p));
    for (std::int64_t i = 0; i < total; ++i) array[i] *= s;
    for (int d : dims) {
        int span = 1;
        // The first dimension varies fastest, so the span is the product of the extents up to d:
        // shape 4, 6, 5 with d = 2 gives 24.
        for (int q = 0; q < d; ++q) span *= shape[q];
        const int stat = engine(array, static_cast<int>(total), shape[d - 1], span, inv);
        if (stat != 0) return stat;
    }
    return 0;
}

// No list selects every dimension, while an empty list selects none and leaves the values
// unchanged. Entries beyond the first k are ignored.
std::vector<int> dimension_list(std::size_t k, std::optional<std::span<const int>> dim) {
    std::vector<int> dims;
    if (!dim) {
        for (std::size_t d = 1; d <= k; ++d) dims.push_back(static_cast<int>(d));
    } else {
        const std::size_t used = std::min(dim->size(), k);
        dims.assign(dim->begin(), dim->begin() + used);
    }
    return dims;
}

} // namespace

// Applies no scaling, unlike the shaped transforms.
int Fft_Radix(std::span<std::complex<float>> array, int ntotal, int npass, int nspan, bool inv) {
    return engine(array, ntotal, npass, nspan, inv);
}

int Fft_Shaped(std::span<std::complex<float>> array, std::span<const int> shape,
               std::optional<std::span<const int>> dim, bool inv) {
    if (shape.empty()) {
        Err_Fft.set("Fft_Shaped: the shape has no dimensions");
        return Fft_Status_Bad_Shape;
    }
    return shaped(array, shape, dimension_list(shape.size(), dim), inv, "Fft_Shaped");
}

std::vector<std::complex<float>> Fft_Complex(std::span<const std::complex<float>> array,
                                             std::span<const int> shape,
                                             std::optional<std::span<const int>> dim, bool inv) {
    // The caller's array stays untouched. A rejected shape or dimension list returns this copy as
    // it is, with the reason in Err_Fft.
    std::vector<std::complex<float>> result(array.begin(), array.end());
    if (shape.empty() || shape.size() > 7) {
        Err_Fft.set("Fft_Complex: the array must have 1 to 7 dimensions");
        Fft_Complex_Status = Fft_Status_Bad_Shape;
        return result;
    }
    Fft_Complex_Status = shaped(result, shape, dimension_list(shape.size(), dim), inv, "Fft_Complex");
    return result;
}

std::vector<std::complex<float>> Fft_Complex_1D(std::span<const std::complex<float>> array, bool inv) {
    // Clamping keeps the conversion to int defined; a length that large is then refused by the
    // element limit in shaped.
    const int n = static_cast<int>(std::min<std::size_t>(array.size(), INT_MAX));
    const int shape[1] = {n};
    return Fft_Complex(array, shape, std::nullopt, inv);
}

} // namespace TSML_Fft
