/*
 * Creates screens as children of the dialogs movie and carries them through two lists.
 * Screen::Show enters a screen in m_open through AddScreen; Update steps the open ones, and a
 * screen that reaches kScreenClosed calls OnScreenClosed, which moves it to m_closing for the next
 * Update to delete. A screen that is fading out is therefore still in m_open. OnLoad registers the
 * console commands, and the destructor takes them back.
 */
#include "engine/scene/widgets/ScreenManager.h"

#include <algorithm>

#include "engine/core/app/EngineManager.h"
#include "engine/core/console/Console.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/Screen.h"

namespace TarnEngine {

TARN_IMPLEMENT_ABSTRACT_INSTANCE_CLASS(ScreenManager, LuaSubclass, u"ScreenManager", &ScreenManager::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(ScreenManager)

namespace {

// One table serves registration, removal and dispatch, so a new command needs only a row here.
// Both commands use their single parameter as definition and as screen name.
const ConsoleAction<ScreenManager> kConsoleActions[] = {
    {{u"screens.createmodal", 1},
     [](ScreenManager& manager, const ConsoleCall& call) { manager.CreateScreen(call.parts[1], call.parts[1], true, true); }},
    {{u"screens.create", 1},
     [](ScreenManager& manager, const ConsoleCall& call) { manager.CreateScreen(call.parts[1], call.parts[1], true, false); }},
};

void DropDead(std::vector<WeakRef<Screen>>& list) {
    std::erase_if(list, [](const WeakRef<Screen>& screen) { return !screen; });
}

// A name under the dialogs movie that no child has, for a screen that gives up its own.
WString LeavingName(const Instance_Movie& dialogs, const WString& name) {
    // For "login" this tries "login~closing1", then "login~closing2" while the first is still
    // there, so several closing screens of one name can coexist.
    for (int32_t number = 1;; ++number) {
        const WString leaving = name + WString::Format(u"~closing%d", number);
        if (!dialogs.HasChildNamed(leaving)) return leaving;
    }
}

bool Holds(const std::vector<WeakRef<Screen>>& list, const Screen* screen) {
    return std::any_of(list.begin(), list.end(), [screen](const WeakRef<Screen>& entry) { return entry.Get() == screen; });
}

Console* ConsoleOfEngine() {
    const EngineManager* engine = EngineManager::GetInstance();
    return engine ? engine->GetConsole() : nullptr;
}

}  // namespace

ScreenManager::ScreenManager() {
    if (Instance_Movie* root = GetUIRoot().Get()) m_dialogs = root->CreateEmptyChild(u"_dialogs");
    if (Instance_Movie* dialogs = m_dialogs.Get()) dialogs->SetEventHandler(this);
    lua_State* L = lua::EngineState();
    // lua_setglobal pops the table that PushTable left on the stack, so it runs only when the push
    // succeeded.
    if (L && CreateLuaTable(nullptr) && PushTable()) lua_setglobal(L, "g_ScreenMgr");
}

ScreenManager::~ScreenManager() {
    // The movie is held weakly and can outlive the manager, so it must not keep this pointer.
    if (Instance_Movie* dialogs = m_dialogs.Get()) dialogs->SetEventHandler(nullptr);
    if (!m_consoleRegistered) return;
    if (Console* console = ConsoleOfEngine()) {
        for (const ConsoleAction<ScreenManager>& action : kConsoleActions) console->UnregisterFunction(action.command.name);
    }
}

WeakRef<Instance_Movie> ScreenManager::CreateScreenOfClass(const WString& definition, const char* className,
                                                           const WString& name, bool show, bool modal) {
    Instance_Movie* dialogs = m_dialogs.Get();
    if (!dialogs) return {};
    const WString screenName = name.empty() ? definition : name;
    if (dialogs->HasChildNamed(screenName)) {
        Instance_Movie* existing = dialogs->FindChildMovie(screenName);
        Screen* leaving = DynamicCast<Screen>(existing);
        if (!leaving || !leaving->IsClosing()) return WeakRef<Instance_Movie>(existing);
        // A request after a close wants a screen that stays: the closing one
        // fades out and is deleted under a name of its own.
        leaving->SetName(LeavingName(*dialogs, screenName));
    }
    // The rename above has to come first: only then is screenName free for the new child.
    const WeakRef<Instance_Base> created = className && *className
                                               ? dialogs->CreateInstanceOfClass(definition, screenName, className)
                                               : dialogs->CreateInstance(definition, screenName);
    const WeakRef<Instance_Movie> movie(DynamicCast<Instance_Movie>(created.Get()));
    if (Screen* screen = DynamicCast<Screen>(movie.Get()); screen && show) screen->Show(modal);
    return movie;
}

// Searches shown screens only: one created with show false is missed here until it is shown,
// though HasScreen finds it. A screen that gave up its name answers to its closing name.
Screen* ScreenManager::FindScreen(const WString& name) const {
    for (const WeakRef<Screen>& screen : m_open) {
        if (screen && screen->GetName() == name) return screen.Get();
    }
    return nullptr;
}

bool ScreenManager::HasScreen(const WString& name) const {
    const Instance_Movie* dialogs = m_dialogs.Get();
    return dialogs && dialogs->GetNamedChild(name);
}

bool ScreenManager::CloseScreen(const WString& name, bool result) {
    Screen* screen = FindScreen(name);
    if (!screen) return false;
    // Screen::Close does nothing on a screen already fading out, so true only says that the name
    // was found.
    screen->Close(result);
    return true;
}

Screen* ScreenManager::GetActiveTopScreen() const {
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        Screen* screen = it->Get();
        if (!screen || !screen->IsModal()) continue;
        // SetState records a request before applying it, so this one value covers both a running
        // fade and a close asked for during the current update.
        const int32_t requested = screen->GetRequestedState();
        if (requested != kScreenClosing && requested != kScreenClosed) return screen;
    }
    return nullptr;
}

std::vector<Screen*> ScreenManager::GetOpenScreens() const {
    std::vector<Screen*> out;
    for (const WeakRef<Screen>& screen : m_open) {
        if (screen) out.push_back(screen.Get());
    }
    return out;
}

// Screens are drawn over everything else under the root, the top one last.
void ScreenManager::AddScreen(Screen* screen) {
    Instance_Movie* dialogs = m_dialogs.Get();
    if (!dialogs || !screen) return;
    dialogs->MoveToFront();
    DropDead(m_open);
    const auto found = std::find_if(m_open.begin(), m_open.end(),
                                    [screen](const WeakRef<Screen>& entry) { return entry.Get() == screen; });
    if (found == m_open.end()) {
        m_open.emplace_back(screen);
        return;
    }
    // Showing A again in the stack A, B, C gives C, B, A rather than B, C, A.
    std::iter_swap(found, m_open.end() - 1);
    screen->MoveToFront();
}

void ScreenManager::OnScreenClosed(Screen* screen) {
    // Keeps a screen from entering the closing list twice, and so from being deleted twice.
    if (!Holds(m_open, screen)) return;
    m_closing.emplace_back(screen);
    std::erase_if(m_open, [screen](const WeakRef<Screen>& entry) { return entry.Get() == screen; });
}

// A screen that closes during the second loop leaves the list at once: the
// one above it moves into its place and waits for the next update.
void ScreenManager::Update(float seconds) {
    DropDead(m_closing);
    for (size_t i = 0; i < m_closing.size();) {
        Screen* screen = m_closing[i].Get();
        if (screen->GetState() == kScreenClosing || screen->GetRequestedState() == kScreenClosing) {
            screen->UpdateState(seconds);
            ++i;
            continue;
        }
        // The next entry slides into slot i, so i stays. Screens that close in the loop below wait
        // for the next update, which keeps them from being deleted inside their own UpdateState.
        screen->Delete();
        m_closing.erase(m_closing.begin() + static_cast<std::ptrdiff_t>(i));
    }
    DropDead(m_open);
    // An index, not an iterator, because UpdateState can open or close screens and so change
    // m_open; a screen appended meanwhile can get its first step in this same pass.
    for (size_t i = 0; i < m_open.size(); ++i) {
        if (Screen* screen = m_open[i].Get()) screen->UpdateState(seconds);
    }
}

// The manager hears only the dialogs movie, so this runs once.
void ScreenManager::OnLoad(WeakRef<Instance_Base> sender) {
    if (Instance_Base* movie = sender.Get(); movie && movie->GetName() == u"_dialogs") {
        m_dialogs = WeakRef<Instance_Movie>(DynamicCast<Instance_Movie>(movie));
        movie->SetVisible(true);
        if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(sender);
    }
    Console* console = ConsoleOfEngine();
    // The flag prevents a second registration and tells the destructor whether there is anything
    // to remove.
    if (!console || m_consoleRegistered) return;
    for (const ConsoleAction<ScreenManager>& action : kConsoleActions) {
        console->RegisterFunction(action.command.name, action.command.parameterCount, this);
    }
    m_consoleRegistered = true;
}

void ScreenManager::HandleConsoleFunction(const ConsoleCall& call) {
    RunConsoleAction<ScreenManager>(kConsoleActions, *this, call);
}

}  // namespace TarnEngine
