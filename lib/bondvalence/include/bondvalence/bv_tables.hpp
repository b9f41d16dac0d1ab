// The four constant reference tables of the bond-valence module (ions, bond-valence parameters, soft
// parameters, soft ion data with oxide), the 14 anions that number their columns and the citations.
// Each table is built once, on first use, and never changes (*_Table_Rows, safe from any thread); the
// loaded copies of the Parts (Ion_Table, ...) are the calling thread's: absent until loaded, rewritten on
// every load and absent again after their remover.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TSML_Bv_Tables {

inline constexpr int N_Bv_Anions = 14;
// Entry k (0-based here) is characters 4k+1..4k+4.
inline constexpr std::string_view Bv_Anions = "O-2 F-1 CL-1BR-1I-1 S-2 SE-2TE-2N-3 P-3 AS-3H-1 O-1 SE-1";
inline std::string_view Bv_Anion(int k) { return Bv_Anions.substr(static_cast<std::size_t>(4 * k), 4); }
// Column (0-based) of a 4-character anion symbol, compared in all four characters; -1 when absent.
int Bv_Anion_Column(std::string_view symbol);

// Citation texts, index 0 "Unknown" to 35, stored without trailing blanks; an index outside 0..35
// gives "Unknown".
std::string_view Bv_Reference(int index);

struct Ion_Record {
    int Z = 0;
    std::string Symb = "    ";
    int Charge = 0;
    int Default_Charge = 0;
    float Atomic_Weight = 0.0f;
    int Principal_N = 0;
    int Group = 0;
    int Block = 0;
    float Radius = 0.0f;
    float Softness = 0.0f;
};

struct Bv_Param_Record {
    std::string Symb = "    ";
    std::array<float, 14> D0{};
    std::array<float, 14> B0{};
    std::array<int, 14> Ref{};
};

struct Soft_Bv_Param_Record {
    std::string Symb = "    ";
    std::array<float, 14> R0{};
    std::array<float, 14> B{};
    std::array<float, 14> Nc{};
    std::array<float, 14> R_Cutoff{};
    std::array<int, 14> Ref{};
};

struct Soft_Ion_Record {
    std::string Symb = "     "; // 5 characters
    float Nc = 0.0f;
    float R0 = 0.0f;
    float R_Cutoff = 0.0f;
    float D0 = 0.0f;
    float Rmin = 0.0f;
    float Alpha = 0.0f;
    int Ref = 0;
};

inline constexpr int N_Ion_Rows = 183;
inline constexpr int N_Bv_Param_Rows = 247;
inline constexpr int N_Soft_Bv_Param_Rows = 168;
inline constexpr int N_Soft_Ion_Rows = 132;

// Rows indexed from 0 (row r of the listings is element r - 1). Built on the first call, under the
// thread-safe start of a function-local static, and handed out read-only.
const std::vector<Ion_Record>& Ion_Table_Rows();
const std::vector<Bv_Param_Record>& Bv_Param_Table_Rows();
const std::vector<Soft_Bv_Param_Record>& Soft_Bv_Param_Table_Rows();
const std::vector<Soft_Ion_Record>& Soft_Ion_Table_Rows();

// The loaded copies, one set per thread: a load or free in one thread never meets a look-up in another.
inline thread_local std::optional<std::vector<Ion_Record>> Ion_Table;
inline thread_local std::optional<std::vector<Bv_Param_Record>> Bv_Param_Table;
inline thread_local std::optional<std::vector<Soft_Bv_Param_Record>> Soft_Bv_Param_Table;
inline thread_local std::optional<std::vector<Soft_Ion_Record>> Soft_Ion_Table;

void Load_Ion_Table();
void Free_Ion_Table();
void Load_Bv_Param_Table();
void Free_Bv_Param_Table();
void Load_Soft_Bv_Param_Table();
void Free_Soft_Bv_Param_Table();
void Load_Soft_Ion_Table();
void Free_Soft_Ion_Table();

// Look-ups from the first row; 0-based row or -1 when no row matches (or the table is absent).
// Padded: the shorter text counts as filled with blanks; Exact: all four characters of the key.
// Both are case-sensitive.
int Find_Ion_Padded(std::string_view symbol);
int Find_Ion_Exact(std::string_view symbol);
int Find_Bv_Param(std::string_view symbol);
int Find_Soft_Bv_Param(std::string_view symbol);
int Find_Soft_Ion(std::string_view symbol); // padded against the 5-character keys

// The same look-ups in given rows (the built tables above): they answer whatever was loaded or freed.
int Find_Ion_Padded(const std::vector<Ion_Record>& rows, std::string_view symbol);
int Find_Ion_Exact(const std::vector<Ion_Record>& rows, std::string_view symbol);
int Find_Bv_Param(const std::vector<Bv_Param_Record>& rows, std::string_view symbol);
int Find_Soft_Bv_Param(const std::vector<Soft_Bv_Param_Record>& rows, std::string_view symbol);
int Find_Soft_Ion(const std::vector<Soft_Ion_Record>& rows, std::string_view symbol);

} // namespace TSML_Bv_Tables
