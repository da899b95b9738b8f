/*
 * Shows a short text as a row of glyph movies that grows, travels and fades away. SetText looks
 * each character up in a table shared by all pop-ups and adds its movie as a child; PlayRise
 * queues two parallel chains of actions, the second of which ends by deleting the pop-up. The
 * chains advance only through OnUpdate.
 */
#include "game/screens/movies/MovieTextPopup.h"

#include <cmath>
#include <map>

#include "engine/core/lua/LuaObject.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(MovieTextPopup, Instance_Movie, u"MovieTextPopup", &MovieTextPopup::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MovieTextPopup)

namespace {

using GlyphSet = std::map<char16_t, WString>;

// Glyph movie definitions by set number and character, shared by every pop-up.
std::map<int32_t, GlyphSet>& GlyphTable() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::map<int32_t, GlyphSet> table;
    return table;
}

void FillDefaultGlyphs(std::map<int32_t, GlyphSet>& table) {
    GlyphSet& digits = table[0];
    // The character is appended to the prefix, so '7' maps to "font_sm_7".
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) digits[digit] = WString(u"font_sm_") + digit;
    digits[u'+'] = u"font_sm_plus";
}

// Each new glyph stands this far inside the right edge of the glyphs before it.
constexpr float kGlyphOverlap = 8.0f;
// The two shares add up to 1, which makes both chains in PlayRise end together at the full
// duration.
constexpr float kGrowShare = 0.2f;
constexpr float kTravelShare = 0.8f;

}  // namespace

MovieTextPopup::MovieTextPopup() {
    // The first pop-up fills the table; later ones find it filled and leave it alone.
    if (GlyphTable().empty()) FillDefaultGlyphs(GlyphTable());
}

void MovieTextPopup::RegisterLua() {
    RegisterPlainLuaClass<MovieTextPopup>("MovieTextPopup", Instance_Movie::LuaClassName());
}

void MovieTextPopup::SetName(const WString& name) {
    Instance_Movie::SetName(name);
    SetEventHandler(this);
}

WeakRef<MovieTextPopup> MovieTextPopup::Create(const WeakRef<Instance_Movie>& parent) {
    Instance_Movie* owner = parent.Get();
    if (!owner) return {};
    const auto* cls = static_cast<const RInstanceClass*>(StaticClass());
    return WeakRef<MovieTextPopup>(DynamicCast<MovieTextPopup>(owner->CreateEmptyChild(MakeAnimName(), cls).Get()));
}

// Glyphs are added to those already present, so a second call lengthens the text. Characters
// without a glyph are left out and take no space.
void MovieTextPopup::SetText(const WString& text, int32_t glyphSet) {
    // An unknown set number creates an empty set here, and the text then shows nothing.
    const GlyphSet& glyphs = GlyphTable()[glyphSet];
    for (char16_t character : text) {
        const auto found = glyphs.find(character);
        if (found == glyphs.end()) continue;
        Instance_Base* glyph = CreateInstance(found->second, MakeAnimName()).Get();
        if (!glyph) continue;
        const Instance_Movie* parent = GetParent().Get();
        const float parentScale = parent ? parent->GetScaleX() : 0.0f;
        // Dividing by the parent's scale brings the measured width back to local units: 100 at
        // scale 2 gives 50, and the glyph goes to 42. Without a parent or a positive scale the
        // width counts as 0.
        const float width = parentScale > 0.0f ? GetWidth(true) / parentScale : 0.0f;
        glyph->SetPosition(std::floor(width) - kGlyphOverlap, glyph->GetY());
    }
    SetRegistrationPoint(GetWidth(true) / 2.0f, GetHeight(true) / 2.0f);
}

void MovieTextPopup::PlayRise(const TPoint<float>& start, const TPoint<float>& end, float duration) {
    SetPosition(start.x, start.y);
    // Hidden at once, so the pop-up is not seen at full size before the first action runs.
    SetScale(0.0f, 0.0f);
    // The actions belong to the pop-up itself, so they refer to it weakly and do not keep it
    // alive.
    const WeakRef<Instance_Base> self(this);
    THolder<CActionBase> grow = m_actions.AddAction(MakeScaleAction(
        self, kGrowShare * duration, MakeDoLineStrategy(TPoint<float>(0.0f, 0.0f), TPoint<float>(1.0f, 1.0f)), false));
    if (grow) grow->AddFollowUp(MakeMoveAction(self, kTravelShare * duration, MakeDoLineStrategy(start, end), false));
    // This chain runs beside the first. For a duration of 1 s the pop-up grows until 0.2 and moves
    // until 1.0, while the wait lasts until 0.8 and the fade until 1.0; the deletion follows.
    THolder<CActionBase> wait = m_actions.AddAction(MakeWaitAction(kTravelShare * duration));
    if (!wait) return;
    THolder<CActionBase> fade =
        wait->AddFollowUp(MakeFadeAction(self, kGrowShare * duration, MakeDoLineStrategy(1.0f, 0.0f), false));
    if (fade) fade->AddFollowUp(MakeDeleteAnimAction(self));
}

void MovieTextPopup::OnUpdate(float seconds) { m_actions.Update(seconds); }
