// CSound: one short sound - the click of a placed disc. It plays
// asynchronously and does not interrupt itself: a Play while the sound still
// runs is dropped. A missing file or no audio device plays nothing and says
// nothing. SetMuted silences every sound (the tests run without one).
#pragma once

#include <QString>

class QSoundEffect;

class CSound {
  public:
    CSound(); // the click, data/click.wav beside the program
    explicit CSound(const QString& file);
    void Play();

    static void SetMuted(bool muted);

  private:
    QString m_strFile;
};
