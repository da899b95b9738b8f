// The built program under an X server of the test's own, on a copy of the
// demo's data with one more start-up script: from the first frame on it
// closes the last screen it opened and opens the next one every tenth of a
// second (the quest map, the camp, the level, Frenzy, the Blueprint puzzle,
// the Frenzy shop, the journal and the options), starting a dark fade at the
// head of each round, so that screens are closed and freed while the fade
// they wait for and the dialogs they opened are still running. The program
// survives, goes on drawing and quits with 0.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/DemoGame.h"
#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

constexpr Box kChurnOptionsDialog{232, 154, 560, 460};
constexpr uint32_t kChurnOptionsFill = 0x323C6E;

// Plain Lua (start-up scripts are not preprocessed); MARKER is set in front.
constexpr char kChurnScript[] = R"lua(
local names = {"MapScreen", "CampScreen", "GameScreen", "FrenzyPuzzleScreen", "BlueprintPuzzleScreen",
               "FrenzyShopScreen", "BookScreen", "OptionsScreen"}
local rounds = 6
local settle = 3
local elapsed, step, previous = 0, 0, nil
local driver = root:CreateInstance("", "screen_churn")
driver:SetOnUpdateEnabled(true)
function driver:OnUpdate(seconds)
    elapsed = elapsed + seconds
    if step >= rounds * #names then
        if elapsed >= settle and not ChurnDone then
            ChurnDone = true
            local marker = io.open(MARKER, "w")
            marker:write("done")
            marker:close()
        end
        return
    end
    if elapsed < 0.1 then
        return
    end
    elapsed = 0
    local index = step % #names + 1
    if index == 1 then
        StartBlueprintPuzzle(1)
    end
    if previous ~= nil then
        g_ScreenMgr:CloseScreen(previous, false)
    end
    previous = names[index]
    g_ScreenMgr:CreateScreen(previous, "", false, true)
    step = step + 1
end
)lua";

class ScreenChurnProgramTest : public ProgramUnderXTest {
protected:
    std::string MarkerPath() const { return runtime.Path() + "/churn-done"; }
    // The demo's data with the script among its start-up scripts.
    bool WriteScript() {
        std::ofstream script(data.Path() / "data" / "script" / "startup" / "screen_churn.luc");
        script << "MARKER = \"" << MarkerPath() << "\"\n" << kChurnScript;
        return script.good();
    }
    bool ChurnDone() const { return std::filesystem::exists(MarkerPath()); }

    const DemoDataFolder data{false};
};

TEST_F(ScreenChurnProgramTest, ScreensClosedAndOpenedOneAfterAnotherLeaveTheProgramRunningAndItQuitsCleanly) {
    PreparedProfile prepared;
    ASSERT_TRUE(prepared.DataRead());
    prepared.AddPlayer(u"Ann");
    ASSERT_TRUE(prepared.WriteInto(runtime.UserFolders()));
    ASSERT_TRUE(WriteScript());
    if (!StartProgram({"-windowed", "-nosplash", "-data", data.Path().string()})) GTEST_SKIP() << "no X server";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!ChurnDone() && ProgramRunning() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(ProgramRunning()) << "the program ended while screens came and went";
    ASSERT_TRUE(ChurnDone()) << "the script never finished";
    // Still drawing: the last screen the script opened, the options, stands over the others.
    const Image shot = WaitFor(PixelIs(kChurnOptionsDialog, kChurnOptionsFill));
    ASSERT_GT(shot.width, 0u) << "the options the script opened last do not show";
    if (const char* folder = std::getenv("QUARNEL_SCREENSHOTS")) WritePng(std::string(folder) + "/screen-churn.png", shot);
    EndProgram();
}

}  // namespace
