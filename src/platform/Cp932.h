// Code page 932 (Shift-JIS) <-> UTF-8. Files, the clipboard and the logs
// are code page 932 on disk; strings inside the program are UTF-8.
// Characters that have no counterpart become '?'; conversion never fails.
#pragma once

#include <string>

std::string Utf8ToCp932(const std::string& utf8);
std::string Cp932ToUtf8(const std::string& cp932);
// Display width in code-page-932 bytes (half-width kana count 1, kanji 2).
int Cp932Width(const std::string& utf8);
