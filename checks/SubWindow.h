#pragma once

#include "framework/Dialog.h"

// The probe window: a hidden throw-away dialog (template 131) that serves as a
// trial device's focus window for one trial.
class CSubWindow : public CDialog {
    DECLARE_DYNAMIC(CSubWindow)
public:
    explicit CSubWindow(CWnd* parent = nullptr);
    ~CSubWindow() override = default;

    DECLARE_MESSAGE_MAP()
};
