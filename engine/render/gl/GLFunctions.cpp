/*
 * Finds out whether the driver offers the needed extensions and fills the function table from a
 * name lookup. The calls build on each other: CheckRequiredExtensions picks the naming of the
 * buffer functions, and LoadGLFunctions uses that choice to form the names it asks for. NoGLError
 * stands apart and needs a current context.
 */
#include "engine/render/gl/GLFunctions.h"

#include <string>

namespace TarnEngine {

bool HasExtensionWord(std::string_view extensions, std::string_view word) {
    // An empty word would be found at position 0 of an empty list and count as present.
    if (word.empty()) return false;
    // A hit inside a longer name must not end the search. For "GL_EXT_a" in "GL_EXT_a_b GL_EXT_a",
    // the hit at 0 is followed by '_' and rejected, and the next one, at 11, ends the string and
    // matches.
    for (size_t at = extensions.find(word); at != std::string_view::npos; at = extensions.find(word, at + 1)) {
        const size_t end = at + word.size();
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const bool endsWord = end == extensions.size() || extensions[end] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::optional<BufferFunctionNames> CheckRequiredExtensions(std::string_view extensions) {
    const bool arbPixelBuffers = HasExtensionWord(extensions, "GL_ARB_pixel_buffer_object");
    const bool pixelBuffers = arbPixelBuffers || HasExtensionWord(extensions, "GL_EXT_pixel_buffer_object");
    if (!HasExtensionWord(extensions, "GL_ARB_vertex_buffer_object") || !pixelBuffers ||
        !HasExtensionWord(extensions, "GL_EXT_framebuffer_object")) {
        return std::nullopt;
    }
    // ARB wins when the driver lists both pixel-buffer extensions.
    return arbPixelBuffers ? BufferFunctionNames::Arb : BufferFunctionNames::Plain;
}

namespace {

// Fills slots and remembers whether any lookup came back null. It keeps a reference to the lookup,
// so it must not outlive it.
class Lookup {
public:
    Lookup(const GLProcLookup& lookup, const char* suffix) : m_lookup(lookup), m_suffix(suffix) {}

    template <class Function>
    void operator()(Function& slot, const char* name) {
        const std::string fullName = std::string(name) + m_suffix;
        slot = reinterpret_cast<Function>(m_lookup(fullName.c_str()));
        // A miss doesn't stop the loading, so after a failure the table can hold a mix of found
        // and null entries.
        if (!slot) m_complete = false;
    }

    bool Complete() const { return m_complete; }

private:
    const GLProcLookup& m_lookup;
    const char* m_suffix;
    bool m_complete = true;
};

}  // namespace

bool LoadGLFunctions(GLFunctions& f, BufferFunctionNames names, const GLProcLookup& lookup) {
    Lookup buffer(lookup, names == BufferFunctionNames::Arb ? "ARB" : "");
    buffer(f.GenBuffers, "glGenBuffers");
    buffer(f.BindBuffer, "glBindBuffer");
    buffer(f.BufferData, "glBufferData");
    buffer(f.DeleteBuffers, "glDeleteBuffers");
    buffer(f.MapBuffer, "glMapBuffer");
    buffer(f.UnmapBuffer, "glUnmapBuffer");

    // The framebuffer functions carry "EXT" whichever naming the buffer functions use.
    Lookup framebuffer(lookup, "EXT");
    framebuffer(f.GenFramebuffers, "glGenFramebuffers");
    framebuffer(f.BindFramebuffer, "glBindFramebuffer");
    framebuffer(f.DeleteFramebuffers, "glDeleteFramebuffers");
    framebuffer(f.CheckFramebufferStatus, "glCheckFramebufferStatus");
    framebuffer(f.FramebufferTexture2D, "glFramebufferTexture2D");
    framebuffer(f.GenRenderbuffers, "glGenRenderbuffers");
    framebuffer(f.BindRenderbuffer, "glBindRenderbuffer");
    framebuffer(f.DeleteRenderbuffers, "glDeleteRenderbuffers");
    framebuffer(f.RenderbufferStorage, "glRenderbufferStorage");
    framebuffer(f.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    return buffer.Complete() && framebuffer.Complete();
}

// Each kind of error has one flag, and reading a flag clears it, so a few
// reads drain them all; the bound keeps a context that keeps answering with
// an error from holding the caller.
bool NoGLError() {
    constexpr int kMaxErrorFlags = 16;
    bool none = true;
    // The answer covers every call since the flags were last read, not just the latest one.
    for (int read = 0; read < kMaxErrorFlags && glGetError() != GL_NO_ERROR; ++read) none = false;
    return none;
}

}  // namespace TarnEngine
