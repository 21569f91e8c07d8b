// CAnalysisWindow: the analysis window of the "研究" menu, a top-level window
// of its own beside the main window. It shows the game of the document as a
// numbered move list (passes written out, the position shown highlighted; a
// click on a move or on the graph shows that position, as stepping does) and
// a graph of the values from black's side (CEvalGraph): those the engine
// reported while the game was played and, after "棋譜解析", those of the
// analysis with the mistakes it found. "棋譜解析" runs CGameAnalysis on the
// view's engine with a message target of the window's own; the window stays
// usable, shows the progress and can stop it ("中止"). Nothing here changes
// the game except the position the user asks to see.
//
// It owns the analysis and its bridge; the view (engine, document) and the
// file dialogs are borrowed. Closing the window hides it.
#pragma once

#include "analysis/GameAnalysis.h"
#include "analysis/GameLine.h"

#include <QTimer>
#include <QWidget>
#include <memory>

class CEngineBridge;
class CEvalGraph;
class CPelmoraView;
class IFileDialogs;
class ISettingsStore;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class CAnalysisWindow : public QWidget {
    Q_OBJECT
  public:
    // settings keeps the analysis level.
    CAnalysisWindow(CPelmoraView& view, IFileDialogs& files, ISettingsStore& settings);
    ~CAnalysisWindow() override;

    int m_bVisible = 0;
    void ShowWindow();
    void HideWindow();
    void ToggleWindow();

    // Whether the window is shown, and its place and size, through the
    // settings store. Restoring a shown window shows it once the main
    // window is shown.
    void SaveState(ISettingsStore& store) const;
    void RestoreState(ISettingsStore& store);

    // Reads the game of the document again and shows what changed.
    void Refresh();
    // "棋譜解析" at the level chosen, and "中止".
    void StartAnalysis();
    void CancelAnalysis();
    // The graph as a PNG picture, through a temporary file; false (and a
    // message) when it cannot be written.
    bool ExportGraph(const QString& path);

    const CGameLine& Line() const { return m_Line; }
    const CGameAnalysis& Analysis() const { return m_Analysis; }
    QListWidget* MoveList() const { return m_pList; }
    CEvalGraph* Graph() const { return m_pGraph; }
    QComboBox* LevelBox() const { return m_pLevel; }
    QPushButton* AnalyseButton() const { return m_pAnalyse; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* ExportButton() const { return m_pExport; }
    QProgressBar* ProgressBar() const { return m_pProgress; }
    QLabel* StatusLabel() const { return m_pStatus; }

    static constexpr int kExportWidth = 800; // pixels of the exported picture
    static constexpr int kExportHeight = 400;

  signals:
    void VisibilityChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnEngineMessage(unsigned message, qintptr wParam, qintptr lParam);
    void OnExport();
    void AfterAnalysis();
    // After the game took the engine (a step to another position): the
    // walk goes on while the game is stopped and still the same game, and
    // ends as stopped otherwise. A game taken up again ends it too.
    void CheckEngine();
    void UpdateList();
    void UpdateGraph();
    void UpdateControls();
    // The analysis result of position k of the line shown: false when the
    // analysis did not reach it or judged another game.
    bool LossOf(int k, int& loss) const;
    bool AnalysedValueOf(int k, int& discs) const;
    QString RowText(const SLineEntry& entry, bool& mistake) const;

    CPelmoraView& m_View;
    IFileDialogs& m_Files;
    ISettingsStore& m_Settings;
    std::unique_ptr<CEngineBridge> m_pBridge;
    CGameLine m_Line;
    CGameAnalysis m_Analysis;
    int m_nShared = 0;       // positions the analysis shares with the line shown
    bool m_bStopped = false; // the last analysis was stopped before its end
    bool m_bPlaced = false;  // the window has a place: remembered, or chosen when first shown
    QTimer m_Poll;
    QListWidget* m_pList;
    CEvalGraph* m_pGraph;
    QComboBox* m_pLevel;
    QPushButton* m_pAnalyse;
    QPushButton* m_pCancel;
    QPushButton* m_pExport;
    QProgressBar* m_pProgress;
    QLabel* m_pStatus;
};
