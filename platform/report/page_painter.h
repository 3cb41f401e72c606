#pragma once
// Draws prepared pages on any painter: the preview's screen, a PDF file or a
// printer.
#include "platform/report/prepared_report.h"

#include <QPainter>

namespace zel::report {

// Draws the page with the painter's unit one millimetre and its origin at
// the page's top left corner. `highlight` (an item of the page) is marked.
void paintPage(QPainter& painter, const PreparedPage& page, const PreparedItem* highlight = nullptr);

// Draws the page scaled into a device rectangle of `dotsPerMm` dots per millimetre.
void paintPageOnDevice(QPainter& painter, const PreparedPage& page, const QPointF& origin, double dotsPerMm,
                       const PreparedItem* highlight = nullptr);

}  // namespace zel::report
