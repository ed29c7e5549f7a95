#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "checks/DirectXVersionDetector.h"

// What the checker and its probe process agree on: the one internal argument
// that makes a start of the checker's exe a probe, and the answer it writes.

// The internal argument, the only thing after the program's name:
// "--dxdiag-probe=" and the answer pipe's handle value in hexadecimal.
inline constexpr wchar_t kDxDiagProbeArgument[] = L"--dxdiag-probe";

// "\"program\" --dxdiag-probe=HANDLE", the command line that starts `program`
// as a probe answering on `pipe`.
std::wstring DxDiagProbeCommandLine(const std::wstring& program, HANDLE pipe);

// The probe's answer on its pipe, and all that it ever writes there.
struct DxDiagProbeMessage {
    DWORD magic;
    DWORD result; // the HRESULT of the provider's route
    DWORD major;
    DWORD minor;
    DWORD letter; // the letter's byte, never above 0xFF
};

inline constexpr DWORD kDxDiagProbeMagic = 0x41445854; // "TXDA"

DxDiagProbeMessage EncodeProbeAnswer(const DxDiagAnswer& answer);

// The answer in `size` bytes read from a probe; false, leaving `answer`
// alone, for anything but exactly one well-formed message.
bool DecodeProbeAnswer(const void* bytes, size_t size, DxDiagAnswer* answer);
