/*
 * Hands out one CultureInfo per name and decides which separators its numbers use. GetCultureInfo
 * looks in a dictionary held in the class's static data, and on a miss builds the culture from the
 * table of languages and adds it. Later calls with an equal name get the same object.
 */
#include "Platform/Orrery/ClassLibrary/Globalization.h"

#include <string>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace orrery
{
namespace
{
struct NumberSeparators
{
    const char16_t* language;  // the name's part before its region
    char16_t group, decimal;
};

// The languages whose numbers are not written the invariant way; a no-break space keeps a number's groups together.
constexpr NumberSeparators kNumberSeparators[] = {
    {u"fr", u'\u00A0', u','}, {u"de", u'.', u','}, {u"es", u'.', u','}, {u"ru", u'\u00A0', u','},
};

NumberSeparators SeparatorsOf(const std::u16string& name)
{
    // Drops the region: "fr-CA" is looked up as "fr". Without a hyphen find gives npos and the
    // whole name is taken. The comparison is exact, so "FR" matches no row and gets the invariant
    // separators.
    const std::u16string language = name.substr(0, name.find(u'-'));
    for (const NumberSeparators& row : kNumberSeparators)
        if (language == row.language)
            return row;
    return {u"", u',', u'.'};
}
}

CultureInfo* CultureInfo::GetCultureInfo(String* name)
{
    if (name == nullptr)
        Throw(MakeArgumentNullException("name"));
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(ClassOf<CultureInfo>()));
    // The dictionary is made on the first request.
    if (statics->s_Cultures == nullptr)
        statics->s_Cultures = Dictionary<String*, CultureInfo*>::New();
    CultureInfo* culture = nullptr;
    if (!statics->s_Cultures->TryGetValue(name, &culture))
    {
        culture = New<CultureInfo>();
        // The key is the full name, so "fr" and "fr-CA" are two objects even though their
        // separators are equal.
        culture->m_Name = name;
        const NumberSeparators separators = SeparatorsOf(std::u16string(name->GetChars(), name->GetLength()));
        culture->m_NumberGroupSeparator = separators.group;
        culture->m_NumberDecimalSeparator = separators.decimal;
        statics->s_Cultures->Add(name, culture);
    }
    return culture;
}
}
