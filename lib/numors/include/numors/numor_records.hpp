// The powder and single-crystal numor records, their allocation, and the module's error state and flags.
// A numor is one measurement run of a facility diffractometer; the readers fill these records.
// Error state: Reset_Numor_Error clears Err_Numors; the allocations never touch it.
#pragma once

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Numors {

using Tessera::FixedText;

// The module's error state: Err_Flag true after a failure, Err_Text (150 characters) the reason.
inline thread_local Tessera::Error_State Err_Numors;
void Reset_Numor_Error();
// Sets the flag and the text (cut at 150 characters).
void Set_Numor_Error(std::string_view text);

// Largest cell, frame or angle count a reader accepts from a file.
inline constexpr long long Max_Numor_Extent = 10'000'000;

// A column-major real table with 1-based (row, column) access: a frame is one contiguous column.
// Unallocated when rows or columns is 0.
template <class T>
struct Table2 {
    int rows = 0;
    int cols = 0;
    std::vector<T> v;
    bool allocated() const { return !v.empty(); }
    void allocate(int r, int c, T fill = T{}) {
        rows = r < 0 ? 0 : r;
        cols = c < 0 ? 0 : c;
        v.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), fill);
        if (v.empty()) rows = cols = 0;
    }
    void release() {
        rows = cols = 0;
        v.clear();
        v.shrink_to_fit();
    }
    T& operator()(int r, int c) { return v[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(rows) * (c - 1)]; }
    const T& operator()(int r, int c) const {
        return v[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(rows) * (c - 1)];
    }
    // Element (r, c) when it exists, else the fallback: for readers of what a record may lack.
    T at_or(int r, int c, T fallback) const {
        return (r >= 1 && r <= rows && c >= 1 && c <= cols) ? (*this)(r, c) : fallback;
    }
};

struct Numor_Powder_Type {
    int Numor = 0;
    int Principal_Angle = 0;
    int Calc_Angle_Type = 0;
    FixedText<32> Header;
    FixedText<12> Instrument;
    FixedText<32> Title;
    FixedText<8> Scan_Type;
    std::array<float, 5> Angles{};
    float Scan_Start = 0.0f;
    float Scan_Step = 0.0f;
    float Scan_Width = 0.0f;
    float Monitor = 0.0f;
    float Time = 0.0f;
    float Wavelength = 0.0f;
    float Temp_Setpoint = 0.0f;
    float Temp_Regulation = 0.0f;
    float Temp_Sample = 0.0f;
    float Voltmeter = 0.0f;
    float Magnetic_Field = 0.0f;
    int N_Cells = 0;
    int N_Frames = 0;
    int N_Angles = 0;
    std::array<int, 7> Int_Codes{};
    Table2<float> Point_Params;
    Table2<float> Counts;
};

// The open file of an RL2 numor, owned by the record that describes it: the stream and the byte offset of
// every frame separator met so far (frame 1 right after the header). A copy of a record holds no connection,
// so it reads the header afresh; resetting, reading another file or destroying the record closes it.
struct RL2_Connection {
    std::ifstream in;
    std::vector<long long> frame_offsets;
};
struct RL2_Connection_Handle {
    std::unique_ptr<RL2_Connection> p;
    RL2_Connection_Handle() = default;
    RL2_Connection_Handle(const RL2_Connection_Handle&) {}
    RL2_Connection_Handle& operator=(const RL2_Connection_Handle&) {
        p.reset();
        return *this;
    }
    RL2_Connection_Handle(RL2_Connection_Handle&&) noexcept = default;
    RL2_Connection_Handle& operator=(RL2_Connection_Handle&&) noexcept = default;
    bool open() const { return p && p->in.is_open(); }
};

struct Numor_SXTAL_Type {
    std::string Filename;
    int Numor = 0;
    int Principal_Angle = 0;
    int Calc_Angle_Type = 0;
    FixedText<32> Header;
    FixedText<12> Instrument;
    FixedText<32> Title;
    FixedText<8> Scan_Type;
    std::array<float, 3> Hkl_Min{};
    std::array<float, 3> Hkl_Max{};
    std::array<float, 5> Angles{};
    std::array<std::array<float, 3>, 3> UB{};
    std::array<float, 3> Delta_Hkl{};
    float Scan_Start = 0.0f;
    float Scan_Step = 0.0f;
    float Scan_Width = 0.0f;
    float Preset = 0.0f;
    float Wavelength = 0.0f;
    float Aux_Value_30 = 0.0f;
    float Coupling_Factor = 0.0f;
    float Temp_Setpoint = 0.0f;
    float Temp_Regulation = 0.0f;
    float Temp_Sample = 0.0f;
    float Voltmeter = 0.0f;
    float Magnetic_Field = 0.0f;
    int N_Cells = 0;
    int N_Frames = 0;
    int N_Angles = 0;
    std::array<int, 7> Int_Codes{};
    int Header_Lines = 0;
    int Lines_Per_Frame = 0;
    std::vector<int> Selected_Frames;
    Table2<float> Point_Params;
    Table2<float> Counts;
    RL2_Connection_Handle Connection;
};

// n records (none for n <= 0), each reset, with the three sizes set; with frames > 0 the arrays of the
// positive sizes are allocated as zeros.
void Alloc_Powder_Numors(int n, int n_cells, int n_angles, int n_frames, std::vector<Numor_Powder_Type>& numors);
void Alloc_SXTAL_Numors(int n, int n_cells, int n_angles, int n_frames, std::vector<Numor_SXTAL_Type>& numors);

// Resets the record; sizes given (negative = absent) are stored, and with n_frames given the arrays of the
// given positive sizes are allocated as zeros.
void Init_Powder_Numor(Numor_Powder_Type& numor, int n_angles = -1, int n_cells = -1, int n_frames = -1);
// The same for a single-crystal record; its RL2 file, if one is open, is closed.
void Init_SXTAL_Numor(Numor_SXTAL_Type& numor, int n_angles = -1, int n_cells = -1, int n_frames = -1);

// While true the powder readers read the header blocks and skip the counts.
inline bool Header_Only = false;

// Raises Header_Only for one reading call when asked to and lowers it on every way out.
class Header_Only_Scope {
public:
    explicit Header_Only_Scope(bool raise) : raised_(raise) {
        if (raised_) Header_Only = true;
    }
    ~Header_Only_Scope() {
        if (raised_) Header_Only = false;
    }
    Header_Only_Scope(const Header_Only_Scope&) = delete;
    Header_Only_Scope& operator=(const Header_Only_Scope&) = delete;

private:
    bool raised_;
};

// A numor number as six digits with leading zeros.
std::string Numor_Text(int numor);
// An integer of width 5, left-adjusted without trailing blanks (frame and detector numbers in messages).
std::string Frame_Text(int n);

} // namespace TSML_Numors
