// STACKING: an explicit sequence (random, semi-random with one prescribed stretch, or written out) or a
// recursive stacking of a given or infinite number of layers.
#include <cmath>
#include <vector>

#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"
#include "math/number_scanning.hpp"
#include "reader_lines.hpp"
#include "stacking/program/input_file.hpp"

namespace lamellor {

using namespace reader;

namespace {

// Layer types are numbered from 1. The upper limit comes from the structure settings, so these
// must be filled before the stacking section is read.
bool layer_in_range(const Program_State& st, int t) { return t >= 1 && t <= st.model.structure.n_layers; }

// RANDOM or SEMIRANDOM n: the number of layers of the sequence to draw.
bool read_layer_count(Program_State& st, bool& ok, const std::string& line, int n) {
    // Leaves the count in s.num_layers and returns false once fail has been called. It relies on
    // the caller having set s.num_layers to 0: a bare RANDOM leaves that zero in place, and the
    // zero is then reported as a missing count.
    Stacking_Settings& s = st.model.stacking;
    std::string word;
    float count = 0;
    // The end of the kind word: 6 for "RANDOM 40", or the length of the line when no blank
    // follows. Non-blank text after this point tells a damaged count from a missing one.
    const std::size_t name_end = std::min(line.find(' ', line.find_first_not_of(' ')), line.size());
    if (read_list(line, {&word, &count}).ok()) {
        s.num_layers = count;
    } else if (line.find_first_not_of(' ', name_end) != std::string::npos) {
        // a count that is there but does not read ("RANDOM 4O") is damaged, not missing
        fail(st, ok, "ERROR reading the number of layers of the sequence", n);
        return false;
    }
    if (s.num_layers == 0.0f) {
        fail(st, ok, "ERROR :  Number of layers is missing", n);
        return false;
    }
    // The negated form refuses a NaN too. The upper limit is the one that the written-out sequence
    // and the SEQ positions are held to as well.
    if (!(s.num_layers >= 1.0f && s.num_layers <= static_cast<float>(model_max_sequence))) {
        fail(st, ok, "ERROR :  Number of layers must be between 1 and " + std::to_string(model_max_sequence), n);
        return false;
    }
    return true;
}

} // namespace

// The section's keywords, each whole in any case.
constexpr TSML_Text_Tools::Keyword_Entry Stacking_Keys[] = {{"EXPLICIT"}, {"RECURSIVE"}};

// EXPLICIT and RECURSIVE both take their kind or count from a following line, so n moves on inside
// the branches and the loop resumes after what they used. Slot 17 of c.glb_p and c.glb_c is the
// number of layers: a recursive stacking with a count reads its code, while RANDOM and SEMIRANDOM
// set the code to 0. infinite_thickness is false for the three explicit kinds and depends on the
// count for a recursive stacking. One of the two keywords is enough to complete the section.
void Read_Stacking(Program_State& st, bool& ok) {
    ok = true;
    Stacking_Settings& s = st.model.stacking;
    Refinement_Codes& c = st.codes;
    // The branches below just set these to true, so a kind left from an earlier read has to be
    // cleared.
    s.seq_random = s.seq_semirandom = s.seq_specific = false;
    bool explicit_given = false, recursive_given = false;
    const Range r = between(st.reader.stacking_line, st.reader.transitions_line);
    for (int n = r.first; n <= r.last; ++n) {
        const std::string line = prepare(raw_line(st, n));
        if (is_comment(line)) continue;
        std::string key, args;
        if (!split_keyword(st, ok, line, n, Stacking_Keys, key, args)) return;
        if (key == "EXPLICIT") {
            s.stacking_explicit = true;
            // This zero is how read_layer_count recognises a count that was not given.
            s.num_layers = 0;
            std::string kind;
            // n becomes the number of the line that names the kind, and kind its text, which for
            // RANDOM and SEMIRANDOM also holds the count.
            n = next_with_one_skip(st, n, kind);
            static constexpr TSML_Text_Tools::Keyword_Entry kinds[] = {{"SPECIFIC"}, {"SEMIRANDOM"}, {"RANDOM"}};
            // An index into the table: 0 is SPECIFIC, 1 SEMIRANDOM and 2 RANDOM. A word that
            // matches none of them ends in the last branch.
            const int which = choice_of(kind.substr(0, kind.find(' ')), kinds);
            if (which == 0) {
                s.seq_specific = true;
                s.infinite_thickness = false;
                int count = 0;
                // Takes the rest of the section as layer numbers, so no other keyword can follow a
                // SPECIFIC sequence: it would be refused as a word that is no number.
                for (++n; n <= r.last; ++n) {
                    std::string seq = adjustl(raw_line(st, n));
                    if (is_comment(seq)) continue;
                    // Cuts a remark at the end of the line; with no "!" in it, substr keeps the
                    // line whole.
                    seq = seq.substr(0, seq.find('!'));
                    // a word that is no layer number is refused, not read as the line's end
                    if (const auto bad = TSML_Text_Tools::First_Non_Number(seq); bad.place > 0)
                        return fail(st, ok, "ERROR reading the explicit layer sequence: " +
                                                TSML_Text_Tools::Number_Field_Error({}, 0, bad.text), n);
                    std::vector<float> v(80);
                    std::vector<int> iv(80);
                    int nv = 0;
                    // Used for its count nv alone; the values are read again as integers by
                    // read_list below.
                    TSML_Text_Tools::GETNUM(seq, v, iv, nv);
                    if (nv == 0) continue;
                    // Checked before anything of this line is stored, because count + k is used as
                    // an index.
                    if (count + nv > model_max_sequence)
                        return fail(st, ok, "ERROR : more than " + std::to_string(model_max_sequence) + " layers in the explicit sequence", n);
                    std::vector<int> got(static_cast<std::size_t>(nv), 0);
                    std::vector<Tessera::Read_Target> targets;
                    // The targets point into got, so got must keep its size from here on.
                    for (int& g : got) targets.push_back(&g);
                    const Tessera::Read_Status rs = read_list(seq, targets);
                    int good = nv;
                    if (!rs.ok()) {
                        // The position of the last integer read: a trial read per prefix.
                        good = 0;
                        // Reads one number, then two, and so on until a read fails. For "1 2 2.5"
                        // the first two reads succeed and the third fails, which gives good = 2.
                        for (int k = 1; k <= nv; ++k) {
                            std::vector<int> g2(static_cast<std::size_t>(k), 0);
                            std::vector<Tessera::Read_Target> t2;
                            for (int& g : g2) t2.push_back(&g);
                            if (!read_list(seq, t2).ok()) break;
                            good = k;
                        }
                    }
                    for (int k = 0; k < good; ++k) {
                        const int t = got[static_cast<std::size_t>(k)];
                        if (!layer_in_range(st, t))
                            return fail(st, ok, "ERROR : layer " + std::to_string(t) + " of the explicit sequence is not a layer type", n);
                        // count carries the position over from line to line: after "1 2 1", a line
                        // "2 2" fills indexes 3 and 4.
                        s.layer_sequence[static_cast<std::size_t>(count + k)] = t;
                    }
                    count += good;
                }
                // The inner loop has run one past the section's last line; with n put back, the
                // outer loop's own step ends it.
                n = r.last;
                s.num_layers = static_cast<float>(count);
                explicit_given = true;
            } else if (which == 1) {
                s.seq_semirandom = true;
                if (!read_layer_count(st, ok, kind, n)) return;
                c.glb_p(17) = s.num_layers;
                c.glb_c(17) = 0;
                s.infinite_thickness = false;
                st.random_sequence = true;
                // Stays 0 until the SEQ line has passed its checks.
                s.n_seq_lines = 0;
                ++n;
                const std::string seq = prepare(raw_line(st, n));
                if (is_comment(seq)) continue;
                if (seq.rfind("SEQ", 0) != 0)
                    return screen_fail(st, ok, " => ERROR : Layer explicit sequences missing", n);
                std::string word;
                int i1 = 0, i2 = 0, j1 = 0, j2 = 0;
                if (!read_list(seq, {&word, &i1, &i2, &j1, &j2}).ok())
                    return fail(st, ok, "ERROR reading the SEQ line of the explicit layer sequence", n);
                // Positions count from 1 and are used as indexes p - 1 below, so both ends are
                // checked first. Equal ends are allowed and fix a single layer.
                if (i1 < 1 || i2 < i1 || i2 > model_max_sequence)
                    return fail(st, ok,
                                "ERROR : SEQ positions must satisfy 1 <= first <= last <= " + std::to_string(model_max_sequence), n);
                if (!layer_in_range(st, j1) || !layer_in_range(st, j2))
                    return fail(st, ok, "ERROR : the layers of the SEQ line must be layer types", n);
                s.n_seq_lines = 1;
                s.seq_first = i1, s.seq_last = i2, s.seq_layer_a = j1, s.seq_layer_b = j2;
                // Alternates the two layers, starting with j1: "SEQ 3 7 1 2" puts 1, 2, 1, 2, 1 at
                // positions 3 to 7, which are indexes 2 to 6.
                for (int p = i1; p <= i2; ++p) s.layer_sequence[static_cast<std::size_t>(p - 1)] = (p - i1) % 2 == 0 ? j1 : j2;
                explicit_given = true;
            } else if (which == 2) {
                s.seq_random = true;
                if (!read_layer_count(st, ok, kind, n)) return;
                s.infinite_thickness = false;
                // No sequence is stored in this branch, just the count and this flag.
                st.random_sequence = true;
                c.glb_p(17) = s.num_layers;
                c.glb_c(17) = 0;
                explicit_given = true;
            } else {
                return fail(st, ok, "ERROR reading explicit layer sequence", n);
            }
        } else if (key == "RECURSIVE") {
            s.stacking_recursive = true;
            std::string count_line;
            n = next_with_one_skip(st, n, count_line);
            static constexpr TSML_Text_Tools::Keyword_Entry infinite[] = {{"INFINITE"}};
            if (choice_of(count_line.substr(0, count_line.find(' ')), infinite) >= 0) {
                // INFINITE has no code line, so the loop goes on at once and slot 17 is left as it
                // was.
                s.infinite_thickness = true;
                recursive_given = true;
                continue;
            }
            float count = s.num_layers;
            constexpr const char* bad = "ERROR : the number of layers in the crystal must be at least 1 (a finite number, or INFINITE)";
            const Tessera::Read_Status rs = read_list(count_line, {&count});
            if (rs.iostat > 0) return fail(st, ok, refused(bad, rs), n);
            if (!rs.ok()) return fail(st, ok, "ERROR reading the number of layers in the crystal", n);
            if (count < 1.0f) return fail(st, ok, bad, n);
            // The count was read into a local first, so a refused one does not reach the model.
            s.num_layers = count;
            c.glb_p(17) = s.num_layers;
            // From 1023 layers on the crystal is treated as infinite: 1022 stays finite, 1023 does
            // not. The count itself is still kept in slot 17.
            s.infinite_thickness = s.num_layers >= 1023.0f;
            // The code is expected on the very next line, even for a count that was just taken as
            // infinite.
            ++n;
            if (!read_list(adjustl(raw_line(st, n)), {&c.glb_c(17)}).ok())
                return fail(st, ok, "ERROR reading the refinement codes of the number of layers in the crystal", n);
            recursive_given = true;
        }
    }
    if (!(explicit_given || recursive_given))
        return fail(st, ok, "ERROR: layer stacking parameters missing!", missing_line(r, st.reader.stacking_line));
}

} // namespace lamellor
