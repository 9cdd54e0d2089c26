#pragma once

// The open table and the cursor of a TEngine; shared by the engine's
// source files only.

#include "platform/dbkit/Database.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ReadAhead.h"
#include "platform/dbkit/RowNavigator.h"
#include "platform/dbkit/TableSchema.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>
#include <optional>

struct TEngine::TState {
  TStoreTable Table;
  const TRowOrder* Order = nullptr;
  TPosition Position;
  std::optional<TPosition> BookMark;
  // Rows of the walk fetched ahead within a read scope.
  TReadAhead Ahead;
  // What the engine has seen of the table's changes (the change notice).
  std::int64_t SeenDataVersion = -1;
  std::uint64_t SeenLocalChanges = 0;
  // The value columns of a spirometric table ("actual_0, ... reference_N"),
  // made once for the open table.
  std::string ValueColumns;
  // The optional columns the open table lacks (an older layout).
  std::vector<std::string> AbsentColumns;
  // The row last read with a lock test, as it was read: a change of that
  // row is written only over these values (EngineRowCheck.cpp).
  struct TRowAsRead;
  std::unique_ptr<TRowAsRead> RowAsRead;
  // The write whose commit's answer was lost and whose outcome the server
  // could not tell then (EngineWriteOutcome.cpp).
  struct TUnsettledWrite;
  std::unique_ptr<TUnsettledWrite> Unsettled;
};

// One row of a table by column name, as SELECT * reads it. A row has a few
// dozen columns at most, and its readers ask for them mostly in the order
// the table keeps them: a flat list, searched from after the column last
// found.
class TRowValues {
public:
  void Add(std::string column, TSqlValue value) { Columns.emplace_back(std::move(column), std::move(value)); }
  // The row a statement stands on, by column name; one object takes the
  // rows of one statement: the names at its first row, then only values.
  void Take(const TStatement& statement) {
    const auto count = static_cast<std::size_t>(statement.ColumnCount());
    if (Columns.size() != count) {
      Columns.clear();
      Columns.reserve(count);
      for (std::size_t column = 0; column < count; ++column)
        Columns.emplace_back(statement.ColumnName(static_cast<int>(column)), TSqlValue{});
    }
    for (std::size_t column = 0; column < count; ++column)
      Columns[column].second = statement.Value(static_cast<int>(column));
    Next = 0;
  }
  // The value of a column, or null when the row has none of that name.
  const TSqlValue* Find(std::string_view column) const {
    for (std::size_t i = 0; i < Columns.size(); ++i) {
      const std::size_t at = (Next + i) % Columns.size();
      if (Columns[at].first == column) {
        Next = at + 1;
        return &Columns[at].second;
      }
    }
    return nullptr;
  }
  const std::vector<std::pair<std::string, TSqlValue>>& All() const { return Columns; }
  // Puts a column's value in place, or adds the column.
  void Set(std::string_view column, TSqlValue value) {
    for (auto& [name, kept] : Columns)
      if (name == column) {
        kept = std::move(value);
        return;
      }
    Add(std::string(column), std::move(value));
  }

private:
  std::vector<std::pair<std::string, TSqlValue>> Columns;
  mutable std::size_t Next = 0;
};

struct TEngine::TState::TRowAsRead {
  std::int64_t Key = 0;
  TRowValues Values;
};

// Columns and the values to write into them.
struct TColumnValues : std::vector<std::pair<std::string, TSqlValue>> {
  void Add(std::string column, TSqlValue value) { emplace_back(std::move(column), std::move(value)); }
};

// What a write of the engine changes, so that a later write tells whether
// it is the same one: a row inserted (the key the caller gives, 0 for one
// the engine gives) or rewritten with these values, a row deleted, or the
// table brought to the current layout.
struct TWriteMark {
  enum class TKind { Insert, Rewrite, Delete, Layout };
  TKind Kind = TKind::Insert;
  std::int64_t Key = 0;
  TColumnValues Values;
};

struct TEngine::TState::TUnsettledWrite {
  std::string Identity;
  TWriteMark Write;
  std::int64_t Written = 0;  // the key an insert gave its row
  TRowValues Stored;         // a rewrite's row as it stored it
};

// The value a search compares for a field (the folded key of a text, the
// column text of a date or time), or nothing when the value does not fit
// the field.
std::optional<TSqlValue> SearchKeyOf(const TFieldInfo& field, const TFieldValue& value, std::string_view datePicture,
                                     std::string_view timePicture);
