#pragma once
// The template file: XML of our own, described in README.md. Reading checks
// everything and throws ReportError with a clear text for a missing, corrupt
// or newer file; writing replaces the file only when all of it was written.
#include "platform/report/report_model.h"

#include <QByteArray>
#include <QString>

namespace zel::report {

// The newest file format this program reads and the one it writes.
constexpr int kTemplateFormatVersion = 1;

Report readTemplate(const QByteArray& xml, const QString& origin = {});
QByteArray writeTemplate(const Report& report);

Report loadTemplate(const QString& path);
void saveTemplate(const Report& report, const QString& path);

}  // namespace zel::report
