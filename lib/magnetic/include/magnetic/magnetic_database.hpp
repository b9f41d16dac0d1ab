// The data base of the 1651 magnetic space groups in BNS and OG notations: the tables, the module's
// loaded copy (process-wide, under the module's lock) with its flags and error state, and the
// read-only copy of the install folder built once. Storage is compact: every per-group table holds
// exactly the entries its counts announce.
#pragma once

#include <array>
#include <vector>

#include "math/error_state.hpp"
#include "math/fixed_text.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Mag_Database {

using Tessera::FixedText;
using TSML_Symmetry::Rot3; // [row][column]
using Vec3i = std::array<int, 3>;

inline constexpr int Mag_Db_Groups = 1651;
inline constexpr int Mag_Db_Nonhex_Ops = 48;
inline constexpr int Mag_Db_Hex_Ops = 24;
inline constexpr int Mag_Db_Max_Ops = 96;
inline constexpr int Mag_Db_Max_Latt = 6;
inline constexpr int Mag_Db_Max_Sites = 27;
inline constexpr int Mag_Db_Max_Positions = 96;

// One description of a group, BNS or OG. Entry k (0-based) of an operator table is operator k+1;
// Wyck_*[s][p] is position p+1 of site s+1. Bns_Op_Point(k,g) is Groups[g-1].Bns.Op_Point[k-1].
struct Mag_Db_Description {
    int Latt_Count = 0;
    std::vector<Vec3i> Latt_Vec;
    std::vector<int> Latt_Den;
    std::vector<int> Op_Point; // 1..24 hexagonal (BNS space group 143-194), 1..48 otherwise
    std::vector<Vec3i> Op_Trans;
    std::vector<int> Op_Trans_Den;
    std::vector<int> Op_Time; // -1 primed, +1 otherwise
    std::vector<std::vector<Vec3i>> Wyck_Trans;
    std::vector<std::vector<int>> Wyck_Den;
    std::vector<std::vector<Rot3>> Wyck_Rot; // position t + W (x,y,z)
    std::vector<std::vector<Rot3>> Wyck_Mag; // moment M applied to the free parameters
};

// Counts are shared by both descriptions; for type 4 they are the OG block's (read last).
struct Mag_Db_Group {
    std::array<int, 2> Bns_Number{};
    FixedText<12> Bns_Number_Text;
    FixedText<14> Bns_Symbol;
    std::array<int, 3> Og_Number{};
    FixedText<12> Og_Number_Text;
    FixedText<14> Og_Symbol;
    int Mag_Type = 0;
    Rot3 Og_Bns_Rot{}; // type 4 only
    Vec3i Og_Bns_Origin{};
    int Og_Bns_Origin_Den = 0;
    int Op_Count = 0;
    int Wyck_Site_Count = 0;
    std::array<int, Mag_Db_Max_Sites> Wyck_Pos_Count{};
    std::array<int, Mag_Db_Max_Sites> Wyck_Mult{};
    std::array<char, Mag_Db_Max_Sites> Wyck_Letter{};
    Mag_Db_Description Bns;
    Mag_Db_Description Og; // type 4 only
};

struct Magnetic_Database_Tables {
    std::array<FixedText<8>, Mag_Db_Nonhex_Ops> Nonhex_Op_Label{};
    std::array<FixedText<10>, Mag_Db_Nonhex_Ops> Nonhex_Op_Xyz{};
    std::array<Rot3, Mag_Db_Nonhex_Ops> Nonhex_Op_Rot{};
    std::array<FixedText<8>, Mag_Db_Hex_Ops> Hex_Op_Label{};
    std::array<FixedText<10>, Mag_Db_Hex_Ops> Hex_Op_Xyz{};
    std::array<Rot3, Mag_Db_Hex_Ops> Hex_Op_Rot{};
    std::vector<Mag_Db_Group> Groups; // Mag_Db_Groups entries while allocated; group g at g-1
};

// The loaded copy, process-wide, for the callers of the load and release below. The module's loads
// and releases hold its lock alone and its look-ups of this copy share it; code that reads the
// variables directly does so at its own risk. Threads read Installed_Magnetic_Database() or tables of
// their own (Read_Magnetic_Database(file, tables)) through the forms taking the tables.
inline Magnetic_Database_Tables Magnetic_Database;
inline bool Mag_Db_Allocated = false;
// Set by a complete read of the text file or the cache, cleared by a failed one and by a release;
// the writers refuse to list an unloaded base.
inline bool Mag_Db_Loaded = false;
// The module's error state (its messages run to 256 characters), one per thread like every other;
// Err_Mag_Db and Err_Mag_Db_Mess are its flag and text under their old names.
inline thread_local Tessera::Basic_Error_State<256> Err_Mag_Database;
inline thread_local bool& Err_Mag_Db = Err_Mag_Database.Err_Flag;
inline thread_local FixedText<256>& Err_Mag_Db_Mess = Err_Mag_Database.Err_Text;
// Set by programs: the description writer then writes Wyckoff moments with mx, my, mz. One per thread;
// the form of the writer taking the tables takes the choice as an argument.
inline thread_local bool Mxmymz_Op = false;

// Idempotent: the first call creates the 1651 group slots (contents undefined until loaded).
void Alloc_Magnetic_Database();
// Idempotent: releases the tables; Mxmymz_Op and the error state keep their values.
void Free_Magnetic_Database();

// For the loaders: after the OG block of a type 4 group the shared counts are the OG ones; the
// BNS entries grow (identity operators, zero positions with denominator 1) or shrink to them, so
// every entry within the counts exists.
void Mag_Db_Match_Counts(Mag_Db_Group& g);

// Every denominator of a description (and the OG-BNS origin of a type 4 group) is positive.
bool Mag_Db_Denominators_Valid(const Mag_Db_Group& g, const Mag_Db_Description& d);

// Every point-operator number of the description's operators is in the group's table (1..24 for the
// BNS space groups 143-194, 1..48 otherwise).
bool Mag_Db_Points_Valid(const Mag_Db_Group& g, const Mag_Db_Description& d);

// The data base of the install folder (Docs/magnetic_data.txt under CORVALIN as it is at the first
// call), read once on first use and never changed: the tables for threads and for the wrappers that
// find no loaded copy. Resets Err_Mag_Database, and sets it with the load's message (and gives tables
// without groups) when the file was missing or damaged at that first call.
const Magnetic_Database_Tables& Installed_Magnetic_Database();

// True when the base is loaded and 1 <= g <= 1651.
bool Mag_Db_Group_Ready(int g);
// The point-operator table of a group follows its BNS space-group number (143-194: hexagonal).
bool Mag_Db_Hexagonal_Group(int g);
// The same for tables the caller read (ready: all 1651 groups present).
bool Mag_Db_Group_Ready(const Magnetic_Database_Tables& tables, int g);
bool Mag_Db_Hexagonal_Group(const Magnetic_Database_Tables& tables, int g);

} // namespace TSML_Mag_Database
