// The HKLFIL, REFFIL and ANGFIL steps of the input reader.
#include "orbika/data_files.hpp"

#include <cmath>
#include <utility>

#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/reflection_lines.hpp"

namespace Orbika {

// Two independent scans run over the same text: GETNUM fills the values and their count, while
// First_Non_Number supplies the word that is no number. Look at bad before using r, i or n, since
// the values are filled in either way.
Line_Numbers Scan_Numbers(std::string_view text) {
    Line_Numbers n;
    TSML_Text_Tools::GETNUM(text, n.r, n.i, n.n);
    n.bad = TSML_Text_Tools::First_Non_Number(text).text;
    return n;
}

// The stricter form of Scan_Numbers. The values returned are still GETNUM's; the second pass only
// decides whether bad is set, and stops at the first word refused.
Line_Numbers Checked_Numbers(std::string_view text) {
    Line_Numbers n = Scan_Numbers(text);
    if (!n.bad.empty()) return n;
    // GETNUM takes NaN's spellings and 1e39 as infinities: each word read whole by the checked field reader.
    for (std::size_t b = text.find_first_not_of(" \t,"); b != std::string_view::npos;
         b = text.find_first_not_of(" \t,", b)) {
        // The last word has no separator after it, so its end is capped at the text's size. For
        // "1.0,2.5" the words run from 0 to 3 and from 4 to 7, and the search from 7 finds nothing
        // and ends the loop.
        const std::size_t e = std::min(text.find_first_of(" \t,", b), text.size());
        const std::string_view word = text.substr(b, e - b);
        if (float x = 0.0f; !TSML_Text_Tools::Read_Number_Field(word, x)) {
            n.bad = std::string(word);
            break;
        }
        b = e;
    }
    return n;
}

// Describes the word alone; callers hand the file and line to Failure separately.
std::string Bad_Word_Text(const Line_Numbers& v) { return TSML_Text_Tools::Number_Field_Error({}, 0, v.bad); }

// The caller's lines are replaced only on success. Failures carry the name as the input file gives
// it, not the resolved path.
Orbika_Status Open_Data_File(const File_Access& files, const std::string& folder, const std::string& name,
                             std::vector<std::string>& lines) {
    const std::string path = Resolve_Path(folder, name);
    File_Read r = files.read(path);
    if (r.state == File_Read::State::Missing) return Failure("Reflection file not found. Please check it!", name);
    if (r.state == File_Read::State::Unreadable)
        return Failure(r.why, name); // the library names the file and why
    // A file holding just a line end passes this test, because Split_Lines makes one empty line of
    // it.
    if (r.lines.empty()) return Failure("No lines could be read for " + name, name);
    lines = std::move(r.lines);
    return {};
}

namespace {

// The lines of a reflection list, each against the layout its count of numbers chooses (layouts() gives
// the columns and their names, or "" for a count no layout has); a line that is no reflection stops the
// reading naming it. keep takes each line read.
template <class Layouts, class Keep>
Orbika_Status read_reflection_lines(std::span<const std::string> lines, std::string_view name, Layouts layouts,
                                    std::string_view expected, Keep keep) {
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const std::string& l = lines[j];
        if (TSML_Hkl_Tools::Reflection_Line_Blank(l)) continue;
        // The layout is chosen anew for each line, so one list may mix the layouts its reader
        // accepts.
        const std::size_t n = TSML_Hkl_Tools::Reflection_Line_Words(l).size();
        const auto [columns, names] = layouts(n);
        // A new record for each line lets keep move its contents away.
        TSML_Hkl_Tools::Reflection_Line r;
        std::string why;
        if (columns.empty())
            why = "the line holds " + std::to_string(n) + " numbers (" + std::string(expected) + ")";
        else
            why = TSML_Hkl_Tools::Read_Reflection_Line(l, columns, names, r);
        // The message must start with the four characters cut here. Line numbers count from 1 and
        // include the blank lines skipped above.
        if (!why.empty())
            return Failure(TSML_Hkl_Tools::Reflection_Line_Message(why, name, int(j) + 1, l).substr(4), // without " => "
                           std::string(name), int(j) + 1);
        // Lines before a bad one have already been handed over by the time the reading stops, so
        // both callers collect into a local vector and drop it on failure.
        keep(r, n);
    }
    return {};
}

} // namespace

// On failure refl_obs and last_count keep their earlier contents. A list of blank lines is no
// failure: it gives zero reflections and a last_count of 0.
Orbika_Status Read_Hkl_Lines(std::span<const std::string> lines, std::string_view name, const Cell_Type& cell,
                             TSML_Hkl_Tools::Hkl_Sf_List_Type& refl_obs, int& last_count) {
    std::vector<TSML_Hkl_Tools::Reflection_Line> rows;
    int last = 0;
    using Layout = std::pair<std::string_view, std::string_view>;
    const auto layouts = [](std::size_t n) -> Layout {
        return n == 5 ? Layout{"hhhvs", "h k l Iobs sigma"} : n == 6 ? Layout{"hhhvvs", "h k l Iobs Icalc sigma"} : Layout{};
    };
    const auto keep = [&](TSML_Hkl_Tools::Reflection_Line& r, std::size_t n) {
        // Brings the five-number form to the six-number order, so that the copy below can use
        // fixed places: values {120, 3} become {120, 0, 3}, with sigma at index 2 in both forms.
        if (n == 5) r.values.insert(r.values.begin() + 1, 0.0f); // no Icalc
        rows.push_back(std::move(r));
        // Overwritten by each reflection, so in a mixed list the count of the last one is what the
        // caller gets.
        last = int(n);
    };
    if (Orbika_Status s = read_reflection_lines(lines, name, layouts, "5: h k l Iobs sigma, or 6: h k l Iobs Icalc sigma", keep);
        !s.ok)
        return s;
    // The list must have its full size before the loop writes into it by index.
    TSML_Hkl_Tools::Allocate_Refl_Sf_List(refl_obs, static_cast<int>(rows.size()));
    for (std::size_t j = 0; j < rows.size(); ++j) {
        auto& e = refl_obs.Reflections[j];
        e.Hkl = {rows[j].hkl[0], rows[j].hkl[1], rows[j].hkl[2]};
        e.F_Obs = rows[j].values[0];
        e.F_Calc = rows[j].values[1];
        e.Sigma_F_Obs = rows[j].values[2];
        // Worked out from the indices stored above, so e.Hkl has to be set first.
        e.S = TSML_Hkl_Tools::Refl_Sin_Theta_Lambda(e.Hkl, cell);
    }
    last_count = last;
    return {};
}

// Unlike Read_Hkl_Lines, an empty result is a failure here. The indices are taken from the value
// columns, not from the record's hkl.
Orbika_Status Read_Ref_Lines(std::span<const std::string> lines, std::string_view name,
                             std::vector<Refl_Intensity_Type>& records, int& n_records) {
    std::vector<Refl_Intensity_Type> got;
    using Layout = std::pair<std::string_view, std::string_view>;
    const auto layouts = [](std::size_t n) { return n == 4 ? Layout{"vvvv", "h k l intensity"} : Layout{}; };
    const auto keep = [&](const TSML_Hkl_Tools::Reflection_Line& l, std::size_t) {
        Refl_Intensity_Type r;
        r.hkl = {l.values[0], l.values[1], l.values[2]};
        r.intensity = l.values[3];
        got.push_back(r);
    };
    if (Orbika_Status s = read_reflection_lines(lines, name, layouts, "4: h k l intensity", keep); !s.ok) return s;
    // Set before the empty test, so the caller sees 0 when nothing was read; a damaged line
    // returns earlier and leaves the old count.
    n_records = static_cast<int>(got.size());
    if (got.empty())
        return Failure("No valid reflections information could be read for " + std::string(name), std::string(name));
    records = std::move(got);
    return {};
}

// Records match lines one to one, so a blank line is not skipped and must meet the count like the
// others. Both outputs are set before the checks: after a failure they still have the full size,
// with default records from the failing line on.
Orbika_Status Read_Angle_Lines(std::span<const std::string> lines, std::string_view name, int geometry,
                               float wavelength, float det_distance, std::vector<Angle_Refl_Type>& records,
                               int& n_records) {
    const std::string file(name);
    records.assign(lines.size(), Angle_Refl_Type{});
    n_records = static_cast<int>(lines.size());
    // Also keeps the index into names and counts valid, as those hold entries for 0 to 4 only.
    if (geometry < 0 || geometry > 5) return Failure("Diffractometer Geometry not known!", file);
    // No angles are read for this geometry; the records stay at their defaults, one for each line.
    if (geometry == 5) return {};
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(wavelength > 0.0f) || !std::isfinite(wavelength)) return Failure("Error reading the Wavelength", file);
    // Only the geometries that store x_pix and z_pix need the distance.
    if ((geometry == 2 || geometry == 4) && !(det_distance > 0.0f && std::isfinite(det_distance)))
        return Failure("Error reading the Distance between Detector and Sample", file);
    static constexpr const char* names[] = {"(bisecting geometry)", "(4C+0D)", "(4C+2D)", "(NB+0D)", "(NB+2D)"};
    static constexpr int counts[] = {3, 4, 6, 3, 5};
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const Line_Numbers v = Checked_Numbers(lines[j]);
        if (!v.bad.empty()) return Failure(Bad_Word_Text(v), file, static_cast<int>(j) + 1);
        // The exact count makes the fixed indices in the switch valid: geometry 2, for one, reads
        // v.r[0] to v.r[5] and needs six numbers.
        if (v.n != counts[geometry])
            return Failure(std::string("Error reading the angles for ") + names[geometry], file,
                           static_cast<int>(j) + 1);
        Angle_Refl_Type& a = records[j];
        switch (geometry) {
        case 0: a.omega = v.r[0]; a.chi = v.r[1]; a.phi = v.r[2]; break;
        case 1: a.gamma = v.r[0]; a.omega = v.r[1]; a.chi = v.r[2]; a.phi = v.r[3]; break;
        case 2:
            a.gamma = v.r[0]; a.omega = v.r[1]; a.chi = v.r[2]; a.phi = v.r[3]; a.x_pix = v.r[4]; a.z_pix = v.r[5];
            break;
        case 3: a.gamma = v.r[0]; a.nu = v.r[1]; a.omega = v.r[2]; break;
        default: a.gamma = v.r[0]; a.nu = v.r[1]; a.omega = v.r[2]; a.x_pix = v.r[3]; a.z_pix = v.r[4]; break;
        }
    }
    return {};
}

} // namespace Orbika
