// The private header the other module reaches for.
#pragma once
