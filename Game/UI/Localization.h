#pragma once

#include "Game/Util/ManagedGenerics.h"
#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace Game
{
class Localization : public orrery::Object
{
public:
    struct Statics
    {
        orrery::Dictionary<orrery::String*, orrery::String*>* overrides;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<Localization>()); }

    static orrery::String* Get(orrery::String* key, bool)
    {
        orrery::String* text = nullptr;
        if (key != nullptr && GetStatics().overrides != nullptr && GetStatics().overrides->TryGetValue(key, &text))
            return text;
        return key;
    }
};
}
