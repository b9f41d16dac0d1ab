// Profile slots, propagation vectors and the cell of a phase in a pattern after each cycle, as the
// shift step moved and rebuilt them.
#include "refine/listing/profile_results.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "refine/listing/integrated_phase_results.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/listing/microstructure_results.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/listing/profile_blocks.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/profile_slots.hpp"

namespace refine {

namespace {

// Lists one phase of one pattern after a cycle on the listing and summary units and, when it is
// connected, the Rpa unit. Write_Profile_Cycle_Results first looks up the move of each profile
// slot in L.Shifts and hands that one table to the section writers, so they work from the same
// shifts and sigmas. The parameters are only read, since the engine state is const. The order of
// the calls is the order of the printed sections, with waiting notes put out between them.
// Out_Listing and Full_Listing switch the two texts independently.
bool rpa_lines(const Engine_State& st, const Cycle_Listing& L) {
    return L.Full_Listing && st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa);
}

// Pads on the right up to n characters. A longer text keeps its full length, because the new size
// is the larger of the two.
std::string padded(std::string s, std::size_t n) {
    s.resize(std::max(s.size(), n), ' ');
    return s;
}

// Comment of vector v on .out (out true) or .sum.
std::string vector_comment(const Engine_State& st, int ph, int v, bool out) {
    // A phase with Jbt 5 or -5 gets a blank comment of the same 50 characters, so its rows stay as
    // wide as the others.
    if (std::abs(st.Ph.Jbt(ph)) == 5) return padded(" ", 50);
    const bool equiv = st.Ph.K_Equiv(ph, v) == 1;
    if (out) return padded(equiv ? " -> K equivalent to -K " : " -> K non-equivalent to -K (1/2 * Fourier_C)", 50);
    return padded(equiv ? " K equivalent to -K " : "K non-equivalent to -K (1/2 * Fourier_C)", 50);
}

// The heading waits for the first vector that is really printed, so a phase whose vectors are all
// skipped leaves no stray heading.
void list_vectors_out(const Engine_State& st, const Cycle_Listing& L, int ph) {
    const auto& P = st.Ph;
    // The count is capped at the second extent of Prop_Vec, so the loop cannot index past the
    // stored vectors.
    const int nvk = std::min(P.Nvk(ph), P.Prop_Vec.extent(2));
    bool first = true;
    for (int v = 1; v <= nvk; ++v) {
        // Vectors in the second half of the list are dropped when K_Equiv is 1. With nvk = 4 the
        // half is 2, so vectors 3 and 4 can be left out while 1 and 2 stay.
        if (v > nvk / 2 && P.K_Equiv(ph, v) == 1) continue;
        if (first) Put_Lines(Run_Unit::Listing, "(/,35x,a)", {"Kx     dKx     sKx       Ky     dKy     sKy       Kz     dKz     sKz"});
        first = false;
        std::vector<Tessera::Format_Value> items{" => Propagation Vector", v, " [K]="};
        // Each component adds value, shift and sigma in that order. The nine numbers fill
        // 3(3f8.4,1x) under Kx, dKx, sKx and so on, so another order would put them under the
        // wrong headings.
        for (int j = 1; j <= 3; ++j) {
            const Item_Shift m = L.Shifts.of(P.Prop_Vec(ph, v, j));
            items.emplace_back(P.Prop_Vec(ph, v, j));
            items.emplace_back(m.shift);
            items.emplace_back(m.sigma);
        }
        items.emplace_back(vector_comment(st, ph, v, true));
        const std::array<float, 3> su{L.Shifts.of(P.Prop_Vec(ph, v, 1)).sigma, L.Shifts.of(P.Prop_Vec(ph, v, 2)).sigma,
                                      L.Shifts.of(P.Prop_Vec(ph, v, 3)).sigma};
        Put_Su_Lines(Run_Unit::Listing, "(a,i3,a,3(3f8.4,1x),a)", su, items);
    }
}

// The cell goes out first, and the return for a phase without vectors comes only after the CELL,
// SIGM and NNVK records. Unlike list_vectors_out, this lists the equivalent vectors of the second
// half too.
void list_cell_and_vectors_sum(const Engine_State& st, const Cycle_Listing& L, int ph, const float (&cell)[6],
                               const float (&sigma)[6]) {
    const auto& P = st.Ph;
    Put_Lines(Run_Unit::Summary, "(/,a)", {" => Cell parameters      :"});
    // Five decimals, more for a su that would show as 0 (a refined length to a few 1e-6 A).
    for (int i = 0; i < 6; ++i)
        Put_Line(Run_Unit::Summary, std::string(27, ' ') + TSML_Text_Tools::Value_Sigma(cell[i], sigma[i],
                                                                                     TSML_Text_Tools::Su_Layout::columns(10, 5, 10)));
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
        // The sigmas sit in elements 3 to 5 behind three zeros. The span from m + 3 passes just
        // those three.
        const float m[6] = {0.0f, 0.0f, 0.0f, L.Shifts.of(P.Prop_Vec(ph, v, 1)).sigma, L.Shifts.of(P.Prop_Vec(ph, v, 2)).sigma,
                            L.Shifts.of(P.Prop_Vec(ph, v, 3)).sigma};
        const float kx = P.Prop_Vec(ph, v, 1), ky = P.Prop_Vec(ph, v, 2), kz = P.Prop_Vec(ph, v, 3);
        Put_Su_Lines(Run_Unit::Summary, "(i5,3f10.5,\" ->\",a,/,5x,3f10.5)", std::span<const float>(m + 3, 3),
                     {v, kx, ky, kz, vector_comment(st, ph, v, false), m[3], m[4], m[5]});
        if (rpa) Put_Lines(Run_Unit::Rpa, "(a,i2,3f10.5,/,a,3f10.5)", {"VECK", v, kx, ky, kz, "SIGM ", m[3], m[4], m[5]});
    }
    Put_Line(Run_Unit::Summary, " ");
}

} // namespace

// ph and n count from 1. L.Shifts must already hold this cycle's moves and the rebuilt cell of the
// phase, because nothing is shifted here.
void Write_Profile_Cycle_Results(const Engine_State& st, Cycle_Listing& L, int n, int ph) {
    const auto& pp = st.PP;
    const int nslots = pp.Prof_Par.extent(2);
    // The extra element lets the table be indexed by slot number. With 20 slots it has 21
    // elements, moves[20] is the last and moves[0] stays empty.
    Slot_Moves moves(static_cast<std::size_t>(nslots) + 1);
    for (int m = 1; m <= nslots; ++m) moves[static_cast<std::size_t>(m)] = L.Shifts.of(pp.Prof_Par(ph, m, n));
    Put_Shift_Notes(st, L.Shifts, Note_Place::Profile_Slots, ph, n);
    Write_Further_Results(st, L, n, ph, moves);

    const char* head = pp.Irf(ph, n) == 4
                           ? " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#"
                           : " ==> PROFILE PARAMETERS FOR PATTERN#";
    if (L.Out_Listing) Put_Lines(Run_Unit::Listing, "(/,a,i3)", {head, n});
    if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a,i3)", {head, n});

    // A cell that could not be built leaves its warning waiting under Phase_Cell. Putting it out
    // here sets it below the heading and ahead of the cell values it explains.
    Put_Shift_Notes(st, L.Shifts, Note_Place::Phase_Cell, ph, n);
    Listed_Cell cell;
    // After a failed rebuild this record holds the previous cell with zero shifts, so the listing
    // still prints a usable cell.
    const Cycle_Cell& rebuilt = L.Shifts.cell(ph, n);
    for (int i = 0; i < 6; ++i) {
        cell.value[i] = rebuilt.value[i];
        cell.shift[i] = rebuilt.shift[i];
        cell.sigma[i] = rebuilt.sigma[i];
    }

    // The sign of Irf is dropped, so 4 and -4 both take the integrated path. They skip the cell,
    // vector and profile blocks of the summary and the microstructure section.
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
