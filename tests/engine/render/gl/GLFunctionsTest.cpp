/*
 * Checks how the OpenGL functions are chosen and loaded. The extension string is searched for
 * whole words, the extensions found decide which spelling the buffer functions use, and that
 * spelling decides the names asked of the driver. No OpenGL context is needed, because the
 * extension strings are literals and a lambda answers the lookups.
 */
#include "engine/render/gl/GLFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace TarnEngine {
namespace {

TEST(GLFunctionsTest, ExtensionsCountOnlyAsWholeWords) {
    // A match needs a space or an end of the string on both sides. A match that fails this must
    // not end the search, since the word may still follow.
    const struct {
        const char* extensions;
        bool found;
    } cases[] = {
        {"GL_EXT_framebuffer_object", true},
        {"GL_EXT_framebuffer_object GL_ARB_multitexture", true},
        {"GL_ARB_multitexture GL_EXT_framebuffer_object", true},
        {"GL_ARB_multitexture GL_EXT_framebuffer_object GL_ARB_imaging", true},
        {"GL_EXT_framebuffer_object_sRGB", false},
        {"XGL_EXT_framebuffer_object", false},
        // A longer word first, the word itself later.
        {"GL_EXT_framebuffer_object_sRGB GL_EXT_framebuffer_object", true},
        {"GL_EXT_framebuffer_objectGL_EXT_framebuffer_object", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions);
        EXPECT_EQ(HasExtensionWord(c.extensions, "GL_EXT_framebuffer_object"), c.found);
    }
}

// Vertex buffers, EXT framebuffers and one of the two pixel buffer extensions are all required;
// nullopt means that one is absent. With both pixel buffer extensions present, ARB wins whatever
// their order. The ARB framebuffer extension does not replace the EXT one.
TEST(GLFunctionsTest, RequiredExtensionsPickTheBufferFunctionNames) {
    const std::string vertexBuffers = "GL_ARB_vertex_buffer_object ";
    const std::string framebuffers = " GL_EXT_framebuffer_object";
    const struct {
        std::string extensions;
        std::optional<BufferFunctionNames> names;
    } cases[] = {
        {vertexBuffers + "GL_ARB_pixel_buffer_object" + framebuffers, BufferFunctionNames::Arb},
        {vertexBuffers + "GL_EXT_pixel_buffer_object" + framebuffers, BufferFunctionNames::Plain},
        {vertexBuffers + "GL_EXT_pixel_buffer_object GL_ARB_pixel_buffer_object" + framebuffers,
         BufferFunctionNames::Arb},
        {vertexBuffers + framebuffers, std::nullopt},
        {"GL_ARB_pixel_buffer_object" + framebuffers, std::nullopt},
        {vertexBuffers + "GL_ARB_pixel_buffer_object", std::nullopt},
        {vertexBuffers + "GL_ARB_pixel_buffer_object GL_ARB_framebuffer_object", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions);
        EXPECT_EQ(CheckRequiredExtensions(c.extensions), c.names);
    }
}

// Stands in for the driver: answers every name except the missing one.
std::vector<std::string> LookUp(BufferFunctionNames names, const std::string& missing, bool& complete) {
    std::vector<std::string> asked;
    GLFunctions functions;
    // Only its address matters, as a non-null answer; nothing calls through it.
    static int entryPoint;
    complete = LoadGLFunctions(functions, names, [&](const char* name) -> void* {
        asked.emplace_back(name);
        return asked.back() == missing ? nullptr : &entryPoint;
    });
    return asked;
}

TEST(GLFunctionsTest, BufferFunctionsCarryTheArbSuffixOnlyWithTheArbPixelBufferExtension) {
    bool complete = false;
    const std::vector<std::string> arb = LookUp(BufferFunctionNames::Arb, "", complete);
    EXPECT_TRUE(complete);
    const std::vector<std::string> plain = LookUp(BufferFunctionNames::Plain, "", complete);
    EXPECT_TRUE(complete);

    ASSERT_EQ(arb.size(), plain.size());
    // Both lookups ask for the same functions in the same order, so names can be compared by
    // position: glMapBuffer pairs with glMapBufferARB, while glBindFramebufferEXT is the same in
    // both.
    for (size_t i = 0; i < arb.size(); ++i) {
        if (plain[i].ends_with("EXT")) {
            EXPECT_EQ(arb[i], plain[i]) << "framebuffer functions keep their suffix";
        } else {
            EXPECT_EQ(arb[i], plain[i] + "ARB");
        }
    }
    EXPECT_NE(std::find(plain.begin(), plain.end(), "glMapBuffer"), plain.end());
    EXPECT_NE(std::find(arb.begin(), arb.end(), "glBindFramebufferEXT"), arb.end());
}

TEST(GLFunctionsTest, AMissingFunctionFailsTheLookup) {
    // One name from each group, buffer and framebuffer, since either gap has to fail the whole
    // lookup.
    for (const char* missing : {"glMapBufferARB", "glCheckFramebufferStatusEXT"}) {
        SCOPED_TRACE(missing);
        // Starts as true, so that the false below can only come from the lookup.
        bool complete = true;
        LookUp(BufferFunctionNames::Arb, missing, complete);
        EXPECT_FALSE(complete);
    }
}

}  // namespace
}  // namespace TarnEngine
