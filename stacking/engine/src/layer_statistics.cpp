// Existence probabilities, drawn layer sequences, damping and the integration wedge.
#include "stacking/engine/layer_statistics.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "math/fortran_format.hpp"
#include "stacking/engine/numerics.hpp"

namespace stacking {

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(double x) { return static_cast<int>(std::lround(x)); }

// Set_HK_Matrix multiplies each alpha by this value. For one layer type with alpha = 1 and a phase
// of 1, T - 1 would be 0 and GET_S would divide by it; damped, it is -0.001.
void Damp_Transitions(Engine_State& s) {
    const int n = std::min(s.n_layers, max_layers);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) s.trans_damp(i, j) = 0.999;
}

// Finds the share of each layer type in a long stack, the vector g that the transition
// probabilities leave unchanged. GETLAY draws its first layer from the result.
bool GET_G(Engine_State& s) {
    const int n = s.n_layers;
    if (n < 1 || n > max_layers) {
        say(s, " => ERROR: Number of layer types must be 1 to 20 in GET_G");
        return false;
    }
    int c = 0;
    for (int i = 1; i <= n; ++i)
        if (s.t(i, i).alpha == 1.0) ++c;
    // A type that is followed by itself with certainty is never left again. Such types share the
    // probability equally and the others get 0; with two of them each gets 0.5.
    if (c > 0) {
        for (int i = 1; i <= n; ++i) s.layer_prob(i) = s.t(i, i).alpha == 1.0 ? 1.0 / c : 0.0;
        return true;
    }
    std::array<double, max_layers * max_layers> a{};
    std::array<int, max_layers> index{};
    std::array<double, max_layers> b{};
    auto A = [&](int i, int j) -> double& { return a[static_cast<std::size_t>((j - 1) * n + (i - 1))]; };
    for (int i = 1; i <= n - 1; ++i) {
        double S = 0.0;
        for (int j = 1; j <= n; ++j) S += s.t(i, j).alpha;
        for (int j = 1; j <= n; ++j) A(i, j) = s.t(j, i).alpha / S;
        A(i, i) -= 1.0;
        b[static_cast<std::size_t>(i - 1)] = 0.0;
    }
    // The n balance equations depend on each other, so the last gives way to the condition that
    // the probabilities add up to 1. With alpha(1,1) = 0.7, alpha(1,2) = 0.3, alpha(2,1) = 0.6 and
    // alpha(2,2) = 0.4, row 1 reads -0.3 g1 + 0.6 g2 = 0, and the sum makes that 2/3 and 1/3.
    for (int j = 1; j <= n; ++j) A(n, j) = 1.0;
    b[static_cast<std::size_t>(n - 1)] = 1.0;
    double d = 0.0;
    if (!LUDCMP(a.data(), index.data(), n, n, d, *s.out)) {
        say(s, " => ERROR: Stacking probabilities give a singular matrix in GET_G");
        return false;
    }
    LU_SOLVE(a.data(), index.data(), b.data(), n, n);
    for (int i = 1; i <= n; ++i) s.layer_prob(i) = b[static_cast<std::size_t>(i - 1)];
    return true;
}

void Set_Sequence_Seed(Engine_State& s, unsigned long long seed) {
    s.sequence_seed = seed;
    s.sequence_seed_set = true;
}

// Fills the zero entries of layer_sequence and keeps the given ones where the transitions allow
// it. layer_prob must be set if the first entry is 0.
bool GETLAY(Engine_State& s) {
    if (!s.sequence_seed_set) {
        // The clock seed is stored and reported, so a run can be repeated. Later calls find it set
        // and start the generator from the same value.
        Set_Sequence_Seed(s, static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count()));
        say(s, " => Random seed for layer sequences: " + std::to_string(s.sequence_seed));
    }
    const int N = nint(s.l_cnt);
    if (N < 1 || N > max_sequence) {
        say(s, " ERROR: GETLAY needs 1 to 5000 layers, not " + std::to_string(N));
        return false;
    }
    if (s.n_layers < 1 || s.n_layers > max_layers) {
        say(s, " ERROR: GETLAY needs 1 to 20 layer types");
        return false;
    }
    std::mt19937_64 gen(s.sequence_seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    auto draw = [&]() {
        double x = uni(gen);
        if (x >= 1.0) x = 1.0 - 1.0e-7;
        return x;
    };
    say(s, " => Generating a random sequence of " + std::to_string(N) + " layers.");
    auto fail_at = [&](int k) {
        say(s, " ERROR: GETLAY could not generate layer " + Tessera::fmt_I(k, 4) + ".");
        return false;
    };
    // Picks the first type at which the running sum of alpha reaches the draw: with 0.3 and 0.7, a
    // draw of 0.5 gives type 2. Returns 0 if the row adds up to less than the draw.
    auto next_after = [&](int p) -> int {
        double x = draw(), sum = 0.0;
        for (int j = 1; j <= s.n_layers; ++j) {
            sum += s.t(p, j).alpha;
            if (x <= sum) return j;
        }
        return 0;
    };
    auto& seq = s.layer_sequence;
    int k = 2;
    if (seq(1) == 0) {
        double x = draw(), sum = 0.0;
        int j = 1;
        for (; j <= s.n_layers; ++j) {
            sum += s.layer_prob(j);
            if (x <= sum) break;
        }
        if (j > s.n_layers) {
            say(s, " ERROR: GETLAY could not generate the first layer.");
            return false;
        }
        // A given start is taken as it stands, and k stops at the first entry still to be drawn.
        seq(1) = j;
    } else {
        while (k <= N && seq(k) != 0) ++k;
    }
    while (k <= N) {
        if (seq(k) == 0) {
            int j = next_after(seq(k - 1));
            if (j == 0) return fail_at(k);
            seq(k) = j;
            // A given entry stays if its predecessor can be followed by it. The range tests come
            // first because both values index the transition table.
            ++k;
        } else if (seq(k) >= 1 && seq(k) <= s.n_layers && seq(k - 1) >= 1 && seq(k - 1) <= s.n_layers &&
                   s.t(seq(k - 1), seq(k)).alpha != 0.0) {
            ++k;
        } else {
            // Remove the previous layer: the run of given entries from k moves one place down.
            int e = k;
            while (e <= N && seq(e) != 0) ++e; // e: first 0 after the run, or N + 1
            // Rising m reads each entry before it is overwritten. For 1 2 3 3 0 without a
            // transition from 2 to 3, k = 3 and e = 5: the sequence becomes 1 3 3 0 0 and work
            // goes on at k = 4 with a draw.
            for (int m = k; m < e; ++m) seq(m - 1) = seq(m);
            seq(e - 1) = 0;
            k = e - 1;
        }
    }
    return true;
}

namespace {
struct Wedge_Row {
    double h1, k1, h2, k2, count, weight;
    bool rotation;
};
} // namespace

void Set_Integration_Wedge(Engine_State& s) {
    static constexpr Wedge_Row rows[12] = {
        {1, 0, 1, 0, 1, 1.0, true},   {1, 0, -1, 0, 2, 1.0, true}, {1, 0, -1, 0, 2, 0.5, false},
        {0, 1, 0, -1, 2, 0.5, false}, {1, 0, 0, 1, 4, 0.5, false}, {1, 0, -1, 1, 3, 1.0, true},
        {1, 0, 0, 1, 6, 0.5, false},  {1, 0, 0, 1, 4, 1.0, true},  {1, 0, 1, 1, 8, 0.5, false},
        {1, 0, 0, 1, 6, 1.0, true},   {1, 0, 1, 1, 12, 0.5, false}, {1, 0, 1, 0, 1, 1.0, true}};
    int row = -1;
    int code = s.laue_code;
    if (code == 3) {
        // Code 3 has two rows, chosen by which of the two mirrors is present. If both or neither
        // are flagged, the model is changed to code 1, so callers must read laue_code again
        // afterwards.
        if (s.mirror_ac != s.mirror_bc) {
            row = s.mirror_ac ? 2 : 3;
        } else {
            say(s, " => Strativ is confused about vertical mirrors.");
            say(s, " => To be safe, symmetry is being set to -1");
            s.laue_code = 1;
            s.point_group_name = "-1          ";
            row = 0;
        }
    } else if (code == 1 || code == 2) {
        row = code - 1;
    } else if (code >= 4 && code <= 11) {
        row = code;
    }
    // A code outside 1 to 11 leaves the wedge fields as they were.
    if (row < 0) return;
    const Wedge_Row& r = rows[row];
    s.wedge_h1 = r.h1;
    s.wedge_k1 = r.k1;
    s.wedge_h2 = r.h2;
    s.wedge_k2 = r.k2;
    s.wedge_count = r.count;
    s.edge_weight = r.weight;
    s.rotation_only = r.rotation;
}

// Replaces alpha by random rows that add up to 1. Without a set seed the fixed one makes every
// call give the same rows. Tables derived from alpha, such as trans_exists, must be made
// afterwards.
bool Random_Transitions(Engine_State& s) {
    std::mt19937_64 gen(s.sequence_seed_set ? s.sequence_seed : 12345u);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    const int n = layer_count(s);
    for (int i = 1; i <= n; ++i) {
        double T = 0.0, S = 0.0;
        for (int j = 1; j <= n - 1; ++j) {
            double u = uni(gen);
            T += u;
            double v;
            // T adds up the raw draws and S the values kept. The draw that takes T past 1 is cut
            // to the remainder, and later ones get 0: with four types, 0.6 and 0.7 give 0.6, 0.4,
            // 0, 0.
            if (T > 1.0) v = 1.0 - S;
            else if (std::abs(T - 1.0) < 1.0e-6) v = 0.0;
            else v = u;
            if (v < 0.0) v = 0.0;
            s.t(i, j).alpha = v;
            S += v;
        }
        // The last type takes what is left, which is everything when there is one type.
        s.t(i, n).alpha = 1.0 - S;
    }
    return true;
}

} // namespace stacking
