// The built-in shaders as the data builder writes them from Content/: found
// by name, checked by glslangValidator, and drawn on llvmpipe from the built
// default resources.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/GfxDevice/InstancingUtilities.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Mesh/CullingParameters.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Tests/Support/TestGameObjects.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRendererPipeline.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRendererPipeline.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/RendererUpdater.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/ShaderVariantCollection.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/Shaders/Runtime/GloamtexProgramSet.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GloamtexSubProgram.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/DefaultResourcesSource.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
constexpr const char* kContentFolder = FENRA_CONTENT_FOLDER;
constexpr const char* kDefaultResources = "fenra default resources.json";

// A file that cannot be opened gives an empty string and no error, so a wrong name shows up first
// in what the caller does with the text.
std::string ReadContent(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(kContentFolder) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The built default resources, registered under their resource path.
class BuiltDefaultResources
{
public:
    // Runs the whole path from content to loaded shaders: the JSON is built to bytes, the bytes go
    // to a temporary file, and the resource path is remapped to that file before the resource
    // manager initializes from it. A failed build does not stop the constructor; it is kept in
    // `built`, which users check before they load.
    BuiltDefaultResources()
    {
        CreatePersistentManager();
        dynamic_array<uint8_t> bytes(kMemTest);
        const std::string source = DefaultResourcesWithoutScriptedObjects(kContentFolder);
        built = BuildSerializedFileFromJson(kDefaultResources, source.c_str(), bytes, kContentFolder);
        rapidjson::Document document;
        document.Parse(source.c_str());
        // The ids come from the same JSON that was built, so the destructor can look up every
        // object the file holds without knowing which ones a test loaded.
        for (const rapidjson::Value& object : document["objects"].GetArray())
            fileIDs.push_back(object["id"].GetInt64());
        path = folder.WriteFile("fenra default resources", std::string(bytes.begin(), bytes.end()));
        GetPersistentManager().SetPathRemap(BuiltinResourceManager::kResourcePath, path.c_str());
        GetBuiltinResourceManager()->InitializeResources();
    }
    // Every object of the file that was loaded goes, so that no later file finds it by its instance id.
    ~BuiltDefaultResources()
    {
        // The two managers let go of their resources before the objects are destroyed one by one.
        // The persistent manager goes last, because the loop still asks it for the instance id of
        // each file id.
        Shader::UnloadDefaultShaders();
        GetBuiltinResourceManager()->UnloadAllResources();
        for (int64_t fileID : fileIDs)
        {
            const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(BuiltinResourceManager::kResourcePath, fileID);
            if (Object* object = Object::FindLiveObject(id))
                DestroyAndFreeObject(object);
        }
        DestroyPersistentManager();
    }
    BuiltDefaultResources(const BuiltDefaultResources&) = delete;
    BuiltDefaultResources& operator=(const BuiltDefaultResources&) = delete;

    // Loads the object on first use through its instance id. The cast is reached only after the
    // class check, so an id that does not resolve, or one that names an object of another class,
    // gives null.
    Shader* Load(int64_t fileID) const
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(BuiltinResourceManager::kResourcePath, fileID);
        Object* object = ResolvePPtr(id);
        return object != nullptr && object->IsDerivedFrom(Shader::s_ClassTypeRecord) ? static_cast<Shader*>(object)
                                                                                     : nullptr;
    }

    // Members are made before the constructor's body and destroyed after the destructor's, in
    // reverse order of declaration. The reader and the folder with the built file therefore
    // outlast the persistent manager, which is created and destroyed in those bodies.
    ScopedAsyncReadManager reader;
    TemporaryFolder folder;
    std::string path;
    std::vector<int64_t> fileIDs;
    bool built = false;
};

TEST(BuiltinShadersTest, StandardUIDefaultAndBlitCopyResolveByName)
{
    LogCapture log;
    BuiltDefaultResources resources;
    ASSERT_TRUE(resources.built);
    // The content's script mapper, in a file whose only external is the default resources.
    rapidjson::Document managers;
    managers.Parse(ReadContent("globalgamemanagers.json").c_str());
    // Points into `managers` and is used until the end of the test, for the object's id too, so
    // that document has to stay alive and must not gain or lose objects.
    rapidjson::Value* mapper = nullptr;
    for (rapidjson::Value& object : managers["objects"].GetArray())
        if (std::strcmp(object["class"].GetString(), "ScriptMapper") == 0)
            mapper = &object;
    ASSERT_NE(nullptr, mapper);
    // File id 1 means the first entry of the "externals" array written below. Every shader
    // reference has to point there, because this small file has no other external.
    for (rapidjson::Value& pair : (*mapper)["fields"]["m_Shaders"]["m_ObjectToName"].GetArray())
        pair["first"]["fileID"].SetInt(1);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("externals");
    writer.StartArray();
    writer.String(BuiltinResourceManager::kResourcePath);
    writer.EndArray();
    writer.Key("objects");
    writer.StartArray();
    // Writes the object as edited above, with the redirected references, into a document of its
    // own.
    mapper->Accept(writer);
    writer.EndArray();
    writer.EndObject();
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("managers.json", text.GetString(), bytes));
    const std::string path = resources.folder.WriteFile("managers", std::string(bytes.begin(), bytes.end()));
    auto* loaded = static_cast<ScriptMapper*>(ResolvePPtr(GetPersistentManager().GetInstanceIDFromPathAndFileID(
        path.c_str(), (*mapper)["id"].GetInt64())));
    ASSERT_NE(nullptr, loaded);
    // Each name must find a shader that also carries that name itself, so an entry that points to
    // the wrong object fails as well as a missing one.
    for (const char* name : {"Standard", "UI/Default", "Hidden/BlitCopy", "Fenra/Sprite", "Unlit/Color",
                             "Hidden/Internal-GUITexture", "Hidden/Internal-StencilWrite", "Hidden/BlitCopyDepth",
                             "Hidden/ConvertTexture", "Hidden/BlitToDepth", "Hidden/BlitToDepth_MSAA",
                             "Hidden/VR/BlitTexArraySlice", "Hidden/VR/BlitTexArraySliceToDepth",
                             "Hidden/VR/BlitTexArraySliceToDepth_MSAA"})
    {
        SCOPED_TRACE(name);
        Shader* shader = loaded->FindShader(name);
        ASSERT_NE(nullptr, shader);
        EXPECT_STREQ(name, shader->GetName());
    }
    // An unknown name gives null and not a fallback shader, so a caller can tell that the lookup
    // failed.
    EXPECT_EQ(nullptr, loaded->FindShader("Hidden/NoSuchShader"));
    // This object comes from the second file, so its id is not in the list that the destructor of
    // `resources` works through.
    DestroyAndFreeObject(loaded);
}

// A content folder with the built-in shaders and one changed GLSL text.
class BrokenShaderContent
{
public:
    // Copies the shader folder and rewrites one file in the copy, so the real content stays as it
    // is. Just the first occurrence of `from` is replaced, and a `from` that does not occur fails
    // the test: the expectation catches a content edit that would leave a case without its error.
    BrokenShaderContent(const char* glslName, const char* from, const char* to)
    {
        // A plain copy takes the files directly in the folder and leaves out its subfolders.
        std::filesystem::copy(std::filesystem::path(kContentFolder) / "Shaders", folder / "Shaders");
        const std::string file = folder / (std::string("Shaders/") + glslName);
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Closed before the same path is opened again with truncation to write the changed text.
        in.close();
        const size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at);
        text.replace(at, std::strlen(from), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // Passes the temporary folder as the content folder, so a path such as "Shaders/Error.json" in
    // the document resolves to the changed copy.
    bool Build(const char* document)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        return BuildSerializedFileFromJson("d.json", document, bytes, folder.Path().c_str());
    }

    TemporaryFolder folder;
};

// Error.glsl takes its vertex stage from ObjectPositionVertex.glsl: an error in an included text names that file and
// its line, and the includer's lines keep their numbers after the include.
TEST(BuiltinShadersTest, AGlslErrorABadIncludeOrSharedTextAfterTheFirstBlockFailsTheBuildNamingFileAndLine)
{
    struct Case
    {
        const char* glsl;
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"Error.glsl", "vec4(1.0, 0.0, 1.0, 1.0);", "vec4(1.0, 0.0, 1.0, 1.0) + undeclared;",
         "Shaders/Error.glsl:11: fragment stage: 'undeclared' : undeclared identifier"},
        {"ObjectPositionVertex.glsl", "gl_Position = ", "gl_Position = undeclaredVertex * ",
         "Shaders/ObjectPositionVertex.glsl:8: vertex stage:"},
        {"Error.glsl", "#endif\n#ifdef FRAGMENT", "#endif\nuniform float shared;\n#ifdef FRAGMENT",
         "Shaders/Error.glsl:6: shared text after the first stage block"},
        {"Error.glsl", "\"ObjectPositionVertex.glsl\"", "\"Missing.glsl\"",
         "Shaders/Error.glsl:4: the included \"Shaders/Missing.glsl\" cannot be read"},
        {"ObjectPositionVertex.glsl", "void main()", "#include \"Error.glsl\"\nvoid main()",
         "Shaders/ObjectPositionVertex.glsl:6: \"Shaders/Error.glsl\" is included in a cycle"},
        {"Error.glsl", "\"ObjectPositionVertex.glsl\"", "<ObjectPositionVertex.glsl>",
         "Shaders/Error.glsl:4: expected #include \"Name.glsl\""},
        {"Error.glsl", "\"ObjectPositionVertex.glsl\"", "\"../Shaders/ObjectPositionVertex.glsl\"",
         "Shaders/Error.glsl:4: an include names a file inside the shader folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        BrokenShaderContent content(c.glsl, c.from, c.to);
        LogCapture log;
        // The build has to fail as a whole, not just log: the document holds this one shader, so
        // the result depends on nothing else in the content.
        EXPECT_FALSE(content.Build(R"({"objects": [{"class": "Shader", "id": 17, "shader": "Shaders/Error.json"}]})"));
        EXPECT_TRUE(log.HasMessage(c.message)) << (log.GetEntries().empty() ? "" : log.GetEntries()[0].message);
    }
}

// Vertices of the test quads: position, colour, texture coordinate.
struct QuadVertex
{
    float position[3];
    float color[4];
    float uv[2];
};

// As at the player's graphics start: the device's capabilities turn instancing on and the
// vertex formats are made; both undone after. A non-zero size caps the constant buffers.
struct InstancingStarted
{
    explicit InstancingStarted(int maxConstantBufferSize = 0)
    {
        // The cap has to be in place before instancing is initialized, so that the setup sees the
        // reduced size.
        if (maxConstantBufferSize != 0)
            GetGraphicsCaps().maxConstantBufferSize = maxConstantBufferSize;
        InitInstancingSupport();
        StaticVertexFormat::ResolveAll();
    }
    ~InstancingStarted()
    {
        StaticVertexFormat::ClearAll();
        // With the capability bit cleared, the second initialization turns instancing off again.
        // The saved capabilities come back after that; restored earlier, they could bring the bit
        // back before the call.
        GetGraphicsCaps().shaderCaps &= ~kGfxCapsInstancing;
        InitInstancingSupport();
        GetGraphicsCaps() = saved;
    }
    // Initialized before the constructor's body runs, so it holds the capabilities from before the
    // cap and from before instancing was turned on.
    const GraphicsCaps saved = GetGraphicsCaps();
};

// The default resources are built and loaded once for the suite, on its device.
class BuiltinShadersOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    static void SetUpTestSuite()
    {
        DeviceOnLlvmpipe::SetUpTestSuite();
        // Without a device none of the steps below can run. `resources` then stays null, and
        // TearDownTestSuite skips the matching clean-up by the same test.
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        // The device, the program factory and the pass context are set before the resources are
        // made, and TearDownTestSuite deletes the resources before it removes them. The loaded
        // shaders thus live only while all three exist.
        RegisterGlslGpuProgramFactory();
        CreateGlobalPassApplyContext();
        // Takes the messages logged while the resources are built and loaded. Whether the build
        // worked is asked per test in SetUp, through `built`.
        LogCapture quiet;
        resources = new BuiltDefaultResources();
    }
    static void TearDownTestSuite()
    {
        // The suite owns the resources through a raw static pointer. It is deleted while the
        // device is still set and then cleared, so that no stale pointer is left for later use.
        delete resources;
        resources = nullptr;
        if (device != nullptr)
        {
            DestroyGlobalPassApplyContext();
            // As at graphics shutdown: the formats outlive the device, their declarations do not.
            GetMeshVertexFormatManager().ClearDeclarations();
            SetGpuProgramFactory(kGpuProgramFamilyGLSL, nullptr);
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnLlvmpipe::TearDownTestSuite();
    }

    void SetUp() override
    {
        DeviceOnLlvmpipe::SetUp();
        ASSERT_TRUE(resources->built);
        // With identity matrices the positions that tests pass are clip-space coordinates already.
        // The range -1 to 1 spans the 8 pixels, so a pixel is 0.25 wide: pixel 4 has its centre at
        // 0.125, pixel 0 at -0.875.
        Matrix4x4f identity;
        identity.SetIdentity();
        // The view-projection is made when the view is set, after the projection.
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);
        MakeTarget();
    }
    void TearDown() override
    {
        // Materials, textures and meshes made by a test go first, while the device they were drawn
        // with is still set up.
        for (Object* object : objects)
            DestroyAndFreeObject(object);
        const GLESEntryPoints& gl = GL();
        gl.glDeleteBuffers(1, &buffer);
        gl.glBindVertexArray(0);
        gl.glDeleteVertexArrays(1, &vertexArray);
        if (probeProgram != 0)
            gl.glDeleteProgram(probeProgram);
        // The buffer, the vertex array and the program were deleted with raw GL calls that the
        // device did not see. Invalidating makes it drop what it believes to be bound, before a
        // later test could reuse one of those names.
        device->InvalidateState();
        DeviceOnLlvmpipe::TearDown();
    }

    const GLESEntryPoints& GL() { return device->GetApi().gl; }

    // An 8 x 8 colour, depth and stencil target, current on the device.
    void MakeTarget()
    {
        color = device->CreateRenderColorSurface(device->AllocateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
        depth = device->CreateRenderDepthSurface(0, 8, 8, 1, 1, kTexDim2D, 2, 0);
        surfaces.push_back(color);
        surfaces.push_back(depth);
        device->SetRenderTargetsImpl(Setup(color, depth));
        const GLESEntryPoints& gl = GL();
        gl.glGenVertexArrays(1, &vertexArray);
        gl.glGenBuffers(1, &buffer);
    }
    // Looks the framebuffer up from the same pair of surfaces that MakeTarget made current, so raw
    // GL reads and draws reach the image the device renders to.
    GLESContextName TargetFramebuffer() { return device->GetContextState().GetFramebuffer(Setup(color, depth)); }

    // Returns null when the shader does not load, which callers have to test before use. An
    // unsupported shader fails the test but still gives a material, so the test goes on to show
    // what it draws. The material is freed in TearDown, not by the caller.
    Material* MakeMaterial(int64_t shaderFileID)
    {
        Shader* shader = resources->Load(shaderFileID);
        EXPECT_NE(nullptr, shader);
        if (shader == nullptr)
            return nullptr;
        EXPECT_TRUE(shader->IsSupported()) << shader->GetName();
        Material* material = Material::CreateMaterial(shader, 0);
        objects.push_back(material);
        return material;
    }

    // Applies the pass, then draws a quad over the target through the current program.
    void DrawQuad(Material& material, int pass, const float color[4], float depth = 0.0f)
    {
        ASSERT_NE(-1, material.SetPass(pass, *gGlobalPassApplyContext, 0, true));
        // The program is asked from GL after the device has prepared the draw, because the
        // attribute locations looked up in DrawQuadWith belong to the program that is really
        // bound.
        device->BeforeDrawCall();
        GLint program = 0;
        GL().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        DrawQuadWith(GLuint(program), color, depth);
    }

    // Draws with raw GL so that shaders can be tested without a mesh. The caller must have made
    // the program and the target current. Attributes are matched by name, so one vertex layout
    // serves shaders that read different parts of it.
    void DrawQuadWith(GLuint program, const float color[4], float depth)
    {
        const GLESEntryPoints& gl = GL();
        QuadVertex vertices[6];
        // Both triangles are wound clockwise on screen, the front side for shaders that cull back
        // faces.
        const float corners[6][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 6; ++i)
        {
            // A corner is its own texture coordinate and becomes a position by times 2 minus 1:
            // corner (1, 0) is drawn at (1, -1) with texture coordinate (1, 0). Texture and target
            // thus have the same lower left corner.
            vertices[i] = {{corners[i][0] * 2 - 1, corners[i][1] * 2 - 1, depth},
                           {color[0], color[1], color[2], color[3]},
                           {corners[i][0], corners[i][1]}};
        }
        gl.glBindVertexArray(vertexArray);
        // Has to be bound before the attribute pointers are set, since each pointer keeps the
        // buffer bound at that moment.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
        const struct
        {
            const char* name;
            GLint size;
            size_t offset;
        } attributes[] = {{"in_POSITION0", 3, offsetof(QuadVertex, position)},
                          {"in_COLOR0", 4, offsetof(QuadVertex, color)},
                          {"in_TEXCOORD0", 2, offsetof(QuadVertex, uv)}};
        // The vertex array is shared by all draws of a test, and another program may have its
        // attributes at other locations. Arrays left enabled from the draw before would still be
        // read.
        for (GLuint location = 0; location < 8; ++location)
            gl.glDisableVertexAttribArray(location);
        for (const auto& attribute : attributes)
        {
            const GLint location = gl.glGetAttribLocation(program, attribute.name);
            // A program that does not use an attribute has no location for it. That is normal here
            // and not an error.
            if (location < 0)
                continue;
            gl.glEnableVertexAttribArray(GLuint(location));
            gl.glVertexAttribPointer(GLuint(location), attribute.size, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                     reinterpret_cast<const void*>(attribute.offset));
        }
        gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    }

    // Reads through the read framebuffer and then puts the former binding back, so a test can read
    // between draws without disturbing the device. Rows count from the bottom, as in GL.
    void ReadPixel(int x, int y, uint8_t (&pixel)[4])
    {
        GLESApi& api = device->GetApi();
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, TargetFramebuffer());
        api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
    }

    // Works as ReadPixel does, but the framebuffer is looked up from the device's back buffer
    // surfaces.
    void ReadBackBufferPixel(int x, int y, uint8_t (&pixel)[4])
    {
        GLESApi& api = device->GetApi();
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(
                                   Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface())));
        api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
    }

    // Fills the target through the device's clear: colour, depth and stencil.
    void FillTarget(const float (&fill)[4], float depthValue, int stencil)
    {
        device->Clear(kGfxClearAll, fill, depthValue, uint32_t(stencil));
    }

    // Draws green through a raw program where the depth test (less than `depth`) or
    // the stencil test (equal to `stencil`) passes; reads the pixel (x, 4).
    bool ProbePasses(bool testDepth, float depth, int stencil, int x = 4)
    {
        const GLESEntryPoints& gl = GL();
        // Compiled on first use and kept for the rest of the test, since some tests probe many
        // times; TearDown deletes it.
        if (probeProgram == 0)
        {
            GLESApi& api = device->GetApi();
            uint32_t vertex = api.CompileShader(
                kGLESStageVertex,
                "#version 300 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = vec4(in_POSITION0.xyz, 1.0); }\n");
            uint32_t fragment = api.CompileShader(
                kGLESStageFragment,
                "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = vec4(0.0, 1.0, 0.0, 1.0); }\n");
            probeProgram = api.CreateProgram(vertex, 0, 0, 0, fragment);
            api.LinkProgram(probeProgram);
            // A shader attached to a linked program lives on until the program goes, so its own
            // name can be given up here.
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
        }
        EXPECT_NE(0u, probeProgram);
        const float noColor[4] = {};
        device->GetApi().BindFramebuffer(0, TargetFramebuffer());
        gl.glViewport(0, 0, 8, 8);
        gl.glDisable(GL_SCISSOR_TEST);
        // The colour is cleared first, so green in the result can come only from this probe. This
        // also overwrites the colour the test drew: read colour pixels before probing.
        FillColorOnly(noColor);
        gl.glUseProgram(probeProgram);
        gl.glDisable(GL_BLEND);
        gl.glDisable(GL_CULL_FACE);
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Depth and stencil writes are off, so a probe leaves the values it measures as they were
        // and several can follow each other on one draw.
        gl.glDepthMask(GL_FALSE);
        gl.glStencilMask(0);
        if (testDepth)
        {
            gl.glEnable(GL_DEPTH_TEST);
            gl.glDepthFunc(GL_LESS);
            gl.glDisable(GL_STENCIL_TEST);
        }
        else
        {
            gl.glDisable(GL_DEPTH_TEST);
            gl.glEnable(GL_STENCIL_TEST);
            gl.glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_EQUAL, stencil, 0xFF);
            gl.glStencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
        }
        // Turns the window depth into clip space: 0.5 becomes 0 and 0.25 becomes -0.5.
        DrawQuadWith(probeProgram, noColor, depth * 2 - 1);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_STENCIL_TEST);
        // The state was changed with raw GL calls behind the device's back. Without this the next
        // pass could skip a change that it takes to be in place already.
        device->InvalidateState();
        uint8_t pixel[4];
        ReadPixel(x, 4, pixel);
        return pixel[1] == 255;
    }

    void FillColorOnly(const float color[4])
    {
        const GLESEntryPoints& gl = GL();
        // A clear obeys the colour mask, which the last pass may have narrowed. It obeys the
        // scissor too, and the caller has turned that off.
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glClearColor(color[0], color[1], color[2], color[3]);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }

    // Makes a 2 x 2 texture with one mip level and uploads it. The texels run row by row from the
    // lower left. The texture is freed in TearDown.
    Texture2D& MakeTexture(const ColorRGBA32 (&texels)[4])
    {
        auto* texture = static_cast<Texture2D*>(Object::ProduceObject(
            Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        texture->SetPixels32(0, texels, 4);
        texture->SetFilterMode(0);
        texture->Apply(false, false);
        return *texture;
    }

    // Shared by the whole suite, so a test that changes a loaded shader has to put it back before
    // it ends.
    static inline BuiltDefaultResources* resources = nullptr;
    std::vector<Object*> objects;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GLuint buffer = 0;
    GLuint vertexArray = 0;
    GLuint probeProgram = 0;
};

TEST_F(BuiltinShadersOnLlvmpipe, TheErrorShaderDrawsMagenta)
{
    LogCapture log;
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(nullptr, error);
    EXPECT_STREQ("Hidden/InternalErrorShader", error->GetName());
    Material* material = Material::CreateMaterial(error, 0);
    objects.push_back(material);
    // The quad's vertices are black as well, so the magenta can come only from the shader and not
    // from a vertex colour that was passed through.
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    DrawQuad(*material, 0, black);
    uint8_t pixel[4];
    ReadPixel(4, 4, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    EXPECT_EQ(255, pixel[2]);
    // A pixel can read right although something went wrong on the way, so any error logged during
    // the test fails it too, here and in the drawing tests below.
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, EachClearPassWritesJustTheColourDepthAndStencilItsIndexNames)
{
    LogCapture log;
    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(nullptr, clear);
    ASSERT_EQ(1u, clear->GetGloamtexShader()->m_SubShaders.size());
    // Eight passes are the combinations of three bits in the pass index: 1 for colour, 2 for
    // depth, 4 for stencil.
    ASSERT_EQ(8u, clear->GetGloamtexShader()->m_SubShaders[0]->m_Passes.size());
    Material* material = Material::CreateMaterial(clear, 0);
    objects.push_back(material);
    // The value the stencil passes write. It differs from the 3 that the target is filled with, so
    // a write can be told from a buffer left alone.
    material->SetFloat(FastPropertyName::GetID("_Stencil"), 5.0f);
    const float blue[4] = {0, 0, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    for (int pass = 0; pass < 8; ++pass)
    {
        SCOPED_TRACE(pass);
        // Before: blue, depth 0.25, stencil 3; the quad: red at the far plane.
        FillTarget(blue, 0.25f, 3);
        // The quad lies behind the stored depth of 0.25, so a pass that used an ordinary depth
        // test would draw nothing.
        DrawQuad(*material, pass, red, 1.0f);
        uint8_t pixel[4];
        ReadPixel(4, 4, pixel);
        // Pass 5, for example, is 1 + 4: the pixel turns red, the depth stays 0.25 so that the
        // probe at 0.5 is rejected, and the stencil reads 5 and no longer 3. The colour is read
        // before the probes, which overwrite it.
        EXPECT_EQ((pass & 1) != 0 ? 255 : 0, pixel[0]);
        EXPECT_EQ((pass & 1) != 0 ? 0 : 255, pixel[2]);
        EXPECT_EQ((pass & 2) != 0, ProbePasses(true, 0.5f, 0)) << "the depth is 1 after a depth clear, else 0.25";
        EXPECT_EQ((pass & 4) != 0, ProbePasses(false, 0.0f, 5)) << "the stencil is 5 after a stencil clear";
        EXPECT_EQ((pass & 4) == 0, ProbePasses(false, 0.0f, 3));
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, AClearOfHalfTheTargetIsAQuadOfTheClearShaderAndNothingWithSevenPasses)
{
    LogCapture log;
    Shader* clear = Shader::GetClearShader();
    ASSERT_NE(nullptr, clear);
    const float blue[4] = {0, 0, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    FillTarget(blue, 0.25f, 3);
    // The left four columns. A clear limited to them cannot be the plain clear of the whole
    // target, which is what brings the clear shader's quad in.
    device->SetViewport({0, 0, 4, 8});
    // The quad writes the stencil even where the caller's context only stores references.
    PassApplyContext context;
    context.CopyFrom(*gGlobalPassApplyContext);
    // The call below passes 0 as its stencil value, yet 5 is expected in the buffer: the quad
    // takes the value from this property of the context.
    context.properties.SetFloat(FastPropertyName::GetID("_Stencil"), 0, 5.0f);
    context.applyStencil = false;
    ClearRenderTarget(kGfxClearColor | kGfxClearStencil, red, 1.0f, 0, context);
    // The clear needs stencil writes for its own quad but has to hand the context back as it got
    // it.
    EXPECT_FALSE(context.applyStencil);
    // The quad is drawn under a projection of its own. The x scale and x offset of the identity
    // matrix set in SetUp show that the old one came back.
    EXPECT_EQ(1.0f, device->GetProjectionMatrix().m_Data[0]) << "the projection is restored";
    EXPECT_EQ(0.0f, device->GetProjectionMatrix().m_Data[12]);
    uint8_t left[4];
    uint8_t right[4];
    ReadPixel(1, 4, left);
    ReadPixel(6, 4, right);
    EXPECT_EQ(255, left[0]);
    EXPECT_EQ(0, left[2]);
    EXPECT_EQ(0, right[0]);
    EXPECT_EQ(255, right[2]);
    // Column 1 lies in the cleared half and column 6 outside it, where the 3 from the fill must
    // survive.
    EXPECT_TRUE(ProbePasses(false, 0.0f, 5, 1));
    EXPECT_TRUE(ProbePasses(false, 0.0f, 3, 6));

    // Without its eighth pass the clear shader clears nothing.
    dynamic_array<GloamtexPass*>& passes = clear->GetGloamtexShader()->m_SubShaders[0]->m_Passes;
    // The pass list belongs to the shader that the whole suite shares. The pass is put back right
    // after the clear and before anything is checked, so a failed expectation cannot leave the
    // shader short.
    GloamtexPass* eighth = passes.back();
    passes.pop_back();
    FillTarget(blue, 0.25f, 3);
    device->SetViewport({0, 0, 4, 8});
    ClearRenderTarget(kGfxClearColor, red, 1.0f, 0, context);
    passes.push_back(eighth);
    ReadPixel(1, 4, left);
    EXPECT_EQ(0, left[0]);
    EXPECT_EQ(255, left[2]);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, ATintedTextureOnAStandardMaterialReadsTexelTimesTintAtEachQuartersCentre)
{
    LogCapture log;
    const ColorRGBA32 texels[4] = {{200, 100, 50, 255}, {40, 80, 160, 255}, {255, 255, 255, 255}, {0, 128, 64, 255}};
    Texture2D& texture = MakeTexture(texels);
    Material* material = MakeMaterial(10760);
    ASSERT_NE(nullptr, material);
    material->SetTexture(FastPropertyName::GetID("_MainTex"), &texture);
    // The first texel (200, 100, 50) should read (200, 50, 25). The quad's vertices are white, so
    // they would not hide a missing tint.
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f));
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    const float white[4] = {1, 1, 1, 1};
    DrawQuad(*material, 0, white);
    // In the order of the texels, from the lower left. Pixel (2, 2) samples at 2.5 / 8 = 0.3125,
    // inside the first texel but off its centre at 0.25, so the exact values hold only while
    // neighbouring texels are not mixed.
    const int centres[4][2] = {{2, 2}, {6, 2}, {2, 6}, {6, 6}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        uint8_t pixel[4];
        ReadPixel(centres[i][0], centres[i][1], pixel);
        EXPECT_NEAR(texels[i].r, pixel[0], 1);
        EXPECT_NEAR(texels[i].g * 0.5f, pixel[1], 1);
        EXPECT_NEAR(texels[i].b * 0.5f, pixel[2], 1);
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, ASpriteTexelOfHalfAlphaOnBlackReadsPremultiplied)
{
    LogCapture log;
    const ColorRGBA32 texel = {200, 100, 255, 128};
    const ColorRGBA32 texels[4] = {texel, texel, texel, texel};
    Texture2D& texture = MakeTexture(texels);
    Material* material = MakeMaterial(10761);
    ASSERT_NE(nullptr, material);
    material->SetTexture(FastPropertyName::GetID("_MainTex"), &texture);
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    const float white[4] = {1, 1, 1, 1};
    DrawQuad(*material, 0, white);
    uint8_t pixel[4];
    ReadPixel(4, 4, pixel);
    // About 0.502, so (200, 100, 255) reads about (100, 50, 128). Over black the target adds
    // nothing, and what remains is the texel's colour times its alpha.
    const float alpha = 128.0f / 255.0f;
    EXPECT_NEAR(200 * alpha, pixel[0], 1);
    EXPECT_NEAR(100 * alpha, pixel[1], 1);
    EXPECT_NEAR(255 * alpha, pixel[2], 1);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, TheBlitWithDepthCopiesTheColourAndTheDepthOfItsTextures)
{
    LogCapture log;
    const ColorRGBA32 colorTexel = {40, 160, 240, 255};
    const ColorRGBA32 colorTexels[4] = {colorTexel, colorTexel, colorTexel, colorTexel};
    // The depth is read from the red channel, as a depth texture gives it: 64 / 255 = 0.25.
    const ColorRGBA32 depthTexel = {64, 0, 0, 255};
    const ColorRGBA32 depthTexels[4] = {depthTexel, depthTexel, depthTexel, depthTexel};
    Texture2D& colorTexture = MakeTexture(colorTexels);
    Texture2D& depthTexture = MakeTexture(depthTexels);
    Material* material = MakeMaterial(10751);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Hidden/BlitCopyWithDepth", material->GetShader()->GetName());
    material->SetTexture(FastPropertyName::GetID("_MainTex"), &colorTexture);
    material->SetTexture(FastPropertyName::GetID("_DepthTex"), &depthTexture);
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    const float white[4] = {1, 1, 1, 1};
    // The quad itself lies at depth 0.5.
    DrawQuad(*material, 0, white, 0.0f);
    uint8_t pixel[4];
    ReadPixel(4, 4, pixel);
    EXPECT_EQ(40, pixel[0]);
    EXPECT_EQ(160, pixel[1]);
    EXPECT_EQ(240, pixel[2]);
    // The two probes enclose the 0.25 of the texture: 0.2 is nearer and passes, 0.3 is farther and
    // fails. Had the quad's own depth of 0.5 been written, the probe at 0.3 would pass too.
    EXPECT_TRUE(ProbePasses(true, 0.2f, 0)) << "the depth written is the texture's";
    EXPECT_FALSE(ProbePasses(true, 0.3f, 0));
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(BuiltinShadersOnLlvmpipe, AnInstancedVariantWarmsUpWithTheInstanceCountsInStepsOf32)
{
    LogCapture log;
    // Constant buffers held to 70 instances of the 128-byte transform pair, so that three counts are warmed.
    InstancingStarted started(70 * 128);
    ASSERT_TRUE(IsInstancingSupported());
    // A collection of the built "Unlit/Color" and "Fenra/Sprite" with their instanced variants,
    // in a file whose only external is the default resources.
    std::string shaders;
    // Adds one map entry per shader, with a comma before all but the first. File id 1 is again the
    // first external of the file.
    for (const char* fileID : {"10759", "10761"})
        shaders += std::string(shaders.empty() ? "" : ", ") + R"({"first": {"fileID": 1, "pathID": )" + fileID +
                   R"(}, "second": {"variants": [{"keywords": "INSTANCING_ON", "passType": 0}]}})";
    const std::string source = std::string(R"({"externals": [")") + BuiltinResourceManager::kResourcePath +
                               R"("], "objects": [{"class": "ShaderVariantCollection", "id": 2, "fields": {"m_Shaders": [)" +
                               shaders + "]}}]}";
    dynamic_array<uint8_t> bytes(kMemTest);
    ASSERT_TRUE(BuildSerializedFileFromJson("collection.json", source.c_str(), bytes));
    const std::string path = resources->folder.WriteFile("collection", std::string(bytes.begin(), bytes.end()));
    auto* collection = static_cast<ShaderVariantCollection*>(
        ResolvePPtr(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 2)));
    ASSERT_NE(nullptr, collection);
    // Handed over for TearDown, because the collection comes from a file of this test and the
    // suite's resources do not know it.
    objects.push_back(collection);
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());

    // Each instanced vertex program made one program variant per instance count handed to the device.
    const struct
    {
        int64_t fileID;
        uint32_t instances;
        std::vector<int> sizes;
    } cases[] = {{10759, 70, {0, 32, 64, 70}},
                 // The sprite's instances also hold its colour and flip: 160 bytes each.
                 {10761, 55, {0, 32, 55}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fileID);
        Shader* shader = resources->Load(c.fileID);
        ASSERT_NE(nullptr, shader);
        GloamtexPass& pass = *shader->GetGloamtexShader()->m_SubShaders[0]->m_Passes[0];
        EXPECT_NE(0, pass.m_HasInstancingVariant);
        GloamtexProgramSet& vertexSet = *pass.m_State.GetProgramSet(1);
        ShaderKeywordSet instancingOn;
        instancingOn.Enable(26);
        GloamtexSubProgram* instanced = nullptr;
        // The keyword sets are compared whole, so a variant with this keyword and others besides
        // does not count.
        for (size_t i = 0; i < vertexSet.GetSubProgramCount(); ++i)
            if (vertexSet.GetSubProgram(i)->GetKeywords() == instancingOn)
                instanced = vertexSet.GetSubProgram(i);
        ASSERT_NE(nullptr, instanced);
        ASSERT_NE(nullptr, instanced->GetGpuProgram());
        // The instance layout is built again from the vertex program's own parameters. The
        // expected limit is thus checked against the engine's calculation and not just against the
        // list of variants.
        const GpuProgramParamTable* tables[kInstancingProgramTableCount] = {nullptr, &instanced->GetParams()};
        InstanceDataLayout layout;
        BuildInstanceDataLayout(layout, tables);
        EXPECT_EQ(c.instances, layout.maxInstances);
        // The cast relies on the GLSL program factory that the suite registered; a program from
        // another factory would have another type.
        const auto& program = static_cast<const GlslGpuProgramGLES&>(*instanced->GetGpuProgram());
        std::vector<int> sizes;
        for (size_t i = 0; i < program.GetVariantCount(); ++i)
            sizes.push_back(program.GetVariant(i).instancingArraySize);
        EXPECT_EQ(c.sizes, sizes) << "each count up to the instances that fit was drawn";
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// A cube mesh renderer with an "Unlit/Color" material, flattened into a node
// and drawn by the mesh node draw: its colour at the centre, the clear colour
// at a corner, and of two cubes the nearer one wins the depth test.
TEST_F(BuiltinShadersOnLlvmpipe, AMeshRendererOfTheCubeDrawsItsColourAndTheNearerCubeWins)
{
    LogCapture log;
    GameObject::InitializeClass();
    // The message handler is initialized before the component classes set themselves up, and its
    // support table is built after them, so that it can take in what they registered.
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    Renderer::InitializeClass();
    MeshRenderer::PostInitializeClass();
    messages.BuildSupportTable();
    CreateRendererScene();
    auto* cube = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    objects.push_back(cube);
    ASSERT_TRUE(GeneratePrimitiveMesh("Cube.fbx", *cube));
    cube->AwakeAfterLoad(kAwakeAfterScriptCreation);

    // With identity matrices a smaller z is nearer. The cube has sides of 1, so the front faces
    // lie at z -0.7 and -0.3 and both cubes cover the same pixels.
    struct Drawn
    {
        float z;
        ColorRGBAf color;
    };
    // Nearer first: a farther cube drawn after it must not replace it.
    const Drawn drawn[2] = {{-0.2f, ColorRGBAf(1, 0, 0, 1)}, {0.2f, ColorRGBAf(0, 1, 0, 1)}};
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    std::vector<int> gameObjects;
    {
    // The queue releases its nodes' mesh data and material references when it goes.
    RenderNodeQueue queue(kMemTempAlloc);
    // The nodes start as raw memory. Flatten fills each one before it is read, and the queue needs
    // valid nodes when it goes.
    queue.GetNodes().resize_uninitialized(2);
    PageCursor cursor;
    // What a node refers to is allocated from the queue's own pages through this cursor, so it
    // lives as long as the queue.
    cursor.Initialize(queue.GetPageMemory());
    for (int i = 0; i < 2; ++i)
    {
        Material* material = MakeMaterial(10759);
        ASSERT_NE(nullptr, material);
        material->SetColor(FastPropertyName::GetID("_Color"), drawn[i].color);
        GameObject* gameObject = CreateGameObject("Cube", {"Transform", "MeshFilter", "MeshRenderer"});
        ASSERT_NE(nullptr, gameObject);
        ASSERT_NE(nullptr, gameObject->QueryTransform());
        gameObjects.push_back(gameObject->GetInstanceID());
        static_cast<Transform*>(gameObject->QueryTransform())->SetLocalPosition(Vector3f(0, 0, drawn[i].z));
        static_cast<MeshFilter*>(gameObject->QueryComponentByType(MeshFilter::s_ClassTypeRecord))
            ->SetSharedMesh(cube->GetInstanceID());
        auto& renderer =
            *static_cast<MeshRenderer*>(gameObject->QueryComponentByType(MeshRenderer::s_ClassTypeRecord));
        renderer.SetMaterial(material);
        // No renderer updater runs in this test, so the renderer has to take over the moved
        // transform by hand before it is flattened. Otherwise the node would not have the new
        // position.
        renderer.UpdateTransformInfo();
        const RenderNodeFlattenArguments arguments{&renderer, 0.0f, i, &cursor};
        ASSERT_EQ(i, renderer.Flatten(queue.GetNodes().data(), arguments));
        const RenderNode& node = queue.GetNode(i);
        // Does by hand what precedes a node draw: the node's world matrix is put on the device,
        // then the pass is applied, then the mesh is drawn.
        device->SetWorldMatrix(node.worldMatrix);
        ASSERT_NE(-1, material->SetPass(0, *gGlobalPassApplyContext, 0, true));
        const uint32_t channels = 1u << kShaderChannelVertex;
        EXPECT_TRUE(DrawMeshNode(queue, i, channels, 0));
    }
    uint8_t pixel[4];
    ReadPixel(4, 4, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    // The cubes reach from -0.5 to 0.5, the pixels 2 to 5, so the corner must keep the clear
    // colour.
    ReadPixel(0, 0, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    }
    // The ids are used, not pointers, and after the queue has gone. The renderers have to be
    // destroyed before the renderer scene they were made in.
    for (int id : gameObjects)
        DestroyObjectImmediate(Object::FindLiveObject(id), false);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
    DestroyRendererScene();
    Renderer::CleanupClass();
    messages.Cleanup();
}
// Cameras rendered by the render manager into 8 x 8 render textures on the
// device: their clears by rect and colour space, and an HDR camera's
// intermediate texture blitted into its low-range target.
class EightPixelScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 8; }
    int GetHeight() const override { return 8; }
};

// The factory is a plain function pointer, hence a free function. SetUp registers it before the
// screen manager is initialized, and TearDown removes it after the clean-up.
ScreenManager* CreateEightPixelScreen()
{
    return FENRA_NEW(EightPixelScreen, kMemManager)();
}

class CamerasOnLlvmpipe : public BuiltinShadersOnLlvmpipe
{
protected:
    // Adds to the base fixture what cameras need: the message system, a screen, the rendering
    // module and the managers that engine code finds by slot. The message table is built after the
    // transform class is registered, and the managers go into their slots once they are filled far
    // enough to be used.
    void SetUp() override
    {
        BuiltinShadersOnLlvmpipe::SetUp();
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        messages.BuildSupportTable();
        SetScreenManagerFactory(&CreateEightPixelScreen);
        InitializeScreenManager();
        RenderingModuleInitialize();
        graphics = Produce<GraphicsSettings>();
        quality = Produce<QualitySettings>();
        // A current quality level has to exist to be read, so an empty list gets one with default
        // values.
        if (quality->EditLevels().empty())
            quality->EditLevels().push_back(QualitySetting());
        SetGameManagerAt(kGraphicsSettingsSlot, graphics);
        SetGameManagerAt(kQualitySettingsSlot, quality);
        // The blits find their shaders by name.
        mapper = Produce<ScriptMapper>();
        const struct
        {
            int64_t fileID;
            const char* name;
        } blitShaders[] = {{10750, "Hidden/BlitCopy"},    {10770, "Hidden/VR/BlitTexArraySlice"},
                           {10771, "Hidden/BlitCopyDepth"}, {10772, "Hidden/ConvertTexture"},
                           {10773, "Hidden/BlitToDepth"},   {10774, "Hidden/BlitToDepth_MSAA"},
                           {10775, "Hidden/VR/BlitTexArraySliceToDepth"},
                           {10776, "Hidden/VR/BlitTexArraySliceToDepth_MSAA"}};
        // A shader that does not load is left out without a failure here; it shows in the tests
        // that need its name.
        for (const auto& shader : blitShaders)
            if (Shader* loaded = resources->Load(shader.fileID))
                mapper->GetShaders().Add(loaded->GetInstanceID(), shader.name);
        SetGameManagerAt(kScriptMapperSlot, mapper);
        InitializeRenderBufferManager();
        // The blit quad's vertex format, as at graphics start.
        StaticVertexFormat::ResolveAll();
    }
    void TearDown() override
    {
        // Undoes SetUp with the users going before what they use: no texture is active, then the
        // cameras go, then the textures they rendered to. The slots are emptied before the
        // managers in them are destroyed, so nothing finds a freed one, and the base fixture goes
        // last.
        RenderTexture::SetActive(nullptr);
        StaticVertexFormat::ClearAll();
        DestroyTestGameObjects(gameObjects);
        for (RenderTexture* texture : textures)
            DestroyAndFreeObject(texture);
        CleanupRenderBufferManager();
        SetGameManagerAt(kGraphicsSettingsSlot, nullptr);
        SetGameManagerAt(kQualitySettingsSlot, nullptr);
        SetGameManagerAt(kScriptMapperSlot, nullptr);
        // These materials are kept between draws by the engine code. Left alone, they would carry
        // over into the next test, which has a new script mapper.
        ReleaseBlitMaterials();
        ReleaseCubemapFilterMaterials();
        ReleaseGUITextureMaterials();
        DestroyAndFreeObject(mapper);
        DestroyAndFreeObject(graphics);
        DestroyAndFreeObject(quality);
        RenderingModuleCleanup();
        CleanupScreenManager();
        SetScreenManagerFactory(nullptr);
        CleanupTransformClass();
        GetEngineMessageHandler().Cleanup();
        GameObject::CleanupClass();
        BuiltinShadersOnLlvmpipe::TearDown();
    }

    // Makes an engine object of the class under a new instance id and does nothing more with it.
    // Waking it, where that is needed, and destroying it are left to the caller.
    template<typename T>
    static T* Produce()
    {
        return static_cast<T*>(Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject,
                                                     kCreateObjectDefault));
    }

    // An 8 x 8 linear (no sRGB) low-range render texture.
    RenderTexture& MakeTexture()
    {
        auto* texture = Produce<RenderTexture>();
        texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
        texture->SetWidth(8);
        texture->SetHeight(8);
        texture->SetSRGB(false);
        textures.push_back(texture);
        EXPECT_TRUE(texture->Create());
        return *texture;
    }

    // Cameras with a lower `depth` render first. Clear flags 2 make the camera fill its rectangle
    // with the background colour. The settings are made before the game object is activated, and
    // HDR is off so that the camera renders straight into its target unless a test turns it on.
    Camera& MakeCamera(float depth, RenderTexture& target, const ColorRGBAf& background)
    {
        GameObject& gameObject = MakeTestGameObject(gameObjects, Vector3f::zero);
        auto* camera = Produce<Camera>();
        camera->SetDepth(depth);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(background);
        camera->SetHDR(false);
        camera->SetTargetTexture(RenderTextureReference{target.GetInstanceID()});
        gameObject.AddComponentInternal(*camera);
        gameObject.Activate();
        return *camera;
    }

    // Needs a texture that has been created, since the framebuffer is looked up from its surfaces.
    void ReadTexturePixel(RenderTexture& texture, int x, int y, uint8_t (&pixel)[4])
    {
        GLESApi& api = device->GetApi();
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(
                                   Setup(texture.GetColorSurface(), texture.GetDepthSurface())));
        api.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
    }

    GraphicsSettings* graphics = nullptr;
    QualitySettings* quality = nullptr;
    ScriptMapper* mapper = nullptr;
    std::vector<int> gameObjects;
    std::vector<RenderTexture*> textures;
};

TEST_F(CamerasOnLlvmpipe, TheSecondCameraClearsOnlyItsRightHalfOverTheFirstsClear)
{
    LogCapture log;
    RenderTexture& target = MakeTexture();
    MakeCamera(0.0f, target, ColorRGBAf(1, 0, 0, 1));
    Camera& right = MakeCamera(1.0f, target, ColorRGBAf(0, 0, 1, 1));
    // Half of 8 pixels: the second camera covers columns 4 to 7. Its greater depth makes it render
    // after the first, so a clear that ignored the rectangle would also turn column 1 blue.
    right.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    device->EndFrame();
    uint8_t left[4];
    uint8_t rightPixel[4];
    ReadTexturePixel(target, 1, 4, left);
    ReadTexturePixel(target, 6, 4, rightPixel);
    EXPECT_EQ(255, left[0]);
    EXPECT_EQ(0, left[2]);
    EXPECT_EQ(0, rightPixel[0]);
    EXPECT_EQ(255, rightPixel[2]);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(CamerasOnLlvmpipe, HalfGreyClearedInALinearProjectReadsItsLinearValue)
{
    LogCapture log;
    ScopedColorSpace linear(kLinearColorSpace);
    RenderTexture& target = MakeTexture();
    // The colour is converted and the alpha is not: 0.5 as an sRGB value is ((0.5 + 0.055) /
    // 1.055) to the power 2.4, about 0.214, while the alpha stays 0.5 and reads 128. The target
    // itself converts nothing, so the linear value is what is stored.
    MakeCamera(0.0f, target, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    device->EndFrame();
    uint8_t pixel[4];
    ReadTexturePixel(target, 4, 4, pixel);
    // 0.214 of 255.
    EXPECT_NEAR(pixel[0], 55, 1);
    EXPECT_NEAR(pixel[2], 55, 1);
    EXPECT_NEAR(pixel[3], 128, 1);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

TEST_F(CamerasOnLlvmpipe, AnHDRCamerasIntermediateIsBlittedIntoItsTargetWithTheClearedPixels)
{
    LogCapture log;
    // HDR needs both the tier setting and the camera's own switch. The settings are read as a
    // copy, so they have to be set again after the change.
    TierGraphicsSettings tier = graphics->GetTierSettings(0);
    tier.useHDR = true;
    graphics->SetTierSettings(0, tier);
    RenderTexture& target = MakeTexture();
    Camera& camera = MakeCamera(0.0f, target, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    camera.SetHDR(true);
    RenderTexture* intermediate = nullptr;
    // The function has no captures and gets the variable to fill through its user pointer. The
    // texture seen there belongs to the camera's rendering and may be gone afterwards, so the
    // pointer is compared below but not followed.
    camera.AddEventCallback({[](Camera& rendering, void* seen) {
                                 *static_cast<RenderTexture**>(seen) = rendering.GetCurrentTargetTexture();
                             },
                             &intermediate, 18});
    device->BeginFrame();
    GetRenderManager().RenderOffscreenCameras();
    device->EndFrame();
    ASSERT_NE(nullptr, intermediate);
    EXPECT_NE(&target, intermediate) << "the camera rendered into an intermediate texture";
    uint8_t pixel[4];
    ReadTexturePixel(target, 4, 4, pixel);
    // 0.25, 0.5 and 0.75 of 255, rounded: the blit has to bring the cleared values over without
    // any conversion.
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
TEST_F(CamerasOnLlvmpipe, EveryBuiltinBlitMaterialIsMadeFromASupportedShader)
{
    LogCapture log;
    for (int index = 0; index < kBlitMaterialCount; ++index)
    {
        SCOPED_TRACE(index);
        Material* material = GetBlitMaterial(index);
        ASSERT_NE(nullptr, material);
        EXPECT_TRUE(material->GetShader()->IsSupported()) << material->GetShader()->GetName();
        // The second request must give the same object, so the materials are cached and callers
        // must not destroy them.
        EXPECT_EQ(material, GetBlitMaterial(index)) << "made once";
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// The classes and the renderer scene a strip renderer (line or trail) draws with, for one test.
class ScopedStripRenderers
{
public:
    ScopedStripRenderers(void (*postInitialize)(), void (*cleanup)()) : m_Cleanup(cleanup)
    {
        GameObject::InitializeClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        Renderer::InitializeClass();
        postInitialize();
        messages.BuildSupportTable();
        CreateRendererScene();
        StaticVertexFormat::ResolveAll();
    }
    ~ScopedStripRenderers()
    {
        // Goes in reverse: the scene before the renderer classes, and the message handler after
        // the classes that registered with it.
        StaticVertexFormat::ClearAll();
        DestroyRendererScene();
        m_Cleanup();
        Renderer::CleanupClass();
        GetEngineMessageHandler().Cleanup();
    }
    ScopedStripRenderers(const ScopedStripRenderers&) = delete;
    ScopedStripRenderers& operator=(const ScopedStripRenderers&) = delete;

private:
    void (*m_Cleanup)();
};

// A world-space line across the target on the vertex-coloured shader: its
// strip is built by the scheduled geometry job into the dynamic buffer and
// drawn by the line node draw; red to blue along the line, the clear colour
// beside it.
TEST_F(BuiltinShadersOnLlvmpipe, ALineDrawsItsGradientAlongItselfAndLeavesTheClearColourBesideIt)
{
    LogCapture log;
    ScopedStripRenderers classes(&LineRenderer::PostInitializeClass, &LineRenderer::CleanupClass);

    Material* material = MakeMaterial(69);
    ASSERT_NE(nullptr, material);
    GameObject* gameObject = CreateGameObject("Line", {"Transform", "LineRenderer"});
    ASSERT_NE(nullptr, gameObject);
    const int gameObjectID = gameObject->GetInstanceID();
    auto& line = *static_cast<LineRenderer*>(gameObject->QueryComponentByType(LineRenderer::s_ClassTypeRecord));
    line.SetMaterial(material);
    const Vector3f points[2] = {{-1, 0, 0}, {1, 0, 0}};
    line.SetPositionCount(2);
    line.SetPositions(points, 2);
    LineParameters& style = line.GetWritableParameters();
    // The strip lies in the XY plane of the transform and does not turn towards a camera, since
    // this test has none. A width of 0.5 around y = 0 reaches from -0.25 to 0.25, the pixel rows 3
    // and 4.
    style.alignment = kLineTransformXY;
    style.widthMultiplier = 0.5f;
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0}, {ColorRGBAf(0, 0, 1, 1), 1}};
    const GradientAlphaKey alphas[2] = {{1, 0}, {1, 1}};
    style.colorGradient.SetKeys(colors, 2, alphas, 2);
    // Done by hand after the last change to the line, as no renderer updater runs here.
    line.UpdateTransformInfo();

    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    BaseRenderer* visible[1] = {&line};
    CullingParameters culling{};
    // The order matters: the geometry is scheduled, then the line is flattened into its node, then
    // drawn, and the job frame is ended after the draw that uses its result.
    ScheduleLineGeometry(visible, 1, culling, Matrix4x4f::identity);
    RenderNodeQueue queue(kMemTempAlloc);
    queue.GetNodes().resize_uninitialized(1);
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    ASSERT_EQ(0, line.Flatten(queue.GetNodes().data(), {&line, 0.0f, 0, &cursor}));
    ASSERT_NE(-1, material->SetPass(0, *gGlobalPassApplyContext, 0, true));
    // The gradient travels as vertex colours, so the colour channel has to be in the mask beside
    // the position.
    DrawLineRenderNode(queue, 0, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    device->EndGeometryJobFrame();

    // The line covers the two middle rows; its start is red, its end blue.
    uint8_t pixel[4];
    // The centre of pixel 0 is 1/32 along the line, so about 247 red and 8 blue are expected. The
    // wide limits leave room for how the strip is interpolated.
    ReadPixel(0, 4, pixel);
    EXPECT_GT(pixel[0], 200);
    EXPECT_LT(pixel[2], 60);
    ReadPixel(7, 3, pixel);
    EXPECT_LT(pixel[0], 60);
    EXPECT_GT(pixel[2], 200);
    ReadPixel(4, 0, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(0, pixel[2]);
    ReadPixel(4, 7, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(0, pixel[2]);

    DestroyObjectImmediate(Object::FindLiveObject(gameObjectID), false);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
// A trail moved across the target by its transform: the renderer updater
// records the path, the scheduled job builds the ribbon from the head back
// along it, and the strip draw shows the trail's colour there only.
TEST_F(BuiltinShadersOnLlvmpipe, ATrailShowsItsColourAlongTheMovedObjectsPath)
{
    LogCapture log;
    ScopedStripRenderers classes(&TrailRenderer::PostInitializeClass, &TrailRenderer::CleanupClass);

    Material* material = MakeMaterial(69);
    ASSERT_NE(nullptr, material);
    GameObject* gameObject = CreateGameObject("Trail", {"Transform", "TrailRenderer"});
    ASSERT_NE(nullptr, gameObject);
    const int gameObjectID = gameObject->GetInstanceID();
    auto& trail = *static_cast<TrailRenderer*>(gameObject->QueryComponentByType(TrailRenderer::s_ClassTypeRecord));
    trail.SetMaterial(material);
    // Long enough that no point expires while the test runs. The steps between the positions below
    // are 1, well over the least distance of 0.1, so each of them adds a point.
    trail.SetTime(5.0f);
    trail.SetMinVertexDistance(0.1f);
    LineParameters& style = trail.GetWritableParameters();
    style.alignment = kLineTransformXY;
    style.widthMultiplier = 0.5f;
    // Both keys are the same green, so the result does not depend on which end of the ribbon the
    // gradient starts from.
    const GradientColorKey colors[2] = {{ColorRGBAf(0, 1, 0, 1), 0}, {ColorRGBAf(0, 1, 0, 1), 1}};
    const GradientAlphaKey alphas[2] = {{1, 0}, {1, 1}};
    style.colorGradient.SetKeys(colors, 2, alphas, 2);
    auto& transform = *static_cast<Transform*>(gameObject->QueryTransform());
    // Made at run time, the trail recorded its first point where it was made.
    trail.Clear();
    for (float x : {-1.0f, 0.0f, 1.0f})
    {
        transform.SetPosition(Vector3f(x, 0, 0));
        // One update per position: the trail sees where the object is when the updater runs, so
        // moves without an update between them would be recorded as one.
        GetRendererUpdater().UpdateAll(GetRendererScene());
    }
    ASSERT_EQ(3, trail.GetPointCount());

    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    BaseRenderer* visible[1] = {&trail};
    CullingParameters culling{};
    ScheduleTrailGeometry(visible, 1, culling, Matrix4x4f::identity);
    RenderNodeQueue queue(kMemTempAlloc);
    queue.GetNodes().resize_uninitialized(1);
    PageCursor cursor;
    cursor.Initialize(queue.GetPageMemory());
    ASSERT_EQ(0, trail.Flatten(queue.GetNodes().data(), {&trail, 0.0f, 0, &cursor}));
    ASSERT_NE(-1, material->SetPass(0, *gGlobalPassApplyContext, 0, true));
    DrawLineRenderNode(queue, 0, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor));
    device->EndGeometryJobFrame();

    // The path covers the two middle rows from edge to edge; the rest stays clear.
    uint8_t pixel[4];
    for (int x : {0, 4, 7})
    {
        ReadPixel(x, 4, pixel);
        EXPECT_GT(pixel[1], 200) << x;
        EXPECT_LT(pixel[0], 60) << x;
    }
    ReadPixel(4, 0, pixel);
    EXPECT_EQ(0, pixel[1]);
    ReadPixel(4, 7, pixel);
    EXPECT_EQ(0, pixel[1]);

    DestroyObjectImmediate(Object::FindLiveObject(gameObjectID), false);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// A command buffer that gets a temporary, clears it red and blits it with the
// copy material to the back buffer (the camera target without a camera): the
// back buffer reads red, and the execution binds the fixture's target again.
TEST_F(BuiltinShadersOnLlvmpipe, ACommandBufferClearsATemporaryRedAndBlitsItToTheBackBuffer)
{
    LogCapture log;
    // Supplies the temporary texture of the command buffer. This fixture does not set it up, so
    // the test does, and it cleans up after the buffer has been released.
    InitializeRenderBufferManager();
    // The blit quad's vertex format, as at graphics start.
    StaticVertexFormat::ResolveAll();
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Red blit");
    CommandBufferWriter writer(*buffer);
    // Names the temporary: the same id requests it, binds it and reads it in the blit.
    const int temporary = FastPropertyName::GetID("_RedTemporary");
    RenderTextureDescriptor descriptor;
    descriptor.width = 8;
    descriptor.height = 8;
    descriptor.depthFormat = 0;
    writer.GetTemporaryRT(temporary, descriptor, 0);
    writer.SetRenderTarget(CommandBufferWriter::Temporary(temporary));
    const float red[4] = {1, 0, 0, 1};
    writer.ClearRenderTarget(kGfxClearColor, red, 1.0f, 0);
    Material* copy = MakeMaterial(10750);
    ASSERT_NE(nullptr, copy);
    writer.Blit(CommandBufferWriter::Temporary(temporary), CommandBufferWriter::Builtin(kBuiltinTargetCameraTarget),
                copy->GetInstanceID(), 0);
    const float black[4] = {0, 0, 0, 1};
    // Both targets start black, so red on the back buffer can come only from the blit, and red on
    // the fixture's target would mean that a command went to the wrong place. The fixture's target
    // is bound last, as it is the one that has to be current after the execution.
    device->SetRenderTargetsImpl(Setup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
    FillTarget(black, 1.0f, 0);
    device->SetRenderTargetsImpl(Setup(color, depth));
    FillTarget(black, 1.0f, 0);

    RenderNodeQueue queue(kMemTempAlloc);
    ExecuteCommandBuffer(*buffer, *gGlobalPassApplyContext, queue, 0, nullptr, kCommandBufferGraphicsQueue, nullptr);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color) << "the previous target is bound again";
    uint8_t pixel[4];
    ReadPixel(4, 4, pixel);
    EXPECT_EQ(0, pixel[0]) << "the fixture's target was not drawn";

    ReadBackBufferPixel(0, 0, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[1]);
    EXPECT_EQ(0, pixel[2]);

    // The buffer is reference counted, so it is released and not deleted.
    buffer->Release();
    StaticVertexFormat::ClearAll();
    CleanupRenderBufferManager();
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// The cube drawn by a command buffer's DrawMesh covers the same pixels in
// the same colour as the mesh node draw of the same mesh, material and matrix.
TEST_F(BuiltinShadersOnLlvmpipe, ACommandBufferDrawMeshOfTheCubeMatchesTheMeshNodeDraw)
{
    LogCapture log;
    auto* cube = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    objects.push_back(cube);
    ASSERT_TRUE(GeneratePrimitiveMesh("Cube.fbx", *cube));
    cube->AwakeAfterLoad(kAwakeAfterScriptCreation);
    Material* material = MakeMaterial(10759);
    ASSERT_NE(nullptr, material);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 0, 1, 1));
    Matrix4x4f matrix;
    // Moved and scaled differently along each axis, so that a wrong or missing matrix changes the
    // covered pixels.
    matrix.SetTRS(Vector3f(0.3f, -0.2f, 0), Quaternionf::identity, Vector3f(0.9f, 0.6f, 0.5f));
    const float black[4] = {0, 0, 0, 1};

    // The mesh node draw.
    FillTarget(black, 1.0f, 0);
    {
        RenderNodeQueue queue(kMemTempAlloc);
        queue.GetNodes().resize_uninitialized(1);
        // Just two fields of the node are filled below, and the memory from the resize is raw.
        // Everything else in it has to be zero before the draw reads it.
        std::memset(static_cast<void*>(queue.GetNodes().data()), 0, sizeof(RenderNode));
        PageCursor cursor;
        cursor.Initialize(queue.GetPageMemory());
        auto* record = static_cast<MeshRenderingData*>(cursor.Allocate(int(sizeof(MeshRenderingData))));
        SetupMeshRenderingData(*record, *cube, nullptr, 0, nullptr, nullptr);
        queue.GetNodes()[0].typeData = record;
        // Lets the queue give the mesh data back when it goes at the end of this block.
        queue.GetNodes()[0].release = &ReleaseMeshNode;
        device->SetWorldMatrix(matrix);
        // The pass says which vertex channels its program reads, and the draw has to provide
        // exactly those.
        const int channels = material->SetPass(0, *gGlobalPassApplyContext, 0, true);
        ASSERT_NE(-1, channels);
        EXPECT_TRUE(DrawMeshNode(queue, 0, uint32_t(channels), 0));
    }
    // Read out in full before the second draw, which uses the same target.
    uint8_t expected[8][8][4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ReadPixel(x, y, expected[y][x]);

    // The command buffer's.
    FillTarget(black, 1.0f, 0);
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Cube");
    CommandBufferWriter(*buffer).DrawMesh(cube->GetInstanceID(), matrix, material->GetInstanceID(), 0, 0);
    {
        RenderNodeQueue queue(kMemTempAlloc);
        ExecuteCommandBuffer(*buffer, *gGlobalPassApplyContext, queue, 0, nullptr, kCommandBufferGraphicsQueue,
                             nullptr);
        // Called while the queue of this execution still exists, and before the buffer is
        // released.
        buffer->CleanupAfterExecution();
    }
    buffer->Release();
    int covered = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t pixel[4];
            ReadPixel(x, y, pixel);
            EXPECT_EQ(0, std::memcmp(pixel, expected[y][x], 4)) << x << ", " << y;
            covered += pixel[2] == 255 ? 1 : 0;
        }
    // Guards the comparison above, which two empty images would pass too. By the matrix the cube
    // spans x -0.15 to 0.75 and y -0.5 to 0.1, the columns 3 to 6 of the rows 2 and 3.
    EXPECT_GT(covered, 0) << "the cube is drawn";
    EXPECT_LT(covered, 64) << "and does not cover the whole target";
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// A command buffer's DrawMeshInstanced of the cube with two matrices in its
// sheet draws both cubes in one instanced draw of "Unlit/Color": each reads
// the colour, the gap between them and the border the clear colour.
TEST_F(BuiltinShadersOnLlvmpipe, ACommandBufferDrawMeshInstancedDrawsEachMatrixOfItsSheet)
{
    LogCapture log;
    // The fixture leaves instancing off; this turns it on for the test and off again at its end.
    InstancingStarted started;
    ASSERT_TRUE(IsInstancingSupported());
    auto* cube = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    objects.push_back(cube);
    ASSERT_TRUE(GeneratePrimitiveMesh("Cube.fbx", *cube));
    cube->AwakeAfterLoad(kAwakeAfterScriptCreation);
    Material* material = MakeMaterial(10759);
    ASSERT_NE(nullptr, material);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 0, 1, 1));
    // Lets the draw choose the "INSTANCING_ON" variant; the support of the device alone does not
    // select it.
    material->SetEnableInstancingVariants(true);
    Matrix4x4f matrices[2];
    matrices[0].SetTRS(Vector3f(-0.5f, 0, 0), Quaternionf::identity, Vector3f(0.5f, 0.5f, 0.5f));
    matrices[1].SetTRS(Vector3f(0.5f, 0, 0), Quaternionf::identity, Vector3f(0.5f, 0.5f, 0.5f));
    auto* sheet = new ShaderPropertySheet(kMemShader);
    // The draw call below gets no instance count: how many cubes are drawn follows from the two
    // matrices in this array.
    sheet->SetArrayProperty(GetInstancingBuiltinId(kInstancingObjectToWorld), kShaderPropertyMatrix, matrices, 2);
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);

    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "Two cubes");
    const int32_t sheetIndex = buffer->AddPropertySheet(*sheet);
    // Gives up the test's own reference. From here the command buffer keeps the sheet, and the
    // draw names it by its index.
    sheet->Release();
    CommandBufferWriter(*buffer).DrawMeshInstanced(cube->GetInstanceID(), material->GetInstanceID(), sheetIndex);
    {
        RenderNodeQueue queue(kMemTempAlloc);
        ExecuteCommandBuffer(*buffer, *gGlobalPassApplyContext, queue, 0, nullptr, kCommandBufferGraphicsQueue,
                             nullptr);
        buffer->CleanupAfterExecution();
    }
    buffer->Release();
    // Cubes of half size at x -0.5 and 0.5 cover the pixel columns 1-2 and 5-6 and the rows 3-4.
    for (const int x : {0, 1, 2, 3, 4, 5, 6, 7})
    {
        uint8_t pixel[4];
        ReadPixel(x, 4, pixel);
        // The first cube spans x -0.75 to -0.25, which is the columns 1 and 2. Had both instances
        // used the same matrix, one of the two pairs of columns would stay black.
        const bool covered = x == 1 || x == 2 || x == 5 || x == 6;
        EXPECT_EQ(covered ? 255 : 0, pixel[2]) << x;
        EXPECT_EQ(0, pixel[0]) << x;
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
}  // namespace

// The cubemap filters' shaders, as the data builder writes them, compile and link on llvmpipe.
TEST_F(CamerasOnLlvmpipe, TheCubemapFilterShadersAreSupported)
{
    LogCapture log;
    const struct
    {
        int64_t fileID;
        const char* name;
    } cubeShaders[] = {{10790, "Hidden/CubeBlend"}, {10791, "Hidden/CubeCopy"}, {10792, "Hidden/CubeBlur"}};
    // Checks the shaders by themselves, so that a failure here can be told from one in the blend
    // test below.
    for (const auto& shader : cubeShaders)
    {
        Shader* loaded = resources->Load(shader.fileID);
        ASSERT_NE(nullptr, loaded) << shader.name;
        EXPECT_STREQ(shader.name, loaded->GetName());
        EXPECT_TRUE(loaded->IsSupported()) << shader.name;
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// Two cubes cleared to one colour on every face, blended a quarter of the way
// from the first to the second into a third: each face reads the mix.
TEST_F(CamerasOnLlvmpipe, TwoUniformCubesBlendedAtAQuarterReadTheMixOnEveryFace)
{
    LogCapture log;
    InitializeCameraShaderProperties();
    const struct
    {
        int64_t fileID;
        const char* name;
    } cubeShaders[] = {{10790, "Hidden/CubeBlend"}, {10791, "Hidden/CubeCopy"}, {10792, "Hidden/CubeBlur"}};
    // The filters find their shaders by name, and SetUp registers just those of the blits.
    for (const auto& shader : cubeShaders)
        if (Shader* loaded = resources->Load(shader.fileID))
            mapper->GetShaders().Add(loaded->GetInstanceID(), shader.name);
    auto makeCube = [&](const float (&fill)[4]) -> RenderTexture& {
        auto* cube = Produce<RenderTexture>();
        cube->AwakeAfterLoad(kAwakeAfterScriptCreation);
        cube->SetWidth(8);
        cube->SetHeight(8);
        cube->SetDimension(kTexDimCube);
        cube->SetSRGB(false);
        textures.push_back(cube);
        EXPECT_TRUE(cube->Create());
        // A clear reaches the face that is bound, so each of the six is made active and filled in
        // turn.
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(cube, 0, face);
            device->Clear(kGfxClearColor, fill, 1.0f, 0);
        }
        return *cube;
    };
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Green with no alpha shares no channel value with the expected mix except blue's zero, so a
    // face that the blend skipped cannot pass.
    const float clear[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    RenderTexture& a = makeCube(red);
    RenderTexture& b = makeCube(blue);
    RenderTexture& destination = makeCube(clear);
    // A quarter of the way leaves three quarters of the first cube: red 0.75 x 255 = 191 and blue
    // 0.25 x 255 = 64.
    ASSERT_TRUE(CubemapBlend(&a, &b, &destination, 0.25f));
    GLESApi& api = device->GetApi();
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        RenderTargetSetup setup = Setup(destination.GetColorSurface(), destination.GetDepthSurface());
        // Selects the face that the framebuffer is made for; with the default the same face would
        // be read six times.
        setup.cubemapFace = face;
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, device->GetContextState().GetFramebuffer(setup));
        uint8_t pixel[4] = {};
        api.gl.glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        api.BindFramebuffer(1, saved);
        EXPECT_NEAR(191, pixel[0], 2);
        EXPECT_NEAR(0, pixel[1], 2);
        EXPECT_NEAR(64, pixel[2], 2);
        EXPECT_NEAR(255, pixel[3], 2);
    }
    ReleaseCubemapFilterMaterials();
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// A uniform texture drawn as a GUI rectangle over the middle of a black
// target, in pixel coordinates: the texel times the colour inside, the target
// untouched outside.
TEST_F(CamerasOnLlvmpipe, AGUITextureDrawsItsTexelTimesTheColourInsideItsRectangleOnly)
{
    LogCapture log;
    // Drops materials kept from earlier draws, so that the draw below looks its shader up in the
    // mapper once the name has been added.
    ReleaseGUITextureMaterials();
    Shader* shader = resources->Load(10753);
    ASSERT_NE(nullptr, shader);
    mapper->GetShaders().Add(shader->GetInstanceID(), "Hidden/Internal-GUITexture");
    const ColorRGBA32 texel(200, 100, 50, 255);
    const ColorRGBA32 texels[4] = {texel, texel, texel, texel};
    // Named with its class because CamerasOnLlvmpipe has a MakeTexture of its own that hides this
    // one.
    Texture2D& texture = BuiltinShadersOnLlvmpipe::MakeTexture(texels);
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    Matrix4x4f pixels;
    // One unit is one pixel of the 8 x 8 target, so the rectangle at (2, 2) of size 4 covers the
    // pixels 2 to 5 in both directions.
    pixels.SetOrtho(0.0f, 8.0f, 0.0f, 8.0f, -1.0f, 100.0f);
    device->SetProjectionMatrix(pixels);
    device->SetViewMatrix(Matrix4x4f::identity);
    // The shader doubles the colour: (1, 1, 0.5, 1).
    DrawGUITexture(Rectf(2.0f, 2.0f, 4.0f, 4.0f), &texture, ColorRGBA32(128, 128, 64, 128), nullptr, -1);
    for (const auto& point : {std::pair{2, 2}, std::pair{5, 5}, std::pair{3, 4}})
    {
        SCOPED_TRACE(point.first * 10 + point.second);
        uint8_t pixel[4];
        ReadPixel(point.first, point.second, pixel);
        // The blue channel shows both factors: 64 / 255 doubled is about 0.5, which times 50 gives
        // 25. The doubled 128 is slightly over 1, and the tolerance allows for that.
        EXPECT_NEAR(200, pixel[0], 2);
        EXPECT_NEAR(100, pixel[1], 2);
        EXPECT_NEAR(25, pixel[2], 2);
    }
    // The first four points lie one pixel outside the left, right, lower and upper edge, where a
    // rectangle that is off by one would show.
    for (const auto& point : {std::pair{1, 4}, std::pair{6, 4}, std::pair{4, 1}, std::pair{4, 6}, std::pair{0, 0}})
    {
        SCOPED_TRACE(point.first * 10 + point.second);
        uint8_t pixel[4];
        ReadPixel(point.first, point.second, pixel);
        EXPECT_EQ(0, pixel[0]);
        EXPECT_EQ(0, pixel[1]);
        EXPECT_EQ(0, pixel[2]);
    }
    ReleaseGUITextureMaterials();
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// The immediate-mode path of the scripts' GL calls: a pass set as SetPass
// sets it (its value kept for GL.Begin), the orthographic 0..1 projection,
// then one triangle over the lower left half of a black target.
TEST_F(CamerasOnLlvmpipe, AGLTriangleAfterSetPassAndLoadOrthoCoversItsPixels)
{
    LogCapture log;
    Material* material = MakeMaterial(69);
    ASSERT_NE(nullptr, material);
    // White, so that the green given with the vertices comes through unchanged.
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(1, 1, 1, 1));
    const float black[4] = {0, 0, 0, 1};
    FillTarget(black, 1.0f, 0);
    // GLBegin goes by these two globals and not by the material, so both have to be set from the
    // pass just applied. A state of -1 stands for no usable pass.
    gLastSetPassShaderID = material->GetShaderInstanceID();
    gLastSetPassState = material->SetPass(0, *gGlobalPassApplyContext, 0, true);
    ASSERT_NE(-1, gLastSetPassState);
    // The projection is changed between push and pop, so the matrices of before are back after the
    // triangle.
    GLPushMatrix();
    GLLoadOrtho();
    core::string error;
    ASSERT_TRUE(GLBegin(4, error));
    // Holds for the vertices that follow, so it has to come before the first of them. Mode 4 takes
    // the vertices in threes.
    device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    device->ImmediateVertex(1.0f, 0.0f, 0.0f);
    device->ImmediateVertex(0.0f, 1.0f, 0.0f);
    GLEnd();
    GLPopMatrix();
    // Below the diagonal x + y < 8 the triangle is green; above it the target stays black.
    for (const auto& point : {std::pair{0, 0}, std::pair{5, 1}, std::pair{1, 5}, std::pair{3, 3}})
    {
        SCOPED_TRACE(point.first * 10 + point.second);
        uint8_t pixel[4];
        ReadPixel(point.first, point.second, pixel);
        EXPECT_EQ(0, pixel[0]);
        EXPECT_EQ(255, pixel[1]);
    }
    for (const auto& point : {std::pair{7, 7}, std::pair{5, 6}, std::pair{7, 2}})
    {
        SCOPED_TRACE(point.first * 10 + point.second);
        uint8_t pixel[4];
        ReadPixel(point.first, point.second, pixel);
        EXPECT_EQ(0, pixel[1]);
    }
    // The material goes with the test, so its pass must not stay behind as the one to draw with.
    gLastSetPassState = -1;
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}

// GL quads of "Unlit/Color", which culls back faces, over the lower left
// quarter of a black render texture and of the back buffer: the front face is
// wound clockwise on screen, and inverted culling swaps the faces.
TEST_F(CamerasOnLlvmpipe, UnlitColorGLQuadsDrawTheirColourWhenWoundFrontFacingInATextureOrTheBackBuffer)
{
    LogCapture log;
    Material* material = MakeMaterial(10759);
    ASSERT_NE(nullptr, material);
    material->SetColor(FastPropertyName::GetID("_Color"), ColorRGBAf(0, 1, 0, 1));
    // Both lists hold the same square, up to 0.5 of the 0..1 range and so four pixels wide in the
    // texture. They differ in direction alone, which means that a missing quad can be due only to
    // culling.
    const float clockwise[4][2] = {{0, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}};
    const float counterClockwise[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    const struct
    {
        // In each case `drawn` is true exactly when one of `clockwise` and `invertCulling` is set
        // and not both. The texture and the back buffer must agree on that.
        bool intoTexture, clockwise, invertCulling, drawn;
    } cases[] = {{true, true, false, true},   {true, false, false, false},  {true, false, true, true},
                 {true, true, true, false},   {false, true, false, true},   {false, false, false, false},
                 {false, false, true, true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::string(test.intoTexture ? "texture" : "back buffer") +
                     (test.clockwise ? ", clockwise" : ", counter-clockwise") + (test.invertCulling ? ", inverted" : ""));
        RenderTexture& texture = MakeTexture();
        RenderTexture::SetActive(test.intoTexture ? &texture : nullptr);
        // Read after the target has been chosen: the back buffer need not be 8 x 8, and the outer
        // pixel tested there is worked out from its size.
        const RectInt viewport = device->GetViewport();
        const float black[4] = {0, 0, 0, 1};
        FillTarget(black, 1.0f, 0);
        // Set before the pass is applied, so that the cull state of the pass takes it into
        // account, and reset after the draw so that it does not reach the next case.
        device->SetInvertCulling(test.invertCulling);
        GLPushMatrix();
        GLLoadOrtho();
        gLastSetPassShaderID = material->GetShaderInstanceID();
        gLastSetPassState = material->SetPass(0, *gGlobalPassApplyContext, 0, true);
        core::string error;
        // Mode 7 takes the vertices in fours, one quad at a time.
        ASSERT_TRUE(GLBegin(7, error));
        for (const auto& corner : test.clockwise ? clockwise : counterClockwise)
            device->ImmediateVertex(corner[0], corner[1], 0.1f);
        GLEnd();
        GLPopMatrix();
        device->SetInvertCulling(false);
        uint8_t inside[4], outside[4];
        if (test.intoTexture)
        {
            ReadTexturePixel(texture, 1, 1, inside);
            ReadTexturePixel(texture, 6, 6, outside);
        }
        else
        {
            ReadBackBufferPixel(1, 1, inside);
            ReadBackBufferPixel(viewport.width - 2, viewport.height - 2, outside);
        }
        EXPECT_EQ(test.drawn ? 255 : 0, inside[1]);
        EXPECT_EQ(0, inside[0]);
        EXPECT_EQ(0, outside[1]) << "outside the quad";
        // No texture is left active between the cases, or when TearDown destroys the textures made
        // here.
        RenderTexture::SetActive(nullptr);
    }
    gLastSetPassState = -1;
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
