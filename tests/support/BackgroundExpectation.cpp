/*
 * Predicts which colours a pixel of the dialog's background may have, whether the picture is drawn
 * at its own size or stretched. BackgroundSource turns a client pixel into a place in the picture,
 * PictureNear gathers the colour range around that place, and ColourRange::Holds judges a pixel
 * against it.
 */
#include "tests/support/BackgroundExpectation.h"

#include <algorithm>
#include <cmath>

// The range starts inverted, low at 255 and high at 0, so the first pixel sets both ends.
void ColourRange::Add(COLORREF pixel)
{
    const int channels[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], channels[i]);
        high[i] = std::max(high[i], channels[i]);
    }
}

bool ColourRange::Holds(COLORREF pixel, int slack) const
{
    const int channels[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    for (int i = 0; i < 3; ++i) {
        if (channels[i] < low[i] - slack || channels[i] > high[i] + slack)
            return false;
    }
    return true;
}

ColourRange PictureNear(const Pixels& picture, double x, double y, int reach)
{
    ColourRange range;
    // Rounding outwards keeps both neighbours of a fractional place: x = 10.5 with a reach of 1
    // covers columns 9 to 12. Clamping keeps At inside the picture.
    const int left = std::max(0, static_cast<int>(std::floor(x)) - reach);
    const int right = std::min(picture.width - 1, static_cast<int>(std::ceil(x)) + reach);
    const int top = std::max(0, static_cast<int>(std::floor(y)) - reach);
    const int bottom = std::min(picture.height - 1, static_cast<int>(std::ceil(y)) + reach);
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px)
            range.Add(picture.At(px, py));
    }
    return range;
}

bool ClientFitsPicture(SIZE picture, SIZE client)
{
    return client.cx <= picture.cx && client.cy <= picture.cy;
}

PicturePlace BackgroundSource(SIZE picture, SIZE client, int x, int y)
{
    if (ClientFitsPicture(picture, client))
        return {static_cast<double>(x), static_cast<double>(y)};
    // With a picture 640 wide and a client 1280 wide, x = 0 maps to -0.25 and x = 1279 to 639.25,
    // so a place can lie slightly outside the picture's pixels.
    return {(x + 0.5) * picture.cx / client.cx - 0.5, (y + 0.5) * picture.cy / client.cy - 0.5};
}
