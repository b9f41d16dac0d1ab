// The integrated-intensity and flipping-ratio file: reading it into the top of a pattern's reflection
// arrays with the correction terms of each data kind, and the writer of the files of that family. Every
// store is preceded by the capacity test, so a file too long for the arrays never writes past them.
#include "refine/intensities/integrated_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "math/findfmt.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "math/trigonometry.hpp"
#include "math/units.hpp"
#include "reflections/hkl_tests.hpp"
#include "reflections/int_file_head.hpp"
#include "reflections/magnetic_hkl.hpp"
#include "reflections/reflection_lines.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr int Listing = Run_Unit::Listing;

void out(std::string_view s) { Tessera::write_record(Listing, s); }
std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
std::string F(double v, int w, int d) { return Tessera::fmt_F(v, w, d); }

// Records the text as a fatal message and throws Fatal_Stop, so control does not come back. The
// refuse lambdas of the reader end in this call, and the statements after them rely on it: a
// refused value is not stored.
[[noreturn]] void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// Leading blanks are trimmed first, so an indented '!' or '#' line counts as a comment too.
// Line_Source::data skips such lines, and the test for blank lines that end the file accepts them.
bool comment_or_blank(const std::string& l) {
    const std::string t = Tessera::trim_both(l);
    return t.empty() || t[0] == '!' || t[0] == '#';
}

// The numbers are those of Ext_Model, where 2 is Gaussian and 3 Lorentzian. The ext argument of
// Single_Crystal_Terms uses 1 and 2 for the same two forms, so the two numberings must not be
// mixed; Becker_Coppens_Form supplies the second from the first.
const char* model_name(int m) {
    switch (m) {
    case 1: return "Shelx-like Isotropic";
    case 2: return "Becker-Coppens Gaussian";
    case 3: return "Becker-Coppens Lorentzian";
    case 4: return "Shelx-like Anisotropic";
    default: return "No correction";
    }
}

// Real fields of a format text: each F descriptor counts the repeat before it (1 when none reads).
int count_reals(const std::string& fmt) {
    // For "(3i4,2f8.2,i4,6f8.2)" the text between the nearest comma and each F is "2" and then
    // "6", so H becomes 8. In "1x,f8.2" that text is empty and the field counts as 1.
    int H = 0;
    const std::size_t last = fmt.find_last_not_of(' ');
    for (std::size_t i = 1; i < fmt.size() && i <= last; ++i) {
        if (fmt[i] != 'f' && fmt[i] != 'F') continue;
        const std::size_t comma = fmt.rfind(',', i);
        const std::string rep = comma == std::string::npos ? fmt.substr(0, i) : fmt.substr(comma + 1, i - comma - 1);
        int r = 0;
        bool ok = !rep.empty();
        for (char c : rep)
            if (c < '0' || c > '9') ok = false;
        if (ok) r = std::atoi(rep.c_str());
        H += ok && r > 0 ? r : 1;
    }
    return H;
}

// Free-format header items: items missing at the end of the line keep what they held; false when an item
// that is there does not read whole as its kind (or is not finite), the targets from it on untouched.
template <class... T>
bool read_items(const std::string& line, T*... t) {
    std::string rest = line;
    const Tessera::Read_Target targets[] = {t...};
    for (const auto& tg : targets) {
        std::size_t i = rest.find_first_not_of(" \t,");
        // A '!' opens a remark, so the items from there on count as missing and not as unreadable.
        // With "0.5 1.0 ! note" and three targets the third keeps its old value and the result is
        // true.
        if (i == std::string::npos || rest[i] == '!') return true;
        std::size_t e = std::min(rest.find_first_of(" \t,", i), rest.size());
        if (!Tessera::read_list(rest.substr(i, e - i), {tg}).ok()) return false;
        rest = rest.substr(e);
    }
    return true;
}

// A cursor over the lines held in memory. Since next is the index of the line to come, after a get
// it equals the 1-based number of the line just returned, and the error messages use it that way.
// A carriage return at the end is removed, so files with CR LF ends keep their columns. Use get
// where blank lines have a meaning and data where they and comments are to be skipped.
struct Line_Source {
    std::span<const std::string> lines;
    std::size_t next = 0;
    bool get(std::string& l) {
        if (next >= lines.size()) return false;
        l = lines[next++];
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return true;
    }
    bool data(std::string& l) {
        while (get(l))
            if (!comment_or_blank(l)) return true;
        return false;
    }
};

std::string hkl_text(int h, int k, int l) { return I(h, 4) + I(k, 4) + I(l, 4); }

} // namespace

// Stores the extinction terms of slot j of pattern n, from s = sin(theta)/lambda and the cell
// volume v. With s = 0.5, lambda = 1 and v = 100, sin(theta) is 0.5 and sin(2 theta) 0.866, so the
// factor is 2000 / 8660 = 0.231, and c = 1 - 2 * 0.25 = 0.5 is cos(2 theta). Any nonzero ext gets
// the factor; only 1 and 2 get the A and B terms.
void Single_Crystal_Terms(Engine_State& st, int n, int j, int ext, float lambda, float s, float v) {
    auto& D = st.Dyn;
    if (ext == 0) return;
    const float sl = s * lambda;
    // A sine above 1 would make asin return NaN, and a zero volume would divide by zero. Both
    // cases return before any store, so the slot keeps what the caller put there.
    if (std::fabs(sl) > 1.0f || v <= 0.0f) return;
    const float theta = std::asin(sl);
    const float s2t = std::sin(2.0f * theta);
    D.REFS(j, Refs::Ext_Factor, n) =
        s2t != 0.0f ? 2.0f * (1000.0f * lambda * lambda * lambda) / (s2t * v * v) : 0.0f;
    const float c = 1.0f - 2.0f * sl * sl;
    if (ext == 1) {
        D.REFS(j, Refs::Ext_A, n) = BC_Gauss_A(c);
        D.REFS(j, Refs::Ext_B, n) = BC_Gauss_B(c);
    } else if (ext == 2) {
        D.REFS(j, Refs::Ext_A, n) = BC_Lorentz_A(c);
        D.REFS(j, Refs::Ext_B, n) = BC_Lorentz_B(c);
    }
}

// Copies the whole file into memory and closes the unit before the other overload parses it. A
// Fatal_Stop thrown by the parse therefore leaves no unit connected, and the parser itself works
// on any list of lines; the file name is passed on only for its messages.
void Read_Integrated_Intensities(Engine_State& st, int k, int p) {
    Run_Files files;
    Open_Run_File(st, files, 6, k, p);
    if (st.Run.Run_Error_Flag != 0) stop(st, Tessera::trim(st.Run.Run_Error_Text.text));
    std::vector<std::string> lines;
    std::string rec;
    while (Tessera::read_record(Run_Unit::Hkl_In, rec) == 0) lines.push_back(rec);
    Tessera::close_unit(Run_Unit::Hkl_In);
    Read_Integrated_Intensities(st, k, p, lines, files.Full_File_Name);
}

// Reads phase p of pattern k in the order of the file: head, optional polarisation line, optional
// UB rows, optional propagation vectors, reflections. Each kept reflection is stored and summed in
// the same pass; the sums that need a second look at the stored values are made afterwards over
// slots. Errors leave by Fatal_Stop with the counters and arrays partly filled, so the state of
// this phase is not usable after one.
void Read_Integrated_Intensities(Engine_State& st, int k, int p, std::span<const std::string> lines,
                                 const std::string& name) {
    auto& D = st.Dyn;
    auto& PP = st.PP;
    auto& Ph = st.Ph;
    auto& W = st.Rec.Int_Work;
    const int maxr = st.Dims.MaxREFLX;
    const auto& cell = Ph.Phase_Metrics(p);
    const auto& group = Ph.Phase_SpaceGroup(p);

    // 1. Reset and offsets.
    PP.Nref_Total(p, k) = PP.Nobs_Int(p, k) = PP.Nref_Fund(p, k) = PP.Nref_Sat(p, k) = 0;
    for (auto* a : {&PP.SumF, &PP.SumF2, &PP.SumF2w, &PP.SumF_Fund, &PP.SumF2_Fund, &PP.SumF2w_Fund, &PP.SumF_Sat,
                    &PP.SumF2_Sat, &PP.SumF2w_Sat, &PP.SumFlip, &PP.SumFlipw, &PP.Sig2_Mean})
        (*a)(p, k) = 0.0f;
    W.partners(p, k) = 0;
    const Integrated_Block blk = Integrated_Block_Of(st, k, p);
    const int S = blk.S, G = blk.G;
    int max_partners = 0;
    // The capacity test keeps room for the largest number of half-wavelength partners of one
    // phase, not for their total. The counts of the phases before p must therefore be set already,
    // which asks for phases to be read in rising order.
    for (int i = 1; i < p; ++i) max_partners = std::max(max_partners, W.partners(i, k));

    // 2. Title, format, header.
    Line_Source src{lines};
    // A header line whose value does not read stops the run naming it (the line just read: src.next).
    auto refuse_item_line = [&](const std::string& what, const std::string& text) {
        const std::string m = " => " + what + " in " + name + ", line " + std::to_string(src.next) + ": " + text;
        out(m);
        Write_Message_Line(st.Msg, m);
        stop(st, " Error in the intensity file ");
    };
    TSML_Hkl_Tools::Int_File_Head head;
    const auto line_of = [&](std::size_t i) {
        std::string_view l = lines[i];
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return l;
    };
    if (!TSML_Hkl_Tools::Read_Int_File_Head(lines.size(), line_of, head))
        stop(st, "Error reading the format item in the integrated intensity file " + name +
                     (lines.empty() ? std::string(": the file is empty") : std::string()));
    std::string title = Tessera::trim(head.title.substr(0, std::min<std::size_t>(head.title.size(), 120)));
    std::string line = head.header, fmt = head.format;
    // The head reader returns the header's index in lines. One past it is both the next line to
    // read and the 1-based number of the header, which is why header_line below is taken from
    // src.next.
    src.next = head.header_line + 1;
    float lambda = 0.0f, polarp = 0.0f, polarm = 0.0f;
    int itypd = 0, ipow = 0, ub_mat = 0, ext = 0, read_strf = 0;
    {
        // Each item that is there reads whole as its kind, or the line is refused: a header taken from a
        // reflection line (the header missing) or a value that is no number would set the data's kind.
        const int header_line = int(src.next);
        auto refuse_header = [&](const std::string& what) {
            const std::string text = " => " + what + " in the header line of " + name + ", line " +
                                     std::to_string(header_line) + ": " + line;
            out(text);
            Write_Message_Line(st.Msg, text);
            stop(st, " Error in the intensity file ");
        };
        // The three tables run in step, in the order of the items on the line, and for each i
        // exactly one of reals[i] and ints[i] is set; that choice decides how the word is read. A
        // new item needs an entry in all three and a higher loop bound.
        const char* names[] = {"Lambda", "Itypdata", "iPow", "Polarp", "Polarm", "UB_mat", "Ext", "read_strf"};
        float* reals[] = {&lambda, nullptr, nullptr, &polarp, &polarm, nullptr, nullptr, nullptr};
        int* ints[] = {nullptr, &itypd, &ipow, nullptr, nullptr, &ub_mat, &ext, &read_strf};
        const std::string items = line.substr(0, line.find('!'));
        std::size_t at = 0;
        for (int i = 0; i < 8; ++i) {
            const std::size_t b = items.find_first_not_of(" \t,\r", at);
            if (b == std::string::npos) break;
            const std::size_t e = std::min(items.find_first_of(" \t,\r", b), items.size());
            const std::string word = items.substr(b, e - b);
            at = e;
            const std::string item = std::string(names[i]) + " ('" + word + "')";
            if (reals[i]) {
                float v = 0.0f;
                if (!Tessera::read_list(word, {&v}).ok() || std::fabs(v) >= 1.0e38f)
                    refuse_header("Item " + item + " that is not a finite real number");
                *reals[i] = v;
            } else {
                int v = 0;
                // std::from_chars does not accept a leading plus sign, so it is stepped over: "+1"
                // reads as 1. The end pointer must reach the end of the word, so "1.5" stops at
                // the point and is refused instead of being taken as 1.
                const char* w = word.c_str() + (word[0] == '+' ? 1 : 0);
                const auto r = std::from_chars(w, word.c_str() + word.size(), v);
                if (r.ec != std::errc() || r.ptr != word.c_str() + word.size())
                    refuse_header("Item " + item + " that is not an integer");
                *ints[i] = v;
            }
        }
        if (itypd < 0 || itypd > 2) refuse_header("Itypdata " + std::to_string(itypd) + " (0, 1 or 2)");
        if (ipow != 0 && ipow != 1 && ipow != 2 && ipow != -2) refuse_header("iPow " + std::to_string(ipow) + " (0, 1, 2 or -2)");
        if (ub_mat != 0 && ub_mat != 1) refuse_header("UB_mat " + std::to_string(ub_mat) + " (0 or 1)");
        // The wavelength (or, for TOF powder data, sin(theta) of the bank) scales every reflection's geometry;
        // TOF single-crystal data take theirs from each reflection.
        if (!(lambda > 0.0f) && (PP.Jtyp(p, k) != -1 || ipow == -2))
            refuse_header("Lambda " + F(lambda, 8, 4) + " (a wavelength above zero)");
    }
    if (ext < 0 || ext > 4) ext = 0;
    if (itypd < 0 || itypd > 2) itypd = 0;
    const int jtyp = PP.Jtyp(p, k);
    const bool flip = itypd == 2;

    // 3-9. The description of the file.
    if (flip) {
        out(" => Header of the Flipping Ratios file:");
        // Flipping ratios follow the single-crystal branches below, which are chosen by abs(ipow)
        // < 2. An iPow given in the header is dropped here so that it cannot send them to the
        // powder branch.
        ipow = 0;
    } else {
        out(" => Header of the Integrated Intensity file:");
    }
    out(" -> Title: " + title);
    out(" -> Format of data: " + fmt);
    int H = count_reals(fmt);
    // After the increment this is the 1-based column where the free text of a reflection line
    // begins. It is measured on the format as the file gives it, before any fields are appended to
    // that format further down.
    int first_trailing = 0;
    TSML_Text_Tools::NumCol_from_NumFmt(fmt, first_trailing);
    ++first_trailing;
    if (jtyp == -1) {
        if (ipow == -2) {
            out(" -> T.O.F. Powder data, Sin(Theta_BANK) : " + F(lambda, 8, 4));
        } else {
            out(" -> T.O.F. Single Xtal data ");
            out(std::string(" -> Extinction correction of type: ") +
                Tessera::FixedText<25>(model_name(Ph.Ext_Model(p))).text);
        }
    } else if (jtyp == 4) {
        out(" -> Electron diffraction single crystal data, wavelength (Angstr.): " + F(lambda, 10, 5));
    } else {
        out(" -> Wavelength (Angstr.): " + F(lambda, 8, 4));
        if (ipow == 2) out(" -> Absorption ( muR   ): " + F(polarp, 8, 4));
    }
    // For powder data the fourth header item, read into polarp, is the absorption muR and not a
    // polarisation. These three values are the defaults for the extra line read when jtyp is 0;
    // items missing from that line keep them.
    float cos2m = st.Pat.Cthm(k), kpol = st.Pat.Rpolarz(k), mur = polarp;
    if (std::abs(ipow) >= 2) {
        // Powder lists hold intensities or F2, so the type is forced to 0. Otherwise an Itypdata
        // of 1 would square the values again in the final pass.
        itypd = 0;
        if (jtyp == 0) {
            if (!src.data(line)) stop(st, "Error reading the format item in the integrated intensity file");
            if (!read_items(line, &cos2m, &kpol, &mur)) refuse_item_line("Unreadable Cos2, Kpol or muR", line);
            out(" -> X-ray Powder data:");
            out("                     cos2(2theta_monok)=" + F(cos2m, 8, 4));
            out("                  Polarization constant=" + F(kpol, 8, 4));
            out("             Absorption correction(muR)=" + F(mur, 8, 4));
        } else if (jtyp == -1) {
            if (W.Tof_Bank_Saved.size() <= std::size_t(k)) W.Tof_Bank_Saved.resize(std::size_t(k) + 1, 0.0f);
            W.Tof_Bank_Saved[std::size_t(k)] = lambda;
            // The entry is converted in place from an angle in degrees to 2 sin(theta): 90 becomes
            // 2 * sin(45) = 1.4142. Code that runs after this must not treat it as an angle.
            st.Pat.Bank_2Theta(k) = 2.0f * TSML_Maths::Sin_Deg(st.Pat.Bank_2Theta(k) / 2.0f);
        }
    }
    std::array<std::array<float, 3>, 3> ub{};
    if (ub_mat == 1) {
        for (int r = 0; r < 3; ++r) {
            if (!src.data(line)) stop(st, "Error reading the format item in the integrated intensity file");
            if (!read_items(line, &ub[r][0], &ub[r][1], &ub[r][2]))
                refuse_item_line("Unreadable row " + std::to_string(r + 1) + " of the UB matrix", line);
        }
        Ph.UB_Given(p) = L_True;
        // The matrix is stored by columns with a first index of 1: row 0, column 2 goes to 1 + 0 +
        // 3 * 2 = 7. The local ub stays indexed by row and column for the geometry of the flipping
        // ratios.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) Ph.UB_matrix(1 + r + 3 * c, p) = ub[std::size_t(r)][std::size_t(c)];
    }
    if (itypd == 0)
        out(std::string(" -> Type of data: ") +
            (ipow == 2    ? " Powder integrated intensities of peak-clusters (C.W.)"
             : ipow == -2 ? " Powder F^2 of peak-clusters (T.O.F.)"
             : ipow == 1  ? " F2 and Sig(F2) have been input (from powder or twinned crystal)"
                          : " F2 and Sig(F2) have been input"));
    else if (itypd == 1)
        out(" -> Type of data:  F and Sig(F) have been converted to F2, Sig(F2)");
    else
        out(" -> Type of data:  Flipping Ratios  R= I+/I- have been input");
    if (flip) {
        // A degree of zero, which is also what a header without the item leaves, is taken as full
        // polarisation. These values are stored for the pattern, so the replacement has to come
        // before that.
        if (std::fabs(polarp) < 1.0e-5f) polarp = 1.0f;
        if (std::fabs(polarm) < 1.0e-5f) polarm = 1.0f;
        out("   Polarization degree of beam +: " + F(polarp, 8, 4));
        out("   Polarization degree of beam -: " + F(polarm, 8, 4));
        if (read_strf != 0) out("   Nuclear structure factors read from input flipping-ratios file ");
        st.Pat.Polarp = polarp;
        st.Pat.Polarm = polarm;
        W.Read_Strf = read_strf;
    }
    PP.Int_Lambda(p, k) = lambda;
    PP.Itypdata(p, k) = itypd;
    PP.iPow(p, k) = ipow;

    // 10. The format carries every real the layout needs.
    const int need = flip ? (read_strf != 0 ? 8 : 7) : 5;
    // H counts the intensity and its sigma as well as the columns after them. The 8 for flipping
    // ratios with structure factors covers w[0] to w[5], the furthest index that branch reads.
    if (H < need) {
        const std::size_t close = fmt.rfind(')');
        // The missing fields are put in place of the last parenthesis: "(3i4,2f8.2,i4)" has 2
        // reals, and with 5 needed it becomes "(3i4,2f8.2,i4,3f8.0)". The plan for reading the
        // reflections is built from this longer text, so the change must come before it.
        fmt = fmt.substr(0, close) + "," + std::to_string(need - H) + "f8.0)";
        if (flip)
            Write_Message_Line(st.Msg, read_strf != 0
                                           ? " WARNING: For flipping ratio data the program expect to read 6 final real numbers"
                                           : " WARNING: For flipping ratio data the program expect to read 5 final real numbers");
        else
            Write_Message_Line(st.Msg, " WARNING: For integrated intensity data the program expect to read 3 final real numbers");
        Write_Message_Line(st.Msg, " WARNING: The format has been changed accordingly to: " + fmt);
        H = need;
    }
    if (ub_mat == 1) {
        out(" -> Orientation Matrix (UB): " + F(ub[0][0], 9, 5) + F(ub[0][1], 9, 5) + F(ub[0][2], 9, 5));
        for (int r = 1; r < 3; ++r) out(std::string(29, ' ') + F(ub[r][0], 9, 5) + F(ub[r][1], 9, 5) + F(ub[r][2], 9, 5));
    }

    // 12. Propagation vectors.
    const int nvk = Ph.Nvk(p);
    const bool vec_layout = nvk != 0;
    if (vec_layout) {
        int count = -1;
        if (!src.data(line)) stop(st, " Wrong number of k-vectors!! ");
        // The result needs no test: when the number is missing or unreadable, count keeps its -1,
        // which cannot equal nvk, and the next line stops the run.
        read_items(line, &count);
        if (count != nvk) stop(st, " Wrong number of k-vectors!! ");
        for (int j = 1; j <= nvk; ++j) {
            if (!src.data(line)) stop(st, " Error reading the k-vectors!! ");
            int num = j;
            float v[3] = {0, 0, 0};
            // A vector line may start with its number or hold only the three components. The
            // second form takes the position j as the number, which must be set again because the
            // failed first attempt may have changed num.
            if (!Tessera::read_list(line, {&num, &v[0], &v[1], &v[2]}).ok()) {
                num = j;
                if (!Tessera::read_list(line, {&v[0], &v[1], &v[2]}).ok()) stop(st, " Error reading the k-vectors!! ");
            }
            bool differs = false;
            if (num >= 1 && num <= nvk)
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(v[c] - Ph.Prop_Vec(p, num, c + 1)) >= 1.0e-4f) differs = true;
            // A difference of 1.0e-4 or more in a component is reported and the run goes on. The
            // vector read here is a local copy that is then dropped, so the phase's own Prop_Vec
            // stays in use.
            if (differs) Write_Message_Ints(st.Msg, " Difference between read and supplied K-vectors: ", std::array{num});
        }
    }
    const float dmin = PP.Dlim(p, k);
    if (dmin > 0.001f) out(" => Only reflections with d > dmin: " + F(dmin, 7, 4) + " Angstroms are considered");
    const bool half_wave = Half_Wave_Active(st, k, p);
    const float rmub = PP.Rmub(p, k);
    const bool magnetic_group = Ph.SHUB_INPUT(p) != 0;
    const int abs_jbt = std::abs(Ph.Jbt(p));
    const float volume = cell.Volume;
    // Becker-Coppens path terms from the geometry in the form of the phase's model; a header's Ext item
    // that asks for another form is said and not used (the file's trailing columns are no path terms).
    const int bc_form = Becker_Coppens_Form(Ph.Ext_Model(p));
    if (bc_form != 0 && ext != 0 && ext != bc_form) {
        const std::string t = " => The header's Ext " + I(ext, 2) + " is not used: the phase's extinction model " +
                              I(Ph.Ext_Model(p), 2) + " sets the form of the Becker-Coppens terms";
        out(t);
        Write_Message_Line(st.Msg, t);
    }

    // 15. Data lines.
    const Tessera::Read_Format_Plan plan(fmt);
    // The reals left after the intensity and its sigma, so 3 when H is 5. At most 8 of them are
    // read, the size of w; columns that the format does not have stay 0 in w.
    const int nW = std::max(0, H - 2);
    int count = 0;
    int partners = 0;
    std::vector<int> slots;
    // Starts at the number of the last line consumed and is raised once for each line taken,
    // comments included, so the messages give the line number an editor shows.
    int line_no = int(src.next);
    int sigmas = 0;   // reflections with a sigma of their own
    int defaulted = 0, first_default = 0; // those whose sigma 0 took the default, and the first one's line
    int positive = 0; // and those with an intensity above zero
    // A line that cannot be a reflection stops the run naming it: a list cut short fits the rest in silence.
    auto refuse = [&](const std::string& what) {
        // The format's columns count a tab as one character.
        const std::string tab = line.find('\t') != std::string::npos ? " (the line holds a tab)" : "";
        const std::string text = " => " + what + " in " + name + ", line " + std::to_string(line_no) + tab + ": " + line;
        out(text);
        Write_Message_Line(st.Msg, text);
        stop(st, " Error in the intensity file ");
    };
    auto only_blanks_follow = [&] {
        for (std::size_t i = src.next; i < lines.size(); ++i)
            if (!comment_or_blank(lines[i])) return false;
        return true;
    };
    while (src.get(line)) {
        ++line_no;
        if (TSML_Hkl_Tools::Int_File_Comment(line)) continue;
        if (Tessera::trim_both(line).empty()) {
            if (only_blanks_follow()) break; // blank lines that end the file
            refuse("Blank line among the reflections");
        }
        int h = 0, kk = 0, l = 0, ivk = 0, cod = 0;
        float fo = 0.0f, sig = 0.0f;
        std::array<float, 8> w{};
        // The targets must stand in the order of the format's fields: indices, vector number if
        // the phase has vectors, value, sigma, code, then the further reals. The plan assigns
        // fields by position only, so a changed order would put values into the wrong variables
        // without an error.
        std::vector<Tessera::Read_Target> t{&h, &kk, &l};
        if (vec_layout) t.push_back(&ivk);
        t.push_back(&fo);
        t.push_back(&sig);
        t.push_back(&cod);
        for (int i = 0; i < std::min(nW, 8); ++i) t.push_back(&w[std::size_t(i)]);
        const auto rs = Tessera::read_format(line, plan, std::span<const Tessera::Read_Target>(t));
        // In the Fortran convention a positive status is a reading error and a negative one the
        // end of the data. Only the first is refused here; a line that ends too early is judged by
        // the field test below.
        if (!rs.ok() && rs.iostat > 0)
            refuse(rs.not_finite ? "Value that is not a finite number" : "Unreadable reflection line (format " + fmt + ")");
        // Indices 0 0 0 with vector number 0 mark the end of the list, and lines after it are not
        // read. With a nonzero vector number the same indices are a real satellite and are kept.
        if (h == 0 && kk == 0 && l == 0 && ivk == 0) break;
        // Each index must lie within a signed byte, so 128 stops the run, and the vector number
        // must be 0 or the number of an existing vector. The test comes before Scattering_Vector
        // and Reflection_Code, which are given these numbers.
        if (h < -128 || h > 127 || kk < -128 || kk > 127 || l < -128 || l > 127 || ivk < 0 || ivk > nvk)
            stop(st, " => Error in the intensity file, line " + std::to_string(line_no) + ": " + line);
        {
            std::array<float, 10> values{fo, sig};
            for (int i = 0; i < std::min(nW, 8); ++i) values[std::size_t(2 + i)] = w[std::size_t(i)];
            const std::string why = TSML_Hkl_Tools::Reflection_Values_Refusal(
                std::span<const float>(values.data(), std::size_t(2 + std::min(nW, 8))), 1);
            if (!why.empty()) refuse(why);
        }
        // A line that ends before its sigma's field (a file cut short) would read the missing values as 0
        // and the sigma as its default; a number wider than its field, or a tab, moves the columns.
        if (const std::string why = TSML_Hkl_Tools::Fixed_Reflection_Line_Refusal(line, plan, t.size(), vec_layout ? 6 : 5, false);
            !why.empty())
            refuse(why);
        // Both counts are taken before the dmin test, so they describe the file and not only the
        // reflections kept. After the loop they decide whether the data can be fitted at all.
        if (sig > 0.0f) ++sigmas;
        if (fo > 0.0f) ++positive;
        const TSML_Symmetry::Vec3f v = Scattering_Vector(st, p, h, kk, l, ivk);
        const float s = TSML_Hkl_Tools::Vec_Sin_Theta_Lambda(v, cell);
        // As s is sin(theta)/lambda, the spacing is d = 1/(2s): s = 0.25 gives d = 2.0, which a
        // dmin of 2.5 drops. A reflection with s = 0 is kept, which also avoids the division.
        // Dropped lines take no slot and do not enter count.
        if (dmin > 0.001f && s > 0.0f && 0.5f / s < dmin) continue;

        // Capacity before the store.
        const int add_partner = half_wave && !vec_layout ? 1 : 0;
        // The reflection about to be stored is number count + 1. Its half-wavelength partner is
        // counted as if it were needed, because whether 2h 2k 2l is absent is found out only after
        // the store. The points of the pattern and the reflections together must also stay within
        // MaxPOINT.
        if (G + S + count + 1 + std::max(max_partners, partners + add_partner) > maxr ||
            st.Pat.NPTS(k) + S + count + 1 > st.Dims.MaxPOINT) {
            out(" -> Too many reflections!!! More than :" + I(maxr, 4));
            Write_Message_Ints(st.Msg, " Too many reflections, more than :", std::array{maxr});
            stop(st, " Too many reflections ");
        }
        ++count;
        // Slots are handed out downwards from the top of the arrays, shifted by S: with maxr =
        // 1000 and S = 20 the first reflection goes to 980 and the tenth to 971. The list slots
        // keeps them for the later passes.
        const int n = maxr - S - count + 1;
        slots.push_back(n);
        // For single crystals the code is a domain number, and one outside 0 to 24 becomes 0,
        // which keeps the reflection out of the sums. For powder without vectors a missing code
        // counts as 1 and a negative one as 0; ICOD is set to 1 after the sums, so there the code
        // acts only on them.
        if (std::abs(ipow) < 2) {
            if (cod < 0 || cod > 24) cod = 0;
        } else if (!vec_layout) {
            if (cod == 0) cod = 1;
            else if (cod < 0) cod = 0;
        }
        D.IREFS(n, k) = Reflection_Code(h, kk, l, 1, p);
        D.FOBS(n, k) = fo;
        const int col = first_trailing;
        if (!D.extraSXinfo.allocated()) Allocate_On_Demand(st, "extraSXinfo");
        D.extraSXinfo(n, k) = int(line.size()) >= col ? line.substr(std::size_t(col - 1)) : std::string();
        D.IHKL(n, k) = vec_layout ? ivk : 0;
        // The arrays can hold values of an earlier read, so each term is given a neutral value
        // first. The branches below write only the columns their data kind uses.
        for (int c = 1; c <= 6; ++c) D.REFS(n, c, k) = 0.0f;
        D.GAM(n, k) = 1.0f;
        D.IWW(n, k) = 0;

        const TSML_Hkl_Tools::Hkl3 hh{h, kk, l};
        if (vec_layout) {
            D.ICOD(n, k) = cod;
        } else if (magnetic_group) {
            // With a magnetic group IHKL is a mark and not a vector number: it starts at 2,
            // becomes 1 with a negated code if the first absence test holds, and 0 if only the
            // second does. The final passes put every nonzero IHKL into the satellite sums, so
            // marks 1 and 2 go there too.
            D.IHKL(n, k) = 2;
            D.ICOD(n, k) = cod;
            const auto& mg = Ph.Msg_Phase(p);
            if (TSML_Hkl_Tools::Refl_Is_Absent_Mag(hh, mg)) {
                D.IHKL(n, k) = 1;
                D.ICOD(n, k) = -cod;
            } else if (TSML_Hkl_Tools::Refl_Magnetic_Absent(hh, mg)) {
                D.IHKL(n, k) = 0;
            }
        } else if ((abs_jbt == 0 || abs_jbt == 4 || abs_jbt == 10) && TSML_Hkl_Tools::Refl_Is_Absent(hh, group)) {
            // If magnetic symmetry or a magnetic matrix follows, a reflection the space group
            // forbids may still have magnetic intensity. It stays in the sums with its code
            // negated as a mark; otherwise code 0 takes it out, though its slot remains.
            if (Ph.Mag_Sym_Follows(p) != 0 || Ph.MagMat(p) != 0) {
                D.ICOD(n, k) = -cod;
            } else {
                out(" -> Reflection: (" + hkl_text(h, kk, l) + ")  of domain " + I(cod, 2) + " is forbidden (excluded)");
                D.ICOD(n, k) = 0;
            }
        } else {
            D.ICOD(n, k) = cod;
        }
        if (!vec_layout && half_wave) {
            const TSML_Hkl_Tools::Hkl3 h2{2 * h, 2 * kk, 2 * l};
            // The partner of (1 0 0) is (2 0 0). IWW holds its code, or 0 where the space group
            // forbids it or the reflection itself has code 0; only nonzero entries are counted as
            // partners.
            D.IWW(n, k) = ((abs_jbt == 0 || abs_jbt == 10) && TSML_Hkl_Tools::Refl_Is_Absent(h2, group)) ? 0 : cod;
            if (D.IWW(n, k) != 0) ++partners;
        }
        // A sigma not given (0) takes the layout's default; with propagation vectors too, where 0.001 would
        // give the reflection a million times the weight of a sigma of 1. Any other sigma is the data's,
        // however small its units make it.
        if (sig == 0.0f) {
            sig = 2.0f;
            if (defaulted++ == 0) first_default = line_no;
        }
        D.SIGM(n, k) = sig;

        // A member of a group (a negative F2 with iPow 1, 2 or -2) is no observation whatever Rmub lets
        // through: its F2 is only the mark; the line that closes the group holds the observed sum.
        const bool observed_code = D.ICOD(n, k) != 0 && !(ipow != 0 && fo < 0.0f);
        if (flip) {
            // A ratio of 1 shows no magnetic effect, so the test and SumF2 use the distance from
            // 1. With Rmub = 3 and sigma = 0.01, R = 1.02 is not observed because 0.02 < 0.03,
            // while R = 1.05 is. SumFlip adds up the ratio itself.
            const float d1 = std::fabs(fo - 1.0f);
            if (d1 >= rmub * sig && observed_code) {
                ++PP.Nobs_Int(p, k);
                PP.SumFlip(p, k) += fo;
                PP.SumFlipw(p, k) += (fo / sig) * (fo / sig);
                PP.SumF2(p, k) += d1;
                PP.SumF2w(p, k) += (d1 / sig) * (d1 / sig);
                PP.Sig2_Mean(p, k) += sig * sig;
            }
        } else if (fo >= rmub * sig && observed_code) {
            ++PP.Nobs_Int(p, k);
            PP.SumF2(p, k) += fo;
            PP.SumF2w(p, k) += (fo / sig) * (fo / sig);
            PP.Sig2_Mean(p, k) += sig * sig;
            if (vec_layout) {
                if (ivk == 0) {
                    ++PP.Nref_Fund(p, k);
                    PP.SumF2_Fund(p, k) += fo;
                    PP.SumF2w_Fund(p, k) += (fo / sig) * (fo / sig);
                } else {
                    ++PP.Nref_Sat(p, k);
                    PP.SumF2_Sat(p, k) += fo;
                    PP.SumF2w_Sat(p, k) += (fo / sig) * (fo / sig);
                }
            }
        }
        D.REFS(n, Refs::Stl, k) = s;
        if (PP.Irf(p, k) == -4) {
            D.ASFA(n, k) = w[0];
            D.BSFA(n, k) = w[1];
        }
        // The range of the pattern is only widened here, not reset, so several phases of one
        // pattern can share it and it must hold starting values before the first of them is read.
        if (!vec_layout && st.Pat.INT_FLAG(k) != 0) {
            if (s < st.Pat.THMIN(k)) st.Pat.THMIN(k) = s;
            if (s > st.Pat.THMAX(k)) st.Pat.THMAX(k) = s;
        }

        // Correction terms of the data kind.
        if (std::abs(ipow) < 2) {
            if (jtyp == -1) {
                const float lam = w[0], tth = w[1], absorpt = w[2], tbar = w[3];
                D.REFS(n, Refs::Own_Lambda, k) = lam;
                D.REFS(n, Refs::Own_Absorption, k) = absorpt;
                const float st_ = TSML_Maths::Sin_Deg(tth / 2.0f);
                // Time-of-flight reflections bring their own wavelength, angle, absorption and
                // path in the first four reals. With tbar = 1, lambda = 1, 2theta = 60 degrees and
                // a volume of 100 this gives 1000 / 10000 / 0.25 = 0.4. A zero volume or angle
                // gives 0 instead of a division by zero.
                D.REFS(n, Refs::Ext_Factor, k) =
                    (volume > 0.0f && st_ != 0.0f)
                        ? tbar * 1000.0f * lam * lam * lam * lam / (volume * volume) / (st_ * st_)
                        : 0.0f;
                const float c = TSML_Maths::Cos_Deg(tth);
                if (Ph.Ext_Model(p) == 2) {
                    D.REFS(n, Refs::Ext_A, k) = BC_Gauss_A(c);
                    D.REFS(n, Refs::Ext_B, k) = BC_Gauss_B(c);
                } else if (Ph.Ext_Model(p) == 3) {
                    D.REFS(n, Refs::Ext_A, k) = BC_Lorentz_A(c);
                    D.REFS(n, Refs::Ext_B, k) = BC_Lorentz_B(c);
                }
            } else if (flip && !vec_layout) {
                const bool rs = read_strf != 0;
                // Without a UB matrix the first real is the geometric factor GAM; with one GAM is
                // computed and that column is absent. Structure factors read from the file add two
                // columns before the corrections. The corrections therefore start at 0 or 2 with
                // UB, and at 1 or 3 without.
                int o = 0; // first W of the three correction columns
                if (ub_mat == 1) {
                    o = rs ? 2 : 0;
                    std::array<float, 3> z{};
                    for (int r = 0; r < 3; ++r)
                        z[std::size_t(r)] = ub[std::size_t(r)][0] * h + ub[std::size_t(r)][1] * kk + ub[std::size_t(r)][2] * l;
                    const float zz = z[0] * z[0] + z[1] * z[1] + z[2] * z[2];
                    // This is the squared sine of the angle between the scattering vector and the
                    // third axis of the UB frame: z = (3, 0, 4) gives 1 - 16/25 = 0.36. The scale
                    // of UB cancels in the ratio, and a zero vector falls back to 1.
                    D.GAM(n, k) = zz > 0.0f ? 1.0f - z[2] * z[2] / zz : 1.0f;
                } else {
                    o = rs ? 3 : 1;
                    D.GAM(n, k) = w[0];
                }
                for (int c = 0; c < 3; ++c) D.REFS(n, c + 1, k) = w[std::size_t(o + c)];
                if (rs) {
                    D.REFS(n, Refs::Re_Fn, k) = w[std::size_t(ub_mat == 1 ? 0 : 1)];
                    D.REFS(n, Refs::Im_Fn, k) = w[std::size_t(ub_mat == 1 ? 1 : 2)];
                }
                Single_Crystal_Terms(st, k, n, bc_form, lambda, s, volume);
            } else {
                // The file's columns are stored before the geometric terms are computed, so where
                // both write the same column the computed term is the one that stays.
                for (int c = 0; c < 3; ++c) D.REFS(n, c + 1, k) = w[std::size_t(c)];
                if (!vec_layout || bc_form != 0) Single_Crystal_Terms(st, k, n, bc_form, lambda, s, volume);
            }
        } else {
            // In a powder list with propagation vectors the code field carries the multiplicity;
            // without them it is derived from the space group. ICOD may be overwritten with 1 only
            // now, since the sums above still needed the code from the file.
            D.MLT(n, k) = vec_layout ? cod : TSML_Hkl_Tools::Refl_Multiplicity(hh, group, true);
            D.ICOD(n, k) = 1;
            if (ipow == 2) {
                // This is sin^2(theta), from which ct gets the cosine. With s = 0.6 and lambda = 2
                // it is 1.44: no such reflection exists for this cell and wavelength, and the
                // square root below would give NaN, so the run stops.
                const float s2 = (s * lambda) * (s * lambda);
                if (s2 > 1.0f) {
                    const std::string t = " Error in the list of reflections (sin^2(Theta) > 1, Check unit cell!)  Reflection:" +
                                          F(h, 6, 2) + F(kk, 6, 2) + F(l, 6, 2);
                    out(" -> " + t);
                    Write_Message_Line(st.Msg, t);
                    stop(st, " Error in the list of reflections ");
                }
                const float ct = std::sqrt(1.0f - s2);
                D.REFS(n, Refs::Correction_First, k) =
                    float(D.MLT(n, k)) * Powder_LP_Absorption(jtyp, cos2m, kpol, mur, s2, ct);
            } else {
                D.REFS(n, Refs::Correction_First, k) = 1.0f;
            }
        }
    }

    // 16-17. Counts.
    PP.Nref_Total(p, k) = count;
    W.partners(p, k) = partners;
    // An empty list stops the run only when S is 0. The usual cause is a format that does not fit
    // the file, for instance one that reads the first line as 0 0 0, so the messages repeat the
    // format in use.
    if (count == 0 && S == 0) {
        Write_Message_Line(st.Msg, " No reflection read: Probably the format given in the INT file is wrong");
        Write_Message_Line(st.Msg, " The used format is: " + fmt);
        Write_Message_Line(st.Msg, " Remember that, even if not given, the program expect to read four real numbers after  F^2  & Sigma(F^2)");
        Write_Message_Line(st.Msg, " In the case of flipping ratio data, the program expect to read five/six real numbers after  F^2  & Sigma(F^2)");
        stop(st, " Zero reflections!! ");
    }
    // A zero sigma takes a default; a file without any sigma, or of one reflection, has no weights to fit by.
    const char* unusable = count == 1 && S == 0 ? "One reflection alone"
                           : count > 0 && sigmas == 0 ? "No sigma above zero"
                           : count > 0 && positive == 0 ? "No intensity above zero"
                                                        : nullptr;
    if (unusable) {
        const std::string text = " => " + std::string(unusable) + " in " + name + ": nothing to refine against";
        out(text);
        Write_Message_Line(st.Msg, text);
        stop(st, " Error in the intensity file ");
    }
    // Beside sigmas of their own, a default sigma is the weight of another scale: said, not taken in silence.
    if (defaulted > 0 && sigmas > 0) {
        const std::string text = " => Sigma 0 for " + std::to_string(defaulted) + " reflection" + (defaulted > 1 ? "s" : "") +
                                 " of " + name + " (the first at line " + std::to_string(first_default) +
                                 "): each takes the default sigma 2.0000";
        out(text);
        Write_Message_Line(st.Msg, text);
    }

    // 18. Sums by the kind of data.
    const auto iwg = st.Pat.Iwg(k);
    if (itypd == 1) {
        // For F data the first pass added plain F values into the F2 sums. They are moved to the F
        // sums here, and the F2 sums are cleared and built again from the squared values. The
        // copies must come before the clearing loop, or the F sums would be lost.
        PP.SumF(p, k) = PP.SumF2(p, k);
        PP.SumF_Fund(p, k) = PP.SumF2_Fund(p, k);
        PP.SumF_Sat(p, k) = PP.SumF2_Sat(p, k);
        for (auto* a : {&PP.SumF2, &PP.SumF2w, &PP.SumF2_Fund, &PP.SumF2w_Fund, &PP.SumF2_Sat, &PP.SumF2w_Sat, &PP.Sig2_Mean})
            (*a)(p, k) = 0.0f;
        const float chi = PP.Chi2_Intens(p, k);
        for (const int n : slots) {
            const float f = D.FOBS(n, k);
            if (f < 0.0f) continue;
            // Var(F^2) of a normal F: 4 F^2 sigma^2 + 2 sigma^4; the second term keeps an F at or
            // near 0 from getting a vanishing sigma(F^2), and so an unbounded weight.
            const float sf = D.SIGM(n, k), f2 = f * f;
            // F = 10 with sigma 0.5 gives sqrt(100 + 0.125) = 10.006, close to the plain 2 F sigma
            // = 10. For F = 0 the first term vanishes and the second still gives 0.354.
            const float s2 = std::sqrt(4.0f * f2 * sf * sf + 2.0f * sf * sf * sf * sf);
            D.SIGM(n, k) = s2;
            D.FOBS(n, k) = f2;
            if (f2 >= rmub * s2 && D.ICOD(n, k) != 0) {
                // With unit weights the variance enters as 1, and the sum is divided by the mean
                // variance after the loop. Otherwise it is sigma squared. Either is scaled by the
                // stored chi-square when Rmuc asks for it and that value is finite and above 0.1.
                // The two tests that follow keep the divisor above zero.
                float v = iwg == 1 ? 1.0f : s2 * s2;
                if (PP.Rmuc(p, k) > 0.9f && chi > 0.1f && std::isfinite(chi)) v *= chi;
                if (!(v > 0.0f)) v = s2 * s2;
                if (!(v > 0.0f)) v = 1.0e-10f;
                PP.Sig2_Mean(p, k) += s2 * s2;
                PP.SumF2(p, k) += f2;
                PP.SumF2w(p, k) += f2 * f2 / v;
                if (D.IHKL(n, k) == 0) {
                    PP.SumF2_Fund(p, k) += f2;
                    PP.SumF2w_Fund(p, k) += f2 * f2 / v;
                } else {
                    PP.SumF2_Sat(p, k) += f2;
                    PP.SumF2w_Sat(p, k) += f2 * f2 / v;
                }
            } else {
                const auto c = Unpack_Reflection_Code(D.IREFS(n, k));
                // The line is printed before the code is cleared because it shows the domain from
                // ICOD. The indices come back out of the packed IREFS, as the lines of the file
                // are no longer at hand in this pass.
                out(" -> Reflection: (" + hkl_text(c.h, c.k, c.l) + ")  of domain " + I(D.ICOD(n, k), 2) +
                    " is excluded because fobs < " + F(rmub, 5, 1) + "*sigma");
                D.ICOD(n, k) = 0;
            }
        }
    } else if (itypd == 2) {
        PP.SumF(p, k) = PP.SumF2(p, k);
    } else {
        for (const int n : slots) {
            const float f2 = D.FOBS(n, k);
            if (f2 >= rmub * D.SIGM(n, k) && D.ICOD(n, k) != 0) {
                // A negative Rmub would let a negative F2 pass the test, and its square root would
                // be NaN and spoil the whole sum; the clamp makes it add 0.
                const float f = std::sqrt(std::max(f2, 0.0f));
                PP.SumF(p, k) += f;
                if (D.IHKL(n, k) == 0) PP.SumF_Fund(p, k) += f;
                else PP.SumF_Sat(p, k) += f;
            }
        }
    }

    // 19. Mean variance (0 without observations) and the unit-weight sums.
    const int nobs = PP.Nobs_Int(p, k);
    PP.Sig2_Mean(p, k) = nobs > 0 ? PP.Sig2_Mean(p, k) / float(nobs) : 0.0f;
    if (iwg == 1 && PP.Sig2_Mean(p, k) > 0.0f) {
        PP.SumF2w(p, k) /= PP.Sig2_Mean(p, k);
        if (vec_layout) {
            PP.SumF2w_Fund(p, k) /= PP.Sig2_Mean(p, k);
            PP.SumF2w_Sat(p, k) /= PP.Sig2_Mean(p, k);
        }
    }

    // 20. Summary.
    out(" -> Reflections included only when F2>" + F(rmub, 4, 1) + "* sF2");
    out(" -> Nobserv (I>n*sigma): " + I(nobs, 6) + " -> Total Number of reflections: " + I(count, 10));
    out(" -> SumF:" + F(PP.SumF(p, k), 12, 1) + " SumF2:" + F(PP.SumF2(p, k), 12, 1) + " SumF2w:" +
        F(PP.SumF2w(p, k), 12, 1));
    out("");
    out(" => Weighting Scheme:");
    if (iwg == 1) {
        out(" => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance");
        out("    Mean Variance for unit Weighting:" + F(PP.Sig2_Mean(p, k), 12, 1));
    } else if (iwg == 2) {
        out(" => Modified weight: w(H)=1.0/(Variance(GobsH)+0.01*GcalH)");
    } else {
        out(" => Conventional weight: w(H)=1.0/Variance(GobsH)");
    }
    out("");
}

// ---------------------------------------------------------------------------------------------------
// The writer of the .int family.

namespace {

struct Edit {
    char kind = 'i'; // i, f or a literal piece
    int w = 0, d = 0;
    std::string literal;
};

// The data descriptors of a simple format text "(3i4,2f13.4,i3,4f8.4)" expanded one per field.
std::vector<Edit> expand(const std::string& fmt) {
    // Items are split at each comma and only the outer parentheses are taken off, so the format
    // must be flat, without groups in parentheses inside it. Having one entry per field lets
    // Int_File_Lines widen a single column without touching its neighbours.
    std::vector<Edit> e;
    std::string body = fmt;
    if (!body.empty() && body.front() == '(') body.erase(0, 1);
    if (!body.empty() && body.back() == ')') body.pop_back();
    std::size_t i = 0;
    while (i < body.size()) {
        std::size_t j = body.find(',', i);
        if (j == std::string::npos) j = body.size();
        std::string item = Tessera::trim_both(body.substr(i, j - i));
        i = j + 1;
        std::size_t a = 0;
        while (a < item.size() && std::isdigit(static_cast<unsigned char>(item[a]))) ++a;
        const int rep = a > 0 ? std::atoi(item.substr(0, a).c_str()) : 1;
        if (a >= item.size()) continue;
        const char kind = char(std::tolower(static_cast<unsigned char>(item[a])));
        Edit ed;
        ed.kind = kind;
        const std::string wd = item.substr(a + 1);
        const std::size_t dot = wd.find('.');
        ed.w = std::atoi(wd.substr(0, dot).c_str());
        ed.d = dot == std::string::npos ? 0 : std::atoi(wd.substr(dot + 1).c_str());
        if (kind != 'i' && kind != 'f') {
            ed.kind = 'x';
            ed.literal = item;
            e.push_back(ed);
            continue;
        }
        for (int r = 0; r < rep; ++r) e.push_back(ed);
    }
    return e;
}

// The reverse of expand: neighbouring fields of the same kind, width and decimals are joined under
// one repeat. If the second of three i4 fields was widened to 5, the result is "(i4,i5,i4)".
// Literal pieces carry their own repeat and are not joined.
std::string collapse(const std::vector<Edit>& e) {
    std::string s = "(";
    for (std::size_t i = 0; i < e.size();) {
        std::size_t j = i + 1;
        if (e[i].kind != 'x')
            while (j < e.size() && e[j].kind == e[i].kind && e[j].w == e[i].w && e[j].d == e[i].d) ++j;
        if (i > 0) s += ",";
        if (e[i].kind == 'x') {
            s += e[i].literal;
        } else {
            if (j - i > 1) s += std::to_string(j - i);
            s += e[i].kind;
            s += std::to_string(e[i].w);
            if (e[i].kind == 'f') s += "." + std::to_string(e[i].d);
        }
        i = j;
    }
    return s + ")";
}

// A width of 0 asks for the shortest text that holds the value, so its length is the width the
// field needs: -12.5 with two decimals is "-12.50" and needs 6. An integer meant for an F field is
// measured as a real, decimals included.
int needed_width(const Edit& e, const Tessera::Format_Value& v) {
    const std::string t = e.kind == 'i' ? Tessera::fmt_I(v.i, 0)
                                        : Tessera::fmt_F(v.kind == Tessera::Format_Value::Kind::Integer ? double(v.i) : v.r, 0, e.d);
    return int(t.size());
}

} // namespace

// Works in two passes, since all rows share the one format written on the second line. The first
// widens each field to the longest value of its column, because a Fortran format fills a field
// that is too narrow with asterisks; the second writes the rows. A 12345 in an i4 column makes it
// i5 for every row and in the format line. If nothing was widened the format text is kept exactly
// as given.
std::vector<std::string> Int_File_Lines(const std::string& title, const std::string& format,
                                        const std::vector<std::string>& header, const std::vector<Int_File_Row>& rows) {
    std::vector<Edit> e = expand(format);
    bool widened = false;
    for (const auto& r : rows) {
        std::size_t f = 0;
        for (const auto& v : r.values) {
            while (f < e.size() && e[f].kind == 'x') ++f;
            // Values beyond the last field have no column to widen, so the measuring of this row
            // ends here.
            if (f >= e.size()) break;
            const int need = needed_width(e[f], v);
            if (need > e[f].w) {
                e[f].w = need;
                widened = true;
            }
            ++f;
        }
    }
    const std::string fmt = widened ? collapse(e) : format;
    // A row's trailing text starts after the last field the format line names, so that a reader of
    // that format finds its fields whole (blank where the row has fewer values).
    std::size_t width = 0;
    // Adds up the columns of one line: "(3i4,2x,f8.2)" gives 12 + 2 + 8 = 22. A bare "x" has no
    // number to read and counts as 1, and any other literal piece counts as 0.
    for (const auto& f : e)
        width += f.kind != 'x' ? std::size_t(f.w)
                               : !f.literal.empty() && std::tolower(static_cast<unsigned char>(f.literal.back())) == 'x'
                                     ? std::size_t(std::max(1, std::atoi(f.literal.c_str())))
                                     : 0;
    std::vector<std::string> lines{title, fmt};
    lines.insert(lines.end(), header.begin(), header.end());
    for (const auto& r : rows) {
        auto res = Tessera::write_format(fmt, std::span<const Tessera::Format_Value>(r.values));
        // Only the first record is taken, so each row gives exactly one line, and an empty one if
        // nothing was written.
        std::string l = res.records.empty() ? std::string() : res.records.front();
        if (!r.trailing.empty() && l.size() < width) l.resize(width, ' ');
        lines.push_back(l + r.trailing);
    }
    return lines;
}

// A unit still connected is closed first, so the number can be used again for the new path. If the
// open fails the result is false and no line is written. With keep_open the unit stays connected
// after the last line, and closing it is then up to the caller.
bool Write_Text_File(int unit, const std::string& path, const std::vector<std::string>& lines, bool keep_open) {
    if (Tessera::unit_connected(unit)) Tessera::close_unit(unit);
    if (Tessera::open_unit(unit, path, Tessera::Unit_Action::Write) != 0) return false;
    for (const auto& l : lines) Tessera::write_record(unit, l);
    if (!keep_open) Tessera::close_unit(unit);
    return true;
}

} // namespace refine
