/*
 * Builds particle actions from XML text, runs them for single updates and checks what they write
 * into a particle. Actions that need no surroundings work on a bare Particle; those that keep
 * state, follow a parent or emit get a system loaded from effect text, whose templates spawn the
 * particles. Curve parameters are written with Constant for a fixed value and Line for a straight
 * ramp. Emitter tests run a whole effect and count its live particles instead. Where an action
 * draws random values, the tests repeat it and check the range or the set of results.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "engine/scene/particles/actions/AppearanceActions.h"
#include "engine/scene/particles/actions/EmitterActions.h"
#include "engine/scene/particles/actions/MotionActions.h"

namespace TarnEngine::Effects {
namespace {

using Testing::Constant;
using Testing::Line;
using Testing::LoadEffectText;
using Testing::MakeAction;

// Wraps curve text in an element named after the parameter, so Curve("Rate", ...) gives a Rate
// element for the action to read.
std::string Curve(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

class ActionTest : public ::testing::Test {
protected:
    // Seeded before each test, so random draws do not depend on which tests ran earlier.
    void SetUp() override { Testing::SeedRandom(); }

    // A particle of a one-template system, for actions that keep states or emit.
    Particle& Spawn() {
        // The system is made on the first call and kept, so particles spawned later share it and
        // can be parent and child. The long lifetime keeps them from expiring during a test.
        if (!m_system) m_system = LoadEffectText("<ParticleEffect><Template name='t' lifetime='100'/></ParticleEffect>");
        return *m_system->GetTemplates().front()->SpawnParticle(nullptr, 0.0f);
    }

    // Owns the templates and through them the spawned particles. References from Spawn end when it
    // is replaced.
    std::unique_ptr<ParticleSystem> m_system;
};

TEST_F(ActionTest, SetVelocityPointsAngleZeroUpAndNinetyRight) {
    // Angles run clockwise from straight up, and y grows downwards: vx is the magnitude times the
    // sine, vy minus the magnitude times the cosine. At 180 degrees and 50 that gives 0 and 50,
    // straight down.
    const struct {
        float angle;
        float magnitude;
        float vx;
        float vy;
    } cases[] = {{0, 100, 0, -100}, {90, 100, 100, 0}, {180, 50, 0, 50}, {270, 10, -10, 0}};
    for (const auto& entry : cases) {
        auto action = MakeAction("<SetVelocityAction>" + Curve("Angle", Constant(entry.angle)) +
                                 Curve("Magnitude", Constant(entry.magnitude)) + "</SetVelocityAction>");
        Particle particle;
        action->Update(particle, 0.0f, 0.1f);
        EXPECT_NEAR(particle.vx, entry.vx, 1e-3f) << entry.angle;
        EXPECT_NEAR(particle.vy, entry.vy, 1e-3f) << entry.angle;
    }
}

TEST_F(ActionTest, SetVelocityAddsTheFollowedShareOfTheParentsVelocity) {
    auto action = MakeAction("<SetVelocityAction>" + Curve("Magnitude", Constant(10)) +
                             "<ParentFollow>0.5</ParentFollow></SetVelocityAction>");
    Particle& parent = Spawn();
    parent.vx = 40.0f;
    Particle& child = *m_system->GetTemplates().front()->SpawnParticle(&parent, 0.0f);
    action->Update(child, 0.0f, 0.1f);
    // Half of the parent's 40 is 20. With no angle given the action's own 10 points up, so it
    // lands in vy as -10.
    EXPECT_NEAR(child.vx, 20.0f, 1e-4f);
    EXPECT_NEAR(child.vy, -10.0f, 1e-4f);
}

TEST_F(ActionTest, GravityAddsItsForceToTheAcceleration) {
    const struct {
        float angle;
        float magnitude;
        float ax;
        float ay;
    } cases[] = {{180, 50, 0, 50}, {0, 50, 0, -50}, {90, 20, 20, 0}};
    for (const auto& entry : cases) {
        auto action = MakeAction("<GravityAction>" + Curve("Angle", Constant(entry.angle)) +
                                 Curve("Magnitude", Constant(entry.magnitude)) + "</GravityAction>");
        Particle particle;
        // Starts at 1 to tell adding from overwriting: at 90 degrees and 20 the result must be 21.
        particle.ax = 1.0f;
        action->Update(particle, 0.0f, 0.1f);
        EXPECT_NEAR(particle.ax, 1.0f + entry.ax, 1e-3f) << entry.angle;
        EXPECT_NEAR(particle.ay, entry.ay, 1e-3f) << entry.angle;
    }
}

TEST_F(ActionTest, RgbColourDividesByItsRangeWhenPositive) {
    // With range 255 the value 51 becomes 0.2. Zero and negative ranges leave the value undivided,
    // and an empty range keeps its default of 1, so 0.25 stays 0.25.
    const struct {
        const char* range;
        float red;
        float expected;
    } cases[] = {{"255", 255, 1.0f}, {"255", 51, 0.2f}, {"0", 0.5f, 0.5f}, {"-3", 2.0f, 2.0f}, {"", 0.25f, 0.25f}};
    for (const auto& entry : cases) {
        auto action = MakeAction("<SetColorRGBAction>" + Curve("Red", Constant(entry.red)) +
                                 Curve("Green", Constant(entry.red)) + "<Range>" + entry.range +
                                 "</Range></SetColorRGBAction>");
        Particle particle;
        action->Update(particle, 0.0f, 0.0f);
        EXPECT_NEAR(particle.red, entry.expected, 1e-5f) << entry.range;
        EXPECT_NEAR(particle.green, entry.expected, 1e-5f) << entry.range;
        EXPECT_EQ(particle.blue, 0.0f);  // a curve without keys gives its value minimum
    }
}

TEST_F(ActionTest, ADefaultRgbColourHasNoKeysAndRangeOne) {
    RPfxSetColorRGBAction action;
    EXPECT_TRUE(action.GetRed().GetKeys().empty());
    EXPECT_TRUE(action.GetBlue().GetKeys().empty());
    EXPECT_EQ(action.GetRange(), 1.0f);
}

TEST_F(ActionTest, HsvColourTurnsHueSaturationAndValueIntoChannels) {
    // Hue 60 at saturation 0 gives white, so the hue no longer matters there. Hue 720 is two full
    // turns and gives the same red as 0.
    const struct {
        float hue, saturation, value;
        float red, green, blue;
    } cases[] = {{0, 1, 1, 1, 0, 0}, {120, 1, 1, 0, 1, 0}, {240, 1, 0.5f, 0, 0, 0.5f}, {60, 0, 1, 1, 1, 1},
                 {720, 1, 1, 1, 0, 0}};
    for (const auto& entry : cases) {
        auto action = MakeAction("<SetColorHSVAction>" + Curve("Hue", Constant(entry.hue)) +
                                 Curve("Saturation", Constant(entry.saturation)) +
                                 Curve("Value", Constant(entry.value)) + "</SetColorHSVAction>");
        Particle particle;
        action->Update(particle, 0.0f, 0.0f);
        EXPECT_NEAR(particle.red, entry.red, 1e-4f) << entry.hue;
        EXPECT_NEAR(particle.green, entry.green, 1e-4f) << entry.hue;
        EXPECT_NEAR(particle.blue, entry.blue, 1e-4f) << entry.hue;
    }
}

TEST_F(ActionTest, HsvHueDispersionWrapsThroughZero) {
    auto action = MakeAction("<SetColorHSVAction>" + Curve("Hue", Constant(350)) +
                             Curve("Saturation", Constant(1)) + Curve("Value", Constant(1)) +
                             "<HueDispersion>20</HueDispersion></SetColorHSVAction>");
    bool sawRedOnly = false, sawBlueTint = false, sawGreenTint = false;
    // The hue falls between 330 and 370. Within 60 degrees of red the red channel stays full, so
    // just the tint tells on which side of the wrap a draw fell. With 200 draws both sides turn
    // up.
    for (int i = 0; i < 200; ++i) {
        Particle particle;
        action->Update(particle, 0.0f, 0.0f);
        EXPECT_NEAR(particle.red, 1.0f, 1e-4f);
        sawBlueTint |= particle.blue > 0.0f;
        sawGreenTint |= particle.green > 0.0f;
        sawRedOnly |= particle.blue == 0.0f && particle.green >= 0.0f;
    }
    EXPECT_TRUE(sawBlueTint);   // hues 330 .. 360
    EXPECT_TRUE(sawGreenTint);  // hues 0 .. 10, past the wrap
    EXPECT_TRUE(sawRedOnly);
}

TEST_F(ActionTest, OpacityScalesByRangeAndClampsAfterDispersion) {
    // The line falls from 255 to 0 over one unit of time; at 0.5 it gives 127.5, which the range
    // turns into 0.5.
    auto fade = MakeAction("<SetOpacityAction>" + Curve("Opacity", Line(255, 0, 1)) +
                           "<Range>255</Range></SetOpacityAction>");
    Particle particle;
    for (const auto& [time, expected] : {std::pair{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}) {
        fade->Update(particle, time, 0.0f);
        EXPECT_NEAR(particle.alpha, expected, 1e-4f) << time;
    }
    // The raw value lies between 0.5 and 1.5. Clamping has to come after the random part, or alpha
    // could rise above 1.
    auto jitter = MakeAction("<SetOpacityAction>" + Curve("Opacity", Constant(1)) +
                             "<Dispersion>0.5</Dispersion></SetOpacityAction>");
    for (int i = 0; i < 100; ++i) {
        jitter->Update(particle, 0.0f, 0.0f);
        EXPECT_GE(particle.alpha, 0.5f);
        EXPECT_LE(particle.alpha, 1.0f);
    }
}

TEST_F(ActionTest, ImageFramesStepThroughTheSequenceAtTheRateWithoutCatchingUp) {
    auto action = MakeAction("<SetImageListFrameAction><FrameSequence>3, 1, 2</FrameSequence>" +
                             Curve("Rate", Constant(10)) + "</SetImageListFrameAction>");
    action->SetOwner(nullptr);
    Particle& particle = Spawn();
    // The action needs its system for the particle's states.
    action->SetOwner(m_system->GetTemplates().front().get());
    // A rate of 10 means one image every 0.1 s. The jump from 0.15 to 0.35 covers more than one
    // interval but moves a single image, from 1 to 2. The next interval then counts from 0.35, so
    // the image still is 2 at 0.4 and changes at 0.45, where the sequence starts over with 3.
    const struct {
        float age;
        uint32_t image;
    } steps[] = {{0.0f, 3}, {0.05f, 3}, {0.1f, 1}, {0.15f, 1}, {0.35f, 2}, {0.4f, 2}, {0.45f, 3}, {0.55f, 1}};
    for (const auto& step : steps) {
        particle.age = step.age;
        action->Update(particle, step.age, 0.05f);
        EXPECT_EQ(particle.imageIndex, step.image) << step.age;
    }
}

TEST_F(ActionTest, ScaleActionsSetBothAxesOrEachAxis) {
    auto both = MakeAction("<SetScaleAction>" + Curve("Scale", Constant(2)) +
                           "<Dispersion>0.2</Dispersion></SetScaleAction>");
    Particle particle;
    both->Update(particle, 0.0f, 0.0f);
    // Exact equality, because one random draw serves both axes. Two separate draws between 1.8 and
    // 2.2 would almost never match.
    EXPECT_EQ(particle.scaleX, particle.scaleY);
    EXPECT_NEAR(particle.scaleX, 2.0f, 0.2f);
    // This action reads a curve for each axis, whatever its name suggests, and passes a negative
    // scale through unchanged.
    auto each = MakeAction("<SetUniformScaleAction>" + Curve("ScaleX", Constant(3)) + Curve("ScaleY", Constant(-1)) +
                           "</SetUniformScaleAction>");
    each->Update(particle, 0.0f, 0.0f);
    EXPECT_NEAR(particle.scaleX, 3.0f, 1e-5f);
    EXPECT_NEAR(particle.scaleY, -1.0f, 1e-5f);
}

TEST_F(ActionTest, ScaleFromVelocityMirrorsBySignOfTheVelocity) {
    // A velocity of 0 counts for both "whenpositive" and "whennegative" and mirrors in either
    // case. An unknown word such as "sometimes" acts like "never".
    const struct {
        const char* inversion;
        float vx;
        float scaleX;
    } cases[] = {{"whenpositive", 5, -2}, {"whenpositive", 0, -2}, {"whenpositive", -5, 2}, {"whennegative", 0, -2},
                 {"whennegative", 5, 2},  {"always", 5, -2},       {"never", -5, 2},        {"sometimes", -5, 2}};
    for (const auto& entry : cases) {
        auto action = MakeAction("<SetScaleFromVelocityAction>" + Curve("XScaleForSpeed", Constant(2)) +
                                 Curve("YScaleForSpeed", Line(0, 10, 10)) + "<XInversion>" + entry.inversion +
                                 "</XInversion></SetScaleFromVelocityAction>");
        Particle particle;
        particle.vx = entry.vx;
        action->Update(particle, 0.0f, 0.0f);
        EXPECT_NEAR(particle.scaleX, entry.scaleX, 1e-5f) << entry.inversion << " " << entry.vx;
        // Mirroring applies to x alone: with vx -5 and no vy the speed is 5, and scaleY is 5
        // whatever the inversion.
        EXPECT_NEAR(particle.scaleY, std::fabs(entry.vx), 1e-4f);  // the speed through a line of slope 1
    }
}

TEST_F(ActionTest, RotationActionsTurnTheParticle) {
    // Relative rotation adds to the present angle, so two updates of 10 degrees make 20. Curves
    // are in degrees, the particle's rotation in radians.
    auto relative = MakeAction("<SetRotationAction>" + Curve("Angle", Constant(10)) +
                               "<RelativeRotation>true</RelativeRotation></SetRotationAction>");
    Particle particle;
    relative->Update(particle, 0.0f, 0.0f);
    relative->Update(particle, 0.0f, 0.0f);
    EXPECT_NEAR(particle.rotation, 20.0f * 3.1415925f / 180.0f, 1e-5f);

    // Spin is in degrees a second: 90 over half a second turns the particle by 45.
    auto spin = MakeAction("<SpinRotationAction>" + Curve("Spin", Constant(90)) + "</SpinRotationAction>");
    particle.rotation = 0.0f;
    spin->Update(particle, 0.0f, 0.5f);
    EXPECT_NEAR(particle.rotation, 45.0f * 3.1415925f / 180.0f, 1e-5f);

    auto align = MakeAction("<AlignRotationToVelocityAction/>");
    // As with velocity angles, up is rotation 0 and right is a quarter turn.
    for (const auto& [vx, vy, expected] : {std::tuple{0.0f, -3.0f, 0.0f}, {2.0f, 0.0f, 1.5707963f}}) {
        particle.vx = vx;
        particle.vy = vy;
        align->Update(particle, 0.0f, 0.0f);
        EXPECT_NEAR(particle.rotation, expected, 1e-5f);
    }
    // A particle at rest has no direction to align to, so the angle of the last case must remain.
    particle.vx = particle.vy = 0.0f;
    align->Update(particle, 0.0f, 0.0f);  // at rest the rotation stays
    EXPECT_NEAR(particle.rotation, 1.5707963f, 1e-5f);
}

TEST_F(ActionTest, SpinOffsetsBelongToTheParticleRecord) {
    // The random part is drawn once for a particle and kept with it. Particle a turns by the same
    // amount in both updates even though its rotation was reset, while b has a draw of its own.
    // Drawing on each update would make the first comparison fail.
    auto spin = MakeAction("<SpinRotationAction><SpinInitRand>100</SpinInitRand></SpinRotationAction>");
    Particle a, b;
    spin->Update(a, 0.0f, 1.0f);
    const float first = a.rotation;
    a.rotation = 0.0f;
    spin->Update(a, 0.0f, 1.0f);
    EXPECT_EQ(a.rotation, first);
    spin->Update(b, 0.0f, 1.0f);
    EXPECT_NE(b.rotation, first);
}

TEST_F(ActionTest, RandomMoveOnAThreePointGridNeverTakesTheLastPoint) {
    // Three points over a width of 100 lie at -50, 0 and 50. The draw leaves out the last one, so
    // just -50 and 0 may appear, and 200 tries are plenty to see both.
    auto action = MakeAction("<RandomMoveAction>" + Curve("Width", Constant(100)) +
                             "<GridPoints><X>3</X><Y>1</Y></GridPoints></RandomMoveAction>");
    std::set<float> offsets;
    for (int i = 0; i < 200; ++i) {
        Particle particle;
        action->Update(particle, 0.0f, 0.0f);
        offsets.insert(particle.x);
        EXPECT_EQ(particle.y, 0.0f);  // one grid point on a zero height: -0
    }
    EXPECT_EQ(offsets, (std::set<float>{-50.0f, 0.0f}));
}

TEST_F(ActionTest, RandomMoveInACircleStaysInsideTheEllipse) {
    auto action = MakeAction("<RandomMoveAction>" + Curve("Width", Constant(100)) + Curve("Height", Constant(40)) +
                             "<Circle>true</Circle></RandomMoveAction>");
    for (int i = 0; i < 200; ++i) {
        Particle particle;
        action->Update(particle, 0.0f, 0.0f);
        // Width and height are full axes, so the ellipse has half axes of 50 and 20. The bound is
        // slightly above 1 to allow for rounding on the rim.
        EXPECT_LE(std::pow(particle.x / 50.0f, 2.0f) + std::pow(particle.y / 20.0f, 2.0f), 1.0001f);
    }
}

TEST_F(ActionTest, RandomMoveTargetOffsetsTheTargetPoint) {
    auto action = MakeAction("<RandomMoveTargetAction>" + Curve("Width", Constant(10)) +
                             "<GridPoints><X>-1</X><Y>1</Y></GridPoints></RandomMoveTargetAction>");
    Particle particle;
    action->Update(particle, 0.0f, 0.0f);
    // A width of 10 reaches 5 to either side, with the upper end left out. Only the target moves;
    // the particle's own position stays at 0.
    EXPECT_GE(particle.targetX, -5.0f);
    EXPECT_LT(particle.targetX, 5.0f);
    EXPECT_EQ(particle.x, 0.0f);
}

TEST_F(ActionTest, VelocityTowardStopsOnTheGoalInsteadOfPassingIt) {
    auto action = MakeAction("<SetVelocityTowardAction><OriginFrame>effect</OriginFrame>" + Curve("PosX", Constant(10)) +
                             Curve("Magnitude", Constant(1000)) + Curve("RadialMagnitude", Constant(1)) +
                             "</SetVelocityTowardAction>");
    Particle particle;
    action->Update(particle, 0.0f, 0.1f);
    // A speed of 1000 would cover 100 units in this step with the goal just 10 away. The speed is
    // cut to 100, which lands exactly on it.
    EXPECT_NEAR(particle.vx * 0.1f, 10.0f, 1e-4f);
    EXPECT_EQ(particle.vy, 0.0f);
    particle.x = 10.0f;
    action->Update(particle, 0.0f, 0.1f);  // on the goal: standing still, no NaN
    EXPECT_EQ(particle.vx, 0.0f);
}

TEST_F(ActionTest, VelocityTowardKillsWithinItsAutoDestroyDistance) {
    m_system = LoadEffectText(
        "<ParticleEffect><Template name='t' lifetime='100'><BehaviorItem><Action><SetVelocityTowardAction>"
        "<OriginFrame>effect</OriginFrame>" + Curve("PosX", Constant(100)) + Curve("Magnitude", Constant(600)) +
        Curve("RadialMagnitude", Constant(1)) +
        "<AutoDestroyDistance>5</AutoDestroyDistance></SetVelocityTowardAction></Action></BehaviorItem>"
        "</Template></ParticleEffect>");
    m_system->AutoEmit();
    m_system->GetTemplates().front()->SpawnParticle(nullptr, 0.0f);
    // Counts the updates that left something alive. Update answers false once the last particle is
    // gone, and the limit of 100 ends the loop if the kill never comes.
    int updates = 0;
    while (m_system->Update(0.05f) && updates < 100) ++updates;
    // 30 units a step: 70, 40, 10, then onto the goal, and killed in the fifth update.
    EXPECT_EQ(updates, 4);
}

TEST_F(ActionTest, PointGravityPullsTowardsTheGoalScaledByDistance) {
    auto action = MakeAction("<PointGravityAction><OriginFrame>effect</OriginFrame>" + Curve("PosY", Constant(-20)) +
                             Curve("Magnitude", Constant(2)) + Curve("RadialMagnitude", Line(0, 100, 100)) +
                             "</PointGravityAction>");
    Particle particle;
    action->Update(particle, 0.0f, 0.1f);
    EXPECT_NEAR(particle.ax, 0.0f, 1e-4f);
    // The goal is 20 units up. The radial line gives 20 for that distance, and times the magnitude
    // of 2 this makes 40, pointing towards negative y.
    EXPECT_NEAR(particle.ay, -40.0f, 1e-3f);
    particle.ay = 0.0f;
    particle.y = -20.0f;
    // On the goal there is no direction to pull in, and dividing by the zero distance would give
    // NaN.
    action->Update(particle, 0.0f, 0.1f);  // on the goal: nothing added
    EXPECT_EQ(particle.ay, 0.0f);
}

TEST_F(ActionTest, TurbulenceWithoutAmplitudeLeavesTheParticleAlone) {
    auto still = MakeAction("<TurbulenceFieldAction/>");
    Particle particle;
    particle.x = 3.0f;
    still->Update(particle, 0.3f, 0.1f);
    EXPECT_EQ(particle.x, 3.0f);
    auto wave = MakeAction("<TurbulenceFieldAction><amplitude_xx>10</amplitude_xx></TurbulenceFieldAction>");
    // The particle moves by 1, from 3 to 4, which equals the amplitude of 10 times the step of
    // 0.1.
    wave->Update(particle, 0.25f, 0.1f);
    EXPECT_NEAR(particle.x, 4.0f, 1e-4f);
}

TEST_F(ActionTest, MovePositionFollowsItsOriginFrame) {
    m_system = LoadEffectText("<ParticleEffect><Template name='t' lifetime='100'/></ParticleEffect>");
    ParticleTemplate& owner = *m_system->GetTemplates().front();
    Particle& parent = *owner.SpawnParticle(nullptr, 0.0f);
    parent.x = 100.0f;
    // A quarter turn, so an offset along x comes out along y once rotation is followed, and a
    // doubled x scale to make scaling visible.
    parent.rotation = 3.1415925f / 2.0f;
    parent.scaleX = 2.0f;
    Particle& child = *owner.SpawnParticle(&parent, 0.0f);
    // The offset is always 10 along x. Position alone gives 100 + 10. With rotation the offset
    // becomes (0, 10), with scale (20, 0), and with both (0, 20), so scaling comes before turning.
    // The effect and screen frames ignore the parent and give plain 10.
    const struct {
        const char* frame;
        const char* factors;
        float x, y;
    } cases[] = {{"emitter", "positiononly", 110, 0},  {"emitter", "positionrotation", 100, 10},
                 {"emitter", "positionscale", 120, 0}, {"emitter", "positionrotationscale", 100, 20},
                 {"effect", "positiononly", 10, 0},    {"screen", "positiononly", 10, 0}};
    for (const auto& entry : cases) {
        auto action = MakeAction(std::string("<MovePositionAction>") + Curve("PosX", Constant(10)) + "<OriginFrame>" +
                                 entry.frame + "</OriginFrame><OriginFrameFactors>" + entry.factors +
                                 "</OriginFrameFactors></MovePositionAction>");
        action->Update(child, 0.0f, 0.0f);
        EXPECT_NEAR(child.x, entry.x, 1e-3f) << entry.frame << " " << entry.factors;
        EXPECT_NEAR(child.y, entry.y, 1e-3f) << entry.frame << " " << entry.factors;
    }
    // In its own frame the particle moves on from where it is, so the two updates add up to 2
    // instead of setting 1 twice.
    auto self = MakeAction("<MovePositionAction>" + Curve("PosX", Constant(1)) +
                           "<OriginFrame>self</OriginFrame></MovePositionAction>");
    child.x = 0.0f;
    self->Update(child, 0.0f, 0.0f);
    self->Update(child, 0.0f, 0.0f);
    EXPECT_NEAR(child.x, 2.0f, 1e-5f);
}

TEST_F(ActionTest, SplineMoveHeadsAlongThePathAndRestsAtItsEnd) {
    auto action = MakeAction("<SplineMoveAction><Spline>0,0;100,0</Spline><Time>2</Time>"
                             "<Smooth>false</Smooth></SplineMoveAction>");
    Particle particle;
    // At time 1 of 2 the path is at 50. With a step length the action sets a velocity that gets
    // there in one step.
    action->Update(particle, 1.0f, 0.5f);
    EXPECT_NEAR(particle.vx, 100.0f, 1e-3f);  // (50 - 0) / 0.5
    // With no step length there is nothing to divide by, so the particle is put on the point
    // directly.
    action->Update(particle, 1.0f, 0.0f);
    EXPECT_NEAR(particle.x, 50.0f, 1e-3f);
    // From the end time on the particle is placed on the last point, even though this update has a
    // step length.
    action->Update(particle, 2.0f, 0.5f);
    EXPECT_EQ(particle.x, 100.0f);
    EXPECT_EQ(particle.y, 0.0f);
    // A random spline move picks a point on the path, so the result can be checked just against
    // its ends.
    auto random = MakeAction("<SplineMoveAction><Spline>0,0;100,0</Spline><Random>true</Random></SplineMoveAction>");
    random->Update(particle, 0.0f, 0.0f);
    EXPECT_GE(particle.x, 0.0f);
    EXPECT_LE(particle.x, 100.0f);
}

TEST(SplineTextTest, PolylinesAreReadFromTheirTextForm) {
    // The closed line gets its first point again at the end, making four. The line "5,5" has a
    // single point and is dropped, as are the empty ones. In the third, "a" and "3,4,5" are not
    // number pairs and are skipped, leaving two points.
    const auto lines = ParseSplineText(u" closed: 0,0; 10,0 ;10,10 | 5,5 | a;1,2;3,4,5;6,7 ||");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0].back(), lines[0].front());
    EXPECT_EQ(lines[1], (Polygon2f{{1, 2}, {6, 7}}));
}

// --- Emitters ---

// A root with the emitter element, emitting template "spark".
std::unique_ptr<ParticleSystem> EmitterEffect(const std::string& emitter) {
    // The root emits itself and outlives the tests, so the emitter in its behavior runs from
    // AutoEmit on. Sparks live as long, so their count never falls.
    return LoadEffectText("<ParticleEffect><Template name='root' autoemit='true' lifetime='100'>"
                          "<BehaviorItem><Action>" +
                          emitter + "</Action></BehaviorItem></Template><Template name='spark' lifetime='100'/>"
                                    "</ParticleEffect>");
}

// Takes off the root particle, which holds the emitter. It is right just while that root is alive.
int Sparks(const ParticleSystem& system) { return system.GetLiveCount() - 1; }

TEST_F(ActionTest, StreamEmitterEmitsAtOnceThenOncePerInterval) {
    // The name is written in capitals to show that templates are found without regard to case.
    const auto system = EmitterEffect("<StreamEmitterAction><ParticleType>SPARK</ParticleType>" +
                                      Curve("Rate", Constant(10)) + "</StreamEmitterAction>");
    system->AutoEmit();
    EXPECT_EQ(Sparks(*system), 1);
    system->Update(0.35f);
    // Due at ages 0, 0.1, 0.2 and 0.3, which makes four; a fifth is accepted here. The exact count
    // is checked at age 0.6.
    EXPECT_GE(Sparks(*system), 4);
    EXPECT_LE(Sparks(*system), 5);
    system->Update(0.25f);
    EXPECT_EQ(Sparks(*system), 7);  // ages 0, 0.1, ... 0.6
}

TEST_F(ActionTest, StreamEmitterBelowTheMinimumRateWaitsWithoutLosingItsClock) {
    const auto system = EmitterEffect("<StreamEmitterAction><ParticleType>spark</ParticleType>" +
                                      Curve("Rate", "1;linear;0;3;0,1;0,8;0,8,0;0.5,0,0;1,8,0") + "</StreamEmitterAction>");
    system->AutoEmit();
    EXPECT_EQ(Sparks(*system), 1);
    system->Update(0.5f);
    // Half a second passes without a spark because the rate at this age is too low to emit.
    EXPECT_EQ(Sparks(*system), 1);
    system->Update(0.5f);  // the rate is 8 again: the clock catches up from age 0.125
    // At 8 a second the interval is 0.125. The clock stood still at the first missed emission, so
    // ages 0.125 to 1 add eight sparks to the first one.
    EXPECT_EQ(Sparks(*system), 9);
}

TEST_F(ActionTest, ExplosionEmitterBurstSizesNeverReachTheirUpperBound) {
    // The upper bound is left out, so 3 to 5 gives 3 or 4. Equal bounds give that number itself,
    // and 0 to 0 gives no sparks.
    const struct {
        int min, max;
        std::set<int> sizes;
    } cases[] = {{3, 5, {3, 4}}, {4, 4, {4}}, {0, 0, {0}}};
    for (const auto& entry : cases) {
        std::set<int> sizes;
        // Each try uses a new system and reads just its first burst. Comparing whole sets shows
        // both that every allowed size occurs and that no other does.
        for (int i = 0; i < 60; ++i) {
            const auto system = EmitterEffect(
                "<ExplosionEmitterAction><ParticleType>spark</ParticleType>" + Curve("Interval", Constant(1)) +
                "<MinParticles>" + std::to_string(entry.min) + "</MinParticles><MaxParticles>" +
                std::to_string(entry.max) + "</MaxParticles></ExplosionEmitterAction>");
            system->AutoEmit();
            sizes.insert(Sparks(*system));
        }
        EXPECT_EQ(sizes, entry.sizes) << entry.min << ".." << entry.max;
    }
}

TEST_F(ActionTest, ExplosionEmitterBurstsOncePerInterval) {
    const auto system = EmitterEffect("<ExplosionEmitterAction><ParticleType>spark</ParticleType>" +
                                      Curve("Interval", Constant(1)) +
                                      "<MinParticles>2</MinParticles><MaxParticles>2</MaxParticles>"
                                      "</ExplosionEmitterAction>");
    system->AutoEmit();
    // Counts at ages 0, 0.5, 1, 1.5 and 2, read before each update. Bursts of two come at whole
    // seconds.
    const int expected[] = {2, 2, 4, 4, 6};
    for (int sparks : expected) {
        EXPECT_EQ(Sparks(*system), sparks);
        system->Update(0.5f);
    }
}

TEST_F(ActionTest, ExplosionEmitterWithoutPositiveIntervalBurstsOncePerUpdate) {
    // An interval of zero or less has no next due time, and a loop catching up on it would never
    // end. One burst at the start and one for each of two updates make 3.
    for (const char* interval : {"0", "-1"}) {
        const auto system = EmitterEffect("<ExplosionEmitterAction><ParticleType>spark</ParticleType>" +
                                          Curve("Interval", Constant(std::stof(interval))) +
                                          "<MinParticles>1</MinParticles><MaxParticles>1</MaxParticles>"
                                          "</ExplosionEmitterAction>");
        system->AutoEmit();
        EXPECT_EQ(Sparks(*system), 1) << interval;
        system->Update(0.1f);
        system->Update(0.1f);
        EXPECT_EQ(Sparks(*system), 3) << interval;
    }
}

TEST_F(ActionTest, AnEmitterOfAnUnknownTemplateWaitsQuietly) {
    const auto system = EmitterEffect("<StreamEmitterAction><ParticleType>nothing</ParticleType>" +
                                      Curve("Rate", Constant(10)) + "</StreamEmitterAction>");
    system->AutoEmit();
    system->Update(1.0f);
    // Zero and not -1: the root stays alive although its emitter finds nothing to emit.
    EXPECT_EQ(Sparks(*system), 0);
}

TEST_F(ActionTest, ActionsFollowingTheEmitterGetTheParentsAgeAndZeroOnceItDied) {
    auto action = MakeAction("<SetColorRGBAction><TimeSource>Emitter</TimeSource>" + Curve("Red", Line(0, 10, 10)) +
                             "</SetColorRGBAction>");
    Particle& parent = Spawn();
    parent.age = 4.0f;
    Particle& child = *m_system->GetTemplates().front()->SpawnParticle(&parent, 0.0f);
    // The child has just been born, so 4 can come from nothing but the parent's age.
    EXPECT_EQ(EventActionTime(*action, child), 4.0f);
    EXPECT_EQ(PhaseActionTime(*action, child), 4.0f);
    m_system->GetTemplates().front()->KillParticle(&parent, 0.0f);
    // The child outlives its parent and must not read the age of a dead particle, so the time
    // falls back to 0.
    EXPECT_EQ(PhaseActionTime(*action, child), 0.0f);
}

// Counts the particles of `tries` that the action placed; checks each placed one.
template <class Check>
int Placements(RPfxActionBase& action, int tries, Check check) {
    int placed = 0;
    for (int i = 0; i < tries; ++i) {
        Particle particle;
        // A marker outside the outlines used here: if x is still -7 after the update, the action
        // placed nothing.
        particle.x = -7.0f;
        action.Update(particle, 0.0f, 0.0f);
        if (particle.x == -7.0f) continue;
        ++placed;
        check(particle);
    }
    return placed;
}

TEST_F(ActionTest, SplineSpawnPlacesOnlyInOutlinesThatTurnThePositiveWay) {
    const auto inSquare = [](const Particle& particle) {
        EXPECT_TRUE(particle.x >= 0.0f && particle.x <= 10.0f && particle.y >= 0.0f && particle.y <= 10.0f);
    };
    // The same square, walked in opposite directions. Going along x first and then along y gives a
    // positive area, 100, and the other way gives -100, which marks a hole and offers no room to
    // place anything.
    auto negative = MakeAction("<SplineSpawnAction><Spline>closed:0,0;0,10;10,10;10,0</Spline></SplineSpawnAction>");
    auto positive = MakeAction("<SplineSpawnAction><Spline>closed:0,0;10,0;10,10;0,10</Spline></SplineSpawnAction>");
    EXPECT_EQ(Placements(*negative, 50, inSquare), 0);
    EXPECT_EQ(Placements(*positive, 50, inSquare), 50);
}

TEST_F(ActionTest, SplineSpawnAvoidsHoles) {
    // The inner square runs the negative way, which makes it a hole in the outer one.
    auto ring = MakeAction(
        "<SplineSpawnAction><Spline>closed:0,0;10,0;10,10;0,10 | closed:2,2;2,8;8,8;8,2</Spline></SplineSpawnAction>");
    // All 200 tries must place a particle, so a hole may not cost a spawn. Points on its edge are
    // allowed, hence the strict comparisons.
    EXPECT_EQ(Placements(*ring, 200, [](const Particle& particle) {
                  EXPECT_FALSE(particle.x > 2.0f && particle.x < 8.0f && particle.y > 2.0f && particle.y < 8.0f)
                      << particle.x << "," << particle.y;
              }),
              200);
}

TEST_F(ActionTest, SplineSpawnWithoutUsableOutlinePlacesNothing) {
    // No spline at all and a line of one point both enclose nothing, and the particle must keep
    // the place it had.
    for (const char* element : {"<SplineSpawnAction/>", "<SplineSpawnAction><Spline>1,2</Spline></SplineSpawnAction>"}) {
        auto action = MakeAction(element);
        Particle particle;
        particle.x = 3.0f;
        action->Update(particle, 0.0f, 0.0f);
        EXPECT_EQ(particle.x, 3.0f) << element;
    }
}

TEST_F(ActionTest, ParametersKeepTheirDefaultsUnlessWrittenExactly) {
    const auto loaded = [](const std::string& element) { return Testing::ParseXml(element); };
    EXPECT_TRUE(ReadBoolParameter(*loaded("<A><B>True</B></A>"), u"B", true));
    EXPECT_FALSE(ReadBoolParameter(*loaded("<A><B>false</B></A>"), u"B", true));
    // An empty element counts as not written and keeps the default of 7, while integers may also
    // be written in hexadecimal: 0x10 is 16.
    EXPECT_EQ(ReadFloatParameter(*loaded("<A><B></B></A>"), u"B", 7.0f), 7.0f);
    EXPECT_EQ(ReadIntParameter(*loaded("<A><B>0x10</B></A>"), u"B", 7), 16);
    // The time source is matched by exact case: "emitter" in small letters is not known and leaves
    // the action on the particle's own age.
    auto self = MakeAction("<GravityAction><TimeSource>emitter</TimeSource></GravityAction>");
    EXPECT_EQ(self->GetTimeSource(), TimeSource::Self);
}

TEST(ActionHelperTest, WrapDegreesLandsInTheClosedCircle) {
    // Both ends belong to the range: 360 and 720 give 360, while -360 gives 0. No exact result is
    // expected for 1e30, just one within the circle. Taking off 360 again and again would never
    // finish there, since a float that large does not change by so little.
    const std::pair<float, float> cases[] = {{-10, 350}, {360, 360}, {720, 360}, {725, 5},
                                             {-360, 0},  {370, 10},  {1e30f, WrapDegrees360(1e30f)}};
    for (const auto& [input, expected] : cases) EXPECT_FLOAT_EQ(WrapDegrees360(input), expected) << input;
    EXPECT_GE(WrapDegrees360(1e30f), 0.0f);
    EXPECT_LE(WrapDegrees360(1e30f), 360.0f);
}

}  // namespace
}  // namespace TarnEngine::Effects
