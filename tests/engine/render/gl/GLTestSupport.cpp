/*
 * Sets up an OpenGL device on a window and turns what it drew into images that tests can compare.
 * Window and texture read-backs end in the same form, RGBA with the top row first, so they and PNG
 * pixels compare directly. PatternFiller goes the other way and writes a pattern into a texture
 * when asked. The fixture owns the device at first; UseRenderer passes that ownership to a
 * renderer, so a test calls it at most once.
 */
#include "GLTestSupport.h"

#include <GL/gl.h>
#include <png.h>

namespace TarnEngine::Testing {

std::ostream& operator<<(std::ostream& out, const Rgba& pixel) {
    // The int() casts matter: a uint8_t goes to a stream as a character, so 65 would print as A.
    return out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", " << int(pixel.a)
               << ")";
}

Image ReadWindow(int width, int height) {
    std::vector<Rgba> bottomUp(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    Image image{width, height, {}};
    // glReadPixels delivers the bottom row first. Copying from row height - 1 down to 0 puts the
    // top row at the start.
    for (int row = height - 1; row >= 0; --row) {
        image.pixels.insert(image.pixels.end(), bottomUp.begin() + static_cast<ptrdiff_t>(row) * width,
                            bottomUp.begin() + static_cast<ptrdiff_t>(row + 1) * width);
    }
    return image;
}

Image ReadTexture(IResourceTexture& texture) {
    Image image;
    texture.GetImageSize(image.width, image.height);
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture.LockRect(bits, pitch, true)) {
        ADD_FAILURE() << "the texture cannot be read";
        return {};
    }
    for (int y = 0; y < image.height; ++y) {
        // Rows are stepped by the pitch the lock reports, not by width * 4, as a row may be
        // padded.
        const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* bgra = row + x * 4;
            image.pixels.push_back({bgra[2], bgra[1], bgra[0], bgra[3]});
        }
    }
    texture.UnlockRect();
    return image;
}

bool WritePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // The size is known only after the header has been read, and the buffer must hold width *
    // height pixels before the read is finished into it.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, {});
    return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}

PatternFiller::PatternFiller(int width, int height, std::function<Rgba(int x, int y)> pattern)
    : m_width(width), m_height(height), m_pattern(std::move(pattern)) {}

PatternFiller::PatternFiller(int width, int height, uint32_t argb)
    : PatternFiller(width, height, [pixel = Rgba::FromArgb(argb)](int, int) { return pixel; }) {}

bool PatternFiller::Recreate(IResourceTexture* texture) {
    // Counted before anything can fail, so a refused fill counts too.
    ++fills;
    uint8_t* bits = nullptr;
    int pitch = 0;
    if (!texture->SetSize(m_width, m_height) || !texture->LockRect(bits, pitch, false)) return false;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Rgba pixel = m_pattern(x, y);
            uint8_t* bgra = bits + static_cast<ptrdiff_t>(y) * pitch + x * 4;
            bgra[0] = pixel.b;
            bgra[1] = pixel.g;
            bgra[2] = pixel.r;
            bgra[3] = pixel.a;
        }
    }
    texture->UnlockRect();
    return true;
}

void RectNode::Render(const Matrix3& transform, float) {
    Matrix3 box;
    Renderer::MakeRectTransform(x, y, width, height, box);
    Matrix3::Multiply(box, box, transform);
    RenderMaterial material;
    material.SetKind(eMaterialNoTexture);
    Renderer::GetInstance()->DrawQuad(material, box, RectF(0, 0, 1, 1), color, true);
}

void GLDeviceTest::SetUp() {
    ASSERT_TRUE(Platform::RegisterWindowClass());
    ASSERT_TRUE(window.Create(u"GLDeviceTest", {0, 0, kWidth, kHeight}, true));
    owned = std::make_unique<OpenGLDevice>();
    device = owned.get();
    ASSERT_TRUE(device->Initialize(&window, false, false, false));
}

// The device needs its window's drawing surface, so the window goes last. After UseRenderer, owned
// is empty and the device goes with the renderer.
GLDeviceTest::~GLDeviceTest() {
    renderer.reset();
    owned.reset();
    window.Destroy();
}

Renderer& GLDeviceTest::UseRenderer() {
    renderer = std::make_unique<Renderer>();
    // Only ownership moves. The raw device pointer still names the same object, which lets
    // NewTexture work after this call.
    EXPECT_TRUE(renderer->Initialize(std::move(owned), &window));
    return *renderer;
}

Ref<IResourceTexture> GLDeviceTest::NewTexture(PatternFiller& filler) {
    Ref<IResourceTexture> texture = device->CreateDynamicTexture(&filler, 0);
    EXPECT_TRUE(texture->Load());
    return texture;
}

}  // namespace TarnEngine::Testing
