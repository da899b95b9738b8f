/*
 * Keeps one prototype system per effect name and clones it on demand. Movies reach it through the
 * nested provider, which loads a missing effect, wraps a clone in a new node and starts it.
 * Storing and looking up both fold the name's case, so they must keep using the same helper.
 */
#include "engine/scene/particles/EffectTemplateLibrary.h"

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/platform/Cp1252.h"
#include "engine/scene/movie/ParticleEffectProvider.h"
#include "engine/scene/particles/Instance_Effect.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace TarnEngine::Effects {

namespace {

// Makes the map key only; the file name in LoadEffect keeps the caller's spelling.
WString LowerCased(WString name) {
    for (char16_t& unit : name) unit = Platform::FoldCaseAscii(unit);
    return name;
}

}  // namespace

// Effect nodes for the movies: a started clone of the named effect, loaded on first use.
class EffectTemplateLibrary::MovieEffects : public IParticleEffectProvider {
public:
    explicit MovieEffects(EffectTemplateLibrary& library) : m_library(library) {}

    Ref<Instance_Base> CreateEffect(const WString& effectName) override {
        // HasEffect must be asked first: LoadEffect without replace returns false for a stored
        // name, so a second use of an effect would otherwise yield no node.
        if (!m_library.HasEffect(effectName) && !m_library.LoadEffect(effectName, false)) return {};
        std::unique_ptr<ParticleSystem> system = m_library.CreateEffect(effectName);
        if (!system) return {};
        Ref<Instance_Effect> effect(new Instance_Effect);
        effect->SetEffect(std::move(system));
        // The local pointer is empty after the move, so the system is started through the node.
        effect->GetEffect()->AutoEmit();
        return Ref<Instance_Base>(effect.Get());
    }

    void Hold(Instance_Base& effect) override {
        if (auto* node = DynamicCast<Instance_Effect>(&effect)) node->SetPaused(true);
    }

    void HoldFor(Instance_Base& effect, float seconds) override {
        if (auto* node = DynamicCast<Instance_Effect>(&effect)) node->PauseFor(seconds);
    }

private:
    EffectTemplateLibrary& m_library;
};

EffectTemplateLibrary::EffectTemplateLibrary() : m_movieEffects(std::make_unique<MovieEffects>(*this)) {
    SetParticleEffectProvider(m_movieEffects.get());
}

// Leaves a provider set by someone else in place. This body runs before the members are destroyed,
// so the global pointer is cleared while m_movieEffects still exists.
EffectTemplateLibrary::~EffectTemplateLibrary() {
    if (GetParticleEffectProvider() == m_movieEffects.get()) SetParticleEffectProvider(nullptr);
}

bool EffectTemplateLibrary::HasEffect(const WString& name) const { return m_effects.contains(LowerCased(name)); }

bool EffectTemplateLibrary::LoadEffect(const WString& name, bool replace) {
    XmlDocumentCache* cache = XmlDocumentCache::GetInstance();
    if (!cache) return false;
    const WString fileName = u"effects\\" + name + u".xml";
    cache->Unload(fileName);
    const XmlNode* document = cache->GetDocument(fileName);
    if (!document) return false;
    // The cache hands out the root element, which normally is the effect itself.
    const XmlNode* effect =
        document->GetName() == u"ParticleEffect" ? document : document->FindNode(u"ParticleEffect");
    if (!effect) return false;
    auto system = std::make_unique<ParticleSystem>();
    system->Load(*effect);
    // Indexing creates an empty entry for a new name, so a non-null pointer means a prototype was
    // already there. When it is kept, the freshly read system is discarded.
    std::unique_ptr<ParticleSystem>& stored = m_effects[LowerCased(name)];
    if (stored && !replace) return false;
    stored = std::move(system);
    return true;
}

std::unique_ptr<ParticleSystem> EffectTemplateLibrary::CreateEffect(const WString& name) const {
    const auto found = m_effects.find(LowerCased(name));
    return found == m_effects.end() ? nullptr : found->second->Clone();
}

}  // namespace TarnEngine::Effects
