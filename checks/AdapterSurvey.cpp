#include "ui/CheckerDlg.h"

void CCheckerDlg::QueryHalCaps() {}
void CCheckerDlg::QueryDesktopMode() {}
void CCheckerDlg::CollectBackBufferFormats() {}
void CCheckerDlg::FindLargestDisplayMode() {}
void CCheckerDlg::CollectDepthFormats() {}
void CCheckerDlg::RecordShaderVersions() {}
