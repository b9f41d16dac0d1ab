// The modeless dialogs: filled from the model after each read and each list edit, and every change
// of a field going straight into the model or the view state (the picture follows on the next frame).
#include <cmath>

#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "program.hpp"
#include "resources.hpp"

namespace prismel {

namespace {

std::string Trim(std::string s) {
    while(!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

float Real_Of(int field) { return float(gk::get_real(field)); }

void Atom_Colour_Fields(bool from_table) {
    for(int f : {1121, 1122, 1123, 1104, 1124, 1125, 1126, 1105})
        gk::field_state(f, from_table ? gk::Disabled : gk::Enabled);
}

void Bond_Colour_Fields(bool from_atoms) {
    for(int f : {1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166})
        gk::field_state(f, from_atoms ? gk::Disabled : gk::Enabled);
}

int Selected_Atom() {
    gk::dialog_select(Dlg_Atoms);
    return gk::get_selection(1069);
}

void Box_From_Dialog(Program& p) {
    gk::dialog_select(Dlg_Box);
    float b[6];
    for(int i = 0; i < 6; ++i) b[i] = Real_Of(1015 + 2 * i);
    p.model->Set_Box(b[0], b[1], b[2], b[3], b[4], b[5]);
    p.Modified = true;
}

void Main_Dialog_Fields(Program& p) {
    gk::dialog_select(Dlg_Main);
    p.Mouse_Mode = gk::get_radio(1002) == 0 ? 1 : gk::get_radio(1002);
    p.Read_Continuous = gk::get_check(1208) == 1;
    if(p.Read_Continuous)
        gk::put_string(1006, "READ CONTINUOUS");
    else
        gk::put_string(1006, p.Structure_File_Name);
}

void Symmetry_Radios() {
    gk::dialog_select(Dlg_Symmetry);
    const bool by_symbol = gk::get_radio(1009) != 2;
    gk::field_state(1007, by_symbol ? gk::Enabled : gk::Disabled);
    gk::field_state(1008, by_symbol ? gk::Enabled : gk::Disabled);
    gk::field_state(1011, by_symbol ? gk::Disabled : gk::Enabled);
    gk::field_state(1012, by_symbol ? gk::Disabled : gk::Enabled);
}

} // namespace

int Trackbar_Value(float component) { return int(std::trunc(component * 100.0f)); }

void Load_Viewer_Dialogs() {
    for(int d : {Dlg_Symmetry, Dlg_Box, Dlg_Cell, Dlg_About, Dlg_Axes, Dlg_Atoms, Dlg_Bonds, Dlg_K_Vectors,
                 Dlg_Magnetic_Operators, Dlg_Graphics, Dlg_Lamp, Dlg_Splash, Dlg_Moment})
        gk::dialog_load(d);
    // The thermal page is there to be seen; nothing reads it.
    gk::dialog_select(Page_Atom_Thermal);
    for(int f = 1086; f <= 1099; ++f) gk::field_state(f, gk::Disabled);
    gk::dialog_select(Dlg_Main);
}

void Show_Symmetry(Program& p) {
    gk::dialog_select(Dlg_Symmetry);
    const auto& g = p.model->Viewer_Space_Group();
    if(g && g->Multiplicity > 0 && !g->Op_Texts.empty()) {
        const int n = int(g->Op_Texts.size());
        gk::grid_rows(1012, n);
        for(int i = 1; i <= n; ++i) {
            gk::grid_row_label(1012, i, std::to_string(i));
            gk::grid_put_string(1012, 1, i, g->Op_Texts[i - 1].trimmed());
        }
        const std::string hm = g->HM_Symbol.trimmed(), hall = g->Hall_Symbol.trimmed();
        gk::put_string(1008, hm.empty() ? hall : hm);
        gk::put_string(1061, hm);
        gk::put_string(1057, hall);
        gk::put_string(1059, g->Crystal_System.trimmed());
    } else {
        gk::put_string(1008, "--Non valid--");
        for(int f : {1061, 1057, 1059}) gk::put_string(f, "-NA-");
        gk::grid_rows(1012, 1);
        gk::grid_row_label(1012, 1, "1");
        gk::grid_put_string(1012, 1, 1, "X,Y,Z");
    }
}

void Refresh_Viewer_Dialogs(Program& p) {
    viewer::Viewer_Model& m = *p.model;
    Show_File_Name(p);
    Show_Symmetry(p);
    gk::put_radio(1009);
    if(const auto& b = m.Box_Limits()) {
        gk::dialog_select(Dlg_Box);
        for(int i = 0; i < 6; ++i) gk::put_real(1015 + 2 * i, (*b)[i]);
    }
    Fill_Atom_Dialog(p);
    Fill_Bond_Dialog(p);
    Fill_Magnetic_Dialog(p);
    gk::dialog_select(Dlg_Graphics);
    gk::put_trackbar(1171, m.shapes.settings.saved_sphere_slices);
    gk::put_trackbar(1175, p.view.Material_Shininess);
    for(int i = 0; i < 3; ++i) gk::put_trackbar(1181 + i, Trackbar_Value(p.view.Material_Specular[i]));
    gk::dialog_select(Dlg_Lamp);
    for(int i = 0; i < 3; ++i) gk::put_real(1189 + i, p.view.Light_Position[i]);
    for(int i = 0; i < 3; ++i) gk::put_trackbar(1196 + i, Trackbar_Value(p.view.Light_Diffuse[i]));
    gk::dialog_select(Dlg_Moment);
    const auto& s = m.shapes.settings;
    gk::put_trackbar(1203, int(std::lround(s.arrow_head_radius * 100)));
    gk::put_trackbar(1202, int(std::lround((1 - s.arrow_shaft_fraction) * 100)));
    gk::put_trackbar(1207, int(std::lround(s.arrow_shaft_radius * 100)));
    if(const auto& c = m.Cell()) {
        gk::dialog_select(Dlg_Cell);
        for(int i = 0; i < 3; ++i) gk::put_real(1029 + 2 * i, c->lengths[i]);
        for(int i = 0; i < 3; ++i) gk::put_real(1035 + 2 * i, c->angles[i]);
    }
    gk::dialog_select(Dlg_Main);
}

void Fill_Atom_Dialog(Program& p) {
    gk::dialog_select(Dlg_Atoms);
    const std::vector<std::string> names = p.model->Atom_Name_List();
    const int n = int(names.size()) - 1;
    gk::put_items(1069, names, n > 0 ? n : 0);
    Show_Selected_Atom(p);
}

void Show_Selected_Atom(Program& p) {
    const int i = Selected_Atom();
    p.Shown_Atom = i;
    const viewer::Atom_Data a = p.model->Get_Atom_Data(i);
    gk::dialog_select(Page_Atom_General);
    gk::put_string(1080, a.label);
    gk::put_string(1081, a.species);
    for(int k = 0; k < 3; ++k) gk::put_real(1082 + k, a.position[k]);
    gk::put_string(1085, std::to_string(a.multiplicity));
    gk::dialog_select(Page_Atom_Display);
    gk::put_check(1101, a.hidden ? 0 : 1);
    gk::put_real(1103, a.radius);
    gk::put_trackbar(1124, Trackbar_Value(a.colour[0]));
    gk::put_trackbar(1125, Trackbar_Value(a.colour[1]));
    gk::put_trackbar(1126, Trackbar_Value(a.colour[2]));
    gk::put_trackbar(1105, Trackbar_Value(a.colour[3]));
    gk::put_radio(a.colour_from_table ? 1107 : 1108);
    Atom_Colour_Fields(a.colour_from_table);
}

void Atom_Dialog_Insert(Program& p) {
    gk::dialog_select(Dlg_Atoms);
    const int i = gk::get_selection(1069);
    const std::string entry = Trim(gk::get_selection_text(1069));
    gk::dialog_select(Page_Atom_General);
    const std::string label = Trim(gk::get_string(1080, 10)), symbol = Trim(gk::get_string(1081, 2));
    const viewer::Vec3 x{Real_Of(1082), Real_Of(1083), Real_Of(1084)};
    gk::dialog_select(Page_Atom_Display);
    const float radius = Real_Of(1103);
    if(entry == "-New atom-") {
        const bool hidden = gk::get_check(1101) != 1;
        p.model->Add_Atom(label, symbol, x, radius, hidden);
    } else if(i > 0) {
        viewer::Atom_Changes c;
        c.label = label;
        c.species = symbol;
        c.position = x;
        c.radius = radius;
        if(gk::get_radio(1107) == 1) c.colour_from_table = true;
        p.model->Set_Atom_Data(i, c);
    } else {
        return;
    }
    p.Modified = true;
    Fill_Atom_Dialog(p);
    gk::dialog_select(Dlg_Main);
}

void Atom_Dialog_Delete(Program& p) {
    const int i = Selected_Atom();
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
    gk::put_items(1139, names, n > 0 ? n : 0);
    Show_Selected_Bond(p);
}

void Show_Selected_Bond(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    p.Shown_Bond = gk::get_selection(1139);
    const viewer::Bond_Rule_Data b = p.model->Get_Bond_Rule(p.Shown_Bond);
    gk::dialog_select(Page_Bond_General);
    gk::put_radio(b.by_species ? 1144 : 1145);
    gk::put_string(1168, b.name1);
    gk::put_string(1169, b.name2);
    gk::put_real(1149, b.dmin);
    gk::put_real(1150, b.dmax);
    gk::dialog_select(Page_Bond_Display);
    gk::put_check(1154, b.hidden ? 0 : 1);
    gk::put_real(1156, b.radius);
    for(int k = 0; k < 4; ++k) gk::put_trackbar(1163 + k, Trackbar_Value(b.colour[k]));
    const bool from_atoms = !b.colour_given;
    gk::put_radio(from_atoms ? 1157 : 1158);
    Bond_Colour_Fields(from_atoms);
}

void Bond_Dialog_Insert(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    if(Trim(gk::get_selection_text(1139)) != "-New bond-") return; // an existing rule is not changed
    gk::dialog_select(Page_Bond_Display);
    const float radius = Real_Of(1156);
    const bool hidden = gk::get_check(1154) != 1;
    gk::dialog_select(Page_Bond_General);
    const std::string a1 = Trim(gk::get_string(1168, 10)), a2 = Trim(gk::get_string(1169, 10));
    const float dmin = Real_Of(1149), dmax = Real_Of(1150);
    if(gk::get_radio(1144) == 1)
        p.model->Add_Conn_Rule(a1, a2, dmin, dmax, radius, hidden);
    else
        p.model->Add_Bond_Rule(a1, a2, dmin, dmax, radius, hidden);
    p.Modified = true;
    Fill_Bond_Dialog(p);
}

void Bond_Dialog_Delete(Program& p) {
    gk::dialog_select(Dlg_Bonds);
    const int i = gk::get_selection(1139);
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
        if(k != std::string::npos) gk::put_selection(1110, int(k) + 1);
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
    gk::put_items(1113, items, int(items.size()));
    p.Shown_K_Vector = int(items.size());
}

void K_Vector_Insert(Program& p) {
    gk::dialog_select(Dlg_K_Vectors);
    const int i = gk::get_selection(1113);
    const std::string entry = Trim(gk::get_selection_text(1113));
    const viewer::Vec3 k{Real_Of(1117), Real_Of(1118), Real_Of(1119)};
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
    const int i = gk::get_selection(1113);
    if(i > 0 && Trim(gk::get_selection_text(1113)) != "-New k vector-") {
        p.model->Remove_K_Vector(i);
        p.Modified = true;
        Fill_K_Vector_Dialog(p);
    }
}

void Dialog_Field_Changed(Program& p, int dialog, int field) {
    viewer::Viewer_Model& m = *p.model;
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
        if(field == 1069 && gk::get_selection(1069) != p.Shown_Atom) Show_Selected_Atom(p);
        break;
    case Dlg_K_Vectors:
        if(field == 1113 && gk::get_selection(1113) != p.Shown_K_Vector) {
            const int i = gk::get_selection(1113);
            p.Shown_K_Vector = i;
            const auto& k = m.Magnetic().kvec;
            if(i >= 1 && i <= int(k.size()))
                for(int c = 0; c < 3; ++c) gk::put_real(1117 + c, k[i - 1][c]);
        }
        break;
    case Dlg_Bonds:
        if(field == 1139 && gk::get_selection(1139) != p.Shown_Bond) Show_Selected_Bond(p);
        break;
    case Page_Atom_Display: {
        gk::dialog_select(Page_Atom_Display);
        viewer::Atom_Changes c;
        if(field == 1101) {
            c.hidden = gk::get_check(1101) != 1;
            atom_change(c);
        } else if(field == 1103) {
            c.radius = Real_Of(1103);
            atom_change(c);
        } else if(field == 1105 || (field >= 1124 && field <= 1126)) {
            c.colour = viewer::Colour{gk::get_trackbar(1124) / 100.0f, gk::get_trackbar(1125) / 100.0f,
                                      gk::get_trackbar(1126) / 100.0f, gk::get_trackbar(1105) / 100.0f};
            atom_change(c);
        } else if(field == 1107) {
            c.colour_from_table = true;
            atom_change(c);
            Atom_Colour_Fields(true);
            Show_Selected_Atom(p);
        } else if(field == 1108) {
            Atom_Colour_Fields(false);
        }
        break;
    }
    case Dlg_Graphics:
        gk::dialog_select(Dlg_Graphics);
        if(field == 1171) viewer::Set_Quality_Slices(m.shapes, m.scene(), gk::get_trackbar(1171));
        if(field == 1175) p.view.Material_Shininess = gk::get_trackbar(1175);
        if(field >= 1181 && field <= 1183) p.view.Material_Specular[field - 1181] = gk::get_trackbar(field) / 100.0f;
        break;
    case Dlg_Lamp:
        gk::dialog_select(Dlg_Lamp);
        if(field >= 1189 && field <= 1191) p.view.Light_Position[field - 1189] = Real_Of(field);
        if(field >= 1196 && field <= 1198) p.view.Light_Diffuse[field - 1196] = gk::get_trackbar(field) / 100.0f;
        break;
    case Dlg_Moment:
        gk::dialog_select(Dlg_Moment);
        if(field == 1202) viewer::Set_Arrow_Head_Length(m.shapes, m.scene(), gk::get_trackbar(1202));
        if(field == 1203) viewer::Set_Arrow_Head_Radius(m.shapes, m.scene(), gk::get_trackbar(1203));
        if(field == 1207) viewer::Set_Arrow_Shaft_Radius(m.shapes, m.scene(), gk::get_trackbar(1207));
        break;
    default: break;
    }
    gk::dialog_select(Dlg_Main);
}

void Apply_Dialog_Entry(Program& p, int dialog, int button) {
    (void)button;
    viewer::Viewer_Model& m = *p.model;
    switch(dialog) {
    case Dlg_Main: Main_Dialog_Fields(p); break;
    case Dlg_Symmetry: {
        Symmetry_Radios();
        gk::dialog_select(Dlg_Symmetry);
        const std::string symbol = Trim(gk::get_string(1008, 80));
        if(!symbol.empty()) {
            m.Set_Viewer_Space_Group(symbol);
            m.Rebuild_Atom_Lists(); // the orbits, so that the multiplicity shown is the new group's
            p.Modified = true;
            Show_Symmetry(p);
        }
        Show_Selected_Atom(p);
        break;
    }
    case Dlg_Box: Box_From_Dialog(p); break;
    case Dlg_Cell: {
        gk::dialog_select(Dlg_Cell);
        const viewer::Vec3 l{Real_Of(1029), Real_Of(1031), Real_Of(1033)};
        const viewer::Vec3 a{Real_Of(1035), Real_Of(1037), Real_Of(1039)};
        if(m.Set_Viewer_Cell(l, a))
            p.Modified = true;
        else
            Status(p, "Invalid cell parameters");
        break;
    }
    case Dlg_Lamp:
        gk::dialog_select(Dlg_Lamp);
        for(int i = 0; i < 3; ++i) p.view.Light_Position[i] = Real_Of(1189 + i);
        break;
    default: break;
    }
    gk::dialog_select(Dlg_Main);
}

} // namespace prismel
