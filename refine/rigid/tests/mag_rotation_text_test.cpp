// The moment part of an operator as text: the cases of its rule, and agreement with the library's
// moment text on every operator of every group of the magnetic data base.
#include <gtest/gtest.h>

#include "peer_skip.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "magnetic/magsym_from_db.hpp"
#include "refine/rigid/mag_rotation_text.hpp"
#include "symmetry/magnetic_op_texts.hpp"
#include "symmetry/operator_texts.hpp"

namespace {

TSML_Symmetry::Sym_Oper_Type op_of(const char* xyz) {
    TSML_Symmetry::Sym_Oper_Type op;
    TSML_Symmetry::Xyz_to_Op(xyz, 1, op.Rotation, op.Translation);
    return op;
}

TEST(MagRotationText, ProperImproperAndTimeReversal) {
    struct Case {
        const char* op;
        int tr;
        const char* text;
    } cases[] = {
        {"x,y,z", 1, "u,v,w"},          {"x,y,z", -1, "-u,-v,-w"},  {"-x,-y,-z", 1, "u,v,w"},
        {"-x,-y,-z", -1, "-u,-v,-w"},   {"x,y,-z", 1, "-u,-v,w"},   {"x,y,-z", -1, "u,v,-w"},
        {"-x,y,-z+1/2", 1, "-u,v,-w"},  {"-y,x-y,z+1/3", -1, "v,-u+v,-w"}, // translation ignored
        {"y,x,-z", 1, "v,u,-w"},       {"-y,-x,z", 1, "v,u,-w"},   {"z,x,y", 1, "w,u,v"},
        {"x,y,z", 1, "u,v,w"},
    };
    for (const auto& c : cases) EXPECT_EQ(refine::Mag_Rotation_Text(op_of(c.op), c.tr), c.text) << c.op << " " << c.tr;
    // A product of signs as the caller may form it.
    EXPECT_EQ(refine::Mag_Rotation_Text(op_of("x,-y,z"), (-1) * (-1)), "-u,v,-w");
}

// Every operator of the 1651 groups: the text equals the library's moment text of the group's own
// moment matrix, with the time-reversal sign read from that matrix.
TEST(MagRotationText, AgreesWithTheLibraryOnTheDataBase) {
    const char* c = std::getenv("CORVALIN");
    const char* h = std::getenv("HOME");
    const std::filesystem::path dir = c && *c ? std::filesystem::path(c) : h ? std::filesystem::path(h) / ".zevra" : "";
    if (!std::filesystem::is_regular_file(dir / "Docs" / "magnetic_data.txt"))
        TESSERA_PEER_SKIP() << "generated magnetic_data.txt is absent";
    if (!c || !*c) ::setenv("CORVALIN", dir.string().c_str(), 1);
    int compared = 0;
    for (int g = 1; g <= 1651; ++g) {
        TSML_Mag_Structures::Magnetic_Space_Group_Type grp;
        TSML_Mag_Structures::Set_Magnetic_Space_Group(std::to_string(g), "", grp);
        ASSERT_FALSE(grp.ops.empty()) << "group " << g;
        for (std::size_t k = 0; k < grp.ops.size(); ++k) {
            const auto& R = grp.ops[k].Rotation;
            const auto& M = grp.mag_ops[k].moment_rot;
            const int det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                            R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                            R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
            int tr = 1;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (M[std::size_t(i)][std::size_t(j)] != 0)
                        tr = M[std::size_t(i)][std::size_t(j)] == det * R[std::size_t(i)][std::size_t(j)] ? 1 : -1;
            EXPECT_EQ(refine::Mag_Rotation_Text(grp.ops[k], tr), TSML_Symmetry::Magnetic_Moment_Text(M))
                << "group " << g << " operator " << k + 1;
            ++compared;
        }
    }
    EXPECT_GT(compared, 20000);
}

} // namespace
