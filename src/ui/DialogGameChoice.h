// CDialogGameChoice: "棋譜の選択" - the list of the games of one file (a GGF
// file holds many), one line each, from which the user opens one. OK or a
// double click takes the marked game; the first is marked when it opens.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class CDialogGameChoice : public QDialog {
    Q_OBJECT
  public:
    CDialogGameChoice(const std::vector<std::string>& games, QWidget* parent = nullptr);

    // The marked game's index, -1 when none is marked.
    int Chosen() const;
    QListWidget* List() const { return m_pList; }

  private:
    QListWidget* m_pList;
};
