#pragma once
// The register grid's model: the rows of the list where they are held, the
// flag columns as check marks, annulled rows in red and outdated ones in grey.
#include "platform/widgets/recordset_model.h"

#include <QStyledItemDelegate>

namespace certdesk {

class RegisterModel : public zel::widgets::RecordsetModel {
    Q_OBJECT
public:
    explicit RegisterModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The row's annulment state: 0 in force, 1 annulled, 2 lost relevance.
    int annul(int row) const;

protected:
    // The flag columns are filtered by "да" and "нет".
    QString filterText(int record, int column) const override;
};

// Paints the selected annulled (outdated) row on red (grey), white and bold.
class RegisterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

QColor annulColour(int annul);  // invalid for a row in force

}  // namespace certdesk
