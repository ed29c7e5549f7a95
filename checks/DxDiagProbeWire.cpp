#include "checks/DxDiagProbeWire.h"

#include <cstring>

DxDiagProbeMessage EncodeProbeAnswer(const DxDiagAnswer& answer)
{
    DxDiagProbeMessage message{};
    message.magic = kDxDiagProbeMagic;
    message.result = static_cast<DWORD>(answer.result);
    message.major = answer.major;
    message.minor = answer.minor;
    message.letter = static_cast<unsigned char>(answer.letter);
    return message;
}

bool DecodeProbeAnswer(const void* bytes, size_t size, DxDiagAnswer* answer)
{
    DxDiagProbeMessage message{};
    if (bytes == nullptr || size != sizeof message)
        return false;
    std::memcpy(&message, bytes, sizeof message);
    if (message.magic != kDxDiagProbeMagic || message.letter > 0xFF)
        return false;
    answer->result = static_cast<HRESULT>(message.result);
    answer->major = message.major;
    answer->minor = message.minor;
    answer->letter = static_cast<char>(static_cast<unsigned char>(message.letter));
    return true;
}
