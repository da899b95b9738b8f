#pragma once
// The actions that move particles: set or offset the position, set the
// velocity, add to the acceleration, or follow a path. Angles are degrees
// with 0 pointing towards negative y and 90 towards positive x: a direction
// is the vector (0, -magnitude) turned by the angle. The particle system
// integrates after all actions of an update, so velocities and forces set
// here take effect in the same update.

#include <vector>

#include "engine/render/math/Polygon.h"
#include "engine/render/math/SplinePath.h"
#include "engine/scene/particles/HermiteCurve.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

// Where a position parameter is measured from.
enum class OriginFrame : int32_t { Screen, Effect, Emitter, Self, Target };
// What of the origin particle applies (origin frames Emitter and Self).
enum class OriginFactors : int32_t { PositionOnly, PositionRotation, PositionScale, PositionRotationScale };

class RPfxMovePositionAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxMovePositionAction)

private:
    HermiteCurve m_posX, m_posY;
    OriginFrame m_originFrame = OriginFrame::Screen;
    OriginFactors m_originFactors = OriginFactors::PositionOnly;
};

class RPfxRandomMoveAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxRandomMoveAction)

private:
    HermiteCurve m_width, m_height;
    int32_t m_gridX = 0, m_gridY = 0;
    bool m_circle = false;
};

class RPfxRandomMoveTargetAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxRandomMoveTargetAction)

private:
    HermiteCurve m_width, m_height;
    int32_t m_gridX = 0, m_gridY = 0;
};

// A direction in degrees and a magnitude, each with a random spread: the
// vector (0, -magnitude) turned by the angle.
struct HeadingCurves {
    HermiteCurve angle, angleRand, magnitude, magnitudeRand;

    void Load(const XmlNode& node);
    // Draws the angle's spread, then the magnitude's.
    TPoint<float> Evaluate(float time) const;
};

class RPfxSetVelocityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetVelocityAction)

private:
    HeadingCurves m_heading;
    float m_parentFollow = 0.0f;
};

// The goal point and speed shared by the two actions that head for a point.
struct PointPull {
    HermiteCurve posX, posY, magnitude, magnitudeRand, radialMagnitude;
    OriginFrame originFrame = OriginFrame::Screen;

    void Load(const XmlNode& node);
};

class RPfxSetVelocityTowardAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetVelocityTowardAction)

private:
    PointPull m_pull;
    float m_autoDestroyDistance = 0.0f;
};

class RPfxGravityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxGravityAction)

private:
    HeadingCurves m_heading;
};

class RPfxPointGravityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxPointGravityAction)

private:
    PointPull m_pull;
};

class RPfxTurbulenceFieldAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxTurbulenceFieldAction)

private:
    float m_amplitudeXX = 0.0f, m_amplitudeXY = 0.0f, m_amplitudeYX = 0.0f, m_amplitudeYY = 0.0f;
    float m_frequencyX = 1.0f, m_frequencyY = 1.0f;
};

class RPfxSplineMoveAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSplineMoveAction)

    // The path position after x seconds, each segment taking the same time.
    TPoint<float> PointAtTime(float x) const;
    // The path position after x seconds at constant speed along the path.
    TPoint<float> PointAtDistance(float x) const;
    // A random point of the path; false when none could be placed.
    bool RandomPoint(TPoint<float>& out) const;

private:
    TPoint<float> PathPoint(float x) const { return m_normalize ? PointAtDistance(x) : PointAtTime(x); }
    TPoint<float> LastPoint() const { return m_polylines.back().back(); }

    std::vector<Polygon2f> m_polylines;
    std::vector<SplinePath> m_paths;
    std::vector<float> m_polylineLengths;
    float m_time = 1.0f;
    int32_t m_segmentCount = 0;
    float m_totalLength = 0.0f;
    bool m_smooth = true;
    bool m_normalize = false;
    bool m_affectVelocityOnly = false;
    bool m_random = false;
};

}  // namespace TarnEngine::Effects
