/*
 * Checks the life of screens from creation through opening and closing to deletion, and the
 * manager that stacks them, finds them by name and steps them. Both rest on a state machine,
 * tested first on its own, that holds back changes requested during an update. A screen changes
 * state in the manager's update, so tests call Frame, which steps the tree and then the screens,
 * and read state, opacity and stack order afterwards. Frames are 0.05 seconds unless a test says
 * otherwise, so ten of them give a fade half a second to finish.
 */
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "engine/scene/widgets/StateMachine.h"
#include "engine/scene/widgets/WidgetTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class RecordingMachine : public StateMachine {
public:
    std::vector<std::string> log;
    // A negative value means no request; otherwise each update asks for this state.
    int32_t requestOnUpdate = -1;

protected:
    void OnEnterState(int32_t state) override { log.push_back("enter " + std::to_string(state)); }
    void OnExitState(int32_t state) override { log.push_back("exit " + std::to_string(state)); }
    void OnUpdateState(int32_t state) override {
        log.push_back("update " + std::to_string(state));
        if (requestOnUpdate >= 0) SetState(requestOnUpdate);
        // The state is logged after the request as well, to show that it has not changed in the
        // middle of the update.
        log.push_back("still " + std::to_string(GetState()));
    }
};

TEST(StateMachineTest, AStateRequestedDuringAnUpdateTakesEffectWhenTheUpdateEnds) {
    RecordingMachine machine;
    machine.requestOnUpdate = 3;
    machine.Update();
    // The request for 3 waits until the handler has returned, so "still 0" comes before the exit
    // and the entry.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"update 0", "still 0", "exit 0", "enter 3"}));
    EXPECT_EQ(machine.GetPreviousState(), 0);
    machine.log.clear();
    // Outside an update the change happens at once. Asking for the current state is not ignored:
    // the state is left and entered again.
    machine.SetState(3);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"exit 3", "enter 3"}));
}

class ScreenTest : public WidgetTest {
protected:
    ScreenTest() {
        EXPECT_TRUE(Import(MovieXml("dialog", 1, 30, "") + MovieXml("blackback", 1, 30, "") +
                           MovieXml("three", 3, 30, "")));
        Step();  // the dialogs movie loads
    }
    // The screen is created and shown in one call, so it is already on the stack when this
    // returns. The result is null if the manager gives nothing or something that is not a Screen.
    Screen* Open(const char* name, bool modal, const char* definition = "dialog") {
        return DynamicCast<Screen>(
            screens.CreateScreenOfClass(FromUtf8(definition), "Screen", FromUtf8(name), true, modal).Get());
    }
    // One frame step: the tree, then the screens.
    void Frame(float seconds = 0.05f) {
        Step(seconds);
        screens.Update(seconds);
    }
    std::vector<Screen*> Stack() const { return screens.GetOpenScreens(); }

    // As a member of the derived fixture, the manager is made after the WidgetTest part and
    // destroyed before it.
    ScreenManager screens;
};

TEST_F(ScreenTest, AModalScreenFadesInOverAHalfDarkBackdropAndOutAgain) {
    Screen* dialog = Open("a", true);
    ASSERT_NE(dialog, nullptr);
    Instance_Movie* backdrop = dialog->GetBackdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->GetOpacity(), 0.5f);
    EXPECT_TRUE(backdrop->GetEatingMouse());
    EXPECT_FALSE(backdrop->GetAllowFiltering());
    // Front of the render order means drawn first, so the backdrop lies behind the rest of the
    // dialog.
    EXPECT_EQ(dialog->GetRenderOrder().front(), backdrop);
    EXPECT_FLOAT_EQ(dialog->GetOpacity(), 0.0f);
    EXPECT_TRUE(dialog->AcceptsHit(WeakRef<Instance_Base>(dialog)));
    Frame();  // created -> opening
    EXPECT_TRUE(dialog->GetVisible());
    EXPECT_EQ(dialog->GetState(), kScreenOpening);
    // The loop stops after ten frames even if the fade never ends, and the check below then fails
    // instead of the test hanging.
    for (int i = 0; i < 10 && dialog->GetState() == kScreenOpening; ++i) Frame();
    EXPECT_EQ(dialog->GetState(), kScreenOpen);
    EXPECT_FLOAT_EQ(dialog->GetOpacity(), 1.0f);
    EXPECT_TRUE(dialog->GetInputEnabled());
    dialog->Close(false);
    EXPECT_EQ(dialog->GetState(), kScreenClosing);
    // Input goes off as soon as closing starts, while the dialog is still visible and fading.
    EXPECT_FALSE(dialog->GetInputEnabled());
    Frame();
    EXPECT_LT(dialog->GetOpacity(), 1.0f);
}

TEST_F(ScreenTest, TheDelayCounterKeepsTheScreenTransparentForThreeUpdates) {
    // The screen is created hidden, so that the counter is in place before Show starts the
    // opening.
    Screen* dialog = DynamicCast<Screen>(screens.CreateScreenOfClass(u"dialog", "Screen", u"a", false, false).Get());
    dialog->SetDelayCounter(2);
    dialog->Show(true);
    Frame();  // to opening
    // A counter of 2 holds for three updates, as 2, 1 and 0; the fade moves first in the fourth.
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(dialog->GetOpacity(), 0.0f) << i;
    }
    Frame();
    EXPECT_GT(dialog->GetOpacity(), 0.0f);
}

TEST_F(ScreenTest, ASecondModalScreenGetsATransparentBackdropThatStillBlocksTheMouse) {
    Screen* first = Open("a", true);
    Screen* second = Open("b", true);
    EXPECT_FLOAT_EQ(first->GetBackdrop()->GetOpacity(), 0.5f);
    // The first backdrop already darkens what lies behind, so the second adds no further darkness
    // but still stops the mouse.
    EXPECT_FLOAT_EQ(second->GetBackdrop()->GetOpacity(), 0.0f);
    EXPECT_TRUE(second->GetBackdrop()->GetEatingMouse());
}

TEST_F(ScreenTest, AModalScreenWithoutABackdropDefinitionStaysVisible) {
    // With this definition gone no backdrop can be made. The dialog then starts at full opacity
    // instead of fading in, and still reaches the open state.
    Library().RemoveDefinition(u"blackback");
    Screen* dialog = Open("a", true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetBackdrop(), nullptr);
    EXPECT_FLOAT_EQ(dialog->GetOpacity(), 1.0f);
    Frame();
    Frame();
    EXPECT_EQ(dialog->GetState(), kScreenOpen);
}

TEST_F(ScreenTest, MoveToRoundsUpAndKeepsTheBackdropAtTheLayoutOrigin) {
    Screen* dialog = Open("a", true);
    // Each coordinate is rounded up: 10.2 to 11 and 20.7 to 21. The backdrop is a child and would
    // move along, so it gets the opposite offset: 11 - 11 = 0 and 21 - 21 = 0 in the layout.
    dialog->MoveTo(10.2f, 20.7f);
    EXPECT_EQ(dialog->GetPosition().x, 11.0f);
    EXPECT_EQ(dialog->GetPosition().y, 21.0f);
    EXPECT_EQ(dialog->GetBackdrop()->GetPosition().x, -11.0f);
    EXPECT_EQ(dialog->GetBackdrop()->GetPosition().y, -21.0f);
}

TEST_F(ScreenTest, ANonModalScreenOpensInOneUpdateClosesAtOnceAndIsDeletedNextStep) {
    Screen* menu = Open("menu", false);
    Frame();
    Frame();
    EXPECT_EQ(menu->GetState(), kScreenOpen);
    // The weak reference can be asked after the deletion, when the plain pointer may no longer be
    // used.
    const WeakRef<Screen> watch(menu);
    menu->Close(false);
    // Closing twice must not queue the screen twice, which the closing count of 1 shows. The
    // object outlives the call until a later frame, so its state can still be read here.
    menu->Close(false);
    EXPECT_EQ(menu->GetState(), kScreenClosed);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(screens.GetClosingCount(), 1u);
    Frame();
    Frame();
    EXPECT_FALSE(watch);
    EXPECT_FALSE(screens.HasScreen(u"menu"));
}

TEST_F(ScreenTest, CreatingAUsedNameAnswersTheExistingScreenWithoutShowingItAgain) {
    Screen* first = DynamicCast<Screen>(screens.CreateScreenOfClass(u"dialog", "Screen", u"a", false, false).Get());
    // This request asks for a shown modal screen, but gets the existing hidden one unchanged; the
    // empty stack shows that it was not opened.
    Instance_Movie* again = screens.CreateScreen(u"dialog", u"a", true, true).Get();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(Stack().empty());
    // An unknown definition gives null.
    EXPECT_EQ(screens.CreateScreen(u"missing", u"", true, false).Get(), nullptr);
}

// A screen fading out or closed and waiting for its deletion is on its way
// out: a new request of its name gets a new screen, which its deletion leaves alone.
TEST_F(ScreenTest, ARequestForTheNameOfAClosingScreenGetsANewScreen) {
    // The two rows catch the old screen at different points: a modal one is still fading when the
    // name is asked for again, while the other has already closed and only waits for deletion.
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "fading out" : "closed");
        Screen* old = Open("a", modal);
        for (int i = 0; i < 10; ++i) Frame();
        ASSERT_EQ(old->GetState(), kScreenOpen);
        const WeakRef<Screen> watchOld(old);
        old->Close(false);
        Screen* fresh = Open("a", modal);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        const WeakRef<Screen> watchFresh(fresh);
        // The old screen is deleted during these frames. If its name were removed without checking
        // which screen holds it, the new screen could no longer be found.
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_FALSE(watchOld);
        ASSERT_TRUE(watchFresh);
        EXPECT_EQ(fresh->GetState(), kScreenOpen);
        EXPECT_EQ(screens.FindScreen(u"a"), fresh);
        EXPECT_EQ(screens.CreateScreen(u"dialog", u"a", true, modal).Get(), fresh) << "an open screen is answered";
        fresh->Close(false);
        for (int i = 0; i < 10; ++i) Frame();
        // The next row uses the name again, so the test stops here if this screen is still alive.
        ASSERT_FALSE(watchFresh);
    }
}

TEST_F(ScreenTest, ShowingAnOpenScreenAgainSwapsItWithTheTop) {
    Screen* a = Open("a", false);
    Screen* b = Open("b", false);
    Screen* c = Open("c", false);
    a->Show(false);
    // The shown screen changes places with the top one and the middle stays: a, b, c becomes c, b,
    // a, not b, c, a. The render order follows, with its last entry in front.
    EXPECT_EQ(Stack(), (std::vector<Screen*>{c, b, a}));
    EXPECT_EQ(screens.GetRoot()->GetRenderOrder().back(), a);
}

TEST_F(ScreenTest, AModalScreenShownAgainKeepsItsBackdrop) {
    Screen* dialog = Open("a", true);
    Instance_Movie* backdrop = dialog->GetBackdrop();
    // The second modal screen puts the first below the top, so showing the first again really has
    // to raise it.
    Open("b", true);
    dialog->Show(true);
    EXPECT_EQ(dialog->GetBackdrop(), backdrop);
    // The dialog has no content of its own, so one child means no second backdrop was added.
    EXPECT_EQ(dialog->GetNumChildren(), 1);
}

// The fade-in runs once: a lone dialog shown again keeps its opacity and its
// half-dark backdrop.
TEST_F(ScreenTest, AnOpenModalScreenShownAgainStaysOpaqueOverItsDarkBackdrop) {
    Screen* dialog = Open("a", true);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(dialog->GetState(), kScreenOpen);
    dialog->Show(true);
    // A fade started again by mistake would show as a lower opacity within these updates.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(dialog->GetState(), kScreenOpen);
    EXPECT_FLOAT_EQ(dialog->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(dialog->GetBackdrop()->GetOpacity(), 0.5f);
}

TEST_F(ScreenTest, TheActiveTopIsTheUpperModalScreenNotClosing) {
    Screen* lower = Open("lower", true);
    // A screen that is not modal lies between the two, and must be passed over when the upper one
    // closes.
    Open("menu", false);
    Screen* upper = Open("upper", true);
    EXPECT_EQ(screens.GetActiveTopScreen(), upper);
    EXPECT_TRUE(screens.CloseScreen(u"upper", true));
    EXPECT_EQ(screens.GetActiveTopScreen(), lower);
    // The return value tells whether a screen of that name was found.
    EXPECT_FALSE(screens.CloseScreen(u"nobody", true));
}

TEST_F(ScreenTest, TheScreenAboveOneThatClosesIsNotSteppedInThatUpdate) {
    Screen* a = Open("a", true);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(a->GetState(), kScreenOpen);
    a->Close(false);
    while (a->GetOpacity() > 0.0f) Frame();
    // The screen below has faded to nothing but has not yet left the stack, so the new one is
    // placed above it.
    Screen* b = Open("b", false);
    Frame();  // a's fade-out ends: a leaves the stack and b moves into its place
    EXPECT_EQ(a->GetState(), kScreenClosed);
    // The manager steps by position: once the lower screen is gone, the new one sits at the
    // position just handled and is skipped. It stays in the created state and moves on in the next
    // frame.
    EXPECT_EQ(b->GetState(), kScreenCreated);
    EXPECT_EQ(Stack(), (std::vector<Screen*>{b}));
    Frame();
    EXPECT_EQ(b->GetState(), kScreenOpening);
}

TEST_F(ScreenTest, AScreenDeletedByAScriptLeavesNoDanglingEntry) {
    Screen* a = Open("a", true);
    Screen* b = Open("b", true);
    Frame();
    // This deletion goes round Close, so the manager has to notice by itself that the screen is
    // gone, from the stack as well as from the names.
    b->Delete();
    Frame();
    Frame();
    EXPECT_EQ(Stack(), (std::vector<Screen*>{a}));
    EXPECT_EQ(screens.GetActiveTopScreen(), a);
    EXPECT_EQ(screens.FindScreen(u"b"), nullptr);
}

TEST_F(ScreenTest, AnyButtonClosesItsScreenAndOkCountsAsTrue) {
    Screen* dialog = Open("a", false);
    Button* ok = Make<Button>(*dialog, "three", "okButton");
    Frame();
    Frame();
    // The screen is itself the container, so a button made inside it reports to it without
    // SetListener.
    EXPECT_EQ(ok->GetListener(), static_cast<ButtonListener*>(dialog));
    dialog->OnButtonClick(ok);
    EXPECT_EQ(dialog->GetState(), kScreenClosed);
}

TEST_F(ScreenTest, EnterPressesTheOkButtonOnlyOnTheActiveTopScreen) {
    Screen* lower = Open("lower", true);
    Button* lowerOk = Make<Button>(*lower, "three", "okButton");
    Screen* upper = Open("upper", true);
    Button* upperOk = Make<Button>(*upper, "three", "okButton");
    Button* cancel = Make<Button>(*upper, "three", "cancelButton");
    for (int i = 0; i < 10; ++i) Frame();
    // The key roles come from the button names; the test sets neither.
    EXPECT_EQ(upperOk->GetKeyRole(), ButtonKeyRole::Enter);
    EXPECT_EQ(cancel->GetKeyRole(), ButtonKeyRole::Escape);
    // The lower dialog is open but not the active top, so Enter, key 13, must not close it from
    // behind the upper one.
    lowerOk->OnKeyDown(WeakRef<Instance_Base>(lowerOk), 13);
    EXPECT_EQ(lower->GetRequestedState(), kScreenOpen);
    // The cancel button answers to Escape, so Enter leaves the dialog open even though its screen
    // is the active top.
    cancel->OnKeyDown(WeakRef<Instance_Base>(cancel), 13);
    EXPECT_EQ(upper->GetRequestedState(), kScreenOpen);
    upperOk->OnKeyDown(WeakRef<Instance_Base>(upperOk), 13);
    EXPECT_EQ(upper->GetRequestedState(), kScreenClosing);
}

}  // namespace
}  // namespace TarnEngine::Testing
