#pragma once
// The rules dialog: four pages of content, chosen by the page buttons in its
// "art" child, and a close button. A page switch fades the content out,
// replaces it and fades it in; the first page's video runs only while the
// dialog does.

#include <cstdint>
#include <unordered_map>

#include "engine/scene/image/Instance_Image.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class HelpScreen : public DialogScreen {
    TARN_DECLARE_CLASS(HelpScreen)
    TARN_DECLARE_LUA_CLASS(HelpScreen)

public:
    enum Page : int32_t { kBasicPage = 0, kFrenzyPage = 1, kQuestPage = 2, kEquipmentPage = 3 };

    HelpScreen();

    // The page to show; openers set the first one before the dialog loads.
    void SetPage(int32_t page) { m_page = page; }
    int32_t GetPage() const { return m_page; }
    // Replaces the content with the current page's.
    void ShowPage();
    // Fades over to the page unless it is the current one.
    void SelectPage(int32_t page);

    // Opens silently at the layout's centre from "show" with the current page.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Page buttons switch unless a switch or the closing runs; close plays "hide" and closes.
    void OnButtonClick(TarnEngine::Button* button) override;
    // The buttons answer and the video runs only while the mask is 0.
    void SetPause(BoardPauseType mask) override;

    TarnEngine::Instance_Movie* GetContent() const { return m_content.Get(); }
    TarnEngine::Instance_Movie* GetContentHolder() const { return m_contentHolder.Get(); }
    TarnEngine::Instance_Image* GetVideoImage() const { return m_videoImage.Get(); }
    CButtonControl* GetPageButton(int32_t page) const;
    CButtonControl* GetCloseButton() const { return m_close.Get(); }

    static void RegisterLua();

private:
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_contentHolder;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_content;
    TarnEngine::WeakRef<TarnEngine::Instance_Image> m_videoImage;
    TarnEngine::WeakRef<CButtonControl> m_frenzy;
    TarnEngine::WeakRef<CButtonControl> m_basic;
    TarnEngine::WeakRef<CButtonControl> m_quest;
    TarnEngine::WeakRef<CButtonControl> m_equipment;
    TarnEngine::WeakRef<CButtonControl> m_close;
    int32_t m_page = kBasicPage;
    std::unordered_map<int32_t, TarnEngine::WString> m_pages;
};
