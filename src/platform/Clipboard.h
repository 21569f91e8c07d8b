// The clipboard's text, as an interface the window implements over Qt.
#pragma once

#include <string>

class IClipboard {
  public:
    virtual ~IClipboard() = default;
    virtual bool HasText() = 0;
    virtual std::string GetText() = 0; // UTF-8
    virtual bool SetText(const std::string& text) = 0;
};
