// Fixtures of the per-cycle listing tests: a small hand-made state with its parameter arrays, and a
// whole job read from its control file and set up, with the .out, .sum and .rpa units open in a
// scratch folder and the screen lines captured.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_text.hpp"
#include "math/findfmt.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/data/data_file.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_run.hpp"
#include "refine/listing/cycle_listing.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace listing_tests {

inline refine::Refinement_Dims Small_Dims() {
    refine::Refinement_Dims d;
    d.MaxPOINT = 7000;
    d.MaxREFLX = 400;
    d.MaxPARAM = 40;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NPHT = 2;
    d.NATS = 12;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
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

struct Listing_Run {
    Test_Support::Scratch_Dir dir{"refine_listing"};
    std::filesystem::path old = std::filesystem::current_path();
    refine::Capture_Messages cap;
    refine::Run_Files files;
    std::unique_ptr<refine::Engine_State> st;

    // A state with its dynamic arrays and no job.
    explicit Listing_Run(int patterns = 1) {
        std::filesystem::current_path(dir.path());
        st = refine::Make_Engine_State(Small_Dims());
        st->Ctl.Num_Patterns = patterns;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        st->Msg.ints_layout = refine::Ints_Layout::Console;
        open_units();
    }
    ~Listing_Run() {
        for (int u : {refine::Run_Unit::Listing, refine::Run_Unit::Summary, refine::Run_Unit::Rpa}) Tessera::close_unit(u);
        refine::Close_Data_File();
        std::filesystem::current_path(old);
    }
    void open_units() {
        using refine::Run_Unit::Listing, refine::Run_Unit::Summary, refine::Run_Unit::Rpa;
        for (int u : {Listing, Summary, Rpa}) Tessera::close_unit(u);
        Tessera::open_unit(Listing, dir.file("job.out"), Tessera::Unit_Action::Stream);
        Tessera::open_unit(Summary, dir.file("job.sum"), Tessera::Unit_Action::Stream);
        Tessera::open_unit(Rpa, dir.file("job.rpa"), Tessera::Unit_Action::Stream);
    }

    // The job of a control file of the test data (data files copied beside it), each (from, to)
    // edit applied to its text first, read and set up as a run does up to the cycles; before_setup
    // changes the state as read, before the set-up.
    void load_job(const std::string& pcr_path, const std::vector<std::string>& data_files,
                  const std::vector<std::pair<std::string, std::string>>& edits = {},
                  const std::function<void(refine::Engine_State&)>& before_setup = {}) {
        for (const auto& f : data_files)
            std::filesystem::copy_file(f, dir.file(std::filesystem::path(f).filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        std::string pcr = slurp(pcr_path);
        EXPECT_TRUE(Test_Support::Replace_First(pcr, edits).empty());
        refine::Line_Source src = refine::Line_Source::From_Text(pcr, "job.pcr");
        st = refine::Make_Engine_State(Small_Dims());
        st->Msg = cap.iface();
        st->Msg.ints_layout = refine::Ints_Layout::Console;
        refine::Job_Code(st->Pat) = "job";
        refine::Read_Control_File(*st, src);
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        ASSERT_EQ(f.Err_Code, 0) << (f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : "");
        if (before_setup) before_setup(*st);
        ASSERT_EQ(stop_of([&] { refine::Setup_Run(*st, files); }), "");
        open_units();
        cap.lines.clear();
    }

    // The job of a control file read, with its codewords split into parameter numbers and
    // multipliers as the cycles see them (the data files it names made empty, no set-up).
    void read_job(const std::string& pcr_path, const std::vector<std::string>& data_names) {
        for (const auto& n : data_names) std::ofstream(dir.file(n)) << "";
        refine::Line_Source src = refine::Line_Source::From_Text(slurp(pcr_path), "job.pcr");
        st = refine::Make_Engine_State(Small_Dims());
        st->Msg = cap.iface();
        st->Msg.ints_layout = refine::Ints_Layout::Console;
        refine::Job_Code(st->Pat) = "job";
        refine::Read_Control_File(*st, src);
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        ASSERT_EQ(f.Err_Code, 0) << (f.Mess_Count > 0 ? f.Mess_Lines[0].trimmed() : "");
        ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
        cap.lines.clear();
    }

    static std::vector<std::string> lines_of(const std::string& path) {
        return Test_Support::Text_Lines(Test_Support::File_Text(path));
    }
    std::vector<std::string> out() {
        Tessera::flush_unit(refine::Run_Unit::Listing);
        return lines_of(dir.file("job.out"));
    }
    std::vector<std::string> sum() {
        Tessera::flush_unit(refine::Run_Unit::Summary);
        return lines_of(dir.file("job.sum"));
    }
    std::vector<std::string> rpa() {
        Tessera::flush_unit(refine::Run_Unit::Rpa);
        return lines_of(dir.file("job.rpa"));
    }
};

// One phase of two atoms in pattern 1, final listing, .rpa asked for.
struct Phase_Run : Listing_Run {
    refine::Cycle_Listing L;
    Phase_Run() : L((init(), *st), 1) { L.Full_Listing = L.Out_Listing = true; }
    void init() {
        auto& s = *st;
        s.Pat.Patt_Flag(1) = 1;
        s.Ctl.NCY = 1;
        s.Ctl.MAXS = 4;
        s.Ctl.JCIL = 1;
        s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
        s.Ph.Nat(1) = 2;
        s.Ph.Phase_Name(1) = std::string(60, 'N') + std::string(20, 'M');
        s.Ph.Phase_SpG(1) = "P 1";
        s.PP.Contrib(1, 1) = 1;
        s.PP.Phase_Nref(1, 1) = 123;
        s.Pat.Lambda1_2(1, 1) = 1.5405f;
        s.Pat.Lambda1_2(2, 1) = 1.5443f;
        s.At.Atom_Label(1) = "Ca1";
        s.At.Atom_Label(2) = "O1";
        for (int a = 1; a <= 2; ++a)
            for (int c = 1; c <= 5; ++c) s.At.Atom_Par(a, c) = 0.1f * float(c);
        TSML_Crystal_Metrics::Set_Cell({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f}, s.Ph.Phase_Metrics(1), "A");
    }
    void refine_atom(int a, int c, int code, float vx, float var) {
        st->At.Atom_Code(a, c) = code;
        st->At.Atom_Mult(a, c) = 1.0f;
        st->Dyn.VX(code) = vx;
        st->Dyn.RJAC(code, code) = var;
    }
};

} // namespace listing_tests
