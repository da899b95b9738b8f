// Three 1024x768 scenes drawn through the renderer by each device in the
// same run, begun, drawn, ended and presented as the engine's frames are, both
// devices on a window of the layout's size (run with SDL_VIDEODRIVER=offscreen,
// or under an X server), so both pay for presenting, and neither waits for the
// display's refresh:
// - fill rate: a full-screen opaque background and 3000 textured,
//   alpha-blended, filtered quads;
// - a game frame: a full-screen background, a board of 64 gems, 300 glyphs,
//   300 additive particles (every third one rotated) and four masked panels,
//   with about 60 material and texture changes;
// - the demo's level screen: the game started on the built demo data with the
//   test start of "Stage1_1", stepped on the manual clock past the board's
//   entry presentation, then drawn as it stands.
// Every device draws some frames before the measurement, each measurement runs
// for at least a second and is repeated, the two devices taking turns; the
// fastest turn counts, as the one least disturbed by other work on the
// machine. The last lines are
// "ratio software_vs_opengl_frame_time <software / opengl>" (fill rate),
// "ratio software_vs_opengl_game_frame <software / opengl>" and
// "ratio software_vs_opengl_level_screen <software / opengl>".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/core/app/RenderWindow.h"
#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "FrameTimes.h"
#include "support/DemoGame.h"

namespace {

using namespace TarnEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Frames of 33 ms that take a first visit of "Stage1_1" past its entry: the
// 4 s wait, the 3 s opening and 1 s zoom of the background, the screen's
// "show" and the board's fade-in.
constexpr int kEntryFrames = 330;
constexpr int kEntryFrameMs = 33;

// A checker of two colours, each with an alpha of its own.
class CheckerFiller : public Recreater {
public:
    CheckerFiller(int size, int cell, uint32_t even, uint32_t odd) : m_size(size), m_cell(cell), m_even(even), m_odd(odd) {}

    bool Recreate(IResourceTexture* texture) override {
        uint8_t* bits = nullptr;
        int pitch = 0;
        if (!texture->SetSize(m_size, m_size) || !texture->LockRect(bits, pitch, false)) return false;
        for (int y = 0; y < m_size; ++y) {
            for (int x = 0; x < m_size; ++x) {
                const uint32_t pixel = ((x / m_cell + y / m_cell) % 2 == 0) ? m_even : m_odd;
                std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch + x * 4, &pixel, 4);
            }
        }
        texture->UnlockRect();
        return true;
    }

private:
    int m_size, m_cell;
    uint32_t m_even, m_odd;
};

void DrawBox(Renderer& renderer, int32_t word, const Ref<IResourceTexture>& texture, bool filtered, const Matrix3& box,
             const RectF& texRect, uint32_t color) {
    RenderMaterial material;
    material.word = word;
    material.texture = texture;
    material.filtering = filtered ? 1 : 0;
    renderer.DrawQuad(material, box, texRect, color, true);
}

void DrawRect(Renderer& renderer, int32_t word, const Ref<IResourceTexture>& texture, bool filtered, int x, int y,
              unsigned width, unsigned height, uint32_t color, const RectF& texRect = RectF(0, 0, 1, 1)) {
    Matrix3 box;
    Renderer::MakeRectTransform(x, y, width, height, box);
    DrawBox(renderer, word, texture, filtered, box, texRect, color);
}

// Software frames are presented without waiting, as the other scenes' are, and drawn whole without change
// tracking: the scenes repeat one frame, all of which tracking would keep.
struct PresentWithoutWaiting {
    PresentWithoutWaiting() {
        auto script = std::make_shared<Platform::D3D9::Script>();
        script->presentWithoutWaiting = true;
        script->changeTracking = false;
        Platform::D3D9::InstallScript(script);
    }
    ~PresentWithoutWaiting() { Platform::D3D9::InstallScript(nullptr); }
};

class Scene {
public:
    virtual ~Scene() = default;
    virtual void Draw(Renderer& renderer) const = 0;
};

// Fill rate: 3000 overlapping 48-pixel sprites over a background.
class FillRateScene : public Scene {
public:
    explicit FillRateScene(Renderer& renderer)
        : m_background(renderer.CreateDynamicTexture(&m_backgroundFill, 0)),
          m_sprite(renderer.CreateDynamicTexture(&m_spriteFill, 0)) {}

    void Draw(Renderer& renderer) const override {
        constexpr int kQuads = 3000;
        constexpr unsigned kQuadSize = 48;
        DrawRect(renderer, eMaterialNoBlend, m_background, true, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        for (int i = 0; i < kQuads; ++i) {
            const int x = (i * 37) % (kWidth - kQuadSize);
            const int y = (i * 53) % (kHeight - kQuadSize);
            const uint32_t color = 0xC0000000u | ((static_cast<uint32_t>(i) * 0x3F1D27u) & 0xFFFFFFu);
            DrawRect(renderer, eMaterialAlpha, m_sprite, true, x, y, kQuadSize, kQuadSize, color);
        }
    }

private:
    CheckerFiller m_backgroundFill{256, 8, 0xFF304060, 0xFF608040};
    CheckerFiller m_spriteFill{64, 8, 0xC0FFE080, 0x60FF4020};
    Ref<IResourceTexture> m_background;
    Ref<IResourceTexture> m_sprite;
};

// A frame shaped like the game's: background, board, text, particles and masked panels.
class GameScene : public Scene {
public:
    explicit GameScene(Renderer& renderer)
        : m_background(renderer.CreateDynamicTexture(&m_backgroundFill, 0)),
          m_glyphs(renderer.CreateDynamicTexture(&m_glyphFill, 0)),
          m_spark(renderer.CreateDynamicTexture(&m_sparkFill, 0)),
          m_panel(renderer.CreateDynamicTexture(&m_panelFill, 0)) {
        for (size_t i = 0; i < m_gemFills.size(); ++i) m_gems[i] = renderer.CreateDynamicTexture(&m_gemFills[i], 0);
    }

    void Draw(Renderer& renderer) const override {
        DrawRect(renderer, eMaterialNoBlend, m_background, true, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
        // The board, a row at a time, the gem kinds alternating: 40 texture changes.
        constexpr int kCell = 72;
        for (int row = 0; row < 8; ++row) {
            for (int kind = 0; kind < 5; ++kind) {
                for (int column = 0; column < 8; ++column) {
                    if ((row * 3 + column) % 5 != kind) continue;
                    DrawRect(renderer, eMaterialAlpha, m_gems[kind], true, 224 + column * kCell, 96 + row * kCell, 64,
                             64, 0xFFFFFFFF);
                }
            }
        }
        // Four masked panels: the mask, its content, then the mask cleared.
        for (int panel = 0; panel < 4; ++panel) {
            const int x = 16 + (panel % 2) * 820, y = 120 + (panel / 2) * 300;
            DrawRect(renderer, eMaterialMaskLayer | eMaterialMask, m_panel, false, x, y, 176, 240, 0xFFFFFFFF);
            DrawRect(renderer, eMaterialAlpha | eMaterialMaskedIn, m_background, true, x - 20, y + 10, 216, 260,
                     0xE0FFFFFF);
            DrawRect(renderer, eMaterialAlpha | eMaterialMaskedIn | eMaterialMaskClear, m_gems[panel], true, x + 40,
                     y + 60, 96, 96, 0xFFFFFFFF);
        }
        // Text: 300 glyphs of a 16 x 16 atlas, unfiltered, in ten lines.
        for (int i = 0; i < 300; ++i) {
            const int glyph = (i * 7) % 256;
            const RectF cell((glyph % 16) / 16.0f, (glyph / 16) / 16.0f, 1 / 16.0f, 1 / 16.0f);
            DrawRect(renderer, eMaterialAlpha, m_glyphs, false, 40 + (i % 30) * 16, 20 + (i / 30) * 70, 16, 16,
                     0xFFFFF0C0, cell);
        }
        // Particles: additive sparks in bursts, every third one turned.
        for (int i = 0; i < 300; ++i) {
            const float size = 12.0f + static_cast<float>(i % 5) * 6.0f;
            const float cx = 200.0f + static_cast<float>((i * 71) % 620), cy = 60.0f + static_cast<float>((i * 43) % 640);
            Matrix3 box;
            const float angle = i % 3 == 0 ? 0.1f * static_cast<float>(i % 31) : 0.0f;
            const float c = std::cos(angle), s = std::sin(angle);
            box.m[0][0] = size * c;
            box.m[0][1] = size * s;
            box.m[1][0] = -size * s;
            box.m[1][1] = size * c;
            box.m[2][0] = cx;
            box.m[2][1] = cy;
            const uint32_t color = (static_cast<uint32_t>(0x60 + i % 0x9F) << 24) | 0xFFC060;
            DrawBox(renderer, eMaterialAdditive, m_spark, true, box, RectF(0, 0, 1, 1), color);
            // Text and sparks take turns now and then, as labels over effects do.
            if (i % 20 == 19) {
                DrawRect(renderer, eMaterialAlpha, m_glyphs, false, 300 + i, 700, 16, 16, 0xFFFFFFFF,
                         RectF(0, 0, 1 / 16.0f, 1 / 16.0f));
            }
        }
    }

private:
    CheckerFiller m_backgroundFill{512, 32, 0xFF203048, 0xFF283850};
    CheckerFiller m_glyphFill{256, 2, 0xFFFFFFFF, 0x00FFFFFF};
    CheckerFiller m_sparkFill{32, 4, 0xFFFFFFFF, 0x40FFFFFF};
    CheckerFiller m_panelFill{64, 64, 0xFFFFFFFF, 0xFFFFFFFF};
    std::array<CheckerFiller, 5> m_gemFills{{{64, 8, 0xFFE04040, 0x80E08080},
                                            {64, 8, 0xFF40E040, 0x8080E080},
                                            {64, 8, 0xFF4040E0, 0x808080E0},
                                            {64, 8, 0xFFE0E040, 0x80E0E080},
                                            {64, 8, 0xFFE040E0, 0x80E080E0}}};
    Ref<IResourceTexture> m_background, m_glyphs, m_spark, m_panel;
    std::array<Ref<IResourceTexture>, 5> m_gems;
};

template <class SceneKind>
void DrawFrames(benchmark::State& state, int kind) {
    if (!Platform::RegisterWindowClass()) {
        state.SkipWithError("no video");
        return;
    }
    const bool openGL = kind == kDeviceOpenGL;
    const PresentWithoutWaiting presenting;
    RenderWindow window(nullptr);
    if (!window.Create(u"bench_device", {0, 0, kWidth, kHeight}, openGL)) {
        state.SkipWithError("no window");
        return;
    }
    {
        std::unique_ptr<IGIL> device = CreateRenderDevice(kind);
        Renderer renderer;
        if (!device || !device->Initialize(&window, false, false, false) ||
            !renderer.Initialize(std::move(device), &window)) {
            state.SkipWithError("the device cannot be made");
            return;
        }
        const SceneKind scene(renderer);
        FrameTimes::TimeFrames(state, renderer, [&] { scene.Draw(renderer); });
    }
    window.Destroy();
}

void DrawLevelScreen(benchmark::State& state, int kind) {
    const PresentWithoutWaiting presenting;
    TestSupport::DemoGame demo(kind == kDeviceOpenGL, u"Stage1_1", kWidth, kHeight);
    Renderer* renderer = Renderer::GetInstance();
    UserInterface* ui = UserInterface::GetInstance();
    if (!demo.started || !renderer || !ui) {
        state.SkipWithError("the game cannot start on the demo data");
        return;
    }
    demo.Frames(kEntryFrames, kEntryFrameMs);
    FrameTimes::TimeFrames(state, *renderer, [ui] { ui->Render(); });
}

struct Measured {
    const char* name;
    void (*draw)(benchmark::State&, int);
    int kind;
};

// Each scene's two devices take turns.
constexpr std::array<std::array<Measured, 2>, 3> kScenes{{
    {{{"software_frame", DrawFrames<FillRateScene>, kDeviceDirect3D9},
      {"opengl_frame", DrawFrames<FillRateScene>, kDeviceOpenGL}}},
    {{{"software_game_frame", DrawFrames<GameScene>, kDeviceDirect3D9},
      {"opengl_game_frame", DrawFrames<GameScene>, kDeviceOpenGL}}},
    {{{"software_level_screen", DrawLevelScreen, kDeviceDirect3D9},
      {"opengl_level_screen", DrawLevelScreen, kDeviceOpenGL}}},
}};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& scene : kScenes) {
        FrameTimes::RegisterInTurns(scene.size(), [&scene](size_t i) {
            return benchmark::RegisterBenchmark(scene[i].name, scene[i].draw, scene[i].kind);
        });
    }
    benchmark::Initialize(&argc, argv);
    FrameTimes::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double fillRate = reporter.Ratio("software_frame", "opengl_frame");
    const double game = reporter.Ratio("software_game_frame", "opengl_game_frame");
    const double level = reporter.Ratio("software_level_screen", "opengl_level_screen");
    if (fillRate <= 0.0 || game <= 0.0 || level <= 0.0) {
        std::fprintf(stderr, "both devices must draw every scene for the ratios\n");
        return 1;
    }
    std::printf("ratio software_vs_opengl_frame_time %.3f\n", fillRate);
    std::printf("ratio software_vs_opengl_game_frame %.3f\n", game);
    std::printf("ratio software_vs_opengl_level_screen %.3f\n", level);
    return 0;
}
