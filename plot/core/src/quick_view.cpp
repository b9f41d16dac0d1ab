/*
 * Browses a folder of .prf and .drl files one at a time and hands the shown one over to the main
 * window. A scan lists the folder, test-reads the files and keeps only the names and temperature
 * texts of the readable ones, so showing a file reads it from disk again. QVFiles and QVTempTexts
 * run in step, and QVIndex counts into both from 1. The scan has to come first, because showing a
 * file relies on the QVDirectory and QVFileCount it sets. The hand-over then works on copies of
 * the record last shown.
 */
#include "plot/quick_view.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "math/fortran_format.hpp"
#include "plot/profile_readers.hpp"
#include "plot/profile_store.hpp"
#include "plot/xspace.hpp"

namespace quintaro {

namespace {

std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

std::string lower(std::string t) {
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t;
}

// F8.2, widened until the value fits.
std::string f82(double v) {
    // A number too wide for its field comes back as asterisks, so a '*' means one more column is
    // tried. 300 fits at width 8 as "  300.00".
    for (int w = 8; w <= 40; ++w) {
        std::string t = Tessera::fmt_F(v, w, 2);
        if (t.find('*') == std::string::npos) return t;
    }
    return Tessera::fmt_F(v, 40, 2);
}

void home_of(Quick_View_State& q) {
    const auto& p = q.QVPattern;
    // npts may disagree with the array lengths; the smallest of the three keeps the searches below
    // inside both arrays.
    const int n = std::min<int>(p.npts, int(std::min(p.x.size(), p.y.size())));
    if (n < 1) {
        q.QVHome = {0, 1, 0, 1};
        return;
    }
    const auto [xl, xh] = std::minmax_element(p.x.begin(), p.x.begin() + n);
    const auto [yl, yh] = std::minmax_element(p.y.begin(), p.y.begin() + n);
    // The lower edge drops by a fifth of the y range, leaving room under the curve: y from 0 to
    // 100 gives a window from -20 to 100.
    q.QVHome = {*xl, *xh, *yl - 0.2f * (*yh - *yl), *yh};
}

bool read_into(const Quick_View_State& q, const std::string& name, char sep, Diffraction_Pattern& pat,
               Plot_Profile_Type& prof, std::string& message) {
    int status = -1;
    // The path is built from q.QVDirectory, so the caller must have set that before the first
    // read.
    Read_Prf_File(trim_copy(q.QVDirectory) + sep + trim_copy(name), pat, prof, status, message, sep);
    // Nothing is drawn from a half-read record: a record without points counts as unreadable.
    if (status == 0 && (pat.npts < 1 || pat.x.size() < std::size_t(pat.npts) || pat.y.size() < std::size_t(pat.npts))) {
        status = -1;
        message = "No points in " + name;
    }
    return status == 0;
}

} // namespace

std::string QV_Temperature_Text(float t) {
    return "   Temperature: " + f82(t) + " K -- " + f82(double(t) - 273.16) + " C";
}

// Pads to three digits, 7 becoming "007". Above 999 three columns are too few, so width 0 lets the
// number take what it needs: 1500 stays "1500".
std::string QV_Number_Text(int n) { return Tessera::fmt_I(n, n > 999 ? 0 : 3, 3); }

bool QV_List_Folder(const std::string& dir, std::vector<std::string>& names, std::string& message) {
    names.clear();
    std::vector<std::string> prf, drl;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    if (ec) {
        message = "Cannot list " + dir + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // A separate error code per entry: a file whose type cannot be read is skipped without
        // ending the walk over the folder.
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        const std::string name = it->path().filename().string();
        const std::string ext = lower(it->path().extension().string());
        if (ext == ".prf") prf.push_back(name);
        else if (ext == ".drl") drl.push_back(name);
    }
    // The directory iterator gives no fixed order. Sorting each group makes the numbering
    // repeatable, and .prf names come before .drl names whatever their letters.
    std::sort(prf.begin(), prf.end());
    std::sort(drl.begin(), drl.end());
    names = prf;
    names.insert(names.end(), drl.begin(), drl.end());
    return true;
}

bool QV_Scan(Quick_View_State& q, const std::string& dir, char sep, const QV_Scan_Calls& c) {
    auto error = [&](std::string_view t) {
        if (c.error_message) c.error_message(t);
    };
    std::vector<std::string> names;
    std::string message;
    // Zeroed before anything can fail, so that after an early return QV_Show_File and QV_Hand_Over
    // refuse to work on the lists of the previous folder.
    q.QVFileCount = 0;
    q.QVDirectory = dir;
    q.unreadable.clear();
    if (!QV_List_Folder(dir, names, message)) {
        error(message);
        return false;
    }
    const int n = int(names.size());
    if (n == 0) {
        error("No PRF/DRL file in the selected directory ");
        return false;
    }
    if (n > QV_Max_Files) {
        error("Too many PRF/DRL files (more than 2000) in the selected directory");
        return false;
    }
    q.QVFiles.clear();
    q.QVTempTexts.clear();
    for (int k = 1; k <= n; ++k) {
        if (c.progress) c.progress(k, n);
        Diffraction_Pattern pat;
        Plot_Profile_Type prof;
        std::string why;
        if (!read_into(q, names[std::size_t(k - 1)], sep, pat, prof, why)) {
            q.unreadable += std::string(1, CR) + names[std::size_t(k - 1)];
            continue;
        }
        // Both lists grow together and only for readable files, so numbering closes up over the
        // gaps: 5 names with 2 unreadable ones leave files 1 to 3.
        q.QVFiles.push_back(names[std::size_t(k - 1)]);
        q.QVTempTexts.push_back(QV_Temperature_Text(pat.t_sample));
    }
    const int found = int(q.QVFiles.size());
    if (found < n && c.attention) c.attention("Attention", "Unkown format files:" + std::string(1, CR) + q.unreadable);
    // Must be set before QV_Show_File is called, which checks its index against this count.
    q.QVFileCount = found;
    if (found == 0) {
        error("No valid PRF file in the selected directory");
        return false;
    }
    if (!QV_Show_File(q, 1, sep, message)) {
        // The first file vanished since the scan: nothing to show.
        q.QVFileCount = 0;
        error(message);
        return false;
    }
    q.QVView = q.QVHome;
    return true;
}

// Reads into locals and moves them into q only on success, so a failed read leaves the shown file,
// its index and its view as they were. An index out of range returns false without touching
// message.
bool QV_Show_File(Quick_View_State& q, int index, char sep, std::string& message) {
    if (index < 1 || index > q.QVFileCount || index > int(q.QVFiles.size())) return false;
    Diffraction_Pattern pat;
    Plot_Profile_Type prof;
    if (!read_into(q, q.QVFiles[std::size_t(index - 1)], sep, pat, prof, message)) return false;
    q.QVPattern = std::move(pat);
    q.QVProfile = std::move(prof);
    q.QVIndex = index;
    // Works from QVPattern, so it has to follow the move above; the view is then reset to the new
    // file's full range.
    home_of(q);
    q.QVView = q.QVHome;
    return true;
}

std::string QV_File_Status(const Quick_View_State& q, char sep) {
    if (q.QVIndex < 1 || q.QVIndex > int(q.QVTempTexts.size())) return " ";
    return trim_copy(q.QVProfile.directory) + sep + trim_copy(q.QVProfile.file_name) +
           // The text's leading blanks keep it apart from the file name.
           q.QVTempTexts[std::size_t(q.QVIndex - 1)].substr(0, q.QVTempTexts[std::size_t(q.QVIndex - 1)].find_last_not_of(' ') + 1);
}

std::string QV_Position_Status(const Quick_View_State& q, bool first) {
    const std::string count = QV_Number_Text(q.QVFileCount);
    // With first set the index is written unpadded, as in "( 1 / 012 )"; otherwise it is padded
    // like the count, as in "( 001 / 012 )".
    return "( " + (first ? std::to_string(q.QVIndex) : QV_Number_Text(q.QVIndex)) + " / " + count + " )";
}

// Returns 0 when the profile was stored, 1 when the overwrite was declined or no ask callback was
// given, and -1 when it was refused. With no file shown, -1 comes with an empty message.
int QV_Hand_Over(Quintaro_State& s, Quick_View_State& q, const std::function<bool(std::string_view)>& ask,
                 std::string& message) {
    message.clear();
    const std::string mode = trim_copy(s.plot_mode);
    if (mode != "single" && mode != "none" && mode.rfind("multi", 0) != 0) {
        message = "Unable to add profile to main" + std::string(1, CR) + "window in mode 2D contour, 3D, 3D Surf" +
                  std::string(1, CR) + "or fitting";
        return -1;
    }
    if (q.QVFileCount < 1 || q.QVIndex < 1) return -1;
    // The check may convert: it works on copies, so a refusal leaves the Quick View's records as shown.
    Diffraction_Pattern pat = q.QVPattern;
    Plot_Profile_Type prof = q.QVProfile;
    int ierr = -1;
    std::string why;
    // Runs before the question and before a slot is appended, so a refused profile neither bothers
    // the user nor leaves an empty entry in the store.
    Check_Load_Xspace(s, pat, prof, ierr, why);
    if (ierr != 0) {
        message = trim_copy(why);
        return -1;
    }
    int target = 0;
    if (s.store.prf_loaded && s.store.prf_active >= 1 && s.store.prf_active <= s.store.nperfiles()) {
        const std::string text = "The main window contain a PRF profile:" + std::string(2, CR) +
                                 trim_copy(s.store[s.store.prf_active].info.file_name) + std::string(2, CR) +
                                 "Do you want overwrite this profile?";
        if (!ask || !ask(text)) return 1;
        target = s.store.prf_active;
    } else {
        if (!Append_Profile(s.store, message)) return -1;
        target = s.store.nperfiles();
        s.store.prf_loaded = true;
    }
    Assign_Profile_Pattern(pat, s.store[target].data);
    Assign_Profile(prof, s.store[target].info);
    return 0;
}

} // namespace quintaro
