// Loads the built libraries (release and debug) as a host does and drives a
// connection against the local test server from the start to a successful post.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "lumo/Lumo.h"
#include "tools/lumolib/support/LumoTestSupport.h"

namespace {

using namespace std::chrono_literals;

int32_t WaitWhile(ILUMO& connection, int32_t pending) {
    FBString status;
    for (int i = 0; i < 1000 && connection.GetStatus(status) == pending; ++i) std::this_thread::sleep_for(10ms);
    return connection.GetStatus(status);
}

class HostLoadTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostLoadTest, HostLoadsTheLibraryAndPostsThroughIt) {
    LumoTest::ScratchStateFolder state;
    LumoTest::HttpsTestServer server;
    ASSERT_TRUE(server.IsRunning());

    void* library = dlopen(GetParam(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto makeFactory = reinterpret_cast<MakeOCFactoryFunction>(dlsym(library, "MakeOCFactory"));
    ASSERT_NE(makeFactory, nullptr);
    {
        std::unique_ptr<IOCFactory> factory(makeFactory());
        EXPECT_STREQ(factory->GetVersion(), LUMO_VERSION);
        IHttp* http = factory->CreateHttp();
        ASSERT_TRUE(http->SetTrustedCertificates(server.CaFile().c_str()));
        std::unique_ptr<ILUMO> connection(
            factory->CreateLUMO(http, ConnectParams(server.Url().c_str(), true, false)));
        ASSERT_TRUE(connection);

        ASSERT_TRUE(connection->Connect(12));
        ASSERT_EQ(WaitWhile(*connection, ILUMO::eConnecting), ILUMO::eConnected);
        ASSERT_TRUE(connection->CheckPermissions(1234, "salt"));
        ASSERT_EQ(WaitWhile(*connection, ILUMO::eCheckingPerm), ILUMO::eAllowed);
        ASSERT_TRUE(connection->PostMessage(2, FBWString(u"score=100")));
        EXPECT_EQ(WaitWhile(*connection, ILUMO::ePosting), ILUMO::eAllowed);
        connection->Shutdown();
    }
    EXPECT_NE(LumoTest::ReadFile(state.LogFile()).find("Set state ePosting"), std::string::npos);
    EXPECT_EQ(dlclose(library), 0);
}

INSTANTIATE_TEST_SUITE_P(ReleaseAndDebug, HostLoadTest, ::testing::Values(LUMO_LIBRARY, LUMO_DEBUG_LIBRARY));

}  // namespace
