/*
 * Runs one quest level from loading to its end dialog. The level info arrives by message before
 * loading, loading builds the board and finds the panel buttons, and from then on each frame
 * updates the board and watches its state. When the board leaves play, a short delay runs while
 * the board still moves, and then the win or loss is acted on once. Pause masks are kept by the
 * screen and the board side by side, so changes, saves and restores go to both. Dialogs also hold
 * the game clock, and their answers come back to one handler that tells them apart by name.
 */
#include "game/screens/level/GameScreen.h"

#include <array>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/SimpleGame.h"
#include "game/core/board/DefaultMatchStrategy.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/level/BoardInput.h"
#include "game/core/strategies/BoardBackStrategy.h"
#include "game/core/strategies/BoardEffectStrategy.h"
#include "game/core/strategies/BoardHelpStrategy.h"
#include "game/core/strategies/BoardMapStrategy.h"
#include "game/core/strategies/BoardMoveStrategy.h"
#include "game/core/strategies/BoardStatisticStrategy.h"
#include "game/core/strategies/BossStrategy.h"
#include "game/core/strategies/DefaultBonusStrategy.h"
#include "game/core/strategies/FireStrategy.h"
#include "game/core/strategies/KeyLockStrategy.h"
#include "game/core/strategies/MapPiecesStrategy.h"
#include "game/core/strategies/TooltipStrategy.h"
#include "game/core/strategies/WinesStrategy.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/screens/movies/CDeformLoft.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/rooms/HelpScreen.h"
#include "game/screens/level/MapScreen.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/CheatMode.h"
#include "game/screens/level/LevelStatisticsScreen.h"
#include "game/screens/movies/MovieTextPopup.h"

using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(GameScreen, PausebleScreen, u"GameScreen", &GameScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(GameScreen)

namespace {

constexpr int32_t kGameTimeChannel = 1;
constexpr int32_t kKeyEscape = 27;
// The developer keys' board properties and values.
constexpr int32_t kKeyNumpadPlus = 107;
constexpr int32_t kCheatProperty18 = 18;
constexpr int32_t kCheatProperty31 = 31;
constexpr int32_t kCheatProperty62 = 62;
constexpr int32_t kCheatProperty68 = 68;
constexpr float kCheatResourceAmount = 100.0f;
constexpr ChipAttribute kCheatRecreateAttribute = static_cast<ChipAttribute>(28);
constexpr int32_t kCheatPowerUp = 19;  // TNT
constexpr int32_t kCheatMapEquipment = 5;
constexpr int32_t kCheatMapLevel = 3;
constexpr int32_t kBoardMenuClicked = 5;
constexpr char16_t kInGameMenu[] = u"IngameMenuScreen";
constexpr char16_t kLostDialog[] = u"LevelLostScreen";
constexpr char16_t kHelpDialog[] = u"HelpScreen";
constexpr char16_t kSkipQuestion[] = u"DialogConfirmSkipTutorial";
constexpr char16_t kTutorialStage[] = u"Stage1_1";
// In binary 1110 1111: the low eight bits without 0x10. Bit 0x08 is among them, so SetPause turns
// the panel's buttons off under a dialog.
constexpr BoardPauseType kPauseUnderDialog = static_cast<BoardPauseType>(0xEF);
constexpr float kEndDelay = 1.0f;
constexpr int32_t kChipKindsSetting = 12;
constexpr int32_t kSpecialLevelGoal = 47;
constexpr int32_t kCoinKind = 12;
constexpr int32_t kExtraKind = 8;
// Pause bits while the level's end waits, and once it is acted on.
constexpr BoardPauseType kEndWaiting = kPauseBoardControls;
constexpr BoardPauseType kEndActed = static_cast<BoardPauseType>(kPauseBoardControls | kPauseRules);

// One row for each environment index. The order within a row matters, because ChipKindsFor takes
// the first three or four entries for the smaller sets.
constexpr std::array<std::array<int32_t, 5>, 10> kKindGroups = {{
    {9, 2, 3, 13, 6},
    {24, 25, 26, 27, 28},
    {29, 30, 31, 32, 33},
    {34, 35, 36, 37, 38},
    {39, 40, 41, 42, 43},
    {44, 45, 46, 47, 48},
    {49, 50, 51, 52, 53},
    {54, 55, 56, 57, 58},
    {59, 60, 61, 62, 63},
    {64, 65, 66, 67, 68},
}};

void HoldClock(bool hold) {
    if (SimpleGame* game = SimpleGame::GetInstance()) game->PauseClock(hold);
}

void ReportLevelEnded(EndReason reason) {
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelEnded(reason);
}

// --- What the statistics draw ---

constexpr float kPopupSeconds = 1.0f;
constexpr int32_t kPopupGlyphs = 0;
constexpr int32_t kTrailSegments = 20;
constexpr float kTrailSeconds = 0.8f;
constexpr float kTrailWidth = 30.0f;
constexpr int32_t kTrailMaterial = 2;

// A match's points rise from its centre in the board's effect layer.
void ShowScorePopup(CMatchBoard& board, const WString& text, TPoint<float> from, TPoint<float> to) {
    MovieTextPopup* popup = MovieTextPopup::Create(board.GetEffectMovie()).Get();
    if (!popup) return;
    popup->SetText(text, kPopupGlyphs);
    popup->PlayRise(from, to, kPopupSeconds);
}

// The control points of a named path of the game data, in the frame where the
// trail's start is (0, 0) and its end (1, 0); a straight line when the path is
// missing or too short to draw.
std::vector<TPoint<float>> TrailPath(const WString& name) {
    std::vector<TPoint<float>> points;
    const auto& shapes = GetGameData().shapes;
    if (const auto shape = shapes.find(TarnEngine::ToUtf8(name)); shape != shapes.end()) {
        for (const SDataPoint& point : shape->second.points) points.push_back({point.x, point.y});
    }
    if (points.size() < 2) {
        LogGameData("trail path missing or shorter than two points, a straight one used", name);
        points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
    }
    return points;
}

// A collected piece flies to its counter as a coloured ribbon over the screen.
void ShowCollectTrail(CMatchBoard& board, const SCollectTrail& trail) {
    Instance_Movie* parent = board.GetParentMovie().Get();
    if (!parent) return;
    // Counts on across calls and levels, so ribbons under the same parent get different names:
    // particle_0, then particle_1.
    static int32_t s_trails = 0;
    auto* loft = TarnEngine::DynamicCast<CDeformLoft>(
        parent
            ->CreateEmptyChild(WString::Format(u"particle_%d", s_trails++),
                               static_cast<const TarnEngine::RInstanceClass*>(CDeformLoft::StaticClass()))
            .Get());
    if (!loft) return;
    SDeformLoftSetup setup;
    setup.segments = kTrailSegments;
    setup.duration = kTrailSeconds;
    setup.texture = u"images\\particles_11.png";
    setup.texRect = {0.0f, 0.0f, 1.0f, 1.0f};
    setup.colour = trail.colour;
    loft->Setup(setup);
    loft->SetRibbonWidth(kTrailWidth);
    loft->SetMaterial(kTrailMaterial);
    // Nothing here keeps a reference to the ribbon, so its removal has to be left to the ribbon
    // itself.
    loft->SetDeleteAtEnd(true);
    TPoint<float> start = trail.start;
    TPoint<float> end = trail.end;
    // The ribbon is a child of the parent movie, so both ends are brought into the parent's
    // coordinates before the path is built. The trail is const, hence the copies.
    parent->GlobalToLocal(start.x, start.y);
    parent->GlobalToLocal(end.x, end.y);
    loft->SetPath(MakeDoLineSplineStrategy(start, end, TrailPath(trail.pathName)));
}

// --- The board strategies of a quest level ---

using StrategyFactory = THolder<IBoardStrategy> (*)(const WeakRef<Instance_Movie>& screen, const SLevelRecord& level);

THolder<IBoardStrategy> MakeStatistics(const WeakRef<Instance_Movie>& screen, const SLevelRecord&) {
    // The static cast below relies on the strategy having been created as this very type. The two
    // hooks then give it its drawing, so the strategy needs no knowledge of the popup or ribbon
    // classes.
    THolder<IBoardStrategy> strategy = CBoardStatisticStrategy::Create(screen);
    auto* statistics = static_cast<CBoardStatisticStrategy*>(strategy.Get());
    statistics->scorePopup = ShowScorePopup;
    statistics->collectTrail = ShowCollectTrail;
    return strategy;
}

// In the order the board runs them.
constexpr StrategyFactory kBoardStrategies[] = {
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CBoardMoveStrategy::Create(); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CBoardEffectStrategy::Create(); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CMapPiecesStrategy::Create(); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CBossStrategy::Create(); },
    [](const WeakRef<Instance_Movie>& screen, const SLevelRecord&) { return CBoardMapStrategy::Create(screen); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CKeyLockStrategy::Create(); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CDefaultBonusStrategy::Create(); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CWinesStrategy::Create(); },
    MakeStatistics,
    [](const WeakRef<Instance_Movie>& screen, const SLevelRecord&) { return CBoardHelpStrategy::Create(screen); },
    [](const WeakRef<Instance_Movie>& screen, const SLevelRecord&) { return CTooltipStrategy::Create(screen); },
    [](const WeakRef<Instance_Movie>&, const SLevelRecord&) { return CFireStrategy::Create(); },
    [](const WeakRef<Instance_Movie>& screen, const SLevelRecord& level) {
        // The one factory in the table that reads the level record.
        return CBoardBackStrategy::Create(screen, EnvironmentIndex(level));
    },
};

}  // namespace

GameScreen::GameScreen() {
    SetTimeChannel(kGameTimeChannel);
    // Done before this screen loads anything for its level, and again at the end of Close, once
    // the board has been cleared.
    EvictCachedResources();
}

// Repeats the clean-up of Close for a screen destroyed without it. After a Close, ReleaseClock
// finds its flag down and does nothing, while the board is simply cleared again.
GameScreen::~GameScreen() {
    ClearBoard();
    ReleaseClock();
}

std::vector<int32_t> GameScreen::ChipKindsFor(float setting12, int32_t environment) {
    if (environment < 0 || environment >= static_cast<int32_t>(kKindGroups.size())) {
        LogGameData("environment index outside 0 to 9, group 0 used", IntToString(environment));
        environment = 0;
    }
    const std::array<int32_t, 5>& group = kKindGroups[static_cast<size_t>(environment)];
    // The setting is compared exactly, and any value not listed falls through to the first four
    // kinds. For environment 0, setting 1 or 3 gives 9, 2, 3, 13, 6; setting 2 gives 9, 2, 3, 12,
    // 8; setting 4 gives 9, 2, 3, 12; and a missing setting, passed as 0, gives 9, 2, 3, 13.
    if (setting12 == 1.0f || setting12 == 3.0f) return {group.begin(), group.end()};
    if (setting12 == 2.0f) return {group[0], group[1], group[2], kCoinKind, kExtraKind};
    if (setting12 == 4.0f) return {group[0], group[1], group[2], kCoinKind};
    return {group[0], group[1], group[2], group[3]};
}

std::vector<THolder<IBoardStrategy>> GameScreen::MakeBoardStrategies(const WeakRef<Instance_Movie>& screen,
                                                                      const SLevelRecord& level) {
    std::vector<THolder<IBoardStrategy>> strategies;
    for (const StrategyFactory make : kBoardStrategies) strategies.push_back(make(screen, level));
    return strategies;
}

void GameScreen::ClearBoard() {
    // The board, its actions and its strategies hold one another until it is cleared.
    if (m_board) m_board->Clear();
}

// The hold an end dialog put on the game clock goes with the level, or the
// next level screen (on game time) would never move.
void GameScreen::ReleaseClock() {
    // The flag stands for the hold taken by OpenEndDialog. The hold of OpenLevelDialog has no flag
    // and ends in OnDialogResult.
    if (!m_clockHeld) return;
    m_clockHeld = false;
    HoldClock(false);
}

void GameScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<GameScreen>("GameScreen", PausebleScreen::LuaClassName());
}

void GameScreen::Close(bool result) {
    ClearBoard();
    ReleaseClock();
    Screen::Close(result);
    EvictCachedResources();
}

// Has to come before OnLoad, because the board is built from the level info kept here; a later
// message would change the info but not the board. Without game data the info stays empty, and
// BuildBoard asks for it again.
void GameScreen::OnMessage(const WString& message, const WString& argument) {
    if (message != u"OnLoad") return;
    if (CGameData* game = CGameData::GetInstance()) m_levelInfo = game->MakeLevelInfo(0, argument);
}

void GameScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Building on another object's load event would replace the board in play.
    if (sender.Get() != this) return;
    Show(false);
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    }
    MoveTo(0.0f, 0.0f);
    // Comes before FindPanelButtons, which picks the buttons by the level info: when no stage was
    // given, BuildBoard is what fills it in.
    BuildBoard();
    Screen::OnLoad(sender);
    SetPlaying(false);
    FindPanelButtons();
}

// The replayed tutorial level keeps its skip button; every other level its
// menu and help buttons.
void GameScreen::FindPanelButtons() {
    // A button the panel lacks gives an empty reference, so every later use of the three members
    // tests for null first.
    const auto find = [this](const char16_t* name) {
        auto* button = FindChildButton(*this, name);
        if (button) button->SetListener(this);
        return WeakRef<CButtonControl>(button);
    };
    m_menuButton = find(u"LeftPanel.MenuButton");
    m_helpButton = find(u"LeftPanel.HelpButton");
    m_skipButton = find(u"LeftPanel.SkipButton");
    // Both conditions count: Stage1_1 on its first play is treated like any other level here and
    // loses its skip button.
    const bool tutorialReplay = m_levelInfo.played && m_levelInfo.stageName == kTutorialStage;
    // The null pads the second array to two entries, so that both branches of the conditional have
    // the same type; the loop skips it.
    for (CButtonControl* button : tutorialReplay ? std::array{m_menuButton.Get(), m_helpButton.Get()}
                                                 : std::array{m_skipButton.Get(), static_cast<CButtonControl*>(nullptr)}) {
        if (!button) continue;
        button->SetEnabled(false);
        button->SetVisible(false);
    }
}

void GameScreen::OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) {
    Screen::OnKeyDown(sender, key);
    DeveloperKey(key);
    CButtonControl* menu = m_menuButton.Get();
    // The button's own state already covers an open menu, an ended level and the replayed
    // tutorial, since it is disabled or hidden in each. The other tests stop Escape during a
    // pause, behind an end dialog and while a fade runs.
    if (key != kKeyEscape || !menu || !menu->IsEnabled() || !menu->GetVisible() || IsPaused() ||
        m_endDialogOpened || GetRunningFadeChanger()) {
        return;
    }
    OnButtonClick(menu);
}

// Keys for trying levels out, while cheat mode is on and the board is not paused.
void GameScreen::DeveloperKey(int32_t key) {
    if (!IsCheatMode() || !m_board || m_board->GetPauseFlags() != kPauseNone) return;
    CMatchBoard& board = *m_board;
    const auto post = [&board](int32_t property, int32_t argument) { board.SetProperty(property, argument, 0.0f); };
    switch (key) {
    case 'E': post(kCheatProperty18, 2); break;
    case '0': post(kCheatProperty18, 0); break;
    case 'A': post(kCheatProperty31, 0); break;
    case 'J': post(kCheatProperty62, 0); break;
    case 'U': post(kCheatProperty68, 0); break;
    case kKeyNumpadPlus:
        for (int32_t resource = 1; resource <= 4; ++resource) {
            board.SetProperty(BoardProperty::ResourceCollected, resource, kCheatResourceAmount);
        }
        break;
    case 'C': {
        const RectI window = board.playWindow;
        // The loops keep clear of the window's edges. For a window from (0, 0) to (10, 10),
        // columns 1 to 7 and rows 2 to 7 are visited, and cells without an object are passed over.
        for (int32_t column = window.left + 1; column <= window.right - 3; ++column) {
            for (int32_t row = window.top + 2; row <= window.bottom - 3; ++row) {
                const THolder<CCellBase> cell = board.GetCell(column, row);
                if (cell && cell->object) cell->object->CreateMovie(board, kCheatRecreateAttribute);
            }
        }
        break;
    }
    // Just sets the state: Tick notices that the board has left play and takes the usual path of a
    // lost level, delay and letters included.
    case 'R': board.SetState(kBoardLost); break;
    // Nothing starts yet; the next left press on a cell uses the armed power-up in OnMouseDown.
    case 'T': m_armedPowerUp = kCheatPowerUp; break;
    case 'M':
        if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
            auto* map = TarnEngine::DynamicCast<MapScreen>(screens->CreateScreen(u"MiniMapScreen", u"", false, true).Get());
            if (map) map->SetBoard(m_board, kCheatMapEquipment, kCheatMapLevel);
        }
        break;
    case 'F': {
        m_pressPoint = BoardInput::MousePosition();
        const THolder<CCellBase>& hovered = board.GetHoveredCell();
        const TPoint<int32_t> centre = board.playWindow.GetCenter();
        if (hovered && hovered->object) {
            if (const THolder<CActionBase> flight = MakeFibonacciAction(m_board, hovered, board.GetCell(centre.x, centre.y))) {
                board.AddAction(flight);
            }
        }
        break;
    }
    default: break;
    }
}

void GameScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    if (button == m_menuButton.Get()) {
        if (UsageEvents* usage = UsageEvents::GetInstance()) usage->MenuClicked(kBoardMenuClicked);
        OpenInGameMenu();
    } else if (button == m_helpButton.Get()) {
        auto* help = TarnEngine::DynamicCast<HelpScreen>(OpenLevelDialog(kHelpDialog, true));
        if (help) help->SetPage(HelpScreen::kQuestPage);
    } else if (button == m_skipButton.Get()) {
        OpenLevelDialog(kSkipQuestion, true);
    }
}

// The button goes off before the dialog is created, so a second click or Escape cannot open
// another menu. OpenLevelDialog turns it on again if creation fails, OnDialogResult once the menu
// is answered.
void GameScreen::OpenInGameMenu() {
    if (CButtonControl* menu = m_menuButton.Get()) menu->SetEnabled(false);
    OpenLevelDialog(kInGameMenu, true);
}

DialogScreen* GameScreen::OpenLevelDialog(const WString& definition, bool pause) {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    auto* dialog = screens ? TarnEngine::DynamicCast<DialogScreen>(screens->CreateScreen(definition, u"", false, true).Get())
                           : nullptr;
    // Returns before the clock is held and the screen paused: with no dialog there would be no
    // answer to undo either of them.
    if (!dialog) {
        LogGameData("level dialog not created", definition);
        if (CButtonControl* menu = m_menuButton.Get(); menu && definition == kInGameMenu) menu->SetEnabled(true);
        return nullptr;
    }
    dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &GameScreen::OnDialogResult));
    HoldClock(true);
    if (pause) SetPause(kPauseUnderDialog);
    return dialog;
}

void GameScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    const WString name = dialog ? dialog->GetName() : WString();
    if (name == kHelpDialog) {
        SetPause(kPauseNone);
    } else if (name == kInGameMenu) {
        // Leaving reports the end and lifts the pause; this handler starts no change of screen for
        // it.
        if (result == QX::LeaveLevel) {
            ReportLevelEnded(EndReason::UserRequest);
            SetPause(kPauseNone);
        } else if (result == QX::Replay) {
            // The pause is left on, so the old board stays still under the fade.
            Replay();
        } else {
            SetPause(kPauseNone);
        }
        // On the tutorial level SetPause does not touch the menu button, so this line is what
        // brings it back there. Once the level is over it has to stay off.
        if (CButtonControl* menu = m_menuButton.Get(); menu && !LevelOver()) menu->SetEnabled(true);
    } else if (name == kLostDialog && result == QX::Replay) {
        // No is the answer that resumes the tutorial; after any other one the pause mask stays in
        // place.
        Replay();
    } else if (name == kSkipQuestion && result == QX::No) {
        SetPause(kPauseNone);
    }
    // Reached by every answer, including those no branch above handles, because opening the dialog
    // held the clock.
    HoldClock(false);
}

void GameScreen::Replay() {
    // The screen's own name serves as both source and target, and the stage name goes along so
    // that the new screen plays the same level.
    StartDarkFade(GetName(), GetName(), this, false, m_levelInfo.stageName);
}

void GameScreen::BuildBoard() {
    CGameData* game = CGameData::GetInstance();
    if (m_levelInfo.stageName.empty() && game) m_levelInfo = game->MakeLevelInfo(0, u"");
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->LevelStarted(m_levelInfo.stageName);
    const SLevelRecord* found = FindLevel(m_levelInfo.stageName);
    // An unknown stage plays the empty record. It is a member and not a local so that it outlives
    // this call: SetPause later reads the level record back from the board.
    const SLevelRecord& level = found ? *found : m_emptyLevel;

    ClearBoard();
    m_board = THolder<CMatchBoard>(new CMatchBoard(WeakRef<Instance_Movie>(this)));
    // A pause (or a suspend's save) that came while the level loaded holds the new board too.
    m_board->SetPauseFlags(GetSavedPause());
    // The saved mask was put in force just for this call to store it. The current mask follows, so
    // a later restore brings back the saved one and not the one now in use.
    m_board->SavePauseFlags();
    // The base class is asked by name because this class's GetPause would mix in the board's
    // flags. With a saved mask of 0xEF and a current mask of 0 it would return 0xEF, and the new
    // board would start paused.
    m_board->SetPauseFlags(PausebleScreen::GetPause());
    m_board->SetMatchStrategy(CDefaultMatchStrategy::Create());
    for (const THolder<IBoardStrategy>& strategy : MakeBoardStrategies(WeakRef<Instance_Movie>(this), level)) {
        m_board->AddStrategy(strategy);
    }
    if (game) {
        const auto setting = GetGameData().settings.find(kChipKindsSetting);
        const float kinds = setting == GetGameData().settings.end() ? 0.0f : setting->second.value;
        // Stored in the player's profile, not in the board, and before LoadLevel, so whatever
        // reads the profile during loading finds this level's kinds.
        game->GetCurrentProfile().chipKinds = ChipKindsFor(kinds, EnvironmentIndex(level));
    }
    m_board->LoadLevel(level);
    // The flag set here is kept for EndLevel, which hands it to the results screen.
    if (level.value5 == kSpecialLevelGoal) {
        m_board->SetProperty(BoardProperty::SpecialLevelStarted, EnvironmentIndex(level), 1.0f);
        m_finalBossLevel = true;
    }
}

// --- Presses and drags ---

void GameScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    // DragSwap measures from this point on each frame until OnMouseUp resets it.
    m_pressPoint = BoardInput::MousePosition();
    Screen::OnMouseDown(sender, button);
    if (!m_board || button != 0) return;
    const THolder<CCellBase> cell = BoardInput::PressedCell(*m_board, m_pressPoint);
    if (!cell) return;
    // An armed power-up takes the whole press: nothing is selected or swapped and no click is
    // reported. If it cannot be created it stays armed for the next press.
    if (m_armedPowerUp != 0) {
        const THolder<CPowerUpsBase> powerUp =
            CreatePowerUp(m_armedPowerUp, static_cast<float>(cell->column), static_cast<float>(cell->row), m_board, -1,
                          true, 0);
        if (powerUp) {
            m_armedPowerUp = 0;
            m_board->AddAction(THolder<CActionBase>(powerUp));
        }
        return;
    }
    if (const THolder<CCellBase> selected = m_board->GetSelectedCell()) {
        // A refused swap moves the selection to the pressed cell. When kPauseRules is the board's
        // one and only pause bit, the cell is selected even if the swap was accepted.
        if (!m_board->TrySwap(selected, cell) || m_board->GetPauseFlags() == kPauseRules) m_board->SelectCell(cell);
    } else {
        m_board->SelectCell(cell);
    }
    // Reported after the swap or selection, so whoever handles the property finds the board
    // already changed. The pair is column and row here, unlike the pointer coordinates sent for a
    // press beside the cells.
    const int32_t where[2] = {cell->column, cell->row};
    m_board->SetProperty(BoardProperty::CellClicked, 0, 0.0f, where);
}

// A slow frame can hold a whole drag, press to release: the release point
// still decides its swap before the press is forgotten.
void GameScreen::OnMouseUp(WeakRef<Instance_Base>, int32_t) {
    if (!m_board) return;
    BoardInput::DragSwap(*m_board, m_pressPoint);
    // Back to (0, 0), which DragSwap takes as no press, so moving the mouse with the button up
    // swaps nothing.
    m_pressPoint = {};
}

// --- Pause ---

void GameScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    if (!m_board) return;
    m_board->SetPauseFlags(mask);
    // The board keeps an ended level's bits, and with them the panel stays off.
    const bool controls = (m_board->GetPauseFlags() & kPauseBoardControls) == 0;
    // The stage name alone decides, on a first play as on a replay. Before a level is loaded there
    // is no record, and the menu and help buttons are the ones that follow.
    const SLevelRecord* level = m_board->GetLevelRecord();
    if (!level || level->name != kTutorialStage) {
        for (CButtonControl* button : {m_menuButton.Get(), m_helpButton.Get()}) {
            if (button) button->SetEnabled(controls);
        }
    } else if (mask == kPauseNone || mask == kPauseCovered || mask == kPauseSuspended) {
        if (CButtonControl* skip = m_skipButton.Get()) skip->SetEnabled(controls);
    }
}

BoardPauseType GameScreen::GetPause() const {
    // With the screen's mask at 0 and an ended board still holding kPauseBoardControls, the result
    // is that bit, so callers see the level as paused.
    return static_cast<BoardPauseType>(PausebleScreen::GetPause() | (m_board ? m_board->GetPauseFlags() : kPauseNone));
}

// Screen and board are saved as a pair and must be restored as one, or their masks would drift
// apart.
void GameScreen::SavePauseState() {
    PausebleScreen::SavePauseState();
    if (m_board) m_board->SavePauseFlags();
}

void GameScreen::RestorePauseState() {
    PausebleScreen::RestorePauseState();
    if (m_board) m_board->RestorePauseFlags();
}

// --- The frame ---

// Shown at once: a dialog class that shows itself when loaded is shown only once
// either way, and a plain screen standing in for it shows too.
void GameScreen::OpenEndDialog(const WString& definition) {
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        m_endDialog = screens->CreateScreen(definition, u"", true, true);
    }
    if (auto* dialog = TarnEngine::DynamicCast<DialogScreen>(m_endDialog.Get())) {
        dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &GameScreen::OnDialogResult));
    }
    if (!m_endDialog) LogGameData("end dialog not created", definition);
    // Set even when no dialog came up, so that Tick does not try to create one again on every
    // frame.
    m_endDialogOpened = true;
    // The guard keeps this to a single hold, matching the single release in ReleaseClock.
    if (!m_clockHeld) HoldClock(true);
    m_clockHeld = true;
}

// Once the level has left play, on every level, no panel button answers: the
// board takes no more moves and the end dialogs lead on.
void GameScreen::SwitchPanelOff() {
    for (CButtonControl* button : {m_menuButton.Get(), m_helpButton.Get(), m_skipButton.Get()}) {
        if (button) button->SetEnabled(false);
    }
}

void GameScreen::EndLevel() {
    m_board->SetEndPauseFlags(kEndActed);
    // One flag takes over from the other within this call, so LevelOver gives true both before and
    // after it.
    m_endPending = false;
    m_levelEnded = true;
    if (m_board->GetState() == kBoardWon) {
        ReportLevelEnded(EndReason::Win);
        // Runs before the result is recorded and shown, so whatever it still changes in
        // levelResult is included. The replay mark below is set before recording for the same
        // reason.
        m_board->NotifyStable();
        m_board->levelResult.replay = m_levelInfo.played;
        CGameData* game = CGameData::GetInstance();
        // A level started as a test shows its results but is not recorded.
        if (game && !m_levelInfo.testStart) game->RecordLevelResult(m_board->levelResult);
        OpenEndDialog(u"LevelCompleteScreen");
        if (auto* results = TarnEngine::DynamicCast<LevelStatisticsScreen>(m_endDialog.Get())) {
            // The result is passed as a pointer into the board, so the board's holder goes along
            // with it to keep it alive.
            results->SetResult(&m_board->levelResult, m_finalBossLevel, m_board);
        }
    } else if (m_board->GetState() == kBoardLost && !m_lostShown) {
        ReportLevelEnded(EndReason::TimeExpired);
        const WeakRef<Instance_Movie> letters =
            WeakRef<Instance_Movie>::FromBase(CreateInstance(u"LevelLost_letters", u"LevelLost_letters"));
        // The wait sits in this screen's action queue; Tick opens the lost dialog when that queue
        // has run empty.
        Queue(MakeAnimationWaitAction(letters, u""));
        m_lostShown = true;
    }
}

void GameScreen::Tick(float dt) {
    if (!m_board) return;
    // Runs the queued actions first, so the lost dialog can open in the very frame in which the
    // letters finish.
    PausebleScreen::OnUpdate(dt);
    if (m_lostShown && GetActions().empty()) {
        // A transition under way takes the level with it; the dialog waits for none.
        if (!m_endDialogOpened && !GetRunningFadeChanger()) OpenEndDialog(kLostDialog);
    } else if (m_endPending) {
        // The delay is set at the end of the frame that notices the end, so counting starts one
        // frame later. With frames of 0.25 s it goes 0.75, 0.5, 0.25, 0, and EndLevel runs on the
        // fourth.
        if (m_endDelay > 0.0f) m_endDelay -= dt;
        if (!m_endDialogOpened && m_endDelay <= 0.0f) EndLevel();
    }
    // Once acted on, an end stays ended: its pause bits stay and no second dialog opens.
    if (!m_endPending && !m_levelEnded && m_board->GetState() != kBoardPlaying) {
        m_endPending = true;
        // The controls bit alone goes on for the delay; EndLevel adds kPauseRules when it acts on
        // the end.
        m_board->SetEndPauseFlags(kEndWaiting);
        SwitchPanelOff();
        m_endDelay = kEndDelay;
    }
    // From here on the board stands still behind the dialog. Until then it is updated through the
    // end delay and the lost letters too, so movement under way can play out.
    if (m_endDialogOpened) return;
    m_board->Update(dt);
    // Follows the board's update, so the drag is judged against the cells and selection as this
    // frame leaves them.
    BoardInput::DragSwap(*m_board, m_pressPoint);
}
