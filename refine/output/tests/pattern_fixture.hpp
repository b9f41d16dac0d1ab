// A small engine state for the pattern-file writers: patterns of equally spaced points, phases with a
// cell and a name, reflections added one by one, a fixed date, and a scratch working folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "refine/state/reflection_code.hpp"
#include "refine/host/host_services.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace pattern_tests {

inline std::unique_ptr<refine::Engine_State> Make_State(int patterns, int phases, int max_points = 400,
                                                        int max_refl = 60) {
    refine::Refinement_Dims d;
    d.MaxPOINT = max_points;
    d.MaxREFLX = max_refl;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = patterns;
    d.NPHT = std::max(phases, 1);
    d.NATS = 4;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    auto st = refine::Make_Engine_State(d);
    st->Ctl.Num_Patterns = patterns;
    refine::Allocate_Refinement_Arrays(*st);
    st->Ctl.NPHASE = phases;
    st->Ctl.TITLE = "Anglesite test";
    refine::Job_Code(st->Pat) = "job";
    for (int ph = 1; ph <= phases; ++ph) {
        auto& cell = st->Ph.Phase_Metrics(ph);
        cell.Lengths = {8.48f, 5.398f, 6.958f};
        cell.Angles = {90.0f, 90.0f, 90.0f};
        st->Ph.Phase_SpG(ph) = "P n m a";
        st->Ph.Phase_Name(ph) = "Phase " + std::to_string(ph);
        st->PP.Npr(ph, 1) = 5;
    }
    for (int p = 1; p <= patterns; ++p) {
        st->Pat.Dat_File(p) = "data" + std::to_string(p);
        st->Pat.Lambda1_2(1, p) = 1.5406f;
        st->Pat.Lambda1_2(2, p) = 1.5444f;
        st->Pat.TSAMP(p) = 295.0f;
        st->Pat.Patt_Flag(p) = 1;
    }
    return st;
}

// npts points from x0 in steps of dx on pattern p, with constant step.
inline void Points(refine::Engine_State& st, int p, int npts, float x0, float dx) {
    auto& P = st.Pat;
    P.NPTS(p) = npts;
    P.Const_Step(p) = 1;
    P.THMIN(p) = x0;
    P.STEP(p) = dx;
    P.THMAX(p) = x0 + float(npts - 1) * dx;
    for (int i = 1; i <= npts; ++i) st.Dyn.TXV(i, p) = x0 + float(i - 1) * dx;
}

// Appends reflection (h, k, l) of phase ph at position tth (d-spacing d) to pattern p.
inline void Reflection(refine::Engine_State& st, int p, int ph, int h, int k, int l, float tth, float d = 2.0f) {
    const int r = st.Pat.Pattern_Nref_All(p) + 1;
    st.Pat.Pattern_Nref_All(p) = r;
    st.PP.Phase_Nref(ph, p) += 1;
    st.Dyn.IREFS(r, p) = refine::Reflection_Code(h, k, l, 1, ph);
    st.Dyn.REFS(r, 2, p) = tth;
    st.Dyn.REFS(r, 4, p) = d;
}

// 19/12/2026 10:11:12.345 UTC.
inline refine::Date_Time_Text Fixed_Date() {
    return refine::Date_Time_Of(TSML_Host_System::Local_Date_Time{2026, 12, 19, 10, 11, 12, 345}, 0);
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

inline std::string Read_File(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Compares the lines with the golden file data/<name>; with TESSERA_UPDATE_GOLDEN=1 rewrites it instead
// (check the diff).
inline void Expect_Golden(const std::vector<std::string>& lines, const std::string& name) {
    const std::string path = std::string(TESSERA_TEST_DATA) + "/" + name;
    const char* u = std::getenv("TESSERA_UPDATE_GOLDEN");
    if (u != nullptr && std::string(u) == "1") {
        std::ofstream(path, std::ios::binary) << Joined(lines);
        return;
    }
    const std::string want = Read_File(path);
    ASSERT_FALSE(want.empty()) << path;
    const std::string got = Joined(lines);
    if (got == want) return;
    std::size_t line = 1, at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) line += got[at++] == '\n';
    ADD_FAILURE() << name << " differs from its golden file at line " << line;
}

// A fresh folder as the working directory for the life of the object.
struct Scratch_Dir {
    std::filesystem::path old, dir;
    explicit Scratch_Dir(const std::string& name) {
        old = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() / ("pattern_files_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~Scratch_Dir() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
};

} // namespace pattern_tests
