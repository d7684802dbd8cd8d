// Feeds arbitrary text to the OpenGL ES device's GLSL rewriting, for every
// combination of the capabilities it looks at: every text must be rewritten
// or refused, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/opengles/GlslSourceRewriteGLES.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the capabilities.
    const uint8_t choice = data[0];
    const GlslRewriteCaps caps{(choice & 1) != 0 ? 3 : 2, (choice & 2) != 0, (choice & 4) != 0, (choice & 8) != 0};
    const core::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    SplitGlslPreamble(text);
    core::string vertex;
    RewriteVertexStage(text, caps, vertex);
    RewriteFragmentStage(text, caps);
    return 0;
}
