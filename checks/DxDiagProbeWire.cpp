/*
 * Packs the probe's answer into a fixed-size message and unpacks it again, and spells the pipe's
 * handle into the command line that the probe parses.
 */
#include "checks/DxDiagProbeWire.h"

#include <cstring>

DxDiagProbeMessage EncodeProbeAnswer(const DxDiagAnswer& answer)
{
    DxDiagProbeMessage message{};
    message.magic = kDxDiagProbeMagic;
    message.result = static_cast<DWORD>(answer.result);
    message.major = answer.major;
    message.minor = answer.minor;
    // Through unsigned char, so that a negative char is not sign-extended: 0xE9 stays 0xE9 and not
    // 0xFFFFFFE9, which decoding would refuse.
    message.letter = static_cast<unsigned char>(answer.letter);
    return message;
}

bool DecodeProbeAnswer(const void* bytes, size_t size, DxDiagAnswer* answer)
{
    DxDiagProbeMessage message{};
    if (bytes == nullptr || size != sizeof message)
        return false;
    // Copied rather than cast, since the caller's bytes need not be aligned for a DWORD.
    std::memcpy(&message, bytes, sizeof message);
    if (message.magic != kDxDiagProbeMagic || message.letter > 0xFF)
        return false;
    answer->result = static_cast<HRESULT>(message.result);
    answer->major = message.major;
    answer->minor = message.minor;
    answer->letter = static_cast<char>(static_cast<unsigned char>(message.letter));
    return true;
}

std::wstring DxDiagProbeCommandLine(const std::wstring& program, HANDLE pipe)
{
    std::wstring number;
    uintptr_t value = reinterpret_cast<uintptr_t>(pipe);
    do {
        // Lowest digit first, each put in front: 0x1A4 grows as 4, A4, 1A4.
        number.insert(number.begin(), L"0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return L"\"" + program + L"\" " + kDxDiagProbeArgument + L"=" + number;
}
