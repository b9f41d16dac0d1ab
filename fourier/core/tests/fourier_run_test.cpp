// Whole runs of the program: the files a job writes, the binary map file read back by a reader made
// from the layout tables alone, the listing's sections and the run end, and the exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "fourier_fixture.hpp"

using fourier_test::Job;

namespace {

// A reader of the binary map file that knows only the block layout.
struct Bin_Reader {
    // Held by reference, so the bytes must outlive the reader; read_bin copies what it keeps into
    // its result.
    const std::string& b;
    std::size_t p = 0;
    // Once false it stays false: need() never sets it back, so each later read fails too, and one
    // check at the end covers the whole walk.
    bool ok = true;
    // Tells whether n more bytes can be read at p. It moves nothing, so a failed read leaves p
    // where it was.
    bool need(std::size_t n) {
        if (p + n > b.size()) ok = false;
        return ok;
    }
    // Puts four bytes together with the lowest first, whatever the byte order of the machine: 20
    // 00 00 00 (hex) gives 32. A read past the end gives 0.
    std::int32_t i32() {
        if (!need(4)) return 0;
        // Each char passes through uint8_t first: where char is signed, a byte of 0x80 or more
        // would otherwise carry its sign into the higher bytes.
        std::uint32_t u = std::uint8_t(b[p]) | std::uint32_t(std::uint8_t(b[p + 1])) << 8 |
                          std::uint32_t(std::uint8_t(b[p + 2])) << 16 | std::uint32_t(std::uint8_t(b[p + 3])) << 24;
        p += 4;
        return std::int32_t(u);
    }
    // Takes the bits of i32() as a float through memcpy, which changes the type without breaking
    // the aliasing rules. A read past the end gives 0.0f.
    float f32() {
        const std::int32_t v = i32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // Returns a field of fixed width with its padding, so callers trim before they compare. Since
    // p has already moved on, the field starts at p - n.
    std::string text(std::size_t n) {
        if (!need(n)) return {};
        p += n;
        return b.substr(p - n, n);
    }
    // A skip that would pass the end leaves p in place and clears ok.
    void skip(std::size_t n) {
        if (need(n)) p += n;
    }
    // An atom block: the count and the labels.
    std::vector<std::string> atoms() {
        // A count of zero or below gives an empty list, and so does a failed read, which returns
        // 0.
        const int n = i32();
        std::vector<std::string> labels;
        // The check of ok ends the loop at the first short record, however large the count read
        // from a damaged file; that record still leaves one label, possibly empty.
        for (int i = 0; i < n && ok; ++i) {
            labels.push_back(text(20));
            // A record takes 599 bytes; the label is the first 20, so 579 are passed over.
            skip(599 - 20);
        }
        return labels;
    }
};

// The fields the tests compare, copied out of the file. They mean something only when complete is
// true, since a short file leaves zeros and empty texts in the rest.
struct Bin_Content {
    std::string title, release;
    float a = 0;
    int group_number = 0, multiplicity = 0;
    std::vector<std::string> atoms, peaks;
    std::vector<std::string> names;
    int synthesis = 0, num_peaks = 0;
    std::array<int, 3> grid{};
    float rho_min = 0, rho_max = 0, mean = 0, sigma = 0;
    std::vector<float> map;
    // True only when no read failed and the last one ended exactly on the last byte.
    bool complete = false;
};

// Walks the blocks in file order. The counts found on the way set the length of later skips, so
// one wrong width shifts every field after it and normally shows up as complete being false.
Bin_Content read_bin(const std::string& bytes) {
    Bin_Reader r{bytes};
    Bin_Content c;
    c.title = r.text(80);
    c.release = r.text(5);
    // The cell block is 297 bytes long and only its first float is wanted, so the position is set
    // from the block's start rather than by adding up the rest. Should that lie past the end, the
    // next read clears ok.
    const std::size_t cell_start = r.p;
    c.a = r.f32();
    r.p = cell_start + 297;
    c.group_number = r.i32();
    // 160 bytes in all, kept as separate widths so that each can be held against the layout.
    r.skip(20 + 16 + 12 + 5 + 5 + 5 + 90 + 4 + 1 + 2);
    const int lattice = r.i32();
    // The lattice count gives the number of 12-byte entries: one entry makes 12 + 151 = 163 bytes.
    // The max with 0 matters because a negative count turned into size_t would become a huge
    // length.
    r.skip(12 * std::size_t(std::max(lattice, 0)) + 51 + 80 + 4 + 12 + 4);
    c.multiplicity = r.i32();
    // Each operator takes 36 + 12 + 50 = 98 bytes, so a multiplicity of 4 skips 4 + 392 + 24 =
    // 420.
    r.skip(4 + (36 + 12 + 50) * std::size_t(std::max(c.multiplicity, 0)) + 24);
    const int orbits = r.i32();
    // The orbit records differ in length, so each one's own count has to be read before the next
    // can be found: a count of 3 skips 40 + 120 = 160 bytes.
    for (int w = 0; w < orbits && r.ok; ++w) {
        const int n = r.i32();
        r.skip(40 + 40 * std::size_t(std::max(n, 0)));
    }
    c.atoms = r.atoms();
    // Four names of 150 characters each, blanks included; an unused one is all blanks.
    for (int i = 0; i < 4; ++i) c.names.push_back(r.text(150));
    r.skip(9 * 4 + 4 + 12);
    r.skip(8);
    c.synthesis = r.i32();
    r.skip(12);
    c.num_peaks = r.i32();
    for (auto& n : c.grid) n = r.i32();
    c.rho_min = r.f32();
    c.rho_max = r.f32();
    r.skip(24 + 12);
    c.mean = r.f32();
    c.sigma = r.f32();
    // The first factor is size_t, so the whole product is formed in that type and not in int. A 32
    // x 32 x 32 grid gives 32768 points.
    const std::size_t npts = std::size_t(c.grid[0]) * c.grid[1] * c.grid[2];
    // The check of ok bounds the loop when damaged grid numbers give an enormous count.
    for (std::size_t i = 0; i < npts && r.ok; ++i) c.map.push_back(r.f32());
    // The peak block has the layout of the atom block and is read only when the file announces
    // peaks; reading it regardless would run past the end of a file without them.
    if (c.num_peaks >= 1) c.peaks = r.atoms();
    // Bytes left over count as an error just as missing ones do, which is how the tail of an
    // older, longer file would be noticed.
    c.complete = r.ok && r.p == bytes.size();
    return c;
}

// Returns the first word after the first occurrence of the label, or an empty text when the label
// is absent. Callers hand the result to std::stof, which throws on an empty text, so a missing
// label fails the test.
std::string value_after(const std::string& text, const std::string& label) {
    const auto p = text.find(label);
    if (p == std::string::npos) return {};
    std::istringstream s(text.substr(p + label.size()));
    std::string v;
    s >> v;
    return v;
}

} // namespace

TEST(FourierRun, AJobWritesEveryFileAndTheBinaryMapReadsBack) {
    Job job("abc");
    job.copy_data("acentric.fou");
    // A bare "file bin" names no file, so the binary map takes the job's name, abc.bin.
    job.write("abc.inp", fourier_test::acentric_commands("scan 5\nfile bin\nlist dist\nlist atom\n",
                                                         "four fobs sflist"));
    ASSERT_EQ(job.run({"abc"}), 0) << job.screen.str() << job.text("abc.fout");
    for (const char* f : {"abc.fout", "abc.pks", "abc.bin", "abc.vts", "abc.pdb", "abc.pgrid"})
        EXPECT_TRUE(job.exists(f)) << f;
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(job.exists("abc.bin.part"));
    const std::string listing = job.text("abc.fout");
    for (const char* s : {" !----     Files Information", " !----     Cell parameters Information",
                          " !----     Space Group Information", " !----     FFT Information",
                          " !----     Atoms Information", " !----     Scan Peaks Information",
                          " !----     Atoms List in the Unit Cell",
                          " !----     Structure factors list in the reflections file",
                          " !----     List of Distance/Angles (Atoms - Peaks)", "Fourier Program finished OK",
                          "       Type: Fourier Fo     \n", "       Grid Dimensions:    Nx =   32   Dx =  0.031\n",
                          "Phase     sinTheta/Lambda\n", " !****  acentric test: fe si o in p 21 21 21"})
        EXPECT_NE(listing.find(s), std::string::npos) << s;
    // The first line is 31 characters long with its line end, so this compares it whole, column
    // widths included.
    EXPECT_EQ(job.text("abc.pks").substr(0, 31), "       Number of Peaks =     5\n");
    EXPECT_NE(job.text("abc.pks").find("\n       Pk_1    0.1"), std::string::npos) << job.text("abc.pks");

    // The text is a temporary that is gone after this statement; the result holds copies only.
    const Bin_Content bin = read_bin(job.text("abc.bin"));
    // Stops here on a bad read, because the checks below index into lists that might be empty.
    ASSERT_TRUE(bin.complete);
    EXPECT_EQ(Tessera::trim(bin.title), "acentric test: fe si o in p 21 21 21");
    EXPECT_EQ(bin.release, "04.06");
    EXPECT_FLOAT_EQ(bin.a, 5.1f);
    // P 21 21 21 is group 19 of the International Tables and has four general positions.
    EXPECT_EQ(bin.group_number, 19);
    EXPECT_EQ(bin.multiplicity, 4);
    EXPECT_EQ(bin.atoms.size(), 3u);
    EXPECT_EQ(Tessera::trim(bin.names[0]), "abc.inp");
    EXPECT_EQ(bin.names[3], std::string(150, ' '));
    EXPECT_EQ(bin.synthesis, 1);
    EXPECT_EQ(bin.num_peaks, 5);
    EXPECT_EQ(bin.grid, (std::array<int, 3>{32, 32, 32}));
    ASSERT_EQ(bin.map.size(), 32768u);
    // The map's statistics as the listing shows them.
    const float mx = *std::max_element(bin.map.begin(), bin.map.end());
    const float mn = *std::min_element(bin.map.begin(), bin.map.end());
    // Summed in double, so that adding 32768 floats does not build up a rounding error that rivals
    // the tolerance.
    double sum = 0;
    for (float v : bin.map) sum += v;
    EXPECT_FLOAT_EQ(bin.rho_max, mx);
    EXPECT_FLOAT_EQ(bin.rho_min, mn);
    // The listing holds rounded decimal text, hence an absolute tolerance here where the binary
    // values are compared to float precision.
    EXPECT_NEAR(std::stof(value_after(listing, "Density Max:")), mx, 0.001);
    EXPECT_NEAR(std::stof(value_after(listing, "Average Den:")), sum / 32768, 0.001);
    EXPECT_NEAR(std::stof(value_after(listing, "Sigma Den:")), bin.sigma, 0.001);
    // The peak block: the three atoms claimed by peaks 1-3, then two new entries.
    ASSERT_EQ(bin.peaks.size(), 5u);
    EXPECT_EQ(Tessera::trim(bin.peaks[3]).substr(0, 3), "Pk_");
}

TEST(FourierRun, ABadCommandEndsInErrorWithStatusOne) {
    Job job("bad");
    job.write("bad.inp", "cell 5 5 5 90 90 90\nwhatever\n");
    EXPECT_EQ(job.run({"bad"}), 1);
    const std::string listing = job.text("bad.fout");
    EXPECT_NE(listing.find(" => Message Error: Unknown command name: what"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Fourier Program finished in Error"), std::string::npos);
    EXPECT_NE(listing.find(" !****  " + std::string(63, ' ') + "  ****!"), std::string::npos); // blank title
    // The run stops before the synthesis, so the listing has no section about it.
    EXPECT_EQ(listing.find("FFT Information"), std::string::npos);
    // No map, no group: no exports.
    EXPECT_FALSE(job.exists("bad.vts") || job.exists("bad.pgrid") || job.exists("bad.pdb"));

    // Everything but the scan count is valid here, so the failure comes from that count alone; a
    // negative one is reported as zero peaks.
    Job zero("zeropeaks");
    zero.copy_data("acentric.fou");
    zero.write("z.inp", fourier_test::acentric_commands("scan -2\n"));
    EXPECT_EQ(zero.run({"z"}), 1);
    EXPECT_NE(zero.text("z.fout").find(" => Message Error: Number of peaks to found is zero"), std::string::npos);
    EXPECT_FALSE(zero.exists("z.pks"));
    EXPECT_FALSE(zero.exists("z.vts")); // a failed run puts no result in place, only its listing
}

// The terminal hears of every stop and of every run that did its job; a number that does not fit its
// field (an index of 9.9E+307) or is not finite is refused with its line; a byte-order mark and CR line
// ends give the same run.
TEST(FourierRun, TheTerminalNamesTheStopOrTheFilesAndBadNumbersAreRefused) {
    Job job("terminal");
    job.copy_data("acentric.fou");
    job.write("abc.inp", fourier_test::acentric_commands("scan 4\n"));
    EXPECT_EQ(job.run({"abc"}), 0);
    // The list names the files this run wrote, in this order; abc.bin is absent because the
    // commands do not ask for it.
    EXPECT_NE(job.screen.str().find(" => Fourier Program finished OK, files written: abc.fout, abc.pks, abc.vts, abc.pdb, abc.pgrid\n"),
              std::string::npos) << job.screen.str();
    // Kept as the reference for the run with the byte-order mark and CR line ends, whose peak file
    // must match it byte for byte.
    const std::string peaks = job.text("abc.pks");

    std::string fou = job.text("acentric.fou");
    std::string crlf_inp = fourier_test::acentric_commands("scan 4\n", "four fcal", "cr.fou"), cr_fou = fou;
    // The step of 2 passes over both characters just put in. A line end at 5 becomes CR at 5 and
    // LF at 6, and the search goes on from 7; a step of 1 would find the same LF again and never
    // end.
    for (std::string* t : {&crlf_inp, &cr_fou})
        for (std::size_t p = 0; (p = t->find('\n', p)) != std::string::npos; p += 2) t->replace(p, 1, "\r\n");
    job.write("cr.fou", cr_fou);
    job.write("bom.inp", "\xEF\xBB\xBF" + crlf_inp);
    // Empties the captured screen, so that the checks see only the output of the next run.
    job.screen.str("");
    EXPECT_EQ(job.run({"bom"}), 0) << job.screen.str();
    EXPECT_EQ(job.text("bom.pks"), peaks);

    // The damaged inputs are cut from valid ones by searching for known text. If that text leaves
    // the reference data, replace() gets npos and throws, so a case cannot quietly run on
    // undamaged input. An empty fou means that no reflection file is written for the case.
    struct Case {
        const char* name;
        std::string inp, fou, said;
    } cases[] = {
        {"missingfou", fourier_test::acentric_commands("", "four fcal", "none.fou"), "",
         " => Message Error: Opening the HKL - F's Data File: none.fou - does not exist"},
        {"folderfou", fourier_test::acentric_commands("", "four fcal", "."), "",
         " => Message Error: Opening the HKL - F's Data File: . - is a folder, not a regular file"},
        {"huge", fourier_test::acentric_commands("", "four fcal", "huge.fou"),
         std::string(fou).replace(fou.find("   0   0   4 "), 12, "   0   0 9.9E+307"),
         "\"9.9E+307\" is beyond single precision\n => In huge.fou, line 3:"},
        {"nanf", fourier_test::acentric_commands("", "four fcal", "nanf.fou"),
         std::string(fou).replace(fou.find("60.15886"), 8, "     NaN"),
         "line 3 of nanf.fou holds a number that is not finite"},
        {"cut", fourier_test::acentric_commands("", "four fcal", "cut.fou"), fou.substr(0, fou.find("   0   0   4") + 12),
         " => In cut.fou, line 3:    0   0   4"},
        {"atom", "cell 5 5 5 90 90 90\nspgr P 1\natom Fe1 1e300 0 0\nend\n", "",
         " => Message Error: Coordinates of the atom are wrong: \"1e300\" is beyond single precision"},
        // a file cut in the middle of its last reflection
        {"midline", fourier_test::acentric_commands("", "four fcal", "midline.fou"),
         fou.substr(0, fou.find("   0   0   6") + 8),
         "line 4 of midline.fou is cut short (fewer than 5 numbers)"},
        // cells no crystal has, and an F000 that would make the map infinite
        {"negcell", std::string(fourier_test::acentric_commands("")).replace(fourier_test::acentric_commands("").find("cell 5.1"), 8, "cell -5.1"),
         "", " => Message Error: Cell length -5.1 must be above 0 and at most 10000 A"},
        {"alpha0", std::string(fourier_test::acentric_commands("")).replace(fourier_test::acentric_commands("").find(" 90 90 90"), 9, " 0 90 90"),
         "", " => Message Error: Cell angle 0 must lie between 0 and 180 degrees"},
        {"bigcell", std::string(fourier_test::acentric_commands("")).replace(fourier_test::acentric_commands("").find("cell 5.1"), 8, "cell 99999999999"),
         "", " => Message Error: Cell length 1e+11 must be above 0 and at most 10000 A"},
        {"noroom", std::string(fourier_test::acentric_commands("")).replace(fourier_test::acentric_commands("").find(" 90 90 90"), 9, " 120 120 120"),
         "", " => Message Error:  Bad cell parameters"},
        {"f000", fourier_test::acentric_commands("f000 1e308\n"), "",
         " => Message Error: F000 Parameters in Input File: \"1e308\" is beyond single precision"},
        {"bad", "cell 5 5 5 90 90 90\nwhatever\n", "", " => Message Error: Unknown command name: what"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.write(std::string(c.name) + ".inp", c.inp);
        if (!c.fou.empty()) job.write(std::string(c.name) + ".fou", c.fou);
        job.screen.str("");
        // All cases share one Job and so one Fourier_State, run again and again; the differing
        // case names keep their files apart.
        EXPECT_EQ(job.run({c.name}), 1);
        EXPECT_NE(job.screen.str().find(c.said), std::string::npos) << job.screen.str();
        EXPECT_NE(job.screen.str().find(" => Fourier Program finished in Error (see " + std::string(c.name) + ".fout)"),
                  std::string::npos);
        // The listing must carry the same message as the terminal, line break included where the
        // expected text has one.
        EXPECT_NE(job.text(std::string(c.name) + ".fout").find(c.said), std::string::npos);
    }
    job.screen.str("");
    EXPECT_EQ(job.run({"nothere"}), 1);
    EXPECT_NE(job.screen.str().find(" => Message Error: Input Control File does not exist: nothere.inp"),
              std::string::npos);
    // Without a command file the run does not even start a listing.
    EXPECT_FALSE(job.exists("nothere.fout"));
}

TEST(FourierRun, AFailedBinaryWriteLeavesNoFile) {
    Job job("binfail");
    job.copy_data("acentric.fou");
    // The folder nodir does not exist, and the run must report that rather than create it.
    job.write("j.inp", fourier_test::acentric_commands("file bin nodir/map.bin\n"));
    EXPECT_EQ(job.run({"j"}), 1);
    EXPECT_NE(job.text("j.fout").find(" => Message Error: Opening the Binary File: nodir/map.bin"), std::string::npos);
    EXPECT_FALSE(job.exists("nodir"));

    // An existing longer file is replaced whole.
    Job again("binreplace");
    again.copy_data("acentric.fou");
    // 10 MiB of filler, far more than the 131072 bytes of a 32 x 32 x 32 float map. If the old
    // content were only overwritten from the start, its tail would make complete false.
    again.write("r.bin", std::string(10 << 20, 'x'));
    again.write("r.inp", fourier_test::acentric_commands("file bin\n"));
    ASSERT_EQ(again.run({"r"}), 0);
    EXPECT_TRUE(read_bin(again.text("r.bin")).complete);
}

// Each file of the run with a folder in its place, or linked to the full device where the machine has
// one: the run fails naming that file, the terminal never says "finished OK", and a regular file that
// stood there before is left whole rather than cut.
TEST(FourierRun, AnOutputThatCannotBeWrittenFailsTheRunByName) {
    // The two passes fail at different moments: a folder cannot be opened or replaced as a file,
    // while /dev/full opens normally and refuses the data when it is written.
    for (const bool device : {false, true}) {
        if (device && !std::filesystem::exists("/dev/full")) continue;
        for (const char* out : {"o.pks", "o.vts", "o.pdb", "o.pgrid"}) {
            Job job(std::string("outfail_") + (device ? "dev_" : "dir_") + out);
            job.copy_data("acentric.fou");
            job.write("o.inp", fourier_test::acentric_commands("scan 4\n"));
            const auto target = job.dir / out;
            if (device) std::filesystem::create_symlink("/dev/full", target);
            else std::filesystem::create_directory(target);
            EXPECT_EQ(job.run({"o"}), 1) << out;
            const std::string screen = job.screen.str();
            const auto said = screen.find(" => Message Error: ");
            ASSERT_NE(said, std::string::npos) << screen;
            // The search starts at the error message, so a file name printed earlier on the screen
            // does not count.
            EXPECT_NE(screen.find(out, said), std::string::npos) << screen;
            EXPECT_EQ(screen.find("finished OK"), std::string::npos) << screen;
            EXPECT_NE(job.text("o.fout").find(out), std::string::npos) << out;
        }
    }
}

TEST(FourierRun, TitlesAreShortenedInTheFrames) {
    Job job("title");
    job.copy_data("acentric.fou");
    const std::string long_title(80, 't');
    // The title line of the shared command text is 43 characters with its line end; dropping it
    // leaves the 80-letter title as the only one. A change to that title in the fixture has to
    // change this number too.
    job.write("t.inp", "titl " + long_title + "\n" + fourier_test::acentric_commands("").substr(43));
    ASSERT_EQ(job.run({"t"}), 0) << job.text("t.fout");
    const std::string listing = job.text("t.fout");
    // The 80 letters are cut to 72 and marked with dots in a section heading, but cut to 63
    // without dots in the closing frame.
    EXPECT_NE(listing.find(" !----  " + std::string(72, 't') + "...\n"), std::string::npos);
    EXPECT_NE(listing.find(" !****  " + std::string(63, 't') + "  ****!"), std::string::npos);
}

TEST(FourierRun, TheProgramRunsFromTheShell) {
    Job job("shell");
    job.copy_data("acentric.fou");
    job.write("abc.inp", fourier_test::acentric_commands("file bin\n"));
    // The folder is quoted for the shell, and && keeps the program from running anywhere else if
    // the change of folder fails.
    const std::string cd = "cd '" + job.dir.string() + "' && ";
    EXPECT_EQ(std::system((cd + FOURIER_PROGRAM + " abc > screen.txt").c_str()), 0);
    EXPECT_TRUE(job.exists("abc.bin"));
    job.write("bad.inp", "nonsense\n");
    // std::system returns the status in a form that depends on the platform, so only zero or not
    // zero is compared. The two streams go to separate files to show which one carries the
    // message.
    EXPECT_NE(std::system((cd + FOURIER_PROGRAM + " bad > screen2.txt 2> errors2.txt").c_str()), 0);
    EXPECT_NE(job.text("bad.fout").find("Fourier Program finished in Error"), std::string::npos);
    // the stop's message on standard error (and in the listing), not among the screen's lines
    EXPECT_NE(job.text("errors2.txt").find("Unknown command name: nons"), std::string::npos) << job.text("errors2.txt");
    EXPECT_EQ(job.text("screen2.txt").find("Unknown command name"), std::string::npos) << job.text("screen2.txt");
    EXPECT_NE(job.text("bad.fout").find("Unknown command name: nons"), std::string::npos);
}

// The command file and reflections that the refinement program writes for examples/pbso4 (Fou 4 on its
// pattern line): the run ends OK and the two heaviest atoms are the two highest peaks.
TEST(FourierRun, TheRefinementsCommandFileRuns) {
    Job job("pbso4");
    job.copy_data("pbso4.fou");
    // Stored under the job's name, so that the outputs are called pbso4 and not pbso4_engine.
    job.write("pbso4.inp", fourier_test::read_text(fourier_test::data_file("pbso4_engine.inp")));
    ASSERT_EQ(job.run({"pbso4"}), 0) << job.text("pbso4.fout");
    for (const char* f : {"pbso4.fout", "pbso4.pks", "pbso4.bin", "pbso4.vts", "pbso4.pdb", "pbso4.pgrid"})
        EXPECT_TRUE(job.exists(f)) << f;
    // The state belongs to the Job and still holds the peak count after the run has returned.
    ASSERT_GE(job.st.Num_Peaks_Found, 2);
    const std::string pks = job.text("pbso4.pks");
    EXPECT_NE(pks.find("       Pk_1    0.18"), std::string::npos) << pks; // Pb 0.18772 0.25 0.16748
    EXPECT_NE(pks.find("       Pk_2    0.06"), std::string::npos) << pks; // S 0.0625 0.25 0.6836
    EXPECT_NE(job.text("pbso4.fout").find("Reflections used:      383"), std::string::npos);
}

// The job is the command file's path less its last extension: "./abc.inp", "v1.2/abc.inp" and
// "../<folder>/abc" write every file beside the command file, none hidden, none in the working folder;
// a relative name in the command file ("file fou acentric.fou") is the file beside it, whatever folder
// the run starts in.
TEST(FourierRun, EveryFileIsWrittenBesideTheCommandFile) {
    Job job("paths");
    // The dot in the folder name is the point: an extension sought in the whole path instead of
    // the file name would be cut at "v1".
    std::filesystem::create_directories(job.dir / "v1.2");
    std::filesystem::create_directories(job.dir / "work");
    job.copy_data("acentric.fou");
    job.write("abc.inp", fourier_test::acentric_commands("scan 5\nfile bin\n"));
    job.write("v1.2/acentric.fou", job.text("acentric.fou"));
    job.write("v1.2/abc.inp", fourier_test::acentric_commands("scan 5\nfile bin\n", "four fcal", "acentric.fou"));
    // The listing is left out because the first run gives it a name of its own through the second
    // argument, r1.
    const char* outputs[] = {".pks", ".bin", ".vts", ".pdb", ".pgrid"};
    ASSERT_EQ(job.run({"./abc.inp", "r1"}), 0) << job.screen.str();
    EXPECT_TRUE(job.exists("r1.fout"));
    for (const char* e : outputs) {
        EXPECT_TRUE(job.exists(std::string("abc") + e)) << e;
        // A name made of the extension alone would mean that "./abc.inp" had been cut at its
        // leading dot.
        EXPECT_FALSE(job.exists(e)) << e;
    }
    ASSERT_EQ(job.run({"v1.2/abc.inp"}), 0) << job.screen.str();
    EXPECT_TRUE(job.exists("v1.2/abc.fout"));
    for (const char* e : outputs) {
        EXPECT_TRUE(job.exists(std::string("v1.2/abc") + e)) << e;
        EXPECT_FALSE(job.exists(std::string("v1") + e)) << e;
    }
    // from a folder beside it, the argument without its extension
    std::filesystem::remove(job.dir / "abc.pks");
    // This second Job lends only a fresh state and screen. Its run() would change to its own
    // folder, so Run_Fourier is called directly from work.
    Job from("paths_from");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(job.dir / "work");
    from.st.Screen = &from.screen;
    from.st.Keyboard = &from.keyboard;
    // With no reflection file in the working folder, a successful run must have read the one
    // beside the command file.
    ASSERT_FALSE(std::filesystem::exists(job.dir / "work" / "acentric.fou"));
    const int status = Fourier::Run_Fourier(from.st, std::vector<std::string>{"../abc"});
    std::filesystem::current_path(old);
    EXPECT_EQ(status, 0) << from.screen.str();
    // The earlier abc.pks was removed and the first run's listing went to r1.fout, so both files
    // found here come from this run.
    EXPECT_TRUE(job.exists("abc.pks"));
    EXPECT_TRUE(job.exists("abc.fout"));
    EXPECT_FALSE(job.exists("work/abc.pks"));
}
