// CRevPerfEntry: the win statistics of one pattern filling and of its three
// symmetric forms (colour swap, reflection, both). Kept by CRevPartPerf.
#pragma once

#include <cstdint>

struct CRevPerfEntry {
    uint16_t m_nScore0; // points of the colour that is black in the primary form: 2 a win, 1 a draw
    uint16_t m_nScore1; // points of the colour that is white in the primary form
    int32_t m_nIndex;   // primary index (ordering 0), under which the filling was first seen
    int32_t m_nSwapIndex;   // colour swap of the primary index, or -1 when equal to it
    int32_t m_nMirrorIndex; // reflected index (ordering 1), or -1 when equal to the primary index
    int32_t m_nSwapMirrorIndex; // colour swap of the reflected index, or -1 when equal to the
                                // primary index
};
