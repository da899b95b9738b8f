#pragma once
// The demo game in process on the manual clock with the player "Ann", whose
// journal a test fills before the book opens by its screen name through the
// dark fade, as the map opens it. The page list may be the demo's or one of
// the test's own.

#include <gtest/gtest.h>

#include <vector>

#include "game/screens/journal/CPageBase.h"
#include "game/screens/journal/CPageEffect.h"
#include "game/screens/journal/JournalScreen.h"
#include "game/screens/rooms/MenuRooms.h"

namespace JournalTesting {

using namespace TarnEngine;

class JournalTest : public RoomsTesting::MenuRoomsTest {
protected:
    explicit JournalTest(bool openGL = false) : MenuRoomsTest(u"Ann", false, openGL) {}
    ~JournalTest() override { CPageEffect::ReleaseSharedTarget(); }

    static SPlayerProfile& Profile() { return Data().GetCurrentProfile(); }
    // Pages [first, last] found (in their page-list chapters) and `count` reached.
    static void FindPages(int32_t first, int32_t last, int32_t count) {
        for (int32_t page = first; page <= last; ++page) {
            Profile().journal[page] = Data().journalChapters[static_cast<size_t>(page)] + 1;
        }
        Profile().journalCount = count;
    }
    // The book, opened from the menu with the argument; null when it did not open.
    JournalScreen* OpenJournal(const WString& argument = {}) {
        StartDarkFade(u"MainMenuScreen", u"BookScreen", Menu(), false, argument);
        Frames(40);
        return Journal();
    }
    static JournalScreen* Journal() { return Open<JournalScreen>(u"BookScreen"); }
    // The pages in a holder of the open book, in drawing order.
    static std::vector<CPageBase*> Pages(const char16_t* holder) {
        std::vector<CPageBase*> pages;
        JournalScreen* journal = Journal();
        Instance_Movie* movie = journal ? journal->FindChildMovie(holder) : nullptr;
        if (!movie) return pages;
        std::vector<WeakRef<Instance_Base>> children;
        movie->GetChildren(children, true);
        for (const auto& child : children) {
            if (auto* page = DynamicCast<CPageBase>(child.Get())) pages.push_back(page);
        }
        return pages;
    }
    // The page-turn sheets now in the book.
    static std::vector<CPageEffect*> Sheets() {
        std::vector<CPageEffect*> sheets;
        JournalScreen* journal = Journal();
        for (const char16_t* holder : {u"PageLeft", u"PageRight"}) {
            Instance_Movie* movie = journal ? journal->FindChildMovie(holder) : nullptr;
            if (!movie) continue;
            std::vector<WeakRef<Instance_Base>> children;
            movie->GetChildren(children);
            for (const auto& child : children) {
                if (auto* sheet = DynamicCast<CPageEffect>(child.Get())) sheets.push_back(sheet);
            }
        }
        return sheets;
    }
};

}  // namespace JournalTesting
