/*
 * Turns property changes of the board into a tutorial number and shows that number's pop-up on the
 * next update. OnPropertyChanged only stores the number, so a later request replaces one not yet
 * shown; ShowPendingTutorial takes it, builds the movie, queues the pause and connects the
 * widgets. A button press clears the open flag, applies the button's effect on the board and
 * queues the hide animation with the unpause behind it. While the open flag is set no second
 * pop-up is built, and a stored number waits.
 */
#include "game/core/strategies/TooltipStrategy.h"

#include "engine/scene/widgets/Button.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/strategies/GameScreenPause.h"

using TarnEngine::Button;
using TarnEngine::CheckBox;
using TarnEngine::DynamicCast;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;

namespace {

constexpr int32_t kNoTutorial = -1;
// What chooses a tutorial: a click inside the exit with no power-up chosen,
// a tutorial named by the poster, a power-up that ran out (its type in the
// argument) and a refused shovel.
constexpr int32_t kExitClickedWithoutPowerUp = 71;
constexpr int32_t kTutorialAsked = 65;
constexpr int32_t kShovelRefused = 75;
constexpr int32_t kExitKeyGranted = 67;
// Tutorials: the exit needs a power-up, a power-up has run out, nothing to dig.
constexpr int32_t kExitTutorial = 19;
constexpr int32_t kUsedUpTutorial = 17;
constexpr int32_t kShovelTutorial = 38;
constexpr int32_t kUsedUpPowerUp = 10;
// The pop-up pauses the game screen's board controls and rules.
constexpr BoardPauseType kTooltipPopupPause = static_cast<BoardPauseType>(kPauseBoardControls | kPauseRules);
constexpr char16_t kPopupScreen[] = u"TooltipPopupScreen";
constexpr char16_t kTooltipFirstLevel[] = u"Stage1_1";
constexpr float kPopupX = 512.0f;
constexpr float kPopupY = 384.0f;

// The listener is compared as a plain address, so the caller must pass the same base part of the
// object that was registered. A widget that is gone, or that reports to another listener by now,
// is left alone.
template <class T>
void StopListeningTo(const WeakRef<T>& widget, const void* listener) {
    if (T* found = widget.Get(); found && found->GetListener() == listener) found->SetListener(nullptr);
}

}  // namespace

THolder<IBoardStrategy> CTooltipStrategy::Create(const WeakRef<Instance_Movie>& parentMovie) {
    return THolder<IBoardStrategy>(new CTooltipStrategy(parentMovie));
}

CTooltipStrategy::~CTooltipStrategy() { StopListening(); }

void CTooltipStrategy::Init(CMatchBoard& board) { m_board = &board; }

void CTooltipStrategy::Update(CMatchBoard& board, float) { ShowPendingTutorial(board); }

void CTooltipStrategy::OnPropertyChanged(CMatchBoard&, int32_t index, int32_t arg, float, const void*) {
    switch (index) {
    case kExitClickedWithoutPowerUp:
        // An exit click is dropped while a pop-up is open. The other cases store their number even
        // then, and it is shown after the open one is closed.
        if (!m_popupOpen) m_pendingTutorial = kExitTutorial;
        break;
    case kTutorialAsked:
        m_pendingTutorial = arg;
        break;
    case BoardProperty::PowerUpFinished:
        if (arg == kUsedUpPowerUp) m_pendingTutorial = kUsedUpTutorial;
        break;
    case kShovelRefused:
        m_pendingTutorial = kShovelTutorial;
        break;
    default:
        break;
    }
}

void CTooltipStrategy::ShowPendingTutorial(CMatchBoard& board) {
    if (m_popupOpen || m_pendingTutorial == kNoTutorial) return;
    const SLevelRecord* level = board.GetLevelRecord();
    if (level && level->name == kTooltipFirstLevel) return;
    Instance_Movie* parent = m_parentMovie.Get();
    if (!parent) return;
    const WString name = FormatString(u"TutorialPopup_{0}", m_pendingTutorial);
    // The number is taken before the movie is built, so a tutorial with missing content is logged
    // once and not tried again on every update. The name is already made by then: number 19 gives
    // "TutorialPopup_19".
    m_pendingTutorial = kNoTutorial;
    // The last pop-up stays after it was hidden: the new one takes its name.
    if (const WeakRef<Instance_Base> old = parent->GetChildByName(kPopupScreen)) old->Delete();
    auto* popup = DynamicCast<Instance_Movie>(parent->CreateInstance(kPopupScreen, kPopupScreen).Get());
    Instance_Movie* anim = popup ? popup->FindChildMovie(u"anim") : nullptr;
    // A pop-up without its content could never be closed: it is not shown.
    if (!anim || !anim->CreateInstance(name, name)) {
        LogGameData("tutorial pop-up missing", name);
        if (popup) popup->Delete();
        return;
    }
    m_popupOpen = true;
    m_popup = popup;
    popup->MoveToFront();
    popup->SetPosition(kPopupX, kPopupY);
    const THolder<CActionBase> pause = MakeGameScreenPauseAction(kTooltipPopupPause);
    // The show animation and its sound hang on the pause action as follow-ups, so queueing that
    // one action brings in all three.
    if (pause) {
        pause->AddFollowUp(MakeAnimationWaitAction(m_popup, u"show"));
        pause->AddFollowUp(MakePlaySoundAction(u"Tutorial_show", false));
        board.Queue(pause);
    }
    ListenToPopup(*popup);
}

void CTooltipStrategy::ListenToPopup(Instance_Movie& popup) {
    // The fields still point at the previous pop-up's widgets. They are let go before the fields
    // are overwritten, or those widgets would keep this object as their listener.
    StopListening();
    m_doNotShow = DynamicCast<CheckBox>(popup.FindChildRecursive(u"DonotshowButton").Get());
    if (CheckBox* box = m_doNotShow.Get()) {
        // The box is cleared before it gets its listener, so this reset cannot reach
        // HandleCheckBoxPressed and change the player's option.
        box->SetChecked(false);
        box->SetListener(this);
    }
    const std::pair<WeakRef<Button>*, const char16_t*> buttons[] = {
        {&m_exitButton, u"ExitButton"}, {&m_resumeButton, u"ResumeButton"}, {&m_okButton, u"OkButton"}};
    for (const auto& [field, buttonName] : buttons) {
        *field = DynamicCast<Button>(popup.FindChildRecursive(buttonName).Get());
        if (Button* button = field->Get()) button->SetListener(this);
    }
}

void CTooltipStrategy::StopListening() {
    // The two listener bases sit at different addresses inside this object. Each cast gives the
    // address the widget holds, which a plain "this" need not match.
    StopListeningTo(m_doNotShow, static_cast<TarnEngine::CheckBoxListener*>(this));
    for (const WeakRef<Button>* button : {&m_exitButton, &m_resumeButton, &m_okButton}) {
        StopListeningTo(*button, static_cast<TarnEngine::ButtonListener*>(this));
    }
}

void CTooltipStrategy::HandleCheckBoxPressed(CheckBox* checkBox) {
    CGameData* game = CGameData::GetInstance();
    if (game && checkBox) game->GetCurrentProfile().tips = checkBox->IsChecked();
}

void CTooltipStrategy::OnButtonClick(Button* button) {
    m_popupOpen = false;
    if (!m_board) return;
    CMatchBoard& board = *m_board.Get();
    // The OK button, like a null button, only closes the pop-up; resume and exit act on the board
    // first.
    if (button && button != m_okButton.Get()) {
        if (button == m_resumeButton.Get()) {
            const int32_t origin[2] = {0, 0};
            board.SetProperty(kExitKeyGranted, 0, 0.0f, origin);
        } else if (button == m_exitButton.Get()) {
            board.SetState(kBoardWon);
        }
    }
    const THolder<CActionBase> hide = MakeAnimationWaitAction(m_popup, u"hide");
    if (!hide) return;
    // The unpause follows the hide animation, so the board stays paused while the pop-up is still
    // leaving.
    hide->AddFollowUp(MakeGameScreenPauseAction(kPauseNone));
    board.Queue(hide);
}
