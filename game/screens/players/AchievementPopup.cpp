/*
 * Builds the on-screen movies of the pop-up queue and the layer whose updates drive it.
 * CreateAchievementLayer registers the achievement factory with the queue; both factories go
 * through MakePopupMovie, which hides the shared captions, and then show the one their case needs.
 * Callers get a wrapper that holds the movie by weak reference, so the scene may delete the movie
 * first.
 */
#include "game/screens/players/AchievementPopup.h"

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextLookup.h"
#include "game/core/framework/AnimName.h"
#include "game/screens/base/ScreenChildren.h"

using namespace TarnEngine;

namespace {

// Applied to both axes, so the icon keeps its proportions inside "place".
constexpr float kIconScale = 0.65f;

// Each call tests the reference first: once the movie is gone the size reads 0 by 0, and moving or
// removing does nothing.
class LeftPanelPopup : public IAchievementPopupMovie {
public:
    explicit LeftPanelPopup(const WeakRef<Instance_Movie>& movie) : m_movie(movie) {}
    float GetWidth() const override { return m_movie ? m_movie->GetWidth(true) : 0.0f; }
    float GetHeight() const override { return m_movie ? m_movie->GetHeight(true) : 0.0f; }
    void SetPosition(float x, float y) override {
        if (m_movie) m_movie->SetPosition(x, y);
    }
    void Remove() override {
        if (m_movie) m_movie->Delete();
    }

private:
    WeakRef<Instance_Movie> m_movie;
};

// Advances the pop-up queue with the layer's every update.
class AchievementLayer : public IInstanceEventHandler {
public:
    void OnUpdate(WeakRef<Instance_Base>, float seconds) override { GetAchievementsInstance().UpdatePopups(seconds); }
};

// An id the table lacks gives an empty name, and find adds no entry for it.
WString AchievementName(int32_t id) {
    const auto& names = GetGameData().names.achievementNames;
    const auto found = names.find(id);
    return found == names.end() ? WString() : found->second.name;
}

// "left_panel_popup" in the user interface's root with the icon definition
// in its "place" and the sparks (under the name, or numbered when it is
// empty) in its "particles"; its three texts hidden.
Instance_Movie* MakePopupMovie(const WString& iconDefinition, const WString& sparksName, Instance_Movie** icon) {
    Instance_Movie* root = GetUIRoot().Get();
    auto* movie = root ? DynamicCast<Instance_Movie>(root->CreateInstance(u"left_panel_popup", MakeAnimName()).Get())
                       : nullptr;
    if (!movie) return nullptr;
    // Hidden up front so that a factory only has to turn on its own caption; without this a found
    // key would show all three.
    for (const char16_t* text : {u"text_achievement", u"text_journal", u"text_equipment"}) {
        SetChildVisible(movie, text, false);
    }
    *icon = nullptr;
    // Without "place" the pop-up is still made and the icon stays null, which is why callers test
    // the icon before using it.
    if (Instance_Movie* place = movie->FindChildMovie(u"place")) {
        *icon = DynamicCast<Instance_Movie>(place->CreateInstance(iconDefinition, u"O_O").Get());
        if (*icon) (*icon)->SetScale(kIconScale, kIconScale);
    }
    if (Instance_Movie* particles = movie->FindChildMovie(u"particles")) {
        particles->CreateParticleEffect(u"scav_extra_noupdate", sparksName, 0.0f, 0.0f);
    }
    return movie;
}

}  // namespace

std::unique_ptr<IAchievementPopupMovie> MakeAchievementPopupMovie(int32_t id, int32_t frameIndex) {
    const WString name = AchievementName(id);
    Instance_Movie* icon = nullptr;
    // The achievement's name does double duty: it is the icon's definition here and the key of the
    // trophy's text below.
    Instance_Movie* movie = MakePopupMovie(name, WString(), &icon);
    if (!movie) return nullptr;
    SetChildText(movie, u"text_achievement", LookupText(TextGroup(u"Trophy"), name));
    SetChildVisible(movie, u"text_achievement", true);
    if (icon) icon->SetFrame(frameIndex);
    return std::make_unique<LeftPanelPopup>(WeakRef<Instance_Movie>(movie));
}

std::unique_ptr<IAchievementPopupMovie> MakeFoundItemPopupMovie(const WString& definition, int32_t kind,
                                                                const WString& text) {
    Instance_Movie* icon = nullptr;
    Instance_Movie* movie = MakePopupMovie(definition, u"O_O", &icon);
    if (!movie) return nullptr;
    if (kind == kFoundStoryItem) SetChildVisible(movie, u"text_journal", true);
    if (kind == kFoundEquipment) SetChildVisible(movie, u"text_equipment", true);
    // "text_key" is not among the texts the builder hid, so it is filled without being shown
    // first.
    if (kind == kFoundKey) {
        SetChildText(movie, u"text_key", text);
    }
    return std::make_unique<LeftPanelPopup>(WeakRef<Instance_Movie>(movie));
}

WeakRef<Instance_Movie> CreateAchievementLayer() {
    // The layer gets a bare pointer, so the handler has to outlive it. It keeps no state, so one
    // static object serves every call.
    static AchievementLayer handler;
    Instance_Movie* root = GetUIRoot().Get();
    if (!root) return {};
    WeakRef<Instance_Movie> layer = root->CreateEmptyChild(u"achivements_movie");
    if (Instance_Movie* movie = layer.Get()) movie->SetEventHandler(&handler);
    GetAchievementsInstance().SetMovieFactory(&MakeAchievementPopupMovie);
    return layer;
}
