#include "Game/Util/InspectorActions.h"

#include <cstring>

#include "Game/Util/GameTexts.h"
#include "Runtime/Export/Core/Debug.h"

namespace Game
{
namespace
{
constexpr const char* kUnsetPlaceholder = "(none)";

std::string NameOf(InspectorActionRequest* request)
{
    return request->name != nullptr ? request->name->ToUtf8() : std::string();
}
}

bool InspectorActionRequest::IsUnset()
{
    return name == nullptr || name->GetLength() == 0 || name->ToUtf8() == kUnsetPlaceholder;
}

void InspectorActionInvoker::Invoke(InspectorActionRequest* request)
{
    if (request->kinds == nullptr)
    {
        FenraEngine::Debug::LogWarning(Text("The action request has no argument kinds: " + NameOf(request)));
        return;
    }
    if (request->actionNumber - 1 >= actions->get_Count())
    {
        FenraEngine::Debug::LogWarning(Text("The action request names no listed action: " + NameOf(request)), this);
        return;
    }
}

void InspectorActionInvoker::Construct()
{
    actions = orrery::List<InspectorActionEntry*>::New();
}
}
