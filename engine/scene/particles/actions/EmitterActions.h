#pragma once
// The actions that create or place particles: the stream and explosion
// emitters, which emit particles of another template from the particle they
// run on, and the two placers, which put a particle at a random point inside
// outlined areas or on an opaque pixel of the image beside the effect.

#include <vector>

#include "engine/render/math/Polygon.h"
#include "engine/scene/particles/HermiteCurve.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

// More emissions than this in one update of one particle are dropped and the
// emission clock moves up to the particle's age, so a flood of emissions or a
// clock that cannot advance never stalls the frame. A system that refuses
// spawns (full, or nested too deep) ends the update's emissions the same way.
inline constexpr int32_t kMaxEmissionsPerUpdate = 1 << 14;

// Emits particles of the named template at a rate per second.
class RPfxStreamEmitterAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxStreamEmitterAction)

    const WString& GetParticleTypeName() const { return m_particleTypeName; }

private:
    WString m_particleTypeName;
    ParticleTemplate* m_resolvedType = nullptr;
    HermiteCurve m_rate;
    float m_softwareRateMultiplier = 1.0f;
};

// Emits bursts of minParticles .. maxParticles - 1 particles at intervals.
class RPfxExplosionEmitterAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxExplosionEmitterAction)

    const WString& GetParticleTypeName() const { return m_particleTypeName; }

private:
    WString m_particleTypeName;
    ParticleTemplate* m_resolvedType = nullptr;
    HermiteCurve m_interval;
    int32_t m_minParticles = 0;
    int32_t m_maxParticles = 0;
};

// One outline of a spawn area (filled) or of a hole.
struct SpawnPolygon {
    Polygon2f points;  // closed: the last point equals the first
    TriangulatedPolygon triangles;
    bool triangulated = false;
    bool filled = false;
    RectF bounds;

    bool Contains(const TPoint<float>& point) const;
};

// Places the particle at a random point of the filled outlines, outside the holes.
class RPfxSplineSpawnAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSplineSpawnAction)

private:
    struct AreaEntry {
        float area;
        int32_t polygon;
    };
    void AddPolygon(const Polygon2f& outline);
    TPoint<float> PickPoint(const SpawnPolygon& polygon) const;

    std::vector<SpawnPolygon> m_polygons;
    std::vector<AreaEntry> m_areas;
    float m_totalArea = 0.0f;
};

// Places the particle on a random opaque pixel of the image that is the first
// child of the effect's parent movie.
class RPfxImageScatterAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxImageScatterAction)
};

}  // namespace TarnEngine::Effects
