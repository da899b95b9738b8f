#include "lumo/OCFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "lumo/dialog/WebView.h"
#include "tools/lumolib/support/LumoTestSupport.h"

namespace {

class FactoryTest : public ::testing::Test {
protected:
    std::string Log() { return LumoTest::ReadFile(m_state.LogFile()); }

    LumoTest::ScratchStateFolder m_state;
    std::unique_ptr<IOCFactory> m_factory{MakeOCFactory()};
};

TEST_F(FactoryTest, VersionIsZeroPointOne) { EXPECT_STREQ(m_factory->GetVersion(), "0.1"); }

TEST_F(FactoryTest, EveryCallMakesANewFactory) {
    std::unique_ptr<IOCFactory> other(MakeOCFactory());
    EXPECT_NE(other.get(), m_factory.get());
}

TEST_F(FactoryTest, RecordFromTheHeaderPassesTheVersionCheck) {
    const ConnectParams params("https://service.test", true, false);
    EXPECT_TRUE(params.version == "0.1");
    std::unique_ptr<ILUMO> connection(m_factory->CreateLUMO(m_factory->CreateHttp(), params));
    ASSERT_TRUE(connection);
    FBString status;
    EXPECT_EQ(connection->GetStatus(status), ILUMO::eNotConected);
}

TEST_F(FactoryTest, OtherVersionsAreRefusedWithOneLine) {
    for (const char* version : {"0.11", "0.1 ", "0.2", ""}) {
        ConnectParams params("https://service.test", true, false);
        params.version = version;
        std::unique_ptr<IHttp> http(m_factory->CreateHttp());
        EXPECT_EQ(m_factory->CreateLUMO(http.get(), params), nullptr) << version;
        EXPECT_NE(Log().find(std::string("Wrong version: requested ") + version + ", dll is  0.1"), std::string::npos);
    }
}

TEST_F(FactoryTest, EmptyServerUrlIsRefusedAfterTheVersionCheck) {
    std::unique_ptr<IHttp> http(m_factory->CreateHttp());
    EXPECT_EQ(m_factory->CreateLUMO(http.get(), ConnectParams("", true, false)), nullptr);
    EXPECT_NE(Log().find("No server URL provided!"), std::string::npos);
    std::filesystem::remove(m_state.LogFile());

    ConnectParams wrongTwice("", true, false);
    wrongTwice.version = "9";
    EXPECT_EQ(m_factory->CreateLUMO(http.get(), wrongTwice), nullptr);
    EXPECT_NE(Log().find("Wrong version"), std::string::npos);
    EXPECT_EQ(Log().find("No server URL"), std::string::npos);
}

TEST_F(FactoryTest, RefusalsWriteNothingWithTheLogSwitchesOff) {
    ConnectParams params("", false, false);
    params.version = "0.2";
    std::unique_ptr<IHttp> http(m_factory->CreateHttp());
    EXPECT_EQ(m_factory->CreateLUMO(http.get(), params), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_state.LogFile()));
}

TEST_F(FactoryTest, WebViewIsTheBrowserDialog) {
    std::unique_ptr<IWebView> dialog(m_factory->CreateWebView(u"Connect", FBString("https://login.test/"), nullptr));
    EXPECT_NE(dynamic_cast<lumo::WebView*>(dialog.get()), nullptr);
}

}  // namespace
