/*
 * Maps band types to the names used in template files, in both directions, through one table, and
 * finds a report's picture by name.
 */
#include "platform/report/report_model.h"

#include <array>
#include <utility>

namespace zel::report {

namespace {
// The template reader and writer both go through this table, so a band type missing here can be
// neither read nor written.
constexpr std::array<std::pair<BandType, const char*>, 8> kBandNames{{
    {BandType::Title, "title"},
    {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"},
    {BandType::GroupHeader, "groupHeader"},
    {BandType::MasterData, "masterData"},
    {BandType::GroupFooter, "groupFooter"},
    {BandType::PageFooter, "pageFooter"},
    {BandType::Summary, "summary"},
}};
}  // namespace

QString bandTypeName(BandType type) {
  for (const auto& [t, name] : kBandNames)
    if (t == type) return QString::fromLatin1(name);
  return {};
}

// The match is case-sensitive: "masterData" is found, while "MasterData" gives nullopt.
std::optional<BandType> bandTypeFromName(const QString& name) {
  for (const auto& [t, n] : kBandNames)
    if (name == QLatin1String(n)) return t;
  return std::nullopt;
}

// A linear search that returns the first picture with that name, or null when none matches.
const NamedPicture* Report::picture(const QString& name) const {
  for (const auto& p : pictures)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace zel::report
