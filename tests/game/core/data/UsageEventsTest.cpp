/*
 * Sends usage events and compares, as text, what reaches a recording library bound in place of the
 * real one. UsageEvents keeps state between calls: a start is remembered, and the matching end is
 * reported from that memory and clears it, so the order of calls matters in these tests. The names
 * of stages and equipment come from text files that the fixture writes before the first event.
 */
#include "game/core/data/UsageEvents.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/core/GameDataTestSupport.h"
#include "engine/core/app/EngineManager.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/platform/SharedLibrary.h"

namespace {

using namespace TarnEngine;

const std::string kRecorder = std::string(USAGE_RECORDER_DIR) + "/accept";

// The recording stand-in of the usage-reporting library, bound by the engine
// and read back here.
class UsageEventsTest : public GameDataTest {
protected:
    // Opening the same library twice in one process gives the same loaded copy, so this handle
    // reads the log that the engine's calls fill.
    UsageEventsTest() : m_library(Platform::SharedLibrary::OpenInFolder(kRecorder, "ZEPHClient.so")) {
        files.AddSource(new FSLooseFiles(folder.EnginePath(), u"System"));
        // Events carry display texts, not identifiers: Stage2_5 is reported as Reef with its level
        // 5, and equipment 1 as Lamp.
        folder.Write("texts/Stages.xml", R"(<T><t ID="Stage1" Text="Cove"/><t ID="Stage2" Text="Reef"/></T>)");
        folder.Write("texts/Equipments.xml", R"(<T><t ID="Lantern" Text="Lamp"/></T>)");
        AddEquipment();
        engine.GetUsageReport().Bind(kRecorder, 0);
        // Drops anything that binding may have logged, so a test begins with an empty log.
        Clear();
    }

    // Find gives an address without a type, so nothing checks these casts: they must match the
    // recorder's functions exactly. Log copies the text, so an earlier result survives the next
    // Clear.
    void Clear() { reinterpret_cast<void (*)()>(m_library->Find("UsageRecorder_Clear"))(); }
    std::string Log() { return reinterpret_cast<const char* (*)()>(m_library->Find("UsageRecorder_Log"))(); }

    // Members are destroyed in reverse order, so declaring the library first keeps it loaded until
    // the engine and the events are gone.
    std::unique_ptr<Platform::SharedLibrary> m_library;
    Testing::ScratchFolder folder;
    XmlDocumentCache documents;
    EngineManager engine{true};
    UsageEvents usage;
};

TEST_F(UsageEventsTest, EachEventReachesTheLibraryInItsVocabulary) {
    // A stage code is two digits of chapter and two of level, so Stage2_5 gives 0205. Frenzy_3 is
    // reported as 1 and Frenzy1, without its room number. An id outside its list still sends the
    // event, with an empty name.
    const struct {
        const char* what;
        std::function<void(UsageEvents&)> send;
        const char* received;
    } cases[] = {
        {"quest start", [](UsageEvents& u) { u.ModeStarted(1); }, "5(0,quest)\n"},
        {"frenzy start", [](UsageEvents& u) { u.ModeStarted(kFrenzyMode); }, "5(0,frenzy)\n"},
        {"level start", [](UsageEvents& u) { u.LevelStarted(u"Stage2_5"); }, "7(0,0205,Reef5)\n"},
        {"frenzy level start", [](UsageEvents& u) { u.LevelStarted(u"Frenzy_3"); }, "7(0,1,Frenzy1)\n"},
        {"option", [](UsageEvents& u) { u.OptionChanged(1, true); }, "10(0,popuptutorials,on,-1)\n"},
        {"volume", [](UsageEvents& u) { u.VolumeChanged(2, 40); }, "10(0,effectsvolume,40,-1)\n"},
        {"power-up purchase", [](UsageEvents& u) { u.ShopEvent(7, 2); }, "10(0,frenzypoweruppurchase,crossfire,-1)\n"},
        {"power-up outside the list", [](UsageEvents& u) { u.ShopEvent(8, 2); }, "10(0,frenzypoweruppurchase,,-1)\n"},
        {"equip", [](UsageEvents& u) { u.ShopEvent(1, 0); }, "10(0,equipbutton,Lamp,-1)\n"},
        {"unequip", [](UsageEvents& u) { u.ShopEvent(1, 3); }, "10(0,unequipbutton,Lamp,-1)\n"},
        {"menu", [](UsageEvents& u) { u.MenuClicked(1); }, "10(0,mmoptions,,-1)\n"},
        {"menu outside the list", [](UsageEvents& u) { u.MenuClicked(9); }, "10(0,,,-1)\n"},
        {"gameplay", [](UsageEvents& u) {
             // Sends two calls: first the stage as a number, chapter * 100 + level, so 103 for
             // Stage1_3, and then the event itself.
             u.currentStage = u"Stage1_3";
             u.GameplayEvent(1, u"torch");
         }, "22(num=103,1)\n13(0,p0,lighttorch,torch,-1)\n"},
        {"cutscene", [](UsageEvents& u) {
             u.currentStage = u"Stage1_3";
             u.CutsceneEvent(0, u"intro");
         }, "22(num=103,1)\n14(0,p0,skipcutscene,intro,-1)\n"},
        {"tip", [](UsageEvents& u) {
             u.currentStage = u"Stage2_1";
             u.EquipmentTip(1);
         }, "22(num=201,1)\n16(0,p0,Lamp,Equipment selected is activated on playing field.,-1)\n"},
        {"resource", [](UsageEvents& u) {
             u.currentStage = u"Stage2_1";
             u.ResourceFound(1, 3);
         }, "22(num=201,1)\n17(0,p0,coinresourcefound,3,-1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // The cases share one object, so a stage left by an earlier one, such as Stage2_5 after
        // its start, must not reach the next.
        usage.currentStage.clear();
        c.send(usage);
        EXPECT_EQ(Log(), c.received);
    }
}

TEST_F(UsageEventsTest, LevelEndIsReportedOnceForTheRememberedStage) {
    usage.LevelStarted(u"Stage1_2");
    Clear();
    // The first end reports the stage and forgets it, so the second has nothing left to send.
    usage.LevelEnded(EndReason::Win);
    usage.LevelEnded(EndReason::Win);
    EXPECT_EQ(Log(), "8(0,0102,Cove2,0,win)\n");
    EXPECT_TRUE(usage.currentStage.empty());
}

TEST_F(UsageEventsTest, EndReasonsAreNamed) {
    const struct {
        EndReason reason;
        const char* level;
        const char* mode;
    } cases[] = {{EndReason::Win, "win", "completed"},
                 {EndReason::TimeExpired, "time expired", "completed"},
                 {EndReason::UserRequest, "user_request", "user_request"}};
    for (const auto& c : cases) {
        // Both starts are repeated in each round because the ends use them up. A level names its
        // reason exactly, but a mode calls both a win and expired time completed and keeps just
        // the user's request apart.
        usage.ModeStarted(1);
        usage.LevelStarted(u"Stage1_1");
        Clear();
        usage.LevelEnded(c.reason);
        usage.ModeEnded(c.reason);
        EXPECT_EQ(Log(), std::string("8(0,0101,Cove1,0,") + c.level + ")\n6(0,quest,0," + c.mode + ")\n");
    }
}

TEST_F(UsageEventsTest, EndingWhatNeverStartedReportsNothing) {
    usage.ModeEnded(EndReason::UserRequest);
    usage.LevelEnded(EndReason::UserRequest);
    EXPECT_EQ(Log(), "");
}

TEST_F(UsageEventsTest, StageMenuWithoutAStageNamesTheStageBeforeThePlayersPosition) {
    AddStage(u"Stage2_1", 2);
    AddStage(u"Stage2_2", 2, 1);
    SPlayerProfile& player = NewCurrentPlayer(u"Ann");
    const struct {
        int32_t chapter, level;
        const char* code;
    } cases[] = {{3, 1, "0202"}, {1, 1, "0101"}, {2, 4, "0203"}};
    // From chapter 3, level 1 the stage before is the last of chapter 2, which has two, so 0202.
    // From 2, 4 it is 0203, although no such stage was added, and 1, 1 has nothing before it and
    // stays 0101.
    for (const auto& c : cases) {
        player.chapter = c.chapter;
        player.level = c.level;
        Clear();
        usage.MenuClicked(7);
        EXPECT_EQ(Log(), std::string("10(0,ssequipment,") + c.code + ",-1)\n");
    }
}

}  // namespace
