/*
 * Sends message boxes through one replaceable handler. PmMessageBoxF formats its text and passes
 * it to PmMessageBox, which calls whatever g_pHandler points to; that pointer is never null, since
 * the stderr handler stands in.
 */
#include "platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

class CStderrMessageHandler : public IMessageHandler {
  public:
    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        switch (type & MB_BUTTON_MASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        default:
            return IDOK;
        }
    }
};

CStderrMessageHandler g_StderrHandler;
IMessageHandler* g_pHandler = &g_StderrHandler;

} // namespace

int PmMessageBox(const std::string& text, unsigned type) {
    if ((type & MB_BUTTON_MASK) == MB_OK && (type & MB_ICON_MASK) == 0)
        type |= MB_ICONWARNING;
    return g_pHandler->Show(text, "Pelmora", type);
}

int PmMessageBoxF(unsigned type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up its argument list, so it gets a copy and args
    // stays for the second.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buffer(length > 0 ? length + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    return PmMessageBox(buffer.data(), type);
}

IMessageHandler* SetMessageHandler(IMessageHandler* handler) {
    IMessageHandler* previous = g_pHandler;
    g_pHandler = handler ? handler : &g_StderrHandler;
    // The default handler is answered as nullptr, which restores it when passed back.
    return previous == &g_StderrHandler ? nullptr : previous;
}
