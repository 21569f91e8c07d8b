#include "ui/Sound.h"

#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

namespace {
bool g_bMuted = false;

// One effect per file, made on first use and kept for the whole run, so the
// sound plays asynchronously while the caller carries on.
QSoundEffect* EffectFor(const QString& file) {
    static QHash<QString, QSoundEffect*> effects;
    auto it = effects.find(file);
    if (it != effects.end())
        return it.value();
    QSoundEffect* effect = nullptr;
    if (QFileInfo::exists(file)) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(file));
        effect->setVolume(0.8f);
    }
    effects.insert(file, effect);
    return effect;
}
} // namespace

CSound::CSound()
    : m_strFile(QString::fromStdString(GetProgramDir()) + QStringLiteral("data/click.wav")) {}

CSound::CSound(const QString& file) : m_strFile(file) {}

void CSound::Play() {
    if (g_bMuted || !QCoreApplication::instance())
        return;
    QSoundEffect* effect = EffectFor(m_strFile);
    if (!effect || effect->isPlaying() || effect->status() == QSoundEffect::Error)
        return;
    effect->play();
}

void CSound::SetMuted(bool muted) {
    g_bMuted = muted;
}
