/*
 * Creates a tip under a parent movie and, frame by frame, counts down its delay and then raises
 * its opacity. Show sets both times on the new instance and OnUpdate does the rest.
 */
#include "game/screens/controls/CToolTip.h"

#include <algorithm>

#include "engine/core/lua/LuaObject.h"
#include "game/core/framework/AnimName.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CToolTip, Instance_Movie, u"CToolTip", &CToolTip::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CToolTip)

void CToolTip::RegisterLua() { RegisterPlainLuaClass<CToolTip>("CToolTip", Instance_Movie::LuaClassName()); }

void CToolTip::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

WeakRef<CToolTip> CToolTip::Show(const WeakRef<Instance_Movie>& parent, const WString& definition, float delaySeconds,
                                 float fadeSeconds) {
    Instance_Movie* owner = parent.Get();
    if (!owner) return {};
    auto* tip = DynamicCast<CToolTip>(owner->CreateInstanceOfClass(definition, MakeAnimName(), "CToolTip").Get());
    if (!tip) return {};
    tip->m_delay = delaySeconds;
    tip->m_fadeDuration = fadeSeconds;
    tip->SetOpacity(0.0f);
    return WeakRef<CToolTip>(tip);
}

void CToolTip::OnUpdate(float seconds) {
    // The frame that uses up the delay starts no fade and its surplus is dropped: a delay of 0.5
    // with frames of 0.3 leaves 0.2, then -0.1, and the third frame begins the fade with 0.3
    // elapsed.
    if (m_delay > 0.0f) {
        m_delay -= seconds;
        return;
    }
    m_fadeElapsed += seconds;
    // Without a fade the tip is opaque at once; never 0/0 in a frame of no time.
    const float opacity = m_fadeDuration > 0.0f ? std::min(m_fadeElapsed / m_fadeDuration, 1.0f) : 1.0f;
    SetOpacity(opacity);
}
