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

// The 33 items of a record in file order; stops at the first item f refuses.
template <class Atom, class F> bool each_item(Atom& a, F&& f) {
    return f(a.Label) && f(a.Chem_Symbol) && f(a.Sfac_Symbol) && f(a.Active) && f(a.Z) && f(a.Mult) && f(a.X) &&
           f(a.X_Sigma) && f(a.X_Mult) && f(a.X_Code) && f(a.Occ) && f(a.Occ_Sigma) && f(a.Occ_Mult) &&
           f(a.Occ_Code) && f(a.Biso) && f(a.Biso_Sigma) && f(a.Biso_Mult) && f(a.Biso_Code) && f(a.U_Type) &&
           f(a.Th_Type) && f(a.U) && f(a.U_Sigma) && f(a.U_Equiv) && f(a.U_Mult) && f(a.U_Code) && f(a.Charge) &&
           f(a.Moment) && f(a.Ind) && f(a.N_Var) && f(a.Var) && f(a.Var_Mult) && f(a.Var_Code) && f(a.Info);
}

struct Writer {
    unsigned char* p;
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>((v >> (8 * i)) & 0xffu);
    }
    bool operator()(int v) {
        u32(static_cast<std::uint32_t>(v));
        return true;
    }
    bool operator()(float v) {
        u32(std::bit_cast<std::uint32_t>(v));
        return true;
    }
    bool operator()(bool v) { return (*this)(v ? -1 : 0); }
    template <std::size_t N> bool operator()(const FixedText<N>& t) {
        const std::string_view s = t.view();
        std::memcpy(p, s.data(), s.size());
        p += s.size();
        return true;
    }
    template <class T, std::size_t N> bool operator()(const std::array<T, N>& a) {
        for (T v : a) (*this)(v);
        return true;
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
    bool operator()(int& v) {
        if (!fits(4)) return false;
        v = static_cast<int>(u32());
        return true;
    }
    bool operator()(float& v) {
        if (!fits(4)) return false;
        v = std::bit_cast<float>(u32());
        return true;
    }
    bool operator()(bool& v) {
        if (!fits(4)) return false;
        v = (u32() & 1u) != 0;
        return true;
    }
    template <std::size_t N> bool operator()(FixedText<N>& t) {
        if (!fits(N)) return false;
        t.text.assign(reinterpret_cast<const char*>(base + pos), N);
        pos += N;
        return true;
    }
    template <class T, std::size_t N> bool operator()(std::array<T, N>& a) {
        if (!fits(4 * N)) return false;
        for (T& v : a) (*this)(v);
        return true;
    }
};

void encode(const Atom_Type& a, unsigned char* buf) { each_item(a, Writer{buf}); }

// Every item read whole is stored; false at the first item cut short.
bool decode(Atom_Type& a, const unsigned char* buf, std::size_t size) {
    Reader r{buf, size};
    return each_item(a, r) && r.pos == Bin_Atom_Size;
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
    Writer{p}(n);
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
    Reader{head, 4}(n);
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
