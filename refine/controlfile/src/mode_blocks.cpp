// The symmetry-mode blocks of a phase with |Jbt| 6, after its atom lines: the polarisation vectors
// (V_MODES), for Jbt -6 the magnetic basis vectors (M_MODES), the amplitudes with their output flags
// (A_MODES) and for Jbt -6 the magnetic amplitudes (MA_MODES). The amplitudes are further parameters
// of the phase in profile slots 97 + k of pattern 1. Every phase keeps its own vectors, and a vector
// whose mode number names no amplitude of its phase is refused with the line that carried it.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "math/number_fields.hpp"
#include "math/fortran_format.hpp"
#include "math/text_basics.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/mode_flags.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

using TSML_Text_Tools::FindFMT_Status;

namespace {

constexpr int Last_Slot = 1800;
constexpr int Max_Amplitudes = Last_Slot - 97;
constexpr int Flags_Read = 100; // integers of the A_MODES line after its count

// A refusal with the line that carried the offending item.
bool refuse(Pcr_Reader& r, const std::string& what, int line) {
    return r.fail({what, Pcr_Reader::at_line(line)});
}

// FindFMT's own lines are kept; the block adds its line after them.
bool failed_with(const std::string& text, int number) {
    FindFMT_Status.add_message(text + Tessera::fmt_I(number, 6));
    return false;
}

// A count line "8i": the keyword (whatever its text) and the count.
bool count_line(Pcr_Reader& r, int& count) {
    std::string key;
    return r.read("8i", {&key, &count});
}

// The vector lines of one block, with the line of each for the later mode-number check.
bool vector_lines(Pcr_Reader& r, int count, std::vector<Mode_Vector_Type>& out, std::vector<int>& lines,
                  const std::string& retry) {
    // The lists grow with the lines read: a count far beyond the file ends at its end, not in memory.
    out.clear();
    lines.clear();
    for (int m = 1; m <= count; ++m) {
        Mode_Vector_Type v{};
        std::string atm, irrep;
        if (!r.data_line("i6cffff")) return failed_with(retry, m);
        // An item that cannot be converted keeps what was converted before it.
        (void)r.items({&v.Nm, &atm, &irrep, &v.V[0], &v.V[1], &v.V[2], &v.Coeff});
        FindFMT_Status.Err_Code = 0;
        v.Atm = atm;
        v.Irrep = irrep;
        out.push_back(std::move(v));
        lines.push_back(r.src.line_count());
    }
    return true;
}

// The optional max_amplitude line: read whole (no comment skipping); given back when it is not one. False
// when its value is no number.
bool max_amplitude_line(Pcr_Reader& r, float& value, Logical4& given) {
    std::string l;
    given = L_False;
    if (!r.text_line(l)) return true; // end of file: absent
    std::string low = l.substr(0, std::min<std::size_t>(l.size(), 80));
    TSML_Text_Tools::Make_Lower(low);
    const auto at = low.find("max_amplitude");
    if (at == std::string::npos) {
        r.unread();
        return true;
    }
    std::istringstream in(low.substr(at + 13));
    std::string word;
    value = 2.0f;
    // A word that is no number is refused where the line is read, not taken as the default.
    if (in >> word && !TSML_Text_Tools::Read_Number_Field(word, value))
        return refuse(r, " Unreadable value of max_amplitude: " + TSML_Text_Tools::Number_Field_Error({}, 0, word),
                      r.src.line_count());
    given = L_True;
    return true;
}

// The amplitude lines of further parameters first..last (value and codeword into slot 97 + k).
bool amplitude_lines(Pcr_Reader& r, int p, int first, int last, const std::string& retry, bool magnetic) {
    Engine_State& st = r.st;
    for (int k = first; k <= last; ++k) {
        std::string label;
        float value = 0.0f, code = 0.0f;
        if (!r.read("eff", {&label, &value, &code})) return failed_with(retry, k - first + 1);
        if (Prof::Further_Base + k > Last_Slot || Prof::Further_Base + k > st.PP.Prof_Par.upper(2) ||
            k > st.Ph.Mode_Amp_Name.extent(2))
            return r.fail({" Too many amplitudes ! Maximum number: " + Tessera::fmt_I(Max_Amplitudes, 6),
                           Pcr_Reader::at_line(r.src.line_count())});
        st.Ph.Mode_Amp_Name(p, k) = label;
        st.PP.Prof_Par(p, Prof::Further_Base + k, 1) = value;
        st.PP.Prof_Mult(p, Prof::Further_Base + k, 1) = code;
        if (magnetic && std::abs(value) > 0.001f && std::abs(code) > 0.001f) st.Rec.Mag_Modes_Refined(p) = L_True;
    }
    return true;
}

// Every vector names an amplitude of its phase: 1..count.
bool check_mode_numbers(Pcr_Reader& r, int p, const std::vector<Mode_Vector_Type>& v, const std::vector<int>& lines,
                        int count, const char* what) {
    for (std::size_t m = 0; m < v.size(); ++m)
        if (v[m].Nm < 1 || v[m].Nm > count)
            return refuse(r,
                          " Mode number " + std::to_string(v[m].Nm) + " of " + what + " " + std::to_string(m + 1) +
                              " of phase " + std::to_string(p) + " outside the amplitudes 1.." + std::to_string(count),
                          lines[m]);
    return true;
}

void store_vectors(std::vector<std::vector<Mode_Vector_Type>>& all, int p, std::vector<Mode_Vector_Type> v) {
    if (all.size() < std::size_t(p)) all.resize(std::size_t(p));
    all[std::size_t(p - 1)] = std::move(v);
}

} // namespace

bool Read_Symmetry_Modes(Pcr_Reader& r, int p) {
    Engine_State& st = r.st;
    auto& rec = st.Rec;
    const bool magnetic = st.Ph.Jbt(p) == -6;
    rec.Modes_Read = true;

    int nv = 0;
    if (!count_line(r, nv)) return false;
    const int nv_line = r.src.line_count();
    if (nv < 1) {
        r.fail({" Number of vector modes equal to ZERO ! "});
        FindFMT_Status.add_message(Pcr_Reader::at_line(nv_line));
        return false;
    }
    rec.N_vector_modes(p) = nv;
    std::vector<Mode_Vector_Type> vectors, mag_vectors;
    std::vector<int> vector_lines_at, mag_lines_at;
    if (!vector_lines(r, nv, vectors, vector_lines_at,
                      " Is the number of given polarisation vectors correct? Reading pol.vec. # "))
        return false;

    if (magnetic) {
        int nm = 0;
        if (!count_line(r, nm)) return false;
        if (nm < 0) return refuse(r, " Invalid number of magnetic vector modes (" + std::to_string(nm) + "), minimum 0",
                                  r.src.line_count());
        rec.N_mag_vector_modes(p) = nm;
        if (!vector_lines(r, nm, mag_vectors, mag_lines_at,
                          " Is the number of given magnetic polarisation vectors correct? Reading mag.vec. # "))
            return false;
    }

    // A_MODES: the count and up to 100 flags.
    std::vector<int> entries(Flags_Read, 0);
    {
        std::string key;
        int C = 0;
        if (!r.data_line("8" + std::string(1 + Flags_Read, 'i'))) return false;
        std::vector<Tessera::Read_Target> t;
        t.reserve(2 + Flags_Read);
        t.emplace_back(&key);
        t.emplace_back(&C);
        for (auto& e : entries) t.emplace_back(&e);
        if (!r.items(std::span<const Tessera::Read_Target>(t.data(), t.size()))) return false;
        const int line = r.src.line_count();
        if (C < 1) return refuse(r, " Invalid number of amplitudes (" + std::to_string(C) + "), minimum 1", line);
        if (C > Max_Amplitudes)
            return refuse(r, " Too many amplitudes (" + std::to_string(C) + "), maximum " + std::to_string(Max_Amplitudes),
                          line);
        // The integers the line holds after its count, for the list form's check.
        std::istringstream words(r.line);
        std::string w;
        int held = -2;
        while (words >> w) ++held;
        std::string why;
        std::vector<int> flags;
        if (!Decode_Mode_Flags(C, entries, std::max(held, 0), flags, why)) return refuse(r, " A_MODES: " + why, line);
        auto& F = rec.Mode_Flags;
        if (F.extent(1) < C) {
            Array<std::int32_t, 2> grown;
            grown.allocate({C, F.extent(2)});
            for (int q = 1; q <= F.extent(2); ++q)
                for (int k = 1; k <= F.extent(1); ++k) grown(k, q) = F(k, q);
            F = std::move(grown);
        }
        for (int k = 1; k <= F.extent(1); ++k) F(k, p) = k <= C ? flags[std::size_t(k - 1)] : 0;
        rec.N_amplitudes(p) = C;
        st.Ph.Furth(p) = C;
        if (!check_mode_numbers(r, p, vectors, vector_lines_at, C, "polarisation vector")) return false;
    }
    const int C = rec.N_amplitudes(p);
    if (!max_amplitude_line(r, rec.Max_Amplitude(p), rec.Max_Amplitude_Given(p))) return false;
    if (!amplitude_lines(r, p, 1, C, " Is the number of given amplitudes correct? Reading amplitude # ", false))
        return false;
    st.Ph.FURTH_LAST(p) = Prof::Further_Base + C;
    store_vectors(rec.Vector_Modes, p, std::move(vectors));
    if (!magnetic) return true;

    int M = 0;
    if (!count_line(r, M)) return false;
    const int m_line = r.src.line_count();
    if (M < 0) return refuse(r, " Invalid number of magnetic amplitudes (" + std::to_string(M) + "), minimum 0", m_line);
    if (C + M > Max_Amplitudes)
        return refuse(r, " Too many amplitudes ! Maximum number: " + Tessera::fmt_I(Max_Amplitudes, 6), m_line);
    if (!check_mode_numbers(r, p, mag_vectors, mag_lines_at, M, "magnetic basis vector")) return false;
    rec.N_mag_amplitudes(p) = M;
    st.Ph.Furth(p) = C + M;
    if (!max_amplitude_line(r, rec.Max_Mag_Amplitude(p), rec.Max_Mag_Amplitude_Given(p))) return false;
    rec.Mag_Modes_Refined(p) = L_False;
    if (!amplitude_lines(r, p, C + 1, C + M,
                         " Is the number of given magnetic amplitudes correct? Reading amplitude # ", true))
        return false;
    st.Ph.FURTH_LAST(p) = Prof::Further_Base + st.Ph.Furth(p);
    store_vectors(rec.Mag_Vector_Modes, p, std::move(mag_vectors));
    return true;
}

namespace {

void write_vectors(Pcr_Writer& w, const std::vector<std::vector<Mode_Vector_Type>>& all, int p, int count) {
    if (std::size_t(p) > all.size()) return;
    const auto& v = all[std::size_t(p - 1)];
    for (int m = 0; m < std::min<int>(count, int(v.size())); ++m) {
        const auto& e = v[std::size_t(m)];
        Pcr_Row()(e.Nm, "I4")
            .text("  " + std::string(e.Atm.view()) + "  " + std::string(e.Irrep.view()) + "  ")
            .all({e.V[0], e.V[1], e.V[2]}, "F10.6")(e.Coeff, "F12.6")
            .put(w);
    }
}

void write_amplitudes(Pcr_Writer& w, int p, int first, int last) {
    const auto& st = w.st;
    for (int k = first; k <= last; ++k) {
        std::string name = "      " + std::string(st.Ph.Mode_Amp_Name(p, k).view());
        name.resize(20, ' ');
        Pcr_Row()
            .text(name)(st.PP.Prof_Par(p, Prof::Further_Base + k, 1),
                        "F14.6")(st.PP.Prof_Mult(p, Prof::Further_Base + k, 1), "F14.6")
            .put(w);
    }
}

} // namespace

void Write_Symmetry_Modes(Pcr_Writer& w, int p) {
    const auto& st = w.st;
    const auto& rec = st.Rec;
    const bool magnetic = st.Ph.Jbt(p) == -6;
    w.line("! Polarisation Vectors of Symmetry Modes for each atom ");
    w.line("V_MODES " + Pcr_Field(rec.N_vector_modes(p), "I4"));
    w.line("! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff");
    write_vectors(w, rec.Vector_Modes, p, rec.N_vector_modes(p));
    if (magnetic) {
        w.line("! Basis Vectors of Magnetic Symmetry Modes for each atom ");
        w.line("M_MODES " + Pcr_Field(rec.N_mag_vector_modes(p), "I4"));
        w.line("! Nm  Atm     Irrep               Mx        My        Mz         Coeff");
        write_vectors(w, rec.Mag_Vector_Modes, p, rec.N_mag_vector_modes(p));
    }
    w.line("! Amplitudes of Symmetry Modes  ");
    const int C = rec.N_amplitudes(p);
    std::vector<int> flags(std::size_t(std::max(C, 0)), 0);
    for (int k = 1; k <= C && k <= rec.Mode_Flags.extent(1); ++k) flags[std::size_t(k - 1)] = rec.Mode_Flags(k, p);
    w.line("A_MODES " + Pcr_Field(C, "I4") + "    " + Encode_Mode_Flags(flags));
    if (rec.Max_Amplitude_Given(p) != 0) w.line("Max_Amplitude " + Pcr_Field(rec.Max_Amplitude(p), "F9.4"));
    write_amplitudes(w, p, 1, C);
    if (!magnetic) return;
    w.line("! Amplitudes of Magnetic Symmetry Modes  ");
    w.line("MA_MODES " + Pcr_Field(rec.N_mag_amplitudes(p), "I4"));
    if (rec.Max_Mag_Amplitude_Given(p) != 0) w.line("Max_Amplitude " + Pcr_Field(rec.Max_Mag_Amplitude(p), "F9.4"));
    write_amplitudes(w, p, C + 1, C + rec.N_mag_amplitudes(p));
}

} // namespace refine
