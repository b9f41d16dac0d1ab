// The modeless dialogs: filled from the model after each read and each list edit, and every change
// of a field going straight into the model or the view state (the picture follows on the next frame).
#include <cmath>

#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "program.hpp"
#include "resources.hpp"

namespace prismel {

namespace {

// Strips blanks and NULs from the end but only blanks from the front. "  Fe " becomes "Fe"; tabs
// and inner blanks stay.
std::string Trim(std::string s) {
    while(!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    // The loop above has already emptied a string of nothing but blanks, so npos here means that
    // no text is left.
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// Takes no dialog argument, so the caller selects the dialog or page that owns the field first.
float Real_Of(int field) { return float(gk::get_real(field)); }

// Greys out the colour trackbars and their labels while the colour comes from the table. It only
// changes the state of the fields; the values are put there by Show_Selected_Atom.
void Atom_Colour_Fields(bool from_table) {
    for (int f : {Lbl_Atom_Red, Lbl_Atom_Green, Lbl_Atom_Blue, Lbl_Atom_Transparency, Trk_Atom_Red,
                  Trk_Atom_Green, Trk_Atom_Blue, Trk_Atom_Transparency})
        gk::field_state(f, from_table ? gk::Disabled : gk::Enabled);
}

void Bond_Colour_Fields(bool from_atoms) {
    for (int f : {Lbl_Bond_Red, Lbl_Bond_Green, Lbl_Bond_Blue, Lbl_Bond_Transparency, Trk_Bond_Red,
                  Trk_Bond_Green, Trk_Bond_Blue, Trk_Bond_Transparency})
        gk::field_state(f, from_atoms ? gk::Disabled : gk::Enabled);
}

// Returns the list position counted from 1; callers treat values below 1 as no atom. It leaves
// Dlg_Atoms selected, so a caller that goes on to a page must select that page afterwards.
int Selected_Atom() {
    gk::dialog_select(Dlg_Atoms);
    return gk::get_selection(List_Atoms);
}

// Any edit sends all six limits together. The field ids lie two apart (Fld_Box_First + 0, 2, ...
// 10), in the order in which Refresh_Viewer_Dialogs writes them; renumbering the resources would
// break both.
void Box_From_Dialog(Program& p) {
    gk::dialog_select(Dlg_Box);
    float b[6];
    for (int i = 0; i < 6; ++i) b[i] = Real_Of(Fld_Box_First + 2 * i);
    p.model->Set_Box(b[0], b[1], b[2], b[3], b[4], b[5]);
    p.Modified = true;
}

void Main_Dialog_Fields(Program& p) {
    gk::dialog_select(Dlg_Main);
    // A radio value of 0 is stored as mode 1, so Mouse_Mode never becomes 0 here.
    p.Mouse_Mode = gk::get_radio(Rad_Rotate) == 0 ? 1 : gk::get_radio(Rad_Rotate);
    p.Read_Continuous = gk::get_check(Chk_Read_Continuous) == 1;
    if(p.Read_Continuous)
        gk::put_string(Txt_Status, "READ CONTINUOUS");
    else
        gk::put_string(Txt_Status, p.Structure_File_Name);
}

// Only radio value 2 opens the generators grid. Every other value counts as input by symbol, so
// one of the two groups of fields is enabled and the other disabled.
void Symmetry_Radios() {
    gk::dialog_select(Dlg_Symmetry);
    const bool by_symbol = gk::get_radio(Rad_By_Symbol) != 2;
    gk::field_state(Lbl_Group_Symbol, by_symbol ? gk::Enabled : gk::Disabled);
    gk::field_state(Fld_Group_Symbol, by_symbol ? gk::Enabled : gk::Disabled);
    gk::field_state(Grp_Generators, by_symbol ? gk::Disabled : gk::Enabled);
    gk::field_state(Grid_Generators, by_symbol ? gk::Disabled : gk::Enabled);
}

} // namespace

// Turns a colour component into hundredths for a trackbar, cutting towards zero: 0.756 gives 75.
// Dialog_Field_Changed divides by 100 on the way back, so a component that passes through a
// trackbar returns as 0.75.
int Trackbar_Value(float component) { return int(std::trunc(component * 100.0f)); }

void Load_Viewer_Dialogs() {
    for(int d : {Dlg_Symmetry, Dlg_Box, Dlg_Cell, Dlg_About, Dlg_Axes, Dlg_Atoms, Dlg_Bonds, Dlg_K_Vectors,
                 Dlg_Magnetic_Operators, Dlg_Graphics, Dlg_Lamp, Dlg_Splash, Dlg_Moment})
        gk::dialog_load(d);
    // The thermal page is there to be seen; nothing reads it.
    gk::dialog_select(Page_Atom_Thermal);
    // Walks over the ids themselves, so every id numbered between Rad_Isotropic and Fld_Beta_Last
    // is disabled. A field added inside that range would be disabled too.
    for (int f = Rad_Isotropic; f <= Fld_Beta_Last; ++f) gk::field_state(f, gk::Disabled);
    gk::dialog_select(Dlg_Main);
}

// Leaves Dlg_Symmetry selected on return; Refresh_Viewer_Dialogs relies on this for the radio
// button it sets next.
void Show_Symmetry(Program& p) {
    gk::dialog_select(Dlg_Symmetry);
    const auto& g = p.model->Viewer_Space_Group();
    // A group counts as valid only if it exists, has a positive multiplicity and carries operator
    // texts. Otherwise the dialog shows placeholders and the identity X,Y,Z as the single
    // generator.
    if(g && g->Multiplicity > 0 && !g->Op_Texts.empty()) {
        const int n = int(g->Op_Texts.size());
        gk::grid_rows(Grid_Generators, n);
        for(int i = 1; i <= n; ++i) {
            gk::grid_row_label(Grid_Generators, i, std::to_string(i));
            // Grid rows count from 1 and Op_Texts from 0, hence i - 1: row 1 shows Op_Texts[0].
            gk::grid_put_string(Grid_Generators, 1, i, g->Op_Texts[i - 1].trimmed());
        }
        const std::string hm = g->HM_Symbol.trimmed(), hall = g->Hall_Symbol.trimmed();
        // The editable symbol falls back to the Hall symbol when there is no Hermann-Mauguin one,
        // while the two text fields below show each as it is, even if blank.
        gk::put_string(Fld_Group_Symbol, hm.empty() ? hall : hm);
        gk::put_string(Txt_HM, hm);
        gk::put_string(Txt_Hall, hall);
        gk::put_string(Txt_System, g->Crystal_System.trimmed());
    } else {
        gk::put_string(Fld_Group_Symbol, "--Non valid--");
        for (int f : {Txt_HM, Txt_Hall, Txt_System}) gk::put_string(f, "-NA-");
        gk::grid_rows(Grid_Generators, 1);
        gk::grid_row_label(Grid_Generators, 1, "1");
        gk::grid_put_string(Grid_Generators, 1, 1, "X,Y,Z");
    }
}

// Copies the whole state of model and view into the dialogs. Each block selects its own dialog
// before writing, and Dlg_Main is selected again at the end.
void Refresh_Viewer_Dialogs(Program& p) {
    viewer::Viewer_Model& m = *p.model;
    Show_File_Name(p);
    Show_Symmetry(p);
    gk::put_radio(Rad_By_Symbol);
    // Without box limits in the model the six fields keep what they showed before; the cell fields
    // further down follow the same rule.
    if(const auto& b = m.Box_Limits()) {
        gk::dialog_select(Dlg_Box);
        for (int i = 0; i < 6; ++i) gk::put_real(Fld_Box_First + 2 * i, (*b)[i]);
    }
    Fill_Atom_Dialog(p);
    Fill_Bond_Dialog(p);
    Fill_Magnetic_Dialog(p);
    gk::dialog_select(Dlg_Graphics);
    gk::put_trackbar(Trk_Quality, m.shapes.settings.saved_sphere_slices);
    gk::put_trackbar(Trk_Shininess, p.view.Material_Shininess);
    // Relies on the red, green and blue trackbars having consecutive ids, as do the lamp fields
    // below and the range tests in Dialog_Field_Changed.
    for (int i = 0; i < 3; ++i)
        gk::put_trackbar(Trk_Specular_Red + i, Trackbar_Value(p.view.Material_Specular[i]));
    gk::dialog_select(Dlg_Lamp);
    for (int i = 0; i < 3; ++i) gk::put_real(Fld_Lamp_X + i, p.view.Light_Position[i]);
    for (int i = 0; i < 3; ++i) gk::put_trackbar(Trk_Lamp_Red + i, Trackbar_Value(p.view.Light_Diffuse[i]));
    gk::dialog_select(Dlg_Moment);
    const auto& s = m.shapes.settings;
    gk::put_trackbar(Trk_Arrow_Width, int(std::lround(s.arrow_head_radius * 100)));
    // The model keeps the shaft's share of the arrow, the trackbar shows the head's share. A shaft
    // fraction of 0.8 gives a product just below 20, which lround turns into 20 where truncation
    // would show 19.
    gk::put_trackbar(Trk_Arrow_Length, int(std::lround((1 - s.arrow_shaft_fraction) * 100)));
    gk::put_trackbar(Trk_Moment_Radius, int(std::lround(s.arrow_shaft_radius * 100)));
    if(const auto& c = m.Cell()) {
        gk::dialog_select(Dlg_Cell);
        // Cell fields lie two ids apart like those of the box, so Fld_Cell_A + 2 has to be
        // Fld_Cell_B, which Apply_Dialog_Entry reads by name.
        for (int i = 0; i < 3; ++i) gk::put_real(Fld_Cell_A + 2 * i, c->lengths[i]);
        for (int i = 0; i < 3; ++i) gk::put_real(Fld_Cell_Alpha + 2 * i, c->angles[i]);
    }
    gk::dialog_select(Dlg_Main);
}

void Fill_Atom_Dialog(Program& p) {
    gk::dialog_select(Dlg_Atoms);
    const std::vector<std::string> names = p.model->Atom_Name_List();
    const int n = int(names.size()) - 1;
    // Passes the last but one entry as the selection: 2 for three names, 0 for one name or none.
    // The list must be filled before Show_Selected_Atom, which reads the selection back from it.
    gk::put_items(List_Atoms, names, n > 0 ? n : 0);
    Show_Selected_Atom(p);
}

void Show_Selected_Atom(Program& p) {
    const int i = Selected_Atom();
    // Remembered so that Dialog_Field_Changed can tell a new choice from a mere loss of focus. The
    // index goes on to Get_Atom_Data without a range check here.
    p.Shown_Atom = i;
    const viewer::Atom_Data a = p.model->Get_Atom_Data(i);
    gk::dialog_select(Page_Atom_General);
    gk::put_string(Fld_Atom_Label, a.label);
    gk::put_string(Fld_Atom_Symbol, a.species);
    for (int k = 0; k < 3; ++k) gk::put_real(Fld_Atom_X + k, a.position[k]);
    gk::put_string(Txt_Atom_Multiplicity, std::to_string(a.multiplicity));
    gk::dialog_select(Page_Atom_Display);
    // The check box means shown and the model stores hidden, so the value is inverted here and
    // again wherever the box is read.
    gk::put_check(Chk_Show_Atom, a.hidden ? 0 : 1);
    gk::put_real(Fld_Atom_Radius, a.radius);
    gk::put_trackbar(Trk_Atom_Red, Trackbar_Value(a.colour[0]));
    gk::put_trackbar(Trk_Atom_Green, Trackbar_Value(a.colour[1]));
    gk::put_trackbar(Trk_Atom_Blue, Trackbar_Value(a.colour[2]));
    gk::put_trackbar(Trk_Atom_Transparency, Trackbar_Value(a.colour[3]));
    gk::put_radio(a.colour_from_table ? Rad_Colour_Table : Rad_Colour_User);
    Atom_Colour_Fields(a.colour_from_table);
}

// Uses the entry's text to choose between adding an atom and overwriting the selected one. The
// list is read first, while Dlg_Atoms is selected, because the fields lie on pages that have to be
// selected in turn.
void Atom_Dialog_Insert(Program& p) {
    gk::dialog_select(Dlg_Atoms);
    const int i = gk::get_selection(List_Atoms);
    const std::string entry = Trim(gk::get_selection_text(List_Atoms));
    gk::dialog_select(Page_Atom_General);
    const std::string label = Trim(gk::get_string(Fld_Atom_Label, 10)),
                      symbol = Trim(gk::get_string(Fld_Atom_Symbol, 2));
    const viewer::Vec3 x{Real_Of(Fld_Atom_X), Real_Of(Fld_Atom_Y), Real_Of(Fld_Atom_Z)};
    gk::dialog_select(Page_Atom_Display);
    const float radius = Real_Of(Fld_Atom_Radius);
    if(entry == "-New atom-") {
        const bool hidden = gk::get_check(Chk_Show_Atom) != 1;
        p.model->Add_Atom(label, symbol, x, radius, hidden);
    } else if(i > 0) {
        // Label, species, position and radius are all sent, changed or not. The show box is not
        // read in this branch, since Dialog_Field_Changed applies it at once.
        viewer::Atom_Changes c;
        c.label = label;
        c.species = symbol;
        c.position = x;
        c.radius = radius;
        if (gk::get_radio(Rad_Colour_Table) == 1) c.colour_from_table = true;
        p.model->Set_Atom_Data(i, c);
    } else {
        // With nothing chosen the model, the Modified flag and the list stay as they are.
        return;
    }
    p.Modified = true;
    // Refilled because a label or the number of atoms may have changed; this also resets the
    // selection.
    Fill_Atom_Dialog(p);
    gk::dialog_select(Dlg_Main);
}

// OK on the Atoms dialog: what its General page shows for an existing atom, where it differs from the
// model beyond the fields' printed digits (f9.5, f8.3).
void Atom_Dialog_Apply(Program& p) {
    gk::dialog_select(Dlg_Atoms);
    const int i = gk::get_selection(List_Atoms);
    // The new-atom entry is left to Atom_Dialog_Insert, so OK never adds an atom.
    if (i < 1 || i > int(p.model->Atoms().size()) || Trim(gk::get_selection_text(List_Atoms)) == "-New atom-") return;
    const viewer::Atom_Data a = p.model->Get_Atom_Data(i);
    viewer::Atom_Changes c;
    gk::dialog_select(Page_Atom_General);
    const std::string label = Trim(gk::get_string(Fld_Atom_Label, 10)), symbol = Trim(gk::get_string(Fld_Atom_Symbol, 2));
    // Members of Atom_Changes are optional: one left unset is not part of the change. Only the
    // fields that differ are therefore set here.
    if (label != Trim(a.label)) c.label = label;
    if (symbol != Trim(a.species)) c.species = symbol;
    const viewer::Vec3 x{Real_Of(Fld_Atom_X), Real_Of(Fld_Atom_Y), Real_Of(Fld_Atom_Z)};
    // One differing coordinate sends the whole position. Five printed decimals can be off by 5e-6,
    // just under the limit: 0.333333 reads back as 0.33333, a difference of about 3.3e-6, and
    // counts as unchanged, while a typed 0.33335 counts as an edit.
    for (int k = 0; k < 3; ++k)
        if (std::abs(x[k] - a.position[k]) > 6e-6f) c.position = x;
    gk::dialog_select(Page_Atom_Display);
    const float radius = Real_Of(Fld_Atom_Radius);
    // Three printed decimals can be off by 5e-4, so the limit lies slightly above that.
    if (std::abs(radius - a.radius) > 6e-4f) c.radius = radius;
    // Leaving before Set_Atom_Data keeps Modified untouched when OK is pressed without an edit.
    if (!c.label && !c.species && !c.position && !c.radius) return;
    p.model->Set_Atom_Data(i, c);
    p.Modified = true;
}

void Atom_Dialog_Delete(Program& p) {
    const int i = Selected_Atom();
    // The upper bound excludes list entries beyond the atoms of the model. The list is refilled
    // whether or not an atom was removed.
    if(i > 0 && i <= int(p.model->Atoms().size())) {
        p.model->Delete_Atom(i);
        p.Modified = true;
    }
    Fill_Atom_Dialog(p);
}

void Fill_Bond_Dialog(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    const std::vector<std::string> names = p.model->Bond_Name_List();
    const int n = int(names.size()) - 1;
    // Same choice of selection as in Fill_Atom_Dialog: the last but one entry, or 0 if there is
    // none.
    gk::put_items(List_Bonds, names, n > 0 ? n : 0);
    Show_Selected_Bond(p);
}

void Show_Selected_Bond(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    p.Shown_Bond = gk::get_selection(List_Bonds);
    const viewer::Bond_Rule_Data b = p.model->Get_Bond_Rule(p.Shown_Bond);
    gk::dialog_select(Page_Bond_General);
    gk::put_radio(b.by_species ? Rad_By_Bond_Symbol : Rad_By_Bond_Label);
    gk::put_string(Fld_Bond_Atom_1, b.name1);
    gk::put_string(Fld_Bond_Atom_2, b.name2);
    gk::put_real(Fld_Min_Distance, b.dmin);
    gk::put_real(Fld_Max_Distance, b.dmax);
    gk::dialog_select(Page_Bond_Display);
    gk::put_check(Chk_Show_Bond, b.hidden ? 0 : 1);
    gk::put_real(Fld_Bond_Radius, b.radius);
    // Here transparency must directly follow blue in the ids, as the fourth component is reached
    // by the same offset.
    for (int k = 0; k < 4; ++k) gk::put_trackbar(Trk_Bond_Red + k, Trackbar_Value(b.colour[k]));
    const bool from_atoms = !b.colour_given;
    gk::put_radio(from_atoms ? Rad_Bond_Colour_Atoms : Rad_Bond_Colour_User);
    Bond_Colour_Fields(from_atoms);
}

void Bond_Dialog_Insert(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    if (Trim(gk::get_selection_text(List_Bonds)) != "-New bond-") return; // an existing rule is not changed
    gk::dialog_select(Page_Bond_Display);
    const float radius = Real_Of(Fld_Bond_Radius);
    const bool hidden = gk::get_check(Chk_Show_Bond) != 1;
    gk::dialog_select(Page_Bond_General);
    const std::string a1 = Trim(gk::get_string(Fld_Bond_Atom_1, 10)),
                      a2 = Trim(gk::get_string(Fld_Bond_Atom_2, 10));
    const float dmin = Real_Of(Fld_Min_Distance), dmax = Real_Of(Fld_Max_Distance);
    // Chooses the kind of rule: by symbol it becomes a connection rule, otherwise a bond rule
    // between labels. Show_Selected_Bond sets the same radio pair from by_species.
    if (gk::get_radio(Rad_By_Bond_Symbol) == 1)
        p.model->Add_Conn_Rule(a1, a2, dmin, dmax, radius, hidden);
    else
        p.model->Add_Bond_Rule(a1, a2, dmin, dmax, radius, hidden);
    p.Modified = true;
    Fill_Bond_Dialog(p);
}

void Bond_Dialog_Delete(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    const int i = gk::get_selection(List_Bonds);
    if(i > 0 && i <= int(p.model->Bond_Rules().size())) {
        p.model->Delete_Bond_Rule(i);
        p.Modified = true;
    }
    Fill_Bond_Dialog(p);
}

void Fill_Magnetic_Dialog(Program& p) {
    gk::dialog_select(Dlg_K_Vectors);
    if(const auto& l = p.model->Magnetic().lattice_letter) {
        static const std::string letters = "PABCIRF";
        const std::size_t k = l->empty() ? std::string::npos : letters.find((*l)[0]);
        // Combo entries count from 1 and must keep the order of the letters string: C is at index
        // 3, so entry 4 is selected. An empty or unlisted letter leaves the selection alone.
        if (k != std::string::npos) gk::put_selection(Cmb_Lattice, int(k) + 1);
    }
    Fill_K_Vector_Dialog(p);
}

void Fill_K_Vector_Dialog(Program& p) {
    gk::dialog_select(Dlg_K_Vectors);
    std::vector<std::string> items;
    const auto& k = p.model->Magnetic().kvec;
    for(std::size_t i = 0; i < k.size(); ++i) {
        char text[96];
        std::snprintf(text, sizeof text, "%zu- %8.4f %8.4f %8.4f", i + 1, double(k[i][0]), double(k[i][1]),
                      double(k[i][2]));
        items.push_back(text);
    }
    items.push_back("-New k vector-");
    // Unlike the atom and bond lists, this one selects its last entry, the one for a new vector.
    // Shown_K_Vector is set to match, so a focus change alone does not reload the fields.
    gk::put_items(List_K, items, int(items.size()));
    p.Shown_K_Vector = int(items.size());
}

void K_Vector_Insert(Program& p) {
    gk::dialog_select(Dlg_K_Vectors);
    const int i = gk::get_selection(List_K);
    const std::string entry = Trim(gk::get_selection_text(List_K));
    const viewer::Vec3 k{Real_Of(Fld_Kx), Real_Of(Fld_Ky), Real_Of(Fld_Kz)};
    // The entry's text decides before its index does, because the new-vector entry also has a
    // positive index and would otherwise reach Set_K_Vector.
    if(entry == "-New k vector-")
        p.model->Add_K_Vector(k);
    else if(i > 0)
        p.model->Set_K_Vector(i, k);
    else
        return;
    p.Modified = true;
    Fill_K_Vector_Dialog(p);
}

void K_Vector_Delete(Program& p) {
    gk::dialog_select(Dlg_K_Vectors);
    const int i = gk::get_selection(List_K);
    // The new-vector entry cannot be deleted, and the list is rebuilt only after a real removal.
    if (i > 0 && Trim(gk::get_selection_text(List_K)) != "-New k vector-") {
        p.model->Remove_K_Vector(i);
        p.Modified = true;
        Fill_K_Vector_Dialog(p);
    }
}

void Dialog_Field_Changed(Program& p, int dialog, int field) {
    viewer::Viewer_Model& m = *p.model;
    // Applies a change to the selected atom and drops it when the selection lies outside the
    // model's atoms. Selected_Atom switches to Dlg_Atoms, so page fields have to be read before
    // this is called.
    auto atom_change = [&](const viewer::Atom_Changes& c) {
        const int i = Selected_Atom();
        if(i < 1 || i > int(m.Atoms().size())) return;
        m.Set_Atom_Data(i, c);
        p.Modified = true;
    };
    if(gk::dialog_loaded(dialog)) gk::dialog_select(dialog);
    switch(dialog) {
    case Dlg_Main: Main_Dialog_Fields(p); break;
    case Dlg_Symmetry: Symmetry_Radios(); break;
    case Dlg_Box: Box_From_Dialog(p); break;
    // A list sends its change also when the focus leaves it: the entry is shown again only when
    // another one was chosen, so that what is being typed on its pages stays.
    case Dlg_Atoms:
        if (field == List_Atoms && gk::get_selection(List_Atoms) != p.Shown_Atom) Show_Selected_Atom(p);
        break;
    case Dlg_K_Vectors:
        if (field == List_K && gk::get_selection(List_K) != p.Shown_K_Vector) {
            const int i = gk::get_selection(List_K);
            p.Shown_K_Vector = i;
            const auto& k = m.Magnetic().kvec;
            // The new-vector entry lies one past the end, so choosing it leaves the numbers last
            // shown in the fields as a starting point.
            if(i >= 1 && i <= int(k.size()))
                for (int c = 0; c < 3; ++c) gk::put_real(Fld_Kx + c, k[i - 1][c]);
        }
        break;
    case Dlg_Bonds:
        if (field == List_Bonds && gk::get_selection(List_Bonds) != p.Shown_Bond) Show_Selected_Bond(p);
        break;
    case Page_Atom_Display: {
        gk::dialog_select(Page_Atom_Display);
        viewer::Atom_Changes c;
        if (field == Chk_Show_Atom) {
            c.hidden = gk::get_check(Chk_Show_Atom) != 1;
            atom_change(c);
        } else if (field == Fld_Atom_Radius) {
            c.radius = Real_Of(Fld_Atom_Radius);
            atom_change(c);
        } else if (field == Trk_Atom_Transparency || (field >= Trk_Atom_Red && field <= Trk_Atom_Blue)) {
            // Moving one trackbar sends all four components, each in steps of 0.01, so the others
            // are also stored as their trackbars show them.
            c.colour = viewer::Colour{
                gk::get_trackbar(Trk_Atom_Red) / 100.0f, gk::get_trackbar(Trk_Atom_Green) / 100.0f,
                gk::get_trackbar(Trk_Atom_Blue) / 100.0f, gk::get_trackbar(Trk_Atom_Transparency) / 100.0f};
            atom_change(c);
        } else if (field == Rad_Colour_Table) {
            c.colour_from_table = true;
            atom_change(c);
            Atom_Colour_Fields(true);
            // Reads the atom back, so that the trackbars show the colour the model now reports.
            Show_Selected_Atom(p);
        } else if (field == Rad_Colour_User) {
            // Only unlocks the trackbars; the atom keeps its colour until one of them is moved.
            Atom_Colour_Fields(false);
        }
        break;
    }
    case Dlg_Graphics:
        gk::dialog_select(Dlg_Graphics);
        if (field == Trk_Quality)
            viewer::Set_Quality_Slices(m.shapes, m.scene(), gk::get_trackbar(Trk_Quality));
        if (field == Trk_Shininess) p.view.Material_Shininess = gk::get_trackbar(Trk_Shininess);
        // The distance from the red trackbar's id is the component index: the green one at 35
        // stores 0.35 in element 1.
        if (field >= Trk_Specular_Red && field <= Trk_Specular_Blue)
            p.view.Material_Specular[field - Trk_Specular_Red] = gk::get_trackbar(field) / 100.0f;
        break;
    case Dlg_Lamp:
        gk::dialog_select(Dlg_Lamp);
        if (field >= Fld_Lamp_X && field <= Fld_Lamp_Z)
            p.view.Light_Position[field - Fld_Lamp_X] = Real_Of(field);
        if (field >= Trk_Lamp_Red && field <= Trk_Lamp_Blue)
            p.view.Light_Diffuse[field - Trk_Lamp_Red] = gk::get_trackbar(field) / 100.0f;
        break;
    case Dlg_Moment:
        gk::dialog_select(Dlg_Moment);
        // The arrow setters receive the raw trackbar number, not a fraction;
        // Refresh_Viewer_Dialogs shows these sizes in hundredths.
        if (field == Trk_Arrow_Length)
            viewer::Set_Arrow_Head_Length(m.shapes, m.scene(), gk::get_trackbar(Trk_Arrow_Length));
        if (field == Trk_Arrow_Width)
            viewer::Set_Arrow_Head_Radius(m.shapes, m.scene(), gk::get_trackbar(Trk_Arrow_Width));
        if (field == Trk_Moment_Radius)
            viewer::Set_Arrow_Shaft_Radius(m.shapes, m.scene(), gk::get_trackbar(Trk_Moment_Radius));
        break;
    default: break;
    }
    gk::dialog_select(Dlg_Main);
}

// Takes over the entries of a dialog as a whole. Dialogs without a case need nothing here but the
// return to Dlg_Main.
void Apply_Dialog_Entry(Program& p, int dialog, int button) {
    (void)button;
    viewer::Viewer_Model& m = *p.model;
    switch(dialog) {
    case Dlg_Main: Main_Dialog_Fields(p); break;
    case Dlg_Symmetry: {
        Symmetry_Radios();
        gk::dialog_select(Dlg_Symmetry);
        const std::string symbol = Trim(gk::get_string(Fld_Group_Symbol, 80));
        if(!symbol.empty()) {
            m.Set_Viewer_Space_Group(symbol);
            m.Rebuild_Atom_Lists(); // the orbits, so that the multiplicity shown is the new group's
            p.Modified = true;
            // Comes after the model has taken the symbol, so the dialog shows the group the model
            // holds rather than the typed text.
            Show_Symmetry(p);
        }
        Show_Selected_Atom(p);
        break;
    }
    case Dlg_Box: Box_From_Dialog(p); break;
    case Dlg_Atoms: Atom_Dialog_Apply(p); break;
    case Dlg_Cell: {
        gk::dialog_select(Dlg_Cell);
        const viewer::Vec3 l{Real_Of(Fld_Cell_A), Real_Of(Fld_Cell_B), Real_Of(Fld_Cell_C)};
        const viewer::Vec3 a{Real_Of(Fld_Cell_Alpha), Real_Of(Fld_Cell_Beta), Real_Of(Fld_Cell_Gamma)};
        // A refused cell leaves Modified alone and is reported in the status line.
        if(m.Set_Viewer_Cell(l, a))
            p.Modified = true;
        else
            Status(p, "Invalid cell parameters");
        break;
    }
    case Dlg_Lamp:
        gk::dialog_select(Dlg_Lamp);
        for (int i = 0; i < 3; ++i) p.view.Light_Position[i] = Real_Of(Fld_Lamp_X + i);
        break;
    default: break;
    }
    gk::dialog_select(Dlg_Main);
}

} // namespace prismel
