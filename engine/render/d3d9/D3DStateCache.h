#pragma once
// Remembers the last value given to the native device for every state the
// Direct3D device sets, so that a repeated material costs no native call.
// Each setter takes a force flag: without it, a value equal to the remembered
// one is not sent. Only values the native device accepted are remembered.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/platform/d3d9/D3D9.h"

namespace TarnEngine {

class D3DStateCache {
public:
    static constexpr uint32_t kStages = Platform::D3D9::kMaxTextureStages;
    static constexpr uint32_t kStreams = 16;

    // The device the states go to (null for none); everything is forgotten.
    void Attach(Platform::D3D9::IDirect3DDevice9* device);
    // Forgets every value: the native device's states are no longer known,
    // after a reset for instance, so the next setting of each is sent.
    void Forget();
    // Forgets the texture of every stage.
    void ForgetTextures();

    void SetFVF(uint32_t fvf, bool force);
    void SetIndices(Platform::D3D9::IDirect3DIndexBuffer9* buffer, bool force);
    void SetStreamSource(uint32_t stream, Platform::D3D9::IDirect3DVertexBuffer9* buffer, uint32_t offset,
                         uint32_t stride, bool force);
    void SetRenderState(Platform::D3D9::RenderState state, uint32_t value, bool force);
    void SetSamplerState(uint32_t sampler, Platform::D3D9::SamplerState state, uint32_t value, bool force);
    void SetTexture(uint32_t stage, Platform::D3D9::IDirect3DTexture9* texture, bool force);
    void SetTextureStageState(uint32_t stage, Platform::D3D9::TextureStageState state, uint32_t value, bool force);
    // Matrices compare as their 64 bytes.
    void SetTransform(Platform::D3D9::TransformState state, const Platform::D3D9::Matrix& matrix, bool force);

private:
    struct Stream {
        Platform::D3D9::IDirect3DVertexBuffer9* buffer = nullptr;
        uint32_t offset = 0;
        uint32_t stride = 0;
        bool operator==(const Stream&) const = default;
    };
    struct Transform {
        Platform::D3D9::Matrix matrix;
        bool operator==(const Transform& other) const;
    };
    static constexpr size_t kRenderStates = 256;
    static constexpr size_t kSamplerStates = static_cast<size_t>(Platform::D3D9::SamplerState::Count);
    static constexpr size_t kStageStates = static_cast<size_t>(Platform::D3D9::TextureStageState::Count);
    static constexpr size_t kTransforms = static_cast<size_t>(Platform::D3D9::TransformState::Count);

    Platform::D3D9::IDirect3DDevice9* m_device = nullptr;
    std::optional<uint32_t> m_fvf;
    std::optional<Platform::D3D9::IDirect3DIndexBuffer9*> m_indices;
    std::array<std::optional<Stream>, kStreams> m_streams;
    std::array<std::optional<uint32_t>, kRenderStates> m_renderStates;
    std::array<std::array<std::optional<uint32_t>, kSamplerStates>, kStages> m_samplerStates;
    std::array<std::optional<Platform::D3D9::IDirect3DTexture9*>, kStages> m_textures;
    std::array<std::array<std::optional<uint32_t>, kStageStates>, kStages> m_stageStates;
    std::array<std::optional<Transform>, kTransforms> m_transforms;
};

}  // namespace TarnEngine
