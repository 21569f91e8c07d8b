/*
 * Catches std::bad_alloc around Qt's event delivery, shows a message and answers that the event
 * was not handled.
 */
#include "ui/GuardedApplication.h"

#include <new>

#include "platform/MessageBox.h"

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
}

void CGuardedApplication::ReportOutOfMemory() {
    PmMessageBox("メモリが足りません。", MB_OK);
}
