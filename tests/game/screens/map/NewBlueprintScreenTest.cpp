// The blueprint offer on the demo data, in process on the manual clock: the
// check box and the profile's flag, the buy button against the price, the
// answers reaching the opener before the dialog closes, one answer per visit,
// and the offers it cannot price.

#include "game/screens/map/NewBlueprintScreen.h"

#include <vector>

#include "game/screens/rooms/MenuRooms.h"

namespace RoomsTesting {
namespace {

// The demo catalogue's first level of equipment 1 costs this.
constexpr int32_t kPrice = 100;
// "show" runs for ten frames at 30 frames a second.
constexpr int kShowFrames = 15;

class NewBlueprintScreenTest : public MenuRoomsTest {
protected:
    NewBlueprintScreenTest() : MenuRoomsTest(u"Ann") {}

    static SPlayerProfile& Ann() { return Data().GetCurrentProfile(); }
    // The dialog over the menu, as an opener makes it, with the offer.
    NewBlueprintScreen* Offer(SIntPair offer, bool waitForShow = true) {
        auto* dialog = DynamicCast<NewBlueprintScreen>(
            Screens().CreateScreenOfClass(u"EquipmentPopupScreen", "NewBlueprintScreen", u"", false, true).Get());
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->SetOffer(offer);
        dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &NewBlueprintScreenTest::OnResult));
        Frames(waitForShow ? kShowFrames : 2);
        return dialog;
    }
    void OnResult(DialogScreen* dialog, QX::DialogResult result) {
        answers.push_back(result);
        closingAtAnswer = dialog->GetState() >= kScreenClosing;
    }
    static NewBlueprintScreen* Dialog() { return Open<NewBlueprintScreen>(u"EquipmentPopupScreen"); }

    std::vector<QX::DialogResult> answers;
    bool closingAtAnswer = false;
};

TEST_F(NewBlueprintScreenTest, TheBoxShowsTheFlagInvertedAndEachClickWritesIt) {
    EXPECT_TRUE(Ann().option3) << "a new player wants the offers";
    NewBlueprintScreen* dialog = Offer({0, 1});
    ASSERT_NE(dialog, nullptr);
    CCheckBoxControl* box = dialog->GetShowBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    ScreenTesting::ClickButton(box);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(Ann().option3);
    Frames(20);
    EXPECT_EQ(Dialog(), dialog) << "the box does not close the dialog";
    EXPECT_EQ(dialog->GetResult(), QX::Ok);
    EXPECT_TRUE(answers.empty());
    // The next visit shows the box checked.
    Screens().GetRoot()->RemoveChildByName(u"EquipmentPopupScreen");
    Frames(1);
    dialog = Offer({0, 1});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetShowBox()->IsChecked());
    ScreenTesting::ClickButton(dialog->GetShowBox());
    EXPECT_TRUE(Ann().option3);
}

TEST_F(NewBlueprintScreenTest, BuyIsOfferedOnlyWhileTheCoinsCoverAPricedLevel) {
    struct Case {
        const char* name;
        SIntPair offer;
        int32_t coins;
        bool buy;
    };
    const Case cases[] = {
        {"coins equal to the price", {0, 1}, kPrice, true},
        {"one coin fewer", {0, 1}, kPrice - 1, false},
        {"no coins", {0, 1}, 0, false},
        {"equipment not in the catalogue", {0, 99}, 100000, false},
        {"equipment 0, the empty offer", {0, 0}, 100000, false},
        {"level above 3", {4, 1}, 100000, false},
        {"level below 0", {-1, 1}, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ann().money = c.coins;
        NewBlueprintScreen* dialog = Offer(c.offer);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetBuyButton(), nullptr);
        EXPECT_EQ(dialog->GetBuyButton()->IsEnabled(), c.buy);
        // A pause and a resume leave the buy button to the price, the other controls on.
        dialog->SetPause(kPauseCovered);
        for (CButtonControl* control : {static_cast<CButtonControl*>(dialog->GetShowBox()), dialog->GetSkipButton(),
                                        dialog->GetSolveButton(), dialog->GetBuyButton(),
                                        dialog->GetEquipmentButton()}) {
            EXPECT_FALSE(control->IsEnabled());
        }
        dialog->SetPause(kPauseNone);
        EXPECT_EQ(dialog->GetBuyButton()->IsEnabled(), c.buy);
        for (CButtonControl* control : {static_cast<CButtonControl*>(dialog->GetShowBox()), dialog->GetSkipButton(),
                                        dialog->GetSolveButton(), dialog->GetEquipmentButton()}) {
            EXPECT_TRUE(control->IsEnabled());
        }
        Screens().GetRoot()->RemoveChildByName(u"EquipmentPopupScreen");
        Frames(1);
    }
}

TEST_F(NewBlueprintScreenTest, AnAnswerReachesTheOpenerAfterHideAndBeforeTheCloseAndOnlyOnce) {
    struct Case {
        CButtonControl* (NewBlueprintScreen::*button)() const;
        QX::DialogResult result;
    };
    Ann().money = kPrice;
    for (const Case& c : {Case{&NewBlueprintScreen::GetSkipButton, QX::Cancel},
                          Case{&NewBlueprintScreen::GetSolveButton, QX::Yes},
                          Case{&NewBlueprintScreen::GetBuyButton, QX::Buy},
                          Case{&NewBlueprintScreen::GetEquipmentButton, QX::Equipment}}) {
        SCOPED_TRACE(static_cast<int>(c.result));
        answers.clear();
        NewBlueprintScreen* dialog = Offer({0, 1});
        ASSERT_NE(dialog, nullptr);
        ScreenTesting::ClickButton((dialog->*c.button)());
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_TRUE(answers.empty()) << "\"hide\" plays first";
        // Every answer goes off at the first; a second click changes nothing.
        for (CButtonControl* other : {dialog->GetSkipButton(), dialog->GetSolveButton(), dialog->GetBuyButton(),
                                      dialog->GetEquipmentButton()}) {
            EXPECT_FALSE(other->IsEnabled());
        }
        dialog->OnButtonClick(dialog->GetSolveButton());
        dialog->SetPause(kPauseNone);
        EXPECT_FALSE(dialog->GetSkipButton()->IsEnabled());
        Frames(20);
        EXPECT_EQ(answers, std::vector<QX::DialogResult>{c.result});
        EXPECT_FALSE(closingAtAnswer);
        EXPECT_EQ(Dialog(), nullptr);
    }
}

// While "show" plays the answer buttons are not known yet: a click on one
// of them then is no answer, and the dialog stays for a real one.
TEST_F(NewBlueprintScreenTest, AClickBeforeTheButtonsAreKnownIsIgnored) {
    NewBlueprintScreen* dialog = Offer({0, 1}, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetSkipButton(), nullptr);
    auto* skip = DynamicCast<CButtonControl>(dialog->GetChildByName(u"anim.SkipButton").Get());
    ASSERT_NE(skip, nullptr);
    dialog->OnButtonClick(skip);
    Frames(30);
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(dialog->GetSkipButton(), skip);
    ScreenTesting::ClickButton(skip);
    Frames(20);
    EXPECT_EQ(answers, std::vector<QX::DialogResult>{QX::Cancel});
}

}  // namespace
}  // namespace RoomsTesting
