/*
 * Keeps every result row in rows_ at once but shows the view only the first published_ of them.
 * Each window operation arms a single-shot timer. Publish runs when that timer fires or when it is
 * called directly, and tells the view the whole batch in one go. Cell changes in published rows
 * are gathered into one span, changedFirst_ to changedLast_, and are sent as one dataChanged. Rows
 * past published_ are announced as one insertion.
 */
#include "app/resultsmodel.h"

#include <algorithm>
#include <utility>

#include "ui/controltable.h"

namespace lq {

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {
    // The timer is single shot, so it runs once per batch; SchedulePublish restarts it only after
    // it has fired or been stopped.
    publishTimer_.setSingleShot(true);
    publishTimer_.setInterval(kPublishIntervalMs);
    connect(&publishTimer_, &QTimer::timeout, this, &ResultsModel::Publish);
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : published_;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kResultColumns;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // Rows past published_ already exist in rows_, but they are answered as empty until Publish
    // announces them.
    if (!index.isValid() || index.row() >= published_ || index.column() >= kResultColumns)
        return {};
    if (role == Qt::DisplayRole) return rows_[static_cast<size_t>(index.row())][index.column()];
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kResultColumns) return {};
    if (role == Qt::DisplayRole) {
        const std::string_view heading = ResultListColumns()[static_cast<size_t>(section)].heading;
        return QString::fromUtf8(heading.data(), static_cast<qsizetype>(heading.size()));
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

void ResultsModel::ClearRows() {
    publishTimer_.stop();
    changedFirst_ = changedLast_ = -1;
    // No row exists, known to the view or not, so the view is spared a needless reset.
    if (rows_.empty() && published_ == 0) return;
    beginResetModel();
    rows_.clear();
    published_ = 0;
    endResetModel();
}

int ResultsModel::AppendRow() {
    rows_.emplace_back();
    SchedulePublish();
    return RowCount() - 1;
}

void ResultsModel::AddRow(std::array<QString, kResultColumns> cells) {
    rows_.push_back(std::move(cells));
    SchedulePublish();
}

void ResultsModel::SetCellText(int row, int column, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return;
    rows_[static_cast<size_t>(row)][column] = text;
    // An unpublished row needs no dataChanged, because its insertion will show its current text.
    // For example, changes to rows 7 and then 3 give the span 3 to 7.
    if (row < published_) {
        changedFirst_ = changedFirst_ < 0 ? row : std::min(changedFirst_, row);
        changedLast_ = std::max(changedLast_, row);
    }
    SchedulePublish();
}

QString ResultsModel::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kResultColumns) return {};
    return rows_[static_cast<size_t>(row)][column];
}

void ResultsModel::SchedulePublish() {
    // The timer is started only when idle, so later changes join the running batch and do not push
    // it back. A steady stream of changes still publishes every kPublishIntervalMs.
    if (!publishTimer_.isActive()) publishTimer_.start();
}

void ResultsModel::Publish() {
    publishTimer_.stop();
    if (changedFirst_ >= 0) {
        emit dataChanged(index(changedFirst_, 0), index(changedLast_, kResultColumns - 1),
                         {Qt::DisplayRole});
        changedFirst_ = changedLast_ = -1;
    }
    // Rows added since the last publish are announced in one insertion. For example, with 10 rows
    // published and 13 held, rows 10 to 12 are inserted.
    if (RowCount() > published_) {
        beginInsertRows({}, published_, RowCount() - 1);
        published_ = RowCount();
        endInsertRows();
    }
}

}  // namespace lq
