// The per-atom store: shapes from the limits, blank texts, enrolment on the atom axis.
#include <gtest/gtest.h>

#include "refine/state/engine_state.hpp"

using namespace refine;

TEST(AtomStore, ShapesFromTheLimitsAndEnrolment) {
    Refinement_Dims d;
    d.NATS = 7;
    d.NAT_P = 64;
    d.N_EQ = 5;
    auto st = Make_Engine_State(d);
    auto& at = st->At;
    EXPECT_EQ(at.Atom_Par.extent(1), 7);
    EXPECT_EQ(at.Atom_Par.extent(2), 64);
    EXPECT_EQ(at.Atom_Code.extent(2), 64);
    EXPECT_EQ(at.In_Fin.extent(2), 2);
    EXPECT_EQ(at.Mag_List.extent(2), 5);
    EXPECT_EQ(at.Atom_Label(7).str(), "      ");
    EXPECT_EQ(at.Atom_Text(1).str().size(), 80u);

    Registry r = st->Build_Registry();
    for (const char* n : {"Atom_Label", "Atom_Typ", "Atom_Text", "Mag", "Vek", "In_Fin", "N_t", "Site_Mult",
                          "Fftype", "Spc", "Atom_Radius", "ATOM_NKI", "Mag_List", "Vek_List", "Atom_Par",
                          "Atom_Mult", "Atom_Code"}) {
        const auto* it = r.find(n);
        ASSERT_NE(it, nullptr) << n;
        EXPECT_EQ(it->axes.atom, 1) << n;
    }
    ASSERT_NE(r.find("Layer_Coords_Fractional"), nullptr);
    EXPECT_EQ(r.find("Layer_Coords_Fractional")->axes.phase, 1);

    // A changed label and a negative zero are each seen by the state comparison.
    auto other = Make_Engine_State(d);
    EXPECT_TRUE(Differing_Stores(*st, *other).empty());
    at.Atom_Label(3) = "Pb";
    at.Atom_Par(2, 64) = -0.0f;
    auto diff = Differing_Stores(*st, *other);
    EXPECT_EQ(diff, (std::vector<std::string>{"Atom_Label", "Atom_Par"}));
}
