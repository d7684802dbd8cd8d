#pragma once

// System.Globalization.CultureInfo, as far as the game asks: a culture by
// name, one object per name (cached by the library), its name and the
// separators its numbers are written with (the invariant ones for a name
// the library does not know).

#include "Platform/Orrery/ClassLibrary/Dictionary.h"

namespace orrery
{
class CultureInfo : public Object
{
public:
    struct Statics
    {
        Dictionary<String*, CultureInfo*>* s_Cultures;
    };

    // The culture of the name ("" the invariant one); ArgumentNullException for null.
    static CultureInfo* GetCultureInfo(String* name);
    String* get_Name() { return m_Name; }
    String* ToString() override { return m_Name; }
    // Between the groups of three digits of a whole part, and before the fraction.
    char16_t get_NumberGroupSeparator() const { return m_NumberGroupSeparator; }
    char16_t get_NumberDecimalSeparator() const { return m_NumberDecimalSeparator; }

    String* m_Name;
    char16_t m_NumberGroupSeparator;
    char16_t m_NumberDecimalSeparator;
};
}
