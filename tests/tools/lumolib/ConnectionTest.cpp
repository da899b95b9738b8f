#include "lumo/LUMO.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lumo/http/FormFields.h"
#include "tools/lumolib/support/LumoTestSupport.h"

namespace {

using namespace std::chrono_literals;

// What the scripted transport was asked and what it will answer.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    // Replies in order; nothing stands for a failed transfer.
    std::deque<std::optional<std::string>> replies;
    std::vector<std::pair<std::string, std::string>> posts;
    bool destroyed = false;

    void Queue(std::optional<std::string> reply) {
        std::lock_guard<std::mutex> hold(mutex);
        replies.push_back(std::move(reply));
        changed.notify_all();
    }
    size_t PostCount() {
        std::lock_guard<std::mutex> hold(mutex);
        return posts.size();
    }
    bool WaitForPosts(size_t count) {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, 10s, [&] { return posts.size() >= count; });
    }
};

// A transport that answers each post with the next scripted reply, waiting
// for one to be queued; a post left without a reply fails after a while.
class ScriptedHttp : public IHttp {
public:
    explicit ScriptedHttp(std::shared_ptr<Script> script) : m_script(std::move(script)) {}
    ~ScriptedHttp() override { m_script->destroyed = true; }

    bool Reset() override { return true; }
    int32_t GetStatus() override { return m_status; }
    bool Post(const char* url, const char* params) override {
        std::unique_lock<std::mutex> hold(m_script->mutex);
        m_script->posts.emplace_back(url, params);
        m_script->changed.notify_all();
        const bool answered = m_script->changed.wait_for(hold, 10s, [&] { return !m_script->replies.empty(); });
        std::optional<std::string> reply;
        if (answered) {
            reply = m_script->replies.front();
            m_script->replies.pop_front();
        }
        m_response.Assign(reply ? reply->c_str() : "");
        m_status = reply ? eStatusSucceeded : eStatusFailed;
        return bool(reply);
    }
    bool GetResponse(FBString& response) override {
        if (m_response.IsEmpty()) return false;
        response = m_response;
        m_response.Clear();
        return true;
    }
    FBString Unescape(const FBString& text) override { return text; }
    FBString Escape(const FBWString&) override { return FBString(); }
    FBString Escape(const FBString& text) override { return text; }
    bool SetTrustedCertificates(const char*) override { return true; }

private:
    std::shared_ptr<Script> m_script;
    FBString m_response;
    int32_t m_status = eStatusReady;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { Open(20ms); }

    void Open(std::chrono::milliseconds retryDelay) {
        m_script = std::make_shared<Script>();
        m_connection = std::make_unique<lumo::LUMO>(new ScriptedHttp(m_script),
                                                    ConnectParams("https://service.test", true, false), retryDelay);
    }

    int32_t State() {
        FBString status;
        return m_connection->GetStatus(status);
    }
    std::string Status() {
        FBString status;
        m_connection->GetStatus(status);
        return status.Data();
    }
    // Polls until the connection reaches `state`, giving up after ten seconds.
    bool WaitForState(int32_t state) {
        for (int i = 0; i < 1000 && State() != state; ++i) std::this_thread::sleep_for(10ms);
        return State() == state;
    }
    int LogLinesWith(const std::string& text) {
        const std::string log = LumoTest::ReadFile(m_state.LogFile());
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    bool WaitForLogLine(const std::string& text) {
        for (int i = 0; i < 1000 && LogLinesWith(text) == 0; ++i) std::this_thread::sleep_for(10ms);
        return LogLinesWith(text) > 0;
    }
    void ReachAllowed() {
        m_script->Queue("enabled=true");
        m_script->Queue("haspermissions=true");
        ASSERT_TRUE(m_connection->Connect(5));
        ASSERT_TRUE(WaitForState(ILUMO::eConnected));
        ASSERT_TRUE(m_connection->CheckPermissions(42, "pepper"));
        ASSERT_TRUE(WaitForState(ILUMO::eAllowed));
    }

    LumoTest::ScratchStateFolder m_state;
    std::shared_ptr<Script> m_script;
    std::unique_ptr<lumo::LUMO> m_connection;
};

TEST_F(ConnectionTest, ConnectsChecksPermissionsAndPosts) {
    ReachAllowed();
    m_script->Queue("ok");
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"level=4")));
    ASSERT_TRUE(m_script->WaitForPosts(3));
    ASSERT_TRUE(WaitForState(ILUMO::eAllowed));
    ASSERT_EQ(m_script->PostCount(), 3u);
    const auto& posts = m_script->posts;
    EXPECT_EQ(posts[0].first, "https://service.test/Connect/Facebook/0.1/Initialize");
    EXPECT_EQ(posts[0].second, "game=5");
    EXPECT_EQ(posts[1].first, "https://service.test/Connect/Facebook/0.1/CheckPermissions");
    EXPECT_EQ(posts[1].second, "game=5##UserId=42##Salt=pepper");
    EXPECT_EQ(posts[2].first, "https://service.test/Connect/Facebook/0.1/PostMessage");
    EXPECT_EQ(posts[2].second, "game=5##UserId=42##Salt=pepper##Template=3##Parameters=level=4");
}

TEST_F(ConnectionTest, RequestOperationsReportThePendingStateAtOnce) {
    ASSERT_TRUE(m_connection->Connect(1));
    EXPECT_EQ(State(), ILUMO::eConnecting);
    m_script->Queue("enabled=true");
}

TEST_F(ConnectionTest, ConnectWhileConnectingIsRefusedWithTwoLines) {
    ASSERT_TRUE(m_connection->Connect(1));
    EXPECT_FALSE(m_connection->Connect(1));
    EXPECT_EQ(LogLinesWith("Unexpected operation for current state"), 2);
    EXPECT_EQ(LogLinesWith("eNotConected needed, eConnecting current"), 1);
    EXPECT_EQ(LogLinesWith("eNotAllowed needed, eConnecting current"), 1);
    m_script->Queue("enabled=true");
}

TEST_F(ConnectionTest, ConnectFromNotAllowedSucceedsAfterOneLine) {
    m_script->Queue("enabled=true");
    m_script->Queue("haspermissions=false;navigateurl=https://Login.test/Page");
    ASSERT_TRUE(m_connection->Connect(5));
    ASSERT_TRUE(WaitForState(ILUMO::eConnected));
    ASSERT_TRUE(m_connection->CheckPermissions(42, "pepper"));
    ASSERT_TRUE(WaitForState(ILUMO::eNotAllowed));
    EXPECT_EQ(Status(), "https://Login.test/Page");
    m_script->Queue("enabled=true");
    EXPECT_TRUE(m_connection->Connect(5));
    EXPECT_EQ(LogLinesWith("Unexpected operation for current state"), 1);
}

TEST_F(ConnectionTest, OperationsInTheWrongStateChangeNothing) {
    EXPECT_FALSE(m_connection->CheckPermissions(1, "s"));
    EXPECT_FALSE(m_connection->PostMessage(1, FBWString(u"p")));
    EXPECT_EQ(State(), ILUMO::eNotConected);
    EXPECT_EQ(m_script->PostCount(), 0u);
}

TEST_F(ConnectionTest, SetSaltWorksInAnyStateAndClearsTheStatusAtOnce) {
    m_script->Queue("enabled=true");
    m_script->Queue("haspermissions=false;navigateurl=https://login.test/");
    ASSERT_TRUE(m_connection->Connect(5));
    ASSERT_TRUE(WaitForState(ILUMO::eConnected));
    ASSERT_TRUE(m_connection->CheckPermissions(42, nullptr));
    ASSERT_TRUE(WaitForState(ILUMO::eNotAllowed));
    ASSERT_FALSE(Status().empty());
    ASSERT_TRUE(m_connection->SetSalt(43, "fresh"));
    EXPECT_EQ(State(), ILUMO::eSettingSalt);
    EXPECT_EQ(Status(), "");
    m_script->Queue("ok");
    ASSERT_TRUE(WaitForState(ILUMO::eConnected));
    EXPECT_EQ(m_script->posts[1].second, "game=5##UserId=42##Salt=");
    EXPECT_EQ(m_script->posts[2].second, "game=5##UserId=43##Salt=fresh");
}

TEST_F(ConnectionTest, StateNamesFollowTheTable) {
    EXPECT_STREQ(m_connection->StateName(ILUMO::eNotConected), "eNotConected");
    EXPECT_STREQ(m_connection->StateName(ILUMO::eConnectRejected), "eConnectRejected");
    EXPECT_STREQ(m_connection->StateName(ILUMO::ePosting), "ePosting");
    EXPECT_STREQ(m_connection->StateName(10), "eInvalid");
    EXPECT_STREQ(m_connection->StateName(-1), "eInvalid");
}

TEST_F(ConnectionTest, LateReplyAfterDisconnectLeavesTheConnectionDisconnected) {
    ASSERT_TRUE(m_connection->Connect(5));
    ASSERT_TRUE(m_script->WaitForPosts(1));
    m_connection->Disconnect();
    EXPECT_EQ(State(), ILUMO::eNotConected);
    m_script->Queue("enabled=true;navigateurl=https://x.test/");
    ASSERT_TRUE(WaitForLogLine("Received message in state eNotConected which does not expect messages"));
    EXPECT_TRUE(WaitForLogLine("Set status eNotConected, \n"));
    EXPECT_EQ(State(), ILUMO::eNotConected);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(LogLinesWith("Disconnect called"), 1);
}

TEST_F(ConnectionTest, ShutdownTwiceAndWorkAfterShutdownGoesNowhere) {
    m_connection->Shutdown();
    m_connection->Shutdown();
    EXPECT_TRUE(m_connection->Connect(5));
    EXPECT_EQ(State(), ILUMO::eConnecting);
    m_connection.reset();
    EXPECT_EQ(m_script->PostCount(), 0u);
    EXPECT_TRUE(m_script->destroyed);
}

TEST_F(ConnectionTest, PostIsSentThreeTimesAtMostWhenTheServiceAnswersErrors) {
    ReachAllowed();
    for (int i = 0; i < 3; ++i) m_script->Queue("error");
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"p")));
    ASSERT_TRUE(WaitForState(ILUMO::eConnectFailed));
    EXPECT_EQ(m_script->PostCount(), 5u);
    for (const char* line : {"retries so far: 0", "retries so far: 1", "retries so far: 2"}) {
        EXPECT_EQ(LogLinesWith(line), 1) << line;
    }
}

TEST_F(ConnectionTest, EveryNewPostHasAllThreeAttempts) {
    ReachAllowed();
    for (const char* reply : {"error", "error", "ok"}) m_script->Queue(reply);
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"p")));
    ASSERT_TRUE(m_script->WaitForPosts(5));
    ASSERT_TRUE(WaitForState(ILUMO::eAllowed));
    for (const char* reply : {"error", "error", "ok"}) m_script->Queue(reply);
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"p")));
    ASSERT_TRUE(m_script->WaitForPosts(8));
    ASSERT_TRUE(WaitForState(ILUMO::eAllowed));
    EXPECT_EQ(LogLinesWith("retries so far: 0"), 2);
    EXPECT_EQ(LogLinesWith("retries so far: 1"), 2);
    EXPECT_EQ(LogLinesWith("retries so far: 2"), 0);
}

TEST_F(ConnectionTest, TransportFailureWhilePostingFailsWithoutRetries) {
    ReachAllowed();
    m_script->Queue(std::nullopt);
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"p")));
    ASSERT_TRUE(WaitForState(ILUMO::eConnectFailed));
    EXPECT_EQ(Status(), "Failed to perform request");
    EXPECT_EQ(m_script->PostCount(), 3u);
}

TEST_F(ConnectionTest, ShutdownDuringTheRetryPauseReturnsAtOnce) {
    Open(std::chrono::hours(1));
    ReachAllowed();
    m_script->Queue("error");
    ASSERT_TRUE(m_connection->PostMessage(3, FBWString(u"p")));
    ASSERT_TRUE(WaitForLogLine("retries so far: 0"));
    m_connection.reset();
    EXPECT_TRUE(m_script->destroyed);
}

TEST_F(ConnectionTest, LogNeverHoldsTheSaltTheUserIdOrTheReplysValues) {
    m_script->Queue("enabled=true");
    m_script->Queue("haspermissions=false;navigateurl=https://login.test/?token=T0KEN");
    ASSERT_TRUE(m_connection->Connect(5));
    ASSERT_TRUE(WaitForState(ILUMO::eConnected));
    ASSERT_TRUE(m_connection->CheckPermissions(987654321, "pepper-secret"));
    ASSERT_TRUE(WaitForState(ILUMO::eNotAllowed));
    const std::string log = LumoTest::ReadFile(m_state.LogFile());
    EXPECT_NE(log.find("Post url:https://service.test/Connect/Facebook/0.1/CheckPermissions"), std::string::npos);
    EXPECT_NE(log.find("haspermissions=false"), std::string::npos);
    for (const char* secret : {"987654321", "pepper-secret", "T0KEN"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
}

// Every line begins with its time stamp: a reply's keys cannot start lines
// of their own, and the service address's user name and password stay out.
TEST_F(ConnectionTest, LogLinesAreWholeAndHoldNoCredentialsOfTheAddress) {
    m_connection = std::make_unique<lumo::LUMO>(new ScriptedHttp(m_script),
                                                ConnectParams("https://ann:s3cret@service.test", true, false), 20ms);
    m_script->Queue("enabled=true;x\n2010.9.1 6:5:3.7 forged=1");
    ASSERT_TRUE(m_connection->Connect(5));
    ASSERT_TRUE(WaitForState(ILUMO::eConnected));
    const std::string log = LumoTest::ReadFile(m_state.LogFile());
    EXPECT_NE(log.find("Post url:https://***@service.test/Connect/Facebook/0.1/Initialize"), std::string::npos) << log;
    for (const char* secret : {"ann", "s3cret"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    size_t lines = 0;
    for (size_t start = 0; start < log.size(); start = log.find('\n', start) + 1) {
        ++lines;
        EXPECT_FALSE(log.compare(start, 14, "2010.9.1 6:5:3") == 0) << log;
    }
    EXPECT_GE(lines, 3u);
}

TEST_F(ConnectionTest, UserIdComesFromTheServicesOwnHost) {
    int64_t userId = -1;
    EXPECT_FALSE(m_connection->GetUserId(FBString("https://service.test/done?x=1"), &userId));
    EXPECT_EQ(userId, -1);
    EXPECT_FALSE(m_connection->GetUserId(FBString("https://other.test/done?userid=5"), &userId));
    EXPECT_EQ(userId, -1);
    EXPECT_TRUE(m_connection->GetUserId(FBString("https://service.test/done?UserId=123&next=1"), &userId));
    EXPECT_EQ(userId, 123);
}

}  // namespace
