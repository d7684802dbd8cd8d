#pragma once

// The data builder's check of a CSV table (a text asset's ".csv" file), read
// by the rules the UI kit's byte reader (FenraUI.ByteReader) reads it with at
// run time: lines end at a carriage return or a line feed, control bytes
// and blank lines before a record are skipped, cells are split at commas, a
// quotation mark at a cell's start opens a quoted cell that may run on over
// further lines (two quotation marks stand for one), and a record that ends
// with a comma has no empty last cell. The first record is the header: its
// first cell names the key column, the others the languages.

#include <string>
#include <string_view>

// False with "line N: why" in `error` for an empty table, a header without a
// language, a quoted cell that the text never closes, and a record whose
// cells are more or fewer than the header's.
bool CheckCsvTable(std::string_view text, std::string& error);

// Whether the text file is read as a CSV table (its name ends in ".csv").
bool IsCsvTableFile(const std::string& name);
