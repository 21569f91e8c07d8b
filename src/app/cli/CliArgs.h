// Reading the words of a pelmora-cli command line: whole decimal numbers
// within a range, as every subcommand takes its counts, levels and depths.
#pragma once

#include <cstdlib>
#include <string>

// Reads text as a whole decimal number from low to high into out; false (out
// untouched) for an empty word, trailing characters or a number out of range.
inline bool ParseIntArg(const std::string& text, long low, long high, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}
