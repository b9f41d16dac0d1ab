// The model written back as an input file in the grammar the reader reads, with the engine's working
// values for what the calculation uses and every code as its codeword.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using Tessera::Format_Value;

namespace {

// The unnamed namespace keeps this type apart from the one of the same name in the summary's
// source, so the two may differ without a clash.
struct Out {
    std::ostream& os;
    void line(std::string_view text) { os << text << '\n'; }
    void f(std::string_view fmt, std::initializer_list<Format_Value> v) { os << Tessera::format(fmt, v) << '\n'; }
};

// Never cuts: a name longer than its column pushes the rest of the line to the right, and no
// character of it is lost.
std::string pad(std::string_view s, std::size_t n) {
    std::string r(s);
    if (r.size() < n) r.resize(n, ' ');
    return r;
}

// Blanks go in front, so that short names end at the same column; a longer name is returned whole.
std::string right(std::string_view s, std::size_t n) {
    std::string r(s);
    return r.size() < n ? std::string(n - r.size(), ' ') + r : r;
}

// An integer in w columns, wider when it would not fit (the reader reads the file back).
std::string int_w(int v, int w) {
    // As in Fortran, a number too wide for its field turns into asterisks, which could not be read
    // back. So 12345 in 4 columns is written again in its natural width, with a blank in front to
    // part it from the word before.
    std::string r = Tessera::fmt_I(v, w);
    return r.find('*') == std::string::npos ? r : " " + Tessera::fmt_I(v, 0);
}

// The engine holds the cell angle in radians and the file takes degrees.
constexpr double rad2deg = 57.29577951308232;

// Radiation, wavelengths and aberrations come from the model, the broadening parameters from the
// engine. A line of refinable values is followed by a line with their codewords in the same order,
// so a value added to one line needs its code in the other.
void write_instrumental(Out& o, const Program_State& st, const stacking::Engine_State& e, const Refinement_Codes& c, bool& ok) {
    const Instrument_Settings& in = st.model.instrument;
    o.line("INSTRUMENTAL  AND  SIZE  BROADENING");
    o.line("!type of radiation");
    o.line(in.radiation == 0 ? " Radiation      X-RAY" : in.radiation == 1 ? " Radiation      NEUTRON" : " Radiation      ELECTRON");
    o.line("!               lambda1    lambda2   ratio ");
    o.f("(a,3f10.4)", {" Wavelength  ", in.lambda1, in.lambda2, in.ratio});
    o.line("!instrumental aberrations      zero      sycos     sysin");
    o.f("(a,3f10.4)", {" Aberrations               ", in.zero_shift, in.sycos, in.sysin});
    // Takes a slot counted from 1. Slot 1 belongs to the scale factor, 2 to 4 to the aberrations,
    // 5 to 10 to the broadening, 11 to 14 to the cell, 15 and 16 to the layer widths and 17 to the
    // number of layers; the background codes follow. The writers below use the same numbering, so
    // a slot moved here must move there too.
    auto g = [&](int s) { return c.glb_code[static_cast<std::size_t>(s - 1)]; };
    o.f("(25x,3f10.2)", {g(2), g(3), g(4)});
    // TRIM belongs at the end of the line of values, which is why those lines go to the stream
    // directly and not through f, which would end the line too early.
    const std::string trim_word = in.trim_origin ? " TRIM" : "";
    switch (in.profile_kind) {
    case 3:
        o.line("!instr. broadening       u           v           w           x         Dg         Dl");
        o.os << Tessera::format("(a,4f12.6,2f11.2)", {" Pseudo-Voigt   ", e.pv_u, e.pv_v, e.pv_w, e.pv_x, e.pv_dg, e.pv_dl})
             << trim_word << '\n';
        o.f("(16x,4f12.2,2f11.2)", {g(5), g(6), g(7), g(8), g(9), g(10)});
        break;
    case 4:
    case 5: {
        // u, v, w and the width, as the reader takes them; the code line keeps the x slot.
        const bool gauss = in.profile_kind == 4;
        o.line(gauss ? "!instr. broadening       u           v           w         Dg"
                     : "!instr. broadening       u           v           w         Dl");
        o.os << Tessera::format("(a,3f12.6,f11.2)",
                                {gauss ? "    Gaussian    " : "   Lorentzian   ", e.pv_u, e.pv_v, e.pv_w, gauss ? e.pv_dg : e.pv_dl})
             << trim_word << '\n';
        // The size code depends on the shape: slot 9 for the Gaussian, slot 10 for the Lorentzian,
        // matching Dg and Dl on the line of values.
        o.f("(16x,4f12.2,f11.2)", {g(5), g(6), g(7), g(8), gauss ? g(9) : g(10)});
        break;
    }
    default:
        *st.screen << " ERROR writing *.lmar file: Problem with instrumental parameters!\n";
        // Makes the caller stop before the next section; the headings and aberrations written so
        // far stay in the stream.
        ok = false;
    }
}

// The optional blocks appear only when their flag is set, and the cell, symmetry, layer count and
// width are written in every case.
void write_structural(Out& o, const Program_State& st, const stacking::Engine_State& e, const Refinement_Codes& c) {
    const Structural_Extras& x = st.extras;
    auto g = [&](int s) { return c.glb_code[static_cast<std::size_t>(s - 1)]; };
    o.line("  ");
    o.line(" STRUCTURAL  ");
    if (x.calc_aver_cell) {
        o.line("");
        o.line("!    Layers to be stacked to calculate the average cell ");
        o.f("(a,i2)", {"CalcAverCell ", x.n_aver_vectors});
        std::string l;
        // Three columns each leave a blank between numbers up to 99. The array must hold
        // n_aver_vectors entries, as no size is checked here.
        for (int k = 0; k < x.n_aver_vectors; ++k) l += Tessera::fmt_I(x.aver_vectors[static_cast<std::size_t>(k)], 3);
        o.line(l);
    }
    if (x.aver_cell_given) {
        o.line("");
        o.line("!    Average cell parameters (for Bragg positions in PRF file) ");
        o.f("(a,6f12.5)", {"AverCell ", x.aver_lengths[0], x.aver_lengths[1], x.aver_lengths[2], x.aver_angles[0],
                           x.aver_angles[1], x.aver_angles[2]});
    }
    if (x.spgr_given) {
        o.line("");
        o.line("!    Average Space Group (for Bragg positions in PRF file) ");
        o.line("SpGR " + reader::trim(x.spgr_symbol));
        o.line("");
    }
    if (x.prx_seq) {
        o.line("");
        o.line("!    Prismel commands ");
        o.line("");
        for (int k = 0; k < x.n_prx_cmd; ++k) o.line("PRX_CMD  " + reader::trim(x.prx_cmd[static_cast<std::size_t>(k)]));
        o.line(" ");
    }
    o.line("!         a            b            c          gamma ");
    o.f("(a,3f12.6,f12.2)", {" Cell  ", e.cell_a, e.cell_b, e.cell_c, e.cell_gamma * rad2deg});
    o.f("(7x,4f12.2)", {g(11), g(12), g(13), g(14)});
    o.line("!Laue symmetry");
    o.line(" Symm  " + pad(e.symm_name, 12));
    o.line("!number of layer types");
    o.f("(a,i2)", {" NLAYERS  ", e.n_layers});
    o.line("!layer width");
    // The model's flag decides the form while the widths come from the engine. An infinite width
    // has no code line, so slots 15 and 16 are then not written.
    if (st.model.structure.finite_width) {
        o.f("(a,2f10.2)", {" Lwidth", e.width_a, e.width_b});
        o.f("(2f10.2)", {g(15), g(16)});
    } else {
        o.line(" Lwidth  Infinite");
    }
}

// d counts the independent layers alone and selects both the definition and its codes. If layer 2
// equals layer 1 and layer 3 is independent, layer 3 uses definition 2. The definitions must
// therefore be stored in the order in which their layers appear.
void write_layers(Out& o, const Program_State& st, const stacking::Engine_State& e, const Refinement_Codes& c) {
    int d = 0;
    for (int i = 1; i <= e.n_layers; ++i) {
        o.line("  ");
        if (!e.layer_independent(i)) {
            const int j = e.layer_equal_to(i);
            // The field grows with i so that a blank stays between the word and the number: layer
            // 12 gives " LAYER 12 =  1". Both numbers share one width, so j should not have more
            // digits than i.
            const char* fmt = i <= 9 ? "(a,i2,a,i2)" : i <= 99 ? "(a,i3,a,i3)" : "(a,i6,a,i6)";
            o.f(fmt, {" LAYER", i, " =", j});
            continue;
        }
        ++d;
        o.f("(a,i6)", {" LAYER", i});
        o.line("!Layer symmetry   ");
        o.line(" LSYM   " + pad(e.def(d).layer_symmetry == 1 ? "CentroSymmetric" : "None", 80));
        o.line("");
        o.line("!Atom name   number   x         y         z         Biso      Occ  ");
        const stacking::Layer_Definition& ld = e.def(d);
        // The atom's index also picks its row of codes, so atom_code needs a row for each atom of
        // the definition.
        for (std::size_t a = 0; a < ld.atoms.size(); ++a) {
            const stacking::Layer_Atom& at = ld.atoms[a];
            const int number = a < ld.atom_numbers.size() ? ld.atom_numbers[a] : 0;
            // (2a,i9,5f10.5) and (19x,5f10.2), field by field: these lines are most of a large file.
            std::string l = " Atom " + pad(at.atom_label.substr(0, 4), 4) + Tessera::fmt_I(number, 9);
            for (double v : {at.pos[0], at.pos[1], at.pos[2], at.atom_biso, at.atom_occ}) l += Tessera::fmt_F(v, 10, 5);
            o.line(l);
            const auto& k = c.atom_code[static_cast<std::size_t>(d - 1)][a];
            // The 19 blanks match what stands before x on the atom line: 6 for the keyword, 4 for
            // the label and 9 for the number. Each code then stands below its value, both being 10
            // columns wide.
            l.assign(19, ' ');
            for (float v : k) l += Tessera::fmt_F(v, 10, 2);
            o.line(l);
        }
    }
    (void)st;
}

// The model tells explicit from recursive stacking; the engine's flags and values fill in the
// details.
void write_stacking(Out& o, const Program_State& st, const stacking::Engine_State& e, const Refinement_Codes& c) {
    const Stacking_Settings& k = st.model.stacking;
    o.line("  ");
    o.line(" STACKING");
    o.line("!stacking type");
    if (k.stacking_explicit) {
        o.line(" EXPLICIT ");
        if (e.seq_semirandom) {
            o.line("!number of layers");
            o.line(" SEMIRANDOM " + Tessera::fmt_F(e.l_cnt, 6, 1));
            // The SEQ line is written only when the model counts at least one such line; otherwise
            // its four numbers are left out.
            if (k.n_seq_lines > 0)
                o.f("(a,i5,i5,i5,i5)", {" SEQ", e.seq_first, e.seq_last, e.seq_layer_a, e.seq_layer_b});
        } else if (e.seq_specific) {
            o.line(" SPECIFIC");
            // The count is a floating value, so it is rounded, then clamped to the positions the
            // sequence has. At 0 no sequence line is written.
            const int n = std::clamp(static_cast<int>(std::lround(e.l_cnt)), 0, stacking::max_sequence);
            std::string l;
            for (int p = 1; p <= n; ++p) {
                l += Tessera::fmt_I(e.layer_sequence(p), 3);
                // Lines hold 25 layers, and the second condition writes the remainder: 30 layers
                // give lines of 25 and 5.
                if (p % 25 == 0 || p == n) {
                    o.line(l);
                    l.clear();
                }
            }
        } else if (e.seq_random) {
            o.line("!number of layers");
            o.line(" RANDOM " + Tessera::fmt_F(e.l_cnt, 6, 1));
        }
    } else {
        o.line(" RECURSIVE");
        o.line("!number of layers");
        if (e.infinite_thickness) {
            o.line(" INFINITE");
        } else {
            o.line(Tessera::fmt_F(e.l_cnt, 6, 1));
            // Index 16 is slot 17, the code of the number of layers. It goes with a finite count
            // only; INFINITE stands without a code line.
            o.line(Tessera::fmt_F(c.glb_code[16], 6, 1));
        }
    }
}

// Each ordered pair of layers takes four data lines: LT with its codes, then FW with its codes.
// Codes 0 to 3 belong to alpha, Rx, Ry and Rz, and codes 4 to 9 to C11, C22, C33, C12, C13 and
// C23, so the order of the value lists must not change alone.
void write_transitions(Out& o, const Program_State& st, const stacking::Engine_State& e, const Refinement_Codes& c) {
    o.line("  ");
    o.line(" TRANSITIONS");
    const int n = e.n_layers;
    for (int i = 1; i <= n; ++i) {
        o.line("  ");
        o.line("  ");
        for (int j = 1; j <= n; ++j) {
            const stacking::Transition& t = e.t(i, j);
            const auto& k = c.trans_code[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
            o.line("!layer " + Tessera::fmt_I(i, 2) + " to layer " + Tessera::fmt_I(j, 2));
            std::string l = "LT ";
            for (double v : {t.alpha, t.Rx, t.Ry, t.Rz}) l += Tessera::fmt_F(v, 12, 6);
            o.line(l);
            // The first code is 15 wide because the value line starts with the 3 characters of "LT
            // " before its first 12-column field; the later codes then fall below their values.
            // The FW codes do the same.
            l = Tessera::fmt_F(k[0], 15, 2);
            for (int q = 1; q < 4; ++q) l += Tessera::fmt_F(k[static_cast<std::size_t>(q)], 12, 2);
            o.line(l);
            l = "FW ";
            for (double v : {t.C11, t.C22, t.C33, t.C12, t.C13, t.C23}) l += Tessera::fmt_F(v, 12, 6);
            o.line(l);
            l = Tessera::fmt_F(k[4], 15, 2);
            for (int q = 5; q < 10; ++q) l += Tessera::fmt_F(k[static_cast<std::size_t>(q)], 12, 2);
            o.line(l);
        }
    }
    o.line("  ");
    // The titles, the table_given flags and the array v below share the index q and must stay in
    // one order. Alpha is fourth here, after the three vector components, though it comes first on
    // the LT line.
    static const char* titles[10] = {" TABLE A",     " TABLE B",    " TABLE C",    " TABLE ALPHA", " TABLE FW11",
                                     " TABLE FW22",  " TABLE FW33", " TABLE FW12", " TABLE FW13",  " TABLE FW23"};
    for (int q = 0; q < 10; ++q) {
        // Only the tables marked as given are written, so a file without tables gains none.
        if (!st.table_given[static_cast<std::size_t>(q)]) continue;
        o.line(titles[q]);
        // The rows keep the precision of the LT and FW lines: they are read after them and win.
        std::string h = "! \\TO" + Tessera::fmt_I(1, 7);
        // The heading's first 5 characters and a field of 7 make 12 columns, the width of one
        // value, and each further layer number adds 12, so the numbers end where their columns
        // end.
        for (int j = 2; j <= n; ++j) h += Tessera::fmt_I(j, 12);
        o.line(h);
        o.line(q < 3 ? "!FROM\\ " : "!FROM\\");
        for (int i = 1; i <= n; ++i) {
            std::string row;
            for (int j = 1; j <= n; ++j) {
                const stacking::Transition& t = e.t(i, j);
                const double v[10] = {t.Rx, t.Ry, t.Rz, t.alpha, t.C11, t.C22, t.C33, t.C12, t.C13, t.C23};
                row += Tessera::fmt_F(v[q], 12, 6);
            }
            o.line(row);
        }
    }
}

// This section has no codewords. An unknown kind clears ok and returns at once, so the two
// switches at the end are written only for a kind that has its own case.
void write_calculation(Out& o, const Program_State& st, bool& ok) {
    const Calculation_Settings& c = st.model.calculation;
    const Experimental_Settings& x = st.model.experimental;
    o.line(" CALCULATION  ");
    switch (c.calc_kind) {
    case 0:
        o.line(" SIMULATION");
        if (c.pattern_type == 3) {
            o.line(" ! Range of powder pattern:th2_min, th2_max, d_theta;   Scale_Factor and Background Level");
            // The range is taken from the fields in degrees, not from the working values that the
            // engine is loaded with.
            o.f("(a,3f10.4,a,g14.5,a,f10.4)", {"POWDER", c.th2_min_deg, c.th2_max_deg, c.d_theta_deg, "    ScaleF ",
                                                x.Scale_Factor, "   Bckg_Level ", c.Bckg_Level});
        } else if (c.pattern_type == 4) {
            o.line(" !Selected Area Diffraction Pattern: i_plane, l_upper, loglin, brightness");
            // The four SADP values come from the model, in the order of the comment line written
            // above them.
            o.f("(a,i2,f10.4,i2,f10.4)", {"SADP", c.i_plane, c.l_upper, c.loglin, c.brightness});
        } else if (c.pattern_type == 1 && !c.h_streak.empty()) {
            // The test for an empty list guards the element 0 read here; the other streak vectors
            // must have at least one entry as well.
            o.line(" !Streak calculation: adapt_quad, h_streak, k_streak, l0_streak, l1_streak, dl_streak");
            o.f("(a,i2,2i3,3f10.4)", {"STREAK", c.adapt_quad, c.h_streak[0], c.k_streak[0], c.l0_streak[0], c.l1_streak[0],
                                      c.dl_streak[0]});
        } else {
            o.line("Lamellor cannot found what to write here. Please, provide CALCULATION section by yourself");
        }
        break;
    case 3: {
        const Local_Opt_Settings& l = c.local_opt_settings;
        o.line(" LOCAL_OPTIMIZER   " + pad(l.method, 20));
        o.f("(a,i4)", {" MXFUN  ", l.mxfun});
        o.f("(a,f10.4)", {" EPS  ", l.eps});
        o.f("(a,i2)", {" IOUT  ", l.iout});
        o.f("(a,f10.7)", {" ACC  ", l.acc});
        break;
    }
    case 4: {
        const auto& lm = c.lm_conditions;
        o.line(" LMA");
        // Counts go through int_w because large ones are common here: a limit of 20000 would fill
        // 4 columns with asterisks.
        o.line(" Corrmax    " + int_w(lm.corrmax, 4));
        o.line(" Maxfun     " + int_w(lm.max_evaluations, 4));
        // The g format keeps a small tolerance: 0.00001 would become 0.0000 with four fixed
        // decimals and read back as zero.
        o.f("(a,g14.6)", {" Tol     ", lm.tolerance});
        o.line(" Nprint     " + int_w(lm.nprint, 2));
        break;
    }
    default:
        *st.screen << " ERROR writing *.lmar file: Problem with calculation section\n";
        ok = false;
        return;
    }
    if (c.replace_files) {
        o.line("");
        o.line(" Replace_Files");
    }
    if (c.unbroaden) o.line(" Unbroaden");
}

// Called for the two optimizing kinds only. The data files come first, then the excluded regions,
// the format and the background, whose codes follow the first 17 slots.
void write_experimental(Out& o, const Program_State& st, const Refinement_Codes& codes) {
    const Experimental_Settings& x = st.model.experimental;
    const Calculation_Settings& c = st.model.calculation;
    o.line("  ");
    o.line(" EXPERIMENTAL");
    o.line("!Filename                    Scale factor     code");
    if (x.exp_streak) {
        o.f("(a,i4,f30.10,f12.5)", {"EXPSTREAK", c.n_streaks, x.Scale_Factor, codes.glb_code[0]});
        // The loop stops at the stored file names even if n_streaks is larger; h_streak and
        // k_streak are read with the same index and must be at least as long.
        for (int k = 0; k < c.n_streaks && k < static_cast<int>(x.streak_file.size()); ++k)
            o.line(pad(x.streak_file[static_cast<std::size_t>(k)], 31) + int_w(c.h_streak[static_cast<std::size_t>(k)], 4) +
                   int_w(c.k_streak[static_cast<std::size_t>(k)], 3));
    } else {
        o.line(" File  " + pad(x.obs_file, 20) + Tessera::fmt_G(x.Scale_Factor, 14, 6) + Tessera::fmt_F(codes.glb_code[0], 9, 2));
    }
    if (x.n_excluded != 0) {
        o.line(" Excluded_Regions  " + int_w(x.n_excluded, 2));
        // The count alone bounds this loop, so both arrays must hold n_excluded entries.
        for (int r = 0; r < x.n_excluded; ++r)
            o.f("(2f10.4)", {x.excl_low[static_cast<std::size_t>(r)], x.excl_high[static_cast<std::size_t>(r)]});
    }
    o.line(" Fformat  " + pad(x.file_format, 20));
    if (x.bgr_interpolated) {
        o.line("!Linear interpolation");
        o.line(" BgrInter    " + pad(x.bgr_file, 20));
    }
    if (x.bgr_chebyshev) {
        o.line("!Polynomial  Number of coefficients");
        o.f("(a,i2)", {" BgrCheb          ", x.n_cheb});
        o.line("!Chebychev Polynomial coefficients");
        std::string v, k;
        // Coefficients and codes are collected in one pass and written as two lines of 12-column
        // fields, each code below its coefficient. Coefficient q has its code at index 17 + q,
        // just after the fixed slots.
        for (int q = 0; q < x.n_cheb; ++q) {
            v += Tessera::fmt_F(x.cheb_coeff[static_cast<std::size_t>(q)], 12, 5);
            k += Tessera::fmt_F(codes.glb_code[static_cast<std::size_t>(17 + q)], 12, 2);
        }
        o.line(v);
        o.line(k);
    }
    o.line("!Number of background patterns");
    o.f("(a,i2)", {" BgrNum ", x.n_bgr_patterns});
    if (x.bgr_from_patterns) {
        bool hkl = false;
        // All names are looked at before the heading is written, because one heading serves every
        // pattern: a single reflection list is enough to add its column.
        for (int k = 0; k < x.n_bgr_patterns; ++k) hkl = hkl || !reader::trim(x.bgr_hkl_file[static_cast<std::size_t>(k)]).empty();
        o.line(hkl ? "!Pattern file           Filename      Scale factor     code        hkl-file"
                   : "!Pattern file           Filename      Scale factor     code");
        // The scale codes come after those of the polynomial: with 6 coefficients the first
        // pattern's code is at index 23. A change in n_cheb therefore moves these codes as well.
        for (int k = 0; k < x.n_bgr_patterns; ++k) {
            const std::size_t q = static_cast<std::size_t>(k);
            o.line(" BgrPatt    " + right(x.bgr_patt_file[q], 20) + Tessera::fmt_G(x.bgr_scale[q], 18, 5) +
                   Tessera::fmt_F(codes.glb_code[static_cast<std::size_t>(17 + x.n_cheb + k)], 10, 2) + "    " +
                   reader::trim(x.bgr_hkl_file[q]));
        }
    }
}

} // namespace

// Writes the sections in a fixed order, with e expected to be loaded from the same model. On false
// the stream may already hold the first sections, so a caller should not keep its content.
bool Write_Stacking_Input(Program_State& st, const stacking::Engine_State& e, std::ostream& os) {
    // The codewords are joined on a copy: writing twice gives the same file.
    Refinement_Codes codes = st.codes;
    Join_Model_Codewords(codes, st.model);
    Out o{os};
    bool ok = true;
    o.line("TITLE");
    o.line(pad(st.model.title, model_line_length));
    o.line("  ");
    write_instrumental(o, st, e, codes, ok);
    if (!ok) return false;
    write_structural(o, st, e, codes);
    write_layers(o, st, e, codes);
    write_stacking(o, st, e, codes);
    write_transitions(o, st, e, codes);
    write_calculation(o, st, ok);
    if (!ok) return false;
    // A simulation ends with its calculation section, as the experimental one belongs to the
    // optimizing kinds.
    if (st.model.calculation.calc_kind == 3 || st.model.calculation.calc_kind == 4) write_experimental(o, st, codes);
    // The state of the stream reports a failed write, which the section writers do not check
    // themselves.
    return static_cast<bool>(os);
}

// The text is built in memory before the path is touched, so a model that cannot be written leaves
// a file already there as it was.
bool Write_Stacking_Input_File(Program_State& st, const stacking::Engine_State& e, const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) {
        *st.screen << " => Cannot write the input file: no file name\n";
        return false;
    }
    std::ostringstream out;
    if (!Write_Stacking_Input(st, e, out)) return false;
    if (std::string why; !Tessera::write_whole_file(path, out.view(), why)) {
        *st.screen << " => " << Tessera::output_error_message(path, why) << '\n';
        return false;
    }
    return true;
}

// Needs the _new.lamr file of this run, so the refined model must be written before the call. Its
// text is read completely first; if that fails, the input file is not touched.
bool Replace_Input_File(Program_State& st, const std::string& code) {
    // The refined model as this run wrote it (still waiting for the commit of the run's files, or in place).
    std::string text, why;
    if (!Tessera::read_input_file(Tessera::current_result_file(code + "_new.lamr"), text, why)) {
        *st.screen << " => Cannot open " << code << "_new.lamr\n";
        return false;
    }
    // whole, through the checked writer: a failed write leaves the older input whole
    const std::string name = code + ".lamr";
    if (!Tessera::write_whole_file(name, text, why)) {
        *st.screen << " => " << Tessera::output_error_message(name, why) << '\n';
        return false;
    }
    return true;
}

} // namespace lamellor
