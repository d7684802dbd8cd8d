#include "Platform/Orrery/ClassLibrary/Globalization.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace orrery
{
CultureInfo* CultureInfo::GetCultureInfo(String* name)
{
    if (name == nullptr)
        Throw(MakeArgumentNullException("name"));
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(ClassOf<CultureInfo>()));
    if (statics->s_Cultures == nullptr)
        statics->s_Cultures = Dictionary<String*, CultureInfo*>::New();
    CultureInfo* culture = nullptr;
    if (!statics->s_Cultures->TryGetValue(name, &culture))
    {
        culture = New<CultureInfo>();
        culture->m_Name = name;
        statics->s_Cultures->Add(name, culture);
    }
    return culture;
}
}
