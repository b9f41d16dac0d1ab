// The simulated-annealing run: per annealed phase the reflection tables, the starting configuration,
// the temperature loop of moves with the Metropolis test and Corana's step rule, the best
// configurations, the log (.anl) and configuration (.cfg) files and the listings.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cost_kernels.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/random_source.hpp"
#include "math/units.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/host/host_services.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/param_places.hpp"
#include "refine/search/search.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/run_context.hpp"
#include "refine/state/slot_names.hpp"
#include "symmetry/orbits.hpp"

namespace refine {

namespace {

using FV = Tessera::Format_Value;

// One format call can give several records, because a slash or more values than the format has
// fields starts a new line; callers therefore loop over the result.
std::vector<std::string> fmt(std::string_view f, const std::vector<FV>& v) {
    return Tessera::write_format(f, std::span<const FV>(v.data(), v.size())).records;
}
// Sends each record the format yields to the unit as a line of its own.
void put(int unit, std::string_view f, const std::vector<FV>& v) {
    for (const auto& r : fmt(f, v)) Tessera::write_record(unit, r);
}
// A unit that is not connected is skipped, so a run without a summary file needs no special case
// in the callers.
void listing(const std::string& line) {
    for (int u : {Run_Unit::Listing, Run_Unit::Summary})
        if (Tessera::unit_connected(u)) Tessera::write_record(u, line);
}
// Progress lines go to the message window and to the listings together; text meant for the files
// alone goes through listing() instead.
void everywhere(Engine_State& st, const std::string& line) {
    Write_Message_Line(st.Msg, line);
    listing(line);
}

// The position k is 1-based in the search list and ILI(k) turns it into the parameter number that
// names are stored under. Cutting or padding to 8 characters keeps the A8 columns in line.
std::string name8(const Engine_State& st, int k) {
    std::string s = st.Dyn.NAMPAR(st.Dyn.ILI(k)).str();
    s.resize(8, ' ');
    return s;
}

// Groups of eight: names, numbers and one or more rows of values.
void groups(Engine_State& st, const std::vector<const std::vector<float>*>& rows, bool screen) {
    // The count comes from NRELL and not from the rows, so every row passed in must hold at least
    // NRELL values. With NRELL = 10 the first block covers 1 to 8 and the second 9 to 10.
    const int nre = st.Ctl.NRELL;
    for (int k0 = 1; k0 <= nre; k0 += 8) {
        std::vector<FV> names, nums;
        const int k1 = std::min(nre, k0 + 7);
        for (int k = k0; k <= k1; ++k) {
            names.emplace_back(name8(st, k));
            nums.emplace_back(st.Dyn.ILI(k));
        }
        std::vector<std::string> lines = fmt("(2X,8(1X,A8))", names);
        for (auto& l : fmt("(2X,8I9)", nums)) lines.push_back(l);
        for (const auto* row : rows) {
            std::vector<FV> v;
            for (int k = k0; k <= k1; ++k) v.emplace_back((*row)[std::size_t(k - 1)]);
            for (auto& l : fmt("(2X,8F9.4)", v)) lines.push_back(l);
        }
        for (const auto& l : lines) screen ? everywhere(st, l) : listing(l);
    }
}

// The first number of Seed_Random decides: when it is zero the pair is ignored, whatever the
// second number is, and the pair in Random_Seed is taken.
void seed_search(Engine_State& st) {
    std::array<int, 2> seed{};
    if (st.Rec.Seed_Random[0] != 0)
        seed = {st.Rec.Seed_Random[0], st.Rec.Seed_Random[1]};
    else
        seed = {st.Rec.Random_Seed.Value[0], st.Rec.Random_Seed.Value[1]};
    Set_Random_Seed(seed);
}

// One frame of the movie file: every distinct image of each atom of the phase, labelled in the first frame.
void Write_Snl_Frame(Engine_State& st, int ph, int d, int unit, bool& labels) {
    // A blank record opens each frame, ahead of its positions.
    Tessera::write_record(unit, "   ");
    const auto& G = st.Ph.Phase_SpaceGroup(ph);
    std::vector<TSML_Symmetry::Vec3f> orbit;
    for (int a = d + 1; a <= d + st.Ph.Nat(ph); ++a) {
        // The label starts as 16 blanks and stays so in later frames, which keeps the record
        // layout the same with and without labels.
        std::string label(16, ' ');
        if (labels) {
            label = st.At.Atom_Typ(a).str() + "  " + st.At.Atom_Label(a).str();
            label.resize(16, ' ');
        }
        int count = 0;
        const TSML_Symmetry::Vec3f x{st.At.Atom_Par(a, Atom::X), st.At.Atom_Par(a, Atom::Y),
                                     st.At.Atom_Par(a, Atom::Z)};
        TSML_Symmetry::Orbit_Of_Point(x, G, count, orbit);
        // Both the reported count and the vector's own length bound the loop, so a count larger
        // than the stored orbit cannot read past its end.
        for (int j = 0; j < count && j < int(orbit.size()); ++j) {
            const auto& o = orbit[std::size_t(j)];
            put(unit, "(3F14.8,10X,A)", {FV(o[0]), FV(o[1]), FV(o[2]), FV(label)});
        }
    }
    // The flag belongs to the caller and is shared by all frames of the run, so only the first
    // frame written is labelled, even when several phases are annealed.
    labels = false;
}

} // namespace

// The extension is appended as given, so it must bring its own dot.
std::string Annealing_File_Name(const Engine_State& st, const char* ext) {
    return Job_Code(st.Pat).trimmed() + ext;
}

// Moves the model by d for search parameter k, at its own place and at the places tied to it.
// Entry k of the tables is the first place; the tied ones sit in consecutive entries after the
// cursor R, which is advanced past them. Calls must therefore run through k in order, with R
// starting at the number of search parameters. On return d is the shift really applied, and
// reduced tells whether it was shortened.
void Apply_Search_Shift(Engine_State& st, int n, int ph, int k, int& R, int C, const Param_Places& t, float& d,
                        bool& reduced) {
    reduced = false;
    // An index outside the table reads as 0, which means no place of that kind, so tables of
    // different lengths can be probed alike.
    auto at = [](const std::vector<int>& v, int i) { return i >= 0 && i < int(v.size()) ? v[std::size_t(i)] : 0; };
    auto& A = st.At;
    if (at(t.atom, k) != 0) {
        auto move = [&](int c) {
            if (c == 0) return;
            // Atom number and parameter slot are packed into one integer as 65 * atom + slot: 133
            // gives atom 2, slot 3.
            const int a = c / 65, q = c % 65;
            // The multiplier scales the common shift for each place, so tied coordinates can move
            // by different amounts or in opposite directions.
            A.Atom_Par(a, q) += A.Atom_Mult(a, q) * d;
        };
        move(at(t.atom, k));
        if (C > 1) {
            for (int j = R + 1; j <= R + C - 1; ++j) move(at(t.atom, j));
            R += C - 1;
        }
        return;
    }
    auto& PP = st.PP;
    if (at(t.phase, k) != 0) {
        auto move = [&](int s) {
            if (s != 0) PP.Prof_Par(ph, s, n) += PP.Prof_Mult(ph, s, n) * d;
        };
        move(at(t.phase, k));
        // The sign of the count plays no part here, only its size: 3 means the first place and two
        // tied ones.
        const int m = std::abs(C);
        if (m > 1) {
            for (int j = R + 1; j <= R + m - 1; ++j) move(at(t.phase, j));
            R += m - 1;
        }
        return;
    }
    const int e = at(t.domain, k);
    auto* set = Phase_Domain_Set(st, ph);
    // Without a domain entry or a domain set there is nothing to move, and d and the model stay as
    // they were.
    if (e == 0 || set == nullptr || set->N_Dom < 1) return;
    const int nd = set->N_Dom;
    auto& last = set->Dom[std::size_t(nd - 1)];
    // The last domain carries the dependent population. It takes the opposite of every shift,
    // which keeps the sum of all populations unchanged.
    float& dep = set->Chiral ? last.Dom_Pop[1] : last.Dom_Pop[0];
    // Codes 1 to nd mean the first population of that domain, and codes above nd the second. With
    // nd = 3, code 5 is the second population of domain 2.
    auto& md = set->Dom[std::size_t((e <= nd ? e : e - nd) - 1)];
    const int v = e <= nd ? 0 : 1;
    float delta = md.Dom_Code[std::size_t(v)] * d;
    // Bounded halving: a dependent population already outside [0, 1] cannot be brought back.
    for (int h = 0; (dep - delta < 0.0f || dep - delta > 1.0f); ++h) {
        // After 60 halvings the move is given up with a zero shift, and the caller is told through
        // reduced.
        if (h == 60) {
            d = 0.0f;
            delta = 0.0f;
            reduced = true;
            break;
        }
        // With a dependent population of 0.125, a code of 1 and d = 0.5, the trials leave -0.375,
        // then -0.125, then 0, so the shift ends as 0.125 after two halvings.
        d *= 0.5f;
        reduced = true;
        delta = md.Dom_Code[std::size_t(v)] * d;
    }
    dep = dep - delta;
    md.Dom_Pop[std::size_t(v)] = md.Dom_Pop[std::size_t(v)] + delta;
    // The cursor must pass this parameter's entries too, or the next parameter would pick up the
    // wrong tied places.
    if (std::abs(C) > 1) R += std::abs(C) - 1;
}

// Anneals the phases of pattern mode one after another with nre search parameters. The model in st
// is changed in place by each trial and changed back on rejection, so x, E and the model must
// describe the same configuration after every move. At the end of a phase the best configuration
// is put back and its cost is stored in R_Bragg.
void Simulated_Annealing_Run(Engine_State& st, int mode, int nre) {
    const int n = mode;
    auto& D = st.Dyn;
    auto& Rc = st.Rec;
    // Refusals before anything is annealed.
    if (Rc.NCyclM <= Rc.NumThCyc) {
        Stop_Warning_Message(st.Msg,
                             " => Simulated annealing: the cycles per temperature (NCyclM = " + std::to_string(Rc.NCyclM) +
                                 ") must exceed the thermalisation cycles (NumThCyc = " + std::to_string(Rc.NumThCyc) + ")",
                             1);
        return;
    }
    // Nsolu is later used as an index into the list of best costs, so it must stay within that
    // list.
    if (Rc.Nsolu < 1 || Rc.Nsolu > Max_Solutions) {
        Stop_Warning_Message(st.Msg, " => Simulated annealing: the number of solutions (Nsolu = " +
                                         std::to_string(Rc.Nsolu) + ") must lie in 1..10", 1);
        return;
    }
    // The parameter count is a divisor in the acceptance rate and in the mean step, so zero cannot
    // be let through.
    if (nre < 1) {
        Stop_Warning_Message(st.Msg, " => Simulated annealing: no search parameters (Nre = 0)", 1);
        return;
    }
    // Operator lists kept from an earlier run would suppress the symmetry header of the new movie
    // file and might belong to another model.
    Reset_Annealing_Moments();
    if (const std::string why = Search_Parameter_Refusal(st, n, nre); !why.empty()) {
        Stop_Warning_Message(st.Msg, why, 1);
        return;
    }
    // Every phase to be annealed is checked before any file is opened, so a refusal for the second
    // phase cannot come after the first has already been changed.
    for (int i = 1; i <= st.Ctl.NPHASE; ++i) {
        if (std::abs(st.PP.Irf(i, n)) != 4) continue;
        std::string why = Search_Phase_Refusal(st, n, i, true);
        if (why.empty()) why = Annealing_Switch_Refusal(st, i);
        if (!why.empty()) {
            Stop_Warning_Message(st.Msg, why, 1);
            return;
        }
    }

    // The generator is seeded once per run, so all phases draw from one sequence and the result of
    // a later phase depends on the draws of the earlier ones.
    seed_search(st);
    int anl = 0, cfg = 0;
    TSML_Text_Tools::Get_Free_Unit(anl);
    if (Tessera::open_unit(anl, Annealing_File_Name(st, ".anl"), Tessera::Unit_Action::Write) != 0) {
        Stop_Warning_Message(st.Msg, " => Error opening the file " + Annealing_File_Name(st, ".anl"), 1);
        return;
    }
    TSML_Text_Tools::Get_Free_Unit(cfg);
    if (Tessera::open_unit(cfg, Annealing_File_Name(st, ".cfg"), Tessera::Unit_Action::Write) != 0) {
        // The guard below does not exist yet at this point, so the log file has to be closed by
        // hand.
        Tessera::close_unit(anl);
        Stop_Warning_Message(st.Msg, " => Error opening the file " + Annealing_File_Name(st, ".cfg"), 1);
        return;
    }
    // From here on any return closes both files, including the one taken when the movie file
    // cannot be opened.
    struct Closer {
        int a, c;
        ~Closer() {
            Tessera::close_unit(a);
            Tessera::close_unit(c);
        }
    } closer{anl, cfg};
    // The movie file (Ls2 6); its first frame carries the labels, in every run.
    int snl = -1;
    bool snl_labels = true;
    if (st.Pat.Ls2(n) == 6) {
        TSML_Text_Tools::Get_Free_Unit(snl);
        if (Tessera::open_unit(snl, Annealing_File_Name(st, ".snl"), Tessera::Unit_Action::Write) != 0) {
            Stop_Warning_Message(st.Msg, " => Error opening the file " + Annealing_File_Name(st, ".snl"), 1);
            return;
        }
    }
    struct Snl_Closer {
        // The unit is held by reference and stays -1 when no movie is asked for, in which case
        // nothing is closed.
        int& u;
        ~Snl_Closer() {
            if (u >= 0) Tessera::close_unit(u);
        }
    } snl_closer{snl};
    Tessera::write_record(anl, "! Simulated Anneling Run from Corvalin 2000");
    Tessera::write_record(cfg, "! Simulated Anneling Run from Corvalin 2000");
    // The file formats have room for 46 parameter columns. A log record holds 5 other real values
    // before them, which makes up the 51 of its format. Parameters beyond 46 are still annealed
    // and listed, but do not appear in these two files.
    const int K = std::min(nre, 46);

    // All have one entry per search parameter, at index k - 1. x is the accepted configuration, y
    // the trial, v the step and c the step-rule factor; s1 and s2 are the sums of values and
    // squares from which avg and sig are made.
    std::vector<float> x(static_cast<std::size_t>(nre)), y(x), v(x), c(x), s1(x), s2(x), avg(x), sig(x);
    // Accepted moves of each parameter after thermalisation, the input of the step rule.
    std::vector<int> acc(static_cast<std::size_t>(nre));
    std::vector<int> ili(static_cast<std::size_t>(nre));
    // A plain 0-based copy of the parameter numbers, in the form Build_Param_Places takes.
    for (int k = 1; k <= nre; ++k) ili[std::size_t(k - 1)] = D.ILI(k);
    bool annealed = false;

    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (std::abs(st.PP.Irf(ph, n)) != 4) continue;
        annealed = true;
        const int nat = st.Ph.Nat(ph);
        // The label names the cost being minimised. The order of the tests matters: ACCEPT_NEG
        // wins over the data type, and that over the profile setting.
        std::string label = Rc.ACCEPT_NEG ? "<Chi-squared>"
                            : st.PP.Itypdata(ph, n) == 2            ? "<R-factor(Flip)>"
                            : (st.Pat.Ipr(n) == -1 || st.Pat.Ipr(n) == -2) ? "<Rp-Factor(y)>"
                                                                           : "<R-factor(F2)>";
        label.resize(16, ' ');
        // The padded form keeps the progress lines aligned; the trimmed one is for the solution
        // lines, where a colon follows directly.
        std::string label_t = label.substr(0, label.find_last_not_of(' ') + 1);
        // Headers.
        {
            std::vector<FV> names{FV(std::string("! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   "))};
            std::vector<FV> cnames{FV(std::string("! NT    Temp   R-optimum"))};
            for (int k = 1; k <= K; ++k) {
                names.emplace_back(name8(st, k));
                cnames.emplace_back(name8(st, k));
            }
            put(anl, "(A,A30)", {FV(std::string("! ")), FV(st.Ph.Phase_Name(ph).str())});
            put(anl, "(A,46(2X,A8))", names);
            put(cfg, "(A,46(2X,A8))", cnames);
        }
        if (snl >= 0) {
            std::string title = st.Ctl.TITLE.str();
            // The first four characters of the title are dropped. The length test is needed
            // because substr throws when the start lies past the end.
            title = title.size() > 4 ? title.substr(4) : std::string();
            title = title.substr(0, title.find_last_not_of(' ') + 1);
            Tessera::write_record(snl, "   Corvalin Simulated Annealing for: " + title);
            // One frame is written per cycle, so this is the planned number; a run that stops
            // early writes fewer. The product is formed in 64 bits and capped at 9999 to fit the
            // I4 field: 60 temperatures of 200 cycles give 12000, written as 9999.
            put(snl, "(A,I4)", {FV(std::string("NFRAMES ")), FV(int(std::min<long long>((long long)Rc.NumTemps * Rc.NCyclM, 9999)))});
            std::vector<FV> cell{FV(std::string("CELL "))};
            for (int c = 1; c <= 6; ++c) cell.emplace_back(st.PP.Phase_Cell(ph, c, n));
            put(snl, "(A,6F12.7)", cell);
            put(snl, "(A,A)", {FV(std::string("LATT ")), FV(st.Ph.Phase_SpaceGroup(ph).Lattice_Letter.str())});
            const int jb = std::abs(st.Ph.Jbt(ph));
            if (jb == 0 || jb == 4) Tessera::write_record(snl, "Crystal Structure ");
            if (jb == 1 || jb == 5) {
                Tessera::write_record(snl, "Magnetic Structure ");
                int nk = std::abs(st.Ph.Nvk(ph));
                // With the flag set only half the vectors are written, for example 2 of 4; the
                // next line keeps the count within the stored array.
                if (st.Ph.Nvk_Minus(ph).view().starts_with("Y")) nk /= 2;
                nk = std::min(nk, st.Ph.Prop_Vec.extent(1));
                put(snl, "(A,I3)", {FV(std::string("VECK ")), FV(nk)});
                for (int j = 1; j <= nk; ++j)
                    put(snl, "(A,I1,A,3F9.5)", {FV(std::string("Vk_")), FV(j), FV(std::string(" ")), FV(st.Ph.Prop_Vec(ph, j, 1)),
                                                FV(st.Ph.Prop_Vec(ph, j, 2)), FV(st.Ph.Prop_Vec(ph, j, 3))});
            }
        }
        // The result carries the offset d of the phase's atoms, which are numbered d + 1 onwards,
        // and the reflection range and sum that every cost call of the search uses.
        const Anneal_Range g = Annealing_Reflection_Tables(st, n, ph);
        const int d = g.d;
        // Each phase ranks its own solutions; without this the lower costs of an earlier phase
        // would still stand in the list.
        for (int s = 0; s < Max_Solutions; ++s) Rc.Best_Costs[std::size_t(s)] = 9.9999E34f;
        for (int k = 1; k <= nre; ++k) {
            const int q = D.ILI(k);
            // The step starts as the whole allowed range when NAlgor is 0 and no step was given
            // (VX up to 0.01); otherwise the supplied DVX is used.
            v[std::size_t(k - 1)] = Rc.NAlgor == 0 && D.VX(k) <= 0.01f ? D.VLM2(q) - D.VLM1(q) : D.DVX(k);
            c[std::size_t(k - 1)] = 2.0f;
        }
        // Starting configuration: the first value of every search parameter (also for a parameter whose
        // step was given, which a random start does not draw), drawn where asked for.
        {
            // Indexed by parameter number and not by search position, hence the extra element that
            // leaves index 0 unused.
            std::vector<float> first(std::size_t(D.IANA.extent(1) + 1), 0.0f);
            std::vector<char> seen(first.size(), 0);
            Visit_Param_Places(st, n, ph, d, nat, true, [&](int q, float& val, float, Place_Family, int) {
                // Several places can share a parameter; the first one visited defines its value
                // and the tied ones are passed over.
                if (q < 1 || q >= int(first.size()) || seen[std::size_t(q)]) return;
                seen[std::size_t(q)] = 1;
                first[std::size_t(q)] = val;
            });
            for (int k = 1; k <= nre; ++k) {
                const int q = D.ILI(k);
                x[std::size_t(k - 1)] = q >= 1 && q < int(first.size()) ? first[std::size_t(q)] : 0.0f;
            }
        }
        // With InitConf equal to 1 the model's present values are the start; with any other value
        // the parameters are drawn within their limits VLM1 to VLM2.
        if (Rc.InitConf != 1) {
            const bool doms = Phase_Domain_Set(st, ph) != nullptr;
            // Domain populations start at random too, scaled to add up to 1 with the last domain's.
            if (auto* set = Phase_Domain_Set(st, ph); set && set->N_Dom > 0) {
                std::vector<int> ks;
                std::vector<float> L;
                for (int k = 1; k <= nre; ++k)
                    if (D.VX(k) > 0.01f) {
                        const int q = D.ILI(k);
                        ks.push_back(k);
                        L.push_back(D.VLM1(q) + TSML_Random::U() * (D.VLM2(q) - D.VLM1(q)));
                    }
                if (!ks.empty()) {
                    // One more draw stands for the dependent population of the last domain, using
                    // the limits of the last parameter in the list.
                    const int q = D.ILI(ks.back());
                    L.push_back(D.VLM1(q) + TSML_Random::U() * (D.VLM2(q) - D.VLM1(q)));
                    double sum = 0.0;
                    for (float l : L) sum += l;
                    // Draws of 0.2 and 0.6 with 0.8 for the dependent one add up to 1.6 and become
                    // 0.125, 0.375 and 0.5. A sum of zero or one that is not finite leaves the
                    // draws unscaled.
                    if (sum != 0.0 && std::isfinite(sum))
                        for (float& l : L) l = float(l / sum);
                    for (std::size_t i = 0; i < ks.size(); ++i) {
                        const int k = ks[i], q2 = D.ILI(k);
                        // The population is found by its parameter number, and x is set together
                        // with it so that the state vector agrees with the model.
                        for (int j = 0; j < set->N_Dom; ++j)
                            for (int v = 0; v < 2; ++v) {
                                auto& dom = set->Dom[std::size_t(j)];
                                if (int(dom.Dom_Num[std::size_t(v)]) != q2) continue;
                                dom.Dom_Pop[std::size_t(v)] = L[i];
                                x[std::size_t(k - 1)] = L[i];
                            }
                    }
                    // The same choice of dependent population as in Apply_Search_Shift: the second
                    // one for a chiral set, the first otherwise.
                    set->Dom[std::size_t(set->N_Dom - 1)].Dom_Pop[set->Chiral ? 1 : 0] = L.back();
                }
            }
            for (int k = 1; k <= nre; ++k) {
                const int q = D.ILI(k);
                // Parameters with a given step are not drawn; their x keeps the value collected
                // above and is only written back to the model.
                if (D.VX(k) < 0.01f) x[std::size_t(k - 1)] = D.VLM1(q) + TSML_Random::U() * (D.VLM2(q) - D.VLM1(q));
                bool met = false;
                float shift = 0.0f;
                Visit_Param_Places(st, n, ph, d, nat, doms, [&](int code, float& val, float m, Place_Family, int) {
                    if (code != q) return;
                    if (!met) {
                        // The first place takes the new value itself, and its change is what the
                        // tied places follow. If it goes from 0.25 to 0.40, the shift is 0.15, and
                        // a tied place at 0.75 with multiplier -1 goes to 0.60.
                        shift = x[std::size_t(k - 1)] - val;
                        D.SHF(q) = shift;
                        val = x[std::size_t(k - 1)];
                        met = true;
                    } else {
                        val += m * shift;
                    }
                });
            }
        }
        // For each parameter this holds its places and their count, which is what lets the moves
        // below skip a full visit of the model.
        const Param_Places tab = Build_Param_Places(st, n, ph, nat, d, ili);
        y = x;

        st.Ctl.Cycle_Now = 1;
        float E = 0.0f;
        Annealing_Cost(st, n, ph, d, g.last, g.first, g.sum, E);
        float Ebest = E;
        // The start itself is stored as the first best configuration, so there is one to restore
        // even if no move improves on it.
        Store_Best_Configuration(st, n, 1, 1, ph, d, nat, Ebest, false);
        // The real/imaginary choices are no parameters: the best configuration keeps its own.
        const std::vector<int> switches = Annealing_Switch_Coefficients(st, ph);
        std::vector<std::int32_t> best_choice;
        // Must be called right after each Store_Best_Configuration, while the model still holds
        // that configuration; the order of the entries follows switches, and the restore at the
        // end relies on it.
        const auto keep_choices = [&] {
            best_choice.clear();
            for (int cc : switches) best_choice.push_back(st.Ph.Ci_Imag(cc, ph));
        };
        keep_choices();
        bool switching_off = false;
        Write_Message_Line(st.Msg, " ");
        Write_Message_Line(st.Msg, " **** SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION ****");
        listing(" ");
        listing(" **** SIMULATED ANNEALING SEARCH FOR STARTING CONFIGURATION ****");
        listing(" ");
        Write_Message_Line(st.Msg, " ");
        for (const auto& l : fmt("(A,F8.2)", {FV(std::string(" => Initial configuration cost: ")), FV(E)})) everywhere(st, l);
        everywhere(st, " => Initial configuration state vector: ");
        groups(st, {&x}, true);

        // The loop multiplies by Anneal before it uses T, so one factor is divided out first. With
        // T_ini = 10 and Anneal = 0.9 the temperatures are 10, 9, 8.1 and so on.
        float T = Rc.T_ini / Rc.Anneal;
        int nevals = 0;
        // N is the number of cycles that enter the statistics and M the parameter moves in them: 5
        // parameters, 60 cycles and 10 for thermalisation give N = 50 and M = 250.
        const int N = Rc.NCyclM - Rc.NumThCyc;
        const int M = nre * N;
        float dE = 0.0f;
        // Stays false when NumTemps is below 1; the averages are then meaningless and are not
        // copied into the results.
        bool ran_temperature = false;
        for (int NT = 1; NT <= Rc.NumTemps; ++NT) {
            ran_temperature = true;
            T *= Rc.Anneal;
            std::fill(s1.begin(), s1.end(), 0.0f);
            std::fill(s2.begin(), s2.end(), 0.0f);
            double sumE = 0.0, sumdE = 0.0, sumdE2 = 0.0, sumadE = 0.0;
            int nacc = 0, nsw = 0;
            for (int cyc = 1; cyc <= Rc.NCyclM; ++cyc) {
                // Entries of tied places start after the first nre entries, so the cursor goes
                // back there at the start of each cycle.
                int R = nre;
                for (int k = 1; k <= nre; ++k) {
                    const std::size_t kk = std::size_t(k - 1);
                    const float r = TSML_Random::U();
                    const int q = D.ILI(k);
                    const float lo = D.VLM1(q), hi = D.VLM2(q), range = hi - lo;
                    // The trial is uniform within one step on either side: r = 0.75 with a step of
                    // 0.2 moves the parameter by +0.1.
                    float t = x[kk] + (2.0f * r - 1.0f) * v[kk];
                    // JPOUT 0 stops the trial at the limit it crosses. Any other value treats the
                    // range as periodic, so with limits 0 and 1 a trial of 1.1 becomes 0.1. One
                    // wrap is enough as long as the step is no longer than the range.
                    if (D.JPOUT(k) == 0) {
                        y[kk] = std::min(hi, std::max(lo, t));
                    } else {
                        if (t < lo) t += range;
                        if (t > hi) t -= range;
                        y[kk] = t;
                    }
                    float dd = y[kk] - x[kk];
                    // Kept because a rejected move has to walk through the same tied places again
                    // when it is undone.
                    const int R0 = R;
                    bool red = false;
                    Apply_Search_Shift(st, n, ph, k, R, tab.count[std::size_t(k)], tab, dd, red);
                    // The trial value has to follow the shortened shift, or x would no longer
                    // match the model after acceptance.
                    if (red) y[kk] = x[kk] + dd;
                    ++st.Ctl.Cycle_Now;
                    float E1 = 0.0f;
                    Annealing_Cost(st, n, ph, d, g.last, g.first, g.sum, E1);
                    ++nevals;
                    dE = E1 - E;
                    bool accept = true;
                    if (dE > 0.0f) {
                        // The Metropolis probability: a rise of 0.5 at T = 1 is accepted with
                        // probability 0.607. For very large ratios exp is practically zero and is
                        // not evaluated.
                        const float p = dE / T > 88.7228f ? 0.0f : std::exp(-dE / T);
                        // A random number is drawn only for a move that raises the cost, so the
                        // sequence of draws depends on the path of the search.
                        accept = TSML_Random::U() < p;
                    }
                    if (!accept) {
                        // Undoing means applying the opposite shift from the saved cursor; that
                        // call also leaves R where the next parameter expects it. E and x are
                        // untouched.
                        R = R0;
                        float back = -dd;
                        bool red2 = false;
                        Apply_Search_Shift(st, n, ph, k, R, tab.count[std::size_t(k)], tab, back, red2);
                        continue;
                    }
                    E = E1;
                    x[kk] = y[kk];
                    // At this point the model holds the accepted trial, so the store takes exactly
                    // the configuration that has the cost E1.
                    if (E1 < Ebest) {
                        Ebest = E1;
                        Store_Best_Configuration(st, n, 1, nevals, ph, d, nat, Ebest, false);
                        keep_choices();
                    }
                    // Thermalisation cycles move the model and can yield a new best, but do not
                    // enter the averages or the step rule.
                    if (cyc > Rc.NumThCyc) {
                        sumE += E1;
                        sumdE += dE;
                        sumdE2 += double(dE) * dE;
                        sumadE += std::fabs(dE);
                        ++nacc;
                        ++acc[kk];
                    }
                }
                {
                    // One record per cycle with the current cost and values, thermalisation cycles
                    // included.
                    std::vector<FV> rec{FV(NT), FV(T), FV(E)};
                    for (int k = 1; k <= K; ++k) rec.emplace_back(x[std::size_t(k - 1)]);
                    put(cfg, "(I4,51F10.4)", rec);
                }
                // The current structure for the viewer; a file that cannot be opened skips the write.
                const int jbs = std::abs(st.Ph.Jbt(ph));
                const bool crystal = jbs == 0 || jbs == 4, magnetic = jbs == 1 || jbs == 5 || jbs == 10;
                // The file is written anew each cycle, so it holds only the latest structure.
                if ((st.Pat.Ls2(n) == 4 || st.Pat.Ls2(n) == 5) && (crystal || magnetic || jbs == 6)) {
                    int pu = 0;
                    TSML_Text_Tools::Get_Free_Unit(pu);
                    if (Tessera::open_unit(pu, "simann.prx", Tessera::Unit_Action::Write) == 0) {
                        // A type 6 phase needs its own writer, because its atom positions have to
                        // be built from the mode amplitudes.
                        if (jbs == 6)
                            Write_Annealing_Structure(st, ph, d, pu);
                        else
                            Write_Viewer_Structure_File(st, ph, d, pu, magnetic ? -1 : 0);
                        Tessera::close_unit(pu);
                    }
                }
                if (snl >= 0) {
                    if (magnetic)
                        Write_Annealing_Moments(st, ph, d, snl);
                    else if (crystal)
                        Write_Snl_Frame(st, ph, d, snl, snl_labels);
                }
                // One sample is taken at the end of each counted cycle, whether or not a move was
                // accepted, which gives the N samples that the averages are divided by.
                if (cyc > Rc.NumThCyc)
                    for (std::size_t k = 0; k < x.size(); ++k) {
                        s1[k] += x[k];
                        s2[k] += x[k] * x[k];
                    }
                // The switches get one move each per cycle, after all parameter moves. They share
                // E, T and the best configuration with them, so their accepted costs must be
                // carried over in the same way.
                if (!switching_off)
                    for (int cc : switches) {
                        const Switch_Move m = Annealing_Switch_Move(st, n, ph, g, cc, E, T);
                        ++nevals;
                        dE = m.dE;
                        if (!m.accepted) continue;
                        E = m.cost;
                        if (m.cost < Ebest) {
                            Ebest = m.cost;
                            Store_Best_Configuration(st, n, 1, nevals, ph, d, nat, Ebest, false);
                            keep_choices();
                        }
                        if (cyc > Rc.NumThCyc) {
                            sumE += m.cost;
                            sumdE += dE;
                            sumdE2 += double(dE) * dE;
                            sumadE += std::fabs(dE);
                            ++nacc;
                            ++nsw;
                        }
                    }
            }
            // Statistics of the temperature.
            const float pacc = 100.0f * float(nacc) / float(M);
            // Once fewer than 5 switch moves are accepted per 100 parameter moves, switching ends
            // for the rest of the phase. With M = 250, 12 accepted moves (4.8) end it and 13 (5.2)
            // do not.
            if (!switches.empty() && 100.0f * float(nsw) / float(M) < 5.0f) switching_off = true;
            // With no accepted move there is nothing to average, so the current cost and the last
            // cost change stand in, and Cp then comes out as zero.
            float rmean = E, mdE = dE, mdE2 = dE * dE, madE = std::fabs(dE);
            if (nacc > 0) {
                rmean = float(sumE / nacc);
                mdE = float(sumdE / nacc);
                mdE2 = float(sumdE2 / nacc);
                madE = float(sumadE / nacc);
            }
            // The variance of the accepted cost changes over the square of the temperature. A mean
            // of 0.5 and a mean square of 0.5 at T = 0.5 give 0.25 / 0.25 = 1.
            const float Cp = (mdE2 - mdE * mdE) / (T * T);
            float step = 0.0f;
            for (std::size_t k = 0; k < x.size(); ++k) {
                avg[k] = s1[k] / float(N);
                // For a parameter that hardly moves, rounding can make the difference slightly
                // negative; the absolute value keeps the root defined.
                sig[k] = std::sqrt(std::fabs(s2[k] / float(N) - avg[k] * avg[k]));
                step += v[k];
            }
            step /= float(nre);
            const auto l1 = fmt("(A,I4,4(A,F8.4))", {FV(std::string(" => NT:")), FV(NT), FV(std::string(" Temp:")), FV(T),
                                                     FV(std::string(" (%Acc):")), FV(pacc), FV(std::string("  <Step>:")),
                                                     FV(step), FV("  " + label + ":"), FV(rmean)});
            const auto l2 = fmt("(A,F10.4,A,E14.5,A,I10)", {FV(std::string("   Abs|R-F|:")), FV(madE),
                                                            FV(std::string("     Cp:")), FV(Cp),
                                                            FV(std::string("     Num-RF-Evaluations: ")), FV(nevals)});
            for (const auto& l : l1) Write_Message_Line(st.Msg, l);
            for (const auto& l : l2) Write_Message_Line(st.Msg, l);
            listing(" ");
            for (const auto& l : l1) listing(l);
            for (const auto& l : l2) listing(l);
            listing(" => Average value of parameters, sigmas and steps:");
            groups(st, {&avg, &sig, &v}, false);
            {
                std::vector<FV> rec{FV(NT), FV(T), FV(rmean), FV(pacc), FV(step), FV(Cp)};
                for (int k = 1; k <= K; ++k) rec.emplace_back(avg[std::size_t(k - 1)]);
                put(anl, "(I4,51F10.4)", rec);
            }
            // The cost goes into a separate variable so that this extra evaluation for the plot
            // does not alter E, and it is not counted in nevals.
            if (st.Pat.Ls2(n) == 4) {
                float Ep = 0.0f;
                Annealing_Cost(st, n, ph, d, g.last, g.first, g.sum, Ep, true);
                Update_Live_Plot(st.Msg, NT);
            }
            // Stopping here leaves the steps as they were used at this temperature; these are the
            // ones handed back in DVX.
            if (pacc - Rc.Accept <= 0.0f) break;
            if (Rc.NAlgor == 0 || Rc.NAlgor == 1) {
                // Accept also acts as the lower bound of the mean step for these two algorithms;
                // for other values of NAlgor the steps stay fixed.
                if (Rc.Accept > step) break;
                for (int k = 1; k <= nre; ++k) {
                    const std::size_t kk = std::size_t(k - 1);
                    // The share of counted cycles in which this parameter's move was accepted;
                    // steps are changed only outside 0.4 to 0.6.
                    const float q = float(acc[kk]) / float(N);
                    // With c = 2, a share of 0.8 doubles the step and a share of 0.2 halves it;
                    // the extremes 1 and 0 change it by a factor of 3.
                    if (q > 0.6f) v[kk] *= 1.0f + c[kk] * (q - 0.6f) / 0.4f;
                    else if (q < 0.4f) v[kk] /= 1.0f + c[kk] * (0.4f - q) / 0.4f;
                    const int p = D.ILI(k);
                    // A step longer than the allowed range gains nothing and would break the
                    // single wrap of periodic parameters.
                    v[kk] = std::min(v[kk], D.VLM2(p) - D.VLM1(p));
                }
            }
            // All populations are scaled to a total of 1 before the next temperature; a total of
            // zero or less is left alone to avoid the division.
            if (auto* set = Phase_Domain_Set(st, ph)) {
                double sum = 0.0;
                for (int j = 0; j < set->N_Dom; ++j) sum += set->Dom[std::size_t(j)].Dom_Pop[0] + set->Dom[std::size_t(j)].Dom_Pop[1];
                if (sum > 0.0)
                    for (int j = 0; j < set->N_Dom; ++j)
                        for (float& pp : set->Dom[std::size_t(j)].Dom_Pop) pp = float(pp / sum);
            }
            std::fill(acc.begin(), acc.end(), 0);
        }
        // The model still holds the last accepted configuration, which need not be the best, so
        // the final cost below must come after this.
        Restore_Best_Configuration(st, n, ph, d, nat);
        // The final listing gives the phase's parameters as the averages and sigmas of the last
        // temperature.
        if (ran_temperature) {
            // The visit finds the parameters that occur in this phase, so results of parameters
            // belonging to other phases are not overwritten. The seen flags let a shared parameter
            // be handled once.
            std::vector<char> seen(std::size_t(std::max(0, D.VALX.upper(1))) + 1, 0);
            Visit_Param_Places(st, n, ph, d, nat, true, [&](int q, float&, float, Place_Family, int) {
                if (q < 1 || std::size_t(q) >= seen.size() || seen[std::size_t(q)]) return;
                seen[std::size_t(q)] = 1;
                for (int k = 1; k <= nre; ++k)
                    if (D.ILI(k) == q && q <= D.VALX.upper(1) && q <= D.SVALX.upper(1)) {
                        D.VALX(q) = avg[std::size_t(k - 1)];
                        D.SVALX(q) = sig[std::size_t(k - 1)];
                    }
            });
        }
        for (std::size_t j = 0; j < switches.size(); ++j) st.Ph.Ci_Imag(switches[j], ph) = best_choice[j];
        ++st.Ctl.Cycle_Now;
        float Ef = 0.0f;
        // This last evaluation uses first_all and SumF2 in place of the search's own first
        // reflection and sum, so the result can differ from the best cost listed for the search.
        Annealing_Cost(st, n, ph, d, g.last, g.first_all, st.PP.SumF2(ph, n), Ef);
        st.PP.R_Bragg(ph, n) = Ef;
        // The best configurations.
        Write_Message_Line(st.Msg, " ");
        Write_Message_Ints(st.Msg, "BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:", std::array<int, 1>{ph});
        for (const auto& l : fmt("(/,5X,A,I3,/)", {FV(std::string("BEST CONFIGURATIONS FOUND BY Simulated Annealing FOR PHASE:")), FV(ph)}))
            listing(l);
        std::string cp = " -> Configuration parameters (       reflections):";
        const auto nr = fmt("(I6)", {FV(Rc.Num_Ref)});
        // The I6 field fills six of the seven blanks after the parenthesis at position 29, so the
        // rest of the text keeps its place.
        if (!nr.empty()) cp.replace(30, 6, nr[0]);
        Write_Message_Line(st.Msg, cp);
        listing(cp);
        listing(" ");
        std::vector<float> sol(static_cast<std::size_t>(nre));
        for (int s = 1; s <= Rc.Nsolu; ++s) {
            everywhere(st, " ");
            for (const auto& l : fmt("(A,I2,A,F8.3,A)", {FV(std::string(" Sol#:")), FV(s), FV(" " + label_t + ": "),
                                                         FV(Rc.Best_Costs[std::size_t(s - 1)]), FV(std::string(" :: "))}))
                everywhere(st, l);
            // Solutions are stored by parameter number, so ILI is needed to bring them into search
            // order.
            for (int k = 1; k <= nre; ++k) sol[std::size_t(k - 1)] = D.SOLUC(D.ILI(k), s);
            groups(st, {&sol}, true);
        }
        if (st.Ph.Jbt(ph) < 0) Write_Mag_Fourier_Coeffs(st, n, ph, d);
    }
    // Without an annealed phase v still holds zeros, which would wipe the steps given by the user.
    if (annealed)
        for (int k = 1; k <= nre; ++k) D.DVX(k) = v[std::size_t(k - 1)];
    Tessera::close_unit(anl);
    Tessera::close_unit(cfg);
    // The files are already closed; the numbers are dropped so that the guard cannot later close a
    // unit which has been given to another file.
    closer = {-1, -1};
    Write_Phase_Block(st, n);
    // Only for these settings is the cost taken from profile points, so only then is there a
    // profile to list.
    if (st.Pat.Ipr(n) == -1 || st.Pat.Ipr(n) == -2) {
        const int u = Run_Unit::Listing;
        if (Tessera::unit_connected(u)) {
            const std::string dash(92, '-');
            Tessera::write_record(u, " ");
            Tessera::write_record(u, " ");
            Tessera::write_record(u, dash);
            Tessera::write_record(u, "--- OBSERVED AND CALCULATED PROFILE FOR THE BEST CONFIGURATION USING SIMULATED ANNEALING ---");
            Tessera::write_record(u, dash);
            Tessera::write_record(u, " ");
            Tessera::write_record(u, " ");
            // The points are stored without background; it is added to both the observed and the
            // calculated value and also given in its own column.
            for (const auto& p : Rc.SPR_POINT)
                put(u, "(4F14.5)", {FV(p.x), FV(p.yobs + p.backg), FV(p.ycal + p.backg), FV(p.backg)});
        }
    }
}

} // namespace refine
