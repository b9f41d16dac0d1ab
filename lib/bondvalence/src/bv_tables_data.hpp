// Layout of the compiled-in rows of the four bond-valence reference tables; the generated
// *_data.cpp files define them and the loaders copy them into the module's tables. The symbols are held
// in the rows: rows without pointers are constants the loader of the program never has to relocate.
#pragma once

#include <array>
#include <string_view>

namespace TSML_Bv_Tables::Data {

struct Ion_Data {
    int Z;
    char Symb[8];
    int Charge, Default_Charge;
    float Atomic_Weight;
    int Principal_N, Group, Block;
    float Radius, Softness;
};

struct Bv_Param_Data {
    char Symb[8];
    float D0[14];
    float B0[14];
    int Ref[14];
};

struct Soft_Bv_Param_Data {
    char Symb[8];
    float R0[14];
    float B[14];
    float Nc[14];
    float R_Cutoff[14];
    int Ref[14];
};

struct Soft_Ion_Data {
    char Symb[8];
    float Nc, R0, R_Cutoff, D0, Rmin, Alpha;
    int Ref;
};

extern const std::array<Ion_Data, 183> Ion_Rows;
extern const std::array<Bv_Param_Data, 247> Bv_Param_Rows;
extern const std::array<std::string_view, 36> References;
extern const std::array<Soft_Bv_Param_Data, 168> Soft_Bv_Param_Rows;
extern const std::array<Soft_Ion_Data, 132> Soft_Ion_Rows;

} // namespace TSML_Bv_Tables::Data
