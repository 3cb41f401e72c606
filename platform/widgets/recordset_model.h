#pragma once
// An item model over a recordset of the data-access layer: the grid shows the
// rows where they are held (nothing is copied), in the columns the form
// configures, sorted by the display text of one column and narrowed by the
// texts of the grid's filter row.
#include "platform/db/recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace zel::widgets {

// Number columns sort by value (2 before 10), the others by their text.
enum class ColumnKind { Text, Number, Date, DateTime, Motive };

struct GridColumn {
    QString name;     // the column's name on the form (grtParentFullNaim)
    QString caption;  // header text
    QString field;    // recordset field shown
    int width = 100;
    ColumnKind kind = ColumnKind::Text;
    bool visible = true;
    bool sortable = true;
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A custom role: true for a row whose liquidation date is set and earlier
    // than the viewing date (see setViewingDate).
    static constexpr int LiquidatedRole = Qt::UserRole + 1;

    explicit RecordsetModel(QObject* parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // by the column's name, -1 when there is none

    // Binds the model to a recordset (null: closed); the sort order is kept
    // and applied to the new rows.
    void setRecordset(std::shared_ptr<zel::db::Recordset> recordset);
    const std::shared_ptr<zel::db::Recordset>& recordset() const { return recordset_; }
    bool isOpen() const { return recordset_ && recordset_->isOpen(); }
    void close() { setRecordset(nullptr); }

    // Liquidated rows are told apart when a date is given (0: never).
    void setViewingDate(double date);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void clearSort();
    // The filter row: a row is shown when, for every column with a text, the
    // column's filter text holds it, letter case ignored. Kept when another
    // recordset is bound, as the sort order is.
    void setColumnFilter(int column, const QString& text);
    void clearFilters();
    // Tells the views (and the filters) that a row's values changed in the recordset.
    void rowChanged(int row);
    QString columnFilter(int column) const { return filters_.value(column); }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // The value of a field in a row of the model (the row as shown); Null
    // for a field the recordset does not have.
    zel::Variant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    int recordOf(int row) const { return ordered_ ? order_[size_t(row)] : row; }

    // The first row, in the order shown, whose integer field holds the id; -1 when none.
    int findId(const QString& field, int32_t id) const;
    int32_t idAt(int row, const QString& field) const;  // 0 for Null or no row
    // The first row, in the order shown, whose field's display text starts
    // with the prefix (letter case counts); -1 when none.
    int findPrefix(const QString& field, const QString& prefix) const;

protected:
    // The text a column's filter looks in: the display text unless a model says otherwise.
    virtual QString filterText(int record, int column) const { return displayText(record, column); }
    QString displayText(int record, int column) const;

private:
    void applySort();
    // The place of each record's value of a column among the distinct
    // values in ascending order (equal values share it); made once per
    // column and recordset.
    const std::vector<int>& ranksOf(int column);
    void dropPreparedValues();
    void applyFilter(bool narrowing);
    // Re-arranges the shown rows, keeping the views' current rows on their records.
    void relayout(const std::function<void()>& arrange);

    QList<GridColumn> columns_;
    QList<int> fieldOfColumn_;  // recordset field of each column, -1 when absent
    std::shared_ptr<zel::db::Recordset> recordset_;
    std::vector<int> sorted_;  // every record in the sort order; empty = the recordset's own order
    std::vector<int> order_;   // record of each shown row, when ordered_
    bool ordered_ = false;     // sorted or filtered: rows go through order_
    QHash<int, QString> filters_;                  // column -> text, lower case
    // The lower-case texts a column's filter looks in, one after the other.
    struct FilterTexts {
        QString chars;
        std::vector<qsizetype> ends;  // where each record's text ends in chars
        QStringView of(int record) const
        {
            const qsizetype start = record == 0 ? 0 : ends[size_t(record) - 1];
            return QStringView(chars).sliced(start, ends[size_t(record)] - start);
        }
    };
    QHash<int, FilterTexts> filterTexts_;  // column -> its texts, made on the first filter
    QHash<int, std::vector<int>> ranks_;                     // column -> rank of each record
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    double viewingDate_ = 0;
    int likvField_ = -1;
};

// The Russian word of a reason of liquidation (enMotiveLikv).
QString MotiveText(int motive);

}  // namespace zel::widgets
