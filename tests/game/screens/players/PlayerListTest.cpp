/*
 * Runs the player list screen on small movies written as XML, with players whose creation times
 * the tests set themselves. The fixture loads the profiles, imports the movies and binds their
 * names to classes; a test then adds players, opens the list and presses its buttons. Checks look
 * both at the list box and at the game data, because the selected row becomes the current player
 * when the list closes. The delete question is a screen of its own, found among the open screens,
 * and its answer takes some frames to reach the list.
 */
#include "engine/core/app/EngineManager.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/fs/FileSystem.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/players/ChangePlayerScreen.h"
#include "support/ScratchUserFolders.h"

namespace ScreenTesting {
namespace {

// Builds one text instance for a movie. The name goes into the XML unescaped, so it must hold no
// quotes or angle brackets, and the depth is fixed at 1, so other tracks in the same movie need
// another depth.
std::string TextTrack(const std::string& name) {
    return "<Instance type=\"text\" instancename=\"" + name + "\" depth=\"1\" create=\"0\" death=\"2\" regx=\"0\" regy=\"0\" "
           "text=\"\" face=\"Arial\" size=\"12\" color=\"0xFFFFFF\" align=\"left\" width=\"100\" height=\"40\">"
           "<Frame transform=\"1 0 0 1 0 0\"/></Instance>";
}

// Each test gets its own game, store and screens, so players added in one test do not show up in
// another.
class PlayerListTest : public GameScreenTest {
protected:
    // The members below are already constructed when this body runs, which lets it load profiles
    // through them. PlayersScreen has two stretches, "show" from frame 0 to the stop on 1 and
    // "hide" from 2 to the stop on 3, so opening and closing each come to rest on their own frame.
    PlayerListTest() {
        game.LoadProfiles();
        const std::string buttons = TrackXml("OkButton", "btn", 0, 4) + TrackXml("NewPlayerButton", "btn", 0, 4, 2) +
                                    TrackXml("DeletePlayerButton", "btn", 0, 4, 3) +
                                    TrackXml("ListBox", "listbox", 0, 4, 4);
        EXPECT_TRUE(Import(
            MovieXml("btn", 2, 30, "") + MovieXml("PlayerName", 2, 30, TextTrack("text")) +
            MovieXml("listbox", 1, 30, TextTrack("list")) +
            MovieXml("PlayersScreen", 4, 30,
                     "<Label name=\"show\" frame=\"0\"/><Label name=\"hide\" frame=\"2\"/>"
                     "<Event frame=\"1\" type=\"stop\"/><Event frame=\"3\" type=\"stop\"/>" +
                         buttons) +
            MovieXml("bare", 2, 30, "") +
            MovieXml("answers", 2, 30, TrackXml("YesButton", "btn", 0, 2) + TrackXml("NoButton", "btn", 0, 2, 2)) +
            MovieXml("DeleteConfirmScreen", 2, 30, TrackXml("anim", "answers", 0, 2))));
        // Binds the imported movies to screen and control classes. "bare" is the same screen class
        // as PlayersScreen on a movie with no children at all, for the test of missing controls.
        SetClass("btn", "CButtonControl");
        SetClass("listbox", "CListBoxControl");
        SetClass("PlayersScreen", "ChangePlayerScreen");
        SetClass("bare", "ChangePlayerScreen");
        SetClass("DeleteConfirmScreen", "ConfirmDialogScreen");
    }
    // Named players with their creation times, the last one current.
    void AddPlayers(std::initializer_list<std::pair<const char16_t*, int64_t>> players) {
        // CreatePlayer comes first so that the profile exists when its time is overwritten. The
        // fixed times decide the order of the rows, not the moment a test runs. Each player is
        // selected in turn, which leaves the last one current.
        for (const auto& [name, created] : players) {
            game.CreatePlayer(name, false);
            game.GetProfile(name).created = created;
            game.SelectPlayer(name, false);
        }
    }
    // Returns null when the definition does not give a ChangePlayerScreen. One frame runs before
    // the caller sees the screen.
    ChangePlayerScreen* OpenList(const char16_t* definition = u"PlayersScreen") {
        auto* screen = DynamicCast<ChangePlayerScreen>(screens.CreateScreen(definition, u"", false, true).Get());
        Frame();
        return screen;
    }
    static std::vector<WString> Rows(const CListBoxControl& list) {
        std::vector<WString> rows;
        for (int32_t k = 0; k < list.GetItemCount(); ++k) rows.push_back(list.GetItemText(k));
        return rows;
    }
    // Returns the first confirm dialog among the open screens, or null if the click opened none.
    ConfirmDialogScreen* OpenDeleteQuestion(ChangePlayerScreen& screen) {
        ClickButton(screen.GetDeleteButton());
        Frame();
        for (Screen* open : screens.GetOpenScreens()) {
            if (auto* question = DynamicCast<ConfirmDialogScreen>(open)) return question;
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse, so the scratch folders exist
    // before the store and the game and outlast both.
    TestSupport::ScratchUserFolders userFolders;
    FileSystemManager files;
    PreferenceFileStore store{u"PlayersTest"};
    CGameData game;
    EngineManager engine{true};
};

TEST_F(PlayerListTest, PlayersAreListedNewestFirstWithTheCurrentOneSelected) {
    // Added in neither rising nor falling order, so the list has to sort: 300, 200, 100 gives Cid,
    // Bob, Ann. Bob was added last and is current, hence index 1.
    AddPlayers({{u"Ann", 100}, {u"Cid", 300}, {u"Bob", 200}});
    ChangePlayerScreen* screen = OpenList();
    ASSERT_NE(screen, nullptr);
    CListBoxControl* list = screen->GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), (std::vector<WString>{u"Cid", u"Bob", u"Ann"}));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(screen->GetCurrentLabel(), u"show");
}

// The three cases run on one store and build on each other. Ann and the unnamed profile make two,
// disabled; adding Bob makes three, enabled; erasing the unnamed one leaves Ann and Bob, two again
// and disabled. Changing the order of the cases changes what they test.
TEST_F(PlayerListTest, TheDeleteButtonCountsTheUnnamedProfileToo) {
    const struct {
        const char* name;
        bool unnamed;
        bool enabled;
    } cases[] = {{"one named and the unnamed", true, false},
                 {"two named and the unnamed", true, true},
                 {"two named alone", false, false}};
    AddPlayers({{u"Ann", 100}});
    // The store started with the unnamed profile.
    ASSERT_TRUE(game.ProfileExists(u""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected result doubles as the cue to create Bob. He stays for the third case, which
        // does not create him.
        if (c.enabled) game.CreatePlayer(u"Bob", false);
        if (!c.unnamed) game.GetProfilesMap().erase(u"");
        ChangePlayerScreen* screen = OpenList();
        ASSERT_NE(screen->GetDeleteButton(), nullptr);
        EXPECT_EQ(screen->GetDeleteButton()->IsEnabled(), c.enabled);
        // Closes this list before the next case opens another one.
        screen->Close(true);
        Frames(2);
    }
}

TEST_F(PlayerListTest, DeletingSelectsTheRowMovedIntoItsPlace) {
    // The rows are Cid, Bob, Ann with Cid current. Deleting Bob at index 1 moves Ann up to index
    // 1, and the selection stays on that index.
    AddPlayers({{u"Ann", 100}, {u"Bob", 200}, {u"Cid", 300}});
    ChangePlayerScreen* screen = OpenList();
    CListBoxControl* list = screen->GetListBox();
    list->SelectByText(u"Bob");
    ConfirmDialogScreen* question = OpenDeleteQuestion(*screen);
    ASSERT_NE(question, nullptr);
    // OK is off while the question is open, so the list cannot close under it; it must be on again
    // once the answer is in.
    EXPECT_FALSE(screen->GetOkButton()->IsEnabled());
    ClickButton(question->GetYesButton());
    Frames(3);
    EXPECT_FALSE(game.ProfileExists(u"Bob"));
    EXPECT_EQ(Rows(*list), (std::vector<WString>{u"Cid", u"Ann"}));
    EXPECT_EQ(list->GetItemText(list->GetSelectedIndex()), u"Ann");
    EXPECT_TRUE(screen->GetOkButton()->IsEnabled());
    // Cid was current until now. Ann becomes current through the close, which takes over the
    // selected row.
    screen->Close(true);
    EXPECT_EQ(game.GetCurrentPlayerName(), u"Ann");
}

TEST_F(PlayerListTest, DeletingTheCurrentOldestAtTheBottomOfAScrolledListLeavesEveryRowClickable) {
    // Eight players, the oldest current: selected, it is the last row and the window shows rows 2 to 7.
    AddPlayers({{u"Bob", 200}, {u"Cid", 300}, {u"Dan", 400}, {u"Eve", 500}, {u"Fay", 600}, {u"Gus", 700},
                {u"Hal", 800}, {u"Ann", 100}});
    ChangePlayerScreen* screen = OpenList();
    ASSERT_NE(screen, nullptr);
    CListBoxControl* list = screen->GetListBox();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSelectedIndex(), 7);
    ASSERT_EQ(list->GetAnimator().firstRow, 2);
    ConfirmDialogScreen* question = OpenDeleteQuestion(*screen);
    ASSERT_NE(question, nullptr);
    ClickButton(question->GetYesButton());
    Frames(5);
    ASSERT_FALSE(game.ProfileExists(u"Ann"));
    // Rows 2 to 7 filled the window, so six rows are visible. With seven left, the loop puts the
    // window at 0 and at 1, which together cover rows 0 to 6.
    ASSERT_EQ(list->GetItemCount(), 7);
    // Every row, wherever the window stands, answers a press.
    for (int32_t first = 0; first <= list->GetItemCount() - CListBoxControl::kVisibleRows; ++first) {
        list->ScrollTo(first);
        Frames(2);
        for (int32_t k = first; k < first + CListBoxControl::kVisibleRows; ++k) {
            SCOPED_TRACE(k);
            CListBoxItem* row = list->GetItem(k);
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->IsEnabled());
            // The press goes straight to the row, past any search for what lies under the mouse,
            // so the enabled state is checked separately above.
            row->OnMouseDown(WeakRef<Instance_Base>(row), eMouseLeft);
            EXPECT_EQ(list->GetSelectedIndex(), k);
        }
    }
}

// Both clicks come before the next frame, so the second delete reaches the list while the first
// question is still being answered. Whether it opens another question is left open; what counts is
// that the buttons and the list box work again at the end.
TEST_F(PlayerListTest, ANoAndAnotherDeleteInOneFrameNeverLockTheList) {
    AddPlayers({{u"Ann", 100}, {u"Bob", 200}, {u"Cid", 300}});
    ChangePlayerScreen* screen = OpenList();
    ASSERT_NE(screen, nullptr);
    ConfirmDialogScreen* question = OpenDeleteQuestion(*screen);
    ASSERT_NE(question, nullptr);
    ClickButton(question->GetNoButton());
    ClickButton(screen->GetDeleteButton());
    Frames(10);
    // A question that opened answers as the first did; one that did not leaves the list as it was.
    const auto openQuestion = [&]() -> ConfirmDialogScreen* {
        for (Screen* open : screens.GetOpenScreens()) {
            if (auto* found = DynamicCast<ConfirmDialogScreen>(open)) return found;
        }
        return nullptr;
    };
    if (ConfirmDialogScreen* second = openQuestion()) {
        ClickButton(second->GetNoButton());
        Frames(10);
    }
    EXPECT_EQ(openQuestion(), nullptr);
    EXPECT_TRUE(screen->GetOkButton()->IsEnabled());
    EXPECT_TRUE(screen->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(screen->GetListBox()->IsEnabled());
    // Three named players and the unnamed profile.
    EXPECT_EQ(game.GetProfilesMap().size(), 4u) << "nobody was deleted";
}

TEST_F(PlayerListTest, ClosingOnTheCurrentPlayerKeepsItAndCopiesTheDisplayMode) {
    AddPlayers({{u"Ann", 100}, {u"Bob", 200}});
    // Set to the opposite of the value expected at the end, so the false below shows that the flag
    // was written again although the current player stayed the same.
    game.GetCurrentProfile().fullscreen = true;
    ChangePlayerScreen* screen = OpenList();
    ASSERT_NE(screen, nullptr);
    screen->Close(true);
    EXPECT_EQ(game.GetCurrentPlayerName(), u"Bob");
    EXPECT_FALSE(game.GetCurrentProfile().fullscreen);
}

TEST_F(PlayerListTest, OkClosesOnceWhileHidePlays) {
    AddPlayers({{u"Ann", 100}});
    ChangePlayerScreen* screen = OpenList();
    int answers = 0;
    // The delegate holds the address of this local object, so the counter must stay alive while
    // the frames below deliver the answer.
    struct Counter {
        void Answered(DialogScreen*, QX::DialogResult) { ++*count; }
        int* count;
    } counter{&answers};
    screen->GetResultDelegates().Add(KV::MakeDelegate(&counter, &Counter::Answered));
    ClickButton(screen->GetOkButton());
    EXPECT_FALSE(screen->GetOkButton()->IsEnabled());
    // A second press while the closing is still under way; it must not add a second answer.
    ClickButton(screen->GetOkButton());
    Frames(6);
    EXPECT_EQ(answers, 1);
}

// The movie has no list box and no buttons, so the pause changes, the filling, a null button and
// the close must each cope with missing controls. With no row to read a selection from, Ann stays
// current.
TEST_F(PlayerListTest, AListWithoutItsControlsSkipsThem) {
    AddPlayers({{u"Ann", 100}});
    ChangePlayerScreen* screen = OpenList(u"bare");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetListBox(), nullptr);
    screen->SetPause(kPauseCovered);
    screen->SetPause(kPauseNone);
    screen->FillList(u"Ann");
    screen->OnButtonClick(nullptr);
    screen->Close(true);
    EXPECT_EQ(game.GetCurrentPlayerName(), u"Ann");
}

}  // namespace
}  // namespace ScreenTesting
