// The program prismel: its state for the whole run (file name, mouse mode, the model on its scene,
// the view), start-up, the event loop and the dialogs. One Program per run; tests build one and drive
// it through the GUI layer's hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gk/events.hpp"
#include "viewer/structure_file.hpp"

namespace prismel {

struct Program {
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string Structure_File_Name;
    // The file Save writes without asking: a .prx read or saved here. A .tsl belongs to the programs
    // that share it (its job lines are not the viewer's), and a file that could not be read holds
    // nothing of the model: for both Save asks for a .prx name.
    std::string Save_Target;
    // The file the model shown was read from or saved to, "" for none: the title names it (a file that
    // failed to open leaves the model, and the title, as they were).
    std::string Shown_File;
    viewer::Source_File Source; // the file read or saved last, whose lines Save keeps where unedited
    std::string Install_Directory;
    int Mouse_Mode = 1;
    bool Mouse_Dragging = false;
    int Last_Mouse_X = 0, Last_Mouse_Y = 0;
    viewer::Vec3 Drag_Start_Point{};
    bool Read_Continuous = false;
    bool Timer_Running = false;
    bool Editor_Open = false;
    int Child_Window = -1;     // the editor on the structure file
    int Listing_Window = -1;   // the moment listing
    std::string Listing_File;  // its private temporary file
    bool Modified = false;
    int Shown_Atom = 0, Shown_Bond = 0, Shown_K_Vector = 0; // the list entries the pages show     // the model changed since the last read or write
    bool Use_GL = false;
    bool Splash = true;
    std::string Last_Export;   // the last bitmap written
    // The file's size and time when it was last read, for READ CONTINUOUS.
    long long File_Size = -1;
    long long File_Time = 0;

    std::unique_ptr<viewer::Scene> scene;
    std::unique_ptr<viewer::Frame_Device> device;
    std::unique_ptr<viewer::Viewer_Model> model;
    viewer::View_State view;

    // The recording back end, when the program runs without GL (the offscreen platform).
    viewer::Recording_Scene* recording() const;
};

// Start-up (window, dialogs, the optional file), then the loop until Exit; the exit status.
int Run(Program& p, const std::vector<std::string>& arguments);
void Start(Program& p, const std::vector<std::string>& arguments);
// One message; false when the program is to end.
bool Handle(Program& p, const gk::Message& m);
void Draw(Program& p);
void Finish(Program& p);

// File commands.
bool Open_File(Program& p, const std::string& name, bool orientation, bool show_box);
bool Save_File(Program& p, bool ask_name);
void Show_File_Name(Program& p);
void Status(Program& p, const std::string& text);

// The dialogs.
void Load_Viewer_Dialogs();
void Refresh_Viewer_Dialogs(Program& p);
void Show_Symmetry(Program& p);
void Fill_Atom_Dialog(Program& p);
void Show_Selected_Atom(Program& p);
void Atom_Dialog_Insert(Program& p);
void Atom_Dialog_Delete(Program& p);
void Fill_Bond_Dialog(Program& p);
void Show_Selected_Bond(Program& p);
void Bond_Dialog_Insert(Program& p);
void Bond_Dialog_Delete(Program& p);
void Fill_Magnetic_Dialog(Program& p);
void Fill_K_Vector_Dialog(Program& p);
void K_Vector_Insert(Program& p);
void K_Vector_Delete(Program& p);
void Dialog_Field_Changed(Program& p, int dialog, int field);
void Apply_Dialog_Entry(Program& p, int dialog, int button);

// A trackbar's value of a colour component: times 100, truncated toward zero.
int Trackbar_Value(float component);

} // namespace prismel
