// The options dialog on the demo data: what a new profile shows, the volumes
// while a slider is dragged, the samples on release, the check boxes and the
// display mode, pausing, and closing.

#include "game/screens/rooms/OptionsScreen.h"

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/app/EngineManager.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"
#include "MenuRooms.h"

namespace RoomsTesting {
namespace {

// Drives the options dialog with a simulated pointer and checks what each control does to the
// engine, the player's profile and the usage report. The fixture brings up the menu with a player,
// binds the report to a recorder library, opens the dialog and clears what opening it reported.
// PressAt, DragTo and Release make one slider drag and have to come in that order, because the
// button stays held between them. Reports reads the log since the last ClearReports, so a test
// clears just before the step it measures.
const std::string kRecorder = std::string(USAGE_RECORDER_DIR) + "/accept";
// The demo's sliders carry the cursor 200 units from the first frame to the last.
constexpr float kTrackTravel = 200.0f;
constexpr char16_t kVoiceSample[] = u"j_strange am i alone";
constexpr char16_t kSoundSample[] = u"button_click";

class OptionsScreenTest : public MenuRoomsTest {
protected:
    // The base constructor has already brought the menu up, so the click can reach its button. The
    // 20 frames, 660 ms, let the dialog play "show"; the OK button is not found before that.
    // Clearing comes last, so tests start with an empty log.
    explicit OptionsScreenTest(bool fullscreenAllowed = false)
        : MenuRoomsTest(u"Ann", fullscreenAllowed),
          m_recorder(Platform::SharedLibrary::OpenInFolder(kRecorder, "ZEPHClient.so")) {
        demo.engine.GetUsageReport().Bind(kRecorder, 0);
        Click(MenuButton(u"OptionsButton"));
        Frames(20);
        ClearReports();
    }

    static OptionsScreen* Options() { return Open<OptionsScreen>(u"OptionsScreen"); }
    static UserInterface& Ui() { return *UserInterface::GetInstance(); }
    static ISoundManager& Sounds() { return *ISoundManager::GetInstance(); }
    static bool IsPlaying(const char16_t* name) { return Sounds().FindSound(name).Get() != nullptr; }
    // Gives one entry for each sound found in the class, so the same sample started twice would
    // show as two names.
    std::vector<std::string> Playing(const char16_t* soundClass) {
        std::vector<WeakRef<ISound>> sounds;
        Sounds().FindSounds(soundClass, sounds);
        std::vector<std::string> names;
        for (const WeakRef<ISound>& sound : sounds) names.push_back(ToUtf8(sound->GetName()));
        return names;
    }
    void ClearReports() { reinterpret_cast<void (*)()>(m_recorder->Find("UsageRecorder_Clear"))(); }
    // The option and volume reports since the last clear, without their times.
    std::string Reports() {
        std::istringstream log(reinterpret_cast<const char* (*)()>(m_recorder->Find("UsageRecorder_Log"))());
        std::string reports;
        for (std::string line; std::getline(log, line);) {
            // Keeps the lines that start with 10( and cuts the time after the bracket, which no
            // test could predict: 10(3.5,musicvolume,25,-1) becomes 10(musicvolume,25,-1).
            if (line.starts_with("10(")) reports += std::regex_replace(line, std::regex(R"(\(([0-9.]+),)"), "(") + "\n";
        }
        return reports;
    }

    // The layout point of the value on the named slider's track.
    static TPoint<float> PointOf(const char16_t* slider, float value) {
        // The value is a share of the track: 0.25 lies 0.25 * 200 = 50 units to the right of the
        // slider's position.
        Instance_Movie* movie = Options()->FindChildMovie(slider);
        const auto place = movie->GetGlobalPosition();
        return {place.x + value * kTrackTravel, place.y + 5.0f};
    }
    // A left press on the slider's track at the value, with the button then held.
    void PressAt(const char16_t* slider, float value) {
        // The hover is updated by hand because no frame runs between the move and the press, and
        // the press has to find the slider under the pointer.
        Ui().SetMousePosition(PointOf(slider, value));
        Ui().UpdateHover(false);
        Ui().OnMouseDown(eMouseLeft, 0);
    }
    void DragTo(const char16_t* slider, float value) {
        Ui().SetMousePosition(PointOf(slider, value));
        Frames(1);
    }
    void Release() {
        Ui().OnMouseUp(eMouseLeft, 0);
        Frames(1);
    }

private:
    // Kept for the fixture's whole life, because ClearReports and Reports look their functions up
    // in it on each call.
    std::unique_ptr<Platform::SharedLibrary> m_recorder;
};

// The demo's layout fills the test display: full screen, and locked.
class LockedOptionsScreenTest : public OptionsScreenTest {
protected:
    // Passes true for fullscreenAllowed; OptionsScreenTest itself defaults to false and so gets an
    // engine whose switching is not locked.
    LockedOptionsScreenTest() : OptionsScreenTest(true) {}
};

TEST_F(LockedOptionsScreenTest, ANewProfileOpensWithItsDefaultsAndOkClosesTheDialogAfterHide) {
    ASSERT_TRUE(demo.engine.IsFullscreenLocked());
    OptionsScreen* options = Options();
    ASSERT_NE(options, nullptr);
    EXPECT_FLOAT_EQ(options->GetMusicSlider().GetValue(), 0.6f);
    EXPECT_FLOAT_EQ(options->GetSoundSlider().GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(options->GetVoiceSlider().GetValue(), 0.5f);
    ASSERT_NE(options->GetFullScreenBox(), nullptr);
    EXPECT_TRUE(options->GetFullScreenBox()->IsChecked());
    EXPECT_FALSE(options->GetCustomCursorBox()->IsChecked());
    EXPECT_TRUE(options->GetTutorialBox()->IsChecked());
    EXPECT_EQ(options->GetUntimedBox(), nullptr);
    EXPECT_EQ(Menu()->GetPause(), kPauseCovered);
    // Locked switching: the box stays off through a pause and back.
    EXPECT_FALSE(options->GetFullScreenBox()->IsEnabled());
    // A resume switches the dialog's controls on again, so it has to leave out this box, while the
    // cursor box does come back.
    options->SetPause(kPauseCovered);
    options->SetPause(kPauseNone);
    EXPECT_FALSE(options->GetFullScreenBox()->IsEnabled());
    EXPECT_TRUE(options->GetCustomCursorBox()->IsEnabled());

    ASSERT_NE(options->GetOkButton(), nullptr) << "found once \"show\" has played";
    Click(options->GetOkButton());
    // 99 ms are too short for "hide" to finish; the 660 ms after that are enough, and with the
    // dialog gone the menu runs again.
    Frames(3);
    EXPECT_NE(Options(), nullptr) << "\"hide\" still plays";
    Frames(20);
    EXPECT_EQ(Options(), nullptr);
    EXPECT_EQ(Menu()->GetPause(), kPauseNone);
    EXPECT_TRUE(MenuButton(u"OptionsButton")->IsEnabled());
}

TEST_F(OptionsScreenTest, EachSliderSetsItsGroupProfileAndReportWhileDragged) {
    ASSERT_NE(Options(), nullptr);
    // Set up again, each slider keeps its track and reports once.
    Options()->SetupControls();
    ClearReports();
    // 0.6 is the new profile's music volume, so the press lands on the cursor where it stands. The
    // drag to 0.25 is then reported in percent, as 25.
    PressAt(u"MusicSlider", 0.6f);
    DragTo(u"MusicSlider", 0.25f);
    ASSERT_TRUE(Options()->GetMusicSlider().IsDragging());
    EXPECT_FLOAT_EQ(Sounds().GetGroupVolume(u"Music"), 0.25f);
    EXPECT_FLOAT_EQ(Data().GetCurrentProfile().musicVolume, 0.25f);
    EXPECT_EQ(Reports(), "10(musicvolume,25,-1)\n");
    Release();
    EXPECT_FALSE(Options()->GetMusicSlider().IsDragging());
    EXPECT_FALSE(IsPlaying(kSoundSample)) << "the music slider's release plays nothing";
    EXPECT_FALSE(IsPlaying(kVoiceSample));

    const struct {
        const char16_t* slider;
        const char16_t* group;
        float SPlayerProfile::*field;
        const char* report;
    } cases[] = {
        {u"SoundSlider", u"Effects", &SPlayerProfile::effectsVolume, "10(effectsvolume,50,-1)\n"},
        {u"VoiceSlider", u"VoiceOvers", &SPlayerProfile::voiceVolume, "10(voicevolume,50,-1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.slider));
        PressAt(c.slider, 0.5f);
        Frames(1);
        ClearReports();
        // The pointer stays at 0.5, yet the frame still brings a report, so a held slider does not
        // need a change of value to report. The clear above removes what the press and its frame
        // reported.
        DragTo(c.slider, 0.5f);
        EXPECT_FLOAT_EQ(Sounds().GetGroupVolume(c.group), 0.5f);
        EXPECT_FLOAT_EQ(Data().GetCurrentProfile().*c.field, 0.5f);
        EXPECT_EQ(Reports(), c.report);
        Release();
    }
}

// The releases come without a frame between them: the sample is still playing.
TEST_F(OptionsScreenTest, TheReleasesPlayTheirSamplesTheVoiceOnlyOnceUntilTheDialogGoes) {
    OptionsScreen* options = Options();
    ASSERT_NE(options, nullptr);
    // The handler is called directly with the slider it concerns; the second argument is true for
    // a press and false for a release.
    options->OnSliderPressChanged(&options->GetMusicSlider(), false);
    EXPECT_FALSE(IsPlaying(kSoundSample));
    EXPECT_FALSE(IsPlaying(kVoiceSample));
    options->OnSliderPressChanged(&options->GetVoiceSlider(), true);
    EXPECT_FALSE(IsPlaying(kVoiceSample)) << "only a release plays";
    for (int release = 0; release < 2; ++release) options->OnSliderPressChanged(&options->GetVoiceSlider(), false);
    EXPECT_EQ(Playing(u"VoiceOvers"), (std::vector<std::string>{"j_strange am i alone"}));
    options->OnSliderPressChanged(&options->GetSoundSlider(), false);
    EXPECT_TRUE(IsPlaying(kSoundSample));

    // A dialog that goes stops the voice sample.
    Sounds().FindSound(kVoiceSample)->Stop();
    // The sample was stopped first, so what plays now was started by this second dialog. The test
    // makes it outside the screen manager, so dropping the reference destroys it, and that has to
    // stop the sample.
    Ref<OptionsScreen> lone(new OptionsScreen);
    lone->OnSliderPressChanged(&lone->GetVoiceSlider(), false);
    ASSERT_TRUE(IsPlaying(kVoiceSample));
    lone = nullptr;
    EXPECT_FALSE(IsPlaying(kVoiceSample));
}

TEST_F(OptionsScreenTest, TheCheckBoxesTakeEffectAtOnceAndTheFullScreenBoxFollowsTheEngine) {
    OptionsScreen* options = Options();
    ASSERT_NE(options, nullptr);
    ASSERT_FALSE(demo.engine.IsFullscreenLocked());
    Click(options->GetCustomCursorBox());
    EXPECT_TRUE(Data().GetCurrentProfile().customCursor);
    EXPECT_TRUE(Ui().IsCustomCursorEnabled());
    Click(options->GetTutorialBox());
    EXPECT_FALSE(Data().GetCurrentProfile().tutorials);
    EXPECT_EQ(Reports(), "10(customcursor,on,-1)\n10(popuptutorials,off,-1)\n");
    Click(options->GetCustomCursorBox());
    EXPECT_FALSE(Ui().IsCustomCursorEnabled());

    CCheckBoxControl* box = options->GetFullScreenBox();
    ASSERT_TRUE(box->IsEnabled());
    // The test takes the mode as it finds it and expects the opposite after the click, whichever
    // it was.
    const bool before = demo.engine.IsFullscreen();
    EXPECT_EQ(box->IsChecked(), before);
    ClearReports();
    Click(box);
    EXPECT_EQ(demo.engine.IsFullscreen(), !before);
    EXPECT_EQ(Data().GetCurrentProfile().fullscreen, !before);
    EXPECT_EQ(Reports(), before ? "10(fullscreen,off,-1)\n" : "10(fullscreen,on,-1)\n");
    // A switch made elsewhere (Alt+Enter) shows in the box on the next frame.
    demo.engine.SetFullscreen(before, true);
    Frames(1);
    EXPECT_EQ(box->IsChecked(), before);
    EXPECT_EQ(Data().GetCurrentProfile().fullscreen, before);

    // Paused, nothing takes input.
    options->SetPause(kPauseCovered);
    const std::vector<CButtonControl*> controls{box, options->GetCustomCursorBox(), options->GetTutorialBox(),
                                                options->GetOkButton()};
    for (CButtonControl* control : controls) {
        EXPECT_FALSE(control->IsEnabled());
    }
    PressAt(u"MusicSlider", 0.5f);
    EXPECT_FALSE(options->GetMusicSlider().IsDragging());
    // Lets go of the button although no drag began, so the press after the resume is a fresh one.
    Release();
    options->SetPause(kPauseNone);
    EXPECT_TRUE(box->IsEnabled());
    EXPECT_TRUE(options->GetOkButton()->IsEnabled());
    PressAt(u"MusicSlider", 0.5f);
    EXPECT_TRUE(options->GetMusicSlider().IsDragging());
    Release();
}

}  // namespace
}  // namespace RoomsTesting
