// A small Laue job: one pattern with Uni 10 and its wavelength band, phases with a cell and group,
// the reader fed with the lines of sets given in the test, and a kernel that returns F2 by indices.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "integrated_fixture.hpp"
#include "refine/intensities/laue_data.hpp"
#include "math/units.hpp"
#include "refine/sfac/sfac_dispatch.hpp"

namespace laue_test {

// A unit connected to a scratch file for the test's lifetime; text() gives what was written.
struct Unit_Capture {
    int unit;
    std::filesystem::path path;
    explicit Unit_Capture(int u, const std::string& tag = "unit")
        : unit(u), path(std::filesystem::temp_directory_path() /
                        ("laue_" + tag + "_" + std::to_string(u) + "_" + std::to_string(::getpid()) + ".txt")) {
        Tessera::close_unit(unit);
        Tessera::open_unit(unit, path.string(), Tessera::Unit_Action::Stream);
    }
    std::string text() const {
        Tessera::flush_unit(unit);
        std::ifstream in(path);
        std::stringstream b;
        b << in.rdbuf();
        return b.str();
    }
    bool has(const std::string& t) const { return text().find(t) != std::string::npos; }
    ~Unit_Capture() {
        Tessera::close_unit(unit);
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

struct Laue_Job : int_test::Job {
    explicit Laue_Job(int max_reflx = 400, int max_point = 500, int max_param = 12, int phases = 1)
        : Job(max_reflx, max_point, max_param, phases) {
        auto& P = st->Pat;
        P.Uni(1) = 10;
        P.INC_SPECT(1) = 1;
        P.LAMBDA_MIN(1) = 0.8f;
        P.LAMBDA_MAX(1) = 3.2f;
        P.LAMBDA_NORM(1) = 2.0f;
        P.STL_MIN(1) = 0.05f;
        P.STL_MAX(1) = 0.6f;
        P.STL_DELTA(1) = 0.01f;
        P.Iwg(1) = 0;
        for (int p = 1; p <= phases; ++p) st->PP.Rmub(p, 1) = 3.0f;
        for (int i = 1; i <= st->Dyn.Code_ph.extent(1); ++i) st->Dyn.Code_ph(i, 1) = 1;
    }
    void read_sets(const std::vector<std::string>& texts, int p = 1) {
        std::vector<refine::Laue_Set_Text> sets;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            refine::Laue_Set_Text s;
            s.name = "set" + std::to_string(k + 1) + ".hkl";
            std::istringstream in(texts[k]);
            for (std::string l; std::getline(in, l);) s.lines.push_back(l);
            sets.push_back(std::move(s));
        }
        refine::Read_Laue_Intensities(*st, 1, p, sets);
    }
    bool listed(const std::string& t) const {
        for (const auto& l : cap.lines)
            if (l.find(t) != std::string::npos) return true;
        return false;
    }
};

// One data line: h k l I sigma x3 d x5 phi lambda x8 x9.
inline std::string spot(int h, int k, int l, float I, float sig, float d, float lambda, float phi = 0.0f) {
    std::ostringstream o;
    o << h << ' ' << k << ' ' << l << ' ' << I << ' ' << sig << " 0 " << d << " 0 " << phi << ' ' << lambda << " 0 0";
    return o.str();
}

// A crystal kernel returning F2(h, k, l) with dF2/dp_j = grad(h, k, l)[j - 1].
struct Hkl_Kernel {
    std::function<float(int, int, int)> F2;
    std::function<std::vector<float>(int, int, int)> grad;
    int calls = 0;
    refine::Sfac_Kernels kernels() {
        refine::Sfac_Kernels k = refine::Engine_Sfac_Kernels();
        k.Crystal = [this](refine::Engine_State&, const refine::Sfac_Call& c, float& r) {
            ++calls;
            r = F2(c.ihkl[0], c.ihkl[1], c.ihkl[2]);
            if (c.deriv && grad) {
                const auto g = grad(c.ihkl[0], c.ihkl[1], c.ihkl[2]);
                for (std::size_t q = 0; q < g.size(); ++q) c.deriv[q + 1] += g[q];
            }
        };
        return k;
    }
};

} // namespace laue_test
