// Profile slots, propagation vectors and the cell of a phase in a pattern after each cycle.
#include "refine/listing/profile_results.hpp"

#include <cmath>
#include <string>

#include "cell/crystal_cell.hpp"
#include "math/units.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/listing/integrated_phase_results.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/microstructure_results.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/listing/profile_blocks.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/profile_slots.hpp"

namespace refine {

namespace {

bool rpa_lines(const Engine_State& st, const Cycle_Listing& L) {
    return L.Full_Listing && st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa);
}

std::string padded(std::string s, std::size_t n) {
    s.resize(std::max(s.size(), n), ' ');
    return s;
}

// Comment of vector v on .out (out true) or .sum.
std::string vector_comment(const Engine_State& st, int ph, int v, bool out) {
    if (std::abs(st.Ph.Jbt(ph)) == 5) return padded(" ", 50);
    const bool equiv = st.Ph.K_Equiv(ph, v) == 1;
    if (out) return padded(equiv ? " -> K equivalent to -K " : " -> K non-equivalent to -K (1/2 * Fourier_C)", 50);
    return padded(equiv ? " K equivalent to -K " : "K non-equivalent to -K (1/2 * Fourier_C)", 50);
}

void list_vectors_out(const Engine_State& st, const Cycle_Listing& L, int ph) {
    const auto& P = st.Ph;
    const int nvk = std::min(P.Nvk(ph), P.Prop_Vec.extent(2));
    bool first = true;
    for (int v = 1; v <= nvk; ++v) {
        if (v > nvk / 2 && P.K_Equiv(ph, v) == 1) continue;
        if (first) Put_Lines(Run_Unit::Listing, "(/,35x,a)", {"Kx     dKx     sKx       Ky     dKy     sKy       Kz     dKz     sKz"});
        first = false;
        std::vector<Tessera::Format_Value> items{" => Propagation Vector", v, " [K]="};
        for (int j = 1; j <= 3; ++j) {
            const Item_Shift m = L.Shifts.of(P.Prop_Vec(ph, v, j));
            items.emplace_back(P.Prop_Vec(ph, v, j));
            items.emplace_back(m.shift);
            items.emplace_back(m.sigma);
        }
        items.emplace_back(vector_comment(st, ph, v, true));
        Put_Lines(Run_Unit::Listing, "(a,i3,a,3(3f8.4,1x),a)", items);
    }
}

void list_cell_and_vectors_sum(const Engine_State& st, const Cycle_Listing& L, int ph, const float (&cell)[6],
                               const float (&sigma)[6]) {
    const auto& P = st.Ph;
    Put_Lines(Run_Unit::Summary, "(/,a)", {" => Cell parameters      :"});
    for (int i = 0; i < 6; ++i) Put_Lines(Run_Unit::Summary, "(27x,2f10.5)", {cell[i], sigma[i]});
    Put_Line(Run_Unit::Summary, " ");
    const bool rpa = rpa_lines(st, L);
    const int nvk = std::min(P.Nvk(ph), P.Prop_Vec.extent(2));
    if (rpa) {
        Put_Lines(Run_Unit::Rpa, "(a,6f10.5)", {"CELL ", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]});
        Put_Lines(Run_Unit::Rpa, "(a,6f10.5)", {"SIGM ", sigma[0], sigma[1], sigma[2], sigma[3], sigma[4], sigma[5]});
        Put_Lines(Run_Unit::Rpa, "(a,i5)", {"NNVK ", P.Nvk(ph)});
    }
    if (nvk <= 0) return;
    Put_Lines(Run_Unit::Summary, "(/,a,/)", {" => Propagation vectors [K]:"});
    for (int v = 1; v <= nvk; ++v) {
        const float m[6] = {0.0f, 0.0f, 0.0f, L.Shifts.of(P.Prop_Vec(ph, v, 1)).sigma, L.Shifts.of(P.Prop_Vec(ph, v, 2)).sigma,
                            L.Shifts.of(P.Prop_Vec(ph, v, 3)).sigma};
        const float kx = P.Prop_Vec(ph, v, 1), ky = P.Prop_Vec(ph, v, 2), kz = P.Prop_Vec(ph, v, 3);
        Put_Lines(Run_Unit::Summary, "(i5,3f10.5,\" ->\",a,/,5x,3f10.5)",
                  {v, kx, ky, kz, vector_comment(st, ph, v, false), m[3], m[4], m[5]});
        if (rpa) Put_Lines(Run_Unit::Rpa, "(a,i2,3f10.5,/,a,3f10.5)", {"VECK", v, kx, ky, kz, "SIGM ", m[3], m[4], m[5]});
    }
    Put_Line(Run_Unit::Summary, " ");
}

float snap_angle(float a) {
    if (std::fabs(a - 90.0f) < 2.0e-5f) return 90.0f;
    if (std::fabs(a - 120.0f) < 2.0e-5f) return 120.0f;
    return a;
}

} // namespace

bool Update_Phase_Cell(Engine_State& st, int n, int ph, const float (&metric_before)[6], float scale_sigma,
                       float (&cell6)[6], float (&sigma6)[6], float (&shift6)[6]) {
    auto& pp = st.PP;
    auto& D = st.Dyn;
    std::array<std::array<float, 6>, 6> cov{};
    std::array<float, 6> cell{};
    Cell_Covariance(st, n, cov, cell, ph);
    for (int i = 3; i < 6; ++i) cell[i] = snap_angle(cell[i]);
    float sig[6];
    for (int i = 0; i < 6; ++i) sig[i] = cov[i][i];
    const int laue = st.Ph.LAUE_CLASS(ph);
    const bool hexagonal = laue >= 8 && laue <= 12;

    // The record is rebuilt first: a cell that cannot be built leaves the previous cell in force.
    using TSML_Crystal_Metrics::Vec3;
    TSML_Crystal_Metrics::Cell_Type rebuilt = st.Ph.Phase_Metrics(ph);
    const Vec3 lsig{sig[0], sig[1], sig[2]};
    const Vec3 asig = hexagonal ? Vec3{0.0f, 0.0f, 0.0f} : Vec3{sig[3], sig[4], sig[5]};
    bool finite = true;
    for (float c : cell) finite = finite && std::isfinite(c) && c > 0.0f;
    if (finite) TSML_Crystal_Metrics::Set_Cell({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, rebuilt, "A", lsig, asig);
    if (!finite || TSML_Crystal_Metrics::Err_Cell.Err_Flag) {
        for (int i = 0; i < 6; ++i) {
            pp.Prof_Par(ph, Prof::Metric_A + i, n) = metric_before[i];
            cell6[i] = pp.Phase_Cell(ph, i + 1, n);
            sigma6[i] = 0.0f;
            shift6[i] = 0.0f;
        }
        const std::string text = " => Bad cell parameters for phase " + std::to_string(ph) + " in pattern " +
                                 std::to_string(n) + ": previous cell kept";
        Write_Message_Line(st.Msg, text);
        Put_Line(Run_Unit::Listing, text);
        return false;
    }

    for (int i = 0; i < 6; ++i) {
        shift6[i] = cell[i] - pp.Phase_Cell(ph, i + 1, n);
        pp.Phase_Cell(ph, i + 1, n) = cell[i];
    }
    // Recorded whatever the multiplier: hexagonal axes record a and c only.
    auto record = [&](int slot, float value, float sigma) {
        const int k = pp.Prof_Code(ph, slot, n);
        if (k <= 0 || k > D.VALX.extent(1) - 1) return;
        D.VALX(k) = value;
        D.SVALX(k) = sigma;
    };
    if (hexagonal) {
        record(Prof::Metric_A, cell[0], sig[0]);
        record(Prof::Metric_C, cell[2], sig[2]);
    } else {
        for (int i = 0; i < 6; ++i) record(Prof::Metric_A + i, cell[i], sig[i]);
    }
    // Volume and its variance from the length errors only (angle errors are not propagated here).
    float volume = 0.0f, vsig = 0.0f;
    TSML_Crystal_Metrics::Volume_With_Sigma({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, lsig,
                                            {0.0f, 0.0f, 0.0f}, volume, vsig);
    pp.Cell_Volume(1, ph, n) = volume;
    pp.Cell_Volume(2, ph, n) = vsig * vsig;
    pp.Cell_Volume(3, ph, n) = scale_sigma * scale_sigma;
    if (hexagonal) sig[3] = sig[4] = sig[5] = 0.0f;

    st.Ph.Phase_Metrics(ph) = rebuilt;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            st.Ph.Phase_Orth_Cr(1 + r + 3 * c, ph) = rebuilt.Orth_Cr_cel[r][c];
            st.Ph.Phase_Orth_Cr_T(1 + r + 3 * c, ph) = rebuilt.Orth_Cr_cel[c][r];
            st.Ph.Phase_Cr_Orth(1 + r + 3 * c, ph) = rebuilt.Cr_Orth_cel[r][c];
        }
    for (int i = 0; i < 6; ++i) {
        cell6[i] = cell[i];
        sigma6[i] = sig[i];
    }
    return true;
}

void Write_Profile_Cycle_Results(Engine_State& st, Cycle_Listing& L, int n, int ph) {
    auto& pp = st.PP;
    const int nslots = pp.Prof_Par.extent(2);
    float metric_before[6];
    for (int i = 0; i < 6; ++i) metric_before[i] = L.Shifts.before(pp.Prof_Par(ph, Prof::Metric_A + i, n));
    Slot_Moves moves(static_cast<std::size_t>(nslots) + 1);
    for (int m = 1; m <= nslots; ++m) moves[static_cast<std::size_t>(m)] = L.Shifts.of(pp.Prof_Par(ph, m, n));
    Put_Shift_Notes(st, L.Shifts, Note_Place::Profile_Slots, ph, n);
    Write_Further_Results(st, L, n, ph, moves);

    const char* head = pp.Irf(ph, n) == 4
                           ? " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#"
                           : " ==> PROFILE PARAMETERS FOR PATTERN#";
    if (L.Out_Listing) Put_Lines(Run_Unit::Listing, "(/,a,i3)", {head, n});
    if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a,i3)", {head, n});

    Listed_Cell cell;
    Update_Phase_Cell(st, n, ph, metric_before, moves[1].sigma, cell.value, cell.sigma, cell.shift);

    const bool integrated = std::abs(pp.Irf(ph, n)) == 4;
    if (L.Out_Listing) Write_Profile_Out_Blocks(st, n, ph, moves, cell);
    if (integrated) Write_Integrated_Phase_Results(st, n, ph, moves, L.Out_Listing, L.Full_Listing);
    if (L.Out_Listing && st.Ph.Nvk(ph) > 0) list_vectors_out(st, L, ph);
    if (L.Full_Listing && !integrated) {
        list_cell_and_vectors_sum(st, L, ph, cell.value, cell.sigma);
        Write_Profile_Sum_Blocks(st, n, ph, moves);
    }
    Write_Phase_Shift_Blocks(st, L, n, ph, moves);
    Put_Shift_Notes(st, L.Shifts, Note_Place::Multiaxial, ph, n);
    Write_March_Dollase_Results(st, L, n, ph, L.Shifts.multiaxial(ph, n));
    if (!integrated) Write_Microstructure_Results(st, L, n, ph, moves);
    Write_Special_Reflection_Results(st, L, n, ph, moves);
}

} // namespace refine
