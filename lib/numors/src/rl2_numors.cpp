// The RL2 reader: header once, then frames by seeking to the recorded offset of their separator line.
// Frames not selected are skipped line by line without being decoded; only the header lines and one frame's
// lines are held at a time.
#include "numors/rl2_numors.hpp"

#include <cstring>
#include <filesystem>
#include <limits>

#include "math/regular_file.hpp"
#include "math/text_basics.hpp"
#include "numors/powder_readers.hpp"
#include "numors/sxtal_readers.hpp"

namespace TSML_Numors {

namespace {

bool is_frame_separator(const std::string& line) { return line.compare(0, 10, "SSSSSSSSSS") == 0; }

// One line of the stream, cut or padded to 80 columns; false at the end of the file.
// raw_size, when asked for, is the length of the line as stored (without its line end).
bool next_line(std::istream& in, std::string& raw, std::string& line, std::size_t* raw_size = nullptr) {
    if (!std::getline(in, raw)) return false;
    if (raw_size) *raw_size = raw.size();
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line.assign(raw, 0, std::min<std::size_t>(raw.size(), Numor_Line_Length));
    line.resize(Numor_Line_Length, ' ');
    return true;
}

// Reads the header and the length of the first frame; false with Err_Numors set on a failure.
bool read_header(const std::string& file_name, Numor_SXTAL_Type& numor, RL2_Connection& c) {
    std::istream& in = c.in;
    Numor_Lines lines;
    std::string raw, line;
    long long offset = 0;
    bool separator = false;
    std::size_t raw_size = 0;
    while (next_line(in, raw, line, &raw_size)) {
        if (is_frame_separator(line)) {
            separator = true;
            break;
        }
        lines.push_back(line);
        offset += static_cast<long long>(raw_size) + 1;
    }
    if (lines.empty() || !separator) {
        Set_Numor_Error(" " + file_name + (lines.empty() ? " has no header." : " has no frame."));
        return false;
    }
    int frame_lines = 1;
    bool second = false;
    long long second_offset = offset + static_cast<long long>(raw_size) + 1;
    while (next_line(in, raw, line, &raw_size)) {
        if (is_frame_separator(line)) {
            second = true;
            break;
        }
        ++frame_lines;
        second_offset += static_cast<long long>(raw_size) + 1;
    }
    if (frame_lines == 1) {
        Set_Numor_Error(" " + file_name + " has no frame.");
        return false;
    }
    in.clear();
    c.frame_offsets.assign(1, offset);
    if (second) c.frame_offsets.push_back(second_offset);
    numor.Header_Lines = static_cast<int>(lines.size());
    numor.Lines_Per_Frame = frame_lines;

    Count_Numor_Blocks(lines);
    Read_Numor_Header(lines);
    detail::Block_Context b{lines, file_name, "This numor does not match with RL2 Format"};
    int n = 0;
    std::string text;
    if (!b.read_a(1, n, text)) return false;
    if (Tessera::index(Tessera::substr(text, 1, 4), "RL2") == 0) {
        b.fail(b.format_message);
        return false;
    }
    int a2_chars = 0;
    if (!detail::Fill_SXTAL_Header(b, numor, a2_chars)) return false;
    if (!detail::Fill_SXTAL_Codes(b, numor, nullptr)) return false;
    if (!detail::Sizes_Fit(numor.N_Cells, 1, numor.N_Angles, static_cast<std::size_t>(frame_lines)) ||
        !detail::Sizes_Fit(numor.N_Angles + 3LL, 1, 0, static_cast<std::size_t>(frame_lines)) ||
        numor.N_Frames < 0 || numor.N_Frames > Max_Numor_Extent) {
        b.fail("Counts problems in Numor format for RL2 Instrument");
        return false;
    }
    return true;
}

// Moves the stream past n more line ends, scanning blocks of the file for them; false at the end of the file.
bool skip_lines(std::istream& in, long long n) {
    static thread_local std::vector<char> buf(1 << 20);
    long long pos = in.tellg();
    while (n > 0) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) return false;
        const char* p = buf.data();
        const char* end = buf.data() + got;
        while (n > 0) {
            const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!hit) break;
            p = static_cast<const char*>(hit) + 1;
            --n;
        }
        if (n == 0) pos += p - buf.data();
        else pos += got;
    }
    in.clear();
    in.seekg(pos);
    return static_cast<bool>(in);
}

// Positions the stream at the separator of frame f, walking from the last offset known; false when the
// file ends first.
bool seek_frame(RL2_Connection& c, int f, int lines_per_frame) {
    std::istream& in = c.in;
    in.clear();
    const std::size_t want = static_cast<std::size_t>(f - 1);
    if (want < c.frame_offsets.size()) {
        in.seekg(c.frame_offsets[want]);
        return static_cast<bool>(in);
    }
    in.seekg(c.frame_offsets.back());
    while (c.frame_offsets.size() <= want) {
        if (!skip_lines(in, lines_per_frame)) return false;
        long long pos = in.tellg();
        if (in.peek() == std::char_traits<char>::eof()) return false;
        c.frame_offsets.push_back(pos);
    }
    return true;
}

std::string incomplete(int f, const std::string& file_name) {
    return " Frame " + Frame_Text(f) + " of " + file_name + " is incomplete";
}

} // namespace

void Read_RL2_Numor(const std::string& file_name, Numor_SXTAL_Type& numor, const std::span<const int>* frames) {
    Reset_Numor_Error();
    if (Tessera::file_kind(file_name) != Tessera::File_Kind::Regular) {
        const std::string kind = Tessera::present_file_problem(file_name);
        Set_Numor_Error(kind.empty() ? " The file " + file_name + " does not exist." : " " + kind);
        return;
    }
    if (!numor.Connection.open() || Tessera::trim(numor.Filename) != Tessera::trim(file_name)) {
        Init_SXTAL_Numor(numor);
        auto c = std::make_unique<RL2_Connection>();
        c->in.open(file_name, std::ios::binary);
        if (!c->in.is_open()) {
            Set_Numor_Error(" The file " + file_name + " does not exist.");
            return;
        }
        if (!read_header(file_name, numor, *c)) {
            Init_SXTAL_Numor(numor);
            return;
        }
        numor.Connection.p = std::move(c);
        numor.Filename = file_name;
    }
    if (Header_Only) return;

    // Every frame line takes at least one byte: frames the file cannot hold are refused before the tables
    // are made, so a header cannot ask for more memory than its file could fill.
    long long room_frames = 0;
    {
        RL2_Connection& c = *numor.Connection.p;
        std::error_code size_ec;
        const long long bytes = static_cast<long long>(std::filesystem::file_size(file_name, size_ec));
        const long long room = size_ec ? 0 : (bytes - c.frame_offsets.front()) / numor.Lines_Per_Frame;
        if (!frames && numor.N_Frames > room) {
            Set_Numor_Error("Counts problems in Numor format for RL2 Instrument");
            return;
        }
        room_frames = room;
    }
    numor.Selected_Frames.clear();
    if (frames) {
        for (int f : *frames)
            if (f >= 1 && f <= numor.N_Frames) numor.Selected_Frames.push_back(f);
        if (numor.Selected_Frames.empty()) {
            Set_Numor_Error(" Invalid frames selection.");
            return;
        }
    } else {
        for (int f = 1; f <= numor.N_Frames; ++f) numor.Selected_Frames.push_back(f);
    }
    for (int f : numor.Selected_Frames)
        if (f > room_frames) {
            Set_Numor_Error(incomplete(f, file_name));
            return;
        }
    const int s = static_cast<int>(numor.Selected_Frames.size());
    const int rows = numor.N_Angles + 3;
    numor.Counts.allocate(numor.N_Cells, s);
    numor.Point_Params.allocate(rows, s);

    RL2_Connection& c = *numor.Connection.p;
    Numor_Lines lines(static_cast<std::size_t>(numor.Lines_Per_Frame));
    std::string raw;
    for (int j = 1; j <= s; ++j) {
        const int f = numor.Selected_Frames[static_cast<std::size_t>(j - 1)];
        if (!seek_frame(c, f, numor.Lines_Per_Frame)) {
            Set_Numor_Error(incomplete(f, file_name));
            return;
        }
        for (int k = 0; k < numor.Lines_Per_Frame; ++k) {
            auto& l = lines[static_cast<std::size_t>(k)];
            if (!next_line(c.in, raw, l) || (is_frame_separator(l) != (k == 0))) {
                Set_Numor_Error(incomplete(f, file_name));
                return;
            }
        }
        // The line after the frame must begin the next frame (blank lines may end the file).
        if (c.frame_offsets.size() == static_cast<std::size_t>(f)) {
            long long pos = c.in.tellg();
            std::string after;
            if (next_line(c.in, raw, after)) {
                if (is_frame_separator(after)) c.frame_offsets.push_back(pos);
                else if (Tessera::len_trim(after) != 0) {
                    Set_Numor_Error(incomplete(f, file_name));
                    return;
                }
            }
        }
        Count_Numor_Blocks(lines);
        Read_Numor_Header(lines);
        detail::Block_Context b{lines, file_name, incomplete(f, file_name)};
        if (!b.read(Block_F, 1)) return;
        if (N_Block_Reals < 1 || N_Block_Reals != rows) {
            b.fail(detail::Frame_Values_Message(f, numor.Numor));
            return;
        }
        for (int r = 1; r <= rows; ++r) {
            float v = Block_Reals[static_cast<std::size_t>(r - 1)];
            numor.Point_Params(r, j) = (r == 2 || r == 3) ? v : v * 0.001f;
        }
        if (!b.read(Block_I, 1)) return;
        if (N_Block_Ints != numor.N_Cells) {
            b.fail("Problem reading Counts in the Frame: " + Frame_Text(f));
            return;
        }
        float* col = numor.Counts.v.data() + static_cast<std::size_t>(numor.N_Cells) * static_cast<std::size_t>(j - 1);
        for (int k = 0; k < N_Block_Ints; ++k) col[k] = static_cast<float>(Block_Ints[static_cast<std::size_t>(k)]);
    }
}

} // namespace TSML_Numors
