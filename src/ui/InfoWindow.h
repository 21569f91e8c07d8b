// CInfoWindow: a small top-level text window of its own (not owned by the
// main window) with one read-only, fixed-pitch text area. The view owns two:
// the output window with the search reports and the board-evaluation window
// with the breakdown of the position. Both keep and receive their text while
// hidden; closing one only hides it.
#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;

class CInfoWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CInfoWindow(const QString& title);

    std::string m_strText; // the whole text, UTF-8 with CR LF line ends
    int m_bVisible = 0;

    void ShowInfo();
    void HideInfo();
    void MoveInfo(int y); // to (0, y) on the screen, keeping the size
    void SizeInfo();      // 300 x 380 at the present place
    void AppendInfo(const char* text);
    void SetInfo(const std::string& text);

    QPlainTextEdit* TextArea() const { return m_pEdit; }

  signals:
    void VisibilityChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPlainTextEdit* m_pEdit;
};
