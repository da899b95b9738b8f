#pragma once
// The actions that decide how a particle looks and sounds: rotation, scale,
// opacity, colour, image and a sound at its position. They write the fields
// the particle drawing uses: rotation in radians, scale (negative mirrors),
// red, green, blue and alpha in 0..1 and the image index.

#include <map>
#include <vector>

#include "engine/scene/particles/HermiteCurve.h"
#include "engine/scene/particles/actions/RPfxActionBase.h"

namespace TarnEngine::Effects {

class RPfxSetRotationAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetRotationAction)

private:
    HermiteCurve m_angle, m_angleRand;
    bool m_relativeRotation = false;
};

// Turns the particle at a speed, with a per-particle speed offset kept for
// each particle record for the action's whole life.
class RPfxSpinRotationAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSpinRotationAction)

private:
    HermiteCurve m_spin, m_spinRand;
    float m_spinInitRand = 0.0f;
    std::map<const Particle*, float> m_initialOffsets;
};

class RPfxAlignRotationToVelocityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxAlignRotationToVelocityAction)
};

// One scale for both axes.
class RPfxSetScaleAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetScaleAction)

private:
    HermiteCurve m_scale;
    float m_dispersion = 0.0f;
};

// A scale per axis, from two curves.
class RPfxSetUniformScaleAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetUniformScaleAction)

private:
    HermiteCurve m_scaleX, m_scaleY;
    float m_dispersionX = 0.0f, m_dispersionY = 0.0f;
};

// Bit 1 mirrors when the velocity component is 0 or more, bit 2 when it is 0 or less.
enum class ScaleInversion : int32_t { Never = 0, WhenPositive = 1, WhenNegative = 2, Always = 3 };

class RPfxSetScaleFromVelocityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetScaleFromVelocityAction)

private:
    HermiteCurve m_xScaleForSpeed, m_yScaleForSpeed;
    ScaleInversion m_xInversion = ScaleInversion::Never;
    ScaleInversion m_yInversion = ScaleInversion::Never;
};

class RPfxSetOpacityAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetOpacityAction)

private:
    HermiteCurve m_opacity;
    float m_range = 1.0f;
    float m_dispersion = 0.0f;
};

// Sets red, green and blue from three curves divided by the range; an effect
// instance may turn the curves into constants to recolour its particles.
class RPfxSetColorRGBAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetColorRGBAction)

    HermiteCurve& GetRed() { return m_red; }
    HermiteCurve& GetGreen() { return m_green; }
    HermiteCurve& GetBlue() { return m_blue; }
    float GetRange() const { return m_range; }

private:
    HermiteCurve m_red{{0, 1}, {0, 1}}, m_green{{0, 1}, {0, 1}}, m_blue{{0, 1}, {0, 1}};
    float m_range = 1.0f;
};

class RPfxSetColorHSVAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetColorHSVAction)

private:
    HermiteCurve m_hue{{0, 1}, {0, 1}}, m_saturation{{0, 1}, {0, 1}}, m_value{{0, 1}, {0, 1}};
    float m_hueDispersion = 0.0f, m_satDispersion = 0.0f, m_valDispersion = 0.0f;
};

// Steps the image index through a sequence at a rate of frames per second.
class RPfxSetImageListFrameAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetImageListFrameAction)

private:
    std::vector<uint32_t> m_frameSequence;
    HermiteCurve m_rate;
};

// Replaces its template's images by the named ones while the effect loads.
class RPfxSetFamilyImageListAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxSetFamilyImageListAction)

    bool IsTemplateSetting() const override { return true; }
    void ApplyToTemplate() override;

private:
    std::vector<WString> m_imageNames;
};

// Plays a defined sound, panned by the particle's horizontal position when asked.
class RPfxPlaySoundAction : public RPfxActionBase {
    TARN_DECLARE_PFX_ACTION(RPfxPlaySoundAction)

private:
    bool m_pan = false;
    WString m_soundName;
};

}  // namespace TarnEngine::Effects
