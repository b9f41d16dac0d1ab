// The editor's window state and the dialogs bound to the core's form models: each dialog fills its
// controls from a form, runs its own loop on the layer's messages, reads the controls back into the
// form on OK and lets the core apply it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gk/resources.hpp"
#include "orvex/job_files.hpp"
#include "orvex/settings.hpp"

namespace orvex::window {

struct Editor {
    Editor_Session session;
    Editor_Settings settings;
    bool keep_aut_off = false; // the user chose to save the job's Aut 0 as read

    Editor();
    void refresh_status_bar();
    void show_job_picture();
    void default_picture();
    void set_file_menu_state(bool on);
    void set_main_buttons_state(bool on);
    void update_view_menu();
    void job_loaded();
    bool load();
    std::string choose_pcr(int mode);
    bool save();
    // A job read with Aut 0: asks once whether Aut 1 is saved, then writes through f with the Aut chosen.
    File_Result write_with_aut(const std::function<File_Result()>& f);
    // Exit, Close, New and Open with a changed model: Save, Discard or Cancel; false for Cancel.
    bool settle_changes();
    void command_new();
    void command_open();
    void command_close();
    void command_save_as();
    void command_reload();
    void run_refinement();
    void start_program(const std::vector<std::string>& argv);
    void show_file(const std::string& path);
    void view_job_file(const char* ext);
    void view_unsaved();
    void print_job_file();
    void help(const std::string& page);
    void about();
    void build_user_tools_menu();
    bool command(int cmd);
    void main_button(int button);
};

void General_Dialog(Editor& e);
void Annealing_Options_Dialog(Editor& e);
void Dialog_Refinement_Params(Editor& e);
void Micro_Absorption_Dialog(Editor& e, int pattern);
void Propagation_Vectors_Dialog(Editor& e, int phase);
void Profile_Parameters_Dialog(Editor& e, int phase, int pattern);

void Patterns_Dialog(Editor& e);
void Profile_Data_Dialog(Editor& e, int pattern);
void Background_Mode_Dialog(Editor& e, int pattern);
void Excluded_Regions_Dialog(Editor& e, int pattern);
void Phases_Dialog(Editor& e);
void Pattern_Contribution_Dialog(Editor& e, int phase);
void Instrument_Parameters_Dialog(Editor& e, int pattern);
void Background_Points_Dialog(Editor& e, int pattern);
void Background_Coefficients_Dialog(Editor& e, int pattern);
void Geometry_Dialog(Editor& e, int pattern);
void Scattering_Sets_Dialog(Editor& e, int pattern);
void Symmetry_Dialog(Editor& e, int phase, int jbt);
void Atoms_Page_Crystal(Editor& e, int phase);
void Atoms_Crystal_Magnetic_Dialog(Editor& e, int phase);
void Atoms_Magnetic_Dialog(Editor& e, int phase);
void Atoms_User_Magnetic_Dialog(Editor& e, int phase);
void Atoms_Rigid_Body_Dialog(Editor& e, int phase);
void Further_Parameters_Dialog(Editor& e, int phase, int pattern);
void Atoms_Modes_Dialog(Editor& e, int phase);
void Hkl_Shifts_Dialog(Editor& e, int phase, int pattern);
void Microstructure_Dialog(Editor& e, int phase, int pattern);
void Atoms_Modulated_Dialog(Editor& e, int phase);

// Structure importers and the simple-calculation template.
enum class Import_Kind { Cif = 0, Shelx = 1, Text = 2 };
// The chooser of the kind and the import; true when the imported model became the job.
bool Import_Structure_File(Editor& e, Import_Kind kind);
void Template_Dialog(Editor& e, bool keep_model);
void Resolution_File_Dialog(Editor& e);
void Add_Import_Resources(gk::Resources& r);
void Add_Resolution_Resources(gk::Resources& r);
void Constraints_Dialog(Editor& e);
void Add_Constraints_Resources(gk::Resources& r);
void Output_Options_Dialog(Editor& e);
void Add_Output_Resources(gk::Resources& r);
void Relations_Dialog(Editor& e);
void Add_Relations_Resources(gk::Resources& r);

} // namespace orvex::window
