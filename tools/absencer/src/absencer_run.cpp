// One run of Absencer: good reflections, the settings of the crystal system tested against the
// absences, the ranking, and the report in the .spg file and the Info Window.
#include "math/suite_version.hpp"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "absencer/absencer.hpp"
#include "cell/crystal_cell.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/sorting.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "reflections/hkl_generation.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"
#include "symtab/settings_table.hpp"

namespace Absencer {

namespace {

using Tessera::fmt_F;
using Tessera::fmt_I;
namespace fs = std::filesystem;

// Only trailing blanks are cut, so "  ab  " becomes "  ab" and the indentation that lines up the
// report columns survives. A string of blanks alone comes back empty.
std::string trim(std::string_view s) {
    const auto b = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(0, b + 1));
}

// n must not be negative, because the cast to an unsigned size would turn it into a huge length.
std::string hyphens(int n) { return std::string(std::size_t(n), '-'); }

// Both outputs of the report: the Info Window lines (trimmed) and the .spg records, which reach the file
// only when the run found its groups (a failed run leaves an earlier result as it was).
struct Report {
    std::ostringstream file;
    // Held by reference, so the sink has to outlive the report.
    const Message_Sink& m;
    void info(const std::string& s) const {
        if (m.info_line) m.info_line(trim(s));
    }
    // The same line goes to both outputs, but only the Info Window copy loses its trailing blanks;
    // the file keeps the padding.
    void both(const std::string& s) {
        info(s);
        file << s << '\n';
    }
};

} // namespace

// Builds the symmetry from the Hall symbol of the table row, which fixes the setting as well as
// the group; a group number alone could not tell two settings of one group apart. The settings
// table must be loaded first, which Select_Space_Groups sees to before any setting is tested.
void Build_Setting_Group(int entry, TSML_Symmetry::SpaceGroup_Type& g) {
    const auto& row = TSML_Group_Tables::setting_row(entry);
    // the whole symbol: "P 32 2c (0 0 -1)" and "P 64 2c (0 0 -1)" have 16 characters
    TSML_Symmetry::Set_SpaceGroup(trim(row.hall_symbol), g, std::nullopt, std::nullopt, "HAL");
}

// Cuts or pads the Hermann-Mauguin symbol to exactly 12 characters, so the columns after it stay
// aligned. The lattice letter keeps its case and the rest is lowered: "P M M M" gives "P m m m"
// followed by five blanks.
std::string Report_Symbol(int entry) {
    std::string hm(TSML_Group_Tables::setting_row(entry).hm_symbol.substr(0, 12));
    hm.resize(12, ' ');
    return hm.substr(0, 1) + TSML_Text_Tools::Lower_Case(hm.substr(1));
}

// Sets Good on each reflection and returns how many got it. Single crystal data are judged by
// intensity against sigma, powder data by the distance to the neighbouring peaks, which relies on
// the list being in ascending Two_Theta.
int Decide_Good_Reflections(Read_Reflections& r, const Run_Settings& s) {
    auto& L = r.List;
    const int n = int(L.size());
    for (auto& x : L) x.Good = 0;
    if (n == 0) return 0;
    int count = 0;
    if (!s.Powder) {
        // every reflection, the first one too, is judged by its own sigma
        for (auto& x : L)
            if (x.Intensity > s.Nsig * x.Sigma) {
                x.Good = 1;
                ++count;
            }
        return count;
    }
    // The first powder reflection has no neighbour before it and is accepted without a test, so a
    // powder list that is not empty gives a count of at least 1.
    L[0].Good = 1;
    count = 1;
    for (int i = 1; i + 1 < n; ++i) {
        // The required gap is Dfw times the mean width of the peak and its two neighbours. With
        // three widths of 0.1 and Dfw = 2, w is 0.2, so a peak at 20.0 is good only if its
        // neighbours lie below 19.8 and above 20.2.
        const float w = s.Dfw * (L[std::size_t(i - 1)].Fwhm + L[std::size_t(i)].Fwhm + L[std::size_t(i + 1)].Fwhm) / 3.0f;
        if (L[std::size_t(i)].Two_Theta - w > L[std::size_t(i - 1)].Two_Theta &&
            L[std::size_t(i + 1)].Two_Theta - w > L[std::size_t(i)].Two_Theta) {
            L[std::size_t(i)].Good = 1;
            ++count;
        }
    }
    // The last reflection has no neighbour after it: inside the angular range it counts when it stands
    // clear of the one before (one read past the range is there as a neighbour only).
    if (n >= 2 && L[std::size_t(n - 1)].Two_Theta <= s.Max_Angle) {
        // With one neighbour, the gap uses the mean of two widths instead of three. A last
        // reflection beyond Max_Angle never gets here and keeps Good = 0, so the powder test
        // leaves it out.
        const auto& a = L[std::size_t(n - 2)];
        auto& b = L[std::size_t(n - 1)];
        if (b.Two_Theta - s.Dfw * (a.Fwhm + b.Fwhm) / 2.0f > a.Two_Theta) {
            b.Good = 1;
            ++count;
        }
    }
    return count;
}

// Returns false at the first reflection that the group forbids but the data show clearly. The
// count in absences is complete only when the result is true, since a rejection leaves the loop
// early.
bool Test_Setting(const TSML_Symmetry::SpaceGroup_Type& group, const Read_Reflections& r, bool powder, float t,
                  int& absences) {
    absences = 0;
    for (const auto& x : r.List) {
        // An overlapped powder peak may owe its intensity to a neighbour, so it can neither
        // support nor exclude a group.
        if (powder && x.Good == 0) continue;
        if (!TSML_Hkl_Tools::Refl_Is_Absent({x.h, x.k, x.l}, group)) continue;
        const bool weak = t > x.Intensity;
        // For a single crystal, a forbidden reflection supports the group if it is below the
        // threshold or not good. With t = 10, an intensity of 50 with Good = 0 counts as an
        // absence, while the same intensity with Good = 1 rejects the group on the next line.
        if (powder ? weak : (x.Good == 0 || weak)) ++absences;
        if (x.Intensity > t && (powder || x.Good == 1)) return false;
    }
    return true;
}

// Walks the table rows of the chosen crystal system and keeps those the data do not contradict. An
// unknown system gives an empty list.
std::vector<Candidate_Group> Test_Settings(const Run_Settings& s, const Read_Reflections& r, float t) {
    std::vector<Candidate_Group> out;
    const Crystal_System* sys = Find_Crystal_System(s.System);
    if (!sys) return out;
    for (int e = sys->First; e <= sys->Last; ++e) {
        const auto& row = TSML_Group_Tables::setting_row(e);
        // Once one setting of a group number is accepted, its later settings are passed over, so
        // each number appears at most once among the candidates. A rejected setting does not block
        // the next ones of the same number.
        if (std::any_of(out.begin(), out.end(),
                        [&](const Candidate_Group& c) { return TSML_Group_Tables::setting_row(c.Entry).number == row.number; }))
            continue;
        if (!s.Centred && !row.hm_symbol.empty() && row.hm_symbol[0] != 'P') continue;
        TSML_Symmetry::SpaceGroup_Type g;
        Build_Setting_Group(e, g);
        int absences = 0;
        // The two zeros are the line positions and the merit, which Rank_Candidates fills in for
        // powder data only.
        if (Test_Setting(g, r, s.Powder, t, absences)) out.push_back({e, absences, 0, 0.0f});
    }
    return out;
}

// Returns zero-based indices into c, best candidate first, and leaves the order of c itself alone.
// Single crystal runs rank by absences; powder runs rank by how few distinct line positions the
// group allows, and also store Positions and Merit in the candidates.
std::vector<int> Rank_Candidates(const Run_Settings& s, std::vector<Candidate_Group>& c) {
    const int n = int(c.size());
    std::vector<int> keys(static_cast<std::size_t>(n)), index(static_cast<std::size_t>(n));
    std::vector<int> order;
    if (n == 0) return order;
    if (!s.Powder) {
        for (int i = 0; i < n; ++i) keys[std::size_t(i)] = c[std::size_t(i)].Absences;
        TSML_Maths::SORT(keys, n, index);
        // SORT orders the keys upwards and numbers from 1, so reading the index backwards and
        // subtracting 1 puts the group with the most absences first.
        for (int i = n - 1; i >= 0; --i) order.push_back(index[std::size_t(i)] - 1);
        return order;
    }
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({s.Cell_Lengths[0], s.Cell_Lengths[1], s.Cell_Lengths[2]},
                                   {s.Cell_Angles[0], s.Cell_Angles[1], s.Cell_Angles[2]}, cell);
    // Max_Angle is a 2theta value, hence the half: 60 degrees at a wavelength of 1.5 gives
    // sin(30)/1.5 = 0.333. The wavelength must be above zero, which Select_Space_Groups checks
    // beforehand.
    const float smax = TSML_Maths::Sin_Deg(s.Max_Angle / 2.0f) / s.Wavelength;
    int best = 1;
    for (auto& cand : c) {
        TSML_Symmetry::SpaceGroup_Type g;
        Build_Setting_Group(cand.Entry, g);
        // The estimate is taken slightly beyond smax to leave room in the buffer, and is never
        // below 1.
        const int cap = std::max(1, TSML_Hkl_Tools::Refl_Max_Count(smax + 0.1f, cell.Volume, std::nullopt, g.Multiplicity));
        std::vector<TSML_Hkl_Tools::Hkl_Type> list(static_cast<std::size_t>(cap));
        int count = 0;
        TSML_Hkl_Tools::Refl_Unique_Sorted(cell, g, true, 0.01f, smax, "s", count, list);
        // Neighbours in the sorted list closer than 0.0001 share one position: 0.1000, 0.10005 and
        // 0.1200 make two. Starting at 1 also keeps the merit division below away from zero when
        // the list is empty.
        int positions = 1;
        for (int i = 1; i < count; ++i)
            if (list[std::size_t(i)].S - list[std::size_t(i - 1)].S >= 0.0001f) ++positions;
        cand.Positions = positions;
        best = std::max(best, positions);
    }
    for (int i = 0; i < n; ++i) {
        // This needs the largest count over all candidates, hence the second loop. If the largest
        // is 100, a group with 40 positions gets 2.50 and the one with 100 gets 1.00.
        c[std::size_t(i)].Merit = float(best) / float(c[std::size_t(i)].Positions);
        keys[std::size_t(i)] = c[std::size_t(i)].Positions;
    }
    TSML_Maths::SORT(keys, n, index);
    // Ascending order here puts the fewest positions, and so the highest merit, first.
    for (int i = 0; i < n; ++i) order.push_back(index[std::size_t(i)] - 1);
    return order;
}

// Runs the whole job in a fixed order: check the input, read, mark good reflections, test, rank,
// write. Refused covers bad input as well as a report that could not be written; Too_Few_Good ends
// the run before any group is tested.
Run_End Select_Space_Groups(Run_Settings& s, const Message_Sink& messages) {
    // The extension is added to the caller's settings, not to a copy.
    if (!s.Cif && TSML_Text_Tools::Extension_Of_Path(s.Reflection_File).empty()) s.Reflection_File += ".hkl";
    const std::string file = trim(s.Reflection_File);
    if (Tessera::file_kind(file) != Tessera::File_Kind::Regular) {
        // a folder, a named pipe or a device in its place is named as what it is
        const std::string kind = Tessera::present_file_problem(file);
        if (messages.error) messages.error(kind.empty() ? "Sorry, not found the reflection file " + file : kind);
        return Run_End::Refused;
    }
    // The form's field as the keyword: a percentage of the strongest intensity.
    if (!(s.Threshold >= 0.0f && s.Threshold <= 100.0f)) {
        // The condition is written as a negated range, so a threshold that is not a number is
        // refused too.
        if (messages.error)
            messages.error("The threshold " + Tessera::trim_both(Tessera::fmt_G(s.Threshold, 14, 6)) +
                           " is no percentage of the maximum intensity (0 to 100)");
        return Run_End::Refused;
    }
    const Crystal_System* sys = Find_Crystal_System(s.System);
    if (!sys) {
        if (messages.warning) messages.warning("Please, Check your Input Information. Try again!");
        return Run_End::Refused;
    }
    if (s.Powder) {
        // the merit needs both: an unusable cell or no wavelength would give no bounded list
        TSML_Crystal_Metrics::Cell_Type cell;
        // The error flag is shared state, so it is cleared first; otherwise a flag left by an
        // earlier cell could refuse a good one.
        TSML_Crystal_Metrics::Reset_Cell_Error();
        TSML_Crystal_Metrics::Set_Cell({s.Cell_Lengths[0], s.Cell_Lengths[1], s.Cell_Lengths[2]},
                                       {s.Cell_Angles[0], s.Cell_Angles[1], s.Cell_Angles[2]}, cell);
        if (!(s.Wavelength > 0.0f) || TSML_Crystal_Metrics::Err_Cell.Err_Flag || !(cell.Volume > 0.0f)) {
            if (messages.warning) messages.warning("Wavelength and cell parameters are needed for powder data");
            return Run_End::Refused;
        }
    }
    if (!TSML_Group_Tables::Settings_Table_Present()) TSML_Group_Tables::Init_Settings_Table();

    // the reflections are read before the report is opened: a refused file leaves no report
    std::ifstream in(file);
    Read_Reflections r;
    if (!Read_Reflection_File(in, s, r, messages)) return Run_End::Refused;
    in.close();
    Report rep{std::ostringstream(), messages};
    if (!r.List.empty()) r.List[0].Good = 1;

    // header and conditions
    const std::string line2 = "   " + hyphens(71) + " ";
    const std::vector<std::string> head{
        line2,
        "     PROGRAM ABSENCER: attempt to select the possible space groups from ",
        "                          an experimental Powder Diffraction Pattern       ",
        "                          or a single crystal list of structure factors    ",
        line2,
        "                  Version " TESSERA_SUITE_VERSION " (Tessera crystallographic library)          ",
        line2,
        "    ",
        "   Conditions: ",
        "                Input hkl-file      : " + file,
        std::string("                Crystal System      : ") + sys->Name,
        std::string("                Check centred cells?: ") + s.Centred_Option,
    };
    rep.info("    ");
    for (const auto& l : head) rep.both(l);
    if (s.Powder) {
        rep.both("                Maximum angle       : " + fmt_F(s.Max_Angle, 8, 4));
        rep.both("                Number of FWHMs     : " + fmt_F(s.Dfw, 8, 4));
    }
    rep.both("                Threshold in %      : " + fmt_F(s.Threshold, 8, 2));
    rep.both("    ");
    rep.info(" => Title of the hkl file: " + trim(s.Title));
    rep.info("    ");
    // The reflection list goes to the file only; the Info Window gets just the title.
    rep.file << " => Title of the hkl file: " << trim(s.Title) << "\n\n" << " => List of read reflections:" << "\n\n";

    // Must come before the listing, which prints the Good column.
    const int good = Decide_Good_Reflections(r, s);
    const int n = int(r.List.size());
    if (s.Powder) {
        rep.file << "       h   k   l   Intensity       Sigma      2theta       FWHM  Good?\n";
        for (int i = 0; i < n; ++i) {
            const auto& x = r.List[std::size_t(i)];
            rep.file << "    " << fmt_I(x.h, 4) << fmt_I(x.k, 4) << fmt_I(x.l, 4) << fmt_F(x.Intensity, 12, 4)
                     << fmt_F(x.Sigma, 12, 4) << fmt_F(x.Two_Theta, 12, 4) << fmt_F(x.Fwhm, 12, 4) << fmt_I(x.Good, 4)
                     << '\n';
        }
    } else {
        rep.file << "       h   k   l   Intensity       Sigma    Goodness(1: good) \n";
        for (const auto& x : r.List)
            rep.file << "    " << fmt_I(x.h, 4) << fmt_I(x.k, 4) << fmt_I(x.l, 4) << fmt_F(x.Intensity, 12, 4)
                     << fmt_F(x.Sigma, 12, 4) << fmt_I(x.Good, 4) << '\n';
    }
    if (good < 5) {
        const std::string detail = s.Powder ? "... diminish de value of DFW, now DFW= " + fmt_F(s.Dfw, 8, 4)
                                            : std::string("Humm..., re-measure your crystal! ");
        if (messages.stop) messages.stop("Too few GOOD reflections! \r\n" + trim(detail));
        return Run_End::Too_Few_Good;
    }
    // The percentage becomes an intensity: a maximum of 5000 and a threshold of 0.5 give t = 25.
    const float t = r.Max_Intensity * 0.01f * s.Threshold;
    auto candidates = Test_Settings(s, r, t);
    const auto order = Rank_Candidates(s, candidates);

    const std::vector<std::string> summary{
        " => Number of good reflections  : " + fmt_I(good, 5),
        "    Maximum intensity           : " + fmt_F(r.Max_Intensity, 12, 4),
        "    Minimum (for observed)      : " + fmt_F(t, 12, 4),
        "    Number of Space Group tested: " + fmt_I(sys->Last - sys->First + 1, 3),
    };
    rep.info("   ");
    rep.file << '\n';
    for (const auto& l : summary) rep.both(l);
    rep.info("   ");
    rep.info("   ");
    // No surviving group is still a valid result: the total reads 0, the table stays empty and the
    // run ends as Done.
    const std::string total =
        " => LIST OF POSSIBLE SPACE GROUPS, a total of " + fmt_I(int(candidates.size()), 3) + " groups are possible";
    rep.info(total);
    rep.file << '\n' << total << '\n';
    const std::string rule = "     " + hyphens(69);
    const std::string columns = s.Powder
                                    ? "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol         Merit "
                                    : "     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences";
    for (const auto* l : {&rule, &columns, &rule}) rep.info(*l);
    for (const auto* l : {&rule, &columns, &rule}) rep.file << *l << '\n';
    for (int i : order) {
        const auto& c = candidates[std::size_t(i)];
        const auto& row = TSML_Group_Tables::setting_row(c.Entry);
        // the longest Hall symbols have 16 characters; the figure after them keeps its column
        std::string hall = trim(row.hall_symbol);
        hall.resize(std::max<std::size_t>(hall.size(), 16), ' ');
        const std::string line = fmt_I(row.number, 10) + std::string(19, ' ') + Report_Symbol(c.Entry) +
                                 std::string(10, ' ') + hall +
                                 (s.Powder ? fmt_F(c.Merit, 7, 2) : fmt_I(c.Absences, 7));
        rep.both(line);
    }
    // A report that did not reach the disk (full, or a device in its place) is no run done.
    if (std::string why; !Tessera::write_whole_file(trim(s.Job_Code) + ".spg", rep.file.str(), why)) {
        // By now the Info Window already shows the full result, so the error message is what tells
        // the user that the file is missing.
        if (messages.error) messages.error(Tessera::write_error_message(trim(s.Job_Code) + ".spg", why));
        return Run_End::Refused;
    }
    return Run_End::Done;
}

} // namespace Absencer
