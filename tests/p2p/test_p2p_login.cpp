// Logins spoken byte by byte to a device endpoint on loopback: what the real client never sends,
// and a guesser at another source address than the owner's (127.0.0.x are all loopback).

#include "P2PTestFixture.h"
#include "LoginGuessing.h"
#include "WireLoginClient.h"

using namespace p2ptest;

TEST_F(P2PFixture, LoginWithoutProofIsAWrongPasswordAndOpensNoChannel) {
    WireLoginClient client;
    ASSERT_TRUE(client.connect(endpoint->listenPort()));
    EXPECT_EQ(client.login(std::nullopt), P2P_AV_ER_WRONG_PASSWORD);
    // The same session with a proof of the right password gets in: the refusal was the proof's.
    EXPECT_EQ(client.login(std::string(password)), 0);
    ASSERT_TRUE(camera->waitFor([&] { return camera->channels.size() == 1; }));
}

TEST_F(P2PFixture, AGuesserIsSlowedAndTheOwnerAtAnotherAddressIsNot) {
    const uint16_t port = endpoint->listenPort();
    guessUntilThrottled([&](WireLoginClient& client) { return client.connect(port, "127.0.0.1"); });
    WireLoginClient owner;
    ASSERT_TRUE(owner.connect(port, "127.0.0.2"));
    EXPECT_EQ(owner.login(std::string(password)), 0) << "the owner was locked out by someone else's guesses";
    // The guesser's own address is still held back.
    WireLoginClient again;
    ASSERT_TRUE(again.connect(port, "127.0.0.1"));
    EXPECT_EQ(again.login(std::string(password)), P2P_AV_ER_LOGIN_THROTTLED);
    reportSustainedGuessing("lan", [&](WireLoginClient& client) { return client.connect(port, "127.0.0.3"); });
}
