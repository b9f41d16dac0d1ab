// The job header of the control file: the single-pattern line of 19 items, or the NPATT and W_PAT
// lines, the run line of 7 items and one line of 14 items per pattern; the weighting-scheme lines.
#include <array>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "refine/controlfile/blocks.hpp"
#include "control_file_internal.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/dim_file.hpp"

namespace refine {

namespace {

// Both values come from the store and not from arguments, so Job and Ilo of pattern n must be
// stored before the call, as both branches of Read_Job_Header do. Job 0 with Ilo 0 gives false;
// Job 0 with Ilo -2, or Job 3 with whatever Ilo, gives true.
bool geometry_form(const Pattern_Store& P, int n) {
    const int job = P.Job(n), ilo = P.Ilo(n);
    return job == 1 || job == 3 || ilo == 3 || ilo == -2;
}

// Counts of the header that index storage, checked at the line that carried them.
bool check_phase_count(Pcr_Reader& r, int nph) {
    // A count equal to the limit passes. The callers run this before set_run_items, so a refused
    // count does not reach NPHASE.
    if (nph > r.st.Dims.NPHT)
        return r.fail({" Too many phases (" + std::to_string(nph) + "), maximum " + std::to_string(r.st.Dims.NPHT),
                       Pcr_Reader::at_line(r.src.line_count())});
    if (nph < 0)
        return r.fail({" Invalid number of phases (" + std::to_string(nph) + "), minimum 0",
                       Pcr_Reader::at_line(r.src.line_count())});
    return true;
}

bool check_limits_count(Pcr_Reader& r, int nre) {
    if (nre > r.st.Dims.MaxPARAM)
        return r.fail({" Too many limits of selected parameters (" + std::to_string(nre) + "), maximum " +
                           std::to_string(r.st.Dims.MaxPARAM),
                       Pcr_Reader::at_line(r.src.line_count())});
    if (nre < 0)
        return r.fail({" Invalid number of limits of selected parameters (" + std::to_string(nre) + "), minimum 0",
                       Pcr_Reader::at_line(r.src.line_count())});
    return true;
}

// The count may carry either sign, so its magnitude is bounded: with N_SPE at 10, both 10 and -10
// pass while 11 and -11 are refused. The pattern number n serves the message alone.
bool check_scattering_count(Pcr_Reader& r, int nsc, int n) {
    if (nsc > r.st.Dims.N_SPE || nsc < -r.st.Dims.N_SPE)
        return r.fail({" Too many additional scattering factors (" + std::to_string(nsc) + "), maximum " +
                           std::to_string(r.st.Dims.N_SPE) + " of pattern " + std::to_string(n),
                       Pcr_Reader::at_line(r.src.line_count())});
    return true;
}

// Shared by both header forms, so the seven run items are stored the same way from either.
// OPT_FLAG and AUT_FLAG come on for exactly 1; an item of 2 or -1 counts as off and
// Write_Job_Header then prints it as 0.
void set_run_items(Engine_State& st, int nph, int dum, int ias, int nre, int cry, int opt, int aut) {
    auto& C = st.Ctl;
    C.NPHASE = nph;
    C.IDUM = dum;
    C.IASG = ias;
    C.NRELL = nre;
    C.ICRYG = cry;
    C.OPT_FLAG = opt == 1;
    C.AUT_FLAG = aut == 1;
}

// The written Aut: off when a profile-matching phase of fixed scale generates no reflections itself.
bool aut_written(const Engine_State& st) {
    return st.Ctl.AUT_FLAG && !Aut_Forced_Off(st);
}

// The record begins with WGHT in its first four columns, where Read_Weighting_Lines looks for it,
// and ends with the word that the reader turns back into the refine flag. The six numbers keep
// four decimals.
std::string wght_line(const WGHT_Record& w) {
    return Tessera::format("(A,6F9.4,A)", {"WGHT ", w.a, w.b, w.c, w.d, w.e, w.f, w.refine ? "  refine" : "  fixed"});
}

} // namespace

// Takes weighting lines into the record of pattern n until a line of another kind turns up. Having
// no such line is not an error; the false return is kept for a weighting line whose six numbers
// cannot be read.
bool Read_Weighting_Lines(Pcr_Reader& r, int n) {
    std::string l;
    for (;;) {
        if (!r.text_line(l)) return true; // end of file: no further weighting lines
        if (!l.empty() && l[0] == '!') continue;
        std::string_view head = std::string_view(l).substr(0, 4);
        // Three spellings are recognised, and they must start in the first column. An empty line
        // yields an empty head, so it ends the loop like other foreign text.
        if (head != "WGHT" && head != "Wght" && head != "wght") {
            // The line belongs to whatever is read next, so it goes back to the source; without
            // this the following reader would miss its first line.
            r.unread();
            return true;
        }
        // Six numbers, then "refine" (another word, or none: fixed). A line with fewer would replace the
        // numbers it gives by defaults: it is refused.
        WGHT_Record& w = r.st.Dyn.WGHT(n);
        float v[6] = {};
        std::string word(6, ' ');
        const std::string_view rest = std::string_view(l).substr(std::min<std::size_t>(4, l.size()));
        // The six numbers are read on their own first, so that a missing word cannot be mistaken
        // for a missing number. The second read adds the word and its status is not tested: with
        // "WGHT 0.1 0 0 0 0 0.3" the word stays blank and the scheme is fixed.
        if (!Tessera::read_list(rest, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}).ok())
            return r.fail({" The weighting line (WGHT) needs six numbers a, b, c, d, e, f, then refine or fixed",
                           Pcr_Reader::at_line(r.src.line_count())});
        Tessera::read_list(rest, {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &word});
        w.a = v[0], w.b = v[1], w.c = v[2], w.d = v[3], w.e = v[4], w.f = v[5];
        // The comparison is case-sensitive, so "Refine" gives a fixed scheme.
        w.refine = Tessera::trim(word) == "refine" ? L_True : L_False;
    }
}

bool Read_Job_Header(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& C = st.Ctl;
    auto& P = st.Pat;
    // One entry per possible pattern, counted from 1 with entry 0 unused. A zero left in an entry
    // means that no header line was recorded for that pattern.
    r.header_line.assign(static_cast<std::size_t>(st.Dims.NPATT) + 1, 0);
    if (C.Num_Patterns == 1 && C.SINGLE_FORM) {
        std::array<int, 19> v{};
        std::array<Tessera::Read_Target, 19> t;
        for (std::size_t k = 0; k < v.size(); ++k) t[k] = &v[k];
        // The pattern string and the targets must agree in number and kind: nineteen letters i for
        // nineteen integers. An item added to the line has to be added to both, and to the heading
        // and field list in Write_Job_Header.
        if (!r.data_line("iiiiiiiiiiiiiiiiiii") || !r.items(t)) return false;
        r.header_line[1] = r.src.line_count();
        const int job = v[0], npr = v[1], nph = v[2], nba = v[3], nex = v[4], nsc = v[5], nor = v[6], dum = v[7];
        const int iwg = v[8], ilo = v[9], ias = v[10], res = v[11], ste = v[12], nre = v[13], cry = v[14];
        const int uni = v[15], cor = v[16], opt = v[17], aut = v[18];
        // All three checks come before the first store, so a refused line leaves the stored header
        // items unchanged.
        if (!check_phase_count(r, nph) || !check_limits_count(r, nre) || !check_scattering_count(r, nsc, 1))
            return false;
        P.Job(1) = job, P.Npr_Patt(1) = npr, P.Nba(1) = nba, P.Nex(1) = nex, P.Nsc(1) = nsc, P.Nor(1) = nor;
        P.Iwg(1) = iwg, P.Ilo(1) = ilo, P.Res(1) = res, P.Ste(1) = ste, P.Uni(1) = uni, P.Cor(1) = cor;
        set_run_items(st, nph, dum, ias, nre, cry, opt, aut);
        // Uni 10 with Cry 0 is turned into Cry 1 after the items are stored. The test on ICRYG
        // below then sets INT_FLAG of pattern 1, and the writer prints the changed Cry.
        if (uni == 10 && cry == 0) C.ICRYG = 1;
        P.GEOM_FLAG(1) = to_l4(geometry_form(P, 1));
        // In the single form the weighting lines follow the header line directly. The loop at the
        // end of the method asks again for pattern 1, but this call has put back the first line of
        // another kind, so the second call stores nothing.
        if (iwg == 3 && !Read_Weighting_Lines(r, 1)) return false;
    } else {
        int nph = 0, dum = 0, ias = 0, nre = 0, cry = 0, opt = 0, aut = 0;
        if (!r.read("iiiiiii", {&nph, &dum, &ias, &nre, &cry, &opt, &aut})) return false;
        if (!check_phase_count(r, nph) || !check_limits_count(r, nre)) return false;
        set_run_items(st, nph, dum, ias, nre, cry, opt, aut);
        for (int n = 1; n <= C.Num_Patterns; ++n) {
            std::array<int, 14> v{};
            std::array<Tessera::Read_Target, 14> t;
            for (std::size_t k = 0; k < v.size(); ++k) t[k] = &v[k];
            if (!r.data_line("iiiiiiiiiiiiii") || !r.items(t)) return false;
            r.header_line[static_cast<std::size_t>(n)] = r.src.line_count();
            // The check names pattern n and stops the reading there; the patterns before it are
            // already stored by then.
            if (!check_scattering_count(r, v[4], n)) return false;
            P.Job(n) = v[0], P.Npr_Patt(n) = v[1], P.Nba(n) = v[2], P.Nex(n) = v[3], P.Nsc(n) = v[4];
            P.Nor(n) = v[5], P.Iwg(n) = v[6], P.Ilo(n) = v[7], P.Res(n) = v[8], P.Ste(n) = v[9];
            P.Uni(n) = v[10], P.Cor(n) = v[11], P.ANM(n) = v[12];
            // A non-zero Int sets the flag, and the writer gives it back as 1, so a value of 2 in
            // the file becomes 1.
            P.INT_FLAG(n) = to_l4(v[13] != 0);
            P.GEOM_FLAG(n) = to_l4(geometry_form(P, n));
        }
    }
    // This overrides the Int item just read for pattern 1 and leaves the other patterns as their
    // lines gave them. It must stay behind both branches, since the single form may still change
    // ICRYG.
    if (C.ICRYG >= 1) P.INT_FLAG(1) = L_True;
    if (C.ICRYG == 3) Alloc_Y_SimAnneal(st);
    // Second pass: the weighting lines of the multi-pattern form follow all the pattern lines.
    for (int n = 1; n <= C.Num_Patterns; ++n)
        if (P.Iwg(n) == 3 && !Read_Weighting_Lines(r, n)) return false;
    return true;
}

// The layout is chosen by the same test as in Read_Job_Header, so a file is written in the form in
// which it will be read. Items are printed in reading order under headings that begin with "!".
void Write_Job_Header(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    const int opt = C.OPT_FLAG ? 1 : 0;
    const int aut = aut_written(st) ? 1 : 0;
    // The sign of Nba is kept apart in Nba_Sign. Taking the absolute value first makes the result
    // negative whatever sign Nba itself has: 5 and -5 both give -5 when Nba_Sign is below zero.
    auto nba = [&](int n) { return P.Nba_Sign(n) < 0 ? -std::abs(P.Nba(n)) : P.Nba(n); };
    if (C.Num_Patterns == 1 && C.SINGLE_FORM) {
        w.line("!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
        // Each field is four columns wide, which matches the heading words with their leading
        // blank or "!", so every number ends below its name.
        w.line(Pcr_Int_Fields({P.Job(1), P.Npr_Patt(1), C.NPHASE, nba(1), P.Nex(1), P.Nsc(1), P.Nor(1), C.IDUM,
                               P.Iwg(1), P.Ilo(1), C.IASG, P.Res(1), P.Ste(1), C.NRELL, C.ICRYG, P.Uni(1), P.Cor(1),
                               opt, aut},
                              4));
        if (P.Iwg(1) == 3) w.line(wght_line(st.Dyn.WGHT(1)));
        return;
    }
    // The NPATT and W_PAT lines are not taken by Read_Job_Header, which starts at the run line and
    // needs Num_Patterns to be set already.
    std::string l = Tessera::format("(A,I5)", {"NPATT  ", C.Num_Patterns}) + std::string(6, ' ');
    for (int n = 1; n <= C.Num_Patterns; ++n) l += Pcr_Field(P.Patt_Flag(n), "I2");
    w.line(Tessera::trim(l) + " <- Flags for patterns (1:refined, 0: excluded)");
    l = "W_PAT  ";
    for (int n = 1; n <= C.Num_Patterns; ++n) l += Pcr_Field(P.W_PAT(n), "F6.3");
    w.line(l);
    w.line("!Nph Dum Ias Nre Cry Opt Aut");
    w.line(Pcr_Int_Fields({C.NPHASE, C.IDUM, C.IASG, C.NRELL, C.ICRYG, opt, aut}, 4));
    w.line("!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int");
    for (int n = 1; n <= C.Num_Patterns; ++n)
        w.line(Pcr_Int_Fields({P.Job(n), P.Npr_Patt(n), nba(n), P.Nex(n), P.Nsc(n), P.Nor(n), P.Iwg(n), P.Ilo(n),
                               P.Res(n), P.Ste(n), P.Uni(n), P.Cor(n), P.ANM(n), P.INT_FLAG(n) ? 1 : 0},
                              4) +
               "  !-> Patt#:" + Tessera::fmt_I(n, 2));
    w.line("!");
    for (int n = 1; n <= C.Num_Patterns; ++n)
        if (P.Iwg(n) == 3) w.line(wght_line(st.Dyn.WGHT(n)));
}

} // namespace refine
