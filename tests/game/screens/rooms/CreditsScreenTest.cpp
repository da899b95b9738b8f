/*
 * Steps a CreditsScreen frame by frame and checks the scroll timing, the press that leads back to
 * the menu, and a screen that has no text. The fixture imports one-frame movies and binds two of
 * them to screen classes; Open creates the screen and plays one frame, and Run plays more.
 * ImportText has to come before Open, because a screen opened without it returns null from
 * GetCreditsText.
 */
#include "game/screens/rooms/CreditsScreen.h"

#include <cmath>
#include <string>

#include "engine/core/app/EngineManager.h"
#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

// Frames of an eighth of a second add up exactly.
constexpr float kFrame = 0.125f;
// Minus half of the 262 units of width that the first test gives the text, so the text is centred
// on x 0.
constexpr float kLeft = -131.0f;
// Where a pass starts. The speed formula below counts twice this, 768, as the height of the
// layout.
constexpr float kBottom = 384.0f;

class CreditsScreenTest : public GameScreenTest {
protected:
    CreditsScreenTest() {
        EXPECT_TRUE(Import(MovieXml("DarkFade", 3, 30, "<Label name=\"hide\" frame=\"2\"/>") +
                           MovieXml("MainMenuScreen", 1, 30, "") + MovieXml("layer", 1, 30, "") +
                           MovieXml("credits", 1, 30, TrackXml("text", "layer", 0, 1, 2))));
        SetClass("MainMenuScreen", "MainMenuScreen");
        SetClass("credits", "CreditsScreen");
    }
    void ImportText() { EXPECT_TRUE(Import(MovieXml("credits_text", 1, 30, ""))); }
    CreditsScreen* Open() {
        auto* screen = DynamicCast<CreditsScreen>(screens.CreateScreen(u"credits", u"credits", false, true).Get());
        Frame(kFrame);
        return screen;
    }
    // Frames until the summed time reaches the seconds.
    void Run(float seconds) {
        // Plays whole frames, so 0.25 is two frames and 0.375 is three; a time between two frames
        // is rounded up.
        for (float elapsed = 0.0f; elapsed < seconds; elapsed += kFrame) Frame(kFrame);
    }
    bool IsOpen(const char16_t* name) { return TestSupport::FindOpenScreen<Screen>(name) != nullptr; }

    EngineManager engine{true};
};

TEST_F(CreditsScreenTest, TheTextWaitsHalfASecondThenEveryPassTakesSixtySecondsWhateverItsHeight) {
    ImportText();
    // Each pass moves the text by its height and the layout's; one frame is the slack.
    for (float height : {0.0f, 1232.0f}) {
        SCOPED_TRACE(height);
        CreditsScreen* credits = Open();
        ASSERT_NE(credits, nullptr);
        Instance_Base* text = credits->GetCreditsText();
        ASSERT_NE(text, nullptr);
        text->SetFixedBounds(0.0f, 0.0f, 262.0f, height);
        // Height 0 gives 768 / 60 = 12.8 units a second, height 1232 gives 2000 / 60, about 33.3.
        // A taller text therefore moves faster and its pass still lasts a minute.
        const float speed = (height + 2.0f * kBottom) / 60.0f;
        const float slack = 2.0f * speed * kFrame + 0.01f;
        // Drawn directly behind the layer "text".
        const std::vector<Instance_Base*>& order = credits->GetRenderOrder();
        const auto at = std::find(order.begin(), order.end(), text);
        ASSERT_NE(at + 1, order.end());
        EXPECT_EQ((*(at + 1))->GetName(), u"text");

        // With the frame played in Open this makes 0.375 seconds, still inside the half second of
        // waiting.
        Run(0.25f);
        EXPECT_EQ(text->GetPosition().x, kLeft);
        EXPECT_EQ(text->GetPosition().y, kBottom) << "waiting, just out of sight";
        Run(30.25f);
        EXPECT_EQ(text->GetPosition().x, kLeft);
        EXPECT_NEAR(text->GetPosition().y, kBottom - 30.0f * speed, slack);
        Run(30.0f);
        EXPECT_NEAR(text->GetPosition().y, kBottom - 60.0f * speed, slack) << "the end of the first pass";
        // Only the first pass is preceded by the wait: another half second here would leave the
        // text about half a second of travel short, which is more than the slack of two frames.
        Run(1.0f);
        EXPECT_NEAR(text->GetPosition().y, kBottom - 1.0f * speed, slack) << "the second pass";
        // The screen has to be gone before the next height opens one under the same name.
        credits->Close(true);
        Run(0.25f);
    }
}

TEST_F(CreditsScreenTest, APressInTheFirstHalfSecondGoesBackToTheMenuOnce) {
    ImportText();
    CreditsScreen* credits = Open();
    ASSERT_NE(credits, nullptr);
    // The first press is a right click on the text and the second a left click on the screen
    // itself, so neither the target nor the button matters for leaving.
    credits->OnMouseDown(WeakRef<Instance_Base>(credits->GetCreditsText()), eMouseRight);
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(credits->GetPause(), kPauseCovered);
    credits->OnMouseDown(credits->GetWeakRef(), eMouseLeft);
    EXPECT_EQ(GetRunningFadeChanger(), fade) << "no second transition";
    // Paused until the screens change, the text does not start.
    const WeakRef<Instance_Base> text(credits->GetCreditsText());
    Run(0.375f);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetPosition().y, kBottom);
    Run(2.0f);
    EXPECT_FALSE(IsOpen(u"credits"));
    EXPECT_TRUE(IsOpen(u"MainMenuScreen"));
}

TEST_F(CreditsScreenTest, WithoutTheCreditsTextNothingScrollsAndAPressStillLeaves) {
    CreditsScreen* credits = Open();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetCreditsText(), nullptr);
    // Runs well past the half-second wait, when scrolling would start, to show that frames with a
    // null text do no harm.
    Run(2.0f);
    credits->OnMouseDown(credits->GetWeakRef(), eMouseLeft);
    Run(2.0f);
    EXPECT_FALSE(IsOpen(u"credits"));
    EXPECT_TRUE(IsOpen(u"MainMenuScreen"));
}

}  // namespace
}  // namespace ScreenTesting
