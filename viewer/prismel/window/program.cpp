// Start-up, the event loop and the commands of menu 30001 and the two toolbars. After every message the
// scene is drawn again. The loop always waits: READ CONTINUOUS is a 500 ms timer that re-reads the file
// only when its size or time changed.
#include "program.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/gl.hpp"
#include "gk/graphics.hpp"
#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gl_frame.hpp"
#include "math/file_names.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "resources.hpp"
#include "viewer/gl_scene.hpp"

namespace prismel {

namespace {

// The timer number is what Handle compares with m.value1 on Timer_Expired, so the start, the stop
// and that test have to share this constant.
constexpr int Continuous_Timer = 1, Continuous_Period_ms = 500;
constexpr int Export_Width = 600, Export_Height = 480;
constexpr const char* Title = "Prismel Ver-2.0";

// Makes the main window, its client dialog and, with OpenGL, the picture field Pic_GL current
// again. Drawing into another target, as Export_Bitmap does, has to be followed by this, or the
// next frame would not go to the viewer's field.
void Select_Field(Program& p) {
    gk::select_window(0);
    gk::dialog_select(Dlg_Main);
    if (p.Use_GL) gk::gl::select_field(Pic_GL);
}

// Takes the size of the GL field when one is selected. Otherwise a width of 0 means that no size
// is set yet and the nominal one is filled in; a size already set is kept, so repeated calls do
// not undo it.
void Query_Viewport(Program& p) {
    if(p.Use_GL && gk::gl::selected() != 0) {
        p.view.Viewport_Width = gk::gl::width();
        p.view.Viewport_Height = gk::gl::height();
    } else if(p.view.Viewport_Width == 0) {
        p.view.Viewport_Width = 560; // the recording back end draws for a nominal field
        p.view.Viewport_Height = 380;
    }
}

// Both values are written only when both queries succeed; on failure size and time keep what the
// caller had. The time is a raw tick count of the file clock, good for comparing two stamps of a
// file but not for showing as a date.
bool File_Stamp(const std::string& name, long long& size, long long& time) {
    std::error_code ec;
    const auto s = std::filesystem::file_size(name, ec);
    if(ec) return false;
    const auto t = std::filesystem::last_write_time(name, ec);
    if(ec) return false;
    size = static_cast<long long>(s);
    time = static_cast<long long>(t.time_since_epoch().count());
    return true;
}

// The test ignores case, so "Cu.PRX" counts. A file called just ".prx" does not, because
// std::filesystem takes a leading dot as part of the name and reports no extension. The unsigned
// char parameter keeps bytes above 127 from reaching std::tolower as negative values, which is
// undefined.
bool Is_Prx_Name(const std::string& name) {
    std::string e = std::filesystem::path(name).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e == ".prx";
}

// The name Save proposes for a model read from another kind of file: the same name as a .prx.
std::string Prx_Name(const std::string& name) {
    // Without this test, replace_extension on an empty path would propose a file called ".prx" for
    // a model that has no name.
    if(name.empty()) return name;
    return std::filesystem::path(name).replace_extension(".prx").string();
}

// Deletes the temporary file behind the moment listing. Clearing the name makes a second call do
// nothing, so a failed listing, the closing of its window and Finish can each call it without
// checking first.
void Remove_Listing(Program& p) {
    if(p.Listing_File.empty()) return;
    std::remove(p.Listing_File.c_str());
    p.Listing_File.clear();
}

void Manual(Program& p) {
    if(!gk::manual_open("prismel")) Status(p, "The manual prismel.md is not installed");
}

// Draws the scene once more into an off-screen bitmap of 600 x 480 and saves that, so the picture
// does not depend on the window size. Release, destroy and Select_Field run whether or not the
// drawing worked, so a failure also ends with the viewer's field selected.
void Export_Bitmap(Program& p) {
    std::string name;
    gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Bitmap file|*.bmp;*.png;*.jpg;*.pcx|", "Save as Bitmap",
                     name);
    if(gk::dialog_result() != 1 || name.empty()) return;
    if(!p.Use_GL) {
        Status(p, "Export Graphics needs OpenGL; nothing written");
        return;
    }
    const int b = gk::bitmap_create(Export_Width, Export_Height);
    bool saved = false;
    if(b > 0 && gk::gl::select_bitmap(b)) {
        // Draw_Scene takes the picture size from the view, so the bitmap's size is lent to it for
        // one drawing. The window's size must come back afterwards: the trackball computes with
        // these same two fields.
        const int w = p.view.Viewport_Width, h = p.view.Viewport_Height;
        p.view.Viewport_Width = Export_Width;
        p.view.Viewport_Height = Export_Height;
        viewer::Draw_Scene(p.view, *p.model, *p.device);
        p.view.Viewport_Width = w;
        p.view.Viewport_Height = h;
        saved = gk::bitmap_save(b, name);
    }
    // The GL target is let go before the bitmap it draws into is destroyed.
    gk::gl::release();
    if(b > 0) gk::bitmap_destroy(b);
    Select_Field(p);
    if(saved) {
        p.Last_Export = name;
    } else {
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, "Cannot write the bitmap " + name,
                        "Export Graphics");
    }
}

// Writes the moments to a temporary file and opens that file in an editor window. There is one
// listing at a time: an earlier window is closed and its file removed before the new one is made.
// The file has to stay as long as its window, so it is removed when that window closes, at the
// next listing or in Finish.
void List_Moments(Program& p) {
    if(p.Listing_Window >= 0 && gk::window_exists(p.Listing_Window)) gk::window_close(p.Listing_Window);
    Remove_Listing(p);
    std::string tmp = (std::filesystem::temp_directory_path() / "prismel_moments_XXXXXX").string();
    // mkstemp replaces the six X in tmp itself and creates the file, so the name is unique and tmp
    // holds the real path from here on. Only the name is needed, hence the descriptor is closed at
    // once and the text is written by path.
    const int fd = mkstemp(tmp.data());
    if(fd < 0) {
        Status(p, "Cannot make a temporary file for the moment listing");
        return;
    }
    close(fd);
    p.Listing_File = tmp;
    std::ostringstream out;
    p.model->Write_Moment_Listing(out);
    if (std::string why; !Tessera::write_whole_file(tmp, out.str(), why, false)) {
        Status(p, Tessera::write_error_message(tmp, why));
        Remove_Listing(p);
        return;
    }
    gk::Window_Options o;
    o.title = "Prismel Magnetic list";
    p.Listing_Window = gk::editor_open(tmp, o);
    if(p.Listing_Window < 0) Remove_Listing(p);
}

// One structure file is edited at a time: while Editor_Open is set the command does nothing. A
// negative window number means the editor did not open, and the flag then stays false so that the
// command can be tried again.
void Edit_File(Program& p) {
    if(p.Structure_File_Name.empty() || p.Editor_Open) return;
    gk::Window_Options o;
    o.title = "Edition of file: " + p.Structure_File_Name;
    p.Child_Window = gk::editor_open(p.Structure_File_Name, o);
    p.Editor_Open = p.Child_Window >= 0;
}

// Colours are floats in the model and whole numbers in the chooser. The start value packs red
// lowest, then green, then blue: {0.5, 0.25, 0} gives 128 + 256 * 64 = 16512. On the way back
// 0.00390625 is 1/256, so 128 becomes 0.5 and 255 becomes 0.99609375, which packs to 255 again at
// the next call. Alpha is set to 1.
bool Choose_Colour(viewer::Colour& c) {
    gk::Colour_Choice choice;
    const int start = int(c[0] * 256) + 256 * int(c[1] * 256) + 65536 * int(c[2] * 256);
    if(gk::colour_chooser(start, choice) != 1) return false; // cancelled: nothing changes
    c = {choice.red * 0.00390625f, choice.green * 0.00390625f, choice.blue * 0.00390625f, 1.0f};
    return true;
}

// The Close question when the model holds changes: Save, Discard or Cancel; false when the model stays
// (Cancel, or a save that did not happen).
bool Ask_Save(Program& p) {
    if(!p.Modified) return true;
    switch(gk::message_box(gk::Box_Buttons::Save_Discard_Cancel, gk::Box_Icon::Question, 1,
                           "Do you want to save the changes ?", "Save")) {
    // Save may still lead to the file chooser when there is no Save_Target. Cancelling there, or a
    // failed write, returns false, and the caller then keeps the model.
    case 1: return Save_File(p, false);
    case 2: return true;
    default: return false;
    }
}

// Clears the model without asking, so callers go through Ask_Save first. Structure_File_Name is
// left alone: Close keeps it, which lets Reload read the file again, while New clears it as well.
void Empty_Model(Program& p) {
    viewer::Viewer_Model& m = *p.model;
    m.Reset_Box();
    m.Set_Default_Space_Group();
    m.Free_Atoms();
    m.Free_Bond_Rules();
    m.Free_Magnetic_Atoms();
    p.Modified = false;
    p.Shown_File.clear();
}

void Close_Model(Program& p) {
    if(p.Structure_File_Name.empty()) return;
    if(!Ask_Save(p)) return;
    Empty_Model(p);
    p.Editor_Open = false;
    Refresh_Viewer_Dialogs(p);
}

// New: an empty model that no file is behind (an edited one asks first).
void New_Model(Program& p) {
    if(!Ask_Save(p)) return;
    Empty_Model(p);
    p.Structure_File_Name.clear();
    p.Save_Target.clear();
    p.Source = {};
    Refresh_Viewer_Dialogs(p);
    Show_File_Name(p);
}

// An empty multiple leaves the single or multiple choice as it is, so Hide Cell changes only the
// visibility. Without a cell nothing happens and the model is not marked as modified.
void Set_Cell_Shown(Program& p, bool hidden, std::optional<bool> multiple) {
    auto& c = p.model->Cell();
    if(!c) return;
    c->hidden = hidden;
    if(multiple) c->multiple = *multiple;
    p.Modified = true;
}

// The file just read as the one Save keeps, with the writer's text of the model as read.
void Take_Source(Program& p, viewer::Source_File source, const std::string& name) {
    if(Is_Prx_Name(name)) {
        p.Source = std::move(source);
        p.Source.written = viewer::Viewer_Text(*p.model, p.view, p.view.View_Quaternion);
        return;
    }
    // A .tsl's job lines are not the viewer's: a .prx saved from it is the model after the file's
    // comment lines.
    p.Source = {};
    // Keeps the lines whose first character other than a space is '!'. "  ! note" is kept with its
    // indent; a blank line gives npos and is dropped, as is a line that starts with a keyword.
    for(const std::string& l : source.lines)
        if(const auto at = l.find_first_not_of(' '); at != std::string::npos && l[at] == '!') p.Source.lines.push_back(l);
    // cards runs parallel to lines, one entry for each, so it has to be resized whenever lines is
    // rebuilt.
    p.Source.cards.resize(p.Source.lines.size());
}

// Runs at each tick of the timer. The file is read only when its stamp differs from the one stored
// at the last successful read or save, so an idle tick costs one look at the file system. No
// orientation is asked for, so the user's rotation is not replaced by the file's.
void Continuous_Step(Program& p) {
    gk::dialog_select(Dlg_Main);
    if (gk::get_check(Chk_Read_Continuous) != 1 || p.Structure_File_Name.empty()) {
        Show_File_Name(p);
        return;
    }
    // The stamp is taken before the read and stored only after it succeeds. A file caught half
    // written fails to read, keeps the old stamp and is tried again 500 ms later; one that changes
    // during the read shows a different stamp at the next tick.
    long long size = 0, time = 0;
    if(File_Stamp(p.Structure_File_Name, size, time) && (size != p.File_Size || time != p.File_Time)) {
        viewer::Read_Options o;
        o.continuous = true;
        viewer::Source_File source;
        o.source = &source;
        std::string why;
        if(viewer::Read_Viewer_File(*p.model, p.view, p.Structure_File_Name, o, &why)) {
            p.File_Size = size;
            p.File_Time = time;
            // the file as read: the box kept from the dialog below is an edit a save writes
            Take_Source(p, std::move(source), p.Structure_File_Name);
            // The six limits sit in every second field, at Fld_Box_First + 0, 2, 4, 6, 8 and 10.
            // They are set again after the read so that the box entered in the dialog outlasts
            // each re-read. Take_Source has to come before this, since it records the model as the
            // file gave it.
            gk::dialog_select(Dlg_Box);
            float b[6];
            for (int i = 0; i < 6; ++i) b[i] = float(gk::get_real(Fld_Box_First + 2 * i));
            p.model->Set_Box(b[0], b[1], b[2], b[3], b[4], b[5]);
            p.Modified = false;
            p.Shown_File = p.Structure_File_Name;
        }
    }
    gk::dialog_select(Dlg_Main);
    gk::put_string(Txt_Status, "READ CONTINUOUS");
}

// Carries out one menu or toolbar command; several commands have two numbers that share a case.
// Drawing is left to Handle, which draws after the command returns, so a case only has to change
// the model, the view or a dialog.
void Run_Command(Program& p, int c, bool& go_on) {
    viewer::Viewer_Model& m = *p.model;
    auto show = [](int dialog) { gk::dialog_show(dialog, gk::Show_Mode::Modeless); };
    switch(c) {
    case Cmd_Open:
    case Cmd_Open_File: {
        std::string name = p.Structure_File_Name;
        gk::file_chooser(gk::Open_File, "Prismel Input File (*.prx or *.tsl))|*.prx;*.tsl|", "Open Prismel files",
                         name);
        if(gk::dialog_result() == 1 && !name.empty()) Open_File(p, name, true, true);
        break;
    }
    case Cmd_Save:
    case Cmd_Save_File: Save_File(p, false); break;
    case Cmd_Save_As:
    case Cmd_Save_As_File: Save_File(p, true); break;
    case Cmd_New:
    case Cmd_New_File: New_Model(p); break;
    case Cmd_Close: Close_Model(p); break;
    // Exit only lowers the flag. Handle asks about unsaved changes afterwards, the same way as for
    // closing the main window, and a Cancel there keeps the program running.
    case Cmd_Exit: go_on = false; break;
    case Cmd_About: gk::dialog_show(Dlg_About, gk::Show_Mode::Modal); break;
    case Cmd_K_Vectors: show(Dlg_K_Vectors); break;
    case Cmd_Symmetry: show(Dlg_Symmetry); break;
    case Cmd_Moment: show(Dlg_Moment); break;
    case Cmd_Atoms: show(Dlg_Atoms); break;
    case Cmd_Bonds: show(Dlg_Bonds); break;
    case Cmd_List_Moments: List_Moments(p); break;
    case Cmd_Magnetic_Operators: show(Dlg_Magnetic_Operators); break;
    case Cmd_Lattice: show(Dlg_Cell); break;
    case Cmd_Axes: show(Dlg_Axes); break;
    case Cmd_Manual: Manual(p); break;
    case Cmd_Box: show(Dlg_Box); break;
    case Cmd_Lamp: show(Dlg_Lamp); break;
    case Cmd_Export: Export_Bitmap(p); break;
    case Cmd_Graphics: show(Dlg_Graphics); break;
    case Cmd_Cell_Colour:
        // Modified is set only after a colour was really chosen; a cancelled chooser, or a model
        // without a cell, leaves it as it was.
        if(auto& cell = m.Cell(); cell && Choose_Colour(cell->colour)) p.Modified = true;
        break;
    case Cmd_Multiple_Cells: Set_Cell_Shown(p, false, true); break;
    case Cmd_Hide_Cell: Set_Cell_Shown(p, true, std::nullopt); break;
    case Cmd_Single_Cell: Set_Cell_Shown(p, false, false); break;
    case Cmd_Show_Axes:
        if(auto& a = m.Axes()) a->hidden = false;
        break;
    case Cmd_Hide_Axes:
        if(auto& a = m.Axes()) a->hidden = true;
        break;
    case Cmd_Hide_Atoms:
    case Cmd_Show_Atoms:
        m.Set_Atoms_Hidden(c == Cmd_Hide_Atoms);
        p.Modified = true;
        Show_Selected_Atom(p);
        break;
    case Cmd_Hide_H:
    case Cmd_Show_H:
        m.Set_Hydrogens_Hidden(c == Cmd_Hide_H);
        p.Modified = true;
        Show_Selected_Atom(p);
        break;
    case Cmd_Hide_Bonds:
    case Cmd_Show_Bonds:
        m.Set_Bonds_Hidden(c == Cmd_Hide_Bonds);
        p.Modified = true;
        Show_Selected_Bond(p);
        break;
    case Cmd_Show_Moments: m.Set_Magnetic_Atoms_Hidden(false); break;
    case Cmd_Hide_Moments: m.Set_Magnetic_Atoms_Hidden(true); break;
    case Cmd_Background: {
        viewer::Colour col = p.view.Background_Colour;
        if(Choose_Colour(col)) {
            p.view.Background_Colour = col;
            p.view.Clear_Colour = col;
            p.Modified = true;
        }
        break;
    }
    case Cmd_Reload:
        // Reload passes false for the orientation, so the view keeps its present rotation, whereas
        // Open takes the one Read_Viewer_File hands back.
        if(!p.Structure_File_Name.empty()) Open_File(p, p.Structure_File_Name, false, true);
        break;
    case Cmd_Edit_File: Edit_File(p); break;
    default: break; // Polyhedra and Magnetic atoms have no page: their items are disabled
    }
}

// OK, Cancel and Help mean the same in each dialog and are handled first. The remaining buttons
// count only together with their own dialog, so both numbers are tested. After a dialog is hidden
// the main one is selected again, because the calls on fields work on the selected dialog.
void Button(Program& p, int dialog, int button) {
    switch(button) {
    case Button_OK:
        // OK applies the entries and closes the dialog (the main dialog is the window's client area)
        Apply_Dialog_Entry(p, dialog, button);
        if(dialog != Dlg_Main) {
            gk::dialog_hide(dialog);
            gk::dialog_select(Dlg_Main);
        }
        return;
    case Button_Cancel:
        gk::dialog_hide(dialog);
        gk::dialog_select(Dlg_Main);
        return;
    case Button_Help: Manual(p); return;
    default: break;
    }
    if (dialog == Dlg_Main && button == Button_Centre) p.view.View_Pan = {0, 0};
    if (dialog == Dlg_Atoms && button == Button_Atom_Insert) Atom_Dialog_Insert(p);
    if (dialog == Dlg_Atoms && button == Button_Atom_Delete) Atom_Dialog_Delete(p);
    if (dialog == Dlg_K_Vectors && button == Button_K_Delete) K_Vector_Delete(p);
    if (dialog == Dlg_K_Vectors && button == Button_K_Insert) K_Vector_Insert(p);
    if (dialog == Dlg_Bonds && button == Button_Bond_Delete) Bond_Dialog_Delete(p);
    if (dialog == Dlg_Bonds && button == Button_Bond_Insert) Bond_Dialog_Insert(p);
}

} // namespace

Program::Program() = default;
Program::~Program() = default;

// Null while the scene is the OpenGL one, and also before Start has made a scene.
viewer::Recording_Scene* Program::recording() const { return dynamic_cast<viewer::Recording_Scene*>(scene.get()); }

// Writes to the status field of the main dialog from wherever it is called. The dialog that was
// current is selected again afterwards, so a handler can report something in the middle of reading
// or filling its own fields.
void Status(Program& p, const std::string& text) {
    (void)p;
    const int d = gk::current_dialog();
    gk::dialog_select(Dlg_Main);
    gk::put_string(Txt_Status, text);
    if(d > 0 && d != Dlg_Main) gk::dialog_select(d);
}

void Show_File_Name(Program& p) {
    Status(p, p.Structure_File_Name);
    // the title names the file of the model shown, not one that is missing or could not be read
    gk::window_file(0, p.Shown_File);
}

// Reads a structure file into the model. On success the name, save target, stamp, source text and
// dialogs are all brought up to date together; on failure Structure_File_Name and Shown_File stay
// as they were. show_box decides whether a failed read also puts up a message box; the status line
// gets the reason either way.
bool Open_File(Program& p, const std::string& name, bool orientation, bool show_box) {
    viewer::Read_Options o;
    // The reader is given a copy of the orientation, and the view takes it over only after a
    // successful read.
    viewer::Quaternion q = p.view.View_Quaternion;
    if(orientation) o.orientation = &q;
    viewer::Source_File source;
    o.source = &source;
    std::string why;
    if(!viewer::Is_Structure_File_Name(name)) {
        // another kind of file is never scanned as a structure file: say which kinds are read
        why = "Cannot read " + name + ": Prismel reads structure files (.prx, .tsl) only";
        Status(p, why);
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, why, "Open");
        return false;
    }
    if(!viewer::Read_Viewer_File(*p.model, p.view, name, o, &why)) {
        // With no target the next Save asks for a name instead of writing straight over the
        // earlier file.
        p.Save_Target.clear();
        Status(p, why);
        if(show_box) gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, why, "Open");
        return false;
    }
    p.Structure_File_Name = name;
    // Only a .prx may be saved in place. After reading "cu.tsl" the target is empty, so Save opens
    // the chooser with "cu.prx" proposed.
    p.Save_Target = Is_Prx_Name(name) ? name : std::string();
    File_Stamp(name, p.File_Size, p.File_Time);
    if(orientation) viewer::Set_View_Orientation(p.view, q);
    Take_Source(p, std::move(source), name);
    p.Modified = false;
    p.Shown_File = name;
    Refresh_Viewer_Dialogs(p);
    return true;
}

// Returns true only when the file was written, which Ask_Save relies on before a model is dropped.
// The chooser appears for Save As or when there is no target; a plain Save with a target goes
// straight to the write.
bool Save_File(Program& p, bool ask_name) {
    std::string name = p.Save_Target;
    if(ask_name || name.empty()) {
        name = p.Save_Target.empty() ? Prx_Name(p.Structure_File_Name) : p.Save_Target;
        gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Prismel Input File|*.prx|", "Save Prismel files",
                         name);
        if(gk::dialog_result() != 1 || name.empty()) return false;
        // "cu" becomes "cu.prx", while "cu.tsl" keeps its extension and is refused by the next
        // test.
        if(std::filesystem::path(name).extension().empty()) name += ".prx";
        if(!Is_Prx_Name(name)) {
            // Prismel writes only its own keywords: over a .tsl (or any other file) they would replace
            // the job of the programs that read it.
            const std::string why = "Prismel saves .prx files only: " + name + " is not written";
            Status(p, why);
            gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, why, "Save");
            return false;
        }
    }
    std::string why;
    // The editor on the same file would write its own text over the model's (or be overwritten unseen).
    const bool edited = p.Editor_Open && gk::window_exists(p.Child_Window) &&
                        std::filesystem::weakly_canonical(gk::editor_path(p.Child_Window)) ==
                            std::filesystem::weakly_canonical(name);
    if(edited) why = " The file is being edited! Please close the file before saving!";
    // The order matters: when the file is open in the editor, || stops at edited and the writer is
    // not called.
    if(edited || !viewer::Write_Viewer_File(*p.model, p.view, name, p.view.View_Quaternion, &why, &p.Source)) {
        Status(p, why);
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Exclamation, 1, why, "Save");
        return false;
    }
    p.Structure_File_Name = name;
    p.Save_Target = name;
    p.Shown_File = name;
    // The stamp of the file just written is stored so that continuous reading does not take the
    // program's own save for a change from outside.
    File_Stamp(name, p.File_Size, p.File_Time);
    p.Modified = false;
    Show_File_Name(p);
    return true;
}

void Draw(Program& p) {
    // Nothing is drawn while the GL target is not ready; a later message tries again.
    if(p.Use_GL && !gk::gl::begin_frame()) return;
    viewer::Draw_Scene(p.view, *p.model, *p.device);
}

// Brings the program up in a fixed order: scene and frame device, the model on that scene,
// resources, window, dialogs, and only then the file, because Open_File reports through the status
// field and message boxes. The first drawing comes last, once the size of the field is known.
void Start(Program& p, const std::vector<std::string>& arguments) {
    p.Editor_Open = false;
    p.Structure_File_Name.clear();
    // the start folder's file, whatever folder a chooser moves to later (continuous reading polls it)
    if(!arguments.empty()) {
        // The overload with an error code does not throw when the current folder cannot be read;
        // it gives an empty path instead.
        std::error_code ec;
        p.Structure_File_Name = TSML_Text_Tools::Command_Line_File_Of(viewer::Structure_File_Argument(arguments[0]),
                                                                      std::filesystem::current_path(ec).string()).path;
    }
    if(const char* c = std::getenv("CORVALIN")) p.Install_Directory = c;
    p.Use_GL = gk::gl::available();
    if(p.Use_GL) {
        p.scene = std::make_unique<viewer::GL_Scene>();
        p.device = std::make_unique<GL_Frame>();
    } else {
        auto rec = std::make_unique<viewer::Recording_Scene>();
        // The frame is built from *rec before the move, since rec is null afterwards. Moving the
        // unique_ptr does not move the scene itself, so the frame and p.scene refer to the same
        // object.
        p.device = std::make_unique<viewer::Recording_Frame>(*rec);
        p.scene = std::move(rec);
    }
    p.model = std::make_unique<viewer::Viewer_Model>(*p.scene);

    gk::install_resources(Viewer_Resources());
    gk::Window_Options w;
    w.title = Title;
    // 900 x 700, or less on a smaller screen (in the screen's own units, so a scaled screen too): the
    // mouse-mode choice and Centre below the view stay on it
    w.width = std::min(900, gk::screen_width() * 9 / 10);
    // Multiplying before dividing keeps the integer arithmetic from giving 0. On a 1280 x 720
    // screen the width stays 900, as 90 % is 1152, and the height becomes 612.
    w.height = std::min(700, gk::screen_height() * 85 / 100);
    w.menu = Menu_Main;
    w.toolbars = {Toolbar_File, Toolbar_View};
    w.client_dialog = Dlg_Main;
    gk::window_open(w);
    // the polyhedra and the magnetic atoms are drawn as the file gives them; no page edits them
    gk::menu_enable(Cmd_Polyhedra, false);
    gk::menu_enable(Cmd_Magnetic_Atoms, false);
    Load_Viewer_Dialogs();
    if(p.Splash) {
        // On a 1920 x 1080 screen this gives x = 718 and y = 326 + 42 = 368.
        const int x = (gk::screen_width() - 483) / 2, y = (gk::screen_height() - 427) / 2 + 42;
        gk::dialog_show(Dlg_Splash, gk::Show_Mode::Modeless, x, y);
        gk::timed_wait(200);
        gk::dialog_hide(Dlg_Splash);
    }
    // Handle depends on these four kinds of message: without them a drag would neither move nor
    // end, dialog entries would go unnoticed and the continuous timer would have no effect.
    gk::message_enable(gk::Mouse_Up, true);
    gk::message_enable(gk::Mouse_Move, true);
    gk::message_enable(gk::Field_Changed, true);
    gk::message_enable(gk::Timer_Expired, true);
    gk::process_pending();
    Select_Field(p);
    Refresh_Viewer_Dialogs(p);
    if(!p.Structure_File_Name.empty()) {
        const std::string name = p.Structure_File_Name;
        if(!Open_File(p, name, true, true)) p.Structure_File_Name = name; // kept, as the command line gave it
        else Show_File_Name(p);
    }
    Select_Field(p);
    Query_Viewport(p);
    Draw(p);
}

// Deals with one message, then brings the timer in line with its check box, asks about unsaved
// changes if the program is to end, and draws. False means that the loop should stop.
bool Handle(Program& p, const gk::Message& m) {
    bool go_on = true;
    if(p.Use_GL) gk::gl::begin_frame(); // lists built by the handlers go to the viewer's context
    switch(m.type) {
    case gk::Menu_Select: Run_Command(p, m.value1, go_on); break;
    case gk::Push_Button: Button(p, m.win, m.value1); break;
    case gk::Mouse_Down:
        if(m.value1 >= 1 && m.value1 <= 3) {
            // The size is fetched before the first trackball point, because the points of the
            // whole drag are computed with it. Low quality lasts from here until Mouse_Up. Which
            // button of the three is pressed makes no difference: Mouse_Mode decides what the drag
            // does.
            Query_Viewport(p);
            p.Mouse_Dragging = true;
            viewer::Set_Low_Quality(p.model->shapes, p.model->scene());
            p.Drag_Start_Point = viewer::Trackball_Point(m.gx, m.gy, p.view.Viewport_Width, p.view.Viewport_Height);
            p.Last_Mouse_X = m.gx;
            p.Last_Mouse_Y = m.gy;
        }
        break;
    case gk::Mouse_Up:
        if(p.Mouse_Dragging) {
            p.Mouse_Dragging = false;
            viewer::Set_High_Quality(p.model->shapes, p.model->scene());
        }
        break;
    case gk::Mouse_Move:
        if(p.Mouse_Dragging) {
            if(p.Mouse_Mode == 1) {
                const viewer::Vec3 q =
                    viewer::Trackball_Point(m.gx, m.gy, p.view.Viewport_Width, p.view.Viewport_Height);
                viewer::Rotate_View(p.view, p.Drag_Start_Point, q);
                // Each move rotates from the previous point, not from where the drag began, so the
                // starting point has to follow the mouse; otherwise the earlier part of the turn
                // would be applied again at every move.
                p.Drag_Start_Point = q;
            } else if(p.Mouse_Mode == 2) {
                viewer::Zoom_View(p.view, m.gy, p.Last_Mouse_Y);
                p.Last_Mouse_Y = m.gy;
            } else {
                // Any mode other than 1 and 2 pans.
                viewer::Pan_View(p.view, p.Last_Mouse_X, p.Last_Mouse_Y, m.gx, m.gy);
                p.Last_Mouse_X = m.gx;
                p.Last_Mouse_Y = m.gy;
            }
        }
        break;
    case gk::Expose:
    case gk::Resize:
        gk::select_window(0);
        gk::dialog_select(Dlg_Main);
        Query_Viewport(p);
        break;
    case gk::Close_Request:
        if(m.win == 0) {
            go_on = false;
        } else if(m.win == p.Child_Window) {
            gk::window_close(m.win);
            // The number is set to -1 so that a closed window is not taken for the editor later,
            // and clearing Editor_Open lets Edit File open a new one.
            p.Child_Window = -1;
            p.Editor_Open = false;
        } else if(m.win == p.Listing_Window) {
            gk::window_close(m.win);
            p.Listing_Window = -1;
            Remove_Listing(p);
        } else if(gk::window_exists(m.win)) {
            gk::window_close(m.win);
        }
        break;
    case gk::Field_Changed: Dialog_Field_Changed(p, m.win, m.value1); break;
    case gk::Timer_Expired:
        if(m.value1 == Continuous_Timer) Continuous_Step(p);
        break;
    default: break;
    }
    // READ CONTINUOUS follows check box Chk_Read_Continuous: the timer runs only while it is on.
    if(p.Read_Continuous != p.Timer_Running) {
        // The state is remembered so that the timer is started or stopped only when the choice
        // changes, not after every message.
        p.Timer_Running = p.Read_Continuous;
        if(p.Timer_Running) gk::timer_start(Continuous_Timer, Continuous_Period_ms);
        else gk::timer_stop(Continuous_Timer);
    }
    if(!go_on) {
        // Exit and the closing of the main window both arrive here. Cancel, or a save that did not
        // happen, falls through to the drawing and the loop goes on.
        if(Ask_Save(p)) return false;
        go_on = true;
    }
    Draw(p);
    return true;
}

// Called once the loop has ended. Removing the listing here covers a listing window that was still
// open at exit.
void Finish(Program& p) {
    gk::timer_stop(Continuous_Timer);
    Remove_Listing(p);
    p.Editor_Open = false;
    if(p.Use_GL) gk::gl::release();
}

// Each pass waits for a message, so the program uses no processor time between them. The loop body
// is empty because Handle does all the work in the condition.
int Run(Program& p, const std::vector<std::string>& arguments) {
    Start(p, arguments);
    while(Handle(p, gk::wait_message())) {
    }
    Finish(p);
    return 0;
}

} // namespace prismel
