#pragma once
// The levels whose elements have data of their own beyond the element row:
// the component that reads it, the log line of the reading and what it sets
// on the element. One table for the loading and for the batches of a full read.
#include "dm_zel.h"

#include "ZelLib_tlb.h"

namespace ZelLib {

struct LevelDataReader {
    enLevel level;
    zel::db::StoredProc Tdm::*proc;
    const char16_t* logLine;
    void (*fill)(IObjectsClass* element, const zel::db::Recordset& row);
};

// The reader of the level, or null for a level without data of its own
// (region, area, flat).
const LevelDataReader* LevelDataReaderOf(int32_t level);

}  // namespace ZelLib
