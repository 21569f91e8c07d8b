/*
 * Copies the three values into a queued call, which the bridge's own thread runs later from its
 * event loop.
 */
#include "ui/EngineBridge.h"

#include <QMetaObject>

void CEngineBridge::PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam]() { emit EngineMessage(message, wParam, lParam); },
        Qt::QueuedConnection);
}
