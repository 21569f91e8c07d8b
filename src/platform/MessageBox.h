// Message boxes: every user-facing report of the core goes through
// PmMessageBox, which hands it to the installed handler. The window installs
// one that shows real boxes, the command-line tools one that prints to
// standard error, tests one that records. Caption is always "Pelmora".
#pragma once

#include <string>

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

constexpr unsigned MB_BUTTON_MASK = 0x0F;
constexpr unsigned MB_ICON_MASK = 0xF0;

class IMessageHandler {
  public:
    virtual ~IMessageHandler() = default;
    // Shows text under caption with the buttons and icon of type; answers the button pressed.
    virtual int Show(const std::string& text, const std::string& caption, unsigned type) = 0;
};

// Shows a box with caption "Pelmora". A box with only OK and no icon given
// gets the warning icon. Answers IDOK, IDCANCEL, IDYES or IDNO.
int PmMessageBox(const std::string& text, unsigned type = MB_OK);
// printf-style text, e.g. PmMessageBoxF(MB_OK, "%sが開けません。", path.c_str()).
int PmMessageBoxF(unsigned type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Installs a handler (nullptr restores the default, which prints to standard
// error and answers the first button). Answers the previous handler.
IMessageHandler* SetMessageHandler(IMessageHandler* handler);
