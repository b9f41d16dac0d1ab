// Per-pattern state: fixed arrays of NPATT slots, pattern last, with the agreement statistics, global
// parameters and scattering-factor store of each pattern, and the per-pattern items that lie outside the
// fixed slab (instruction lines, resolution-file values, single-crystal and Laue sets) but still move
// with their pattern when the editor deletes or copies one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "math/fixed_text.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/global_slots.hpp"
#include "refine/state/limits.hpp"
#include "refine/state/registry.hpp"

namespace refine {

struct Pattern_Store {
    using Text4 = Tessera::FixedText<4>;
    using Text6 = Tessera::FixedText<6>;
    using Text9 = Tessera::FixedText<9>;
    using Text80 = Tessera::FixedText<80>;
    using Text512 = Tessera::FixedText<512>;
    using I1 = Array1<std::int32_t>;
    using F1 = Array1<float>;
    using L1 = Array1<Logical4>;

    // Files of the pattern. Dat_File runs from 0: element 0 is the job code, never moved.
    Array1<Text512> Irf_File, Dat_File;
    Array1<Text6> Dat_Ext;
    Array_On_Demand<Text512, 1> Spr_File; // made by the first name given

    // Header items and output options of the pattern.
    I1 Job, Npr_Patt, Nba, Nba_Sign, Nex, Nsc, Nor, Iwg, Ilo, Res, Ste, Uni, Cor;
    I1 Ipr, Ppl, Ioc, Ls1, Ls2, Ls3, Prf, Ins, Hkl, Fou, Ana, Patt_Flag;
    F1 W_PAT;
    I1 Glb_More, UVW2_Flag, Iabscor;
    I1 ANM;
    L1 INT_FLAG, GEOM_FLAG;
    F1 EXCL_OVERLAP;

    // Range, points, instrument and wavelengths.
    F1 THMIN, STEP, THMAX;
    I1 NPTS, Const_Step;
    F1 Mean_Y2_Var, Cnorm, Ymax, Plot_Th1, Plot_Th2;
    Array2<float> Lambda1_2, Ratio, U_Lam, V_Lam, W_Lam, muR; // (2, pattern)
    F1 Cthm, Rpolarz, AsyLim, Bkpos, Wdt, PSD, Sent0;
    F1 Bank_2Theta, Dtt1_Eff, Dtt2_Eff, Dtt1t_Eff, Dtt2t_Eff, TSAMP;
    I1 Run_Number;
    F1 FWINDOW, Wdt_Factor, Gen_Par1, Gen_Par2;

    // Excluded regions, background points and additional background profiles.
    Array2<float> LowT, HighT; // (IEXCL, pattern)
    Array2<float> Bck_Pos;     // (IBACP + 1, pattern)
    L1 BKG_NOPTS;
    I1 N_BGPROF;
    Array2<Text9> BGPROF_CODE; // (10, pattern)

    // Intensity corrections.
    I1 Corr_Count, Corr_Type, Corr_Form;
    Array2<float> Corr_X, Corr_Val; // (NPRC, pattern)

    // Instruction lines.
    Array_On_Demand<Text512, 1> VARY_LINE, FIX_LINE; // made by the first instruction line
    L1 VARY_FLAG, FIX_FLAG;

    // Working values of the cycle.
    I1 Calc_Mode;
    L1 Back_Cycle, Back_Refined, Back_Nba1;
    I1 Cur_Refl_1, Cur_Refl_2;

    // Values of the resolution file.
    Array3<float> Irf_Shape_Set; // (6, 2, pattern): U V W X Y Z of each wavelength
    Array3<float> Irf_Table;     // (400, 6, pattern)
    I1 NPOINTS;
    F1 Zero_i, Dtt1_i, Dtt2_i, IRF_TWOTH, Zerot_i, Dtt1t_i, Dtt2t_i, xcross_i, wcross_i;
    F1 Sig2_i, Sig1_i, Sig0_i, Gamma2_i, Gamma1_i, Gamma0_i, Alpha0_i, Beta0_i, Alpha1_i, Beta1_i;
    F1 Alpha0t_i, Beta0t_i, Alpha1t_i, Beta1t_i, Irf_Tof_Low, Irf_Tof_High;
    L1 Irf_Wave_Given, Irf_Range_Given, Irf_Cthm_Given, Irf_Rpolarz_Given, Irf_Geom_Given, Irf_Asym_Given;
    L1 Irf_SigGam_Table, Irf_AlfBet_Table, Irf_Shift_Table;
    Tessera::FixedText<132> Irf_Title;
    bool Irf_File_Open = false;

    // Single-crystal and Laue sets of an integrated-intensity pattern.
    I1 LAUE_NSETS, INC_SPECT, ABS_MODEL, DET_EFF;
    F1 STL_MIN, STL_MAX, STL_DELTA, LAMBDA_MIN, LAMBDA_MAX, LAMBDA_NORM;
    Array1<Text80> HIST_FILE;
    L1 MULTIPHASE;
    Array1<std::vector<Text80>> LAUE_FILES; // per pattern, one name per set (grows as sets are read)
    Array1<std::vector<float>> HIST_LAMBDA; // per pattern, the wavelengths of its fixed histogram file
    float SX_LAMBDA = 0.0f, Polarp = 0.0f, Polarm = 0.0f;

    // Set-up and data-reader state of the pattern.
    I1 Xray_Pattern, Anom_Column;
    Array3<float> Bkg_Profiles; // (points, profiles, pattern), allocated by the set-up
    bool Keep_Data_File = false;
    std::int32_t Bank_No = 0, Data_Line_Count = 0;
    Text4 Pattern_Suffix;
    Array1<Tessera::FixedText<2>> Phase_Tag; // (NPHT)
    bool Hkl_Alternative_Flag = false;
    std::vector<float> Occ_Norm;

    // Agreement statistics over all points, then over the points with Bragg contributions.
    I1 Npts_Used, Npts_Bragg;
    F1 SumYdif, Residual, SumYcal, SumYobs, SumwYobsSQ, cRp, Rp, Rwp, cRwp, Deviance, Dev_Norm, DW_Stat;
    F1 SumYnet, SumwYnetSQ, SCOR, NPC, Rexp, Chi2, Dev_Star, DW_Exp, Nsig_GoF;
    F1 SumYdif_B, Residual_B, SumYcal_B, SumYobs_B, SumwYobsSQ_B, cRp_B, Rp_B, Rwp_B, cRwp_B, Deviance_B;
    F1 Dev_Norm_B, DW_Stat_B, SumYnet_B, SumwYnetSQ_B, Rexp_B, DW_Exp_B, Dev_Star_B, Nsig_GoF_B, NPC_B, Chi2_B;

    // Global parameters: value, codeword or multiplier, parameter number; (NGL, pattern).
    Array2<float> Glb_Par, Glb_Mult;
    Array2<std::int32_t> Glb_Code;

    // Additional scattering factors: (N_SPE, pattern), tables (N_FORM, N_SPE, pattern).
    Array2<Text4> Scat_Name;
    Array2<std::int32_t> Scat_Type, Scat_Npts;
    Array2<float> Scat_Val1, Scat_Val2;
    Array3<float> Scat_Coef, Scat_Abscissa;
    Array2<float> Sfac_Tab_X, Sfac_Tab_Y; // (N_FORM, pattern)
    I1 Species_Count;
    // Points of the cycle left out of the agreement sums for a non-positive variance: all points, Bragg points.
    I1 Npts_Bad_Var, Npts_Bad_Var_B;

    // Final output: highest and lowest ordinate of the profile with its background, the resolution-table
    // flag and the reflections of the phases in use.
    F1 Ymax_Calc, Ymin_Calc;
    L1 Tof_Table_Flag;
    I1 Pattern_Nref_All;

    // Size the fixed arrays from the limits of the build profile (dynamic arrays: Allocate_Refinement_Arrays).
    void size_fixed(const Refinement_Dims& d) {
        const int np = d.NPATT;
        Rank1_Sizer sizer{np};
        visit(sizer);
        Dat_File.allocate({np + 1}, {0});
        for (auto* a : {&Lambda1_2, &Ratio, &U_Lam, &V_Lam, &W_Lam, &muR}) a->allocate({2, np});
        LowT.allocate({d.IEXCL, np});
        HighT.allocate({d.IEXCL, np});
        Bck_Pos.allocate({d.IBACP + 1, np});
        BGPROF_CODE.allocate({10, np});
        Corr_X.allocate({d.NPRC, np});
        Corr_Val.allocate({d.NPRC, np});
        Irf_Shape_Set.allocate({6, 2, np});
        Irf_Table.allocate({400, 6, np});
        Phase_Tag.allocate({d.NPHT});
        Bkg_Profiles.release();
        Glb_Par.allocate({d.NGL, np});
        Glb_Mult.allocate({d.NGL, np});
        Glb_Code.allocate({d.NGL, np});
        Scat_Name.allocate({d.N_SPE, np});
        Scat_Type.allocate({d.N_SPE, np});
        Scat_Npts.allocate({d.N_SPE, np});
        Scat_Val1.allocate({d.N_SPE, np});
        Scat_Val2.allocate({d.N_SPE, np});
        Scat_Coef.allocate({d.N_FORM, d.N_SPE, np});
        Scat_Abscissa.allocate({d.N_FORM, d.N_SPE, np});
        Sfac_Tab_X.allocate({d.N_FORM, np});
        Sfac_Tab_Y.allocate({d.N_FORM, np});
    }

    // Enrol every store in the registry.
    void enrol(Registry& r) { visit(r); }

    // The same walk as enrol for any visitor with the registry's add, add_logical and add_value
    // (a census of the slab, for example).
    template <class V> void visit(V& v) {
        const auto S = Store_Table::Pattern_Slab;
        const auto D = Store_Table::Dagger;
        const auto W = Store_Table::Run_Wide;
        const Store_Axes p1{1, 0, 0}, p2{2, 0, 0}, p3{3, 0, 0}, none{};
        // Fixed slab, in the order of the pattern-slab table.
        v.add("Irf_File", Irf_File, p1, S);
        v.add("Dat_File", Dat_File, p1, S);
        v.add("Dat_Ext", Dat_Ext, p1, S);
        v.add("Calc_Mode", Calc_Mode, p1, S);
        v.add_logical("Back_Cycle", Back_Cycle, p1, S);
        v.add_logical("Back_Refined", Back_Refined, p1, S);
        v.add_logical("Back_Nba1", Back_Nba1, p1, S);
        v.add("Ipr", Ipr, p1, S);
        v.add("Ppl", Ppl, p1, S);
        v.add("Ioc", Ioc, p1, S);
        v.add("Ls1", Ls1, p1, S);
        v.add("Ls2", Ls2, p1, S);
        v.add("Ls3", Ls3, p1, S);
        v.add("Hkl", Hkl, p1, S);
        v.add("Fou", Fou, p1, S);
        v.add("UVW2_Flag", UVW2_Flag, p1, S);
        v.add("Nsc", Nsc, p1, S);
        v.add("Job", Job, p1, S);
        v.add("Npr_Patt", Npr_Patt, p1, S);
        v.add("Prf", Prf, p1, S);
        v.add("Nor", Nor, p1, S);
        v.add("Iwg", Iwg, p1, S);
        v.add("Ilo", Ilo, p1, S);
        v.add("Nba_Sign", Nba_Sign, p1, S);
        v.add("Res", Res, p1, S);
        v.add("Ste", Ste, p1, S);
        v.add("Iabscor", Iabscor, p1, S);
        v.add("Ana", Ana, p1, S);
        v.add("Glb_More", Glb_More, p1, S);
        v.add("Uni", Uni, p1, S);
        v.add("Cor", Cor, p1, S);
        v.add("Const_Step", Const_Step, p1, S);
        v.add("Nba", Nba, p1, S);
        v.add("Nex", Nex, p1, S);
        v.add("Ins", Ins, p1, S);
        v.add("Run_Number", Run_Number, p1, S);
        v.add("W_PAT", W_PAT, p1, S);
        v.add("TSAMP", TSAMP, p1, S);
        v.add("FWINDOW", FWINDOW, p1, S);
        v.add("THMIN", THMIN, p1, S);
        v.add("Plot_Th1", Plot_Th1, p1, S);
        v.add("Plot_Th2", Plot_Th2, p1, S);
        v.add("STEP", STEP, p1, S);
        v.add("THMAX", THMAX, p1, S);
        v.add("muR", muR, p2, S);
        v.add("Cthm", Cthm, p1, S);
        v.add("Rpolarz", Rpolarz, p1, S);
        v.add("AsyLim", AsyLim, p1, S);
        v.add("Bkpos", Bkpos, p1, S);
        v.add("Wdt", Wdt, p1, S);
        v.add("Gen_Par1", Gen_Par1, p1, S);
        v.add("Gen_Par2", Gen_Par2, p1, S);
        v.add("Wdt_Factor", Wdt_Factor, p1, S);
        v.add("PSD", PSD, p1, S);
        v.add("Sent0", Sent0, p1, S);
        v.add("Mean_Y2_Var", Mean_Y2_Var, p1, S);
        v.add("Bank_2Theta", Bank_2Theta, p1, S);
        v.add("Dtt1_Eff", Dtt1_Eff, p1, S);
        v.add("Dtt2_Eff", Dtt2_Eff, p1, S);
        v.add("Dtt1t_Eff", Dtt1t_Eff, p1, S);
        v.add("Dtt2t_Eff", Dtt2t_Eff, p1, S);
        v.add("Ratio", Ratio, p2, S);
        v.add("U_Lam", U_Lam, p2, S);
        v.add("V_Lam", V_Lam, p2, S);
        v.add("W_Lam", W_Lam, p2, S);
        v.add("Lambda1_2", Lambda1_2, p2, S);
        v.add("LowT", LowT, p2, S);
        v.add("HighT", HighT, p2, S);
        v.add("Bck_Pos", Bck_Pos, p2, S);
        v.add("Corr_Count", Corr_Count, p1, S);
        v.add("Corr_Type", Corr_Type, p1, S);
        v.add("Corr_Form", Corr_Form, p1, S);
        v.add("Corr_X", Corr_X, p2, S);
        v.add("Corr_Val", Corr_Val, p2, S);
        v.add("Cur_Refl_1", Cur_Refl_1, p1, S);
        v.add("Cur_Refl_2", Cur_Refl_2, p1, S);
        v.add("Npts_Used", Npts_Used, p1, S);
        v.add("Npts_Bragg", Npts_Bragg, p1, S);
        for (auto [name, a] : stats()) v.add(name, *a, p1, S);
        v.add("Scat_Type", Scat_Type, p2, S);
        v.add("Scat_Npts", Scat_Npts, p2, S);
        v.add("Scat_Coef", Scat_Coef, p3, S);
        v.add("Scat_Abscissa", Scat_Abscissa, p3, S);
        v.add("Scat_Val1", Scat_Val1, p2, S);
        v.add("Scat_Val2", Scat_Val2, p2, S);
        v.add("Sfac_Tab_X", Sfac_Tab_X, p2, S);
        v.add("Sfac_Tab_Y", Sfac_Tab_Y, p2, S);
        v.add("Glb_Par", Glb_Par, p2, S);
        v.add("Glb_Mult", Glb_Mult, p2, S);
        v.add("Glb_Code", Glb_Code, p2, S);
        v.add("Scat_Name", Scat_Name, p2, S);
        v.add("Patt_Flag", Patt_Flag, p1, S);
        v.add("NPTS", NPTS, p1, S);

        // Outside the slab; they move with their pattern all the same.
        v.add("Spr_File", Spr_File, p1, D);
        v.add("ANM", ANM, p1, D);
        v.add_logical("INT_FLAG", INT_FLAG, p1, D);
        v.add_logical("GEOM_FLAG", GEOM_FLAG, p1, D);
        v.add("EXCL_OVERLAP", EXCL_OVERLAP, p1, D);
        v.add("Cnorm", Cnorm, p1, D);
        v.add("Ymax", Ymax, p1, D);
        v.add_logical("BKG_NOPTS", BKG_NOPTS, p1, D);
        v.add("N_BGPROF", N_BGPROF, p1, D);
        v.add("BGPROF_CODE", BGPROF_CODE, p2, D);
        v.add("VARY_LINE", VARY_LINE, p1, D);
        v.add("FIX_LINE", FIX_LINE, p1, D);
        v.add_logical("VARY_FLAG", VARY_FLAG, p1, D);
        v.add_logical("FIX_FLAG", FIX_FLAG, p1, D);
        v.add("Irf_Shape_Set", Irf_Shape_Set, p3, D);
        v.add("Irf_Table", Irf_Table, p3, D);
        v.add("NPOINTS", NPOINTS, p1, D);
        for (auto [name, a] : irf_values()) v.add(name, *a, p1, D);
        for (auto [name, a] : irf_flags()) v.add_logical(name, *a, p1, D);
        v.add("LAUE_NSETS", LAUE_NSETS, p1, D);
        v.add("INC_SPECT", INC_SPECT, p1, D);
        v.add("ABS_MODEL", ABS_MODEL, p1, D);
        v.add("DET_EFF", DET_EFF, p1, D);
        v.add("STL_MIN", STL_MIN, p1, D);
        v.add("STL_MAX", STL_MAX, p1, D);
        v.add("STL_DELTA", STL_DELTA, p1, D);
        v.add("LAMBDA_MIN", LAMBDA_MIN, p1, D);
        v.add("LAMBDA_MAX", LAMBDA_MAX, p1, D);
        v.add("LAMBDA_NORM", LAMBDA_NORM, p1, D);
        v.add("HIST_FILE", HIST_FILE, p1, D);
        v.add_logical("MULTIPHASE", MULTIPHASE, p1, D);
        v.add("LAUE_FILES", LAUE_FILES, p1, D);
        v.add("HIST_LAMBDA", HIST_LAMBDA, p1, D);
        v.add("Xray_Pattern", Xray_Pattern, p1, D);
        v.add("Anom_Column", Anom_Column, p1, D);
        v.add("Species_Count", Species_Count, p1, D);
        v.add("Npts_Bad_Var", Npts_Bad_Var, p1, D);
        v.add("Npts_Bad_Var_B", Npts_Bad_Var_B, p1, D);
        v.add("Ymax_Calc", Ymax_Calc, p1, D);
        v.add("Ymin_Calc", Ymin_Calc, p1, D);
        v.add_logical("Tof_Table_Flag", Tof_Table_Flag, p1, D);
        v.add("Pattern_Nref_All", Pattern_Nref_All, p1, D);
        v.add("Bkg_Profiles", Bkg_Profiles, p3, Store_Table::Dynamic);

        // Run-wide items of the same families (the last resolution file, the data reader, the set-up).
        v.add_value("Irf_Title", Irf_Title, none, W);
        v.add_value("Irf_File_Open", Irf_File_Open, none, W);
        v.add_value("SX_LAMBDA", SX_LAMBDA, none, W);
        v.add_value("Polarp", Polarp, none, W);
        v.add_value("Polarm", Polarm, none, W);
        v.add_value("Keep_Data_File", Keep_Data_File, none, W);
        v.add_value("Bank_No", Bank_No, none, W);
        v.add_value("Data_Line_Count", Data_Line_Count, none, W);
        v.add_value("Pattern_Suffix", Pattern_Suffix, none, W);
        v.add("Phase_Tag", Phase_Tag, Store_Axes{0, 1, 0}, W);
        v.add_value("Hkl_Alternative_Flag", Hkl_Alternative_Flag, none, W);
        v.add_value("Occ_Norm", Occ_Norm, none, W);
    }

private:
    struct Named_F1 {
        std::string_view name;
        F1* array;
    };
    struct Named_L1 {
        std::string_view name;
        L1* array;
    };
    std::vector<Named_F1> stats() {
        return {{"SumYdif", &SumYdif},       {"Residual", &Residual},         {"SumYcal", &SumYcal},
                {"SumYobs", &SumYobs},       {"SumwYobsSQ", &SumwYobsSQ},     {"cRp", &cRp},
                {"Rp", &Rp},                 {"Rwp", &Rwp},                   {"cRwp", &cRwp},
                {"Deviance", &Deviance},     {"Dev_Norm", &Dev_Norm},         {"DW_Stat", &DW_Stat},
                {"SumYnet", &SumYnet},       {"SumwYnetSQ", &SumwYnetSQ},     {"SCOR", &SCOR},
                {"SumYdif_B", &SumYdif_B},   {"Residual_B", &Residual_B},     {"SumYcal_B", &SumYcal_B},
                {"SumYobs_B", &SumYobs_B},   {"SumwYobsSQ_B", &SumwYobsSQ_B}, {"cRp_B", &cRp_B},
                {"Rp_B", &Rp_B},             {"Rwp_B", &Rwp_B},               {"cRwp_B", &cRwp_B},
                {"Deviance_B", &Deviance_B}, {"Dev_Norm_B", &Dev_Norm_B},     {"DW_Stat_B", &DW_Stat_B},
                {"SumYnet_B", &SumYnet_B},   {"SumwYnetSQ_B", &SumwYnetSQ_B}, {"Rexp", &Rexp},
                {"Rexp_B", &Rexp_B},         {"DW_Exp", &DW_Exp},             {"Dev_Star", &Dev_Star},
                {"DW_Exp_B", &DW_Exp_B},     {"Dev_Star_B", &Dev_Star_B},     {"Nsig_GoF_B", &Nsig_GoF_B},
                {"Nsig_GoF", &Nsig_GoF},     {"NPC", &NPC},                   {"NPC_B", &NPC_B},
                {"Chi2", &Chi2},             {"Chi2_B", &Chi2_B}};
    }
    std::vector<Named_F1> irf_values() {
        return {{"Zero_i", &Zero_i},         {"Dtt1_i", &Dtt1_i},         {"Dtt2_i", &Dtt2_i},
                {"IRF_TWOTH", &IRF_TWOTH},   {"Zerot_i", &Zerot_i},       {"Dtt1t_i", &Dtt1t_i},
                {"Dtt2t_i", &Dtt2t_i},       {"xcross_i", &xcross_i},     {"wcross_i", &wcross_i},
                {"Sig2_i", &Sig2_i},         {"Sig1_i", &Sig1_i},         {"Sig0_i", &Sig0_i},
                {"Gamma2_i", &Gamma2_i},     {"Gamma1_i", &Gamma1_i},     {"Gamma0_i", &Gamma0_i},
                {"Alpha0_i", &Alpha0_i},     {"Beta0_i", &Beta0_i},       {"Alpha1_i", &Alpha1_i},
                {"Beta1_i", &Beta1_i},       {"Alpha0t_i", &Alpha0t_i},   {"Beta0t_i", &Beta0t_i},
                {"Alpha1t_i", &Alpha1t_i},   {"Beta1t_i", &Beta1t_i},     {"Irf_Tof_Low", &Irf_Tof_Low},
                {"Irf_Tof_High", &Irf_Tof_High}};
    }
    std::vector<Named_L1> irf_flags() {
        return {{"Irf_Wave_Given", &Irf_Wave_Given},     {"Irf_Range_Given", &Irf_Range_Given},
                {"Irf_Cthm_Given", &Irf_Cthm_Given},     {"Irf_Rpolarz_Given", &Irf_Rpolarz_Given},
                {"Irf_Geom_Given", &Irf_Geom_Given},     {"Irf_Asym_Given", &Irf_Asym_Given},
                {"Irf_SigGam_Table", &Irf_SigGam_Table}, {"Irf_AlfBet_Table", &Irf_AlfBet_Table},
                {"Irf_Shift_Table", &Irf_Shift_Table}};
    }

    // Allocates every rank-1 per-pattern array to NPATT slots (the other shapes are sized by hand).
    struct Rank1_Sizer {
        int np;
        template <class T, int R> void add(std::string_view, Array<T, R>& a, Store_Axes ax, Store_Table) {
            if constexpr (R == 1)
                if (ax.pattern == 1) a.allocate({np});
        }
        template <class T> void add(std::string_view, Array_On_Demand<T, 1>& a, Store_Axes ax, Store_Table) {
            if (ax.pattern == 1) a.size({np});
        }
        template <int R> void add_logical(std::string_view n, Array<Logical4, R>& a, Store_Axes ax, Store_Table t) {
            add(n, a, ax, t);
        }
        template <class T> void add_value(std::string_view, T&, Store_Axes, Store_Table) {}
    };
};

// The zero of pattern n on its axis: the refined zero and the resolution file's instrumental one. The
// peak positions carry it, and the writers that report a zero-corrected axis take it off.
inline float Pattern_Zero(const Pattern_Store& P, int n) { return P.Glb_Par(Glb::Zero, n) + P.Zero_i(n); }

// Calculation jobs: no observed data, abscissae made from the range (|Job| 2 or 3, or Job -4).
inline bool Calculation_Job(int job) {
    return job == 2 || job == 3 || job == -2 || job == -3 || job == -4;
}

} // namespace refine
