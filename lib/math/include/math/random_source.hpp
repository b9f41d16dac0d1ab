// The uniform source of the random deviates: single-precision values in [0, 1) from a generator
// seeded by two integers, with a fixed default seed so that batch runs repeat, and a hook that
// replaces the generator by a scripted sequence (the order of draws is part of each deviate's result).
// Generator, seed and hook belong to the calling thread; every thread starts from the default seed.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

namespace TSML_Random {

// One draw: 24 random bits times 2^-24, so 0 can occur and 1 cannot.
float U();

// Number of integers in a seed (2).
int Random_Seed_Size();
// The current generator state as a seed; installing it again continues the same sequence.
std::vector<int> Get_Random_Seed();
// Install a seed of Random_Seed_Size() integers (missing ones count as 0, extra ones are ignored).
void Put_Random_Seed(std::span<const int> seed);
// Back to the default seed the process starts with.
void Reset_Random_Seed();

// Asks on the console for Random_Seed_Size() integers (" Enter  2 integers for random no. seeds: "), reads
// them free-format from in_unit (standard input when absent), echoes them to out_unit (standard output when
// absent) as " Random no. seeds: " and fields of 10 characters, seven per line, and installs them. A failed
// or short read keeps the current seed and sets Err_Random "Error reading the random seeds".
void Read_Random_Seed(std::istream* in_unit = nullptr, std::ostream* out_unit = nullptr,
                      std::ostream* console = nullptr);

// Test hook: while set, U() returns hook() instead of drawing from the generator. An empty function
// restores the generator.
void Set_Uniform_Hook(std::function<float()> hook);

} // namespace TSML_Random
