// The rigid-body heading and the conical-model notes of the phase section of the listing.
#pragma once

namespace refine {

// Written on the listing unit for phase p: the heading after " => Rigid-Body refinement for phase:",
// the notes after " => Magnetic model provided by user for phase:".
void Write_Rigid_Body_Banner(int p);
void Write_Conical_Notes(int p);

} // namespace refine
