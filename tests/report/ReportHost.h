#pragma once

#include "resource.h"
#include "ui/CheckerDlg.h"

// The real main dialog, created modeless, without the check run: it only
// takes its list control, so that a test can set the findings itself and
// then build the reports from them.
class ReportHost : public CCheckerDlg {
public:
    ReportHost() { Create(IDD_TARNIXCHECKER_DIALOG); }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitResults();
        return TRUE;
    }
};

// The findings a report test starts from.
struct Findings {
    CheckMode checkMode;
    int vertexShader[2]; // major, minor
    int pixelShader[2];
    UINT dxMajor;
    const char* dxText;
    bool windowed[GameModeCount];
    bool fullscreen[GameModeCount];
};

inline void SetFindings(CheckResults& r, const Findings& f)
{
    r.checkMode = f.checkMode;
    r.vertexShaderMajor = f.vertexShader[0];
    r.vertexShaderMinor = f.vertexShader[1];
    r.pixelShaderMajor = f.pixelShader[0];
    r.pixelShaderMinor = f.pixelShader[1];
    r.dxVersion = {f.dxMajor, 0, 0};
    lstrcpynA(r.dxVersionText, f.dxText, sizeof r.dxVersionText);
    for (size_t i = 0; i < GameModeCount; ++i) {
        r.windowedModeOk[i] = f.windowed[i];
        r.fullscreenModeOk[i] = f.fullscreen[i];
    }
}
