// Solution files: the kept configurations of a global search as phase blocks in control-file syntax,
// one file per solution (<code>.so1 .. .so9), read back by the control-file reader.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/controlfile/atom_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/sfac/proper_rotation_table.hpp"
#include "refine/search/search.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/run_context.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using FV = Tessera::Format_Value;

// A failed record sets ok to false and nothing sets it back. Writing goes on after a failure, and
// the caller reports it once when the file is closed.
struct Out {
    int unit;
    bool ok = true;
    void line(const std::string& s) {
        if (Tessera::write_record(unit, s) != 0) ok = false;
    }
    void put(std::string_view f, const std::vector<FV>& v) {
        for (const auto& r : Tessera::write_format(f, std::span<const FV>(v.data(), v.size())).records) line(r);
    }
};

// A string of blanks gives an empty string; without this case the npos result would be used as a
// position.
std::string rtrim(std::string s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// Connection numbers and type flags are stored as floats; rounding keeps 2.9999 from becoming 2,
// as a plain conversion would make it.
int nint(float v) { return int(std::lround(v)); }

// The codeword of an atom parameter: sign(m) (10 n + |m|); a fixed value keeps its multiplier.
float codeword(const Engine_State& st, int a, int c) {
    // Parameter 2 with multiplier 1 gives 21, and with multiplier -0.5 it gives -20.5, so the sign
    // of the multiplier ends up on the whole codeword. A zero multiplier counts as positive.
    const int q = st.At.Atom_Code(a, c);
    const float m = st.At.Atom_Mult(a, c);
    if (q == 0) return m;
    return (m < 0.0f ? -1.0f : 1.0f) * (10.0f * float(q) + std::fabs(m));
}

// Writes atoms d+1..d+nat of one phase in the layout that Jbt calls for. The first three branches
// return, and the last layout serves the other values. The number of values pushed must match the
// format used in each branch, so a format and its value list have to be changed together.
void atom_lines(Engine_State& st, Out& o, int ph, int d) {
    const auto& A = st.At;
    const int nat = st.Ph.Nat(ph), jbt = st.Ph.Jbt(ph);
    auto V = [&](int a, int c) { return FV(A.Atom_Par(a, c)); };
    auto C = [&](int a, int c) { return FV(codeword(st, a, c)); };
    auto lab = [&](int a) { return FV(A.Atom_Label(a).str()); };
    auto typ = [&](int a) { return FV(A.Atom_Typ(a).str()); };
    auto txt = [&](int a) { return FV(rtrim(A.Atom_Text(a).str())); };
    // Code lines for anisotropic and form-factor values are written as zeros, which the
    // control-file syntax reads as fixed parameters.
    std::vector<FV> zeros6(6, FV(0.0f)), zeros7(7, FV(0.0f));
    if (jbt == 0) {
        o.line("!Atom   Typ       X        Y        Z     Biso      Occ     In Fin N_t  /Codes");
        bool extra = false;
        // The heading for the beta lines is written once for the phase, and just when an atom asks
        // for it.
        for (int a = d + 1; a <= d + nat; ++a) extra = extra || A.N_t(a) >= 2;
        if (extra) o.line("!      beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
        for (int a = d + 1; a <= d + nat; ++a) {
            std::vector<FV> v{lab(a), typ(a)};
            for (int c = Atom::X; c <= Atom::Occ; ++c) v.push_back(V(a, c));
            v.insert(v.end(), {FV(A.In_Fin(a, 1)), FV(A.In_Fin(a, 2)), FV(A.N_t(a))});
            for (int c = Atom::X; c <= Atom::Occ; ++c) v.push_back(C(a, c));
            // One format covers two lines: the atom with its five values and three integers, then
            // the five codewords indented to stand below the values.
            o.put("(a,1x,a,2x,5f9.5,3i4/13x,5f9.2)", v);
            const int nt = std::abs(A.N_t(a));
            // Two lines per call, the six tensor components and their zero codes. It is shared by
            // type 2, which has these lines alone, and type 5, which has them after the
            // form-factor lines.
            auto betas = [&]() {
                std::vector<FV> b;
                for (int c = Atom::B11; c <= Atom::B23; ++c) b.push_back(V(a, c));
                o.put("(4X,6F9.5)", b);
                o.put("(4X,6F9.2)", zeros6);
            };
            if (nt == 2) betas();
            if (nt == 4 || nt == 5) {
                o.line("! Form-factor refinable parameters");
                // Fourteen form-factor values lie in columns 19 to 25 and 26 to 32, written as two
                // groups of seven, each followed by its code line.
                for (int c0 : {19, 26}) {
                    std::vector<FV> b;
                    for (int c = c0; c < c0 + 7; ++c) b.push_back(V(a, c));
                    o.put("(4X,7F9.5)", b);
                    o.put("(4X,7F9.2)", zeros7);
                }
                if (nt == 5) betas();
            }
        }
        return;
    }
    if (std::abs(jbt) == 4) {
        o.line("!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
        // A single atom whose P6 rounds to 4 or -4 switches the heading of the whole phase to
        // distances and angles.
        bool dist = false;
        for (int a = d + 1; a <= d + nat; ++a)
            dist = dist || std::abs(nint(A.Atom_Par(a, Molecule::P6))) == 4;
        o.line(dist ? "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
                    : "!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
        for (int a = d + 1; a <= d + nat; ++a) {
            // In this kind of phase Vek and Mag do not hold a propagation vector and a magnetic
            // matrix: they are the values printed under DEG and KIND.
            const int deg = A.Vek(a), kind = A.Mag(a);
            const std::string label = A.Atom_Label(a).str();
            // The label decides the layout. A label accepted by Suffix_Is_One gets four lines with
            // the full set of group parameters, another label with a digit gets its connections
            // and three internal coordinates, and a label without digits is written as an
            // independent atom.
            if (Suffix_Is_One(label)) {
                // The formats differ just in decimals: with deg of at least 1, angles get three
                // places and lengths five. Kind 0 or 3 has two angles among the internal
                // coordinates, kind 2 has one and kind 1 none. All four formats take the same 37
                // values, so the list below need not know which was chosen.
                std::string f;
                if (deg < 1) f = "(a,1x,a,2x,8f9.5,i3,2x,a/13x,8f9.2/4x,8f9.5,2i6/ 4x,7f9.2)";
                else if (kind == 0 || kind == 3) f = "(A,1X,A,2X,6F9.5,2F9.3,I3,2X,A/13X,8F9.2/4X,F9.5,2F9.3,3F9.5,2F9.3,2I6/4X,7F9.2)";
                else if (kind == 1) f = "(A,1X,A,2X,6F9.5,2F9.3,I3,2X,A/13X,8F9.2/4X,6F9.5,2F9.3,2I6/4X,7F9.2)";
                else if (kind == 2) f = "(A,1X,A,2X,6F9.5,2F9.3,I3,2X,A/13X,8F9.2/4X,F9.5,F9.3,4F9.5,2F9.3,2I6/4X,7F9.2)";
                if (f.empty()) continue;
                std::vector<FV> v{lab(a), typ(a)};
                for (int c = 1; c <= 8; ++c) v.push_back(V(a, c));
                v.insert(v.end(), {FV(A.Spc(a)), txt(a)});
                // The eight zeros are the codes of the first line, and the seven at the end are
                // those of the group parameters, so the solution is written with these parameters
                // fixed.
                for (int c = 1; c <= 8; ++c) v.push_back(FV(0.0f));
                // These columns must span eight values, to fill the eight real fields of the third
                // line.
                for (int c = Molecule::Internal_1; c <= Molecule::P16; ++c) v.push_back(V(a, c));
                v.insert(v.end(), {FV(deg), FV(kind)});
                for (int c = 1; c <= 7; ++c) v.push_back(FV(0.0f));
                o.put(f, v);
            } else if (!Has_No_Digit(label)) {
                std::vector<FV> v{lab(a), typ(a)};
                for (int c = Atom::X; c <= Atom::Occ; ++c) v.push_back(V(a, c));
                // The connections are stored as floats among the atom parameters but printed in
                // integer fields, hence the rounding.
                v.insert(v.end(), {FV(nint(A.Atom_Par(a, Molecule::Conn_1))),
                                   FV(nint(A.Atom_Par(a, Molecule::Conn_2))),
                                   FV(nint(A.Atom_Par(a, Molecule::Conn_3))), FV(A.Spc(a)), txt(a)});
                o.put("(A,1X,A,2X,5F9.5,8X,3I4,7X,I3,2X,A)", v);
                std::string f;
                // The choice of decimals follows the same rule as for the first atom of a group,
                // here for three internal coordinates: kind 2 has its angle in the middle, kinds 0
                // and 3 have angles in the last two places.
                if (deg < 1 || kind == 1) f = "(13X,5F9.2/4X,3F9.5/4X,3F9.2)";
                else if (kind == 0 || kind == 3) f = "(13X,5F9.2/4X,F9.5,2F9.3/4X,3F9.2)";
                else if (kind == 2) f = "(13X,5F9.2/4X,F9.5,F9.3,F9.5/4X,3F9.2)";
                if (f.empty()) continue;
                // Eleven values in the order of the format: five zero codes for the line already
                // written, the three internal coordinates, then their three zero codes.
                std::vector<FV> w(5, FV(0.0f));
                for (int c = Molecule::Internal_1; c <= Molecule::Internal_3; ++c) w.push_back(V(a, c));
                for (int c = 1; c <= 3; ++c) w.push_back(FV(0.0f));
                o.put(f, w);
            } else {
                std::vector<FV> v{lab(a), typ(a)};
                for (int c = Atom::X; c <= Atom::Occ; ++c) v.push_back(V(a, c));
                // The two zeros fill integer fields between N_t and Spc, which this layout has but
                // an independent atom does not use.
                v.insert(v.end(), {FV(A.N_t(a)), FV(0), FV(0), FV(A.Spc(a)), txt(a)});
                for (int c = 1; c <= 5; ++c) v.push_back(FV(0.0f));
                o.put("(A,1X,A,2X,5F9.5,20X,4I3,2X,A/13X,5F9.2)", v);
                if (A.N_t(a) == 2) {
                    std::vector<FV> b;
                    for (int c = Atom::B11; c <= Atom::B23; ++c) b.push_back(V(a, c));
                    // The six values and their six zero codes go out in one call, since the format
                    // contains both lines.
                    b.insert(b.end(), zeros6.begin(), zeros6.end());
                    o.put("(4X,6F9.5/4X,6F9.2)", b);
                }
            }
        }
        return;
    }
    if (std::abs(jbt) == 10) {
        o.line("!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type");
        o.line("!Line below:Codes");
        o.line(jbt == -10 ? "!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh"
                          : "!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh");
        o.line("!Line below:Codes or...");
        o.line("!    beta11   beta22   beta33   beta12   beta13   beta23  /Line below:Codes");
        for (int a = d + 1; a <= d + nat; ++a) {
            std::vector<FV> v{lab(a), typ(a), FV(A.Mag(a)), FV(A.Vek(a))};
            for (int c = Atom::X; c <= Atom::Occ; ++c) v.push_back(V(a, c));
            v.push_back(FV(A.N_t(a)));
            o.put("(A,1X,A,3X,I4,1X,I2,1X,5F10.5,I5)", v);
            // Here the real codewords are written, unlike in the rigid-group layout, so the
            // refinement flags of the atoms survive in the solution file.
            std::vector<FV> cw;
            for (int c = Atom::X; c <= Atom::Occ; ++c) cw.push_back(C(a, c));
            o.put("(22X,5F10.2)", cw);
            // Writes a run of columns as a value line with a tag and a codeword line. The repeat
            // count comes from the bounds: columns 6 to 12 give 7, hence (7F10.5,A) and (7F10.2).
            auto block = [&](int c0, int c1, const char* tag) {
                std::vector<FV> x, y;
                for (int c = c0; c <= c1; ++c) {
                    x.push_back(V(a, c));
                    y.push_back(C(a, c));
                }
                x.push_back(FV(std::string(tag)));
                const std::string n = std::to_string(c1 - c0 + 1);
                o.put("(" + n + "F10.5,A)", x);
                o.put("(" + n + "F10.2)", y);
            };
            // N_t 1 has magnetic parameters, 2 has betas and 3 has both. For type 3 the magnetic
            // block must come first, in the order announced by the heading lines.
            if (A.N_t(a) == 1 || A.N_t(a) == 3) block(6, 12, " <-MagPar");
            if (A.N_t(a) == 2 || A.N_t(a) == 3) block(13, 18, " <-Betas");
        }
        return;
    }
    // From here on Jbt and Isy affect just the two heading lines; the data lines that follow have
    // one layout for all remaining phase types.
    if (jbt == 1 && st.Ph.Isy(ph) == -2) {
        o.line("!Atom   Typ  Mag Vek    X      Y      Z       Biso   Occ      C1      C2      C3");
        o.line("!       C4     C5     C6      C7      C8      C9     MagPh");
    } else if (jbt == 1) {
        o.line("!Atom   Typ  Mag Vek    X      Y      Z       Biso   Occ      Rx      Ry      Rz");
        o.line("!       Ix     Iy     Iz    beta11  beta22  beta33   MagPh");
    } else if (jbt == -1) {
        o.line("!Atom   Typ  Mag Vek    X      Y      Z       Biso   Occ      Rm      Rphi  Rtheta");
        o.line("!       Im   Iphi   Itheta  beta11  beta22  beta33   MagPh");
    } else {
        o.line("!Atom   Typ  Mag Vek    X      Y      Z       Biso   Occ      Mom     Phic   Phase");
        o.line("!     Phi & Theta  of Cone-axis + unused params");
    }
    std::vector<FV> v;
    // The values of all atoms go into one list for a single call. Each atom supplies 34 values,
    // exactly what the format consumes over four lines, so the format starts again at each atom.
    // One value more or less would shift all the following atoms.
    for (int a = d + 1; a <= d + nat; ++a) {
        v.insert(v.end(), {lab(a), typ(a), FV(A.Mag(a)), FV(A.Vek(a))});
        for (int c = 1; c <= 8; ++c) v.push_back(V(a, c));
        for (int c = 1; c <= 8; ++c) v.push_back(C(a, c));
        // Column 12, the magnetic phase, is printed last although it lies between the other
        // columns; its codeword has to follow the same order.
        for (int c : {9, 10, 11, 13, 14, 15, 12}) v.push_back(V(a, c));
        for (int c : {9, 10, 11, 13, 14, 15, 12}) v.push_back(C(a, c));
    }
    // A phase without atoms still gets a line, an empty one.
    if (v.empty())
        o.line("");
    else
        o.put("(a,1x,a,i3,1x,i2,1x,5f8.5,3f8.3/18x,8f8.2/2x,6f8.3,f8.5/2x,7f8.2)", v);
}

// A phase described by symmetry modes: its atoms, mode vectors and amplitudes as the control file
// has them, the amplitudes (further parameters of pattern 1) with the values of the solution. That
// writer reads codewords from the multipliers: they are put there for the write and taken back
// whatever happens.
void mode_phase_lines(Engine_State& st, Out& o, int ph, int sol, int d) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto& A = st.At;
    // Jbt -6 has magnetic amplitudes stored after the structural ones, so both counts are added.
    // With three amplitudes in total the slots are 98 to 100; with none, last is 97 and the loops
    // over the amplitudes do nothing.
    const int namp = st.Rec.N_amplitudes(ph) + (st.Ph.Jbt(ph) == -6 ? st.Rec.N_mag_amplitudes(ph) : 0);
    const int last = std::min(97 + namp, PP.Prof_Par.extent(2));
    const int nat = st.Ph.Nat(ph), ncol = std::min(64, A.Atom_Par.extent(2));
    // The destructor does the restoring, so it happens on a normal return and also when an
    // exception leaves the function. It puts back the amplitudes, their multipliers and the atom
    // multipliers, but not the atom parameters, which keep the values of the solution.
    struct Kept {
        Engine_State& st;
        int ph, d, nat, ncol, last;
        std::vector<float> amp, amp_mult, atom_mult;
        ~Kept() {
            for (int s = Prof::Further_Base + 1; s <= last; ++s) {
                // The index s - 98 relies on the first saved slot being 98, that is on
                // Further_Base being 97.
                st.PP.Prof_Par(ph, s, 1) = amp[std::size_t(s - 98)];
                st.PP.Prof_Mult(ph, s, 1) = amp_mult[std::size_t(s - 98)];
            }
            std::size_t i = 0;
            for (int a = d + 1; a <= d + nat; ++a)
                for (int c = 1; c <= ncol; ++c) st.At.Atom_Mult(a, c) = atom_mult[i++];
        }
    } kept{st, ph, d, nat, ncol, last, {}, {}, {}};
    for (int s = Prof::Further_Base + 1; s <= last; ++s) {
        kept.amp.push_back(PP.Prof_Par(ph, s, 1));
        kept.amp_mult.push_back(PP.Prof_Mult(ph, s, 1));
    }
    // The multipliers are saved atom by atom with the columns inside, and the destructor reads
    // them back in that same order. Saving must precede the loops below, which overwrite them.
    for (int a = d + 1; a <= d + nat; ++a)
        for (int c = 1; c <= ncol; ++c) kept.atom_mult.push_back(A.Atom_Mult(a, c));
    for (int s = Prof::Further_Base + 1; s <= last; ++s) {
        float& v = PP.Prof_Par(ph, s, 1);
        const int q = PP.Prof_Code(ph, s, 1);
        const float m = PP.Prof_Mult(ph, s, 1);
        // The marks in IANA are carried over from the atom loop of phase_block and must not be
        // cleared in between: an amplitude that shares its parameter with an atom then moves by
        // the shift already found there.
        if (q >= 1 && q <= D.NUMPAR.extent(1) && D.NUMPAR(q) != 0) {
            if (D.IANA(q) == 0) {
                D.IANA(q) = 1;
                // The shift needs the old value, so it is computed before v is replaced. If a
                // parameter goes from 0.25 to 0.30 its shift is 0.05, and a later slot with
                // multiplier -1 at 0.10 becomes 0.05.
                D.SHF(q) = D.SOLUC(q, sol) - v;
                v = D.SOLUC(q, sol);
            } else {
                v += m * D.SHF(q);
            }
        }
        // The same encoding as for atoms; a fixed amplitude keeps its multiplier as it is.
        if (q != 0) PP.Prof_Mult(ph, s, 1) = (m < 0.0f ? -1.0f : 1.0f) * (10.0f * float(q) + std::fabs(m));
    }
    // Each multiplier is replaced by the codeword built from it, so this may run just once before
    // the restore: a second pass would turn 21 for parameter 2 into 41.
    for (int a = d + 1; a <= d + nat; ++a)
        for (int c = 1; c <= ncol; ++c) A.Atom_Mult(a, c) = codeword(st, a, c);
    // The writer collects its text in a string, which is then cut at the newlines so that each
    // piece goes through Out and write errors are noticed. Text that ends with a newline gives no
    // extra empty line.
    Pcr_Writer w(st);
    Write_Atoms_Block(w, ph);
    std::size_t b = 0;
    while (b < w.out.size()) {
        const std::size_t e = w.out.find('\n', b);
        o.line(w.out.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
}

// Besides writing, this changes the engine state: Irf may be set, MAGDOM commands are rewritten,
// and the atom parameters take the values of solution sol. The caller's order of solutions
// therefore decides what remains in memory.
void phase_block(Engine_State& st, Out& o, int n, int ph, int sol, int d) {
    auto& P = st.Ph;
    auto& PP = st.PP;
    o.line("!");
    o.put("(A,I3,A,F8.2)", {FV(std::string("!  Data for PHASE number: ")), FV(ph), FV(std::string("  ==> Current R_Bragg: ")),
                            FV(st.Rec.Best_Costs[std::size_t(sol - 1)])});
    if (std::abs(P.Jbt(ph)) == 2 && PP.Irf(ph, n) != 2) PP.Irf(ph, n) = 2;
    o.line(rtrim(P.Phase_Name(ph).str())); // as the control-file writer has it, without the padding
    o.line("!");
    const int ncom = std::min(P.N_Commands(ph), P.Phase_Commands.extent(1));
    if (ncom > 0) {
        o.line("COMMANDS");
        // MAGDOM lines carry the current domain populations and their codewords after the colon.
        Magdom_Set_Type* set = nullptr;
        // MAGDOM_INDEX counts from 1, with zero for a phase that has no domain set. An index
        // outside the stored sets leaves the pointer null, and the commands are then copied
        // unchanged.
        if (P.MAGDOM_INDEX(ph) > 0 && P.MAGDOM_INDEX(ph) <= int(st.Rec.Magdom_Set.size()))
            set = &st.Rec.Magdom_Set[std::size_t(P.MAGDOM_INDEX(ph) - 1)];
        // e counts the MAGDOM lines met so far, so the n-th such line takes the n-th domain. Lines
        // beyond N_Dom, lines without a colon and other commands pass through as they are.
        int e = 0;
        for (int j = 1; j <= ncom; ++j) {
            auto& cmd = P.Phase_Commands(j, ph);
            const std::string raw = cmd.str();
            const auto colon = raw.find(':');
            if (set && e < set->N_Dom && colon != std::string::npos &&
                TSML_Text_Tools::Upper_Case(raw).find("MAGDOM") != std::string::npos) {
                const auto& dom = set->Dom[std::size_t(e++)];
                // Same form as an atom codeword: parameter number 2 and multiplier 1 give 21.
                auto code = [&](int k) { return 10.0f * dom.Dom_Num[std::size_t(k)] + dom.Dom_Code[std::size_t(k)]; };
                // A chiral set has two populations per domain, so its tail has two values followed
                // by two codewords; otherwise there is one of each.
                std::string tail = set->Chiral ? Tessera::format("(2F10.5,2F8.2)", {dom.Dom_Pop[0], dom.Dom_Pop[1], code(0), code(1)})
                                               : Tessera::format("(F10.5,F8.2)", {dom.Dom_Pop[0], code(0)});
                // A twin set is marked on its lines: the reader would lose the flag with the old tail.
                if (set->Twin) tail += "    TWIN";
                // The text up to the colon is kept and all after it is replaced. Storing the
                // result in the state does no harm when the next solution is written, since the
                // old tail is cut off again.
                cmd = raw.substr(0, colon + 1) + tail;
            }
            o.line(rtrim(cmd.str()));
        }
        o.line("END COMMANDS");
    }
    o.line("!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth     ATZ   Nvk Npr More");
    // A list completed with the opposite vectors is written as half its length with a minus sign:
    // four stored vectors become -2, which asks for the completion again on reading. Writing 4
    // would call for vectors that the user never listed.
    const int nvk = P.Nvk_Minus(ph).str() == "Y" ? -(P.Nvk(ph) / 2) : P.Nvk(ph);
    // Irf is written as 0 whatever the phase holds, and More is the last count because it
    // announces the optional line below.
    o.put("(3I4,3F4.1,5I4,F12.2,3I4)",
          {FV(P.Nat(ph)), FV(P.Dis(ph)), FV(P.Ang(ph)), FV(PP.Pref_Dir(ph, 1, 1, n)), FV(PP.Pref_Dir(ph, 2, 1, n)),
           FV(PP.Pref_Dir(ph, 3, 1, n)), FV(P.Jbt(ph)), FV(0), FV(P.Isy(ph)), FV(P.Str(ph)), FV(P.Furth(ph)),
           FV(P.ATZ(ph)), FV(nvk), FV(PP.Npr(ph, n)), FV(P.More(ph))});
    o.line("!");
    // This line must be present exactly when the More count just written is not zero.
    if (P.More(ph) != 0) {
        o.line("!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp");
        o.put("(6I4,4F8.4,I4)", {FV(P.Jvi(ph)), FV(P.Jdi(ph)), FV(P.Hel(ph)), FV(P.Sol(ph)), FV(P.Mom(ph)),
                                 FV(P.Ter(ph)), FV(PP.Brind(ph, n)), FV(PP.Rmua(ph, n)), FV(PP.Rmub(ph, n)),
                                 FV(PP.Rmuc(ph, n)), FV(PP.Jtyp(ph, n))});
        o.line("!");
    }
    // True for a group of kind 2 or when magnetic symmetry follows; the text after the symbol then
    // tells so, and for Jbt 10 the time-reversal line is added further down.
    const bool magsym = P.SpG_Kind(ph) == 2 || P.Mag_Sym_Follows(ph) != 0;
    const int ajbt = std::abs(P.Jbt(ph));
    const bool magnetic = ajbt == 1 || ajbt == 5 || ajbt == 10;
    // A phase given by its magnetic space group: the group's own lines (its symbol line first) are what
    // the reader takes, as the control-file writer has them; a symbol line and counts before them
    // would be read as the group.
    if (P.SHUB_INPUT(ph) != 0) {
        for (int j = 1; j <= std::min(P.N_Symm_Text(ph), P.Symm_Text.extent(2)); ++j)
            o.line(rtrim(P.Symm_Text(ph, j).str()));
    } else {
        o.put("(A20,A)", {FV(P.Phase_SpG(ph).str()), FV(std::string(magsym ? " Magnetic symmetry below"
                                                                           : "     <--Space group symbol"))});
        if (P.Isy(ph) != 0) {
            o.line("!Nsym Cen Laue MagMat");
            o.put("(4I4)", {FV(P.Nsym(ph)), FV(P.Cen(ph)), FV(P.Laue(ph)), FV(P.MagMat(ph))});
            if (P.Isy(ph) == 1) {
                if (P.Nsym(ph) != 0) {
                    o.line("!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3");
                    if (P.MagMat(ph) != 0) o.line("!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph");
                }
                // One line per operator, each row of the rotation followed by its translation
                // component. In a magnetic phase the matrices of that operator follow at once,
                // before the next operator, as the two heading lines show.
                for (int k = 1; k <= P.Nsym(ph); ++k) {
                    TSML_Symmetry::Rot3 R;
                    std::array<float, 3> t;
                    Sfac_Operator(st, ph, k, R, t);
                    std::vector<FV> v;
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 3; ++j) v.push_back(FV(R[std::size_t(i)][std::size_t(j)]));
                        v.push_back(FV(t[std::size_t(i)]));
                    }
                    o.put("(3(3I4,F12.6))", v);
                    if (!magnetic) continue;
                    for (int m = 1; m <= std::min(P.MagMat(ph), P.Mag_Rot.extent(1)); ++m) {
                        if (k > P.Mag_Rot.extent(2)) break;
                        // The matrix is stored as a signed number into the rotation table, where a
                        // minus sign reverses all nine elements. Code -2 takes the two-fold about
                        // z, diagonal -1 -1 1, and writes 1 1 -1. Zero or a magnitude above 36
                        // writes a zero matrix, which keeps the table index within bounds.
                        const int code = P.Mag_Rot(ph, m, k);
                        std::vector<FV> w;
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j)
                                w.push_back(
                                    FV(code == 0 || std::abs(code) > 36
                                           ? 0
                                           : (code > 0 ? 1 : -1) *
                                                 Proper_Rotation_Table[std::size_t(std::abs(code) - 1)]
                                                                      [std::size_t(i)][std::size_t(j)]));
                        w.push_back(FV(P.Mag_Phase(ph, m, k)));
                        o.put("(9I4,F12.6)", w);
                    }
                }
            } else {
                // Other nonzero values of Isy have no matrices here: their stored symmetry text is
                // copied as it was.
                for (int j = 1; j <= std::min(P.N_Symm_Text(ph), P.Symm_Text.extent(2)); ++j)
                    o.line(rtrim(P.Symm_Text(ph, j).str()));
                o.line("!");
            }
        }
        if (P.Isy(ph) == 0 && ajbt == 10 && magsym) {
            o.line("! Time Reversal Operations on Crystal Space Group");
            // One entry per operator, plus one for the inversion when Cen is not 1: Nsym 4 with
            // Cen 2 gives five. The format puts 24 on a line and continues on the next.
            const int nt = std::min(P.Nsym(ph) + (P.Cen(ph) == 1 ? 0 : 1), P.Time_Rev.extent(2));
            std::vector<FV> v;
            for (int i = 1; i <= nt; ++i) v.push_back(FV(P.Time_Rev(ph, i)));
            if (v.empty())
                o.line("");
            else
                o.put("(24I3)", v);
        }
    }
    // The atoms take the values of the solution by the first-occurrence rule.
    auto& D = st.Dyn;
    // The marks start afresh for each phase and each solution. A mark left from an earlier block
    // would make the first atom use a stale shift instead of the solution value.
    for (int q = 1; q <= D.IANA.extent(1); ++q) D.IANA(q) = 0;
    const int nat = P.Nat(ph);
    for (int a = d + 1; a <= d + nat; ++a)
        for (int c = 1; c <= std::min(64, st.At.Atom_Par.extent(2)); ++c) {
            const int q = st.At.Atom_Code(a, c);
            // Fixed values have code 0 and are left alone, as are codes outside the table and
            // parameters whose NUMPAR entry is zero.
            if (q < 1 || q > D.NUMPAR.extent(1) || D.NUMPAR(q) == 0) continue;
            float& v = st.At.Atom_Par(a, c);
            if (D.IANA(q) == 0) {
                D.IANA(q) = 1;
                // The first value met for a parameter takes the solution directly, while later
                // ones move by their multiplier times the same shift, which keeps constraints
                // between atoms. The shift is taken before the value is overwritten, or it would
                // be zero.
                D.SHF(q) = D.SOLUC(q, sol) - v;
                v = D.SOLUC(q, sol);
            } else {
                v += st.At.Atom_Mult(a, c) * D.SHF(q);
            }
        }
    // Mode phases come after the atom loop because their amplitudes go on using its marks and
    // shifts.
    if (std::abs(P.Jbt(ph)) == 6) {
        mode_phase_lines(st, o, ph, sol, d);
        return;
    }
    atom_lines(st, o, ph, d);
}

} // namespace

void Write_Phase_Block(Engine_State& st, int n) {
    // The file suffix is a single digit, so with ten solutions kept the tenth gets no file.
    const int K = std::min(st.Rec.Nsolu, 9);
    // The solutions are written from the last to the first because phase_block leaves its values
    // in the engine: after solution 1, the best, the atoms in memory hold the best configuration.
    // Turning the loop round would leave the worst one there.
    for (int s = K; s >= 1; --s) {
        const std::string file = Job_Code(st.Pat).trimmed() + ".so" + std::to_string(s);
        int unit = 0;
        TSML_Text_Tools::Get_Free_Unit(unit);
        // A file that cannot be opened is reported and skipped, and the other solutions are still
        // written.
        if (Tessera::open_unit(unit, file, Tessera::Unit_Action::Write) != 0) {
            Write_Message_Line(st.Msg, " => Error opening the solution file: " + file);
            continue;
        }
        Out o{unit};
        int d = 0;
        for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
            phase_block(st, o, n, ph, s, d);
            // The atom offset grows by each phase in turn, so no phase may be left out of this
            // loop.
            d += st.Ph.Nat(ph);
        }
        Tessera::close_unit(unit);
        // Checked after closing, so one message covers all failed records of the file.
        if (!o.ok) Write_Message_Line(st.Msg, " => Error writing the solution file: " + file);
    }
}

} // namespace refine
