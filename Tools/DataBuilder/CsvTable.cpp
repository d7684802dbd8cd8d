#include "Tools/DataBuilder/CsvTable.h"

#include <cstddef>

namespace
{
// Reads records as the byte reader does, counting the text's lines.
class CsvRecords
{
public:
    explicit CsvRecords(std::string_view text) : m_Text(text) {}

    // The next record's cell count and its first line; false at the end or
    // when a quoted cell is never closed (`unclosed` then set).
    bool Next(size_t& cells, size_t& firstLine, bool& unclosed)
    {
        unclosed = false;
        SkipControlBytes();
        if (m_At >= m_Text.size())
            return false;
        firstLine = m_Line;
        cells = 0;
        bool quoted = false;
        // At a cell's start; after the record's last comma, the rest of the line is one cell.
        bool cellStart = true;
        while (m_At < m_Text.size())
        {
            const char c = m_Text[m_At];
            if (quoted)
            {
                if (c == '"' && m_At + 1 < m_Text.size() && m_Text[m_At + 1] == '"')
                    m_At += 2;
                else if (c == '"')
                {
                    quoted = false;
                    ++m_At;
                    // A comma right after the closing mark is consumed with it.
                    if (m_At < m_Text.size() && m_Text[m_At] == ',')
                        ++m_At;
                    cellStart = true;
                }
                else
                    Step();
                continue;
            }
            if (c == '\r' || c == '\n')
                break;
            if (cellStart)
            {
                ++cells;
                cellStart = false;
                if (c == '"')
                {
                    quoted = true;
                    ++m_At;
                    continue;
                }
            }
            if (c == ',')
                cellStart = m_At + 1 < m_Text.size() && m_Text[m_At + 1] != '\r' && m_Text[m_At + 1] != '\n';
            ++m_At;
        }
        if (quoted)
        {
            unclosed = true;
            return false;
        }
        EndLine();
        return true;
    }

private:
    void SkipControlBytes()
    {
        while (m_At < m_Text.size() && static_cast<unsigned char>(m_Text[m_At]) < 32)
            Step();
    }
    // One byte on; a line break (CR, LF or CR LF) counts one line.
    void Step()
    {
        const char c = m_Text[m_At++];
        if (c == '\n' || (c == '\r' && (m_At >= m_Text.size() || m_Text[m_At] != '\n')))
            ++m_Line;
    }
    void EndLine()
    {
        if (m_At < m_Text.size() && m_Text[m_At] == '\r')
            Step();
        if (m_At < m_Text.size() && m_Text[m_At] == '\n')
            Step();
    }

    std::string_view m_Text;
    size_t m_At = 0;
    size_t m_Line = 1;
};
}

bool CheckCsvTable(std::string_view text, std::string& error)
{
    CsvRecords records(text);
    size_t headerCells = 0, cells = 0, line = 1;
    bool unclosed = false;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    if (!records.Next(headerCells, line, unclosed))
        return fail(unclosed ? "a quoted cell opened in this record is never closed" : "the table is empty");
    if (headerCells < 2)
        return fail("the header names no language after its key column");
    while (records.Next(cells, line, unclosed))
        if (cells != headerCells)
            return fail("the record has " + std::to_string(cells) + " cells where the header has " +
                        std::to_string(headerCells));
    if (unclosed)
        return fail("a quoted cell opened in this record is never closed");
    return true;
}

bool IsCsvTableFile(const std::string& name)
{
    constexpr std::string_view kSuffix = ".csv";
    return name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}
