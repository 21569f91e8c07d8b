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
    // wide: the window's lines are long (the output window); otherwise
    // they are short and many (the board-evaluation window).
    CInfoWindow(const QString& title, bool wide);

    std::string m_strText; // the whole text, UTF-8 with CR LF line ends
    int m_bVisible = 0;

    void ShowInfo();
    void HideInfo();
    void MoveInfo(int y); // to (0, y) on the screen, keeping the size
    void SizeInfo();      // at least 300 x 380, and large enough for its text

    // Puts the window beside the main window (its frame rectangle) inside
    // the screen's available area: wide windows below or above it first,
    // tall ones to its right or left, in the first free band that holds the
    // window - a wide one may lose height down to kMinHeight there, a tall
    // one width down to kMinWidth; where no band does, at the bottom-left
    // of the area. Never outside the area.
    void PlaceBeside(const QWidget* mainWindow);
    static QRect PlaceBeside(const QSize& preferred, const QRect& frame, const QRect& area,
                             bool wide);
    static constexpr int kMinWidth = 280;  // a usable width, pixels
    static constexpr int kMinHeight = 120; // a usable height
    void AppendInfo(const char* text);
    void SetInfo(const std::string& text);

    QPlainTextEdit* TextArea() const { return m_pEdit; }

  signals:
    void VisibilityChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPlainTextEdit* m_pEdit;
    bool m_bWide;
    QSize m_Preferred; // the size it takes when there is room
};
