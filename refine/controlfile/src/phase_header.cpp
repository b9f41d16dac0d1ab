// The lines that open every phase block: the name, the COMMANDS block with its switches, content list
// and magnetic domains, the header lines, the contributions to the patterns, and the distance and
// bond-valence lines. The symmetry lines that follow are read before the reader returns.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fixed_text.hpp"
#include "math/number_scanning.hpp"
#include "math/text_basics.hpp"
#include "phase_lines.hpp"
#include "refine/controlfile/blocks.hpp"
#include "symmetry/moment_texts.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/symmetry_error.hpp"
#include "tables/element_lookups.hpp"

namespace refine {

using namespace phase_lines;
using Tessera::Read_Target;

namespace {

// Reads and writes the opening lines of a phase block, moving them between the text and the
// per-phase and per-pattern arrays of the engine state. Read_Phase_Header takes the name, the
// commands and the single- or multi-pattern header, then fills in defaults, checks them, and goes
// on to the distance and symmetry lines. The order matters, since later steps branch on items such
// as Jbt, More and Contrib that earlier ones stored. Write_Phase_Header puts out the same lines
// under the same conditions, so a change to one side needs its counterpart on the other. A failed
// read returns false and leaves what was already stored in place.
constexpr int Max_BV_Names = 16;
// Bounds both the MAGDOM lines collected in one set and the N_Domains item of the second header
// line.
constexpr int Max_Phase_Domains = 24;

// A prefix test, not a whole-word one: "ENDING" also matches the key "END". The line has to be
// upper case and left-adjusted already.
bool starts_with_word(std::string_view upper_adjusted_line, std::string_view key) {
    return upper_adjusted_line.substr(0, key.size()) == key;
}

std::string phase_tag(int p) { return " in phase " + std::to_string(p); }

// CONTENT pairs (species label of at most two characters, count) from column 8 of the left-adjusted
// command line;
// the list stops at the first pair that does not read.
void read_content(Engine_State& st, const std::string& line, int p) {
    auto& rec = st.Rec;
    // The content record is shared by the whole state rather than kept per phase, so each CONTENT
    // line replaces what an earlier one left.
    rec.CONTENT_SYMBOL.fill({});
    rec.CONTENT_COUNT.fill(0);
    rec.CONTENT_ELEMENT.fill({});
    const std::vector<std::string> words = blank_words(Tessera::substr(line, 8, 132));
    const int nw = static_cast<int>(words.size());
    int k = 0;
    // Words are taken two at a time, so a last label without a count is dropped: "O 4 Fe" stores
    // only O with 4.
    for (int i = 0; i + 1 < nw && k < 16; i += 2) {
        int count = 0;
        if (words[i].size() > 2 || !free_read(words[i + 1], {&count})) break;
        rec.CONTENT_SYMBOL[k] = words[i];
        rec.CONTENT_COUNT[k] = count;
        std::string sym;
        TSML_Element_Tables::Elem_Symbol_From_Label(words[i], sym);
        rec.CONTENT_ELEMENT[k] = sym;
        ++k;
    }
    // Counts the pairs up to the first zero, which also ends the list when it was typed: "O 4 Fe 0
    // Mn 2" gives N_CONTENT 1, although three pairs are stored.
    rec.N_CONTENT = 0;
    while (rec.N_CONTENT < Max_Content && rec.CONTENT_COUNT[rec.N_CONTENT] != 0) ++rec.N_CONTENT;
    st.Ph.CONTENT_FLAG(p) = L_True;
}

// A MAGDOM or MAGDOMT command line: one more domain of the phase's set.
bool read_magdom(Pcr_Reader& r, const std::string& adjusted, const std::string& upper, int p, int set_index) {
    auto& st = r.st;
    auto& sets = st.Rec.Magdom_Set;
    // set_index counts from 1. The vector is grown before the reference to the set is taken,
    // because a later resize could move the elements and leave that reference dangling.
    if (static_cast<int>(sets.size()) < set_index) sets.resize(static_cast<std::size_t>(set_index));
    auto& set = sets[static_cast<std::size_t>(set_index - 1)];
    st.Ph.MAGDOM_INDEX(p) = set_index;
    // Tested before the slot is indexed; the message counts the refused line too, so the 25th
    // domain is reported as 25 with maximum 24.
    if (set.N_Dom >= Max_Phase_Domains)
        return fail_at_line(r, " Too many magnetic domains (" + std::to_string(set.N_Dom + 1) + "), maximum " +
                                   std::to_string(Max_Phase_Domains) + phase_tag(p));
    auto& dom = set.Dom[static_cast<std::size_t>(set.N_Dom)];
    ++set.N_Dom;
    // TWIN anywhere on one domain line marks the whole set, and write_commands then puts the word
    // on each domain line it rebuilds.
    if (upper.find("TWIN") != std::string::npos) set.Twin = true;
    const std::size_t at = upper.find("MAGDOM");
    // The letter right after MAGDOM tells the two commands apart. For "MAGDOMT x,y,z" the operator
    // text starts 7 characters after the keyword's start, for "MAGDOM x,y,z" it starts after 6.
    const bool crys = at + 6 < upper.size() && upper[at + 6] == 'T';
    const std::size_t key = at + (crys ? 7 : 6);
    const std::size_t colon = upper.find(':', key);
    // The operator ends at the colon or, without one, at the end of the line, and is cut at 30
    // characters in either case.
    std::string op = adjusted.substr(key, std::min<std::size_t>(30, (colon == std::string::npos ? adjusted.size() : colon) - key));
    TSML_Symmetry::Rot3 rot{};
    int t = 0;
    // A MAGDOMT operator is read with its translation and leaves t at 0, so it does not make the
    // set chiral; a MAGDOM operator yields t instead and gets a zero translation.
    if (crys) {
        TSML_Symmetry::Vec3f tr{};
        TSML_Symmetry::Xyz_to_Op(op, 1, rot, tr);
        dom.Dom_Trans = tr;
        set.Crys_Op = true;
    } else {
        TSML_Symmetry::Xyz_to_Magnetic_Op(moment_letters(op), rot, t);
        dom.Dom_Trans = {0.f, 0.f, 0.f};
    }
    if (TSML_Symmetry::Err_Symmetry.Err_Flag)
        return symmetry_failure(r, adjusted);
    dom.Dom_Rot = rot;
    // The flag stays with the set: from this line on, its domain lines carry four numbers, both
    // populations before both codewords, as in "0.25 0.25 11 21", instead of one population and
    // one codeword.
    if (t > 0) set.Chiral = true;
    const std::string rest = colon == std::string::npos ? std::string() : adjusted.substr(colon + 1);
    const bool ok = set.Chiral ? free_read(rest, {&dom.Dom_Pop[0], &dom.Dom_Pop[1], &dom.Dom_Code[0], &dom.Dom_Code[1]})
                               : free_read(rest, {&dom.Dom_Pop[0], &dom.Dom_Code[0]});
    if (!ok) return fail_at_line(r, " Error reading population of magnetic domains. Phase: " + num(p, 3));
    return true;
}

// The COMMANDS block (absent: the line read is given back).
bool read_commands(Pcr_Reader& r, int p, std::vector<int>& command_line_numbers) {
    auto& st = r.st;
    auto& ph = st.Ph;
    const bool editor = st.Dims.Profile == Build_Profile::Editor;
    std::string l;
    if (!next_text_line(r, l, true))
        return r.fail({" Error reading the command lines of Phase: " + num(p, 3), line_note(r)});
    if (!starts_with_word(TSML_Text_Tools::Upper_Case(l), "COMMANDS")) {
        r.unread();
        return true;
    }
    // Takes the number after the highest set used by an earlier phase, so phases have to be read
    // in ascending order. With indices 1 and 0 for phases 1 and 2, phase 3 gets set 2.
    // MAGDOM_INDEX itself changes only if a MAGDOM line follows.
    int set_index = 1;
    for (int q = 1; q < p; ++q) set_index = std::max(set_index, ph.MAGDOM_INDEX(q) + 1);
    for (;;) {
        std::string raw;
        if (!r.text_line(raw))
            return r.fail({" End of file inside the COMMANDS block of Phase: " + num(p, 3), line_note(r)});
        // Drops the carriage return of a file with Windows line ends, so that it is not stored
        // with the command and written back.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string adjusted = Tessera::adjustl(raw);
        const std::string upper = TSML_Text_Tools::Upper_Case(adjusted);
        // The closing line is neither counted nor stored; write_commands adds its own "END
        // COMMANDS".
        if (starts_with_word(upper, "END")) break;
        if (ph.N_Commands(p) >= Max_Phase_Commands)
            return r.fail({" Too many command lines for Phase: " + num(p, 3) + " # limited to: " +
                               num(Max_Phase_Commands, 3),
                           line_note(r)});
        // Counts on from the value already there, so N_Commands has to be 0 when the block of a
        // phase begins.
        const int k = ++ph.N_Commands(p);
        ph.Phase_Commands(k, p) = raw;
        // Kept in step with the stored commands: entry k - 1 is the file line of command k, which
        // lets hkl_file_names point at the right line after reading has moved on.
        command_line_numbers.push_back(r.src.line_count());

        // This test and the NN_GRID one do not end the handling of the line, so further keywords
        // on it are still looked for.
        if (upper.find("CONTENT") != std::string::npos) read_content(st, adjusted, p);
        if (auto g = upper.find("NN_GRID"); g != std::string::npos) {
            if (!free_read(std::string_view(upper).substr(g + 7),
                           {&ph.NN_GRID(1, p), &ph.NN_GRID(2, p), &ph.NN_GRID(3, p)}))
                return fail_at_line(r, " Error reading the grid for density map in phase number: " + num(p, 3));
        }
        // The three keywords share a length of 7, hence the fixed offset of the number behind
        // them; their position in the table gives axis 1, 2 or 3. The first match wins, and such a
        // line is not searched for the magnetic keywords below.
        static constexpr const char* layers[] = {"LAYER_A", "LAYER_B", "LAYER_C"};
        bool layer = false;
        for (int a = 0; a < 3 && !layer; ++a)
            if (auto g = upper.find(layers[a]); g != std::string::npos) {
                layer = true;
                ph.LAYER_AXIS(p) = a + 1;
                if (!free_read(std::string_view(upper).substr(g + 7), {&ph.LAYER_ORDER(p)}))
                    return fail_at_line(r, " Error reading the order of the supercell in layered structure. Phase: " +
                                               num(p, 3));
                ph.Layer_Supercell(p) = 1;
            }
        if (layer) continue;
        // At most one branch of this chain acts on a line, the earliest that matches. In the
        // editor a MAG_ONLY line sets no flag but is kept as command text, so it is still written
        // back.
        if (upper.find("MAG_MERGE") != std::string::npos) ph.MAG_MERGE(p) = L_True;
        else if (upper.find("EFF_MOMENT") != std::string::npos) ph.Eff_Moment(p) = L_True;
        else if (upper.find("SAVE_MAG_STRF") != std::string::npos) ph.SAVE_MAG_STRF(p) = L_True;
        else if (!editor && upper.find("MAG_ONLY") != std::string::npos) ph.MAG_ONLY(p) = L_True;
        else if (upper.find("MAGDOM") != std::string::npos) {
            if (!read_magdom(r, adjusted, upper, p, set_index)) return false;
        }
    }
    return true;
}

// Refuses a phase with Jbt 2 or -2 and Irf 0 in a pattern whose Job is above 1. The header callers
// run it after Irf has been read and before pattern_defaults can change it; single only drops the
// pattern number from the message.
bool intensity_check(Pcr_Reader& r, int p, int n, bool single) {
    auto& st = r.st;
    if (std::abs(st.Ph.Jbt(p)) == 2 && st.PP.Irf(p, n) == 0 && st.Pat.Job(n) > 1) {
        std::string first = "  ERROR: You are trying to perform a calculation of intensities without atoms for phase " +
                            num(p, 2);
        if (!single) first += " and pattern #" + num(n, 2);
        return r.fail({first,
                       "  Introduce atoms or, if you have experimental data, just do a Profile Matching refinement!!! ",
                       line_note(r)});
    }
    return true;
}

// Counts of the header lines checked before anything is sized from them.
bool check_header_counts(Pcr_Reader& r, int p) {
    auto& st = r.st;
    auto& ph = st.Ph;
    const auto& d = st.Dims;
    const std::string where = phase_tag(p);
    // The room left is NATS less the offset of this phase: with NATS 100 and an offset of 60, up
    // to 40 atoms pass.
    const long long total = Atom_Offset(ph, p);
    if (!check_count(r, "atoms", ph.Nat(p), 0, d.NATS - total, where)) return false;
    if (!check_count(r, "distance restraints", ph.Dis(p), 0, d.NCONST, where)) return false;
    if (!check_count(r, "angle restraints", ph.Ang(p), 0, d.NCONST, where)) return false;
    if (!check_count(r, "moment restraints", ph.Mom(p), 0, d.NCONST, where)) return false;
    if (!check_count(r, "further parameters", ph.Furth(p), 0, d.MPAR - 97, where)) return false;
    // Widened before the absolute value is taken, since the most negative int has no positive
    // counterpart. A negative count is held to half the limit: with N_EQ 24, 13 passes and -13 is
    // refused.
    const long long nvk = ph.Nvk(p);
    if (!check_count(r, "propagation vectors", std::llabs(nvk), 0, nvk < 0 ? d.N_EQ / 2 : d.N_EQ, where)) return false;
    return true;
}

// Mom arrives only with the second header line, after check_header_counts has looked at the older
// value, so it is checked again here. DOMAINS_FLAG is raised for the whole state and is not
// lowered by a phase without domains.
bool read_second_counts(Pcr_Reader& r, int p) {
    auto& ph = r.st.Ph;
    if (!check_count(r, "moment restraints", ph.Mom(p), 0, r.st.Dims.NCONST, phase_tag(p))) return false;
    if (!check_count(r, "magnetic domains", ph.N_Domains(p), 0, Max_Phase_Domains, phase_tag(p))) return false;
    if (ph.N_Domains(p) != 0) r.st.Rec.DOMAINS_FLAG = true;
    return true;
}

// The third item is the count of angle restraints in both builds, as the writer puts it there: read as
// moment restraints in the editor, the angle lines of a file it saved were read as moment lines.
bool read_header_single(Pcr_Reader& r, int p) {
    auto& st = r.st;
    auto& ph = st.Ph;
    auto& pp = st.PP;
    if (!r.read("iiifffiiiiifiii", {&ph.Nat(p), &ph.Dis(p), &ph.Ang(p), &pp.Pref_Dir(p, 1, 1, 1),
                                    &pp.Pref_Dir(p, 2, 1, 1), &pp.Pref_Dir(p, 3, 1, 1), &ph.Jbt(p), &pp.Irf(p, 1),
                                    &ph.Isy(p), &ph.Str(p), &ph.Furth(p), &ph.ATZ(p), &ph.Nvk(p), &pp.Npr(p, 1),
                                    &ph.More(p)}))
        return false;
    if (!check_header_counts(r, p)) return false;
    // Set at once, because the second line that also carries Jtyp is absent when More is 0.
    pp.Jtyp(p, 1) = st.Pat.Job(1);
    if (!intensity_check(r, p, 1, true)) return false;
    if (ph.More(p) != 0) {
        if (!r.read("iiiiiiffffiiii", {&ph.Jvi(p), &ph.Jdi(p), &ph.Hel(p), &ph.Sol(p), &ph.Mom(p), &ph.Ter(p),
                                       &pp.Brind(p, 1), &pp.Rmua(p, 1), &pp.Rmub(p, 1), &pp.Rmuc(p, 1), &pp.Jtyp(p, 1),
                                       &pp.Nsp_Ref(p, 1), &pp.Ph_Shift(p, 1), &ph.N_Domains(p)}))
            return false;
        if (!read_second_counts(r, p)) return false;
        if (!check_count(r, "special reflections", pp.Nsp_Ref(p, 1), 0, st.Dims.MPAR, phase_tag(p))) return false;
        // The Jtyp typed on the line is read to keep the items behind it in place, then replaced
        // by the job of the pattern.
        pp.Jtyp(p, 1) = st.Pat.Job(1);
    }
    // This form has no line of contributions, so the phase is marked as belonging to its one
    // pattern.
    pp.Contrib(p, 1) = 1;
    return true;
}

// Reads the items common to all patterns first, then the contributions, then two lines for each
// pattern the phase contributes to. The pattern lines depend on Contrib, so the contributions have
// to be stored before the loop.
bool read_header_multi(Pcr_Reader& r, int p) {
    auto& st = r.st;
    auto& ph = st.Ph;
    auto& pp = st.PP;
    if (!r.read("iiiiiiifii", {&ph.Nat(p), &ph.Dis(p), &ph.Ang(p), &ph.Jbt(p), &ph.Isy(p),
                               &ph.Str(p), &ph.Furth(p), &ph.ATZ(p), &ph.Nvk(p), &ph.More(p)}))
        return false;
    if (!check_header_counts(r, p)) return false;
    if (ph.More(p) != 0) {
        if (!r.read("iiiiiii", {&ph.Jvi(p), &ph.Jdi(p), &ph.Hel(p), &ph.Sol(p), &ph.Mom(p), &ph.Ter(p),
                                &ph.N_Domains(p)}))
            return false;
        if (!read_second_counts(r, p)) return false;
    }
    const int np = st.Ctl.Num_Patterns;
    // The template allows up to 82 integers, while the number of targets, one per pattern, decides
    // how many are taken from the line.
    if (!r.data_line(std::string(82, 'i'))) return false;
    std::vector<Read_Target> targets;
    for (int n = 1; n <= np; ++n) targets.emplace_back(&pp.Contrib(p, n));
    if (!r.items(targets)) return false;
    for (int n = 1; n <= np; ++n) {
        // A pattern without a contribution has no lines of its own in the file; reading any here
        // would take those of the next pattern.
        if (pp.Contrib(p, n) == 0) continue;
        if (!r.read("iiiii", {&pp.Irf(p, n), &pp.Npr(p, n), &pp.Jtyp(p, n), &pp.Nsp_Ref(p, n), &pp.Ph_Shift(p, n)}))
            return false;
        if (!check_count(r, "special reflections", pp.Nsp_Ref(p, n), 0, st.Dims.MPAR,
                         phase_tag(p) + " of pattern " + std::to_string(n)))
            return false;
        if (!intensity_check(r, p, n, false)) return false;
        pp.Jtyp(p, n) = st.Pat.Job(n);
        if (!r.read("fffffff", {&pp.Pref_Dir(p, 1, 1, n), &pp.Pref_Dir(p, 2, 1, n), &pp.Pref_Dir(p, 3, 1, n),
                                &pp.Brind(p, n), &pp.Rmua(p, n), &pp.Rmub(p, n), &pp.Rmuc(p, n)}))
            return false;
    }
    return true;
}

// A symmetry-mode phase keeps its atom coordinates fixed through its name line.
void fix_mode_coordinates(Phase_Store& ph, int p) {
    // "VARY xyz" is blanked first so that the length below does not count it at the end of the
    // name. "FIX xyz" then goes to index 31 for a text of up to 30 characters, or one blank behind
    // a longer one: length 12 gives index 31, length 40 gives 41. It is left out where its seven
    // characters do not fit.
    std::string name = ph.Phase_Name(p).str();
    if (auto v = name.find("VARY xyz"); v != std::string::npos) name.replace(v, 8, 8, ' ');
    if (name.find("FIX xyz") == std::string::npos) {
        const int n = Tessera::len_trim(name);
        const std::size_t at = n <= 30 ? 31 : static_cast<std::size_t>(n + 1);
        if (at + 7 <= name.size()) name.replace(at, 7, "FIX xyz");
    }
    ph.Phase_Name(p) = name;
}

// Replaces items left at zero and settles Irf for every pattern, contributing or not. It needs the
// complete header, and it has to run before check_pattern_kinds, which would otherwise judge an
// Npr still at 0.
void pattern_defaults(Engine_State& st, int p) {
    auto& ph = st.Ph;
    auto& pp = st.PP;
    const int cry = st.Ctl.ICRYG;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        // A reference, so the changes below go straight into the store and the later tests in this
        // pass see the settled value.
        int& irf = pp.Irf(p, n);
        if (st.Pat.INT_FLAG(n)) irf = 4;
        if (std::abs(irf) == 4) {
            st.Rec.INT_CALC_FLAG = true;
            if (std::abs(ph.Jbt(p)) == 1 && irf == -4) irf = 4;
        } else {
            if (cry == 4) st.Rec.INT_CALC_FLAG = true;
            if (cry != 0 && cry != 4) irf = 4;
        }
        // Guards against a direction of zero length: when the three absolute components add up to
        // less than 0.01 the third becomes 1, so 0 0 0 turns into 0 0 1.
        if (std::fabs(pp.Pref_Dir(p, 1, 1, n)) + std::fabs(pp.Pref_Dir(p, 2, 1, n)) + std::fabs(pp.Pref_Dir(p, 3, 1, n)) <
            0.01f)
            pp.Pref_Dir(p, 3, 1, n) = 1.0f;
        if (ph.Sol(p) == 1 && irf == 1) st.Pat.Fou(n) = 0;
        if (std::abs(irf) == 4 || cry == 4) {
            // Sol belongs to the phase, not to the pattern: once cleared here, the Sol test above
            // no longer holds for the patterns that follow.
            ph.Sol(p) = 0;
            if (std::abs(irf) == 4 && pp.Rmua(p, n) < 1.0e-5f) pp.Rmua(p, n) = 1.0f;
        }
        // Zero and negative values alike become 1.
        if (pp.Brind(p, n) < 1.0e-15f) pp.Brind(p, n) = 1.0f;
        if (pp.Npr(p, n) == 0) pp.Npr(p, n) = st.Pat.Npr_Patt(n);
        if (pp.Jtyp(p, n) == 0 && ph.More(p) == 0) pp.Jtyp(p, n) = st.Pat.Job(n);
    }
}

// A profile function or phase kind that the kind of a pattern the phase contributes to has no
// calculation for: time of flight takes profiles 7, 9, 10 and 13 and no modulated supercell,
// energy-dispersive patterns the non-magnetic kinds and the profiles whose items they provide.
bool check_pattern_kinds(Pcr_Reader& r, int p) {
    const Engine_State& st = r.st;
    const int jbt = st.Ph.Jbt(p);
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        // Patterns flagged by INT_FLAG and those with Irf 4 or -4 are passed over, as are those
        // the phase does not contribute to.
        if (st.PP.Contrib(p, n) == 0 || st.Pat.INT_FLAG(n) || std::abs(st.PP.Irf(p, n)) == 4) continue;
        const int npr = st.PP.Npr(p, n), uni = st.Pat.Uni(n);
        const char* kind = nullptr;
        std::string item;
        if (uni == 1) {
            kind = "time-of-flight";
            // The profile is tested before the phase kind, so a phase wrong in both is reported
            // for its profile. For example, Npr 5 is refused here, while Npr 9 goes on to the Jbt
            // test.
            if (npr != 7 && npr != 9 && npr != 10 && npr != 13) item = "profile function Npr = " + std::to_string(npr);
            else if (std::abs(jbt) == 15) item = "phase kind Jbt = " + std::to_string(jbt);
        } else if (uni == 2) {
            kind = "energy-dispersive";
            if (npr == 4 || npr == 6 || (npr >= 8 && npr <= 13) || npr < 0)
                item = "profile function Npr = " + std::to_string(npr);
            else if (!(jbt == 0 || std::abs(jbt) == 2 || std::abs(jbt) == 3 || jbt == 4))
                item = "phase kind Jbt = " + std::to_string(jbt);
        }
        if (!item.empty())
            return r.fail({" => The " + item + " of phase " + std::to_string(p) + " is not calculated for the " + kind +
                               " pattern " + std::to_string(n),
                           line_note(r)});
    }
    return true;
}

// A count of 0 means that the file has no such line, so nothing is read. The names pass through
// temporary strings and are then stored as four-character texts; the caller has already limited
// count to the 16 fields of the template.
bool read_names_line(Pcr_Reader& r, int count, Array<Tessera::FixedText<4>, 2>& names, int p) {
    if (count == 0) return true;
    if (!r.data_line("4444444444444444")) return false;
    std::vector<std::string> words(static_cast<std::size_t>(count));
    std::vector<Read_Target> targets;
    for (auto& w : words) targets.emplace_back(&w);
    if (!r.items(targets)) return false;
    for (int k = 1; k <= count; ++k) names(k, p) = words[static_cast<std::size_t>(k - 1)];
    return true;
}

bool read_distance_lines(Pcr_Reader& r, int p) {
    auto& ph = r.st.Ph;
    std::string key;
    if (!r.read("ff3", {&ph.Max_dst_Dist(p), &ph.Max_dst_Ang(p), &key})) return false;
    ph.BV_Calc(p) = TSML_Text_Tools::Upper_Case(key);
    // The key was put in upper case, so "bvs" counts as well. With any other key the block ends at
    // this line, and the counts and names are not looked for.
    if (!(ph.BV_Calc(p) == "BVS")) return true;
    if (!r.read("iif", {&ph.N_cations(p), &ph.N_anions(p), &ph.BV_Tolerance(p)})) return false;
    // Both the template of the name lines and the size of the name arrays limit the counts, so the
    // smaller one is used.
    const int limit = std::min(Max_BV_Names, ph.Cation_Names.extent(1));
    if (!check_count(r, "cations", ph.N_cations(p), 0, limit, phase_tag(p))) return false;
    if (!check_count(r, "anions", ph.N_anions(p), 0, limit, phase_tag(p))) return false;
    return read_names_line(r, ph.N_cations(p), ph.Cation_Names, p) &&
           read_names_line(r, ph.N_anions(p), ph.Anion_Names, p);
}

// Intensity files of a profile-matching phase with variable scale, from its HKL_FILE commands.
bool hkl_file_names(Pcr_Reader& r, int p, const std::vector<int>& line_numbers) {
    auto& ph = r.st.Ph;
    for (int k = 1; k <= ph.N_Commands(p); ++k) {
        const std::string& raw = ph.Phase_Commands(k, p).str();
        const std::string adjusted = Tessera::adjustl(raw);
        if (!starts_with_word(TSML_Text_Tools::Upper_Case(adjusted), "HKL_FILE")) continue;
        // The pattern number is optional: "HKL_FILE 2 data.hkl" names data.hkl for pattern 2, and
        // without a readable number the file goes to pattern 1. The name is the last
        // blank-separated word of the line.
        int n = 1;
        if (!free_read(Tessera::substr(adjusted, 9, 132), {&n})) n = 1;
        if (n < 1 || n > r.st.Ctl.Num_Patterns)
            return r.fail({" Invalid pattern number (" + std::to_string(n) + ") of HKL_FILE" + phase_tag(p),
                           " => Please check your input file at line: " +
                               std::to_string(line_numbers[static_cast<std::size_t>(k - 1)])});
        const std::vector<std::string> words = blank_words(raw);
        ph.Set_Hkl_File_Name(p, n, words.empty() ? std::string_view() : std::string_view(words.back()));
    }
    return true;
}

} // namespace

// Returns the atom count in nat for the caller. On false the reader already holds the message, and
// nat may be untouched because it is assigned only after the header has been read.
bool Read_Phase_Header(Pcr_Reader& r, int p, int& nat) {
    auto& st = r.st;
    auto& ph = st.Ph;
    const bool editor = st.Dims.Profile == Build_Profile::Editor;

    if (!Block_Follows_Its_Heading(r, "Data for PHASE number:", p, "the block of phase " + std::to_string(p)))
        return false;
    std::string name;
    for (;;) {
        if (!r.text_line(name))
            return r.fail({" Error reading the phase name in PCR file. Phase: " + num(p, 3), line_note(r)});
        if (!name.empty() && name.back() == '\r') name.pop_back();
        // Lines starting with an exclamation mark are skipped as comments, but an empty line is
        // accepted as an empty name.
        if (name.empty() || name[0] != '!') break;
    }
    ph.Phase_Name(p) = name;
    if (!editor && upper_adjusted(name).find("MAG_ONLY") != std::string::npos) ph.MAG_ONLY(p) = L_True;

    std::vector<int> command_lines;
    if (!read_commands(r, p, command_lines)) return false;

    // Write_Phase_Header makes the same test to choose its layout; if the two differed, a saved
    // file would be read with the wrong items.
    if (st.Ctl.Num_Patterns == 1 && st.Ctl.SINGLE_FORM) {
        if (!read_header_single(r, p)) return false;
    } else if (!read_header_multi(r, p)) {
        return false;
    }

    // A copy of the value as read. The step for Isy -2 below may turn Jbt from -1 to 1, which is
    // why the code after it goes back to the store.
    const int jbt = ph.Jbt(p);
    // Both builds take the magnetic group lines of a Jbt -6 phase: without them the editor stopped at
    // the "Transform to standard" line of files the console program reads.
    ph.SHUB_INPUT(p) = to_l4((std::abs(jbt) == 10 && ph.Isy(p) == 2) || jbt == -6);
    if (std::abs(jbt) == 6) fix_mode_coordinates(ph, p);
    if (ph.Isy(p) == -2 && jbt == -1) ph.Jbt(p) = 1;

    // Waits until here because the commands come before the header in the file, and Jbt is known
    // only once the header has been read.
    if (std::abs(ph.Jbt(p)) == 3 && !hkl_file_names(r, p, command_lines)) return false;
    nat = ph.Nat(p);
    pattern_defaults(st, p);
    if (!check_pattern_kinds(r, p)) return false;
    if (ph.Dis(p) != 0 || ph.Mom(p) != 0 || ph.Ang(p) != 0) st.Rec.RESTRAINTS_FLAG = true;
    // The sign moves into Nvk_Minus and the count is kept positive, so -2 becomes 2 with "Y".
    // written_nvk uses the flag to restore the sign.
    if (ph.Nvk(p) < 0) {
        ph.Nvk(p) = -ph.Nvk(p);
        ph.Nvk_Minus(p) = "Y";
    } else {
        ph.Nvk_Minus(p) = "N";
    }
    if (ph.More(p) != 0 && (ph.Jdi(p) == 3 || ph.Jdi(p) == 4) && !read_distance_lines(r, p)) return false;

    if (!Read_Phase_Symmetry(r, p)) return false;
    // The cell ties of the profile blocks follow the rotations of the group the symmetry lines built
    // while this class is the group's (a magnetic group read from its own lines names no class: nothing
    // is tied).
    ph.LAUE_CLASS(p) = TSML_Symmetry::Laue_Number_From_Symbol(ph.Phase_SpaceGroup(p).Laue_Class.str());
    // These settings belong to the whole run: one phase with Jbt 2 or -2 is enough to set them,
    // and an IDUM that is not 0 is kept.
    if (std::abs(ph.Jbt(p)) == 2) {
        st.Ctl.IASG = 1;
        if (st.Ctl.IDUM == 0) st.Ctl.IDUM = 1;
    }
    return true;
}

namespace {

// The stored command lines, MAGDOM lines carrying the current populations and codewords.
void write_commands(Pcr_Writer& w, int p) {
    const auto& st = w.st;
    const auto& ph = st.Ph;
    if (ph.N_Commands(p) < 1) return;
    w.line("COMMANDS");
    // Stays null when the phase has no set of its own, and its command lines are then written as
    // stored.
    const Magdom_Set_Type* set = nullptr;
    if (ph.MAGDOM_INDEX(p) > 0 && ph.MAGDOM_INDEX(p) <= static_cast<int>(st.Rec.Magdom_Set.size()))
        set = &st.Rec.Magdom_Set[static_cast<std::size_t>(ph.MAGDOM_INDEX(p) - 1)];
    // Counts the rebuilt MAGDOM lines. read_magdom appended the domains in line order, so the d-th
    // such line belongs to domain d.
    int d = 0;
    for (int k = 1; k <= ph.N_Commands(p); ++k) {
        const std::string& raw = ph.Phase_Commands(k, p).str();
        const std::string upper = TSML_Text_Tools::Upper_Case(raw);
        const auto colon = raw.find(':');
        if (set && upper.find("MAGDOM") != std::string::npos && colon != std::string::npos && d < set->N_Dom) {
            // A copy, so zeroing the last codeword changes the written line and not the state.
            Magdom_Domain dom = set->Dom[static_cast<std::size_t>(d)];
            // The last population follows from the others: its codeword is written 0.
            if (d == set->N_Dom - 1) dom.Dom_Code[set->Chiral ? 1 : 0] = 0.0f;
            const std::string twin = set->Twin ? "TWIN" : "    ";
            // Everything up to the colon is kept and the rest is made anew. A chiral domain with
            // populations 0.6 and 0.4 and codewords 11 and 21 gives 0.60000, 0.40000, 11.00 and
            // 21.00, in the order read_magdom expects.
            std::string tail =
                set->Chiral ? Tessera::format("(2F10.5,2F8.2,4X,A)", {dom.Dom_Pop[0], dom.Dom_Pop[1], dom.Dom_Code[0],
                                                                     dom.Dom_Code[1], twin})
                            : Tessera::format("(F10.5,F8.2,4X,A)", {dom.Dom_Pop[0], dom.Dom_Code[0], twin});
            w.line(Tessera::trim(raw.substr(0, colon + 1) + tail));
            ++d;
            continue;
        }
        w.line(Tessera::trim(raw));
    }
    w.line("END COMMANDS");
}

// Undoes the split into count and flag: a stored 4 with "Y" is written as -2, and without the flag
// as 4.
int written_nvk(const Phase_Store& ph, int p) {
    return ph.Nvk_Minus(p) == "Y" ? -(ph.Nvk(p) / 2) : ph.Nvk(p);
}

void write_distance_lines(Pcr_Writer& w, int p) {
    const auto& ph = w.st.Ph;
    w.line("! Max_dst(dist) (angles)  Bond-Valence Calc.");
    w.line(pcr_fields({{ph.Max_dst_Dist(p), "F12.4"}, {ph.Max_dst_Ang(p), "F12.4"}}) + std::string(8, ' ') +
           ph.BV_Calc(p).str());
    // Stops where read_distance_lines stops, so that no counts follow a key other than BVS.
    if (!(ph.BV_Calc(p) == "BVS")) return;
    w.line("!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions");
    w.line(Pcr_Field(ph.N_cations(p), "I8", true) + "    " + Pcr_Field(ph.N_anions(p), "I8") + "            " +
           Pcr_Field(ph.BV_Tolerance(p), "F8.2"));
    // Cations come before anions, as they are read. The address of the array tells which count
    // applies, and a count of 0 writes no line because the reader expects none.
    for (const auto* names : {&ph.Cation_Names, &ph.Anion_Names}) {
        const int n = names == &ph.Cation_Names ? ph.N_cations(p) : ph.N_anions(p);
        if (n == 0) continue;
        std::vector<Tessera::Format_Value> v;
        for (int k = 1; k <= n; ++k) v.emplace_back((*names)(k, p).trimmed());
        write_values(w, "(16(A,1X))", v);
    }
    w.line("!");
}

} // namespace

void Write_Phase_Header(Pcr_Writer& w, int p) {
    const auto& st = w.st;
    const auto& ph = st.Ph;
    const auto& pp = st.PP;
    const std::string rule = "!" + std::string(79, '-');
    w.line(rule);
    // Writes one heading for each active pattern the phase contributes to, with its current
    // R_Bragg; the text carries the "Data for PHASE number:" wording that Read_Phase_Header passes
    // to its heading check.
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (st.Pat.Patt_Flag(n) != 0 && pp.Contrib(p, n) != 0)
            w.line("(A,I3,A,I3,A,F8.2)", {"!  Data for PHASE number: ", p, "  ==> Current R_Bragg for Pattern#", n,
                                          ": ", pp.R_Bragg(p, n)});
    w.line(rule);
    w.line(ph.Phase_Name(p).trimmed());
    w.line("!");
    write_commands(w, p);

    if (st.Ctl.Num_Patterns == 1 && st.Ctl.SINGLE_FORM) {
        w.line("!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More");
        // The items keep the order of the template in read_header_single. Nvk goes through
        // written_nvk, since the stored count has lost its sign.
        w.line(pcr_fields({{ph.Nat(p), "I4"}, {ph.Dis(p), "I4"}, {ph.Ang(p), "I4"}, {pp.Pref_Dir(p, 1, 1, 1), "F4.1"},
                           {pp.Pref_Dir(p, 2, 1, 1), "F4.1"}, {pp.Pref_Dir(p, 3, 1, 1), "F4.1"}, {ph.Jbt(p), "I4"},
                           {pp.Irf(p, 1), "I4"}, {ph.Isy(p), "I4"}, {ph.Str(p), "I4"}, {ph.Furth(p), "I4"},
                           {ph.ATZ(p), "F15.3"}, {written_nvk(ph, p), "I4"}, {pp.Npr(p, 1), "I4"}, {ph.More(p), "I4"}}));
        w.line("!");
        if (ph.More(p) != 0) {
            w.line("!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains");
            w.line(pcr_fields({{ph.Jvi(p), "I4"}, {ph.Jdi(p), "I4"}, {ph.Hel(p), "I4"}, {ph.Sol(p), "I4"},
                               {ph.Mom(p), "I4"}, {ph.Ter(p), "I4"}, {pp.Brind(p, 1), "F8.4"}, {pp.Rmua(p, 1), "F8.4"},
                               {pp.Rmub(p, 1), "F8.4"}, {pp.Rmuc(p, 1), "F8.4"}, {pp.Jtyp(p, 1), "I5"},
                               {pp.Nsp_Ref(p, 1), "I7"}, {pp.Ph_Shift(p, 1), "I7"}, {ph.N_Domains(p), "I7"}}));
            w.line("!");
        }
    } else {
        w.line("!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More");
        w.line(pcr_fields({{ph.Nat(p), "I4"}, {ph.Dis(p), "I4"}, {ph.Ang(p), "I4"}, {ph.Jbt(p), "I4"},
                           {ph.Isy(p), "I4"}, {ph.Str(p), "I4"}, {ph.Furth(p), "I4"}, {ph.ATZ(p), "F16.4"},
                           {written_nvk(ph, p), "I4"}, {ph.More(p), "I4"}}));
        if (ph.More(p) != 0) {
            w.line("!Jvi Jdi Hel Sol Mom Ter  N_Domains");
            w.line(Pcr_Int_Fields({ph.Jvi(p), ph.Jdi(p), ph.Hel(p), ph.Sol(p), ph.Mom(p), ph.Ter(p)}, 4) +
                   Pcr_Field(ph.N_Domains(p), "I7"));
        }
        const int np = st.Ctl.Num_Patterns;
        w.line("(A,I3,A)", {"!Contributions (0/1) of this phase to the", np, " patterns"});
        std::vector<Pcr_Item> c;
        for (int n = 1; n <= np; ++n) c.push_back({pp.Contrib(p, n), "I2"});
        w.line(pcr_fields(c));
        for (int n = 1; n <= np; ++n) {
            // Skips the same patterns as read_header_multi, so the line pairs stay matched to the
            // contributions written above.
            if (pp.Contrib(p, n) == 0) continue;
            // A run has written the reflection list of a profile-matching phase; the editor has not.
            const bool run = st.Dims.Profile != Build_Profile::Editor;
            // With Jbt 2 or -2 outside the editor, an Irf of 0 is thus written as 2; the stored
            // value is not changed.
            const int irf = run && std::abs(ph.Jbt(p)) == 2 ? 2 : pp.Irf(p, n);
            w.line("(A,I3)", {"!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#", n});
            w.line(pcr_fields({{irf, "I4"}, {pp.Npr(p, n), "I4"}, {pp.Jtyp(p, n), "I5"}, {pp.Nsp_Ref(p, n), "I7"},
                               {pp.Ph_Shift(p, n), "I7"}}));
            w.line("(A,I3)", {"! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#", n});
            w.line(pcr_fields({{pp.Pref_Dir(p, 1, 1, n), "F7.3"}, {pp.Pref_Dir(p, 2, 1, n), "F7.3"},
                               {pp.Pref_Dir(p, 3, 1, n), "F7.3"}, {pp.Brind(p, n), "F7.3"}, {pp.Rmua(p, n), "F7.3"},
                               {pp.Rmub(p, n), "F7.3"}, {pp.Rmuc(p, n), "F7.3"}}));
        }
        w.line("!");
    }
    // The same condition as in the reader, which looks for these lines only with More set and Jdi
    // 3 or 4.
    if (ph.More(p) != 0 && (ph.Jdi(p) == 3 || ph.Jdi(p) == 4)) write_distance_lines(w, p);
}

} // namespace refine
