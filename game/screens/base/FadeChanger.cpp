/*
 * Changes screens behind a dark picture. StartDarkFade creates the picture and stores what to
 * leave and what to show; OnLoad queues the darkening and then SwitchScreens, which closes or
 * hides the old screens, brings up the target and queues the brightening and the clean-up. The
 * order rests on the action queue, so pausing the fade freezes the whole change. One shared weak
 * reference marks the running fade and keeps a second one from starting.
 */
#include "game/screens/base/FadeChanger.h"

#include <vector>

#include "engine/core/app/EngineManager.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/PausebleScreen.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::ScreenManager;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(FadeChanger, Instance_Movie, u"FadeChanger", &FadeChanger::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FadeChanger)

namespace {

// Length of each half: a full change takes about one second, with the screens switched in the
// middle.
constexpr float kFadeSeconds = 0.5f;

// Being weak, the reference reads as empty once the picture is deleted, so a lost fade does not
// block the next one.
WeakRef<Instance_Movie>& RunningFade() {
    static WeakRef<Instance_Movie> fade;
    return fade;
}

}  // namespace

void FadeChanger::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<FadeChanger>("FadeChanger", Instance_Movie::LuaClassName());
}

void FadeChanger::SetName(const WString& name) {
    Instance_Base::SetName(name);
    // The movie handles its own events, which is how its load reaches OnLoad.
    SetEventHandler(this);
}

void FadeChanger::OnUpdate(float seconds) {
    if (!m_fadePaused) CActionWorker::Update(seconds);
}

void FadeChanger::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    SetPosition(kLayoutCentreX, kLayoutCentreY);
    SetFrameFromLabel(u"hide");
    // Starts invisible, matching the 0 the queued fade begins from, so the picture does not flash
    // up dark.
    SetOpacity(0.0f);
    Queue(MakeFadeAction(GetWeakRef(), kFadeSeconds, MakeDoLineStrategy(0.0f, 1.0f), false));
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &FadeChanger::SwitchScreens)));
}

void FadeChanger::SwitchScreens() {
    // Listeners are told first, while the old screens are still there.
    FireSwitched();
    LeaveScreens();
    if (m_show.empty()) {
        // The picture stays dark until the main loop ends.
        if (TarnEngine::EngineManager* engine = TarnEngine::EngineManager::GetInstance()) engine->Quit();
        return;
    }
    ShowTarget();
    // A screen just created could lie over the picture and show before the brightening.
    MoveToFront();
    Queue(MakeFadeAction(GetWeakRef(), kFadeSeconds, MakeDoLineStrategy(1.0f, 0.0f), false));
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &FadeChanger::FireFinished)));
    Queue(MakeDeleteAnimAction(WeakRef<Instance_Base>(RunningFade().Get())));
    // Queued last: until it has run, StartDarkFade refuses a new change.
    Queue(MakeSetValueAction(RunningFade(), WeakRef<Instance_Movie>()));
}

void FadeChanger::LeaveScreens() {
    ScreenManager* manager = ScreenManager::GetInstance();
    // An empty name to leave means that no screen is closed or hidden, and the target simply comes
    // on top.
    if (m_leave.empty() || !manager) return;
    if (m_keepPrevious) {
        // Hides just the named screen and leaves the others open; ShowTarget can later find it by
        // name and make it visible again.
        if (TarnEngine::Screen* screen = manager->FindScreen(m_leave)) screen->SetVisible(false);
        return;
    }
    // A dialog closed here answers its handlers, which may close or delete other screens.
    std::vector<WeakRef<TarnEngine::Screen>> open;
    // Weak copies, because the manager's own list can change while screens close.
    for (TarnEngine::Screen* screen : manager->GetOpenScreens()) open.emplace_back(screen);
    for (const WeakRef<TarnEngine::Screen>& screen : open) {
        if (!screen) continue;
        // Copied before closing, since the screen may be gone when the name is compared below.
        const WString name = screen->GetName();
        manager->CloseScreen(name, false);
        if (name != m_show) continue;
        // The closed instance must leave the root at once so a fresh one can take its name.
        manager->Update(0.0f);
        if (Instance_Movie* root = manager->GetRoot().Get(); root && screen) root->DetachChild(screen.Get());
    }
}

void FadeChanger::ShowTarget() {
    ScreenManager* manager = ScreenManager::GetInstance();
    if (!manager) return;
    PausebleScreen* screen = DynamicCast<PausebleScreen>(manager->FindScreen(m_show));
    if (screen) {
        screen->SetVisible(true);
    } else {
        screen = DynamicCast<PausebleScreen>(manager->CreateScreen(m_show, u"", false, true).Get());
        if (!screen) TarnEngine::WriteLogLine(TarnEngine::kLogUi, "screens", "no screen to show", m_show);
    }
    // The target learns its argument through this message, as GameScreen does with its level; an
    // empty argument sends none.
    if (screen && !m_argument.empty()) screen->OnMessage(u"OnLoad", m_argument);
}

FadeChanger* StartDarkFade(const WString& leave, const WString& show, IPausable* toPause, bool keepPrevious,
                           const WString& argument) {
    // Callers have to handle null: ConfirmExitScreen, for one, quits directly when no fade could
    // start.
    if (RunningFade()) return nullptr;
    ScreenManager* manager = ScreenManager::GetInstance();
    Instance_Movie* root = manager ? manager->GetRoot().Get() : nullptr;
    if (!root) return nullptr;
    const auto* cls = DynamicCast<TarnEngine::RInstanceClass>(FadeChanger::StaticClass());
    FadeChanger* fade = DynamicCast<FadeChanger>(root->CreateInstance(u"DarkFade", u"DarkFade", cls).Get());
    if (!fade) {
        TarnEngine::WriteLogLine(TarnEngine::kLogUi, "screens", "no dark fade to change screens", show);
        return nullptr;
    }
    // Paused only after the failure returns, so a refused change leaves the caller running.
    if (toPause) toPause->SetPause(kPauseCovered);
    RunningFade() = WeakRef<Instance_Movie>(fade);
    // LeaveScreens and ShowTarget read these after the half second of darkening, so filling them
    // in after the creation is early enough.
    fade->m_leave = leave;
    fade->m_show = show;
    fade->m_argument = argument;
    fade->m_keepPrevious = keepPrevious;
    return fade;
}

FadeChanger* GetRunningFadeChanger() { return DynamicCast<FadeChanger>(RunningFade().Get()); }

// Forgets the running fade without deleting its picture, so a new one can start.
void ResetRunningFade() { RunningFade() = WeakRef<Instance_Movie>(); }
