// The Monte Carlo search of starting configurations: random configurations of the search parameters
// rated by RF2 on the integrated intensities, the best kept and written as solution files.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cost_kernels.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/rigid/rigid_groups.hpp"
#include "refine/host/host_services.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/search/search.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using FV = Tessera::Format_Value;

// Units that are not connected are skipped, so the search also runs when one or both of these
// outputs are closed.
void listing(const std::string& line) {
    for (int u : {Run_Unit::Listing, Run_Unit::Summary})
        if (Tessera::unit_connected(u)) Tessera::write_record(u, line);
}
// One format can give several records, since each slash starts a new one; callers therefore loop
// over the result instead of taking a single line.
std::vector<std::string> fmt(std::string_view f, const std::vector<FV>& v) {
    return Tessera::write_format(f, std::span<const FV>(v.data(), v.size())).records;
}

// RF2 of the current configuration over first..last against D; w receives the scale of the pass.
float evaluate(Engine_State& st, int n, int ph, int d, int first, int last, float denom, const float A[6], float& w) {
    // Runs in two passes over the same reflections: the first computes every intensity and the sum
    // that fixes the scale w, the second compares with the observed values. They cannot be merged,
    // because w is known only once the whole sum is.
    auto& D = st.Dyn;
    auto& PP = st.PP;
    const int jbt = st.Ph.Jbt(ph), nat = st.Ph.Nat(ph), nsym = st.Ph.Nsym(ph), cen = st.Ph.Cen(ph);
    const float rmub = PP.Rmub(ph, n);
    const float lambda0 = PP.Int_Lambda(ph, n);
    double sumc = 0.0;
    // Both flags are cleared because the atom parameters have changed since the previous
    // configuration. The extent check covers phases beyond the size of the flag array.
    if (ph <= st.Ph.Sfac_Ready.extent(1)) st.Ph.Sfac_Ready(ph, 1) = st.Ph.Sfac_Ready(ph, 2) = 0;
    // The magnitude of ICOD selects the scale slot, capped at 24: -3 reads entry 3 of the slot
    // table, 30 reads entry 24. The value is fetched at each call, not cached.
    auto scale = [&](int r) { return PP.Prof_Par(ph, Scale_Slots[std::size_t(std::min(24, std::abs(D.ICOD(r, n))))], n); };
    for (int r = last; r >= first; --r) {
        if (D.ICOD(r, n) == 0) continue;
        // IREFS packs the indices in base 256, each offset by 128, and its sign is dropped here.
        // For (1 0 -2) the packed number is 129*65536 + 128*256 + 126 = 8487038, which unpacks to
        // 129, 128 and 126, so 1, 0 and -2. Indices must stay within -128..127.
        const std::int32_t x = std::abs(D.IREFS(r, n));
        const int h = (x / 65536) % 256 - 128, k = (x / 256) % 256 - 128, l = x % 256 - 128;
        const Micro_Vec3 H = Scattering_Vector(st, ph, h, k, l, D.IHKL(r, n));
        // (sin theta / lambda)^2 of the scattering vector: a satellite's own, not its integer indices'.
        const float s2 = 0.25f * Inverse_D2(Metric_Coefficients{A[0], A[1], A[2], A[3], A[4], A[5]}, H);
        float I = 0.0f;
        if (jbt == 0)
            Sfac_Crystal(st, n, r, ph, nsym, nat, d, cen, H, s2, I, nullptr);
        else if (jbt == 4)
            Sfac_Rigid_Groups_Deriv(st, n, r, ph, nsym, nat, d, cen, H, s2, I, nullptr);
        else
            I = Monte_Carlo_Magnetic_Intensity(st, Phase_Sfac_Call(st, n, r, ph, {h, k, l}, H, s2));
        D.FF(r, n) = I;
        // With Jtyp -1 the wavelength comes from the reflection's own REFS entry; otherwise the
        // one read before the loop serves the whole phase.
        Extinction_Correction(st, n, r, ph, H, s2,
                              PP.Jtyp(ph, n) == -1 ? D.REFS(r, Refs::Own_Lambda, n) : lambda0);
        sumc += double(scale(r)) * D.FF(r, n) * D.CORR(r, n);
    }
    // The scale makes the calculated total equal the observed one: denom 500 against a sum of 250
    // gives w = 2. With Nscalef zero or an empty sum it stays 1, which also avoids a division by
    // zero.
    w = st.Rec.Nscalef != 0 && sumc != 0.0 ? float(denom / sumc) : 1.0f;
    double acc = 0.0, num = 0.0;
    // Calculated intensity is collected in acc until a reflection with a sufficient observed value
    // is met, which is then compared with the whole group. If reflection 10 is below the threshold
    // with 30 calculated, and reflection 9 has 100 observed and 60 calculated, the term is |100 -
    // 90| = 10. The loop must run downwards, since the reflection that closes a group has the
    // lowest index in it.
    for (int r = last; r >= first; --r) {
        if (D.ICOD(r, n) == 0) continue;
        acc += double(w) * scale(r) * D.CORR(r, n) * D.FF(r, n);
        if (D.FOBS(r, n) >= rmub * D.SIGM(r, n)) {
            num += std::fabs(D.FOBS(r, n) - acc);
            acc = 0.0;
        }
    }
    // The result is a percentage. With no observed intensity there is nothing to rate, and NaN is
    // returned instead of dividing by zero.
    return denom != 0.0f ? float(100.0 * num / denom) : std::numeric_limits<float>::quiet_NaN();
}

} // namespace

// The argument serves as the pattern index throughout. All refusals come first, then each phase
// with |Irf| = 4 is searched on a subset of its reflections, its best configuration is restored
// and rated on all of them, and the solution files are written once at the end.
void MonteCarlo_Start_Search(Engine_State& st, int mode) {
    const int n = mode;
    auto& D = st.Dyn;
    auto& Rc = st.Rec;
    auto& PP = st.PP;
    // Nsolu bounds the loop over the kept solutions below, which indexes Best_Costs, so it is
    // checked before anything else is touched.
    if (Rc.Nsolu < 1 || Rc.Nsolu > Max_Solutions) {
        Stop_Warning_Message(st.Msg, " => Monte Carlo search: the number of solutions (Nsolu = " +
                                         std::to_string(Rc.Nsolu) + ") must lie in 1..10", 1);
        return;
    }
    if (const std::string why = Search_Parameter_Refusal(st, n, st.Ctl.NRELL); !why.empty()) {
        Stop_Warning_Message(st.Msg, why, 1);
        return;
    }
    // All phases are checked before the first draw, so a refusal for a later phase cannot leave an
    // earlier one already altered by its search.
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (std::abs(PP.Irf(ph, n)) != 4) continue;
        const std::string why = Search_Phase_Refusal(st, n, ph, false);
        if (!why.empty()) {
            Stop_Warning_Message(st.Msg, why, 1);
            return;
        }
    }
    {
        std::array<int, 2> seed{Rc.Seed_Random[0], Rc.Seed_Random[1]};
        // A first seed of zero selects the stored default pair. The generator is seeded once for
        // the run, so later phases continue the same random sequence and their draws depend on how
        // many were made before.
        if (seed[0] == 0) seed = {Rc.Random_Seed.Value[0], Rc.Random_Seed.Value[1]};
        Set_Random_Seed(seed);
    }
    const int nre = st.Ctl.NRELL;
    int before_refl = 0, d = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        const int N = Search_Phase_Nref(st, ph, n);
        const int nat = st.Ph.Nat(ph);
        // dd is the number of atoms in the phases before this one. This offset and the reflection
        // count must advance for skipped phases too, which is why the Irf test comes after them.
        const int dd = d;
        d += nat;
        before_refl += std::max(0, N);
        const std::string banner = st.Ctl.ICRYG == -2 ? " **** GRID SEARCH FOR STARTING CONFIGURATION ****"
                                                      : " **** MONTECARLO SEARCH FOR STARTING CONFIGURATION ****";
        if (std::abs(PP.Irf(ph, n)) != 4) continue;
        // Zero, or more reflections than the phase has, means that all N are used.
        if (Rc.Num_Ref == 0 || Rc.Num_Ref > N) Rc.Num_Ref = N;
        // The phases fill the reflection arrays from the end backwards. With MaxREFLX 1000 and
        // phases of 300 and 200 reflections, the first holds 701..1000 and the second 501..700.
        // The subset for the search is the tail of the block: Num_Ref 50 takes 951..1000 of the
        // first phase.
        const int first = std::max(st.Dims.MaxREFLX - before_refl, 0) + 1;
        const int last = first + N - 1;
        const int first_s = std::max(last - Rc.Num_Ref, 0) + 1;
        float A[6];
        // The metric is copied once, so all configurations of the phase are rated with the same
        // cell.
        for (int j = 0; j < 6; ++j) A[j] = PP.Prof_Par(ph, Prof::Metric_A + j, n);
        // The denominator of RF2 covers just the subset and the observed values above the
        // threshold, in line with the reflections that close a group in evaluate.
        double H = 0.0;
        for (int r = first_s; r <= last; ++r)
            if (D.FOBS(r, n) >= PP.Rmub(ph, n) * D.SIGM(r, n) && D.FOBS(r, n) > 0.0f) H += D.FOBS(r, n);
        // The slots start with a huge cost, so that ordinary RF2 values can displace them.
        for (int s = 0; s < Max_Solutions; ++s) Rc.Best_Costs[std::size_t(s)] = 9.9999E24f;
        // Starting at -1 makes the first improvement number 0, so the banner appears at the first,
        // fifth, ninth improvement and so on.
        int improvements = -1;
        const int nconf = Rc.NCyclM;
        float w = 1.0f;
        bool stored = false;
        if (nconf > 0) {
            st.Ctl.Cycle_Now = 1;
            for (int c = 1; c <= nconf; ++c) {
                Draw_Random_Configuration(st, n, ph, dd, nat);
                const float rf2 = evaluate(st, n, ph, dd, first_s, last, float(H), A, w);
                const int p = Best_Position(st, rf2);
                if (p > 0) {
                    ++improvements;
                    if (improvements % 4 == 0) {
                        Write_Message_Line(st.Msg, " ");
                        Write_Message_Line(st.Msg, banner);
                        Write_Message_Line(st.Msg, " ");
                    }
                    Write_Message_Line(st.Msg, " ");
                    for (const auto& l : fmt("(A,I2,A,F8.3)", {FV(std::string(" => RF2-Factor for the best")), FV(p),
                                                               FV(std::string("th solution: ")), FV(rf2)}))
                        Write_Message_Line(st.Msg, l);
                    Store_Best_Configuration(st, n, p, c, ph, dd, nat, rf2, true);
                    stored = true;
                }
                // The counter equals c during the loop and is not moved past the last draw; the
                // increment before the final evaluation then makes it nconf + 1.
                if (c < nconf) ++st.Ctl.Cycle_Now;
            }
        } else {
            st.Ctl.Cycle_Now = 0;
        }
        // With nothing stored the phase keeps its control-file values.
        if (stored) Restore_Best_Configuration(st, n, ph, dd, nat);
        Write_Message_Line(st.Msg, " ");
        Write_Message_Ints(st.Msg, "     => BEST STARTING CONFIGURATIONS FOR PHASE:", std::array<int, 1>{ph});
        for (const auto& l : fmt("(/,5X,A,I3,/)", {FV(std::string("=> BEST STARTING CONFIGURATIONS FOR PHASE:")), FV(ph)}))
            listing(l);
        std::string cp = " -> Configuration parameters (       reflections):";
        const auto nr = fmt("(I6)", {FV(Rc.Num_Ref)});
        // The six blanks at positions 30 to 35, just after the opening parenthesis, take the I6
        // count. The replaced width must equal the format width, or the rest of the text shifts.
        if (!nr.empty()) cp.replace(30, 6, nr[0]);
        Write_Message_Line(st.Msg, cp);
        listing(cp);
        listing(" ");
        for (int s = 1; s <= Rc.Nsolu; ++s) {
            const auto line = fmt("(A,I2,A,F8.3,A)", {FV(std::string(" Sol#:")), FV(s), FV(std::string(" RF2=")),
                                                      FV(Rc.Best_Costs[std::size_t(s - 1)]), FV(std::string(" :: "))});
            Write_Message_Line(st.Msg, " ");
            listing(" ");
            for (const auto& l : line) {
                Write_Message_Line(st.Msg, l);
                listing(l);
            }
            // Parameters are printed eight to a row, first the numbers from ILI and below them
            // their values in solution s. Ten parameters give rows of 8 and 2.
            for (int k0 = 1; k0 <= nre; k0 += 8) {
                std::vector<FV> a, b;
                for (int k = k0; k <= std::min(nre, k0 + 7); ++k) {
                    a.emplace_back(D.ILI(k));
                    b.emplace_back(D.SOLUC(D.ILI(k), s));
                }
                for (const auto* v : {&a, &b})
                    for (const auto& l : fmt(v == &a ? "(2X,8I9)" : "(2X,8F9.4)", *v)) {
                        Write_Message_Line(st.Msg, l);
                        listing(l);
                    }
            }
        }
        ++st.Ctl.Cycle_Now;
        float hall = PP.SumF2(ph, n);
        // This pass runs on the restored configuration over the full block, with SumF2 as
        // denominator, so its figure can differ from the RF2 of the ranking. It also replaces w.
        const float rf2 = evaluate(st, n, ph, dd, first, last, hall, A, w);
        PP.R_Bragg(ph, n) = rf2;
        Write_Message_Line(st.Msg, " ");
        for (const auto& l : fmt("(A,F8.3)", {FV(std::string(" => RF2-Factor for the best solution (all reflections): ")), FV(rf2)}))
            Write_Message_Line(st.Msg, l);
        Write_Message_Line(st.Msg, " ");
        // The scale applied is that of the pass over all reflections, not of the last random draw,
        // which would belong to another configuration.
        if (Rc.Nscalef != 0)
            for (int s : {1, 2, 3, 4, 5, 12}) PP.Prof_Par(ph, s, n) *= w;
    }
    // Called after the phase loop because each solution file holds all phases.
    Write_Phase_Block(st, n);
}

} // namespace refine
