// The menu's player list on the demo data, in process on the manual clock:
// a player made with the name dialog shows above the first one, is chosen
// with OK and greeted by the menu; deleting it chooses the one left.

#include <gtest/gtest.h>

#include "engine/scene/text/Instance_Text.h"
#include "game/screens/players/ChangePlayerScreen.h"
#include "game/screens/rooms/HelpScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace {

using namespace TarnEngine;

// Drives the menu with clicks on the manual clock and reads the results back from the open screens
// and from Data(). Since clicks take effect over frames, the helpers run some frames before they
// look a screen up again.
class PlayerListRoomTest : public RoomsTesting::MenuRoomsTest {
protected:
    PlayerListRoomTest() : MenuRoomsTest(u"Ann") {
        // Made before any player of the test.
        Data().GetProfile(u"Ann").created = 100;
    }

    static ChangePlayerScreen* PlayerList() { return Open<ChangePlayerScreen>(u"PlayersScreen"); }
    // Gives the list 15 frames to open after the click. The result is null if it has not opened by
    // then, so callers assert on it before using it.
    ChangePlayerScreen* OpenPlayerList() {
        Click(MenuButton(u"ProfileButton"));
        Frames(15);
        return PlayerList();
    }
    static std::vector<WString> Rows(const CListBoxControl& list) {
        std::vector<WString> rows;
        for (int32_t k = 0; k < list.GetItemCount(); ++k) rows.push_back(list.GetItemText(k));
        return rows;
    }
    static WString Selected(const CListBoxControl& list) { return list.GetItemText(list.GetSelectedIndex()); }
    // A missing text gives an empty string, so a comparison with the expected greeting fails
    // cleanly instead of reading through null.
    WString Greeting() {
        auto* text = DynamicCast<Instance_Text>(Menu()->GetChildByName(u"text1").Get());
        return text ? text->GetText() : WString();
    }
    // Goes through the name dialog as a player would. The ASSERT lines leave this helper, not the
    // calling test, which then goes on and fails on its own row checks.
    void AddPlayer(ChangePlayerScreen& list, const std::u16string& name) {
        Click(list.GetNewPlayerButton());
        Frames(15);
        auto* dialog = Open<NewPlayerScreen>(u"NewPlayerScreen");
        ASSERT_NE(dialog, nullptr);
        TextField* field = dialog->GetNameField();
        ASSERT_NE(field, nullptr);
        // Typed straight into the field one character at a time, without the keyboard path. The
        // frame after the loop runs before OK is clicked.
        for (char16_t c : name) field->OnChar(WeakRef<Instance_Base>(field), c);
        Frames(1);
        Click(dialog->GetOkButton());
        Frames(15);
    }
};

TEST_F(PlayerListRoomTest, ANewPlayerShowsFirstAndIsGreetedOnceChosen) {
    ChangePlayerScreen* list = OpenPlayerList();
    ASSERT_NE(list, nullptr) << "the profile button opens no player list";
    ASSERT_NE(list->GetListBox(), nullptr);
    EXPECT_EQ(Rows(*list->GetListBox()), (std::vector<WString>{u"Ann"}));
    // With Ann as the one named player there is nobody to fall back on, so deleting is off until
    // Bob exists.
    EXPECT_FALSE(list->GetDeleteButton()->IsEnabled());
    AddPlayer(*list, u"Bob");
    EXPECT_EQ(Rows(*list->GetListBox()), (std::vector<WString>{u"Bob", u"Ann"}));
    EXPECT_EQ(Selected(*list->GetListBox()), u"Bob");
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Ann") << "chosen only when the list closes";
    EXPECT_TRUE(list->GetDeleteButton()->IsEnabled());
    Click(list->GetOkButton());
    Frames(20);
    EXPECT_EQ(PlayerList(), nullptr);
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Bob");
    EXPECT_EQ(Greeting(), u"Welcome, Bob!");
    EXPECT_NE(Open<HelpScreen>(u"HelpScreen"), nullptr) << "a new player is shown the basic help";
}

TEST_F(PlayerListRoomTest, DeletingTheChosenPlayerChoosesTheOneLeft) {
    // Bob is made and selected through the data, without the name dialog, so this test depends on
    // the list and its question alone.
    Data().CreatePlayer(u"Bob", false);
    Data().SelectPlayer(u"Bob", true);
    ChangePlayerScreen* list = OpenPlayerList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Selected(*list->GetListBox()), u"Bob");
    Click(list->GetDeleteButton());
    Frames(15);
    auto* question = Open<ConfirmDialogScreen>(u"DeleteConfirmScreen");
    ASSERT_NE(question, nullptr);
    Click(question->GetYesButton());
    Frames(15);
    // Checked before OK is clicked: the answer itself deletes Bob and makes Ann current, while the
    // list is still open.
    EXPECT_FALSE(Data().ProfileExists(u"Bob"));
    EXPECT_EQ(Data().GetCurrentPlayerName(), u"Ann");
    EXPECT_EQ(Rows(*list->GetListBox()), (std::vector<WString>{u"Ann"}));
    EXPECT_EQ(Selected(*list->GetListBox()), u"Ann");
    Click(list->GetOkButton());
    Frames(20);
    EXPECT_EQ(Greeting(), u"Welcome, Ann!");
}

}  // namespace
