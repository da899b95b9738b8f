/*
 * Runs the endless credits scroll. OnLoad creates the text, places it at its start and queues a
 * short wait; StartScroll then queues one move followed by a call to itself, so the screen's own
 * action queue is the loop. A mouse press fades to the menu.
 */
#include "game/screens/rooms/CreditsScreen.h"

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/FadeChanger.h"

using TarnEngine::Instance_Base;
using TarnEngine::WeakRef;

TARN_IMPLEMENT_INSTANCE_CLASS(CreditsScreen, PausebleScreen, u"CreditsScreen", &CreditsScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CreditsScreen)

namespace {

constexpr char16_t kCreditsText[] = u"credits_text";
constexpr float kFirstWaitSeconds = 0.5f;
constexpr float kPassSeconds = 60.0f;
constexpr float kMusicFadeSeconds = 1.0f;
// The text's left edge, and the layout's bottom edge, in the screen's space.
const TPoint<float> kTextStart(-131.0f, 384.0f);

}  // namespace

void CreditsScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<CreditsScreen>("CreditsScreen", PausebleScreen::LuaClassName());
}

void CreditsScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    Show(false);
    MoveTo(kLayoutCentreX, kLayoutCentreY);
    SetPlaying(true);
    m_creditsText = CreateInstance(kCreditsText, kCreditsText);
    if (Instance_Base* text = m_creditsText.Get()) {
        text->MoveBehind(GetChildByName(u"text"));
        text->SetPosition(kTextStart.x, kTextStart.y);
    } else {
        TarnEngine::WriteLogLine(TarnEngine::kLogUi, "credits", "no credits text to scroll", kCreditsText);
    }
    Queue(MakeWaitAction(kFirstWaitSeconds));
    // Queued behind the wait, so the text stands still at its start until the wait is over.
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &CreditsScreen::StartScroll)));
    if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(u"Background5", true, true, kMusicFadeSeconds);
}

void CreditsScreen::StartScroll() {
    Instance_Base* text = m_creditsText.Get();
    // Without the text nothing more is queued, which is also how the loop ends.
    if (!text) return;
    text->SetPosition(kTextStart.x, kTextStart.y);
    // Every pass takes the same time: a taller text moves faster.
    const float height = text->GetHeight(true);
    // The end lies the text's height above the mirrored start: a height of 1000 gives -(1000 +
    // 384) = -1384, a path of 1768 units in 60 seconds.
    const TPoint<float> end(kTextStart.x, -(height + kTextStart.y));
    Queue(MakeMoveAction(m_creditsText, kPassSeconds, MakeDoLineStrategy(kTextStart, end), false));
    // Runs after the move, so the queue holds one pass at a time.
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &CreditsScreen::StartScroll)));
}

void CreditsScreen::OnMouseDown(WeakRef<Instance_Base>, int32_t) {
    StartDarkFade(GetName(), u"MainMenuScreen", this, false, TarnEngine::WString());
}
