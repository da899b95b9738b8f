#pragma once
// The nugget kinds. Each is registered by its class name, so a meta file's
// element "MaterialNugget" makes an RMaterialNugget. Values come from child
// elements of the nugget element; a missing child reads as empty text.

#include <cstdint>

#include "engine/core/base/StringT.h"
#include "engine/scene/definition/NuggetList.h"

namespace TarnEngine {

class Instance_Image;

// Image hit-test types.
enum HitTestType : int32_t {
    HTT_All = 0,
    HTT_NonAlpha = 1,
    HTT_None = 2,
    HTT_COUNT = 3,
};

// The material word of the instances: blend kind, mask modes, no-auto-inherit.
class RMaterialNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RMaterialNugget)

public:
    bool Load(const XmlNode& element) override;
    void Apply(const WeakRef<Instance_Base>& instance) override;
    int32_t GetFlags() const { return m_flags; }

private:
    int32_t m_flags = 1;
};

// The hit-test type and alpha threshold of image instances.
class RHitTestTypeNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RHitTestTypeNugget)

public:
    bool Load(const XmlNode& element) override;
    void Apply(const WeakRef<Instance_Base>& instance) override;
    int32_t GetType() const { return m_type; }
    int32_t GetThreshold() const { return m_threshold; }

private:
    int32_t m_type = HTT_All;
    int32_t m_threshold = 0;
};

// Attaches the video module's image source to the image it is applied to.
using VideoNuggetApplier = void (*)(Instance_Image& image, const class RVideoNugget& nugget);

// A video played on image instances, once the video module supplies the player.
class RVideoNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RVideoNugget)

public:
    bool Load(const XmlNode& element) override;
    void Apply(const WeakRef<Instance_Base>& instance) override;
    const WString& GetFileName() const { return m_fileName; }
    const WString& GetAlphaFileName() const { return m_alphaFileName; }
    bool GetAutoPlay() const { return m_autoPlay; }
    bool GetLoop() const { return m_loop; }

    static void SetApplier(VideoNuggetApplier applier);

private:
    WString m_fileName;
    WString m_alphaFileName;
    bool m_autoPlay = true;
    bool m_loop = false;
};

// Names a sound for an event; movies play it through PlaySoundEvent.
class RSoundEffectNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RSoundEffectNugget)

public:
    bool Load(const XmlNode& element) override;
    const WString& GetEventName() const { return m_eventName; }
    const WString& GetSoundName() const { return m_soundName; }

private:
    WString m_eventName;
    WString m_soundName;
};

// A particle-effect child created in every movie made from the definition.
class REffectNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(REffectNugget)

public:
    // "SkipFrames" beyond this is taken as this: ten seconds of an effect
    // already running is as good as any more, and costs a bounded time.
    static constexpr int32_t kMaxSkipFrames = 600;

    bool Load(const XmlNode& element) override;
    void Apply(const WeakRef<Instance_Base>& instance) override;
    const WString& GetEffectName() const { return m_effectName; }
    const WString& GetInstanceName() const { return m_instanceName; }
    bool GetAutoPlay() const { return m_autoPlay; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetRandomStart() const { return m_randomStart; }
    int32_t GetSkipFrames() const { return m_skipFrames; }

private:
    WString m_effectName;
    WString m_instanceName;
    bool m_autoPlay = false;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_randomStart = 0.0f;
    int32_t m_skipFrames = 0;
};

// The class movies of the definition are made of.
class RMovieClassNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RMovieClassNugget)

public:
    RMovieClassNugget() { m_timing = kNuggetOnCreate; }
    // False when a class was named but no instance class has that name.
    bool Load(const XmlNode& element) override;
    RInstanceClass* GetMovieClass() const override { return m_class; }

private:
    RInstanceClass* m_class = nullptr;
};

// Binds the instance's Lua table to a Lua class, optionally from script text,
// and hands it parameters through "OnLuaNuggetApply".
class RLuaClassNugget : public RNuggetBase {
    TARN_DECLARE_CLASS(RLuaClassNugget)

public:
    RLuaClassNugget() { m_timing = kNuggetOnCreate; }
    bool Load(const XmlNode& element) override;
    void Apply(const WeakRef<Instance_Base>& instance) override;
    const AString& GetLuaClassName() const { return m_className; }
    const AString& GetParams() const { return m_params; }
    const AString& GetScriptText() const { return m_scriptText; }

private:
    AString m_className;
    AString m_params;
    AString m_scriptText;
};

}  // namespace TarnEngine
