#pragma once
// The effect template library: loads each effect file "effects\\<name>.xml"
// once into a prototype particle system and hands out independent clones of
// it, one per effect instance. Prototypes never run. A global service,
// created last at start-up; while it exists, movies make their particle-effect
// children through it.

#include <map>
#include <memory>

#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"

namespace TarnEngine::Effects {

class ParticleSystem;

class EffectTemplateLibrary : public Singleton<EffectTemplateLibrary> {
public:
    EffectTemplateLibrary();
    // Deletes every stored prototype.
    ~EffectTemplateLibrary();

    // Whether an effect of that name (ignoring case) is stored.
    bool HasEffect(const WString& name) const;
    // Reads the effect file afresh and stores its prototype. False when the
    // file or its "ParticleEffect" element is missing, and when an effect of
    // that name is stored and replace is not set (the stored one stays).
    bool LoadEffect(const WString& name, bool replace);
    // A new clone of the stored prototype, owned by the caller; null when none is stored.
    std::unique_ptr<ParticleSystem> CreateEffect(const WString& name) const;

    // While set, stream emitters scale their rate by their software multiplier.
    bool IsReducedRate() const { return m_reducedRate; }
    void SetReducedRate(bool reduced) { m_reducedRate = reduced; }

private:
    class MovieEffects;

    std::map<WString, std::unique_ptr<ParticleSystem>> m_effects;
    std::unique_ptr<MovieEffects> m_movieEffects;
    bool m_reducedRate = false;
};

}  // namespace TarnEngine::Effects
