/*
 * Moves particles by setting their position, velocity, acceleration or target. Load reads curves
 * and options from XML, CopyTo hands them to another action of the same class, and Update
 * evaluates them at the given time and writes to the particle. OriginPoint turns a point given in
 * one of several frames into the effect's local frame, both for direct placement and, through
 * EvaluatePull, for the two actions that pull toward a goal. Actions differ in whether they
 * overwrite or add, so their order on a particle matters. The spline action precomputes lengths
 * and smooth paths in Load, and its Update relies on them matching the polylines.
 */
#include "engine/scene/particles/actions/MotionActions.h"

#include <cmath>

#include "engine/core/config/XmlNode.h"
#include "engine/render/math/RandomFloat.h"
#include "engine/render/math/Vector.h"
#include "engine/scene/particles/EffectOwner.h"

namespace TarnEngine::Effects {

TARN_IMPLEMENT_CLASS(RPfxMovePositionAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxRandomMoveAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxRandomMoveTargetAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetVelocityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSetVelocityTowardAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxGravityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxPointGravityAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxTurbulenceFieldAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSplineMoveAction, RPfxActionBase)

namespace {

constexpr ParameterWord kMoveFrames[] = {{u"screen", int32_t(OriginFrame::Screen)},
                                         {u"effect", int32_t(OriginFrame::Effect)},
                                         {u"emitter", int32_t(OriginFrame::Emitter)},
                                         {u"self", int32_t(OriginFrame::Self)},
                                         {u"target", int32_t(OriginFrame::Target)}};
// Pulls have no word for the Self frame, unlike the moves above.
constexpr ParameterWord kPullFrames[] = {{u"screen", int32_t(OriginFrame::Screen)},
                                         {u"effect", int32_t(OriginFrame::Effect)},
                                         {u"emitter", int32_t(OriginFrame::Emitter)},
                                         {u"target", int32_t(OriginFrame::Target)}};
constexpr ParameterWord kFactors[] = {{u"positiononly", int32_t(OriginFactors::PositionOnly)},
                                      {u"positionrotation", int32_t(OriginFactors::PositionRotation)},
                                      {u"positionscale", int32_t(OriginFactors::PositionScale)},
                                      {u"positionrotationscale", int32_t(OriginFactors::PositionRotationScale)}};

using Point = TPoint<float>;

float Length(const Point& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// (0, -magnitude) turned by the angle in degrees.
Point Heading(float degrees, float magnitude) {
    Point out;
    Rotate2D(out, Point{0.0f, -magnitude}, DegreesToRadians(degrees));
    return out;
}

Point ApplyFactors(const Particle& origin, Point offset, OriginFactors factors) {
    const bool scaled = factors == OriginFactors::PositionScale || factors == OriginFactors::PositionRotationScale;
    const bool rotated = factors == OriginFactors::PositionRotation || factors == OriginFactors::PositionRotationScale;
    // Scaling comes before rotation, so the scale acts along the origin's own axes. An offset of
    // (10, 0) with scale (2, 1) and a quarter turn ends up 20 units long; in the reverse order it
    // would stay 10.
    if (scaled) offset = {offset.x * origin.scaleX, offset.y * origin.scaleY};
    // The particle's rotation is passed on as it is, while Heading converts degrees first:
    // particle rotation is in radians.
    if (rotated) Rotate2D(offset, offset, origin.rotation);
    return Point{origin.x, origin.y} + offset;
}

// The point (x, y) of the origin frame in the effect's local frame; false
// when the frame's particle is gone (the action then skips the update).
bool OriginPoint(const RPfxActionBase& action, const Particle& particle, OriginFrame frame, OriginFactors factors,
                 Point point, Point& out) {
    switch (frame) {
    case OriginFrame::Screen:
    case OriginFrame::Target: {
        Point placed;
        const ParticleSystem* system = action.GetSystem();
        // Subtracting the effect's position turns screen coordinates into local ones. With the
        // effect at (100, 50), the screen point (120, 80) becomes (20, 30). If no position is
        // available, the point is used unshifted.
        if (system && GetEffectPosition(*system, placed)) point = point - placed;
        // The particle's target is a screen position as well, so it goes through the same shift.
        // The factors play no part in this frame.
        if (frame == OriginFrame::Target) point = point + Point{particle.targetX, particle.targetY};
        out = point;
        return true;
    }
    case OriginFrame::Effect:
        out = point;
        return true;
    case OriginFrame::Emitter: {
        // The parent can be gone while its child lives on, so the handle is resolved anew on each
        // call.
        const Particle* parent = particle.parent.Get();
        if (!parent) return false;
        out = ApplyFactors(*parent, point, factors);
        return true;
    }
    case OriginFrame::Self:
        out = ApplyFactors(particle, point, factors);
        return true;
    }
    return false;
}

// A random offset along one axis of a box of that size with n grid points
// (0: anywhere); the last grid point is never chosen.
float GridOffset(float size, int32_t gridPoints, bool uniformBelowOne) {
    // A negative count means anywhere when the flag is set; without it, a negative count falls to
    // the low edge below.
    if (gridPoints == 0 || (uniformBelowOne && gridPoints < 0)) return RandomFloat(size) - size * 0.5f;
    // A single grid point is the low edge, and taking it here also keeps the division below from
    // dividing by zero.
    if (gridPoints == 1 || gridPoints < 0) return -size * 0.5f;
    const int32_t k = RandomInt(gridPoints - 1);
    // A size of 100 with 5 grid points has a spacing of 25, so the choices are -50, -25, 0 and 25.
    return -size * 0.5f + size * float(k) / float(gridPoints - 1);
}

void ReadGrid(const XmlNode& node, int32_t& gridX, int32_t& gridY) {
    for (const auto& child : node.GetChildren()) {
        if (child->GetName() != u"GridPoints") continue;
        gridX = ReadIntParameter(*child, u"X", gridX);
        gridY = ReadIntParameter(*child, u"Y", gridY);
        // The first GridPoints child decides; later ones are ignored. A missing X or Y keeps the
        // value passed in.
        return;
    }
}

// The direction and distance from the particle to the goal, and the speed
// the pull gives there; false when the goal's frame is gone.
struct PullState {
    Point direction;  // zero when the particle sits on the goal
    float distance = 0.0f;
    float speed = 0.0f;
};

bool EvaluatePull(const RPfxActionBase& action, const PointPull& pull, const Particle& particle, float time,
                  PullState& out) {
    // The random part is drawn anew on each call, so a nonzero MagnitudeRand makes the strength
    // jitter between updates.
    const float m = pull.magnitude.Evaluate(time) + RandomOffset(pull.magnitudeRand.Evaluate(time));
    Point goal;
    if (!OriginPoint(action, particle, pull.originFrame, OriginFactors::PositionOnly,
                     {pull.posX.Evaluate(time), pull.posY.Evaluate(time)}, goal)) {
        return false;
    }
    const Point d = goal - Point{particle.x, particle.y};
    out.distance = Length(d);
    // The zero check avoids a division by zero, which would spread NaN into the particle's
    // velocity or acceleration.
    out.direction = out.distance > 0.0f ? d * (1.0f / out.distance) : Point{};
    // This curve is read at the distance, not at the time, and scales the magnitude. A magnitude
    // of 100 and a curve value of 0.5 at the current distance give a speed of 50.
    out.speed = pull.radialMagnitude.Evaluate(out.distance) * m;
    return true;
}

}  // namespace

// --- Move position ---

bool RPfxMovePositionAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"PosX", m_posX);
    ReadCurveParameter(node, u"PosY", m_posY);
    m_originFrame = OriginFrame(ReadWordParameter(node, u"OriginFrame", kMoveFrames, int32_t(m_originFrame)));
    m_originFactors = OriginFactors(ReadWordParameter(node, u"OriginFrameFactors", kFactors, int32_t(m_originFactors)));
    return true;
}

void RPfxMovePositionAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxMovePositionAction&>(other);
    copy.m_posX = m_posX;
    copy.m_posY = m_posY;
    copy.m_originFrame = m_originFrame;
    copy.m_originFactors = m_originFactors;
}

void RPfxMovePositionAction::Update(Particle& particle, float time, float) {
    Point position;
    // Places the particle outright instead of adding to its position. The Self frame is the
    // exception in effect: its origin is the particle itself, so the offset is added again on each
    // update.
    if (!OriginPoint(*this, particle, m_originFrame, m_originFactors, {m_posX.Evaluate(time), m_posY.Evaluate(time)},
                     position)) {
        return;
    }
    particle.x = position.x;
    particle.y = position.y;
}

// --- Random moves ---

bool RPfxRandomMoveAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Width", m_width);
    ReadCurveParameter(node, u"Height", m_height);
    ReadGrid(node, m_gridX, m_gridY);
    m_circle = ReadBoolParameter(node, u"Circle", m_circle);
    return true;
}

void RPfxRandomMoveAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxRandomMoveAction&>(other);
    copy.m_width = m_width;
    copy.m_height = m_height;
    copy.m_gridX = m_gridX;
    copy.m_gridY = m_gridY;
    copy.m_circle = m_circle;
}

// The elliptic offset takes the horizontal fraction uniformly and the
// vertical one uniformly within the chord there.
void RPfxRandomMoveAction::Update(Particle& particle, float time, float) {
    const float width = m_width.Evaluate(time);
    const float height = m_height.Evaluate(time);
    if (!m_circle) {
        // The offset is added to the current position, so repeated updates make the particle
        // wander rather than stay in one box.
        particle.x += GridOffset(width, m_gridX, false);
        particle.y += GridOffset(height, m_gridY, false);
        return;
    }
    const float a = RandomFloat(1.0f);
    // With a = 0.6 the half chord is 0.8. For a width of 100 and a height of 40 that gives a
    // horizontal offset of 30 and a vertical one of up to 16, before the signs are drawn. The grid
    // settings have no effect in this mode.
    const float b = RandomFloat(std::sqrt(1.0f - a * a));
    const float signX = RandomInt(2) % 2 != 0 ? -1.0f : 1.0f;
    const float signY = RandomInt(2) % 2 != 0 ? -1.0f : 1.0f;
    particle.x += width * 0.5f * a * signX;
    particle.y += height * 0.5f * b * signY;
}

bool RPfxRandomMoveTargetAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    ReadCurveParameter(node, u"Width", m_width);
    ReadCurveParameter(node, u"Height", m_height);
    ReadGrid(node, m_gridX, m_gridY);
    return true;
}

void RPfxRandomMoveTargetAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxRandomMoveTargetAction&>(other);
    copy.m_width = m_width;
    copy.m_height = m_height;
    copy.m_gridX = m_gridX;
    copy.m_gridY = m_gridY;
}

void RPfxRandomMoveTargetAction::Update(Particle& particle, float time, float) {
    // Moves the target and leaves the position alone. The flag makes a negative grid count mean
    // anywhere, which differs from RPfxRandomMoveAction.
    particle.targetX += GridOffset(m_width.Evaluate(time), m_gridX, true);
    particle.targetY += GridOffset(m_height.Evaluate(time), m_gridY, true);
}

// --- Velocity and forces ---

void HeadingCurves::Load(const XmlNode& node) {
    ReadCurveParameter(node, u"Angle", angle);
    ReadCurveParameter(node, u"AngleRand", angleRand);
    ReadCurveParameter(node, u"Magnitude", magnitude);
    ReadCurveParameter(node, u"MagnitudeRand", magnitudeRand);
}

// Both random parts are drawn anew on each call. An angle of 0 and a magnitude of 5, without
// random parts, give (0, -5).
TPoint<float> HeadingCurves::Evaluate(float time) const {
    const float a = angle.Evaluate(time) + RandomOffset(angleRand.Evaluate(time));
    const float m = magnitude.Evaluate(time) + RandomOffset(magnitudeRand.Evaluate(time));
    return Heading(a, m);
}

bool RPfxSetVelocityAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_heading.Load(node);
    m_parentFollow = ReadFloatParameter(node, u"ParentFollow", m_parentFollow);
    return true;
}

void RPfxSetVelocityAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetVelocityAction&>(other);
    copy.m_heading = m_heading;
    copy.m_parentFollow = m_parentFollow;
}

void RPfxSetVelocityAction::Update(Particle& particle, float time, float) {
    const Point velocity = m_heading.Evaluate(time);
    // Overwrites the velocity before the parent's share is added, so the share does not pile up
    // over repeated updates.
    particle.vx = velocity.x;
    particle.vy = velocity.y;
    if (std::fabs(m_parentFollow) > 0.00001f) {
        // Without a living parent the heading alone counts. With a parent moving at 40 along x and
        // a follow factor of 0.25, 10 is added to vx.
        if (const Particle* parent = particle.parent.Get()) {
            particle.vx += parent->vx * m_parentFollow;
            particle.vy += parent->vy * m_parentFollow;
        }
    }
}

bool RPfxGravityAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_heading.Load(node);
    return true;
}

void RPfxGravityAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    static_cast<RPfxGravityAction&>(other).m_heading = m_heading;
}

void RPfxGravityAction::Update(Particle& particle, float time, float) {
    const Point force = m_heading.Evaluate(time);
    // Added rather than set, so several forces on one particle sum up; an assignment would erase
    // what earlier actions contributed.
    particle.ax += force.x;
    particle.ay += force.y;
}

// Shared by the point gravity and the velocity-toward actions, so a parameter changed here affects
// both.
void PointPull::Load(const XmlNode& node) {
    ReadCurveParameter(node, u"PosX", posX);
    ReadCurveParameter(node, u"PosY", posY);
    ReadCurveParameter(node, u"Magnitude", magnitude);
    ReadCurveParameter(node, u"MagnitudeRand", magnitudeRand);
    ReadCurveParameter(node, u"RadialMagnitude", radialMagnitude);
    originFrame = OriginFrame(ReadWordParameter(node, u"OriginFrame", kPullFrames, int32_t(originFrame)));
}

bool RPfxPointGravityAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_pull.Load(node);
    return true;
}

void RPfxPointGravityAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    static_cast<RPfxPointGravityAction&>(other).m_pull = m_pull;
}

// A particle on the goal has no direction: the pull adds nothing.
void RPfxPointGravityAction::Update(Particle& particle, float time, float) {
    PullState pull;
    // When the goal's frame is gone, the acceleration stays as other actions left it.
    if (!EvaluatePull(*this, m_pull, particle, time, pull)) return;
    particle.ax += pull.direction.x * pull.speed;
    particle.ay += pull.direction.y * pull.speed;
}

bool RPfxSetVelocityTowardAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_pull.Load(node);
    m_autoDestroyDistance = ReadFloatParameter(node, u"AutoDestroyDistance", m_autoDestroyDistance);
    return true;
}

void RPfxSetVelocityTowardAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSetVelocityTowardAction&>(other);
    copy.m_pull = m_pull;
    copy.m_autoDestroyDistance = m_autoDestroyDistance;
}

// The speed is cut so the particle stops on the goal instead of passing it; a
// particle on the goal stands still there.
void RPfxSetVelocityTowardAction::Update(Particle& particle, float time, float dt) {
    PullState pull;
    if (!EvaluatePull(*this, m_pull, particle, time, pull)) return;
    Point velocity = pull.direction * pull.speed;
    // With 3 units to go, a speed of 100 and dt = 0.05, the step would be 5, so the speed drops to
    // 60 and the step to exactly 3. When dt is 0 the step is 0 and the comparison fails, so the
    // division is not reached.
    if (pull.distance < Length(velocity * dt)) velocity = pull.direction * (pull.distance / dt);
    particle.vx = velocity.x;
    particle.vy = velocity.y;
    // The distance was measured before this update's movement. A setting of 0 turns the
    // destruction off.
    if (m_autoDestroyDistance > 0.0f && pull.distance <= m_autoDestroyDistance) {
        // Killing comes last because the particle should not be touched after it has been handed
        // to KillParticle.
        if (ParticleTemplate* owner = GetOwner()) owner->KillParticle(&particle, dt);
    }
}

// --- Turbulence ---

bool RPfxTurbulenceFieldAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_amplitudeXX = ReadFloatParameter(node, u"amplitude_xx", m_amplitudeXX);
    m_amplitudeXY = ReadFloatParameter(node, u"amplitude_xy", m_amplitudeXY);
    m_amplitudeYX = ReadFloatParameter(node, u"amplitude_yx", m_amplitudeYX);
    m_amplitudeYY = ReadFloatParameter(node, u"amplitude_yy", m_amplitudeYY);
    m_frequencyX = ReadFloatParameter(node, u"frequency_x", m_frequencyX);
    m_frequencyY = ReadFloatParameter(node, u"frequency_y", m_frequencyY);
    return true;
}

void RPfxTurbulenceFieldAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxTurbulenceFieldAction&>(other);
    copy.m_amplitudeXX = m_amplitudeXX;
    copy.m_amplitudeXY = m_amplitudeXY;
    copy.m_amplitudeYX = m_amplitudeYX;
    copy.m_amplitudeYY = m_amplitudeYY;
    copy.m_frequencyX = m_frequencyX;
    copy.m_frequencyY = m_frequencyY;
}

void RPfxTurbulenceFieldAction::Update(Particle& particle, float time, float dt) {
    // The factor is 2 pi, so the frequencies count full waves per unit of time.
    const float w = time * 6.2831854820251465f;
    const float waveX = std::sin(m_frequencyX * w);
    const float waveY = std::sin(m_frequencyY * w);
    // In the amplitude names the first letter picks the wave and the second the axis it moves. The
    // sums are multiplied by dt, so amplitudes act as speeds: an amplitude_xx of 10 at the crest
    // of the x wave moves the particle 10 * dt along x. The position changes directly and the
    // velocity is untouched.
    particle.x += dt * (m_amplitudeXX * waveX + m_amplitudeYX * waveY);
    particle.y += dt * (m_amplitudeXY * waveX + m_amplitudeYY * waveY);
}

// --- Spline move ---

bool RPfxSplineMoveAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_time = ReadFloatParameter(node, u"Time", m_time);
    m_smooth = ReadBoolParameter(node, u"Smooth", m_smooth);
    m_normalize = ReadBoolParameter(node, u"Normalize", m_normalize);
    m_affectVelocityOnly = ReadBoolParameter(node, u"AffectVelocityOnly", m_affectVelocityOnly);
    m_random = ReadBoolParameter(node, u"Random", m_random);
    const bool recenter = ReadBoolParameter(node, u"Recenter", false);
    bool present = false;
    const WString text = ReadTextParameter(node, u"Spline", &present);
    if (!present) return false;
    m_polylines = ParseSplineText(text);
    m_segmentCount = 0;
    m_totalLength = 0.0f;
    m_polylineLengths.clear();
    m_paths.clear();
    for (const Polygon2f& polyline : m_polylines) {
        // Relies on ParseSplineText giving no empty polyline, since the size is unsigned and 0 - 1
        // would wrap around.
        m_segmentCount += int32_t(polyline.size() - 1);
        float length = 0.0f;
        // Lengths are measured on the straight segments, even when the path is later followed
        // smoothly. Shifting the points afterwards does not change them.
        for (size_t i = 1; i < polyline.size(); ++i) length += Length(polyline[i] - polyline[i - 1]);
        m_polylineLengths.push_back(length);
        m_totalLength += length;
    }
    if (recenter && !m_polylines.empty()) {
        // Copied by value, because the loop below changes the very point it comes from. One origin
        // serves all polylines, so they keep their places relative to each other.
        const Point origin = m_polylines.front().front();
        for (Polygon2f& polyline : m_polylines) {
            for (Point& point : polyline) point = point - origin;
        }
    }
    // Built after the recentering so that the smooth paths run through the same points as the
    // polylines.
    for (const Polygon2f& polyline : m_polylines) {
        SplinePath& path = m_paths.emplace_back();
        for (const Point& point : polyline) path.AddPoint(point);
    }
    return true;
}

void RPfxSplineMoveAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSplineMoveAction&>(other);
    // The lengths, counts and paths are derived from the polylines in Load, so they must travel
    // with them or the lookups would disagree.
    copy.m_polylines = m_polylines;
    copy.m_paths = m_paths;
    copy.m_polylineLengths = m_polylineLengths;
    copy.m_time = m_time;
    copy.m_segmentCount = m_segmentCount;
    copy.m_totalLength = m_totalLength;
    copy.m_smooth = m_smooth;
    copy.m_normalize = m_normalize;
    copy.m_affectVelocityOnly = m_affectVelocityOnly;
    copy.m_random = m_random;
}

// A path without duration puts everything at its start.
TPoint<float> RPfxSplineMoveAction::PointAtTime(float x) const {
    // Every segment gets the same share of the time, whatever its length, so a particle moves
    // faster along long segments. With a time of 3 and polylines of 3 and 2 points, c is 1; x =
    // 2.5 passes the first span of 2 and lands halfway along the second polyline.
    const float c = m_time / float(m_segmentCount);
    if (!(c > 0.0f)) return m_polylines.front().front();
    for (size_t i = 0; i < m_polylines.size(); ++i) {
        const Polygon2f& points = m_polylines[i];
        const float span = float(points.size() - 1) * c;
        if (x <= span) {
            if (m_smooth) {
                Point out;
                m_paths[i].Evaluate(out, x / span);
                return out;
            }
            const size_t k = x > 0.0f ? size_t(x / c) : 0;
            // At x equal to the span, k is the last point's index and there is no next point to
            // blend toward.
            if (k + 1 >= points.size()) return points.back();
            return points[k] + (points[k + 1] - points[k]) * ((x - c * float(k)) / c);
        }
        x -= span;
    }
    return LastPoint();
}

TPoint<float> RPfxSplineMoveAction::PointAtDistance(float x) const {
    if (!(m_time > 0.0f)) return LastPoint();
    // Turns time into distance, so the speed is even along the whole spline. With lengths 30 and
    // 70 and a time of 2, x = 1 gives 50, which is 20 into the second polyline. The gap between
    // polylines takes no time.
    float a = m_totalLength * x / m_time;
    size_t line = 0;
    while (line < m_polylines.size() && a > m_polylineLengths[line]) a -= m_polylineLengths[line++];
    if (line == m_polylines.size()) return LastPoint();
    const Polygon2f& points = m_polylines[line];
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const float length = Length(points[j + 1] - points[j]);
        if (a > length) {
            a -= length;
            continue;
        }
        // Repeated points make a segment of length 0; the check avoids dividing by it.
        const float f = length > 0.0f ? a / length : 0.0f;
        if (m_smooth) {
            Point out;
            m_paths[line].EvaluateSegment(out, f, int(j));
            return out;
        }
        return points[j] + (points[j + 1] - points[j]) * f;
    }
    // Reached when rounding leaves a little distance past the last segment.
    return points.back();
}

bool RPfxSplineMoveAction::RandomPoint(TPoint<float>& out) const {
    // Longer polylines are chosen more often. The comparison with >= passes over polylines of zero
    // length, and a draw that runs past the last one returns false.
    float r = RandomFloat(m_totalLength);
    size_t line = 0;
    while (line < m_polylines.size() && r >= m_polylineLengths[line]) r -= m_polylineLengths[line++];
    if (line == m_polylines.size()) return false;
    if (m_smooth) {
        // The smooth case draws a new path parameter, so the rest of r is not used; the straight
        // case below continues with r to find the segment.
        m_paths[line].Evaluate(out, RandomFloat(1.0f));
        return true;
    }
    const Polygon2f& points = m_polylines[line];
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const float length = Length(points[j + 1] - points[j]);
        if (r > length) {
            r -= length;
            continue;
        }
        out = points[j] + (points[j + 1] - points[j]) * (length > 0.0f ? r / length : 0.0f);
        return true;
    }
    return false;
}

void RPfxSplineMoveAction::Update(Particle& particle, float time, float dt) {
    if (m_polylines.empty()) return;
    Point position{particle.x, particle.y};
    // The random mode comes first and ignores the time, so it also goes on after the path's
    // duration. If no point was found, the particle stays put.
    if (m_random) {
        if (RandomPoint(position)) {
            particle.x = position.x;
            particle.y = position.y;
        }
        return;
    }
    // From the end time on, the particle is pinned to the last point and its velocity is left as
    // it was.
    if (time >= m_time) {
        particle.x = LastPoint().x;
        particle.y = LastPoint().y;
        return;
    }
    if (m_affectVelocityOnly) {
        // The second test keeps the look-ahead within the path. In the final step the velocity
        // from the previous update remains.
        if (dt > 0.00001f && time + dt < m_time) {
            // The step is taken between two path points and not from the particle, so a particle
            // off the path moves parallel to it instead of being drawn back.
            const Point step = (PathPoint(time + dt) - PathPoint(time)) * (1.0f / dt);
            particle.vx = step.x;
            particle.vy = step.y;
        }
        return;
    }
    const Point goal = PathPoint(time);
    // The velocity is chosen to reach the goal within dt: 10 units away with dt = 0.1 gives 100.
    // The position itself is not set here. When dt is too small to divide by, the particle is
    // placed on the goal directly.
    if (dt > 0.00001f) {
        particle.vx = (goal.x - particle.x) / dt;
        particle.vy = (goal.y - particle.y) / dt;
    } else {
        particle.x = goal.x;
        particle.y = goal.y;
    }
}

}  // namespace TarnEngine::Effects
