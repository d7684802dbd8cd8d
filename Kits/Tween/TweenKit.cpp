/*
 * Describes the tweening kit's four classes to the managed runtime as constant tables and
 * registers them as one assembly. The method and field tables come first, the class table points
 * at them, and the assembly definition points at the class table, so a member that is missing from
 * its table is not part of what gets registered. RegisterTweenKit hands the finished definition
 * over on its first call; later calls do nothing.
 */
#include "Kits/Tween/TweenKit.h"

#include "Platform/Orrery/Registration.h"
#include "Kits/Tween/Easing.h"
#include "Kits/Tween/Tweens.h"

namespace FenraTween
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using FenraEngine::Events::FenraAction;

// The assembly definition below spells the same text as a literal of its own, and
// kTweenAssemblyFileName in the header is that name with ".dll" added. A rename of the assembly
// has to touch both the definition and the header.
constexpr const char* kNamespace = "FenraTween";
// Abstract and sealed together mean that a class can be neither created nor derived from, which is
// how managed metadata expresses a static class. Easing and Tweens use it, as their listed methods
// are called without an object.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// The short macro takes a bare function name, which works while the name has a single overload. A
// second overload of one of these would need ORRERY_METHOD_NAMED with a cast, as SetEase has
// below.
const orrery::MethodDefinition kEasingMethods[] = {
    ORRERY_METHOD(Easing, Linear),       ORRERY_METHOD(Easing, OutQuad),      ORRERY_METHOD(Easing, InQuad),
    ORRERY_METHOD(Easing, InOutQuad),    ORRERY_METHOD(Easing, InCubic),      ORRERY_METHOD(Easing, OutCubic),
    ORRERY_METHOD(Easing, InOutCubic),   ORRERY_METHOD(Easing, InQuart),      ORRERY_METHOD(Easing, OutQuart),
    ORRERY_METHOD(Easing, InOutQuart),   ORRERY_METHOD(Easing, InQuint),      ORRERY_METHOD(Easing, OutQuint),
    ORRERY_METHOD(Easing, InOutQuint),   ORRERY_METHOD(Easing, InSine),       ORRERY_METHOD(Easing, OutSine),
    ORRERY_METHOD(Easing, InOutSine),    ORRERY_METHOD(Easing, InExpo),       ORRERY_METHOD(Easing, OutExpo),
    ORRERY_METHOD(Easing, InOutExpo),    ORRERY_METHOD(Easing, InCirc),       ORRERY_METHOD(Easing, OutCirc),
    ORRERY_METHOD(Easing, InOutCirc),    ORRERY_METHOD(Easing, InBounce),     ORRERY_METHOD(Easing, OutBounce),
    ORRERY_METHOD(Easing, InOutBounce),  ORRERY_METHOD(Easing, InBack),       ORRERY_METHOD(Easing, OutBack),
    ORRERY_METHOD(Easing, InOutBack),    ORRERY_METHOD(Easing, InElastic),    ORRERY_METHOD(Easing, OutElastic),
    ORRERY_METHOD(Easing, InOutElastic), ORRERY_METHOD(Easing, Spring),       ORRERY_METHOD(Easing, Punch),
    ORRERY_METHOD(Easing, Evaluate),     ORRERY_METHOD(Easing, IsKnownKind),
};

// The check looks at where m_UpdatesWithParam starts: a field added ahead of it that pushes it to
// offset 64 or beyond stops the build. Rarely used fields therefore belong behind it.
static_assert(offsetof(Tween, m_UpdatesWithParam) < 64, "the fields of every step share the object's first cache line");

// Not a full picture of the object: m_From, m_To and m_To3, which the Tweens starters write, have
// no entry here.
const orrery::FieldDefinition kTweenFields[] = {
    ORRERY_FIELD(Tween, m_Id, kFieldPrivate),
    ORRERY_FIELD(Tween, m_GameObject, kFieldPrivate),
    ORRERY_FIELD(Tween, m_Transform, kFieldPrivate),
    ORRERY_FIELD(Tween, m_Path, kFieldPrivate),
    ORRERY_FIELD(Tween, m_EaseCurve, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnUpdate, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnUpdateWithParam, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnUpdateParam, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnComplete, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnCompleteWithParam, kFieldPrivate),
    ORRERY_FIELD(Tween, m_OnCompleteParam, kFieldPrivate),
};
// The address of an overloaded method is ambiguous, so each overload is picked by a cast to its
// exact signature and entered under the shared name. Changing a parameter or the return type in
// Tween makes the matching cast fail to compile, which shows that this table needs the same
// change.
const orrery::MethodDefinition kTweenMethods[] = {
    ORRERY_METHOD(Tween, get_id),
    ORRERY_METHOD_NAMED("SetEase", static_cast<Tween* (Tween::*)(int32_t)>(&Tween::SetEase)),
    ORRERY_METHOD_NAMED("SetEase", static_cast<Tween* (Tween::*)(FenraEngine::AnimationCurve*)>(&Tween::SetEase)),
    ORRERY_METHOD(Tween, SetDelay),
    ORRERY_METHOD_NAMED("SetOnUpdate", static_cast<Tween* (Tween::*)(FenraAction<float>*)>(&Tween::SetOnUpdate)),
    ORRERY_METHOD_NAMED("SetOnUpdate",
                        static_cast<Tween* (Tween::*)(FenraAction<float, orrery::Object*>*)>(&Tween::SetOnUpdate)),
    ORRERY_METHOD(Tween, SetOnUpdateParam),
    ORRERY_METHOD_NAMED("SetOnComplete", static_cast<Tween* (Tween::*)(FenraAction<>*)>(&Tween::SetOnComplete)),
    ORRERY_METHOD_NAMED("SetOnComplete",
                        static_cast<Tween* (Tween::*)(FenraAction<orrery::Object*>*)>(&Tween::SetOnComplete)),
    ORRERY_METHOD(Tween, SetOnCompleteParam),
    ORRERY_METHOD(Tween, SetIgnoreTimeScale),
    ORRERY_METHOD(Tween, SetUseManualTime),
    ORRERY_METHOD(Tween, SetRepeat),
    ORRERY_METHOD(Tween, SetLoopPingPong),
    ORRERY_METHOD(Tween, SetLoopClamp),
};

using FenraEngine::GameObject;
using FenraEngine::Vector3;
// These are static functions, so the casts name plain function pointers and not member pointers as
// in the Tween table. Step is public in C++ but is not listed, since TweenRunner calls it
// directly.
const orrery::MethodDefinition kTweensMethods[] = {
    ORRERY_METHOD_NAMED("Value", static_cast<Tween* (*)(GameObject*, float, float, float)>(&Tweens::Value)),
    ORRERY_METHOD_NAMED("Value",
                        static_cast<Tween* (*)(GameObject*, FenraAction<float>*, float, float, float)>(&Tweens::Value)),
    ORRERY_METHOD_NAMED("Move", static_cast<Tween* (*)(GameObject*, Vector3, float)>(&Tweens::Move)),
    ORRERY_METHOD_NAMED("Move", static_cast<Tween* (*)(GameObject*, orrery::ArrayOf<Vector3>*, float)>(&Tweens::Move)),
    ORRERY_METHOD(Tweens, MoveLocal),
    ORRERY_METHOD(Tweens, MoveLocalX),
    ORRERY_METHOD(Tweens, MoveLocalY),
    ORRERY_METHOD(Tweens, Scale),
    ORRERY_METHOD(Tweens, RotateAround),
    ORRERY_METHOD_NAMED("Cancel", static_cast<void (*)(GameObject*)>(&Tweens::Cancel)),
    ORRERY_METHOD_NAMED("Cancel", static_cast<void (*)(int32_t)>(&Tweens::Cancel)),
    ORRERY_METHOD(Tweens, get_manualDeltaTime),
    ORRERY_METHOD(Tweens, set_manualDeltaTime),
};
// These fields live in the Tweens::Statics struct and not in a Tweens object. A field added to the
// struct needs a line here as well; the size in the class table follows by itself through sizeof.
const orrery::FieldDefinition kTweensStaticFields[] = {
    ORRERY_STATIC_FIELD(Tweens::Statics, s_Tweens, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Tweens::Statics, s_Count, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Tweens::Statics, s_LastId, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Tweens::Statics, s_ManualDeltaTime, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Tweens::Statics, s_Runner, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Tweens::Statics, s_RunnerRefused, kFieldPrivate | orrery::kFieldStatic),
};

const orrery::MethodDefinition kRunnerMethods[] = {ORRERY_METHOD(TweenRunner, Update)};

// Designated initializers must follow the order in which ClassDefinition declares its members, and
// members left out take their defaults. Parents are given as the address of ClassOf and not as its
// result, so filling the table looks up no class.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = kNamespace, .name = "Easing", ORRERY_CLASS(Easing), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kEasingMethods},
    {.namespaceName = kNamespace, .name = "Tween", ORRERY_CLASS(Tween), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kTweenFields, .methods = kTweenMethods},
    {.namespaceName = kNamespace, .name = "Tweens", ORRERY_CLASS(Tweens), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kTweensMethods, .staticSize = sizeof(Tweens::Statics),
     .staticFields = kTweensStaticFields},
    {.namespaceName = kNamespace, .name = "TweenRunner", ORRERY_CLASS(TweenRunner),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed,
     .methods = kRunnerMethods},
};
const orrery::AssemblyDefinition kAssembly{"FenraTween", kClasses};
}
}

// TweenRunner derives from the engine's ScriptBehaviour, which is why the engine's assemblies have
// to be known first.
void RegisterTweenKit()
{
    // A local static is initialised once even when several threads arrive together, and the comma
    // expression turns the registration into its initial value. Should the registration throw, the
    // static stays uninitialised and the next call tries again.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraTween::kAssembly), true);
    (void)s_Registered;
}
