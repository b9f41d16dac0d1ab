// A test that needs a peer library (gemmi, spglib), /usr/bin/python3 or the generated magnetic data
// base skips without it on a developer's machine. The build scripts install all of them and set
// TESSERA_REQUIRE_PEERS, so that there a missing one fails the test instead of passing it quietly.
// Use as: TESSERA_PEER_SKIP() << "why";
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace Test_Support {

inline bool Peers_Required() {
    const char* v = std::getenv("TESSERA_REQUIRE_PEERS");
    return v != nullptr && *v != '\0' && std::string_view(v) != "0";
}

inline ::testing::TestPartResult::Type Peer_Missing_Result() {
    return Peers_Required() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

} // namespace Test_Support

#define TESSERA_PEER_SKIP()                                                                                         \
    return GTEST_MESSAGE_(Test_Support::Peers_Required() ? "Missing, though TESSERA_REQUIRE_PEERS is set" : "Skipped", \
                          Test_Support::Peer_Missing_Result())
