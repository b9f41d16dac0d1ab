// A small run for the reader tests: an engine state with short columns, captured screen messages,
// the listing and .rpa units open on files of a scratch folder, and the data files written there.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "math/units.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/pattern_reader.hpp"
#include "refine/state/array_allocation.hpp"
#include "file_text.hpp"
#include "scratch_dir.hpp"

namespace data_tests {

struct Reader_Run {
    Test_Support::Scratch_Dir dir{"refine_data"};
    std::unique_ptr<refine::Engine_State> st;
    refine::Capture_Messages cap;

    explicit Reader_Run(int max_point = 400, int patterns = 1) {
        refine::Refinement_Dims d;
        d.MaxPOINT = max_point;
        d.MaxREFLX = 5;
        d.MaxPARAM = 3;
        d.MaxOVERL = 4;
        st = refine::Make_Engine_State(d);
        st->Ctl.Num_Patterns = patterns;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        Tessera::close_unit(refine::Listing_Unit);
        Tessera::close_unit(refine::Rpa_Unit);
        Tessera::open_unit(refine::Listing_Unit, dir.file("job.out"), Tessera::Unit_Action::Stream);
        Tessera::open_unit(refine::Rpa_Unit, dir.file("job.rpa"), Tessera::Unit_Action::Stream);
    }
    ~Reader_Run() {
        Tessera::close_unit(refine::Listing_Unit);
        Tessera::close_unit(refine::Rpa_Unit);
        refine::Close_Data_File();
    }

    // A data file of the folder; pattern k reads it with format code ins.
    void data(int k, const std::string& name, const std::string& ext, const std::string& text, int ins) {
        std::ofstream(dir.file(name + ext), std::ios::binary) << text;
        use(k, name, ext, ins);
    }
    void use(int k, const std::string& name, const std::string& ext, int ins) {
        st->Pat.Dat_File(k) = dir.file(name);
        st->Pat.Dat_Ext(k) = ext;
        st->Pat.Ins(k) = ins;
    }

    static std::vector<std::string> lines_of(const std::string& path) {
        return Test_Support::Text_Lines(Test_Support::File_Text(path));
    }
    std::vector<std::string> listing() {
        Tessera::flush_unit(refine::Listing_Unit);
        return lines_of(dir.file("job.out"));
    }
    std::vector<std::string> rpa() {
        Tessera::flush_unit(refine::Rpa_Unit);
        return lines_of(dir.file("job.rpa"));
    }

    // The text of the stop that reading pattern k ends with ("" when it reads).
    std::string stop_of(int k) {
        try {
            refine::Read_Pattern_Data(*st, k);
        } catch (const refine::Fatal_Stop& e) {
            return e.what();
        }
        return {};
    }
    std::string all_messages() const {
        std::string s;
        for (const auto& l : cap.lines) s += l + "\n";
        return s;
    }
    // Whether a message holds text, "{}" in it standing for the path of the data file file.
    bool said(std::string text, const std::string& file) const {
        if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, dir.file(file));
        return all_messages().find(text) != std::string::npos;
    }

    float txv(int i, int k = 1) const { return st->Dyn.TXV(i, k); }
    float y(int i, int k = 1) const { return st->Dyn.Y(i, k); }
    float var(int i, int k = 1) const { return st->Dyn.VAR(i, k); }
};

// The bytes of a file.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The two columns of an independent reader's output (xyconv's .xy), comment lines skipped.
struct Xy {
    std::vector<double> x, y;
};
inline Xy read_xy(const std::string& path) {
    Xy v;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        double a, b;
        if (s >> a >> b) {
            v.x.push_back(a);
            v.y.push_back(b);
        }
    }
    return v;
}

} // namespace data_tests
