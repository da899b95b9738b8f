/*
 * Loads sound data on first use and shares it by source path. GetSoundResource looks in the cache,
 * then creates a single-file or a multi-file resource; GetSound loads through FMODManager, which
 * fills in the mixer's sound and its data. A multi-file resource holds no sound itself and works
 * through its variants.
 */
#include "engine/core/sound/SoundResource.h"

#include "engine/core/base/Random.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/FMODManager.h"

namespace TarnEngine {

FMODResource::~FMODResource() { ReleaseSound(); }

bool FMODResource::IsLoaded() { return m_sound && m_data; }

bool FMODResource::Load() {
    if (IsLoaded()) return true;
    // Without an FMODManager nothing loads and the answer is false; a later call tries again.
    auto* manager = dynamic_cast<FMODManager*>(ISoundManager::GetInstance());
    if (manager) manager->CreateSoundFromFile(GetName(), IsStreaming(), &m_sound, &m_data);
    return IsLoaded();
}

void FMODResource::ReleaseSound() {
    if (!IsLoaded()) return;
    // The sound goes before the data it was made from; clearing both makes IsLoaded false, so the
    // next GetSound loads anew.
    m_sound.Release();
    m_sound = {};
    m_data = nullptr;
}

Platform::Audio::Sound FMODResource::GetSound() { return Load() ? m_sound : Platform::Audio::Sound(); }

VarySoundResource::VarySoundResource(const WString& source, bool streaming) : IFMODResource(source, streaming) {
    std::vector<WString> paths;
    source.Split(paths, u';', true, -1);
    for (const WString& path : paths) {
        Ref<ResourceSound> variant = GetSoundResource(path, streaming);
        if (auto* playable = dynamic_cast<IFMODResource*>(variant.Get())) m_variants.emplace_back(playable);
    }
}

bool VarySoundResource::IsLoaded() {
    if (m_variants.empty()) return false;
    for (const Ref<IFMODResource>& variant : m_variants) {
        if (!variant->IsLoaded()) return false;
    }
    return true;
}

bool VarySoundResource::Load() {
    bool all = true;
    // Load stands left of && so that one failure does not skip the remaining variants.
    for (const Ref<IFMODResource>& variant : m_variants) all = variant->Load() && all;
    return all;
}

void VarySoundResource::ReleaseSound() {
    for (const Ref<IFMODResource>& variant : m_variants) variant->ReleaseSound();
}

Platform::Audio::Sound VarySoundResource::GetSound() {
    if (m_variants.empty()) return {};
    // Only the drawn variant is loaded; with three variants, a draw of 7 picks index 1.
    return m_variants[RandomGenerator::Global().Next() % m_variants.size()]->GetSound();
}

Ref<ResourceSound> GetSoundResource(const WString& source, bool streaming) {
    ResourceCache* cache = ResourceCache::GetInstance();
    if (cache) {
        // A hit keeps the streaming mode it was created with, whatever is asked for here.
        if (Ref<ResourceBaseCounted> cached = cache->Find(source)) return dynamic_cast<ResourceSound*>(cached.Get());
    }
    Ref<ResourceSound> created;
    if (source.Find(u";") != WString::npos) created = new VarySoundResource(source, streaming);
    else created = new FMODResource(source, streaming);
    if (cache) cache->Add(source, WeakRef<ResourceBaseCounted>(created.Get()));
    return created;
}

}  // namespace TarnEngine
