/*
 * Spawns particles from other particles and places particles at random spots. Each action follows
 * one pattern: Load reads its parameters from XML, CopyTo hands them to another action of the same
 * class, and Update acts on one particle. The two emitters share Resolve, which finds the template
 * to spawn, and RunEmissionClock, whose clock lives in the system's action state for the particle
 * rather than in the action. The spline placer prepares outlines and weights in Load, and its
 * Update draws from them without changing them.
 */
#include "engine/scene/particles/actions/EmitterActions.h"

#include <algorithm>

#include "engine/core/config/XmlNode.h"
#include "engine/render/math/RandomFloat.h"
#include "engine/scene/particles/EffectOwner.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"

namespace TarnEngine::Effects {

TARN_IMPLEMENT_CLASS(RPfxStreamEmitterAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxExplosionEmitterAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxSplineSpawnAction, RPfxActionBase)
TARN_IMPLEMENT_CLASS(RPfxImageScatterAction, RPfxActionBase)

namespace {

// The emitter's template, looked up in its own system on every update until found.
ParticleTemplate* Resolve(const RPfxActionBase& action, const WString& name, ParticleTemplate*& cache) {
    if (!cache) {
        // A found pointer is kept and not checked again, so the template must outlive the action.
        // A null result makes the emitters skip the update.
        if (ParticleSystem* system = action.GetSystem()) cache = system->FindTemplate(name);
    }
    return cache;
}

// Runs emit once per interval while the clock is not past the age. A clock
// that cannot move on (an interval of 0 or less, or one lost in the clock's
// precision) fires once per update; a flood stops at the emission limit.
template <class Emit>
void RunEmissionClock(float& clock, float age, float interval, int32_t& budget, Emit emit) {
    // With the clock at 0, an age of 0.25 and an interval of 0.1, this fires at 0, 0.1 and 0.2 and
    // leaves the clock at 0.3. The remainder carries over, so the rate does not depend on the
    // frame length.
    while (clock <= age) {
        emit();
        const float advanced = clock + interval;
        // The negated comparison also catches a NaN interval. The budget is tested after emit has
        // lowered it through its reference.
        if (!(advanced > clock) || budget <= 0) {
            // Jumping to the age drops the backlog instead of carrying it into the next update.
            clock = interval > 0.0f ? age + interval : age;
            return;
        }
        clock = advanced;
    }
}

}  // namespace

// --- Stream emitter ---

bool RPfxStreamEmitterAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_particleTypeName = ReadTextParameter(node, u"ParticleType");
    ReadCurveParameter(node, u"Rate", m_rate);
    m_softwareRateMultiplier = ReadFloatParameter(node, u"SoftwareRateMultiplier", m_softwareRateMultiplier);
    return true;
}

void RPfxStreamEmitterAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxStreamEmitterAction&>(other);
    // The resolved template is left out: it belongs to this action's system, and the copy looks
    // the name up in its own.
    copy.m_particleTypeName = m_particleTypeName;
    copy.m_rate = m_rate;
    copy.m_softwareRateMultiplier = m_softwareRateMultiplier;
}

void RPfxStreamEmitterAction::Update(Particle& particle, float time, float dt) {
    ParticleTemplate* type = Resolve(*this, m_particleTypeName, m_resolvedType);
    if (!type) return;
    float rate = m_rate.Evaluate(time);
    const EffectTemplateLibrary* library = EffectTemplateLibrary::GetInstance();
    if (library && library->IsReducedRate()) rate *= m_softwareRateMultiplier;
    // The negated test refuses a NaN rate along with zero and negative ones, before the division
    // below.
    if (!(rate >= 0.00001f)) return;
    ParticleActionState* next = type->GetSystem()->GetActionState(&particle, this, 0, particle.age);
    int32_t budget = kMaxEmissionsPerUpdate;
    const ParticleSystem& system = *type->GetSystem();
    RunEmissionClock(next->value, particle.age, 1.0f / rate, budget, [&] {
        --budget;
        if (system.CanSpawn()) type->SpawnParticle(&particle, dt);
        // Checked again because the spawn above may have filled the system; a zero budget ends the
        // clock's loop.
        if (!system.CanSpawn()) budget = 0;
    });
}

// --- Explosion emitter ---

bool RPfxExplosionEmitterAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    m_particleTypeName = ReadTextParameter(node, u"ParticleType");
    ReadCurveParameter(node, u"Interval", m_interval);
    m_minParticles = ReadIntParameter(node, u"MinParticles", m_minParticles);
    m_maxParticles = ReadIntParameter(node, u"MaxParticles", m_maxParticles);
    return true;
}

void RPfxExplosionEmitterAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxExplosionEmitterAction&>(other);
    copy.m_particleTypeName = m_particleTypeName;
    copy.m_interval = m_interval;
    copy.m_minParticles = m_minParticles;
    copy.m_maxParticles = m_maxParticles;
}

void RPfxExplosionEmitterAction::Update(Particle& particle, float time, float dt) {
    ParticleTemplate* type = Resolve(*this, m_particleTypeName, m_resolvedType);
    if (!type) return;
    const float interval = m_interval.Evaluate(time);
    ParticleActionState* next = type->GetSystem()->GetActionState(&particle, this, 0, particle.age);
    int32_t budget = kMaxEmissionsPerUpdate;
    const ParticleSystem& system = *type->GetSystem();
    RunEmissionClock(next->value, particle.age, interval, budget, [&] {
        // The upper bound is exclusive: 5 and 10 give bursts of 5 to 9, cut to whatever budget is
        // left.
        const int32_t count = std::min(RandomIntRange(m_minParticles, m_maxParticles), budget);
        for (int32_t i = 0; i < count && system.CanSpawn(); ++i) type->SpawnParticle(&particle, dt);
        // An empty burst still costs 1, so a tiny interval with no particles uses up the budget
        // too.
        budget = system.CanSpawn() ? budget - std::max(count, 1) : 0;
    });
}

// --- Spline spawn ---

bool SpawnPolygon::Contains(const TPoint<float>& point) const {
    if (triangulated) return triangles.Contains(point);
    // Filled outlines and holes wind in opposite directions, so the side that counts as outside
    // flips. The edge test holds for convex outlines; AddPolygon triangulates the others.
    const int32_t outside = filled ? -1 : +1;
    for (size_t i = 1; i < points.size(); ++i) {
        if (PointOrientation(points[i - 1], points[i], point) == outside) return false;
    }
    return true;
}

// Needs at least three points, which Load ensures. The winding of the outline decides whether it
// becomes a filled area or a hole.
void RPfxSplineSpawnAction::AddPolygon(const Polygon2f& outline) {
    SpawnPolygon polygon;
    polygon.points = outline;
    if (!PointsEqual(polygon.points.back(), polygon.points.front())) polygon.points.push_back(polygon.points.front());
    polygon.bounds = RectF(polygon.points[0].x, polygon.points[0].y, polygon.points[0].x, polygon.points[0].y);
    for (const TPoint<float>& point : polygon.points) polygon.bounds.Extend(point);
    polygon.filled = PointOrientation(polygon.points[0], polygon.points[1], polygon.points[2]) == +1;
    if (!IsConvexPolygon(polygon.points)) {
        polygon.triangulated = true;
        polygon.triangles = TriangulatedPolygon(polygon.points);
        // In a concave outline the first three points may turn against the overall winding, so the
        // triangulation decides instead. If it yields no triangles, the outline is a hole and is
        // triangulated in reverse order.
        polygon.filled = !polygon.triangles.GetTriangles().empty();
        if (!polygon.filled) {
            Polygon2f reversed(polygon.points.rbegin(), polygon.points.rend());
            polygon.triangles = TriangulatedPolygon(reversed);
        }
    }
    m_polygons.push_back(std::move(polygon));
}

bool RPfxSplineSpawnAction::Load(const XmlNode& node) {
    if (!RPfxActionBase::Load(node)) return false;
    bool present = false;
    const WString text = ReadTextParameter(node, u"Spline", &present);
    if (!present) return false;
    const std::vector<Polygon2f> outlines = ParseSplineText(text);
    if (outlines.empty()) return false;
    // Cleared after the parse has succeeded, so a failed load keeps the earlier outlines.
    m_polygons.clear();
    m_areas.clear();
    m_totalArea = 0.0f;
    for (const Polygon2f& outline : outlines) {
        if (outline.size() >= 3) AddPolygon(outline);
    }
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        const SpawnPolygon& polygon = m_polygons[i];
        if (!polygon.filled) continue;
        // The weight is the area of the bounding box, not of the shape: a triangle in a 10 by 4
        // box weighs 40. Holes get no entry.
        const float area = (polygon.bounds.bottom - polygon.bounds.top) * (polygon.bounds.right - polygon.bounds.left);
        m_areas.push_back({area, int32_t(i)});
        m_totalArea += area;
    }
    std::sort(m_areas.begin(), m_areas.end(), [](const AreaEntry& a, const AreaEntry& b) {
        return a.area != b.area ? a.area < b.area : a.polygon < b.polygon;
    });
    return true;
}

void RPfxSplineSpawnAction::CopyTo(RPfxActionBase& other) const {
    RPfxActionBase::CopyTo(other);
    auto& copy = static_cast<RPfxSplineSpawnAction&>(other);
    // The area entries index into the polygons, so both must be copied together.
    copy.m_polygons = m_polygons;
    copy.m_areas = m_areas;
    copy.m_totalArea = m_totalArea;
}

TPoint<float> RPfxSplineSpawnAction::PickPoint(const SpawnPolygon& polygon) const {
    return {RandomFloatRange(polygon.bounds.left, polygon.bounds.right),
            RandomFloatRange(polygon.bounds.top, polygon.bounds.bottom)};
}

void RPfxSplineSpawnAction::Update(Particle& particle, float, float) {
    if (m_areas.empty()) return;
    float r = RandomFloat(m_totalArea);
    // The last entry is the fallback when rounding leaves r above zero after the walk. With areas
    // 10 and 30, r = 25 passes the first, becomes 15 and picks the second.
    const AreaEntry* chosen = &m_areas.back();
    for (const AreaEntry& entry : m_areas) {
        if (r <= entry.area) {
            chosen = &entry;
            break;
        }
        r -= entry.area;
    }
    const SpawnPolygon& polygon = m_polygons[size_t(chosen->polygon)];
    const auto acceptable = [this, &polygon](const TPoint<float>& point) {
        if (!polygon.Contains(point)) return false;
        return std::none_of(m_polygons.begin(), m_polygons.end(),
                            [&point](const SpawnPolygon& hole) { return !hole.filled && hole.Contains(point); });
    };
    TPoint<float> point;
    bool found = false;
    for (int attempt = 0; attempt < 50 && !found; ++attempt) {
        point = PickPoint(polygon);
        found = acceptable(point);
    }
    // After 50 misses a point of the bounding box is taken unchecked, so the particle may land
    // outside the outline or in a hole.
    if (!found) point = PickPoint(polygon);
    particle.x = point.x;
    particle.y = point.y;
}

// --- Image scatter ---

bool RPfxImageScatterAction::Load(const XmlNode& node) { return RPfxActionBase::Load(node); }

void RPfxImageScatterAction::CopyTo(RPfxActionBase& other) const { RPfxActionBase::CopyTo(other); }

void RPfxImageScatterAction::Update(Particle& particle, float, float) {
    if (const ParticleSystem* system = GetSystem()) ScatterOnOwnerImage(*system, particle);
}

}  // namespace TarnEngine::Effects
