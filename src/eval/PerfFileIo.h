// Little-endian reads and writes of the pattern files' fields. Each answers
// false when the file ends or a write fails.
#pragma once

#include <cstdint>
#include <cstdio>

bool ReadInt32(std::FILE* file, int32_t& value);
bool ReadUInt16(std::FILE* file, uint16_t& value);
bool WriteInt32(std::FILE* file, int32_t value);
bool WriteUInt16(std::FILE* file, uint16_t value);
