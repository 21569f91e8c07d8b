// Code page 932 (Shift-JIS) <-> UTF-8. Files, the clipboard and the logs
// are code page 932 on disk; strings inside the program are UTF-8.
// Characters that have no counterpart become '?'; conversion never fails.
#pragma once

#include <string>

std::string Utf8ToCp932(const std::string& utf8);
std::string Cp932ToUtf8(const std::string& cp932);
// Text of either encoding (a file of the user's): valid UTF-8 as it is,
// anything else read as code page 932.
std::string TextToUtf8(const std::string& text);
// Display width in code-page-932 bytes (half-width kana count 1, kanji 2).
int Cp932Width(const std::string& utf8);
