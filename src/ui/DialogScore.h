// CDialogScore: the results dialog "対戦成績" - the user's rating and the
// wins, draws and losses against every computer level. It changes nothing.
#pragma once

#include <QDialog>

class CScoreTable;
class QLabel;

class CDialogScore : public QDialog {
    Q_OBJECT
  public:
    explicit CDialogScore(QWidget* parent = nullptr);

    CScoreTable* m_pScore = nullptr;
    QString m_strRating;

    int exec() override;
    // The text of one row: "%2d" of the level and "%3d / %3d / %3d".
    static QString RowLevel(int level);
    static QString RowCounts(const CScoreTable& score, int level);
    // The distance between two rows, pixels.
    static int RowPitch();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* m_pRating;
};
