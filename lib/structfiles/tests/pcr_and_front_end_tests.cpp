// Front end (modes, lines held by the caller, missing files, a control file sent to the engine's reader).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/symmetry_error.hpp"
#include "test_support.hpp"

using namespace sf_test;

TEST(StructureFiles, ModesDispatchAndCallerLines) {
    const std::string cif = "data_a\n_cell_length_a 7\n_cell_length_b 7\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                            "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n";
    for (const char* mode : {"CIF", "Cif", "cif_file"}) {
        Read_Result r = read_text(cif, mode);
        EXPECT_FALSE(r.error) << mode << r.message;
        EXPECT_FLOAT_EQ(r.cell.Lengths[0], 7.0f);
    }
    for (const char* mode : {"tsl", "TSL", "xyz", "", "ci"}) {
        Read_Result r = read_text(cif, mode);
        EXPECT_TRUE(r.error) << mode; // read as TSL: no CELL keyword line
    }
    // Lines given by the caller: the file name does not matter; an empty record is filled from the file.
    std::string path = Test_Support::Scratch_File("sf_front.cif");
    {
        std::ofstream out(path);
        out << "#" << std::string(199, 'x') << "\n" << cif;
    }
    File_Lines_Type fl;
    Cell_Type cell;
    SpaceGroup_Type g;
    Atom_List_Type atoms;
    Read_Structure_File(path, cell, g, atoms, "cif", 1, nullptr, &fl);
    EXPECT_FALSE(Err_Structfile.Err_Flag);
    ASSERT_EQ(fl.Line_Count, 15);
    EXPECT_EQ(fl.Lines[0].size(), 200u); // whole lines
    Read_Structure_File("no/such/file", cell, g, atoms, "cif", 1, nullptr, &fl);
    EXPECT_FALSE(Err_Structfile.Err_Flag);
    EXPECT_EQ(atoms.N_Atoms, 1);
    std::remove(path.c_str());
}

TEST(StructureFiles, MissingAndEmptyFiles) {
    Cell_Type cell;
    SpaceGroup_Type g;
    Atom_List_Type atoms;
    Read_Structure_File("no/such/file.cif  ", cell, g, atoms, "cif");
    EXPECT_TRUE(Err_Structfile.Err_Flag);
    EXPECT_EQ(Err_Structfile.message(), "The file no/such/file.cif does not exist");
    EXPECT_EQ(Err_Structfile_Place.File, "no/such/file.cif");
    EXPECT_EQ(atoms.N_Atoms, 0);
    EXPECT_EQ(g.Multiplicity, 0);
    File_Lines_Type fl;
    Read_File_Lines(std::string(TESSERA_TEST_DATA) + "/thpp.cif", fl);
    EXPECT_TRUE(Err_Structfile.Err_Flag); // a success leaves an earlier failure standing
    EXPECT_EQ(fl.Line_Count, 113);
}

// CR-only and CR LF line ends, a leading byte-order mark and tabs for blanks give the lines of the plain
// file (every structure format is free format).
TEST(StructureFiles, LineEndsAndByteOrderMarkReadAlike) {
    File_Lines_Type plain;
    Read_File_Lines(std::string(TESSERA_TEST_DATA) + "/thpp.cif", plain);
    ASSERT_EQ(plain.Line_Count, 113);
    std::string text;
    for (const auto& l : plain.Lines) text += l + "\n";
    const std::string path = Test_Support::Scratch_File("tessera_line_ends.cif");
    auto cr = text, tabs = text, crlf = std::string();
    for (char& c : cr)
        if (c == '\n') c = '\r';
    for (char& c : tabs)
        if (c == ' ') c = '\t';
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& form : {cr, tabs, "\xEF\xBB\xBF" + crlf}) {
        std::ofstream(path, std::ios::binary) << form;
        File_Lines_Type fl;
        Read_File_Lines(path, fl);
        EXPECT_EQ(fl.Lines, plain.Lines);
        // The CIF reader's views of the whole text: the same lines.
        std::array<char, 4096> buffer; // smaller than the file: its text goes to whole
        std::string whole;
        std::vector<std::string_view> views;
        EXPECT_TRUE(Load_Line_Views(path, buffer, whole, views));
        EXPECT_TRUE(std::equal(views.begin(), views.end(), plain.Lines.begin(), plain.Lines.end()));
    }
    std::remove(path.c_str());
}

// Files longer than a block of the reader: a CR LF pair, a line and a byte-order mark meet the block
// ends at every offset, and each form reads as the plain split of its text (CR LF and CR-only ends made
// LF, tabs blanks, a last line without its newline kept).
TEST(StructureFiles, LinesAcrossTheReadersBlocks) {
    auto expected_lines = [](std::string t) {
        if (t.rfind("\xEF\xBB\xBF", 0) == 0) t.erase(0, 3);
        std::string n;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (t[k] == '\r') {
                if (k + 1 < t.size() && t[k + 1] == '\n') ++k;
                n += '\n';
            } else {
                n += t[k] == '\t' ? ' ' : t[k];
            }
        }
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < n.size();) {
            const std::size_t e = std::min(n.find('\n', at), n.size());
            lines.push_back(n.substr(at, e - at));
            at = e + 1;
        }
        return lines;
    };
    const std::string path = Test_Support::Scratch_File("tessera_line_blocks.cif");
    struct Form {
        const char* end; // the line end
        const char* head;
        bool final_end;
    };
    const Form forms[] = {{"\r\n", "", true}, {"\r", "", false}, {"\n", "\xEF\xBB\xBF", false},
                          {"\r\n", "\xEF\xBB\xBF", true}, {"\n\n", "", true}};
    for (const Form& f : forms)
        for (int pad = 0; pad < 10; ++pad) {
            std::string text = f.head + std::string(std::size_t(pad), 'p');
            for (int k = 0; text.size() < 70000; ++k) text += "a\tb" + std::to_string(k % 1000) + f.end;
            text += std::string(40000, 'x'); // a line longer than a block
            if (f.final_end) text += f.end;
            std::ofstream(path, std::ios::binary) << text;
            File_Lines_Type fl;
            Read_File_Lines(path, fl);
            const std::vector<std::string> want = expected_lines(text);
            ASSERT_EQ(fl.Line_Count, int(want.size())) << f.end << " " << pad;
            EXPECT_TRUE(fl.Lines == want) << f.end << " " << pad;
            std::array<char, 4096> buffer;
            std::string whole;
            std::vector<std::string_view> views;
            EXPECT_TRUE(Load_Line_Views(path, buffer, whole, views));
            EXPECT_TRUE(std::equal(views.begin(), views.end(), want.begin(), want.end())) << f.end << " " << pad;
        }
    // A file of line ends only, and an empty one (no line: the reader's failure).
    for (const std::string& text : {std::string("\n"), std::string("\r\n\r"), std::string()}) {
        std::ofstream(path, std::ios::binary) << text;
        File_Lines_Type fl;
        Reset_Structfile_Error();
        Read_File_Lines(path, fl);
        EXPECT_TRUE(fl.Lines == expected_lines(text));
        EXPECT_EQ(Err_Structfile.Err_Flag, text.empty());
        std::array<char, 4096> buffer; // these fit: read into the buffer
        std::string whole;
        std::vector<std::string_view> views;
        EXPECT_EQ(Load_Line_Views(path, buffer, whole, views), !text.empty());
        EXPECT_TRUE(std::equal(views.begin(), views.end(), fl.Lines.begin(), fl.Lines.end()));
    }
    std::remove(path.c_str());
}

// A control file's phase is the engine's to read (refine::Read_Structure_File): this front end refuses the
// mode rather than read the file by landmarks of its own.
TEST(StructureFiles, ControlFileModeRefused) {
    for (const char* mode : {"pcr", "PCR", "Pcr_file"}) {
        Read_Result r = read_text("COMM x\n", mode);
        EXPECT_TRUE(r.error) << mode;
        EXPECT_EQ(r.message, Control_File_Refusal) << mode;
        EXPECT_EQ(r.atoms.N_Atoms, 0) << mode;
    }
}

// One group text, every reader: the TSL "Spgr" line and a CIF's H-M item (quoted, as CIFs write it) build the group the library builds from the text itself, a number with its
// setting included, and refuse what it refuses. Multiplicities are cctbx's (sgtbx order_z of "227:2",
// "148:R", "141:2", "167:R", "68:1").
TEST(StructureFiles, EveryReaderBuildsTheSameGroupForTheSameText) {
    const struct {
        const char* text;
        int number, order; // 0: refused
    } cases[] = {{"227 :2", 227, 192}, {"227:1", 227, 192},  {"148 :R", 148, 6},      {"148 : h", 148, 18},
                 {"141 :2", 141, 32},  {"167:R", 167, 12},   {"68 :1", 68, 16},       {"F d -3 m:2", 227, 192},
                 {"R -3 c :R", 167, 12}, {"-F 4vw 2vw 3", 227, 192}, {"3 :2", 0, 0}, {"221:2", 0, 0},
                 {"148:X", 0, 0},      {"62:1", 0, 0},       {"P 1 2 1:2", 0, 0},     {"1.5", 0, 0},
                 {"P 1 21/c 1 :H", 0, 0}, {"P n m a:R", 0, 0}};
    auto tsl = [](const std::string& g) {
        return "Title t\nSpgr " + g + "\nCell 8 8 8 90 90 90\nAtom C1 C 0.1 0.2 0.3 0.5 1.0\n";
    };
    auto cif = [](const std::string& g) {
        return "data_t\n_cell_length_a 8\n_cell_length_b 8\n_cell_length_c 8\n_cell_angle_alpha 90\n"
               "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M '" + g +
               "'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n";
    };
    for (const auto& c : cases) {
        SpaceGroup_Type direct;
        TSML_Symmetry::Reset_Symmetry_Error();
        TSML_Symmetry::Set_SpaceGroup(c.text, direct);
        const bool built = !TSML_Symmetry::Err_Symmetry.Err_Flag && direct.Multiplicity > 0;
        TSML_Symmetry::Reset_Symmetry_Error();
        ASSERT_EQ(built, c.number != 0) << c.text;
        if (built) {
            EXPECT_EQ(direct.Number, c.number) << c.text;
            EXPECT_EQ(direct.Multiplicity, c.order) << c.text;
        }
        const std::pair<const char*, std::string> readers[] = {
            {"tsl", tsl(c.text)}, {"cif", cif(c.text)}};
        for (const auto& [mode, text] : readers) {
            const Read_Result r = read_text(text, mode);
            if (!built) {
                EXPECT_TRUE(r.error) << mode << " took " << c.text << " as " << r.group.HM_Symbol.trimmed();
                continue;
            }
            ASSERT_FALSE(r.error) << mode << " " << c.text << ": " << r.message;
            EXPECT_EQ(r.group.Number, direct.Number) << mode << " " << c.text;
            EXPECT_EQ(r.group.Multiplicity, direct.Multiplicity) << mode << " " << c.text;
            EXPECT_TRUE(same_op_set(full_ops(r.group), full_ops(direct))) << mode << " " << c.text;
        }
    }
}
