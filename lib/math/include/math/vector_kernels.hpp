// Which of the numeric kernels run: those built for AVX2 (and AVX2 with FMA) where the processor has
// them, else the plain forms. TESSERA_PLAIN_KERNELS=1 in the environment takes the plain forms on any
// processor, so that the numbers of a machine without AVX2 can be made and compared on one that has it.
// Read once, at the first call.
// Error state: nothing here touches an error state.
#pragma once

namespace Tessera {

// The processor runs AVX2 and the plain forms are not asked for.
bool Vector_Kernels();
// Vector_Kernels() and the processor has FMA: the fused kernels (their numbers differ from the plain
// forms' in the last bits).
bool Fused_Kernels();

} // namespace Tessera
