// CQtClipboard: the system clipboard's plain text through QClipboard.
#pragma once

#include "platform/Clipboard.h"

class CQtClipboard : public IClipboard {
  public:
    bool HasText() override;
    std::string GetText() override;
    bool SetText(const std::string& text) override;
};
