/*
 * Keeps a screen's pause mask and gates its action queue by it; a save and restore pair carries
 * the mask and the movie's time channel across a suspension.
 */
#include "game/screens/base/PausebleScreen.h"

#include "engine/core/resource/ResourceCache.h"

TARN_IMPLEMENT_INSTANCE_CLASS(PausebleScreen, TarnEngine::Screen, u"PausebleScreen", &PausebleScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(PausebleScreen)

void PausebleScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<PausebleScreen>("PausebleScreen", TarnEngine::Screen::LuaClassName());
}

void PausebleScreen::EvictCachedResources() {
    if (TarnEngine::ResourceCache* cache = TarnEngine::ResourceCache::GetInstance()) cache->EvictAll();
}

void PausebleScreen::SavePauseState() {
    m_savedPause = m_pause;
    m_savedTimeChannel = GetTimeChannel();
}

void PausebleScreen::RestorePauseState() {
    // Goes through the virtual SetPause, so a subclass's buttons and board follow the restored
    // mask.
    SetPause(m_savedPause);
    m_savedPause = kPauseNone;
    SetTimeChannel(m_savedTimeChannel);
    m_savedTimeChannel = -1;
}

void PausebleScreen::OnUpdate(float seconds) {
    if (m_pause & kPauseActions) return;
    CActionWorker::Update(seconds);
}
