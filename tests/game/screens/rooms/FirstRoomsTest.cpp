// The menu's first rooms on the demo data, in process on the manual clock:
// the first start asks for a name with the menu's buttons off, greets the
// new player and shows the basic help once; the name dialog's rules; the
// help's pages; and how the menu answers each dialog.

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/image/IImageSource.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/MessageBoxScreen.h"
#include "game/screens/players/NewPlayerScreen.h"
#include "game/screens/rooms/HelpScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace {

using namespace TarnEngine;

// MenuButtonsEnabled requires these nine to agree, so a button renamed in the menu's data makes it
// return false for either state.
const char16_t* const kMenuButtons[] = {u"QuestModeButton", u"FrenzyModeButton", u"OptionsButton", u"ProfileButton",
                                        u"HelpButton",      u"TrophyRoomButton", u"CreditsButton", u"MoreGameButton",
                                        u"QuitButton"};

// Fixture for a start without a player, since the name it hands on is empty by default; a derived
// fixture passes a name to start with that player. The lookups return null while their dialog is
// not open, which the tests use to check that a dialog has closed.
class FirstRoomsTest : public RoomsTesting::MenuRoomsTest {
protected:
    explicit FirstRoomsTest(const WString& player = {}) : MenuRoomsTest(player) {}

    NewPlayerScreen* NameDialog() { return Open<NewPlayerScreen>(u"NewPlayerScreen"); }
    HelpScreen* Help() { return Open<HelpScreen>(u"HelpScreen"); }
    // False means that some button is missing or in the other state, not that all are in the other
    // state. To check that the whole menu is off, call it with false and expect true.
    bool MenuButtonsEnabled(bool enabled) {
        for (const char16_t* name : kMenuButtons) {
            CButtonControl* button = MenuButton(name);
            if (!button || button->IsEnabled() != enabled) return false;
        }
        return true;
    }
    // Characters as the user interface hands them to the focused field.
    static void Type(NewPlayerScreen* dialog, const std::u16string& characters) {
        TextField* field = dialog->GetNameField();
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_NE(field, nullptr);
        // The characters go straight to the field without a frame in between. Callers play frames
        // afterwards, because the dialog tidies the text and updates its OK button only then.
        for (char16_t c : characters) field->OnChar(WeakRef<Instance_Base>(field), c);
    }
    // Returns an empty string when the menu has no child "text1" or it is not a text, so a
    // comparison with a greeting fails instead of crashing. The menu itself must exist.
    WString Greeting() {
        auto* text = DynamicCast<Instance_Text>(Menu()->GetChildByName(u"text1").Get());
        return text ? text->GetText() : WString();
    }
};

// Follows one path from start to menu: the name dialog closes with OK, the menu creates and greets
// the player, and the basic help opens over it. The menu is covered throughout and gets its
// buttons back only when the help has closed.
TEST_F(FirstRoomsTest, TheFirstStartAsksForANameGreetsThePlayerAndShowsTheBasicHelpOnce) {
    ASSERT_TRUE(demo.started);
    ASSERT_NE(Menu(), nullptr);
    NewPlayerScreen* dialog = NameDialog();
    ASSERT_NE(dialog, nullptr) << "no name asked after the fade";
    EXPECT_EQ(GetRunningFadeChanger(), nullptr);
    EXPECT_TRUE(MenuButtonsEnabled(false));
    EXPECT_EQ(Menu()->GetPause(), kPauseCovered);
    // No player yet: no way to cancel, and OK only once the dialog is up, at x 0.
    ASSERT_NE(dialog->GetCancelButton(), nullptr);
    EXPECT_FALSE(dialog->GetCancelButton()->GetVisible());
    EXPECT_FALSE(dialog->GetCancelButton()->IsEnabled());
    ASSERT_NE(dialog->GetOkButton(), nullptr);
    EXPECT_FALSE(dialog->GetOkButton()->GetVisible());
    // Enough frames for the "show" animation to finish; the OK button is hidden until then.
    Frames(15);
    EXPECT_TRUE(dialog->GetOkButton()->GetVisible()) << "the \"show\" animation has ended";
    EXPECT_EQ(dialog->GetOkButton()->GetX(), 0.0f);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled()) << "nothing typed";

    Type(dialog, u"Ann");
    // The OK button follows the text on a frame, not on the keystroke, so a click without this
    // frame would meet a disabled button.
    Frames(1);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    Click(dialog->GetOkButton());
    Frames(15);
    EXPECT_EQ(NameDialog(), nullptr);
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Ann");
    EXPECT_EQ(Greeting(), u"Welcome, Ann!");
    HelpScreen* help = Help();
    ASSERT_NE(help, nullptr) << "no basic help for the new player";
    EXPECT_EQ(help->GetPage(), HelpScreen::kBasicPage);
    ASSERT_NE(help->GetContent(), nullptr);
    EXPECT_EQ(help->GetContent()->GetDefinitionName(), u"Help_Basic_Content");
    // False means that the basic help is no longer pending for Ann, although its dialog is still
    // open.
    EXPECT_FALSE(Data().TestFirstTimeList(kFirstTimeModes, u"Basic", false)) << "shown once";
    EXPECT_TRUE(MenuButtonsEnabled(false));

    Frames(15);
    Click(help->GetCloseButton());
    Frames(20);
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(Menu()->GetPause(), kPauseNone);
    EXPECT_TRUE(MenuButtonsEnabled(true));
}

// Starts with the player Ann, so the menu is free and each test opens the dialog it needs. Dialogs
// opened here report to the menu's own OnDialogResult, so closing one runs the same menu code that
// the first-start test goes through.
class NamedPlayerTest : public FirstRoomsTest {
protected:
    NamedPlayerTest() : FirstRoomsTest(u"Ann") {}
    // The dialog opened over the menu with the menu's handler, its "show"
    // played; an opener may set it up before it loads.
    template <class T>
    T* OpenFromMenu(const char16_t* name, const std::function<void(T*)>& setUp = {}) {
        auto* dialog = DynamicCast<T>(OpenDialog(name, Menu(), KV::MakeDelegate(Menu(), &MainMenuScreen::OnDialogResult)));
        // Runs before any frame is played, which lets a caller choose the help's page before its
        // content is loaded. A dialog of another class comes back as null, and the setup is
        // skipped.
        if (dialog && setUp) setUp(dialog);
        Frames(15);
        return dialog;
    }
    NewPlayerScreen* OpenNameDialog() { return OpenFromMenu<NewPlayerScreen>(u"NewPlayerScreen"); }
    // The name typed and OK clicked; the message box that refuses it, null when none opened.
    MessageBoxScreen* OfferName(NewPlayerScreen* dialog, const std::u16string& name) {
        Type(dialog, name);
        // Lets the OK button become enabled for the typed name before it is clicked.
        Frames(1);
        Click(dialog->GetOkButton());
        // Time for the message box to open and finish its "show", or for the name dialog to close
        // if the name was accepted.
        Frames(15);
        return Open<MessageBoxScreen>(u"MessageBoxScreen");
    }
    HelpScreen* OpenHelp(int32_t page) {
        return OpenFromMenu<HelpScreen>(u"HelpScreen", [page](HelpScreen* help) { help->SetPage(page); });
    }
};

TEST_F(NamedPlayerTest, WithAPlayerTheMenuAsksForNoName) {
    EXPECT_EQ(NameDialog(), nullptr);
    EXPECT_EQ(Greeting(), u"Welcome, Ann!");
    EXPECT_TRUE(MenuButtonsEnabled(true));
}

// Types each case into the same open dialog and compares what the field keeps. Refused characters
// vanish while their neighbours stay, and the OK button is enabled only if something is left.
TEST_F(NamedPlayerTest, TheNameFieldTakesOnlyTheAllowedCharactersAndKeepsEightWithoutLeadingSpaces) {
    NewPlayerScreen* dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetCancelButton(), nullptr);
    EXPECT_TRUE(dialog->GetCancelButton()->GetVisible()) << "a player exists";
    EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
    struct Case {
        const char* what;
        std::u16string typed;
        const char16_t* kept;
    };
    // Of "abcdefghi" the first eight characters stay and the ninth is dropped. "  Bo" loses its
    // leading spaces, while "A b " keeps both of its spaces, since trailing ones are ignored only
    // when names are compared.
    for (const Case& c : {Case{"letters and digits", u"Ann1", u"Ann1"}, Case{"percent", u"a%b", u"ab"},
                          Case{"caret", u"a^b", u"ab"}, Case{"times", u"a\u00D7b", u"ab"},
                          Case{"divided", u"a\u00F7b", u"ab"}, Case{"Latin-1 letters", u"\u00C9l\u00F8", u"\u00C9l\u00F8"},
                          Case{"nine characters", u"abcdefghi", u"abcdefgh"},
                          Case{"leading spaces", u"  Bo", u"Bo"}, Case{"spaces only", u"   ", u""},
                          Case{"inner and trailing spaces", u"A b ", u"A b "}}) {
        SCOPED_TRACE(c.what);
        // The dialog is shared by all cases, so without this the text of the previous case would
        // stay in front of the next.
        dialog->GetNameField()->SetText(WString());
        Type(dialog, c.typed);
        // The text is normalised on the first frame; the OK button follows it on the next.
        Frames(2);
        EXPECT_EQ(dialog->GetNameField()->GetText(), c.kept);
        // The caret has to move with the text when spaces are removed: after "  Bo" it must stand
        // at 2, not at the 4 characters typed.
        EXPECT_EQ(dialog->GetNameField()->GetCaret(), dialog->GetNameField()->GetText().size());
        EXPECT_EQ(dialog->GetOkButton()->IsEnabled(), !WString(c.kept).empty());
    }
}

// Checks every code from the space to U+017F in both directions, so a character wrongly allowed
// fails just like one wrongly missing. The multiplication and division signs need naming because
// they lie among the Latin letters.
TEST_F(NamedPlayerTest, TheAllowedSetIsPrintableAsciiAndLatinLettersButFourSigns) {
    const WString allowed = NewPlayerScreen::AllowedNameCharacters();
    for (char32_t c = 0x20; c <= 0x17F; ++c) {
        const bool printableAscii = c <= 0x7E;
        const bool latin = c >= 0xC0;
        const bool refused = c == u'%' || c == u'^' || c == 0xD7 || c == 0xF7;
        // For example 'A' (0x41) is printable ASCII and must be present, 0xD7 is in the Latin
        // range but refused, and 0xA0 is in neither range and must be absent.
        EXPECT_EQ(allowed.find(static_cast<char16_t>(c)) != WString::npos, (printableAscii || latin) && !refused)
            << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_EQ(allowed.find(u'\u0180'), WString::npos);
}

// Offers "Ann " while Ann exists: the dialog stays open beneath the message box with its buttons
// off, then returns with the text as typed, ready to be edited. The same dialog then accepts "Bo",
// which shows that a refusal does not leave it stuck.
TEST_F(NamedPlayerTest, ANameTakenUpToTrailingSpacesIsRefusedWithTheMessageBoxAndStaysToEdit) {
    NewPlayerScreen* dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    auto* box = OfferName(dialog, u"Ann ");
    ASSERT_NE(box, nullptr) << "\"Ann \" is Ann";
    EXPECT_EQ(NameDialog(), dialog);
    EXPECT_EQ(dialog->GetPause(), kPauseCovered);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetCancelButton()->IsEnabled());

    Click(box->GetOkButton());
    Frames(15);
    EXPECT_EQ(Open<MessageBoxScreen>(u"MessageBoxScreen"), nullptr);
    EXPECT_EQ(dialog->GetPause(), kPauseNone);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
    EXPECT_EQ(dialog->GetNameField()->GetText(), u"Ann ");
    // Still only Ann: the refused name has created no second profile.
    EXPECT_EQ(Data().ListPlayerNames(false).size(), 1u);

    // Another name closes with OK: the menu makes and selects the player, who sees the basic help.
    dialog->GetNameField()->SetText(u"Bo");
    Frames(1);
    Click(dialog->GetOkButton());
    Frames(15);
    EXPECT_EQ(NameDialog(), nullptr);
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Bo");
    EXPECT_EQ(Greeting(), u"Welcome, Bo!");
    // The help appears because it is pending for a newly made player, whatever Ann has seen.
    EXPECT_NE(Help(), nullptr);
}

TEST_F(NamedPlayerTest, TheTakenNameBoxSaysWhyAndClosesOnEnter) {
    NewPlayerScreen* dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    auto* box = OfferName(dialog, u"Ann");
    ASSERT_NE(box, nullptr);
    Instance_Text* message = box->FindChildText(u"message");
    ASSERT_NE(message, nullptr);
    // Looks for one word only, so the rest of the message can be reworded freely.
    EXPECT_NE(message->GetText().find(u"taken"), WString::npos) << ToUtf8(message->GetText());

    // 13 is the key code of Enter. It goes to the user interface and not to the box, so the test
    // also covers which of the two open dialogs receives the key.
    UserInterface::GetInstance()->OnKeyDown(13);
    Frames(15);
    EXPECT_EQ(Open<MessageBoxScreen>(u"MessageBoxScreen"), nullptr);
    EXPECT_EQ(NameDialog(), dialog) << "Enter closes only the box on top";
    EXPECT_EQ(dialog->GetPause(), kPauseNone);
}

TEST_F(NamedPlayerTest, CancelMakesNoPlayerAndResumesTheMenu) {
    NewPlayerScreen* dialog = OpenNameDialog();
    ASSERT_NE(dialog, nullptr);
    // A valid name is typed first, so that it is Cancel, and not an empty field, that keeps the
    // profile from being made.
    Type(dialog, u"Cy");
    Frames(1);
    Click(dialog->GetCancelButton());
    Frames(15);
    EXPECT_EQ(NameDialog(), nullptr);
    EXPECT_FALSE(Data().ProfileExists(u"Cy"));
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Ann");
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(Menu()->GetPause(), kPauseNone);
}

// Calls the menu's handler directly with pairs of dialog name and result, and checks whether the
// menu resumes. For the exit question, No resumes the menu while Cancel leaves it covered.
TEST_F(NamedPlayerTest, TheMenuAnswersEachDialogByName) {
    MainMenuScreen* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // Ann has seen the basic help.
    Data().TestFirstTimeList(kFirstTimeModes, u"Basic", true);
    struct Case {
        const char16_t* dialog;
        QX::DialogResult result;
        BoardPauseType pauseAfter;
    };
    for (const Case& c : {Case{u"PlayersScreen", QX::Ok, kPauseNone}, Case{u"NewPlayerScreen", QX::Cancel, kPauseNone},
                          Case{u"ExitConfirmScreen", QX::No, kPauseNone},
                          Case{u"ExitConfirmScreen", QX::Cancel, kPauseCovered},
                          Case{u"OptionsScreen", QX::Cancel, kPauseNone}, Case{u"HelpScreen", QX::Ok, kPauseNone}}) {
        SCOPED_TRACE(ToUtf8(c.dialog));
        // Covered before each case, so that kPauseNone afterwards can only come from the handler.
        menu->SetPause(kPauseCovered);
        // A plain DialogScreen made from the message box's movie, carrying the name under test.
        // The menu decides by that name, so the real dialogs need not be opened or operated.
        auto* dialog = DynamicCast<DialogScreen>(
            Screens().CreateScreenOfClass(u"MessageBoxScreen", "DialogScreen", c.dialog, false, true).Get());
        ASSERT_NE(dialog, nullptr);
        menu->OnDialogResult(dialog, c.result);
        EXPECT_EQ(menu->GetPause(), c.pauseAfter);
        EXPECT_EQ(Help(), nullptr) << "the basic help is shown once";
        // Removes the dialog and lets its closing finish before the next case, which may use the
        // same name again.
        dialog->Close(true);
        Frames(15);
    }
}

// Di is created and selected behind the menu's back, so the new greeting has to come from the
// handler. Because Di has not seen the basic help, OK opens it instead of resuming the menu.
TEST_F(NamedPlayerTest, ThePlayerListBringsTheBasicHelpWhileItIsPending) {
    Data().CreatePlayer(u"Di", false);
    Data().SelectPlayer(u"Di", true);
    MainMenuScreen* menu = Menu();
    menu->SetPause(kPauseCovered);
    auto* list = DynamicCast<DialogScreen>(
        Screens().CreateScreenOfClass(u"MessageBoxScreen", "DialogScreen", u"PlayersScreen", false, true).Get());
    ASSERT_NE(list, nullptr);
    menu->OnDialogResult(list, QX::Ok);
    EXPECT_EQ(Greeting(), u"Welcome, Di!");
    Frames(2);
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(menu->GetPause(), kPauseCovered) << "resumed when the help closes";
}

// A switch stores the new page at once, fades the holder out, exchanges the content and fades back
// in. GetPage can therefore name a page whose content is not showing yet, and clicks on other
// pages are dropped until the fade is over.
TEST_F(NamedPlayerTest, TheHelpSwitchesPagesWithAFadeAndIgnoresASecondClickMeanwhile) {
    HelpScreen* help = OpenHelp(HelpScreen::kBasicPage);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetContent(), nullptr);
    EXPECT_EQ(help->GetContent()->GetDefinitionName(), u"Help_Basic_Content");
    ASSERT_NE(help->GetVideoImage(), nullptr) << "the first page's clip";
    EXPECT_EQ(help->GetVideoImage()->GetName(), u"black256_clip");
    // The page constants index these buttons; checking all four here lets the clicks below use
    // them without further tests.
    for (int32_t page = 0; page < 4; ++page) ASSERT_NE(help->GetPageButton(page), nullptr);

    // The page shown: nothing queued, no fade.
    Click(help->GetPageButton(HelpScreen::kBasicPage));
    EXPECT_FALSE(help->GetLastQueued());
    EXPECT_EQ(help->GetContentHolder()->GetOpacity(), 1.0f);

    Click(help->GetPageButton(HelpScreen::kQuestPage));
    EXPECT_EQ(help->GetPage(), HelpScreen::kQuestPage) << "stored at once";
    // Three frames land in the middle of the fade, so the next click arrives during the switch.
    Frames(3);
    EXPECT_LT(help->GetContentHolder()->GetOpacity(), 1.0f) << "fading out";
    Click(help->GetPageButton(HelpScreen::kEquipmentPage));
    EXPECT_EQ(help->GetPage(), HelpScreen::kQuestPage) << "ignored during the switch";
    // Long enough for both halves of the fade. The content is now the quest page, so the ignored
    // click was not kept for later either.
    Frames(20);
    EXPECT_FALSE(help->GetLastQueued());
    ASSERT_NE(help->GetContent(), nullptr);
    EXPECT_EQ(help->GetContent()->GetDefinitionName(), u"Help_Quest_Content");
    EXPECT_EQ(help->GetContentHolder()->GetOpacity(), 1.0f);
    EXPECT_EQ(help->GetVideoImage(), nullptr) << "only the first page has the clip";
}

// The page is set through the setup function, before the first frame, so its content is loaded
// directly with no switch from the basic page.
TEST_F(NamedPlayerTest, AnOpenerChoosesTheFirstPageBeforeTheHelpLoads) {
    HelpScreen* help = OpenHelp(HelpScreen::kFrenzyPage);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetContent(), nullptr);
    EXPECT_EQ(help->GetContent()->GetDefinitionName(), u"Help_Frenzy_Content");
    EXPECT_EQ(help->GetContentHolder()->GetOpacity(), 1.0f) << "no fade";
    EXPECT_EQ(help->GetVideoImage(), nullptr);
}

TEST_F(NamedPlayerTest, PausingTheHelpStopsTheClipAndTheButtons) {
    HelpScreen* help = OpenHelp(HelpScreen::kBasicPage);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetVideoImage(), nullptr);
    // The pause state is read from the image's source, which is what plays the clip; the image
    // itself stays in place while paused.
    IImageSource* clip = help->GetVideoImage()->GetImageSource();
    ASSERT_NE(clip, nullptr) << "the demo's clip plays on the first page";
    // Set directly, with no dialog on top, so the test covers only what the help does with its own
    // clip and buttons.
    help->SetPause(kPauseCovered);
    EXPECT_TRUE(clip->IsPaused());
    EXPECT_FALSE(help->GetCloseButton()->IsEnabled());
    EXPECT_FALSE(help->GetPageButton(HelpScreen::kQuestPage)->IsEnabled());
    help->SetPause(kPauseNone);
    EXPECT_FALSE(clip->IsPaused());
    EXPECT_TRUE(help->GetCloseButton()->IsEnabled());
}

}  // namespace
