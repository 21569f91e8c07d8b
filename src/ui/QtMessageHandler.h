// CQtMessageHandler: shows the program's message boxes as QMessageBox
// windows with the caption, buttons and icon the caller asked for. The
// window installs it at start-up; tests install a recording handler instead,
// so that no box ever waits for a click there.
#pragma once

#include "platform/MessageBox.h"

class QWidget;

class CQtMessageHandler : public IMessageHandler {
  public:
    explicit CQtMessageHandler(QWidget* parent = nullptr) : m_pParent(parent) {}
    void SetParent(QWidget* parent) { m_pParent = parent; }
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

  private:
    QWidget* m_pParent;
};
