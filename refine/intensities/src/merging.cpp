// Merging of equivalent reflections: one averaging rule shared by the merge of a list file and the
// merged intensities of a phase, and the data-reduction listing both write.
#include "refine/intensities/merging.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "cell/cell_listing.hpp"
#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"
#include "math/units.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/host/run_files.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/integrated_file.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/hkl_tests.hpp"
#include "symmetry/spacegroup_listing.hpp"

namespace refine {

// Sorts the reflections by s, then lets each one that has no group yet open a group and gather the
// later ones within 1.0e-5 in s that the caller's rule accepts. The rule compares the opener with
// a candidate, never two candidates. Positions in the outcome (ini, fin, found) count from 1 in
// sorted order, so callers subtract 1 to index o.sorted. Empty input gives no groups and a mean
// sigma of zero.
Merge_Outcome Merge_Groups(std::vector<Merge_Item> items, const Merge_Rule& same) {
    Merge_Outcome o;
    const int N = int(items.size());
    std::vector<int> order(static_cast<std::size_t>(N), 0);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps input order among equal s, so the first reflection supplied at an s
    // stays first and lends its indices, calculated value and phase to its group.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[std::size_t(a)].s < items[std::size_t(b)].s; });
    o.sorted.reserve(std::size_t(N));
    for (int i : order) o.sorted.push_back(items[std::size_t(i)]);
    const auto& L = o.sorted;
    // Indexed from 1; zero marks a reflection without a group, another value is the position of
    // the group's opener.
    std::vector<int> group(std::size_t(N) + 1, 0);
    // The floor keeps the weight 1/sigma^2 finite for a zero or negative sigma, at about 1.0e20 at
    // most. The argument is a position counted from 1.
    auto sig = [&](int i) { return std::max(L[std::size_t(i - 1)].sigma, 1.0e-10f); };
    double sum_dif = 0, sum_fo = 0, sum_a = 0, sum_b = 0, sum_sigma = 0;
    for (int X = 1; X <= N; ++X) {
        if (group[std::size_t(X)] != 0) continue;
        Merge_Group g;
        g.ini = g.fin = X;
        g.neqv = 1;
        g.found.push_back(X);
        group[std::size_t(X)] = X;
        const auto& x = L[std::size_t(X - 1)];
        // The sort allows the scan to stop at the first s outside the window. Distance is taken
        // from the opener and not from the last member, so a group cannot drift: with s of
        // 0.100000, 0.100008 and 0.100016 the third lies outside the first one's window.
        for (int U = X + 1; U <= N && std::fabs(L[std::size_t(U - 1)].s - x.s) <= 1.0e-5f; ++U) {
            if (!same(x, L[std::size_t(U - 1)])) continue;
            group[std::size_t(U)] = X;
            ++g.neqv;
            g.fin = U;
            g.found.push_back(U);
        }
        double Wt = 0.0, W2 = 0.0;
        // The span ini to fin may hold reflections of other groups at the same s, so each pass
        // over it tests the group number. With members at 1 and 3 and a stranger at 2, ini is 1,
        // fin is 3 and neqv is 2.
        for (int i = g.ini; i <= g.fin; ++i)
            if (group[std::size_t(i)] == X) {
                const double w = 1.0 / (double(sig(i)) * sig(i));
                Wt += w;
                W2 += w * w;
            }
        double mean = 0.0;
        for (int i = g.ini; i <= g.fin; ++i)
            if (group[std::size_t(i)] == X) mean += (1.0 / (double(sig(i)) * sig(i))) / Wt * L[std::size_t(i - 1)].fo;
        double E = 0.0;
        for (int i = g.ini; i <= g.fin; ++i) {
            if (group[std::size_t(i)] != X) continue;
            const double d = mean - L[std::size_t(i - 1)].fo;
            E += (1.0 / (double(sig(i)) * sig(i))) * d * d;
        }
        // Worked example: values 100 and 110 with sigmas 1 and 2 have weights 1 and 0.25, so Wt is
        // 1.25, W2 is 1.0625, the mean is 127.5/1.25 = 102 and E is 4 + 16 = 20.
        g.mean = float(mean);
        // The sigma of the inverse-variance mean, or the mean's own scatter where that is larger: the
        // members' unbiased weighted variance over their number (a single member's scatter would not
        // shrink with more equivalents).
        const double spread = g.neqv > 1 && Wt * Wt > W2 ? E / (Wt - W2 / Wt) / double(g.neqv) : 0.0;
        // In that example 1/Wt is 0.8 and spread is 20/0.4/2 = 25, so the scatter wins and sigma
        // is 5. The test on Wt*Wt keeps the divisor of spread positive when one weight so
        // dominates that rounding makes the two equal.
        g.sigma = float(std::sqrt(std::max(1.0 / Wt, spread)));
        if (g.neqv > 1)
            for (int i = g.ini; i <= g.fin; ++i) {
                if (group[std::size_t(i)] != X) continue;
                const float fo = L[std::size_t(i - 1)].fo, s2 = sig(i) * sig(i);
                // Counts every member of the group, the opener included, so a pair adds 2.
                ++o.n_equivalent;
                sum_dif += std::fabs(mean - fo);
                sum_fo += std::fabs(fo);
                // Dividing by Wt turns the weights of a group into shares that add up to one, so a
                // group with small sigmas does not drown the others.
                sum_a += (mean - fo) * (mean - fo) / (Wt * s2);
                sum_b += (fo * fo / s2) / Wt;
            }
        sum_sigma += g.sigma;
        o.groups.push_back(std::move(g));
    }
    o.r_internal = float(Tessera::Profile_R(sum_dif, sum_fo));
    o.r_weighted = float(Tessera::Weighted_Profile_R(sum_a, sum_b));
    o.mean_sigma = o.groups.empty() ? 0.0f : float(sum_sigma / double(o.groups.size()));
    return o;
}

namespace {

constexpr int Mrg_Unit = 201;

std::string fmt(std::string_view f, std::initializer_list<Tessera::Format_Value> v) {
    auto r = Tessera::write_format(f, v);
    return r.records.empty() ? std::string() : r.records.front();
}

struct Mrg_Writer {
    std::vector<std::string> lines;
    void add(std::string l) { lines.push_back(std::move(l)); }
};

// The detailed treatment of the .mrg file. own_numbers: each member line shows its own position.
void detail(Mrg_Writer& w, const Merge_Outcome& o, const std::string& header, bool vectors, bool own_numbers) {
    w.add("");
    w.add("    DETAILED TREATMENT OF REFLECTIONS");
    w.add("    =================================");
    w.add("");
    w.add(header);
    for (const auto& g : o.groups) {
        for (const int pos : g.found) {
            const auto& m = o.sorted[std::size_t(pos - 1)];
            // With own_numbers off, each member shows the position of its group's first reflection
            // instead.
            const int number = own_numbers ? pos : g.ini;
            std::string l = fmt("(i5,3i4)", {number, m.h, m.k, m.l});
            if (vectors) l += fmt("(i3)", {m.ivk});
            // The 18 blanks span the three i6 counters of the group line, which puts each value
            // and sigma above the group's mean and sigma.
            l += std::string(18, ' ') + fmt("(2f12.3,12x,f10.4)", {m.fo, m.sigma, m.s});
            w.add(l);
        }
        const auto& f = o.sorted[std::size_t(g.ini - 1)];
        std::string l = "   =>" + fmt("(3i4)", {f.h, f.k, f.l});
        if (vectors) l += fmt("(i3)", {f.ivk});
        l += fmt("(3i6,2f12.3)", {g.neqv, g.ini, g.fin, g.mean, g.sigma});
        w.add(l);
        w.add("");
    }
}

void summary(Mrg_Writer& w, const Merge_Outcome& o, int n_read, const float* rf) {
    w.add("");
    w.add(fmt("(a,i6)", {" => Number of reflections read               : ", n_read}));
    w.add(fmt("(a,i6)", {" => Number of valid independent   reflections: ", int(o.groups.size())}));
    w.add(fmt("(a,i6)", {" => Number of equivalent          reflections: ", o.n_equivalent}));
    w.add(fmt("(a,f6.2)", {" => R-internal for equivalent reflections (%): ", o.r_internal}));
    w.add(fmt("(a,f6.2)", {" => R-weighted for equivalent reflections (%): ", o.r_weighted}));
    w.add(fmt("(a,f6.2)", {" => Average sigfob  equivalent reflections   : ", o.mean_sigma}));
    if (rf) w.add(fmt("(a,f6.2)", {" => RF-factor (obs-calc) after averaging     : ", *rf}));
}

void final_head(Mrg_Writer& w, const std::string& header) {
    w.add("");
    w.add("  FINAL LIST OF UNIQUE REFLECTIONS");
    w.add("  ================================");
    w.add("");
    w.add(header);
}

// A library listing written to a stream, taken as lines.
template <class F>
void listing_lines(Mrg_Writer& w, F&& write) {
    std::ostringstream os;
    write(os);
    std::istringstream is(os.str());
    std::string l;
    while (std::getline(is, l)) w.add(l);
}

std::string code_of(const Engine_State& st) { return Tessera::trim(Job_Code(st.Pat).text); }

} // namespace

// Reads the list, merges it by the phase's symmetry, writes the .mrg listing and replaces the list
// with one row per group. A list that cannot be opened yields a message and leaves both files
// unwritten.
void Merge_Equivalents(Engine_State& st, const std::string& path, int ph) {
    std::vector<Merge_Item> items;
    // This run's list, still beside its old file till the run's results go in place.
    if (Tessera::open_unit(199, Tessera::current_result_file(path), Tessera::Unit_Action::Read) != 0) {
        Write_Message_Line(st.Msg, " => The list of reflections to merge cannot be read: " + path);
        return;
    }
    std::string rec;
    const Tessera::Read_Format_Plan plan("(3i4,5f14.6)");
    while (Tessera::read_record(199, rec) == 0) {
        Merge_Item m;
        // A positive status stops the reading and keeps what came before it; zero or a negative
        // status still counts as a reflection.
        if (Tessera::read_format(rec, plan, {&m.h, &m.k, &m.l, &m.fc, &m.phase, &m.fo, &m.sigma, &m.s}).iostat > 0) break;
        items.push_back(m);
    }
    // Unit 199 must be free again, since the list is written back through it below.
    Tessera::close_unit(199);
    auto& W = st.Rec.Int_Work;
    // The flag lives in the engine state and is not cleared here, so later merges see it too.
    if (st.Pat.Job(1) == 0) W.Merge_Friedel_Off = true;
    const bool friedel = !W.Merge_Friedel_Off;
    const auto& group = st.Ph.Phase_SpaceGroup(ph);
    const Merge_Outcome o = Merge_Groups(items, [&](const Merge_Item& x, const Merge_Item& u) {
        return TSML_Hkl_Tools::Refl_Equivalent({x.h, x.k, x.l}, {u.h, u.k, u.l}, group, friedel);
    });
    Mrg_Writer w;
    w.add(" DATA REDUCTION FILE ");
    w.add("");
    listing_lines(w, [&](std::ostream& u) { TSML_Symmetry::Write_SpaceGroup_Info(group, u); });
    listing_lines(w, [&](std::ostream& u) { TSML_Crystal_Metrics::Write_Metric_Info(st.Ph.Phase_Metrics(ph), u); });
    detail(w, o, "  No    h   k   l  NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda", false, true);
    final_head(w, "   h   k   l       Fobs        SigmaFobs       Fcalc       Phase   Sin(Theta)/Lambda");
    std::vector<std::string> unique;
    for (const auto& g : o.groups) {
        // Indices, calculated value and phase come from the first member; only the observed value
        // and its sigma are averaged.
        const auto& f = o.sorted[std::size_t(g.ini - 1)];
        w.add(fmt("(3i4,5f14.8)", {f.h, f.k, f.l, g.mean, g.sigma, f.fc, f.phase, f.s}));
        unique.push_back(fmt("(3i4,2f14.8,f12.4)", {f.h, f.k, f.l, g.mean, f.fc, f.phase}));
    }
    summary(w, o, int(items.size()), nullptr);
    Write_Text_File(Mrg_Unit, code_of(st) + ".mrg", w.lines);
    Write_Text_File(199, path, unique);
}

void Merge_Equivalents(Engine_State& st, int unit, int ph) {
    const std::string sfx = st.Run.Multi_Pattern_Flag ? "_1" : std::string();
    const std::string path = code_of(st) + sfx + ".fou";
    // The writer's unit is closed so that the merge can read the complete list, then reopened for
    // appending, even when the merge could not read it.
    if (Tessera::unit_connected(unit)) Tessera::close_unit(unit);
    Merge_Equivalents(st, path, ph);
    Tessera::open_unit(unit, path, Tessera::Unit_Action::Append);
}

// CORR must already hold each reflection's correction factor, which the Pref_Orient routines
// store, because the calculated intensity is built from it. rf receives the agreement of the group
// means with the first members' calculated values.
void Write_Merged_Intensities(Engine_State& st, int n, int ph, float& rf) {
    const auto& D = st.Dyn;
    const Integrated_Block b = Integrated_Block_Of(st, n, ph);
    const auto pop = Domain_Fractions(st, n, ph);
    const int nvk = st.Ph.Nvk(ph);
    const bool vectors = nvk != 0;
    std::vector<Merge_Item> items;
    // Runs from top down to bottom, and the stable sort keeps that order, so at equal s the
    // highest index opens the group.
    for (int j = b.top; j >= b.bottom; --j) {
        const auto c = Unpack_Reflection_Code(D.IREFS(j, n));
        Merge_Item m;
        m.h = c.h;
        m.k = c.k;
        m.l = c.l;
        m.fo = D.FOBS(j, n);
        m.sigma = D.SIGM(j, n);
        m.s = D.REFS(j, Refs::Stl, n);
        m.ivk = D.IHKL(j, n);
        m.cod = D.ICOD(j, n);
        m.fc = D.FF(j, n) * D.CORR(j, n) * Reflection_Scale(st, n, ph, m.cod, pop);
        items.push_back(m);
    }
    // Equal s and equal calculated values stand for equivalents. A calculated value of 0.01 or below
    // (one the merged file leaves out) tells none apart: it merged unrelated reflections at one s.
    const Merge_Outcome o = Merge_Groups(items, [](const Merge_Item& x, const Merge_Item& u) {
        // The tolerance is absolute: 0.02 and 0.02005 merge, 250.00 and 250.01 do not.
        return x.fc > 0.01f && u.fc > 0.01f && std::fabs(u.fc - x.fc) < 1.0e-4f;
    });
    double sd = 0, so = 0;
    for (const auto& g : o.groups) {
        sd += std::fabs(g.mean - o.sorted[std::size_t(g.ini - 1)].fc);
        so += g.mean;
    }
    rf = float(Tessera::Profile_R(sd, so));

    Mrg_Writer w;
    w.add(" DATA REDUCTION FILE ");
    w.add("");
    detail(w, o,
           vectors ? "  No    h   k   l  ivk NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda"
                   : "  No    h   k   l   NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda",
           vectors, false);
    final_head(w, vectors ? "   h   k   l ivk        Fobs     SigmaFobs cod    Fcalc    SinT/L     h1      h2      h3"
                          : "   h   k   l     Fobs        SigmaFobs cod      Fcalc     Sin(Theta)/Lambda");
    std::vector<Int_File_Row> rows;
    for (const auto& g : o.groups) {
        const auto& f = o.sorted[std::size_t(g.ini - 1)];
        const Micro_Vec3 x = Scattering_Vector(st, ph, f.h, f.k, f.l, f.ivk);
        if (vectors)
            w.add(fmt("(4i4,2f13.4,i3,2f10.4,3f8.2)", {f.h, f.k, f.l, f.ivk, g.mean, g.sigma, f.cod, f.fc, f.s, x[0], x[1], x[2]}));
        else
            w.add(fmt("(3i4,2f13.4,i3,4f8.4)", {f.h, f.k, f.l, g.mean, g.sigma, f.cod, f.fc, f.s}));
        // Skipped only after the listing row is added, so weak reflections show in the .mrg file
        // but not in the merged file.
        if (f.fc <= 0.01f) continue;
        if (vectors)
            rows.push_back({{f.h, f.k, f.l, f.ivk, g.mean, g.sigma, f.cod, f.fc, f.s}, fmt("(3F8.2)", {x[0], x[1], x[2]})});
        else
            rows.push_back({{f.h, f.k, f.l, g.mean, g.sigma, f.cod, f.fc, f.s}, {}});
    }
    summary(w, o, int(items.size()), &rf);
    // Phase 2 of pattern 1 gives names ending in _2_1.mrg and _2_1_merged.int.
    const std::string base = code_of(st) + "_" + std::to_string(ph) + "_" + std::to_string(n);
    Write_Text_File(Mrg_Unit, base + ".mrg", w.lines);

    std::vector<std::string> header;
    const auto& PP = st.PP;
    if (st.Ph.UB_Given(ph) != 0) {
        header.push_back("!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
        header.push_back(fmt("(f8.4,2i8,2f10.5,i5)", {PP.Int_Lambda(ph, n), PP.Itypdata(ph, n), PP.iPow(ph, n), st.Pat.Polarp,
                                                     st.Pat.Polarm, 1}));
        // The nine elements are stored column by column, so row 1 prints elements 1, 4 and 7.
        for (int r = 0; r < 3; ++r)
            header.push_back(fmt("(3f9.4)", {st.Ph.UB_matrix(1 + r, ph), st.Ph.UB_matrix(4 + r, ph), st.Ph.UB_matrix(7 + r, ph)}));
    } else {
        header.push_back("!  Lambda  Itypdata  iPow ");
        header.push_back(fmt("(f8.4,2i8)", {PP.Int_Lambda(ph, n), PP.Itypdata(ph, n), PP.iPow(ph, n)}));
    }
    if (vectors) {
        header.push_back(fmt("(i5)", {nvk}));
        for (int i = 1; i <= nvk; ++i)
            header.push_back(fmt("(i5,3f10.5)", {i, st.Ph.Prop_Vec(ph, i, 1), st.Ph.Prop_Vec(ph, i, 2), st.Ph.Prop_Vec(ph, i, 3)}));
    }
    // The rows supply only two values for the four f8.4 fields; output stops when the values run
    // out.
    const auto lines = Int_File_Lines(Tessera::trim(st.Ctl.TITLE.text).substr(0, 150),
                                      vectors ? "(4i4,2f13.4,i3,4f8.4)" : "(3i4,2f13.4,i3,4f8.4)", header, rows);
    Write_Text_File(Run_Unit::Hkl_In, base + "_merged.int", lines);
}

} // namespace refine
