#pragma once

// The shown patient's examinations as the browser lists them: one row per
// examination, one column per part of it (its kind, its moment, its
// provocation stage), each column headed by its text. The browser's
// commands read the rows, not the text; its view shows every column.

#include "patients/MeetRow.h"

#include <QAbstractTableModel>

#include <vector>

class TMessage;

class TMeetListModel final : public QAbstractTableModel {
public:
  enum Column { Kind, Moment, Stage, ColumnCount };

  explicit TMeetListModel(const TMessage& texts, QObject* parent = nullptr);

  void SetRows(std::vector<TMeetRow> rows);
  const std::vector<TMeetRow>& Rows() const { return Listed; }
  // Takes the row equal to `row` out of the list; false when none is.
  bool Remove(const TMeetRow& row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  const TMessage& Texts;
  std::vector<TMeetRow> Listed;
};
