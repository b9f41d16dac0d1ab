// The frame store of the 2D-detector viewer: instrument selection, directory listing, reading a range,
// numor and frame stepping, view axis and projection, the space list.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "numors/instrument_definition.hpp"
#include "numors/sxtal_readers.hpp"
#include "plot/detector/detector_state.hpp"

namespace quintaro::detector {

namespace {

// Takes the smaller of the declared frame count and the columns really held, so a loop over frames
// stays inside the count table when the two disagree.
int frames_of(const TSML_Numors::Numor_SXTAL_Type& n) { return std::min(n.N_Frames, n.Counts.cols); }

// A whole number made of digits only and within int; -1 otherwise.
int name_number(const std::string& name) {
    // INT_MAX has ten digits, so a longer name is refused before any arithmetic, even when it only
    // carries leading zeros. With ten digits at most, the sum below cannot overflow a long long.
    if (name.empty() || name.size() > 10) return -1;
    long long v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    // Ten digits can still exceed an int: 2147483647 passes, 9999999999 gives -1.
    return v > INT_MAX ? -1 : static_cast<int>(v);
}

} // namespace

// Matches the key exactly and only in the spellings listed. Any other key, the empty one included,
// falls through to the last 32 by 32 entry, so the caller gets no sign that a key was unknown.
Builtin_Geometry Builtin_Detector(std::string_view key) {
    if (key == "rk7new" || key == "RK7NEW" || key == "RK7new") return {488.0f, 1.0f, 1.0f, 128, 128, 2};
    if (key == "rl2" || key == "RL2") return {760.0f, 2.5f, 1.56f, 640, 256, 3};
    return {488.0f, 2.0f, 2.0f, 32, 32, 2};
}

// The item is the 1-based position in Instrument_List; anything outside the list selects the first
// entry. The fields must be set before the allocation, which sizes the image from them and, when
// Load_Instrument_Settings is on, replaces several of them again.
void Select_Instrument(Detector_State& s, int item) {
    if (item < 1 || item > static_cast<int>(Instrument_List.size())) item = 1;
    const auto& e = Instrument_List[static_cast<std::size_t>(item - 1)];
    s.Instrument_Name = e.name;
    s.Geometry_Key = e.geometry_key;
    s.Detector_NX = e.nx;
    s.Detector_NY = e.ny;
    s.Instrument_Selected = e.selected;
    Alloc_Detector_Image(s);
}

void Alloc_Detector_Image(Detector_State& s) {
    // Loaded settings win over the list entry on each call, not just the first. The geometry key
    // is cleared because it belonged to the entry that has been replaced.
    if (s.Load_Instrument_Settings) {
        const auto& c = TSML_Numors::Current_Instrm;
        s.Detector_NX = c.Horiz_Pixels;
        s.Detector_NY = c.Vert_Pixels;
        s.Instrument_Name = c.Name.trimmed();
        s.Geometry_Key.clear();
        s.Instrument_Selected = true;
    }
    s.Image_Points = static_cast<long long>(s.Detector_NX) * s.Detector_NY;
    s.Image_Limits = {1.0f, static_cast<float>(s.Detector_NX), 1.0f, static_cast<float>(s.Detector_NY)};
    // The product alone is not enough: -2 by -3 gives 6 points. On this return the points and
    // limits are already updated while the image arrays keep their former content.
    if (s.Image_Points <= 0 || s.Detector_NX <= 0 || s.Detector_NY <= 0) return;
    s.Image_NX = s.Detector_NX;
    s.Image_NY = s.Detector_NY;
    s.Image_X.resize(static_cast<std::size_t>(s.Image_NX));
    s.Image_Y.resize(static_cast<std::size_t>(s.Image_NY));
    // The axes carry 1-based pixel numbers, so in detector space a plot coordinate rounds directly
    // to an image index.
    for (int i = 0; i < s.Image_NX; ++i) s.Image_X[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    for (int j = 0; j < s.Image_NY; ++j) s.Image_Y[static_cast<std::size_t>(j)] = static_cast<float>(j + 1);
    s.Image_Z.assign(static_cast<std::size_t>(s.Image_Points), 0.0f);
}

// Fills names and numors as parallel arrays, where entry i of one describes entry i of the other.
// Files whose name is not a plain number stay in the list with numor -1; Read_Numor_Range passes
// over them.
Directory_Listing Scan_Data_Directory(const std::string& directory) {
    namespace fs = std::filesystem;
    Directory_Listing l;
    l.directory = directory;
    // Read_Numor_Range joins directory and name by plain concatenation, so the separator has to be
    // present here. Both kinds of slash are accepted as already there.
    if (!l.directory.empty() && l.directory.back() != '/' && l.directory.back() != '\\') l.directory += '/';
    if (directory.empty()) return l;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable directory from throwing: the loop just
    // ends and the names gathered so far are used.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2)) continue;
        l.names.push_back(it->path().filename().string());
    }
    // Directory iteration has no defined order. The sort is by text, so "10" comes before "9", and
    // the numors are later read in that same order.
    std::sort(l.names.begin(), l.names.end());
    if (l.names.empty()) return l;
    // When no name is a positive number, first keeps this INT_MAX and any_numor is not set, so
    // any_numor has to be looked at before first is used.
    l.first = INT_MAX;
    l.last = INT_MIN;
    for (const auto& n : l.names) {
        const int v = name_number(n);
        l.numors.push_back(v);
        if (v > 0) {
            l.first = std::min(l.first, v);
            l.any_numor = true;
        }
        l.last = std::max(l.last, v);
    }
    l.default_from = l.first;
    const std::size_t mid = l.names.size() / 2;
    // Proposes the middle name as the upper end: with 7 names mid is 3 and numors[2] is taken. A
    // single name gives mid 0, which would index before the start without the test. The result is
    // -1 when that middle name is not a number.
    l.default_to = l.numors[mid == 0 ? 0 : mid - 1];
    return l;
}

// Returns a 1-based position, with 0 for not loaded, which is the convention of
// Current_Numor_Index. When two records carry the same numor the first one is found.
int Find_Loaded_Numor(const Detector_State& s, int numor) {
    const int n = std::min<int>(s.Numor_Count, static_cast<int>(s.Numor_List.size()));
    for (int k = 0; k < n; ++k)
        if (s.Numor_List[static_cast<std::size_t>(k)].Numor == numor) return k + 1;
    return 0;
}

// Changes nothing when the numor is not loaded. On success the frame goes back to 1, so callers
// that want the strongest frame must set it afterwards.
bool Make_Current(Detector_State& s, int numor) {
    const int k = Find_Loaded_Numor(s, numor);
    if (k == 0) return false;
    s.Current_Numor = numor;
    s.Current_Numor_Index = k;
    s.Current_Frame = 1;
    s.Slice_Count = frames_of(s.Numor_List[static_cast<std::size_t>(k - 1)]);
    return true;
}

// Looks for the largest single pixel count, not the largest frame total. The strict comparison
// keeps the earliest frame on a tie, and frame 1 is the answer when nothing is loaded.
int Frame_Of_Largest_Count(const Detector_State& s) {
    const auto* n = s.current();
    if (!n || !n->Counts.allocated()) return 1;
    const auto& c = n->Counts;
    const int frames = frames_of(*n);
    int best_frame = 1;
    float best = c.v.empty() ? 0.0f : c.v[0];
    for (int f = 1; f <= frames; ++f)
        for (int p = 1; p <= c.rows; ++p)
            if (c(p, f) > best) {
                best = c(p, f);
                best_frame = f;
            }
    return best_frame;
}

// Gives 1-based cell indices, and the first cell met on a tie with i running fastest. An empty
// grid yields 1, 1, 1, so Step_Frame always receives a usable slice number.
std::array<int, 3> Cell_Of_Largest_Value(const Detector_State& s) {
    std::array<int, 3> cell{1, 1, 1};
    const auto& d = s.Grid_Divisions;
    if (s.Recip_Grid.empty() || d[0] < 1 || d[1] < 1 || d[2] < 1) return cell;
    float best = s.Recip_Grid[0];
    for (int k = 1; k <= d[2]; ++k)
        for (int j = 1; j <= d[1]; ++j)
            for (int i = 1; i <= d[0]; ++i) {
                const float v = s.Recip_Grid[s.grid_at(i, j, k)];
                if (v > best) {
                    best = v;
                    cell = {i, j, k};
                }
            }
    return cell;
}

// Needs a listing from Scan_Data_Directory and an allocated detector image. Files are read until
// one fails; those read before it stay loaded and can be viewed, although the outcome reports the
// error.
Outcome Read_Numor_Range(Detector_State& s, int from, int to, const std::function<void(int, int)>& progress) {
    // Computed in long long because to - from can overflow an int. From 100 to 102 is 3 wide,
    // while from 100 to 99 is 0 and is refused.
    const long long width = static_cast<long long>(to) - from + 1;
    if (width < 1) return {false, "No Numors for allocating are present!!!"};
    if (s.Image_Points < 1) return {false, "Pixels by Frame is zero!!!"};
    std::vector<std::size_t> chosen;
    for (std::size_t e = 0; e < s.Listing.numors.size(); ++e) {
        const int v = s.Listing.numors[e];
        // Names such as 012 and 12 both mean 12, and both files are chosen.
        if (v > 0 && v >= from && v <= to) chosen.push_back(e);
    }
    // one record per file found: a wide range of few files costs only those files
    s.Numor_List.clear();
    s.Numor_List.resize(chosen.size());
    // The records it pointed to have just been discarded; it stays 0 until a new numor is made
    // current.
    s.Current_Numor_Index = 0;
    const long long need = static_cast<long long>(s.Detector_NX) * s.Detector_NY;
    int k = 0;
    Outcome out;
    for (std::size_t e : chosen) {
        auto& rec = s.Numor_List[static_cast<std::size_t>(k)];
        const std::string path = s.Listing.directory + s.Listing.names[e];
        TSML_Numors::Read_SXTAL_Numor(path, s.Instrument_Name, rec);
        // The reader reports through a shared error record, so the message is copied first and the
        // record then reset; otherwise the next file would seem to fail as well.
        if (TSML_Numors::Err_Numors.Err_Flag) {
            out = {false, TSML_Numors::Err_Numors.message()};
            TSML_Numors::Reset_Numor_Error();
            if (out.message.find(s.Listing.names[e]) == std::string::npos) out.message += " in file " + path;
            break;
        }
        // Build_Image walks every detector pixel of a frame, so a record with fewer rows cannot be
        // shown. Extra rows are accepted.
        if (rec.Counts.rows < need) {
            out = {false, "Numor " + std::to_string(rec.Numor) + " holds " + std::to_string(rec.Counts.rows) +
                              " pixels per frame, the detector needs " + std::to_string(need)};
            break;
        }
        ++k;
        if (progress) progress(k, static_cast<int>(chosen.size()));
    }
    // Drops the record that failed and those never reached, so the list holds complete records
    // only.
    s.Numor_List.resize(static_cast<std::size_t>(k));
    s.Numor_Count = k;
    s.Numor_From = from;
    s.Numor_To = to;
    // The listing is used up by a read, even a failed one. Another range needs a fresh directory
    // scan, since no file would be chosen from an empty listing.
    s.Listing.names.clear();
    s.Listing.numors.clear();
    if (k >= 1) {
        // Uses the numor stored in the record, which need not equal the number in the file name.
        Make_Current(s, s.Numor_List[0].Numor);
        s.Current_Frame = Frame_Of_Largest_Count(s);
    }
    if (!out.ok) return out;
    s.Numors_Loaded = true;
    // No file fell in the range and nothing failed: the outcome is negative with an empty text.
    if (k == 0) return {false, ""};
    return out;
}

// Searches by value because the list is in text order. With 10, 12, 9 loaded and 10 current, Next
// finds 12 and Previous finds 9. When nothing qualifies the current numor and frame are left
// alone.
Outcome Step_Numor(Detector_State& s, Numor_Step step) {
    int best = 0;
    bool found = false;
    for (int k = 0; k < s.Numor_Count && k < static_cast<int>(s.Numor_List.size()); ++k) {
        const int v = s.Numor_List[static_cast<std::size_t>(k)].Numor;
        if (v < s.Numor_From || v > s.Numor_To) continue;
        bool take = false;
        switch (step) {
        case Numor_Step::First: take = !found || v < best; break;
        case Numor_Step::Last: take = !found || v > best; break;
        case Numor_Step::Previous: take = v < s.Current_Numor && (!found || v > best); break;
        case Numor_Step::Next: take = v > s.Current_Numor && (!found || v < best); break;
        }
        if (take) {
            best = v;
            found = true;
        }
    }
    if (!found) return {false, "Searched Numor is not loaded in the list, change the range and re-start reading!"};
    Make_Current(s, best);
    // Has to follow Make_Current, which sets frame 1 and selects the record that is searched here.
    s.Current_Frame = Frame_Of_Largest_Count(s);
    return {};
}

// The first two entries say whether a lower numor exists, the last two a higher one. The range
// test is the same as in Step_Numor, so an enabled button always has a numor to go to.
std::array<bool, 4> Numor_Buttons(const Detector_State& s) {
    bool below = false, above = false;
    for (int k = 0; k < s.Numor_Count && k < static_cast<int>(s.Numor_List.size()); ++k) {
        const int v = s.Numor_List[static_cast<std::size_t>(k)].Numor;
        if (v < s.Numor_From || v > s.Numor_To) continue;
        below = below || v < s.Current_Numor;
        above = above || v > s.Current_Numor;
    }
    return {below, below, above, above};
}

// L is tested before K and H is the fallback, the same precedence that the image code uses to pick
// its axes.
int View_Slice_Count(const Detector_State& s) {
    if (s.View_L) return s.Grid_Divisions[2];
    if (s.View_K) return s.Grid_Divisions[1];
    return s.Grid_Divisions[0];
}

void Step_Frame(Detector_State& s, Frame_Step step) {
    switch (step) {
    case Frame_Step::First: s.Current_Frame = 1; break;
    case Frame_Step::Previous: s.Current_Frame = std::max(1, s.Current_Frame - 1); break;
    // The outer max keeps the frame at 1 when Slice_Count is 0; the inner min alone would give 0.
    case Frame_Step::Next: s.Current_Frame = std::max(1, std::min(s.Slice_Count, s.Current_Frame + 1)); break;
    case Frame_Step::Last: s.Current_Frame = std::max(1, s.Slice_Count); break;
    case Frame_Step::Largest:
        if (!s.Recip_Space_Mode) {
            s.Current_Frame = Frame_Of_Largest_Count(s);
        } else {
            const auto c = Cell_Of_Largest_Value(s);
            // Of the three cell indices only the one along the view axis is a slice number.
            s.Current_Frame = s.View_L ? c[2] : s.View_K ? c[1] : c[0];
        }
        break;
    }
}

std::array<bool, 4> Frame_Buttons(const Detector_State& s) {
    if (s.Current_Frame == 1) return {false, false, true, true};
    if (s.Current_Frame == s.Slice_Count) return {true, true, false, false};
    return {true, true, true, true};
}

namespace {
// Leaves exactly one flag set for radio 1 to 3. Any other value keeps the former view.
void set_view(Detector_State& s, int radio) {
    if (radio == 1) s.View_H = true, s.View_K = false, s.View_L = false;
    else if (radio == 2) s.View_H = false, s.View_K = true, s.View_L = false;
    else if (radio == 3) s.View_H = false, s.View_K = false, s.View_L = true;
}
} // namespace

void Accept_View(Detector_State& s, int radio) {
    set_view(s, radio);
    // The count depends on the view flags, so it must come after set_view.
    s.Slice_Count = View_Slice_Count(s);
    s.Current_Frame = 1;
}

void Toggle_Projection(Detector_State& s, int radio) {
    s.Projection_Mode = !s.Projection_Mode;
    if (s.Recip_Space_Mode) set_view(s, radio);
    s.Current_Frame = 1;
    if (s.Projection_Mode) {
        // A projection sums all slices into one image, so there is a single slice to step through.
        // Switching it off restores the count from the grid or from the current numor.
        s.Slice_Count = 1;
    } else if (s.Recip_Space_Mode) {
        s.Slice_Count = View_Slice_Count(s);
    } else {
        const auto* n = s.current();
        s.Slice_Count = n ? frames_of(*n) : 0;
    }
}

void Choose_Space(Detector_State& s, int item, std::ostream& listing) {
    if (item == 1) {
        s.Recip_Space_Mode = false;
        s.Projection_Mode = false;
        s.Current_Frame = 1;
        const auto* n = s.current();
        s.Slice_Count = n ? frames_of(*n) : 0;
        // A reciprocal-space map leaves its own size and axes in the image arrays, so going back
        // to detector space sets them up again.
        Alloc_Detector_Image(s);
    } else if (item == 2) {
        s.Recip_Space_Mode = true;
        s.Projection_Mode = false;
        // Without loaded numors only the mode flags change; the frame and slice count keep their
        // values.
        if (s.Numors_Loaded) {
            Build_Recip_Grid(s, listing);
            s.Current_Frame = 1;
            s.Slice_Count = View_Slice_Count(s);
        }
    } else {
        s.Recip_Space_Mode = false;
    }
}

} // namespace quintaro::detector
