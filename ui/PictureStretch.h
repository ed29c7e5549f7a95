#pragma once

#include <windows.h>

// The whole picture of `size`, selected into `picture`, stretched onto `dest`
// of `target`; the target's clipping keeps the part that shows. Halftone
// averages the picture's pixels under each screen pixel, so its soft
// gradients grow without the steps and uneven rows of pixel replication. It
// computes each pixel from its place in `dest` alone, so a copy shifted by
// whole pixels gives the same pixels there.
void StretchPicture(HDC target, const RECT& dest, HDC picture, SIZE size);
