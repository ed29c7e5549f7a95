#pragma once

// What the main dialog's background should show where, worked out from the
// picture alone, for tests that read the screen back.
#include <windows.h>

#include "tests/support/Pixels.h"

// Per channel, the lowest and highest values of a group of pixels. A stretch
// gives each pixel one of the picture's pixels near its place or a blend of
// them, whatever its filter: either way a colour inside their range.
struct ColourRange {
    int low[3] = {255, 255, 255}; // red, green, blue
    int high[3] = {0, 0, 0};

    void Add(COLORREF pixel);
    // Inside the range widened by `slack` for a filter's rounding.
    bool Holds(COLORREF pixel, int slack) const;
    COLORREF Darkest() const { return RGB(low[0], low[1], low[2]); }
};

// A stretch's filter may round a blend by a step or two.
constexpr int kFilterSlack = 2;

// The picture's pixels within `reach` pixels of the place (x, y) each way.
ColourRange PictureNear(const Pixels& picture, double x, double y, int reach);

// A place in the picture, in its pixels.
struct PicturePlace {
    double x = 0;
    double y = 0;
};

// Whether a client area of `client` size fits inside the picture, which then
// shows unscaled at the origin; otherwise it is stretched over the client.
bool ClientFitsPicture(SIZE picture, SIZE client);

// The place in the picture that pixel (x, y) of the client area shows: the
// same place while the client fits inside the picture, otherwise the pixel's
// centre mapped by picture size over client size.
PicturePlace BackgroundSource(SIZE picture, SIZE client, int x, int y);
