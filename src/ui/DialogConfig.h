// CDialogConfig: the settings dialog "設定" - book use, the computer's first
// move, flip speed, and the level and all-moves option of analyses - and the
// button that registers the record file type. On OK it writes the five
// settings; the caller then takes the values over.
#pragma once

#include "records/PelmoraSettings.h"

#include <QDialog>

class ISettingsStore;
class QButtonGroup;
class QCheckBox;
class QComboBox;

class CDialogConfig : public QDialog {
    Q_OBJECT
  public:
    // settings: where OK writes the five values.
    explicit CDialogConfig(ISettingsStore& settings, QWidget* parent = nullptr);

    int m_nBookMode = CPelmoraSettings::kBookMode.m_nDefault; // 0 no book ... 4 random large
    int m_nFirstPut = CPelmoraSettings::kFirstPut.m_nDefault; // 0 d3, 1 c4, 2 f5, 3 e6
    int m_bNoCut = CPelmoraSettings::kNoCut.m_nDefault;
    int m_nLevelR = CPelmoraSettings::kLevelR.m_nDefault;
    int m_nRevSpeed = CPelmoraSettings::kRevSpeed.m_nDefault; // 0 fast, 1 normal, 2 slow

    // The controls, for tests.
    QButtonGroup* BookGroup() const { return m_pBook; }
    QButtonGroup* FirstGroup() const { return m_pFirst; }
    QComboBox* LevelBox() const { return m_pLevel; }
    QComboBox* SpeedBox() const { return m_pSpeed; }

    // The registration button's work; the program path is this executable's.
    void OnRegister();

  public slots:
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void LoadControls();
    void SaveControls();

    ISettingsStore& m_Settings;
    QButtonGroup* m_pBook;
    QButtonGroup* m_pFirst;
    QCheckBox* m_pNoCut;
    QComboBox* m_pLevel;
    QComboBox* m_pSpeed;
};
