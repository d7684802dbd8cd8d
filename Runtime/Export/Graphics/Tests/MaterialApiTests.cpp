// FenraEngine.Material, Shader and MaterialPropertyBlock over their internal
// calls: name and id forms, the texture scale-and-offset halves, passes for
// immediate drawing, the render queue, creation, keywords, the global
// properties and the property block's colours.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace export_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Vector2;
using FenraEngine::Vector4;

// The scripting API takes managed strings, so literals are converted here before each name-based
// call.
orrery::String* Text(const char* text)
{
    return orrery::String::New(text);
}

// Gives the native id of a name, which the tests pass to managed id overloads and native lookups
// alike.
int Id(const char* name)
{
    return FastPropertyName::GetID(name);
}

// A recording device that runs GLES programs.
class GLESRecordingDevice : public RecordingGfxDevice
{
public:
    explicit GLESRecordingDevice(std::vector<std::string>& log) : RecordingGfxDevice(log)
    {
        // The renderer is set in the constructor body, after the recording base is built, so the
        // device already reports GLES when the fixture's SetUp creates shaders.
        SetRenderer(kGfxRendererOpenGLES3x);
    }
};

// Materials of a shader "Test/Lit" of two runnable passes in the queue 2450,
// declaring "_Glossiness", the colour "_Color" and the texture "_MainTex", on
// a device that runs GLES programs, with the global properties made.
class ManagedMaterialTest : public ManagedApiTest
{
protected:
    // The base fixture comes first, then the global pass context, then the shader; TearDown undoes
    // this in the opposite order.
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        CreateGlobalPassApplyContext();
        m_Shader = MakeShaderObject("Test/Lit");
        // The outer list holds subshaders and the inner one passes, so this is one subshader with
        // two passes, numbered 0 and 1.
        GloamtexShader* runtime = MakeRuntimeShader({{MakeRunnablePass(), MakeRunnablePass()}});
        // The sheet supplies both the declared names and their starting values: a new material has
        // a glossiness of 0.5 until a test changes it. It is attached to the runtime shader before
        // that shader is handed to m_Shader.
        auto* defaults = FENRA_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        defaults->SetFloat(Id("_Glossiness"), 0, 0.5f);
        defaults->SetVector(Id("_Color"), Vector4f(1, 1, 1, 1), kShaderPropertyIsColor);
        defaults->AddTextureProperty(TexturePropertyName(Id("_MainTex")), nullptr);
        runtime->m_DefaultProperties = defaults;
        m_Shader->SetGloamtexShader(runtime);
        runtime->m_RenderQueue = 2450;  // after the shader's finishing, which reads the queue from the tags
    }
    void TearDown() override
    {
        // Materials go before the shader they were constructed with. Each one a test constructs
        // successfully must be in this list to be destroyed.
        for (FenraEngine::Material* material : m_Materials)
            FenraEngine::Object::DestroyImmediate(material);
        DestroyAndFreeObject(m_Shader);
        Shader::ProcessPendingShaderChanges();
        DestroyGlobalPassApplyContext();
        ManagedApiTest::TearDown();
    }

    // Gives the same wrapper on each call while the shader lives, which lets tests compare the
    // result by pointer.
    FenraEngine::Shader* ManagedShader() { return static_cast<FenraEngine::Shader*>(GetOrCreateScriptingObject(m_Shader)); }
    // Allocating the managed object is not enough: Construct creates the native material for the
    // shader, and Native needs that to have happened.
    FenraEngine::Material* NewMaterial()
    {
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(ManagedShader());
        m_Materials.push_back(material);
        return material;
    }
    // Dereferences the native pointer without a test, so it may only be given a material whose
    // Construct succeeded.
    static ::Material& Native(FenraEngine::Material* material) { return *ScriptingObjectGetNative<::Material>(material); }

    std::vector<std::string> m_DeviceCalls;
    // Must stay declared after m_DeviceCalls: members are initialised in declaration order and the
    // device is handed a reference to that log.
    GLESRecordingDevice m_Device{m_DeviceCalls};
    ::Shader* m_Shader = nullptr;
    std::vector<FenraEngine::Material*> m_Materials;
};

// Writes through one form and reads through the other, which fails if names and ids led to
// different slots.
TEST_F(ManagedMaterialTest, NameAndIdFormsStoreAlike)
{
    FenraEngine::Material* byName = NewMaterial();
    FenraEngine::Material* byId = NewMaterial();
    ASSERT_EQ(byName->get_shader(), ManagedShader());
    byName->SetFloat(Text("_Glossiness"), 0.25f);
    byId->SetFloat(FenraEngine::Shader::PropertyToID(Text("_Glossiness")), 0.25f);
    EXPECT_EQ(Native(byName).GetFloat(Id("_Glossiness")), Native(byId).GetFloat(Id("_Glossiness")));
    byName->SetColor(Text("_Color"), Color(0.5f, 0.25f, 1, 1));
    byId->SetVector(Id("_Color"), Vector4(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(byName->GetColor(Id("_Color")).g, 0.25f);
    EXPECT_EQ(byId->GetColor(Text("_Color")).r, 0.5f) << "vectors and colours share one store";
    EXPECT_EQ(byName->get_color().b, 1.0f) << "the main colour";

    // Integers share the float store, so 3 reads back as 3.0.
    byId->SetInt(Id("_Glossiness"), 3);
    EXPECT_EQ(Native(byId).GetFloat(Id("_Glossiness")), 3.0f);
    EXPECT_TRUE(byId->HasProperty(Text("_MainTex")));
    EXPECT_FALSE(byId->HasProperty(Id("_Undeclared")));
    // A null name yields -1 instead of raising.
    EXPECT_EQ(FenraEngine::Shader::PropertyToID(nullptr), -1);
}

// One vector holds both halves, scale in x and y, offset in z and w, so each setter must read the
// vector and write back the half it does not own. Here it goes from (2, 2, 0.5, 0.25) to (3, 4,
// 0.5, 0.25) when only the scale is set.
TEST_F(ManagedMaterialTest, OffsetAndScaleEachKeepTheOtherHalf)
{
    FenraEngine::Material* material = NewMaterial();
    material->SetTextureScale(Id("_MainTex"), Vector2(2, 2));
    material->set_mainTextureOffset(Vector2(0.5f, 0.25f));
    EXPECT_EQ(Native(material).GetTextureScaleAndOffset(Id("_MainTex")), Vector4f(2, 2, 0.5f, 0.25f));
    EXPECT_EQ(material->GetTextureOffset(Text("_MainTex")).y, 0.25f);
    material->set_mainTextureScale(Vector2(3, 4));
    EXPECT_EQ(Native(material).GetTextureScaleAndOffset(Id("_MainTex")), Vector4f(3, 4, 0.5f, 0.25f));
    EXPECT_EQ(material->get_mainTextureOffset().x, 0.5f);
}

TEST_F(ManagedMaterialTest, APassOutsideTheShaderIsRefusedAndLeavesTheLastPass)
{
    FenraEngine::Material* material = NewMaterial();
    // The name is set because the refusal message quotes it.
    material->set_name(Text("Lit"));
    ASSERT_EQ(material->get_passCount(), 2);
    // Recognisable starting values: a refused pass must leave both alone, and an accepted one must
    // replace them.
    gLastSetPassShaderID = 0;
    gLastSetPassState = 7;
    // With passes 0 and 1 valid, these are the nearest values outside the range on either side.
    for (int pass : {-1, 2})
    {
        // A capture per round makes sure each message comes from its own pass number.
        LogCapture log;
        EXPECT_FALSE(material->SetPass(pass));
        EXPECT_TRUE(log.HasMessage("Trying to access pass " + std::to_string(pass) +
                                   ", but material 'Lit' subshader (0) has only 2 valid passes."));
        EXPECT_EQ(gLastSetPassState, 7);
        EXPECT_EQ(gLastSetPassShaderID, 0);
    }
    // Pass 1 is the highest valid index, so this also shows that the bound is not one too low.
    EXPECT_TRUE(material->SetPass(1));
    EXPECT_EQ(gLastSetPassShaderID, m_Shader->GetInstanceID());
    EXPECT_NE(gLastSetPassState, 7);
}

TEST_F(ManagedMaterialTest, ShadersAreSwappedAndLookedUp)
{
    FenraEngine::Material* material = NewMaterial();
    ::Shader* other = MakeShaderObject("Test/Other");
    // A single pass, against two in the fixture's shader, makes the swap visible in the pass
    // count.
    other->SetGloamtexShader(MakeRuntimeShader({{MakeRunnablePass()}}));
    auto* managedOther = static_cast<FenraEngine::Shader*>(GetOrCreateScriptingObject(other));
    material->set_shader(managedOther);
    EXPECT_EQ(material->get_shader(), managedOther);
    EXPECT_EQ(material->get_passCount(), 1);
    EXPECT_TRUE(managedOther->get_isSupported());
    EXPECT_EQ(FenraEngine::Shader::Find(Text("Test/Nowhere")), nullptr);
    // The material goes back to the fixture's shader before the other one is freed, so it is not
    // left using a destroyed shader. The other shader is freed by hand because TearDown only knows
    // m_Shader.
    material->set_shader(ManagedShader());
    DestroyAndFreeObject(other);
}

TEST_F(ManagedMaterialTest, TheRenderQueueFallsBackToTheShadersBelowZero)
{
    FenraEngine::Material* material = NewMaterial();
    EXPECT_EQ(material->get_renderQueue(), 2450);
    material->set_renderQueue(3000);
    EXPECT_EQ(material->get_renderQueue(), 3000);
    // A negative value removes the material's own queue, so the shader's 2450 shows through again
    // after 3000.
    material->set_renderQueue(-1);
    EXPECT_EQ(material->get_renderQueue(), 2450);
}

TEST_F(ManagedMaterialTest, CreationCopiesAndKeywords)
{
    FenraEngine::Material* source = NewMaterial();
    source->SetFloat(Id("_Glossiness"), 0.75f);
    // Enabled in reverse alphabetical order, so finding A_KEY at index 0 shows that the list comes
    // back sorted rather than in the order of enabling.
    source->EnableKeyword(Text("B_KEY"));
    source->EnableKeyword(Text("A_KEY"));
    orrery::ArrayOf<orrery::String*>* keywords = source->get_shaderKeywords();
    ASSERT_EQ(keywords->GetLength(), 2);
    EXPECT_EQ((*keywords)[0]->ToUtf8(), "A_KEY");
    source->DisableKeyword(Text("A_KEY"));
    EXPECT_EQ(source->get_shaderKeywords()->GetLength(), 1);

    auto* copy = orrery::New<FenraEngine::Material>();
    copy->Construct(source);
    // The copy was not made by NewMaterial, so it has to be listed by hand for TearDown to destroy
    // it.
    m_Materials.push_back(copy);
    EXPECT_EQ(Native(copy).GetFloat(Id("_Glossiness")), 0.75f);

    // Starts from the shader's default of 0.5, so reading 0.75 afterwards proves the copy took
    // place.
    FenraEngine::Material* other = NewMaterial();
    other->CopyPropertiesFromMaterial(source);
    EXPECT_EQ(Native(other).GetFloat(Id("_Glossiness")), 0.75f);
    LogCapture log;
    // A null source is logged, whereas the null constructor arguments below raise an exception.
    other->CopyPropertiesFromMaterial(nullptr);
    EXPECT_TRUE(log.HasMessage("Trying to copy properties from null material."));

    auto* orphan = orrery::New<FenraEngine::Material>();
    // The casts choose the overload, since a bare nullptr would fit both the shader and the
    // material constructor.
    EXPECT_EQ(RaisedMessage([&] { orphan->Construct(static_cast<FenraEngine::Shader*>(nullptr)); }),
              "NullReferenceException: ");
    EXPECT_EQ(RaisedMessage([&] { orphan->Construct(static_cast<FenraEngine::Material*>(nullptr)); }),
              "NullReferenceException: ");
    // Neither failed Construct left a native object behind, so the orphan is not added to
    // m_Materials.
    EXPECT_EQ(orphan->GetCachedPtr(), nullptr);
}

TEST_F(ManagedMaterialTest, TexturesGoInAndComeBackAsTheirWrappers)
{
    FenraEngine::Material* material = NewMaterial();
    auto* texture = orrery::New<FenraEngine::Texture2D>();
    texture->Construct(4, 4);
    material->set_mainTexture(texture);
    // Compares pointers: the getter must return the very wrapper that was set, not a second one
    // for the same native texture.
    EXPECT_EQ(material->get_mainTexture(), texture);
    // The slot is emptied before the texture is destroyed, so the material does not keep a
    // destroyed texture.
    material->SetTexture(Id("_MainTex"), nullptr);
    EXPECT_EQ(material->GetTexture(Text("_MainTex")), nullptr);
    FenraEngine::Object::DestroyImmediate(texture);
}

// The id decides where a global goes. Ordinary names land in the global property sheet, while ids
// tagged as built-in index a table on the device.
TEST_F(ManagedMaterialTest, GlobalVectorsGoToTheSheetOrTheDevicesBuiltInTable)
{
    FenraEngine::Shader::SetGlobalColor(Text("_GlobalTint"), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(FenraEngine::Shader::GetGlobalColor(Text("_GlobalTint")).r, 0.5f) << "stored as given";
    FenraEngine::Shader::SetGlobalFloat(Text("_GlobalAmount"), 2.0f);
    const ShaderPropertySheet& globals = gGlobalPassApplyContext->properties;
    EXPECT_EQ(globals.GetFloat(globals.FindFloatIndex(Id("_GlobalAmount"))), 2.0f);
    // An unset global reads as zero, alpha included, without an error.
    EXPECT_EQ(FenraEngine::Shader::GetGlobalColor(Text("_NeverSet")).a, 0.0f);

    BuiltinParamValues& builtins = m_Device.GetBuiltinParamValues();
    // Cleared so that the check below counts this one write and nothing earlier.
    builtins.changed = 0;
    const int timeID = FenraEngine::Shader::PropertyToID(Text("_Time"));
    FenraEngine::Shader::SetGlobalVector(timeID, Vector4(1, 2, 3, 4));
    // The mask drops the two top bits of the id, where the built-in tag sits, and leaves the plain
    // table index.
    EXPECT_EQ(builtins.vectors[timeID & 0x3FFFFFFF], Vector4f(1, 2, 3, 4));
    EXPECT_EQ(builtins.changed, 1);
    EXPECT_EQ(FenraEngine::Shader::GetGlobalColor(timeID).b, 3.0f);

    // Past the 117 built-in vectors: refused, and reads as zero.
    const Vector4f last = builtins.vectors[kBuiltinVectorCount - 1];
    builtins.changed = 0;
    // Index 200 is 0xC8, which together with the tag gives the 0x400000C8 quoted in the message.
    const int pastTable = int(kBuiltinVectorTag | 200u);
    LogCapture log;
    FenraEngine::Shader::SetGlobalVector(pastTable, Vector4(9, 9, 9, 9));
    EXPECT_TRUE(log.HasMessage("Shader global vector id 0x400000C8 names no built-in vector."));
    EXPECT_EQ(builtins.changed, 0);
    // The last entry is unchanged too, so the index was refused rather than clamped to the end of
    // the table.
    EXPECT_EQ(builtins.vectors[kBuiltinVectorCount - 1], last);
    EXPECT_EQ(FenraEngine::Shader::GetGlobalColor(pastTable).r, 0.0f);
}

// The stored bytes of a block's vector, as the shaders read them.
Vector4f StoredVector(const ShaderPropertySheet& sheet, int id)
{
    // The value is copied out of raw bytes, which avoids reading them through a pointer of another
    // type. The id must already be stored in the sheet, as the offset is used without a check.
    Vector4f stored;
    std::memcpy(&stored, sheet.GetValueBytes() + sheet.FindVectorOffset(id), sizeof(stored));
    return stored;
}

// The same 0.5 is written as a colour and as a vector in both colour spaces. Only the colour may
// change, and only in the linear one.
TEST_F(ManagedMaterialTest, ABlockStoresColoursLinearInALinearProjectAndVectorsAsGiven)
{
    for (ColorSpace space : {kLinearColorSpace, kGammaColorSpace})
    {
        ScopedColorSpace colorSpace(space);
        auto* block = orrery::New<FenraEngine::MaterialPropertyBlock>();
        block->Construct();
        block->SetColor(Text("_Tint"), Color(0.5f, 0.5f, 0.5f, 0.5f));
        block->SetVector(Id("_Offset"), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
        block->SetFloat(Text("_Amount"), 2.0f);
        const auto& sheet = *static_cast<const ShaderPropertySheet*>(block->nativeBlock);
        const Vector4f tint = StoredVector(sheet, Id("_Tint"));
        // The sRGB curve maps 0.5 to about 0.214: ((0.5 + 0.055) / 1.055) to the power 2.4. The
        // tolerance allows for the rounding of that conversion. Alpha is not converted, so the
        // next check is exact.
        EXPECT_NEAR(tint.x, space == kLinearColorSpace ? 0.214f : 0.5f, 0.001f);
        EXPECT_EQ(tint.w, 0.5f);
        EXPECT_EQ(StoredVector(sheet, Id("_Offset")), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(sheet.GetFloat(sheet.FindFloatIndex(Id("_Amount"))), 2.0f);
        // Finalize is called directly, so the test does not depend on when the garbage collector
        // would run it. It clears the native pointer, and a later setter then raises instead of
        // touching a released sheet.
        block->Finalize();
        EXPECT_EQ(block->nativeBlock, nullptr);
        EXPECT_EQ(RaisedMessage([&] { block->SetFloat(Id("_Amount"), 1.0f); }), "NullReferenceException: GetRef");
    }
}

TEST_F(ManagedMaterialTest, DestroyingABlockOnlyDropsItsOwnReference)
{
    auto* block = orrery::New<FenraEngine::MaterialPropertyBlock>();
    block->Construct();
    // Fetched before Finalize, which sets the block's pointer to null.
    auto* sheet = static_cast<ShaderPropertySheet*>(block->nativeBlock);
    // The count goes from 1 to 2 here, back to 1 when the block lets go, and the Release at the
    // end gives up the last reference.
    sheet->AddRef();  // as a renderer that took the block's values
    block->Finalize();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release();
}
}
}
