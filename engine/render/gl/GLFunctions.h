#pragma once
// The OpenGL entry points beyond OpenGL 1.1 that the device uses, looked up by
// name at run time, and the extensions it needs to find them.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace TarnEngine {

// Buffer objects, from the vertex-buffer and pixel-buffer extensions, and
// framebuffer objects with their render buffers, from the framebuffer extension.
struct GLFunctions {
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLMAPBUFFERPROC MapBuffer = nullptr;
    PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;

    PFNGLGENFRAMEBUFFERSEXTPROC GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC BindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC DeleteFramebuffers = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC CheckFramebufferStatus = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FramebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC BindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC DeleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FramebufferRenderbuffer = nullptr;
};

// The names the buffer functions go by: with the suffix "ARB" when the driver
// has the ARB pixel-buffer extension, plain otherwise.
enum class BufferFunctionNames : uint8_t { Arb, Plain };

// True when word appears in the extension string as a whole word: preceded by
// the start or a space and followed by the end or a space.
bool HasExtensionWord(std::string_view extensions, std::string_view word);

// The vertex-buffer extension, one of the two pixel-buffer extensions and the
// framebuffer extension must all be there; nullopt when one is missing.
std::optional<BufferFunctionNames> CheckRequiredExtensions(std::string_view extensions);

using GLProcLookup = std::function<void*(const char* name)>;

// Looks every function up by name; false when one of them is missing.
bool LoadGLFunctions(GLFunctions& functions, BufferFunctionNames names, const GLProcLookup& lookup);

// Takes every pending error flag of the current context; true when there was none.
bool NoGLError();

}  // namespace TarnEngine
