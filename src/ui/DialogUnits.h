// Dialog layouts are given in dialog units (a quarter of the average
// character width across, an eighth of the character height down). DuRect
// turns such a box into pixels for the 9-point Japanese dialog font.
#pragma once

#include <QRect>

inline QRect DuRect(int x, int y, int w, int h) {
    // 9-point Japanese text: about 7 pixels per character across, 14 down.
    auto px = [](int du) { return (du * 7 + 2) / 4; };
    auto py = [](int du) { return (du * 14 + 4) / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}
