#pragma once

#include <windows.h>

#include <d3d9.h>

#include <string>

// Direct3D formats by the names the headers give them, without the D3DFMT_
// prefix ("X8R8G8B8", "D24S8"), so that a failing comparison reads without a
// table; a format the tests never meet prints as its number.
std::string FormatName(D3DFORMAT format);
