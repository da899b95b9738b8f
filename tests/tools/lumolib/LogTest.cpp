#include "lumo/support/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/lumolib/support/LumoTestSupport.h"

namespace {

using namespace std::chrono;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LumoLogTest, BothSwitchesOffTouchNothing) {
    LumoTest::ScratchStateFolder state;
    lumo::Log(__FILE__, __LINE__, false, false, "nothing %d", 1);
    EXPECT_FALSE(std::filesystem::exists(state.LumoFolder()));
}

TEST(LumoLogTest, TimeStampHasNoLeadingZeros) {
    // 2010-09-01 06:05:03.007 UTC
    const system_clock::time_point time{seconds(1283321103) + milliseconds(7)};
    EXPECT_EQ(lumo::FormatTimeStamp(time), "2010.9.1 6:5:3.7 ");
}

TEST(LumoLogTest, LinesGoToAPrivateFileInTheUsersStateFolder) {
    LumoTest::ScratchStateFolder state;
    lumo::Log(__FILE__, __LINE__, true, false, "first %s", "line");
    lumo::Log(__FILE__, __LINE__, true, false, "second line");
    const auto lines = Lines(LumoTest::ReadFile(state.LogFile()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" first line"));
    EXPECT_TRUE(lines[1].ends_with(" second line"));
    EXPECT_EQ(LumoTest::FileMode(state.LogFile()), 0600u);
    EXPECT_EQ(LumoTest::FileMode(state.LumoFolder()), 0700u);
}

TEST(LumoLogTest, LogFileMadeBeforeBecomesPrivate) {
    LumoTest::ScratchStateFolder state;
    std::filesystem::create_directories(state.LumoFolder());
    { std::ofstream(state.LogFile()) << "older line\n"; }
    std::filesystem::permissions(state.LogFile(), std::filesystem::perms(0644));
    lumo::Log(__FILE__, __LINE__, true, false, "newer line");
    EXPECT_EQ(LumoTest::FileMode(state.LogFile()), 0600u);
    EXPECT_EQ(Lines(LumoTest::ReadFile(state.LogFile())).size(), 2u);
}

// A message cannot forge a line of its own, whatever text it carries.
TEST(LumoLogTest, ControlCharactersInAMessageStayInItsLine) {
    LumoTest::ScratchStateFolder state;
    lumo::Log(__FILE__, __LINE__, true, false, "Response %s", "a\nb\r\n2010.9.1 6:5:3.7 forged\x1b[2J\x7f");
    const auto lines = Lines(LumoTest::ReadFile(state.LogFile()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" Response a?b??2010.9.1 6:5:3.7 forged?[2J?")) << lines[0];
}

TEST(LumoLogTest, RelativeStateHomeFallsBackToTheHomeFolder) {
    LumoTest::ScratchStateFolder scratch;
    const std::filesystem::path home = scratch.LumoFolder().parent_path() / "home";
    TarnEngine::Testing::ScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", "relative/state");
    environment.Set("HOME", home.string());
    lumo::Log(__FILE__, __LINE__, true, false, "to the default folder");
    EXPECT_TRUE(std::filesystem::exists(home / ".local/state/lumo/lumolog.txt"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(LumoLogTest, LongMessageIsCutToOneLine) {
    LumoTest::ScratchStateFolder state;
    const std::string message(20000, 'x');
    lumo::Log(__FILE__, __LINE__, true, false, "%s", message.c_str());
    const auto lines = Lines(LumoTest::ReadFile(state.LogFile()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), lumo::kLogLineLimit);
}

TEST(LumoLogTest, FullLogFileMovesAsideAndANewOneBegins) {
    LumoTest::ScratchStateFolder state;
    const std::string message(4000, 'y');
    const int lines = int(lumo::kLogFileLimit / 4000) + 10;
    for (int i = 0; i < lines; ++i) lumo::Log(__FILE__, __LINE__, true, false, "%s", message.c_str());
    EXPECT_LT(std::filesystem::file_size(state.LogFile()), uintmax_t(lumo::kLogFileLimit));
    const std::filesystem::path older = state.LogFile().string() + ".1";
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LT(std::filesystem::file_size(older), uintmax_t(lumo::kLogFileLimit + lumo::kLogLineLimit + 1));
}

TEST(LumoLogTest, LinesOfTwoThreadsEachAppearWhole) {
    LumoTest::ScratchStateFolder state;
    const std::string a(3000, 'a');
    const std::string b(3000, 'b');
    auto writer = [](const std::string& text) {
        for (int i = 0; i < 100; ++i) lumo::Log(__FILE__, __LINE__, true, false, "%s", text.c_str());
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();
    const auto lines = Lines(LumoTest::ReadFile(state.LogFile()));
    ASSERT_EQ(lines.size(), 200u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.ends_with(" " + a) || line.ends_with(" " + b));
    }
}

}  // namespace
