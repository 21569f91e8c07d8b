// Shared pieces of the window tests: the QApplication (made once by a test
// environment, offscreen), a message handler that records every box and
// answers as told, fake file dialogs, and waiting with events running.
#pragma once

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class CRecordingMessageHandler : public IMessageHandler {
  public:
    struct Box {
        std::string m_strText;
        std::string m_strCaption;
        unsigned m_nType;
    };
    std::vector<Box> m_Boxes;
    int m_nAnswer = IDOK;

    int Show(const std::string& text, const std::string& caption, unsigned type) override {
        m_Boxes.push_back({text, caption, type});
        return m_nAnswer;
    }
    bool Saw(const std::string& text) const {
        for (const Box& box : m_Boxes)
            if (box.m_strText.find(text) != std::string::npos)
                return true;
        return false;
    }
};

class CFakeFileDialogs : public IFileDialogs {
  public:
    std::string m_strPath;   // answered by both dialogs; empty = cancelled
    std::string m_strFolder; // the folder the last dialog was asked to start in
    std::string m_strFilter; // the filter the last dialog was given
    std::string GetOpenFileName(const std::string&, const std::string& filter,
                                const std::string& folder) override {
        m_strFolder = folder;
        m_strFilter = filter;
        return m_strPath;
    }
    std::string GetSaveFileName(const std::string&, const std::string& filter, const std::string&,
                                const std::string& folder) override {
        m_strFolder = folder;
        m_strFilter = filter;
        return m_strPath;
    }
};

// Runs events until pred holds or timeoutMs passes; answers pred().
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return pred();
}

// When the next modal dialog of type T opens, runs act on it (which
// accepts or rejects it).
template <class T> void WhenModal(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act]() {
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(5);
}
