/*
 * Runs one Frenzy game from load to results. OnLoad builds the board and StartGame opens the help
 * or the shop over it while the board is paused; dialog answers come back through OnDialogResult,
 * which lifts the pause and lets the clock run. Tick then drives everything: it advances the
 * screen's queue, watches the board's state and passes through the end of the game in steps kept
 * by m_gameOver, m_endShown and m_resultsDue. Pause bits live both in the base screen and in the
 * board, so the pause methods keep the two in step.
 */
#include "game/screens/frenzy/FrenzyPuzzleScreen.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/SimpleGame.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/modes/FrenzyMatchStrategy.h"
#include "game/core/modes/FrenzyRandomBonusStrategy.h"
#include "game/core/strategies/BoardBackStrategy.h"
#include "game/core/strategies/BoardEffectStrategy.h"
#include "game/core/strategies/BoardMoveStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/frenzy/FrenzyStatisticsScreen.h"
#include "game/screens/level/BoardInput.h"
#include "game/screens/level/GameScreen.h"
#include "game/screens/movies/MoviePreloader.h"
#include "game/screens/rooms/HelpScreen.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(FrenzyPuzzleScreen, PausebleScreen, u"FrenzyPuzzleScreen",
                              &FrenzyPuzzleScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FrenzyPuzzleScreen)

namespace {

constexpr int32_t kFrenzyTimeChannel = 1;
constexpr int32_t kRoomSetting = 15;
constexpr int32_t kGameLengthSetting = 28;
constexpr int32_t kFrenzyCoinKind = 12;
constexpr int32_t kCornerPowerUp = 7;
constexpr char16_t kFrenzyHelpDialog[] = u"HelpScreen";
constexpr char16_t kFrenzyInGameMenu[] = u"IngameMenuScreen";
constexpr char16_t kShopDialog[] = u"FrenzyShopScreen";
constexpr char16_t kResultsDialog[] = u"FrenzyCompleteScreen";
constexpr char16_t kFirstTimeName[] = u"Frenzy";
constexpr int32_t kKeySpecialChips = 'C';
constexpr int32_t kFrenzyKeyWin = 'E';
constexpr int32_t kKeyLose = 'R';

void HoldFrenzyClock(bool hold) {
    if (SimpleGame* game = SimpleGame::GetInstance()) game->PauseClock(hold);
}

}  // namespace

FrenzyPuzzleScreen::FrenzyPuzzleScreen() {
    SetTimeChannel(kFrenzyTimeChannel);
    EvictCachedResources();
}

// Close clears the board as well; this covers a screen that is destroyed without being closed.
FrenzyPuzzleScreen::~FrenzyPuzzleScreen() { ClearBoard(); }

void FrenzyPuzzleScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<FrenzyPuzzleScreen>("FrenzyPuzzleScreen", PausebleScreen::LuaClassName());
}

SIntPair FrenzyPuzzleScreen::ParseArgument(const WString& argument) {
    // The parts are stored in reverse order: "12-3" gives second = 12, the equipment id, and first
    // = 3, the level index. "12" alone leaves the level index at its default.
    const std::vector<WString> parts = SplitString(argument, u'-', -1);
    SIntPair pair;
    if (parts.size() > 0) pair.second = TarnEngine::WStringToInt(parts[0]);
    if (parts.size() > 1) pair.first = TarnEngine::WStringToInt(parts[1]);
    return pair;
}

void FrenzyPuzzleScreen::ClearBoard() {
    // The board, its actions and its strategies hold one another until it is cleared.
    if (m_board) m_board->Clear();
}

void FrenzyPuzzleScreen::Close(bool result) {
    // Clear empties the board but m_board keeps holding it, so a non-null m_board does not mean
    // that a game is still set up.
    ClearBoard();
    Screen::Close(result);
    EvictCachedResources();
}

void FrenzyPuzzleScreen::OnMessage(const WString& message, const WString& argument) {
    if (message == u"OnGamePause") {
        // Any argument other than "Off" counts as paused.
        if (m_board) m_board->SetProperty(BoardProperty::GamePaused, 0, argument == u"Off" ? 0.0f : 1.0f);
    } else if (message == u"OnLoad") {
        const SIntPair pair = ParseArgument(argument);
        m_equipmentLevel = pair.first;
        m_equipmentId = pair.second;
    }
}

void FrenzyPuzzleScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Load events of other instances are ignored, so the board is built for the screen's own load
    // only.
    if (sender.Get() != this) return;
    Show(false);
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    }
    MoveTo(0.0f, 0.0f);
    SetUpBoard();
    Screen::OnLoad(sender);
    SetPlaying(false);
    m_menuButton = WeakRef<CButtonControl>(FindChildButton(*this, u"MenuButton"));
    m_helpButton = WeakRef<CButtonControl>(FindChildButton(*this, u"HelpButton"));
    for (CButtonControl* button : {m_menuButton.Get(), m_helpButton.Get()}) {
        if (button) button->SetListener(this);
    }
    // The buttons stay off through the first help and the shop. StartGame pauses the board
    // directly instead of through SetPause, so it does not switch them on; a later SetPause whose
    // resulting bits leave the controls free does.
    EnableButtons(false);
    // Opened without a transition (a script, a test start), the game has no fade to wait for.
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        fade->GetFinishedDelegates().Add(KV::MakeDelegate(this, &FrenzyPuzzleScreen::StartGame));
    } else {
        StartGame();
    }
}

void FrenzyPuzzleScreen::SetUpBoard() {
    CGameData* game = CGameData::GetInstance();
    const SLevelInfo info = game ? game->MakeLevelInfo(1, u"") : SLevelInfo{};
    MoviePreloader::Preload(u"Stage0;" + info.stagePrefix);
    // The setting is a number cut to an integer, so a value of 2 selects the level "Frenzy_2".
    m_levelName = FormatString(u"Frenzy_{0}", TarnEngine::TruncateClamped<int32_t>(NumberedSetting(kRoomSetting)));
    const SLevelRecord* found = FindLevel(m_levelName);
    if (!found) LogGameData("Frenzy level not found, empty board used", m_levelName);
    // The fallback is a member rather than a temporary, so the reference stays valid for as long
    // as the screen does.
    const SLevelRecord& level = found ? *found : m_emptyLevel;
    if (game) {
        // The kinds for the level's environment, with the coin kind added, go into the current
        // profile before the board is created and the level loaded.
        std::vector<int32_t> kinds = GameScreen::ChipKindsFor(0.0f, EnvironmentIndex(level));
        kinds.push_back(kFrenzyCoinKind);
        game->GetCurrentProfile().chipKinds = kinds;
    }
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelStarted(m_levelName);

    // A board from an earlier call has to be cleared before its holder is replaced, because its
    // parts would otherwise keep one another alive.
    ClearBoard();
    m_board = THolder<CMatchBoard>(new CMatchBoard(WeakRef<Instance_Movie>(this)));
    m_board->SetMatchStrategy(CFrenzyMatchStrategy::Create());
    m_board->AddStrategy(CBoardMoveStrategy::Create());
    m_board->AddStrategy(CBoardBackStrategy::Create(WeakRef<Instance_Movie>(this), EnvironmentIndex(level)));
    m_board->AddStrategy(CFrenzyRandomBonusStrategy::Create());
    m_board->AddStrategy(CBoardEffectStrategy::Create());
    m_board->AddStrategy(CFrenzyStatisticStrategy::Create(WeakRef<Instance_Movie>(this)));
    // The level is loaded last, when the match rules and all the strategies are already on the
    // board.
    m_board->LoadLevel(level);
    SetChildText(this, u"timer",
                 CBoardStatisticStrategy::FormatTimeLeft(static_cast<float>(
                     TarnEngine::TruncateClamped<int32_t>(NumberedSetting(kGameLengthSetting)))));
}

// --- The dialogs around the game ---

void FrenzyPuzzleScreen::StartGame() {
    CGameData* game = CGameData::GetInstance();
    // On a first visit only the help opens here. Its answer finds m_shopOpened still false and
    // opens the shop, so both paths lead there.
    if (game && game->TestFirstTimeList(kFirstTimeModes, kFirstTimeName, true)) {
        OpenHelp();
        HoldFrenzyClock(true);
    } else {
        OpenShop();
    }
    // The board waits under whichever dialog was opened.
    if (m_board) m_board->SetPauseFlags(kPauseCovered);
}

DialogScreen* FrenzyPuzzleScreen::OpenGameDialog(const WString& definition) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    auto* dialog = screens ? TarnEngine::DynamicCast<DialogScreen>(screens->CreateScreen(definition, u"", false, true).Get())
                           : nullptr;
    // This covers a missing definition as well as a screen that is not a DialogScreen, since the
    // cast gives null for both.
    if (!dialog) {
        LogGameData("Frenzy dialog not created", definition);
        return nullptr;
    }
    dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &FrenzyPuzzleScreen::OnDialogResult));
    return dialog;
}

void FrenzyPuzzleScreen::OpenShop() {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    // The shop is created directly and not through OpenGameDialog, so its result is not connected
    // to OnDialogResult here.
    m_shopScreen = screens ? WeakRef<Instance_Base>(screens->CreateScreen(kShopDialog, u"", false, true).Get())
                           : WeakRef<Instance_Base>();
    if (!m_shopScreen) LogGameData("Frenzy shop not created", kShopDialog);
    // From now on a closed help resumes the game instead of leading to the shop.
    m_shopOpened = true;
}

void FrenzyPuzzleScreen::OpenHelp() {
    if (auto* help = TarnEngine::DynamicCast<HelpScreen>(OpenGameDialog(kFrenzyHelpDialog))) help->SetPage(HelpScreen::kFrenzyPage);
}

void FrenzyPuzzleScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == m_menuButton.Get()) {
        // Pausing the board and holding the clock are separate steps, and a dialog opened during
        // the game needs both. OnDialogResult undoes them, the clock for every answer and the
        // pause only where play goes on.
        SetPause(kPauseCovered);
        HoldFrenzyClock(true);
        OpenGameDialog(kFrenzyInGameMenu);
    } else if (button == m_helpButton.Get()) {
        OpenHelp();
        SetPause(kPauseCovered);
        HoldFrenzyClock(true);
    }
}

void FrenzyPuzzleScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    // Dialogs are told apart by instance name, which is expected to equal the definition they were
    // created from. The results match neither branch, so their answer leaves the pause as it is
    // and only releases the clock.
    const WString name = dialog ? dialog->GetName() : WString();
    if (name == kFrenzyHelpDialog) {
        if (!m_shopOpened) OpenShop();
        else SetPause(kPauseNone);
    } else if (name == kFrenzyInGameMenu) {
        if (result == QX::LeaveLevel) {
            // Leaving keeps the pause, so the board does not play on behind the closing menu.
            if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ModeEnded(EndReason::UserRequest);
        } else {
            SetPause(kPauseNone);
        }
    }
    HoldFrenzyClock(false);
}

void FrenzyPuzzleScreen::ApplyPurchases(std::vector<int32_t> kinds) {
    if (!m_board) return;
    // The corner power-up takes the first places.
    std::stable_partition(kinds.begin(), kinds.end(), [](int32_t kind) { return kind == kCornerPowerUp; });
    int32_t place = 1;
    for (const int32_t kind : kinds) {
        if (kind == 0) continue;
        m_board->SetProperty(BoardProperty::FrenzyBonus, place++, static_cast<float>(kind));
    }
}

// --- Cheats ---

void FrenzyPuzzleScreen::CheatSpecialChips() {
    // Uses m_board without a check, which OnKeyDown has already made. With unlessAlready set, a
    // chip that has the attribute is left alone and no other cell is tried.
    const auto promote = [this](ChipAttribute attribute, bool unlessAlready) {
        const THolder<CCellBase> cell = m_board->GetRandomSettledCell();
        const THolder<CChipBase> chip = cell ? cell->GetObject() : THolder<CChipBase>();
        if (!chip || (unlessAlready && chip->HasAttribute(attribute))) return;
        chip->CreateMovie(*m_board, attribute);
    };
    promote(kAttrCrossfire, true);
    promote(kAttrMatchAll, false);
}

void FrenzyPuzzleScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    // Any pause bit blocks the cheats, including the bits a finished game keeps, so an ended game
    // cannot be won or lost again by key.
    if (!m_board || m_board->GetPauseFlags() != kPauseNone || !IsCheatMode()) return;
    if (key == kKeySpecialChips) CheatSpecialChips();
    else if (key == kFrenzyKeyWin) m_board->SetState(kBoardWon);
    else if (key == kKeyLose) m_board->SetState(kBoardLost);
}

// --- Presses and drags ---

void FrenzyPuzzleScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_board || button != 0) return;
    Screen::OnMouseDown(sender, button);
    // The press point is kept even when no cell lies under it, because Tick and OnMouseUp hand it
    // to DragSwap in either case.
    m_pressPoint = BoardInput::MousePosition();
    if (const THolder<CCellBase> cell = BoardInput::PressedCell(*m_board, m_pressPoint)) {
        BoardInput::PressCell(*m_board, cell);
    }
}

// A slow frame can hold a whole drag, press to release: the release point
// still decides its swap before the press is forgotten.
void FrenzyPuzzleScreen::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    if (!m_board) return;
    BoardInput::DragSwap(*m_board, m_pressPoint);
    m_pressPoint = {};
}

// --- Pause ---

void FrenzyPuzzleScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    // The mask reaches the board before its bits are read back, so the buttons follow what the
    // board really holds and not what was asked for.
    if (m_board) m_board->SetPauseFlags(mask);
    // The board keeps a finished game's bits, and with them both buttons stay off.
    const BoardPauseType bits = m_board ? static_cast<BoardPauseType>(m_board->GetPauseFlags()) : mask;
    EnableButtons((bits & kPauseBoardControls) == 0);
}

void FrenzyPuzzleScreen::EnableButtons(bool enabled) {
    for (CButtonControl* button : {m_menuButton.Get(), m_helpButton.Get()}) {
        if (button) button->SetEnabled(enabled);
    }
}

BoardPauseType FrenzyPuzzleScreen::GetPause() const {
    return static_cast<BoardPauseType>(PausebleScreen::GetPause() | (m_board ? m_board->GetPauseFlags() : kPauseNone));
}

void FrenzyPuzzleScreen::SavePauseState() {
    PausebleScreen::SavePauseState();
    // The board keeps its own saved copy of its bits, so saving and restoring must reach both the
    // screen and the board, or the two would disagree afterwards.
    if (m_board) m_board->SavePauseFlags();
}

void FrenzyPuzzleScreen::RestorePauseState() {
    PausebleScreen::RestorePauseState();
    if (m_board) m_board->RestorePauseFlags();
}

// --- The frame ---

void FrenzyPuzzleScreen::OpenResults() {
    // Cleared first so that the results are opened once; Tick would otherwise come back here every
    // frame the queue is empty.
    m_resultsDue = false;
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    Instance_Movie* opened = screens ? screens->CreateScreen(kResultsDialog, u"", false, true).Get() : nullptr;
    m_resultsScreen = WeakRef<Instance_Base>(opened);
    if (auto* results = TarnEngine::DynamicCast<FrenzyStatisticsScreen>(opened)) {
        // The results receive the address of the board's own record, so the board must not be
        // replaced while they still use it. Tick has already checked m_board.
        results->SetResult(&m_board->levelResult);
        results->GetResultDelegates().Add(KV::MakeDelegate(this, &FrenzyPuzzleScreen::OnDialogResult));
    } else {
        LogGameData("Frenzy results are not a results screen", kResultsDialog);
    }
    SetPause(kPauseCovered);
    HoldFrenzyClock(true);
}

void FrenzyPuzzleScreen::EndGame() {
    // This flag is what prevents a second ending. m_gameOver is reset below, but the board has
    // left the playing state, so the same Tick sets it again right after this call.
    m_endShown = true;
    m_gameOver = false;
    if (m_board->GetState() == kBoardWon) {
        // The board is told it is stable before its result is recorded, so whatever its strategies
        // add at that point is included. Only a won game is recorded.
        m_board->NotifyStable();
        if (CGameData* game = CGameData::GetInstance()) game->RecordLevelResult(m_board->levelResult);
    }
    m_congratulation = WeakRef<Instance_Movie>::FromBase(CreateInstance(u"AnimatedText_congratulations", u"congrattext"));
    if (Instance_Movie* movie = m_congratulation.Get()) movie->SetPosition(kLayoutCentreX, kLayoutCentreY);
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(u"Win chime");
    // The wait keeps the screen's queue busy until the movie has played, and Tick opens the
    // results only once that queue is empty.
    Queue(MakeAnimationWaitAction(m_congratulation, u""));
    m_resultsDue = true;
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelEnded(EndReason::Win);
}

void FrenzyPuzzleScreen::Tick(float dt) {
    if (!m_board) return;
    PausebleScreen::OnUpdate(dt);
    // The order of these checks spreads the ending over several frames. The frame that sees the
    // board leave the playing state sets m_gameOver and still updates the board; the next one
    // calls EndGame; the results can open in the one after that at the earliest, since this check
    // comes before EndGame.
    if (m_resultsDue && GetActions().empty()) OpenResults();
    if (m_gameOver && !m_congratulation && !m_endShown) EndGame();
    if (!m_gameOver && m_board->GetState() != kBoardPlaying) {
        m_gameOver = true;
        // A finished game takes no more moves, whatever a dialog over it resumes.
        m_board->SetEndPauseFlags(kPauseBoardControls);
        EnableButtons(false);
    }
    m_board->Update(dt);
    // Checked every frame, so a swap can start while the button is still held and need not wait
    // for the release.
    BoardInput::DragSwap(*m_board, m_pressPoint);
}
