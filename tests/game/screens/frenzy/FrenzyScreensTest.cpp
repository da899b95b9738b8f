// A Frenzy game on the demo data, in process on the manual clock with the
// real board: the load argument, the clock's first text, the help and the
// shop before the game, the in-game menu, the purchases on the board, the
// game's end, the shop's offers, slots and refunds, and the results.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/GameDataTypes.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"
#include "game/screens/frenzy/FrenzyShopScreen.h"
#include "game/screens/frenzy/FrenzyStatisticsScreen.h"
#include "game/screens/rooms/HelpScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace RoomsTesting {
namespace {

// The screen's name does two jobs: it is what a fade or CreateScreen loads, and what a second
// Enter names as the screen to leave.
constexpr char16_t kGameName[] = u"FrenzyPuzzleScreen";

// --- The load argument ---

TEST(FrenzyArgumentTest, TheArgumentNamesTheEquipmentAndThenItsLevel) {
    struct Case {
        const char16_t* argument;
        SIntPair pair;  // (level, equipment)
    };
    // The text gives the equipment first and the pair holds it second, so "3-7" becomes {7, 3}.
    // Without a dash the level is 0, a part that is no number reads 0 ("x-2" gives equipment 0,
    // level 2), and a third part is ignored, as the 9 in "12-2-9".
    const Case cases[] = {
        {u"", {0, 0}}, {u"3-7", {7, 3}}, {u"5", {0, 5}}, {u"x-2", {2, 0}}, {u"12-2-9", {2, 12}}, {u"-", {0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(ToUtf8(test.argument));
        EXPECT_EQ(FrenzyPuzzleScreen::ParseArgument(test.argument), test.pair);
    }
}

// Drives real screens frame by frame. A typical test prepares the profile and settings, calls
// Enter to fade into a game, meets the shop, calls Play to close it, and then acts on the board or
// the open dialogs. Profile and settings have to be written before Enter, since the shop and the
// clock are filled from them on the way in.
class FrenzyScreensTest : public MenuRoomsTest {
protected:
    // A help that is open at the start is closed first, so that Help() later finds only one that
    // the game itself opened. The coins start at 0, so a test that buys has to say how many it
    // has.
    FrenzyScreensTest() : MenuRoomsTest(u"Ann") {
        if (HelpScreen* help = Open<HelpScreen>(u"HelpScreen")) help->Close(false);
        Frames(20);
        Ann().money = 0;
    }
    // The cheat mode is set through a free function and not held by the fixture. Resetting it here
    // also covers a test that an ASSERT ended early, so the next test does not start with the
    // cheat keys on.
    ~FrenzyScreensTest() override { SetCheatModeForTesting(false); }

    static SPlayerProfile& Ann() { return Data().GetCurrentProfile(); }
    // This and the next lookups search for the open screen on every call and give null when there
    // is none. Calling them afresh is what keeps a test right after a second Enter has replaced
    // the game; a pointer kept from before would point to the old screen.
    static FrenzyPuzzleScreen* Game() { return Open<FrenzyPuzzleScreen>(kGameName); }
    static FrenzyShopScreen* Shop() { return Open<FrenzyShopScreen>(u"FrenzyShopScreen"); }
    static HelpScreen* Help() { return Open<HelpScreen>(u"HelpScreen"); }
    static FrenzyStatisticsScreen* Results() { return Open<FrenzyStatisticsScreen>(u"FrenzyCompleteScreen"); }
    // With the list emptied, FirstVisitPending is false and Enter leads straight to the shop. A
    // test that leaves this out meets the Frenzy help first, and Play then fails because no shop
    // is open.
    static void SkipHelp() { Ann().firstTime[kFirstTimeModes].clear(); }
    // Replaces the whole entry in the global game data. The ids used here are 28 for the game's
    // length in seconds and 16 + kind for an offer's price, so offer 1 is id 17 and offer 8 is id
    // 24.
    static void SetSetting(int32_t id, float value) { GetGameData().settings[id] = SSetting{id, value}; }
    static bool FirstVisitPending() {
        const std::vector<WString>& names = Ann().firstTime[kFirstTimeModes];
        return std::find(names.begin(), names.end(), u"Frenzy") != names.end();
    }

    // Into a new Frenzy game through the dark fade from the top screen, until
    // the fade has ended and the dialogs it leads to are up.
    void Enter(const WString& argument = {}) {
        // With a game already open, the fade leaves that game for a new one; otherwise it leaves
        // the menu. This is what lets a loop call Enter once per case without going back to the
        // menu.
        const WString leave = Game() ? WString(kGameName) : WString(u"MainMenuScreen");
        // Both branches are cast because a game and a menu pointer have no common type that the
        // conditional could pick by itself.
        IPausable* top = Game() ? static_cast<IPausable*>(Game()) : static_cast<IPausable*>(Menu());
        // An ASSERT in a helper returns from the helper only, and the test goes on. Tests that
        // depend on what Enter opened therefore check it again, as with ASSERT_NE(Shop(),
        // nullptr).
        ASSERT_NE(StartDarkFade(leave, kGameName, top, false, argument), nullptr);
        // The count bounds the wait: a fade that does not end runs into the later checks instead
        // of hanging the test.
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        Frames(20);
        ASSERT_NE(Game(), nullptr);
    }
    // The shop's play button, until the shop has gone.
    void Play() {
        // Needs an open shop, and returns while the countdown may still be running. A test that
        // needs a moving game waits afterwards until the board's pause flags are kPauseNone.
        ASSERT_NE(Shop(), nullptr);
        Click(Shop()->GetPlayButton());
        Frames(20);
    }
    // The board ends the game; the frames until the results are up.
    void EndGame(BoardState state) {
        // Setting the state by hand ends the game without a single match being played. The game
        // screen notices it in a later frame, shows the congratulation and then opens the results,
        // so the loop stops at the first frame that has them.
        Game()->GetBoard()->SetState(state);
        for (int frame = 0; frame < 200 && !Results(); ++frame) Frames(1);
    }
    // What the place shows of the board's power-up place n: its definition, or "" when empty.
    static WString PowerUpShown(int32_t place) {
        // The board's places count from 1, while the shop's slots count from 0. The definition
        // name ends in the kind, so "frenzy_powerup_7" means kind 7.
        const Instance_Movie* shown =
            Game()->FindChildMovie(FormatString(u"Place.PowerUpPlace{0}.PowerUPPlacebonus", place));
        return shown ? shown->GetDefinitionName() : WString();
    }
    // Offers and slots both keep their picture in a child called "bonus", which may itself hold
    // another "bonus". A null button gives null, so the callers need only one check.
    static Instance_Movie* Holder(CButtonControl* button) { return button ? button->FindChildMovie(u"bonus") : nullptr; }
    // Both halves count: the "sold" sign has to be there and the picture gone, so a sign merely
    // laid over the picture does not pass.
    static bool ShowsSold(int32_t kind) {
        const Instance_Movie* holder = Holder(Shop()->GetOffer(kind));
        return holder && holder->HasChildNamed(u"sold") && !holder->HasChildNamed(u"bonus");
    }
    static WString SlotPicture(int32_t slot) {
        const Instance_Movie* holder = Holder(Shop()->GetSlotButton(slot));
        const Instance_Movie* icon = holder ? holder->FindChildMovie(u"bonus") : nullptr;
        return icon ? icon->GetDefinitionName() : WString();
    }
    // The overlay is a child of the slot's picture, named black_1 to black_3 after the games
    // already played. An empty name means no overlay.
    static WString SlotOverlay(int32_t slot) {
        const Instance_Movie* holder = Holder(Shop()->GetSlotButton(slot));
        const Instance_Movie* black = holder ? holder->FindChildMovie(u"bonus.black") : nullptr;
        return black ? black->GetDefinitionName() : WString();
    }
    static std::vector<int32_t> SlotKinds() {
        return {Shop()->GetSlotKind(0), Shop()->GetSlotKind(1), Shop()->GetSlotKind(2)};
    }
    // Entry 0 is kind 1, so an expected list is read one off: the second value belongs to offer 2.
    static std::vector<bool> OffersEnabled() {
        std::vector<bool> enabled;
        for (int32_t kind = 1; kind <= FrenzyShopScreen::kOfferCount; ++kind) {
            enabled.push_back(Shop()->GetOffer(kind)->IsEnabled());
        }
        return enabled;
    }
    // A missing panel or text gives "(none)" and not an empty string, so a wrong child name shows
    // up in the failure and cannot pass for an empty text.
    static std::string PanelText(Instance_Movie* panel, const char16_t* name) {
        const Instance_Text* text = panel ? panel->FindChildText(name) : nullptr;
        return text ? ToUtf8(text->GetText()) : "(none)";
    }
};

// --- The play screen ---

TEST_F(FrenzyScreensTest, TheTimerShowsTheGameLengthInMinutesAndSeconds) {
    SkipHelp();
    struct Case {
        float seconds;
        const char* shown;
    };
    // Minutes are not padded and seconds have two digits: 65 s is 1 * 60 + 5 and reads "1:05", 9 s
    // reads "0:09". The text is read with the shop still open, before any time has been taken off.
    for (const Case& test : {Case{65.0f, "1:05"}, Case{600.0f, "10:00"}, Case{9.0f, "0:09"}}) {
        SCOPED_TRACE(test.shown);
        SetSetting(28, test.seconds);
        Enter();
        EXPECT_EQ(PanelText(Game(), u"timer"), test.shown);
    }
}

// Neither the shop nor the countdown takes the player's time: while "3, 2,
// 1, GO!" shows, the clock shows the whole game, and it starts with the play.
TEST_F(FrenzyScreensTest, TheClockStartsOnlyWhenTheCountdownHasEnded) {
    SkipHelp();
    SetSetting(28, 45.0f);
    Enter();
    Frames(60);  // two seconds in the shop
    Play();
    CMatchBoard& board = *Game()->GetBoard();
    // Tells "the countdown has not come yet" from "the countdown is over". Without it, a board
    // that is unpaused before the countdown appears would end the loop at once and nothing would
    // have been checked.
    bool counted = false;
    for (int frame = 0; frame < 600; ++frame) {
        if (Game()->FindChildMovie(u"count down")) {
            counted = true;
            EXPECT_EQ(PanelText(Game(), u"timer"), "0:45") << "frame " << frame << " of the countdown";
        } else if (counted && board.GetPauseFlags() == kPauseNone) {
            break;
        }
        Frames(1);
    }
    ASSERT_TRUE(counted) << "no countdown showed";
    ASSERT_EQ(board.GetPauseFlags(), kPauseNone) << "the game never began";
    // At 30 frames a second one frame takes about 0.03 s, so the clock holds at least 44.96 s. It
    // must still read "0:45"; a text that simply cut the fraction off would already say "0:44".
    Frames(1);
    EXPECT_EQ(PanelText(Game(), u"timer"), "0:45");
}

// The multiplier reads the same way before the game and during it.
TEST_F(FrenzyScreensTest, TheMultiplierReadsAsANumberBeforeAndDuringTheGame) {
    SkipHelp();
    Enter();
    EXPECT_EQ(PanelText(Game(), u"Multiplayer"), "1");
    Play();
    CMatchBoard& board = *Game()->GetBoard();
    // The multiplier is read a second time only after the countdown, when the running game and no
    // longer the opening screen sets the text.
    for (int frame = 0; frame < 300 && board.GetPauseFlags() != kPauseNone; ++frame) Frames(1);
    Frames(2);
    EXPECT_EQ(PanelText(Game(), u"Multiplayer"), "1");
}

// Checks an order: the help comes first and alone, its closing opens the shop, and the shop's
// closing gives the buttons back. The first visit is used up as soon as the help shows, so leaving
// during the help does not bring it again.
TEST_F(FrenzyScreensTest, TheFirstVisitShowsTheFrenzyHelpAndThenTheShop) {
    ASSERT_TRUE(FirstVisitPending());
    Enter();
    HelpScreen* help = Help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetPage(), HelpScreen::kFrenzyPage);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_FALSE(FirstVisitPending());
    EXPECT_EQ(Game()->GetBoard()->GetPauseFlags(), kPauseCovered);
    EXPECT_FALSE(Game()->GetMenuButton()->IsEnabled());
    help->Close(true);
    Frames(20);
    ASSERT_NE(Shop(), nullptr);
    EXPECT_TRUE(Game()->IsShopOpened());
    Play();
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_TRUE(Game()->GetMenuButton()->IsEnabled());
    EXPECT_TRUE(Game()->GetHelpButton()->IsEnabled());
}

// Closing the help leads to the shop only while the game has not opened one. Here the shop has
// been and gone, so the same closing resumes the game.
TEST_F(FrenzyScreensTest, LaterVisitsOpenTheShopAtOnceAndTheHelpButtonReturnsToTheGame) {
    SkipHelp();
    Enter();
    EXPECT_EQ(Help(), nullptr);
    ASSERT_NE(Shop(), nullptr);
    Play();
    Click(Game()->GetHelpButton());
    Frames(20);
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(Help()->GetPage(), HelpScreen::kFrenzyPage);
    EXPECT_EQ(Game()->GetPause() & kPauseCovered, kPauseCovered);
    Help()->Close(true);
    Frames(20);
    EXPECT_EQ(Shop(), nullptr) << "a second shop in one game";
    EXPECT_TRUE(Game()->GetMenuButton()->IsEnabled());
    EXPECT_FALSE(Game()->IsPaused());
}

TEST_F(FrenzyScreensTest, AScreenLoadedWithoutATransitionStartsItsGameAtOnce) {
    SkipHelp();
    // A fade still running would start the game by its end, and the test would pass without
    // showing that the screen can start alone.
    ASSERT_EQ(GetRunningFadeChanger(), nullptr);
    Screens().CreateScreen(kGameName, u"", false, false);
    Frames(20);
    ASSERT_NE(Game(), nullptr);
    EXPECT_NE(Shop(), nullptr) << "the game waits on a transition that never ends";
}

TEST_F(FrenzyScreensTest, TheInGameMenuResumesTheGameOrLeavesTheMode) {
    SkipHelp();
    for (const QX::DialogResult result : {QX::Ok, QX::LeaveLevel}) {
        SCOPED_TRACE(result);
        Enter();
        Play();
        Click(Game()->GetMenuButton());
        Frames(20);
        auto* menu = Open<DialogScreen>(u"IngameMenuScreen");
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(Game()->GetMenuButton()->IsEnabled());
        menu->SetResult(result);
        menu->Close(true);
        Frames(5);
        // After Ok the game is back and its buttons answer within five frames. After LeaveLevel
        // they have to stay off, because the game is already on its way out and a click could open
        // another dialog over it.
        EXPECT_EQ(Game()->GetMenuButton()->IsEnabled(), result == QX::Ok);
        Frames(20);
    }
}

TEST_F(FrenzyScreensTest, PurchasesGoToThePlacesCornerFirstAndEmptySlotsAreSkipped) {
    SkipHelp();
    Enter();
    Play();
    // Called directly, so the slots need no shop and no coins. Three zeros put nothing on the
    // board.
    Game()->ApplyPurchases({0, 0, 0});
    Frames(1);
    EXPECT_EQ(PowerUpShown(1), u"");
    // The second slot's 7 lands on place 1 and the first slot's 3 on place 2. The zero takes no
    // place of its own, which leaves place 3 empty.
    Game()->ApplyPurchases({3, 7, 0});
    Frames(1);
    EXPECT_EQ(PowerUpShown(1), u"frenzy_powerup_7");
    EXPECT_EQ(PowerUpShown(2), u"frenzy_powerup_3");
    EXPECT_EQ(PowerUpShown(3), u"");
}

// The camp and the map pass the level as an index into the equipment's per-level lists.
TEST_F(FrenzyScreensTest, AnEquipmentGameShowsThePriceOfTheLevelIndexItWasOpenedFor) {
    SkipHelp();
    const SEquipmentDef* equipment = FindEquipment(1);
    ASSERT_NE(equipment, nullptr);
    // The level in "1-1" is an index from 0, so it means the second entry. With fewer than two
    // entries the test could not tell an index from a level counted from 1.
    ASSERT_GE(equipment->coinsMax.size(), 2u);
    // The player's open prices are set to the full ones, so the panel's number can be compared
    // with the equipment's own list. The text shows whole coins, hence the cut to int below.
    Ann().progress[1].prices = equipment->coinsMax;
    Enter(u"1-1");
    Play();
    EXPECT_TRUE(Game()->FindChildMovie(u"Place")->GetVisible());
    EXPECT_EQ(PanelText(Game(), u"Place.Price"), std::to_string(static_cast<int>(equipment->coinsMax[1])));
}

TEST_F(FrenzyScreensTest, TheShopHandsItsSlotsToTheGameWithZeroForEmptySlots) {
    SkipHelp();
    Ann().money = 1000;
    Enter();
    Click(Shop()->GetOffer(2));
    Play();
    EXPECT_EQ(PowerUpShown(1), u"frenzy_powerup_2");
    EXPECT_EQ(PowerUpShown(2), u"");
}

TEST_F(FrenzyScreensTest, TheGamePauseMessageSetsTheBoardsPauseProperty) {
    SkipHelp();
    Enter();
    Play();
    PausebleScreen* game = Game();
    game->OnMessage(u"OnGamePause", u"On");
    EXPECT_EQ(Game()->GetBoard()->GetProperty(BoardProperty::GamePaused), 1.0f);
    game->OnMessage(u"OnGamePause", u"Off");
    EXPECT_EQ(Game()->GetBoard()->GetProperty(BoardProperty::GamePaused), 0.0f);
}

TEST_F(FrenzyScreensTest, ALostGameIsCongratulatedButNotRecorded) {
    SkipHelp();
    Enter();
    Play();
    // A loss runs through the same congratulation and results as a win; only the "Frenzy_1" entry
    // in the player's results depends on winning.
    Game()->GetBoard()->SetState(kBoardLost);
    Frames(3);
    EXPECT_NE(Game()->FindChildMovie(u"congrattext"), nullptr);
    EndGame(kBoardLost);
    EXPECT_NE(Results(), nullptr);
    EXPECT_FALSE(Ann().results.contains(u"Frenzy_1"));
}

TEST_F(FrenzyScreensTest, AWonGameIsRecordedAndCongratulatedOnceEvenWhenTheCongratulationRemovesItself) {
    SkipHelp();
    Enter();
    Play();
    Game()->GetBoard()->SetState(kBoardWon);
    Frames(3);
    Instance_Movie* congratulation = Game()->FindChildMovie(u"congrattext");
    ASSERT_NE(congratulation, nullptr);
    EXPECT_TRUE(Ann().results.contains(u"Frenzy_1"));
    // Stands for an animation that ends by removing itself. The game has to remember that it has
    // ended: if it went by the missing congratulation, it would start the ending again and record
    // the game twice.
    congratulation->Delete();
    for (int frame = 0; frame < 200 && !Results(); ++frame) {
        Frames(1);
        EXPECT_EQ(Game()->FindChildMovie(u"congrattext"), nullptr) << "a second end at frame " << frame;
    }
    EXPECT_NE(Results(), nullptr);
}

TEST_F(FrenzyScreensTest, AFinishedGameTakesNoSwapWhateverTheHelpOrTheMenuResumesDuringTheCongratulation) {
    SkipHelp();
    for (const BoardState state : {kBoardWon, kBoardLost}) {
        SCOPED_TRACE(state);
        Enter();
        Play();
        CMatchBoard& board = *Game()->GetBoard();
        const TPoint<int32_t> centre = board.playWindow.GetCenter();
        board.SetState(state);
        Frames(3);
        ASSERT_NE(Game()->FindChildMovie(u"congrattext"), nullptr);
        EXPECT_FALSE(Game()->GetMenuButton()->IsEnabled());
        EXPECT_FALSE(Game()->GetHelpButton()->IsEnabled());
        for (CButtonControl* button : {Game()->GetHelpButton(), Game()->GetMenuButton()}) {
            SCOPED_TRACE(ToUtf8(button->GetName()));
            // As a click that came in before the buttons went off: the dialog opens and is answered.
            Game()->OnButtonClick(button);
            Frames(2);
            auto* dialog = Open<DialogScreen>(button == Game()->GetHelpButton() ? u"HelpScreen" : u"IngameMenuScreen");
            ASSERT_NE(dialog, nullptr);
            dialog->SetResult(QX::Ok);
            dialog->Close(true);
            Frames(2);
            // Closing a dialog lifts the pause that the dialog set. The board's own control lock
            // is a separate flag and has to outlast that, or the player could go on swapping in a
            // finished game.
            EXPECT_EQ(board.GetPauseFlags() & kPauseBoardControls, kPauseBoardControls);
            EXPECT_FALSE(Game()->GetMenuButton()->IsEnabled());
            EXPECT_FALSE(Game()->GetHelpButton()->IsEnabled());
            // Tries two neighbouring cells at the middle of the board, so the refusal does not
            // come from a cell outside it.
            EXPECT_FALSE(board.TrySwap(board.GetCell(centre.x, centre.y), board.GetCell(centre.x + 1, centre.y)));
        }
        for (int frame = 0; frame < 200 && !Results(); ++frame) Frames(1);
        EXPECT_NE(Results(), nullptr);
    }
}

// --- The shop ---

TEST_F(FrenzyScreensTest, AnOfferNeedsMoreCoinsThanItsPrice) {
    SkipHelp();
    // Id 18 is the price of offer 2 (16 + 2). The rule is strictly more: 500 coins do not buy at
    // 500, while 501 do and leave 1.
    SetSetting(18, 500.0f);
    struct Case {
        int32_t coins;
        bool enabled;
    };
    for (const Case& test : {Case{500, false}, Case{501, true}}) {
        SCOPED_TRACE(test.coins);
        Ann().money = test.coins;
        Enter();
        ASSERT_NE(Shop(), nullptr);
        EXPECT_EQ(Shop()->GetOffer(2)->IsEnabled(), test.enabled);
        EXPECT_EQ(PanelText(Shop()->FindChildMovie(u"FrenzyShop"), u"price_cell_2"), "500");
        if (!test.enabled) continue;
        Click(Shop()->GetOffer(2));
        EXPECT_EQ(Shop()->GetCoins(), 1.0f);
        EXPECT_EQ(Ann().money, 1);
        EXPECT_EQ(PanelText(Shop()->FindChildMovie(u"FrenzyShop"), u"coins"), "1");
        // All eight are off after the purchase: offer 2 is sold and one coin does not reach the
        // others.
        EXPECT_EQ(OffersEnabled(), std::vector<bool>(8, false));
    }
}

// A press on an offer the coins do not reach is refused aloud, and the coins
// flash for a while; nothing is bought.
TEST_F(FrenzyScreensTest, APressOnAnOfferTheCoinsDoNotReachSoundsTheRefusalAndFlashesTheCoins) {
    SkipHelp();
    // Every offer costs 500 against 100 coins, so the refusal does not depend on the prices in the
    // demo data.
    for (int32_t kind = 1; kind <= FrenzyShopScreen::kOfferCount; ++kind) SetSetting(16 + kind, 500.0f);
    Ann().money = 100;
    Enter();
    ASSERT_NE(Shop(), nullptr);
    CButtonControl* offer = Shop()->GetOffer(2);
    ASSERT_FALSE(offer->IsEnabled());
    Instance_Text* coins = Shop()->FindChildMovie(u"FrenzyShop")->FindChildText(u"coins");
    ASSERT_NE(coins, nullptr);
    // Checked before the press, so that the sound found afterwards can only come from it.
    EXPECT_FALSE(Data().IsSoundPlaying(FrenzyShopScreen::kRefusedSound));
    const uint32_t colour = coins->GetColor();

    Instance_Movie* hitBox = offer->GetHitBox().Get();
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the hit box. It is
    // in the parent's coordinates, and the parent turns it into a screen position for the mouse.
    const Instance_Base::Point* corners = hitBox->GetCorners();
    float x = (corners[0].x + corners[2].x) / 2.0f;
    float y = (corners[0].y + corners[2].y) / 2.0f;
    hitBox->GetParent()->LocalToGlobal(x, y);
    UserInterface& ui = *UserInterface::GetInstance();
    ui.OnMouseMove(static_cast<int32_t>(x), static_cast<int32_t>(y));
    ui.OnMouseDown(eMouseLeft, 0);
    ui.OnMouseUp(eMouseLeft, 0);
    EXPECT_TRUE(Data().IsSoundPlaying(FrenzyShopScreen::kRefusedSound));
    // The text gives its colour back without alpha, so the constant is masked to its lower 24 bits
    // before the comparison.
    EXPECT_EQ(coins->GetColor(), FrenzyShopScreen::kCoinsShortColour & 0xFFFFFFu);
    EXPECT_EQ(Ann().money, 100);
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{0, 0, 0}));
    Frames(30);
    EXPECT_EQ(coins->GetColor(), colour);
}

TEST_F(FrenzyScreensTest, PurchasesFillTheSlotsInOrderAndAFullShopOffersNothing) {
    SkipHelp();
    Ann().money = 10000;
    Enter();
    // Each purchase takes the first free slot, so the order of the clicks is the order of the
    // slots. With all three taken, every offer goes off although thousands of coins are left.
    for (int32_t kind : {3, 5, 1}) Click(Shop()->GetOffer(kind));
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{3, 5, 1}));
    EXPECT_EQ(SlotPicture(1), u"frenzy_powerup_5");
    EXPECT_EQ(OffersEnabled(), std::vector<bool>(8, false));
    for (int32_t kind : {3, 5, 1}) EXPECT_TRUE(ShowsSold(kind)) << kind;
    EXPECT_EQ(Shop()->GetCoins(), 10000.0f - FrenzyShopScreen::PriceOf(3) - FrenzyShopScreen::PriceOf(5) -
                                      FrenzyShopScreen::PriceOf(1));
    // A slot given back refunds its price, offers its power-up again and takes the next purchase.
    const float coins = Shop()->GetCoins();
    Click(Shop()->GetSlotButton(1));
    EXPECT_EQ(Shop()->GetCoins(), coins + FrenzyShopScreen::PriceOf(5));
    EXPECT_EQ(SlotPicture(1), u"frenzy_powerup_empty");
    EXPECT_FALSE(ShowsSold(5));
    // Kinds 3 and 1 are still sold, so entries 2 and 0 are false and the other six are true, the
    // returned kind 5 among them. The next purchase goes into the gap in the middle and not behind
    // the last slot.
    EXPECT_EQ(OffersEnabled(), (std::vector<bool>{false, true, false, true, true, true, true, true}));
    Click(Shop()->GetOffer(7));
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{3, 7, 1}));
}

// The coins are a whole count: opening the shop, buying and giving back move
// them by the prices only, up to the largest count.
TEST_F(FrenzyScreensTest, TheCoinsStayWholeThroughOpeningBuyingAndGivingBack) {
    SkipHelp();
    // Both values are beyond what a float holds exactly. Above 16777216 a float steps by 2, so
    // 20000001 would come back as 20000000, and INT32_MAX would round up to 2147483648, which no
    // longer fits an int32_t.
    for (const int32_t money : {20000001, INT32_MAX}) {
        SCOPED_TRACE(money);
        Ann().money = money;
        Enter();
        ASSERT_NE(Shop(), nullptr);
        EXPECT_EQ(Ann().money, money);
        EXPECT_EQ(Shop()->GetCoins(), money);
        EXPECT_EQ(PanelText(Shop()->FindChildMovie(u"FrenzyShop"), u"coins"), std::to_string(money));
        Click(Shop()->GetOffer(3));
        EXPECT_EQ(Ann().money, money - FrenzyShopScreen::PriceOf(3));
        Click(Shop()->GetSlotButton(0));
        EXPECT_EQ(Ann().money, money);
        EXPECT_EQ(PanelText(Shop()->FindChildMovie(u"FrenzyShop"), u"coins"), std::to_string(money));
        Play();
    }
    // A carried purchase refunded on top of a full purse leaves it full.
    Ann().frenzyPowerUps[0] = {2, 4};
    Enter();
    Click(Shop()->GetMenuButton());
    EXPECT_EQ(Ann().money, INT32_MAX);
}

// Games left outside what a purchase gives are bounded when the shop reads the
// record: below none the slot is emptied, above a purchase's they are cut to it.
TEST_F(FrenzyScreensTest, ASlotRecordsGamesLeftAreBoundedWhenRead) {
    SkipHelp();
    // A record is (games left, kind). The shop writes emptied slots back to the profile as soon as
    // it opens, before Play.
    Ann().frenzyPowerUps[0] = {-5, 4};
    Ann().frenzyPowerUps[1] = {100, 6};
    Ann().frenzyPowerUps[2] = {INT32_MIN, 2};
    Enter();
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{0, 6, 0}));
    EXPECT_EQ(Ann().frenzyPowerUps[0], (SIntPair{0, 0}));
    EXPECT_EQ(Ann().frenzyPowerUps[2], (SIntPair{0, 0}));
    EXPECT_EQ(SlotOverlay(1), u"black_1");
    EXPECT_FALSE(ShowsSold(4));
    Play();
    // The 100 was read as 3, the most a record can hold after the game it was bought for, which is
    // why the overlay says one game played. Starting this game takes one more off and leaves 2.
    EXPECT_EQ(Ann().frenzyPowerUps[1], (SIntPair{2, 6}));
    EXPECT_EQ(Ann().frenzyPowerUps[0].second, 0);
}

TEST_F(FrenzyScreensTest, BuyingRefusesAPriceAboveTheCoins) {
    SkipHelp();
    Ann().money = 100;
    Enter();
    // Calls the handler directly, past the disabled button, so the check on the coins has to be in
    // the purchase itself and not only in the button's state.
    Shop()->OnButtonClick(Shop()->GetOffer(8));
    EXPECT_EQ(Shop()->GetCoins(), 100.0f);
    EXPECT_EQ(Ann().money, 100);
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(FrenzyScreensTest, ANegativeOrNonNumericPriceReadsZero) {
    struct Case {
        float setting;
        float price;
    };
    // Whatever cannot be a price, be it negative, not a number or infinite, counts as 0, while an
    // ordinary 250 passes unchanged.
    for (const Case& test : {Case{-300.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                             Case{std::numeric_limits<float>::infinity(), 0.0f}, Case{250.0f, 250.0f}}) {
        SCOPED_TRACE(test.setting);
        SetSetting(17, test.setting);
        EXPECT_EQ(FrenzyShopScreen::PriceOf(1), test.price);
    }
    SetSetting(17, -300.0f);
    SkipHelp();
    Ann().money = 10;
    Enter();
    // At price 0 ten coins are enough, so the purchase goes through: the slot is filled and the
    // coins stay at 10.
    Click(Shop()->GetOffer(1));
    EXPECT_EQ(Ann().money, 10) << "a negative price would pay the player";
    EXPECT_EQ(Shop()->GetSlotKind(0), 1);
}

TEST_F(FrenzyScreensTest, ACarriedPurchaseShowsItsGamesAndGoesAfterTheFourthGame) {
    SkipHelp();
    // Three games left means one of four has been played. The loop enters with 3, 2 and 1 left and
    // sees black_1, black_2 and black_3; each Play takes one off, so the fourth visit finds the
    // slot empty.
    Ann().frenzyPowerUps[0] = {3, 4};  // bought in the last game
    for (int32_t played = 1; played <= 3; ++played) {
        SCOPED_TRACE(played);
        Enter();
        EXPECT_EQ(Shop()->GetSlotKind(0), 4);
        EXPECT_EQ(SlotPicture(0), u"frenzy_powerup_4");
        EXPECT_EQ(SlotOverlay(0), FormatString(u"black_{0}", played));
        EXPECT_FALSE(Shop()->GetSlotButton(0)->IsEnabled());
        EXPECT_TRUE(ShowsSold(4));
        // It cannot be given back.
        Shop()->OnButtonClick(Shop()->GetSlotButton(0));
        EXPECT_EQ(Shop()->GetSlotKind(0), 4);
        Play();
        EXPECT_EQ(PowerUpShown(1), u"frenzy_powerup_4");
    }
    Enter();
    EXPECT_EQ(Shop()->GetSlotKind(0), 0);
    EXPECT_EQ(SlotPicture(0), u"frenzy_powerup_empty");
    EXPECT_FALSE(ShowsSold(4));
}

TEST_F(FrenzyScreensTest, AProfileWithFewerSlotRecordsCountsTheMissingOnesEmpty) {
    SkipHelp();
    // The list holds one record where the shop has three slots. Play writes it back with at least
    // three: the carried {2, 6} becomes {1, 6}, and the new purchase of four games is stored as
    // {3, 1} because this game already counts.
    Ann().frenzyPowerUps = {{2, 6}};
    Ann().money = 1000;
    Enter();
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{6, 0, 0}));
    Click(Shop()->GetOffer(1));
    Play();
    ASSERT_GE(Ann().frenzyPowerUps.size(), 3u);
    EXPECT_EQ(Ann().frenzyPowerUps[0], (SIntPair{1, 6}));
    EXPECT_EQ(Ann().frenzyPowerUps[1], (SIntPair{3, 1}));
    EXPECT_EQ(Ann().frenzyPowerUps[2].second, 0);
}

TEST_F(FrenzyScreensTest, TheMenuButtonRefundsEverySlotAndFadesToTheMenu) {
    SkipHelp();
    Ann().frenzyPowerUps[0] = {2, 4};
    Ann().money = 1000;
    Enter();
    Click(Shop()->GetOffer(1));
    EXPECT_EQ(Ann().money, 1000 - static_cast<int32_t>(FrenzyShopScreen::PriceOf(1)));
    Click(Shop()->GetMenuButton());
    // The new purchase comes back in full and cancels out. The carried one also returns its whole
    // price although part of its games are used, so the player ends with 1000 plus the price of
    // power-up 4.
    EXPECT_EQ(Ann().money, 1000 + static_cast<int32_t>(FrenzyShopScreen::PriceOf(4)));
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"MainMenuScreen");
    for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(Game(), nullptr);
    EXPECT_EQ(Ann().frenzyPowerUps[0].second, 0);
    EXPECT_EQ(Ann().frenzyPowerUps[1].second, 0);
    // The refunded carried purchase is not back at the next visit.
    Ann().money = 0;
    Enter();
    EXPECT_EQ(SlotKinds(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(FrenzyScreensTest, EnabledOffersShowWhiteAndDisabledOnesGrey) {
    SkipHelp();
    Ann().money = 300;  // above the first prices, below the others
    Enter();
    for (int32_t kind = 1; kind <= FrenzyShopScreen::kOfferCount; ++kind) {
        SCOPED_TRACE(kind);
        const auto* image = DynamicCast<Instance_Image>(Holder(Shop()->GetOffer(kind))->FindChild(u"bonus.icon").Get());
        ASSERT_NE(image, nullptr);
        const bool enabled = Shop()->GetOffer(kind)->IsEnabled();
        // No slot is filled, so only the coins decide. The comparison is strict, as in buying: an
        // offer at exactly 300 would be grey.
        EXPECT_EQ(enabled, FrenzyShopScreen::PriceOf(kind) < 300.0f);
        // The picture keeps the colour without its alpha.
        EXPECT_EQ(image->GetColor(),
                  (enabled ? FrenzyShopScreen::kEnabledColour : FrenzyShopScreen::kDisabledColour) & 0xFFFFFFu);
    }
}

TEST_F(FrenzyScreensTest, AnOffersPlaceShowsItsToolTipUntilTheMouseLeaves) {
    SkipHelp();
    Enter();
    Instance_Movie* place = Shop()->FindChildMovie(u"FrenzyShop.cell_3_place");
    ASSERT_NE(place, nullptr);
    // The handlers are called directly with the place, so no mouse position is needed. The
    // tooltip's name follows from the place's: cell_3_place leads to frenzy_popup_cell_3.
    Shop()->OnMouseEnter(WeakRef<Instance_Base>(place));
    ASSERT_NE(Shop()->GetToolTip(), nullptr);
    EXPECT_EQ(Shop()->GetToolTip()->GetDefinitionName(), u"frenzy_popup_cell_3");
    Shop()->OnMouseEnter(WeakRef<Instance_Base>(Shop()));
    EXPECT_NE(Shop()->GetToolTip(), nullptr) << "the shop itself is no offer";
    Shop()->OnMouseLeave(WeakRef<Instance_Base>(place));
    EXPECT_EQ(Shop()->GetToolTip(), nullptr);
}

TEST_F(FrenzyScreensTest, TheCheatKeysEndTheRunningGame) {
    SkipHelp();
    SetCheatModeForTesting(true);
    for (const auto& [key, state] : {std::pair{'E', kBoardWon}, std::pair{'R', kBoardLost}}) {
        SCOPED_TRACE(key);
        Enter();
        Play();
        // Waits out the countdown, so that the key meets a game in play.
        for (int frame = 0; frame < 300 && Game()->GetBoard()->GetPauseFlags() != kPauseNone; ++frame) Frames(1);
        Game()->OnKeyDown({}, key);
        EXPECT_EQ(Game()->GetBoard()->GetState(), state);
    }
}

// --- The results ---

class FrenzyResultsTest : public FrenzyScreensTest {
protected:
    // The results of a game of the argument whose record holds the score.
    FrenzyStatisticsScreen* ResultsFor(const WString& argument, int32_t score) {
        SkipHelp();
        Enter(argument);
        Play();
        record.score = score;
        record.coins = 37;
        auto* results = DynamicCast<FrenzyStatisticsScreen>(
            Screens().CreateScreen(u"FrenzyCompleteScreen", u"", false, true).Get());
        EXPECT_NE(results, nullptr);
        if (!results) return nullptr;
        results->SetResult(&record);
        Frames(20);
        return results;
    }
    static Instance_Movie* Panel() { return Results()->GetPanel(); }

    // The results screen is handed this object's address, so it belongs to the fixture and not to
    // ResultsFor, whose locals are gone by the time the test reads the panel.
    LevelResult record;
};

TEST_F(FrenzyResultsTest, TheSocialButtonAnswersFromAHundredThousandPoints) {
    // The limit itself counts: 99999 leaves the button off and 100000 switches it on.
    for (const int32_t score : {99999, 100000}) {
        SCOPED_TRACE(score);
        FrenzyStatisticsScreen* results = ResultsFor(u"", score);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->GetSocialButton()->IsEnabled(), score >= 100000);
        EXPECT_EQ(PanelText(Panel(), u"score_count"), std::to_string(score));
        EXPECT_EQ(PanelText(Panel(), u"coins_count"), "37");
        // Closed before the next round, so that Results() and Panel() do not find the old screen.
        results->Close(false);
        Frames(20);
    }
}

TEST_F(FrenzyResultsTest, APlainGameReplaysPlainAndEndsAtTheMenu) {
    struct Case {
        // A pointer to the getter and not to the button, because the screen whose button is meant
        // is created only inside the loop.
        CButtonControl* (FrenzyStatisticsScreen::*button)() const;
        const char16_t* target;
    };
    for (const Case& test : {Case{&FrenzyStatisticsScreen::GetReplayButton, kGameName},
                             Case{&FrenzyStatisticsScreen::GetMainMenuButton, u"MainMenuScreen"}}) {
        FrenzyStatisticsScreen* results = ResultsFor(u"", 500);
        ASSERT_NE(results, nullptr);
        EXPECT_FALSE(results->GetEquipmentButton()->GetVisible());
        EXPECT_FALSE(Panel()->FindChildMovie(u"StoryPlace")->GetVisible());
        EXPECT_TRUE(results->GetMainMenuButton()->GetVisible());
        Click((results->*test.button)());
        ASSERT_NE(GetRunningFadeChanger(), nullptr);
        EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), test.target);
        EXPECT_EQ(GetRunningFadeChanger()->GetLoadArgument(), u"");
        // The fade has to finish before the next round, which starts from wherever it led: a
        // replay leaves a game open, the menu button none, and Enter handles both.
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        Frames(20);
    }
}

TEST_F(FrenzyResultsTest, AnEquipmentGameShowsThePriceLeftReplaysItsArgumentAndEndsAtTheCamp) {
    // Only index 2 has a price, so reading another level would show 0. The text cuts the fraction:
    // 777.9 reads "777" and not "778".
    Ann().progress[12].prices = {0.0f, 0.0f, 777.9f, 0.0f};
    struct Case {
        CButtonControl* (FrenzyStatisticsScreen::*button)() const;
        const char16_t* target;
        const char16_t* argument;
    };
    for (const Case& test : {Case{&FrenzyStatisticsScreen::GetReplayButton, kGameName, u"12-2"},
                             Case{&FrenzyStatisticsScreen::GetEquipmentButton, u"CampScreen", u""}}) {
        FrenzyStatisticsScreen* results = ResultsFor(u"12-2", 500);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->GetEquipmentId(), 12);
        EXPECT_EQ(results->GetEquipmentLevel(), 2);
        EXPECT_FALSE(results->GetMainMenuButton()->GetVisible());
        EXPECT_TRUE(results->GetEquipmentButton()->GetVisible());
        EXPECT_EQ(PanelText(Panel(), u"StoryText"), "777");
        Click((results->*test.button)());
        ASSERT_NE(GetRunningFadeChanger(), nullptr);
        EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), test.target);
        // The replay carries "12-2" on, so the next game is for the same equipment and level; the
        // camp is opened without an argument.
        EXPECT_EQ(GetRunningFadeChanger()->GetLoadArgument(), test.argument);
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        Frames(20);
    }
}

TEST_F(FrenzyResultsTest, AnEquipmentNameShorterThanItsPrefixMakesNoSymbol) {
    // "EQ" is shorter than the four characters of the prefix "EQT_", so there is nothing to cut
    // off and the name comes out empty. "EQT_Drill" loses the prefix and gains "_symbol".
    GetGameData().names.powerUpNames[12] = SIdName{12, u"EQ"};
    FrenzyStatisticsScreen* results = ResultsFor(u"12-0", 500);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetEquipmentSymbol(), nullptr);
    EXPECT_EQ(EquipmentSymbolName(12), u"");
    GetGameData().names.powerUpNames[12] = SIdName{12, u"EQT_Drill"};
    EXPECT_EQ(EquipmentSymbolName(12), u"Drill_symbol");
}

TEST_F(FrenzyResultsTest, TheCheatKeyAddsTwentyThousandAndSwitchesTheSocialButtonOff) {
    SetCheatModeForTesting(true);
    FrenzyStatisticsScreen* results = ResultsFor(u"", 70000);
    ASSERT_NE(results, nullptr);
    // Two presses turn 70000 into 110000. That is above the limit of the social button, which must
    // stay off all the same. The record keeps its 70000, so the added points live only in the
    // results screen.
    for (int press = 0; press < 2; ++press) results->OnKeyDown({}, 107);
    EXPECT_EQ(PanelText(Panel(), u"score_count"), "110000");
    EXPECT_EQ(results->GetScore(), 110000);
    EXPECT_FALSE(results->GetSocialButton()->IsEnabled());
    EXPECT_EQ(record.score, 70000);
}

}  // namespace
}  // namespace RoomsTesting
