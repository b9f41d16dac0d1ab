// The structure file's reader on the cards and their edge cases, and the writer's read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "viewer/structure_file.hpp"

using namespace viewer;

namespace {

struct Fixture {
    Recording_Scene scene;
    Viewer_Model model{scene};
    View_State view;
    void read(std::string_view text, Quaternion* q = nullptr) { Read_Viewer_Text(model, view, text, q); }
    std::string write(const Quaternion& q = {1, 0, 0, 0}) {
        std::ostringstream out;
        Write_Viewer_Text(model, view, out, q);
        return out.str();
    }
};

TEST(Structure_File, MixedCaseAtomKeepsItsLabel) {
    Fixture f;
    f.read("Cell 5 6 7 90 90 90\nAtom Fe1 Fe 0.1 0.2 0.3\n");
    ASSERT_EQ(f.model.Atoms().size(), 1u);
    EXPECT_EQ(f.model.Atoms()[0].label, "Fe1");
    EXPECT_FLOAT_EQ(f.model.Atoms()[0].position[1], 0.2f);
}

} // namespace
