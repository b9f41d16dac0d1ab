// The profile block of a phase: for every pattern the phase contributes to, the scale and shape (or
// scale-factor, domain and extinction) lines, the half-widths, the cell, preferred orientation and
// asymmetry, the second-wavelength U V W, the additional shape pair and the shift lines; then the cell
// step that ties the cell to the Laue class and leaves the metric coefficients A..F in slots 6 to 11.
// Reader and writer share the predicates that decide which lines a block holds, so that a written
// block reads back line for line.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "refine/codes/cell_constraints.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/controlfile/microstructure_lines.hpp"
#include "refine/controlfile/profile_block_rules.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using Tessera::Format_Value;

// The slots of phase p in pattern n, for reading.
struct Block {
    // A reference to the engine's own store, so what is read through the pointers below lands in
    // place. A line that fails halfway can therefore leave some slots already changed.
    Engine_State& st;
    int p, n;
    int cell_line = 0; // line of the cell values, named when the cell cannot be built
    // Value and codeword of a parameter share the slot number k and differ in the table they live
    // in. P and C give the addresses of the same entries for the lists of read targets.
    float& par(int k) { return st.PP.Prof_Par(p, k, n); }
    float& code(int k) { return st.PP.Prof_Mult(p, k, n); }
    float* P(int k) { return &par(k); }
    float* C(int k) { return &code(k); }
};

// The same slots, for writing.
struct Slots {
    // Holds the store as const and returns plain numbers, so the writing routines cannot alter a
    // parameter through it.
    const Engine_State& st;
    int p, n;
    float par(int k) const { return st.PP.Prof_Par(p, k, n); }
    float code(int k) const { return st.PP.Prof_Mult(p, k, n); }
};

// A count or selector outside what the block can hold: code 100, the message, then the line that
// carried it (the last line read unless given).
bool Refuse(Pcr_Reader& r, const std::string& what, int line = 0) {
    return r.fail({what, Pcr_Reader::at_line(line > 0 ? line : r.src.line_count())});
}

// A data line read into targets held in a list.
bool Read_Targets(Pcr_Reader& r, std::string_view templ, const std::vector<Tessera::Read_Target>& t) {
    // The items are read only if the data line was obtained, since the second call works on the
    // line the first one left in the reader.
    return r.data_line(templ) && r.items(std::span<const Tessera::Read_Target>(t.data(), t.size()));
}

// A values line and the codewords line below it, on the same slots.
// The codewords just read name parameters a run can hold: a number beyond it is almost always a value
// read as a code because a line of the block is missing or out of place, so the reader says so at the
// line, where the later check of the codes could name neither the line nor the item.
bool Codes_In_Range(Pcr_Reader& r, Block& b, std::initializer_list<int> slots) {
    const int top = b.st.Dims.MaxPARAM;
    for (int k : slots) {
        const float code = b.code(k);
        // A codeword holds ten times the parameter number plus a multiplier part. With 100
        // parameters the limit is 1010: 1001 names parameter 100 and passes, 1010 names 101 and is
        // refused. Written as a negated comparison, the test refuses a value that is not a number
        // as well.
        if (!(std::fabs(code) < 10.0f * float(top + 1)))
            return r.fail({" => Codeword " + Tessera::trim_both(Tessera::fmt_F(code, 14, 2)) + " (phase " +
                               std::to_string(b.p) + ", pattern " + std::to_string(b.n) + ") names parameter " +
                               std::to_string(int(std::fabs(code) / 10.0f)) + ", above the " + std::to_string(top) +
                               " a run holds: is a line of the block missing?",
                           Pcr_Reader::at_line(r.src.line_count())});
    }
    return true;
}

// Reads two lines with the same template and the same slots, then checks the codewords while the
// reader still stands on their line, so that an error names it.
bool Read_Pair(Pcr_Reader& r, Block& b, std::string_view templ, std::initializer_list<int> slots) {
    std::vector<Tessera::Read_Target> v, c;
    for (int k : slots) {
        v.push_back(b.P(k));
        c.push_back(b.C(k));
    }
    return Read_Targets(r, templ, v) && Read_Targets(r, templ, c) && Codes_In_Range(r, b, slots);
}

// ---------------------------------------------------------------------------------------------------
// Reading, one pattern

bool Read_First_Lines(Pcr_Reader& r, Block& b, const Profile_Form& f) {
    // Reads everything ahead of the cell lines. Integrated intensities have scale factors or
    // domain fractions and extinction; a profile has scale and shape, then the widths. The size
    // and strain models set here decide later which further lines the block holds.
    Engine_State& st = b.st;
    const int p = b.p, n = b.n;
    const int npr = st.PP.Npr(p, n);
    if (f.integrated) {
        st.Ph.Strain_Model(p) = 0;
        const int ndom = st.Ph.N_Domains(p);
        if (ndom == 0) {
            // Without domains the line carries the number of scale factors as its seventh item.
            // With domains that number is N_Domains, so just six values are asked for.
            if (!r.read("ffffffi", {b.P(Prof::Scale), b.P(Prof::Sc2), b.P(Prof::Sc3), b.P(Prof::Sc4),
                                    b.P(Prof::Sc5), b.P(Prof::Sc6), &st.PP.Num_ScaleFact(p, n)}))
                return false;
            const int nsf = st.PP.Num_ScaleFact(p, n);
            // Checked before the count selects further lines, because those lines index the table
            // of scale slots.
            if (nsf < 0 || nsf > Max_Scale_Factors)
                return Refuse(r, (nsf < 0 ? " Invalid number of scale factors (" : " Too many scale factors (") +
                                     std::to_string(nsf) + (nsf < 0 ? "), minimum 0" : "), maximum 24") +
                                     " in phase " + std::to_string(p) + " of pattern " + std::to_string(n));
        } else if (!r.read("ffffff", {b.P(Prof::Scale), b.P(Prof::Sc2), b.P(Prof::Sc3), b.P(Prof::Sc4),
                                      b.P(Prof::Sc5), b.P(Prof::Sc6)})) {
            return false;
        }
        if (!r.read("ffffff", {b.C(Prof::Scale), b.C(Prof::Sc2), b.C(Prof::Sc3), b.C(Prof::Sc4),
                               b.C(Prof::Sc5), b.C(Prof::Sc6)}))
            return false;
        const int count = Scale_Count(st, p, n);
        for (int g = 0; g < 3; ++g) {
            // The first line pair covers six factors and each further pair six more. With 14
            // factors the pairs for 7 to 12 and 13 to 18 are read, and the loop ends at the third
            // step because 14 does not exceed 18.
            if (count <= 6 * (g + 1)) break;
            const int* s = Prof::Scale_Slots.data() + 6 * (g + 1);
            if (!Read_Pair(r, b, "ffffff", {s[0], s[1], s[2], s[3], s[4], s[5]})) return false;
        }
        st.Ph.Size_Model(p) = 0;
        if (!r.read("fffffffi", {b.P(Prof::Ext1), b.P(Prof::Ext2), b.P(Prof::Ext3), b.P(Prof::Ext4),
                                 b.P(Prof::Ext5), b.P(Prof::Ext6), b.P(Prof::Ext7), &st.Ph.Ext_Model(p)}))
            return false;
        if (!r.read("fffffff", {b.C(Prof::Ext1), b.C(Prof::Ext2), b.C(Prof::Ext3), b.C(Prof::Ext4),
                                b.C(Prof::Ext5), b.C(Prof::Ext6), b.C(Prof::Ext7)}))
            return false;
        // A code on the first extinction parameter asks for it to be refined, which needs a model,
        // so model 1 is assumed when none was given.
        if (std::fabs(b.code(Prof::Ext1)) > 0.001f && st.Ph.Ext_Model(p) == 0) st.Ph.Ext_Model(p) = 1;
    } else {
        if (!r.read("ffffffi", {b.P(Prof::Scale), b.P(Prof::Shape1), b.P(Prof::Bov), b.P(Prof::Str1),
                                b.P(Prof::Str2), b.P(Prof::Str3), &st.Ph.Strain_Model(p)}))
            return false;
        // These profiles take no shape parameter from this line, so the value is dropped. The
        // codewords line is still to come and can fill the same code slots again.
        if (npr < 4 || npr == 7) {
            b.par(Prof::Shape1) = 0.0f;
            for (int k = 17; k <= 20; ++k) b.code(k) = 0.0f;
        }
        // Keeps the shape parameter of profile 5 above zero even when the line leaves it out or
        // gives a negative value.
        if (npr == 5 && b.par(Prof::Shape1) < 1.0e-5f) b.par(Prof::Shape1) = 1.0e-5f;
        if (!r.read("ffffff", {b.C(Prof::Scale), b.C(Prof::Shape1), b.C(Prof::Bov), b.C(Prof::Str1),
                               b.C(Prof::Str2), b.C(Prof::Str3)}))
            return false;
        // The codewords just read have refilled the slots cleared above, so for profiles below 4
        // they are cleared a second time. Profile 7 keeps the codes it has read.
        if (npr < 4)
            for (int k = 17; k <= 20; ++k) b.code(k) = 0.0f;

        if (!r.read("fffffffi", {b.P(Prof::U), b.P(Prof::V), b.P(Prof::W), b.P(Prof::X), b.P(Prof::Y),
                                 b.P(Prof::GauSiz), b.P(Prof::LorSiz), &st.Ph.Size_Model(p)}))
            return false;
        // Magnitudes are summed so that terms of opposite sign, such as U = 0.1 and V = -0.1, do
        // not cancel and pass for a missing width. A sum of zero is acceptable when a resolution
        // file supplies the instrument's part.
        const float width = std::fabs(b.par(Prof::U)) + std::fabs(b.par(Prof::V)) +
                            std::fabs(b.par(Prof::W)) + std::fabs(b.par(Prof::X)) +
                            std::fabs(b.par(Prof::Y)) + std::fabs(b.par(Prof::GauSiz)) +
                            std::fabs(b.par(Prof::LorSiz));
        if (width < 1.0e-6f && st.Pat.Res(n) == 0)
            return r.fail({" Zero half-width parameters for phase" + Tessera::fmt_I(p, 2) + " and NO resolution-file provided! ",
                           " Please provide a resolution file (Res/=0) or give appropriate values for U,V,W,X,Y .."});
        // A size model that no line of the block carries would consume lines the writer never writes.
        const int sm = st.Ph.Size_Model(p);
        // Accepts -22 to 22 and the separate model 30; -30 is refused.
        if (std::abs(sm) > 22 && sm != 30)
            return Refuse(r, " Invalid Size-Model (" + std::to_string(sm) + ") in phase " + std::to_string(p));
        if (!r.read("fffffff", {b.C(Prof::U), b.C(Prof::V), b.C(Prof::W), b.C(Prof::X), b.C(Prof::Y),
                                b.C(Prof::GauSiz), b.C(Prof::LorSiz)}))
            return false;
        // A second width line exists for profile 11 and for time of flight. The writer heads it
        // with Ur to Xr in the first case and with the Gam terms in the second.
        if (Second_Width_Line(st, p, n) &&
            !Read_Pair(r, b, "fffff", {Prof::Ur, Prof::Vr, Prof::Wr, Prof::Etar0, Prof::Xr}))
            return false;
    }
    // For phase kind 2 in time of flight, the second item of the shape line is cleared together
    // with its code, so whatever the line gave there has no effect.
    if (std::abs(st.Ph.Jbt(p)) == 2 && st.Pat.Uni(n) == 1) {
        b.par(Prof::Shape1) = 0.0f;
        b.code(Prof::Shape1) = 0.0f;
    }
    return true;
}

// The intensity file of a HKL_FILE command may give the cell on its second line after "CELL:"; a cell
// that differs from the control file's by more than 4 in all takes its place.
bool Check_Intensity_File_Cell(Pcr_Reader& r, Block& b) {
    const std::string name = Tessera::trim(b.st.Ph.Hkl_File_Name(b.p, b.n));
    Line_Source f;
    // A file that cannot be opened stops the reading. A short file, one without the "CELL:" mark
    // or one whose numbers do not read just leaves the control file's cell in place.
    if (!Line_Source::From_File(name, f))
        return Refuse(r, " => Error opening the file " + name + " when checking cell parameters");
    if (f.lines().size() < 2) return true;
    const std::string& second = f.lines()[1];
    const auto at = second.find("CELL:");
    if (at == std::string::npos) return true;
    float c[6] = {};
    auto rs = Tessera::read_list(std::string_view(second).substr(at + 5), {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5]});
    if (!rs.ok()) return true;
    float diff = 0.0f;
    // The differences of lengths and angles are added as plain numbers. Lengths that differ by 0.5
    // each give 1.5 and change nothing, while a gamma of 120 against 90 gives 30 by itself and
    // brings in the file's cell.
    for (int j = 0; j < 6; ++j) diff += std::fabs(c[j] - b.par(Prof::Metric_A + j));
    if (diff > 4.0f)
        for (int j = 0; j < 6; ++j) b.par(Prof::Metric_A + j) = c[j];
    return true;
}

// At this stage the six slots hold a, b, c and the angles. Cell_Step() later replaces them by
// metric coefficients, so code that needs the cell as given has to run before it.
bool Read_Cell_Lines(Pcr_Reader& r, Block& b, const Profile_Form& f) {
    Engine_State& st = b.st;
    if (!r.read("ffffff", {b.P(Prof::Metric_A), b.P(Prof::Metric_B), b.P(Prof::Metric_C), b.P(Prof::Metric_D),
                           b.P(Prof::Metric_E), b.P(Prof::Metric_F)}))
        return false;
    // Saved because the cell is built after the rest of the block has been read, when the reader's
    // own line count no longer points here.
    b.cell_line = r.src.line_count();
    // The cell note, from "#" on, is kept once per phase and taken from pattern 1. It must be
    // picked up now, while the values line is still the reader's current line.
    if (b.n == 1) {
        const auto hash = r.line.find('#');
        if (hash != std::string::npos) st.Ph.Cell_Info(b.p) = std::string_view(r.line).substr(hash);
    }
    if (std::abs(st.Ph.Jbt(b.p)) == 3 && Tessera::len_trim(st.Ph.Hkl_File_Name(b.p, b.n)) > 0 &&
        !Check_Intensity_File_Cell(r, b))
        return false;
    if (!r.read("ffffff", {b.C(Prof::Metric_A), b.C(Prof::Metric_B), b.C(Prof::Metric_C), b.C(Prof::Metric_D),
                           b.C(Prof::Metric_E), b.C(Prof::Metric_F)}))
        return false;
    // With integrated intensities the codes of the six cell slots are cleared after reading, so
    // codewords on that line have no effect on the cell.
    if (f.integrated)
        for (int k = 6; k <= 11; ++k) b.code(k) = 0.0f;
    return true;
}

bool Read_Orientation_Lines(Pcr_Reader& r, Block& b) {
    Engine_State& st = b.st;
    const int p = b.p, n = b.n;
    const int npr = st.PP.Npr(p, n);
    const bool tof = st.Pat.Uni(n) == 1;
    if (npr == 7) {
        // Profile 7 has two items more on this line, S_L and D_L. The other profiles read six, and
        // in time of flight the writer heads the last four of them alph0, beta0, alph1 and beta1.
        if (!Read_Pair(r, b, "ffffffff",
                       {Prof::Pref1, Prof::Pref2, Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4, Prof::S_L,
                        Prof::D_L}))
            return false;
        if (tof) {
            // Profile 7 in time of flight has no rise, decay or absorption terms: the values that this
            // line gives them (a profile-9 line read under the phase's Npr 7) are dropped, and said so.
            std::string dropped;
            for (int k : {Prof::Alpha0, Prof::Beta0, Prof::Alpha1, Prof::Beta1, Prof::Tof_Abs1, Prof::Tof_Abs2}) {
                // A value or a code that is not zero is worth a warning, so the value is recorded
                // before both are cleared. The message subtracts one from the line count because
                // the codewords line was read after the values line.
                if (b.par(k) != 0.0f || b.code(k) != 0.0f) dropped += " " + Tessera::trim_both(Tessera::fmt_F(b.par(k), 14, 6));
                b.par(k) = b.code(k) = 0.0f;
            }
            if (!dropped.empty())
                Write_Message_Line(st.Msg, " Warning!!, phase " + std::to_string(p) + " of pattern " + std::to_string(n) +
                                               ": the time-of-flight profile 7 has no alph0, beta0, alph1, beta1 or"
                                               " absorption terms; the values" + dropped + " read at line " +
                                               std::to_string(r.src.line_count() - 1) +
                                               " are set to 0 (give the phase Npr 9 to use them)");
        }
    } else if (!Read_Pair(r, b, "ffffff",
                          {Prof::Pref1, Prof::Pref2, Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4})) {
        return false;
    }
    // Time-of-flight profile 10 has a second set of rise and decay terms on a line pair of its
    // own. The template allows six numbers and four are taken.
    if (tof && npr == 10 &&
        !Read_Pair(r, b, "ffffff", {Prof::Alph0t, Prof::Beta0t, Prof::Alph1t, Prof::Beta1t}))
        return false;
    if (st.PP.Ph_Shift(p, n) != 0 && !Read_Pair(r, b, "fff", {Prof::Zero_Ph, Prof::SyCos_Ph, Prof::SySin_Ph}))
        return false;

    const int nor = st.Pat.Nor(n);
    if (nor == 1) {
        // A coefficient that is missing, zero or negative is replaced by 1.
        if (b.par(Prof::Pref1) < 1.0e-5f) b.par(Prof::Pref1) = 1.0f;
    } else if (nor == 2 || nor == 3) {
        int& naxes = st.PP.naxes(p, n);
        int& steps = st.PP.N_Int_steps(p, n);
        if (!r.read("ii", {&naxes, &steps})) return false;
        // Model 3 needs a number of integration steps, so a 0 becomes 20. Model 2 keeps the number
        // as read.
        if (steps == 0 && nor == 3) steps = 20;
        if (naxes > Max_Pref_Axes) {
            r.fail({"  Maximum 5 preferred orientation directions", Pcr_Reader::at_line(r.src.line_count())});
            // Set after fail(), which stores a code of its own, so that this error ends with code
            // -2. In the opposite order the special code would be lost.
            TSML_Text_Tools::FindFMT_Status.Err_Code = -2;
            return false;
        }
        if (naxes < 0)
            return Refuse(r, " Invalid number of preferred orientation axes (" + std::to_string(naxes) +
                                 "), minimum 0 in phase " + std::to_string(p) + " of pattern " + std::to_string(n));
        for (int a = 1; a <= naxes; ++a) {
            // Each axis has two neighbouring slots, the coefficient and then the fraction. Axis 1
            // uses MD_Base + 2 and + 3, axis 3 uses + 6 and + 7. The writer computes the same
            // positions.
            const int md = 2 * a + Prof::MD_Base, fr = md + 1;
            auto& d = st.PP.Pref_Dir;
            if (!r.read("fffffff", {&d(p, 1, a, n), &d(p, 2, a, n), &d(p, 3, a, n), b.P(md), b.C(md), b.P(fr), b.C(fr)}))
                return false;
            // A zero axis has no angle to any reflection.
            if (d(p, 1, a, n) == 0.0f && d(p, 2, a, n) == 0.0f && d(p, 3, a, n) == 0.0f)
                return Refuse(r, " Zero preferred-orientation axis " + std::to_string(a) + " in phase " + std::to_string(p) +
                                     " of pattern " + std::to_string(n));
            // In the March-Dollase function a coefficient of 1 means no preferred orientation, so
            // a missing value gets that neutral setting.
            if (b.par(md) < 1.0e-5f) b.par(md) = 1.0f;
        }
        // The code of the last axis's fraction is removed, leaving at most naxes - 1 fractions to
        // refine. With a single axis its fraction is therefore fixed.
        if (naxes >= 1) b.code(2 * naxes + Prof::MD_Base + 1) = 0.0f;
    }
    return true;
}

bool Read_Shift_Lines(Pcr_Reader& r, Block& b) {
    Engine_State& st = b.st;
    const int p = b.p;
    if (!r.read("fffi", {b.P(Prof::Shift1), b.P(Prof::Shift2), b.P(Prof::Shift3), &st.Ph.ModS(p)}))
        return false;
    // ModS stands on this line, so it is remembered for the message about too many conditions,
    // which comes after the codewords line has been read.
    const int shift_line = r.src.line_count();
    if (!r.read("fff", {b.C(Prof::Shift1), b.C(Prof::Shift2), b.C(Prof::Shift3)})) return false;
    const int mods = st.Ph.ModS(p);
    if (std::abs(mods) == 1) {
        auto& a = st.Ph.Shift_Axis;
        if (!r.read("fff", {&a(p, 1), &a(p, 2), &a(p, 3)})) return false;
        // A zero axis has no angle to any reflection.
        if (a(p, 1) == 0.0f && a(p, 2) == 0.0f && a(p, 3) == 0.0f)
            return Refuse(r, " Zero shift axis (ModS " + std::to_string(mods) + ") in phase " + std::to_string(p));
        return true;
    }
    // This has to be asked before the limit on conditions: model -102 is negative and would
    // otherwise be taken for 102 shift conditions.
    if (Anisotropic_Shift_Model(mods)) return Read_Strain_Lines(r, p, b.n);
    if (mods < -Max_Shift_Conditions) return Refuse(r, " Too many shift conditions! ", shift_line);
    // A negative ModS gives the number of conditions, so -3 means three lines, each with five
    // integers, a shift and its codeword. The shifts go to consecutive slots from Shift_Cond_Base
    // + 1.
    if (mods <= -2) {
        auto& c = st.Ph.Shift_Cond;
        for (int i = 1; i <= -mods; ++i)
            if (!r.read("iiiiiff", {&c(1, i, p), &c(2, i, p), &c(3, i, p), &c(4, i, p), &c(5, i, p),
                                    b.P(Prof::Shift_Cond_Base + i), b.C(Prof::Shift_Cond_Base + i)}))
                return false;
    }
    return true;
}

// The cell step: the cell tied to the Laue class (Cell_Constraints_Laue leaves it in Phase_Cell and the
// metric coefficients in slots 6..11), the switch of a magnetic phase to hexagonal axes, and the squared
// reciprocal lengths of the phase's direction vectors in that metric.
bool Cell_Step(Pcr_Reader& r, Block& b) {
    // Runs after the other lines of the block because it needs the direction vectors they supply.
    // It changes the meaning of slots 6 to 11 from cell to metric coefficients, so it must be done
    // once for each cell read.
    Engine_State& st = b.st;
    const int p = b.p, n = b.n;
    // A cell the cell module refuses is an error of the control file at its cell line.
    std::array<float, 6> given{};
    // The codes as the user gave them, copied because the call below may change them. The
    // comparison afterwards needs both states.
    for (int j = 0; j < 6; ++j) given[std::size_t(j)] = st.PP.Prof_Mult(p, Prof::Metric_A + j, n);
    try {
        Cell_Constraints_Laue(st, p, n);
    } catch (const Fatal_Stop& e) {
        return r.fail({TSML_Crystal_Metrics::Err_Cell.message(), e.what(), Pcr_Reader::at_line(b.cell_line)});
    }
    // A code the cell's symmetry overrides is said: it would otherwise leave its parameter without an
    // item ("Hole in the matrix") or refine nothing, with no word of why.
    static constexpr const char* Cell_Names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    for (int j = 0; j < 6; ++j) {
        const float was = given[std::size_t(j)];
        // A code of 0 asks for nothing, so it is not reported when the symmetry ties it to
        // another. The codewords stand on the line after the cell values, hence the + 1 in the
        // message.
        if (std::fabs(was) >= 0.01f && st.PP.Prof_Mult(p, Prof::Metric_A + j, n) != was)
            Write_Message_Line(st.Msg, " => Phase " + std::to_string(p) + ": the code " + Tessera::fmt_F(was, 0, 2) +
                                           " of " + Cell_Names[j] + " (line " + std::to_string(b.cell_line + 1) +
                                           ") is not used: the cell's symmetry fixes or ties " + Cell_Names[j]);
    }

    // A magnetic phase given in a low symmetry on a 90/90/120 cell refines on hexagonal axes when its
    // codes say so: gamma coded, or a and b on one code with the angles fixed. Otherwise its metric
    // coefficients would move a fixed gamma and give the shared a a value of its own.
    const int jbt = std::abs(st.Ph.Jbt(p));
    const int laue = st.Ph.LAUE_CLASS(p);
    if ((jbt == 1 || jbt == 5 || jbt == 10 || jbt == 15) && (laue < 8 || laue > 12)) {
        const auto& c = st.PP.Phase_Cell;
        // Total departure of the three angles from 90, 90 and 120. Below 0.001 the cell counts as
        // hexagonal in shape, even though the phase was given in a lower symmetry.
        const float dev = std::fabs(c(p, 4, n) - 90.0f) + std::fabs(c(p, 5, n) - 90.0f) + std::fabs(c(p, 6, n) - 120.0f);
        const float ca = b.code(Prof::Metric_A);
        // Example: a = b = 5 with angles 90, 90, 120 and codes 21 21 31 0 0 0. The codes of a and
        // b agree, the angles are fixed and the lengths match, so the Laue class becomes 10 and
        // gamma receives code 21.
        const bool shared_ab = ca != 0.0f && b.code(Prof::Metric_B) == ca && b.code(Prof::Metric_D) == 0.0f &&
                               b.code(Prof::Metric_E) == 0.0f && b.code(Prof::Metric_F) == 0.0f &&
                               std::fabs(c(p, 1, n) - c(p, 2, n)) <= 1.0e-5f * std::fabs(c(p, 1, n));
        if (dev < 0.001f && (std::fabs(b.code(Prof::Metric_F)) > 0.5f || shared_ab)) st.Ph.LAUE_CLASS(p) = 10;
        // The fixed gamma of that case takes the code of a, as the hexagonal ties give it, so that the
        // metric keeps its shape from this block on.
        if (dev < 0.001f && shared_ab) b.code(Prof::Metric_F) = ca;
    }

    // Read after the constraints call, so these are metric coefficients and no longer lengths and
    // angles.
    const float m[6] = {b.par(Prof::Metric_A), b.par(Prof::Metric_B), b.par(Prof::Metric_C),
                        b.par(Prof::Metric_D), b.par(Prof::Metric_E), b.par(Prof::Metric_F)};
    auto norm = [&m](float h, float k, float l) {
        // The cross terms have no factor 2, which the last three coefficients must already
        // contain. For a cubic cell with a = 2 the first three are 0.25 and the others 0, so
        // direction (1,1,0) gives 0.5.
        return m[0] * h * h + m[1] * k * k + m[2] * l * l + m[3] * k * l + m[4] * h * l + m[5] * h * k;
    };
    auto& d = st.PP.Pref_Dir;
    // The fourth component stores the squared length. For the first preferred axis it is set
    // whatever the orientation model; the loop at the end adds the other axes of models 2 and 3.
    d(p, 4, 1, n) = norm(d(p, 1, 1, n), d(p, 2, 1, n), d(p, 3, 1, n));
    // These three axes belong to the phase and have no pattern index, so their squared lengths are
    // formed again with the metric of each pattern read.
    for (auto* axis : {&st.Ph.Size_Axis, &st.Ph.Shift_Axis, &st.Ph.Strain_Axis})
        (*axis)(p, 4) = norm((*axis)(p, 1), (*axis)(p, 2), (*axis)(p, 3));
    const int nor = st.Pat.Nor(n);
    if (nor == 2 || nor == 3)
        for (int a = 1; a <= st.PP.naxes(p, n); ++a) d(p, 4, a, n) = norm(d(p, 1, a, n), d(p, 2, a, n), d(p, 3, a, n));
    return true;
}

// Reads one block in file order. The form is settled at the start, but the tests for later lines
// are made as they are reached, since they depend on models read earlier in the block. The first
// failure ends the block.
bool Read_Pattern_Block(Pcr_Reader& r, Engine_State& st, int p, int n) {
    if (!Block_Follows_Its_Heading(r, "Profile Parameters for Pattern #", n,
                                   "the profile block of phase " + std::to_string(p) + " for pattern " + std::to_string(n)))
        return false;
    Block b{st, p, n};
    const Profile_Form f = Form_Of(st, p, n);
    const int npr = st.PP.Npr(p, n);
    if (!Read_First_Lines(r, b, f) || !Read_Cell_Lines(r, b, f)) return false;
    if (f.integrated) {
        if (!Read_Pair(r, b, "fffff", {Prof::Half_Wave, Prof::Sc22, Prof::Sc23, Prof::Sc24, Prof::Chir_Frac}))
            return false;
    } else if (!Read_Orientation_Lines(r, b)) {
        return false;
    }
    if (st.Pat.UVW2_Flag(n) == 1 && !Read_Pair(r, b, "fff", {Prof::U2, Prof::V2, Prof::W2})) return false;
    // This pair is laid out differently from the others: each value is followed by its codeword on
    // one line. Hence the separate range check instead of Read_Pair().
    if ((npr == 4 || npr > 7) &&
        (!r.read("ffff", {b.P(Prof::Shp1), b.C(Prof::Shp1), b.P(Prof::Shp2), b.C(Prof::Shp2)}) ||
         !Codes_In_Range(r, b, {Prof::Shp1, Prof::Shp2})))
        return false;
    if (st.Ph.Sol(p) != 0 && !Read_Shift_Lines(r, b)) return false;
    // Evaluated after the first lines, because the answer depends on the size and strain models
    // they contain.
    if (Size_Strain_Lines(st, p, n) && !Read_Size_Lines(r, p, n)) return false;
    if (TLS_Lines(st, p) && !Read_TLS_Lines(r, p, n)) return false;
    // Placed after the shift and size lines so that the axes they may give are in memory when
    // their lengths are computed.
    if (!Cell_Step(r, b)) return false;
    return st.PP.Nsp_Ref(p, n) == 0 || Read_Special_Reflections(r, p, n);
}

// ---------------------------------------------------------------------------------------------------
// Writing, one pattern

using Row = Pcr_Row;

// A values line and the codewords line below it, on the same slots.
void Put_Pair(Pcr_Writer& w, const Slots& b, std::initializer_list<int> slots, std::string_view value_edit,
              std::string_view code_edit) {
    // Both lines run over the same slot list, which keeps every codeword under its value, in the
    // order Read_Pair() takes them.
    Row r;
    for (int k : slots) r(b.par(k), value_edit);
    r.put(w);
    for (int k : slots) r(b.code(k), code_edit);
    r.put(w);
}

void Write_Domain_Lines(Pcr_Writer& w, const Slots& b, int ndom) {
    w.line("!  Scale Factor + Domain Fractions ");
    if (ndom > Max_Scale_Factors) return;
    float sum = 0.0f;
    // The fractions of domains 1 to ndom - 1 are stored after the scale, at positions 1 and up of
    // the slot table. The last is not stored but printed as 1 minus their sum: with three domains
    // and 0.5 and 0.3 stored, it shows 0.2.
    for (int j = 1; j < ndom; ++j) sum += b.par(Prof::Scale_Slots[std::size_t(j)]);
    auto dom = [&](int j) { return j == ndom ? 1.0f - sum : b.par(Prof::Scale_Slots[std::size_t(j)]); };
    auto header = [&](int from, int to, bool scale) {
        std::string h = scale ? "!    Scale   " : "!";
        for (int j = from; j <= to; ++j)
            h += (scale ? "        Dom" + Tessera::fmt_I(j, 1) : "       Dom" + Tessera::fmt_I(j, 2));
        w.line(Tessera::trim(h.substr(0, std::min<std::size_t>(h.size(), 256))));
    };
    // Dom(from)..Dom(to) as values (Scale first in the first group), the codewords of the stored ones.
    auto group = [&](int from, int to, bool scale) {
        Row r;
        r.text(" ");
        if (scale) r(b.par(Prof::Scale), "G12.4");
        for (int j = from; j <= to; ++j) r(dom(j), "F12.6");
        r.put(w);
        r.text(" ");
        if (scale) r(b.code(Prof::Scale), "F12.2");
        // Stops one short of the last domain, whose fraction is derived and so has no codeword.
        for (int j = from; j <= std::min(to, ndom - 1); ++j)
            r(b.code(Prof::Scale_Slots[std::size_t(j)]), "F12.2");
        r.put(w);
    };
    // Up to six domains fit on one line pair: the scale, at most five stored fractions and the
    // derived one at the end.
    if (ndom <= 6) {
        header(1, ndom, true);
        group(1, ndom, true);
        return;
    }
    header(1, 5, true);
    group(1, 5, true);
    int k = 6;
    // Each full group holds six stored fractions, and the rest goes to a last group that may hold
    // seven, the derived one included. With 14 domains the groups are 1 to 5, 6 to 11 and 12 to
    // 14, the three line pairs that the reader expects for that count.
    for (; ndom >= k + 7; k += 6) {
        header(k, k + 5, false);
        group(k, k + 5, false);
    }
    header(k, ndom, false);
    group(k, ndom, false);
}

void Write_Integrated_First_Lines(Pcr_Writer& w, const Slots& b) {
    const Engine_State& st = w.st;
    const int p = b.p, n = b.n;
    // This heading differs from the one Block_Follows_Its_Heading() is asked to look for, so that
    // check finds nothing in front of an integrated block and lets it pass.
    w.line("(A,I3)", {"!-------> Scale, Extinction and  Cell Parameters for Pattern #", n});
    const int ndom = st.Ph.N_Domains(p);
    if (ndom == 0) {
        w.line("!  Scale Factors ");
        const int nsf = st.PP.Num_ScaleFact(p, n);
        w.line(nsf == 0 ? "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6"
                        : "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact");
        Row r;
        r.all({b.par(Prof::Scale), b.par(Prof::Sc2), b.par(Prof::Sc3), b.par(Prof::Sc4), b.par(Prof::Sc5),
               b.par(Prof::Sc6)},
              "G12.4");
        if (nsf != 0) r(nsf, "I6");
        r.put(w);
        r.all({b.code(Prof::Scale), b.code(Prof::Sc2), b.code(Prof::Sc3), b.code(Prof::Sc4),
               b.code(Prof::Sc5), b.code(Prof::Sc6)},
              "F12.2")
            .put(w);
        static const char* const heads[3] = {
            "!   Sc7        Sc8         Sc9         Sc10        Sc11        Sc12  ",
            "!   Sc13       Sc14        Sc15        Sc16        Sc17        Sc18  ",
            "!   Sc19       Sc20        Sc21        Sc22        Sc23        Sc24  "};
        // Further lines start at 7, 13 and 19 factors, the same steps at which the reader asks for
        // another pair.
        for (int g = 0; g < 3 && nsf >= 6 * (g + 1) + 1; ++g) {
            w.line(heads[g]);
            const int* s = Prof::Scale_Slots.data() + 6 * (g + 1);
            Put_Pair(w, b, {s[0], s[1], s[2], s[3], s[4], s[5]}, "G12.4", "F12.2");
        }
    } else {
        Write_Domain_Lines(w, b, ndom);
    }
    w.line("!  Extinction Parameters ");
    w.line("! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model");
    Row r;
    r.all({b.par(Prof::Ext1), b.par(Prof::Ext2), b.par(Prof::Ext3), b.par(Prof::Ext4), b.par(Prof::Ext5),
           b.par(Prof::Ext6), b.par(Prof::Ext7)},
          "G11.4")(st.Ph.Ext_Model(p), "I4");
    r.put(w);
    r.all({b.code(Prof::Ext1), b.code(Prof::Ext2), b.code(Prof::Ext3), b.code(Prof::Ext4), b.code(Prof::Ext5),
           b.code(Prof::Ext6), b.code(Prof::Ext7)},
          "F11.2")
        .put(w);
}

void Write_Shape_And_Widths(Pcr_Writer& w, const Slots& b, bool tof) {
    const Engine_State& st = w.st;
    const int p = b.p, n = b.n;
    const int npr = st.PP.Npr(p, n);
    w.line("(A,I3)", {"!-------> Profile Parameters for Pattern #", n});
    // Str1..Str3 stand on the shape line unless the strain lines later in the block carry slots 18..20;
    // LorSiz on the half-width line unless the size lines carry slot 51.
    const bool strain_here = !Strain_Lines_Carry_18_20(st, p);
    // Zeros are printed where a later line of the block holds the real value, so the same slot
    // does not appear with two values in one file.
    auto s = [&](int k, bool code) { return strain_here ? (code ? b.code(k) : b.par(k)) : 0.0f; };
    const bool lorsiz_here = !Size_Lines_Carry_51(st, p);
    const float lor = lorsiz_here ? b.par(Prof::LorSiz) : 0.0f,
                lorc = lorsiz_here ? b.code(Prof::LorSiz) : 0.0f;
    const char* f_shape = tof ? "F9.4" : "F10.5";
    const char* f_shape_code = tof ? "F9.2" : "F10.3";
    w.line(tof ? "!  Scale       Extinc      Bov     Str1     Str2     Str3    Strain-Model"
               : "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model");
    Row r;
    r(b.par(Prof::Scale), "G12.5")
        .all({b.par(Prof::Shape1), b.par(Prof::Bov), s(Prof::Str1, false), s(Prof::Str2, false),
              s(Prof::Str3, false)},
             f_shape);
    r(st.Ph.Strain_Model(p), "I8").put(w);
    r(b.code(Prof::Scale), "F12.5")
        .all({b.code(Prof::Shape1), b.code(Prof::Bov), s(Prof::Str1, true), s(Prof::Str2, true),
              s(Prof::Str3, true)},
             f_shape_code)
        .put(w);

    // The half-width pair has the same seven items for both kinds of pattern; just the number
    // formats differ. LorSiz is printed as 0 when the size lines carry it.
    auto widths = [&](const char* value_edit, const char* model_edit, const char* code_edit) {
        r.all({b.par(Prof::U), b.par(Prof::V), b.par(Prof::W), b.par(Prof::X), b.par(Prof::Y),
               b.par(Prof::GauSiz), lor},
              value_edit);
        r(st.Ph.Size_Model(p), model_edit).put(w);
        r.all({b.code(Prof::U), b.code(Prof::V), b.code(Prof::W), b.code(Prof::X), b.code(Prof::Y),
               b.code(Prof::GauSiz), lorc},
              code_edit)
            .put(w);
    };
    if (!tof) {
        w.line(npr == 11 ? "!       Ul        Vl         Wl          Xl         Y        GauSiz    LorSiz Size-Model"
                         : "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model");
        widths("F11.6", "I5", "F11.3");
        if (npr == 11) {
            w.line("!       Ur        Vr         Wr        Etar0       Xr   ");
            Put_Pair(w, b, {Prof::Ur, Prof::Vr, Prof::Wr, Prof::Etar0, Prof::Xr}, "F11.6", "F11.2");
        }
        return;
    }
    const bool res = st.Pat.Res(n) != 0;
    const bool table = st.Pat.Irf_SigGam_Table(n) != 0;
    w.line("!     Sig-2      Sig-1      Sig-0        Xt         Yt         Z1      Z0      Size-Model");
    if (res && table)
        w.line("!  Instrumental Sigma interpolated from list in IRF file (Only sample contribution is refined)");
    else if (res)
        r.text("!")(st.Pat.Sig2_i(n) + b.par(Prof::Sig2), "F10.3")(
             st.Pat.Sig1_i(n) + b.par(Prof::Sig1), "F11.3")(st.Pat.Sig0_i(n) + b.par(Prof::Sig0), "F11.3")
            .text(" <- Instr. par. + shifts. Only shifts are refined")
            .put(w);
    widths("F11.3", "I4", "F11.2");
    w.line("!    Gam-2     Gam-1     Gam-0     LStr       LSiz  ");
    if (res && table)
        w.line("!  Instrumental Gamma interpolated from list in IRF file (Only sample contribution is refined)");
    else if (res)
        r.text("!")(st.Pat.Gamma2_i(n) + b.par(Prof::Gam2), "F9.3")(
             st.Pat.Gamma1_i(n) + b.par(Prof::Gam1), "F10.3")(st.Pat.Gamma0_i(n) + b.par(Prof::Gam0), "F10.3")
            .text(" <- Instr. par. + shifts. Only shifts are refined")
            .put(w);
    // Written for each time-of-flight block whatever its profile number, in step with
    // Second_Width_Line().
    Put_Pair(w, b, {Prof::Gam2, Prof::Gam1, Prof::Gam0, Prof::LStr_Tof, Prof::LSiz_Tof}, "F10.3", "F10.2");
}

void Write_Cell_Lines(Pcr_Writer& w, const Slots& b) {
    const Engine_State& st = w.st;
    const auto& c = st.PP.Phase_Cell;
    const int p = b.p, n = b.n;
    w.line("!     a          b         c        alpha      beta       gamma      #Cell Info");
    Row r;
    // The cell is taken from Phase_Cell because slots 6 to 11 hold metric coefficients by now. The
    // codewords still come from those slots. The note kept from the first pattern starts with its
    // own "#", so it is found again on reading.
    r.all({c(p, 1, n), c(p, 2, n), c(p, 3, n), c(p, 4, n), c(p, 5, n), c(p, 6, n)}, "F11.6");
    r.text("   ").text(st.Ph.Cell_Info(p).trimmed()).put(w);
    r.all({b.code(Prof::Metric_A), b.code(Prof::Metric_B), b.code(Prof::Metric_C), b.code(Prof::Metric_D),
           b.code(Prof::Metric_E), b.code(Prof::Metric_F)},
          "F11.5")
        .put(w);
}

// The six or eight main items depend on the kind of pattern and the profile. The rows with
// instrument values added begin with "!", so they are not taken for data.
void Write_Orientation_Lines(Pcr_Writer& w, const Slots& b, bool tof) {
    const Engine_State& st = w.st;
    const int p = b.p, n = b.n;
    const int npr = st.PP.Npr(p, n);
    const bool res = st.Pat.Res(n) != 0;
    Row r;
    if (!tof) {
        if (npr != 7) {
            w.line("!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ");
            Put_Pair(w, b, {Prof::Pref1, Prof::Pref2, Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4}, "F9.5",
                     "F9.2");
        } else {
            w.line("!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L");
            Put_Pair(w, b,
                     {Prof::Pref1, Prof::Pref2, Prof::Asy1, Prof::Asy2, Prof::Asy3, Prof::Asy4, Prof::S_L,
                      Prof::D_L},
                     "F9.5", "F9.2");
        }
    } else {
        w.line(npr == 13 ? "!      Pref1      Pref2        alph0       beta0       alph1       Kappa"
                         : "!      Pref1      Pref2        alph0       beta0       alph1       beta1");
        if (res && st.Pat.Irf_AlfBet_Table(n) != 0)
            w.line("!  Instrumental alpha & beta interpolated from list in IRF file (Only shifts can be refined)");
        else if (res)
            r.text("!  Instr. par. + shifts:")
                .all({st.Pat.Alpha0_i(n) + b.par(Prof::Alpha0), st.Pat.Beta0_i(n) + b.par(Prof::Beta0),
                      st.Pat.Alpha1_i(n) + b.par(Prof::Alpha1), st.Pat.Beta1_i(n) + b.par(Prof::Beta1)},
                     "F12.6")
                .text(" <- Only shifts are refined")
                .put(w);
        Put_Pair(w, b, {Prof::Pref1, Prof::Pref2, Prof::Alpha0, Prof::Beta0, Prof::Alpha1, Prof::Beta1},
                 "F12.6", "F12.2");
        if (npr == 10) {
            w.line("!     alph0t      beta0t      alph1t      beta1t");
            if (res)
                r.text("!  Instr. par. + shifts:")
                    .all({st.Pat.Alpha0t_i(n) + b.par(Prof::Alph0t), st.Pat.Beta0t_i(n) + b.par(Prof::Beta0t),
                          st.Pat.Alpha1t_i(n) + b.par(Prof::Alph1t),
                          st.Pat.Beta1t_i(n) + b.par(Prof::Beta1t)},
                         "F12.6")
                    .text(" <- Only shifts are refined")
                    .put(w);
            Put_Pair(w, b, {Prof::Alph0t, Prof::Beta0t, Prof::Alph1t, Prof::Beta1t}, "F12.6", "F12.2");
        }
    }
    // Present exactly when the reader asks for it: the flag, not the values, decides, so three
    // zeros are written too.
    if (st.PP.Ph_Shift(p, n) != 0) {
        w.line("!      Zero_ph      SyCos_ph      SySin_ph ");
        Put_Pair(w, b, {Prof::Zero_Ph, Prof::SyCos_Ph, Prof::SySin_Ph}, "F14.6", "F14.6");
    }
    const int nor = st.Pat.Nor(n);
    if (nor >= 2) {
        const int naxes = st.PP.naxes(p, n);
        if (nor == 2) {
            w.line("!  March-Dollase multi-axial model for preferred orientation (naxes)");
            r(naxes, "I6").put(w);
        } else if (nor == 3) {
            w.line("!  March-Dollase-Wright multi-axial model for preferred orientation (naxes, N_Int_steps)");
            r(naxes, "I6")(st.PP.N_Int_steps(p, n), "I6").put(w);
        }
        w.line("!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
        const auto& d = st.PP.Pref_Dir;
        // Limited to the number of axes there is room for. Direction, coefficient, code, fraction
        // and code stand on one line, as in reading.
        for (int a = 1; a <= std::min(naxes, Max_Pref_Axes); ++a)
            r.all({d(p, 1, a, n), d(p, 2, a, n), d(p, 3, a, n)},
                  "F6.2")(b.par(2 * a + Prof::MD_Base), "F12.4")(b.code(2 * a + Prof::MD_Base), "F9.3")(
                 b.par(2 * a + Prof::MD_Base + 1), "F12.4")(b.code(2 * a + Prof::MD_Base + 1), "F9.3")
                .put(w);
    }
}

void Write_Later_Lines(Pcr_Writer& w, const Slots& b) {
    const Engine_State& st = w.st;
    const int p = b.p, n = b.n;
    const int npr = st.PP.Npr(p, n);
    Row r;
    if (st.Pat.UVW2_Flag(n) == 1) {
        w.line("!Additional U,V,W parameters for Lambda2");
        r.all({b.par(Prof::U2), b.par(Prof::V2), b.par(Prof::W2)}, "F11.6")
            .text("   <--  U2,V2,W2 for lambda(2) ")
            .put(w);
        r.all({b.code(Prof::U2), b.code(Prof::V2), b.code(Prof::W2)}, "F11.6").put(w);
    }
    // The same profiles as the reader's "above 7" test, so the line is present on both sides. The
    // absorption case changes the labels and not the numbers.
    if (npr == 4 || npr >= 8) {
        const bool absorption = st.Pat.Job(n) == -1;
        if (absorption) w.line("!Absorption correction parameters");
        else w.line(npr == 12 ? "!Additional asymmetry parameters (S_L, D_L)" : "!Additional shape parameters");
        r(b.par(Prof::Shp1), "F10.5")(b.code(Prof::Shp1), "F8.2")(b.par(Prof::Shp2),
                                                                  "F10.5")(b.code(Prof::Shp2), "F8.2");
        r.text(absorption ? "            ABS: ABSCOR1  ABSCOR2" : "            Shape: Shp1 CShp1 & Shp2 CShp2").put(w);
    }
    if (st.Ph.Sol(p) != 0) {
        const int mods = st.Ph.ModS(p);
        w.line("!   Shift1    Shift2    Shift3    ModS");
        r.all({b.par(Prof::Shift1), b.par(Prof::Shift2), b.par(Prof::Shift3)}, "F10.5")(mods, "I8").put(w);
        r.all({b.code(Prof::Shift1), b.code(Prof::Shift2), b.code(Prof::Shift3)}, "F10.2").put(w);
        if (std::abs(mods) == 1) {
            r.all({st.Ph.Shift_Axis(p, 1), st.Ph.Shift_Axis(p, 2), st.Ph.Shift_Axis(p, 3)}, "F8.4");
            r.text("            ").text(" Shift-cos(1) or Shift-sin(-1) axis").put(w);
        } else if (mods < -1 && mods != -102) {
            // One line per condition, as many as the magnitude of ModS. Model -102 is kept out of
            // this branch because it is a strain model, whose lines the caller writes next.
            w.line("! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code ");
            const auto& c = st.Ph.Shift_Cond;
            for (int i = 1; i <= std::min(-mods, Max_Shift_Conditions); ++i) {
                r.text("             ");
                for (int j = 1; j <= 5; ++j) r(c(j, i, p), "I7");
                r(b.par(Prof::Shift_Cond_Base + i), "F12.5")(b.code(Prof::Shift_Cond_Base + i), "F10.3")
                    .put(w);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------

Profile_Form Form_Of(const Engine_State& st, int p, int n) {
    Profile_Form f;
    // Integrated intensities are recognised from the pattern's reflection setting or from the run
    // as a whole. They take precedence, so tof stays false for them even on a time-of-flight
    // pattern.
    f.integrated = std::abs(st.PP.Irf(p, n)) == 4 || st.Ctl.ICRYG == 4;
    f.tof = !f.integrated && st.Pat.Uni(n) == 1;
    return f;
}

int Scale_Count(const Engine_State& st, int p, int n) {
    // With domains their number stands in for the count of scale factors, so one test decides
    // about the further scale lines in both cases.
    return st.Ph.N_Domains(p) == 0 ? st.PP.Num_ScaleFact(p, n) : st.Ph.N_Domains(p);
}

bool Second_Width_Line(const Engine_State& st, int p, int n) {
    return !Form_Of(st, p, n).integrated && (st.PP.Npr(p, n) == 11 || st.Pat.Uni(n) == 1);
}

// Reader and writer both ask this, so that -102 is not taken for a count of shift conditions.
bool Anisotropic_Shift_Model(int mods) { return (mods >= 101 && mods <= 114) || mods == -102; }

// Str values -1, 1, 2, 3 and 4 lead to these lines whatever the models. With Str 0 the models
// decide: size -5 has lines and size 5 has none, and strain 3 has them from profile 7 upwards but
// not with profile 5.
bool Size_Strain_Lines(const Engine_State& st, int p, int n) {
    const int str = st.Ph.Str(p), size = st.Ph.Size_Model(p), strain = st.Ph.Strain_Model(p);
    if (str <= 1 || str == 4) {
        const int as = std::abs(size);
        if (as == 1 || (size <= -2 && size >= -9) || (as >= 15 && as <= 22)) return true;
        if (str == 0 && (strain == 7 || strain >= 9)) return true;
    }
    if (str == 2 || size == 30) return true;
    if (str == 1 || str == -1 || str == 4 || str == 3) return true;
    return strain != 0 && st.PP.Npr(p, n) >= 7;
}

bool TLS_Lines(const Engine_State& st, int p) { return st.Ph.Furth(p) != 0 && std::abs(st.Ph.Jbt(p)) == 4; }

bool Strain_Lines_Carry_18_20(const Engine_State& st, int p) {
    const int str = st.Ph.Str(p);
    return Laue_Strain_Lines(str, st.Ph.Strain_Model(p)) != nullptr;
}

// Narrower than the test for the presence of size lines: a size model of 1 or -1 brings lines that
// do not hold slot 51. LorSiz then has to stay on the half-width line, or its value would be lost
// on writing.
bool Size_Lines_Carry_51(const Engine_State& st, int p) {
    const int str = st.Ph.Str(p), size = st.Ph.Size_Model(p);
    if (str <= 1 || str == 4) {
        const int as = std::abs(size);
        if ((size <= -2 && size >= -9) || (as >= 15 && as <= 22)) return true;
    }
    if (str == 2 || size == 30 || str == 3) return true;
    return str == -1 && st.Ph.Strain_Model(p) != 0;
}

// Read on after a line too many, the lines would shift and fail far below, at a line that looks right.
bool Block_Follows_Its_Heading(Pcr_Reader& r, std::string_view heading, int number, const std::string& block) {
    // Looks ahead in the stored lines without consuming one. The heading of the block should come
    // before its first data line; if it appears between the next two data lines, the first of them
    // is left over from what came before.
    const auto& lines = r.src.lines();
    auto data = [](const std::string& l) {
        const std::size_t a = l.find_first_not_of(" \t\r");
        return a != std::string::npos && l[a] != '!' && l[a] != '#';
    };
    // The number of lines read equals the index of the next one. At the end of the file the search
    // below has nothing to visit and the answer is true, leaving the report to the reads that
    // follow.
    std::size_t first = static_cast<std::size_t>(r.src.line_count());
    while (first < lines.size() && !data(lines[first])) ++first;
    for (std::size_t i = first + 1; i < lines.size() && !data(lines[i]); ++i) {
        const std::size_t at = lines[i].find(heading);
        if (at == std::string::npos || std::atoi(lines[i].c_str() + at + heading.size()) != number) continue;
        const std::string file = r.src.name().empty() ? std::string("the control file") : r.src.name();
        return r.fail({" => Line " + std::to_string(first + 1) + " of " + file + " is a line too many:",
                       " => after line " + std::to_string(first) + " " + block + " was expected (its heading is line " +
                           std::to_string(i + 1) + ")",
                       " => (values and codewords on two lines where the layout has them on one?)"});
    }
    return true;
}

bool Read_Profile_Block(Pcr_Reader& r, int p) {
    Engine_State& st = r.st;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        // A pattern the phase does not contribute to has no block in the file, so nothing may be
        // read for it.
        if (st.PP.Contrib(p, n) == 0 || Read_Pattern_Block(r, st, p, n)) continue;
        // Code -1 marks the end of the file. The messages are added to those already collected, so
        // the original cause stays visible.
        if (TSML_Text_Tools::FindFMT_Status.Err_Code == -1) {
            auto& status = TSML_Text_Tools::FindFMT_Status;
            status.add_message(" => End of file inside the profile block of phase " + std::to_string(p) +
                               " for pattern " + std::to_string(n));
            // What a time-of-flight block holds, for a block written for another kind of pattern.
            if (Form_Of(st, p, n).tof) {
                status.add_message(" => A time-of-flight block holds: Scale Extinc Bov Str1 Str2 Str3 Strain-Model /"
                                   " Sig-2 Sig-1 Sig-0 Xt Yt Z1 Z0 Size-Model /");
                status.add_message("    Gam-2 Gam-1 Gam-0 LStr LSiz / a b c alpha beta gamma / Pref1 Pref2 alph0 beta0"
                                   " alph1 beta1, each with its codes; then");
                status.add_message("    ABSCOR1 code ABSCOR2 code on one line (Npr 9 and 10)");
            }
        }
        return false;
    }
    // The propagation vectors belong to the phase and follow its last pattern block, so they are
    // read once, after the loop.
    return st.Ph.Nvk(p) == 0 || Read_Propagation_Vectors(r, p);
}

// Writes the block of one pattern in the order Read_Pattern_Block() reads it. Which lines appear
// is decided by the shared tests and not by whether their values are zero.
void Write_Profile_Block(Pcr_Writer& w, int p, int n) {
    const Slots b{w.st, p, n};
    const Profile_Form f = Form_Of(w.st, p, n);
    if (f.integrated) {
        Write_Integrated_First_Lines(w, b);
        Write_Cell_Lines(w, b);
        w.line("! x-Lambda/2  +          Not yet used parameters");
        Put_Pair(w, b, {Prof::Half_Wave, Prof::Sc22, Prof::Sc23, Prof::Sc24, Prof::Chir_Frac}, "F12.5",
                 "F12.2");
    } else {
        Write_Shape_And_Widths(w, b, f.tof);
        Write_Cell_Lines(w, b);
        Write_Orientation_Lines(w, b, f.tof);
    }
    Write_Later_Lines(w, b);
    // These must come directly after the shift lines and before the size lines, because the reader
    // takes them as part of the shift step.
    if (Anisotropic_Shift_Model(w.st.Ph.ModS(p)) && w.st.Ph.Sol(p) != 0) Write_Strain_Lines(w, p, n);
    if (Size_Strain_Lines(w.st, p, n)) Write_Size_Lines(w, p, n);
    if (TLS_Lines(w.st, p)) Write_TLS_Lines(w, p, n);
    if (w.st.PP.Nsp_Ref(p, n) != 0) Write_Special_Reflections(w, p, n);
    // The propagation vectors after the phase's last block are the writer driver's.
}

} // namespace refine
