// CEngineBridge: the one object through which the engine's worker thread
// reaches the window. The worker posts (message, wParam, lParam); the bridge
// queues them as Qt events and emits EngineMessage on the window thread, in
// the order posted. Nothing else in the window touches the worker's thread.
#pragma once

#include "platform/MessageTarget.h"

#include <QObject>
#include <cstdint>

class CEngineBridge : public QObject, public IMessageTarget {
    Q_OBJECT
  public:
    explicit CEngineBridge(QObject* parent = nullptr) : QObject(parent) {}
    // Safe from any thread; never blocks.
    void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

  signals:
    void EngineMessage(unsigned message, qintptr wParam, qintptr lParam);
};
