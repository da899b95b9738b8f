#pragma once
// A pop-up panel that shows up after a short delay and fades in linearly,
// then stays opaque until the screen that made it removes it. Callers place
// it under a movie of their own screen.

#include "engine/scene/movie/Instance_Movie.h"

class CToolTip : public TarnEngine::Instance_Movie, public TarnEngine::IInstanceEventHandler {
    TARN_DECLARE_CLASS(CToolTip)
    TARN_DECLARE_LUA_CLASS(CToolTip)

public:
    CToolTip() = default;

    // A tip of the definition under the parent, invisible, waiting the delay
    // and then fading in over fadeSeconds; empty when the definition is missing.
    static TarnEngine::WeakRef<CToolTip> Show(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parent,
                                              const TarnEngine::WString& definition, float delaySeconds,
                                              float fadeSeconds);

    // Names the tip and makes it the handler of its own events, which it ignores.
    void SetName(const TarnEngine::WString& name) override;

    static void RegisterLua();

protected:
    void OnUpdate(float seconds) override;

private:
    float m_delay = 0.0f;
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
};
