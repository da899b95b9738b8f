/*
 * Posts form fields to local servers through the HTTP transport and checks the reply, the status
 * and the cookies it keeps. Most tests make a transport that trusts the test server's own
 * authority and send one post with Exchange, which turns a failure into a fixed text. The /echo
 * page returns the fields it received, so one string comparison covers both splitting and sending.
 * A scratch state folder exists before any transport is made, which keeps the cookie file out of
 * the user's own folder. The last tests use a server that never answers to check the time limits,
 * alone and under a whole connection.
 */
#include "lumo/http/SynchroniousHttp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "lumo/LUMO.h"
#include "lumo/http/FormFields.h"
#include "tools/lumolib/support/LumoTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Short, so that the tests against a server that never answers end within seconds.
constexpr lumo::TransferLimits kShortLimits{1000ms, 3000ms};

class SynchroniousHttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.IsRunning()); }

    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns a pointer.
    std::unique_ptr<lumo::SynchroniousHttp> TrustingHttp() {
        auto http = std::make_unique<lumo::SynchroniousHttp>(kShortLimits);
        EXPECT_TRUE(http->SetTrustedCertificates(m_server.CaFile().c_str()));
        return http;
    }
    // The reply to one post, or "<failed>".
    static std::string Exchange(IHttp& http, const std::string& url, const std::string& params) {
        // A failed post has no reply to fetch, and the marker keeps it apart from a post whose
        // reply is empty.
        if (!http.Post(url.c_str(), params.c_str())) return "<failed>";
        FBString reply;
        http.GetResponse(reply);
        return reply.Data();
    }

    LumoTest::ScratchStateFolder m_state;
    LumoTest::HttpsTestServer m_server;
};

TEST_F(SynchroniousHttpTest, FieldsArriveAsMultipartPartsWithoutAnExpectHeader) {
    auto http = TrustingHttp();
    struct Case {
        const char* params;
        const char* echoed;
    };
    // "##" separates fields and the first "=" ends a name, so "Parameters=a=b" is the field
    // Parameters with the value "a=b". An empty value, as in "Salt=", is still sent. One transport
    // serves all rows without a Reset in between.
    const Case cases[] = {
        {"game=1", "game=1;expect=absent"},
        {"game=1##UserId=2##Salt=", "game=1;UserId=2;Salt=;expect=absent"},
        {"Parameters=a=b", "Parameters=a=b;expect=absent"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(*http, m_server.Url("/echo"), c.params), c.echoed) << c.params;
        EXPECT_EQ(http->GetStatus(), IHttp::eStatusSucceeded);
    }
}

TEST_F(SynchroniousHttpTest, SeparatorsInsideAValueArriveInsideThatValue) {
    auto http = TrustingHttp();
    std::string params;
    lumo::AppendFormField(params, "game", "1");
    // Added raw, the "##" would end the field early, so AppendFormField has to protect it. The
    // "%23" checks the protection itself: it must come back as those three characters and not as
    // "#".
    lumo::AppendFormField(params, "Salt", "a##b=c#%23");
    EXPECT_EQ(Exchange(*http, m_server.Url("/echo"), params), "game=1;Salt=a##b=c#%23;expect=absent");
}

TEST_F(SynchroniousHttpTest, FieldWithoutEqualsRefusesThePost) {
    auto http = TrustingHttp();
    // One bad field refuses the whole post, although "game=1" is well formed. The transport stays
    // in the failed state, without a reply, until Reset makes it ready again.
    EXPECT_FALSE(http->Post(m_server.Url("/echo").c_str(), "game=1##Salt"));
    EXPECT_EQ(http->GetStatus(), IHttp::eStatusFailed);
    FBString reply;
    EXPECT_FALSE(http->GetResponse(reply));
    EXPECT_TRUE(http->Reset());
    EXPECT_EQ(http->GetStatus(), IHttp::eStatusReady);
}

TEST_F(SynchroniousHttpTest, ReplyIsHandedOutOnce) {
    auto http = TrustingHttp();
    ASSERT_TRUE(http->Post(m_server.Url("/echo").c_str(), "a=b"));
    FBString reply;
    EXPECT_TRUE(http->GetResponse(reply));
    // The first call took the reply, so a second one has nothing to return.
    EXPECT_FALSE(http->GetResponse(reply));
}

TEST_F(SynchroniousHttpTest, CookiesAreKeptBetweenRequestsInAFileOnlyTheUserReads) {
    {
        // The block destroys this transport before the cookie file is looked at.
        auto http = TrustingHttp();
        EXPECT_EQ(Exchange(*http, m_server.Url("/cookie/set"), "a=b"), "ok");
        EXPECT_EQ(Exchange(*http, m_server.Url("/cookie/show"), "a=b"), "session=kept-between-requests");
    }
    EXPECT_EQ(LumoTest::FileMode(m_state.CookieFile()), 0600u);
    EXPECT_NE(LumoTest::ReadFile(m_state.CookieFile()).find("kept-between-requests"), std::string::npos);
    // This transport has not visited /cookie/set, so it can know the cookie only from the file.
    auto later = TrustingHttp();
    EXPECT_EQ(Exchange(*later, m_server.Url("/cookie/show"), "a=b"), "session=kept-between-requests");
}

TEST_F(SynchroniousHttpTest, PeerSignedByAnUntrustedAuthorityIsRefused) {
    // Made without SetTrustedCertificates, the one difference from the posts to /echo that
    // succeed.
    lumo::SynchroniousHttp http(kShortLimits);
    EXPECT_EQ(Exchange(http, m_server.Url("/echo"), "a=b"), "<failed>");
    EXPECT_EQ(http.GetStatus(), IHttp::eStatusFailed);
}

// The user id and salt sent over https never travel on in clear.
TEST_F(SynchroniousHttpTest, HttpsPostFollowsHttpsRedirectsOnly) {
    LumoTest::BrowserTestServer plain;
    ASSERT_TRUE(plain.IsRunning());
    auto http = TrustingHttp();
    // This redirect has to work first: it shows that redirects are followed and the fields sent
    // again, so the failure of the next one comes from its http target.
    const std::string toHttps = m_server.Url("/redirect?to=" + m_server.Url("/echo"));
    EXPECT_EQ(Exchange(*http, toHttps, "UserId=1"), "UserId=1;expect=absent");
    const std::string toHttp = m_server.Url("/redirect?to=" + plain.Url("/inner"));
    EXPECT_EQ(Exchange(*http, toHttp, "UserId=1##Salt=pepper"), "<failed>");
    EXPECT_EQ(http->GetStatus(), IHttp::eStatusFailed);
}

TEST_F(SynchroniousHttpTest, AddressesOtherThanHttpAndHttpsAreNotFetched) {
    // The file really exists and is closed before the posts, so a failure cannot come from a
    // missing file. The second address checks that an upper-case scheme is refused too.
    const std::filesystem::path file = m_state.LumoFolder().parent_path() / "local.txt";
    { std::ofstream(file) << "local file"; }
    auto http = TrustingHttp();
    for (const std::string& address : {"file://" + file.string(), "FILE://" + file.string()}) {
        EXPECT_EQ(Exchange(*http, address, "a=b"), "<failed>") << address;
    }
}

TEST_F(SynchroniousHttpTest, ReplyLargerThanTheLimitFailsTheTransfer) {
    auto http = TrustingHttp();
    // The post itself fails; no shortened reply is handed out.
    EXPECT_EQ(Exchange(*http, m_server.Url("/big"), "a=b"), "<failed>");
}

TEST_F(SynchroniousHttpTest, TransportsMadeOnSeveralThreadsAtOnceAllWork) {
    // Sized before the threads start and not resized afterwards, so the references they hold stay
    // valid. Each thread writes only its own element, and the elements are read after all joins.
    std::vector<std::string> replies(4);
    std::vector<std::thread> threads;
    for (std::string& reply : replies) {
        threads.emplace_back([&] {
            lumo::SynchroniousHttp http(kShortLimits);
            http.SetTrustedCertificates(m_server.CaFile().c_str());
            reply = Exchange(http, m_server.Url("/echo"), "a=b");
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& reply : replies) EXPECT_EQ(reply, "a=b;expect=absent");
}

TEST(SynchroniousHttpEscapeTest, TextIsUrlEncodedAndDecoded) {
    LumoTest::ScratchStateFolder state;
    lumo::SynchroniousHttp http;
    EXPECT_TRUE(http.Escape(FBString("a b&c")) == "a%20b%26c");
    // Wide characters are cut to their low byte before encoding: U+00E9 gives %E9, and U+0141
    // gives 0x41, which is a plain "A".
    EXPECT_TRUE(http.Escape(FBWString(u"\u00e9\u0141")) == "%E9A");
    EXPECT_TRUE(http.Unescape(FBString("user%49d%3D5")) == "userId=5");
}

TEST(SilentServerTest, PostToAServerThatNeverAnswersEndsWithinTheTimeLimit) {
    LumoTest::ScratchStateFolder state;
    LumoTest::SilentServer server;
    lumo::SynchroniousHttp http(kShortLimits);
    EXPECT_FALSE(http.Post(server.Url("/echo").c_str(), "a=b"));
    EXPECT_EQ(http.GetStatus(), IHttp::eStatusFailed);
}

TEST(SilentServerTest, ConnectionToAServerThatNeverAnswersFailsAndShutsDown) {
    LumoTest::ScratchStateFolder state;
    LumoTest::SilentServer server;
    lumo::LUMO connection(new lumo::SynchroniousHttp(kShortLimits), ConnectParams(server.Url().c_str(), false, false));
    ASSERT_TRUE(connection.Connect(1));
    FBString status;
    // Connect returns before the outcome is known, so the status is polled. 1000 turns of 10 ms
    // allow about 10 seconds, well above the transport's limits.
    for (int i = 0; i < 1000 && connection.GetStatus(status) == ILUMO::eConnecting; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(connection.GetStatus(status), ILUMO::eConnectFailed);
    EXPECT_TRUE(status == "Failed to perform request");
    // Shutdown waits for a transfer in flight no longer than its time limit.
    connection.Disconnect();
    // Starts a new attempt after the failed one, so that Shutdown meets a transfer still waiting
    // for the silent server.
    ASSERT_TRUE(connection.Connect(1));
    connection.Shutdown();
}

}  // namespace
