// The dynamic arrays: table order and shapes, the report count at the standard limits, the
// simulated-annealing re-shape, release, and the failure stop.
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "refine/state/array_allocation.hpp"
#include "small_limits.hpp"

namespace {

using state_tests::small_dims;

using refine::Dyn_Row;
using refine::Engine_State;

std::unique_ptr<Engine_State> state_with(int patterns, refine::Capture_Messages* cap = nullptr,
                                         refine::Build_Profile p = refine::Build_Profile::Refinement) {
    auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(p));
    st->Ctl.Num_Patterns = patterns;
    if (cap) st->Msg = cap->iface();
    return st;
}


} // namespace

TEST(DynamicArrays, TableOrderAndGroups) {
    auto st = state_with(1);
    std::vector<std::string> names;
    st->Dyn.each([&](auto&, const Dyn_Row& r) { names.push_back(r.name); });
    const std::vector<std::string> expected = {
        "NAMPAR", "ILI", "NUMPAR", "JPOUT", "IANA", "SHF", "VLM1", "VLM2", "VL_ch", "DERIV", "VX", "DVX",
        "VALX", "SVALX", "RJAC", "TANN", "TANN2", "HSS", "DERSTO", "SOLUC", "SPEC_REF", "IREFS",
        "extraSXinfo", "WGHT", "MLT", "ICOD", "IHKL", "Code_ph", "FF", "PHASEN", "HALFL", "HALFG", "GAM",
        "GGI", "CCI", "ALFI", "Aux_Arr", "BETI", "SL_I", "DL_I", "ASFA", "BSFA", "FOBS", "SIGM", "CORR",
        "REFS", "Mhv", "TXV", "Y", "VAR", "YC", "BK", "KR", "IWW"};
    EXPECT_EQ(names, expected);
    // Thirty per-reflection and per-point arrays carry the pattern as their last index, besides WGHT
    // and Code_ph (whose extent is the limit, not the count).
    int per_pattern = 0;
    st->Dyn.each([&](auto& a, const Dyn_Row& r) {
        const int ax = refine::Dyn_Pattern_Axis(r.shape);
        const std::string n = r.name;
        if (ax != 0) {
            EXPECT_EQ(ax, std::remove_reference_t<decltype(a)>::rank) << n;
        }
        if (ax != 0 && n != "Code_ph" && n != "WGHT") {
            ++per_pattern;
        }
    });
    EXPECT_EQ(per_pattern, 30);
}

TEST(DynamicArrays, MemoryCountAtStandardLimits) {
    auto one = state_with(1);
    refine::Allocate_Refinement_Arrays(*one);
    EXPECT_EQ(one->Memory_Count, 111128961);
    EXPECT_TRUE(one->Arrays_Allocated);

    // The count of each group, summed from the table.
    std::int64_t group[4] = {0, 0, 0, 0};
    int k = 0;
    one->Dyn.each([&](auto&, const Dyn_Row& r) {
        const int g = k < 14 ? 0 : k < 20 ? 1 : (std::string(r.name) == "WGHT" || k >= 47) ? 3 : 2;
        group[g] += r.count_unit * refine::Dyn_Count_Elements(r.shape, one->Dims, 1);
        ++k;
    });
    EXPECT_EQ(group[0], 34500);
    EXPECT_EQ(group[1], 5092288);
    EXPECT_EQ(group[2], 5460000);
    EXPECT_EQ(group[3], 2240025);

    auto two = state_with(2);
    refine::Allocate_Refinement_Arrays(*two);
    EXPECT_EQ(two->Memory_Count, 116108986);

    // Allocating again over live arrays gives the same arrays and the same count.
    one->Dyn.Y(5, 1) = 3.f;
    refine::Allocate_Refinement_Arrays(*one);
    EXPECT_EQ(one->Memory_Count, 111128961);
    EXPECT_EQ(one->Dyn.Y(5, 1), 0.f);
    EXPECT_EQ(one->Dyn.Y.extent(1), 70000);
}

// The report count is held in 64 bits: RJAC alone passes 2^31 bytes at MaxPARAM 23171.
TEST(DynamicArrays, CountsDoNotWrapAt32Bits) {
    refine::Refinement_Dims d;
    d.MaxPARAM = 23171;
    EXPECT_EQ(4 * refine::Dyn_Count_Elements(refine::Dyn_Shape::Param_Param, d, 1), 2147580964LL);
    d.MaxPOINT = 2000000000;
    EXPECT_EQ(refine::Dyn_Count_Elements(refine::Dyn_Shape::Point_Var, d, 80), 160000000000LL);
}

TEST(DynamicArrays, ShapesBoundsAndInitialValues) {
    auto st = refine::Make_Engine_State(small_dims());
    st->Ctl.Num_Patterns = 3;
    refine::Allocate_Refinement_Arrays(*st);
    auto& a = st->Dyn;
    EXPECT_EQ(a.VALX.lower(1), 0);
    EXPECT_EQ(a.VALX.upper(1), 3);
    EXPECT_EQ(a.SVALX.size(), 4u);
    EXPECT_EQ(a.RJAC.size(), 9u);
    EXPECT_EQ(a.DERSTO.extent(1), 4);
    EXPECT_EQ(a.DERSTO.extent(2), 3);
    EXPECT_EQ(a.SOLUC.extent(2), 10);
    EXPECT_EQ(a.Code_ph.extent(2), 80);
    EXPECT_EQ(a.Aux_Arr.extent(1), 4);
    EXPECT_EQ(a.Mhv.extent(1), 3);
    EXPECT_EQ(a.REFS.extent(1), 5);
    EXPECT_EQ(a.REFS.extent(2), 6);
    EXPECT_EQ(a.REFS.extent(3), 3);
    EXPECT_EQ(a.VAR.extent(2), 3);
    EXPECT_EQ(a.WGHT.size(), 3u);
    // The reflections' texts are made on demand, at the same shape, blank.
    EXPECT_FALSE(a.extraSXinfo.allocated());
    refine::Allocate_On_Demand(*st, "extraSXinfo");
    EXPECT_EQ(a.extraSXinfo.extent(1), 5);
    EXPECT_EQ(a.extraSXinfo.extent(2), 3);
    EXPECT_EQ(a.extraSXinfo(5, 3).text, std::string(60, ' '));
    EXPECT_EQ(a.NAMPAR(3).text, std::string(20, ' '));

    // Every element starts at zero; WGHT at its record (false, 0.2, 0, 0, 0, 0, 1/3).
    bool zero = true;
    a.each([&](auto& arr, const Dyn_Row&) {
        using T = typename std::remove_reference_t<decltype(arr)>::value_type;
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::complex<float>>)
            for (const T& v : arr.span()) zero = zero && v == T{};
    });
    EXPECT_TRUE(zero);
    for (int p = 1; p <= 3; ++p) {
        const refine::WGHT_Record& w = a.WGHT(p);
        EXPECT_EQ(w.refine, refine::L_False);
        EXPECT_EQ(w.a, 0.2f);
        EXPECT_EQ(w.b, 0.f);
        EXPECT_EQ(w.e, 0.f);
        EXPECT_EQ(w.f, 1.0f / 3.0f);
    }
}

// The state is made with the standard limits and corvalin.dim read after: a raised MaxPARAM reaches the
// previous shifts too (a run of more parameters than the state was made for wrote past them).
TEST(DynamicArrays, RaisedParameterLimitReachesThePreviousShifts) {
    auto st = refine::Make_Engine_State(small_dims());
    ASSERT_EQ(st->Rec.Prev_Shift.extent(1), 3);
    st->Dims.MaxPARAM = 40;
    refine::Allocate_Refinement_Arrays(*st);
    EXPECT_EQ(st->Rec.Prev_Shift.extent(1), 40);
    st->Dims.MaxPARAM = 10; // a lower limit keeps what is there
    refine::Allocate_Refinement_Arrays(*st);
    EXPECT_GE(st->Rec.Prev_Shift.extent(1), 10);
}

// No patterns: every per-pattern array empty except VAR (two columns); MaxPARAM 0 leaves VALX one element.
TEST(DynamicArrays, ZeroPatternsAndZeroParameters) {
    auto d = small_dims();
    d.MaxPARAM = 0;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = 0;
    refine::Allocate_Refinement_Arrays(*st);
    EXPECT_TRUE(st->Arrays_Allocated);
    st->Dyn.each([&](auto& arr, const Dyn_Row& r) {
        const std::string n = r.name;
        EXPECT_EQ(arr.allocated(), !r.on_demand) << n;
        std::size_t size = 0;
        if (n == "VAR") size = 14;
        else if (n == "VALX" || n == "SVALX") size = 1;
        else if (n == "Code_ph") size = 5 * 80;
        else if (n == "Aux_Arr") size = 20;
        else if (n == "Mhv") size = 15;
        else if (n == "TANN" || n == "TANN2" || n == "HSS") size = 4;
        EXPECT_EQ(arr.size(), size) << n;
    });
    EXPECT_EQ(st->Memory_Count, refine::Static_Array_Bytes + 3 * 4 * 4 + 80 * 5 + 16 * 5 + 12 * 5 + 4 * 7 * 2);
}

TEST(DynamicArrays, SimulatedAnnealingReshapeOfY) {
    auto st = state_with(1);
    refine::Allocate_Refinement_Arrays(*st);
    refine::Alloc_Y_SimAnneal(*st);
    EXPECT_EQ(st->Memory_Count, 111128961 + 280000);
    EXPECT_EQ(st->Dyn.Y.extent(2), 2);

    // Y not allocated: nothing is taken off.
    auto bare = state_with(3);
    refine::Alloc_Y_SimAnneal(*bare);
    EXPECT_EQ(bare->Memory_Count, 8 * 70000);
    EXPECT_EQ(bare->Dyn.Y.extent(1), 70000);
    EXPECT_EQ(bare->Dyn.Y.extent(2), 2);
}

TEST(DynamicArrays, ReleaseKeepsTheCount) {
    refine::Capture_Messages cap;
    auto st = state_with(1, &cap);
    refine::Deallocate_Refinement_Arrays(*st); // nothing allocated: nothing written
    refine::Allocate_Refinement_Arrays(*st);
    refine::Deallocate_Refinement_Arrays(*st);
    EXPECT_FALSE(st->Arrays_Allocated);
    EXPECT_EQ(st->Memory_Count, 111128961);
    st->Dyn.each([](auto& a, const Dyn_Row& r) { EXPECT_FALSE(a.allocated()) << r.name; });
    EXPECT_TRUE(cap.lines.empty());
}

// The failure stop: three lines, every array released, then a fatal stop with a non-zero status.
TEST(DynamicArrays, AllocationFailureStop) {
    struct Case {
        const char* hook;
        const char* first_line;
        const char* advice; // the limit of corvalin.dim that sized the array, its bytes and what to do
        const char* count_line;
    };
    const std::string todo = ", more memory than there is: lower it in corvalin.dim (or delete the line for the standard value)";
    const std::string nampar = "    MaxPARAM = 500 in file corvalin.dim asks for 10000 bytes for NAMPAR" + todo;
    const std::string vlm1 = "    MaxPARAM = 500 in file corvalin.dim asks for 2000 bytes for VLM1" + todo;
    const std::string phasen = "    MaxREFLX = 20000 in file corvalin.dim asks for 80000 bytes for PHASEN" + todo;
    const std::string iww = "    MaxPOINT = 70000 in file corvalin.dim asks for 280000 bytes for IWW" + todo;
    const Case cases[] = {
        // Static part; NAMPAR and five arrays of 500 reals or integers.
        {"NAMPAR", " => Error allocating NAMPAR", nampar.c_str(), " =>     Already allocated memory:   98302148 bytes"},
        {"VLIM1", " => Error allocating VLIM1", vlm1.c_str(), " =>     Already allocated memory:   98322148 bytes"},
        // Everything before PHASEN: static, parameter and least-squares groups, 161 bytes per
        // reflection and one WGHT record.
        {"FHASEN", " => Error allocating FHASEN", phasen.c_str(), " =>     Already allocated memory:  106648961 bytes"},
        {"IWW", " => Error allocating IWW", iww.c_str(), " =>     Already allocated memory:  110848961 bytes"},
    };
    for (const auto& c : cases) {
        refine::Capture_Messages cap;
        auto st = state_with(1, &cap);
        st->Dyn.Fail_Allocation_At = c.hook;
        int status = 0;
        try {
            refine::Allocate_Refinement_Arrays(*st);
        } catch (const refine::Fatal_Stop& e) {
            status = e.status;
            // the stop's own text (the terminal's line) names the file and the limit too
            EXPECT_EQ(std::string(e.what()), std::string(c.first_line) + ": " + std::string(c.advice).substr(4));
        }
        EXPECT_EQ(status, 1) << c.hook;
        ASSERT_EQ(cap.lines.size(), 4u) << c.hook;
        EXPECT_EQ(cap.lines[0], c.first_line);
        EXPECT_EQ(cap.lines[1], std::string(" => ") + c.advice);
        EXPECT_EQ(cap.lines[2], c.count_line);
        EXPECT_EQ(cap.lines[3], " =>     Deallocation of memory and stop proceeds");
        EXPECT_FALSE(st->Arrays_Allocated);
        st->Dyn.each([&](auto& a, const Dyn_Row& r) { EXPECT_FALSE(a.allocated()) << c.hook << " " << r.name; });
    }
}

TEST(DynamicArrays, SimulatedAnnealingFailureStop) {
    refine::Capture_Messages cap;
    auto st = state_with(1, &cap);
    refine::Allocate_Refinement_Arrays(*st);
    st->Dyn.Fail_Allocation_At = "Y_SimAnneal";
    EXPECT_THROW(refine::Alloc_Y_SimAnneal(*st), refine::Fatal_Stop);
    ASSERT_EQ(cap.lines.size(), 4u);
    EXPECT_EQ(cap.lines[0], " => Error allocating Y_SimAnneal");
    EXPECT_EQ(cap.lines[1].substr(0, 62), " =>     MaxPOINT = 70000 in file corvalin.dim asks for 560000 ");
    EXPECT_EQ(cap.lines[2], " =>     Already allocated memory:  110848961 bytes"); // without the old Y
    st->Dyn.each([&](auto& a, const Dyn_Row& r) { EXPECT_FALSE(a.allocated()) << r.name; });
}

// The editor's build: no Aux_Arr, Code_ph with its seven pattern slots, and a second allocation
// over live arrays works there too.
TEST(DynamicArrays, EditorProfile) {
    auto st = state_with(1, nullptr, refine::Build_Profile::Editor);
    refine::Allocate_Refinement_Arrays(*st);
    refine::Allocate_Refinement_Arrays(*st);
    EXPECT_FALSE(st->Dyn.Aux_Arr.allocated());
    EXPECT_EQ(st->Dyn.Code_ph.extent(2), 7);
    EXPECT_EQ(st->Memory_Count, 111128961 - 16 * 20000 - 73 * 20000);
}

// MaxPOINT and MaxPARAM at the largest int leave no room for the point columns' guard row and the
// parameters' element 0 (the extent once wrapped to a negative one and the data were written past it):
// refused before anything is allocated, naming the limit, status 1.
TEST(DynamicArrays, ALimitWithoutRoomForItsExtraElementIsRefused) {
    for (const char* limit : {"MaxPOINT", "MaxPARAM"}) {
        SCOPED_TRACE(limit);
        refine::Capture_Messages cap;
        auto st = state_with(1, &cap);
        (std::string(limit) == "MaxPOINT" ? st->Dims.MaxPOINT : st->Dims.MaxPARAM) = std::numeric_limits<int>::max();
        int status = 0;
        try {
            refine::Allocate_Refinement_Arrays(*st);
        } catch (const refine::Fatal_Stop& e) {
            status = e.status;
            EXPECT_NE(std::string(e.what()).find(std::string(limit) + " = 2147483647 in file corvalin.dim"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(status, 1);
        ASSERT_EQ(cap.lines.size(), 1u);
        EXPECT_NE(cap.lines[0].find("at most 2147483646 "), std::string::npos) << cap.lines[0];
        EXPECT_FALSE(st->Arrays_Allocated);
        st->Dyn.each([&](auto& a, const Dyn_Row& r) { EXPECT_FALSE(a.allocated()) << r.name; });
    }
}
