#pragma once
// An OpenGL device on a window of its own, read-back of what it drew, filled
// textures, and PNG files for golden images.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/app/RenderWindow.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/OpenGLDevice.h"

namespace TarnEngine::Testing {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    // From a 32-bit ARGB colour.
    static constexpr Rgba FromArgb(uint32_t argb) {
        return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                static_cast<uint8_t>(argb >> 24)};
    }
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

// Pixels in rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Rgba At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The window's back buffer as drawn so far, top row first.
Image ReadWindow(int width, int height);
// A texture's image through a read lock.
Image ReadTexture(IResourceTexture& texture);

bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& image);

// Fills a texture of its size with a pattern, counting how often it is asked.
class PatternFiller : public Recreater {
public:
    PatternFiller(int width, int height, std::function<Rgba(int x, int y)> pattern);
    // One colour everywhere.
    PatternFiller(int width, int height, uint32_t argb);

    bool Recreate(IResourceTexture* texture) override;

    int fills = 0;

private:
    int m_width;
    int m_height;
    std::function<Rgba(int x, int y)> m_pattern;
};

// A scene node that draws one untextured rectangle of its colour.
struct RectNode : Referenced {
    void Render(const Matrix3& transform, float opacity);

    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    uint32_t color = 0xFFFFFFFF;
};

// A device initialised on a window of kWidth x kHeight; Renderer() hands the
// device to a renderer.
class GLDeviceTest : public testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 192;

    void SetUp() override;
    ~GLDeviceTest() override;

    Renderer& UseRenderer();
    // A dynamic texture of the device, loaded through the filler.
    Ref<IResourceTexture> NewTexture(PatternFiller& filler);

    RenderWindow window{nullptr};
    std::unique_ptr<OpenGLDevice> owned;
    OpenGLDevice* device = nullptr;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace TarnEngine::Testing
