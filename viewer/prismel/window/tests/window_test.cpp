// The program on the offscreen platform (the recording back end draws): the dialogs after a read hold
// the model's values, their edits reach the model, and the file commands ask only when they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/test_hooks.hpp"
#include "program.hpp"
#include "resources.hpp"

using namespace prismel;

namespace {

const std::string Data = TESSERA_TEST_DATA;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::hooks::enable(true);
        reports_ = gk::report_count();
        folder_ = std::filesystem::temp_directory_path() /
                  ("prismel_window_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        Finish(p_);
        EXPECT_EQ(gk::report_count(), reports_) << "last: " << gk::Err_GK.message();
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        EXPECT_EQ(gk::pending_chooser_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
        gk::Err_GK.reset();
        std::filesystem::remove_all(folder_);
    }
    // The program started on a copy of a test file (so that saves go to the scratch folder).
    void Start_On(const std::string& stem) {
        std::string file;
        if(!stem.empty()) {
            file = (folder_ / stem).string();
            std::filesystem::copy_file(Data + "/" + stem, file);
        }
        p_.Splash = false;
        Start(p_, file.empty() ? std::vector<std::string>{} : std::vector<std::string>{file});
    }
    bool Command(int c) {
        gk::Message m;
        m.type = gk::Menu_Select;
        m.value1 = c;
        return Handle(p_, m);
    }
    void Press(int dialog, int button) {
        gk::Message m;
        m.type = gk::Push_Button;
        m.win = dialog;
        m.value1 = button;
        Handle(p_, m);
    }
    void Changed(int dialog, int field) {
        gk::Message m;
        m.type = gk::Field_Changed;
        m.win = dialog;
        m.value1 = field;
        Handle(p_, m);
    }
    std::string Text(int dialog, int field) {
        gk::dialog_select(dialog);
        return gk::get_string(field);
    }
    double Real(int dialog, int field) {
        gk::dialog_select(dialog);
        return gk::get_real(field);
    }
    int Track(int dialog, int field) {
        gk::dialog_select(dialog);
        return gk::get_trackbar(field);
    }
    Program p_;
    std::filesystem::path folder_;
    int reports_ = 0;
};

TEST(Resources, EveryNumberTheProgramUsesIsDeclaredAndSound) {
    const gk::Resources r = Viewer_Resources();
    EXPECT_TRUE(gk::check_resources(r).empty());
    ASSERT_EQ(r.menus.size(), 1u);
    EXPECT_EQ(r.menus[0].number, Menu_Main);
    std::vector<int> commands;
    std::function<void(const std::vector<gk::Menu_Item>&)> walk = [&](const std::vector<gk::Menu_Item>& items) {
        for(const gk::Menu_Item& i : items) {
            if(i.command) commands.push_back(i.command);
            walk(i.items);
        }
    };
    walk(r.menus[0].items);
    for(int c : {40002, 40003, 40004, 40005, 40006, 40007, 40009, 40012, 40013, 40014, 40015, 40016, 40017, 40018,
                 40019, 40020, 40021, 40023, 40024, 40025, 40026, 40028, 40029})
        EXPECT_NE(std::find(commands.begin(), commands.end(), c), commands.end()) << "menu command " << c;
    int buttons = 0;
    for(const gk::Toolbar_Resource& t : r.toolbars)
        for(const gk::Toolbar_Button& b : t.buttons)
            if(b.command) {
                ++buttons;
                EXPECT_FALSE(r.strings.at(b.command).empty()) << "tip of " << b.command;
            }
    EXPECT_EQ(buttons, 6 + 15);
    std::vector<int> dialogs;
    for(const gk::Dialog_Resource& d : r.dialogs) dialogs.push_back(d.number);
    for(int d = 101; d <= 122; ++d)
        EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), d), dialogs.end()) << "dialog " << d;
    EXPECT_EQ(Trackbar_Value(0.999f), 99);
    EXPECT_EQ(Trackbar_Value(0.9f), 90);
}

TEST_F(Window, DialogsHoldTheModelAfterARead) {
    Start_On("every_card.prx");
    EXPECT_EQ(Text(Dlg_Main, 1006), p_.Structure_File_Name);
    EXPECT_NEAR(Real(Dlg_Cell, 1029), 5.4321, 1e-4);
    EXPECT_NEAR(Real(Dlg_Cell, 1039), 120.0, 1e-4);
    EXPECT_NEAR(Real(Dlg_Box, 1015), -0.1, 1e-6);
    EXPECT_NEAR(Real(Dlg_Box, 1025), 1.1, 1e-6);
    EXPECT_EQ(Text(Dlg_Symmetry, 1008), "P 63/m m c");
    EXPECT_EQ(Text(Dlg_Symmetry, 1059), "Hexagonal");
    gk::dialog_select(Dlg_Symmetry);
    EXPECT_EQ(gk::grid_row_count(1012), 24);
    EXPECT_EQ(gk::grid_get_string(1012, 1, 1), "x,y,z");
    gk::dialog_select(Dlg_Atoms);
    EXPECT_EQ(gk::get_selection(1069), 4) << "the last atom";
    EXPECT_EQ(Text(Page_Atom_General, 1080), "Longlabel1");
    EXPECT_NEAR(Real(Page_Atom_Display, 1103), 1.39, 1e-6);
    gk::dialog_select(Dlg_Bonds);
    EXPECT_EQ(gk::get_selection(1139), 2);
    EXPECT_EQ(Text(Page_Bond_General, 1168), "Fe1");
    EXPECT_EQ(Track(Page_Bond_Display, 1164), 100);
    gk::dialog_select(Dlg_K_Vectors);
    EXPECT_EQ(gk::get_selection(1113), 3);
    EXPECT_EQ(gk::get_selection_text(1113), "-New k vector-");
    EXPECT_EQ(gk::get_selection(1110), 1);
    EXPECT_EQ(Track(Dlg_Graphics, 1171), 20);
    EXPECT_EQ(Track(Dlg_Graphics, 1175), 80);
    EXPECT_NEAR(Real(Dlg_Lamp, 1191), 50.0, 1e-9);
    EXPECT_EQ(Track(Dlg_Lamp, 1196), 90);
    EXPECT_EQ(Track(Dlg_Moment, 1203), 27);
    EXPECT_EQ(Track(Dlg_Moment, 1202), 30);
    EXPECT_EQ(Track(Dlg_Moment, 1207), 7);
    // The orientation of the file's ROTAX reached the view.
    EXPECT_NEAR(p_.view.View_Quaternion[3], std::sin(15 * 3.14159265 / 180), 1e-5);
    // The frame the program drew, replayed from its record: atoms, bonds, moments and polyhedra.
    ASSERT_NE(p_.recording(), nullptr);
    std::vector<int> calls;
    for(const viewer::Command& c : p_.recording()->immediate())
        if(c.op == viewer::Op::Call) calls.push_back(c.i);
    for(const auto& master : {p_.model->Atoms_Master_List(), p_.model->Bonds_Master_List(),
                              p_.model->Moments_Master_List(), p_.model->Polyhedra_Master_List()}) {
        ASSERT_TRUE(master.has_value());
        EXPECT_NE(std::find(calls.begin(), calls.end(), *master), calls.end()) << "master list " << *master;
    }
    EXPECT_GT(p_.recording()->count(0, viewer::Op::Sphere), 0);
    EXPECT_GT(p_.recording()->count(0, viewer::Op::Cylinder), 0);
    EXPECT_GT(p_.recording()->count(*p_.model->Polyhedra_Master_List(), viewer::Op::Vertex), 0);
    EXPECT_GT(p_.recording()->count(*p_.model->Moments_Master_List(), viewer::Op::Cylinder), 0);
}

TEST_F(Window, SymmetryEnteredBySymbol) {
    Start_On("genr.prx");
    gk::hooks::type_into(Dlg_Symmetry, 1008, "P 63/m m c");
    Press(Dlg_Symmetry, Button_OK);
    gk::dialog_select(Dlg_Symmetry);
    EXPECT_EQ(gk::grid_row_count(1012), 24);
    EXPECT_EQ(Text(Dlg_Symmetry, 1059), "Hexagonal");
    EXPECT_EQ(Text(Dlg_Symmetry, 1061), "P 63/m m c");
    EXPECT_EQ(p_.model->Viewer_Space_Group()->Multiplicity, 24);
    EXPECT_EQ(Text(Page_Atom_General, 1085), "12") << "the multiplicity follows the group (x, 2x, z: 12k)";
    gk::hooks::type_into(Dlg_Symmetry, 1008, "Q 99 z");
    Press(Dlg_Symmetry, Button_OK);
    EXPECT_EQ(Text(Dlg_Symmetry, 1008), "--Non valid--");
    for(int f : {1061, 1057, 1059}) EXPECT_EQ(Text(Dlg_Symmetry, f), "-NA-");
    gk::dialog_select(Dlg_Symmetry);
    EXPECT_EQ(gk::grid_get_string(1012, 1, 1), "X,Y,Z");
    // A blank symbol is passed over.
    gk::hooks::type_into(Dlg_Symmetry, 1008, "   ");
    Press(Dlg_Symmetry, Button_OK);
    EXPECT_EQ(Text(Dlg_Symmetry, 1008), "   ");
}

TEST_F(Window, BondRulesInsertedBySymbolOrLabelAndExistingOnesKept) {
    Start_On("genr.prx");
    gk::dialog_select(Dlg_Bonds);
    EXPECT_EQ(gk::get_selection(1139), 0) << "no rule: nothing selected";
    gk::hooks::set_value(Dlg_Bonds, 1139, 1);
    Changed(Dlg_Bonds, 1139);
    gk::dialog_select(Dlg_Bonds);
    ASSERT_EQ(gk::get_selection_text(1139), "-New bond-            ");
    gk::hooks::type_into(Page_Bond_General, 1168, "Cu");
    gk::hooks::type_into(Page_Bond_General, 1169, "Cu");
    gk::hooks::type_into(Page_Bond_General, 1150, "3.5");
    gk::hooks::type_into(Page_Bond_Display, 1156, "0.2");
    gk::hooks::choose_radio(Page_Bond_General, 1144);
    Press(Dlg_Bonds, 1142);
    ASSERT_EQ(p_.model->Bond_Rules().size(), 1u);
    EXPECT_TRUE(p_.model->Bond_Rules()[0].by_species) << "Symbol: a CONN rule";
    EXPECT_TRUE(p_.Modified);
    // An existing rule selected: Insert changes nothing.
    gk::dialog_select(Dlg_Bonds);
    EXPECT_EQ(gk::get_selection(1139), 1);
    gk::hooks::type_into(Page_Bond_General, 1168, "Cu1");
    Press(Dlg_Bonds, 1142);
    EXPECT_EQ(p_.model->Bond_Rules().size(), 1u);
    // The new entry and Label: a BOND rule.
    gk::hooks::set_value(Dlg_Bonds, 1139, 2);
    Changed(Dlg_Bonds, 1139);
    gk::hooks::type_into(Page_Bond_General, 1168, "Cu1");
    gk::hooks::type_into(Page_Bond_General, 1169, "Cu1");
    gk::hooks::type_into(Page_Bond_General, 1150, "3.5");
    gk::hooks::choose_radio(Page_Bond_General, 1145);
    Press(Dlg_Bonds, 1142);
    ASSERT_EQ(p_.model->Bond_Rules().size(), 2u);
    EXPECT_FALSE(p_.model->Bond_Rules()[1].by_species);
    // Delete the first.
    gk::hooks::set_value(Dlg_Bonds, 1139, 1);
    Press(Dlg_Bonds, 1140);
    ASSERT_EQ(p_.model->Bond_Rules().size(), 1u);
    EXPECT_FALSE(p_.model->Bond_Rules()[0].by_species);
}

TEST_F(Window, AtomsEditedInsertedAndDeleted) {
    Start_On("every_card.prx");
    // Fe1, with its own colour: "From table" and Insert give it the element colour again.
    gk::hooks::set_value(Dlg_Atoms, 1069, 1);
    Changed(Dlg_Atoms, 1069);
    EXPECT_EQ(Text(Page_Atom_General, 1080), "Fe1");
    gk::dialog_select(Page_Atom_Display);
    EXPECT_EQ(gk::get_radio(1107), 2) << "user defined";
    EXPECT_EQ(gk::field_state_of(1124), gk::Enabled);
    EXPECT_EQ(gk::get_trackbar(1124), 100);
    gk::hooks::choose_radio(Page_Atom_Display, 1107);
    gk::hooks::type_into(Page_Atom_General, 1082, "0.25");
    Press(Dlg_Atoms, 1070);
    const viewer::Viewer_Atom& fe = p_.model->Atoms()[0];
    EXPECT_TRUE(fe.colour_from_table);
    EXPECT_NEAR(fe.position[0], 0.25f, 1e-6f);
    // A colour trackbar of the display page goes to the selected atom at once.
    gk::hooks::set_value(Dlg_Atoms, 1069, 2);
    Changed(Dlg_Atoms, 1069);
    gk::hooks::choose_radio(Page_Atom_Display, 1108);
    Changed(Page_Atom_Display, 1108);
    gk::hooks::set_value(Page_Atom_Display, 1125, 40);
    Changed(Page_Atom_Display, 1125);
    EXPECT_NEAR(p_.model->Atoms()[1].colour[1], 0.4f, 1e-6f);
    EXPECT_FALSE(p_.model->Atoms()[1].colour_from_table);
    // A new atom from "-New atom-".
    gk::hooks::set_value(Dlg_Atoms, 1069, 5);
    Changed(Dlg_Atoms, 1069);
    gk::hooks::type_into(Page_Atom_General, 1080, "Zn9");
    gk::hooks::type_into(Page_Atom_General, 1081, "Zn");
    gk::hooks::type_into(Page_Atom_Display, 1103, "1.1");
    Press(Dlg_Atoms, 1070);
    ASSERT_EQ(p_.model->Atoms().size(), 5u);
    EXPECT_EQ(p_.model->Atoms()[4].label, "Zn9");
    gk::dialog_select(Dlg_Atoms);
    EXPECT_EQ(gk::get_selection(1069), 5);
    Press(Dlg_Atoms, 1071);
    EXPECT_EQ(p_.model->Atoms().size(), 4u);
}

// OK applies what the Atoms dialog shows for the selected atom, without Insert; Save then writes it in
// the file's own line and leaves every other line of the file as it was.
TEST_F(Window, AtomEditedAndConfirmedWithOkIsDrawnAndSaved) {
    Start_On("every_card.prx");
    const std::vector<viewer::Viewer_Atom> before = p_.model->Atoms();
    gk::hooks::set_value(Dlg_Atoms, 1069, 2);
    Changed(Dlg_Atoms, 1069);
    ASSERT_EQ(Text(Page_Atom_General, 1080), "O1");
    gk::hooks::type_into(Page_Atom_General, 1082, "0.08000");
    Press(Dlg_Atoms, Button_OK);
    EXPECT_NEAR(p_.model->Atoms()[1].position[0], 0.08f, 1e-6f);
    EXPECT_TRUE(p_.Modified);
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(p_.model->Atoms()[i].position, before[i].position) << i;
    const std::string file = Read(p_.Structure_File_Name);
    ASSERT_TRUE(Save_File(p_, false));
    const std::string saved = Read(p_.Structure_File_Name);
    // every line as the file has it (comments, the cell's uncertainties, Longlabel10's -10.12345) but
    // O1's x
    std::istringstream was(file), now(saved);
    int lines = 0;
    for(std::string a, b; std::getline(was, a) && std::getline(now, b); ++lines)
        EXPECT_EQ(b, a == "ATOM O1 O 0.1234(5) 0.25 0.5(1)" ? "ATOM O1 O   0.08000 0.25 0.5(1)" : a);
    EXPECT_EQ(lines, 33);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 33);
    viewer::Recording_Scene scene;
    viewer::Viewer_Model back(scene);
    viewer::View_State view;
    ASSERT_TRUE(viewer::Read_Viewer_File(back, view, p_.Structure_File_Name));
    EXPECT_NEAR(back.Atoms()[1].position[0], 0.08f, 1e-6f);
    // OK on an unchanged dialog changes nothing
    p_.Modified = false;
    Press(Dlg_Atoms, Button_OK);
    EXPECT_FALSE(p_.Modified);
}

// Reload keeps the view on show, not the file's ROTAX: once the view is turned, Save writes it in the
// place of the file's line (a second line would leave two orientations in the file).
TEST_F(Window, TheViewTurnedAfterAReloadReplacesTheFilesRotax) {
    Start_On("every_card.prx");
    Command(Cmd_Reload);
    const viewer::Quaternion q = viewer::Quaternion_From_Axis_Angle(50, {1, 0, 0});
    viewer::Set_View_Orientation(p_.view, q);
    ASSERT_TRUE(Save_File(p_, false));
    const std::string saved = Read(p_.Structure_File_Name);
    std::size_t lines = 0;
    for(std::size_t at = saved.find("ROTAX"); at != std::string::npos; at = saved.find("ROTAX", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << saved;
    EXPECT_EQ(saved.find("ROTAX 30 0 0 1"), std::string::npos);
    viewer::Recording_Scene scene;
    viewer::Viewer_Model back(scene);
    viewer::View_State view;
    viewer::Quaternion r;
    ASSERT_TRUE(viewer::Read_Viewer_File(back, view, p_.Structure_File_Name, {.orientation = &r}));
    for(int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], p_.view.View_Quaternion[i], 1e-4f) << i;
}

TEST_F(Window, KVectorsAndBoxAndCellFields) {
    Start_On("every_card.prx");
    gk::hooks::type_into(Dlg_K_Vectors, 1117, "0.25");
    Press(Dlg_K_Vectors, 1120);
    gk::dialog_select(Dlg_K_Vectors);
    EXPECT_EQ(gk::get_selection_text(1113), "-New k vector-") << "so that a second Insert adds again";
    Press(Dlg_K_Vectors, 1120);
    ASSERT_EQ(p_.model->Magnetic().kvec.size(), 4u);
    EXPECT_FLOAT_EQ(p_.model->Magnetic().kvec[3][0], 0.25f);
    gk::hooks::set_value(Dlg_K_Vectors, 1113, 1);
    Changed(Dlg_K_Vectors, 1113);
    EXPECT_NEAR(Real(Dlg_K_Vectors, 1117), 0.5, 1e-6);
    Press(Dlg_K_Vectors, 1112);
    EXPECT_EQ(p_.model->Magnetic().kvec.size(), 3u);
    // A box field takes effect at once, without Enter.
    gk::hooks::type_into(Dlg_Box, 1017, "2.0");
    Changed(Dlg_Box, 1017);
    EXPECT_FLOAT_EQ((*p_.model->Box_Limits())[1], 2.0f);
    // A cell that closes no volume is refused with the status text.
    gk::hooks::type_into(Dlg_Cell, 1039, "180");
    Press(Dlg_Cell, Button_OK);
    EXPECT_EQ(Text(Dlg_Main, 1006), "Invalid cell parameters");
    EXPECT_NEAR(p_.model->Cell()->angles[2], 120.0f, 1e-4f);
}

TEST_F(Window, CloseAndExitAskOnlyAfterChanges) {
    Start_On("every_card.prx");
    const int boxes = gk::box_count();
    EXPECT_FALSE(Command(Cmd_Exit)) << "no change: exit at once";
    EXPECT_EQ(gk::box_count(), boxes);
    // A change, then Close: the question; No writes nothing and empties the model.
    Command(Cmd_Hide_Atoms);
    const std::string before = Read(p_.Structure_File_Name);
    gk::hooks::answer_next_box(2);
    Command(Cmd_Close);
    EXPECT_EQ(gk::box_count(), boxes + 1);
    EXPECT_EQ(gk::last_box().text, "Do you want to save the changes ?");
    EXPECT_EQ(Read(p_.Structure_File_Name), before);
    EXPECT_TRUE(p_.model->Atoms().empty());
    EXPECT_FALSE(p_.Structure_File_Name.empty()) << "the name stays";
    // A change, then the window's close request: asked, and Yes saves.
    Command(Cmd_Reload);
    Command(Cmd_Hide_Bonds);
    gk::hooks::answer_next_box(1);
    gk::Message m;
    m.type = gk::Close_Request;
    m.win = 0;
    EXPECT_FALSE(Handle(p_, m));
    EXPECT_EQ(gk::box_count(), boxes + 2);
    EXPECT_NE(Read(p_.Structure_File_Name).find("NODISPLAY"), std::string::npos);
}

TEST_F(Window, SaveAsWritesAFileThatReadsBackToTheSameModel) {
    Start_On("every_card.prx");
    const std::string target = (folder_ / "saved.prx").string();
    gk::answer_next_chooser({true, {target}, 0});
    Command(Cmd_Save_As);
    EXPECT_EQ(p_.Structure_File_Name, target);
    // nothing edited: the file as read, byte for byte (the writer's text would drop the second comment,
    // cut Longlabel10 and fold its x), and it reads back to the model shown
    EXPECT_EQ(Read(target), Read(Data + "/every_card.prx"));
    {
        viewer::Recording_Scene scene;
        viewer::Viewer_Model back(scene);
        viewer::View_State view;
        viewer::Quaternion q;
        ASSERT_TRUE(viewer::Read_Viewer_File(back, view, target, {.orientation = &q}));
        EXPECT_EQ(viewer::Viewer_Text(back, view, q), viewer::Viewer_Text(*p_.model, p_.view, p_.view.View_Quaternion));
    }
    // A cancelled chooser and a cancelled colour dialog change nothing.
    gk::answer_next_chooser({false, {}, 0});
    Command(Cmd_Save_As);
    EXPECT_EQ(p_.Structure_File_Name, target);
    const viewer::Colour clear = p_.view.Clear_Colour;
    gk::answer_next_chooser({false, {}, 0});
    Command(Cmd_Background);
    EXPECT_EQ(p_.view.Clear_Colour, clear);
    EXPECT_FALSE(p_.Modified);
    gk::answer_next_chooser({true, {}, 0xFFFFFF});
    Command(Cmd_Background);
    EXPECT_FLOAT_EQ(p_.view.Clear_Colour[0], 0.99609375f) << "components / 256";
    EXPECT_TRUE(p_.Modified);
}

TEST_F(Window, FailuresAreShownAndChangeNothing) {
    Start_On("every_card.prx");
    const std::string missing = p_.Structure_File_Name;
    std::filesystem::remove(missing);
    gk::hooks::answer_next_box(1);
    Command(Cmd_Reload);
    EXPECT_EQ(Text(Dlg_Main, 1006), "Cannot read " + missing + ": no such file");
    EXPECT_EQ(gk::last_box().text, "Cannot read " + missing + ": no such file");
    EXPECT_EQ(p_.model->Atoms().size(), 4u);
    EXPECT_EQ(p_.model->Viewer_Space_Group()->Multiplicity, 24);
    const std::string bad = (folder_ / "no_folder" / "x.prx").string();
    gk::answer_next_chooser({true, {bad}, 0});
    gk::hooks::answer_next_box(1);
    Command(Cmd_Save_As);
    EXPECT_EQ(gk::last_box().text, " Error opening the file " + bad);
    // The manual is the build's copy of the shipped one.
    Command(Cmd_Manual);
    EXPECT_TRUE(gk::help_page().ends_with("share/doc/tessera/programs/prismel.md")) << gk::help_page();
}

// A .tsl is the job of the programs that share it: Save never writes the viewer's keywords over it but
// asks for a .prx name (cancel, or a .tsl named again, leave the file as it was). A file that could not
// be read is never the target of Save either.
TEST_F(Window, SaveOfAFileReadAsTslOrNotReadAsksForAPrxName) {
    const std::string tsl = (folder_ / "rutile_li.tsl").string();
    std::filesystem::copy_file(std::string(TESSERA_SOURCE_DIR) + "/examples/bondval/rutile_li.tsl", tsl);
    const std::string job = Read(tsl);
    p_.Splash = false;
    Start(p_, {tsl});
    ASSERT_EQ(p_.Structure_File_Name, tsl);
    gk::answer_next_chooser({false, {}, 0});
    Command(Cmd_Save);
    EXPECT_EQ(gk::last_chooser().start_name, "rutile_li.prx");
    EXPECT_EQ(Read(tsl), job);
    gk::answer_next_chooser({true, {tsl}, 0});
    gk::hooks::answer_next_box(1); // replace it? yes
    gk::hooks::answer_next_box(1);
    Command(Cmd_Save_As);
    EXPECT_EQ(gk::last_box().text, "Prismel saves .prx files only: " + tsl + " is not written");
    EXPECT_EQ(Read(tsl), job);
    const std::string prx = (folder_ / "rutile_li.prx").string();
    gk::answer_next_chooser({true, {(folder_ / "rutile_li").string()}, 0});
    Command(Cmd_Save);
    EXPECT_EQ(Read(tsl), job);
    EXPECT_NE(Read(prx).find("ATOM"), std::string::npos);
    EXPECT_EQ(p_.Structure_File_Name, prx);
    Command(Cmd_Save); // the .prx now is the target: no chooser
    // A failed read (a folder of that name) leaves no target behind.
    const std::string folder = (folder_ / "odd.prx").string();
    std::filesystem::create_directory(folder);
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(Open_File(p_, folder, false, true));
    gk::answer_next_chooser({false, {}, 0});
    Command(Cmd_Save);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// The title names the file of the model shown: a file that failed to open (missing then, present
// now; a folder) is not named, the model read before keeps its name, and Close leaves none.
TEST_F(Window, TheTitleNamesTheModelShown) {
    const std::string late = (folder_ / "late.prx").string();
    gk::hooks::answer_next_box(1);
    p_.Splash = false;
    Start(p_, {late});
    EXPECT_EQ(gk::window_title_of(0), "Prismel Ver-2.0");
    std::filesystem::copy_file(Data + "/genr.prx", late);
    Show_File_Name(p_); // as the timer of continuous reading does
    EXPECT_EQ(gk::window_title_of(0), "Prismel Ver-2.0");
    ASSERT_TRUE(Open_File(p_, late, false, true));
    EXPECT_EQ(gk::window_title_of(0), "late.prx - Prismel Ver-2.0");
    const std::string folder = (folder_ / "odd.prx").string();
    std::filesystem::create_directory(folder);
    gk::hooks::answer_next_box(1);
    EXPECT_FALSE(Open_File(p_, folder, false, true));
    Show_File_Name(p_);
    EXPECT_EQ(gk::window_title_of(0), "late.prx - Prismel Ver-2.0");
    Command(Cmd_Close);
    EXPECT_EQ(gk::window_title_of(0), "Prismel Ver-2.0");
}

TEST_F(Window, TheFileOpenInTheEditorIsNotSavedOver) {
    Start_On("genr.prx");
    Command(Cmd_Edit_File);
    ASSERT_TRUE(p_.Editor_Open);
    EXPECT_EQ(gk::window_title_of(p_.Child_Window), "Edition of file: " + p_.Structure_File_Name);
    const int child = p_.Child_Window;
    Command(Cmd_Edit_File); // a second Edit does nothing
    EXPECT_EQ(p_.Child_Window, child);
    const std::string before = Read(p_.Structure_File_Name);
    gk::hooks::answer_next_box(1);
    Command(Cmd_Save);
    EXPECT_EQ(gk::last_box().text, " The file is being edited! Please close the file before saving!");
    EXPECT_EQ(Read(p_.Structure_File_Name), before);
    gk::Message m;
    m.type = gk::Close_Request;
    m.win = child;
    Handle(p_, m);
    EXPECT_FALSE(p_.Editor_Open);
    p_.model->Set_Box(0, 2, 0, 2, 0, 2); // an edit, so that the save shows
    Command(Cmd_Save);
    EXPECT_NE(Read(p_.Structure_File_Name), before);
}

TEST_F(Window, MomentListingInAPrivateTemporaryFile) {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    Start_On("every_card.prx");
    Command(Cmd_List_Moments);
    ASSERT_GE(p_.Listing_Window, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "temp.dat"));
    const std::string listing = p_.Listing_File;
    EXPECT_TRUE(std::filesystem::exists(listing));
    EXPECT_NE(gk::editor_text(p_.Listing_Window).find("Atom : Fe1"), std::string::npos);
    EXPECT_EQ(gk::window_title_of(p_.Listing_Window), "Prismel Magnetic list");
    gk::Message m;
    m.type = gk::Close_Request;
    m.win = p_.Listing_Window;
    Handle(p_, m);
    EXPECT_FALSE(std::filesystem::exists(listing)) << "removed with its window";
    std::filesystem::current_path(cwd);
}

TEST_F(Window, ContinuousReadingFollowsTheFileOnlyWhenItChanges) {
    Start_On("genr.prx");
    gk::hooks::set_value(Dlg_Main, 1208, 1);
    Changed(Dlg_Main, 1208);
    EXPECT_TRUE(p_.Read_Continuous);
    EXPECT_EQ(Text(Dlg_Main, 1006), "READ CONTINUOUS");
    gk::Message tick;
    tick.type = gk::Timer_Expired;
    tick.value1 = 1;
    // Unchanged: the model is not read again (an edit stays).
    p_.model->Free_Atoms();
    Handle(p_, tick);
    EXPECT_TRUE(p_.model->Atoms().empty());
    {
        std::ofstream out(p_.Structure_File_Name, std::ios::app);
        out << "ATOM Cu2 Cu 0.4 0.4 0.4\n";
    }
    Handle(p_, tick);
    EXPECT_EQ(p_.model->Atoms().size(), 2u);
    EXPECT_EQ(Text(Dlg_Main, 1006), "READ CONTINUOUS");
    gk::hooks::set_value(Dlg_Main, 1208, 0);
    Changed(Dlg_Main, 1208);
    EXPECT_EQ(Text(Dlg_Main, 1006), p_.Structure_File_Name);
}

TEST_F(Window, NoArgumentOpensAnEmptyScene) {
    Start_On("");
    EXPECT_EQ(Text(Dlg_Main, 1006), "");
    EXPECT_TRUE(p_.model->Atoms().empty());
    for(int c : {Cmd_New, Cmd_New_File, Cmd_Polyhedra, Cmd_Magnetic_Atoms, Cmd_Reload, Cmd_Edit_File, Cmd_Close})
        EXPECT_TRUE(Command(c));
    EXPECT_FALSE(p_.Editor_Open);
}

} // namespace
