// Difrin's form (offscreen): a structure of 500 atoms put into dialog 102 and read back.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "difrin/input_file.hpp"
#include "difrin_form.hpp"
#include "gk/application.hpp"
#include "gk/dialogs.hpp"

namespace {

void BM_Difrin_Form_500_Atoms(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gk::init();
    Difrin_Window::Install_Resources();
    gk::Window_Options o;
    o.client_dialog = 102;
    o.show = false;
    gk::window_open(o);
    Difrin::Difrin_State s;
    Difrin::Set_Template_Structure(s);
    // Called after the template is set, so that the 500 atoms take the place of its list while the
    // template's other values stay.
    TSML_Atoms::Allocate_Atom_List(500, s.atoms_read);
    for (int i = 0; i < 500; ++i) {
        auto& a = s.atoms_read.Atoms[std::size_t(i)];
        a.Label = "O" + std::to_string(i + 1);
        a.Chem_Symbol = "O";
        a.X = {0.001f * float(i), 0.5f, 0.25f};
        a.Biso = 0.5f;
        a.Occ = 1.0f;
    }
    bool ok = true;
    for (auto _ : state) {
        Difrin_Window::Show_Values_In_Dialog(s);
        // The read stands on the left of && so that it still runs, and is timed, after an earlier
        // failure; ok then stays false.
        ok = Difrin_Window::Read_Dialog_Values(s) && ok;
    }
    if (!ok) state.SkipWithError("the form did not read back");
    gk::shutdown();
}
BENCHMARK(BM_Difrin_Form_500_Atoms)->Unit(benchmark::kMillisecond);

} // namespace
