// CDialogNewGame: the new-game dialog "対局設定". The user picks who plays
// each colour and the level of each computer player; the dialog shows the
// user's rating and, with a results table, the record against every level.
// Level labels estimate the minutes of a game from the machine's speed.
#pragma once

#include <QDialog>
#include <functional>

class CScoreTable;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;

class CDialogNewGame : public QDialog {
    Q_OBJECT
  public:
    explicit CDialogNewGame(QWidget* parent = nullptr);

    int m_nMode = 0; // MODE_YOU_BLACK ... MODE_COMPUTERS
    QString m_strRating;
    int m_nBlackLevel = 3; // 1-11
    int m_nWhiteLevel = 3;
    int m_nRating = 0;
    CScoreTable* m_pScore = nullptr;

    int exec() override;

    // The speed figure, measured afresh each time the dialog opens: its
    // creator hands in the engine's measurement (SpeedFigure of it); without
    // one a nominal figure of 21000 is used (level 1 then reads 0.1 minutes).
    std::function<double()> m_MeasureSpeed;
    // The figure for an answer of the engine's MeasureSpeed: on the scale of
    // LevelLabel, 20000 on the machine the engine is tuned on; 21000 for none.
    static double SpeedFigure(int engineSpeed);
    // "%2d (約%.1f分)" for levels 1-10 with the minutes f * 21000 / s / 60,
    // and "11 15分持ち" for level 11.
    static QString LevelLabel(int level, double speed);

    // The controls, for tests.
    QButtonGroup* ModeGroup() const { return m_pModes; }
    QComboBox* BlackLevelBox() const { return m_pBlackLevel; }
    QComboBox* WhiteLevelBox() const { return m_pWhiteLevel; }
    QWidget* ScoreArea() const { return m_pScoreArea; }

  public slots:
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void EnableLevels();
    void OnModeClicked(int mode);

    QButtonGroup* m_pModes;
    QGroupBox* m_pBlackGroup;
    QGroupBox* m_pWhiteGroup;
    QLabel* m_pBlackLabel;
    QLabel* m_pWhiteLabel;
    QComboBox* m_pBlackLevel;
    QComboBox* m_pWhiteLevel;
    QLabel* m_pRating;
    QWidget* m_pScoreArea;
    QLabel* m_pScoreHeader[3]; // the texts above the record, shown with it
};
