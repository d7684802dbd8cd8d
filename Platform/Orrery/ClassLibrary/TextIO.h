#pragma once

// System.Text.Encoding (UTF-8 only), System.IO.TextWriter and System.Console,
// whose output goes to the writer set by SetOut (until then it is dropped).

#include "Platform/Orrery/Object.h"

namespace orrery
{
class Encoding : public Object
{
public:
    // The shared UTF-8 encoding.
    static Encoding* get_UTF8();
    virtual String* get_WebName() { return nullptr; }

    struct Statics
    {
        Encoding* s_UTF8;
    };
};

class UTF8Encoding : public Encoding
{
public:
    String* get_WebName() override { return String::New("utf-8"); }
};

// The base writer writes nothing; subclasses override Write (character), and
// Write (string) where they take whole strings.
class TextWriter : public Object
{
public:
    virtual void Write(char16_t) {}
    // Each character through Write (character); null writes nothing.
    virtual void Write(String* value);
    // The value, then a line feed.
    virtual void WriteLine(String* value);
    virtual Encoding* get_Encoding() { return nullptr; }
};

class Console : public Object
{
public:
    static TextWriter* get_Out();
    // ArgumentNullException for null.
    static void SetOut(TextWriter* newOut);
    static void Write(String* value) { get_Out()->Write(value); }
    static void WriteLine(String* value) { get_Out()->WriteLine(value); }

    struct Statics
    {
        TextWriter* s_Out;
    };
};
}
