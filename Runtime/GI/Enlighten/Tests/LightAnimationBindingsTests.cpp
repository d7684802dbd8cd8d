// The light's animatable settings through the binding table it hands the
// animation module: each property reads and writes the light as its setter does.

#include "Runtime/GI/Enlighten/Tests/LightTestSupport.h"

#include "Runtime/GI/Enlighten/LightAnimationBindings.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"

namespace
{
class RecordingLightAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int bindingType, IAnimationBinding* binding) override
    {
        EXPECT_EQ(&classRecord, &Light::s_ClassTypeRecord);
        EXPECT_EQ(bindingType, kLightSettingsBindingType);
        registered = binding;
    }
    // Not owned. It is null until the bindings are initialised, and null again once cleanup has
    // registered a null table.
    IAnimationBinding* registered = nullptr;
};

class LightAnimationBindingsTest : public LightTest
{
protected:
    LightAnimationBindingsTest()
    {
        // The module has to be in place first, because initialisation registers the table through
        // it.
        SetIAnimation(&m_Animation);
        InitializeLightAnimationBindings();
    }
    ~LightAnimationBindingsTest() override
    {
        // Cleanup also goes through the module, so the module is removed only afterwards, and
        // before the m_Animation member it points to is destroyed.
        CleanupLightAnimationBindings();
        EXPECT_EQ(m_Animation.registered, nullptr);
        SetIAnimation(nullptr);
    }

    BoundCurve Bind(const char* attribute)
    {
        GenericBinding generic;
        // A name that is not found is recorded as a failure but does not stop the helper, so the
        // binding below still runs.
        EXPECT_TRUE(m_Animation.registered->GenerateBinding(core::string(attribute), false, generic)) << attribute;
        BoundCurve bound;
        m_Animation.registered->BindValue(*m_Light, generic, bound);
        return bound;
    }

    RecordingLightAnimation m_Animation;
};

TEST_F(LightAnimationBindingsTest, EachPropertyWritesThroughTheLightAndReadsBack)
{
    ASSERT_NE(m_Animation.registered, nullptr);
    struct Case
    {
        const char* attribute;
        float written;
        float read;
        // Reads the light itself rather than the binding, so a wrong write cannot be hidden by a
        // getter that is wrong in the same way.
        float (*stored)(const Light&);
    };
    // Written and read values differ where the light limits its input: a spot angle of 250 is held
    // at 179, and a negative intensity, range or cookie size becomes 0. The two halo rows show
    // that a float turns into a bool by a small threshold and not by a plain non-zero test, since
    // 0.0005 reads back as 0.
    const Case cases[] = {
        {"m_Color.g", 0.25f, 0.25f, [](const Light& l) { return l.GetColor().g; }},
        {"m_Intensity", -2.0f, 0.0f, [](const Light& l) { return l.GetIntensity(); }},
        {"m_Range", -1.0f, 0.0f, [](const Light& l) { return l.GetRange(); }},
        {"m_SpotAngle", 250.0f, 179.0f, [](const Light& l) { return l.GetLightData().m_SpotAngle; }},
        {"m_CookieSize", -4.0f, 0.0f, [](const Light& l) { return l.GetLightData().m_CookieSize; }},
        // Shadow fields are stored unchecked.
        {"m_Shadows.m_Bias", 20.0f, 20.0f, [](const Light& l) { return l.GetLightData().m_Shadows.m_Bias; }},
        {"m_DrawHalo", 0.5f, 1.0f, [](const Light& l) { return l.GetLightData().m_DrawHalo ? 1.0f : 0.0f; }},
        {"m_DrawHalo", 0.0005f, 0.0f, [](const Light& l) { return l.GetLightData().m_DrawHalo ? 1.0f : 0.0f; }},
        {"m_ColorTemperature", 3200.0f, 3200.0f, [](const Light& l) { return l.GetLightData().m_ColorTemperature; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.attribute << " " << c.written);
        const BoundCurve bound = Bind(c.attribute);
        m_Animation.registered->SetFloatValue(bound, c.written);
        EXPECT_FLOAT_EQ(m_Animation.registered->GetFloatValue(bound), c.read);
        EXPECT_FLOAT_EQ(c.stored(*m_Light), c.read);
    }
}
}
