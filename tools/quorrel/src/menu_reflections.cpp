// The reflections menu: the reciprocal asymmetric unit, reflections moved into it, equivalents with
// their phases, systematic absences, multiplicities and a file of unique reflections of a cell.
#include <sstream>
#include <iostream>
#include <vector>

#include "cell/cell_listing.hpp"
#include "cell/crystal_cell.hpp"
#include "console_dialogue.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "quorrel.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_records.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reciprocal_asu.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace Quorrel {

using namespace TSML_Symmetry;
using namespace TSML_Hkl_Tools;
using Tessera::fmt_F;
using Tessera::fmt_I;
using TSML_Console::Clear_Screen;
using TSML_Console::Prompt_And_Wait;

namespace {

// Each index takes a field of four, so indices that fit give a fixed twelve columns, which line up
// under the "h k l" heading of the file of unique reflections.
std::string Hkl_Text(const Hkl3& h) { return fmt_I(h[0], 4) + fmt_I(h[1], 4) + fmt_I(h[2], 4); }

void Title_Screen(const char* title, const char* underline, bool wide_banner = false) {
    Clear_Screen();
    std::cout << " \n"
              << (wide_banner ? "         GENERAL CRYSTALLOGRAPHY CALCULATOR \n" : "     GENERAL CRYSTALLOGRAPHY CALCULATOR \n")
              << " \n"
              << title << '\n'
              << underline << "\n \n \n";
}

// Asks for the group until one is accepted; false at a blank answer.
bool Ask_Group(const char* title, const char* underline, const char* prompt, SpaceGroup_Type& group, bool& have) {
    // have belongs to the caller and outlives the call: once it is true the function returns true
    // without asking, so a dialogue can call this on each round and the group is still entered
    // once.
    while (!have) {
        if (!Read_Space_Group(prompt, group)) return false;
        // A true return from Read_Space_Group means that something was answered, not that it names
        // a group. The shared Err_Symmetry tells whether it was accepted, and have stays false
        // until it was.
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            Title_Screen(title, underline);
            continue;
        }
        have = true;
    }
    return true;
}

void Group_Line(const SpaceGroup_Type& group) { std::cout << " \n  Space Group: " << group.HM_Symbol.trimmed() << '\n'; }

// A free-format answer of n integers and m reals on one line; asked again, saying what was expected,
// after an answer that is not those numbers.
void Ask_Numbers(const std::string& prompt, int n, int m, std::vector<int>& ints, std::vector<float>& reals) {
    // This returns only after a successful read, and the callers rely on that: they index
    // ints[0..n-1] and reals[0..m-1] without checking the sizes.
    for (;;) {
        TSML_Console::Write_Prompt(prompt);
        if (TSML_Console::Read_Free_Numbers(n, m, ints, reals)) return;
        std::cout << TSML_Console::Expected_Numbers(n, m) << '\n';
    }
}

// A reflection and its phase in degrees; the Friedel mate's phase is formed from it as 360 minus
// the phase.
struct Entry {
    Hkl3 h;
    float phase;
};

// The most reflections one file can list. It also sets the size of the working list and appears in
// the message about a cut list.
constexpr int Max_Listed = 10000;
constexpr int Max_Index_Listed = 400;

// The unique reflections of s1..s2 sorted by s, at most Max_Listed of them. When the range holds more,
// the upper limit is lowered until the list is every reflection of s1..top; returns top, the largest s
// listed then.
float Capped_Unique_List(const TSML_Crystal_Metrics::Cell_Type& cell, const SpaceGroup_Type& group, float s1, float s2,
                         std::vector<Hkl_Type>& list, int& n) {
    // The two limits may be given in either order; from here on only lo and hi are used.
    const float lo = std::min(s1, s2);
    const float hi = std::max(s1, s2);
    // One element more than the cap, because fits recognises an overfull range by n coming out
    // above Max_Listed. The list therefore keeps this size however few reflections are found, and
    // n alone tells how many entries count.
    list.assign(Max_Listed + 1, Hkl_Type{});
    // Each call regenerates list and n for lo..top, replacing what the call before it left. The
    // contents always belong to the last limit tried, whether it fitted or not.
    auto fits = [&](float top) {
        Refl_Unique_Sorted(cell, group, true, lo, top, "s", n, list);
        return n <= Max_Listed;
    };
    // The whole range fits, so hi itself is returned and not the s of the last reflection. The
    // caller detects a shortened list by comparing the result with its own upper limit, and that
    // needs the exact value.
    if (fits(hi)) return hi;
    // Limits growing from lo keep the index boxes small; then bisection between the last limit whose
    // list is complete (good) and the first past the cap (bad).
    float good = lo, bad = hi;
    // The distance from lo doubles each time. With lo = 0 and hi = 1 the limits tried are 0.05,
    // 0.1, 0.2, 0.4 and 0.8; if 0.4 is the first to fail, the bisection starts with good = 0.2 and
    // bad = 0.4.
    for (float step = 0.05f; lo + step < hi; step *= 2.0f) {
        if (!fits(lo + step)) {
            bad = lo + step;
            break;
        }
        good = lo + step;
    }
    // A gap of 0.2 needs about 12 halvings to get below 5.0e-5. The limit of 40 ends the loop even
    // where s is so large that neighbouring floats lie further apart than that.
    for (int i = 0; i < 40 && bad - good > 5.0e-5f; ++i) {
        const float mid = 0.5f * (good + bad);
        if (fits(mid)) good = mid;
        else bad = mid;
    }
    // The last limit tried may have been one that failed, so the list is generated once more for
    // good before it is handed back.
    fits(good);
    // The list is sorted by s, so entry n - 1 has the largest one. This may lie a little below
    // good; with no reflection at all the answer is lo.
    return n > 0 ? list[static_cast<std::size_t>(n - 1)].S : lo;
}

// Builds the orbit of h under the group's operators, without repeats and with the phase each
// operator gives. The entered reflection comes first with its phase unchanged, so the result is
// never empty.
std::vector<Entry> Equivalents_With_Phase(const Hkl3& h, float phase, const SpaceGroup_Type& group) {
    std::vector<Entry> list;
    list.reserve(static_cast<std::size_t>(std::max(group.Multiplicity, 1)));
    list.push_back({h, phase});
    // Starts at 1 because the entered reflection already stands in the list for operator 0.
    for (int k = 1; k < group.Multiplicity; ++k) {
        Hkl3 hn{};
        float pn = 0.0f;
        Refl_Apply_Op(h, phase, group.Ops[static_cast<std::size_t>(k)], hn, pn);
        bool known = false;
        // Several operators can give the same indices when h lies on a symmetry element; the first
        // one found keeps its place and phase. With a twofold axis along b, 1 1 0 gives -1 1 0 as
        // a second entry, while 0 1 0 gives itself and is dropped.
        for (const Entry& e : list) known = known || Refl_Same_Hkl(e.h, hn);
        if (!known) list.push_back({hn, pn});
    }
    return list;
}

// Two nested loops: a blank reflection goes back to the question for a group, and a blank group
// leaves the tool. Unlike in the other tools, 0 0 0 does not end the input here.
void Reciprocal_Asu_Info() {
    const char* title = "     Asymmetric Unit in Reciprocal Space";
    const char* under = " ===========================================";
    SpaceGroup_Type group;
    for (;;) {
        Title_Screen(title, under);
        if (!Read_Space_Group(" => Space Group (HM/Hall/Num): ", group)) break;
        if (Err_Symmetry.Err_Flag) {
            Show_Error_And_Wait(Err_Symmetry.message());
            continue;
        }
        Write_Reciprocal_Asu(group, &std::cout);
        std::cout << '\n';
        Prompt_And_Wait();
        for (;;) {
            TSML_Console::Write_Prompt(" Enter a reflection [3 integers] <cr> -> stops: ");
            std::string text = TSML_Console::Read_Fixed(20);
            if (Tessera::len_trim(text) == 0) break;
            std::vector<std::string> tokens = TSML_Console::Split_Free(text);
            Hkl3 h{};
            // At least three items are needed and further ones are ignored, so "1 2 3 9" is read
            // as 1 2 3. The loop below stops at the first item that is not an integer.
            bool ok = tokens.size() >= 3;
            for (std::size_t i = 0; ok && i < 3; ++i) ok = TSML_Console::Parse_Int(tokens[i], h[i]);
            if (!ok) {
                std::cout << TSML_Console::Expected_Numbers(3, 0) << '\n';
                continue;
            }
            Hkl3 ha = Refl_To_Asu(h, group);
            std::cout << " Input reflection: " << Hkl_Text(h) << "   Equivalent reflection in A.U.: " << Hkl_Text(ha)
                      << '\n';
        }
    }
    Reset_SpaceGroup(group);
}

// The dialogue shared by the hkl tools: the group is asked once, then one reflection (with a phase
// when asked for) a screen until 0 0 0.
template <class Body>
void Reflection_Dialogue(const char* title, const char* under, const char* group_prompt, const char* hkl_prompt,
                         bool with_phase, const char* after_answer, Body body) {
    // Declared outside the loop so that the group accepted on the first screen serves all later
    // ones.
    SpaceGroup_Type group;
    bool have = false;
    std::vector<int> ints;
    std::vector<float> reals;
    for (;;) {
        Title_Screen(title, under);
        if (!Ask_Group(title, under, group_prompt, group, have)) break;
        Group_Line(group);
        // With a phase, four numbers are required even to leave, hence the "0 0 0 0" in those
        // prompts.
        Ask_Numbers(hkl_prompt, 3, with_phase ? 1 : 0, ints, reals);
        std::cout << after_answer;
        Hkl3 h{ints[0], ints[1], ints[2]};
        // Only the indices are tested, so 0 0 0 ends the dialogue whatever phase follows it. The
        // bodies are thus never called with 0 0 0.
        if (h == Hkl3{0, 0, 0}) break;
        // reals[0] is read only when a phase was asked for; otherwise no real was requested and
        // the body receives 0.
        body(h, with_phase ? reals[0] : 0.0f, group);
        std::cout << '\n';
        Prompt_And_Wait();
    }
    Reset_SpaceGroup(group);
}

constexpr const char* Group_Prompt = " => Space Group (HM/Hall/Num): ";

void Reflections_To_Asu() {
    Reflection_Dialogue("     Put Reflections in the Asymmetric Unit", " ==============================================",
                        Group_Prompt, "  Reflection hkl and phase (0 0 0 0 for exit): ", true, "\n\n",
                        [](const Hkl3& h, float phase, const SpaceGroup_Type& group) {
                            const std::vector<Entry> list = Equivalents_With_Phase(h, phase, group);
                            bool shown = false;
                            for (const Entry& e : list) {
                                // A member lies in the asymmetric unit when Refl_In_Asu gives it
                                // back unchanged. The whole orbit is searched, rather than calling
                                // Refl_To_Asu, because the phase belonging to the member found is
                                // wanted too.
                                if (Refl_In_Asu(e.h, group) != e.h) continue;
                                std::cout << " Reflection in asymmetric unit: " << Hkl_Text(e.h)
                                          << fmt_F(e.phase, 8, 1) << '\n';
                                shown = true;
                            }
                            if (shown) return;
                            // Acentric group: the unit may hold only members of the Friedel mate's orbit,
                            // whose phases are the opposite ones.
                            for (const Entry& e : list) {
                                // Only 0 0 0 equals its own negative, so the first test below
                                // skips nothing else; the second is the same
                                // unchanged-by-Refl_In_Asu test as above, applied to the mate.
                                const Hkl3 minus{-e.h[0], -e.h[1], -e.h[2]};
                                if (minus == e.h || Refl_In_Asu(minus, group) != minus) continue;
                                // The mate's phase is the negated one shifted by a full turn: 30
                                // gives 330, and -90 gives 450, which fmod brings to 90. For a
                                // phase of 0 the fmod turns 360 into 0.
                                std::cout << " Reflection in asymmetric unit: " << Hkl_Text(minus)
                                          << fmt_F(std::fmod(360.0f - e.phase, 360.0f), 8, 1)
                                          << "   (Friedel mate of " << Tessera::trim_both(Hkl_Text(e.h)) << ")\n";
                            }
                        });
}

void Systematic_Absence_Test() {
    Reflection_Dialogue("     Systematic Absence of Reflections", "  =======================================",
                        Group_Prompt, "  Reflection hkl (0 0 0 for exit): ", false, "\n",
                        [](const Hkl3& h, float, const SpaceGroup_Type& group) {
                            if (Refl_Is_Absent(h, group))
                                std::cout << " This reflexion IS a Systematic Absence\n";
                            else
                                std::cout << " This reflexion IS NOT a Systematic Absence\n";
                        });
}

void Equivalent_Reflections_List() {
    Reflection_Dialogue("     List of equivalent reflections ", " ======================================", Group_Prompt,
                        "  Reflection hkl and phase (0 0 0 0 for exit): ", true, "\n",
                        [](const Hkl3& h, float phase, const SpaceGroup_Type& group) {
                            std::vector<Entry> list = Equivalents_With_Phase(h, phase, group);
                            int lines = 0;
                            // Two reflections go on a line; with an odd number the last one stands
                            // alone, which the test on i + 1 allows for.
                            for (std::size_t i = 0; i < list.size(); i += 2) {
                                std::cout << "     " << Hkl_Text(list[i].h) << fmt_F(list[i].phase, 8, 1);
                                if (i + 1 < list.size())
                                    std::cout << std::string(10, ' ') << Hkl_Text(list[i + 1].h)
                                              << fmt_F(list[i + 1].phase, 8, 1);
                                std::cout << '\n';
                                // Pauses after each 12 lines, that is 24 reflections, so that a
                                // long orbit does not scroll away. With 30 equivalents there are
                                // 15 lines and one pause here, before the one that
                                // Reflection_Dialogue makes after every answer.
                                if (++lines % 12 == 0) {
                                    std::cout << '\n';
                                    Prompt_And_Wait();
                                    std::cout << '\n';
                                }
                            }
                        });
}

// Writes one file per round for a group and cell entered once. An interval of 0 0 or a blank group
// ends it; the limits pass through the index limit first and the cap on the number of reflections
// second.
void Unique_Reflections_File() {
    const char* title = "     Output List of Unique Reflections to a file  ";
    const char* under = "   ===============================================";
    SpaceGroup_Type group;
    TSML_Crystal_Metrics::Cell_Type cell;
    bool have = false;
    std::vector<Hkl_Type> list;
    std::vector<int> ints;
    std::vector<float> reals;
    for (;;) {
        Title_Screen(title, under, true);
        // have is set by Ask_Group, but the block is left only once the cell is accepted as well,
        // so on later rounds it stands for both.
        if (!have) {
            if (!Ask_Group(title, under, Group_Prompt, group, have)) break;
            for (;;) {
                Ask_Numbers(" Unit Cell Parameters ( a b c alpha beta gamma): ", 0, 6, ints, reals);
                if (Cell_From_Parameters(reals, cell)) break;
                std::cout << " -> Error in the unit cell parameters ... retry!\n";
            }
        }
        std::cout << '\n';
        Ask_Numbers(" INTERVAL in Sin_Theta/Lambda (0 0 for exit): ", 0, 2, ints, reals);
        float s1 = reals[0], s2 = reals[1];
        // Both limits must be practically zero, or negative, to leave; an interval that merely
        // starts at 0, such as 0 0.5, is carried out.
        if (s1 < 1.0e-5f && s2 < 1.0e-5f) break;
        // The index box of a list grows as the cube of s: beyond Max_Index_Listed no list is asked for.
        const float longest = std::max({cell.Lengths[0], cell.Lengths[1], cell.Lengths[2]});
        // An index along an axis of length a cannot exceed 2 * a * s, so the longest axis sets the
        // limit. With 100 Angstrom the reach is 399 / 200 = 1.995, where the largest index is 399.
        const float reach = (static_cast<float>(Max_Index_Listed) - 1.0f) / (2.0f * longest);
        if (std::max(s1, s2) > reach) {
            // Both are limited because either may be the upper one. The changed values are used
            // from here on, so the heading in the file gives the interval actually searched.
            s1 = std::min(s1, reach);
            s2 = std::min(s2, reach);
            std::cout << " => Indices are limited to " << Max_Index_Listed << ": the interval ends at s ="
                      << fmt_F(reach, 9, 4) << " 1/Ang\n";
        }
        std::cout << '\n';
        int n = 0;
        const float top = Capped_Unique_List(cell, group, s1, s2, list, n);
        // The strict comparison works because Capped_Unique_List returns the larger limit itself,
        // without rounding, when the range was listed in full.
        const bool cut = top < std::max(s1, s2);
        std::string cut_text;
        if (cut) {
            cut_text = " => The list is cut at " + std::to_string(Max_Listed) + " reflections: it holds every one of" +
                       fmt_F(std::min(s1, s2), 9, 4) + " to" + fmt_F(top, 9, 4) + " 1/Ang\n";
            std::cout << cut_text;
        }
        std::cout << '\n';
        // The text is put together in memory first, so the same contents can be tried again under
        // another name without generating the list anew.
        std::ostringstream file;
        file << "    LIST OF UNIQUE REFLECTIONS\n";
        file << " ================================\n";
        Write_SpaceGroup_Info(group, file);
        TSML_Crystal_Metrics::Write_Metric_Info(cell, file);
        file << "\n => List of reflections within: " << fmt_F(s1, 8, 4) << fmt_F(s2, 8, 4) << " 1/Ang\n\n";
        if (cut) file << cut_text;
        file << "\n   h   k   l    m  sinT/L         #\n";
        file << "   ================================\n";
        // Runs to n and not to list.size(): the list has Max_Listed + 1 elements whatever the
        // count, and those from n on are not results.
        for (int i = 0; i < n; ++i) {
            const Hkl_Type& r = list[static_cast<std::size_t>(i)];
            file << Hkl_Text(r.Hkl) << fmt_I(r.Mult, 5) << fmt_F(r.S, 10, 5) << fmt_I(i + 1, 8) << '\n';
        }
        // asked again until a name takes the list; a failed write says why and leaves an older file whole
        for (;;) {
            TSML_Console::Write_Prompt(" Name of the output file: ");
            const std::string name = Tessera::trim(TSML_Console::Read_Fixed(80));
            // A blank name is not passed on for writing; it gets the same message as a failed
            // write and the question is repeated. Only a successful write ends this loop.
            if (Tessera::len_trim(name) != 0) {
                if (Write_Result_File(name, file.str())) break;
                Result_File_Failed = false; // a name that failed is asked again, not a failed session
            }
            std::cout << " => The file '" << name << "' cannot be written\n";
        }
    }
    Reset_SpaceGroup(group);
}

// The number comes straight from Refl_Multiplicity; the orbit is not built here, and no phase is
// asked for.
void Reflection_Multiplicity() {
    Reflection_Dialogue("        Multiplicity of Reflections", "  ======================================",
                        " Space Group (HM/Hall/Num): ", "  Reflection hkl (0 0 0 for exit): ", false, "\n",
                        [](const Hkl3& h, float, const SpaceGroup_Type& group) {
                            int m = Refl_Multiplicity(h, group, true);
                            std::cout << "      Multiplicity of reflection: " << Hkl_Text(h) << " : " << fmt_I(m, 6)
                                      << '\n';
                        });
}

} // namespace

// Each tool asks for its own group and resets it on leaving, so nothing entered in one carries
// over to the next.
void Menu_Reflections() {
    using TSML_Console::Option_Is;
    for (;;) {
        Clear_Screen();
        std::cout << " \n"
                     "     GENERAL CRYSTALLOGRAPHY CALCULATOR \n"
                     " \n"
                     "     Reflections Menu \n"
                     " ========================\n"
                     " \n"
                     " \n"
                     " [0] Back...\n"
                     " \n"
                     " [1] Asymmetric Unit in Reciprocal Space\n"
                     " [2] Change an arbitrary reflection to the Asymmetric Unit\n"
                     " [3] Systematic Absence of Reflections\n"
                     " [4] List of Equivalent Reflections\n"
                     " [5] List of unique reflections within a range of S or D (output to a File)\n"
                     " [6] Multiplicity of reflections\n"
                     " \n";
        std::string answer = TSML_Console::Read_Option();
        // A blank answer goes back just as 0 does. An answer that matches no option falls through
        // the chain below and the menu is drawn again.
        if (Tessera::len_trim(answer) == 0 || Option_Is(answer, "0")) return;
        if (Option_Is(answer, "1")) Reciprocal_Asu_Info();
        else if (Option_Is(answer, "2")) Reflections_To_Asu();
        else if (Option_Is(answer, "3")) Systematic_Absence_Test();
        else if (Option_Is(answer, "4")) Equivalent_Reflections_List();
        else if (Option_Is(answer, "5")) Unique_Reflections_File();
        else if (Option_Is(answer, "6")) Reflection_Multiplicity();
    }
}

} // namespace Quorrel
