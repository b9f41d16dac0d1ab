/*
 * Turns loaded tables back into the text layout that pir_data_read_text takes, and builds compact
 * space-group symbols. The copy is assembled in memory record by record: the record line, the
 * k-vector values, then for each operator its values, a shift line where needed, and the matrix.
 * Line breaks are part of the layout, since the reader starts each group on a new line. The file
 * is written only after the last record, so a matrix that fails to unpack leaves the disk
 * untouched.
 */
#include <cmath>
#include <sstream>
#include <string>

#include "math/fortran_format.hpp"
#include "math/output_file.hpp"
#include "pir_data.hpp"

namespace pir {

namespace {

std::string matrix_entry(double v) {
    if (std::fabs(v) < 1.0E-4) return "0";
    if (std::fabs(v - 1.0) < 1.0E-4) return "1";
    if (std::fabs(v + 1.0) < 1.0E-4) return "-1";
    // Five decimals stay well within the 1.0E-4 that pir_data_constant_index allows, so the entry
    // finds its constant again when read.
    std::string s = Tessera::fmt_F(v, 10, 5);
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// Writes the entries (each after one blank) in lines of at most 80 characters, each line ending at the
// last blank that keeps it within 80 columns.
void write_wrapped(std::ostream& out, const std::string& text) {
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t e = text.size();
        if (e - b > 80) {
            // The blank found here begins the next line. With 100 entries of " 0", 200 characters,
            // the lines take 80, 80 and 40. If the only blank is the one at b, the cut is made at
            // 80 so that the loop still advances.
            e = text.rfind(' ', b + 80);
            if (e == std::string::npos || e <= b) e = b + 80;
        }
        out << text.substr(b, e - b) << '\n';
        b = e;
    }
}

}  // namespace

Pir_Status pir_data_write_copy(const Pir_Tables& tab, const std::string& file_name) {
    using Tessera::fmt_I;
    std::ostringstream out;
    // Three heading lines, the number that the reader skips.
    out << "Physically Irreducible Representations of the 230 Crystallographic Space Groups\n"
        << "2011 Version\n"
        << "Copy of " << tab.Pir_File_Name << " written from the loaded tables\n";
    std::vector<double> P(static_cast<std::size_t>(Pir_Max_Dim * Pir_Max_Dim));
    for (int n = 1; n <= tab.Record_Limit(); ++n) {
        const auto r = static_cast<std::size_t>(n);
        std::string sym = tab.Pir_Sg_Symbol[r], lab = tab.Pir_Irrep_Label[r];
        sym.resize(10, ' ');
        lab.resize(8, ' ');
        out << fmt_I(n, 5) << fmt_I(tab.Pir_Sg_Number[r], 4) << " \"" << sym << "\" \"" << lab << '"'
            << fmt_I(tab.Pir_Dim[r], 3) << fmt_I(tab.Pir_Type[r], 3) << fmt_I(tab.Pir_Star_Arms[r], 3)
            << fmt_I(tab.Pir_Nk[r], 3) << fmt_I(tab.Pir_Nop[r], 3) << '\n';
        const std::size_t nb = 16 * static_cast<std::size_t>(tab.Pir_Nk[r]);
        // A record number that was never read has a start of 0, which makes k0 wrap round; nb is
        // then 0 and k0 goes unused.
        const std::size_t k0 = static_cast<std::size_t>(tab.Pir_K_Start[r] - 1);
        // The reader takes one line even for a group of no items, so leaving this out would shift
        // all that follows; the same holds for dim = 0 below.
        if (nb == 0) out << '\n';
        for (std::size_t i = 0; i < nb; ++i) {
            out << fmt_I(tab.Pir_K_Pool[k0 + i], 3);
            if (i % 24 == 23 || i + 1 == nb) out << '\n';
        }
        const int dim = tab.Pir_Dim[r];
        for (int op = 1; op <= tab.Pir_Nop[r]; ++op) {
            const std::size_t o0 = static_cast<std::size_t>(tab.Pir_Op_Start[r][static_cast<std::size_t>(op - 1)] - 1);
            for (std::size_t i = 0; i < 16; ++i) out << fmt_I(tab.Pir_Op_Pool[o0 + i], 4);
            out << '\n';
            if (!tab.Pir_K_Fixed[r]) {
                for (int v : tab.Pir_Op_Shift[r][static_cast<std::size_t>(op - 1)]) out << fmt_I(v, 3);
                out << '\n';
            }
            if (dim == 0) {
                out << '\n';
                continue;
            }
            if (auto s = irr_data_unpack_irmatrix_pointoperator(tab, n, op, P, dim); !s.ok) return s;
            std::string text;
            for (int row = 0; row < dim; ++row)
                for (int c = 0; c < dim; ++c)
                    text += ' ' + matrix_entry(P[static_cast<std::size_t>(c * dim + row)]);
            write_wrapped(out, text);
        }
    }
    // whole, through the checked writer: a failed write leaves an older copy as it was
    if (std::string why; !Tessera::write_whole_file(file_name, out.str(), why, false))
        return {false, file_name + ": the copy of the data base cannot be written (" + why + ")"};
    return {};
}

// Each blank-separated part is kept whole: a part cut short ("P63/mmc" to "P6_3/m") would name
// another group of the table.
std::string Compact_Sg_Symbol(std::string_view text) {
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::vector<std::string> parts;
    std::size_t b = 0;
    while (true) {
        const std::size_t e = t.find(' ', b);
        parts.push_back(t.substr(b, (e == std::string::npos ? t.size() : e) - b));
        if (e == std::string::npos) break;
        b = e + 1;
    }
    constexpr std::string_view digits = "123456";
    std::string out;
    for (std::string& p : parts) {
        // One underscore goes between the first two adjacent digits of each part, so the blanks
        // matter: "P 21 21 21" gives P2_12_12_1 and "P 63/m m c" gives P6_3/mmc. Doubled blanks
        // make empty parts, which add nothing.
        for (std::size_t i = 0; i + 1 < p.size(); ++i)
            if (digits.find(p[i]) != std::string_view::npos && digits.find(p[i + 1]) != std::string_view::npos) {
                p.insert(i + 1, "_");
                break;
            }
        out += p;
    }
    std::erase(out, ' ');
    return out;
}

}  // namespace pir
