/*
 * Shows a recordset's rows in place and maps each shown row to a record through order_, which is
 * used only while ordered_ is set by a sort or a filter. applySort builds sorted_, the full record
 * order, from per-column ranks cached in ranks_. applyFilter then draws from sorted_, or from the
 * recordset order, and keeps the records whose lower-cased filter text contains every filter;
 * those texts are cached per column in filterTexts_. Sort and filter changes run inside relayout
 * so persistent indexes stay on their records, while recordset and column changes reset the model.
 * dropPreparedValues empties both caches when they no longer match the data.
 */
#include "recordset_model.h"

#include "platform/com/ole_date.h"

#include <QBrush>
#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace zel::widgets {
namespace {

QString variantText(const zel::Variant& value, ColumnKind kind)
{
    // Null and empty values show as no text for every kind of column.
    if (value.isNull() || value.isEmpty())
        return {};
    switch (kind) {
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        double date = 0;
        // A zero date counts as unset and shows blank, the same as a failed conversion.
        if (value.toDate(&date).failed() || date == 0)
            return {};
        return kind == ColumnKind::Date ? zel::formatOleDate(date) : zel::formatOleDateTime(date);
    }
    case ColumnKind::Motive:
        // A value that cannot be read as an integer becomes 0, which MotiveText shows as empty
        // text, as it does any number outside 1 to 6.
        return MotiveText(value.toInt32Or(0));
    case ColumnKind::Text:
    case ColumnKind::Number:
        break;
    }
    return value.toTextOr();
}

double dateOf(const zel::Variant& value)
{
    double date = 0;
    // 0 stands for no date; the LiquidatedRole test in data() treats it as unset.
    if (value.isNull() || value.isEmpty() || value.toDate(&date).failed())
        return 0;
    return date;
}

// The place of each key among the distinct keys in ascending order.
template <class Key, class Less>
std::vector<int> ranksOfKeys(const std::vector<Key>& keys, const Less& less)
{
    // Example: keys {30, 10, 30, 20} sort their indices to {1, 3, 0, 2}. Walking that list, the
    // rank rises only where a key is strictly greater than the one before it, giving ranks {2, 0,
    // 2, 1}. The first index in sorted order keeps the 0 it was filled with.
    std::vector<int> ascending(keys.size());
    for (size_t i = 0; i < ascending.size(); ++i)
        ascending[i] = int(i);
    // std::sort is not stable, but that does no harm here: tied keys get the same rank whatever
    // order they end up in.
    std::sort(ascending.begin(), ascending.end(), [&](int a, int b) { return less(keys[size_t(a)], keys[size_t(b)]); });
    std::vector<int> ranks(keys.size(), 0);
    int current = 0;
    for (size_t i = 1; i < ascending.size(); ++i) {
        if (less(keys[size_t(ascending[i - 1])], keys[size_t(ascending[i])]))
            ++current;
        ranks[size_t(ascending[i])] = current;
    }
    return ranks;
}

}  // namespace

QString MotiveText(int motive)
{
    switch (motive) {
    case 1: return QStringLiteral("Ликвидация");
    case 2: return QStringLiteral("Переименование");
    case 3: return QStringLiteral("Переадресация");
    case 4: return QStringLiteral("Объединение");
    case 5: return QStringLiteral("Разделение");
    case 6: return QStringLiteral("Ошибка");
    default: return {};
    }
}

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // New columns invalidate the sort column, the filters and the cached ranks and texts, so the
    // rows fall back to the recordset's own order.
    sortColumn_ = -1;
    filters_.clear();
    dropPreparedValues();
    sorted_.clear();
    order_.clear();
    ordered_ = false;
    fieldOfColumn_.clear();
    // Field indexes are resolved against the recordset bound now; with none bound, every column
    // maps to -1 and shows blank.
    for (const GridColumn& c : columns_)
        fieldOfColumn_.append(recordset_ ? recordset_->fieldIndex(c.field) : -1);
    endResetModel();
}

int RecordsetModel::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name)
            return i;
    return -1;
}

void RecordsetModel::setRecordset(std::shared_ptr<zel::db::Recordset> recordset)
{
    beginResetModel();
    recordset_ = std::move(recordset);
    // A recordset that is not open is treated as none, so rowCount returns 0.
    if (recordset_ && !recordset_->isOpen())
        recordset_.reset();
    fieldOfColumn_.clear();
    for (const GridColumn& c : columns_)
        fieldOfColumn_.append(recordset_ ? recordset_->fieldIndex(c.field) : -1);
    likvField_ = recordset_ ? recordset_->fieldIndex(QStringLiteral("DateLikv")) : -1;
    dropPreparedValues();
    // The sort column and filters are kept. The old order_ refers to the previous records, so it
    // is rebuilt by sorting and then filtering from scratch.
    applySort();
    applyFilter(false);
    endResetModel();
}

void RecordsetModel::setViewingDate(double date)
{
    viewingDate_ = date;
    // The whole table is reported changed, because any row's LiquidatedRole answer may flip with
    // the new date.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !recordset_)
        return 0;
    // With neither a sort nor a filter, rows are the recordset's records one to one.
    return ordered_ ? int(order_.size()) : recordset_->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString RecordsetModel::displayText(int record, int column) const
{
    // value() with a default guards against a column index past fieldOfColumn_.
    const int field = fieldOfColumn_.value(column, -1);
    if (field < 0)
        return {};
    return variantText(recordset_->at(record, field), columns_[column].kind);
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !recordset_)
        return {};
    const int record = recordOf(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayText(record, index.column());
    case LiquidatedRole: {
        // With no DateLikv field, or with a viewing date of 0, no row counts as liquidated.
        if (likvField_ < 0 || viewingDate_ <= 0)
            return false;
        const double likv = dateOf(recordset_->at(record, likvField_));
        // The comparison is strict: a liquidation date equal to the viewing date gives false.
        return likv > 0 && likv < viewingDate_;
    }
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? columns_[section].caption : QString();
    return QString();  // (the grid marks its current row itself)
}

void RecordsetModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 is accepted and clears the sort, which is how clearSort works. A column that is
    // out of range or not sortable is ignored and nothing changes.
    if (column >= 0 && (column >= columns_.size() || !columns_[column].sortable))
        return;
    relayout([&] {
        sortColumn_ = column;
        sortOrder_ = order;
        applySort();
        // Filtering must come after sorting, because applyFilter draws its rows from sorted_.
        applyFilter(false);
    });
}

void RecordsetModel::relayout(const std::function<void()>& arrange)
{
    // The record behind every persistent index is taken before arrange runs, since recordOf reads
    // the mapping that arrange replaces.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<int> records;
    for (const QModelIndex& index : before)
        records.append(recordOf(index.row()));
    arrange();
    std::vector<int> rowOfRecord;
    if (ordered_ && recordset_) {
        // This is the inverse of order_. Records that are filtered out keep -1, and their
        // persistent indexes become invalid.
        rowOfRecord.assign(size_t(recordset_->recordCount()), -1);
        for (size_t row = 0; row < order_.size(); ++row)
            rowOfRecord[size_t(order_[row])] = int(row);
    }
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const int record = records[i];
        // When nothing is ordered any more, a record's row equals its record index.
        const int row = !ordered_ ? record : rowOfRecord[size_t(record)];
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RecordsetModel::setColumnFilter(int column, const QString& text)
{
    if (column < 0 || column >= columns_.size())
        return;
    // Filters are stored lower-cased to match the lower-cased texts that applyFilter searches.
    const QString wanted = text.toLower();
    const QString before = filters_.value(column);
    if (wanted == before)
        return;
    if (wanted.isEmpty())
        filters_.remove(column);
    else
        filters_.insert(column, wanted);
    // A longer text of the same column only drops rows from those shown.
    const bool narrowing = ordered_ && !before.isEmpty() && wanted.contains(before);
    relayout([&] { applyFilter(narrowing); });
}

void RecordsetModel::dropPreparedValues()
{
    filterTexts_.clear();
    ranks_.clear();
}

void RecordsetModel::rowChanged(int row)
{
    // The cached ranks and filter texts of all columns are dropped, since any of them may hold the
    // changed row. The current sort and filter result are not recomputed here.
    dropPreparedValues();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordsetModel::clearFilters()
{
    if (filters_.isEmpty())
        return;
    filters_.clear();
    relayout([&] { applyFilter(false); });
}

void RecordsetModel::clearSort()
{
    sort(-1);
}

// The rows shown: the sorted records that every filter text holds.
void RecordsetModel::applyFilter(bool narrowing)
{
    // With no filters, the shown rows are just the sorted list, or the recordset's own order when
    // nothing is sorted.
    if (!recordset_ || filters_.isEmpty()) {
        order_ = sorted_;
        ordered_ = !sorted_.empty();
        return;
    }
    const int count = recordset_->recordCount();
    struct Test {
        const FilterTexts* texts;
        QString wanted;
    };
    std::vector<Test> tests;
    for (auto f = filters_.cbegin(); f != filters_.cend(); ++f) {
        FilterTexts& texts = filterTexts_[f.key()];
        // A column's texts are rebuilt only when their count no longer matches the recordset's
        // record count; otherwise the cache from an earlier filter is reused.
        if (texts.ends.size() != size_t(count)) {
            texts.chars.clear();
            texts.ends.clear();
            texts.ends.reserve(size_t(count));
            for (int r = 0; r < count; ++r) {
                // All the records' texts go into one string with an end offset for each record, so
                // that FilterTexts::of slices out a record's text without a string per record.
                texts.chars += filterText(r, f.key()).toLower();
                texts.ends.push_back(texts.chars.size());
            }
            texts.chars.squeeze();
        }
        tests.push_back({&texts, f.value()});
    }
    const auto shown = [&](int record) {
        return std::all_of(tests.begin(), tests.end(),
                           [record](const Test& t) { return t.texts->of(record).contains(t.wanted); });
    };
    std::vector<int> rows;
    // Narrowing reuses the current order_, which is already sorted and already passes the other
    // columns' filters.
    if (narrowing) {
        std::copy_if(order_.begin(), order_.end(), std::back_inserter(rows), shown);
    } else if (!sorted_.empty()) {
        std::copy_if(sorted_.begin(), sorted_.end(), std::back_inserter(rows), shown);
    } else {
        for (int r = 0; r < count; ++r)
            if (shown(r))
                rows.push_back(r);
    }
    order_ = std::move(rows);
    // Even a filter that keeps every row leaves ordered_ set, so rows still go through order_.
    ordered_ = true;
}

// Sorting by the display text in the Russian collation, as the database
// sorts its lists, number columns by value; equal values keep the
// recordset's order either way.
void RecordsetModel::applySort()
{
    sorted_.clear();
    if (!recordset_ || sortColumn_ < 0)
        return;
    // Ranks are built once per column. Sorting record indices by rank with stable_sort keeps equal
    // values in recordset order in either direction.
    const std::vector<int>& ranks = ranksOf(sortColumn_);
    sorted_.resize(ranks.size());
    for (size_t r = 0; r < sorted_.size(); ++r)
        sorted_[r] = int(r);
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    else
        std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) { return ranks[size_t(a)] > ranks[size_t(b)]; });
}

const std::vector<int>& RecordsetModel::ranksOf(int column)
{
    std::vector<int>& ranks = ranks_[column];
    const size_t count = size_t(recordset_->recordCount());
    // A cached rank list is reused only while its length matches the record count;
    // dropPreparedValues empties the cache when values change.
    if (ranks.size() == count)
        return ranks;
    const int field = fieldOfColumn_.value(column, -1);
    if (columns_[column].kind == ColumnKind::Number && field >= 0) {
        // Empty values first, as an empty text sorts first.
        std::vector<std::pair<bool, double>> keys(count, {false, 0.0});
        for (size_t r = 0; r < count; ++r) {
            double number = 0;
            const zel::Variant v = recordset_->at(int(r), field);
            // NaN is left out because it is unordered, which would break the strict ordering the
            // sort needs.
            if (!v.isNull() && !v.isEmpty() && v.toDouble(&number).succeeded() && !std::isnan(number))
                keys[r] = {true, number};
        }
        ranks = ranksOfKeys(keys, std::less<>());
        return ranks;
    }
    // Lists repeat their texts (names, streets, types): each distinct text
    // gets its collation key once.
    QHash<QString, int> distinct;
    std::vector<int> textOf(count);
    std::vector<QCollatorSortKey> keys;
    // One Russian collator makes a key for each distinct text; the ranks of those keys are then
    // carried back to the records through textOf.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    for (size_t r = 0; r < count; ++r) {
        const QString text = displayText(int(r), column);
        auto it = distinct.constFind(text);
        if (it == distinct.cend()) {
            it = distinct.insert(text, int(keys.size()));
            keys.push_back(collator.sortKey(text));
        }
        textOf[r] = it.value();
    }
    const std::vector<int> textRanks =
        ranksOfKeys(keys, [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
    ranks.resize(count);
    for (size_t r = 0; r < count; ++r)
        ranks[r] = textRanks[size_t(textOf[r])];
    return ranks;
}

zel::Variant RecordsetModel::value(int row, const QString& field) const
{
    // row is a shown row; it is mapped to its record through recordOf.
    if (!recordset_ || row < 0 || row >= rowCount())
        return zel::Variant::null();
    const int f = recordset_->fieldIndex(field);
    return f < 0 ? zel::Variant::null() : recordset_->at(recordOf(row), f);
}

QString RecordsetModel::text(int row, const QString& field) const
{
    // The Text kind gives the value's own text, with no date or motive formatting.
    return variantText(value(row, field), ColumnKind::Text);
}

int RecordsetModel::findId(const QString& field, int32_t id) const
{
    if (!recordset_)
        return -1;
    const int f = recordset_->fieldIndex(field);
    if (f < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        const zel::Variant& v = recordset_->at(recordOf(row), f);
        // Null values are skipped, so searching for id 0 does not match a null field.
        if (!v.isNull() && v.toInt32Or(0) == id)
            return row;
    }
    return -1;
}

int32_t RecordsetModel::idAt(int row, const QString& field) const
{
    return value(row, field).toInt32Or(0);
}

int RecordsetModel::findPrefix(const QString& field, const QString& prefix) const
{
    if (!recordset_)
        return -1;
    const int f = recordset_->fieldIndex(field);
    if (f < 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row)
        if (recordset_->at(recordOf(row), f).toTextOr().startsWith(prefix, Qt::CaseSensitive))
            return row;
    return -1;
}

}  // namespace zel::widgets
