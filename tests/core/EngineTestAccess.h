// The tests' way into the engine beyond its interface: the request a search
// reads (to drive Configure and the stop poll step by step) and the reference
// search that replaces the bitboard one.
#pragma once

#include "engine/RevEngine.h"

struct SEngineTestAccess {
    static SEngineRequest& Request(CRevEngine& engine) { return engine.m_Request; }
    static void SetReferenceSearch(CRevEngine& engine, CRevEngine::SearchFunction search) {
        engine.m_pReferenceSearch = search;
    }
};
