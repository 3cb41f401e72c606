#pragma once
// The look switch shared by the address dialog, its pickers and the forms: flat frames,
// edit borders, grids and buttons when "flat" is set, three-dimensional ones
// otherwise.
class QWidget;

namespace zel::widgets {

void ApplyVisualStyle(QWidget* form, bool flat);
// Whether the form was given the flat look (the pickers follow the dialog).
bool IsFlatStyle(const QWidget* form);

}  // namespace zel::widgets
