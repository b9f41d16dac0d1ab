// File names and output flags of the control file: the data file of each pattern (multi-pattern form),
// the resolution files, the output flags of the run and of each pattern, the .spr file names.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "math/file_names.hpp"
#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "refine/controlfile/blocks.hpp"
#include "control_file_internal.hpp"

namespace refine {

namespace {

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A name line of at most 512 characters; a longer one is refused, never cut.
bool check_name_width(Pcr_Reader& r, const std::string& text) {
    const int len = Tessera::len_trim(text);
    if (len <= 512) return true;
    return r.fail({" File name too long (" + std::to_string(len) + " characters), maximum 512",
                   Pcr_Reader::at_line(r.src.line_count())});
}

// The next line that does not begin with "!" after its leading blanks, left-adjusted; false at the end.
bool name_line(Pcr_Reader& r, std::string& out) {
    std::string l;
    for (;;) {
        if (!r.text_line(l)) return false;
        std::replace(l.begin(), l.end(), '\t', ' '); // a tab beside a name is a blank
        out = Tessera::trim(Tessera::adjustl(l));
        if (!out.empty() && out[0] == '!') continue;
        return true;
    }
}

std::string pattern_no(int n) { return Tessera::fmt_I(n, 3); }

} // namespace

Split_Name Split_File_Name(std::string_view text) {
    Split_Name s;
    std::string t = Tessera::trim(text);
    std::string ext = TSML_Text_Tools::Extension_Of_Path(t);
    if (ext.empty()) {
        s.name = t;
        return s;
    }
    s.has_point = true;
    s.name = t.substr(0, t.size() - ext.size());
    s.ext = ext.substr(0, std::min<std::size_t>(ext.size(), 6));
    return s;
}

bool Read_File_Names(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& R = st.Run;
    auto& P = st.Pat;
    // The data file of the command line (or of the window's dialog) outside a series.
    const bool given = st.Rec.Data_File_Named != 0 && !R.Seq_Mode_Flag && st.Dims.Profile != Build_Profile::Editor;
    const Split_Name command = {P.Dat_File(1).trimmed(), P.Dat_Ext(1).trimmed(), !P.Dat_Ext(1).blank()};
    const std::string command_name = command.name + command.ext;
    if (given && st.Ctl.Num_Patterns > 1)
        return r.fail({" The data file " + command_name + " of the command line cannot be used: this control file" +
                           " names the data files of its " + std::to_string(st.Ctl.Num_Patterns) + " patterns itself",
                       Pcr_Reader::at_line(r.src.line_count())});
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        std::string l;
        if (!name_line(r, l))
            return r.fail({" Error reading the name of data file of pattern " + pattern_no(n),
                           Pcr_Reader::at_line(r.src.line_count())});
        if (!check_name_width(r, l)) return false;
        bool guessed = false; // a name without extension: .dat, else .int
        // The editor keeps a name without extension as it is when neither file is there: written back
        // with a guessed ".int", the job would look for that file only.
        const bool editor = st.Dims.Profile == Build_Profile::Editor;
        if (!R.Seq_Mode_Flag || R.Multi_Pattern_Flag) {
            auto place = [&](const Split_Name& s) {
                P.Dat_File(n) = s.name;
                P.Dat_Ext(n) = s.has_point                     ? s.ext
                               : file_exists(s.name + ".dat") ? ".dat"
                               : file_exists(s.name + ".int") || !editor ? ".int"
                                                                          : "";
                guessed = !s.has_point;
                return P.Dat_File(n).trimmed() + P.Dat_Ext(n).trimmed();
            };
            const std::string own = place(Split_File_Name(l));
            if (given) {
                if (const std::string used = place(command); used != own)
                    Write_Message_Line(st.Msg, " => The data file of the command line, " + used +
                                                   ", is read in place of " + l + " named in the control file");
                st.Rec.Control_File_Data_Line = l;
            }
        } else {
            P.Dat_File(n) = P.Dat_File(1);
            P.Dat_Ext(n) = P.Dat_Ext(1);
        }
        const std::string full = P.Dat_File(n).trimmed() + P.Dat_Ext(n).trimmed();
        // The control-file editor edits the names; only a run needs the files, and a simulation of
        // integrated intensities (Cry 4) writes its file instead of reading it.
        const bool simulated = st.Ctl.ICRYG == 4 && P.Dat_Ext(n).trimmed() == ".int";
        if (!file_exists(full) && st.Dims.Profile != Build_Profile::Editor && !simulated) {
            const std::string shown = guessed ? P.Dat_File(n).trimmed() + " (neither " + P.Dat_File(n).trimmed() +
                                                    ".dat nor " + full + ")"
                                              : full;
            // Names in a control file are read from the folder the run starts in: said when the control
            // file is in another one.
            const std::string missing = " The data file: " + shown + " does not exist! -> Pattern#" + pattern_no(n);
            const std::filesystem::path pcr{r.src.name()};
            if (std::error_code ec; pcr.has_parent_path() && !std::filesystem::path(full).is_absolute() &&
                                    !std::filesystem::equivalent(pcr.parent_path(), ".", ec))
                return r.fail({missing, " It was looked for in " + std::filesystem::current_path(ec).string() +
                                            ", where crvk runs; the job is in " + pcr.parent_path().string() +
                                            ": run crvk there"});
            return r.fail({missing});
        }
    }
    if (R.Seq_Mode_Flag && R.Multi_Pattern_Flag && st.Dims.Profile != Build_Profile::Editor) {
        // The patterns of one run are one measurement: their numbers agree, and a run never refines
        // again the files of the run before it (the series has run out of files).
        if (const std::string listed = Series_Number_Mismatch(st); !listed.empty())
            return r.fail({" The data files of one run of the series carry different numbers: " + listed});
        std::string files;
        for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
            files += (n > 1 ? ", " : "") + P.Dat_File(n).trimmed() + P.Dat_Ext(n).trimmed();
        if (R.Parval_Count > 0 && files == R.Series_Data_Files)
            return r.fail({" No further data files in the series after " + files});
        R.Series_Data_Files = files;
    }
    return true;
}

bool Read_Resolution_Names(Pcr_Reader& r) {
    Engine_State& st = r.st;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        if (st.Pat.Res(n) == 0) continue;
        std::string l;
        if (!name_line(r, l))
            return r.fail({" Error reading the name of resolution file of pattern " + pattern_no(n)});
        if (!check_name_width(r, l)) return false;
        st.Pat.Irf_File(n) = l;
        if (!file_exists(l)) return r.fail({" The IRF file: " + l + " does not exist! -> Pattern#" + pattern_no(n)});
    }
    return true;
}

namespace {

bool read_spr_name(Pcr_Reader& r, int n) {
    Engine_State& st = r.st;
    if (st.Pat.Ipr(n) == -2) {
        std::string l;
        if (!name_line(r, l)) return r.fail({" Error reading the name of *.spr file of pattern " + pattern_no(n)});
        if (!check_name_width(r, l)) return false;
        st.Pat.Spr_File(n) = l;
    } else if (st.Pat.Ipr(n) == -1) {
        st.Pat.Spr_File(n) = Tessera::adjustl(Job_Code(st.Pat).str());
    }
    return true;
}

bool check_restraint_count(Pcr_Reader& r) {
    const int nlin = r.st.Ctl.NLIN;
    if (nlin > r.st.Dims.N_LINC)
        return r.fail({" Too many linear restraints (" + std::to_string(nlin) + "), maximum " +
                           std::to_string(r.st.Dims.N_LINC),
                       Pcr_Reader::at_line(r.src.line_count())});
    return true;
}

} // namespace

bool Read_Output_Flags(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& C = st.Ctl;
    auto& P = st.Pat;
    if (C.Num_Patterns == 1 && C.SINGLE_FORM) {
        int v[17] = {};
        if (!r.read("iiiiiiiiiiiiiiiii", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10],
                                          &v[11], &v[12], &v[13], &v[14], &v[15], &v[16]}))
            return false;
        P.Ipr(1) = v[0], P.Ppl(1) = v[1], P.Ioc(1) = v[2], C.MAT = v[3], C.NXT = v[4], P.Ls1(1) = v[5];
        P.Ls2(1) = v[6], P.Ls3(1) = v[7], C.NLIN = v[8], P.Prf(1) = v[9], P.Ins(1) = v[10], C.JCIL = v[11];
        C.JSY = v[12], P.Hkl(1) = v[13], P.Fou(1) = v[14], C.ISHOR = v[15], P.Ana(1) = v[16];
        if (!check_restraint_count(r)) return false;
        if (P.Res(1) != 0 && P.Ioc(1) == 0) P.Ioc(1) = 1;
        return read_spr_name(r, 1);
    }
    if (!r.read("iiiiii", {&C.MAT, &C.NXT, &C.NLIN, &C.JCIL, &C.JSY, &C.ISHOR})) return false;
    if (!check_restraint_count(r)) return false;
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        if (!r.read("iiiiiiiiiii", {&P.Ipr(n), &P.Ppl(n), &P.Ioc(n), &P.Ls1(n), &P.Ls2(n), &P.Ls3(n), &P.Prf(n),
                                    &P.Ins(n), &P.Hkl(n), &P.Fou(n), &P.Ana(n)}))
            return false;
        if (P.Res(n) != 0 && P.Ioc(n) == 0) P.Ioc(n) = 1;
        if (!read_spr_name(r, n)) return false;
    }
    return true;
}

namespace {

// A data-file name of a numbered series: the text up to its last "_" and the digits after it.
struct Series_Number {
    std::string prefix;
    long long number = -1; // -1: the name carries no number
    std::size_t width = 0;
};

Series_Number split_series_number(std::string_view name) {
    const std::string nm(name);
    const auto us = nm.rfind('_');
    const auto sep = nm.find_last_of("/\\");
    if (us == std::string::npos || (sep != std::string::npos && us < sep)) return {nm};
    const std::string digits = nm.substr(us + 1);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {nm};
    return {nm.substr(0, us + 1), std::atoll(digits.c_str()), digits.size()};
}

std::string series_name(const Series_Number& s, long long number) {
    const std::string num = std::to_string(number);
    return s.prefix + std::string(s.width > num.size() ? s.width - num.size() : 0, '0') + num;
}

// The smallest number above the name's own for which a file of the same width exists; -1: none.
long long next_existing_number(const Series_Number& s, std::string_view ext) {
    if (s.number < 0) return -1;
    // One listing of the folder.
    std::string folder = TSML_Text_Tools::Directory_Of_Path(s.prefix);
    if (folder == s.prefix) folder = ".";
    const auto cut = s.prefix.find_last_of("/\\");
    const std::string base = s.prefix.substr(cut == std::string::npos ? 0 : cut + 1);
    long long best = -1;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string f = it->path().filename().string();
        if (f.size() != base.size() + s.width + ext.size()) continue;
        if (f.compare(0, base.size(), base) != 0 || f.compare(base.size() + s.width, ext.size(), ext) != 0) continue;
        const std::string d = f.substr(base.size(), s.width);
        if (!std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        const long long k = std::atoll(d.c_str());
        if (k > s.number && (best < 0 || k < best)) best = k;
    }
    return best;
}

} // namespace

std::string Next_Series_Name(std::string_view name, std::string_view ext) {
    const Series_Number s = split_series_number(name);
    const long long next = next_existing_number(s, ext);
    return next < 0 ? std::string(name) : series_name(s, next);
}

std::vector<std::string> Next_Series_Names(const Engine_State& st) {
    const int n = st.Ctl.Num_Patterns;
    std::vector<Series_Number> parts;
    long long next = -1;
    for (int k = 1; k <= n; ++k) {
        parts.push_back(split_series_number(st.Pat.Dat_File(k).trimmed()));
        const long long m = next_existing_number(parts.back(), st.Pat.Dat_Ext(k).trimmed());
        if (m >= 0 && (next < 0 || m < next)) next = m;
    }
    // The patterns of one run share one number: the nearest one that any of them has. A member without
    // its file of that number is named all the same, so that the next run stops on it.
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k) {
        const Series_Number& p = parts[std::size_t(k - 1)];
        names.push_back(next < 0 || p.number < 0 ? st.Pat.Dat_File(k).trimmed() : series_name(p, next));
    }
    return names;
}

std::string Series_Number_Mismatch(const Engine_State& st) {
    long long first = -1;
    std::string listed;
    bool differ = false;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k) {
        const Series_Number s = split_series_number(st.Pat.Dat_File(k).trimmed());
        if (!listed.empty()) listed += ", ";
        listed += st.Pat.Dat_File(k).trimmed() + st.Pat.Dat_Ext(k).trimmed();
        if (s.number < 0) continue;
        if (first >= 0 && s.number != first) differ = true;
        if (first < 0) first = s.number;
    }
    return differ ? listed : std::string();
}

void Write_File_Names_And_Flags(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& C = st.Ctl;
    const auto& P = st.Pat;
    const bool single = C.Num_Patterns == 1 && C.SINGLE_FORM;
    if (!single) {
        w.line("!File names of data(patterns) files");
        // A run of a multi-pattern series leaves the next run the files of the next number.
        const bool series = st.Run.Seq_Mode_Flag && st.Run.Multi_Pattern_Flag;
        const std::vector<std::string> next = series ? Next_Series_Names(st) : std::vector<std::string>{};
        for (int n = 1; n <= C.Num_Patterns; ++n) {
            if (series)
                w.line(next[std::size_t(n - 1)] + P.Dat_Ext(n).trimmed());
            else if (n == 1 && !st.Rec.Control_File_Data_Line.blank())
                w.line(st.Rec.Control_File_Data_Line.trimmed());
            else
                w.line(P.Dat_File(n).trimmed() + P.Dat_Ext(n).trimmed());
        }
    }
    w.line("!");
    for (int n = 1; n <= C.Num_Patterns; ++n) {
        if (P.Res(n) == 0) continue;
        w.line("!  Resolution file for Pattern# " + Tessera::fmt_I(n, 3));
        w.line(P.Irf_File(n).trimmed());
    }
    const int rpa = (C.JCIL == -5 || C.JCIL == -3) ? -2 : C.JCIL;
    if (single) {
        w.line("!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana");
        w.line(Pcr_Int_Fields({P.Ipr(1), P.Ppl(1), P.Ioc(1), C.MAT, C.NXT, P.Ls1(1), P.Ls2(1), P.Ls3(1), C.NLIN,
                               P.Prf(1), P.Ins(1), rpa, C.JSY, P.Hkl(1), P.Fou(1), C.ISHOR, P.Ana(1)},
                              4));
        if (P.Ipr(1) == -2) {
            w.line("!  File name (or filecode) of the *.spr file containing profile points information");
            w.line(P.Spr_File(1).trimmed());
        }
    } else {
        w.line("!Mat Pcr NLI Rpa Sym Sho");
        w.line(Pcr_Int_Fields({C.MAT, C.NXT, C.NLIN, rpa, C.JSY, C.ISHOR}, 4));
        w.line("!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana");
        for (int n = 1; n <= C.Num_Patterns; ++n) {
            w.line(Pcr_Int_Fields({P.Ipr(n), P.Ppl(n), P.Ioc(n), P.Ls1(n), P.Ls2(n), P.Ls3(n), P.Prf(n), P.Ins(n),
                                   P.Hkl(n), P.Fou(n), P.Ana(n)},
                                  4) +
                   "  !-> Patt#:" + Tessera::fmt_I(n, 2));
            if (P.Ipr(n) == -2) {
                w.line("!  File name of the *.spr file containing profile points information");
                w.line(P.Spr_File(n).trimmed());
            }
        }
    }
    w.line("!");
}

} // namespace refine
