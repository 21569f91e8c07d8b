/*
 * Converts text between UTF-8 and code page 932 through iconv. Both directions share one loop that
 * replaces what it cannot convert and carries on. TextToUtf8 checks the text as UTF-8 first and
 * converts it only when that check fails, and Cp932Width counts the converted bytes.
 */
#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Converts with iconv; an input sequence that cannot be converted becomes '?'
// and the conversion goes on with the next byte.
std::string Convert(const char* to, const char* from, const std::string& input) {
    iconv_t cd = iconv_open(to, from);
    // Without a converter the text passes through unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return input;
    std::string output;
    output.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, out - buffer);
        if (result == static_cast<size_t>(-1)) {
            // The full buffer has already been appended, so the next round simply goes on with an
            // empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one byte (a whole UTF-8 character when reading UTF-8).
            size_t skip = 1;
            if (std::string(from) == "UTF-8") {
                unsigned char lead = static_cast<unsigned char>(*in);
                // The lead byte gives the length: for F0 9F 98 80 the lead F0 skips 4 bytes, so
                // one character yields one '?'.
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (skip > inLeft)
                    skip = inLeft;
            }
            in += skip;
            inLeft -= skip;
            output += '?';
            // Puts the converter back in its initial state after the error.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* out = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, out - buffer);
    iconv_close(cd);
    return output;
}

} // namespace

std::string Utf8ToCp932(const std::string& utf8) {
    return Convert("CP932", "UTF-8", utf8);
}

std::string Cp932ToUtf8(const std::string& cp932) {
    return Convert("UTF-8", "CP932", cp932);
}

std::string TextToUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes 80 to C1 and F5 upwards cannot start a UTF-8 character and get 0. In code page 932
        // あ is 82 A0, so the 82 sends the whole text through the conversion.
        const size_t length = c < 0x80                ? 1
                              : c >= 0xC2 && c < 0xE0 ? 2
                              : c >= 0xE0 && c < 0xF0 ? 3
                              : c >= 0xF0 && c < 0xF5 ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size())
            return Cp932ToUtf8(text);
        for (size_t k = 1; k < length; k++)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return Cp932ToUtf8(text);
        i += length;
    }
    return text;
}

int Cp932Width(const std::string& utf8) {
    return static_cast<int>(Utf8ToCp932(utf8).size());
}
