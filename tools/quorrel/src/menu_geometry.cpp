// The geometry menu (placeholder until its options are built).
#include "quorrel.hpp"
namespace Quorrel {
void Menu_Geometry() {}
}
