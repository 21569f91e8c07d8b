// The tests' way into the engine beyond its interface: the request a search
// reads (to drive Configure and the stop poll step by step) and the reference
// search that replaces the bitboard one.
#pragma once

#include "engine/RevEngine.h"

struct SEngineTestAccess {
    static SEngineRequest& Request(CRevEngine& engine) { return engine.m_Request; }
    // Solvers made for the threads of an exact solve of every move.
    static size_t Helpers(const CRevEngine& engine) { return engine.m_Helpers.size(); }
    static void SetReferenceSearch(CRevEngine& engine, CRevEngine::SearchFunction search) {
        engine.m_pReferenceSearch = search;
    }
};
