// The profile tools' operations on the state; the window side only shows their dialogs and boxes.
#include "plot/profile_tools.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "math/fortran_format.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_store.hpp"
#include "plot/window_calls.hpp"

namespace quintaro {

namespace {

// Only blanks are cut; tabs and line ends stay.
std::string rtrim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}
std::string trim(std::string t) {
    t = rtrim(std::move(t));
    const auto b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b);
}
bool two_d(const Quintaro_State& s) {
    return s.plot_mode == "single" || s.plot_mode == "multi" || s.plot_mode == "multi_log";
}
// Profile numbers count from 1 and the span from 0. Only the value 1 means chosen, and a profile
// past the end of the span is not chosen.
bool chosen_at(std::span<const int> chosen, int p) {
    return p - 1 < static_cast<int>(chosen.size()) && chosen[static_cast<std::size_t>(p - 1)] == 1;
}
// Only the first nexcl slots are in use, so only they are mapped. With a factor of -1 the region
// 10 to 20 maps to -10 and -20, and the swap stores it as -20 to -10.
void move_regions(Plot_Profile_Type& info, auto&& f) {
    for (int k = 0; k < info.nexcl; ++k) {
        float a = f(info.excl_min[k]), b = f(info.excl_max[k]);
        if (a > b) std::swap(a, b); // a negative factor keeps start below end
        info.excl_min[k] = a;
        info.excl_max[k] = b;
    }
}
// The extent is mapped through f rather than searched again, which is right only for an f that
// keeps or reverses order throughout, as the linear ones passed here do. The loop is bounded by
// both npts and the vector size, and a negative npts counts as 0.
void map_pattern(Diffraction_Pattern& d, bool x_axis, auto&& f) {
    auto& v = x_axis ? d.x : d.y;
    const std::size_t n = std::min(v.size(), static_cast<std::size_t>(std::max(d.npts, 0)));
    for (std::size_t i = 0; i < n; ++i) v[i] = f(v[i]);
    float& lo = x_axis ? d.xmin : d.ymin;
    float& hi = x_axis ? d.xmax : d.ymax;
    float a = f(lo), b = f(hi);
    if (a > b) std::swap(a, b);
    lo = a;
    hi = b;
}
std::string readout_x(float x) { return rtrim(" X= " + Tessera::fmt_F(x, 12, 4)); }
std::string readout_y(float y) { return rtrim(" Y= " + Tessera::fmt_F(y, 12, 1)); }

} // namespace

// ---- Excluded regions ----

std::string Excluded_Region_Text(int k, float start, float end) {
    // Numbers above 99 don't fit the two-place field, so width 0 is asked for instead.
    return "(" + Tessera::fmt_I(k, k > 99 ? 0 : 2) + ")" + Tessera::fmt_F(start, 12, 4) + " /" + Tessera::fmt_F(end, 12, 4);
}

std::vector<Region_Tree_Entry> Excluded_Regions_Tree(const Quintaro_State& s) {
    std::vector<Region_Tree_Entry> out;
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        const auto& info = s.store[p].info;
        // The last field tells the entries apart: 0 is the profile's own line, -1 the line saying
        // it has no regions, and 1 upwards the region number that Delete_Excluded_Region takes.
        out.push_back({trim(info.file_name), p, 0});
        if (info.nexcl <= 0) out.push_back({"No excluded regions", p, -1});
        for (int k = 1; k <= info.nexcl; ++k)
            out.push_back({Excluded_Region_Text(k, info.excl_min[k - 1], info.excl_max[k - 1]), p, k});
    }
    return out;
}

// Both checks come before any change, so a return of -1 leaves every profile as it was. The new
// region goes behind the existing ones; nothing is sorted or merged.
int Insert_Excluded_Region(Quintaro_State& s, float from, float to, const std::vector<bool>& ticked, std::string& message) {
    if (!std::isfinite(from) || !std::isfinite(to) || from >= to) {
        message = "ERROR: minimal X value >= maximal X value";
        return -1;
    }
    // Ticks beyond the store, or profiles beyond the ticks, are ignored.
    const int n = std::min<int>(s.store.nperfiles(), static_cast<int>(ticked.size()));
    if (std::none_of(ticked.begin(), ticked.begin() + std::max(n, 0), [](bool b) { return b; })) {
        message = "ERROR: No profile selected to add excluded region";
        return -1;
    }
    for (int p = 1; p <= n; ++p) {
        if (!ticked[static_cast<std::size_t>(p - 1)]) continue;
        auto& info = s.store[p].info;
        // A full profile is reported and passed over, while the other ticked ones still get the
        // region and the result is still 0. The test also keeps the writes below inside the fixed
        // arrays.
        if (info.nexcl >= Max_Excluded) {
            Error_Message_Stop(s, "Profile No " + Tessera::fmt_I(p, 5) + " has too many Excluded Regions");
            continue;
        }
        info.excl_min[info.nexcl] = from;
        info.excl_max[info.nexcl] = to;
        ++info.nexcl;
    }
    return 0;
}

std::string Delete_Region_Question(const Quintaro_State& s, int profile, int region) {
    return std::string("Do you want to delete the excluded region") + CR + "No " + Tessera::fmt_I(region, 3) +
           " of profile: " + trim(s.store[profile].info.file_name) + " ?";
}
std::string Delete_Profile_Regions_Question(const Quintaro_State& s, int profile) {
    return std::string("Do you want to delete ALL excluded regions") + CR + "of profile: " +
           trim(s.store[profile].info.file_name) + " ?";
}
std::string Delete_All_Regions_Question() { return std::string("Do you want to delete ALL excluded regions") + CR + "of ALL profiles?"; }

void Delete_Excluded_Region(Quintaro_State& s, int profile, int region) {
    if (profile < 1 || profile > s.store.nperfiles()) return;
    auto& info = s.store[profile].info;
    if (region < 1 || region > info.nexcl) return;
    // Later regions move down one slot so the used ones stay contiguous and in order. Deleting
    // region 2 of 4 copies the third into slot 2 and the fourth into slot 3, then nexcl drops to
    // 3. Region numbers held from before the call are stale afterwards.
    for (int k = region; k < info.nexcl; ++k) {
        info.excl_min[k - 1] = info.excl_min[k];
        info.excl_max[k - 1] = info.excl_max[k];
    }
    --info.nexcl;
}
void Delete_Profile_Excluded_Regions(Quintaro_State& s, int profile) {
    if (profile < 1 || profile > s.store.nperfiles()) return;
    auto& info = s.store[profile].info;
    info.nexcl = 0;
    info.excl_min.fill(0.0f);
    info.excl_max.fill(0.0f);
}
void Delete_All_Excluded_Regions(Quintaro_State& s) {
    for (int p = 1; p <= s.store.nperfiles(); ++p) Delete_Profile_Excluded_Regions(s, p);
}

// ---- Pointer ----

bool Log_Mode(const Quintaro_State& s) { return s.plot_mode == "multi_log"; }

// A linear map from the plotting area to the frame limits: with a frame from 10 to 110, a pointer
// a quarter of the way across reads 35. In log mode the Y limits of the frame are natural
// logarithms, so the result is raised back and callers always get y in data units.
void Graphics_To_Data(const Quintaro_State& s, float gx, float gy, float& x, float& y) {
    const auto& l = s.limits;
    x = l.FrameXmin + (gx - Area_Left) / (Area_Right - Area_Left) * (l.FrameXmax - l.FrameXmin);
    y = l.FrameYmin + (gy - Area_Bottom) / (Area_Top - Area_Bottom) * (l.FrameYmax - l.FrameYmin);
    if (Log_Mode(s)) y = std::exp(y);
}
void Data_To_Graphics(const Quintaro_State& s, float x, float y, float& gx, float& gy) {
    const auto& l = s.limits;
    // A value of 0 or less has no logarithm and is put on the lower edge of the frame.
    if (Log_Mode(s)) y = y > 0 ? std::log(y) : l.FrameYmin;
    const float wx = l.FrameXmax - l.FrameXmin, wy = l.FrameYmax - l.FrameYmin;
    // A frame of zero width or height would divide by zero; the point then goes to the left or
    // bottom edge.
    gx = wx != 0 ? Area_Left + (x - l.FrameXmin) / wx * (Area_Right - Area_Left) : Area_Left;
    gy = wy != 0 ? Area_Bottom + (y - l.FrameYmin) / wy * (Area_Top - Area_Bottom) : Area_Bottom;
}

namespace {
// The read-out over the drawn frame: true inside (bounds included).
bool readout(const Quintaro_State& s, const Mouse_Event& e, Mouse_Effects& fx, float& x, float& y) {
    Graphics_To_Data(s, e.gx, e.gy, x, y);
    const auto& l = s.limits;
    // Graphics_To_Data has already undone the logarithm, so it is taken again to compare with the
    // frame's limits. The floor keeps log away from zero, which exp can yield by underflow.
    const float yy = Log_Mode(s) ? std::log(std::max(y, 1e-30f)) : y;
    const bool inside = x >= l.FrameXmin && x <= l.FrameXmax && yy >= l.FrameYmin && yy <= l.FrameYmax;
    // Both panes are written on each call, so a reading left from inside the frame is blanked once
    // the pointer leaves it.
    fx.set_pane[3] = fx.set_pane[4] = true;
    fx.pane[3] = inside ? readout_x(x) : " ";
    fx.pane[4] = inside ? readout_y(y) : " ";
    return inside;
}
// Shared ending of the mouse modes. The handlers set release_messages to 1 on a press, so it is
// put back to 0 here; the handler's own button and pivot state is not touched and must be cleared
// by the caller.
void end_mode(Quintaro_State& s, Mouse_Effects& fx) {
    s.MoveMode = 0;
    fx.mode_ended = true;
    fx.release_messages = 0;
}
void redraw_2d(const Quintaro_State& s, Mouse_Effects& fx, const char* fault) {
    // Only the three 2D modes may be redrawn from a mouse handler; in any other mode the caller's
    // fault text is thrown and no effects are returned.
    if (!two_d(s)) throw Quintaro_Fault(fault);
    fx.redraw = true;
}
} // namespace

// Type 4 with button 1 starts the drag, type 6 moves the limits, type 5 ends the drag but leaves
// the mode on, and button 3 leaves the mode. The position is kept in profile_tools between calls.
Mouse_Effects MouseMovement_DragPlot(Quintaro_State& s, const Mouse_Event& e) {
    Mouse_Effects fx;
    auto& t = s.profile_tools;
    auto& l = s.limits;
    float x = 0, y = 0;
    Graphics_To_Data(s, e.gx, e.gy, x, y);
    const bool inside = l.Xmin < x && x < l.Xmax && l.Ymin < y && y < l.Ymax;
    if (e.type == 4 && e.button == 1) {
        if (inside) {
            fx.release_messages = 1;
            t.dragging = true;
            t.drag_x = x;
            t.drag_y = y;
        }
    } else if (e.type == 4 && e.button == 3) {
        s.MoveMode = 0;
        fx.mode_ended = true;
    } else if (e.type == 6) {
        if (inside && t.dragging) {
            // The limits move against the pointer, so the plot follows it, by half the distance
            // since the last event. Going from x 30 to x 26 adds 2 to both Xmin and Xmax, so the
            // width of the view is kept.
            const float gx = 0.5f * (t.drag_x - x), gy = 0.5f * (t.drag_y - y);
            l.Xmin += gx;
            l.Xmax += gx;
            l.Ymin += gy;
            l.Ymax += gy;
            redraw_2d(s, fx, "Fault /lquin_win_root/MouseMovement_DragPlot/026 operation not permited");
        }
        // Stored on every move, even outside the limits or with no drag on, so that coming back
        // inside continues from the latest position instead of jumping by the whole detour.
        t.drag_x = x;
        t.drag_y = y;
    } else if (e.type == 5) {
        fx.release_messages = 0;
        t.dragging = false;
    }
    return fx;
}

// Returns the band edge in graphics units, held to the x range that may be selected. It also
// leaves the pointer's y in band_y, in data units, which MouseMovement_SelExclReg needs when the
// button is released.
float Band_Edge(Quintaro_State& s, float gx, float gy) {
    float x = 0, y = 0;
    Graphics_To_Data(s, gx, gy, x, y);
    s.profile_tools.band_y = y;
    float edge = gx;
    if (x < 0) {
        float g0 = 0, unused = 0;
        Data_To_Graphics(s, 0.0f, y, g0, unused);
        edge = g0;
    } else if (x < s.limits.FrameXmin) {
        edge = Area_Left;
    }
    // Tested last, so the right edge of the area wins over the choices above.
    if (x > s.limits.FrameXmax) edge = Area_Right;
    return edge;
}

Mouse_Effects MouseMovement_SelExclReg(Quintaro_State& s, const Mouse_Event& e) {
    Mouse_Effects fx;
    auto& t = s.profile_tools;
    if (e.type == 6) {
        float x = 0, y = 0;
        readout(s, e, fx, x, y);
        // The read-out follows each move, but the band stretches only after a press of button 1
        // has set selecting. Only the second edge moves; the first stays where the press put it.
        if (t.selecting == 1) {
            t.band_x2 = Band_Edge(s, e.gx, e.gy);
            fx.band_changed = true;
        }
    } else if (e.type == 4 && e.button == 1) {
        fx.release_messages = 1;
        t.selecting = 1;
        t.band_x1 = t.band_x2 = Band_Edge(s, e.gx, e.gy);
        fx.band_changed = true;
    } else if (e.type == 4 && e.button == 3) {
        t.selecting = 0;
        end_mode(s, fx);
    } else if (e.type == 5 && e.button == 1 && t.selecting == 1) {
        t.selecting = 0;
        end_mode(s, fx);
        float x1 = 0, x2 = 0, unused = 0;
        float gy = 0;
        // The band edges are kept in graphics units, so they are turned into x values here. The y
        // only completes the call, as x does not depend on it.
        Data_To_Graphics(s, 0.0f, t.band_y, unused, gy);
        Graphics_To_Data(s, t.band_x1, gy, x1, unused);
        Graphics_To_Data(s, t.band_x2, gy, x2, unused);
        // The band may be drawn from right to left; a region is stored with its start below its
        // end.
        fx.x1 = std::min(x1, x2);
        fx.x2 = std::max(x1, x2);
        // With a single profile there is nothing to choose and the region is stored at once. With
        // several, the dialog is requested instead and x1 and x2 carry the range to it.
        if (s.store.nperfiles() == 1) {
            auto& info = s.store[1].info;
            if (info.nexcl >= Max_Excluded) {
                fx.errors.push_back("Profile No " + rtrim(info.file_name) + "has too much number of Excluded Regions");
            } else {
                info.excl_min[info.nexcl] = fx.x1;
                info.excl_max[info.nexcl] = fx.x2;
                ++info.nexcl;
            }
        } else if (s.store.nperfiles() > 1) {
            fx.insert_dialog = 1;
        }
        // excl_ignore_sides decides whether the effects ask for a remake or for a plain redraw.
        if (!two_d(s)) throw Quintaro_Fault("Fault /lquin_win_root/MouseMovement_SelExclReg/028 mode invalid for this subroutine");
        (s.prefs.excl_ignore_sides ? fx.remake : fx.redraw) = true;
    }
    return fx;
}

namespace {

std::string chosen_names(const Quintaro_State& s, std::span<const int> chosen) {
    std::string out;
    for (int p = 1; p <= s.store.nperfiles(); ++p)
        if (chosen_at(chosen, p)) out += rtrim(s.store[p].info.file_name) + CR;
    return out;
}

// Scaling by mouse along one axis (X: x values; Y: y values).
Mouse_Effects pivot_scaling(Quintaro_State& s, const Mouse_Event& e, const Confirm& confirm, char axis) {
    // The work takes two clicks. The first press and release only sets PivotSet. The second press
    // marks the reference, the drag moves the end point along the axis, and the release computes
    // the factor end / reference and asks for confirmation. The button, zone, pivot and end points
    // live in profile_tools, because each event is a separate call.
    Mouse_Effects fx;
    auto& t = s.profile_tools;
    const bool X = axis == 'X';
    const std::string a(1, axis);
    auto pane1 = [&](std::string text) {
        fx.pane[1] = std::move(text);
        fx.set_pane[1] = true;
    };
    if (e.type == 6) {
        float x = 0, y = 0;
        // Kept for the events that follow: a press or release carries no test of its own and
        // relies on the zone found by the last move.
        t.zone = readout(s, e, fx, x, y);
        if (!t.zone)
            pane1("Warning, out of plotting zone.");
        else
            pane1(t.PivotSet ? "Select multiply factor to scaling " + a + "." : "Select pivot reference point to scaling " + a + ".");
        if (t.button == 1 && t.PivotSet) {
            float ex = 0, ey = 0;
            Graphics_To_Data(s, e.gx, e.gy, ex, ey);
            // Outside the frame the value along the scaled axis is held to the limits. The other
            // coordinate needs no clamping, as the arrow takes it from the reference point.
            if (!t.zone) {
                if (X)
                    ex = std::clamp(ex, s.limits.Xmin, s.limits.Xmax);
                else
                    ey = std::clamp(ey, s.limits.Ymin, s.limits.Ymax);
            }
            float& v = X ? ex : ey;
            // The end may not cross zero away from the reference's side, as that would give a
            // negative factor and mirror the profile. It is held at 0 with a warning in the pane.
            if (t.sign_positive && v <= 0) {
                v = 0;
                pane1("Warning, " + a + " final value can't be lower that " + a + " ref selected.");
            } else if (!t.sign_positive && v >= 0) {
                v = 0;
                pane1("Warning, " + a + " final value can't be upper that " + a + " ref selected.");
            }
            float gx = 0, gy = 0;
            Data_To_Graphics(s, ex, ey, gx, gy);
            // One coordinate stays that of the reference, so the arrow runs level for X and
            // upright for Y.
            t.end_gx = X ? gx : t.ref_gx;
            t.end_gy = X ? t.ref_gy : gy;
            fx.arrow_changed = true;
        }
        return fx;
    }
    if (e.type == 4 && e.button == 3) {
        // Cancelling drops the pivot too, so the next use of the mode starts from the first click
        // again.
        t.button = 0;
        t.PivotSet = false;
        pane1(" ");
        end_mode(s, fx);
        return fx;
    }
    if (e.type == 4 && e.button == 1) {
        if (!t.zone) return fx;
        fx.release_messages = 1;
        t.button = 1;
        t.ref_gx = t.end_gx = e.gx;
        t.ref_gy = t.end_gy = e.gy;
        // On the first click the press changes only the pane text; PivotSet waits for the release.
        // On the second, the sign of the reference is noted for the check made while dragging.
        if (!t.PivotSet) {
            pane1("Select multiply factor to scaling " + a + ".");
        } else {
            float xr = 0, yr = 0;
            Graphics_To_Data(s, t.ref_gx, t.ref_gy, xr, yr);
            t.sign_positive = (X ? xr : yr) > 0;
            fx.arrow_changed = true;
        }
        return fx;
    }
    if (e.type != 5 || e.button != 1 || !t.zone || t.button != 1) return fx;
    if (!t.PivotSet) {
        t.button = 0;
        fx.release_messages = 0;
        t.end_gx = e.gx;
        t.end_gy = e.gy;
        float xr = 0, yr = 0, xe = 0, ye = 0;
        Graphics_To_Data(s, t.ref_gx, t.ref_gy, xr, yr);
        Graphics_To_Data(s, t.end_gx, t.end_gy, xe, ye);
        if (std::fabs(X ? yr - ye : xr - xe) <= 0.02f)
            t.PivotSet = true;
        else
            fx.errors.push_back("Error selecting " + a + " ref. Try again!");
        return fx;
    }
    // The state is cleared before the factor is looked at, so a refused factor or a declined
    // question ends the mode just as an accepted one does.
    t.button = 0;
    t.PivotSet = false;
    pane1(" ");
    end_mode(s, fx);
    float xr = 0, yr = 0, xe = 0, ye = 0;
    Graphics_To_Data(s, t.ref_gx, t.ref_gy, xr, yr);
    Graphics_To_Data(s, t.end_gx, t.end_gy, xe, ye);
    const float ref = X ? xr : yr, end = X ? xe : ye;
    // The reference is tested first because it is the divisor.
    if (ref == 0.0f || !std::isfinite(ref)) {
        fx.refused = true;
        fx.errors.emplace_back(Ref_Zero_Message);
    } else if (end / ref == 0.0f || !std::isfinite(end / ref)) {
        // A factor of 0 would flatten all values to one and could not be undone by scaling back; a
        // quotient that overflows is refused with the same message.
        fx.refused = true;
        fx.errors.emplace_back(Factor_Zero_Message);
    } else {
        // A reference at 20 dragged to 30 gives 1.5, and the question then shows the equation with
        // that factor and an offset of 0.
        const float f = end / ref;
        const std::string eq = a + "' = " + Free_Number(f) + a + " " + Free_Number(0.0f);
        std::string q = "The following profiles will be scaling at " + a + " according" + CR + "to following equation: " + eq + CR +
                        chosen_names(s, t.PivotProfiles);
        // The list of names grows with the number of chosen profiles, so the text is capped at 500
        // characters.
        if (q.size() > 500) q.resize(500);
        fx.question = q;
        // Without a confirm callback the answer counts as no and the profiles stay unchanged.
        fx.accepted = confirm && confirm(q);
        if (fx.accepted) Multiply_Profiles(s, axis, t.PivotProfiles, f);
    }
    redraw_2d(s, fx, "Fault /lquin_win_root/MouseMovement_OffsetAlign/029 mode invalid for this subroutine");
    return fx;
}

} // namespace

Mouse_Effects MouseMovement_ScalingX(Quintaro_State& s, const Mouse_Event& e, const Confirm& c) { return pivot_scaling(s, e, c, 'X'); }
Mouse_Effects MouseMovement_ScalingY(Quintaro_State& s, const Mouse_Event& e, const Confirm& c) { return pivot_scaling(s, e, c, 'Y'); }

Mouse_Effects MouseMovement_OffsetAlign(Quintaro_State& s, const Mouse_Event& e, const Confirm& confirm) {
    Mouse_Effects fx;
    auto& t = s.profile_tools;
    if (e.type == 6) {
        float x = 0, y = 0;
        // As in the scaling modes, the zone found by a move decides whether the next press is
        // taken.
        t.zone = readout(s, e, fx, x, y);
        if (t.button == 1) {
            if (t.zone) {
                t.end_gx = e.gx;
                t.end_gy = e.gy;
            } else {
                // Outside the frame the end is clamped in data units and turned back, since the
                // arrow is kept in graphics units. The release then measures to the clamped point,
                // not to the pointer.
                Graphics_To_Data(s, e.gx, e.gy, x, y);
                x = std::clamp(x, s.limits.Xmin, s.limits.Xmax);
                y = std::clamp(y, s.limits.Ymin, s.limits.Ymax);
                Data_To_Graphics(s, x, y, t.end_gx, t.end_gy);
            }
            fx.arrow_changed = true;
        }
    } else if (e.type == 4 && e.button == 3) {
        t.button = 0;
        end_mode(s, fx);
    } else if (e.type == 4 && e.button == 1) {
        if (!t.zone) return fx;
        fx.release_messages = 1;
        t.button = 1;
        t.ref_gx = t.end_gx = e.gx;
        t.ref_gy = t.end_gy = e.gy;
    } else if (e.type == 5 && e.button == 1 && t.button == 1) {
        t.button = 0;
        end_mode(s, fx);
        float xs = 0, ys = 0, xe = 0, ye = 0;
        Graphics_To_Data(s, t.ref_gx, t.ref_gy, xs, ys);
        Graphics_To_Data(s, t.end_gx, t.end_gy, xe, ye);
        // The shift is the difference of two data points: a press at x 10 with the end at 12.5
        // gives dx 2.5. In log mode dy is likewise a difference of real y values, not of
        // logarithms.
        const float dx = xe - xs, dy = ye - ys;
        std::string q = std::string("The following profiles will be shift to") + CR + "the relative position: " + Free_Number(dx) + " , " +
                        Free_Number(dy) + CR + chosen_names(s, t.PivotProfiles);
        if (q.size() > 500) q.resize(500);
        fx.question = q;
        fx.accepted = confirm && confirm(q);
        if (fx.accepted) Offset_Profiles(s, t.PivotProfiles, dx, dy);
        redraw_2d(s, fx, "Fault /lquin_win_root/MouseMovement_OffsetAlign/029 mode invalid for this subroutine");
    }
    return fx;
}

// ---- Scaling, shift, normalisation, offset ----

bool Locked_Kind(std::string_view kind) {
    // Surrounding blanks are ignored, but the comparison is case-sensitive.
    const std::string k = trim(std::string(kind));
    return k == "PRF" || k == "MONO";
}

std::string Free_Number(float v) { return trim(Tessera::list_directed(v)); }

std::string No_Scaling_Selection_Message(char axis) {
    return std::string("No files have been selected for scaling ") + axis + ". Operation cancelled";
}

// Applies the straight line that leaves r where it is and carries v to n. All checks come before
// the first change, so a return of -1 leaves every profile untouched.
int Apply_Scaling(Quintaro_State& s, char axis, std::span<const int> chosen, double r, double v, double n, std::string& message) {
    if (!std::isfinite(r) || !std::isfinite(v) || !std::isfinite(n)) {
        message = "Some values were undefined";
        return -1;
    }
    // Equal values would make the divisor v - r zero.
    if (v == r) {
        message = Same_Values_Message;
        return -1;
    }
    // This would make the slope 0 and collapse every point onto r.
    if (n == r) {
        message = New_Is_Ref_Message;
        return -1;
    }
    // With r 10, v 20 and n 40, a is 3 and b is -20: 10 stays 10 and 20 becomes 40.
    const double a = (n - r) / (v - r), b = r * (v - n) / (v - r);
    auto f = [&](float u) { return static_cast<float>(u * a + b); };
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        if (!chosen_at(chosen, p)) continue;
        auto& e = s.store[p];
        if (axis == 'X') {
            map_pattern(e.data, true, f);
            move_regions(e.info, f);
        } else {
            // Y goes through Scale_Y rather than map_pattern so that the sigmas are scaled along
            // with the values. The excluded regions are x ranges and stay as they are.
            Scale_Y(e.data, a, b);
        }
    }
    return 0;
}

void Multiply_Profiles(Quintaro_State& s, char axis, std::span<const int> chosen, float a) {
    auto f = [a](float u) { return u * a; };
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        if (!chosen_at(chosen, p)) continue;
        auto& e = s.store[p];
        if (axis == 'X') {
            map_pattern(e.data, true, f);
            move_regions(e.info, f);
        } else {
            Scale_Y(e.data, a);
        }
    }
}

// Adding a constant does not alter the spread, so sigma is left alone. shift_x and shift_y are not
// updated either: they record only what Shift_Profiles applied, so its later steps leave this
// offset in place.
void Offset_Profiles(Quintaro_State& s, std::span<const int> chosen, float dx, float dy) {
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        if (!chosen_at(chosen, p)) continue;
        auto& e = s.store[p];
        map_pattern(e.data, true, [dx](float u) { return u + dx; });
        map_pattern(e.data, false, [dy](float u) { return u + dy; });
        move_regions(e.info, [dx](float u) { return u + dx; });
    }
}

void Recompute_X_Extent(Diffraction_Pattern& p) {
    // Starting from an inverted extent lets the first point set both ends. A pattern without
    // points keeps it inverted, with xmin above xmax.
    p.xmin = Huge_Extent;
    p.xmax = -Huge_Extent;
    const std::size_t n = std::min(p.x.size(), static_cast<std::size_t>(std::max(p.npts, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        p.xmin = std::min(p.xmin, p.x[i]);
        p.xmax = std::max(p.xmax, p.x[i]);
    }
}
void Recompute_Y_Extent(Diffraction_Pattern& p) {
    p.ymin = Huge_Extent;
    p.ymax = -Huge_Extent;
    const std::size_t n = std::min(p.y.size(), static_cast<std::size_t>(std::max(p.npts, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        p.ymin = std::min(p.ymin, p.y[i]);
        p.ymax = std::max(p.ymax, p.y[i]);
    }
}

// An empty text means the shift may go ahead. Shift_Profiles does not look at prf_loaded itself,
// so this has to be asked before calling it.
std::string Shift_Refusal(const Quintaro_State& s) { return s.store.prf_loaded ? std::string(Prf_In_Memory_Message) : std::string(); }

// The steps are absolute, not added to earlier ones: profile p belongs at (p - 1) times the step,
// and only the difference from its recorded shift is applied. Profile 1 has a target of 0. With a
// step of 0.5 profile 3 moves by 1.0; a later step of 0.2 has the target 0.4 and moves it by -0.6.
int Shift_Profiles(Quintaro_State& s, float sx, float sy, std::string& message) {
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        message = "Some values were undefined";
        return -1;
    }
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        auto& e = s.store[p];
        const float k = static_cast<float>(p - 1);
        const float tx = k * sx, ty = k * sy;
        const float dx = tx - e.shift_x, dy = ty - e.shift_y;
        // Excluded regions travel with x, so they stay over the same points; a y shift does not
        // concern them.
        if (dx != 0.0f) {
            map_pattern(e.data, true, [dx](float u) { return u + dx; });
            move_regions(e.info, [dx](float u) { return u + dx; });
        }
        if (dy != 0.0f) map_pattern(e.data, false, [dy](float u) { return u + dy; });
        // A step of 0 puts the profile back exactly: the loaded values are what remains after undoing.
        e.shift_x = tx;
        e.shift_y = ty;
        Recompute_X_Extent(e.data);
        Recompute_Y_Extent(e.data);
    }
    s.profile_tools.LastShiftX = sx;
    s.profile_tools.LastShiftY = sy;
    return 0;
}

// Does the checks for Normalize_Profiles and proposes the mean monitor. The average is written
// only on success; on -1 the message says why.
int Normalize_Average(const Quintaro_State& s, float& average, std::string& message) {
    if (s.store.prf_loaded) {
        message = Prf_In_Memory_Message;
        return -1;
    }
    if (!s.store.uniform_profiles) {
        message = "Normalization impossible: non-uniform profiles";
        return -1;
    }
    const int n = s.store.nperfiles();
    double sum = 0;
    for (int p = 1; p <= n; ++p) {
        const float m = s.store[p].data.monitor;
        // Written as a negation so that a NaN monitor is refused along with those below 1.
        if (!(m >= 1.0f)) {
            message = "Normalization impossible: some profile has no valid monitor";
            return -1;
        }
        sum += m;
    }
    // An empty store gives 1 instead of dividing by zero.
    average = n > 0 ? static_cast<float>(sum / n) : 1.0f;
    if (average < 1.0f) average = 1.0f;
    return 0;
}

void Normalize_Profiles(Quintaro_State& s, float m, float average) {
    // A target below 1, or NaN, falls back to the average.
    if (!(m >= 1.0f)) m = average;
    for (int p = 1; p <= s.store.nperfiles(); ++p) {
        auto& d = s.store[p].data;
        if (!(d.monitor >= 1.0f)) continue; // checked before; never a division by zero
        // For a target of 1000 a profile with monitor 500 is doubled, sigmas included.
        Scale_Y(d, m / d.monitor);
    }
}

void Scale_Y(Diffraction_Pattern& d, double a, double b) {
    const std::size_t n = std::min(d.y.size(), static_cast<std::size_t>(std::max(d.npts, 0)));
    for (std::size_t i = 0; i < n; ++i) d.y[i] = static_cast<float>(d.y[i] * a + b);
    if (d.sigma_allocated) {
        // A standard deviation scales with the size of the factor and a variance with its square;
        // the offset b affects neither. For a = -2 a sigma of 3 becomes 6, and a variance of 9
        // becomes 36.
        const double f = d.sigma_is_variance ? a * a : std::fabs(a);
        for (std::size_t i = 0; i < std::min(n, d.sigma.size()); ++i) d.sigma[i] = static_cast<float>(d.sigma[i] * f);
    }
    // Searched afresh from the scaled points, so a negative factor needs no swap of the ends here.
    Recompute_Y_Extent(d);
}

// ---- Delete, sort, copy ----

std::string Delete_Question(const Quintaro_State& s, const std::vector<bool>& ticked) {
    std::string names;
    for (int p = 1; p <= s.store.nperfiles() && p - 1 < static_cast<int>(ticked.size()); ++p)
        if (ticked[static_cast<std::size_t>(p - 1)]) names += trim(s.store[p].info.file_name) + CR;
    if (names.size() > 500) names.resize(500);
    std::string q = std::string("The following profiles will be delete:") + CR + CR + names + CR + "Are you sure?";
    if (q.size() > 500) q.resize(500);
    return q;
}

void Delete_Profiles(Quintaro_State& s, const std::vector<bool>& ticked) {
    const int n = s.store.nperfiles();
    int count = 0;
    // Ticks beyond the store are not counted; otherwise the comparison with n below could take a
    // partial choice for a full one.
    for (int p = 1; p <= n && p - 1 < static_cast<int>(ticked.size()); ++p) count += ticked[static_cast<std::size_t>(p - 1)];
    if (count == 0) return;
    // With nothing left to plot, the store is cleared and the plot mode goes back to none.
    if (count == n) {
        Clear_Profiles(s);
        Set_Mode_None(s);
        return;
    }
    // One stable pass: the kept profiles close up in their order, each with its own flags.
    auto flags = std::make_unique<bool[]>(static_cast<std::size_t>(n));
    // std::vector<bool> packs its values as bits and can't be viewed as a span of bool, hence the
    // plain array. make_unique starts it all false, so profiles without a tick are kept.
    for (int p = 0; p < n && p < static_cast<int>(ticked.size()); ++p) flags[static_cast<std::size_t>(p)] = ticked[static_cast<std::size_t>(p)];
    Remove_Profiles(s.store, std::span<const bool>(flags.get(), static_cast<std::size_t>(n)));
}

void Sort_By_Key(Quintaro_State& s, int order, std::vector<float> keys) {
    // Sort_Profiles does nothing when the key count differs from the profile count, so missing
    // keys are filled with 0 and surplus ones cut.
    keys.resize(static_cast<std::size_t>(s.store.nperfiles()), 0.0f);
    Sort_Profiles(s.store, order, keys);
}

bool Copy_Profile(Quintaro_State& s, std::string& message) {
    if (s.store.nperfiles() < 1) return false;
    Profile_Entry* e = Append_Profile(s.store, message);
    if (!e) return false;
    // This reference must be taken after the append, because growing the vector may move the
    // entries. The pointer e likewise holds only until the store changes again.
    const Profile_Entry& first = s.store[1];
    Assign_Profile_Pattern(first.data, e->data);
    Assign_Profile(first.info, e->info);
    e->shown = first.shown;
    e->has_calc = first.has_calc;
    e->shift_x = first.shift_x;
    e->shift_y = first.shift_y;
    // The name, title and kind have to be set after the assignments, which would overwrite them.
    // The kind COPY also means Locked_Kind is false for the copy, whatever the first profile was.
    e->data.title = "Copy of " + rtrim(first.info.file_name);
    e->info.file_name = "<copy>";
    e->info.kind = "COPY";
    return true;
}

// ---- Focus and spectral lines ----

int Focus_Limits(Quintaro_State& s, double xmin, double xmax, double ymin, double ymax, std::string& message) {
    // Narrowed to float before the checks, so that what is tested is what gets stored: 10 and
    // 10.0000001 differ as doubles but are the same float and are refused. Limits in reverse order
    // pass, as only equality is rejected.
    const float v[4] = {static_cast<float>(xmin), static_cast<float>(xmax), static_cast<float>(ymin), static_cast<float>(ymax)};
    for (float f : v)
        if (!std::isfinite(f)) {
            message = "The limits must differ";
            return -1;
        }
    if (v[0] == v[1] || v[2] == v[3]) {
        message = "The limits must differ";
        return -1;
    }
    s.limits.Xmin = v[0];
    s.limits.Xmax = v[1];
    s.limits.Ymin = v[2];
    s.limits.Ymax = v[3];
    return 0;
}

// The result counts from 1, where 1 means no match; table entry 0 gives 2, entry 1 gives 3. The
// first entry within 0.01 wins, and the tiny extra allows for float rounding at the bound.
int Proposed_Anode(float w) {
    if (!(w > 0.05f)) return 1;
    for (std::size_t k = 0; k < AnodeLines.size(); ++k)
        if (std::fabs(AnodeLines[k].k_alpha1 - w) <= 0.01f + 1e-6f) return static_cast<int>(k) + 2;
    return 1;
}

int Store_Spectral_Lines(Quintaro_State& s, const std::array<Wave_Cell, 3>& cells, std::string& message) {
    if (s.store.nperfiles() < 1) return 0;
    auto& d = s.store[1].data;
    std::array<float*, 3> target = {&d.instrument_constants[0], &d.instrument_constants[1], &d.k_beta};
    std::array<float, 3> value{};
    for (std::size_t k = 0; k < 3; ++k) {
        if (!cells[k].empty && (!cells[k].ok || !std::isfinite(cells[k].value))) {
            message = "Some values were undefined";
            return -1;
        }
        // An empty cell keeps the current value, which still has to pass the test for zeros below.
        value[k] = cells[k].empty ? *target[k] : static_cast<float>(cells[k].value);
    }
    for (float v : value)
        if (!(v > 1.1754944E-38f)) {
            message = "One or more values were zeros!";
            return -1;
        }
    // Written only once all three have passed, so a refused entry never leaves a mix of old and
    // new values.
    for (std::size_t k = 0; k < 3; ++k) *target[k] = value[k];
    return 0;
}

bool Spectral_Lines_Need_Settings(const Quintaro_State& s) {
    if (s.store.nperfiles() < 1) return false;
    const auto& d = s.store[1].data;
    return d.instrument_constants[0] < 0.1f || d.instrument_constants[1] < 0.1f || d.k_beta < 0.1f;
}

// ---- Playing ----

Playing Start_Playing(Quintaro_State& s) {
    Playing p;
    const int n = s.store.nperfiles();
    // The shown flags and line styles changed below are saved first, for Close_Playing to restore.
    for (int i = 1; i <= n; ++i) p.shown_saved.push_back(s.store[i].shown);
    p.styles_saved = s.prefs.profile_style;
    // Every style takes that of the first, so the look does not change from one profile to the
    // next while playing.
    for (std::size_t k = 1; k < 12; ++k) s.prefs.profile_style[k] = s.prefs.profile_style[0];
    for (int i = 1; i <= n; ++i) s.store[i].shown = i == 1;
    Playing_Temperature(s, p, true);
    return p;
}

void Playing_Temperature(const Quintaro_State& s, Playing& p, bool opening) {
    if (p.current < 1 || p.current > s.store.nperfiles()) return;
    const float t = s.store[p.current].data.t_sample;
    if (t > 1e-4f)
        p.temp_text = Tessera::fmt_F(t, 8, 2) + (opening ? " K   " : " K    ") + Tessera::fmt_F(t - 273.16f, 8, 2) + " C";
}

// Moves one profile on or back and returns whether playing goes on. At the end without
// auto_repeat, a tick stops the run and returns false, while a step that is not a tick stays on
// the last profile and returns true.
bool Advance_Playing(Quintaro_State& s, Playing& p, bool tick) {
    const int n = s.store.nperfiles();
    if (n < 1) return false;
    auto hide_all = [&] {
        for (int i = 1; i <= n; ++i) s.store[i].shown = false;
    };
    bool go_on = true;
    if (!p.reverse) {
        if (p.current < n) {
            ++p.current;
        } else if (p.auto_repeat) {
            p.current = 1;
            // Wrapping round clears the display even when keep is set, so the next round builds up
            // from one profile again.
            hide_all();
        } else if (tick) {
            p.playing = false;
            go_on = false;
        }
    } else {
        if (p.current > 1) {
            --p.current;
        } else if (p.auto_repeat) {
            p.current = n;
            hide_all();
        } else if (tick) {
            p.playing = false;
            go_on = false;
        }
    }
    // With keep set, the profiles already played stay visible under the current one.
    if (!p.keep) hide_all();
    // The store may have shrunk since the last step, so the number is brought back into range
    // before it is used as an index.
    p.current = std::clamp(p.current, 1, n);
    s.store[p.current].shown = true;
    Playing_Temperature(s, p, false);
    return go_on;
}

void Stop_Playing(Quintaro_State& s, Playing& p) {
    p.playing = false;
    p.current = 1;
    const int n = s.store.nperfiles();
    if (!p.keep)
        for (int i = 1; i <= n; ++i) s.store[i].shown = false;
    // Done with or without keep, so the first profile is visible after a stop.
    if (n >= 1) s.store[1].shown = true;
    Playing_Temperature(s, p, false);
}

void Set_Playing_Speed(Playing& p, int speed) {
    // The clamp also rules out division by zero below. Speeds 2 to 100 give intervals 5000 down to
    // 100; the division is whole, so 30 gives 333.
    p.speed = std::clamp(speed, 2, 100);
    p.interval = 10000 / p.speed;
}

void Close_Playing(Quintaro_State& s, const Playing& p) {
    // The flags go back by position, so both counts bound the loop in case the number of profiles
    // changed while playing; profiles beyond the saved ones keep their present flag.
    for (int i = 1; i <= s.store.nperfiles() && i - 1 < static_cast<int>(p.shown_saved.size()); ++i)
        s.store[i].shown = p.shown_saved[static_cast<std::size_t>(i - 1)];
    s.prefs.profile_style = p.styles_saved;
}

// ---- Preferences helpers ----

int Preferences_Start_Page(const Quintaro_State& s, bool& disabled) {
    disabled = false;
    int page = 0;
    const std::string& m = s.plot_mode;
    if (m == "none") {
        page = Pg_Environment;
    } else if (two_d(s)) {
        // A loaded PRF decides the page only in the 2D modes.
        page = s.store.prf_loaded ? Pg_Profile_PRF : Pg_Graph_2D;
    } else if (m == "graph2dcontour" || m == "graph_2dcontour" || m == "graph2dcontour_log") {
        page = Pg_Contour;
        disabled = true;
    } else if (m == "graph3d") {
        page = Pg_Graph_3D;
        disabled = true;
    } else if (m == "graph3dsurf") {
        page = Pg_Surface_3D;
        disabled = true;
    }
    // Tested last, so an open quick view takes precedence over the page for the mode; disabled
    // keeps what the mode set.
    if (s.profile_tools.QuickViewOpen) page = Pg_Quick_View;
    return page;
}

int Normal_Granularity(int g) {
    // Clamped, then rounded down to a multiple of 4: 15 becomes 12 and 3 becomes 4. The possible
    // results are the five sizes Set_Palette_A has a table for.
    g = std::clamp(g, 4, 20);
    return g - g % 4;
}
int Normal_Levels(int levels) { return std::clamp(levels, 3, 50); }

void Set_Palette_A(std::array<int, 20>& levels, int g) {
    using C = std::array<unsigned char, 3>;
    static const std::vector<C> p4 = {{255, 255, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    static const std::vector<C> p8 = {{255, 255, 192}, {255, 255, 0}, {192, 255, 0}, {0, 255, 0},
                                      {0, 128, 128},   {0, 0, 255},   {128, 0, 128}, {255, 0, 0}};
    static const std::vector<C> p12 = {{255, 255, 255}, {255, 255, 162}, {255, 255, 0}, {212, 255, 0}, {150, 255, 0}, {0, 255, 0},
                                       {0, 192, 64},    {0, 128, 128},   {0, 0, 255},   {64, 0, 192},  {128, 0, 128}, {255, 0, 0}};
    static const std::vector<C> p16 = {{255, 255, 255}, {255, 255, 162}, {255, 255, 0}, {212, 255, 0}, {150, 255, 0}, {0, 255, 0},
                                       {0, 192, 64},    {0, 128, 128},   {200, 193, 255}, {0, 169, 255}, {0, 0, 255}, {100, 0, 115},
                                       {170, 0, 153},   {255, 0, 137},   {100, 0, 115}, {255, 0, 0}};
    static const std::vector<C> p20 = [] {
        auto v = p16; // the first sixteen levels are those of the 16-level column
        for (C c : std::vector<C>{{170, 0, 153}, {255, 0, 137}, {100, 0, 115}, {255, 0, 0}}) v.push_back(c);
        return v;
    }();
    // Any other granularity leaves the levels as they are. A shorter table fills only the first g
    // entries; the rest keep their old colours.
    const std::vector<C>* t = g == 4 ? &p4 : g == 8 ? &p8 : g == 12 ? &p12 : g == 16 ? &p16 : g == 20 ? &p20 : nullptr;
    if (!t) return;
    for (std::size_t k = 0; k < t->size(); ++k) levels[k] = Rgb((*t)[k][0], (*t)[k][1], (*t)[k][2]);
}

std::string Local_Preferences_Path(const Quintaro_State& s) {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing. The path depends on
    // the working directory at the time of the call.
    std::string dir = std::filesystem::current_path(ec).string();
    return rtrim(dir) + s.config.path_sep + rtrim(s.config.settings_name);
}

std::string Load_Local_Preferences(Quintaro_State& s, bool& missing) {
    const std::string path = Local_Preferences_Path(s);
    std::error_code ec;
    missing = !std::filesystem::is_regular_file(path, ec);
    if (missing) return "ERROR: Local preferences file not found";
    // Starts as true, so only a read that clears it counts as a success.
    bool error = true;
    std::string message;
    // Read into a copy, so that a file that fails halfway can't leave the live preferences partly
    // changed.
    Preferences read = s.prefs;
    Read_Preferences_File(path, read, error, message);
    if (!error) {
        s.prefs = read;
        return {};
    }
    // A file that exists but can't be read resets the preferences to their defaults, whereas a
    // missing one leaves them as they are.
    Set_Default_Preferences(s);
    return std::string("ERROR: Reading local preferences file.") + CR + rtrim(message) + "The preferences default will be restore";
}

bool Save_Preferences(const Quintaro_State& s, bool global) {
    // Preset to failure, so true is returned only when the writer has cleared it.
    bool error = true;
    std::string message;
    if (global)
        Write_Preferences_File(s, error, message, "global");
    else
        Write_Preferences_File(s, Local_Preferences_Path(s), error, message);
    return !error;
}

} // namespace quintaro
