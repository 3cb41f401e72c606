#pragma once
// The fuzz targets make the address objects by class id as the library serves
// them; this registers the model's classes in the process.
#include "ZelLib_tlb.h"

#include <QString>
#include <QStringList>

namespace ZelLib::fuzz {

void RegisterModelClasses();

// The bytes as text (UTF-8, invalid sequences replaced).
QString TextOf(const uint8_t* data, size_t size);

}  // namespace ZelLib::fuzz
