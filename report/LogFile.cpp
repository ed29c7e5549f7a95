#include "ui/CheckerDlg.h"

void CCheckerDlg::WriteLogFile() {}
