// Runs one Modalist job from lines held in memory (no files): the state, the report, the block file and
// the screen, with the status the job would end with.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "job_input.hpp"
#include "math/tolerance.hpp"
#include "site_analysis.hpp"

namespace modalist::testing {

struct Job {
    Modalist_State st;
    std::ostringstream report, cv, screen;
    int status = 0;
};

inline std::unique_ptr<Job> run_lines(const std::vector<std::string>& lines, bool sites = true,
                                      const std::string& name = "memory.smb") {
    auto j = std::make_unique<Job>();
    j->st.lines = lines;
    j->st.Input_File_Name = name;
    j->st.report = &j->report;
    j->st.cv = &j->cv;
    j->st.screen = &j->screen;
    try {
        Read_Job_Input(j->st);
        if (sites && j->st.Kvec_Given && j->st.Atoms_Given)
            for (int s = 1; s <= static_cast<int>(j->st.Sites.size()); ++s) {
                Site_Analysis(j->st, s);
                if (j->st.Site_Broken) {
                    j->status = 2;
                    continue;
                }
                Decompose_Representation(j->st);
                Site_Basis_Functions(j->st, s);
            }
    } catch (const Run_Stop& stop) {
        j->status = stop.status;
    }
    TSML_Maths::Set_Default_Tolerance();
    return j;
}

} // namespace modalist::testing
