// A magnetic source that reaches into a private header of the atoms module: the check must reject it.
#include "../../atoms/src/list_storage.hpp"
