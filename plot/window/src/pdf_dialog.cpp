// Dialog 184 and the PDF commands 40213 and 40207.
#include <array>
#include <filesystem>

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "plot/launch_window.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// The position here is the index into PdfParams: Dialog_PDF_Input_File both shows and stores the
// fields by the same k, so Fld_Rstep, third in the list, pairs with PdfParams[2]. Reordering the
// list changes which parameter each stored number means.
constexpr std::array<int, 8> Param_Fields{Fld_Rmin,
                                          Fld_Rmax,
                                          Fld_Rstep,
                                          Fld_Qmax,
                                          Fld_Qbroad,
                                          Fld_Qdamp,
                                          Fld_Sharpening_Linear,
                                          Fld_Sharpening_Quadratic};

// One row per import button. filter and title go to the file selector, mode to
// Import_PDF_Structure, which is how one loop serves all four formats.
struct Import_Button { int button; const char* filter; const char* title; const char* mode; };
constexpr Import_Button Imports[] = {
    {Button_Import_Cif, "Select a CIF file (*.cif)|*.cif|", "Import a CIF to a TSL file", "CIF"},
    {Button_Import_Tsl, "Select a TSL file (*.tsl)|*.tsl|", "Import a TSL file", "TSL"},
    {Button_Import_Pcr, "Select a PCR file (*.pcr)|*.pcr|", "Import a PCR file", "PCR"},
    {Button_Import_Shelx, "Select a SHELX file (*.res,*.inp)|*.res;*.inp|", "Import a SHELX file", "SHX"},
};

// The message is dropped without a sign when no error_message callback is set.
void error_box(const Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

// The texts come from p.structure, not from what the fields hold, so anything typed there is
// overwritten. The dialog must be loaded first.
void fill_panel(PDF_Input_State& p) {
    Fill_PDF_Structure_Panel(p.structure, p.PdfStructCell, p.PdfStructSpaceGroup, p.PdfStructAtoms);
    gk::put_string(Fld_PDF_Cell, p.PdfStructCell);
    gk::put_string(Fld_PDF_Space_Group, p.PdfStructSpaceGroup);
    gk::put_string(Fld_PDF_Atoms, p.PdfStructAtoms);
}

} // namespace

// The state is built at the first call and lives until the program ends, so every caller gets the
// same object and sees the others' changes.
PDF_Input_State& PDF_State() {
    static PDF_Input_State state;
    return state;
}

// This only describes the dialog; Dialog_PDF_Input_File loads it later by its number. The values
// given here are what the user sees when no complete structure is stored.
void Add_PDF_Dialog(gk::Resources& r) {
    using K = gk::Control_Kind;
    gk::Dialog_Resource d;
    d.number = Dlg_PDF_Input;
    d.caption = "Preparation of a TSL file appropriate for Nubrest";
    // The format is ten characters wide with four decimals, so 0.5 reads 0.5000, the same form as
    // the default texts below.
    auto real = [](int n, std::string v) {
        auto c = gk::make_control(n, K::Real, std::move(v));
        c.format = "(f10.4)";
        return c;
    };
    auto atoms = gk::make_control(Fld_PDF_Atoms, K::Edit);
    atoms.lines = 12;
    atoms.width = 80;
    // Both radio buttons share group 1, and Neutrons comes first in the control list. The dialog
    // loop relies on that order when it takes an answer of 2 as X-rays.
    auto neutrons = gk::make_control(Rad_PDF_Neutrons, K::Radio, "Neutrons");
    neutrons.group = 1;
    neutrons.checked = true;
    auto xrays = gk::make_control(Rad_PDF_Xrays, K::Radio, "X-rays");
    xrays.group = 1;
    d.controls = {
        gk::make_control(Lbl_PDF_Cell, K::Label, "Cell parameters"),
        gk::make_control(Fld_PDF_Cell, K::Edit),
        gk::make_control(Lbl_PDF_Space_Group, K::Label, "Space Group:"),
        gk::make_control(Fld_PDF_Space_Group, K::Edit),
        gk::make_control(Lbl_PDF_Atoms, K::Label,
                         "Atoms window.        Enter atom strings as:     Label     Species       x/a     "
                         "y/b     z/c     Biso    Occ"),
        atoms,
        gk::make_control(Button_Import_Cif, K::Push_Button, "Import Cif"),
        gk::make_control(Button_Import_Tsl, K::Push_Button, "Import TSL"),
        gk::make_control(Button_Import_Pcr, K::Push_Button, "Import PCR"),
        gk::make_control(Button_Import_Shelx, K::Push_Button, "Import SHELX"),
        gk::make_control(Lbl_Rmin, K::Label, "Rmin"),
        real(Fld_Rmin, "0.5000"),
        gk::make_control(Lbl_Rmax, K::Label, "Rmax"),
        real(Fld_Rmax, "20.0000"),
        gk::make_control(Lbl_Rstep, K::Label, "step"),
        real(Fld_Rstep, "0.0100"),
        gk::make_control(Lbl_Qmax, K::Label, "Qmax"),
        real(Fld_Qmax, "30.0000"),
        gk::make_control(Lbl_Qbroad, K::Label, "Qbroad"),
        real(Fld_Qbroad, "0.0200"),
        gk::make_control(Lbl_Qdamp, K::Label, "Qdamp"),
        real(Fld_Qdamp, "0.0120"),
        gk::make_control(Lbl_Sharpening_Linear, K::Label, "Linear correlation sharpening coefficient"),
        real(Fld_Sharpening_Linear, "0.1000"),
        gk::make_control(Lbl_Sharpening_Quadratic, K::Label, "Quadratic correlation sharpening coefficient"),
        real(Fld_Sharpening_Quadratic, "0.2000"),
        neutrons,
        xrays,
        gk::make_control(Lbl_PDF_Output, K::Label, "Name of the output TSL file"),
        gk::make_control(Fld_PDF_Output, K::Edit, "PDF_TSL_File.tsl"),
        gk::make_control(Button_Save_Tsl, K::Push_Button, "Save TSL"),
        gk::make_control(Button_Run_Nubrest, K::Push_Button, "Run Nubrest"),
        gk::make_control(Button_PDF_Cancel, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
}

// Returns the name of the file written, or an empty string if the dialog could not be loaded, was
// closed or was cancelled. run becomes true only when Run Nubrest was pressed and the write
// succeeded; starting the program is left to the caller. A cancel does not undo what an import has
// already put in p.
std::string Dialog_PDF_Input_File(Quintaro_State& s, PDF_Input_State& p, bool& run) {
    run = false;
    if (!gk::dialog_load(Dlg_PDF_Input)) return {};
    // All three texts must be present; with one empty, the stored parameters, output name and
    // radiation are not shown either and the dialog keeps its defaults.
    if (!p.PdfStructCell.empty() && !p.PdfStructSpaceGroup.empty() && !p.PdfStructAtoms.empty()) {
        fill_panel(p);
        for (std::size_t k = 0; k < Param_Fields.size(); ++k) gk::put_real(Param_Fields[k], p.PdfParams[k]);
        gk::put_string(Fld_PDF_Output, p.PdfOutputName);
        gk::put_radio(p.PdfRadiation == 2 ? Rad_PDF_Xrays : Rad_PDF_Neutrons);
    }
    gk::dialog_show(Dlg_PDF_Input, gk::Show_Mode::Semi_Modeless);
    bool imported = false;
    std::string written;
    for (;;) {
        const gk::Message m = gk::wait_message();
        // Messages from other windows can arrive here and are discarded.
        if (m.win != Dlg_PDF_Input) continue;
        gk::dialog_select(Dlg_PDF_Input);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_PDF_Cancel))
            break;
        if (m.type != gk::Push_Button) continue;
        bool import = false;
        // A break or continue inside this loop leaves only the search over the buttons, not the
        // dialog. import then makes the test after the loop go back to waiting.
        for (const auto& b : Imports) {
            if (b.button != m.value1) continue;
            import = imported = true;
            if (!s.dialogs.select_file) break;
            const auto f = s.dialogs.select_file(b.filter, b.title, p.PdfImportFile, false);
            // Select this dialog again after the file selector, since fill_panel writes to fields
            // without naming a dialog.
            gk::dialog_select(Dlg_PDF_Input);
            if (!f || f->empty()) break;
            // Stored before the import is tried, so even a file that fails is offered at the next
            // selection.
            p.PdfImportFile = *f;
            std::string message;
            if (!Import_PDF_Structure(*f, b.mode, p.structure, message)) error_box(s, message);
            else fill_panel(p);
        }
        if (import || (m.value1 != Button_Save_Tsl && m.value1 != Button_Run_Nubrest)) continue;
        // From here the fields are copied into p before anything is checked, so a failed save
        // still keeps the user's entries in p.
        for (std::size_t k = 0; k < Param_Fields.size(); ++k) p.PdfParams[k] = static_cast<float>(gk::get_real(Param_Fields[k]));
        p.PdfOutputName = gk::get_string(Fld_PDF_Output);
        // An answer other than 2 counts as neutrons, stored as 1.
        p.PdfRadiation = gk::get_radio(Rad_PDF_Neutrons) == 2 ? 2 : 1;
        p.PdfStructCell = gk::get_string(Fld_PDF_Cell);
        p.PdfStructSpaceGroup = gk::get_string(Fld_PDF_Space_Group);
        p.PdfStructAtoms = gk::get_string(Fld_PDF_Atoms);
        std::string message;
        // The order matters: the panel texts are first parsed into p.structure, and the file is
        // written from p only if that succeeded. Whichever step fails supplies the message.
        if (!Read_PDF_Structure_Panel(p.PdfStructCell, p.PdfStructSpaceGroup, p.PdfStructAtoms, p.structure, message) ||
            !Write_PDF_Input_File(p.PdfOutputName, p, imported, message)) {
            error_box(s, message);
            continue; // nothing written; the dialog stays
        }
        written = p.PdfOutputName;
        run = m.value1 == Button_Run_Nubrest;
        break;
    }
    // Every break out of the loop ends here, so the dialog is unloaded once on each path that
    // loaded it.
    gk::dialog_unload(Dlg_PDF_Input);
    return written;
}

} // namespace quintaro::window
