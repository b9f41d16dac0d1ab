// The editor's dialog benchmarks offscreen: each iteration posts the dialog's Cancel ahead and shows it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gk/application.hpp"
#include "gk/events.hpp"
#include "orvex_window.hpp"

namespace tessera_bench {

// The toolkit offscreen with the editor's resources; construct the editor after this.
inline void Start_Offscreen_Editor() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gk::init();
    gk::install_resources(orvex::window::Orvex_Resources());
}

// Opens the hidden main window, then per iteration queues Cancel (button 2) for `dialog` and calls
// show(), which runs the modal dialog; shuts the toolkit down after.
template <class Show>
void Run_Cancelled_Dialog(benchmark::State& state, int dialog, Show&& show) {
    gk::Window_Options w;
    w.client_dialog = 181;
    w.show = false;
    gk::window_open(w);
    for (auto _ : state) {
        gk::Message m;
        m.type = gk::Push_Button;
        m.win = dialog;
        m.dialog = dialog;
        m.value1 = 2;
        gk::post_message(m);
        show();
    }
    gk::shutdown();
}

} // namespace tessera_bench
