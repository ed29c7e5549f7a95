#include "ui/CheckerDlg.h"

void CCheckerDlg::FillResultTable() {}

void CCheckerDlg::OnCustomDrawList(NMHDR*, LRESULT* result)
{
    *result = 0;
}
