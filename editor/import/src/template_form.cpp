// The simple-calculation template.
#include "orvex/template_form.hpp"

#include <algorithm>

#include "math/fortran_format.hpp"
#include "orvex/importers.hpp"
#include "orvex/pattern_forms.hpp"
#include "orvex/resolution_file.hpp"
#include "refine/data/irf_file.hpp"
#include "refine/state/slot_names.hpp"

namespace orvex {

namespace {

// Strips blanks but no tabs; a text of nothing but blanks becomes empty, which Apply_Template
// treats as no file name.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Maps the dialog's radiation to the job kind: 1 to 2, 2 to 3, 3 to -3. Any other value falls back
// to 2.
int job_of(int radiation) { return radiation == 2 ? 3 : radiation == 3 ? -3 : 2; }

} // namespace

Template_Form Open_Template(const refine::Engine_State& st, bool keep_model) {
    Template_Form f;
    f.keep_model = keep_model;
    if (keep_model) Show_Template_Structure(f, st);
    return f;
}

void Show_Template_Structure(Template_Form& f, const refine::Engine_State& st) {
    // Cleared before the check below, so a state without a phase or pattern shows empty pages and
    // not those of the model before.
    f.cell = {};
    f.symbol.clear();
    f.atoms.clear();
    f.magnetic = false;
    if (st.Ctl.NPHASE < 1 || st.Ctl.Num_Patterns < 1) return;
    for (int k = 1; k <= 6; ++k)
        f.cell[std::size_t(k - 1)] = Tessera::fmt_F(st.PP.Phase_Cell(1, k, 1), 11, k <= 3 ? 6 : 3);
    f.symbol = st.Ph.Phase_SpG(1).str();
    // The clamp keeps a damaged atom count from reading outside the atom arrays.
    const int n = std::clamp(st.Ph.Nat(1), 0, st.Dims.NATS);
    for (int i = 1; i <= n; ++i) {
        std::array<std::string, 7> row;
        row[0] = st.At.Atom_Label(i).str();
        row[1] = st.At.Atom_Typ(i).str();
        // Label and type take columns 0 and 1, so parameter 1 (x) lands in column 2 and parameter
        // 5 (occupancy) in column 6.
        for (int c = refine::Atom::X; c <= refine::Atom::Occ; ++c)
            row[std::size_t(c + 1)] = Tessera::fmt_F(st.At.Atom_Par(i, c), 10, 5);
        f.atoms.push_back(row);
    }
}

Apply_Result Apply_Template(const Template_Form& f, Editor_Session& s) {
    const int job = job_of(f.radiation);
    const int uni = f.radiation == 3 ? 1 : -1;
    const std::string irf = trim(f.irf_file);
    int res = 0;
    if (f.instrument == 2) {
        if (irf.empty()) return Apply_Result::refuse(Template_Irf_Blank_Message);
        std::string why;
        res = Read_Irf_Ireso(irf, &why);
        if (!why.empty()) return Apply_Result::refuse(why);
        if (res != 0) {
            // The file must read as the refinement program reads it before anything changes.
            auto probe = Make_Fresh_Import_State();
            // The probe gets the same settings as the real pattern below, so a file accepted here
            // is read there under the same conditions.
            probe->Pat.Job(1) = job;
            if (uni == 1) probe->Pat.Uni(1) = 1;
            probe->Pat.Res(1) = res;
            probe->Pat.Irf_File(1) = irf;
            if (!refine::Read_Irf_File(*probe, 1))
                return Apply_Result::refuse("Resolution file " + irf + ": " + probe->Run.Run_Error_Text.trimmed());
        }
    }
    // The reset also runs with keep_model set when there is no phase or pattern to keep.
    if (!f.keep_model || !s.st || s.st->Ctl.NPHASE < 1 || s.st->Ctl.Num_Patterns < 1) {
        // The title and Aut are no part of the reset: they stay as they were.
        const std::string title = s.st ? s.st->Ctl.TITLE.str() : std::string();
        const bool aut = s.st ? s.st->Ctl.AUT_FLAG : true;
        s.st = Make_Fresh_Import_State();
        s.st->Ctl.TITLE = trim(title).empty() ? std::string("COMM ") : title;
        s.st->Ctl.AUT_FLAG = aut;
        s.Model_Valid = true;
        s.baseline.clear();
        s.file_form.clear();
        s.file_text.clear();
        s.File_Snapshot = {};
    }
    // Taken after the possible reset; a reference bound earlier would point into the freed state.
    auto& st = *s.st;
    auto& P = st.Pat;
    s.New_File_Flag = true;
    s.File_Saved = false;
    P.Ls2(1) = 4;
    P.Job(1) = job;
    if (uni == 1) P.Uni(1) = 1;
    if (f.instrument == 2) {
        P.Irf_File(1) = irf;
        P.Res(1) = res;
        if (res != 0) {
            // The return value needs no check: the probe has already read this file successfully.
            refine::Read_Irf_File(st, 1);
            Clear_Irf_Profile_Slots(st, 1, 1);
            // Two resolution kinds bring their own profile number: 5 gives 9 and 6 gives 10. This
            // follows the clearing of the profile slots so that it is the last word on Npr.
            if (res == 5) st.PP.Npr(1, 1) = 9;
            if (res == 6) st.PP.Npr(1, 1) = 10;
        }
    }
    P.Prf(1) = 3;
    return {};
}

} // namespace orvex
