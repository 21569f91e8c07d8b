// CQtFileDialogs: the open and save dialogs for record files through
// QFileDialog. The filter is the record file filter, e.g.
// "Pelmoraﾌｧｲﾙ(*.pmv)", several of them separated by ";;"; a saved name
// without extension gets the extension of the filter chosen (".pmv" first).
#pragma once

#include "platform/FileDialogs.h"

class QWidget;

class CQtFileDialogs : public IFileDialogs {
  public:
    explicit CQtFileDialogs(QWidget* parent = nullptr) : m_pParent(parent) {}
    void SetParent(QWidget* parent) { m_pParent = parent; }
    std::string GetOpenFileName(const std::string& title, const std::string& filter,
                                const std::string& folder = "") override;
    std::string GetSaveFileName(const std::string& title, const std::string& filter,
                                const std::string& defaultName,
                                const std::string& folder = "") override;

  private:
    QWidget* m_pParent;
};
