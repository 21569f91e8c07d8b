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

    static const char* const kVersionText; // "Pelmora Ver " and the program's version
    static const char* const kMakerText;   // the copyright line
    static const char* const kTagline;     // a line of its own under it
    static const char* const kWebAddress;

  private:
    QWidget* m_pLink;
};
