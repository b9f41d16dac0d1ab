// The final output's files of a sequential series: the run's block of the .seq summary and the
// calculated pattern.
#include "refine/final/final_writers.hpp"
#include "refine/output/seq_summary_file.hpp"
#include "refine/output/sequential_calc_file.hpp"

namespace refine {

void Write_Calc_Pattern(Engine_State& st, int p, float ymax) { Queue_Sequential_Calc_File(st, p, ymax); }

void Write_Sequential_Summary(Engine_State& st, const Run_Stream& seq) {
    Seq_Weight_Fractions wf;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        wf.value.push_back(st.Rec.Weight_Fraction(ph));
        wf.sigma.push_back(st.Rec.Weight_Fraction_Sigma(ph));
    }
    Write_Seq_Summary_Block(st, seq, wf);
}

} // namespace refine
