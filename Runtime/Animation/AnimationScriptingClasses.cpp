/*
 * Keeps the handles of the managed animation classes that native code needs. A constant table
 * lists the classes, and the three functions hand it to the shared handle code, which builds,
 * returns or clears one record. The table carries the address of the record pointer, so all three
 * work on the same record.
 */
#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Scripting/ScriptingHandleTable.h"

namespace animation_scripting_classes
{
using namespace scripting_handles;

// The managed animation classes are registered with the engine's core module.
constexpr const char* kAssembly = "FenraEngine.CoreModule.dll";
constexpr const char* kEngine = "FenraEngine";
constexpr const char* kAnimations = "FenraEngine.Animations";

// Untyped because the shared table code does not know the struct; the Get call below supplies the
// type.
void* s_Record = nullptr;
// Classes the managed API does not have yet are looked up silently until it does.
constexpr Entry kEntries[] = {
    {kClassReported, kEngine, "AnimationEvent", nullptr},
    {kClassReported, kAnimations, "AnimationClipPlayable", nullptr},
    {kClassReported, kAnimations, "AnimationLayerMixerPlayable", nullptr},
    {kClassReported, kAnimations, "AnimationMixerPlayable", nullptr},
    {kClassOfModuleNotBuilt, kAnimations, "AnimationMotionXToDeltaPlayable", nullptr},
    {kClassOfModuleNotBuilt, kAnimations, "AnimationOffsetPlayable", nullptr},
    {kClassReported, kAnimations, "AnimationPlayableOutput", nullptr},
    {kClassOfModuleNotBuilt, kAnimations, "AnimatorControllerPlayable", nullptr},
    {kClassSilent, kEngine, "AnimationState", nullptr},
    {kClassSilent, kEngine, "Animator", nullptr},
    {kClassSilent, kEngine, "AnimatorClipInfo", nullptr},
    {kClassSilent, kEngine, "AnimatorControllerParameter", nullptr},
    {kClassReported, kEngine, "AnimatorStateInfo", nullptr},
    {kClassOfModuleNotBuilt, kEngine, "AnimatorTransitionInfo", nullptr},
    {kClassOfModuleNotBuilt, kEngine, "HumanBone", nullptr},
    {kClassOfModuleNotBuilt, kEngine, "SharedBetweenAnimatorsAttribute", nullptr},
    {kClassOfModuleNotBuilt, kEngine, "SkeletonBone", nullptr},
    {kClassReported, kEngine, "StateMachineBehaviour", nullptr},
};
constexpr Table kTable{kAssembly, kEntries, &s_Record};
// The table's 18 entries at 8 bytes per handle give 144. A class added to the table needs its
// field in the struct and a new number here. Two entries in the wrong order would still pass, as
// only the size is compared.
static_assert(sizeof(AnimationScriptingClasses) == 144);
}

AnimationScriptingClasses* GetAnimationScriptingClasses()
{
    // The event dispatch and the script class callback use the result without a null check, so the
    // record has to be there before either runs.
    return scripting_handles::Get<AnimationScriptingClasses, animation_scripting_classes::kTable>();
}

void BuildAnimationScriptingClasses()
{
    scripting_handles::Build<animation_scripting_classes::kTable>();
}

void ClearAnimationScriptingClasses()
{
    scripting_handles::Clear<animation_scripting_classes::kTable>();
}
