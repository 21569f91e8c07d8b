// Reading the words of a pelmora-cli command line: options with a value
// ("--name value" or "--name=value"), and whole decimal numbers within a
// range, as every subcommand takes its counts, levels and depths.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// An option a command takes and where its value goes.
using CliOption = std::pair<const char*, std::string*>;

// Reads every word of args as an option of options, each with a value; an
// option given twice keeps the last value. Answers "" or what is wrong.
inline std::string ReadOptions(const std::vector<std::string>& args,
                               const std::vector<CliOption>& options)
{
    for (size_t i = 0; i < args.size(); i++) {
        std::string name = args[i];
        std::string value;
        if (name.rfind("--", 0) != 0)
            return "unexpected argument '" + name + "'";
        const size_t equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return "option " + name + " needs a value";
        }
        std::string* target = nullptr;
        for (const CliOption& option : options)
            if (name == option.first)
                target = option.second;
        if (!target)
            return "unknown option '" + name + "'";
        *target = value;
    }
    return "";
}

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
