#include "engine/scene/particles/EffectTemplateLibrary.h"

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/platform/Cp1252.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace TarnEngine::Effects {

namespace {

WString LowerCased(WString name) {
    for (char16_t& unit : name) unit = Platform::FoldCaseAscii(unit);
    return name;
}

}  // namespace

EffectTemplateLibrary::EffectTemplateLibrary() = default;

EffectTemplateLibrary::~EffectTemplateLibrary() = default;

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
