// Resolution-file runs: a reader run with the files of the patterns written to its folder.
#pragma once

#include <fstream>
#include <string>

#include "math/units.hpp"
#include "reader_fixture.hpp"
#include "refine/data/irf_file.hpp"

namespace data_tests {

struct Irf_Run : Reader_Run {
    explicit Irf_Run(int patterns = 1, int phases = 1) : Reader_Run(400, patterns) {
        st->Ctl.NPHASE = phases;
        st->Pat.Irf_File_Open = false;
        Tessera::close_unit(13);
    }
    ~Irf_Run() { Tessera::close_unit(13); }

    // Pattern k reads the file name (written with text when text is given) with Res res and unit uni.
    void irf(int k, const std::string& name, const std::string& text, int res, int uni = 0) {
        if (!text.empty()) std::ofstream(dir.file(name), std::ios::binary) << text;
        st->Pat.Irf_File(k) = dir.file(name);
        st->Pat.Res(k) = res;
        st->Pat.Uni(k) = uni;
    }
    // "" when pattern k reads, else the stop's text; "error: ..." for a returned error.
    std::string read(int k) {
        try {
            if (!refine::Read_Irf_File(*st, k)) return "error: " + st->Run.Run_Error_Text.trimmed();
        } catch (const refine::Fatal_Stop& e) {
            stop_status = e.status;
            return e.what();
        }
        return {};
    }
    int stop_status = 0;
    float table(int i, int c, int k = 1) const { return st->Pat.Irf_Table(i, c, k); }
    float shape(int p, int w, int k = 1) const { return st->Pat.Irf_Shape_Set(p, w, k); }
};

} // namespace data_tests
