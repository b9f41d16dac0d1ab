// The interval and point dialogues driven by scripted replies.
#include <gtest/gtest.h>

#include <sstream>

#include "stacking/engine/dialogues.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {

// Runs the interval and point dialogues on string streams and checks the text they print. model
// builds a stack of two layer types in which every transition has probability 0.5 and unlike
// layers are shifted by 1/3, 2/3. It sets the transitions first, then damps them, solves the layer
// probabilities and prepares the phases, since the dialogues need that state. run_interval plays
// the replies, and sum_line picks a result line out of the output.
void model(Fixture& f, int radiation) {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.transition(i, j, 0.5, i == j ? 0.0 : 1.0 / 3.0, i == j ? 0.0 : 2.0 / 3.0, 1.0);
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.s.radiation = radiation;
    Damp_Transitions(f.s);
    GET_G(f.s);
    bool ok = true;
    Optimz_Prepare(f.s, ok);
    Coords_To_Phase(f.s);
}

std::string run_interval(Fixture& f, const std::string& replies) {
    std::istringstream in(replies);
    std::ostringstream out;
    bool ok = true;
    Integrate_Interval_Menu(f.s, in, out, ok);
    // Checked for every script, so input that simply ends must also leave ok set.
    EXPECT_TRUE(ok);
    return out.str();
}

// which counts from 0. The whole line up to its end is returned, so two results compare equal when
// their printed digits agree.
std::string sum_line(const std::string& text, int which) {
    std::size_t at = 0;
    for (int n = 0; n <= which; ++n) at = text.find("Integrated intensity = ", at + (n ? 1 : 0));
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

} // namespace

TEST(Dialogues, IntervalsInAnyOrderAndSign) {
    Fixture f(2);
    model(f, xray);
    // Three requests: l from 0.2 to 0.6, the same limits exchanged, and the first with the signs
    // of h, k and l reversed, which inversion makes equal in intensity.
    const std::string t = run_interval(f, "0\n1 0 0.2 0.6\n1\n0\n1 0 0.6 0.2\n1\n0\n-1 0 -0.6 -0.2\n0\n");
    // Without this check, two missing lines would both be empty strings and pass the comparisons
    // that follow.
    EXPECT_FALSE(sum_line(t, 0).empty()) << t;
    EXPECT_EQ(sum_line(t, 0), sum_line(t, 1));
    EXPECT_EQ(sum_line(t, 0), sum_line(t, 2));
    // Equal ends and unreadable replies ask again; the end of the input ends the dialogue.
    const std::string r = run_interval(f, "x\n0\n1 0 0.5 0.5\nq\n");
    EXPECT_NE(r.find(" Illegal input: l1 equals l0"), std::string::npos);
    EXPECT_EQ(r.find("Integrated intensity"), std::string::npos);
    Fixture e(2);
    model(e, electron);
    // The interval from -0.1 to 0.3 on the 00l rod contains l = 0.
    const std::string o = run_interval(e, "1\n0 0 -0.1 0.3\n");
    EXPECT_NE(o.find(" Cannot integrate across the origin for electron radiation"), std::string::npos);
}

TEST(Dialogues, PointReport) {
    Fixture f(2);
    model(f, xray);
    // Two points are asked for: the capital Y continues after the first and n stops after the
    // second.
    std::istringstream in("0 0 0\nY\n1 0 0.5\nn\n");
    std::ostringstream out;
    // Starts false, so the test also shows that POINT sets it.
    bool ok = false;
    POINT(f.s, in, out, ok);
    EXPECT_TRUE(ok);
    const std::string t = out.str();
    EXPECT_NE(t.find(" 2theta =   0.0000     degrees"), std::string::npos) << t;
    EXPECT_NE(t.find(" 1/d =   0.0000    "), std::string::npos);
    // 1/d is 0 at the first point and d has no finite value, so the first d must come after the
    // question that leads to the second point.
    EXPECT_GT(t.find(" d = "), t.find("Another point? (y/n)"));
    EXPECT_NE(t.find(" Average scattered wavefunctions"), std::string::npos);
    EXPECT_NE(t.find(" f( 2) = ("), std::string::npos);
    EXPECT_NE(t.find("Intensity at   1  0 0.50000     = "), std::string::npos) << t;
    // Electrons at the origin are refused; the end of the input ends the dialogue.
    Fixture e(2);
    model(e, electron);
    // l is 0.001 and not exactly 0: the refusal covers a neighbourhood of the origin.
    std::istringstream in2("0 0 0.001\n");
    std::ostringstream out2;
    POINT(e.s, in2, out2, ok);
    EXPECT_NE(out2.str().find(" Cannot integrate across the origin for electron radiation"), std::string::npos);
}
