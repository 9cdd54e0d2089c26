#include "records/MeetListModel.h"

#include "platform/basekit/Message.h"

#include <algorithm>
#include <array>

namespace {

// The heading of each column by its text number; the stage's mark has none.
constexpr std::array<int, TMeetListModel::ColumnCount> HeadingTexts{290, 291, 0};

}  // namespace

TMeetListModel::TMeetListModel(const TMessage& texts, QObject* parent) : QAbstractTableModel(parent), Texts(texts) {}

void TMeetListModel::SetRows(std::vector<TMeetRow> rows) {
  beginResetModel();
  Listed = std::move(rows);
  endResetModel();
}

bool TMeetListModel::Remove(const TMeetRow& row) {
  const auto found = std::find(Listed.begin(), Listed.end(), row);
  if (found == Listed.end())
    return false;
  const int at = static_cast<int>(found - Listed.begin());
  beginRemoveRows({}, at, at);
  Listed.erase(found);
  endRemoveRows();
  return true;
}

int TMeetListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Listed.size());
}

int TMeetListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TMeetListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
    return {};
  const TMeetRow& row = Listed[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
  case Kind: {
    const std::string_view name = KindName(row.Kind);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  case Moment:
    return QString::fromStdString(row.Moment());
  case Stage:
    return QString(QChar::fromLatin1(StageMark(row.Stage)));
  default:
    return {};
  }
}

QVariant TMeetListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
    return {};
  const int text = HeadingTexts[static_cast<std::size_t>(section)];
  return text != 0 ? QString::fromStdString(Texts.LoadStringA(text)) : QString();
}
