// A small run for the set-up tests: an engine state with short columns, captured screen messages,
// the listing and summary open in a scratch folder that is also the working folder, and the run's
// file service with the set-up context.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/units.hpp"
#include "refine/data/data_file.hpp"
#include "refine/setup/setup_context.hpp"
#include "refine/state/array_allocation.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace setup_tests {

inline refine::Refinement_Dims Small_Dims(int max_point = 400) {
    refine::Refinement_Dims d;
    d.MaxPOINT = max_point;
    d.MaxREFLX = 200;
    d.MaxPARAM = 10;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NPHT = 2;
    d.NATS = 12;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

struct Setup_Run_Dir {
    Test_Support::Scratch_Dir dir{"refine_setup"};
    std::filesystem::path old = std::filesystem::current_path();
    refine::Capture_Messages cap;
    refine::Run_Files files;
    std::unique_ptr<refine::Engine_State> st;
    refine::Setup_Context cx{files};

    explicit Setup_Run_Dir(int max_point = 400, int patterns = 1) {
        std::filesystem::current_path(dir.path());
        refine::Refinement_Dims d = Small_Dims(max_point);
        if (patterns > d.NPATT) d.NPATT = patterns;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = patterns;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        refine::Job_Code(st->Pat) = dir.file("job");
        open_listings();
    }
    ~Setup_Run_Dir() {
        Tessera::close_unit(refine::Run_Unit::Listing);
        Tessera::close_unit(refine::Run_Unit::Summary);
        refine::Close_Data_File();
        std::filesystem::current_path(old);
    }
    void open_listings() {
        Tessera::close_unit(refine::Run_Unit::Listing);
        Tessera::close_unit(refine::Run_Unit::Summary);
        Tessera::open_unit(refine::Run_Unit::Listing, dir.file("job.out"), Tessera::Unit_Action::Stream);
        Tessera::open_unit(refine::Run_Unit::Summary, dir.file("job.sum"), Tessera::Unit_Action::Stream);
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    }
    static std::vector<std::string> lines_of(const std::string& path) {
        return Test_Support::Text_Lines(Test_Support::File_Text(path));
    }
    std::vector<std::string> listing() {
        Tessera::flush_unit(refine::Run_Unit::Listing);
        return lines_of(dir.file("job.out"));
    }
    std::vector<std::string> summary() {
        Tessera::flush_unit(refine::Run_Unit::Summary);
        return lines_of(dir.file("job.sum"));
    }
    bool said(const std::string& text) const {
        for (const auto& l : cap.lines)
            if (l == text) return true;
        return false;
    }
    bool said_part(const std::string& part) const {
        for (const auto& l : cap.lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // The text of the stop that f ends with ("" when it returns).
    template <class F> std::string stop_of(F&& f) {
        try {
            f();
        } catch (const refine::Fatal_Stop& e) {
            return e.what();
        }
        return {};
    }

    // Pattern k made of equal steps thmin, thmin + step, ... thmax (a calculation job's points).
    void equal_steps(int k, float thmin, float step, float thmax) {
        auto& P = st->Pat;
        P.THMIN(k) = thmin;
        P.STEP(k) = step;
        P.THMAX(k) = thmax;
        P.Const_Step(k) = 1;
        P.NPTS(k) = int((thmax - thmin) / step + 1.5f);
        for (int i = 1; i <= P.NPTS(k); ++i) st->Dyn.TXV(i, k) = thmin + float(i - 1) * step;
    }
    // The point of pattern k at abscissa x of an equal-step pattern.
    float bk_at(float x, int k = 1) const {
        const auto& P = st->Pat;
        return st->Dyn.BK(int((x - P.THMIN(k)) / P.STEP(k) + 1.5f), k);
    }
};

} // namespace setup_tests
