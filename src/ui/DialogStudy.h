// CDialogStudy: the developer's study dialog "PM", opened before the main
// window when the program is started with -book. The window over CBookStudy:
// it shows the study's members in its controls, enables them for the idle or
// running state, takes the two edits back, forwards the buttons to the
// study's commands and brings its engine's reports to the window thread.
#pragma once

#include "study/StudyView.h"

#include <QDialog>
#include <memory>
#include <string>

class CBookStudy;
class CEngineBridge;
class IFileDialogs;
class ISettingsStore;
class QLabel;
class QLineEdit;
class QPushButton;

class CDialogStudy : public QDialog, public IStudyView {
    Q_OBJECT
  public:
    // The statistics directory is read from store when a regression button is pressed.
    CDialogStudy(const std::string& logPath, IFileDialogs& files, ISettingsStore& store,
                 QWidget* parent = nullptr);
    ~CDialogStudy() override;

    CBookStudy& Study() { return *m_pStudy; }

    void ShowMembers(const CBookStudy& study) override;
    void EnableControls(bool running) override;
    bool TakeControls(CBookStudy& study) override;

    // The buttons, for tests: "学習START", "STOP", "TEST", "閉じる".
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* StopButton() const { return m_pStop; }
    QPushButton* TestButton() const { return m_pTest; }
    QPushButton* CloseButton() const { return m_pClose; }
    QLineEdit* TestCountEdit() const { return m_pTestCount; }

  public slots:
    void reject() override;

  private:
    QPushButton* AddButton(const char* text, int row, int column);

    std::unique_ptr<CEngineBridge> m_pBridge;
    std::unique_ptr<CBookStudy> m_pStudy;
    IFileDialogs& m_Files;
    ISettingsStore& m_Store;
    QLabel* m_pGame;
    QLabel* m_pTime;
    QLabel* m_pProgress;
    QLabel* m_pHash;
    QLabel* m_pBook;
    QLineEdit* m_pTestCount;
    QLineEdit* m_pChange;
    QPushButton* m_pStart;
    QPushButton* m_pStop;
    QPushButton* m_pTest;
    QPushButton* m_pClose;
    QList<QWidget*> m_IdleControls; // enabled only while nothing runs
};
