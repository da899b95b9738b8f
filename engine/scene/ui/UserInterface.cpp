/*
 * Keeps the root movie, the mouse state and the scripts' view of what lies under the mouse, and
 * draws the tree in layout space scaled onto the screen. UpdateHover hit tests the tree, cuts the
 * hits at the first blocking movie, publishes them to Lua, then sends leave, enter and hover calls
 * by comparing them with the last hover list. Those calls may delete instances or change the
 * lists, so the passes run on copies of weak handles and look each one up before use. Movies left
 * while a button is held are kept for the up-outside calls.
 */
#include "engine/scene/ui/UserInterface.h"

#include <algorithm>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/console/Console.h"
#include "engine/core/lua/LuaArgs.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/WeakLists.h"

namespace TarnEngine {

TARN_IMPLEMENT_ABSTRACT_INSTANCE_CLASS(UserInterface, LuaSubclass, u"UserInterface", &UserInterface::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(UserInterface)

namespace {

// The class given when it makes movies, else the plain movie class.
const RInstanceClass* MovieClassOr(const RInstanceClass* cls) {
    if (cls && cls->IsKindOf(Instance_Movie::StaticClass())) return cls;
    // A class of the wrong kind is logged; null falls back to the plain movie class silently.
    if (cls) LogConfig("the default instance class makes no movies; using", u"Instance_Movie");
    return static_cast<const RInstanceClass*>(Instance_Movie::StaticClass());
}

// A movie blocks everything behind it from the hover list when its handler
// accepts the hit or, without a handler, when it eats the mouse.
bool BlocksHover(Instance_Movie& movie) {
    if (IInstanceEventHandler* handler = movie.GetEventHandler())
        return handler->AcceptsHit(WeakRef<Instance_Base>(&movie));
    return movie.GetEatingMouse();
}

int GetMousePositionLua(lua_State* L) {
    UserInterface* ui = GetLuaObject<UserInterface>(L, 1).Get();
    if (!ui) return 0;
    const TPoint<float> mouse = ui->GetMousePosition();
    return lua::PushPointInt(L, static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y));
}

int GetLayoutDimensionsLua(lua_State* L) {
    UserInterface* ui = GetLuaObject<UserInterface>(L, 1).Get();
    if (!ui) return 0;
    int32_t width = 0;
    int32_t height = 0;
    ui->GetLayoutSize(width, height);
    return lua::PushPointInt(L, width, height);
}

int AddGlobalKeyInputHandlerLua(lua_State* L) {
    if (UserInterface* ui = GetLuaObject<UserInterface>(L, 1).Get()) {
        ui->AddGlobalKeyInputHandler(GetLuaObject<Instance_Base>(L, 2));
    }
    return 0;
}

}  // namespace

UserInterface::UserInterface(const RInstanceClass* defaultClass) : m_defaultClass(MovieClassOr(defaultClass)) {
    RObject* object = m_defaultClass->CreateObject();
    m_root = DynamicCast<Instance_Movie>(object);
    if (!m_root) {
        // An object that is no movie is held by no reference, so it is deleted here before the
        // plain movie takes its place.
        if (object) object->Delete();
        m_root = new Instance_Movie;
    }
    m_root->SetName(u"root");
    lua_State* L = lua::EngineState();
    if (L && m_root->PushLua(L)) lua_setglobal(L, "root");
    // PushTable leaves this object's table on the Lua stack. Setting the global pops a copy of it,
    // setting the field pops the new table, and the last pop removes the object's table, so the
    // stack ends as it began.
    if (L && CreateLuaTable(nullptr) && PushTable()) {
        lua_pushvalue(L, -1);
        lua_setglobal(L, "g_UserInterface");
        lua_newtable(L);
        // The handle is taken before lua_setfield pops the table, so PublishHitList later fills
        // the same table that scripts read as "t_HitList".
        m_hitListTable.SetFromStack(L, -1);
        lua_setfield(L, -2, "t_HitList");
        lua_pop(L, 1);
    }
    SetBookmarked(WeakRef<Instance_Base>(m_root.Get()), true);
}

// The tree goes before the definitions it was made from.
UserInterface::~UserInterface() {
    // The destructor's body runs before the members are destroyed, so m_library still exists while
    // the tree unloads.
    m_root->Unload();
    m_root.Release();
}

void UserInterface::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "UserInterface", lua::EngineState());
    info.AddMethod("GetMousePosition", &GetMousePositionLua);
    info.AddMethod("GetLayoutDimensions", &GetLayoutDimensionsLua);
    info.AddMethod("AddGlobalKeyInputHandler", &AddGlobalKeyInputHandlerLua);
    RegisterLuaClass(info);
}

void UserInterface::Update(float seconds) { m_root->Update(seconds); }

// The layout space is scaled and offset onto the back buffer as the renderer's viewport says.
void UserInterface::Render() {
    // The cursor is placed before the tree is drawn so that this frame shows it at the current
    // mouse position.
    if (Instance_Base* cursor = m_cursor.Get()) {
        cursor->SetVisible(m_mouseInside && m_customCursor);
        cursor->SetPosition(static_cast<float>(m_mouseX), static_cast<float>(m_mouseY));
    }
    if (Console* console = GetShownConsole()) {
        console->Draw(*this, RectF(0.0f, 0.0f, static_cast<float>(m_layoutWidth), static_cast<float>(m_layoutHeight)));
    }
    Renderer* renderer = Renderer::GetInstance();
    if (!renderer) return;
    Matrix3 viewport;
    // A layout point is multiplied by the scale, then moved by the offset in the third row: with
    // scale 1.5 and offset 100, x 200 lands at 400. ScreenToLayout is the inverse, (400 - 100) /
    // 1.5 = 200, and the two must change together or clicks miss what is drawn.
    viewport.m[0][0] = viewport.m[1][1] = renderer->GetViewportScale();
    viewport.m[2][0] = static_cast<float>(renderer->GetViewportOffsetX());
    viewport.m[2][1] = static_cast<float>(renderer->GetViewportOffsetY());
    m_root->Render(viewport, 1.0f);
}

Console* UserInterface::GetShownConsole() const { return m_console && m_console->IsVisible() ? m_console : nullptr; }

void UserInterface::ShowConsole(bool show) {
    Console* console = m_console;
    if (!console) return;
    Instance_Movie* movie = m_consoleMovie.Get();
    // The movie is held weakly: if it has been deleted with the tree's contents, the next show
    // makes another and gives it to the console again.
    if (!movie) {
        if (!show) return;
        movie = m_root->CreateEmptyChild(u"console").Get();
        if (!movie) return;
        movie->SetInputEnabled(false);
        m_consoleMovie = movie;
        console->SetMovie(m_consoleMovie);
    }
    movie->SetVisible(show);
    if (!show) return;
    // Done at each show, because movies added since the last one may lie in front.
    movie->MoveToFront();
    if (console->GetCurrentOverlay() == 0) console->SelectOverlay(*this, 1);
}

// Takes layout coordinates, not client pixels, and sends no hover calls; the hover list follows at
// the next UpdateHover.
void UserInterface::SetMousePosition(const TPoint<float>& mouse) {
    m_mouseX = static_cast<int32_t>(mouse.x);
    m_mouseY = static_cast<int32_t>(mouse.y);
}

void UserInterface::SetLayoutSize(int32_t width, int32_t height) {
    m_layoutWidth = width;
    m_layoutHeight = height;
}

// Null and repeated listeners are ignored, so none hears an event twice. The list holds plain
// pointers: a listener must be removed before it is destroyed, and must outlive a routing pass
// already running, which works on a copy.
void UserInterface::AddGlobalEventListener(IEventListener* listener) {
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void UserInterface::RemoveGlobalEventListener(IEventListener* listener) { std::erase(m_listeners, listener); }

void UserInterface::AddGlobalKeyInputHandler(const WeakRef<Instance_Base>& instance) {
    Instance_Base* target = instance.Get();
    if (!target || Contains(m_keyHandlers, target)) return;
    m_keyHandlers.push_back(instance);
}

void UserInterface::DropExpiredKeyHandlers() { DropDead(m_keyHandlers); }

void UserInterface::SetBookmarked(const WeakRef<Instance_Base>& instance, bool marked) {
    // Dead entries go first, so a call with an empty handle still tidies the list.
    DropDead(m_bookmarks);
    Instance_Base* target = instance.Get();
    if (!target) return;
    if (!marked) {
        std::erase_if(m_bookmarks, [target](const WeakRef<Instance_Base>& entry) { return entry.Get() == target; });
    } else if (!Contains(m_bookmarks, target)) {
        m_bookmarks.push_back(instance);
    }
}

void UserInterface::UpdateHover(bool skipHitTest) {
    m_hitList.clear();
    if (!skipHitTest) {
        m_root->HitTestRecursive(static_cast<float>(m_mouseX), static_cast<float>(m_mouseY), false, true, &m_hitList);
    }
    // Without a blocker all hits count. The blocker itself is kept: if the second of four hits
    // blocks, i is 1 and count becomes 2.
    size_t count = m_hitList.size();
    for (size_t i = 0; i < m_hitList.size(); ++i) {
        Instance_Movie* movie = m_hitList[i].Get();
        if (movie && BlocksHover(*movie)) {
            count = i + 1;
            break;
        }
    }
    // Copied before PublishHitList calls a script, since a nested UpdateHover would rewrite
    // m_hitList.
    const HitList hits(m_hitList.begin(), m_hitList.begin() + static_cast<ptrdiff_t>(count));
    PublishHitList(count);

    // m_hoverList keeps the old hover until the leave and enter calls are done. With the hit test
    // skipped, hits is empty and every live movie in this copy is left.
    const HitList previous = m_hoverList;
    HitList remaining;
    for (const WeakRef<Instance_Movie>& entry : previous) {
        Instance_Movie* movie = entry.Get();
        if (!movie) continue;
        if (Contains(hits, movie)) {
            remaining.push_back(entry);
            continue;
        }
        if (IInstanceEventHandler* handler = movie->GetEventHandler()) handler->OnMouseLeave(entry);
        // The handler may have deleted the movie, so the handle is read again before the script
        // call.
        if (Instance_Movie* still = entry.Get()) still->GetLuaTable().CallMethod("OnMouseLeave");
        // OnMouseUp takes these entries to send the up-outside calls, one list for each button
        // that was held when the mouse left.
        for (int32_t button = 0; button < eMouseButtonCount; ++button) {
            if (m_held[button]) m_leaveLists[button].push_back(entry);
        }
    }
    for (const WeakRef<Instance_Movie>& entry : hits) {
        Instance_Movie* movie = entry.Get();
        if (!movie || Contains(remaining, movie)) continue;
        // Coming back cancels the pending up outside: a release over the movie now reaches it as
        // an ordinary up.
        for (HitList& leaves : m_leaveLists) {
            std::erase_if(leaves, [movie](const WeakRef<Instance_Movie>& left) { return left.Get() == movie; });
        }
        if (IInstanceEventHandler* handler = movie->GetEventHandler()) handler->OnMouseEnter(entry);
        if (Instance_Movie* still = entry.Get()) still->GetLuaTable().CallMethod("OnMouseEnter");
    }
    m_hoverList = hits;
    // Enter calls may have deleted some of the hits.
    DropDead(m_hoverList);
    const HitList hovered = m_hoverList;
    for (const WeakRef<Instance_Movie>& entry : hovered) {
        Instance_Movie* movie = entry.Get();
        if (!movie) continue;
        // Sent on every update, to movies just entered and to those that stayed, so it also
        // follows button presses and releases.
        if (IInstanceEventHandler* handler = movie->GetEventHandler()) handler->OnHover(entry);
    }
}

void UserInterface::PublishHitList(size_t count) {
    lua_State* L = m_hitListTable.GetState();
    if (!L || !m_hitListTable.PushTable()) return;
    int32_t written = 0;
    for (size_t i = 0; i < count; ++i) {
        Instance_Movie* movie = m_hitList[i].Get();
        // Movies without a Lua table are skipped, and written counts just those stored, so the
        // script's array has no gaps.
        if (!movie || !movie->HasTable() || !movie->PushTable()) continue;
        lua_rawseti(L, -2, ++written);
    }
    // Clears what a longer earlier list left behind: after five entries and now two, keys 3 to 5
    // become nil.
    for (int32_t key = written + 1; key <= m_hitListCount; ++key) {
        lua_pushnil(L);
        lua_rawseti(L, -2, key);
    }
    lua_pop(L, 1);
    // Stored before the script is called, so a nested publish clears the right range.
    m_hitListCount = written;
    GetLuaTable().CallMethod("OnHitListUpdate");
}

// Hidden only from the second move inside the window, and only when the
// game draws a live cursor of its own.
void UserInterface::UpdateSystemCursor() {
    // OnMouseMove sets m_mouseInside after this call, which is why the first move still shows the
    // system cursor.
    const bool hide = !m_showSystemCursor && m_customCursor && m_mouseInside && m_cursor.Get();
    ShowSystemCursor(!hide);
}

// The cursor shows while its display count is zero or more, so each loop calls until the sign is
// right: hiding from 0 stops at -1, showing from -1 stops at 0. A count already on the wanted side
// causes no call.
void UserInterface::ShowSystemCursor(bool show) {
    if (show) {
        while (m_systemCursorCount < 0) m_systemCursorCount = Platform::ShowCursor(true);
    } else {
        while (m_systemCursorCount >= 0) m_systemCursorCount = Platform::ShowCursor(false);
    }
}

WeakRef<Instance_Movie> GetUIRoot() {
    UserInterface* ui = UserInterface::GetInstance();
    return ui ? ui->GetRoot() : WeakRef<Instance_Movie>();
}

}  // namespace TarnEngine
