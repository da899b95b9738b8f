/*
 * Opens yes/no questions, message boxes and the exit question, and checks what they answer and
 * what they do to the screen below, a running fade and the engine's quit request. Open passes
 * Answered as the callback and runs the frame in which the dialog loads and finds its buttons. A
 * click or a timeline stop then makes the dialog answer, and the answers gather in results in
 * order of arrival.
 */
#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Paths.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ConfirmExitScreen.h"
#include "game/screens/base/MessageBoxScreen.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "support/ScratchUserFolders.h"

namespace ScreenTesting {
namespace {

class DialogsTest : public GameScreenTest {
protected:
    DialogsTest() {
        game.LoadProfiles();
        const std::string buttons = TrackXml("YesButton", "btn", 0, 2) + TrackXml("NoButton", "btn", 0, 2, 2);
        // The yesno dialog has both buttons under its anim child. In broken, YesButton is an area
        // movie that is given no button class and NoButton is absent, while SilentBox has no
        // children at all.
        EXPECT_TRUE(Import(MovieXml("btn", 2, 30, "") + MovieXml("anim", 2, 30, buttons) +
                           MovieXml("Below", 1, 30, "") + MovieXml("DarkFade", 3, 30, "") +
                           MovieXml("yesno", 2, 30, "<Label name=\"show\" frame=\"1\"/>" + TrackXml("anim", "anim", 0, 2)) +
                           MovieXml("ExitConfirmScreen", 2, 30, TrackXml("anim", "anim", 0, 2)) +
                           MovieXml("MessageBoxScreen", 2, 30,
                                    TrackXml("OkButton", "btn", 0, 2) + TrackXml("Other", "btn", 0, 2, 2)) +
                           MovieXml("SilentBox", 2, 30, "") + MovieXml("plainanim", 2, 30, TrackXml("YesButton", "area", 0, 2)) +
                           MovieXml("area", 2, 30, "") +
                           MovieXml("broken", 2, 30, TrackXml("anim", "plainanim", 0, 2))));
        SetClass("btn", "CButtonControl");
        SetClass("Below", "PausebleScreen");
        SetClass("yesno", "ConfirmDialogScreen");
        SetClass("ExitConfirmScreen", "ConfirmExitScreen");
        SetClass("MessageBoxScreen", "MessageBoxScreen");
        SetClass("SilentBox", "MessageBoxScreen");
        SetClass("broken", "ConfirmDialogScreen");
    }
    void Answered(DialogScreen* dialog, QX::DialogResult result) { results.push_back(result); }
    // The dialog opened over the screen and loaded.
    template <class T>
    T* Open(const char16_t* name, IPausable* opener) {
        T* dialog = DynamicCast<T>(OpenDialog(name, opener, KV::MakeDelegate(this, &DialogsTest::Answered)));
        Frame();
        return dialog;
    }
    PausebleScreen* OpenBelow() {
        auto* below = DynamicCast<PausebleScreen>(screens.CreateScreen(u"Below", u"", true, false).Get());
        Frame();
        return below;
    }

    // Declared first, so the folders are set up before the file store and the game data are built
    // and go away after them.
    TestSupport::ScratchUserFolders userFolders;
    FileSystemManager files;
    PreferenceFileStore store{u"ScreensTest"};
    CGameData game;
    EngineManager engine{true};
    std::vector<QX::DialogResult> results;
};

TEST_F(DialogsTest, YesAndNoAnswerTwoAndThreeAndSwitchBothButtonsOff) {
    struct Case {
        const char* name;
        bool yes;
        QX::DialogResult result;
    };
    for (const Case& c : {Case{"yes", true, QX::Yes}, Case{"no", false, QX::No}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        auto* dialog = Open<ConfirmDialogScreen>(u"yesno", nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetCurrentLabel(), u"show");
        EXPECT_EQ(dialog->GetPosition().x, 512.0f);
        ASSERT_NE(dialog->GetYesButton(), nullptr);
        ASSERT_NE(dialog->GetNoButton(), nullptr);
        ClickButton(c.yes ? dialog->GetYesButton() : dialog->GetNoButton());
        EXPECT_EQ(results, (std::vector<QX::DialogResult>{c.result}));
        EXPECT_FALSE(dialog->GetYesButton()->IsEnabled());
        EXPECT_FALSE(dialog->GetNoButton()->IsEnabled());
        // YesButton is already off by now in both rounds, so this click must not add a second
        // answer.
        ClickButton(dialog->GetYesButton());
        EXPECT_EQ(results.size(), 1u);
        // Gives the answered dialog time to go before the next round asks for one of the same
        // name.
        Frames(3);
    }
}

TEST_F(DialogsTest, APausedQuestionHasBothButtonsOff) {
    auto* dialog = Open<ConfirmDialogScreen>(u"yesno", nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->SetPause(kPauseCovered);
    EXPECT_FALSE(dialog->GetYesButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetNoButton()->IsEnabled());
    dialog->SetPause(kPauseNone);
    EXPECT_TRUE(dialog->GetYesButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetNoButton()->IsEnabled());
}

TEST_F(DialogsTest, AQuestionSkipsButtonsThatAreMissingOrOfAnotherClass) {
    auto* dialog = Open<ConfirmDialogScreen>(u"broken", nullptr);
    ASSERT_NE(dialog, nullptr);
    // The child exists, so the null from GetYesButton is due to its class and not to a missing
    // name.
    EXPECT_NE(dialog->FindChild(u"anim.YesButton").Get(), nullptr);
    EXPECT_EQ(dialog->GetYesButton(), nullptr);
    EXPECT_EQ(dialog->GetNoButton(), nullptr);
    dialog->SetPause(kPauseCovered);
    dialog->SetPause(kPauseNone);
    // Both getters return null in this dialog, so a null click compared by pointer alone would
    // pass for a yes; it has to give no answer.
    dialog->OnButtonClick(nullptr);
    EXPECT_TRUE(results.empty());
}

TEST_F(DialogsTest, TheMessageBoxAnswersItsOpenerOnce) {
    PausebleScreen* below = OpenBelow();
    auto* box = Open<MessageBoxScreen>(u"MessageBoxScreen", below);
    ASSERT_NE(box, nullptr);
    // Kept in a pointer, because GetOkButton returns null once the box has answered.
    CButtonControl* ok = box->GetOkButton();
    auto* other = DynamicCast<CButtonControl>(box->FindChild(u"Other").Get());
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(other, nullptr);
    ClickButton(ok);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(box->GetOkButton(), nullptr);
    ClickButton(other);
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
}

TEST_F(DialogsTest, ADialogThatHasAnsweredIsNeverHandedToANewOpener) {
    PausebleScreen* below = OpenBelow();
    auto* box = Open<MessageBoxScreen>(u"MessageBoxScreen", below);
    ASSERT_NE(box, nullptr);
    ClickButton(box->GetOkButton());
    ASSERT_TRUE(box->HasAnswered());
    // The pause is cleared by hand, so that kPauseCovered at the end can be put down to the second
    // dialog.
    below->SetPause(kPauseNone);
    // Asked again in the frame it answered (it is closing): a fresh dialog, or none and the opener left running.
    const WeakRef<DialogScreen> answered(box);
    // Open runs a frame in which the answered box may be destroyed. The weak reference then reads
    // null, where a raw pointer could match a new dialog at the same address.
    DialogScreen* again = Open<MessageBoxScreen>(u"MessageBoxScreen", below);
    EXPECT_TRUE(again == nullptr || again != answered.Get());
    EXPECT_TRUE(again == nullptr || !again->HasAnswered());
    EXPECT_EQ(below->GetPause(), again ? kPauseCovered : kPauseNone);
}

TEST_F(DialogsTest, AMessageBoxPausedBeforeItsLoadStartsWithItsButtonOff) {
    // OpenDialog is called directly, since Open would run the loading frame before the pause could
    // be set. The button is found after the pause and still has to come up disabled.
    auto* box = DynamicCast<MessageBoxScreen>(OpenDialog(u"MessageBoxScreen", nullptr, {}));
    ASSERT_NE(box, nullptr);
    box->SetPause(kPauseCovered);
    Frame();
    ASSERT_NE(box->GetOkButton(), nullptr);
    EXPECT_FALSE(box->GetOkButton()->IsEnabled());
    box->SetPause(kPauseNone);
    EXPECT_TRUE(box->GetOkButton()->IsEnabled());
}

TEST_F(DialogsTest, AMessageBoxWithoutAButtonClosesWhenItsAnimationStops) {
    auto* box = Open<MessageBoxScreen>(u"SilentBox", nullptr);
    ASSERT_NE(box, nullptr);
    // The stop is reported by hand; with no button to click, it is what makes the box answer Ok.
    box->OnTimelineStop(box->GetWeakRef());
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
}

TEST_F(DialogsTest, TheExitQuestionPausesTheScreenBelowAndNoGivesItsStateBack) {
    PausebleScreen* below = OpenBelow();
    // Starting from a state other than kPauseNone shows that No restores the earlier pause instead
    // of clearing it.
    below->SetPause(kPauseRules);
    auto* ask = Open<ConfirmExitScreen>(u"ExitConfirmScreen", nullptr);
    ASSERT_NE(ask, nullptr);
    // No opener was passed, so the question has found the screen below by itself.
    EXPECT_EQ(ask->GetPausedScreen(), below);
    EXPECT_EQ(below->GetPause(), kPauseSuspended);
    ClickButton(ask->GetNoButton());
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::No}));
    EXPECT_EQ(below->GetPause(), kPauseRules);
    EXPECT_FALSE(engine.IsQuitRequested());
}

TEST_F(DialogsTest, NoThawsTheFadeTheQuestionFroze) {
    FadeChanger* fade = StartDarkFade(u"", u"Below", nullptr, false, u"");
    ASSERT_NE(fade, nullptr);
    auto* ask = Open<ConfirmExitScreen>(u"ExitConfirmScreen", nullptr);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(fade->IsFadePaused());
    ClickButton(ask->GetNoButton());
    EXPECT_FALSE(fade->IsFadePaused());
}

TEST_F(DialogsTest, YesSavesTheProfilesAndEndsTheGameThroughADarkFade) {
    // The file must be absent at first, or finding it after the click would prove nothing.
    EXPECT_FALSE(FileExists(game.GetProfilePath()));
    OpenBelow();
    auto* ask = Open<ConfirmExitScreen>(u"ExitConfirmScreen", nullptr);
    ASSERT_NE(ask, nullptr);
    ClickButton(ask->GetYesButton());
    EXPECT_TRUE(FileExists(game.GetProfilePath()));
    EXPECT_EQ(ask->GetPause(), kPauseCovered);
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_TRUE(GetRunningFadeChanger()->GetTargetName().empty());
    // The click starts the fade but requests no quit yet; that comes during the ten frames that
    // follow.
    EXPECT_FALSE(engine.IsQuitRequested());
    Frames(10);
    EXPECT_TRUE(engine.IsQuitRequested());
    // Closed by the fade, the question reports its yes.
    EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Yes}));
}

TEST_F(DialogsTest, YesDuringARunningFadeEndsTheGameAtOnce) {
    ASSERT_NE(StartDarkFade(u"", u"Below", nullptr, false, u""), nullptr);
    auto* ask = Open<ConfirmExitScreen>(u"ExitConfirmScreen", nullptr);
    ASSERT_NE(ask, nullptr);
    // With a fade already running, the quit is requested within the click itself, with no frame in
    // between, and the profiles are saved on this path too.
    ClickButton(ask->GetYesButton());
    EXPECT_TRUE(FileExists(game.GetProfilePath()));
    EXPECT_TRUE(engine.IsQuitRequested());
}

}  // namespace
}  // namespace ScreenTesting
