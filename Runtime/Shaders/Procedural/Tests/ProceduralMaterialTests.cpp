// Procedural material inputs: lookup, fitting values to their input, change
// marks and the animation step.

#include <gtest/gtest.h>

#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

namespace
{
// The caller owns the object and has to destroy it, as the fixture does in TearDown.
ProceduralMaterial* MakeProceduralMaterial()
{
    RegisterAllClasses();
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    return static_cast<ProceduralMaterial*>(Object::ProduceObject(ProceduralMaterial::s_ClassTypeRecord,
                                                                  &ProceduralMaterial::s_ClassTypeRecord, 0,
                                                                  kMemBaseObject, kCreateObjectDefault));
}

// The internal types used here are 0 for a float and 4 for an integer, as the clamping cases show.
// Fields not set here keep their defaults.
SubstanceInput Input(const char* name, int32_t internalType, uint32_t flags = 0)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.flags = flags;
    return input;
}

SubstanceValue Scalar(float value)
{
    SubstanceValue result;
    result.scalar[0] = value;
    return result;
}

// Each test gets a new material, so inputs and flags set by one test don't reach the next.
class ProceduralMaterialTest : public testing::Test
{
protected:
    void SetUp() override { material = MakeProceduralMaterial(); }
    void TearDown() override { DestroyAndFreeObject(material); }
    ProceduralMaterial* material = nullptr;
};
}

// The input labelled "shared" comes first in the list, so a single pass that accepted a name or a
// label would return it. The expected result is the later input whose name matches.
TEST_F(ProceduralMaterialTest, InputsAreFoundByNameBeforeLabel)
{
    SubstanceInput first = Input("a", 0);
    first.label = "shared";
    SubstanceInput second = Input("shared", 0);
    material->GetInputs().push_back(first);
    material->GetInputs().push_back(second);
    EXPECT_EQ(material->FindInput(core::string("shared")), &material->GetInputs()[1]);
    EXPECT_EQ(material->FindInput(core::string("a")), &material->GetInputs()[0]);
    EXPECT_EQ(material->FindInput(core::string("none")), nullptr);
}

TEST_F(ProceduralMaterialTest, ValuesAreRoundedClampedAndKeptAmongTheChoices)
{
    struct Case
    {
        const char* name;
        int32_t internalType;
        uint32_t flags;
        float value;
        float stored;
    };
    const Case cases[] = {
        {"integer clamped above", 4, kSubstanceInputClamp, 12.7f, 10},
        {"integer clamped, rounded down", 4, kSubstanceInputClamp, 3.4f, 3},
        {"integer unclamped, rounded up", 4, 0, 3.5f, 4},
        {"float clamped below", 0, kSubstanceInputClamp, -2.5f, 0},
        {"float unclamped", 0, 0, 12.25f, 12.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubstanceInput input = Input("x", c.internalType, c.flags);
        // The range 0 to 10 is set for the unclamped cases too: 12.25 stays as it is because the
        // flag, not the range, turns clamping on.
        input.minimum = 0;
        input.maximum = 10;
        SubstanceValue value = Scalar(c.value);
        input.ClampValue(value);
        EXPECT_FLOAT_EQ(value.scalar[0], c.stored);
    }

    // No clamp flag is given, so the change from 3 to 2 comes from the list of choices alone.
    SubstanceInput choice = Input("choice", 4);
    choice.type = kSubstanceInputEnum;
    for (int32_t option : {2, 5})
    {
        SubstanceEnumItem item;
        item.value = option;
        choice.enumValues.push_back(item);
    }
    SubstanceValue listed = Scalar(5);
    choice.ClampValue(listed);
    EXPECT_EQ(listed.scalar[0], 5);
    SubstanceValue unlisted = Scalar(3);
    choice.ClampValue(unlisted);
    EXPECT_EQ(unlisted.scalar[0], 2) << "a value among no choices takes the first";
}

TEST_F(ProceduralMaterialTest, OnlyAChangedValueMarksItsInputAndTheCacheFlags)
{
    material->SetLoadingBehavior(kProceduralLoadingCache);
    material->GetInputs().push_back(Input("grain", 0));
    material->GetInputs().push_back(Input("other", 0));
    // The input already holds 0, so this is no change and must leave both the input's and the
    // material's flags at zero.
    material->SetInputValue(core::string("grain"), Scalar(0));
    EXPECT_EQ(material->GetInputs()[0].flags, 0u);
    EXPECT_EQ(material->GetFlags(), 0u);

    material->SetInputValue(core::string("grain"), Scalar(0.5f));
    EXPECT_EQ(material->GetInputs()[0].value.scalar[0], 0.5f);
    // The changed input is marked modified and forced, while the untouched one is only forced.
    // Comparing whole flag words also catches stray bits.
    EXPECT_EQ(material->GetInputs()[0].flags, uint32_t(kSubstanceInputModified | kSubstanceInputForced));
    EXPECT_EQ(material->GetInputs()[1].flags, uint32_t(kSubstanceInputForced));
    EXPECT_EQ(material->GetFlags(), uint32_t(kProceduralInputsChangedSinceCache | kProceduralRegenerateAll));
    EXPECT_EQ(material->GetPendingGenerations(), 0) << "setting an input queues nothing";

    material->SetFlags(kProceduralFailed);
    // 0.75 differs from the stored 0.5, so only the failed flag can be what keeps the old value.
    material->SetInputValue(core::string("grain"), Scalar(0.75f));
    EXPECT_EQ(material->GetInputs()[0].value.scalar[0], 0.5f) << "a failed material takes no values";
}

TEST_F(ProceduralMaterialTest, SettingTheSeedOfAConstantSeedMaterialLinksItAnew)
{
    material->GetInputs().push_back(Input("$randomseed", 4));
    material->SetFlags(kProceduralConstantSizeAndSeed);
    // An empty package is enough: it makes the pointer non-null, so the null check below proves
    // that setting the seed dropped it.
    material->GetSubstanceData().packageData = std::make_shared<SubstancePackageData>();
    material->SetInputValue(core::string("$randomseed"), Scalar(7));
    // Single bits are tested here because setting the seed changes other flags as well.
    EXPECT_EQ(material->GetFlags() & kProceduralConstantSizeAndSeed, 0u);
    EXPECT_EQ(material->GetSubstanceData().packageData, nullptr) << "no package to take the data again from";
    EXPECT_NE(material->GetFlags() & kProceduralRegenerateAll, 0u);
}

TEST_F(ProceduralMaterialTest, TheAnimationStepsOncePerIntervalOrWhenTimeGoesBack)
{
    material->GetInputs().push_back(Input("$time", 0));
    // A reference into the input list, so it shows each step as it happens; adding another input
    // could move the storage and leave it dangling.
    const float& time = material->GetInputs()[0].value.scalar[0];
    // 42 ms between steps.
    material->UpdateAnimation(0.01f);
    EXPECT_EQ(time, 0.01f) << "the first update steps";
    material->UpdateAnimation(0.03f);
    EXPECT_EQ(time, 0.01f);
    // The interval counts from the last step, not the last call: 0.06 is 50 ms after the step at
    // 0.01, which exceeds 42 ms, but only 30 ms after the skipped update at 0.03.
    material->UpdateAnimation(0.06f);
    EXPECT_EQ(time, 0.06f);
    // Going back from 0.06 to 0.02 steps at once, so a clock that restarts doesn't freeze the
    // animation until it passes the old time.
    material->UpdateAnimation(0.02f);
    EXPECT_EQ(time, 0.02f) << "a time earlier than the last step steps";
    // A rate of 0 stops the stepping: almost five seconds pass and the input still holds 0.02.
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(5.0f);
    EXPECT_EQ(time, 0.02f);
}
