// CCommandIcons: the program's own pictures, drawn at run time - the six
// toolbar buttons (resume, stop, to the start, one back, one forward, to the
// end) and the program icon (a small board with four discs).
#pragma once

#include <QIcon>
#include <QPixmap>

class CCommandIcons {
  public:
    enum Kind { Resume, Stop, ToStart, Back, Forward, ToEnd };
    static QIcon Command(Kind kind);
    static QPixmap ProgramPixmap(int size);
    static QIcon ProgramIcon();
};
