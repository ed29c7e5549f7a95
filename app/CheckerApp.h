#pragma once

#include "framework/Afx.h"

// The application object: runs the main dialog modally and ends.
class CCheckerApp : public CWinApp {
public:
    CCheckerApp() = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
