#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One row of a list view as another process shows it.
struct ListRow {
    std::wstring label; // column 0
    std::wstring value; // column 1
    LPARAM mark = 0;    // the item's parameter
    bool operator==(const ListRow&) const = default;
};

// Every row of a list view, or what kept them from being read.
struct ListRead {
    std::vector<ListRow> rows;
    std::string failure; // empty when every row was read
};

// Reads every row of list view `list` in `process` (opened with
// PROCESS_VM_OPERATION, PROCESS_VM_READ, PROCESS_VM_WRITE and
// PROCESS_QUERY_LIMITED_INFORMATION): list-view messages carry pointers, so
// the item record and its text buffer are placed in the other process and
// read back from there, in that process's layout: a 64-bit reader reads the
// list of a 32-bit program too. No rows when the memory or the process's width
// cannot be reached, and for a 64-bit list read by a 32-bit program, which
// cannot name memory beyond 4 GB.
//
// Each message waits up to 5 s for the list's thread, however long that
// thread went without looking at its messages before: a dialog that has just
// ended a long initialisation is not hung, only late.
ListRead ReadListRows(HANDLE process, HWND list);
