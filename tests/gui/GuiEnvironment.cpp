// The QApplication of the window tests, offscreen, made once for the run;
// sounds are muted and the user's directories replaced by test locations.
#include "ui/Sound.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CGuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "pelmora_gui_tests";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QApplication>(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("HALCYRA"));
        QApplication::setApplicationName(QStringLiteral("Pelmora"));
        QStandardPaths::setTestModeEnabled(true);
        CSound::SetMuted(true);
    }
    void TearDown() override { m_pApp.reset(); }

  private:
    std::unique_ptr<QApplication> m_pApp;
};

const auto* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new CGuiEnvironment);

} // namespace
