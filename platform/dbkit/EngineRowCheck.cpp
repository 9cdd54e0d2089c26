// TEngine: the row as an edit read it. A workstation whose lock went with
// its link to the server (a server restarted under an open edit) must not
// write its values over the change another workstation saved meanwhile:
// every change of a row read with a lock test is made only over the row as
// it was read, compared inside the write's own transaction.

#include "platform/dbkit/EngineState.h"

void TEngine::KeepRowAsRead(short lockType, TRowValues&& row) {
  if (lockType == dbiNOLOCK)
    return;
  const TSqlValue* keyValue = row.Find(Schema->KeyColumn);
  if (!keyValue)
    return;
  const std::int64_t key = IntegerOf(*keyValue);
  // An edit under way keeps the row it began from: a read of its row in the
  // meantime (the note of the patient being edited) must not make another
  // workstation's change look seen.
  if (State->RowAsRead && State->RowAsRead->Key == key && Locks && Locks->HoldsRow(key))
    return;
  State->RowAsRead = std::make_unique<TState::TRowAsRead>(TState::TRowAsRead{key, std::move(row)});
}

void TEngine::ForgetRowAsRead(std::int64_t key) {
  if (State->RowAsRead && State->RowAsRead->Key == key)
    State->RowAsRead.reset();
}

bool TEngine::RowAsReadIsGone() const {
  return State->RowAsRead && State->Position.Where == TPosition::Between &&
         State->Position.RowKey == State->RowAsRead->Key;
}

namespace {

// The columns to compare: those a write sets, or every column the row was
// read with (a delete).
std::vector<std::string> ComparedColumns(const TRowValues& read, const TColumnValues* written) {
  std::vector<std::string> compared;
  if (!written) {
    for (const auto& [column, value] : read.All())
      compared.push_back(column);
    return compared;
  }
  for (const auto& [column, value] : *written)
    if (read.Find(column))
      compared.push_back(column);
  return compared;
}

const TSqlValue* WrittenValue(const TColumnValues* written, const std::string& column) {
  if (!written)
    return nullptr;
  for (const auto& [name, value] : *written)
    if (name == column)
      return &value;
  return nullptr;
}

}  // namespace

TDbError TEngine::CheckRowAsRead(std::int64_t key, const TColumnValues* written) {
  if (!State->RowAsRead || State->RowAsRead->Key != key)
    return {};
  const TRowValues& read = State->RowAsRead->Values;
  const std::vector<std::string> compared = ComparedColumns(read, written);
  // The key alone tells whether the row is still there.
  const std::string selected = compared.empty() ? Schema->KeyColumn : ColumnList(compared);
  TDbError error;
  TStatement statement = Database->Prepare(State->Table,
                                           "SELECT " + selected + " FROM " + State->Table.Name + " WHERE " +
                                               Schema->KeyColumn + " = ?" + std::string(Database->RowLockClause()),
                                           error);
  if (error)
    return error;
  statement.Bind(1, key);
  const int result = statement.Step();
  if (result == TStatement::Done)
    return {DbResult::ChangedElsewhere, "The row was deleted on another workstation since it was read."};
  if (result != TStatement::Row)
    return statement.Error();
  for (std::size_t i = 0; i < compared.size(); ++i) {
    const TSqlValue stored = statement.Value(static_cast<int>(i));
    if (stored == *read.Find(compared[i]))
      continue;
    // A value written as it is stored now loses nothing of the other change.
    if (const TSqlValue* value = WrittenValue(written, compared[i]); value && *value == stored)
      continue;
    return {DbResult::ChangedElsewhere,
            "The field \"" + compared[i] + "\" was changed on another workstation since the row was read."};
  }
  return {};
}

TDbError TEngine::ReadRowWritten(std::int64_t key, const TColumnValues& written, TRowValues& stored) {
  if (!State->RowAsRead || State->RowAsRead->Key != key || written.empty())
    return {};
  // Read back inside the write, as the store keeps them.
  std::vector<std::string> columns;
  for (const auto& [column, value] : written)
    columns.push_back(column);
  TDbError error;
  TStatement statement = Database->Prepare(
      State->Table,
      "SELECT " + ColumnList(columns) + " FROM " + State->Table.Name + " WHERE " + Schema->KeyColumn + " = ?", error);
  if (error)
    return error;
  statement.Bind(1, key);
  if (statement.Step() != TStatement::Row)
    return statement.Error();
  for (std::size_t i = 0; i < columns.size(); ++i)
    stored.Add(columns[i], statement.Value(static_cast<int>(i)));
  return {};
}

void TEngine::KeepRowWritten(std::int64_t key, const TRowValues& written) {
  // The engine's own values count as read; the columns it did not write
  // stay as first read.
  if (!State->RowAsRead || State->RowAsRead->Key != key)
    return;
  for (const auto& [column, value] : written.All())
    State->RowAsRead->Values.Set(column, value);
}
