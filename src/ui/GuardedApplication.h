// CGuardedApplication: the program's QApplication, the boundary of every
// command. Every event handler - menu commands, dialog buttons, engine reports
// - runs inside notify, where memory running out is caught and reported
// ("メモリが足りません。") instead of ending the program with an exception
// that Qt cannot carry through its event loop.
#pragma once

#include <QApplication>

class CGuardedApplication : public QApplication {
  public:
    CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    // The message shown when memory ran out.
    static void ReportOutOfMemory();
};
