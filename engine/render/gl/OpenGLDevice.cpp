#include "engine/render/gl/OpenGLDevice.h"

#include <array>

#include "engine/core/app/RenderWindow.h"
#include "engine/render/gl/GLBuffers.h"
#include "engine/render/gl/GLTextures.h"
#include "engine/render/texture/TextureLoader.h"

namespace TarnEngine {
namespace {

// How a material kind tests and writes depth. The mask flags pick the test:
// MaskedIn passes in front of the mask (greater), MaskedOut behind it (less).
enum class DepthRule : uint8_t {
    Masked,          // test with MaskedIn or MaskedOut; writes with Mask
    MaskWriting,     // as Masked, and Mask alone writes the mask wherever the quad is drawn
    MaskedReadOnly,  // test with MaskedIn or MaskedOut; never writes
    Always,          // test always passes and writes
    Less,            // less-than test with writes
    Off,
};

enum class TextureUse : uint8_t {
    Filtered,  // the material's filtering byte picks linear or nearest sampling
    Point,     // nearest sampling
    None,      // the vertex colour alone
};

struct MaterialPreset {
    bool blended;  // alpha test and blending
    GLenum source;
    GLenum destination;
    DepthRule depth;
    TextureUse texture;
    bool addsTexture;  // colour = texture + vertex colour instead of their product
};

// By kind. A kind outside the table draws as eMaterialAlpha.
constexpr std::array<MaterialPreset, eMaterialCount> kMaterialPresets = {{
    {false, GL_ONE, GL_ZERO, DepthRule::Masked, TextureUse::Filtered, false},                          // no blend
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, DepthRule::MaskWriting, TextureUse::Filtered, false},  // alpha
    {true, GL_SRC_ALPHA, GL_ONE, DepthRule::MaskWriting, TextureUse::Filtered, false},                  // additive
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, DepthRule::MaskWriting, TextureUse::None, false},      // no texture
    {true, GL_ZERO, GL_ONE, DepthRule::Always, TextureUse::Point, false},                               // mask layer
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, DepthRule::Off, TextureUse::None, false},              // debug
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, DepthRule::Less, TextureUse::Filtered, false},         // depth tested
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, DepthRule::MaskedReadOnly, TextureUse::Filtered, true},  // add texture
}};

struct DepthState {
    bool test;
    bool write;
    GLenum function;
};

DepthState DepthFor(DepthRule rule, int32_t word) {
    const bool maskedIn = (word & eMaterialMaskedIn) != 0;
    const bool maskedOut = (word & eMaterialMaskedOut) != 0;
    const bool mask = (word & eMaterialMask) != 0;
    const GLenum masked = maskedOut ? GL_LESS : GL_GREATER;
    switch (rule) {
        case DepthRule::Masked: return {maskedIn || maskedOut, mask, masked};
        case DepthRule::MaskWriting: return {mask || maskedIn || maskedOut, mask, mask ? GLenum{GL_ALWAYS} : masked};
        case DepthRule::MaskedReadOnly: return {maskedIn || maskedOut, false, masked};
        case DepthRule::Always: return {true, true, GL_ALWAYS};
        case DepthRule::Less: return {true, true, GL_LESS};
        case DepthRule::Off: break;
    }
    return {false, false, masked};
}

void SetCapability(GLenum capability, bool on) {
    if (on) glEnable(capability);
    else glDisable(capability);
}

// By primitive type, from ePrimitivePointList.
constexpr std::array<GLenum, 6> kPrimitiveModes = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                                                   GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

// The product of optional matrices, a null one standing for the identity.
Matrix4 Product(const std::optional<Matrix4>& a, const std::optional<Matrix4>& b) {
    Matrix4 out = a.value_or(Matrix4::Identity());
    if (b) Matrix4::Multiply(out, out, *b);
    return out;
}

void LoadMatrix(GLenum mode, const Matrix4& matrix) {
    glMatrixMode(mode);
    glLoadMatrixf(&matrix.m[0][0]);
}

}  // namespace

OpenGLDevice::OpenGLDevice() = default;

OpenGLDevice::~OpenGLDevice() { Shutdown(); }

bool OpenGLDevice::Initialize(RenderWindow* window, bool, bool, bool) {
    int width = 0;
    int height = 0;
    if (!window || !Platform::GetClientSize(window->GetHandle(), width, height)) return false;
    m_window = window;
    m_context = Platform::CreateGLContext(window->GetHandle());
    if (m_context == Platform::GLContext::None) return false;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::optional<BufferFunctionNames> names = CheckRequiredExtensions(extensions ? extensions : "");
    if (!names || !LoadGLFunctions(m_gl, *names, Platform::GetGLProcAddress)) {
        Shutdown();
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    SetInitialState();
    return SetResolution(width, height);
}

void OpenGLDevice::SetInitialState() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glClearDepth(1.0);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void OpenGLDevice::Shutdown() {
    Platform::DeleteGLContext(m_context);
    m_context = Platform::GLContext::None;
}

std::unique_ptr<IDynamicVertexBuffer> OpenGLDevice::CreateDynamicVertexBuffer(Recreater*, int count, int vertexSize,
                                                                              uint32_t format, bool readable) {
    return DynamicVertexBufferGL::Create(*this, count, vertexSize, format, readable);
}

std::unique_ptr<IDynamicIndexBuffer> OpenGLDevice::CreateDynamicIndexBuffer(Recreater*, int count, bool readable) {
    return DynamicIndexBufferGL::Create(*this, count, readable);
}

Ref<IResourceTexture> OpenGLDevice::CreateDynamicTexture(Recreater* filler, int) {
    const WString name = WString::Format(u"dynamic_texture_%d", m_dynamicTextures++);
    return Ref<IResourceTexture>(new ResourceTextureGL(*this, name, filler));
}

// Every call makes a texture of its own, filled at once.
Ref<IResourceTexture> OpenGLDevice::LoadTexture(const WString& fileName, int) {
    Ref<IResourceTexture> texture(new ResourceTextureGL(*this, fileName, ITextureLoader::GetRecreater()));
    if (!texture->Load()) return {};
    return texture;
}

Ref<IRenderTarget> OpenGLDevice::CreateRenderTarget(Recreater*, int width, int height, bool depthBuffer) {
    if (width <= 0 || height <= 0) return {};
    Ref<IRenderTarget> target(new RenderTargetGL(*this, width, height, depthBuffer));
    if (!target->Load()) return {};
    return target;
}

bool OpenGLDevice::BeginFrame() {
    if (PlaceWindowPicture()) {
        // The bars beside the picture are black, whatever the frame clears to.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    m_cullMode = CullMode::None;
    return Clear(m_clearEnabled, true, m_clearColor);
}

void OpenGLDevice::EndFrame() { glFlush(); }

void OpenGLDevice::Present() {
    if (m_window) Platform::SwapGLBuffers(m_window->GetHandle());
}

bool OpenGLDevice::Draw(const DrawParams& call, IDynamicVertexBuffer* vertices, IDynamicIndexBuffer* indices) {
    auto* vertexBuffer = dynamic_cast<DynamicVertexBufferGL*>(vertices);
    auto* indexBuffer = dynamic_cast<DynamicIndexBufferGL*>(indices);
    const int32_t mode = call.primitiveType - ePrimitivePointList;
    if (!vertexBuffer || !indexBuffer || mode < 0 || mode >= static_cast<int32_t>(kPrimitiveModes.size()) ||
        call.startIndex < 0 || call.indexCount < 0 || call.indexCount > indexBuffer->GetCount() - call.startIndex) {
        return false;
    }
    vertexBuffer->Bind(0, true);
    indexBuffer->Bind(true);
    ApplyMaterial(call.material);
    ApplyTransforms(vertexBuffer->Layout().pretransformed);
    ApplyCullMode();
    glDrawElements(kPrimitiveModes[mode], call.indexCount, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * sizeof(uint16_t)));
    if (call.material.word & eMaterialMaskClear) Clear(false, true, 0);
    return NoGLError();
}

void OpenGLDevice::ApplyMaterial(const RenderMaterial& material) {
    const int32_t kind = material.GetKind();
    const MaterialPreset& preset = kMaterialPresets[kind < eMaterialCount ? kind : eMaterialAlpha];
    SetCapability(GL_ALPHA_TEST, preset.blended);
    SetCapability(GL_BLEND, preset.blended);
    glBlendFunc(preset.source, preset.destination);
    const DepthState depth = DepthFor(preset.depth, material.word);
    SetCapability(GL_DEPTH_TEST, depth.test);
    glDepthMask(depth.write ? GL_TRUE : GL_FALSE);
    glDepthFunc(depth.function);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    IResourceTexture* texture = material.texture.Get();
    if (preset.texture == TextureUse::None || !texture || !texture->Bind(0, true)) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    const bool linear = preset.texture == TextureUse::Filtered && material.filtering != 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    if (preset.addsTexture) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

// Pixels of the drawing surface, (0, 0) at its top-left corner, y downwards;
// depth z maps to the window depth z.
Matrix4 OpenGLDevice::PixelSpace() const {
    const float width = static_cast<float>(m_surface.width);
    const float height = static_cast<float>(m_surface.height);
    return Matrix4{{{2.0f / width, 0.0f, 0.0f, 0.0f},
                    {0.0f, -2.0f / height, 0.0f, 0.0f},
                    {0.0f, 0.0f, 2.0f, 0.0f},
                    {-1.0f, 1.0f, -1.0f, 1.0f}}};
}

// Pre-transformed vertices are surface pixels whatever the transforms say.
// A render target draws upside down in OpenGL's terms, its top row first, so
// that its texture reads the right way up like every other texture.
void OpenGLDevice::ApplyTransforms(bool pretransformed) {
    Matrix4 modelView;
    Matrix4 projection;
    if (pretransformed) {
        projection = PixelSpace();
    } else {
        modelView = m_world || m_view ? Product(m_world, m_view) : PixelSpace();
        projection = m_projection.value_or(Matrix4::Identity());
    }
    if (m_surface.target) {
        constexpr Matrix4 kTopRowFirst{{{1.0f, 0.0f, 0.0f, 0.0f},
                                         {0.0f, -1.0f, 0.0f, 0.0f},
                                         {0.0f, 0.0f, 1.0f, 0.0f},
                                         {0.0f, 0.0f, 0.0f, 1.0f}}};
        Matrix4::Multiply(projection, projection, kTopRowFirst);
    }
    LoadMatrix(GL_PROJECTION, projection);
    LoadMatrix(GL_MODELVIEW, modelView);
}

// The window shows OpenGL's picture as it is, so a winding there is the
// screen's; a target, drawn upside down in OpenGL's terms, reverses it.
// Counter-clockwise triangles are OpenGL's front faces.
void OpenGLDevice::ApplyCullMode() {
    if (m_cullMode == CullMode::None) {
        glDisable(GL_CULL_FACE);
        return;
    }
    const bool clockwiseOnScreen = m_cullMode == CullMode::Clockwise;
    const bool clockwiseInGL = m_surface.target ? !clockwiseOnScreen : clockwiseOnScreen;
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(clockwiseInGL ? GL_BACK : GL_FRONT);
}

bool OpenGLDevice::Clear(bool color, bool depth, uint32_t argb) {
    GLbitfield buffers = 0;
    if (color) {
        const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
        glClearColor(channel(16), channel(8), channel(0), channel(24));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        buffers |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    if (buffers != 0) glClear(buffers);
    return true;
}

bool OpenGLDevice::SetResolution(int width, int height) {
    m_width = width;
    m_height = height;
    m_surface = {width, height, false};
    PlaceWindowPicture();
    return true;
}

// The window's picture goes where the window shows its client area: on a
// full-screen window it is scaled to fit, keeping its shape, and centred, as
// the software device shows it; clears and draws then stay inside it. True
// when the picture leaves bars of the window uncovered.
bool OpenGLDevice::PlaceWindowPicture() {
    Platform::GLViewport viewport{0, 0, m_width, m_height, m_width, m_height};
    if (m_window) Platform::GetGLViewport(m_window->GetHandle(), viewport);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    SetCapability(GL_SCISSOR_TEST, !viewport.CoversDrawable());
    return !viewport.CoversDrawable();
}

void OpenGLDevice::UseTargetSurface(int width, int height) {
    m_surface = {width, height, true};
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
}

void OpenGLDevice::SetClearColor(bool enabled, uint32_t argb) {
    m_clearEnabled = enabled;
    m_clearColor = argb;
}

bool OpenGLDevice::CheckMonitor() {
    m_events.NotifyReset();
    Clear(true, false, m_clearColor);
    return true;
}

void OpenGLDevice::SetTransforms(const Matrix4* world, const Matrix4* view, const Matrix4* projection) {
    const auto keep = [](const Matrix4* matrix) { return matrix ? std::optional<Matrix4>(*matrix) : std::nullopt; };
    m_world = keep(world);
    m_view = keep(view);
    m_projection = keep(projection);
}

void OpenGLDevice::GetResolution(int& width, int& height) const {
    width = m_width;
    height = m_height;
}

}  // namespace TarnEngine
