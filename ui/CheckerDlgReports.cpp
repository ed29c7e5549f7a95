// The two reports as the dialog shows them: the result list with its verdict,
// coloured at every repaint, and the log file with its confirmation.
#include "report/LogFile.h"
#include "report/ResultRows.h"
#include "ui/CheckerDlg.h"

void CCheckerDlg::FillResultTable()
{
    // The whole style is replaced: the template's border and alignment go.
    m_list.SetStyle(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.DeleteAllItems();
    m_list.InsertColumn(0, L"項目名", 100);
    m_list.InsertColumn(1, L"値", 40);

    // A row's mark travels as its item data, for the custom draw below.
    const std::vector<ResultRow> rows = ResultRows(Results());
    int item = 0;
    for (const ResultRow& row : rows) {
        m_list.InsertItem(item, row.label.c_str(), row.marked ? 1 : 0);
        if (!row.value.empty())
            m_list.SetItemText(item, 1, row.value.c_str());
        ++item;
    }

    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE);

    verdictText = ::VerdictText(rows);
    UpdateData(FALSE);
}

// The list asks for every item before drawing it; marked items get red text
// in both columns, everything else keeps the list's own colours.
void CCheckerDlg::OnCustomDrawList(NMHDR* notify, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(notify);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        if (draw->nmcd.lItemlParam == 1)
            draw->clrText = RGB(255, 0, 0);
        *result = CDRF_DODEFAULT;
        return;
    default:
        *result = CDRF_DODEFAULT;
        return;
    }
}

void CCheckerDlg::WriteLogFile()
{
    // A log that could not be written whole says nothing: no file, no message.
    if (!WriteLog(LogFileName, LogLines(Results())))
        return;
    MessageBox(L"ログファイル output.log を作成しました。", L"", MB_OK);
}
