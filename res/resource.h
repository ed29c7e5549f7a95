// Resource ids of TarnixChecker.rc. A value is used once within each kind of
// resource. Two values serve twice, for resources of different kinds, which
// Windows keeps apart: 131 is the probe window's dialog and the missing
// DirectX message, 133 the background bitmap and the "runs" verdict. The ids
// are fixed and stay as they are.
#pragma once

// Icons and bitmaps
#define IDR_MAINFRAME               128
#define IDB_BACKGROUND              133

// Dialogs
#define IDD_TARNIXCHECKER_DIALOG    102
#define IDD_PROBE_WINDOW            131

// Controls of the main dialog (IDOK and IDCANCEL are the system's)
#define IDC_RESULT_LIST             1000
#define IDC_LOG_BUTTON              1001
#define IDC_VERDICT                 1003

// Strings
#define IDS_WINDOW_TITLE            130
#define IDS_NO_DIRECTX              131
#define IDS_CHECK_QUESTION          132
#define IDS_VERDICT_OK              133
#define IDS_VERDICT_NG              134
#define IDS_LOG_BUTTON              135
#define IDS_EXIT_BUTTON             136

// Commands
#ifndef ID_HELP
#define ID_HELP                     0xE146
#endif
