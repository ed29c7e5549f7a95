#pragma once

#include <string>
#include <vector>

#include "tests/report/GoldenCases.h"
#include "tools/RemoteListView.h"

// What the tool shows and writes in a session: the golden case of the same
// findings (golden/cases.txt), which the report tests hold to as well.

// The twelve rows of the result list, as the driver reads them.
inline std::vector<ListRow> ExpectedRows(const GoldenCase& c)
{
    std::vector<ListRow> rows;
    for (const GoldenRow& row : GoldenRows(c))
        rows.push_back({row.label, row.value, row.marked ? 1 : 0});
    return rows;
}

// output.log byte for byte: Shift_JIS, CR LF, 23 lines.
inline std::string ExpectedLog(const GoldenCase& c)
{
    return GoldenLog(c.golden);
}
