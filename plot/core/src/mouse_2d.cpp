#include "plot/mouse_2d.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/trigonometry.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/plot_ranges.hpp"

namespace quintaro {

namespace {

constexpr float Area_X1 = 0.15f, Area_X2 = 0.85f, Area_Y1 = 0.15f, Area_Y2 = 0.85f;
constexpr float Units_X = 1200.0f, Units_Y = 800.0f;

template <class F, class... A> void call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}

std::string trim_copy(std::string_view t) {
    const auto b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const auto e = t.find_last_not_of(' ');
    return std::string(t.substr(b, e - b + 1));
}

// Free format: seven significant digits without trailing zeros.
std::string free_real(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}
std::string right(std::string t, std::size_t w) { return t.size() >= w ? t : std::string(w - t.size(), ' ') + t; }

int npoints(const Diffraction_Pattern& p) { return std::min<int>(p.npts, int(std::min(p.x.size(), p.y.size()))); }

// x(j) <= x < x(j+1) over a profile's points: 1 below the first, n at or above the last.
int point_index(const Diffraction_Pattern& p, float x) { return Point_Bracket(p, x); }

bool log_mode(const Quintaro_State& s) { return trim_copy(s.plot_mode) == "multi_log"; }

float unit_x(float gx, float lo, float hi) { return lo + (gx / Units_X - Area_X1) / (Area_X2 - Area_X1) * (hi - lo); }
float unit_y(float gy, float lo, float hi) { return lo + (gy / Units_Y - Area_Y1) / (Area_Y2 - Area_Y1) * (hi - lo); }

Search_Result compare_saved(Reflection_Search& saved, int count, const std::array<int, Max_Found_Reflections>& found) {
    Search_Result r;
    r.count = count;
    r.found = found;
    if (count == 0) {
        r.cleared = saved.shown;
        saved.shown = false;
        saved.saved.fill(0);
        saved.saved_count = 0;
        saved.differed = false;
        return r;
    }
    if (!saved.shown) r.changed = true;
    else
        for (int i = 0; i < count; ++i)
            if (saved.saved[std::size_t(i)] != found[std::size_t(i)]) r.changed = true;
    saved.differed = r.changed;
    saved.shown = true;
    saved.saved = found;
    saved.saved_count = count;
    return r;
}

void set_panes_blank(const Mouse_Calls& c) {
    for (int pane = 2; pane <= 4; ++pane) call(c.status, pane, " ");
}

// Exchange sort of the first n entries by x, the rest moving along (equal x keep their order).
template <class T> void sort_by_x(T* a, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && a[j].x < a[j - 1].x; --j) std::swap(a[j], a[j - 1]);
}

void spectral_lines(const Quintaro_State& s, const Mouse_Calls& c, float x) {
    const Mouse_2D_State& m = s.tools.mouse;
    if (s.store.nperfiles() < 1) return;
    const auto& p = s.store[1].data;
    const float l1 = p.instrument_constants[0];
    if (m.ShowKalpha1 == 1) call(c.spectral_line, x, "Yellow");
    if (m.ShowKalpha2 == 1) call(c.spectral_line, Spectral_Line_Position(x, l1, p.instrument_constants[1]), "Magenta");
    if (m.ShowKbeta == 1) call(c.spectral_line, Spectral_Line_Position(x, l1, p.k_beta), "Green");
    if (m.ShowLalpha1 == 1) call(c.spectral_line, Spectral_Line_Position(x, l1, 1.4763f), "cyan");
}

void show_search(const Quintaro_State& s, const Mouse_Calls& c, const Search_Result& r, bool prf, float gx, float gy) {
    if (r.cleared) {
        call(c.refresh);
        return;
    }
    if (!r.changed || r.count < 1) return;
    std::vector<std::string> labels;
    int width = 14;
    if (prf) {
        width = 0;
        const auto& info = s.store[s.store.prf_active].info;
        for (int i = 0; i < r.count; ++i) {
            const int j = r.found[std::size_t(i)];
            std::string l = info.ref_label && j <= int(info.ref_label->size()) ? (*info.ref_label)[std::size_t(j - 1)] : "";
            l.resize(std::min<std::size_t>(l.size(), 80));
            width = std::max(width, int(l.find_last_not_of(' ') == std::string::npos ? 0 : l.find_last_not_of(' ') + 1));
            labels.push_back(l);
        }
    } else {
        for (int i = 0; i < r.count; ++i) labels.push_back(s.tools.hkl.HKLGenRefl[std::size_t(r.found[std::size_t(i)] - 1)].label);
    }
    call(c.refresh);
    call(prf ? c.highlight_prf : c.highlight_hkl, r);
    call(c.info_box, labels, width, gx, gy);
}

} // namespace

int Point_Bracket(const Diffraction_Pattern& p, float x) {
    const int n = npoints(p);
    if (n < 1) return 0;
    if (!(x > p.x[0])) return 1;
    if (x >= p.x[std::size_t(n - 1)]) return n;
    int lo = 1, hi = n; // x(lo) <= x < x(hi)
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (p.x[std::size_t(mid - 1)] <= x) lo = mid;
        else hi = mid;
    }
    return lo;
}

std::string Free_Real(float v) { return free_real(v); }

bool Pointer_To_Data(const Quintaro_State& s, float gx, float gy, float& x, float& y) {
    const Plot_Limits& l = s.limits;
    x = unit_x(gx, l.FrameXmin, l.FrameXmax);
    y = unit_y(gy, l.FrameYmin, l.FrameYmax);
    const bool inside = l.FrameXmax > l.FrameXmin && l.FrameYmax > l.FrameYmin && x >= l.FrameXmin &&
                        x <= l.FrameXmax && y >= l.FrameYmin && y <= l.FrameYmax;
    if (log_mode(s)) y = std::exp(y);
    return inside;
}

float Spectral_Line_Position(float x, float reference, float other) {
    if (!(reference != 0.0f)) return x;
    return 2.0f * TSML_Maths::Asin_Deg(float((double(other) / double(reference)) * TSML_Maths::Sin_Deg(double(x) / 2.0)));
}

int Find_Pointed_Pattern(const Quintaro_State& s, float x, float y) {
    int best = 0;
    double dist = 1.0e30;
    for (int i = 1; i <= s.store.nperfiles(); ++i) {
        const auto& p = s.store[i].data;
        const int n = npoints(p);
        if (n < 1) continue;
        const auto [lo, hi] = std::minmax_element(p.x.begin(), p.x.begin() + n);
        if (!(x >= *lo && x <= *hi)) continue;
        const int j = point_index(p, x);
        if (j < 1) continue;
        const double d = std::fabs(double(p.y[std::size_t(j - 1)]) - double(y));
        if (d < dist) dist = d, best = i;
    }
    return best;
}

Search_Result Search_PRF_Refl(const Quintaro_State& s, Reflection_Search& saved, float x, float y) {
    std::array<int, Max_Found_Reflections> found{};
    int count = 0;
    const int act = s.store.prf_active;
    // An active profile out of range has no reflections to find.
    if (act >= 1 && act <= s.store.nperfiles()) {
        const auto& info = s.store[act].info;
        const auto& f = s.rietveld;
        const float tol = 0.02f * (s.limits.Xmax - s.limits.Xmin);
        const int nref = info.ref_pos ? std::min<int>(info.nref, int(info.ref_pos->size())) : 0;
        const int np = std::min<int>(f.NPhasesPRF, int(std::min(f.TickBottom.size(), f.TickTop.size())));
        if (nref >= 1 && np >= 1 && x >= s.limits.Xmin && x <= s.limits.Xmax &&
            y >= f.TickBase + f.TickBottom[std::size_t(np - 1)] && y <= f.TickBase + f.TickTop[0])
            for (int j = 1; j <= nref && count < Max_Found_Reflections; ++j) {
                const float p = (*info.ref_pos)[std::size_t(j - 1)];
                if (x - tol < p && p < x + tol) found[std::size_t(count++)] = j;
            }
    }
    return compare_saved(saved, count, found);
}

Search_Result Search_HKLGen_Refl(const Quintaro_State& s, Reflection_Search& saved, float x, float y) {
    std::array<int, Max_Found_Reflections> found{};
    int count = 0;
    const auto& g = s.tools.hkl;
    const auto& l = s.limits;
    const float tol = 0.01f * (l.Xmax - l.Xmin);
    const int n = std::min<int>(g.HKLGenCount, int(g.HKLGenRefl.size()));
    if (x >= l.Xmin && x <= l.Xmax && y >= l.Ymin && y <= l.Ymax)
        for (int j = 1; j <= n && count < Max_Found_Reflections; ++j) {
            const auto& r = g.HKLGenRefl[std::size_t(j - 1)];
            if (x - tol < r.position && r.position < x + tol && y < r.height) found[std::size_t(count++)] = j;
        }
    return compare_saved(saved, count, found);
}

std::string Clipboard_With_Reflections(const Quintaro_State& s, const Search_Result& r, std::string_view former) {
    std::string list;
    const int act = s.store.prf_active;
    if (act >= 1 && act <= s.store.nperfiles()) {
        const auto& info = s.store[act].info;
        for (int k = 1; k <= r.count; ++k) {
            const int j = r.found[std::size_t(k - 1)];
            const float pos = info.ref_pos && j <= int(info.ref_pos->size()) ? (*info.ref_pos)[std::size_t(j - 1)] : 0.0f;
            std::string label = info.ref_label && j <= int(info.ref_label->size()) ? (*info.ref_label)[std::size_t(j - 1)] : "";
            label.resize(std::min<std::size_t>(label.size(), 80));
            label.erase(label.find_last_not_of(' ') == std::string::npos ? 0 : label.find_last_not_of(' ') + 1);
            // Each line goes in front: the list runs from the last found reflection to the first.
            list = std::to_string(k) + ") " + right(free_real(pos), 10) + label + "\r\n" + list;
        }
    }
    std::string f(former);
    f.erase(f.find_last_not_of(' ') == std::string::npos ? 0 : f.find_last_not_of(' ') + 1);
    list.erase(list.find_last_not_of(' ') == std::string::npos ? 0 : list.find_last_not_of(' ') + 1);
    return list + "---------" + "\r\n" + f;
}

int Extract_Region_Points(const Diffraction_Pattern& pat, const Plot_Profile_Type& prof, int k, float lo, float hi,
                          std::vector<float>& x, std::vector<float>& y) {
    const int n = npoints(pat);
    if (k < 1 || k > std::min(prof.nexcl, Max_Excluded) || n < 1) return -1;
    const float a = prof.excl_min[std::size_t(k - 1)], b = prof.excl_max[std::size_t(k - 1)];
    if (a > b || a >= hi || lo >= b || a > pat.x[std::size_t(n - 1)] || pat.x[0] > b) return -1;
    int d = 0, e = 0;
    for (int i = 1; i <= n; ++i) {
        const float v = pat.x[std::size_t(i - 1)];
        if (a <= v && v <= b) {
            if (d == 0) d = i;
            e = i;
        }
    }
    if (d == 0 || e - d + 1 < 2) return -1;
    x.assign(pat.x.begin() + (d - 1), pat.x.begin() + e);
    y.assign(pat.y.begin() + (d - 1), pat.y.begin() + e);
    return 0;
}

void Edit_Background_Point(Quintaro_State& s, float x, float y, bool insert, bool remove, const Mouse_Calls& c) {
    if (insert == remove) return;
    if (insert) {
        if (s.num_bkg_points >= Max_Points_List) {
            call(c.error_message, "The limit number of background points has been attained!");
            return;
        }
        s.bkg_points[std::size_t(s.num_bkg_points++)] = {x, y};
        sort_by_x(s.bkg_points.data(), s.num_bkg_points);
        return;
    }
    const float dx = 0.01f * (s.limits.Xmax - s.limits.Xmin), dy = 0.01f * (s.limits.Ymax - s.limits.Ymin);
    for (int i = 0; i < s.num_bkg_points; ++i) {
        const auto& p = s.bkg_points[std::size_t(i)];
        if (std::fabs(p.x - x) < dx && std::fabs(p.y - y) < dy) {
            std::copy(s.bkg_points.begin() + i + 1, s.bkg_points.begin() + s.num_bkg_points, s.bkg_points.begin() + i);
            s.bkg_points[std::size_t(--s.num_bkg_points)] = {};
            return;
        }
    }
    call(c.error_message, "No background point found in this position for removing");
}

void Edit_Peak_Point(Quintaro_State& s, float x, float y, bool insert, bool remove, const Mouse_Calls& c) {
    if (insert == remove) return;
    const int n = s.num_peaks;
    if (insert) {
        if (n >= Max_Points_List) {
            call(c.error_message, "The limit number of peaks has been attained!");
            return;
        }
        // The third value (the background under the peak) from the neighbours; none in an empty list.
        float third = 0.0f;
        if (n >= 1) {
            int j = 1;
            if (x >= s.peak_list[std::size_t(n - 1)].x) j = n;
            else if (x > s.peak_list[0].x) {
                int lo = 1, hi = n;
                while (hi - lo > 1) {
                    const int mid = (lo + hi) / 2;
                    if (s.peak_list[std::size_t(mid - 1)].x <= x) lo = mid;
                    else hi = mid;
                }
                j = lo;
            }
            third = j >= n ? s.peak_list[std::size_t(n - 1)].background
                           : 0.5f * (s.peak_list[std::size_t(j - 1)].background + s.peak_list[std::size_t(j)].background);
        }
        s.peak_list[std::size_t(s.num_peaks++)] = {x, y, third};
        sort_by_x(s.peak_list.data(), s.num_peaks);
        return;
    }
    const float dx = 0.01f * (s.limits.Xmax - s.limits.Xmin);
    for (int i = 0; i < n; ++i)
        if (std::fabs(s.peak_list[std::size_t(i)].x - x) < dx) {
            std::copy(s.peak_list.begin() + i + 1, s.peak_list.begin() + n, s.peak_list.begin() + i);
            s.peak_list[std::size_t(--s.num_peaks)] = {};
            return;
        }
    call(c.error_message, "No peaks found in this position for removing");
}

void MouseMovement_Default(Quintaro_State& s, const Mouse_Message& msg, const Mouse_Calls& c) {
    Mouse_2D_State& m = s.tools.mouse;
    const std::string mode = trim_copy(s.plot_mode);
    const bool calc = mode == "calculation";
    float x = 0, y = 0;
    const bool inside = Pointer_To_Data(s, msg.gx, msg.gy, x, y);

    if (msg.type == Msg_Motion) {
        if (inside) {
            m.x_text = Tessera::fmt_F(x, 12, 4);
            m.y_text = Tessera::fmt_F(y, 12, 1);
            const int n = s.store.nperfiles() >= 1 ? point_index(s.store[1].data, x) : 0;
            m.n_text = std::to_string(n);
            m.InPlotArea = true;
            call(c.status, 2, " N= " + m.n_text);
            call(c.status, 3, " X= " + trim_copy(m.x_text));
            call(c.status, 4, " Y= " + trim_copy(m.y_text));
        } else {
            m.InPlotArea = false;
            set_panes_blank(c);
        }
        if (m.RubberState == 1) {
            if (m.SpectralLinesOn) {
                if (x >= s.limits.FrameXmin && x <= s.limits.FrameXmax) {
                    float ex = 0, ey = 0;
                    Pointer_To_Data(s, m.end_gx, m.end_gy, ex, ey);
                    spectral_lines(s, c, ex);
                    spectral_lines(s, c, x);
                    m.end_gx = msg.gx, m.end_gy = msg.gy;
                }
            } else {
                call(c.rubber_rect, m.start_gx, m.start_gy, m.end_gx, m.end_gy, 1);
                call(c.rubber_rect, m.start_gx, m.start_gy, msg.gx, msg.gy, 1);
                m.end_gx = msg.gx, m.end_gy = msg.gy;
            }
            return;
        }
        if (s.prefs.refl_live_mode && s.store.prf_loaded && s.ShowReflexions) {
            const Search_Result r = Search_PRF_Refl(s, m.prf, x, y);
            show_search(s, c, r, true, msg.gx, msg.gy);
        }
        if (s.tools.hkl.HKLGenOpen && s.tools.hkl.HKLGenCount >= 1) {
            const Search_Result r = Search_HKLGen_Refl(s, m.hkl, x, y);
            show_search(s, c, r, false, msg.gx, msg.gy);
        }
        return;
    }

    if (msg.type == Msg_Press && msg.button == Btn_Left) {
        if (m.RubberState == 1) return; // a second press of the same drag
        m.release_enabled = true;
        call(c.release_messages, true);
        m.RubberState = 1;
        m.start_gx = m.end_gx = msg.gx;
        m.start_gy = m.end_gy = msg.gy;
        call(c.xor_mode, true);
        if (m.SpectralLinesOn) spectral_lines(s, c, x);
        else call(c.rubber_rect, m.start_gx, m.start_gy, m.end_gx, m.end_gy, 1);
        return;
    }

    if (msg.type == Msg_Press && msg.button == Btn_Right) {
        if (calc) {
            s.limits.Xmin = s.limits.XminAll;
            s.limits.Xmax = s.limits.XmaxAll;
            const float d = 0.05f * (s.limits.YmaxAll - s.limits.YminAll);
            s.limits.Ymin = s.limits.YminAll - d;
            s.limits.Ymax = s.limits.YmaxAll + d;
            call(c.redraw);
        } else {
            call(c.remake);
        }
        return;
    }

    if (msg.type != Msg_Release || msg.button != Btn_Left || m.RubberState != 1) return;

    m.RubberState = 0;
    m.release_enabled = false;
    call(c.release_messages, false);
    float ex = 0, ey = 0;
    Pointer_To_Data(s, m.end_gx, m.end_gy, ex, ey);
    if (m.SpectralLinesOn) spectral_lines(s, c, ex);
    else call(c.rubber_rect, m.start_gx, m.start_gy, m.end_gx, m.end_gy, 1);
    call(c.xor_mode, false);
    if (m.SpectralLinesOn) return;
    call(c.rubber_rect, m.start_gx, m.start_gy, msg.gx, msg.gy, 1);
    m.end_gx = msg.gx, m.end_gy = msg.gy;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Pointer_To_Data(s, m.start_gx, m.start_gy, x1, y1);
    Pointer_To_Data(s, m.end_gx, m.end_gy, x2, y2);

    if (std::fabs(x1 - x2) > 0.002f) {
        s.limits.Xmin = std::min(x1, x2), s.limits.Xmax = std::max(x1, x2);
        s.limits.Ymin = std::min(y1, y2), s.limits.Ymax = std::max(y1, y2);
        call(c.graph2d, s.store.nperfiles(), s.limits.Xmin, s.limits.Xmax, s.limits.Ymin, s.limits.Ymax, mode == "multi_log");
        if (calc) call(c.redraw);
        return;
    }

    // A click: the window becomes the drawn frame (as data values).
    const bool lg = log_mode(s);
    s.limits.Xmin = s.limits.FrameXmin, s.limits.Xmax = s.limits.FrameXmax;
    s.limits.Ymin = lg ? std::exp(s.limits.FrameYmin) : s.limits.FrameYmin;
    s.limits.Ymax = lg ? std::exp(s.limits.FrameYmax) : s.limits.FrameYmax;
    if (mode == "single" || mode == "multi" || mode == "multi_log") {
        if (s.prefs.refl_live_mode) {
            if (s.store.prf_loaded && s.ShowReflexions) {
                if (m.prf.saved_count >= 1) {
                    if (!m.ClipBoardOpen) {
                        m.ClipBoardOpen = true;
                        call(c.clipboard_show);
                    }
                    std::optional<std::string> field;
                    if (c.clipboard_get) field = c.clipboard_get();
                    Search_Result r;
                    r.count = m.prf.saved_count;
                    r.found = m.prf.saved;
                    m.clipboard = Clipboard_With_Reflections(s, r, field ? *field : m.clipboard);
                    call(c.clipboard_put, m.clipboard);
                }
            } else {
                call(c.graph2d, s.store.nperfiles(), s.limits.Xmin, s.limits.Xmax, s.limits.Ymin, s.limits.Ymax, false);
            }
        } else {
            call(c.refresh);
        }
        if (mode.substr(0, 5) == "multi") {
            const int p = Find_Pointed_Pattern(s, x1, y1);
            m.pointed_text = p >= 1 ? "Pointed Pattern " + std::to_string(p) : "";
            call(c.status, 2, p >= 1 ? m.pointed_text : std::string(" "));
        }
        return;
    }
    if (!calc) return;
    if (m.InPlotArea) {
        switch (s.CalcMode) {
        case 1: {
            std::string var = s.store.nperfiles() >= 1 ? s.store[1].data.scattering_variable.trimmed() : "";
            std::transform(var.begin(), var.end(), var.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
            if (var == "2theta") call(c.fit_click, x1, y1, false);
            else if (var == "tof") call(c.fit_click, x1, y1, true);
            break;
        }
        case 2: Edit_Peak_Point(s, x1, y1, m.InsertPeakOn, m.DeletePeakOn, c); break;
        case 3: Edit_Background_Point(s, x1, y1, m.InsertBackOn, m.DeleteBackOn, c); break;
        default: break;
        }
        call(c.redraw);
    }
}

// ---- Contour and 3D views ---------------------------------------------------------------------------

void Set_Contour_Frame(Quintaro_State& s, float xmin, float xmax, int first, int last) {
    auto& v = s.tools.view;
    v.FrameXmin = xmin, v.FrameXmax = xmax;
    v.FrameFirstProfile = first, v.FrameLastProfile = last;
}

namespace {

// The pointer over the drawn contour: x along the grid's x values, y along its profile axis.
bool contour_point(const Quintaro_State& s, float gx, float gy, float& x, float& y) {
    const auto& g = s.tools.grid;
    const auto [gx1, gx2] = Value_Range(g.GridX);
    const auto [gy1, gy2] = Value_Range(g.GridY);
    if (!(gx2 > gx1) || !(gy2 > gy1)) {
        x = y = 0;
        return false;
    }
    x = unit_x(gx, gx1, gx2);
    y = unit_y(gy, gy1, gy2);
    const auto& v = s.tools.view;
    return v.FrameXmax > v.FrameXmin && x >= v.FrameXmin && x <= v.FrameXmax && y >= gy1 && y <= gy2;
}

bool pattern_axis(const Quintaro_State& s) { return s.tools.grid.GridYLabel.find("Patt") != std::string::npos; }

int profile_of(const Quintaro_State& s, float y) {
    return pattern_axis(s) ? int(std::floor(y + 0.5f)) : Profile_At_Temperature(s, y);
}

} // namespace

void MouseMovement_graph2dcontour(Quintaro_State& s, const Mouse_Message& msg, const Mouse_Calls& c) {
    auto& v = s.tools.view;
    const std::string mode = trim_copy(s.plot_mode);
    const bool lg = mode == "graph2dcontour_log";
    const int n = s.store.nperfiles();
    float x = 0, y = 0;
    const bool inside = contour_point(s, msg.gx, msg.gy, x, y);
    if (msg.type == Msg_Motion) {
        v.InPlotArea = inside;
        if (inside) {
            call(c.status, 3, " X= " + free_real(x));
            call(c.status, 4, " Pattern: " + std::to_string(std::max(1, profile_of(s, y))));
        } else {
            call(c.status, 3, " ");
            call(c.status, 4, " ");
        }
        if (v.RubberState == 1) {
            call(c.rubber_rect, v.start_gx, v.start_gy, v.end_gx, v.end_gy, 2);
            call(c.rubber_rect, v.start_gx, v.start_gy, msg.gx, msg.gy, 2);
            v.end_gx = msg.gx, v.end_gy = msg.gy;
        }
        return;
    }
    if (msg.type == Msg_Press && msg.button == Btn_Left) {
        if (v.RubberState == 1) return;
        call(c.release_messages, true);
        v.RubberState = 1;
        v.start_gx = v.end_gx = msg.gx;
        v.start_gy = v.end_gy = msg.gy;
        call(c.xor_mode, true);
        call(c.rubber_rect, v.start_gx, v.start_gy, v.end_gx, v.end_gy, 2);
        return;
    }
    if (msg.type == Msg_Press && msg.button == Btn_Right) {
        if (mode != "graph2dcontour" && !lg) return;
        Reset_Xrange(s);
        bool failed = true;
        std::string message;
        Prepare_Grid_Data(s, s.limits.XminAll, s.limits.XmaxAll, 1, n, failed, message, lg);
        if (failed) {
            call(c.error_message, "ERROR: " + trim_copy(message));
        } else {
            s.limits.Xmin = s.limits.XminAll, s.limits.Xmax = s.limits.XmaxAll;
            s.limits.FirstPlotProfile = 1, s.limits.LastPlotProfile = n;
        }
        call(c.contour, s.limits.Xmin, s.limits.Xmax, failed ? 1 : s.limits.FirstPlotProfile,
             failed ? n : s.limits.LastPlotProfile);
        return;
    }
    if (msg.type != Msg_Release || msg.button != Btn_Left || v.RubberState != 1) return;
    v.RubberState = 0;
    call(c.release_messages, false);
    call(c.rubber_rect, v.start_gx, v.start_gy, v.end_gx, v.end_gy, 2);
    call(c.xor_mode, false);
    call(c.rubber_rect, v.start_gx, v.start_gy, msg.gx, msg.gy, 1);
    v.end_gx = msg.gx, v.end_gy = msg.gy;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    contour_point(s, v.start_gx, v.start_gy, x1, y1);
    contour_point(s, v.end_gx, v.end_gy, x2, y2);
    auto& l = s.limits;
    if (std::fabs(x1 - x2) > 0.02f) {
        l.Xmin = std::min(x1, x2), l.Xmax = std::max(x1, x2);
        int a = profile_of(s, std::min(y1, y2)), b = profile_of(s, std::max(y1, y2));
        if (!pattern_axis(s) && b < 1) b = n;
        if (a > b) std::swap(a, b); // a falling series: still from the lower to the higher profile
        l.FirstPlotProfile = a <= 1 ? 1 : a;
        l.LastPlotProfile = b > n ? n : b;
        l.Xmin = std::max(l.Xmin, v.FrameXmin);
        l.Xmax = std::min(l.Xmax, v.FrameXmax);
        bool failed = true;
        std::string message;
        Prepare_Grid_Data(s, l.Xmin, l.Xmax, l.FirstPlotProfile, l.LastPlotProfile, failed, message, lg);
        if (failed) {
            call(c.error_message, ("ERROR: " + trim_copy(message)).substr(0, 107));
            l.Xmin = v.FrameXmin, l.Xmax = v.FrameXmax;
            l.FirstPlotProfile = v.FrameFirstProfile, l.LastPlotProfile = v.FrameLastProfile;
        }
    } else {
        l.Xmin = v.FrameXmin, l.Xmax = v.FrameXmax;
        l.FirstPlotProfile = v.FrameFirstProfile, l.LastPlotProfile = v.FrameLastProfile;
    }
    call(c.contour, l.Xmin, l.Xmax, l.FirstPlotProfile, l.LastPlotProfile);
}

void MouseMovement_graph3d(Quintaro_State& s, const Mouse_Message& msg, const Mouse_Calls& c) {
    auto& v = s.tools.view;
    auto& t = s.tools;
    if (msg.type == Msg_Press) {
        call(c.release_messages, true);
        v.dragging = true;
        v.last_gx = msg.gx, v.last_gy = msg.gy;
        return;
    }
    if (msg.type == Msg_Release) {
        call(c.release_messages, false);
        v.dragging = false;
        return;
    }
    if (msg.type != Msg_Motion || !v.dragging) return;
    if (msg.gx > v.last_gx) {
        if (t.Rotation3D < 180.0f) t.Rotation3D += 1.0f;
    } else if (t.Rotation3D > -180.0f) {
        t.Rotation3D -= 1.0f;
    }
    if (msg.gy > v.last_gy) {
        if (t.Elevation3D < 45.0f) t.Elevation3D += 1.0f;
    } else if (t.Elevation3D > 0.0f) {
        t.Elevation3D -= 1.0f;
    }
    call(c.status, 3, " Rotation : " + free_real(t.Rotation3D));
    call(c.status, 4, " Elevation : " + free_real(t.Elevation3D));
    v.last_gx = msg.gx, v.last_gy = msg.gy;
    const std::string mode = trim_copy(s.plot_mode);
    if (mode == "graph3d") call(c.graph3d);
    else if (mode == "graph3dsurf") call(c.graph3dsurf);
}

} // namespace quintaro
