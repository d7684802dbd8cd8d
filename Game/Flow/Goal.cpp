#include "Game/Flow/Goal.h"

#include "Game/Flow/FlowTexts.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
void Goal::SplitText()
{
    auto* parts = orrery::List<TextPart*>::New();
    const int32_t length = text == nullptr ? 0 : text->GetLength();
    for (int32_t i = 0; i < length; ++i)
    {
        auto* part = orrery::New<TextPart>();
        part->Construct();
        orrery::String* character = orrery::String::NewUtf16(text->GetChars() + i, 1);
        for (const char* marker : flow_texts::kGoalTextMarkers)
            if (character->ToUtf8() == marker)
            {
                part->token = character;
                break;
            }
        parts->Add(part);
    }
    textParts = parts->ToArray();
}
}
