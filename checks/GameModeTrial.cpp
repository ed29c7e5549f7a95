#include "ui/CheckerDlg.h"

void CCheckerDlg::TryGameModes() {}
