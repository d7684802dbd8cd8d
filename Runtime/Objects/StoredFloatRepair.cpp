/*
 * Each check writes the fallback over a bad value and adds the field's name to m_Fields, which the
 * destructor turns into a single error line. Values replaced during a read arrive as bits through
 * Report, so it has to run before the repair ends. The repair holds a reference to the object,
 * which must outlive it.
 */
#include "Runtime/Objects/StoredFloatRepair.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ClassTypeRecord.h"
#include "Runtime/Utilities/StringFormat.h"

StoredFloatRepair::~StoredFloatRepair()
{
    if (m_Fields.empty())
        return;
    ErrorStringWithInstanceID(FormatString("%s \"%s\": the stored %s held NaN or an infinity; each takes its default.",
                                           m_Object.GetClassTypeRecord()->className, m_Object.GetName(),
                                           m_Fields.c_str()),
                              m_Object.GetInstanceID());
}

void StoredFloatRepair::Finite(float& value, float fallback, const char* field)
{
    if (!std::isfinite(value))
        Replace(value, fallback, field);
}

void StoredFloatRepair::Finite(Vector3f& value, const Vector3f& fallback, const char* field)
{
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
    {
        // One bad component replaces the whole vector: (1, NaN, 3) with fallback (0, 0, 0) becomes
        // (0, 0, 0). Replace then runs on x alone, so the field is listed once.
        value = fallback;
        Replace(value.x, fallback.x, field);
    }
}

void StoredFloatRepair::NotNaN(float& value, float fallback, const char* field)
{
    if (std::isnan(value))
        Replace(value, fallback, field);
}

void StoredFloatRepair::Report(ReplacedOnRead& replaced, std::span<const char* const> names)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        // Bit i pairs with names[i]: a record of 5 lists names[0] and names[2].
        if ((replaced.fields & (1u << i)) == 0)
            continue;
        if (!m_Fields.empty())
            m_Fields += ", ";
        m_Fields += names[i];
    }
    // Emptied so that a second Report does not list them again.
    replaced.fields = 0;
}

void ReplacedOnRead::Finite(float& value, float fallback, int field)
{
    if (std::isfinite(value))
        return;
    value = fallback;
    Note(field);
}

void StoredFloatRepair::Replace(float& value, float fallback, const char* field)
{
    value = fallback;
    if (!m_Fields.empty())
        m_Fields += ", ";
    m_Fields += field;
}
