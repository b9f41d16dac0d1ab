// Profile-parameter blocks of the per-cycle listing: every quantity as value, shift and sigma on .out,
// value and sigma on .sum, value and sigma pairs on the tag lines of .rpa.
#include "refine/listing/profile_blocks.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <string>

#include "math/units.hpp"
#include "refine/listing/listing_lines.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Values = std::vector<Tessera::Format_Value>;

void put(int unit, std::string_view format, const Values& v) {
    Put_Lines(unit, format, std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// v in a format of values with their su (Su_Block_Format).
void put_su(int unit, std::string_view format, float sigma, const Values& v) {
    Put_Su_Lines(unit, format, std::span<const float>(&sigma, 1), std::span<const Tessera::Format_Value>(v.data(), v.size()));
}

// View of one phase in one pattern, with parameters and moves addressed by the same slot number.
// It holds references to the state and the moves, so it must not outlive the call that builds it.
struct Slots {
    const Engine_State& st;
    int n, ph;
    const Slot_Moves& m;

    // The slot extent is an inclusive upper bound, whereas the moves below are a zero-based
    // vector, hence <= here and < there. A slot outside either one lists as zero instead of being
    // read out of bounds.
    float value(int k) const { return k <= st.PP.Prof_Par.extent(2) ? st.PP.Prof_Par(ph, k, n) : 0.0f; }
    Item_Shift move(int k) const { return k < static_cast<int>(m.size()) ? m[static_cast<std::size_t>(k)] : Item_Shift{}; }
    // Value, shift, sigma of each slot, after the leading items.
    Values triples(std::initializer_list<int> slots, Values v = {}) const {
        // The order value, shift, sigma has to match the three numeric edits of the .out formats.
        // Leading items such as the label come in through v and stay in front.
        for (int k : slots) {
            v.emplace_back(value(k));
            v.emplace_back(move(k).shift);
            v.emplace_back(move(k).sigma);
        }
        return v;
    }
    // The two edits of a slot's value and sigma in columns Fw.d of the .sum (Su_Block_Format).
    std::string pair_edits(int k, int w, int d) const {
        // The result is a fragment without parentheses, which the caller splices into its own
        // format. For w = 10 and d = 5 the base edit is 2f10.5. Because the edits are built from
        // this slot's value and sigma, they belong with pairs of the same slot.
        const Tessera::Format_Value items[] = {value(k), move(k).sigma};
        return Su_Block_Format("2f" + std::to_string(w) + "." + std::to_string(d), move(k).sigma, items);
    }
    Values pairs(std::initializer_list<int> slots, Values v = {}) const {
        for (int k : slots) {
            v.emplace_back(value(k));
            v.emplace_back(move(k).sigma);
        }
        return v;
    }
};

// The sign of Irf is ignored, so 4 and -4 both count.
bool integrated(const Engine_State& st, int n, int ph) { return std::abs(st.PP.Irf(ph, n)) == 4; }

// A text alone, then one line per slot.
void out_group(const Slots& s, const char* text, std::initializer_list<int> slots, const char* line = "(5x,3f12.6)") {
    Put_Line(Run_Unit::Listing, text);
    // Each slot goes out in its own call because put_su takes a single sigma for the whole line.
    for (int k : slots) put_su(Run_Unit::Listing, line, s.move(k).sigma, s.triples({k}));
}

// A text with the first slot, then one line per further slot.
void sum_group(const Slots& s, const char* text, std::initializer_list<int> slots) {
    // The first slot shares its line with the label and the others are indented by 27 columns.
    // Labels passed here therefore need to be 27 characters long, blanks included, or the values
    // no longer line up.
    bool first = true;
    for (int k : slots) {
        if (first) put(Run_Unit::Summary, "(a," + s.pair_edits(k, 10, 5) + ")", s.pairs({k}, {text}));
        else put(Run_Unit::Summary, "(27x," + s.pair_edits(k, 10, 5) + ")", s.pairs({k}));
        first = false;
    }
}

// One slot's value and sigma after a text on the .sum.
void sum_pair(const Slots& s, const char* text, int k, int w, int d) {
    put(Run_Unit::Summary, "(a," + s.pair_edits(k, w, d) + ")", s.pairs({k}, {text}));
}

} // namespace

void Write_Profile_Out_Blocks(const Engine_State& st, int n, int ph, const Slot_Moves& m, const Listed_Cell& cell) {
    const Slots s{st, n, ph, m};
    const bool tof = st.Pat.Uni(n) == 1;
    const bool str0 = st.Ph.Str(ph) == 0;
    const bool intg = integrated(st, n, ph);
    const int npr = st.PP.Npr(ph, n);
    // Two gates decide what is written. A phase with Str 0 and integrated intensities gets nothing
    // at all, one with another Str and integrated intensities gets this first part, and a phase
    // without integrated intensities gets this part and the further blocks below.
    if (!str0 || !intg) {
        put_su(Run_Unit::Listing, "(/,a,3f16.9)", s.move(Prof::Scale).sigma,
            s.triples({Prof::Scale}, {" => Overall scale factor: "}));
        // Time-of-flight patterns list a different slot here, not just a different label as in
        // most of the groups that follow.
        if (tof)
            put(Run_Unit::Listing, "(a,3f12.6)",
                s.triples({Prof::Extinc}, {" => T.O.F. extinct. parameter : "}));
        else
            put(Run_Unit::Listing, str0 ? "(a,3f10.6)" : "(a,3f12.6)",
                s.triples({Prof::Shape1}, {" => Eta(p-Voigt) or m(Pearson VII): "}));
        put_su(Run_Unit::Listing, "(a,3f12.6)", s.move(Prof::Bov).sigma,
            s.triples({Prof::Bov}, {" => Overall tem. factor: "}));
        out_group(s, tof ? " => T.O.F. FWHM: sig2,sig1,sig0: " : " => Halfwidth parameters: ",
                  {Prof::U, Prof::V, Prof::W});
        Put_Line(Run_Unit::Listing, " => Cell parameters: ");
        // The cell rows come from the prepared Listed_Cell and not from the slots, because slots 6
        // to 11 hold the reciprocal metric coefficients that Cell_Covariance converts, not edges
        // and angles.
        for (int i = 0; i < 6; ++i) put_su(Run_Unit::Listing, "(4x,3f12.6)", cell.sigma[i], {cell.value[i], cell.shift[i], cell.sigma[i]});
        out_group(s, " => Preferred orientation: ", {Prof::Pref1, Prof::Pref2});
        out_group(s, tof ? " => T.O.F. shape a0,b0,a1,b1/kappa: " : " => Asymmetry parameters: ",
                  {Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4});
        out_group(s, tof ? " => Xtof and Ytof parameters: " : " => X and Y parameters: ", {Prof::X, Prof::Y});
        if (str0)
            out_group(s, tof ? " => Strain parameters s2,s1,s0: " : " => Strain parameters: ",
                      {Prof::Str1, Prof::Str2, Prof::Str3});
        out_group(s, tof ? " => Size   parameters z1,z0: " : " => Size   parameters (G,L): ",
                  {Prof::GauSiz, Prof::LorSiz});
    }
    if (intg) return; // the integrated-intensity listing takes the place of the further blocks
    if (str0) {
        if (npr == 11)
            out_group(s, " => SPLIT PV PARAMS. (UR,VR,WR,ET0R,XR): ",
                      {Prof::Ur, Prof::Vr, Prof::Wr, Prof::Etar0, Prof::Xr});
        if (tof) {
            Put_Line(Run_Unit::Listing, "");
            out_group(s, " => T.O.F. FWHM: GAM2,GAM1,GAM0: ", {Prof::Gam2, Prof::Gam1, Prof::Gam0});
            out_group(s, " => STRAIN PARAMETER  LSTR : ", {Prof::LStr_Tof});
            Put_Line(Run_Unit::Listing, "");
        }
    }
    // One format covers the label and three lines, each taking one slot's value, shift and sigma,
    // so the nine numbers must stay in slot order.
    if (st.Pat.UVW2_Flag(n) == 1)
        put(Run_Unit::Listing, "(a,3(/,5x,3f8.5))",
            s.triples({Prof::U2, Prof::V2, Prof::W2}, {" => U,V,W for Lambda(2): "}));
    // The time-of-flight label wins over the one for npr 7. With npr 7 the other patterns get the
    // S_L and D_L text, and with npr 4 or 8 and above the general one.
    if (npr == 4 || npr >= 7) {
        const char* text = tof ? " => Absorption parameters: "
                           : npr == 7 ? " => Further shape parameters (S_L and D_L): "
                                      : " => Further shape parameters : ";
        put(Run_Unit::Listing, "(a,2(/,5x,3f10.6))", s.triples({Prof::Shp1, Prof::Shp2}, {text}));
    }
}

void Write_Profile_Sum_Blocks(const Engine_State& st, int n, int ph, const Slot_Moves& m) {
    const Slots s{st, n, ph, m};
    const bool tof = st.Pat.Uni(n) == 1;
    const bool str0 = st.Ph.Str(ph) == 0;
    const int npr = st.PP.Npr(ph, n);
    // The scale factor gets the wider 16.9 columns, while the other slots in this function use
    // 10.5.
    sum_pair(s, tof ? " => Overall scale factor : " : " => overall scale factor : ", Prof::Scale, 16, 9);
    sum_pair(s, tof ? " => T.O.F. extinction    : " : " => Eta(p-v) or m(p-vii) : ", Prof::Shape1, 10, 5);
    sum_pair(s, " => Overall tem. factor  : ", Prof::Bov, 10, 5);
    sum_group(
        s, tof ? " => T.O.F. FWHM sig-2,1,0: " : " => Halfwidth parameters : ", {Prof::U, Prof::V, Prof::W});
    sum_group(s, " => Preferred orientation: ", {Prof::Pref1, Prof::Pref2});
    sum_group(s, tof ? " => T.O.F.   a0,b0,a1,b1 : " : " => Asymmetry parameters : ",
              {Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4});
    sum_group(s, tof ? " => Xtof and ytof params : " : " => X and y parameters   : ", {Prof::X, Prof::Y});
    if (str0)
        sum_group(s, tof ? " => Strain par. s2,s1,s0 : " : " => Strain parameters    : ",
                  {Prof::Str1, Prof::Str2, Prof::Str3});
    sum_group(
        s, tof ? " => Size parameters z1,z0: " : " => Size parameters (G,L): ", {Prof::GauSiz, Prof::LorSiz});
    if (str0) {
        if (npr == 11) {
            Put_Line(Run_Unit::Summary, " => Split PV parameters (Ur,Vr,Wr,ETAr0,Xr): ");
            // The loop walks the slot numbers from Ur to Xr, so it matches the heading as long as
            // these slots stay consecutive and in the heading's order.
            for (int k = Prof::Ur; k <= Prof::Xr; ++k)
                put(Run_Unit::Summary, "(27x," + s.pair_edits(k, 10, 5) + ")", s.pairs({k}));
        }
        if (tof) {
            Put_Line(Run_Unit::Summary, "");
            sum_group(s, " => T.O.F. FWHM gam-2,1,0: ", {Prof::Gam2, Prof::Gam1, Prof::Gam0});
            sum_pair(s, " => Strain parameter LSTR: ", Prof::LStr_Tof, 10, 5);
        }
    }
    // The tag lines need both JCIL of at least 1 and a connected .rpa unit. Each repeat count is
    // twice the number of slots, since every slot gives a value and a sigma: three slots for HUVW
    // make 6f9.4. Adding a slot means raising the count.
    if (st.Ctl.JCIL >= 1 && Tessera::unit_connected(Run_Unit::Rpa)) {
        put(Run_Unit::Rpa, "(a,2f14.9)", s.pairs({Prof::Scale}, {"SCAL "}));
        put(Run_Unit::Rpa, "(a,2f9.5)", s.pairs({Prof::Shape1}, {"SHAP "}));
        put(Run_Unit::Rpa, "(a,2f9.4)", s.pairs({Prof::Bov}, {"BOVE "}));
        put(Run_Unit::Rpa, "(a,6f9.4)", s.pairs({Prof::U, Prof::V, Prof::W}, {"HUVW "}));
        put(Run_Unit::Rpa, "(a,4f9.4)", s.pairs({Prof::Pref1, Prof::Pref2}, {"PREF "}));
        put(Run_Unit::Rpa, "(a,8f9.4)", s.pairs({Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4}, {"ASYM "}));
        put(Run_Unit::Rpa, "(a,4f9.4)", s.pairs({Prof::X, Prof::Y}, {"XYPA "}));
        // Strain and size tags appear for phases with Str 0, although the .sum lists the size
        // parameters for every phase.
        if (str0) {
            put(Run_Unit::Rpa, "(a,6f9.4)", s.pairs({Prof::Str1, Prof::Str2, Prof::Str3}, {"STRA "}));
            put(Run_Unit::Rpa, "(a,4f9.4)", s.pairs({Prof::GauSiz, Prof::LorSiz}, {"SIZE "}));
        }
    }
    // The edits are built separately for each slot because their sigmas differ, then joined into
    // one format. The slots must appear in the same order in the format and in the value list.
    if (st.Pat.UVW2_Flag(n) == 1)
        put(Run_Unit::Summary,
            "(a,/,27x," + s.pair_edits(Prof::U2, 10, 5) + ",/,27x," + s.pair_edits(Prof::V2, 10, 5) + ",/,27x," +
                s.pair_edits(Prof::W2, 10, 5) + ",/,/)",
            s.pairs({Prof::U2, Prof::V2, Prof::W2}, {" => U,V,W for Lambda(2)  : "}));
    if (npr == 4 || npr >= 7)
        put(Run_Unit::Summary,
            "(/,a,/,27x," + s.pair_edits(Prof::Shp1, 10, 5) + ",/,27x," + s.pair_edits(Prof::Shp2, 10, 5) + ",/,/)",
            s.pairs({Prof::Shp1, Prof::Shp2},
                    {tof ? " => Absorption parameters: " : " => Add. shape parameters: "}));
}

// Both outputs step through Zero_Ph, Zero_Ph + 1 and Zero_Ph + 2, so the three slots must be
// consecutive and in the order of names. The .out and .sum parts depend on separate flags and
// either can appear alone.
void Write_Phase_Shift_Blocks(const Engine_State& st, const Cycle_Listing& L, int n, int ph, const Slot_Moves& m) {
    if (st.PP.Ph_Shift(ph, n) == 0) return;
    const Slots s{st, n, ph, m};
    const char* head = " =>  Phase-dependent shift parameters ";
    const char* names[3] = {"       Zero_Ph: ", "      SyCos_Ph: ", "      SySin_Ph: "};
    if (L.Out_Listing) {
        Put_Lines(Run_Unit::Listing, "(/,/,a)", {head});
        for (int i = 0; i < 3; ++i)
            put_su(Run_Unit::Listing, "(a,3f14.6)", s.move(Prof::Zero_Ph + i).sigma,
                s.triples({Prof::Zero_Ph + i}, {names[i]}));
    }
    if (L.Full_Listing) {
        Put_Lines(Run_Unit::Summary, "(/,/,a)", {head});
        for (int i = 0; i < 3; ++i)
            sum_pair(s, names[i], Prof::Zero_Ph + i, 14, 6);
    }
}

void Write_Further_Results(const Engine_State& st, Cycle_Listing& L, int n, int ph, const Slot_Moves& m) {
    const auto& pp = st.PP;
    // Capping the count at the slots that exist keeps Further_Base + j within Prof_Par for every j
    // up to K.
    const int K = std::min(st.Ph.Furth(ph), pp.Prof_Par.extent(2) - Prof::Further_Base);
    if (K < 1 || L.Further_Listed[static_cast<std::size_t>(ph)] != 0) return;
    // The mark is per phase, not per pattern, so once one pattern has listed the parameters, a
    // later call for the same phase returns early while the mark stands. It is set even when both
    // listing flags are off.
    L.Further_Listed[static_cast<std::size_t>(ph)] = 1;
    // A phase absent from pattern 1 still lists its further parameters, here.
    Slot_Moves own;
    // The values are read from pattern 1, while m belongs to pattern n. For another pattern the
    // shifts and sigmas are therefore looked up again from the pattern 1 parameters. The size 98 +
    // K has to exceed Further_Base + K, so Further_Base must not go above 97.
    if (n != 1) {
        own.assign(static_cast<std::size_t>(98 + K), {});
        for (int j = 1; j <= K; ++j)
            own[static_cast<std::size_t>(Prof::Further_Base + j)] =
                L.Shifts.of(pp.Prof_Par(ph, Prof::Further_Base + j, 1));
    }
    const Slot_Moves& moves = n != 1 ? own : m;
    auto move = [&](int p) { return p < static_cast<int>(moves.size()) ? moves[static_cast<std::size_t>(p)] : Item_Shift{}; };

    const int jbt = std::abs(st.Ph.Jbt(ph));
    const auto& R = st.Rec;
    // A per-phase array may be shorter than the phase number. In that case the element type's zero
    // value stands in, which gives no nuclear amplitudes for a symmetry-mode phase.
    auto at = [&](const auto& a) { return ph <= a.extent(1) ? a(ph) : std::remove_cvref_t<decltype(a(1))>{}; };
    // Only symmetry-mode phases split their amplitudes into nuclear and magnetic ones.
    const int n1 = jbt == 6 ? std::clamp(at(R.N_amplitudes), 0, K) : K;

    // Any other Jbt gets its rows without a title.
    if (jbt == 4) {
        if (L.Out_Listing) Put_Lines(Run_Unit::Listing, "(/,/,a,/,a)", {" => TLS parameters ==>", "     Name            Value         Shift         Sigma"});
        if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a,/,a)", {" => TLS parameters  ==>", "        Name               Value         Sigma"});
    } else if (jbt == 6) {
        if (L.Out_Listing)
            Put_Lines(Run_Unit::Listing, "(/,/,a,/,a)",
                      {" => Amplitudes of symmetry modes ==>", "        Name             Value         Shift         Sigma"});
        if (L.Full_Listing)
            Put_Lines(Run_Unit::Summary, "(/,a,/,a)",
                      {" => Amplitudes of symmetry modes  ==>", "          Name            Value         Sigma"});
    }
    for (int j = 1; j <= K; ++j) {
        const int p = Prof::Further_Base + j;
        const float v = pp.Prof_Par(ph, p, 1);
        // The magnetic heading goes before the first row past the nuclear ones: with K = 5 and n1
        // = 3 it precedes row 4, and with n1 = 0 the very first row. When n1 equals K, as for
        // phases without symmetry modes, the loop ends before the test can hold.
        if (j == n1 + 1) {
            const char* head = " => Amplitudes of magnetic symmetry modes ==>";
            if (L.Out_Listing) Put_Lines(Run_Unit::Listing, "(/,a,/)", {head});
            if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a,/)", {head});
        }
        // Fourteen blanks replace a name beyond the table, so that the row still has a text for
        // its a edit.
        const std::string name = j <= st.Ph.Mode_Amp_Name.extent(2) ? std::string(st.Ph.Mode_Amp_Name(ph, j).view()) : std::string(14, ' ');
        const Item_Shift d = move(p);
        if (L.Out_Listing) Put_Su_Lines(Run_Unit::Listing, "(4x,a,3f14.6)", d.sigma, {name, v, d.shift, d.sigma});
        if (L.Full_Listing) {
            const float av = std::fabs(v);
            // Marks a small value that is less than twice its sigma. With v = 0.03, a sigma of
            // 0.02 gives 1.33 and the mark, while 0.01 gives 0.67 and none. Testing av first also
            // keeps the division away from zero.
            const bool hint = av > 0.0001f && av < 0.07f && d.sigma > 0.0001f && 2.0f * d.sigma / av > 1.0f;
            Put_Su_Lines(Run_Unit::Summary, "(5x,a,2f14.6,a)", d.sigma, {name, v, d.sigma, hint ? " => Amplitude candidate to be nullified" : ""});
        }
    }
    if (L.Full_Listing) Put_Lines(Run_Unit::Summary, "(/,a)", {" "});
}

} // namespace refine
