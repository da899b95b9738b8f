/*
 * Opens the FBScreen dialog on movies written as XML, one with a pair of radio buttons and one
 * without, and checks how it starts and which buttons answer. The fixture imports the movies,
 * binds them to classes and hooks itself to each opened dialog, so that the answers gather in one
 * vector that the tests compare and clear.
 */
#include "engine/scene/widgets/RadioButton.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/players/FBScreen.h"

namespace ScreenTesting {
namespace {

// Takes the depth as a parameter because one movie holds two of these labels and they must not
// share a place. The name is put into the XML unescaped.
std::string Label(const std::string& name, int depth) {
    return "<Instance type=\"text\" instancename=\"" + name + "\" depth=\"" + std::to_string(depth) +
           "\" create=\"0\" death=\"2\" regx=\"0\" regy=\"0\" text=\"\" face=\"Arial\" size=\"12\" "
           "color=\"0xFFFFFF\" align=\"left\" width=\"40\" height=\"20\"><Frame transform=\"1 0 0 1 0 0\"/></Instance>";
}

class SocialDialogTest : public GameScreenTest {
protected:
    // Both dialogs share the same six children at depths 1 to 6. FacebooksScreen adds the radio
    // container at depth 7; "plain" leaves it out.
    SocialDialogTest() {
        const std::string common = TrackXml("okButton", "btn", 0, 2, 1) + TrackXml("cancelButton", "btn", 0, 2, 2) +
                                   TrackXml("btn_connect", "btn", 0, 2, 3) + TrackXml("btn_post", "btn", 0, 2, 4) +
                                   Label("lbl_status", 5) + Label("lbl_userid", 6);
        EXPECT_TRUE(Import(MovieXml("btn", 2, 30, "") + MovieXml("radio", 2, 30, "") +
                           MovieXml("radios", 2, 30,
                                    TrackXml("radio_0", "radio", 0, 2, 1) + TrackXml("radio_1", "radio", 0, 2, 2)) +
                           MovieXml("FacebooksScreen", 2, 30, common + TrackXml("RadioButtons", "radios", 0, 2, 7)) +
                           MovieXml("plain", 2, 30, common)));
        SetClass("btn", "CButtonControl");
        SetClass("radio", "RadioButton");
        SetClass("radios", "Container");
        SetClass("FacebooksScreen", "FBScreen");
        SetClass("plain", "FBScreen");
    }
    // Hooks up the answers after the first frame, and only when the cast gave a dialog; otherwise
    // the caller gets null.
    FBScreen* OpenDialog(const char16_t* definition) {
        auto* dialog = DynamicCast<FBScreen>(screens.CreateScreen(definition, u"", false, true).Get());
        Frame();
        if (dialog) dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &SocialDialogTest::Answered));
        return dialog;
    }
    // Null when the child is missing or is no button. The tests use the result directly, so they
    // ask for names that the fixture built in.
    CButtonControl* Button(FBScreen& dialog, const char16_t* name) {
        return DynamicCast<CButtonControl>(dialog.FindChild(name).Get());
    }
    void Answered(DialogScreen*, QX::DialogResult result) { results.push_back(result); }

    // Grows across all dialogs of a test, so a loop must clear it between passes.
    std::vector<QX::DialogResult> results;
};

TEST_F(SocialDialogTest, ItOpensWithPostingOffAndTheFirstRadioButtonChosen) {
    FBScreen* dialog = OpenDialog(u"FacebooksScreen");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetPosition().x, 512.0f);
    EXPECT_FALSE(Button(*dialog, u"btn_post")->IsEnabled());
    EXPECT_NE(dialog->GetStatusLabel(), nullptr);
    EXPECT_NE(dialog->GetUserIdLabel(), nullptr);
    // The radio buttons sit inside the container, so the path names both. radio_1 is the one that
    // starts checked, not radio_0.
    auto* chosen = DynamicCast<RadioButton>(dialog->FindChild(u"RadioButtons.radio_1").Get());
    auto* other = DynamicCast<RadioButton>(dialog->FindChild(u"RadioButtons.radio_0").Get());
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(chosen->IsChecked());
    EXPECT_FALSE(other->IsChecked());
}

TEST_F(SocialDialogTest, WithoutRadioButtonsItStillFindsTheLabelsAndTurnsPostingOff) {
    FBScreen* dialog = OpenDialog(u"plain");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Button(*dialog, u"btn_post")->IsEnabled());
    EXPECT_NE(dialog->GetStatusLabel(), nullptr);
    EXPECT_NE(dialog->GetUserIdLabel(), nullptr);
}

TEST_F(SocialDialogTest, ConnectAndPostDoNothingWhileOkAndCancelClose) {
    for (const char16_t* inert : {u"btn_connect", u"btn_post"}) {
        FBScreen* dialog = OpenDialog(u"plain");
        // Calls the handler directly instead of clicking, so that the disabled btn_post reaches it
        // as well.
        dialog->OnButtonClick(Button(*dialog, inert));
        Frames(2);
        EXPECT_TRUE(results.empty());
        EXPECT_NE(dialog->GetState(), TarnEngine::kScreenClosed);
        // The test closes the dialog itself, then drops any answer this gives, so that the next
        // pass starts with an empty vector.
        dialog->Close(false);
        Frames(2);
        results.clear();
    }
    for (const char16_t* closing : {u"okButton", u"cancelButton"}) {
        FBScreen* dialog = OpenDialog(u"plain");
        ClickButton(Button(*dialog, closing));
        // Comparing the whole vector demands exactly one answer. cancelButton gives Ok as well,
        // the same as okButton.
        EXPECT_EQ(results, (std::vector<QX::DialogResult>{QX::Ok}));
        Frames(2);
        results.clear();
    }
}

}  // namespace
}  // namespace ScreenTesting
