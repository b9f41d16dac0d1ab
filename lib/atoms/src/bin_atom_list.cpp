// Field-by-field serialisation of the atom-list block; numbers go through explicit little-endian
// byte order so the files do not depend on the host.
#include "atoms/bin_atom_list.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace TSML_Atoms {

namespace {

struct Writer {
    unsigned char* p;
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>((v >> (8 * i)) & 0xffu);
    }
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void logical(bool v) { i32(v ? -1 : 0); }
    void text(std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    }
    template <std::size_t N> void reals(const std::array<float, N>& a) {
        for (float v : a) f32(v);
    }
    template <std::size_t N> void ints(const std::array<int, N>& a) {
        for (int v : a) i32(v);
    }
};

// Reads items while they lie whole inside the first `size` bytes of the record.
struct Reader {
    const unsigned char* base;
    std::size_t size;
    std::size_t pos = 0;
    bool fits(std::size_t n) const { return pos + n <= size; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(base[pos + i]) << (8 * i);
        pos += 4;
        return v;
    }
    bool i32(int& v) {
        if (!fits(4)) return false;
        v = static_cast<int>(u32());
        return true;
    }
    bool f32(float& v) {
        if (!fits(4)) return false;
        v = std::bit_cast<float>(u32());
        return true;
    }
    bool logical(bool& v) {
        if (!fits(4)) return false;
        v = (u32() & 1u) != 0;
        return true;
    }
    template <std::size_t N> bool text(FixedText<N>& t) {
        if (!fits(N)) return false;
        t.text.assign(reinterpret_cast<const char*>(base + pos), N);
        pos += N;
        return true;
    }
    template <std::size_t N> bool reals(std::array<float, N>& a) {
        if (!fits(4 * N)) return false;
        for (float& v : a) f32(v);
        return true;
    }
    template <std::size_t N> bool ints(std::array<int, N>& a) {
        if (!fits(4 * N)) return false;
        for (int& v : a) i32(v);
        return true;
    }
};

void encode(const Atom_Type& a, unsigned char* buf) {
    Writer w{buf};
    w.text(a.Label.view());
    w.text(a.Chem_Symbol.view());
    w.text(a.Sfac_Symbol.view());
    w.logical(a.Active);
    w.i32(a.Z);
    w.i32(a.Mult);
    w.reals(a.X);
    w.reals(a.X_Sigma);
    w.reals(a.X_Mult);
    w.ints(a.X_Code);
    w.f32(a.Occ);
    w.f32(a.Occ_Sigma);
    w.f32(a.Occ_Mult);
    w.i32(a.Occ_Code);
    w.f32(a.Biso);
    w.f32(a.Biso_Sigma);
    w.f32(a.Biso_Mult);
    w.i32(a.Biso_Code);
    w.text(a.U_Type.view());
    w.text(a.Th_Type.view());
    w.reals(a.U);
    w.reals(a.U_Sigma);
    w.f32(a.U_Equiv);
    w.reals(a.U_Mult);
    w.ints(a.U_Code);
    w.f32(a.Charge);
    w.f32(a.Moment);
    w.ints(a.Ind);
    w.i32(a.N_Var);
    w.reals(a.Var);
    w.reals(a.Var_Mult);
    w.ints(a.Var_Code);
    w.text(a.Info.view());
}

// Every item read whole is stored; false at the first item cut short.
bool decode(Atom_Type& a, const unsigned char* buf, std::size_t size) {
    Reader r{buf, size};
    return r.text(a.Label) && r.text(a.Chem_Symbol) && r.text(a.Sfac_Symbol) && r.logical(a.Active) && r.i32(a.Z) &&
           r.i32(a.Mult) && r.reals(a.X) && r.reals(a.X_Sigma) && r.reals(a.X_Mult) && r.ints(a.X_Code) &&
           r.f32(a.Occ) && r.f32(a.Occ_Sigma) && r.f32(a.Occ_Mult) && r.i32(a.Occ_Code) && r.f32(a.Biso) &&
           r.f32(a.Biso_Sigma) && r.f32(a.Biso_Mult) && r.i32(a.Biso_Code) && r.text(a.U_Type) &&
           r.text(a.Th_Type) && r.reals(a.U) && r.reals(a.U_Sigma) && r.f32(a.U_Equiv) && r.reals(a.U_Mult) &&
           r.ints(a.U_Code) && r.f32(a.Charge) && r.f32(a.Moment) && r.ints(a.Ind) && r.i32(a.N_Var) &&
           r.reals(a.Var) && r.reals(a.Var_Mult) && r.ints(a.Var_Code) && r.text(a.Info) && r.pos == Bin_Atom_Size;
}

// Bytes left after the current position, or -1 when the stream cannot tell.
long long remaining_bytes(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1)) {
        in.clear();
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.clear();
    in.seekg(here);
    if (end == std::streampos(-1) || !in) {
        in.clear();
        in.seekg(here);
        return -1;
    }
    return static_cast<long long>(end - here);
}

// Above this count a stream of unknown size is read record by record (a short file then gives an
// empty list instead of the partly filled one).
constexpr int Max_Unchecked_Count = 1 << 16;

} // namespace

void Write_Bin_Atom_List(const Atom_List_Type& list, std::ostream& out) {
    const int n = Atom_Count(list);
    std::string block(4 + Bin_Atom_Size * static_cast<std::size_t>(n), '\0');
    auto* p = reinterpret_cast<unsigned char*>(block.data());
    Writer{p}.i32(n);
    for (int i = 0; i < n; ++i) encode(list.Atoms[i], p + 4 + Bin_Atom_Size * static_cast<std::size_t>(i));
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

void Read_Bin_Atom_List(Atom_List_Type& list, std::istream& in, bool& ok) {
    ok = true;
    unsigned char head[4];
    in.read(reinterpret_cast<char*>(head), 4);
    if (in.gcount() != 4) {
        ok = false;
        return;
    }
    int n = 0;
    Reader{head, 4}.i32(n);
    list.N_Atoms = n;
    if (n == 0) return;
    const long long left = n > 0 ? remaining_bytes(in) : -1;
    if (n < 0 || (left >= 0 && static_cast<long long>(n) > left / static_cast<long long>(Bin_Atom_Size))) {
        ok = false;
        Deallocate_Atom_List(list);
        list.N_Atoms = 0;
        return;
    }
    if (left < 0 && n > Max_Unchecked_Count) {
        // The stream cannot tell its size: grow the array with the records actually read, so that a
        // corrupt count cannot claim memory the file does not back.
        Deallocate_Atom_List(list);
        unsigned char rec[Bin_Atom_Size];
        try {
            for (int i = 0; i < n; ++i) {
                in.read(reinterpret_cast<char*>(rec), Bin_Atom_Size);
                Atom_Type a;
                if (!decode(a, rec, static_cast<std::size_t>(in.gcount()))) {
                    ok = false;
                    Deallocate_Atom_List(list);
                    list.N_Atoms = 0;
                    return;
                }
                list.Atoms.push_back(a);
            }
        } catch (const std::exception&) {
            ok = false;
            Deallocate_Atom_List(list);
            list.N_Atoms = 0;
            return;
        }
        list.allocated = true;
        list.N_Atoms = n;
        return;
    }
    int status = 0;
    Allocate_Atom_List(n, list, &status);
    if (status != 0) {
        ok = false;
        list.N_Atoms = 0;
        return;
    }
    unsigned char rec[Bin_Atom_Size];
    for (int i = 0; i < n; ++i) {
        in.read(reinterpret_cast<char*>(rec), Bin_Atom_Size);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (!decode(list.Atoms[i], rec, got)) {
            ok = false;
            return;
        }
    }
}

} // namespace TSML_Atoms
