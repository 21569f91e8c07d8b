// Reading the words of a pelmora-cli command line: options with a value
// ("--name value" or "--name=value"), switches ("--name" alone), and whole
// decimal numbers within a range, as every subcommand takes its counts,
// levels and depths. Every command that takes options reads them here.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// An option a command takes and where its value goes. words is how many
// words follow the option's name: 1 for most; 0 for a switch, whose value is
// then "1"; 2 or more for an option of several words, which go to value[0],
// value[1], ... (the first may also follow an '=').
struct CliOption {
    const char* m_pName;
    std::string* m_pValue;
    int m_nWords = 1;
};

// What an option's value holds when the option was not given: no word of a
// command line holds a NUL. A command that must tell an option not given from
// one given an empty value sets the value to it before reading.
inline const std::string kCliUnset(1, '\0');

// Reads every word of args as an option of options; an option given twice
// keeps the last value. The words that are not options (do not begin with
// "--") go to plain in their order when the command takes such words, else
// they are wrong. Answers "" or what is wrong; wrong, when given, then holds
// the name of the option whose value is missing or else the word at fault,
// for a command that words its own messages.
inline std::string ReadOptions(const std::vector<std::string>& args,
                               const std::vector<CliOption>& options,
                               std::vector<std::string>* plain = nullptr,
                               std::string* wrong = nullptr) {
    auto fail = [wrong](const std::string& word, const std::string& problem) {
        if (wrong)
            *wrong = word;
        return problem;
    };
    for (size_t i = 0; i < args.size(); i++) {
        const std::string word = args[i];
        std::string name = word;
        if (name.rfind("--", 0) != 0) {
            if (!plain)
                return fail(word, "unexpected argument '" + word + "'");
            plain->push_back(name);
            continue;
        }
        std::vector<std::string> values;
        const size_t equals = name.find('=');
        if (equals != std::string::npos) {
            values.push_back(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const CliOption* option = nullptr;
        for (const CliOption& candidate : options)
            if (name == candidate.m_pName)
                option = &candidate;
        if (option && option->m_nWords == 0) {
            if (!values.empty())
                return fail(word, "option " + name + " takes no value");
            option->m_pValue->assign(1, '1');
            continue;
        }
        const size_t words = option ? static_cast<size_t>(option->m_nWords) : 1;
        while (values.size() < words && i + 1 < args.size())
            values.push_back(args[++i]);
        if (values.size() < words)
            return fail(name, "option " + name + " needs a value");
        if (!option)
            return fail(word, "unknown option '" + name + "'");
        for (size_t k = 0; k < words; k++)
            option->m_pValue[k] = values[k];
    }
    return "";
}

// Reads text as a whole decimal number from low to high into out; false (out
// untouched) for an empty word, trailing characters or a number out of range.
inline bool ParseIntArg(const std::string& text, long low, long high, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}
