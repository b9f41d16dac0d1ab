// Read_Prf_File: the common opening, the dispatch on line 2, and the five forms. The file is read into
// lines first, so that no count a file declares is ever allocated beyond what the file can hold.
#include "plot/profile_readers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <type_traits>
#include <variant>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/regular_file.hpp"
#include "math/trigonometry.hpp"
#include "plot/profile_store.hpp"
#include "reflections/reflection_lines.hpp"

namespace quintaro {

// The shift to be subtracted from a position: a constant, plus cosine and sine terms of half the
// position, in degrees. With x = 60, glb1 = 0.1, glb8 = 0.02 and glb9 = 0.04 it is 0.1 + 0.0173 +
// 0.02 = 0.1373, so the callers turn 60 into 59.8627.
float Position_Shift(float x, float glb1, float glb8, float glb9) {
    return glb1 + glb8 * TSML_Maths::Cos_Deg(x / 2.0f) + glb9 * TSML_Maths::Sin_Deg(x / 2.0f);
}

// With tof set the position is not an angle, so the half-angle terms do not apply and only the
// constant remains. In read_standard glb8 and glb9 then go into the instrument constants instead.
float Position_Shift_Opt(float x, float glb1, float glb8, float glb9, bool tof) {
    return tof ? glb1 : Position_Shift(x, glb1, glb8, glb9);
}

// Appends to lines without clearing them, so the caller passes an empty vector for a fresh read.
// On failure lines is left untouched, and the reason is stored only when why is given.
bool Read_Text_Lines(const std::string& file, std::vector<std::string>& lines, std::string* why) {
    std::string text, reason;
    if (!Tessera::read_input_file(file, text, reason)) {
        if (why) *why = std::move(reason);
        return false;
    }
    for (std::string& l : Tessera::text_lines(std::move(text))) lines.push_back(std::move(l));
    return true;
}

// Counts the changes from blank to non-blank after the first character, so the word that opens the
// text is not counted: "1 20 3.5" gives 2, and one word or an empty text gives 0. Leading blanks
// are removed first because they would add one to the count. Only a blank separates words here,
// not a tab.
int Count_Word_Starts(std::string_view text) {
    const std::string t = Tessera::trim(Tessera::adjustl(text));
    int n = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] != ' ' && t[i - 1] == ' ') ++n;
    return n;
}

namespace {

using Tessera::Read_Format_Plan;
using Tessera::Read_Target;

// The neutral value for an empty list: max_of returns -Huge and min_of returns Huge, so such a
// list drops out when its result is combined with that of a filled one.
constexpr float Huge = std::numeric_limits<float>::max();

// One call's reading state: the lines and the position of the next one.
struct Reader {
    std::vector<std::string> lines;
    // Zero-based index of the next unread line. It follows that next + 1 is the number of that
    // line as a user counts it, and that next itself is the number of the line just read; the
    // error reports below use both forms.
    std::size_t next = 0;
    // Counted from 1. Zero stands for an error that belongs to no line of this file, as with the
    // pairs files.
    int fail_line = 0;
    std::string message;

    // Unsigned, so it is meaningful only while next does not exceed the number of lines. The
    // readers compare declared counts with it, as long long, before they allocate anything from
    // those counts.
    std::size_t left() const { return lines.size() - next; }
    std::span<const std::string> rest() const { return {lines.data() + next, lines.size() - next}; }
    // The next line, false at the end.
    bool line(std::string& out, std::size_t len = std::string::npos) {
        // At the end of the lines out keeps its old value. Callers that ignore the result depend
        // on this: they pass an empty string and then find it still empty.
        if (next >= lines.size()) return false;
        out = lines[next++];
        if (out.size() > len) out.resize(len);
        return true;
    }
    // Stores the error and returns false, so a reader can write "return r.fail(...)". Without a
    // line number it names the next unread line, or one past the last line at the end of the file.
    // Since format and list do not advance when they fail, that is the line where the failed read
    // began.
    bool fail(std::string text, int line_number = -1) {
        message = std::move(text);
        fail_line = line_number < 0 ? static_cast<int>(std::min(next + 1, lines.size() + 1)) : line_number;
        return false;
    }
    // A fixed-format read of the next line(s); advances by the lines used.
    bool format(const Read_Format_Plan& plan, std::span<const Read_Target> targets) {
        if (next >= lines.size()) return false;
        const auto st = Tessera::read_format(rest(), plan, targets);
        if (!st.ok()) return false;
        // At least one line is consumed by a successful read, even if the reader reports zero
        // records, so repeated calls move forward through the file.
        next += static_cast<std::size_t>(std::max(1, st.records_used));
        return true;
    }
    bool format(const Read_Format_Plan& plan, std::initializer_list<Read_Target> targets) {
        return format(plan, std::span<const Read_Target>(targets.begin(), targets.size()));
    }
    bool list(std::initializer_list<Read_Target> targets) {
        return list(std::span<const Read_Target>(targets.begin(), targets.size()));
    }
    // A free-format read starting on the next line, continued on the following ones.
    bool list(std::span<const Read_Target> targets) {
        // Same contract as format: on failure next stays where it was. A value list may spread
        // over several lines, and next then moves past all of them.
        if (next >= lines.size()) return false;
        const auto st = Tessera::read_list(rest(), targets);
        if (!st.ok()) return false;
        next += static_cast<std::size_t>(std::max(1, st.records_used));
        return true;
    }
};

float max_of(const std::vector<float>& v) {
    return v.empty() ? -Huge : *std::max_element(v.begin(), v.end());
}
float min_of(const std::vector<float>& v) {
    return v.empty() ? Huge : *std::min_element(v.begin(), v.end());
}

// Sizes the arrays and fills them with zeros, with either sigma or a background beside x, y and
// ycalc. It marks them as allocated only; each caller sets the in_use flags for the columns its
// form really carries. The count must already be checked against the file.
void set_arrays(Diffraction_Pattern& p, int n, bool sigma) {
    p.npts = n;
    p.x.assign(n, 0.0f), p.y.assign(n, 0.0f), p.ycalc.assign(n, 0.0f);
    p.x_allocated = p.y_allocated = p.ycalc_allocated = true;
    if (sigma) {
        p.sigma.assign(n, 0.0f);
        p.sigma_allocated = true;
    } else {
        p.bgr.assign(n, 0.0f);
        p.bgr_allocated = true;
    }
}

// Callers run this only for n of at least 1, and they dereference the lists only for indices below
// nref. With no reflections the lists are therefore left as the reset made them.
void alloc_reflections(Plot_Profile_Type& f, int n) {
    f.ref_code = std::vector<int>(n, 0);
    f.ref_kvec = std::vector<int>(n, 0);
    f.ref_phase = std::vector<int>(n, 0);
    f.ref_pos = std::vector<float>(n, 0.0f);
    f.ref_label = std::vector<std::string>(n);
}

// For indices that fit their three columns the text has 12 characters, such as " (  1  0 -2)".
// Both label and read_integrated cut off the closing bracket and add their own, so a change of
// width must be carried over to them.
std::string hkl_text(int h, int k, int l) {
    return " (" + Tessera::fmt_I(h, 3) + Tessera::fmt_I(k, 3) + Tessera::fmt_I(l, 3) + ")";
}

std::string cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

// Packs phase, a fixed 1 in the three bits from 24 up, and h, k, l, each raised by 128 to fill one
// byte. Phase 1 with 1 0 0 gives 134217728 + 16777216 + 129 * 65536 + 128 * 256 + 128 = 159481984.
// An index outside -128 to 127 would carry into its neighbour. The sum is formed in 64 bits and
// then wrapped to 32, so no signed overflow occurs.
int packed_code(long long phase, int h, int k, int l) {
    const long long c = phase * (1LL << 27) + (1LL << 24) + (h + 128LL) * 65536 + (k + 128LL) * 256 + (l + 128LL);
    return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
}

// The label of reflection j: layouts by propagation-vector index q and the presence of vectors.
std::string label(const Plot_Profile_Type& f, int h, int k, int l, int p, int q, int wl, bool vectors,
                  std::string_view lambda_gap) {
    std::string t = hkl_text(h, k, l);
    // Replaces the closing bracket by one followed by the phase number. Phase 0, meaning that no
    // phase was found, keeps the plain indices.
    if (p > 0) t = t.substr(0, t.size() - 1) + ") ph:" + Tessera::fmt_I(p, 2);
    // The bounds on q and p must hold before kvec_at is called, since q comes straight from the
    // file. A q outside them falls through to the last layout, which shows the wavelength number
    // alone.
    if (q != 0 && vectors && p > 0 && q >= 1 && q <= f.kvec_vectors && p <= f.nphases) {
        t += ", nvk[";
        for (int c = 1; c <= 3; ++c) t += Tessera::fmt_F(f.kvec_at(c, q, p), 7, 4);
        t += "]" + std::string(lambda_gap) + "Lambda: " + Tessera::fmt_I(wl, 2);
    } else if (q != 0 && !vectors) {
        static const char* names[] = {"  Nuc.   ", "   Mag.  ", "Nuc.+Mag."};
        // Without propagation vectors q is a kind of contribution: 1 adds "Mag." and 2 adds
        // "Nuc.+Mag.". Any other non-zero value adds nothing, and the wavelength number is not
        // shown in this layout.
        if (q >= 0 && q <= 2) t += " -> " + Tessera::trim(names[q]);
    } else {
        t += "  Lambda: " + Tessera::fmt_I(wl, 2);
    }
    return cut(t, 80);
}

bool in_excluded(const Plot_Profile_Type& f, float x) {
    // Both limits belong to the region. A region whose lower limit is above its upper one excludes
    // nothing.
    for (int j = 0; j < f.nexcl; ++j)
        if (f.excl_min[j] <= x && x <= f.excl_max[j]) return true;
    return false;
}

void finish_ranges(Diffraction_Pattern& p, const Plot_Profile_Type& f) {
    // Needs at least one point, and both the positions and the excluded regions already shifted,
    // since the two are compared below. The x range is taken from the first and last point, not
    // from a search for the extremes.
    p.xmin = p.x.front();
    p.xmax = p.x.back();
    // Starting from zero keeps ymax from going negative, and leaves it 0 when every point is
    // excluded. The minimum below is different: it covers all points, the excluded ones too.
    float ymax = 0.0f;
    for (int i = 0; i < p.npts; ++i)
        if (!in_excluded(f, p.x[i])) ymax = std::max({ymax, p.y[i], p.ycalc[i]});
    p.ymax = ymax;
    p.ymin = std::min(min_of(p.y), min_of(p.ycalc));
}

// The counts of a refinement profile, checked against what the lists can hold.
bool check_counts(Reader& r, int nphases, const std::array<long long, Max_Phases>& a,
                  const std::array<long long, Max_Phases>& b, int nexcl, int line) {
    // Must run before the counts are summed or used as sizes, because set_vectors builds its
    // vectors from them. Entries beyond nphases are not looked at; they keep the zeros they were
    // initialised with.
    for (int i = 0; i < nphases; ++i)
        if (a[i] < 0 || b[i] < 0) return r.fail("Error reading: ic, nvk", line);
    if (nexcl > Max_Excluded) return r.fail("ERROR: more than 100 excluded regions", line);
    if (nexcl < 0) return r.fail("Error reading: ic, nvk", line);
    return true;
}

// Propagation vectors, one line of 3F10.5 per vector and phase.
bool read_vectors(Reader& r, Plot_Profile_Type& f, std::string_view text) {
    static const Read_Format_Plan plan("(3F10.5)");
    // Needs the sizes made by set_vectors. In kvec the component runs fastest, then the vector,
    // then the phase: with kvec_vectors = 2, the first component of vector 1 of phase 2 is at 0 +
    // 3 * (0 + 2 * 1) = 6. Phases with fewer vectors than the largest count keep zeros in the rest
    // of their block.
    for (int i = 1; i <= f.nphases; ++i)
        for (int k = 1; k <= (*f.nvk_phase)[i - 1]; ++k) {
            float v[3] = {0, 0, 0};
            if (!r.format(plan, {&v[0], &v[1], &v[2]})) return r.fail(std::string(text));
            for (int c = 0; c < 3; ++c) (*f.kvec)[c + 3 * ((k - 1) + f.kvec_vectors * (i - 1))] = v[c];
        }
    return true;
}

// nvk_phase and kvec from the counts; false when the vectors cannot all be in the file.
bool set_vectors(Reader& r, Plot_Profile_Type& f, const std::array<long long, Max_Phases>& b, std::string_view text) {
    long long maxb = 0, sumb = 0;
    for (int i = 0; i < Max_Phases; ++i) maxb = std::max(maxb, b[i]);
    for (int i = 0; i < f.nphases; ++i) sumb += b[i];
    // Each vector takes a line of its own, so a sum above the lines left cannot be satisfied.
    // Checking here, before the allocations, bounds them by the size of the file. Counts of 2 and
    // 1 need three lines, and give kvec_vectors = 2 and room for 3 * 2 * 2 = 12 numbers.
    if (sumb > static_cast<long long>(r.left())) return r.fail(std::string(text));
    f.nvk_phase = std::vector<int>(static_cast<std::size_t>(std::max(0, f.nphases)));
    for (int i = 0; i < f.nphases; ++i) (*f.nvk_phase)[i] = static_cast<int>(b[i]);
    f.kvec_vectors = static_cast<int>(std::min<long long>(maxb, sumb));
    f.kvec = std::vector<float>(static_cast<std::size_t>(3) * f.kvec_vectors * std::max(0, f.nphases), 0.0f);
    return true;
}

// The tab-separated fields of a profile line, each read in free format: the writer widens a field that a
// value outgrows, so no column is fixed. Returns how many of targets were read (the first fields).
std::size_t read_tab_fields(std::string_view text, std::initializer_list<Read_Target> targets) {
    std::size_t got = 0, at = 0;
    for (const Read_Target& t : targets) {
        // After the last field the position is one past the end of the text, which stops the loop
        // when more targets remain. A position equal to the length is still accepted and stands
        // for an empty last field.
        if (at > text.size()) break;
        const std::size_t tab = std::min(text.find('\t', at), text.size());
        // Each field is cut out before it is read, so a value cannot be taken from beyond its tab.
        // The loop stops at the first field that fails; the targets after it are not touched, and
        // the caller compares the returned count with the number it needs.
        if (!Tessera::read_list(text.substr(at, tab - at), {t}).ok()) break;
        ++got;
        at = tab + 1;
    }
    return got;
}

// The standard refinement profile ("Prf=+3" / "Prf=-3").
bool read_standard(Reader& r, const std::string& line2, Diffraction_Pattern& p, Plot_Profile_Type& f) {
    const int items = Count_Word_Starts(line2);
    if (items != 7 && items != 8) return r.fail("Error in number of columns", 2);
    int nphases = 0, npts = 0, flag = 0;
    float l1 = 0, l2 = 0, glb1 = 0, glb8 = 0, glb9 = 0;
    const auto st = items == 7 ? Tessera::read_format(line2, "(I3,I7,5F12.5)", {&nphases, &npts, &l1, &l2, &glb1, &glb8, &glb9})
                               : Tessera::read_format(line2, "(I3,I7,5F12.5,I5)",
                                             {&nphases, &npts, &l1, &l2, &glb1, &glb8, &glb9, &flag});
    if (!st.ok())
        return r.fail(items == 7 ? "Error reading (col=7): nphases,npts,lambda1,lambda2, glb1, ..."
                                 : "Error reading (col=8): nphases,npts,lambda1,lambda2, glb1, ...",
                      2);
    if (nphases > Max_Phases) return r.fail("ERROR: more than 16 phases", 2);
    if (nphases < 0) return r.fail("ERROR: negative number of phases", 2);
    // The longer layout states the choice by its flag. The shorter one has none, so the size of
    // glb8 decides: 12.5 is taken as time of flight, 0.02 as the coefficient of an angular shift.
    const bool tof = items == 7 ? glb8 > 10.0f : flag == 1;
    if (tof) {
        p.scattering_variable = "TOF";
        p.instrument_constants[0] = glb8, p.instrument_constants[1] = glb9;
    } else {
        p.scattering_variable = "2theta";
        p.instrument_constants[0] = l1, p.instrument_constants[1] = l2;
    }
    if (npts < 1) return r.fail("ERROR Format Special: npts <= 0", 2);
    f.nphases = nphases;

    std::array<long long, Max_Phases> a{}, b{};
    int nexcl = 0;
    // Kept before the lists are read, because r.next moves on with them while errors in the counts
    // should still name the line where they begin.
    const int counts_line = static_cast<int>(r.next + 1);
    {
        std::vector<Read_Target> t;
        // The first list holds the reflection counts of up to eight phases, then their vector
        // counts. With eight phases or fewer it ends with the number of excluded regions;
        // otherwise that number closes a second list. Ten phases give 8 + 8 values first, then 2 +
        // 2 + 1.
        const int first = std::min(nphases, 8);
        for (int i = 0; i < first; ++i) t.push_back(&a[i]);
        for (int i = 0; i < first; ++i) t.push_back(&b[i]);
        if (nphases <= 8) t.push_back(&nexcl);
        if (!r.list(t)) return r.fail("Error reading: ic, nvk", counts_line);
        if (nphases > 8) {
            t.clear();
            for (int i = 8; i < nphases; ++i) t.push_back(&a[i]);
            for (int i = 8; i < nphases; ++i) t.push_back(&b[i]);
            t.push_back(&nexcl);
            if (!r.list(t)) return r.fail("Error reading: ic, nvk", counts_line);
        }
    }
    if (!check_counts(r, nphases, a, b, nexcl, counts_line)) return false;
    long long nref = 0;
    for (int i = 0; i < nphases; ++i) nref += a[i];
    if (!set_vectors(r, f, b, "Error reading propagation vectors")) return false;
    long long sumb = 0;
    for (int i = 0; i < nphases; ++i) sumb += b[i];
    if (sumb != 0 && !read_vectors(r, f, "Error reading propagation vectors")) return false;
    f.nexcl = nexcl;
    static const Read_Format_Plan excl_plan("(2F14.5)");
    for (int j = 0; j < nexcl; ++j)
        if (!r.format(excl_plan, {&f.excl_min[j], &f.excl_max[j]})) return r.fail("Error reading excluded regions");
    // The limits get the same correction as the measured points further down. Without it
    // in_excluded would compare shifted positions with unshifted regions.
    for (int j = 0; j < nexcl; ++j) {
        f.excl_min[j] -= Position_Shift_Opt(f.excl_min[j], glb1, glb8, glb9, tof);
        f.excl_max[j] -= Position_Shift_Opt(f.excl_max[j], glb1, glb8, glb9, tof);
    }

    std::string heading;
    if (!r.line(heading, 200)) return r.fail("Error reading headings of columns");
    // The length of the column heading, without trailing blanks, tells the two layouts apart: 46
    // for Prf=+3 and 52 for Prf=-3. A heading in reciprocal lattice units has its own length, so
    // it is set to 46 by hand and read as Prf=+3.
    int L = Tessera::len_trim(heading);
    if (heading.find("r.l.u.") != std::string::npos) {
        p.scattering_variable = "r.l.u.";
        p.legend_x = "Reciprocal Lattice Units (r.l.u.)";
        p.legend_y = heading.find("Log") != std::string::npos ? "Log(Intensity)(arb. units)" : " Intensity (arb. units)";
        L = 46;
    }
    if (L != 46 && L != 52)
        return r.fail(std::string("Error! Prf is not => Prf=+3 or Prf=-3!") + CR + "Line read: " + Tessera::trim(heading),
                      static_cast<int>(r.next));
    // In the plus layout the reflections follow all the points on lines of their own; in the other
    // one they stand at the end of the first point lines.
    const bool plus = L == 46;
    // Prf=-3 reads only the reflections that share a line with a point.
    if (!plus) nref = std::min<long long>(nref, npts);
    // Computed in 64 bits because the reflection count is a sum of numbers from the file. The two
    // checks below come before the arrays are allocated and before nref is narrowed to int. They
    // also guarantee that the direct uses of r.lines[r.next] in both loops stay within the file.
    const long long needed = npts + (plus ? nref : 0);
    const std::string profile_error = plus ? "Error reading profile for Prf=+3" : "Error reading profile for Prf=-3";
    if (npts > static_cast<long long>(r.left()))
        return r.fail(profile_error, static_cast<int>(r.lines.size() + 1));
    if (needed > static_cast<long long>(r.left()))
        return r.fail("Error reading reflections for Prf=+3", static_cast<int>(r.lines.size() + 1));
    f.nref = static_cast<int>(nref);
    set_arrays(p, npts, false);
    p.ycalc_in_use = p.bgr_in_use = p.y_in_use = true;
    if (nref >= 1) alloc_reflections(f, f.nref);
    std::vector<int> code(f.nref), h(f.nref), k(f.nref), l(f.nref), wl(f.nref);
    auto correct = [&](float v) { return tof ? v - glb1 : v - Position_Shift(v, glb1, glb8, glb9); };

    // The position is in columns 1 to 12 and, after 37 skipped columns, the code is in columns 50
    // to 57. Here the columns are fixed, unlike in the point lines, which are split at tabs.
    static const Read_Format_Plan refl_plan("(F12.4,37X,I8,A1,A1,3I3,A1,A1,I3,I3)");
    static const Read_Format_Plan hkl_plan("(A1,3I3,A1,A1,I3,I3)");
    // Takes the single characters around the indices, which the formats must consume to reach the
    // next number. They are not used afterwards, and neither is the difference column read into
    // diff.
    std::string sep[8];
    for (auto& s : sep) s.assign(1, ' ');
    float diff = 0;
    for (int i = 0; i < npts; ++i) {
        const std::string& text = r.lines[r.next];
        const bool with_reflection = !plus && i < f.nref;
        if (with_reflection) {
            if (read_tab_fields(text, {&p.x[i], &p.y[i], &p.ycalc[i], &diff, &p.bgr[i], &(*f.ref_pos)[i], &code[i]}) != 7)
                return r.fail(profile_error);
            // "(h k l)" and the vector and wavelength numbers after the seventh tab, in their columns.
            std::size_t at = 0;
            for (int tabs = 0; tabs < 7 && at != std::string::npos; ++tabs) at = text.find('\t', at == 0 ? 0 : at + 1);
            if (at == std::string::npos ||
                !Tessera::read_format(std::string_view(text).substr(at + 1), hkl_plan,
                             std::initializer_list<Read_Target>{&sep[6], &h[i], &k[i], &l[i], &sep[4], &sep[5],
                                                                &(*f.ref_kvec)[i], &wl[i]})
                     .ok())
                return r.fail(profile_error);
            (*f.ref_pos)[i] = correct((*f.ref_pos)[i]);
        } else if (read_tab_fields(text, {&p.x[i], &p.y[i], &p.ycalc[i], &diff, &p.bgr[i]}) != 5) {
            return r.fail(profile_error);
        }
        // Corrected only after the whole line has been read, and r.next advances last, so that an
        // error in this line is reported with its own number.
        p.x[i] = correct(p.x[i]);
        ++r.next;
    }
    if (plus)
        for (int j = 0; j < f.nref; ++j) {
            const auto st2 = Tessera::read_format(r.lines[r.next], refl_plan,
                                         std::initializer_list<Read_Target>{&(*f.ref_pos)[j], &code[j], &sep[0], &sep[1],
                                                                            &h[j], &k[j], &l[j], &sep[2], &sep[3],
                                                                            &(*f.ref_kvec)[j], &wl[j]});
            if (!st2.ok()) return r.fail("Error reading reflections for Prf=+3");
            (*f.ref_pos)[j] = correct((*f.ref_pos)[j]);
            ++r.next;
        }

    // Phases from the codes: phase i has the offset -(i-1) * int(T / 16), T the largest intensity.
    double t = std::trunc(static_cast<double>(std::max(max_of(p.y), max_of(p.ycalc))) * 0.0625);
    // An infinite or undefined step would make the comparisons below fail even for code 0, since
    // zero times infinity is not a number.
    if (!std::isfinite(t)) t = 0.0;
    for (int j = 0; j < f.nref; ++j) {
        int phase = 0;
        for (int i = 1; i <= nphases; ++i)
            if (static_cast<double>(code[j]) == -(i - 1) * t) {
                phase = i;
                break;
            }
        // Phases above 8 are packed as negative numbers, 9 as -1 and 16 as -8, because 16 * 2^27
        // would no longer fit a signed 32-bit code. Phase 0 stays 0 for a reflection without a
        // match.
        const int packed = phase == 0 ? 0 : (phase <= 8 ? phase : 8 - phase);
        (*f.ref_phase)[j] = phase;
        (*f.ref_label)[j] = label(f, h[j], k[j], l[j], phase, (*f.ref_kvec)[j], wl[j], sumb != 0, "  ");
        (*f.ref_code)[j] = packed_code(packed, h[j], k[j], l[j]);
    }
    finish_ranges(p, f);
    return true;
}

// The older fixed-format profile (line 2 "3111").
bool read_3111(Reader& r, Diffraction_Pattern& p, Plot_Profile_Type& f) {
    // The file holds no positions for the points; they are computed at the end from thmin and
    // step. The sections are read in file order and nothing marks where one ends, so each count
    // must be right for the next section to start on its proper line.
    float thmax = 0, thmin = 0, step = 0;
    int ivers = 0;
    if (!r.format(Read_Format_Plan("(2F8.3,F8.5,I8)"), {&thmax, &thmin, &step, &ivers}))
        return r.fail("ERROR: thmax,thmin,ste,ivers");
    // These limits stay as the header gives them. Only the point positions receive the shift.
    p.xmin = thmin, p.xmax = thmax;
    int nphases = 0, npts = 0;
    float l1 = 0, l2 = 0, glb1 = 0, glb8 = 0, glb9 = 0;
    if (!r.format(Read_Format_Plan("(I3,I7,5F10.5)"), {&nphases, &npts, &l1, &l2, &glb1, &glb8, &glb9}))
        return r.fail("ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9");
    p.instrument_constants[0] = l1, p.instrument_constants[1] = l2;
    if (nphases > Max_Phases) return r.fail("ERROR: more than 16 phases", static_cast<int>(r.next));
    if (nphases < 0) return r.fail("ERROR: negative number of phases", static_cast<int>(r.next));
    if (npts < 1) return r.fail("ERROR: npts <= 0", static_cast<int>(r.next));
    f.nphases = nphases;
    std::array<long long, Max_Phases> a{}, b{};
    int nexcl = 0;
    const int counts_line = static_cast<int>(r.next + 1);
    {
        std::vector<Read_Target> t;
        const int first = std::min(nphases, 8);
        for (int i = 0; i < first; ++i) t.push_back(&a[i]);
        for (int i = 0; i < first; ++i) t.push_back(&b[i]);
        if (nphases <= 8) {
            // The numbers take the format items in order, so the vector counts do not begin at the
            // I3 items unless there are eight phases: with two phases all four numbers are read as
            // I5. The number of excluded regions is not on this line; it comes after the
            // reflections.
            if (!t.empty() && !r.format(Read_Format_Plan("(8I5,8I3)"), t)) return r.fail("ERROR: reading nphases <= 8");
            // Without phases there is nothing to read, but the line is still there and has to be
            // stepped over.
            if (t.empty()) ++r.next;
        } else {
            if (!r.format(Read_Format_Plan("(8I5,8I3)"), t)) return r.fail("ERROR: reading nphases > 8 (Part 1)");
            t.clear();
            const int m = nphases - 8;
            for (int i = 8; i < nphases; ++i) t.push_back(&a[i]);
            for (int i = 8; i < nphases; ++i) t.push_back(&b[i]);
            t.push_back(&nexcl);
            // The second line has as many fields as there are phases beyond eight: ten phases give
            // "(2I5,2I5,I5)".
            const std::string fm = "(" + std::to_string(m) + "I5," + std::to_string(m) + "I5,I5)";
            if (!r.format(Read_Format_Plan(fm), t)) return r.fail("ERROR: reading nphases > 8 (Part 2)");
        }
    }
    // Zero is passed for the excluded regions because in this form their number comes much later,
    // where it gets its own checks.
    if (!check_counts(r, nphases, a, b, 0, counts_line)) return false;
    long long nref = 0, sumb = 0;
    for (int i = 0; i < nphases; ++i) nref += a[i], sumb += b[i];
    // Eight values per line of observed and of calculated intensities, eight codes, ten positions.
    if (npts > 8LL * static_cast<long long>(r.left())) return r.fail("ERROR: reading Yobs values");
    set_arrays(p, npts, false);
    p.y_in_use = p.ycalc_in_use = true;
    std::vector<Read_Target> t;
    t.reserve(static_cast<std::size_t>(npts));
    for (int i = 0; i < npts; ++i) t.push_back(&p.y[i]);
    // One call reads the whole block. When the format is used up with targets still waiting, it
    // starts again on the next line, so eight values are taken from each.
    if (!r.format(Read_Format_Plan("(8(F7.0,1X))"), t)) return r.fail("ERROR: reading Yobs values");
    t.clear();
    for (int i = 0; i < npts; ++i) t.push_back(&p.ycalc[i]);
    if (!r.format(Read_Format_Plan("(8(F7.0,1X))"), t)) return r.fail("ERROR: reading Ycalc values");
    // Uses the denser of the two lists, ten positions to a line, so it refuses only counts that
    // cannot fit at all. The reads below still fail if their own lines run out.
    if (nref > 10LL * static_cast<long long>(r.left())) return r.fail("ERROR: loading reflection codes");
    f.nref = static_cast<int>(nref);
    // Only the sizes are set here. The vectors themselves stand after the excluded regions and are
    // read there, so kvec holds zeros until then.
    if (!set_vectors(r, f, b, "ERROR: reading propagation vectors")) return false;
    if (nref >= 1) {
        alloc_reflections(f, f.nref);
        t.clear();
        for (int j = 0; j < f.nref; ++j) t.push_back(&(*f.ref_code)[j]);
        if (!r.format(Read_Format_Plan("(8I10)"), t)) return r.fail("ERROR: loading reflection codes");
        for (int j = 0; j < f.nref; ++j) {
            // Division truncates toward zero, which drops the lower fields for either sign:
            // 159481984 / 134217728 gives phase 1. A quotient of -1 means phase 9 and -2 phase 10.
            const int v = (*f.ref_code)[j] / (1 << 27);
            (*f.ref_phase)[j] = v >= 0 ? v : 8 - v;
        }
        t.clear();
        for (int j = 0; j < f.nref; ++j) t.push_back(&(*f.ref_pos)[j]);
        if (!r.format(Read_Format_Plan("(10F8.3)"), t)) return r.fail("ERROR: loading angular positions of reflections");
    }
    if (!r.format(Read_Format_Plan("(I8)"), {&nexcl})) return r.fail("ERROR: reading number of excluded regions");
    if (nexcl > Max_Excluded) return r.fail("ERROR: more than 100 excluded regions", static_cast<int>(r.next));
    if (nexcl < 0) return r.fail("ERROR: reading number of excluded regions", static_cast<int>(r.next));
    f.nexcl = nexcl;
    for (int j = 0; j < nexcl; ++j)
        if (!r.format(Read_Format_Plan("(2F8.2)"), {&f.excl_min[j], &f.excl_max[j]}))
            return r.fail("ERROR: reading excluded regions");
    for (int j = 0; j < nexcl; ++j) {
        f.excl_min[j] -= Position_Shift(f.excl_min[j], glb1, glb8, glb9);
        f.excl_max[j] -= Position_Shift(f.excl_max[j], glb1, glb8, glb9);
    }
    // The vectors and the list of vector numbers are in the file only when some phase has vectors.
    // Otherwise ref_kvec keeps its zeros, and the labels show the wavelength number.
    if (sumb != 0) {
        if (!read_vectors(r, f, "ERROR: reading propagation vectors")) return false;
        if (f.nref >= 1) {
            t.clear();
            for (int j = 0; j < f.nref; ++j) t.push_back(&(*f.ref_kvec)[j]);
            if (!r.format(Read_Format_Plan("(24I3)"), t)) return r.fail("ERROR: reading indices of propagation vectors");
        }
    }
    for (int j = 0; j < f.nref; ++j) {
        // The lower fields are taken from the absolute value, formed in 64 bits because the
        // smallest int has no positive counterpart. For 159481984 the bytes are 129, 128 and 128,
        // so h k l is 1 0 0, and 159481984 / 2^24 = 9, modulo 8, gives wavelength 1.
        const long long c = std::llabs(static_cast<long long>((*f.ref_code)[j]));
        const int h = static_cast<int>(c / 65536 % 256) - 128, k = static_cast<int>(c / 256 % 256) - 128,
                  l = static_cast<int>(c % 256) - 128, wl = static_cast<int>(c / (1 << 24) % 8);
        (*f.ref_label)[j] = label(f, h, k, l, (*f.ref_phase)[j], (*f.ref_kvec)[j], wl, sumb != 0, "    ");
    }
    for (int i = 0; i < npts; ++i) {
        // Multiplying by the index avoids the rounding error that adding the step again and again
        // would build up. The shift is evaluated at the nominal position: thmin = 10, step = 0.05
        // and i = 100 give x0 = 15.
        const float x0 = thmin + static_cast<float>(i) * step;
        p.x[i] = x0 - Position_Shift(x0, glb1, glb8, glb9);
    }
    float ymax = 0.0f;
    for (int i = 0; i < npts; ++i)
        if (!in_excluded(f, p.x[i])) ymax = std::max({ymax, p.y[i], p.ycalc[i]});
    p.ymax = ymax;
    p.ymin = std::min(min_of(p.y), min_of(p.ycalc));
    // An angle 2theta does not exceed 180 degrees, so a first point beyond that must be a time of
    // flight.
    p.scattering_variable = p.x[0] > 180.0f ? "TOF" : "2theta";
    return true;
}

// The text after the first ':' of a line, or nothing when there is none.
std::optional<std::string> after_colon(const std::string& line) {
    const auto c = line.find(':');
    if (c == std::string::npos) return std::nullopt;
    return line.substr(c + 1);
}

// Searches for the real extremes, so it does not depend on the order of the points, which
// finish_ranges does for x. Excluded regions play no part.
void min_max_ranges(Diffraction_Pattern& p) {
    p.xmin = min_of(p.x), p.xmax = max_of(p.x);
    p.ymax = std::max(max_of(p.y), max_of(p.ycalc));
    p.ymin = std::min(min_of(p.y), min_of(p.ycalc));
}

// The peak fitter's output profile.
bool read_drl(Reader& r, Diffraction_Pattern& p, Plot_Profile_Type& f) {
    std::string l3, l4, l5, l6;
    if (!r.line(l3, 256)) return r.fail("ERROR: Reading line 3 in DRL file");
    p.scattering_variable = "2theta";
    p.legend_y = "Intensity (arb.units)";
    // The name begins 20 characters on, the length of the search text, and is cut to 20
    // characters. Without that text the default "2theta" stays.
    if (const auto at = l3.find("Scattering Variable:"); at != std::string::npos)
        p.scattering_variable = Tessera::adjustl(l3.substr(at + 20)).substr(0, 20);
    if (p.scattering_variable.trimmed() == "Distance") p.legend_x = "Distance (Pixels)";
    if (!r.line(l4, 256)) return r.fail("ERROR: Reading line 4 in DRL file containing npts");
    const auto n_text = after_colon(l4);
    if (!n_text) return r.fail("ERROR: Reading npts in DRL file, ':' is missing!", 4);
    int npts = 0, npeaks = 0;
    if (!Tessera::read_list(*n_text, {&npts}).ok() || npts < 1) return r.fail("ERROR: Reading npts in DRL file", 4);
    // The result need not be tested: at the end of the file l5 stays empty, has no colon, and is
    // reported by the check that follows.
    r.line(l5, 256);
    const auto k_text = after_colon(l5);
    if (!k_text) return r.fail("ERROR: Reading npeaks in DRL file, ':' is missing!", 5);
    if (!Tessera::read_list(*k_text, {&npeaks}).ok() || npeaks < 0) return r.fail("ERROR: Reading npeaks in DRL file", 5);
    r.line(l6);
    auto numeric = [&](int i) {
        return r.fail("ERROR: Reading numeric line #" + Tessera::fmt_I(i, 6) + " in DRL file");
    };
    // Every point takes at least one line.
    if (npts > static_cast<long long>(r.left())) return numeric(static_cast<int>(r.left()) + 1);
    set_arrays(p, npts, false);
    p.y_in_use = p.ycalc_in_use = p.bgr_in_use = true;
    p.instrument_constants[0] = p.instrument_constants[1] = 1.0f;
    f.nphases = 1;
    // Peak data stand at the end of the first point lines, one peak to a line, so there can be no
    // more reflections than points. With 12 peaks and 10 points only 10 are kept.
    f.nref = std::min(npeaks, npts);
    f.nexcl = 0;
    if (f.nref > 0) {
        alloc_reflections(f, f.nref);
        std::fill(f.ref_phase->begin(), f.ref_phase->end(), 1);
    }
    float dummy = 0, intensity = 0, width = 0, eta = 0;
    for (int i = 0; i < npts; ++i) {
        if (i < f.nref) {
            // A line with peak data is taken out and read by itself, so its list cannot run on
            // into the next line. The points after the peaks go through r.list, which allows that.
            std::string line;
            if (!r.line(line, 200)) return numeric(i + 1);
            if (!Tessera::read_list(line, {&p.x[i], &p.y[i], &p.ycalc[i], &dummy, &p.bgr[i], &(*f.ref_pos)[i], &dummy,
                                  &intensity, &width, &eta})
                     .ok()) {
                numeric(i + 1);
                r.fail_line = static_cast<int>(r.next); // the line just read
                return false;
            }
            // The label keeps the rest of the line from its first bracket on, at most 60
            // characters. Without a bracket the name is empty and only the numbers are shown.
            const auto open = line.find('(');
            const std::string name = open == std::string::npos ? "" : cut(Tessera::trim(line.substr(open)), 60);
            (*f.ref_label)[i] = cut(" " + name + " Int.:" + Tessera::fmt_F(intensity, 10, 1) + " Fwhm:" +
                                        Tessera::fmt_F(width, 8, 2) + " Eta:" + Tessera::fmt_F(eta, 7, 3),
                                    80);
        } else if (!r.list({&p.x[i], &p.y[i], &p.ycalc[i], &dummy, &p.bgr[i]})) {
            return numeric(i + 1);
        }
    }
    p.xmin = p.x.front(), p.xmax = p.x.back();
    p.ymax = std::max(max_of(p.y), max_of(p.ycalc));
    p.ymin = std::min(min_of(p.y), min_of(p.ycalc));
    return true;
}

// An integrated-intensity list: every line after line 2 is one reflection.
bool read_integrated(Reader& r, Diffraction_Pattern& p, Plot_Profile_Type& f) {
    // sin(theta)/lambda, Gobs, Gcal, sigma, the difference over sigma, h k l; the refinement program's
    // additional information after them. Each line through the reflection lists' checks.
    std::vector<TSML_Hkl_Tools::Reflection_Line> rows;
    // The index moves on only after a line is accepted or skipped as blank, so at an error r.next
    // + 1 is the number of the offending line, blank lines included.
    for (; r.next < r.lines.size(); ++r.next) {
        const std::string& l = r.lines[r.next];
        if (TSML_Hkl_Tools::Reflection_Line_Blank(l)) continue;
        TSML_Hkl_Tools::Reflection_Line row;
        if (const std::string why = TSML_Hkl_Tools::Read_Reflection_Line(l, "vvvs-hhh*", "sin(theta)/lambda Gobs Gcal sigma Dif/sigma h k l", row); !why.empty()) {
            const int line_no = static_cast<int>(r.next + 1);
            return r.fail("ERROR: Reading line #" + std::to_string(line_no) + " in integrated-intensity file: " + why,
                          line_no);
        }
        rows.push_back(std::move(row));
    }
    const int npts = static_cast<int>(rows.size());
    set_arrays(p, npts, true);
    p.y_in_use = p.ycalc_in_use = p.sigma_in_use = true;
    p.sigma_is_variance = false; // the list's column is the intensity's standard deviation
    f.nref = npts;
    f.nphases = 1;
    if (npts >= 1) {
        alloc_reflections(f, npts);
        std::fill(f.ref_phase->begin(), f.ref_phase->end(), 1);
    }
    for (int i = 0; i < npts; ++i) {
        const auto& row = rows[std::size_t(i)];
        const int h = row.hkl[0], k = row.hkl[1], l = row.hkl[2];
        // Each reflection is also one point of the pattern, so its position is simply the x of
        // that point and both lists have the same length.
        p.x[i] = row.values[0], p.y[i] = row.values[1], p.ycalc[i] = row.values[2], p.sigma[i] = row.values[3];
        (*f.ref_pos)[i] = p.x[i];
        (*f.ref_label)[i] = hkl_text(h, k, l).substr(0, 11) + ") ph:" + Tessera::fmt_I(1, 2);
        (*f.ref_code)[i] = packed_code(1, h, k, l);
    }
    // An empty list is a valid result: the arrays have no elements, the ranges and scattering
    // variable keep their initial values, and the kind stays "PRF" as set in read_prf.
    if (npts >= 1) {
        min_max_ranges(p);
        p.scattering_variable = "mono";
        f.kind = "MONO";
    }
    return true;
}

// One pairs file of a pair-distribution profile: its pair types, counts and pairs.
bool read_pairs_file(Reader& r, const std::string& name, const std::string& directory, int f_index,
                     std::vector<float>& pos, std::vector<int>& phase, std::vector<std::string>& labels) {
    Reader pr;
    std::string path = name;
    // The name is tried as written first, and only then in the directory of the profile.
    if (!std::filesystem::is_regular_file(path) && !directory.empty()) path = directory + "/" + name;
    if (!std::filesystem::is_regular_file(path) || !Read_Text_Lines(path, pr.lines))
        return r.fail("ERROR: Opening pairs file " + name, 0);
    auto bad = [&](int line) { return r.fail("ERROR: Reading pairs file " + name + " line " + std::to_string(line), 0); };
    std::string l1, l2, l3;
    pr.line(l1);
    if (!pr.line(l2)) return bad(2);
    const auto t = after_colon(l2);
    int ntypes = 0;
    // Each pair type needs at least one line for its count, so a number above the lines of the
    // file is refused before the vector is sized with it.
    if (!t || !Tessera::read_list(*t, {&ntypes}).ok() || ntypes < 0 || ntypes > static_cast<long long>(pr.lines.size()))
        return bad(2);
    if (!pr.line(l3)) return bad(3);
    std::vector<int> counts(static_cast<std::size_t>(ntypes));
    long long total = 0;
    static const Read_Format_Plan i8("(I8)");
    for (int k = 0; k < ntypes; ++k) {
        if (!pr.format(i8, {&counts[k]}) || counts[k] < 0) return bad(static_cast<int>(pr.next + 1));
        total += counts[k];
    }
    if (total > static_cast<long long>(pr.left())) return bad(static_cast<int>(pr.lines.size() + 1));
    for (int k = 0; k < ntypes; ++k) {
        std::string a, b, c;
        // Each block of pairs is preceded by three lines. The pair name is the first word of the
        // second one; the other two are only stepped over.
        if (!pr.line(a) || !pr.line(b) || !pr.line(c)) return bad(static_cast<int>(pr.next + 1));
        std::string pair = Tessera::adjustl(b).substr(0, std::min<std::size_t>(b.size(), 60));
        pair = pair.substr(0, pair.find(' '));
        for (int m = 0; m < counts[k]; ++m) {
            double dummy = 0, d = 0, dummy2 = 0, mult = 0;
            const int line_no = static_cast<int>(pr.next + 1);
            if (!pr.list({&dummy, &d, &dummy2, &mult})) return bad(line_no);
            pos.push_back(static_cast<float>(d));
            phase.push_back(f_index);
            // The multiplicity is clamped before rounding, because llround has no defined result
            // for a value outside the range of long long.
            labels.push_back(cut(" d=" + Tessera::fmt_F(d, 8, 4) + " " + pair + " mult=" +
                                     Tessera::fmt_I(std::llround(std::clamp(mult, -1e15, 1e15)), 4),
                                 80));
        }
    }
    return true;
}

// A pair-distribution profile with the pairs files it names.
bool read_pdf(Reader& r, Diffraction_Pattern& p, Plot_Profile_Type& f) {
    std::vector<std::string> names;
    std::string line;
    // Each line containing "Pairs" names one file. The first line without the word ends the loop
    // but is already read, so line then holds the text with the number of points.
    while (r.line(line) && line.find("Pairs") != std::string::npos) {
        // The last colon is used here, unlike in after_colon, so colons earlier in the line do not
        // cut the name short.
        const auto c = line.rfind(':');
        names.push_back(Tessera::trim(Tessera::adjustl(c == std::string::npos ? "" : line.substr(c + 1))));
        // Without this, a file that ends after its pairs lines would leave the last of them in
        // line, and its text would be searched for the number of points.
        line.clear();
    }
    const auto n_text = after_colon(line);
    if (!n_text) return r.fail("ERROR: Reading npts in PDF file, ':' is missing!", static_cast<int>(r.next));
    int npts = 0;
    if (!Tessera::read_list(*n_text, {&npts}).ok() || npts < 1) return r.fail("ERROR: no points in PDF file", static_cast<int>(r.next));
    std::string skip;
    r.line(skip), r.line(skip);
    std::vector<float> x, y, s, yc;
    // The declared number is not checked against the file, so the reservation is limited by the
    // lines that are left.
    const auto room = std::min<std::size_t>(static_cast<std::size_t>(npts), r.left());
    x.reserve(room), y.reserve(room), s.reserve(room), yc.reserve(room);
    for (int i = 0; i < npts; ++i) {
        float a = 0, b = 0, c = 0, d = 0;
        // A table shorter than declared is accepted: reading stops at the first line that fails,
        // and npts becomes the number of points obtained. Only a table without any points is an
        // error.
        if (!r.list({&a, &b, &c, &d})) break;
        // The intensity, its deviation and the calculated value are scaled by the same 1000, which
        // keeps them comparable: 0.25 becomes 250. The distance is unchanged.
        x.push_back(a), y.push_back(b * 1000.0f), s.push_back(c * 1000.0f), yc.push_back(d * 1000.0f);
    }
    npts = static_cast<int>(x.size());
    if (npts < 1) return r.fail("ERROR: no points in PDF file");
    p.npts = npts;
    p.x = std::move(x), p.y = std::move(y), p.sigma = std::move(s), p.ycalc = std::move(yc);
    p.x_allocated = p.y_allocated = p.ycalc_allocated = p.sigma_allocated = true;
    p.y_in_use = p.ycalc_in_use = p.sigma_in_use = true;
    p.sigma_is_variance = false; // the G(r) file's column is a standard deviation
    std::vector<float> pos;
    std::vector<int> phase;
    std::vector<std::string> labels;
    // The phase number is the place of the name in the list, counted from 1. An empty name is
    // passed over but keeps its number, so the later files are not renumbered.
    for (std::size_t k = 0; k < names.size(); ++k)
        if (!names[k].empty() && !read_pairs_file(r, names[k], f.directory, static_cast<int>(k + 1), pos, phase, labels))
            return false;
    f.nref = static_cast<int>(pos.size());
    if (f.nref >= 1) {
        // Gives all five lists the same length. The code and vector lists keep their zeros, and
        // the other three are then replaced by what the pairs files delivered.
        alloc_reflections(f, f.nref);
        *f.ref_pos = std::move(pos);
        *f.ref_phase = std::move(phase);
        *f.ref_label = std::move(labels);
    }
    // Counts the names listed, including empty ones, so that it covers every phase number given
    // out above. Without any pairs the profile counts as one phase.
    f.nphases = f.nref != 0 ? static_cast<int>(names.size()) : 1;
    min_max_ranges(p);
    p.scattering_variable = "Distance";
    f.kind = "PRF";
    return true;
}

} // namespace

namespace {

void read_prf(const std::string& name, Reader& r, Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& status,
              std::string& message, char path_sep, int* error_line) {
    // A separator in the first place does not count: "/a.prf" keeps its whole text as the file
    // name and sets no directory.
    const auto sep = name.rfind(path_sep);
    if (sep != std::string::npos && sep >= 1) {
        prof.directory = name.substr(0, sep);
        prof.file_name = name.substr(sep + 1);
    } else {
        prof.file_name = name;
    }
    prof.kind = "PRF";
    // Copies the reader's error to the caller. The status is not touched, so it remains the -1 set
    // by reset.
    auto failed = [&] {
        message = r.message;
        if (error_line) *error_line = r.fail_line;
    };
    std::string line1, line2;
    if (!r.line(line1, 256)) {
        r.fail("ERROR: Reading line 1", 1);
        return failed();
    }
    if (line1.compare(0, 4, "IGOR") == 0) {
        r.fail("ERROR: file type IGOR", 1);
        return failed();
    }
    line1 = Tessera::adjustl(line1);
    if (line1.compare(0, 6, "Title:") == 0) line1.erase(0, 6);
    pat.title = Tessera::trim(line1);
    if (const auto at = line1.find("TEMP:"); at != std::string::npos) {
        // the title is free text: a word after TEMP: is no temperature, but a damaged number is refused
        const std::string after = line1.substr(at + 5);
        // Isolates the first word after "TEMP:", ended by a blank or comma: " 300.0 K" gives
        // "300.0". The position is limited to the length of the text because a text of blanks
        // alone finds nothing and substr would throw.
        const std::size_t b = std::min(after.find_first_not_of(' '), after.size());
        const std::string word = after.substr(b, after.find_first_of(" ,", b) - b);
        float t = 0;
        const bool read = Tessera::read_list(after, {&t}).ok();
        if (!read && Tessera::number_like_word(word)) {
            r.fail("ERROR: Reading line 1: the temperature after TEMP: \"" + word + "\" is not a number", 1);
            return failed();
        }
        pat.t_sample = read ? t : 0.0f;
    }
    if (!r.line(line2, 256)) {
        r.fail("ERROR: Reading line 2", 2);
        return failed();
    }
    if (const auto dot = name.rfind('.'); dot != std::string::npos && name.compare(dot, 4, ".drl") == 0) line2 = "drlt";
    const std::string key = Tessera::fixed(line2, 4); // a short line reads as padded with blanks
    bool ok;
    if (key == "drlt")
        ok = read_drl(r, pat, prof);
    else if (key == "3111")
        ok = read_3111(r, pat, prof);
    else if (key == " Sin")
        ok = read_integrated(r, pat, prof);
    else if (key == "# R ")
        ok = read_pdf(r, pat, prof);
    else
        ok = read_standard(r, line2, pat, prof);
    // The readers fill pat and prof as they go, so after a failure both may hold part of a
    // profile. Only the status of 0 set below marks them as complete.
    if (!ok) return failed();
    status = 0;
}

// Runs before anything is opened, so nothing of an earlier profile survives a failed read. The
// status is -1 until read_prf has finished. The message is not cleared, so callers should judge
// success by the status.
void reset(Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& status, int* error_line) {
    pat = Diffraction_Pattern{};
    prof = Plot_Profile_Type{};
    Init_Profile_Pattern(pat);
    Init_Profile(prof);
    status = -1;
    if (error_line) *error_line = 0;
}

} // namespace

void Read_Prf_File(std::string_view filename, Diffraction_Pattern& pat, Plot_Profile_Type& prof, int& status,
                   std::string& message, char path_sep, int* error_line) {
    reset(pat, prof, status, error_line);
    const std::string name = Tessera::trim(filename);
    std::error_code ec;
    // The form with an error code does not throw; a path that cannot be examined is reported as
    // not found.
    if (name.empty() || !std::filesystem::exists(name, ec)) {
        message = "ERROR 00: File not found";
        return;
    }
    Reader r;
    if (std::string why; !Read_Text_Lines(name, r.lines, &why)) {
        message = "Error open file" + std::string(1, CR) + why;
        return;
    }
    read_prf(name, r, pat, prof, status, message, path_sep, error_line);
}

void Read_Prf_Text(std::string_view filename, std::string_view text, Diffraction_Pattern& pat, Plot_Profile_Type& prof,
                   int& status, std::string& message, char path_sep, int* error_line) {
    // The profile comes from memory, but filename still matters: it gives the directory and file
    // name, and its extension can select the form. Pairs files named in the text are still read
    // from disk.
    reset(pat, prof, status, error_line);
    Reader r;
    std::size_t start = 0;
    // A line break at the very end adds no empty line: "a\nb\n" gives two lines, while "a\n\nb"
    // gives three. A carriage return before the break is removed, as it would otherwise count as
    // part of the last field.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string l(text.substr(start, end - start));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        r.lines.push_back(std::move(l));
        start = end + 1;
    }
    read_prf(Tessera::trim(filename), r, pat, prof, status, message, path_sep, error_line);
}

} // namespace quintaro
