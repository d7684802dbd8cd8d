/*
 * Checks how animation curves reach a renderer's material slots, material properties and settings.
 * The fixture installs a recording animation module, lets the bindings register with it and picks
 * out the three under test by their binding type. From there an attribute name becomes a generic
 * binding, the generic binding becomes a bound curve, and values are read and written through that
 * curve once its target is set. The module has to be installed before registration and stay until
 * cleanup. Slot curves change the material list, while property curves write to the renderer's
 * property block and fall back to its materials when read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Support/NullEnlighten.h"
#include "Runtime/Graphics/Mesh/RendererAnimationBindings.h"
#include "Runtime/Graphics/Mesh/Tests/RendererTestFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
class RecordingAnimation : public IAnimation
{
public:
    // Bindings are filed by type so that the fixture can look them up. Types outside 0 to 31 are
    // passed over to stay within the array.
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) override
    {
        EXPECT_EQ(&classRecord, &Renderer::s_ClassTypeRecord);
        if (bindingType >= 0 && bindingType < 32)
            bindings[bindingType] = binding;
    }
    // Null marks a type that was not registered, which the tests check before using a binding.
    IAnimationBinding* bindings[32] = {};
};

class RecordingEmission : public NullEnlighten
{
public:
    // Keeps the colours in the order they arrive; the reporting object is ignored.
    void SetRendererEmission(Object&, const ColorRGBAf& emission) override { reports.push_back(emission); }
    std::vector<ColorRGBAf> reports;
};

// The renderer's dynamic lightmap index, as a stored renderer names it.
struct StoredDynamicLightmap
{
    uint16_t index = 3;
    // Names the record after the renderer's type, so that it can be read into a real one.
    static const char* GetTypeString() { return "MeshRenderer"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The field name is what ties this value to the renderer's own field when the record is
        // read.
        transfer.Transfer(index, "m_LightmapIndexDynamic");
    }
};

class RendererAnimationBindingsTest : public RendererFixture
{
protected:
    RendererAnimationBindingsTest()
    {
        // Registration goes to the installed module, so it must be set first; the lookups below
        // then find what was registered.
        SetIAnimation(&animation);
        InitializeRendererAnimationBindings();
        slots = animation.bindings[kRendererMaterialSlotBindingType];
        properties = animation.bindings[kRendererMaterialPropertyBindingType];
        settings = animation.bindings[kRendererSettingsBindingType];
    }
    ~RendererAnimationBindingsTest() override
    {
        // Undone in reverse: cleanup runs while the module is still installed, and the global
        // pointer is cleared before the member it points to is destroyed.
        CleanupRendererAnimationBindings();
        SetIAnimation(nullptr);
    }

    MeshRenderer& MakeRenderer()
    {
        GameObject& gameObject = MakeGameObject();
        MeshRenderer& renderer = Add<MeshRenderer>(gameObject);
        gameObject.Activate();
        return renderer;
    }

    // The bound curve of the attribute, or a test failure when it does not bind.
    BoundCurve Bind(IAnimationBinding& binding, Renderer& renderer, const char* attribute, bool reference = false)
    {
        GenericBinding generic;
        // A check that carries on after a failure is needed here, since the aborting kind cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(binding.GenerateBinding(core::string(attribute), reference, generic)) << attribute;
        BoundCurve bound;
        binding.BindValue(renderer, generic, bound);
        // Reading and writing take nothing but the curve, so the caller has to store the renderer
        // in it.
        bound.target = &renderer;
        return bound;
    }

    RecordingAnimation animation;
    IAnimationBinding* slots = nullptr;
    IAnimationBinding* properties = nullptr;
    IAnimationBinding* settings = nullptr;
};

TEST_F(RendererAnimationBindingsTest, MaterialAttributesBindTheirKindAndComponentAndOthersAreRefused)
{
    ASSERT_NE(properties, nullptr);
    struct Case
    {
        const char* attribute;
        uint32_t kind;
        uint32_t component;
    };
    // The attribute packs the kind into bits 30 and 31 and the component into bits 28 and 29.
    // Components count from 0, so .a gives 3 and .z gives 2; a plain float has component 0.
    const Case cases[] = {{"material._Color.a", kMaterialPropertyColorComponent, 3},
                          {"material._Glossiness", kMaterialPropertyFloat, 0},
                          {"material._MainTex_ST.z", kMaterialPropertyVectorComponent, 2}};
    for (const Case& c : cases)
    {
        GenericBinding generic;
        ASSERT_TRUE(properties->GenerateBinding(core::string(c.attribute), false, generic)) << c.attribute;
        EXPECT_EQ(generic.attribute >> 30, c.kind) << c.attribute;
        EXPECT_EQ((generic.attribute >> 28) & 3u, c.component) << c.attribute;
    }
    GenericBinding generic;
    // Refused in turn: a letter that names no component, two letters at once, and a wrong prefix.
    for (const char* refused : {"material._Color.q", "material._Color.rg", "materials._Color"})
        EXPECT_FALSE(properties->GenerateBinding(core::string(refused), false, generic)) << refused;
    // Material properties are numbers, so a curve of object references cannot bind to them.
    EXPECT_FALSE(properties->GenerateBinding(core::string("material.x"), true, generic));

    MeshRenderer& renderer = MakeRenderer();
    BoundCurve bound = Bind(*properties, renderer, "material._Glossiness");
    // The low 28 bits carry the id of the property name, the upper four being taken by kind and
    // component.
    EXPECT_EQ(bound.customBindingIndex & 0x0FFFFFFF, FastPropertyName::GetID("_Glossiness") & 0x0FFFFFFF);
    EXPECT_EQ(properties->BindValue(renderer, generic, bound), &PlainType::Float);
}

TEST_F(RendererAnimationBindingsTest, MaterialSlotsBindObjectReferenceCurvesAndIgnoreSlotsPastTheList)
{
    ASSERT_NE(slots, nullptr);
    GenericBinding generic;
    // Slots are the opposite of properties: they need the reference flag. A negative index is
    // refused even with it.
    EXPECT_FALSE(slots->GenerateBinding(core::string("m_Materials.Array.data[2]"), false, generic));
    EXPECT_FALSE(slots->GenerateBinding(core::string("m_Materials.Array.data[-1]"), true, generic));
    ASSERT_TRUE(slots->GenerateBinding(core::string("m_Materials.Array.data[2]"), true, generic));
    EXPECT_EQ(generic.attribute, 2u);

    MeshRenderer& renderer = MakeRenderer();
    renderer.SetMaterialCount(2);
    // Two materials make slots 0 and 1. Binding slot 2 still works, but writing to it changes
    // nothing and does not lengthen the list, and reading it gives 0.
    BoundCurve third = Bind(*slots, renderer, "m_Materials.Array.data[2]", true);
    slots->SetObjectReferenceValue(third, 77);
    EXPECT_EQ(slots->GetObjectReferenceValue(third), 0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    BoundCurve second = Bind(*slots, renderer, "m_Materials.Array.data[1]", true);
    slots->SetObjectReferenceValue(second, 77);
    EXPECT_EQ(renderer.GetMaterialID(1), 77);
    EXPECT_EQ(slots->GetObjectReferenceValue(second), 77);
}

TEST_F(RendererAnimationBindingsTest, ValuesGoToThePropertyBlockAndAreReadFromTheFirstMaterialThatHasThem)
{
    MeshRenderer& renderer = MakeRenderer();
    BoundCurve alpha = Bind(*properties, renderer, "material._Color.a");
    properties->SetFloatValue(alpha, 0.25f);
    // The first write creates the property block; the materials themselves are not touched.
    ASSERT_NE(renderer.GetPropertyBlock(), nullptr);
    EXPECT_EQ(properties->GetFloatValue(alpha), 0.25f);

    Material* plain = Material::CreateMaterial(nullptr, Material::kHiddenMaterialFlags);
    Material* glossy = Material::CreateMaterial(nullptr, Material::kHiddenMaterialFlags);
    const int glossiness = FastPropertyName::GetID("_Glossiness");
    glossy->SetFloat(glossiness, 0.75f);
    ASSERT_TRUE(glossy->HasProperty(glossiness));
    renderer.SetMaterialCount(2);
    renderer.SetMaterialID(0, plain->GetInstanceID());
    renderer.SetMaterialID(1, glossy->GetInstanceID());
    // The block holds a colour but no glossiness, so the search moves on to the materials: slot 0
    // lacks the property and slot 1 supplies 0.75.
    EXPECT_EQ(properties->GetFloatValue(Bind(*properties, renderer, "material._Glossiness")), 0.75f);
    // A property found nowhere reads as 0.
    EXPECT_EQ(properties->GetFloatValue(Bind(*properties, renderer, "material._Missing")), 0.0f);
    // The slots are emptied before the materials they name are destroyed.
    renderer.SetMaterialCount(0);
    Destroy(*plain);
    Destroy(*glossy);
}

TEST_F(RendererAnimationBindingsTest, EmissionIsReportedOncePerEvaluationOnlyWithADynamicLightmap)
{
    RecordingEmission gi;
    SetIEnlighten(&gi);
    MeshRenderer& renderer = MakeRenderer();
    const char* channels[] = {"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b",
                              "material._EmissionColor.a"};
    // One evaluation writes the four components as four separate curves; the test expects a single
    // report for the lot.
    auto evaluate = [&] {
        for (const char* channel : channels)
            properties->SetFloatValue(Bind(*properties, renderer, channel), 0.5f);
    };
    evaluate();
    EXPECT_TRUE(gi.reports.empty()) << "no dynamic lightmap (0xFFFF)";

    StoredDynamicLightmap lightmap;
    ConvertingReadObject(StoreRecord(lightmap, "MeshRenderer"), renderer);
    ASSERT_EQ(renderer.GetRealtimeLightmapIndex(), 3);
    evaluate();
    ASSERT_EQ(gi.reports.size(), 1u);
    EXPECT_EQ(gi.reports[0].b, 0.5f);

    // 0xFFFE counts as having no dynamic lightmap, just like 0xFFFF, so the number of reports
    // stays at one.
    lightmap.index = 0xFFFE;
    ConvertingReadObject(StoreRecord(lightmap, "MeshRenderer"), renderer);
    evaluate();
    EXPECT_EQ(gi.reports.size(), 1u);
    // The recorder is a local, so the global pointer is cleared before it goes out of scope.
    SetIEnlighten(nullptr);
}

// The curve is a float but the setting is a switch, and the distance from zero decides: -1 turns
// it on and reads back as 1, while 0.0005 is under the 0.001 limit, turns it off and reads back as
// 0.
TEST_F(RendererAnimationBindingsTest, ReceiveShadowsFollowsValuesBeyondAThousandth)
{
    ASSERT_NE(settings, nullptr);
    MeshRenderer& renderer = MakeRenderer();
    GenericBinding generic;
    EXPECT_FALSE(settings->GenerateBinding(core::string("m_ReceiveShadows"), true, generic));
    BoundCurve bound = Bind(*settings, renderer, "m_ReceiveShadows");
    settings->SetFloatValue(bound, -1.0f);
    EXPECT_TRUE(renderer.GetReceiveShadows());
    EXPECT_EQ(settings->GetFloatValue(bound), 1.0f);
    settings->SetFloatValue(bound, 0.0005f);
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(settings->GetFloatValue(bound), 0.0f);
}
} // namespace
