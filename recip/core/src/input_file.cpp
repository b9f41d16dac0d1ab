// The input-file reader: structure, keywords, detector block, data files and planes file, in that order;
// each failure stops the read with its message.
#include "orbika/input_file.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_read.hpp"
#include "math/keyword_match.hpp"
#include "math/text_basics.hpp"
#include "orbika/calc_intensities.hpp"
#include "orbika/data_files.hpp"
#include "orbika/ed_planes_file.hpp"
#include "structfiles/read_structure_file.hpp"
#include "structfiles/structfile_error.hpp"

namespace Orbika {

namespace {

std::string trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// The first line from start to last whose first word names the keyword (its letters in any case, the word
// may go on: "Wavelength" for WAVE), by the one keyword matcher; start becomes that line and rest the text
// after the word (blank, start unchanged, when none does). Comment lines ("!") are passed over.
void find_keyword(const std::vector<std::string>& lines, int& start, int last, std::string_view key, std::string& rest) {
    const TSML_Text_Tools::Keyword_Entry entry[] = {{key, key.size(), true}};
    rest.clear();
    last = std::min(last, static_cast<int>(lines.size()));
    for (int i = std::max(start, 1); i <= last; ++i) {
        const std::string l = trim(lines[static_cast<std::size_t>(i - 1)]);
        if (l.empty() || l[0] == '!') continue;
        const std::size_t end = std::min(l.find_first_of(" \t"), l.size());
        if (TSML_Text_Tools::Match_Keyword(std::string_view(l).substr(0, end), entry) < 0) continue;
        rest = trim(std::string_view(l).substr(end));
        start = i;
        return;
    }
}

// The text after the keyword's word on the first line that begins with the keyword; blank when absent.
std::string key_text(const std::vector<std::string>& lines, std::string_view key) {
    int start = 1;
    std::string rest;
    find_keyword(lines, start, static_cast<int>(lines.size()), key, rest);
    return rest;
}

// The numbers after the keyword; line receives the line found (0 when absent or without a value).
Line_Numbers key_numbers(const std::vector<std::string>& lines, std::string_view key, int* line = nullptr) {
    int start = 1;
    std::string rest;
    find_keyword(lines, start, static_cast<int>(lines.size()), key, rest);
    if (line) *line = trim(rest).empty() ? 0 : start;
    if (trim(rest).empty()) return {};
    return Checked_Numbers(rest);
}

// The block after psd_data: the instrument's name, its pixel counts and pixel sizes. A count or size line
// whose two numbers do not read is refused with the file and the line, where the defaults took its place.
Orbika_Status detector_block(const std::vector<std::string>& lines, const std::string& path, Orbika_Input& in) {
    auto copy_of = [](const std::string& l) { return TSML_Text_Tools::Lower_Case(trim(l)); };
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string c = copy_of(lines[i]);
        if (c.empty() || c[0] == '!' || c[0] == '#') continue;
        if (c == "psd_data") break;
    }
    if (i == lines.size()) return {};
    auto& d = in.detector;
    in.has_detector_block = true;
    d.Name = "RL2";
    d.Det_Offset_X = d.Det_Offset_Z = d.Det_Offset_Y = 0.0f;
    d.Det_Distance = 764.0f;
    d.Pixel_Pitch_H = 2.5f;
    d.Pixel_Pitch_V = 1.5625f;
    d.Pixels_H = 640;
    d.Pixels_V = 256;
    d.Det_Kind = 3;
    for (++i; i < lines.size(); ++i) {
        const std::string c = copy_of(lines[i]);
        if (c.empty() || c[0] == '!' || c[0] == '#') continue;
        const std::string_view after = c.size() > 12 ? std::string_view(c).substr(12) : std::string_view();
        const int at = static_cast<int>(i) + 1;
        const bool counts = c.rfind("nh_nv_pixels", 0) == 0, sizes = c.rfind("pixel_mm_hv ", 0) == 0;
        if (c.rfind("name_inst", 0) == 0) {
            const std::string& raw = lines[i];
            d.Name = trim(raw.size() > 9 ? std::string_view(raw).substr(9) : std::string_view()).substr(0, 12);
        } else if (counts || sizes) {
            std::string values(after); // the two numbers may stand between commas
            std::replace(values.begin(), values.end(), ',', ' ');
            const Line_Numbers v = Checked_Numbers(values);
            if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, at);
            if (v.n != 2 || (counts && (v.r[0] != float(v.i[0]) || v.r[1] != float(v.i[1]))))
                return Failure(counts ? "nh_nv_pixels needs two whole numbers, the pixels across and up"
                                      : "pixel_mm_hv needs two numbers, the pixel's width and height in mm",
                               path, at);
            if (counts) {
                d.Pixels_H = v.i[0];
                d.Pixels_V = v.i[1];
            } else {
                d.Pixel_Pitch_H = v.r[0];
                d.Pixel_Pitch_V = v.r[1];
            }
        }
    }
    return {};
}

} // namespace

Orbika_Status Read_Input_File(const std::string& path, Orbika_Input& in, std::ostream& out, const File_Access& files) {
    namespace SF = TSML_Structure_Files;
    in = Orbika_Input{};
    in.input_file = path;
    in.input_dir = Folder_Of(path);
    const std::string dashes(49, '-');
    out << '\n' << dashes << '\n' << "-----  Output screen of the program Orbika  -----\n" << dashes << "\n\n";
    if (trim(path).empty()) return Failure("");

    File_Read fr = files.read(path);
    if (fr.state == File_Read::State::Missing) return Failure("The file " + path + " does not exist", path);
    if (fr.state == File_Read::State::Unreadable) return Failure(fr.why, path); // the library names the file and why
    if (fr.lines.empty()) return Failure("The file " + path + " contains nothing", path);
    const std::vector<std::string>& lines = fr.lines;
    const int last = static_cast<int>(lines.size());

    // Structure. A missing CELL is allowed only for a file that leads to the 3D view; a missing group
    // leaves the empty group and drops the atoms.
    SF::File_Lines_Type fl;
    fl.Lines = lines;
    fl.Line_Count = last;
    SF::Read_Structure_File(path, in.cells[0], in.spg, in.atoms, "TSL", std::nullopt, nullptr, &fl);
    in.has_cell = true;
    if (SF::Err_Structfile.Err_Flag) {
        const std::string msg = SF::Err_Structfile.message();
        const int line = SF::Err_Structfile_Place.Line;
        // No line begins with CELL: a title or comment that merely holds the word is no cell line.
        bool cell_line = false;
        for (const auto& l : lines) {
            const std::string t = TSML_Text_Tools::Lower_Case(trim(l));
            if (t.rfind("cell", 0) == 0 && (t.size() == 4 || t[4] == ' ' || t[4] == '\t')) cell_line = true;
        }
        if (msg.rfind(" Bad Cell Parameters", 0) == 0 && (line == 0 || !cell_line)) {
            const bool eld = !key_text(lines, "ELDFIL").empty();
            const bool ang = key_numbers(lines, "DIFGEOM").n > 0 && !key_text(lines, "ANGFIL").empty();
            if (!eld && !ang) return Failure("The input file gives no cell (CELL keyword)", path);
            in.has_cell = false;
            in.cells[0] = Cell_Type{};
            in.spg = TSML_Symmetry::SpaceGroup_Type{};
            in.atoms = TSML_Atoms::Atom_List_Type{};
        } else if (msg == " Problems reading the Space Group symbol/number") {
            in.spg = TSML_Symmetry::SpaceGroup_Type{};
            bool has_atoms = false;
            for (const auto& l : lines) {
                const std::string t = TSML_Text_Tools::Lower_Case(trim(l));
                if (t.rfind("atom", 0) == 0) has_atoms = true;
            }
            if (has_atoms) out << " => No space group in " << path << ": its atoms are ignored\n";
            in.atoms = TSML_Atoms::Atom_List_Type{};
        } else {
            // a first CELL line with too few or too many numbers says so, as the further ones do
            int cell_at = 0;
            const Line_Numbers v = key_numbers(lines, "CELL", &cell_at);
            if (msg.rfind(" Bad Cell Parameters", 0) == 0 && cell_at > 0 && v.n > 0 && v.n != 6)
                return Failure("The number of items for defining the Cell Parameters is wrong", path, cell_at);
            return Failure(trim(msg), path, line);
        }
        SF::Reset_Structfile_Error();
    }

    in.title = key_text(lines, "TITLE").substr(0, 80);

    // Further cells: a CELL line counts once, wherever its numbers end.
    {
        int start = 1;
        while (true) {
            std::string rest;
            find_keyword(lines, start, last, "CELL", rest);
            const Line_Numbers v = Checked_Numbers(rest);
            if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, start);
            if (v.n <= 0) break;
            if (v.n != 6) return Failure("The number of items for defining the Cell Parameters is wrong", path, start);
            ++in.n_cells;
            if (in.n_cells >= 2) {
                TSML_Crystal_Metrics::Set_Cell({v.r[0], v.r[1], v.r[2]}, {v.r[3], v.r[4], v.r[5]},
                                               in.cells[static_cast<std::size_t>(in.n_cells - 1)]);
                if (TSML_Crystal_Metrics::Err_Cell.Err_Flag)
                    return Failure(trim(TSML_Crystal_Metrics::Err_Cell.message()), path, start);
            }
            if (start >= last || in.n_cells == 3) break;
            ++start;
        }
    }

    if (trim(in.spg.Laue_Class.str()).empty()) in.laue_class = key_text(lines, "LAUE").substr(0, 5);
    in.radiation = TSML_Text_Tools::Lower_Case(key_text(lines, "RADIATION").substr(0, 10));

    int line = 0;
    in.d_min = 1.0f;
    in.d_max = 50.0f;
    Line_Numbers v = key_numbers(lines, "D_MIN", &line);
    if (v.n <= 0 && v.bad.empty()) v = key_numbers(lines, "DMIN", &line);
    if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, line);
    if (v.n > 0) {
        in.d_min = v.r[0];
        if (!(in.d_min > 0.0f) || !std::isfinite(in.d_min))
            return Failure("The resolution limit D_MIN must be positive", path, line);
    }
    for (auto& l : in.xyz_limits) l = {-1.0f / in.d_min, 1.0f / in.d_min};

    in.wavelength = 1.54056f;
    v = key_numbers(lines, "WAVE", &line);
    if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, line);
    if (v.n > 0) {
        if (v.n != 1) return Failure("Error reading the Wavelength", path, line);
        in.wavelength = v.r[0];
    } else {
        v = key_numbers(lines, "LAMBDA", &line);
        if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, line);
        if (v.n > 0) in.wavelength = v.r[0];
    }

    if (Orbika_Status s = detector_block(lines, path, in); !s.ok) return s;

    std::string name = key_text(lines, "HKLFIL");
    if (!name.empty()) {
        in.hkl_file = name;
        std::vector<std::string> data;
        if (Orbika_Status s = Open_Data_File(files, in.input_dir, name, data); !s.ok) return s;
        if (Orbika_Status s = Read_Hkl_Lines(data, name, in.cells[0], in.refl_obs, in.hkl_last_count); !s.ok) return s;
        in.hkl_lines = in.refl_obs.Count; // the reflections read, blank lines left out
    }
    if (Orbika_Status s = Calc_Intensities(in); !s.ok) return s;

    name = key_text(lines, "REFFIL");
    if (!name.empty()) {
        in.ref_file = name;
        std::vector<std::string> data;
        if (Orbika_Status s = Open_Data_File(files, in.input_dir, name, data); !s.ok) return s;
        Orbika_Status s = Read_Ref_Lines(data, name, in.refl_intensities, in.n_ref_records);
        in.n_obs_refl = in.n_ref_records;
        if (!s.ok) return s;
    }

    v = key_numbers(lines, "DETSAMP", &line);
    if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, line);
    if (v.n > 0) {
        if (v.n != 1) return Failure("Error reading the Distance between Detector and Sample", path, line);
        in.det_distance = v.r[0];
    }
    v = key_numbers(lines, "DIFGEOM", &line);
    if (!v.bad.empty()) return Failure(Bad_Word_Text(v), path, line);
    if (v.n > 0) {
        if (v.n != 1) return Failure("Error reading the Diffractometer Geometry", path, line);
        in.diff_geometry = v.i[0];
    }

    name = key_text(lines, "ELDFIL");
    if (!name.empty()) {
        in.eld_file = name;
        File_Read er = files.read(Resolve_Path(in.input_dir, name));
        if (er.state == File_Read::State::Missing)
            return Failure("Electron diffraction file not found. Please check it!", name);
        if (er.state == File_Read::State::Unreadable)
            return Failure(er.why, name);
        if (Orbika_Status s = Read_Input_ED(er.lines, name, in.ed, out); !s.ok) return s;
        Write_ED_Listing(in.ed, out);
        in.have_ed_planes = true;
        in.diff_geometry = 5;
    }

    name = key_text(lines, "ANGFIL");
    if (!name.empty()) {
        in.hkl_file = name;
        in.ang_file = name;
        std::vector<std::string> data;
        if (Orbika_Status s = Open_Data_File(files, in.input_dir, name, data); !s.ok) return s;
        Orbika_Status s = Read_Angle_Lines(data, name, in.diff_geometry, in.wavelength, in.det_distance,
                                           in.angle_data, in.n_angle_records);
        in.n_obs_refl = in.n_angle_records;
        if (!s.ok) return s;
        in.have_angle_data = true;
    }

    if (in.has_detector_block) TSML_Diffractometer::Detector_Geometry = in.detector;
    return {};
}

} // namespace Orbika
