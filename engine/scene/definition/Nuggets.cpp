/*
 * Reads the fields of the nugget kinds from their XML elements and puts them onto live instances.
 * Load runs once per element and turns words and numbers into stored values, with defaults for
 * what is absent; Apply may then run for many instances and reads only those stored values. An
 * Apply whose instance is gone or of an unsuitable type does nothing. Video and particle effects
 * go through an applier and a provider set elsewhere, and without them those nuggets have no
 * effect.
 */
#include "engine/scene/definition/Nuggets.h"

#include <algorithm>
#include <array>

#include "engine/core/base/Random.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/Preprocessor.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/movie/ParticleEffectProvider.h"

namespace TarnEngine {

TARN_IMPLEMENT_CLASS(RMaterialNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(RHitTestTypeNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(RVideoNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(RSoundEffectNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(REffectNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(RMovieClassNugget, RNuggetBase)
TARN_IMPLEMENT_CLASS(RLuaClassNugget, RNuggetBase)

namespace {

// Null until RVideoNugget::SetApplier is called; it is shared by all video nuggets.
VideoNuggetApplier g_videoApplier = nullptr;

const ScriptConstant hitTestConstants[] = {
    {"HTT_All", HTT_All}, {"HTT_NonAlpha", HTT_NonAlpha}, {"HTT_None", HTT_None}, {"HTT_COUNT", HTT_COUNT}};

WString ChildText(const XmlNode& element, const char16_t* name) { return element.GetNodeValue(name); }

// Only the exact lower-case word counts; "True", "1" or a missing child are false.
bool ChildIsTrue(const XmlNode& element, const char16_t* name) { return ChildText(element, name) == u"true"; }

// The position of the word in the table, or -1.
template <size_t N>
int32_t IndexOf(const std::array<const char16_t*, N>& words, const WString& text) {
    for (size_t i = 0; i < N; ++i) {
        if (text == words[i]) return static_cast<int32_t>(i);
    }
    return -1;
}

// The position of a word is itself the material value stored in the flags, so the order must not
// change: "Additive" gives 2.
constexpr std::array<const char16_t*, 6> kMaterialWords = {u"NoBlend", u"Alpha", u"Additive",
                                                           u"NoTexture", u"MaskLayer", u"Debug"};
struct MaskingWord {
    const char16_t* word;
    int32_t flag;
};
constexpr MaskingWord kMaskingWords[] = {
    {u"MaskedIn", eMaterialMaskedIn}, {u"MaskedOut", eMaterialMaskedOut}, {u"Mask", eMaterialMask}};
// Here too the position is the stored type, which is handed to SetHitTestType as it is.
constexpr std::array<const char16_t*, 3> kHitTestWords = {u"All", u"NonAlpha", u"None"};

// Runs "return {" + text + "}" and keeps the table; an empty reference when
// the chunk does not compile or run.
LuaStrongTable TableFromText(const AString& text) {
    LuaStrongTable table;
    lua_State* L = lua::EngineState();
    if (!L) return table;
    // The text is the inside of a Lua table constructor: "speed = 2" becomes "return {speed = 2}".
    // It is run as code, so expressions in it are evaluated on each call.
    const AString chunk = "return {" + text + "}";
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=nugget") == 0 && lua::SafeCall(L, 0, 1)) {
        table.ReadFromStack(L, -1);
    }
    // Restoring the saved top removes the result or the error message alike, so the stack is level
    // on each path.
    lua_settop(L, top);
    return table;
}

}  // namespace

// --- Material ---

bool RMaterialNugget::Load(const XmlNode& element) {
    // An unknown or missing word leaves 1, the position of "Alpha".
    m_flags = 1;
    const int32_t kind = IndexOf(kMaterialWords, ChildText(element, u"Material"));
    if (kind >= 0) m_flags = kind;
    const WString masking = ChildText(element, u"Masking");
    for (const MaskingWord& entry : kMaskingWords) {
        if (masking == entry.word) {
            // The masking flag is added to the material value; at most one of the three words can
            // match.
            m_flags |= entry.flag;
            break;
        }
    }
    if (ChildText(element, u"MaskClear") == u"true") m_flags |= eMaterialMaskClear;
    m_flags |= eMaterialNoAutoInherit;
    return true;
}

void RMaterialNugget::Apply(const WeakRef<Instance_Base>& instance) {
    if (Instance_Base* node = instance.Get()) node->SetMaterial(m_flags);
}

// --- Hit test ---

bool RHitTestTypeNugget::Load(const XmlNode& element) {
    // An unknown or missing word gives -1, which max turns into 0, the position of "All".
    m_type = std::max(0, IndexOf(kHitTestWords, ChildText(element, u"HitTest")));
    const WString threshold = ChildText(element, u"Threshold");
    m_threshold = threshold.empty() ? 0 : WStringToInt(threshold);
    return true;
}

void RHitTestTypeNugget::Apply(const WeakRef<Instance_Base>& instance) {
    // The type belongs to images, so on other instances the cast gives null and nothing is set.
    if (Instance_Image* image = DynamicCast<Instance_Image>(instance.Get())) image->SetHitTestType(m_type, m_threshold);
}

// --- Video ---

bool RVideoNugget::Load(const XmlNode& element) {
    m_fileName = ChildText(element, u"FileName");
    m_alphaFileName = ChildText(element, u"FileNameAlpha");
    m_autoPlay = ChildIsTrue(element, u"AutoPlay");
    m_loop = ChildIsTrue(element, u"Loop");
    return true;
}

void RVideoNugget::Apply(const WeakRef<Instance_Base>& instance) {
    Instance_Image* image = DynamicCast<Instance_Image>(instance.Get());
    if (image && g_videoApplier) g_videoApplier(*image, *this);
}

void RVideoNugget::SetApplier(VideoNuggetApplier applier) { g_videoApplier = applier; }

// --- Sound effect ---

bool RSoundEffectNugget::Load(const XmlNode& element) {
    m_eventName = ChildText(element, u"EventName");
    m_soundName = ChildText(element, u"SoundName");
    return true;
}

// --- Particle effect ---

bool REffectNugget::Load(const XmlNode& element) {
    m_effectName = ChildText(element, u"EffectName");
    m_instanceName = ChildText(element, u"InstanceName");
    // Without a name of its own the effect instance goes by the name of the effect.
    if (m_instanceName.empty()) m_instanceName = m_effectName;
    m_autoPlay = ChildIsTrue(element, u"AutoPlay");
    m_x = static_cast<float>(WStringToFloat(ChildText(element, u"EffectX")));
    m_y = static_cast<float>(WStringToFloat(ChildText(element, u"EffectY")));
    // The upper limit bounds the loop in Apply, which does one particle update per skipped frame
    // for each instance made.
    m_skipFrames = std::clamp(WStringToInt(ChildText(element, u"SkipFrames")), 0, kMaxSkipFrames);
    m_randomStart = std::max(0.0f, static_cast<float>(WStringToFloat(ChildText(element, u"RandomStart"))));
    return true;
}

// An effect that starts already running is advanced by whole 1/60 s frames.
void REffectNugget::Apply(const WeakRef<Instance_Base>& instance) {
    Instance_Movie* movie = DynamicCast<Instance_Movie>(instance.Get());
    IParticleEffectProvider* effects = GetParticleEffectProvider();
    if (!movie || !effects) return;
    Instance_Base* effect = movie->CreateParticleEffect(m_effectName, m_instanceName, m_x, m_y).Get();
    if (!effect) return;
    // Without AutoPlay the effect is held with no end given; with it, a positive RandomStart holds
    // it for a random share of that time, so that copies of one effect do not start together.
    if (!m_autoPlay) {
        effects->Hold(*effect);
    } else if (m_randomStart > 0.0f) {
        effects->HoldFor(*effect, GetThreadRandom().NextFloat() * m_randomStart);
    }
    // Runs whether or not the effect was held above. SkipFrames 30 makes thirty small steps, half
    // a second in total, rather than one large one.
    for (int32_t i = 0; i < m_skipFrames; ++i) effect->UpdateParticles(1.0f / 60.0f);
}

// --- Movie class ---

bool RMovieClassNugget::Load(const XmlNode& element) {
    const WString name = ChildText(element, u"MovieClassName");
    // No name is not an error: the nugget then names no class here. A name that is unknown, or
    // that belongs to a class which is not an RInstanceClass, answers false.
    if (name.empty()) return true;
    m_class = DynamicCast<RInstanceClass>(RClass::FindClass(WideToAnsi(name.c_str()).c_str()));
    return m_class != nullptr;
}

// --- Lua class ---

bool RLuaClassNugget::Load(const XmlNode& element) {
    // The three texts are narrowed once here because the Lua side takes byte strings.
    m_className = WideToAnsi(ChildText(element, u"LuaClassName").c_str());
    m_params = WideToAnsi(ChildText(element, u"LuaClassParams").c_str());
    m_scriptText = WideToAnsi(ChildText(element, u"LuaScriptText").c_str());
    return true;
}

void RLuaClassNugget::Apply(const WeakRef<Instance_Base>& instance) {
    Instance_Base* node = instance.Get();
    if (!node) return;
    // An empty name is passed on as null, so the callee can tell that no class was given.
    const char* className = m_className.empty() ? nullptr : m_className.c_str();
    // With script text its table becomes the node's Lua table; otherwise the node makes one from
    // the class name. The text is run again on each Apply, so instances do not share one table.
    if (!m_scriptText.empty()) {
        node->AttachLuaTable(TableFromText(m_scriptText), className);
    } else {
        node->CreateLuaTable(className);
    }
    // The script run above may have destroyed the node, so the weak reference is asked again
    // before the node is used. The call comes last because OnLuaNuggetApply is looked up on the
    // table attached just before.
    if (!m_params.empty() && instance.Get()) {
        node->GetLuaTable().CallMethodWithTable("OnLuaNuggetApply", TableFromText(m_params));
    }
}

}  // namespace TarnEngine
