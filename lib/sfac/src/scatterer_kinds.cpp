// The species record, the reader of additional scattering factors and the direct structure factor
// of one reflection from a species record.
#include "sfac/scatterer_kinds.hpp"

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/fortran_read.hpp"
#include "math/text_basics.hpp"
#include "reflections/hkl_tests.hpp"
#include "sfac/form_factors.hpp"
#include "sfac/sfac_kernels.hpp"
#include "sfac/sincos_cycles.hpp"

namespace TSML_SFac_Tables {

// Builds species records from text lines and sums the neutron, X-ray and electron structure
// factors of one reflection from such a record. The reader makes one entry per recognised line and
// leaves the quantities that line does not give at zero. Calc_SF_Direct finds the species of an
// atom through Ind[0], which must be set beforehand, as Set_Scattering_Species does. Species_Count
// takes the smallest of N_Species and the array lengths, with a negative number as zero, so a
// record whose parts disagree is not indexed past its end.
int Species_Count(const Scattering_Species_Type& Rec) {
    std::size_t n = std::max(Rec.N_Species, 0);
    for (std::size_t s : {Rec.Symbol.size(), Rec.Br.size(), Rec.Bi.size(), Rec.Dfp.size(), Rec.Dfpp.size(),
                          Rec.Xray_Coef.size()})
        n = std::min(n, s);
    return static_cast<int>(n);
}

// Replaces the whole record, so nothing of an earlier one survives. A negative N gives empty
// arrays but is stored as it is; Species_Count reads it as zero.
void Allocate_Scattering_Species(int N, Scattering_Species_Type& Rec) {
    const std::size_t n = static_cast<std::size_t>(std::max(N, 0));
    Rec = Scattering_Species_Type{};
    Rec.N_Species = N;
    Rec.Symbol.assign(n, Tessera::FixedText<6>{});
    Rec.Br.assign(n, 0.0f);
    Rec.Bi.assign(n, 0.0f);
    Rec.Dfp.assign(n, 0.0f);
    Rec.Dfpp.assign(n, 0.0f);
    Rec.Xray_Coef.assign(n, TSML_Element_Tables::Xray_Form_Type{});
}

namespace {

enum class Line_Kind { None, Length, Anomalous, Coefficients };

struct Entry {
    std::string symbol;
    Line_Kind kind = Line_Kind::None;
    // Two numbers for a length or an anomalous pair, nine for coefficients: four A, four B, then
    // C.
    std::array<float, 9> v{};
};

} // namespace

// Collects the entries first and sizes the record afterwards. Lines with other prefixes are
// skipped, and one bad line fails the whole read and leaves an empty record.
void Read_Additional_Scattering_Factors(const TSML_Structure_Files::File_Lines_Type& Lines,
                                        Scattering_Species_Type& Rec, bool& Ok, std::string& Message) {
    Ok = true;
    Message.clear();
    Allocate_Scattering_Species(0, Rec);
    // The stated line count is held to the lines really present.
    const int n_lines = std::clamp(Lines.Line_Count, 0, static_cast<int>(Lines.Lines.size()));
    std::vector<Entry> entries;
    auto fail = [&](std::string text) {
        Ok = false;
        Message = std::move(text);
        Allocate_Scattering_Species(0, Rec);
    };
    for (int l = 0; l < n_lines; ++l) {
        const std::string_view whole = Lines.Lines[l];
        // Characters after the 132nd are ignored, numbers included.
        const std::string line(whole.substr(0, std::min<std::size_t>(132, whole.size())));
        // The upper-cased copy is for the prefix test alone; the symbol is cut from the original
        // line and keeps its case, which matters when it is matched later.
        const std::string up = TSML_Text_Tools::Upper_Case(line);
        Entry e;
        std::size_t prefix = 0;
        int count = 0;
        const char* what = nullptr;
        if (up.starts_with("B_")) {
            e.kind = Line_Kind::Length, prefix = 2, count = 2;
            what = "Error reading scattering length on line containing: ";
        } else if (up.starts_with("DELT_")) {
            e.kind = Line_Kind::Anomalous, prefix = 5, count = 2;
            what = "Error reading anomalous scattering terms on line containing: ";
        } else if (up.starts_with("XCOEFF_")) {
            e.kind = Line_Kind::Coefficients, prefix = 7, count = 9;
            what = "Error reading X-ray scattering coefficients on line containing: ";
        } else {
            continue;
        }
        // Tested before the line is parsed, so the limit itself is allowed and the next recognised
        // line fails.
        if (static_cast<int>(entries.size()) >= Max_Additional_Factors) {
            fail(" The number of additional scattering factors is limited to" +
                 Tessera::list_directed(Max_Additional_Factors) + "  !!!");
            return;
        }
        // For "DELT_Fe 0.3 3.2" the blank is at 7 and the prefix is 5, giving the symbol Fe and
        // the numbers 0.3 and 3.2. Prefixes hold no blank, so blank - prefix cannot wrap; without
        // a blank the number part is empty.
        const std::size_t blank = std::min(line.find(' '), line.size());
        e.symbol = line.substr(prefix, blank - prefix).substr(0, 4);
        std::vector<Tessera::Read_Target> targets;
        // The targets point into e.v, so e may be moved into the list only after the read.
        for (int m = 0; m < count; ++m) targets.emplace_back(&e.v[m]);
        const auto st = Tessera::read_list(std::string_view(line).substr(blank), targets);
        if (!st.ok()) {
            fail(std::string(what) + Tessera::trim(line));
            return;
        }
        entries.push_back(std::move(e));
    }
    const int n = static_cast<int>(entries.size());
    // No recognised line is not an error: Ok stays true and the record stays empty.
    if (n == 0) return;
    Allocate_Scattering_Species(n, Rec);
    for (int j = 0; j < n; ++j) {
        const Entry& e = entries[j];
        Rec.Symbol[j] = e.symbol;
        Rec.Xray_Coef[j].Key = e.symbol;
        Rec.Xray_Coef[j].Z = 0;
        switch (e.kind) {
        case Line_Kind::Length:
            Rec.Br[j] = e.v[0], Rec.Bi[j] = e.v[1];
            break;
        case Line_Kind::Anomalous:
            Rec.Dfp[j] = e.v[0], Rec.Dfpp[j] = e.v[1];
            break;
        case Line_Kind::Coefficients:
            for (int m = 0; m < 4; ++m) {
                Rec.Xray_Coef[j].A[m] = e.v[m];
                // The four B values follow the four A values on the line; they are not given in
                // pairs.
                Rec.Xray_Coef[j].B[m] = e.v[4 + m];
            }
            Rec.Xray_Coef[j].C = e.v[8];
            break;
        case Line_Kind::None:
            break;
        }
    }
}

// Sums over atoms and reduced operators, with one geometric sum per atom shared by the three
// radiations. S2 is the squared s of H and is taken as given, not derived from H.
void Calc_SF_Direct(const std::array<float, 3>& H, float S2, const Atom_List_Type& Atm, const SpaceGroup_Type& Grp,
                    const Scattering_Species_Type& Species, std::complex<float>& Fn, std::complex<float>& Fx,
                    std::complex<float>& Fe) {
    Err_SFac.reset();
    const int n = TSML_Atoms::Atom_Count(Atm);
    const int ns = Species_Count(Species);
    // All atoms are checked before any summing, so on an error the three results are left
    // unwritten.
    for (int j = 0; j < n; ++j) {
        const int p = Atm.Atoms[j].Ind[0];
        if (p < 1 || p > ns) {
            Err_SFac.set("The atom " + Atm.Atoms[j].Label.trimmed() + " has no species in the species record");
            return;
        }
    }
    const int n_ops = Reduced_Ops(Grp);
    const bool centre = Grp.Centric_Code == 2;
    // The sum runs over the reduced operators alone; this factor puts back what the inversion and
    // the lattice centring contribute.
    const float g = Inversion_Factor(Grp) * Centring_Factor(H, Grp);
    std::complex<float> fn{}, fx{}, fe{};
    for (int j = 0; j < n; ++j) {
        const Atom_Type& a = Atm.Atoms[j];
        const int p = a.Ind[0] - 1;
        const auto& co = Species.Xray_Coef[p];
        // Occupancy and isotropic damping are the same for each operator and stay outside the
        // inner loop; the anisotropic factor depends on the rotated index and cannot.
        const float t = a.Occ * std::exp(-a.Biso * S2);
        const float f0 = Xray_F0_S2(co, S2);
        const float e = Electron_Factor(co.Z, co.A, co.B, co.C, S2);
        float cj = 0.0f, sj = 0.0f;
        for (int k = 0; k < n_ops; ++k) {
            const auto& op = Grp.Ops[k];
            // Uses h.(Rx + t) = (hR).x + h.t: the index is rotated instead of the atom, and hr
            // serves the anisotropic factor as well.
            const auto hr = TSML_Hkl_Tools::Refl_Times_Matrix_Real(H, op.Rotation);
            const float arg = hr[0] * a.X[0] + hr[1] * a.X[1] + hr[2] * a.X[2] + H[0] * op.Translation[0] +
                              H[1] * op.Translation[1] + H[2] * op.Translation[2];
            float sphi, cphi;
            // The phase is in cycles, so it is not multiplied by 2 pi.
            Sincos_Cycles(arg, sphi, cphi);
            const float tk = Aniso_Factor(a, hr);
            cj += tk * cphi;
            // With a centre at the origin the sine terms of x and -x cancel, so sj stays zero.
            if (!centre) sj += tk * sphi;
        }
        const std::complex<float> geo(cj, sj);
        fn += t * std::complex<float>(Species.Br[p], Species.Bi[p]) * geo;
        fx += t * std::complex<float>(f0 + Species.Dfp[p], Species.Dfpp[p]) * geo;
        fe += t * e * geo;
    }
    Fn = g * fn;
    Fx = g * fx;
    Fe = g * fe;
}

} // namespace TSML_SFac_Tables
