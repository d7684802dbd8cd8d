/*
 * Creates the shared encoding and the default console writer on first use, keeping both in their
 * classes' static data, and breaks string output down into virtual Write calls.
 */
#include "Platform/Orrery/ClassLibrary/TextIO.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"

namespace orrery
{
Encoding* Encoding::get_UTF8()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(ClassOf<Encoding>()));
    if (statics->s_UTF8 == nullptr)
        statics->s_UTF8 = New<UTF8Encoding>();
    return statics->s_UTF8;
}

void TextWriter::Write(String* value)
{
    if (value == nullptr)
        return;
    // Goes through the virtual character overload, so a subclass that overrides only that one
    // still receives whole strings.
    for (int32_t i = 0; i < value->GetLength(); ++i)
        Write(value->GetChars()[i]);
}

void TextWriter::WriteLine(String* value)
{
    // A null value still yields the line feed.
    Write(value);
    Write(u'\n');
}

TextWriter* Console::get_Out()
{
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(ClassOf<Console>()));
    if (statics->s_Out == nullptr)
        statics->s_Out = New<TextWriter>();
    return statics->s_Out;
}

void Console::SetOut(TextWriter* newOut)
{
    if (newOut == nullptr)
        Throw(MakeArgumentNullException("newOut"));
    static_cast<Statics*>(orrery_api_class_static_data(ClassOf<Console>()))->s_Out = newOut;
}
}
