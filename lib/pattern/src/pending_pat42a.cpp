// Stand-ins until the real format readers land: each reports that this build does not read the format.
#include "pending_pat42a.hpp"

namespace TSML_Diffraction_Patterns {

namespace {
// Each reader below ends here with its stream unread and the record untouched. The readers return
// nothing, so the pattern error state is the one sign a caller gets that no points were stored.
void not_read(Diffraction_Pattern&) {
    // Cleared first, so that an error left by an earlier call does not mix with the message set
    // next.
    Reset_Pattern_Error();
    Set_Pattern_Error(" Format not read by this build");
}
} // namespace

void Read_Pattern_RK2(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Nls(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_RM2(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_RK1(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Old_RK1(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Hrpt(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Socabim(std::istream&, Diffraction_Pattern& p) { not_read(p); }
// The time-of-flight selector is ignored, so both GSAS modes of the dispatcher end with the same
// message.
void Read_Pattern_Gsas(std::istream&, Diffraction_Pattern& p, std::string_view) { not_read(p); }
void Read_Pattern_Csv(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Udf(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Jcp(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Xrdml(std::istream&, Diffraction_Pattern& p) { not_read(p); }
void Read_Pattern_Time_Variable(std::istream&, Diffraction_Pattern& p) { not_read(p); }

} // namespace TSML_Diffraction_Patterns
