#include "Game/Services/Tests/ServiceProbes.h"

#include "Platform/Orrery/Registration.h"

namespace services_test
{
namespace
{
const orrery::FieldDefinition kAnswerFields[] = {ORRERY_FIELD(AnswerProbe, answers), ORRERY_FIELD(AnswerProbe, lastAnswer)};
const orrery::MethodDefinition kAnswerMethods[] = {ORRERY_METHOD(AnswerProbe, OnAnswer)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "AnswerProbe", ORRERY_CLASS(AnswerProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kAnswerFields, .methods = kAnswerMethods},
};
const orrery::AssemblyDefinition kAssembly{"GameServicesTests", kClasses};
}

void AnswerProbe::OnAnswer(bool answer)
{
    ++answers;
    lastAnswer = answer;
}

void RegisterServiceProbes()
{
    orrery::RegisterAssembly(kAssembly);
}
}
