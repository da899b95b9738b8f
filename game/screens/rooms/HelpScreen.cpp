/*
 * Shows one help page at a time inside a holder movie. A page button sets the page number and
 * queues fade-out, replacement and fade-in; ShowPage does the replacement and is also called
 * directly on load. The action queue doubles as the busy flag that keeps page clicks from
 * overlapping.
 */
#include "game/screens/rooms/HelpScreen.h"

#include "game/core/actions/FlightActions.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/ScreenChildren.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(HelpScreen, DialogScreen, u"HelpScreen", &HelpScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(HelpScreen)

namespace {

constexpr float kHelpFadeSeconds = 0.25f;

}  // namespace

// Maps each page number to the movie created for it; ShowPage shows nothing for a number that is
// not listed here.
HelpScreen::HelpScreen()
    : m_pages{{kBasicPage, u"Help_Basic_Content"},
              {kFrenzyPage, u"Help_Frenzy_Content"},
              {kQuestPage, u"Help_Quest_Content"},
              {kEquipmentPage, u"Help_Equipment_Content"}} {}

void HelpScreen::RegisterLua() { RegisterPlainLuaClass<HelpScreen>("HelpScreen", DialogScreen::LuaClassName()); }

CButtonControl* HelpScreen::GetPageButton(int32_t page) const {
    switch (page) {
    case kBasicPage: return m_basic.Get();
    case kFrenzyPage: return m_frenzy.Get();
    case kQuestPage: return m_quest.Get();
    case kEquipmentPage: return m_equipment.Get();
    default: return nullptr;
    }
}

// No load sound: the help opens silently.
void HelpScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    m_frenzy = WeakRef<CButtonControl>(FindChildButton(*this, u"art.FrenzyButton"));
    m_basic = WeakRef<CButtonControl>(FindChildButton(*this, u"art.BasicButton"));
    m_quest = WeakRef<CButtonControl>(FindChildButton(*this, u"art.QuestButton"));
    m_equipment = WeakRef<CButtonControl>(FindChildButton(*this, u"art.EquipmentButton"));
    m_close = WeakRef<CButtonControl>(FindChildButton(*this, u"art.CloseButton"));
    m_contentHolder = WeakRef<Instance_Movie>(FindChildMovie(u"art.content"));
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    // Shown without a fade, using the page number set before loading.
    ShowPage();
}

void HelpScreen::ShowPage() {
    if (Instance_Movie* old = m_content.Get()) old->Delete();
    // Both references are cleared before the early return, so a missing holder or an unknown page
    // leaves neither content nor video behind.
    m_content = WeakRef<Instance_Movie>();
    m_videoImage = WeakRef<Instance_Image>();
    Instance_Movie* holder = m_contentHolder.Get();
    const auto page = m_pages.find(m_page);
    if (!holder || page == m_pages.end()) return;
    m_content = WeakRef<Instance_Movie>(DynamicCast<Instance_Movie>(holder->CreateInstance(page->second, u"content").Get()));
    Instance_Movie* content = m_content.Get();
    // Other pages keep the video reference empty, which makes the video step in SetPause do
    // nothing for them.
    if (m_page == kBasicPage && content) {
        m_videoImage = WeakRef<Instance_Image>(DynamicCast<Instance_Image>(content->GetChildByPartialName(u"black256").Get()));
    }
}

void HelpScreen::SelectPage(int32_t page) {
    if (page == m_page) return;
    // The number changes at once, but the old content stays until the fade-out ends and ShowPage
    // reads it.
    m_page = page;
    const WeakRef<Instance_Base> holder(m_contentHolder.Get());
    // The holder is faded, not the content, because the content is deleted between the two fades.
    Queue(MakeFadeAction(holder, kHelpFadeSeconds, MakeDoLineStrategy(1.0f, 0.0f), false));
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &HelpScreen::ShowPage)));
    Queue(MakeFadeAction(holder, kHelpFadeSeconds, MakeDoLineStrategy(0.0f, 1.0f), false));
}

void HelpScreen::OnButtonClick(Button* button) {
    if (!button) return;
    // Tested before the busy check, so closing is accepted during a page switch and waits in the
    // queue behind it.
    if (button == m_close.Get()) {
        Queue(MakeAnimationWaitAction(WeakRef<Instance_Movie>(this), u"hide"));
        // Queued after the "hide" animation, so the dialog stays until that has played.
        Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(this, &DialogScreen::Close), true));
        return;
    }
    // A switch or the closing still runs.
    if (GetLastQueued()) return;
    for (int32_t page : {kBasicPage, kFrenzyPage, kQuestPage, kEquipmentPage}) {
        if (button == GetPageButton(page)) {
            SelectPage(page);
            return;
        }
    }
}

void HelpScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    for (CButtonControl* button : {m_frenzy.Get(), m_basic.Get(), m_quest.Get(), m_equipment.Get(), m_close.Get()}) {
        if (button) button->SetEnabled(mask == kPauseNone);
    }
    Instance_Image* video = m_videoImage.Get();
    // On pages without a video the source is null and only the buttons follow the mask.
    if (IImageSource* source = video ? video->GetImageSource() : nullptr) source->SetPaused(mask != kPauseNone);
}
