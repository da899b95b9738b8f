#pragma once
// Sound data as resources shared through the resource cache under their
// source path. An FMODResource holds one file and the mixer's sound made from
// it; a VarySoundResource holds several and picks one at random for every
// playback. Sound resources load on first use.

#include <vector>

#include "engine/core/fs/Stream.h"
#include "engine/core/resource/ResourceBase.h"
#include "engine/platform/audio/Audio.h"

namespace TarnEngine {

class ResourceSound : public ResourceBaseCounted {
public:
    ResourceSound(const WString& source, bool streaming) : ResourceBaseCounted(source), m_streaming(streaming) {}

    // Sound data can always be loaded again, so it waits for the first playback.
    bool IsRestorable() override { return true; }
    // Sounds keep their data when the cache evicts resources.
    void Evict() override {}
    // Streamed sounds decode as they play and free their data between playbacks.
    bool IsStreaming() const { return m_streaming; }

private:
    bool m_streaming;
};

class IFMODResource : public ResourceSound {
public:
    using ResourceSound::ResourceSound;

    // Frees the mixer's sound and the data; the next GetSound loads them again.
    virtual void ReleaseSound() = 0;
    // The sound to play, loaded on demand; empty when it cannot be had.
    virtual Platform::Audio::Sound GetSound() = 0;
    bool Unload() override {
        ReleaseSound();
        return true;
    }
};

class FMODResource : public IFMODResource {
public:
    using IFMODResource::IFMODResource;
    ~FMODResource() override;

    bool IsLoaded() override;
    // Makes the mixer's sound from the file through the sound manager.
    bool Load() override;
    void ReleaseSound() override;
    Platform::Audio::Sound GetSound() override;

private:
    Platform::Audio::Sound m_sound;
    Ref<MemoryRegionCounted> m_data;
};

class VarySoundResource : public IFMODResource {
public:
    // One variant per ';'-separated path of the source (blanks around a path
    // ignored, a leading empty path dropped), each shared through the cache.
    VarySoundResource(const WString& source, bool streaming);

    // Every variant is loaded (and there is one).
    bool IsLoaded() override;
    // Tries every variant; true when all loaded.
    bool Load() override;
    void ReleaseSound() override;
    // A variant drawn from the engine's random generator, anew for each call.
    Platform::Audio::Sound GetSound() override;

    size_t GetVariantCount() const { return m_variants.size(); }

private:
    std::vector<Ref<IFMODResource>> m_variants;
};

// The resource for a source path, shared through the resource cache: a new
// one (a VarySoundResource when the path holds ';') is registered unloaded.
// Empty when the cache holds a resource of another kind under the path.
Ref<ResourceSound> GetSoundResource(const WString& source, bool streaming);

}  // namespace TarnEngine
