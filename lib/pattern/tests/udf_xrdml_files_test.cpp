// UDF and XRDML files: point counts from the header, partial count lines, several scans added, the
// refusals of each reader, and agreement with xylib and xrayutilities on the same files.
#include <gtest/gtest.h>

#include "pattern/udf_xrdml_files.hpp"
#include "peer_skip.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

std::string udf_file(double first, double last, double step, const std::vector<int>& counts) {
    std::string s = "SampleIdent,Sample5 ,/\nTitle1,Dat-file ,/\nLabdaAlpha1,          1.54060 ,/\n"
                    "LabdaAlpha2,          1.54439 ,/\nRatioAlpha21, 0.50000 ,/\n";
    s += fmt("DataAngleRange,%9.4f,%9.4f,/\n", first, last);
    s += fmt("ScanStepSize,%9.3f,/\nRawScan\n", step);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        s += fmt("%8d", counts[i]);
        s += (i + 1 == counts.size()) ? ",/\n" : ((i + 1) % 8 == 0 ? ",\n" : ",");
    }
    return s;
}

std::string xrdml_file(double start, double end, const std::vector<std::string>& scans, bool closed = true) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements status=\"Completed\">\n"
                    "  <xrdMeasurement measurementType=\"Scan\" status=\"Completed\">\n"
                    "    <usedWavelength intended=\"K-Alpha 1\">\n"
                    "      <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
                    "      <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n"
                    "      <kBeta unit=\"Angstrom\">1.3922500</kBeta>\n"
                    "      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n    </usedWavelength>\n";
    for (const auto& c : scans) {
        s += "    <scan appendNumber=\"0\" mode=\"Continuous\" scanAxis=\"Gonio\" status=\"Completed\">\n"
             "      <dataPoints>\n        <positions axis=\"2Theta\" unit=\"deg\">\n";
        s += fmt("          <startPosition>%.4f</startPosition>\n          <endPosition>%.4f</endPosition>\n", start, end);
        s += "        </positions>\n        <commonCountingTime unit=\"seconds\">1.00</commonCountingTime>\n"
             "        <intensities unit=\"counts\">" + c + "</intensities>\n      </dataPoints>\n    </scan>\n";
    }
    if (closed) s += "  </xrdMeasurement>\n</xrdMeasurements>\n";
    return s;
}

void read_udf(std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Udf(in, p); }

} // namespace

TEST(Udf, PointCountAndCountLines) {
    std::vector<int> counts(3751);
    for (int i = 0; i < 3751; ++i) counts[static_cast<std::size_t>(i)] = (i * 7) % 1000;
    auto p = read_text(read_udf, udf_file(5.0, 80.0, 0.02, counts));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3751); // 468 full lines and one of 7
    EXPECT_EQ(p.title.trimmed(), "SampleIdent,Sample5 ,/");
    EXPECT_FLOAT_EQ(p.instrument_constants[0], 1.5406f);
    EXPECT_FLOAT_EQ(p.instrument_constants[1], 1.54439f);
    EXPECT_FLOAT_EQ(p.instrument_constants[2], 0.5f);
    EXPECT_FLOAT_EQ(p.x[1], 5.02f);
    EXPECT_FLOAT_EQ(p.y[3750], static_cast<float>(counts[3750]));
    EXPECT_FLOAT_EQ(p.sigma[0], 0.0f); // a zero count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_FLOAT_EQ(p.sigma[1], 7.0f);
    EXPECT_TRUE(p.constant_step);

    // A multiple of eight reads no partial line: what follows is never looked at.
    p = read_text(read_udf, udf_file(5.0, 5.14, 0.02, std::vector<int>(8, 4)) + "garbage\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 8);
}

TEST(Udf, RefusedFiles) {
    std::string short_counts = udf_file(5.0, 5.2, 0.02, std::vector<int>(11, 4));
    short_counts.resize(short_counts.rfind("\n", short_counts.size() - 2) + 1);
    std::string nan_count = udf_file(5.0, 5.2, 0.02, std::vector<int>(11, 4));
    nan_count.replace(nan_count.rfind("       4"), 8, "     NaN");
    std::string bad_word = udf_file(5.0, 5.2, 0.02, std::vector<int>(11, 4));
    bad_word.replace(bad_word.rfind("       4"), 8, "      1O");
    std::string negative = udf_file(5.0, 5.2, 0.02, std::vector<int>(11, 4));
    negative.replace(negative.rfind("       4"), 8, "      -4");
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {"SampleIdent,x,/\n", " End of file before RawScan", 1},
        {udf_file(5.0, 5.2, 0.0, {1}), " Zero or unreadable step of the range", 7},
        {udf_file(5.2, 5.0, 0.02, {1}), " Fewer than two points in the range", 7},
        {short_counts, " End of file after 8 of 11 intensities", 9}, // the partial line missing
        {"DataAngleRange,   5.0000,  5.2000,/\nRawScan\n 1\n", " No ScanStepSize line before RawScan", 2},
        {"ScanStepSize,    0.02,/\nDataAngleRange,   5.0000,  5.2000,/\n", " ScanStepSize line before the DataAngleRange line", 1},
        {"ScanStepSize,    abc  ,/\n", " Unreadable value of a heading line", 1},
        {"DataAngleRange,   5.0000,/\n", " Unreadable value of a heading line", 1},
        {bad_word, " Unreadable intensities", 10},
        {nan_count, " Value that is not a finite number among the intensities", 10},
        // detector counts: one below zero is no measurement
        {negative, " Negative count", 10},
    };
    for (const auto& c : cases) {
        (void)read_text(read_udf, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

TEST(Xrdml, ScansAddedPointByPoint) {
    auto p = read_text(Read_Pattern_Xrdml, xrdml_file(10.0, 10.4, {"10 20 30 40 50", "1 2 3 4 5"}));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 5);
    EXPECT_FLOAT_EQ(p.instrument_constants[0], 1.540598f);
    EXPECT_FLOAT_EQ(p.instrument_constants[1], 1.544426f);
    EXPECT_FLOAT_EQ(p.instrument_constants[2], 0.5f);
    EXPECT_FLOAT_EQ(p.k_beta, 1.39225f);
    EXPECT_FLOAT_EQ(p.step, (10.4f - 10.0f) / 4.0f); // in single precision, as the reader computes it
    EXPECT_FLOAT_EQ(p.y[4], 55.0f);
    EXPECT_FLOAT_EQ(p.sigma[4], 55.0f);

    std::string big;
    for (int i = 0; i < 1201; ++i) big += fmt("%d ", i);
    p = read_text(Read_Pattern_Xrdml, xrdml_file(10.0, 130.0, {big}));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 1201);
    EXPECT_FLOAT_EQ(p.step, 0.1f);

    // Counts written with a point, or separated by tabs, and no wavelengths: the job gives them.
    std::string plain = xrdml_file(10.0, 10.4, {"1.0\t2.0\t3.5\t4\t5"});
    plain.erase(plain.find("    <usedWavelength"), plain.find("    <scan") - plain.find("    <usedWavelength"));
    p = read_text(Read_Pattern_Xrdml, plain);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 5);
    EXPECT_FLOAT_EQ(p.y[2], 3.5f);

    // A line longer than any fixed buffer: every count is read.
    std::string huge;
    for (int i = 0; i < 60000; ++i) huge += "123456 ";
    p = read_text(Read_Pattern_Xrdml, xrdml_file(10.0, 70.0, {huge}));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 60000);
    EXPECT_FLOAT_EQ(p.y[59999], 123456.0f);
}

TEST(Xrdml, RefusedFiles) {
    std::string no_ratio = xrdml_file(10.0, 10.4, {"1 2 3 4 5"});
    no_ratio.erase(no_ratio.find("      <ratioKAlpha2KAlpha1>"), 50);
    std::string after_end = xrdml_file(10.0, 10.4, {"1 2 3 4 5"}, false) + "  </xrdMeasurement>\n" +
                            "<intensities unit=\"counts\">9 9 9 9 9</intensities>\n";
    std::string empty_value = xrdml_file(10.0, 10.4, {"1 2 3 4 5"});
    empty_value.replace(empty_value.find("1.5405980"), 9, "");
    std::string bad_end = xrdml_file(10.0, 10.4, {"1 2 3 4 5"});
    bad_end.replace(bad_end.find("10.4000"), 7, "10.4.00");
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {"<xml>\n", " End of file before the 2Theta positions", 1},
        {empty_value, " Unreadable wavelength or ratio", 5},
        {xrdml_file(10.0, 10.4, {}), " End of file before the 2Theta positions", 11},
        {bad_end, " Unreadable end position", 14},
        {xrdml_file(10.0, 10.4, {"1 2 3 4 5", "1 2 3 4"}), " Scan 2 holds 4 counts, the first 5: scans are added point by point", 27},
        {xrdml_file(10.0, 10.4, {"1 2 3 x 5"}), " Unreadable intensities", 17},
        {xrdml_file(10.0, 10.4, {"1 2 3 Inf 5"}), " Value that is not a finite number among the intensities", 17},
        {xrdml_file(10.0, 10.4, {"1 2 3 4 5", "1 2 -3 4 5"}), " Negative count", 27},
        {xrdml_file(10.0, 10.0, {"7"}), " Fewer than two counts in the first scan", 17},
    };
    for (const auto& c : cases) {
        (void)read_text(Read_Pattern_Xrdml, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
    // A ratio line missing: the other wavelengths stand.
    auto q = read_text(Read_Pattern_Xrdml, no_ratio);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(q.k_beta, 1.39225f);
    // Intensities after the end of the measurement are not read.
    const auto p = read_text(Read_Pattern_Xrdml, after_end);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.y[0], 1.0f);
}

TEST(UdfXrdml, AgreeWithXylibAndXrayutilities) {
    std::vector<int> counts(29);
    for (int i = 0; i < 29; ++i) counts[static_cast<std::size_t>(i)] = 100 + (i * 37) % 211;
    std::string scan;
    for (int c : counts) scan += fmt("%d ", c);
    const std::string udf = udf_file(20.0, 20.56, 0.02, counts);
    const std::string xrdml = xrdml_file(20.0, 20.56, {scan});
    const auto pu = read_text(read_udf, udf);
    ASSERT_FALSE(failed()) << error_text();
    const auto px = read_text(Read_Pattern_Xrdml, xrdml);
    ASSERT_FALSE(failed()) << error_text();
    if (!have_xyconv()) TESSERA_PEER_SKIP() << "xyconv (libxy-bin) not installed";
    Scratch_File fu("peer.udf", udf), fx("peer.xrdml", xrdml);
    for (const auto& [p, ref] : {std::pair{&pu, xyconv_points("philips_udf", fu.path)},
                                 std::pair{&px, xyconv_points("xrdml", fx.path)}}) {
        ASSERT_EQ(ref.size(), 29u);
        ASSERT_EQ(p->npts, 29);
        for (std::size_t i = 0; i < ref.size(); ++i) {
            EXPECT_NEAR(p->x[i], ref[i].first, 1e-4) << i;
            EXPECT_FLOAT_EQ(p->y[i], static_cast<float>(ref[i].second)) << i;
        }
    }
    if (!have_system_python("xrayutilities")) TESSERA_PEER_SKIP() << "python3-xrayutilities not installed";
    const auto ref = python_points("import xrayutilities as xu\ns = xu.io.XRDMLFile('" + fx.path.string() +
                                   "').scan\nfor a, b in zip(s['2Theta'], s['detector']):\n    print(repr(float(a)), "
                                   "repr(float(b)))\n");
    ASSERT_EQ(ref.size(), 29u);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_NEAR(px.x[i], ref[i].first, 1e-4) << i;
        EXPECT_FLOAT_EQ(px.y[i], static_cast<float>(ref[i].second)) << i;
    }
}
