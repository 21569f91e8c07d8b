// CAboutDlg: the about box "バージョン情報" - the program icon, the name and
// version, the maker, and the maker's web address drawn as a link (blue,
// underlined, 15-pixel Arial); a click on the address opens it in the
// user's browser.
#pragma once

#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static const char* const kVersionText; // "Pelmora Ver 1.0"
    static const char* const kMakerText;
    static const char* const kWebAddress;

    QWidget* LinkArea() const { return m_pLink; }

  private:
    QWidget* m_pLink;
};
