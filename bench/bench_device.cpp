// One fixed 1024x768 scene drawn through the renderer by each device in the
// same run: a full-screen opaque background and 3000 textured, alpha-blended,
// filtered quads, begun, drawn, ended and presented as the engine's frames
// are. The Direct3D device draws without a window, so presenting waits for no
// display; the OpenGL device draws on a window of the layout's size (run with
// SDL_VIDEODRIVER=offscreen, or under an X server). The last line is
// "ratio software_vs_opengl_frame_time <software / opengl>".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/core/app/RenderWindow.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace {

using namespace TarnEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kQuads = 3000;
constexpr unsigned kQuadSize = 48;
constexpr const char* kSoftware = "software_frame";
constexpr const char* kOpenGL = "opengl_frame";

// A checker of two colours, each with an alpha of its own.
class CheckerFiller : public Recreater {
public:
    CheckerFiller(int size, uint32_t even, uint32_t odd) : m_size(size), m_even(even), m_odd(odd) {}

    bool Recreate(IResourceTexture* texture) override {
        uint8_t* bits = nullptr;
        int pitch = 0;
        if (!texture->SetSize(m_size, m_size) || !texture->LockRect(bits, pitch, false)) return false;
        for (int y = 0; y < m_size; ++y) {
            for (int x = 0; x < m_size; ++x) {
                const uint32_t pixel = ((x / 8 + y / 8) % 2 == 0) ? m_even : m_odd;
                std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch + x * 4, &pixel, 4);
            }
        }
        texture->UnlockRect();
        return true;
    }

private:
    int m_size;
    uint32_t m_even, m_odd;
};

class Scene {
public:
    explicit Scene(Renderer& renderer)
        : m_background(renderer.CreateDynamicTexture(&m_backgroundFill, 0)),
          m_sprite(renderer.CreateDynamicTexture(&m_spriteFill, 0)) {}

    void Draw(Renderer& renderer) const {
        DrawRect(renderer, eMaterialNoBlend, m_background, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        for (int i = 0; i < kQuads; ++i) {
            const int x = (i * 37) % (kWidth - kQuadSize);
            const int y = (i * 53) % (kHeight - kQuadSize);
            const uint32_t color = 0xC0000000u | ((static_cast<uint32_t>(i) * 0x3F1D27u) & 0xFFFFFFu);
            DrawRect(renderer, eMaterialAlpha, m_sprite, x, y, kQuadSize, kQuadSize, color);
        }
    }

private:
    static void DrawRect(Renderer& renderer, int32_t word, const Ref<IResourceTexture>& texture, int x, int y,
                         unsigned width, unsigned height, uint32_t color) {
        RenderMaterial material;
        material.word = word;
        material.texture = texture;
        material.filtering = 1;
        Matrix3 box;
        Renderer::MakeRectTransform(x, y, width, height, box);
        renderer.DrawQuad(material, box, RectF(0, 0, 1, 1), color, true);
    }

    CheckerFiller m_backgroundFill{256, 0xFF304060, 0xFF608040};
    CheckerFiller m_spriteFill{64, 0xC0FFE080, 0x60FF4020};
    Ref<IResourceTexture> m_background;
    Ref<IResourceTexture> m_sprite;
};

void DrawFrames(benchmark::State& state, int kind) {
    if (!Platform::RegisterWindowClass()) {
        state.SkipWithError("no video");
        return;
    }
    const bool openGL = kind == kDeviceOpenGL;
    RenderWindow window(nullptr);
    if (openGL && !window.Create(u"bench_device", {0, 0, kWidth, kHeight}, true)) {
        state.SkipWithError("no window for OpenGL");
        return;
    }
    RenderWindow* target = openGL ? &window : nullptr;
    {
        std::unique_ptr<IGIL> device = CreateRenderDevice(kind);
        Renderer renderer;
        if (!device || !device->Initialize(target, false, false, false) ||
            !renderer.Initialize(std::move(device), target)) {
            state.SkipWithError("the device cannot be made");
            return;
        }
        const Scene scene(renderer);
        for (auto _ : state) {
            if (!renderer.BeginFrame()) {
                state.SkipWithError("a frame cannot begin");
                break;
            }
            scene.Draw(renderer);
            renderer.EndFrame();
        }
    }
    if (openGL) window.Destroy();
}

// Keeps each benchmark's mean time per frame for the ratio.
class FrameTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                m_frameTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& FrameTimes() const { return m_frameTimes; }

private:
    std::map<std::string, double> m_frameTimes;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark(kSoftware, DrawFrames, kDeviceDirect3D9)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(kOpenGL, DrawFrames, kDeviceOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    FrameTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto& times = reporter.FrameTimes();
    const auto software = times.find(kSoftware), opengl = times.find(kOpenGL);
    if (software == times.end() || opengl == times.end() || opengl->second <= 0.0) {
        std::fprintf(stderr, "both devices must draw for the ratio\n");
        return 1;
    }
    std::printf("ratio software_vs_opengl_frame_time %.3f\n", software->second / opengl->second);
    return 0;
}
