/*
 * Builds each integer from single bytes, low byte first, so the file format does not depend on the
 * byte order of the machine; a short read answers false and leaves the output value as it was.
 */
#include "eval/PerfFileIo.h"

bool ReadInt32(std::FILE* file, int32_t& value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    // The bytes are widened to unsigned first, because b[3] << 24 on a promoted int would reach
    // the sign bit for bytes of 128 and above.
    value =
        static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool ReadUInt16(std::FILE* file, uint16_t& value) {
    unsigned char b[2];
    if (std::fread(b, 1, 2, file) != 2)
        return false;
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool WriteInt32(std::FILE* file, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                          static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return std::fwrite(b, 1, 4, file) == 4;
}

bool WriteUInt16(std::FILE* file, uint16_t value) {
    unsigned char b[2] = {static_cast<unsigned char>(value),
                          static_cast<unsigned char>(value >> 8)};
    return std::fwrite(b, 1, 2, file) == 2;
}
