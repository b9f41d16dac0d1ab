#!/usr/bin/python3
"""Reference values of the agreement sums of a small synthetic powder pattern, in numpy float32.

Writes refine/intensities/tests/data/pattern_agreement_ref.inc: the pattern (abscissa, observed,
calculated Bragg part, background, variance, reflection-range word) and the expected indicators of
both sets (all non-excluded points, points with Bragg contributions), with Scor. Points whose variance
is not positive are left out of every sum; a zero denominator gives 0.

Run: python3 tools/agreement/pattern_sums.py > refine/intensities/tests/data/pattern_agreement_ref.inc
"""
import numpy as np

f32 = np.float32
MAXREFLX = 20000
N = 48
x = (f32(10.0) + f32(0.1) * np.arange(N, dtype=f32)).astype(f32)
bk = (f32(50.0) + f32(2.0) * np.sin(np.arange(N, dtype=f32) * f32(0.3))).astype(f32)
peak = (f32(900.0) * np.exp(-((x - f32(11.6)) / f32(0.25)) ** 2) +
        f32(400.0) * np.exp(-((x - f32(13.4)) / f32(0.2)) ** 2)).astype(f32)
# Calculated Bragg part a little off the "observed" one, with residuals of both signs.
rng = np.random.default_rng(24)
noise = rng.normal(0.0, 1.0, N).astype(f32)
yobs = (bk + peak * f32(1.04) + f32(6.0) * noise).astype(f32)
yc = peak.copy()
var = (np.maximum(yobs, f32(1.0)) * (f32(1.2) + f32(0.3) * np.cos(np.arange(N, dtype=f32)))).astype(f32)
kr = np.zeros(N, dtype=np.int64)
for i in range(N):
    if yc[i] > 1.0:
        first, last = (1, 2) if x[i] < 12.5 else (3, 3)
        kr[i] = first + MAXREFLX * last
# A point outside every reflection marked with MaxREFLX, one with yo = 0, and two bad variances.
kr[40] = MAXREFLX
yobs[44] = f32(0.0)
var[20] = f32(0.0)
var[5] = f32(-4.0)
low, high = f32(10.95), f32(11.25)  # one excluded region (points 11..13 by the exact test)
NCY = 1
MAXS = 6

excl = (x >= low) & (x <= high)
good = (~excl) & (var > 0)
bragg = (kr != 0) & (kr != MAXREFLX)


def sums(mask):
    yo = yobs[mask]
    ycal = (bk[mask] + yc[mask]).astype(f32)
    f = (yo - ycal).astype(f32)
    ynet = (yo - bk[mask]).astype(f32)
    w = (f32(1.0) / var[mask]).astype(f32)
    t = np.where((np.abs(ycal) > 1e-10) & (np.abs(yo) > 1e-10),
                 yo * np.log(np.abs(np.where(yo == 0, 1, yo) / ycal)) - f, 0).astype(f32)
    inv = np.where(np.abs(ycal) > 1e-10, 1 / ycal, 0).astype(f32)
    s = dict(ydif=np.abs(f).sum(dtype=f32), residual=(f * f * w).sum(dtype=f32), ycal=ycal.sum(dtype=f32),
             yobs=yo.sum(dtype=f32), wyobs2=(yo * yo * w).sum(dtype=f32), ynet=ynet.sum(dtype=f32),
             wynet2=(ynet * ynet * w).sum(dtype=f32), dev=f32(2) * t.sum(dtype=f32),
             devnorm=inv.sum(dtype=f32) / f32(6))
    return s


def ratio(a, b):
    return f32(0) if b == 0 else f32(a / b)


# Durbin-Watson numerator over successive points of each set (non-excluded points with a positive
# variance; then those of them inside the Bragg windows).
def dw_numerator(mask):
    idx = np.nonzero(mask)[0]
    d = ((yobs[idx] - bk[idx] - yc[idx]) / np.sqrt(var[idx])).astype(f32)
    return (np.diff(d) ** 2).sum(dtype=f32)

sets = []
npts_used = int((~excl).sum())               # counted by the cycle: every non-excluded point
npts_bragg = int(((~excl) & bragg).sum())
nbad = int(((~excl) & (var <= 0)).sum())
nbad_b = int(((~excl) & (var <= 0) & bragg).sum())
q = MAXS // 1
for mask, nused, nb in ((good, npts_used, nbad), (good & bragg, npts_bragg, nbad_b)):
    s = sums(mask)
    n = nused - nb
    free = f32(abs(n - q))
    e = dict(s)
    e['dw'] = ratio(dw_numerator(mask), s['residual'])
    e['rp'] = f32(100) * ratio(s['ydif'], s['yobs'])
    e['rwp'] = f32(100) * np.sqrt(ratio(s['residual'], s['wyobs2']))
    e['crp'] = f32(100) * ratio(s['ydif'], s['ynet'])
    e['crwp'] = f32(100) * np.sqrt(ratio(s['residual'], s['wynet2']))
    e['rexp'] = f32(100) * np.sqrt(ratio(free, s['wyobs2']))
    e['chi2'] = (e['rwp'] / e['rexp']) ** 2
    e['devstar'] = ratio(s['dev'], s['devnorm'] + free)
    e['dwexp'] = f32(2) * (f32(n - 1) / free - f32(3.0902) / np.sqrt(f32(n + 2)))
    e['nsig'] = (e['chi2'] - 1) * np.sqrt(free / 2)
    e['rexpconv'] = f32(100) * np.sqrt(ratio(free, s['wynet2']))
    e['npc'] = free
    sets.append(e)

# Scor over the Bragg points from the second point on.
dp, vp, A, B, run = f32(0), f32(1), f32(0), f32(0), False
for i in range(1, N):
    if not (good[i] and bragg[i]):
        continue
    D = f32(yobs[i] - bk[i] - yc[i])
    V = var[i]
    if dp * D <= 0:
        run = False
        A += B * B
        B = abs(dp) / np.sqrt(vp)
    else:
        if not run:
            run = True
            A += B * B
            B = f32(0)
        t = dp * dp / vp
        u = np.sqrt(f32(6.2831855) * (D * D / V + t))
        u = u / (u + 2)
        B += np.sqrt(t) * u
        A += t * (1 - u * u)
    vp, dp = V, D
scor = np.sqrt((A + B * B) / sets[1]['residual'])


def arr(name, a, fmt):
    return f"constexpr {name}[] = {{" + ", ".join(fmt(v) for v in a) + "};"


print("// Made by tools/agreement/pattern_sums.py (numpy float32 transcription of the sums); do not edit.")
print(f"constexpr int Ref_N = {N}, Ref_MaxREFLX = {MAXREFLX}, Ref_MAXS = {MAXS}, Ref_NCY = {NCY};")
print(f"constexpr float Ref_Low = {low!r}f, Ref_High = {high!r}f;")
ff = lambda v: repr(float(v)) + "f"
print(arr("float Ref_X", x, ff))
print(arr("float Ref_Y", yobs, ff))
print(arr("float Ref_YC", yc, ff))
print(arr("float Ref_BK", bk, ff))
print(arr("float Ref_VAR", var, ff))
print(arr("int Ref_KR", kr, lambda v: str(int(v))))
print(f"constexpr int Ref_Npts_Used = {npts_used}, Ref_Npts_Bragg = {npts_bragg}, Ref_Nbad = {nbad}, Ref_Nbad_B = {nbad_b};")
keys = ['ydif', 'residual', 'ycal', 'yobs', 'wyobs2', 'ynet', 'wynet2', 'dev', 'devnorm', 'dw', 'rp', 'rwp', 'crp',
        'crwp', 'rexp', 'chi2', 'devstar', 'dwexp', 'nsig', 'rexpconv', 'npc']
print("// Order: " + " ".join(keys))
for k, e in zip(("All", "Bragg"), sets):
    print(f"constexpr float Ref_{k}[] = {{" + ", ".join(ff(e[key]) for key in keys) + "};")
print(f"constexpr float Ref_Scor = {ff(scor)};")
