// Dialog 184 and the PDF commands 40213 and 40207.
#include <array>
#include <filesystem>

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "plot/launch_window.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

constexpr std::array<int, 8> Param_Fields{1689, 1691, 1693, 1695, 1699, 1697, 1703, 1705};

struct Import_Button { int button; const char* filter; const char* title; const char* mode; };
constexpr Import_Button Imports[] = {
    {1452, "Select a CIF file (*.cif)|*.cif|", "Import a CIF to a TSL file", "CIF"},
    {1681, "Select a TSL file (*.tsl)|*.tsl|", "Import a TSL file", "TSL"},
    {1685, "Select a PCR file (*.pcr)|*.pcr|", "Import a PCR file", "PCR"},
    {1686, "Select a SHELX file (*.res,*.inp)|*.res;*.inp|", "Import a SHELX file", "SHX"},
};

void error_box(const Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

void fill_panel(PDF_Input_State& p) {
    Fill_PDF_Structure_Panel(p.structure, p.PdfStructCell, p.PdfStructSpaceGroup, p.PdfStructAtoms);
    gk::put_string(1709, p.PdfStructCell);
    gk::put_string(1373, p.PdfStructSpaceGroup);
    gk::put_string(1687, p.PdfStructAtoms);
}

} // namespace

PDF_Input_State& PDF_State() {
    static PDF_Input_State state;
    return state;
}

void Add_PDF_Dialog(gk::Resources& r) {
    using K = gk::Control_Kind;
    gk::Dialog_Resource d;
    d.number = 184;
    d.caption = "Preparation of a TSL file appropriate for Nubrest";
    auto real = [](int n, std::string v) {
        auto c = gk::make_control(n, K::Real, std::move(v));
        c.format = "(f10.4)";
        return c;
    };
    auto atoms = gk::make_control(1687, K::Edit);
    atoms.lines = 12;
    atoms.width = 80;
    auto neutrons = gk::make_control(1700, K::Radio, "Neutrons");
    neutrons.group = 1;
    neutrons.checked = true;
    auto xrays = gk::make_control(1701, K::Radio, "X-rays");
    xrays.group = 1;
    d.controls = {gk::make_control(1720, K::Label, "Cell parameters"), gk::make_control(1709, K::Edit),
                  gk::make_control(1721, K::Label, "Space Group:"), gk::make_control(1373, K::Edit),
                  gk::make_control(1722, K::Label, "Atoms window.        Enter atom strings as:     Label     Species       x/a     y/b     z/c     Biso    Occ"),
                  atoms,
                  gk::make_control(1452, K::Push_Button, "Import Cif"), gk::make_control(1681, K::Push_Button, "Import TSL"),
                  gk::make_control(1685, K::Push_Button, "Import PCR"), gk::make_control(1686, K::Push_Button, "Import SHELX"),
                  gk::make_control(1688, K::Label, "Rmin"), real(1689, "0.5000"),
                  gk::make_control(1690, K::Label, "Rmax"), real(1691, "20.0000"),
                  gk::make_control(1692, K::Label, "step"), real(1693, "0.0100"),
                  gk::make_control(1694, K::Label, "Qmax"), real(1695, "30.0000"),
                  gk::make_control(1698, K::Label, "Qbroad"), real(1699, "0.0200"),
                  gk::make_control(1696, K::Label, "Qdamp"), real(1697, "0.0120"),
                  gk::make_control(1702, K::Label, "Linear correlation sharpening coefficient"), real(1703, "0.1000"),
                  gk::make_control(1704, K::Label, "Quadratic correlation sharpening coefficient"), real(1705, "0.2000"),
                  neutrons, xrays,
                  gk::make_control(1723, K::Label, "Name of the output TSL file"),
                  gk::make_control(1707, K::Edit, "PDF_TSL_File.tsl"),
                  gk::make_control(1706, K::Push_Button, "Save TSL"), gk::make_control(1708, K::Push_Button, "Run Nubrest"),
                  gk::make_control(2, K::Push_Button, "Cancel")};
    r.dialogs.push_back(d);
}

std::string Dialog_PDF_Input_File(Quintaro_State& s, PDF_Input_State& p, bool& run) {
    run = false;
    if (!gk::dialog_load(184)) return {};
    if (!p.PdfStructCell.empty() && !p.PdfStructSpaceGroup.empty() && !p.PdfStructAtoms.empty()) {
        fill_panel(p);
        for (std::size_t k = 0; k < Param_Fields.size(); ++k) gk::put_real(Param_Fields[k], p.PdfParams[k]);
        gk::put_string(1707, p.PdfOutputName);
        gk::put_radio(p.PdfRadiation == 2 ? 1701 : 1700);
    }
    gk::dialog_show(184, gk::Show_Mode::Semi_Modeless);
    bool imported = false;
    std::string written;
    for (;;) {
        const gk::Message m = gk::wait_message();
        if (m.win != 184) continue;
        gk::dialog_select(184);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2)) break;
        if (m.type != gk::Push_Button) continue;
        bool import = false;
        for (const auto& b : Imports) {
            if (b.button != m.value1) continue;
            import = imported = true;
            if (!s.dialogs.select_file) break;
            const auto f = s.dialogs.select_file(b.filter, b.title, p.PdfImportFile, false);
            gk::dialog_select(184);
            if (!f || f->empty()) break;
            p.PdfImportFile = *f;
            std::string message;
            if (!Import_PDF_Structure(*f, b.mode, p.structure, message)) error_box(s, message);
            else fill_panel(p);
        }
        if (import || (m.value1 != 1706 && m.value1 != 1708)) continue;
        for (std::size_t k = 0; k < Param_Fields.size(); ++k) p.PdfParams[k] = static_cast<float>(gk::get_real(Param_Fields[k]));
        p.PdfOutputName = gk::get_string(1707);
        p.PdfRadiation = gk::get_radio(1700) == 2 ? 2 : 1;
        p.PdfStructCell = gk::get_string(1709);
        p.PdfStructSpaceGroup = gk::get_string(1373);
        p.PdfStructAtoms = gk::get_string(1687);
        std::string message;
        if (!Read_PDF_Structure_Panel(p.PdfStructCell, p.PdfStructSpaceGroup, p.PdfStructAtoms, p.structure, message) ||
            !Write_PDF_Input_File(p.PdfOutputName, p, imported, message)) {
            error_box(s, message);
            continue; // nothing written; the dialog stays
        }
        written = p.PdfOutputName;
        run = m.value1 == 1708;
        break;
    }
    gk::dialog_unload(184);
    return written;
}

} // namespace quintaro::window
