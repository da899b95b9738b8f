/*
 * Checks how effect text becomes templates, phases and actions, and how particles then live
 * through them. Most tests load a text with LoadEffectText, call AutoEmit to spawn the root
 * particles, step time with Update and read the live count or the particle's fields. Loading sorts
 * timed items into consecutive phases and puts creation and destruction items into lists of their
 * own; a running particle moves through the phases by its age. The tests of handles and action
 * states work on an empty ParticleSystem instead, and the colour test on a bare Particle. The last
 * tests feed in texts that would spawn without end and check the limits that stop them.
 */
#include "engine/scene/particles/ParticleSystem.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/scene/particles/actions/AppearanceActions.h"

namespace TarnEngine::Effects {

// Registered under a name the loader could build, but not a particle action.
class RPfxNotAnAction : public RObject {
    TARN_DECLARE_CLASS(RPfxNotAnAction)
};
// The loader puts RPfx before an element's name to find its class, so the element NotAnAction
// leads here. The class descends straight from RObject, which lets a test show that being
// registered is not enough.
TARN_IMPLEMENT_CLASS(RPfxNotAnAction, RObject)

namespace {

using Testing::Constant;
using Testing::LoadEffectText;

// An item on a layer at an event, whose action is a colour action labelled
// with its name (or no action when the name is empty).
std::string Item(int layer, const std::string& event, const std::string& label) {
    // The event is either a time, such as 0.5, or the word creation or destruction.
    std::string text = "<BehaviorItem layer='" + std::to_string(layer) + "' event='" + event + "' label='" + label + "'>";
    if (!label.empty()) text += "<Action><SetColorRGBAction/></Action>";
    return text + "</BehaviorItem>";
}

std::string EffectText(const std::string& templates) { return "<ParticleEffect>" + templates + "</ParticleEffect>"; }

// What a test compares of one phase: its time span and the labels of its actions in running order.
struct PhaseShape {
    float start;
    float end;
    std::vector<std::string> labels;
};

// Copies the labels out as text, so the result can be compared with literals and does not depend
// on the template's lifetime.
std::vector<PhaseShape> Shape(const ParticleTemplate& owner) {
    std::vector<PhaseShape> shape;
    for (const auto& phase : owner.GetPhases()) {
        PhaseShape entry{phase->startTime, phase->endTime, {}};
        for (const RPfxActionBase* action : phase->actions) entry.labels.push_back(action->GetLabel().ToAnsi());
        shape.push_back(entry);
    }
    return shape;
}

// Each distinct item time starts a phase that lasts until the next one, the last until kEndOfTime.
// A phase holds at most one action per layer, the latest so far: with c and d both on layer 1 at
// time 2, d comes later in the text and c reaches no phase. The order within a phase matches
// layers compared as unsigned numbers: 3, then 2000000000, then -5, which would be 4294967291.
TEST(ParticlePhaseTest, ItemTimesCutTheLifeIntoPhases) {
    const struct {
        const char* rule;
        std::string items;
        std::vector<PhaseShape> phases;
    } cases[] = {
        {"a later item replaces its layer's action",
         Item(0, "0", "a") + Item(0, "1", "b"),
         {{0, 1, {"a"}}, {1, kEndOfTime, {"b"}}}},
        {"the first phase starts at 0, empty when no item is there",
         Item(0, "0.5", "a"),
         {{0, 0.5f, {}}, {0.5f, kEndOfTime, {"a"}}}},
        {"an item without action ends its layer's action",
         Item(2, "0", "a") + Item(0, "0", "b") + Item(2, "1", ""),
         {{0, 1, {"b", "a"}}, {1, kEndOfTime, {"b"}}}},
        {"creation and destruction items leave one phase",
         Item(0, "creation", "a") + Item(0, "destruction", "b"),
         {{0, kEndOfTime, {}}}},
        {"no items: one phase", "", {{0, kEndOfTime, {}}}},
        {"items are taken in time order, equal times in document order",
         Item(1, "2", "c") + Item(0, "0", "a") + Item(1, "2", "d"),
         {{0, 2, {"a"}}, {2, kEndOfTime, {"a", "d"}}}},
        {"negative and huge layers cost one slot each and run after the others",
         Item(-5, "0", "negative") + Item(2000000000, "0", "huge") + Item(3, "0", "small"),
         {{0, kEndOfTime, {"small", "huge", "negative"}}}},
    };
    for (const auto& entry : cases) {
        const auto system = LoadEffectText(EffectText("<Template name='t'>" + entry.items + "</Template>"));
        const std::vector<PhaseShape> phases = Shape(*system->GetTemplates().front());
        // Must stop the test on a mismatch, as the loop below indexes both lists with the same i.
        ASSERT_EQ(phases.size(), entry.phases.size()) << entry.rule;
        for (size_t i = 0; i < phases.size(); ++i) {
            // Exact comparison works because the times used, such as 0.5 and 2, have exact float
            // values.
            EXPECT_EQ(phases[i].start, entry.phases[i].start) << entry.rule << " phase " << i;
            EXPECT_EQ(phases[i].end, entry.phases[i].end) << entry.rule << " phase " << i;
            EXPECT_EQ(phases[i].labels, entry.phases[i].labels) << entry.rule << " phase " << i;
        }
    }
}

TEST(ParticlePhaseTest, AnActionStartsAtItsItemsTimeAndEventListsFollowTheirLayers) {
    const auto system = LoadEffectText(EffectText("<Template>" + Item(0, "0", "a") + Item(0, "1", "b") +
                                              Item(3, "creation", "late") + Item(1, "creation", "early") +
                                              Item(0, "destruction", "end") + "</Template>"));
    const ParticleTemplate& owner = *system->GetTemplates().front();
    // The label is b, so the search ignores case. The start time is the item's event time.
    EXPECT_EQ(owner.FindAction(u"B")->GetStartTime(), 1.0f);
    ASSERT_EQ(owner.GetCreationActions().size(), 2u);
    // Layer order decides and not text order: early on layer 1 comes before late on layer 3,
    // though it is written after it.
    EXPECT_EQ(owner.GetCreationActions()[0]->GetLabel(), u"early");
    EXPECT_EQ(owner.GetDestructionActions().front()->GetLabel(), u"end");
    // The action list is in layer order, indexed by position.
    for (size_t i = 0; i < owner.GetActions().size(); ++i) EXPECT_EQ(owner.GetActions()[i]->GetIndex(), int32_t(i));
}

// Numbers follow the C prefixes: 0x10 is hexadecimal 16 and 010 is octal 8. Booleans accept true
// and false in either case, and other words leave the default, so yes does not switch autoemit on
// and nope does not switch scaleBeforeRotate off.
TEST(ParticleTemplateLoadTest, AttributesReadTheirValuesAndKeepDefaultsOtherwise) {
    const auto system = LoadEffectText(EffectText(
        "<Template name='A' lifetime='2.5' regx='0x10' regy='010' autoemit='TRUE' additive='false'/>"
        "<Template name='B' autoemit='yes' scaleBeforeRotate='nope'/>"));
    const ParticleTemplate& a = *system->GetTemplates()[0];
    const ParticleTemplate& b = *system->GetTemplates()[1];
    EXPECT_EQ(a.GetLifetime(), 2.5f);
    EXPECT_EQ(a.GetRegistrationX(), 16);
    EXPECT_EQ(a.GetRegistrationY(), 8);
    EXPECT_TRUE(a.IsAutoEmit());
    EXPECT_FALSE(a.IsAdditive());
    EXPECT_EQ(b.GetLifetime(), 1.0f);
    EXPECT_FALSE(b.IsAutoEmit());
    EXPECT_TRUE(b.IsAdditive());
    EXPECT_TRUE(b.IsScaleBeforeRotate());
    // A is the template that emits by itself; B has autoemit left at false.
    EXPECT_EQ(FindRootTemplate(*system), &a);
    EXPECT_EQ(system->FindTemplate(u"b"), &b);
}

TEST(ParticleTemplateLoadTest, DisabledItemsAndUnknownOrForeignClassesMakeNoAction) {
    const auto system = LoadEffectText(EffectText(
        "<Template>"
        "<BehaviorItem enabled='FALSE'><Action><GravityAction/></Action></BehaviorItem>"
        "<BehaviorItem><Action><NoSuchAction/></Action></BehaviorItem>"
        "<BehaviorItem><Action><NotAnAction/></Action></BehaviorItem>"
        "<BehaviorItem><Action/></BehaviorItem>"
        "<BehaviorItem enabled='no'><Action><GravityAction/></Action></BehaviorItem>"
        "</Template>"));
    // The one action left comes from the last item. Its enabled='no' is not a readable boolean and
    // so keeps the default, enabled, while FALSE in the first item does disable. An unknown class,
    // a class that is no action and an empty Action element each yield nothing, without making the
    // load fail.
    ASSERT_EQ(system->GetTemplates().front()->GetActions().size(), 1u);
    EXPECT_EQ(system->GetTemplates().front()->GetActions()[0]->GetClass()->GetName(), std::string("RPfxGravityAction"));
}

TEST(ParticleTemplateLoadTest, EveryActionClassIsCreatedByItsElementName) {
    const char* names[] = {"AlignRotationToVelocityAction", "ExplosionEmitterAction", "GravityAction",
                           "ImageScatterAction", "MovePositionAction", "PlaySoundAction", "PointGravityAction",
                           "RandomMoveAction", "RandomMoveTargetAction", "SetColorHSVAction", "SetColorRGBAction",
                           "SetImageListFrameAction", "SetOpacityAction", "SetRotationAction", "SetScaleAction",
                           "SetScaleFromVelocityAction", "SetUniformScaleAction", "SetVelocityAction",
                           "SetVelocityTowardAction", "SpinRotationAction", "SplineMoveAction", "SplineSpawnAction",
                           "StreamEmitterAction", "TurbulenceFieldAction"};
    // A system of its own for each name, so an element that creates nothing is reported by its
    // name.
    for (const char* name : names) {
        const auto system = LoadEffectText(EffectText(std::string("<Template><BehaviorItem><Action><") + name +
                                                  "/></Action></BehaviorItem></Template>"));
        const auto& actions = system->GetTemplates().front()->GetActions();
        ASSERT_EQ(actions.size(), 1u) << name;
        EXPECT_EQ(actions[0]->GetClass()->GetName(), std::string("RPfx") + name);
        EXPECT_TRUE(actions[0]->IsKindOf(RPfxActionBase::StaticClass()));
    }
    // The family image list only configures its template while it loads.
    const auto system = LoadEffectText(
        EffectText("<Template><BehaviorItem><Action><SetFamilyImageListAction/></Action></BehaviorItem></Template>"));
    // No action is kept in the template, so code that walks the action list won't meet this class.
    EXPECT_TRUE(system->GetTemplates().front()->GetActions().empty());
    // Shows that the class is registered and is an action, so the empty list above does not come
    // from an unknown name.
    EXPECT_EQ(RClass::FindClass("RPfxSetFamilyImageListAction")->GetParent(), RPfxActionBase::StaticClass());
}

// The emitter names a, B and c, matched without regard to case and through both kinds of emitter
// action. A, named first, keeps its place; B and C leave theirs and are appended behind D in the
// order they were named.
TEST(ParticleTemplateLoadTest, TemplatesEmittedByTheEmitterAfterTheFirstMoveToTheEnd) {
    const auto emit = [](const std::string& kind, const std::string& name) {
        return "<BehaviorItem><Action><" + kind + "><ParticleType>" + name + "</ParticleType></" + kind +
               "></Action></BehaviorItem>";
    };
    const auto system = LoadEffectText(EffectText(
        "<Template name='A'/><Template name='B'/><Template name='C'/>"
        "<Template name='Emitter'>" +
        emit("ExplosionEmitterAction", "a") + emit("StreamEmitterAction", "B") + emit("ExplosionEmitterAction", "c") +
        "</Template><Template name='D'/>"));
    std::vector<std::string> order;
    for (const auto& entry : system->GetTemplates()) order.push_back(entry->GetName().ToAnsi());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "Emitter", "D", "B", "C"}));
}

// --- Running ---

// A root that bursts `count` children of template "spark" once, at age 0.
std::string Burst(int count, const std::string& sparkItems, const std::string& sparkLifetime = "1") {
    // Equal minimum and maximum make the burst size exact. The interval of 1000 is far beyond the
    // root's lifetime of 100, so no second burst can disturb the counts.
    const std::string n = std::to_string(count);
    return EffectText("<Template name='root' autoemit='true' lifetime='100'><BehaviorItem><Action>"
                  "<ExplosionEmitterAction><ParticleType>spark</ParticleType><Interval>" +
                  Constant(1000) + "</Interval><MinParticles>" + n + "</MinParticles><MaxParticles>" + n +
                  "</MaxParticles></ExplosionEmitterAction></Action></BehaviorItem></Template>"
                  "<Template name='spark' lifetime='" +
                  sparkLifetime + "'>" + sparkItems + "</Template>");
}

TEST(ParticleRunTest, AutoEmitSpawnsOneRootAndTheRootBurstsItsChildren) {
    const auto system = LoadEffectText(Burst(5, ""));
    system->AutoEmit();
    ParticleTemplate* root = system->FindTemplate(u"root");
    ASSERT_NE(root->GetAutoEmitParticle(), nullptr);
    // One root and five sparks: the burst happens within AutoEmit, before any Update.
    EXPECT_EQ(system->GetLiveCount(), 6);
    // Live particles are listed in the phase they are in, and a spark without items has just the
    // one phase.
    const Particle* spark = system->FindTemplate(u"spark")->GetPhases()[0]->particles[0];
    EXPECT_EQ(spark->parent.Get(), root->GetAutoEmitParticle());
    EXPECT_TRUE(system->Update(0.5f));
    EXPECT_EQ(system->GetLiveCount(), 6);
    // The age is now 0.5 + 0.5 = 1, equal to the lifetime, and that already ends a spark. Update
    // still returns true because the root lives on.
    EXPECT_TRUE(system->Update(0.5f));
    EXPECT_EQ(system->GetLiveCount(), 1);  // the sparks reached their lifetime
}

// A lifetime of 0 doesn't stop the birth: the particle counts as live until the first Update. Its
// death there runs the destruction burst, so the final count of 2 is the two ash particles without
// the root.
TEST(ParticleRunTest, AParticleWithoutLifetimeDiesInItsFirstUpdateRunningItsDestructionActions) {
    const auto system = LoadEffectText(EffectText(
        "<Template name='root' autoemit='true' lifetime='0'><BehaviorItem event='destruction'><Action>"
        "<ExplosionEmitterAction><ParticleType>ash</ParticleType><Interval>" +
        Constant(1) + "</Interval><MinParticles>2</MinParticles><MaxParticles>2</MaxParticles>"
                      "</ExplosionEmitterAction></Action></BehaviorItem></Template><Template name='ash' lifetime='5'/>"));
    system->AutoEmit();
    EXPECT_EQ(system->GetLiveCount(), 1);
    system->Update(0.1f);
    EXPECT_EQ(system->FindTemplate(u"root")->GetAutoEmitParticle(), nullptr);
    EXPECT_EQ(system->GetLiveCount(), 2);
}

TEST(ParticleRunTest, AParticleCrossingSeveralPhasesRunsOnlyTheLastOnesActions) {
    const std::string turn = "<SetRotationAction><RelativeRotation>true</RelativeRotation><Angle>" + Constant(90) +
                             "</Angle></SetRotationAction>";
    const auto system = LoadEffectText(EffectText(
        "<Template name='p' autoemit='true' lifetime='10'>"
        "<BehaviorItem layer='0' event='1'><Action>" + turn + "</Action></BehaviorItem>"
        "<BehaviorItem layer='0' event='2' label='red'><Action><SetColorRGBAction><Red>" + Constant(0.25f) +
        "</Red></SetColorRGBAction></Action></BehaviorItem></Template>"));
    system->AutoEmit();
    system->Update(2.5f);
    const Particle* particle = system->FindTemplate(u"p")->GetAutoEmitParticle();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->age, 2.5f);
    EXPECT_EQ(particle->phase->index, 2);
    EXPECT_EQ(particle->rotation, 0.0f);
    EXPECT_EQ(particle->red, 0.25f);
}

// The particle has not moved, so it lies well within 1000 units of the effect's origin and the
// action on layer 0 destroys it on its first run. The emitter on layer 1 belongs to the same phase
// and comes after it; had it still run, its children would show in the live count.
TEST(ParticleRunTest, AnActionThatKillsItsParticleStopsTheRestOfThePhase) {
    const auto system = LoadEffectText(EffectText(
        "<Template name='p' autoemit='true' lifetime='10'>"
        "<BehaviorItem layer='0' event='0.5'><Action><SetVelocityTowardAction><OriginFrame>effect</OriginFrame>"
        "<AutoDestroyDistance>1000</AutoDestroyDistance></SetVelocityTowardAction></Action></BehaviorItem>"
        "<BehaviorItem layer='1' event='0.5'><Action><StreamEmitterAction><ParticleType>child</ParticleType><Rate>" +
        Constant(100) + "</Rate></StreamEmitterAction></Action></BehaviorItem></Template>"
                        "<Template name='child' lifetime='10'/>"));
    system->AutoEmit();
    // Age 0.25 is still in the empty first phase, so nothing happens yet. The next update brings
    // the age to 0.75 and enters the phase that starts at 0.5.
    system->Update(0.25f);
    EXPECT_EQ(system->GetLiveCount(), 1);
    system->Update(0.5f);
    EXPECT_EQ(system->GetLiveCount(), 0);
    // With no particle left, Update returns false.
    EXPECT_FALSE(system->Update(0.1f));
}

TEST(ParticleRunTest, MotionIntegratesVelocityAfterAccelerationEachUpdate) {
    const auto system = LoadEffectText(
        EffectText("<Template name='p' autoemit='true' lifetime='10'><BehaviorItem><Action><GravityAction><Angle>" +
               Constant(180) + "</Angle><Magnitude>" + Constant(10) +
               "</Magnitude></GravityAction></Action></BehaviorItem></Template>"));
    system->AutoEmit();
    system->Update(0.5f);
    system->Update(0.5f);
    const Particle* particle = system->FindTemplate(u"p")->GetAutoEmitParticle();
    EXPECT_NEAR(particle->vy, 10.0f, 1e-4f);
    // Velocity changes first and the new value moves the particle: vy is 5 and y is 2.5 after the
    // first step, then vy is 10 and y is 7.5. Moving before accelerating would give 2.5 in the
    // end. An angle of 180 pulls towards positive y.
    EXPECT_NEAR(particle->y, 0.5f * 5.0f + 0.5f * 10.0f, 1e-4f);
    EXPECT_NEAR(particle->x, 0.0f, 1e-4f);
}

// The record is reused at the same address, so a handle can't tell the old particle from the new
// one by its pointer alone. Code that keeps a particle across updates should hold a handle, as a
// raw pointer would silently refer to the newcomer.
TEST(ParticleHandleTest, AHandleToADeadParticleReadsEmptyEvenWhenItsRecordLivesAgain) {
    ParticleSystem system;
    Particle* first = system.AllocateParticle(1.0f, nullptr);
    ParticleHandle handle;
    handle.Set(first);
    EXPECT_EQ(handle.Get(), first);
    EXPECT_TRUE(first->IsAlive());
    system.FreeParticle(first);
    EXPECT_EQ(handle.Get(), nullptr);
    Particle* second = system.AllocateParticle(1.0f, nullptr);
    EXPECT_EQ(second, first);  // the most recently freed record comes back first
    EXPECT_EQ(handle.Get(), nullptr);
    handle.Set(nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
}

// A state is found by particle, action and slot number. The last argument is a starting value that
// counts only when the state is created: the second call passes 9 but gets the same state, still
// at 5.
TEST(ParticleStateTest, AStateIsMadeOnceWithItsStartingValueAndRecycledWithItsParticle) {
    ParticleSystem system;
    Particle* particle = system.AllocateParticle(1.0f, nullptr);
    ParticleActionState* state = system.GetActionState(particle, nullptr, 0, 2.0f);
    state->value = 5.0f;
    EXPECT_EQ(system.GetActionState(particle, nullptr, 0, 9.0f), state);
    EXPECT_EQ(state->value, 5.0f);
    EXPECT_NE(system.GetActionState(particle, nullptr, 1, 9.0f), state);
    system.FreeParticle(particle);
    Particle* again = system.AllocateParticle(1.0f, nullptr);
    // A reused record must start without states, or the new particle would carry on with the
    // values of the dead one. The next request therefore creates a state with its own starting
    // value, 3.
    EXPECT_EQ(again->states, nullptr);
    EXPECT_EQ(system.GetActionState(again, nullptr, 0, 3.0f)->value, 3.0f);
}

// The spark's items give three phases: a from 0, a and color from 0.5, b and color from 1. The
// source emits before it is cloned, so the zero count shows that live particles are not copied.
TEST(ParticleCloneTest, AClonesActionsAndPhasesMatchTheSourceWithoutParticles) {
    const auto source = LoadEffectText(Burst(3, Item(0, "0", "a") + Item(1, "0.5", "color") + Item(0, "1", "b")));
    source->AutoEmit();
    const auto copy = source->Clone();
    EXPECT_EQ(copy->GetLiveCount(), 0);
    ASSERT_EQ(copy->GetTemplates().size(), 2u);
    const ParticleTemplate& original = *source->GetTemplates()[1];
    const ParticleTemplate& twin = *copy->GetTemplates()[1];
    EXPECT_EQ(twin.GetAutoEmitParticle(), nullptr);
    EXPECT_EQ(twin.GetSystem(), copy.get());
    ASSERT_EQ(Shape(twin).size(), Shape(original).size());
    for (size_t i = 0; i < twin.GetPhases().size(); ++i) {
        EXPECT_EQ(Shape(twin)[i].labels, Shape(original)[i].labels);
        EXPECT_EQ(twin.GetPhases()[i]->endTime, original.GetPhases()[i]->endTime);
        // The clone needs actions of its own that point to its own template; shared ones would
        // still name the source's template as owner.
        for (const RPfxActionBase* action : twin.GetPhases()[i]->actions) EXPECT_EQ(action->GetOwner(), &twin);
    }
    EXPECT_EQ(twin.FindAction(u"color")->GetIndex(), original.FindAction(u"color")->GetIndex());
    EXPECT_EQ(twin.FindAction(u"COLOR")->GetStartTime(), 0.5f);
    copy->AutoEmit();
    // One root and three sparks, all counted in the copy, so its emitter spawns into the copy and
    // not into the source.
    EXPECT_EQ(copy->GetLiveCount(), 4);
}

// Channels are limited to 0..1, multiplied by 255 and cut: 0.5 gives 127, or 7F. In the second
// case 2, -1 and 300 become 1, 0 and 1. NaN becomes 0, and there alpha 1 * 0.5 gives 7F and green
// 0.2 gives 51, or 33. Clamping has to come first because C++ leaves converting a float outside
// the integer's range undefined.
TEST(ParticleColorTest, ChannelsAreClampedBeforeTheyBecomeBytes) {
    const struct {
        float red, green, blue, alpha, scale;
        uint32_t argb;
    } cases[] = {
        {1, 0.5f, 0, 1, 1, 0xFFFF7F00},       {2, -1, 300, 1, 1, 0xFFFF00FF},
        {NAN, 0.2f, 0, 1, 0.5f, 0x7F003300}, {0, 0, 0, 4, 1, 0xFF000000},
    };
    for (const auto& entry : cases) {
        Particle particle;
        particle.red = entry.red;
        particle.green = entry.green;
        particle.blue = entry.blue;
        particle.alpha = entry.alpha;
        EXPECT_EQ(ParticleColor(particle, entry.scale), entry.argb) << std::hex << entry.argb;
    }
}

// --- Bounds against bad effect files ---

TEST(ParticleLimitTest, AHugeBurstStopsAtTheLiveParticleLimit) {
    const auto system = LoadEffectText(Burst(2000000000, ""));
    system->AutoEmit();
    // Only the bounds are checked: the burst is cut short at the limit, yet some sparks are born
    // besides the root.
    EXPECT_LE(system->GetLiveCount(), ParticleSystem::kMaxLiveParticles);
    EXPECT_GT(system->GetLiveCount(), 1);
}

// Each newborn runs its emitter at once and so gives birth to the next, which without a depth
// limit would recurse until the stack overflows. Every level adds one particle, so the live count
// equals kMaxSpawnDepth with the root as the first level.
TEST(ParticleLimitTest, ATemplateEmittingItselfAtBirthStopsNesting) {
    const auto system = LoadEffectText(EffectText(
        "<Template name='self' autoemit='true' lifetime='1'><BehaviorItem><Action><StreamEmitterAction>"
        "<ParticleType>self</ParticleType><Rate>" +
        Constant(1) + "</Rate></StreamEmitterAction></Action></BehaviorItem></Template>"));
    system->AutoEmit();
    EXPECT_EQ(system->GetLiveCount(), ParticleSystem::kMaxSpawnDepth);
    system->Update(0.5f);
    // After the update the particles, still alive at age 0.5, may emit again, so the count is held
    // to the overall live limit and no longer to the depth.
    EXPECT_LE(system->GetLiveCount(), ParticleSystem::kMaxLiveParticles);
}

}  // namespace
}  // namespace TarnEngine::Effects
