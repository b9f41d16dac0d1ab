// Space-group generators from the library's group record and the coset representatives built from
// them power by power; a group the library cannot build stops the job with the library's message.
#include "cosets.hpp"

#include <cmath>

#include "symmetry/construction.hpp"
#include "symmetry/spacegroup_listing.hpp"
#include "symmetry/symmetry_elements.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/symmetry_error.hpp"
#include "text_out.hpp"

namespace modalist {

namespace {

// Translations are stored as whole 24ths in the fourth column: 1/4 becomes 6 and 1/3 becomes 8,
// the rounding taking up the single-precision error. With `invert` the operator's rotation is
// ignored and replaced by minus the identity, while its translation is kept.
Seitz_Matrix seitz_of(const TSML_Symmetry::Sym_Oper_Type& op, bool invert) {
    Seitz_Matrix s = Seitz_Matrix::identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s.m[i][j] = invert ? -(i == j ? 1 : 0) : op.Rotation[i][j];
        s.m[i][3] = nint(24.0 * static_cast<double>(op.Translation[static_cast<std::size_t>(i)]));
    }
    return s;
}

} // namespace

// Builds the group in st.Space_Group by one of three routes (a generator list, a table text or a
// symbol) and then reads the generators back from that record. On failure `ok` is false and
// `message` is filled, so callers must test `ok` before using the list.
Coset_List Get_SpaceGroup_Generators(Modalist_State& st, const std::string& text, bool generator_list,
                                     const std::optional<std::string>& table_text) {
    Coset_List out;
    auto& G = st.Space_Group;
    if (generator_list) {
        std::vector<std::string> gens;
        const std::string t = rtrim(text);
        std::size_t b = 0;
        while (true) {
            // Splits at semicolons: "-x,-y,z;x,-y,-z" gives two entries, and a text without one
            // gives a single entry.
            const auto e = t.find(';', b);
            gens.push_back(t.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (e == std::string::npos) break;
            b = e + 1;
        }
        TSML_Symmetry::Set_SpaceGroup(t, G, std::span<const std::string>(gens), static_cast<int>(gens.size()), "gen");
    } else if (table_text) {
        TSML_Symmetry::Set_SpaceGroup(trim(*table_text), G, "ITC");
    } else {
        TSML_Symmetry::Set_SpaceGroup(trim(text), G, std::nullopt, std::nullopt, std::nullopt, true);
    }
    if (TSML_Symmetry::Err_Symmetry.Err_Flag || G.Ops.empty()) {
        out.ok = false;
        out.message = TSML_Symmetry::Err_Symmetry.message();
        if (out.message.empty()) out.message = " The space group " + trim(text) + " could not be built";
        return out;
    }
    if (st.report) TSML_Symmetry::Write_SpaceGroup_Info(G, *st.report, true);
    const int n = G.Generator_Count;
    // The loop below reads positions 1 to n of Ops, position 0 not being taken as a generator, so
    // n + 1 operators must exist.
    if (n + 1 > static_cast<int>(G.Ops.size())) {
        out.ok = false;
        out.message = " The space group record holds fewer operators than its generators";
        return out;
    }
    for (int i = 1; i <= n; ++i) out.generators.push_back(seitz_of(G.Ops[static_cast<std::size_t>(i)], false));
    const int red = G.Reduced_Op_Count;
    // The inversion is added as the last generator. Code 2 uses a zero translation, and code 0
    // takes the translation of the first operator after the reduced set, since the centre may lie
    // off the origin. Code 1 adds none.
    if (G.Centric_Code == 2) {
        TSML_Symmetry::Sym_Oper_Type inv{};
        out.generators.push_back(seitz_of(inv, true));
    } else if (G.Centric_Code == 0 && red < static_cast<int>(G.Ops.size())) {
        out.generators.push_back(seitz_of(G.Ops[static_cast<std::size_t>(red)], true));
    }
    out.generator_count = static_cast<int>(out.generators.size());
    put(st.report, "");
    put(st.report, " => Number of generators of space group: " + I(out.generator_count, 3));
    put(st.report, "");
    auto optext = [&](int pos) {
        return pos < static_cast<int>(G.Op_Texts.size()) ? G.Op_Texts[static_cast<std::size_t>(pos)].str() : std::string(50, ' ');
    };
    for (int i = 1; i <= n; ++i) put(st.report, " GEN(" + I(i, 1) + "): " + optext(i));
    if (G.Centric_Code != 1) put(st.report, " GEN(" + I(out.generator_count, 1) + "): " + optext(red));
    return out;
}

// Fills elements from 1, with the identity first. For each generator g it appends g times the
// elements already listed, then g squared times them, and so on until a power is already present.
// Two commuting generators of order 2 give 1, g, h, hg. This lists the whole group only if each
// new generator maps the set listed before it onto itself, so the order of the generators matters.
void Generate_Coset_List(Coset_List& L) {
    auto& el = L.elements;
    for (auto& e : el) e = Seitz_Matrix{};
    el[1] = Seitz_Matrix::identity();
    L.start.clear();
    int n = 2;
    for (const Seitz_Matrix& g : L.generators) {
        const int s = n;
        L.start.push_back(s);
        if (s > 48) break;
        el[static_cast<std::size_t>(s)] = g;
        while (true) {
            // n is the next free place and s the place of the current generator. Blocks are s - 1
            // long, so n - s + 1 is where the previous block began and holds the previous power.
            // Place 49 wraps to 1, which the test below counts as a repeat, ending the fill at 48.
            const int q = ((n - 1) % 48) + 1;
            if (q != s) el[static_cast<std::size_t>(q)] = Seitz_Product(el[static_cast<std::size_t>(s)], el[static_cast<std::size_t>(n - s + 1)]);
            bool seen = false;
            for (int j = 1; j <= n - 1 && !seen; ++j)
                seen = j != q && Equal_Seitz_Block(3, el[static_cast<std::size_t>(q)], el[static_cast<std::size_t>(j)]);
            if (q == 1 && n > 1) seen = true;
            if (seen) break;
            ++n;
            // Completes the block by multiplying the new power with the elements listed before
            // this generator; the identity is left out because the power itself already fills that
            // place.
            for (int j = 2; j <= s - 1; ++j) {
                if (n > 48) break;
                el[static_cast<std::size_t>(n)] = Seitz_Product(el[static_cast<std::size_t>(q)], el[static_cast<std::size_t>(j)]);
                ++n;
            }
            if (n > 49) break;
        }
    }
    // A repeated power may still lie in place n, but it is not counted, and the next generator
    // overwrites it.
    L.order = n - 1;
}

// Runs the two steps in order, generators and then elements, and passes a failure of the first on
// unchanged. The table goes to the report unless Listing is 1.
Coset_List Get_Coset_Representatives(Modalist_State& st, const std::string& text, int Listing, bool generator_list,
                                     const std::optional<std::string>& table_text) {
    Coset_List L = Get_SpaceGroup_Generators(st, text, generator_list, table_text);
    if (!L.ok) return L;
    Generate_Coset_List(L);
    if (L.order > 48) {
        L.ok = false;
        L.message = " => More than 48 coset representatives for the group " + trim(text);
        return L;
    }
    if (Listing != 1) {
        const auto& G = st.Space_Group;
        put(st.report, "");
        put(st.report, "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: " + pad(text, generator_list ? 120 : 20));
        put(st.report, "");
        put(st.report, "  Num          Symmetry-Element                  Eqv. Positions ");
        put(st.report, " -------------------------------------------------------------- ");
        for (int j = 1; j <= L.order; ++j) {
            const auto& e = L.elements[static_cast<std::size_t>(j)];
            const std::string xyz = TSML_Symmetry::Op_to_Xyz(Seitz_Rotation(e), Seitz_Translation(e));
            std::string sym(40, ' ');
            if (j - 1 < static_cast<int>(G.Op_Texts.size())) TSML_Symmetry::Xyz_Symmetry_Symbol(G.Op_Texts[static_cast<std::size_t>(j - 1)].str(), sym);
            put(st.report, " (" + I(j, 3) + ")   " + pad(sym, 40) + rtrim(xyz));
        }
        put(st.report, "");
    }
    return L;
}

} // namespace modalist
