/*
 * Stands in front of the native device and drops calls that would set a state to the value it
 * already has. Each setter returns silently if no device is attached or an index is outside its
 * table, and otherwise passes its slot and the native call to Apply. An empty slot means
 * "unknown", which differs from a remembered null or 0. The scheme holds only while these states
 * are changed through the cache, so whoever resets the native device must call Forget.
 */
#include "engine/render/d3d9/D3DStateCache.h"

#include <cstring>

namespace TarnEngine {

namespace D3D9 = Platform::D3D9;

namespace {

// Sends the value unless it is the remembered one; a refused value leaves the
// slot unknown, so the next setting is sent again.
template <class T, class Send>
void Apply(std::optional<T>& cached, const T& value, bool force, Send send) {
    // The slot must hold a value before it is compared: a remembered null texture skips another
    // null, while an unknown slot sends it.
    if (!force && cached && *cached == value) return;
    if (D3D9::Succeeded(send())) cached = value;
    else cached.reset();
}

}  // namespace

bool D3DStateCache::Transform::operator==(const Transform& other) const {
    // Compares bits, not numbers. 0.0 and -0.0 count as different, which costs one extra native
    // call and nothing more.
    return std::memcmp(&matrix, &other.matrix, sizeof(matrix)) == 0;
}

void D3DStateCache::Attach(D3D9::IDirect3DDevice9* device) {
    m_device = device;
    // Values accepted by the previous device say nothing about the new one.
    Forget();
}

void D3DStateCache::Forget() {
    m_fvf.reset();
    m_indices.reset();
    m_streams.fill(std::nullopt);
    m_renderStates.fill(std::nullopt);
    for (auto& stage : m_samplerStates) stage.fill(std::nullopt);
    ForgetTextures();
    for (auto& stage : m_stageStates) stage.fill(std::nullopt);
    m_transforms.fill(std::nullopt);
}

// Only the memory is cleared; the native bindings stay as they are. The next SetTexture is sent
// even for the same pointer.
void D3DStateCache::ForgetTextures() { m_textures.fill(std::nullopt); }

void D3DStateCache::SetFVF(uint32_t fvf, bool force) {
    if (!m_device) return;
    Apply(m_fvf, fvf, force, [&] { return m_device->SetFVF(fvf); });
}

void D3DStateCache::SetIndices(D3D9::IDirect3DIndexBuffer9* buffer, bool force) {
    if (!m_device) return;
    Apply(m_indices, buffer, force, [&] { return m_device->SetIndices(buffer); });
}

void D3DStateCache::SetStreamSource(uint32_t stream, D3D9::IDirect3DVertexBuffer9* buffer, uint32_t offset,
                                    uint32_t stride, bool force) {
    if (!m_device || stream >= kStreams) return;
    // Buffer, offset and stride form one value, so a change in any of them sends all three.
    Apply(m_streams[stream], Stream{buffer, offset, stride}, force,
          [&] { return m_device->SetStreamSource(stream, buffer, offset, stride); });
}

void D3DStateCache::SetRenderState(D3D9::RenderState state, uint32_t value, bool force) {
    const auto index = static_cast<size_t>(state);
    if (!m_device || index >= kRenderStates) return;
    Apply(m_renderStates[index], value, force, [&] { return m_device->SetRenderState(state, value); });
}

void D3DStateCache::SetSamplerState(uint32_t sampler, D3D9::SamplerState state, uint32_t value, bool force) {
    const auto index = static_cast<size_t>(state);
    if (!m_device || sampler >= kStages || index >= kSamplerStates) return;
    Apply(m_samplerStates[sampler][index], value, force,
          [&] { return m_device->SetSamplerState(sampler, state, value); });
}

void D3DStateCache::SetTexture(uint32_t stage, D3D9::IDirect3DTexture9* texture, bool force) {
    if (!m_device || stage >= kStages) return;
    Apply(m_textures[stage], texture, force, [&] { return m_device->SetTexture(stage, texture); });
}

void D3DStateCache::SetTextureStageState(uint32_t stage, D3D9::TextureStageState state, uint32_t value,
                                         bool force) {
    const auto index = static_cast<size_t>(state);
    if (!m_device || stage >= kStages || index >= kStageStates) return;
    Apply(m_stageStates[stage][index], value, force,
          [&] { return m_device->SetTextureStageState(stage, state, value); });
}

void D3DStateCache::SetTransform(D3D9::TransformState state, const D3D9::Matrix& matrix, bool force) {
    const auto index = static_cast<size_t>(state);
    if (!m_device || index >= kTransforms) return;
    // The slot keeps its own copy of the matrix, so the caller's need not outlive the call.
    Apply(m_transforms[index], Transform{matrix}, force, [&] { return m_device->SetTransform(state, &matrix); });
}

}  // namespace TarnEngine
