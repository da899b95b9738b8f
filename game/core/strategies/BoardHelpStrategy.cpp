/*
 * Runs the tutorial pop-ups and the tool-tips of the left panel. Requests for a help come from the
 * level's start, from board properties and from a closing help, and wait in one slot,
 * m_pendingHelp, until Update finds the view at rest and no help current. ShowHelp then builds the
 * pop-up and a chain of actions that pauses the game, waits for the OK button and ends in
 * HideHelp. The profile records which helps were shown, so it is asked both before queueing and
 * before showing. Tool-tips run apart from this, on a hover clock of their own.
 */
#include "game/core/strategies/BoardHelpStrategy.h"

#include <algorithm>

#include "engine/core/base/Numeric.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/Button.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/strategies/GameScreenPause.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::TruncateClamped;
using TarnEngine::WeakRef;

namespace {

constexpr char16_t kFirstLevel[] = u"Stage1_1";
// The same name in narrow characters, because the script field of a help is compared with it while
// level names are wide.
constexpr char kFirstLevelScript[] = "Stage1_1";
constexpr char16_t kFirstChapter[] = u"Stage1";
// Helps queued by the start of a level and by board properties.
constexpr int32_t kFirstLevelHelp = 39;
// These numbers are positions in the helpSteps list, so inserting or reordering helps in the data
// changes which one each event shows.
constexpr int32_t kBossStageHelp = 12;
constexpr int32_t kTileHelp = 0;
constexpr int32_t kEquipmentHelp = 2;
constexpr int32_t kPowerUpHelp = 4;
constexpr int32_t kKeyHelp = 5;
constexpr int32_t kHelp62 = 6;
constexpr int32_t kHelp63 = 7;
constexpr int32_t kFirstBossHelp = 13;  // chapters 1 to 3 in turn
constexpr int32_t kHelp72 = 16;
constexpr char16_t kBossStage[] = u"Stage2_4";
// Properties without a name of their own.
constexpr int32_t kPropertyPowerUpHelp = 31;
constexpr int32_t kPropertyHelp62 = 62;
constexpr int32_t kPropertyHelp63 = 63;
constexpr int32_t kPropertyHelp72 = 72;
constexpr int32_t kPropertyMapEffectOff = 73;
constexpr int32_t kPropertyMapEffectOn = 74;
constexpr int32_t kPropertyFirstLevelHelp = 80;
// A destroyed tile posted with this value queues the tile help.
constexpr float kTileHelpValue = -2.0f;
// The screen's pause while a pop-up comes up.
constexpr BoardPauseType kPopupPause = static_cast<BoardPauseType>(kPauseRules | kPauseBoardControls);
// Pop-up placement: the layout's centre, the help's position, or the given cell.
constexpr int32_t kPlaceCentre = 0;
constexpr int32_t kPlaceAtPosition = 1;
constexpr int32_t kPlaceAtCell = 2;
constexpr float kCentreX = 512.0f;
constexpr float kCentreY = 384.0f;
// Tool-tips: the rest before one appears, how fast it fades in, where it sits.
constexpr float kTooltipDelay = 0.5f;
constexpr float kTooltipFadeRate = 2.0f;
constexpr TPoint<float> kTooltipOffset{150.0f, 100.0f};
constexpr int32_t kTutorialsOption = 1;

CGameData* Game() { return CGameData::GetInstance(); }

// The player's profile; null without a game-data object.
SPlayerProfile* Profile() {
    CGameData* game = Game();
    return game ? &game->GetCurrentProfile() : nullptr;
}

TarnEngine::DefinitionLibrary* Library() {
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    return ui ? &ui->GetLibrary() : nullptr;
}

// A parent that is gone gives null just like a missing child, so callers test only the result.
Instance_Movie* ChildMovie(const WeakRef<Instance_Movie>& parent, const WString& name) {
    Instance_Movie* movie = parent.Get();
    return movie ? movie->FindChildMovie(name) : nullptr;
}

// The chapter of a name "Stage<c>_<n>"; 0 for any other name.
int32_t ChapterOf(const WString& levelName) {
    return IsStageName(levelName) ? GetChapterFromStageName(levelName) : 0;
}

}  // namespace

THolder<IBoardStrategy> CBoardHelpStrategy::Create(const WeakRef<Instance_Movie>& gameScreen) {
    return THolder<IBoardStrategy>(new CBoardHelpStrategy(gameScreen));
}

CBoardHelpStrategy::CBoardHelpStrategy(const WeakRef<Instance_Movie>& gameScreen) : m_gameScreen(gameScreen) {
    m_leftPanel = ChildMovie(m_gameScreen, u"LeftPanel");
}

CBoardHelpStrategy::~CBoardHelpStrategy() {
    // The pop-up and the panel outlive a board that is cleared: nothing of
    // theirs may call this strategy any more.
    RemoveItemHandlers();
    ForgetControls();
}

// --- Help list and profile ---

const SHelpDef* CBoardHelpStrategy::HelpAt(int32_t index) {
    // The value -1, used for "no help", gives null as well, so the pending and current numbers can
    // be passed in unchecked.
    const std::vector<SHelpDef>& helps = GetGameData().helpSteps;
    return index >= 0 && static_cast<size_t>(index) < helps.size() ? &helps[static_cast<size_t>(index)] : nullptr;
}

bool CBoardHelpStrategy::IsShown(int32_t index) const {
    const SPlayerProfile* profile = Profile();
    return profile && std::find(profile->shownHelp.begin(), profile->shownHelp.end(), index) != profile->shownHelp.end();
}

// Without a board or a level record the name is empty, which matches none of the level names
// compared here.
WString CBoardHelpStrategy::LevelName() const {
    const SLevelRecord* record = m_board ? m_board->GetLevelRecord() : nullptr;
    return record ? record->name : WString();
}

// There is one slot and the first request keeps it: a help asked for while another waits is
// dropped, not kept for later.
void CBoardHelpStrategy::QueueHelp(int32_t index) {
    if (!HelpAt(index) || IsShown(index) || m_pendingHelp != -1) return;
    m_pendingHelp = index;
}

// --- Board operations ---

void CBoardHelpStrategy::Init(CMatchBoard& board) {
    m_board = THolder<CMatchBoard>(&board);
    for (const char16_t* name : {u"bottles", u"percentplace", u"zaglushka"}) {
        // Panel items that are absent are passed over. The rest are remembered so that
        // RemoveItemHandlers can take the handler off again.
        Instance_Movie* item = ChildMovie(m_leftPanel, name);
        if (!item) continue;
        item->SetEventHandler(this);
        m_items.emplace_back(item);
    }
    SPlayerProfile* profile = Profile();
    m_tutorialsOn = profile && profile->tutorials;
    m_pendingHelp = -1;
    const WString level = LevelName();
    // This may run without a profile; ShowHelp then refuses the help, as it needs a profile to
    // record it.
    if (level == kBossStage) QueueHelp(kBossStageHelp);
    if (!profile) return;
    const std::vector<SHelpDef>& helps = GetGameData().helpSteps;
    std::vector<int32_t>& shown = profile->shownHelp;
    const bool firstLevel = level == kFirstLevel;
    if (firstLevel && board.GetMatchStrategy()) board.GetMatchStrategy()->SetHintsEnabled(false);
    // The first level's tutorial plays there every time and nowhere else.
    for (size_t i = 0; i < helps.size(); ++i) {
        if (helps[i].script != kFirstLevelScript) continue;
        const int32_t index = static_cast<int32_t>(i);
        const bool isShown = IsShown(index);
        if (firstLevel) {
            // Erasing the number from the shown list, with any duplicates, lets the help be queued
            // again.
            std::erase(shown, index);
        } else if (!isShown) {
            // Marking the help as shown makes QueueHelp ignore it on other levels. The test above
            // keeps repeated visits from adding the number again.
            shown.push_back(index);
        }
    }
    // This has to follow the loop, since QueueHelp refuses a help that is still listed as shown.
    if (firstLevel) QueueHelp(kFirstLevelHelp);
}

void CBoardHelpStrategy::Update(CMatchBoard& board, float dt) {
    const WString level = LevelName();
    if (level == kFirstLevel) DisableMenuButtons();
    // Read again on every call, so a change of the option elsewhere takes effect during the level.
    if (const SPlayerProfile* profile = Profile()) m_tutorialsOn = profile->tutorials;
    if (HelpAt(m_pendingHelp) && !m_viewMoving && m_currentHelp == -1) {
        ShowHelp(board, {0, 0});
        // The slot is emptied even when ShowHelp refused, so a help that comes up while tutorials
        // are off is dropped instead of being tried on every call.
        m_pendingHelp = -1;
    }
    // Only this exact pause value closes the tool-tip; a combination with other bits leaves it
    // alone.
    if (board.GetPauseFlags() == kPauseRules) {
        m_tooltipActive = false;
        DeleteTooltip();
    }
    UpdateTooltip(dt);
}

void CBoardHelpStrategy::OnPropertyChanged(CMatchBoard&, int32_t index, int32_t, float value, const void*) {
    const SHelpDef* current = HelpAt(m_currentHelp);
    // A help can name in value3 a property that finishes its OK wait, the action on which the
    // hiding steps hang. This runs before the switch, so the same property may also queue another
    // help.
    if (current && index == current->value3 && m_okWait) m_okWait->Finish();
    switch (index) {
    case BoardProperty::TileDestroyed:
        if (value == kTileHelpValue) QueueHelp(kTileHelp);
        break;
    case BoardProperty::ViewMoveRequested:
        m_viewMoving = true;
        break;
    case BoardProperty::ViewMoveEnded:
        m_viewMoving = false;
        break;
    case kPropertyPowerUpHelp:
        if (StagePrefix(LevelName()) != kFirstChapter) QueueHelp(kPowerUpHelp);
        break;
    case BoardProperty::KeyFound:
        QueueHelp(kKeyHelp);
        break;
    case BoardProperty::SpecialLevelStarted:
        m_finalBossLevel = true;
        break;
    case BoardProperty::EquipmentFound:
        QueueHelp(kEquipmentHelp);
        break;
    case kPropertyHelp62:
        QueueHelp(kHelp62);
        break;
    case kPropertyHelp63:
        QueueHelp(kHelp63);
        break;
    case BoardProperty::BossSeen: {
        const int32_t chapter = ChapterOf(LevelName());
        // Chapter 2 queues help 14, that is 13 + 2 - 1. Names that are no stage names give chapter
        // 0 and queue nothing.
        if (chapter >= 1 && chapter <= 3) QueueHelp(kFirstBossHelp + chapter - 1);
        break;
    }
    case kPropertyHelp72:
        QueueHelp(kHelp72);
        break;
    case kPropertyMapEffectOff:
        if (Instance_Base* effect = m_mapEffect.Get()) effect->Delete();
        // Emptying the reference is what lets the opposite property create the effect again.
        m_mapEffect = {};
        break;
    case kPropertyMapEffectOn:
        // One effect at a time: a second would find its name taken.
        if (Instance_Movie* map = ChildMovie(m_leftPanel, u"Map"); map && !m_mapEffect) {
            m_mapEffect = map->CreateParticleEffect(u"alfa_upgr", u"map particle", 0.0f, 0.0f);
        }
        break;
    case kPropertyFirstLevelHelp:
        QueueHelp(kFirstLevelHelp);
        break;
    default:
        break;
    }
}

// --- Showing and hiding a help ---

void CBoardHelpStrategy::ShowHelp(CMatchBoard& board, const TPoint<int32_t>& cell) {
    // The steps hang on one another as follow-ups: pause, the "show" animation, the help's own
    // pause flags from value5, disabled menu buttons, the OK wait, the "hide" animation, then the
    // end of the pause and HideHelp. A step that could not be made leaves out those meant to hang
    // on it.
    const int32_t index = m_pendingHelp;
    const SHelpDef* help = HelpAt(index);
    SPlayerProfile* profile = Profile();
    if (!help || !m_tutorialsOn || !profile || IsShown(index)) return;
    // Recorded before the pop-up is made, so a help whose pop-up fails is not tried again.
    profile->shownHelp.push_back(index);
    // Emptied before HideHelp, which may put a following help into the slot.
    m_pendingHelp = -1;
    HideHelp();
    if (!CreatePopup(board, *help, cell)) return;
    // Set only once the pop-up exists, and before FindControls, which takes the content's name
    // from the current help.
    m_currentHelp = index;

    const THolder<CActionBase> pause = MakeGameScreenPauseAction(kPopupPause);
    if (!pause) return;
    if (help->delay > 0.0f) {
        // The pop-up shows at once; until the game pauses, the board takes no moves.
        board.SetPauseFlags(kPauseBoardControls);
        const THolder<CActionBase> wait = MakeWaitAction(help->delay);
        if (wait) {
            wait->AddFollowUp(pause);
            board.Queue(wait);
        }
    } else {
        board.Queue(pause);
    }
    FindControls();
    // The wait needs the button that FindControls has just found or created.
    m_okWait = MakeWaitMouseAction(m_okButton, MouseWaitKind::Down);
    const THolder<CActionBase> shown = pause->AddFollowUp(MakeAnimationWaitAction(m_popup, u"show"));
    const THolder<CActionBase> open =
        shown ? shown->AddFollowUp(MakeGameScreenPauseAction(static_cast<BoardPauseType>(help->value5)))
              : THolder<CActionBase>();
    const THolder<CActionBase> disabled =
        open ? open->AddFollowUp(MakeExecuteAction(MakeDelegate(this, &CBoardHelpStrategy::DisableMenuButtons)))
             : THolder<CActionBase>();
    // The OK wait hangs behind the opening steps rather than being queued by itself, so it comes
    // after the "show" animation and the disabling of the menu buttons.
    if (disabled && m_okWait) disabled->AddFollowUp(m_okWait);
    // The sound and the highlights hang directly on the pause, so they go along with the "show"
    // animation instead of waiting for it.
    pause->AddFollowUp(MakePlaySoundAction(u"Tutorial_show", false));
    HighlightRanges(board, *help, pause);
    // Each mark is passed on as a board property, with its second number as the index and its
    // first as the argument. The point array lives for one turn of the loop, so a receiver must
    // not keep the pointer.
    for (const SHelpMark& mark : help->marks) {
        const int32_t point[2] = {TruncateToInt(mark.point.x), TruncateToInt(mark.point.y)};
        board.SetProperty(mark.second, mark.first, mark.value, point);
    }
    if (!m_okWait) return;
    const THolder<CActionBase> hide = m_okWait->AddFollowUp(MakeAnimationWaitAction(m_popup, u"hide", true));
    if (!hide) return;
    hide->AddFollowUp(MakeGameScreenPauseAction(kPauseNone));
    hide->AddFollowUp(MakeExecuteAction(MakeDelegate(this, &CBoardHelpStrategy::HideHelp)));
}

// The help's name serves as both definition and instance name of the content under "anim";
// FindControls relies on that to find it again.
bool CBoardHelpStrategy::CreatePopup(CMatchBoard& board, const SHelpDef& help, const TPoint<int32_t>& cell) {
    Instance_Movie* screen = m_gameScreen.Get();
    m_popup = WeakRef<Instance_Movie>::FromBase(
        screen ? screen->CreateInstance(u"TutorialPopupScreen", u"TutorialPopupScreen") : WeakRef<Instance_Base>());
    Instance_Movie* popup = m_popup.Get();
    if (!popup) {
        // Without a pop-up nothing could close the help: the game goes on without it.
        LogGameData("help pop-up not created", help.name);
        return false;
    }
    if (Instance_Movie* anim = popup->FindChildMovie(u"anim")) anim->CreateInstance(help.name, help.name);
    popup->MoveToFront();
    switch (help.value6) {
    case kPlaceCentre:
        popup->SetPosition(kCentreX, kCentreY);
        break;
    case kPlaceAtPosition:
        popup->SetPosition(help.position.x, help.position.y);
        break;
    case kPlaceAtCell: {
        // The column step serves both coordinates.
        const float step = board.GetLevelRecord() ? board.GetLevelRecord()->columnStep : 0.0f;
        // With a step of 64, cell (3, 2) becomes (192, 128) in the board movie and is then
        // converted to global coordinates. Without a level record the step is 0 and the pop-up
        // lands on the board's origin.
        float x = static_cast<float>(cell.x) * step;
        float y = static_cast<float>(cell.y) * step;
        if (Instance_Movie* boardMovie = board.GetBoardMovie().Get()) boardMovie->LocalToGlobal(x, y);
        popup->SetPosition(x, y);
        break;
    }
    default:
        break;
    }
    return true;
}

void CBoardHelpStrategy::FindControls() {
    Instance_Movie* popup = m_popup.Get();
    const SHelpDef* help = HelpAt(m_currentHelp);
    Instance_Movie* anim = popup ? popup->FindChildMovie(u"anim") : nullptr;
    Instance_Movie* content = anim && help ? anim->FindChildMovie(help->name) : nullptr;
    // Must come before m_okButton is replaced, because the listener is taken off the old button
    // through that reference.
    ForgetControls();
    m_okButton = content ? content->FindChildMovie(u"OkButton") : nullptr;
    // Its press is the help's alone: a button without a listener takes the
    // screen around it, and a screen closes on the click of a button it hears.
    if (auto* button = DynamicCast<TarnEngine::Button>(m_okButton.Get())) button->SetListener(this);
    auto* checkBox = content ? DynamicCast<TarnEngine::CheckBox>(content->FindChild(u"DonotshowButton").Get()) : nullptr;
    if (checkBox) {
        // The player's own choice, also while a following help is shown to a player who opted out.
        const SPlayerProfile* profile = Profile();
        // The box says "do not show", so it is ticked when tutorials are off. Its state is set
        // before the listener is attached, so this setting cannot come back as a press by the
        // player.
        checkBox->SetChecked(!(profile ? profile->tutorials : m_tutorialsOn));
        checkBox->SetListener(this);
        m_checkBox = checkBox;
    }
    // A help without an OK button gets an empty child in its place, so the mouse wait still has a
    // target.
    if (!m_okButton && popup) m_okButton = popup->CreateEmptyChild(u"Ok");
}

void CBoardHelpStrategy::HighlightRanges(CMatchBoard& board, const SHelpDef& help, const THolder<CActionBase>& after) {
    TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance();
    const WeakRef<Instance_Movie> root = ui ? ui->GetRoot() : WeakRef<Instance_Movie>();
    const TPoint<int32_t> size = board.GetSize();
    // Values 2, 3, 4, 1 mean two rows and three columns starting at column 4, row 1: columns 4 to
    // 6 and rows 1 to 2, both ends included.
    for (const SHelpRange& range : help.ranges) {
        // height, width, first column, first row
        // The far edges are reckoned wide: data may put them past the integer range.
        const RectI area{range.third, range.fourth,
                         TruncateClamped<int32_t>(static_cast<double>(range.third) + range.second - 1),
                         TruncateClamped<int32_t>(static_cast<double>(range.fourth) + range.first - 1)};
        // Added for every range, even one that covers no cell, because HideHelp takes off as many
        // areas as the help has ranges.
        board.allowedAreas.push_back(area);
        std::vector<WeakRef<Instance_Base>> targets;
        // Only the cells the board has: an area from the data may be of any size.
        for (int32_t row = std::max(area.top, 0); row <= std::min(area.bottom, size.y - 1); ++row) {
            for (int32_t column = std::max(area.left, 0); column <= std::min(area.right, size.x - 1); ++column) {
                const THolder<CCellBase> cell = board.GetCell(column, row);
                if (cell && cell->object && cell->object->movie) targets.emplace_back(cell->object->movie.Get());
            }
        }
        // Each range gets two pulses, one for scale and one for colour. They are kept in
        // m_highlights because StopHighlights has to finish them when the help closes.
        for (const uint32_t flags : {kHighlightScale, kHighlightColour}) {
            const THolder<CActionBase> pulse = MakeHightLightAnim(targets, -1.0f, flags, root, u"effects\\rect_star.fgp");
            if (!pulse) continue;
            m_highlights.push_back(pulse);
            after->AddFollowUp(pulse);
        }
    }
}

void CBoardHelpStrategy::DisableMenuButtons() {
    for (const char16_t* name : {u"MenuButton", u"HelpButton"}) {
        Instance_Movie* item = ChildMovie(m_leftPanel, name);
        if (auto* button = DynamicCast<TarnEngine::Component>(item)) button->SetEnabled(false);
    }
}

void CBoardHelpStrategy::StopHighlights() {
    for (const THolder<CActionBase>& pulse : m_highlights) pulse->Finish();
    m_highlights.clear();
}

void CBoardHelpStrategy::HideHelp() {
    // Reached at the end of the action chain and also from ShowHelp. The reference is cleared
    // here, so a nested call finds no wait and, with m_currentHelp at -1, returns early.
    if (m_okWait) {
        m_okWait->Finish();
        m_okWait = {};
        StopHighlights();
    }
    // The closing help is let go first: a following help shown from here is the current one after it.
    const int32_t closing = m_currentHelp;
    m_currentHelp = -1;
    const SHelpDef* help = HelpAt(closing);
    if (!help) return;
    if (m_board) {
        std::vector<RectI>& areas = m_board->allowedAreas;
        // The help's areas are taken to be the last ones added: five areas and two ranges leave
        // three. The minimum keeps the unsigned subtraction from wrapping when fewer areas are
        // left.
        areas.resize(areas.size() - std::min(areas.size(), help->ranges.size()));
    }
    // The following help goes straight into the slot, without QueueHelp's test for a free one.
    if (HelpAt(help->value4) && !IsShown(help->value4)) m_pendingHelp = help->value4;
    const int32_t last = static_cast<int32_t>(GetGameData().helpSteps.size()) - 1;
    if (m_optedOut && closing != last) {
        if (SPlayerProfile* profile = Profile()) profile->shownHelp.push_back(last);
        // Cleared before ShowHelp, so this branch runs once for each time the player opts out.
        m_optedOut = false;
        // Switched off, the pop-ups still show the help that follows this one.
        m_tutorialsOn = true;
        // ShowHelp takes its help from m_pendingHelp and returns at once if none waits there. The
        // switch is then read back from the profile, so it is on for this one call only.
        if (m_board) ShowHelp(*m_board, {0, 0});
        const SPlayerProfile* profile = Profile();
        m_tutorialsOn = profile && profile->tutorials;
    }
}

// The choice is stored in the profile at once, but m_optedOut is acted on only when the help
// closes. Unticking the box before that clears it again.
void CBoardHelpStrategy::HandleCheckBoxPressed(TarnEngine::CheckBox* checkBox) {
    if (!checkBox) return;
    m_tutorialsOn = !checkBox->IsChecked();
    if (SPlayerProfile* profile = Profile()) profile->tutorials = m_tutorialsOn;
    m_optedOut = !m_tutorialsOn;
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->OptionChanged(kTutorialsOption, m_tutorialsOn);
}

// A listener is removed only if it is still this strategy, so one set by someone else stays. The
// placeholder made for a missing OK button is no Button, and the cast passes over it.
void CBoardHelpStrategy::ForgetControls() {
    auto* checkBox = DynamicCast<TarnEngine::CheckBox>(m_checkBox.Get());
    if (checkBox && checkBox->GetListener() == this) checkBox->SetListener(nullptr);
    m_checkBox = {};
    auto* button = DynamicCast<TarnEngine::Button>(m_okButton.Get());
    if (button && button->GetListener() == this) button->SetListener(nullptr);
}

// --- Left-panel tool-tips ---

void CBoardHelpStrategy::OnHover(WeakRef<Instance_Base> sender) {
    // A tool-tip starts only while the game runs unpaused, and hovering a second item is ignored
    // until the first is left or its tool-tip is given up.
    if (!m_board || m_board->GetPauseFlags() != kPauseNone || m_tooltipActive) return;
    m_tooltipActive = true;
    m_hoverTime = 0.0f;
    m_hoveredItem = sender;
}

void CBoardHelpStrategy::OnMouseLeave(WeakRef<Instance_Base>) {
    m_tooltipActive = false;
    DeleteTooltip();
}

void CBoardHelpStrategy::DeleteTooltip() {
    if (Instance_Base* tooltip = m_tooltip.Get()) tooltip->Delete();
    m_tooltip = {};
}

void CBoardHelpStrategy::UpdateTooltip(float dt) {
    if (!m_tooltipActive) return;
    m_hoverTime += dt;
    if (m_hoverTime <= kTooltipDelay) return;
    // At 0.75 seconds the opacity is 0.5, and it is full from 1.0 second on.
    const float opacity = std::min((m_hoverTime - kTooltipDelay) * kTooltipFadeRate, 1.0f);
    Instance_Base* item = m_hoveredItem.Get();
    if (!m_tooltip && item) {
        // The tool-tip's definition is named after the item: "bottles" looks for "bottles_t".
        const WString name = item->GetName() + u"_t";
        TarnEngine::DefinitionLibrary* library = Library();
        if (!library || !library->Find(name)) {
            // Giving up here saves a search on every call; the next hover starts afresh.
            m_tooltipActive = false;
            m_hoveredItem = {};
            return;
        }
        if (name == u"zaglushka_t" && m_finalBossLevel) return;
        const bool fullBottles = StagePrefix(LevelName()) != kFirstChapter && name == u"bottles_t";
        Instance_Movie* parent = m_board ? m_board->GetParentMovie().Get() : nullptr;
        // Outside the first chapter the bottles use a different definition but keep the instance
        // name "bottles_t". The parent is the board's parent movie, not the item, which is why the
        // position is taken from global coordinates.
        if (parent) m_tooltip = parent->CreateInstance(fullBottles ? WString(u"bottles_full_t") : name, name);
        if (Instance_Base* tooltip = m_tooltip.Get()) {
            const TPoint<float> at = item->GetGlobalPosition();
            // An item at (40, 300) puts its tool-tip at (190, 400).
            tooltip->SetPosition(at.x + kTooltipOffset.x, at.y + kTooltipOffset.y);
        }
    }
    if (Instance_Base* tooltip = m_tooltip.Get()) tooltip->SetOpacity(opacity);
}

void CBoardHelpStrategy::RemoveItemHandlers() {
    for (const WeakRef<Instance_Movie>& item : m_items) {
        // An item that has since been given another handler keeps it.
        if (Instance_Movie* movie = item.Get(); movie && movie->GetEventHandler() == this) {
            movie->SetEventHandler(nullptr);
        }
    }
    m_items.clear();
}
