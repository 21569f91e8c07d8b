// The click of a placed disc: our own short WAV file, played through Qt
// Multimedia; without an audio device (as here) it plays nothing and the
// program goes on.
#include "GuiTestSupport.h"

#include "ui/Sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#ifndef PELMORA_SOURCE_DIR
#define PELMORA_SOURCE_DIR "."
#endif

TEST(SoundTest, ClickIsAShortPcmWave) {
    QFile file(QStringLiteral(PELMORA_SOURCE_DIR "/data/click.wav"));
    if (!file.exists())
        file.setFileName(QCoreApplication::applicationDirPath() + "/data/click.wav");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 4), QByteArray("WAVE"));
    const auto* bytes = reinterpret_cast<const uchar*>(wav.constData());
    const int channels = qFromLittleEndian<quint16>(bytes + 22);
    const int rate = qFromLittleEndian<quint32>(bytes + 24);
    const int bits = qFromLittleEndian<quint16>(bytes + 34);
    const int dataBytes = qFromLittleEndian<quint32>(bytes + 40);
    const double ms = 1000.0 * dataBytes / (rate * channels * bits / 8);
    EXPECT_EQ(rate, 22050);
    EXPECT_GT(ms, 20.0);
    EXPECT_LT(ms, 60.0);
}

TEST(SoundTest, PlayingNeverBlocksTheWindow) {
    CSound::SetMuted(false);
    QElapsedTimer timer;
    timer.start();
    CSound sound(QCoreApplication::applicationDirPath() + "/data/click.wav");
    sound.Play();
    sound.Play();                                            // while the first still plays: dropped
    CSound(QStringLiteral("/nonexistent/click.wav")).Play(); // missing: nothing
    EXPECT_LT(timer.elapsed(), 2000);
    CSound::SetMuted(true);
}
