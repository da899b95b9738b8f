/*
 * Sends usage reports through a bound library and reads back which ordinals were called with which
 * arguments. A RecorderView opens the library file first and clears its log, then Bind loads the
 * same file, so both work on one loaded copy and its one log. That order matters: a view opened
 * after Bind would wipe the record of the binding call. The remaining tests cover how libraries
 * are located and how a file version becomes the build number that goes into the parameter block.
 */
#include "engine/core/guard/UsageReport.h"

#include "engine/core/guard/FileVersion.h"
#include "engine/core/guard/RecorderView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace TarnEngine;

namespace {

// Holds the subfolders "accept", "refuse" and "both"; the folder itself has no library and serves
// as the missing case.
const std::string kReportRecorders = USAGE_RECORDER_DIR;

}  // namespace

TEST(UsageReportTest, ParameterBlockHoldsTheFixedWordAndTheBuildNumber) {
    RecorderView recorder(kReportRecorders + "/accept", "ZEPHClient.so");
    ASSERT_TRUE(recorder.IsOpen());
    UsageReport report;
    ASSERT_TRUE(report.Bind(kReportRecorders + "/accept", 1226));

    UsageReportParams expected {};
    expected[8] = 0x0C;
    expected[10] = 0x01;
    // The build number is stored low byte first: 1226 is 0x04CA, so byte 32 holds 0xCA and byte 33
    // holds 0x04. Bytes not set here must stay zero, since whole blocks are compared.
    expected[32] = 1226 & 0xFF;
    expected[33] = 1226 >> 8;
    EXPECT_EQ(recorder.Block(), expected);
    EXPECT_EQ(MakeUsageReportParams(1226), expected);
    // Binding alone makes exactly one call, to ordinal 1; the logs expected in the other tests
    // start with it.
    EXPECT_EQ(recorder.Log(), "1()\n");
}

TEST(UsageReportTest, EachReportReachesItsOrdinalWithItsArguments) {
    struct Case {
        const char* what;
        std::function<void(UsageReport&)> send;
        const char* received;
    };
    // Counted reports make two calls: ordinal 22 first receives the number as text, such as
    // "num=103", and the report itself follows with "p0" in its arguments. A report whose ordinal
    // the library does not export is dropped, so the item case adds nothing to the log.
    const Case cases[] = {
        {"session end", [](UsageReport& r) { r.Shutdown(u"ui"); }, "4(ui)\n"},
        {"mode start", [](UsageReport& r) { r.ModeStart(1.5, u"quest"); }, "5(1.5,quest)\n"},
        {"mode end", [](UsageReport& r) { r.ModeEnd(2, u"frenzy", 0, u"completed"); }, "6(2,frenzy,0,completed)\n"},
        {"stage start", [](UsageReport& r) { r.StageStart(3, u"0103", u"Cove3"); }, "7(3,0103,Cove3)\n"},
        {"stage end", [](UsageReport& r) { r.StageEnd(4, u"0103", u"Cove3", 0, u"win"); }, "8(4,0103,Cove3,0,win)\n"},
        {"item: not exported, so nothing", [](UsageReport& r) { r.Item(5, u"withtrophy"); }, ""},
        {"value", [](UsageReport& r) { r.Value(6, u"fullscreen", u"on"); }, "10(6,fullscreen,on,-1)\n"},
        {"counted action", [](UsageReport& r) { r.CountedAction(7, u"finditem", u"key", 103); },
         "22(num=103,1)\n13(7,p0,finditem,key,-1)\n"},
        {"counted skip", [](UsageReport& r) { r.CountedSkip(8, u"skipcutscene", u"intro", 1); },
         "22(num=1,1)\n14(8,p0,skipcutscene,intro,-1)\n"},
        {"counted tip", [](UsageReport& r) { r.CountedTip(9, u"Lantern", u"activated", 204); },
         "22(num=204,1)\n16(9,p0,Lantern,activated,-1)\n"},
        {"counted resource", [](UsageReport& r) { r.CountedResource(10, u"coinresourcefound", 2.5, 305); },
         "22(num=305,1)\n17(10,p0,coinresourcefound,2.5,-1)\n"},
        {"options, windowed", [](UsageReport& r) { r.Options(11, false, false); },
         "19(Options,11,FullScreen=0,SoftwareMode=0,ForcedSoftware=0,16Bit=0,4,-1)\n"},
        {"options, full screen at 16 bits", [](UsageReport& r) { r.Options(12, true, true); },
         "19(Options,12,FullScreen=1,SoftwareMode=0,ForcedSoftware=0,16Bit=1,4,-1)\n"},
        {"frame presented", [](UsageReport& r) { r.FramePresented(); }, "27()\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view clears the log left by the previous case, and the new binding writes "1()"
        // again, hence the common start of the expected text.
        RecorderView recorder(kReportRecorders + "/accept", "ZEPHClient.so");
        UsageReport report;
        ASSERT_TRUE(report.Bind(kReportRecorders + "/accept", 0));
        c.send(report);
        EXPECT_EQ(recorder.Log(), std::string("1()\n") + c.received);
    }
}

// Bind returns false when the library refuses, but the library stays bound and later calls still
// reach it in order. A false result therefore does not mean that reports go nowhere.
TEST(UsageReportTest, RefusingLibraryStillReceivesEveryReport) {
    RecorderView recorder(kReportRecorders + "/refuse", "ZEPHClientD.so");
    UsageReport report;
    EXPECT_FALSE(report.Bind(kReportRecorders + "/refuse", 0));
    report.ModeStart(1, u"quest");
    report.Shutdown(u"ui");
    EXPECT_EQ(recorder.Log(), "1()\n5(1,quest)\n4(ui)\n");
}

TEST(UsageReportTest, DebugBuildOfTheLibraryIsPreferred) {
    RecorderView debug(kReportRecorders + "/both", "ZEPHClientD.so");
    // Both files are watched before Bind, and the empty release log shows that this one was not
    // even initialised as a fallback.
    RecorderView release(kReportRecorders + "/both", "ZEPHClient.so");
    UsageReport report;
    EXPECT_TRUE(report.Bind(kReportRecorders + "/both", 0));
    EXPECT_EQ(debug.Log(), "1()\n");
    EXPECT_EQ(release.Log(), "");
}

// There is nothing to read back here; the test passes when the calls return without a library
// behind them.
TEST(UsageReportTest, WithoutLibraryEveryReportDoesNothing) {
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"unbound", ""},
        {"folder without the library", kReportRecorders},
        {"relative folder holding it", "usage_recorder/accept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsageReport report;
        // The unbound case skips Bind, so its reports run on a freshly constructed object.
        if (!c.folder.empty()) {
            EXPECT_FALSE(report.Bind(c.folder, 1226));
        }
        report.Shutdown(u"ui");
        report.ModeStart(1, u"quest");
        report.CountedResource(2, u"coinresourcefound", 1, 3);
        report.Options(3, true, false);
        report.FramePresented();
    }
}

TEST(SharedLibraryTest, LoadsOnlyByFullPathInsideTheFolder) {
    struct Case {
        const char* what;
        std::string folder;
        std::string fileName;
        bool loads;
    };
    // The folder must be absolute and the file name must be a bare name. The "../accept" case
    // points at a library that does exist, so its refusal comes from the name and not from a
    // missing file.
    const Case cases[] = {
        {"absolute folder", kReportRecorders + "/accept", "ZEPHClient.so", true},
        {"relative folder", "usage_recorder/accept", "ZEPHClient.so", false},
        {"no folder: would search the library path", "", "ZEPHClient.so", false},
        {"name reaching into another folder", kReportRecorders + "/both", "../accept/ZEPHClient.so", false},
        {"missing file", kReportRecorders, "ZEPHClient.so", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Platform::SharedLibrary::OpenInFolder(c.folder, c.fileName) != nullptr, c.loads);
    }
}

TEST(FileVersionTest, BuildNumberIsThirdTimesTenThousandPlusFourthInSixteenBits) {
    struct Case {
        FileVersion version;
        uint16_t build;
    };
    // Only the last two parts count, and the sum wraps at 65536. For 7 and 3 it is 70003, which
    // leaves 4467; 6 and 5535 give 65535, the highest value, and one more wraps to 0.
    const Case cases[] = {
        {{1, 0, 0, 1226}, 1226},
        {{1, 0, 7, 3}, 4467},
        {{1, 0, 6, 5535}, 65535},
        {{1, 0, 6, 5536}, 0},
        {{9, 9, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildNumber(c.version), c.build)
            << c.version.major << '.' << c.version.minor << '.' << c.version.build << '.' << c.version.revision;
    }
    // The test program carries version data of its own, which has to yield this number.
    EXPECT_EQ(BuildNumber(GetProgramFileVersion()), 1226);
}
