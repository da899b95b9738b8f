/*
 * Checks the particle effect instance from three sides: driven directly from C++, through the Lua
 * methods that scripts call, and as a child that movies create from effect files looked up by
 * name. Many tests share one small effect text, loaded and auto-emitted so that three particles
 * live before the first update, the root and its two sparks. That count, the three-second
 * lifetimes and the hand-made time steps give the numbers the tests expect. UpdateParticles tells
 * whether the effect is still alive, and the loops that run an effect to its end rest on that
 * answer.
 */
#include "engine/scene/particles/Instance_Effect.h"

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/time/FrameClock.h"
#include "engine/platform/Clock.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"
#include "engine/scene/particles/actions/AppearanceActions.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine::Effects {
namespace {

using Testing::Constant;
using Testing::LoadEffectText;

// A root that lives three seconds and bursts two sparks with a colour action
// whose curves run over 0..255 (or 0..1) and a "Range" of 255.
std::string Effect(const char* colourRange = "0,255") {
    const std::string curve = std::string("1;linear;0;1;0,1;") + colourRange + ";0,0,0";
    // The interval of 100 is far longer than the root's lifetime of 3, so the root bursts once and
    // the whole effect is over when that one set of particles dies.
    return "<ParticleEffect><Template name='root' autoemit='true' lifetime='3'><BehaviorItem><Action>"
           "<ExplosionEmitterAction><ParticleType>spark</ParticleType><Interval>" +
           Constant(100) +
           "</Interval><MinParticles>2</MinParticles><MaxParticles>2</MaxParticles></ExplosionEmitterAction>"
           "</Action></BehaviorItem></Template><Template name='spark' lifetime='3'>"
           "<BehaviorItem label='Color'><Action><SetColorRGBAction><Red>" +
           curve + "</Red><Green>" + curve + "</Green><Blue>" + curve +
           "</Blue><Range>255</Range></SetColorRGBAction></Action></BehaviorItem></Template></ParticleEffect>";
}

// The system has to be set before AutoEmit can be called on it. AutoEmit creates the root and its
// first burst at once, so callers can count and select particles without an update.
Ref<Instance_Effect> MakeEffect(const std::string& text = Effect()) {
    Ref<Instance_Effect> effect(new Instance_Effect);
    effect->SetEffect(LoadEffectText(text));
    effect->GetEffect()->AutoEmit();
    return effect;
}

// A frame clock on a hand-driven counter and the timer list that reads it.
struct GameTime {
    GameTime() {
        clock.Initialize();
        counter.Advance(1);
    }
    // One 1/60 s frame step: timers first, then the effect.
    bool Step(Instance_Effect& effect) {
        // The counter has to move before the clock ticks, and the clock before the timers look at
        // it. With the timers ahead of the effect, a pause that runs out in this step is already
        // lifted when the particles update.
        counter.Advance(clock.GetStep());
        clock.Tick();
        timers.Update();
        return effect.UpdateParticles(1.0f / 60.0f);
    }

    // Members are built in this order and destroyed in reverse, so the counter exists before the
    // clock and the timers and outlives both.
    Platform::ManualClock counter{60'000};
    FrameClock clock;
    TimerInstanceList timers;
};

TEST(EffectInstanceTest, AnEffectPausedForTwoSecondsStaysFrozenThenRunsOnAndDies) {
    GameTime time;
    Ref<Instance_Effect> effect = MakeEffect();
    effect->PauseFor(2.0f);
    EXPECT_TRUE(effect->IsPaused());
    // Two seconds are 120 steps of 1/60 s. The effect must stay paused through step 119 and wake
    // on step 120, which is taken separately below.
    for (int frame = 1; frame < 120; ++frame) ASSERT_TRUE(time.Step(*effect)) << frame;
    // Compared exactly: a frozen particle gets no time at all, not even a rounding error.
    EXPECT_EQ(effect->GetEffect()->FindTemplate(u"root")->GetAutoEmitParticle()->age, 0.0f);
    EXPECT_TRUE(time.Step(*effect));
    EXPECT_FALSE(effect->IsPaused());
    // Counts the steps that still report life. The root and sparks live three seconds, about 180
    // steps, with two steps of slack for the waking step and for rounding. The cap of 1000 ends
    // the loop if the effect does not die.
    int frames = 0;
    while (time.Step(*effect) && frames < 1000) ++frames;
    EXPECT_EQ(effect->GetLiveParticleCount(), 0);
    EXPECT_NEAR(frames, 180, 2);
    // A pause that has run out must not leave its timer in the list.
    EXPECT_EQ(time.timers.GetTimerCount(), 0u);
}

TEST(EffectInstanceTest, APauseWithoutTimerHoldsUntilCleared) {
    Ref<Instance_Effect> effect = MakeEffect();
    effect->PauseFor(0.00001f);  // too short for a timer: no pause
    EXPECT_FALSE(effect->IsPaused());
    effect->SetPaused(true);
    // 100 seconds are far beyond the three-second lifetimes, yet a paused effect ignores them and
    // still reports itself alive. The same step after the pause is cleared kills every particle in
    // one update.
    EXPECT_TRUE(effect->UpdateParticles(100.0f));
    EXPECT_EQ(effect->GetLiveParticleCount(), 3);
    effect->SetPaused(false);
    EXPECT_FALSE(effect->UpdateParticles(100.0f));
}

TEST(EffectInstanceTest, AnEffectWithoutSystemIsDeadAndIgnoresItsControls) {
    Instance_Effect effect;
    EXPECT_FALSE(effect.UpdateParticles(0.1f));
    effect.SetTargetPosition(4.0f, 5.0f);
    EXPECT_EQ(effect.GetTargetX(), 0.0f);
    EXPECT_FALSE(effect.SelectRootParticle());
    EXPECT_FALSE(effect.SelectAutoEmitParticle(u"root"));
    EXPECT_EQ(effect.GetLiveParticleCount(), 0);
    // There is no result to compare; the call only has to return without a system to work on.
    effect.SetParticleColor(u"spark", 0xFF0000);
}

TEST(EffectInstanceTest, AnEffectLiesInsideEveryArea) {
    Ref<Instance_Effect> effect = MakeEffect();
    effect->SetPosition(5000.0f, 5000.0f);
    float left, top, right, bottom;
    // The limits lie far beyond the position of 5000, so the box cannot come from where the effect
    // stands. A movie leaves such a box out of its own bounds, as the last test here shows.
    effect->GetBounds(left, top, right, bottom, false);
    EXPECT_LT(left, -990000.0f);
    EXPECT_GT(bottom, 990000.0f);
    EXPECT_TRUE(effect->IsParticleEffect());
}

TEST(EffectInstanceTest, ACopyRunsItsOwnAutoEmittedCloneWithoutOwner) {
    Ref<Instance_Effect> source = MakeEffect();
    // Ages the source by a second first, so the copy is taken from a system that is already
    // running.
    source->UpdateParticles(1.0f);
    Ref<Instance_Effect> copy(new Instance_Effect);
    copy->CopyFrom(WeakRef<Instance_Base>(source.Get()));
    ASSERT_NE(copy->GetEffect(), nullptr);
    EXPECT_NE(copy->GetEffect(), source->GetEffect());
    EXPECT_EQ(copy->GetLiveParticleCount(), 3);
    // The copied system must not name the source as its owner, and the copy is not entered as
    // owner either. The source keeps its own link.
    EXPECT_EQ(copy->GetEffect()->GetOwner().Get(), nullptr);
    EXPECT_EQ(source->GetEffect()->GetOwner().Get(), source.Get());
    // Copying from an effect without a system also takes away the one the copy received above. The
    // Ref keeps the source alive during the call, because a WeakRef does not own it.
    Ref<Instance_Base> plain(new Instance_Effect);
    copy->CopyFrom(WeakRef<Instance_Base>(plain.Get()));
    EXPECT_EQ(copy->GetEffect(), nullptr);
}

// The selection pointed into the replaced system's particles.
TEST(EffectInstanceTest, ReplacingTheSystemDropsTheSelection) {
    const struct {
        const char* how;
        void (*replace)(Instance_Effect& effect);
    } cases[] = {
        {"SetEffect", [](Instance_Effect& effect) { effect.SetEffect(LoadEffectText(Effect())); }},
        {"CopyFrom",
         [](Instance_Effect& effect) {
             // This source is released when the lambda returns, so the checks that follow run on a
             // copy whose source is gone.
             Ref<Instance_Effect> source = MakeEffect();
             effect.CopyFrom(WeakRef<Instance_Base>(source.Get()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Ref<Instance_Effect> effect = MakeEffect();
        ASSERT_TRUE(effect->SelectRootParticle());
        c.replace(*effect);
        // With the selection dropped, both setters must do nothing. One that still applied would
        // move the root away from zero in the copied system, which already has its particles.
        effect->SetSelectedParticlePosition(5.0f, 6.0f, false);
        effect->SetSelectedParticleVelocity(7.0f, 8.0f);
        // SetEffect was given a system that has emitted nothing, while CopyFrom brings one already
        // emitted. Emitting only when nothing is alive gives both cases a root to check.
        if (effect->GetEffect()->GetLiveCount() == 0) effect->GetEffect()->AutoEmit();
        const Particle* root = effect->GetEffect()->FindTemplate(u"root")->GetAutoEmitParticle();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->x, 0.0f);
        EXPECT_EQ(root->vy, 0.0f);
    }
}

class EffectLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lua.Initialize());
        effect = MakeEffect();
        // A position away from the origin makes the effect's own coordinates differ from those
        // outside it, which the position test relies on.
        effect->SetPosition(100.0f, 50.0f);
        // PushLua leaves the object on the Lua stack, and lua_setglobal pops it into the name the
        // scripts use.
        effect->PushLua(lua.GetState());
        lua_setglobal(lua.GetState(), "effect");
    }

    // The value of a Lua expression as text.
    std::string Eval(const std::string& expression) {
        lua_State* L = lua.GetState();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(lua.DoString(FromUtf8("result = tostring(" + expression + ")")));
        lua_getglobal(L, "result");
        // The text is copied before the pop, since Lua guarantees the pointer only while the value
        // is on the stack.
        const std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return text;
    }

    // Looks the particle up afresh on each call and dereferences it unchecked, so call it only
    // while the root is alive.
    Particle& Root() { return *effect->GetEffect()->FindTemplate(u"root")->GetAutoEmitParticle(); }

    // Declared before the effect, so the effect is released while the Lua manager still exists.
    LuaMgr lua;
    Ref<Instance_Effect> effect;
};

TEST_F(EffectLuaTest, ScriptsMoveTheTargetPoint) {
    ASSERT_TRUE(lua.DoString(u"effect:SetTargetPosition(10, 20) effect:SetTargetX(11)"));
    EXPECT_EQ(Eval("effect:GetTargetX()"), "11");
    EXPECT_EQ(Eval("effect:GetTargetY()"), "20");
    // Text that is not a number leaves the old value in place instead of setting zero.
    ASSERT_TRUE(lua.DoString(u"effect:SetTargetY('x')"));
    EXPECT_EQ(Eval("effect:GetTargetY()"), "20");
}

TEST_F(EffectLuaTest, ScriptsSelectAndSteerTheRootParticle) {
    EXPECT_EQ(Eval("effect:SelectRootParticle()"), "true");
    ASSERT_TRUE(lua.DoString(u"effect:SetSelectedParticlePosition(5, 6)"));
    EXPECT_EQ(Root().x, 0.0f);  // two arguments do nothing
    ASSERT_TRUE(lua.DoString(u"effect:SetSelectedParticlePosition(5, 6, false)"));
    EXPECT_EQ(Root().x, 5.0f);
    // A true third argument, here the number 1, means outside coordinates: the effect stands at
    // (100, 50), so (105, 56) becomes (5, 6) for the particle. With false the numbers were taken
    // as they are.
    ASSERT_TRUE(lua.DoString(u"effect:SetSelectedParticlePosition(105, 56, 1)"));
    EXPECT_EQ(Root().x, 5.0f);
    EXPECT_EQ(Root().y, 6.0f);
    ASSERT_TRUE(lua.DoString(u"effect:SetSelectedParticleVelocity(7, 8)"));
    EXPECT_EQ(Root().vy, 8.0f);
    EXPECT_EQ(Eval("effect:GetLiveParticleCount()"), "3");
    EXPECT_EQ(Eval("effect:SelectAutoEmitParticle('SPARK')"), "false");
    // Counting the results tells an empty return from a returned nil.
    EXPECT_EQ(Eval("select('#', effect:SelectAutoEmitParticle(nil))"), "0");  // no answer at all
    EXPECT_EQ(Eval("effect:SelectAutoEmitParticle('root')"), "true");
    // 3.5 seconds exceed the root's lifetime of three. The selection made just before must not
    // outlive it, so the velocity call below has to pass without an error.
    effect->UpdateParticles(3.5f);  // the root dies
    EXPECT_EQ(Eval("effect:SelectRootParticle()"), "false");
    ASSERT_TRUE(lua.DoString(u"effect:SetSelectedParticleVelocity(1, 1)"));
}

TEST_F(EffectLuaTest, SetParticleColorRecoloursEveryParticleFromThenOn) {
    // A colour word with its alpha byte set is the same colour: the word is
    // read whole, never clamped to the int range.
    const std::pair<const char16_t*, const char*> calls[] = {
        {u"effect:SetParticleColor('spark', 0xFF8000)", "no alpha byte"},
        {u"effect:SetParticleColor('spark', 0xFFFF8000)", "alpha byte set"}};
    for (const auto& [call, how] : calls) {
        SCOPED_TRACE(how);
        // Both calls run on the same effect, so the second must leave the colours of the first
        // unchanged. Clamped to 0x7FFFFFFF, its word would turn all three channels to 255 and
        // green would read 1 instead of 128/255.
        ASSERT_TRUE(lua.DoString(call));
        effect->UpdateParticles(0.1f);
        for (const Particle* spark : effect->GetEffect()->FindTemplate(u"spark")->GetPhases()[0]->particles) {
            EXPECT_FLOAT_EQ(spark->red, 1.0f);
            EXPECT_NEAR(spark->green, 128.0f / 255.0f, 1e-6f);
            EXPECT_EQ(spark->blue, 0.0f);
        }
    }
    // An unknown template name and a missing colour must both pass without a Lua error.
    ASSERT_TRUE(lua.DoString(u"effect:SetParticleColor('nothing', 0xFF) effect:SetParticleColor('spark')"));
}

TEST(EffectColorTest, ColourCurvesOverZeroToOneTakeEveryNonZeroChannelAsOne) {
    Ref<Instance_Effect> effect = MakeEffect(Effect("0,1"));
    // Green is 0x80. On a curve over 0..255 it would count as 128, but on one over 0..1 any value
    // above zero becomes 1, while the blue of zero stays 0.
    effect->SetParticleColor(u"spark", 0xFF8000);
    auto* action = DynamicCast<RPfxSetColorRGBAction>(effect->GetEffect()->FindTemplate(u"spark")->FindAction(u"color"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetGreen().Evaluate(0.0f), 1.0f);
    EXPECT_EQ(action->GetBlue().Evaluate(0.0f), 0.0f);
}

// --- The library and the movies ---

class EffectLibraryTest : public ::testing::Test {
protected:
    // Mounts the scratch folder as a source of loose files, so effects written by a test can be
    // found by name.
    void SetUp() override { files.AddSource(new FSLooseFiles(folder.EnginePath(), u"System")); }

    void WriteEffect(const std::string& name, const std::string& text) { folder.Write("effects/" + name + ".xml", text); }

    ::TarnEngine::Testing::ScratchFolder folder;
    FileSystemManager files;
    XmlDocumentCache cache;
    EffectTemplateLibrary library;
};

TEST_F(EffectLibraryTest, AStoredEffectIsReplacedOnlyWhenAsked) {
    WriteEffect("Burst", Effect());
    // A file on disk is not enough: the library knows an effect only after loading it. Names are
    // compared without regard to case.
    EXPECT_FALSE(library.HasEffect(u"burst"));
    EXPECT_TRUE(library.LoadEffect(u"Burst", false));
    EXPECT_TRUE(library.HasEffect(u"BURST"));
    WriteEffect("Burst", "<ParticleEffect><Template name='only'/></ParticleEffect>");
    // False means that nothing was loaded. The template count tells which text is stored: two for
    // the first, root and spark, and one for the rewritten file.
    EXPECT_FALSE(library.LoadEffect(u"burst", false));
    EXPECT_EQ(library.CreateEffect(u"burst")->GetTemplates().size(), 2u);
    // The forced load has to pick up the rewritten text even though the same file was read before.
    EXPECT_TRUE(library.LoadEffect(u"Burst", true));
    EXPECT_EQ(library.CreateEffect(u"burst")->GetTemplates().size(), 1u);
}

TEST_F(EffectLibraryTest, MissingFilesAndRootsStoreNothing) {
    // The XML itself is well formed, but its root element is not ParticleEffect, so the load must
    // fail just as it does for an absent file.
    WriteEffect("wrong", "<Effect/>");
    EXPECT_FALSE(library.LoadEffect(u"absent", false));
    EXPECT_FALSE(library.LoadEffect(u"wrong", false));
    EXPECT_FALSE(library.HasEffect(u"wrong"));
    EXPECT_EQ(library.CreateEffect(u"absent"), nullptr);
}

TEST_F(EffectLibraryTest, MoviesMakeEffectChildrenThatLeaveWhenTheyDie) {
    WriteEffect("burst", Effect());
    UserInterface ui;
    Instance_Movie& root = *ui.GetRoot().Get();
    // Nothing loads the effect beforehand, so the movie has to fetch it by name. It also starts
    // it, as the live count of three shows before any update.
    const WeakRef<Instance_Base> child = root.CreateParticleEffect(u"burst", u"", 30.0f, 40.0f);
    auto* effect = dynamic_cast<Instance_Effect*>(child.Get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetX(), 30.0f);
    EXPECT_EQ(effect->GetLiveParticleCount(), 3);
    EXPECT_EQ(effect->GetEffect()->GetOwner().Get(), effect);
    EXPECT_FALSE(root.CreateParticleEffect(u"absent", u"", 0.0f, 0.0f).Get());
    // Three seconds take about 180 steps, so 200 are enough for the effect to die and the movie to
    // let it go. The weak reference then turns null, and the raw pointer above must not be used
    // any more.
    for (int frame = 0; frame < 200 && child.Get(); ++frame) root.Update(1.0f / 60.0f);
    EXPECT_EQ(child.Get(), nullptr);
}

TEST_F(EffectLibraryTest, OnlyAnEffectThatExistsTakesANumber) {
    WriteEffect("burst", Effect());
    UserInterface ui;
    Instance_Movie& root = *ui.GetRoot().Get();
    // An empty name makes the movie build one from the effect name and a number. The number is
    // read back from the first child, so the test does not depend on where counting starts.
    const WString first = root.CreateParticleEffect(u"burst", u"", 0.0f, 0.0f)->GetName();
    ASSERT_EQ(first.substr(0, 5), u"burst");
    const int32_t number = WStringToInt(first.substr(5));
    // This failed creation must not use up a number: if the first child is burst4, the next one is
    // burst5.
    EXPECT_FALSE(root.CreateParticleEffect(u"absent", u"", 0.0f, 0.0f).Get());
    EXPECT_EQ(root.CreateParticleEffect(u"burst", u"", 0.0f, 0.0f)->GetName(),
              WString::Format(u"burst%d", number + 1));
}

TEST_F(EffectLibraryTest, AMovieHoldingOnlyEffectsIsEmpty) {
    WriteEffect("burst", Effect());
    UserInterface ui;
    Instance_Movie* holder = ui.GetRoot()->CreateEmptyChild(u"holder").Get();
    ASSERT_NE(holder, nullptr);
    holder->SetPosition(30.0f, 40.0f);
    ASSERT_TRUE(holder->CreateParticleEffect(u"burst", u"one", 5.0f, 5.0f).Get());
    ASSERT_TRUE(holder->CreateParticleEffect(u"burst", u"two", 9.0f, 9.0f).Get());
    float left, top, right, bottom;
    // Both effects report huge boxes, and the holder must skip them. Its bounds shrink to a single
    // point at its own position (30, 40); counting the children's positions would stretch them to
    // 35 or 39 on the x axis.
    holder->GetBounds(left, top, right, bottom, true);
    EXPECT_EQ(std::vector<float>({left, top, right, bottom}), std::vector<float>({30.0f, 40.0f, 30.0f, 40.0f}));
    // The parent sees the holder as that same point, so the effects do not widen the bounds one
    // level up either.
    ui.GetRoot()->GetBounds(left, top, right, bottom, true);
    EXPECT_EQ(std::vector<float>({left, top, right, bottom}), std::vector<float>({30.0f, 40.0f, 30.0f, 40.0f}));
}

}  // namespace
}  // namespace TarnEngine::Effects
