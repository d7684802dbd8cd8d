/*
 * Describes two probe behaviours to the Orrery runtime and implements them. The field and method
 * tables feed the class table, the class table feeds the assembly definition, and
 * RegisterServiceProbes hands that over; the test fixture calls it in SetUp, ahead of Play. The
 * probes leave their results in public fields.
 */
#include "Game/Services/Tests/ServiceProbes.h"

#include "Game/Services/PlayerPrefsExtensions.h"
#include "Game/Util/GameTexts.h"
#include "Platform/Orrery/Registration.h"

namespace services_test
{
namespace
{
const orrery::FieldDefinition kAnswerFields[] = {ORRERY_FIELD(AnswerProbe, answers), ORRERY_FIELD(AnswerProbe, lastAnswer)};
const orrery::MethodDefinition kAnswerMethods[] = {ORRERY_METHOD(AnswerProbe, OnAnswer)};
const orrery::FieldDefinition kPrefsWriterFields[] = {ORRERY_FIELD(PrefsWriterProbe, storedAll)};
const orrery::MethodDefinition kPrefsWriterMethods[] = {ORRERY_METHOD(PrefsWriterProbe, Start)};
// Each entry names ScriptBehaviour as parent, matching the probe's C++ base.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "AnswerProbe", ORRERY_CLASS(AnswerProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kAnswerFields, .methods = kAnswerMethods},
    {.namespaceName = "", .name = "PrefsWriterProbe", ORRERY_CLASS(PrefsWriterProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kPrefsWriterFields, .methods = kPrefsWriterMethods},
};
const orrery::AssemblyDefinition kAssembly{"GameServicesTests", kClasses};
}

void AnswerProbe::OnAnswer(bool answer)
{
    // Counts false answers as well as true ones: true then false raises answers by 2 and leaves
    // lastAnswer false.
    ++answers;
    lastAnswer = answer;
}

void PrefsWriterProbe::Start()
{
    using Game::PlayerPrefsExtensions;
    using Game::Text;
    auto* colours = orrery::ArrayOf<FenraEngine::Color>::New(2);
    (*colours)[0] = FenraEngine::Color(1.0f, 0.5f, 0.25f, 1.0f);
    (*colours)[1] = FenraEngine::Color(0.0f, 0.0f, 0.0f, 0.5f);
    auto* switches = orrery::ArrayOf<bool>::New(3);
    (*switches)[0] = true;
    (*switches)[2] = true;
    auto* names = orrery::ArrayOf<orrery::String*>::New(2);
    (*names)[0] = Text("Ovir");
    (*names)[1] = Text("North|Ridge");
    // The chain runs in order and stops at the first setter that returns false, so storedAll is
    // true just when all five succeeded, and keys after a failure are not written.
    storedAll = PlayerPrefsExtensions::SetBool(Text("probe.flag"), true) &&
                PlayerPrefsExtensions::SetVector3(Text("probe.position"), FenraEngine::Vector3(1.5f, -2.0f, 3.0f)) &&
                PlayerPrefsExtensions::SetColorArray(Text("probe.colours"), colours) &&
                PlayerPrefsExtensions::SetBoolArray(Text("probe.switches"), switches) &&
                PlayerPrefsExtensions::SetStringArray(Text("probe.names"), names);
}

void RegisterServiceProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
