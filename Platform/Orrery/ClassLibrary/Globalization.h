#pragma once

// System.Globalization.CultureInfo, as far as the game asks: a culture by
// name, one object per name (cached by the library), and its name.
// Formatting stays invariant.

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

    String* m_Name;
};
}
