#pragma once

#include <ostream>

#include "tests/support/Text.h"
#include "tools/RemoteListView.h"

// Rows print as readable text when a comparison fails.
inline void PrintTo(const ListRow& row, std::ostream* out)
{
    *out << "{\"" << Utf8(row.label) << "\", \"" << Utf8(row.value) << "\", mark " << row.mark << "}";
}
