// A scratch copy of one example job, loaded through the editor's read sequence, saved and read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "orvex/job_files.hpp"
#include "refine/state/engine_state.hpp"

namespace page_test {

namespace fs = std::filesystem;

struct Page_Job {
    fs::path dir;
    orvex::Editor_Session s;
    Page_Job(const std::string& example, const std::string& job) {
        std::string t = (fs::temp_directory_path() / "orvex-pages-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / example;
        for (const auto& e : fs::directory_iterator(ex)) fs::copy_file(e.path(), dir / e.path().filename());
        s.job = (dir / job).string();
        const orvex::File_Result r = orvex::Load_Control_File(s);
        EXPECT_TRUE(r.ok) << r.message;
    }
    ~Page_Job() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    refine::Engine_State& st() { return *s.st; }
    void reload() {
        const orvex::File_Result w = orvex::Save_Control_File(s);
        ASSERT_TRUE(w.ok) << w.message;
        const orvex::File_Result r = orvex::Load_Control_File(s);
        ASSERT_TRUE(r.ok) << r.message;
    }
    std::string text() {
        std::string t;
        EXPECT_TRUE(orvex::Write_Sequence_Text(s, t).ok);
        return t;
    }
};

// What the written file holds of atom u: label, type, kind and every slot with its codeword.
inline std::string atom_image(const refine::Engine_State& st, int u) {
    std::string s = std::string(st.At.Atom_Label(u).view()) + "|" + std::string(st.At.Atom_Typ(u).view()) + "|" +
                    std::to_string(st.At.N_t(u)) + "|" + std::to_string(st.At.Mag(u)) + "|" + std::to_string(st.At.Vek(u));
    for (int k = 1; k <= 32; ++k)
        s += "|" + std::to_string(st.At.Atom_Par(u, k)) + ":" + std::to_string(st.At.Atom_Mult(u, k));
    return s;
}

} // namespace page_test
