/*
 * Checks which named sounds a dialog's load and a button's events start. The fixture defines every
 * sound over one short tone, so the tests tell them apart by name alone, and both compare the
 * complete list of names playing in the default group, so an extra sound fails them too.
 */
#include "engine/core/sound/SoundTestSupport.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

namespace {

using namespace TarnEngine;

// The game's sounds heard on the mixer's no-sound output.
class ScreenSoundsTest : public Testing::SoundManagerTest {
protected:
    ScreenSoundsTest() {
        WriteSound("tone.wav", kTick * 100);
        std::string defined;
        for (const char* name : {"Rirezi Zozoz", "button_enter", "button_click", "button_leave", "knock"}) {
            defined += std::string("<Sound name=\"") + name + "\" source=\"tone.wav\"/>";
        }
        EXPECT_TRUE(Define(defined));
    }
    std::vector<std::string> Playing() {
        std::vector<WeakRef<ISound>> playing;
        sounds.FindSounds(u"default", playing);
        std::vector<std::string> names;
        for (const WeakRef<ISound>& sound : playing) names.push_back(ToUtf8(sound->GetName()));
        return names;
    }

    CGameData game;
};

TEST_F(ScreenSoundsTest, OnlyTheDialogsOwnLoadPlaysItsSound) {
    Ref<DialogScreen> dialog(new DialogScreen);
    Ref<Instance_Movie> child(new Instance_Movie);
    // The child's load goes first: after the dialog's own load its sound would be in the list and
    // the check for silence could not hold.
    dialog->OnLoad(WeakRef<Instance_Base>(child.Get()));
    EXPECT_TRUE(Playing().empty());
    dialog->OnLoad(dialog->GetWeakRef());
    EXPECT_EQ(Playing(), (std::vector<std::string>{"Rirezi Zozoz"}));
}

TEST_F(ScreenSoundsTest, EachButtonSoundKindPlaysItsName) {
    struct Case {
        int32_t kind;
        const char* heard;
    };
    // Kind 2 is heard as "knock", the name given to SetClickSound, and not as the defined
    // "button_click"; kind 3 expects an empty list.
    const Case cases[] = {{1, "button_enter"}, {2, "knock"}, {0, "button_leave"}, {3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous case started, so that the list holds this case's sound alone.
        sounds.StopAll();
        Run(kTick);
        Ref<CButtonControl> button(new CButtonControl);
        button->SetClickSound(u"knock");
        button->PlayButtonSound(c.kind);
        EXPECT_EQ(Playing(), c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{});
    }
}

}  // namespace
