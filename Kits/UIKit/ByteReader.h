#pragma once

// FenraUI.ByteReader: reads lines, CSV records and key=value tables from
// UTF-8 bytes (a text asset's). A line ends at a carriage return or a line
// feed (a CR LF pair ends one line); before a line, bytes below 32 (control
// bytes, blank lines) are skipped unless the caller reads on inside a record.
//
// CSV records: cells split at commas; a quotation mark opens a quoted cell,
// in which commas are text, two quotation marks stand for one and a
// quotation mark followed by anything else closes the cell (a comma right
// after it is consumed); a line that ends inside a quoted cell continues on
// the next line after a line break. A record that ends with a comma has no
// empty last cell. In every line the escape "\n" (backslash, n) becomes a
// line break.
//
// Key=value tables: lines that begin with "//" are comments; a line splits
// at its first "=" into a key and a value, both trimmed of white space (the
// escape replaced in the value); a line without both is ignored; a later key
// replaces an earlier one.

#include <cstdint>
#include <string>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace FenraUI
{
class ByteReader : public orrery::Object
{
public:
    orrery::ArrayOf<uint8_t>* m_Bytes;
    int32_t m_Offset;

    // Null bytes read as empty.
    void Construct(orrery::ArrayOf<uint8_t>* bytes);
    bool get_canRead();
    // The next line, or null at the end of the bytes.
    orrery::String* ReadLine() { return ReadLine(true); }
    orrery::String* ReadLine(bool skipControlBytes);
    // The next record's cells, or null at the end of the bytes.
    orrery::List<orrery::String*>* ReadCsv();
    orrery::Dictionary<orrery::String*, orrery::String*>* ReadKeyValues();

private:
    bool ReadLineText(bool skipControlBytes, std::u16string& line);
};
}
