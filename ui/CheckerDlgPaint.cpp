// The main dialog's looks: the picture as the whole background, white text
// straight on it, and the two owner-drawn buttons cut from the same picture.
#include "resource.h"
#include "ui/CheckerDlg.h"
#include "ui/PictureStretch.h"

namespace {

// A dialog grows with its font in pixels (a larger screen scale, a larger
// substitute font); while its client area still fits inside the picture, the
// picture is copied unscaled and the faces keep their original rule.
bool ClientFitsPicture(const RECT& client, SIZE picture)
{
    return client.right - client.left <= picture.cx && client.bottom - client.top <= picture.cy;
}

// A button face's background, drawn into the button's own device context;
// `button` is the button's rectangle in the dialog's client coordinates.
void PaintFacePicture(HDC hdc, const RECT& client, const RECT& button)
{
    CBitmap picture;
    picture.LoadBitmap(AfxGetResourceHandle(), IDB_BACKGROUND);
    const SIZE size = picture.GetSize();
    CMemoryDC memory(hdc);
    CSelectObject select(memory.GetSafeHdc(), picture.m_hBitmap);
    if (!ClientFitsPicture(client, size)) {
        // The background's own stretch, shifted so that the point under the
        // button lands on the face's origin: the face shows exactly the
        // stretched background under it, the button mapped onto the picture by
        // picture size over client size without rounding that piece to whole
        // picture pixels.
        const RECT shifted = {client.left - button.left, client.top - button.top, client.right - button.left,
                              client.bottom - button.top};
        StretchPicture(hdc, shifted, memory.GetSafeHdc(), size);
        return;
    }
    // The picture from the point under the button, scaled by the ratio of the
    // client area to the picture. A client area a little smaller than the
    // picture (348 x 226 with the usual fonts) shrinks it; the default mode
    // ANDs the merged pixels into dark specks, this one keeps whole pixels.
    const int oldMode = ::SetStretchBltMode(hdc, COLORONCOLOR);
    ::StretchBlt(hdc, client.left, client.top, client.right - client.left, client.bottom - client.top,
                 memory.GetSafeHdc(), button.left, button.top, size.cx, size.cy, SRCCOPY);
    ::SetStretchBltMode(hdc, oldMode);
}

} // namespace

void CCheckerDlg::OnPaint()
{
    CPaintDC dc(m_hWnd);

    if (IsIconic()) {
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = ::GetSystemMetrics(SM_CXICON);
        const int cyIcon = ::GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
    }

    // Loaded afresh for every paint and given back at once.
    CBitmap picture;
    picture.LoadBitmap(AfxGetResourceHandle(), IDB_BACKGROUND);
    const SIZE size = picture.GetSize();
    CMemoryDC memory(dc.GetSafeHdc());
    CSelectObject select(memory.GetSafeHdc(), picture.m_hBitmap);
    RECT client;
    GetClientRect(&client);
    if (!ClientFitsPicture(client, size)) {
        // Copied unscaled, the picture would leave strips of a grown client
        // unpainted: nothing else paints there, not even an erase.
        StretchPicture(dc.GetSafeHdc(), client, memory.GetSafeHdc(), size);
        return;
    }
    ::BitBlt(dc.GetSafeHdc(), 0, 0, size.cx, size.cy, memory.GetSafeHdc(), 0, 0, SRCCOPY);
}

HBRUSH CCheckerDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    CDialog::OnCtlColor(dc, wnd, ctlColor);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    // No brush: the painted picture is the only background.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CCheckerDlg::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT drawItem)
{
    if (idCtl == IDC_LOG_BUTTON || idCtl == IDOK) {
        HDC hdc = drawItem->hDC;
        RECT client;
        GetClientRect(&client);
        RECT button;
        ::GetWindowRect(drawItem->hwndItem, &button);
        ScreenToClient(&button);

        PaintFacePicture(hdc, client, button);

        RECT item = drawItem->rcItem;
        const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
        ::DrawEdge(hdc, &item, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

        ::SetTextColor(hdc, RGB(255, 255, 255));
        ::SetBkMode(hdc, TRANSPARENT);

        const std::wstring face = AfxLoadString(idCtl == IDC_LOG_BUTTON ? IDS_LOG_BUTTON : IDS_EXIT_BUTTON);
        RECT measured = item;
        ::DrawTextW(hdc, face.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        const int textWidth = measured.right - measured.left;
        const int textHeight = measured.bottom - measured.top;
        const int x = item.left + (item.right - item.left - textWidth) / 2;
        const int y = item.top + (item.bottom - item.top - textHeight) / 2;
        UINT flags = DST_PREFIXTEXT;
        if (drawItem->itemState & ODS_DISABLED)
            flags |= DSS_DISABLED;
        ::DrawStateW(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(face.c_str()), 0, x, y, 0, 0, flags);
    }
    CDialog::OnDrawItem(idCtl, drawItem);
}
