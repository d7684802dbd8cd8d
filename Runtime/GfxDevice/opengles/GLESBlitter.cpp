/*
 * Draws a texture over the current viewport with one oversized triangle, using a small shader
 * program generated for the context's GL level. Each variant of alpha handling and sRGB conversion
 * has its own blitter, built on first request and kept until the device destroys them all.
 * Creation compiles the program and prepares buffers and render states, and drawing then only
 * binds them. A rectangle is drawn by turning the source area into a texture offset and scale, and
 * the destination into a temporary viewport.
 */
#include "Runtime/GfxDevice/opengles/GLESBlitter.h"

#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
// Each vertex holds a clip-space position and a texture coordinate. The triangle runs from -1 to 3
// so that it covers the whole viewport, and the coordinates run to 2 so that they reach exactly 1
// at the viewport's edge.
constexpr float kVertices[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
constexpr uint16_t kIndices[3] = {0, 1, 2};

constexpr char kES2Defines[] = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
                               "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
// Only this set defines DECLARE_FRAG_COLOR, because newer GLSL needs a declared output where ES2
// has the built-in gl_FragColor. The fragment source tests for it.
constexpr char kModernDefines[] = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                                  "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
                                  "#define SAMPLE_TEXTURE_2D texture\n";
// The version text fills the first placeholder because GLSL accepts a version directive only ahead
// of all other code. The uniform carries the offset in xy and the scale in zw.
constexpr char kVertexFormat[] = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                                 "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                                 "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
constexpr char kFragmentFormat[] = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                                   "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                                   "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
// The step picks the linear part below 0.00313 and the power curve from there on: 0.001 becomes
// 0.01292, and 1 becomes 1.055 - 0.055 = 1.
constexpr char kLinearToSRGB[] = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
                                 "vec3(0.055), step(vec3(0.003130), c));\n}\n";

const char* VersionLine(GfxDeviceLevelGL level)
{
    if (level == kGfxLevelES2)
        return "";
    return IsGfxLevelES(level) ? "#version 300 es" : "#version 150";
}

const char* ColorExpressionText(int colorExpression, bool convertToSRGB)
{
    if (convertToSRGB)
        return colorExpression == GLESBlitter::kForceAlphaOne ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)";
    return colorExpression == GLESBlitter::kForceAlphaOne ? "vec4(c.rgb, 1.0)" : "c";
}
} // namespace

void GLESBlitter::BuildSources(GfxDeviceLevelGL level, int colorExpression, bool convertToSRGB, char* vertex,
                               size_t vertexSize, char* fragment, size_t fragmentSize)
{
    const char* version = VersionLine(level);
    const char* defines = level == kGfxLevelES2 ? kES2Defines : kModernDefines;
    // snprintf cuts text that does not fit without failing, and a cut shader would not compile.
    // Longer templates need larger buffers in Create.
    std::snprintf(vertex, vertexSize, kVertexFormat, version, defines);
    std::snprintf(fragment, fragmentSize, kFragmentFormat, version, defines, convertToSRGB ? kLinearToSRGB : "",
                  ColorExpressionText(colorExpression, convertToSRGB));
}

bool GLESBlitter::Create(GfxDeviceGLES& device, int colorExpression, int srgbConversion)
{
    // Once built, the arguments are ignored, so one blitter must be asked for the same variant
    // each time. GetBlitter sees to that by giving each variant its own slot.
    if (m_Program != 0)
        return true;
    GLESApi& api = device.GetApi();
    char vertexSource[1024];
    char fragmentSource[1024];
    BuildSources(GfxDeviceLevelGL(device.GetContextLevel()), colorExpression, srgbConversion == 1, vertexSource,
                 sizeof(vertexSource), fragmentSource, sizeof(fragmentSource));
    uint32_t vertex = api.CompileShader(kGLESStageVertex, vertexSource);
    uint32_t fragment = api.CompileShader(kGLESStageFragment, fragmentSource);
    m_Program = api.CreateProgram(vertex, 0, 0, 0, fragment);
    // An attribute location takes effect only at the next link, so it is set before LinkProgram.
    // Draw feeds the vertices to attribute 0.
    api.gl.glBindAttribLocation(m_Program, 0, "vertex");
    api.LinkProgram(m_Program);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    // A failed link is logged and leaves no program.
    if (m_Program == 0 || !api.CheckProgram(m_Program))
    {
        // Zero makes Draw return at once and lets the next Create try again.
        m_Program = 0;
        return false;
    }
    // Uniform locations are assigned by the link, so they cannot be read earlier.
    m_TexLocation = api.gl.glGetUniformLocation(m_Program, "tex");
    m_UVLocation = api.gl.glGetUniformLocation(m_Program, "uvOffsetAndScale");
    m_VertexBuffer = api.CreateBuffer(kGLESBindArray, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    m_IndexBuffer = api.CreateBuffer(kGLESBindElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    GfxDepthState depth = {};
    m_DepthState = device.CreateDepthState(depth);
    GfxStencilState stencil = {};
    stencil.readMask = stencil.writeMask = 255;
    stencil.front.compare = stencil.back.compare = 8;
    m_StencilState = device.CreateStencilState(stencil);
    GfxBlendState blend = {};
    for (GfxBlendTargetState& target : blend.targets)
    {
        target.writeMask = 15;
        target.srcColor = target.srcAlpha = 1;
    }
    m_BlendState = device.CreateBlendState(blend);
    GfxRasterState raster = {};
    raster.depthClip = 1;
    m_RasterState = device.CreateRasterState(raster);
    return true;
}

void GLESBlitter::Destroy(GfxDeviceGLES& device)
{
    GLESApi& api = device.GetApi();
    // The checks allow this on a blitter that was never built. The reset afterwards clears the
    // program, so a later Create builds everything again.
    if (m_Program != 0)
        api.DeleteProgram(m_Program);
    if (m_VertexBuffer != 0)
        api.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != 0)
        api.DeleteBuffer(m_IndexBuffer);
    *this = GLESBlitter();
}

void GLESBlitter::Draw(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4])
{
    if (m_Program == 0)
        return;
    GLESApi& api = device.GetApi();
    // The glUniform calls below write to the current program, so it has to be selected before
    // them.
    device.SetCurrentProgram(m_Program, false, 0, 0);
    // Four floats per vertex make a stride of 16 bytes, matching the layout of kVertices.
    api.SetVertexAttrib(0, m_VertexBuffer, 0, 4, 16, 0);
    api.BindElementArrayBuffer(m_IndexBuffer);
    if (const TextureGLES* gles = FindTextureRecord(texture))
        device.BindTextureUnit(0, gles->name, gles->target, -1);
    // The sampler reads unit 0, the unit that the texture was bound to above.
    api.gl.glUniform1i(m_TexLocation, 0);
    api.gl.glUniform4fv(m_UVLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    api.DrawElements(0, 0, 3, 0, 1, 2);
    api.BindElementArrayBuffer(0);
}

void GLESBlitter::DrawFull(GfxDeviceGLES& device, TextureID texture)
{
    const float full[4] = {0, 0, 1, 1};
    Draw(device, texture, full);
}

void GLESBlitter::DrawRect(GfxDeviceGLES& device, int textureWidth, int textureHeight, TextureID texture, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, int destinationX, int destinationY,
                           int destinationWidth, int destinationHeight)
{
    const float width = float(textureWidth);
    const float height = float(textureHeight);
    // The sizes must not be zero. In a texture 256 wide, a source starting at 64 and 128 wide
    // gives an offset of 0.25 and a scale of 0.5.
    const float uv[4] = {sourceX / width, sourceY / height, sourceWidth / width, sourceHeight / height};
    // The viewport and scissor are saved here and put back after the draw. The program, buffers
    // and render states that Draw sets stay in place, so callers must set their own again.
    const bool scissor = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();
    device.SetViewport({destinationX, destinationY, destinationWidth, destinationHeight});
    device.DisableScissor();
    Draw(device, texture, uv);
    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}

GLESBlitter* GfxDeviceGLES::GetBlitter(int colorExpression, bool convertToSRGB)
{
    // Any expression other than kKeepAlpha shares the first row. The result is null if the program
    // cannot be built, so callers have to check it.
    GLESBlitter& blitter = m_Blitters[colorExpression == GLESBlitter::kKeepAlpha ? 1 : 0][convertToSRGB ? 1 : 0];
    return blitter.Create(*this, colorExpression, convertToSRGB ? 1 : 0) ? &blitter : nullptr;
}

void GfxDeviceGLES::DestroyBlitters()
{
    for (auto& variants : m_Blitters)
        for (GLESBlitter& blitter : variants)
            blitter.Destroy(*this);
}
