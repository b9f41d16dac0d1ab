// A small engine state for the final listings: one constant-wavelength pattern, a few phases, the
// listing (.out), summary (.sum) and tag (.rpa) units open on scratch files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/units.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"
#include "scratch_dir.hpp"

namespace Final_Test {

inline refine::Refinement_Dims Dims(int points = 300) {
    refine::Refinement_Dims d;
    d.MaxPOINT = points;
    d.MaxREFLX = 200;
    d.MaxPARAM = 1000;
    d.MaxOVERL = 4;
    d.NPATT = 2;
    d.NPHT = 12;
    d.NATS = 12;
    d.MPAR = 120;
    d.N_EQ = 8;
    d.NCONST = 10;
    return d;
}

struct Listing_Units {
    Test_Support::Scratch_Dir dir{"refine_final_listings"};
    refine::Capture_Messages cap;
    std::unique_ptr<refine::Engine_State> st;

    explicit Listing_Units(int phases = 1, int points = 300) {
        st = refine::Make_Engine_State(Dims(points));
        st->Ctl.Num_Patterns = 1;
        refine::Allocate_Refinement_Arrays(*st);
        st->Msg = cap.iface();
        st->Ctl.NPHASE = phases;
        st->Pat.Patt_Flag(1) = 1;
        for (int ph = 1; ph <= phases; ++ph) {
            st->PP.Contrib(ph, 1) = 1;
            st->Ph.Phase_Name(ph) = "Phase_" + std::to_string(ph);
        }
        for (int u : {2, 7, 8})
            Tessera::open_unit(u, dir.file("u" + std::to_string(u)), Tessera::Unit_Action::Stream);
    }
    ~Listing_Units() {
        for (int u : {2, 7, 8}) Tessera::close_unit(u);
        // Fixtures alive together share the folder, and the first to end removes it: a unit closed after
        // that fails to put its file in place, which is no failure of a later test's run.
        Tessera::clear_write_failures();
    }
    // The text written on unit u so far (the unit is closed and reopened for appending).
    std::string text(int u) {
        Tessera::close_unit(u);
        const std::string t = Test_Support::File_Text(dir.file("u" + std::to_string(u)));
        Tessera::open_unit(u, dir.file("u" + std::to_string(u)), Tessera::Unit_Action::Append);
        return t;
    }
    static std::vector<std::string> lines(const std::string& t) {
        std::vector<std::string> v;
        for (std::size_t a = 0, b; a < t.size(); a = b + 1) {
            b = t.find('\n', a);
            if (b == std::string::npos) b = t.size();
            v.push_back(t.substr(a, b - a));
        }
        return v;
    }
};

} // namespace Final_Test
