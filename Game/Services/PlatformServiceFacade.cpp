/*
 * Creates the single facade together with its implementation on first request, and flattens a
 * dictionary into separator-delimited text.
 */
#include "Game/Services/PlatformServiceFacade.h"

#include "Game/Util/ManagedGenerics.h"

namespace Game
{
namespace
{
constexpr char16_t kGroupSeparator = 0x1D;
constexpr char16_t kFileSeparator = 0x1C;
}

PlatformServiceFacade::Statics& PlatformServiceFacade::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<PlatformServiceFacade>());
}

PlatformServiceFacade* PlatformServiceFacade::get_Instance()
{
    Statics& statics = GetStatics();
    if (statics.instance == nullptr)
    {
        statics.instance = orrery::New<PlatformServiceFacade>();
        statics.instance->implementation = orrery::New<PlatformServiceImplementation>();
    }
    return statics.instance;
}

orrery::String* PlatformServiceFacade::JoinKeyValuePairs(TextDictionary* pairs)
{
    std::u16string text;
    if (pairs != nullptr)
        pairs->ForEach([&text](orrery::String* key, orrery::String* value) {
            // A pair with a null key or value is dropped whole, while empty strings are kept.
            if (key == nullptr || value == nullptr)
                return;
            text.append(key->GetChars(), static_cast<size_t>(key->GetLength()));
            text += kGroupSeparator;
            text.append(value->GetChars(), static_cast<size_t>(value->GetLength()));
            // Ends every pair, the last included: a=1 and b=2 give a, U+001D, 1, U+001C, b,
            // U+001D, 2, U+001C. A null dictionary gives an empty string.
            text += kFileSeparator;
        });
    return orrery::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}
}
