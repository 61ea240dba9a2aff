#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <functional>
#include <vector>

namespace lumaplan {

// The rows of a list view over records with a `title`: the title for display and accessibility, and,
// when a key function is given, each row's key under Qt::UserRole. The list is replaced whole; the
// view's delegate draws the rows from records().
template <typename Record>
class TitledListModel : public QAbstractListModel {
public:
    using KeyOf = std::function<QVariant(const Record&)>;

    explicit TitledListModel(QObject* parent = nullptr, KeyOf keyOf = {})
        : QAbstractListModel(parent), m_keyOf(std::move(keyOf)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_records.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(m_records.size()))
            return {};
        const Record& record = m_records[std::size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QString::fromStdString(record.title);
        if (role == Qt::UserRole && m_keyOf)
            return m_keyOf(record);
        return {};
    }

    void setRecords(std::vector<Record> records) {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }
    const std::vector<Record>& records() const { return m_records; }

    // Every row is drawn again (after a change of language or look).
    void refreshAll() {
        if (!m_records.empty())
            emit dataChanged(index(0), index(int(m_records.size()) - 1));
    }

private:
    KeyOf m_keyOf;
    std::vector<Record> m_records;
};

}  // namespace lumaplan
