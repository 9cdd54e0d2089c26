/*
 * Builds and runs the SQL that walks one table in one order, where every order is the order's
 * columns followed by the key column, so two rows never tie. A move compares the position's values
 * with the stored columns as one tuple, (c1, c2, key) > (?, ?, ?), and sorts those columns
 * ascending or descending, so the nearest row comes first and LIMIT cuts the rest. One and Many
 * run such a query and turn each result row (key, then the order columns) into a position stamped
 * with the store's read scope. Counting uses the same tuple, so a row's number is the count of
 * rows before it plus one.
 */
#include "platform/dbkit/RowNavigator.h"

// From is built once, because every query names the same table.
TRowNavigator::TRowNavigator(TStore& database, const TStoreTable& table, const TTableSchema& schema,
                             const TRowOrder& order)
    : Database(database), Table(table), Schema(schema), Order(order), From(" FROM " + table.Name) {}

// Result column 0 is the key and columns 1 onward are the order's columns in order; Many reads
// them back by exactly these indexes.
std::string TRowNavigator::Columns() const {
  std::string columns = Schema.KeyColumn;
  for (const std::string& column : Order.Columns)
    columns += ", " + column;
  return columns;
}

// Each order column takes the same direction and the key comes last to break ties; e.g. columns
// Name, City descending give " ORDER BY Name DESC, City DESC, key DESC".
std::string TRowNavigator::OrderBy(bool descending) const {
  const char* direction = descending ? " DESC" : "";
  std::string order = " ORDER BY ";
  for (const std::string& column : Order.Columns)
    order += column + direction + ", ";
  return order + Schema.KeyColumn + direction;
}

std::string TRowNavigator::Tuple() const {
  std::string tuple = "(";
  for (const std::string& column : Order.Columns)
    tuple += column + ", ";
  return tuple + Schema.KeyColumn + ")";
}

// One placeholder for each order column plus one for the key, so its length matches Tuple.
std::string TRowNavigator::Placeholders() const {
  std::string placeholders = "(";
  for (std::size_t i = 0; i < Order.Columns.size(); ++i)
    placeholders += "?, ";
  return placeholders + "?)";
}

// The position's order values are fitted to the order's column count (missing ones become default
// values, extra ones are dropped) before the key is appended, so the count always matches
// Placeholders.
std::vector<TSqlValue> TRowNavigator::Values(const TPosition& position) const {
  std::vector<TSqlValue> values = position.Keys;
  values.resize(Order.Columns.size());
  values.push_back(position.RowKey);
  return values;
}

// Keeps only the first row of Many's list; an error leaves that list empty, so the result is
// nothing as well.
std::optional<TPosition> TRowNavigator::One(const std::string& sql, const std::vector<TSqlValue>& values,
                                            TDbError& error) {
  std::vector<TPosition> rows = Many(sql, values, error);
  if (rows.empty())
    return std::nullopt;
  return std::move(rows.front());
}

std::vector<TPosition> TRowNavigator::Many(const std::string& sql, const std::vector<TSqlValue>& values,
                                           TDbError& error) {
  std::vector<TPosition> rows;
  TStatement statement = Database.Prepare(Table, sql, error);
  if (error)
    return rows;
  statement.BindAll(values);
  // The stamp is read once, before stepping, so every position in this result carries the scope it
  // was read in.
  const std::uint64_t stamp = Database.ReadStamp(Table);
  for (;;) {
    const int result = statement.Step();
    if (result == TStatement::Done)
      return rows;
    // Any step result other than a row or the end is a failure; the rows read so far are dropped,
    // so a caller never gets a partial list together with an error.
    if (result != TStatement::Row) {
      error = statement.Error();
      rows.clear();
      return rows;
    }
    TPosition position{TPosition::OnRow, {}, statement.Int(0), stamp};
    for (std::size_t i = 0; i < Order.Columns.size(); ++i)
      position.Keys.push_back(statement.Value(static_cast<int>(i) + 1));
    rows.push_back(std::move(position));
  }
}

// A gap at either end puts no bound on the walk; the query then starts from the first row
// (forward) or the last row (backward) by order alone.
std::string TRowNavigator::FromWhere(const TPosition& from, bool forward, bool including) const {
  if (from.Where == TPosition::BeforeFirst || from.Where == TPosition::AfterLast)
    return {};
  // including decides whether the row at the position itself belongs to the result: Following
  // leaves it out, RowsFrom keeps it.
  const char* comparison = forward ? (including ? " >= " : " > ") : (including ? " <= " : " < ");
  return " WHERE " + Tuple() + comparison + Placeholders();
}

std::vector<TPosition> TRowNavigator::Following(const TPosition& from, bool forward, std::size_t count,
                                                TDbError& error) {
  // Nothing lies beyond the end the walk heads towards, whether forward from after the last row or
  // backward from before the first.
  if (from.Where == (forward ? TPosition::AfterLast : TPosition::BeforeFirst))
    return {};
  const std::string where = FromWhere(from, forward, false);
  // A backward walk sorts descending, so the nearest row comes first and count bounds how many
  // come back; no values are bound when there is no WHERE.
  return Many("SELECT " + Columns() + From + where + OrderBy(!forward) + " LIMIT " + std::to_string(count),
              where.empty() ? std::vector<TSqlValue>{} : Values(from), error);
}

TStatement TRowNavigator::RowsFrom(const TPosition& at, bool forward, std::string_view columns, std::size_t count,
                                   TDbError& error) {
  const std::string where = FromWhere(at, forward, true);
  // The key is selected first, so callers of the unstepped statement find it in column 0 followed
  // by their own columns.
  TStatement statement =
      Database.Prepare(Table,
                       "SELECT " + Schema.KeyColumn + ", " + std::string(columns) + From + where + OrderBy(!forward) +
                           " LIMIT " + std::to_string(count),
                       error);
  // Binding is skipped after a preparation error, and also when the WHERE is absent and has no
  // placeholders.
  if (!error && !where.empty())
    statement.BindAll(Values(at));
  return statement;
}

TStatement TRowNavigator::RowsWhere(const TCondition& condition, std::string_view columns, TDbError& error) {
  // Only one equality is tested and rows come in ascending order; the value goes to the single
  // placeholder, index 1.
  TStatement statement = Database.Prepare(
      Table, "SELECT " + std::string(columns) + From + " WHERE " + condition.first + " = ?" + OrderBy(false), error);
  if (!error)
    statement.Bind(1, condition.second);
  return statement;
}

std::optional<TPosition> TRowNavigator::First(TDbError& error) {
  return One("SELECT " + Columns() + From + OrderBy(false) + " LIMIT 1", {}, error);
}

std::optional<TPosition> TRowNavigator::Last(TDbError& error) {
  return One("SELECT " + Columns() + From + OrderBy(true) + " LIMIT 1", {}, error);
}

std::optional<TPosition> TRowNavigator::After(const TPosition& from, TDbError& error) {
  switch (from.Where) {
  case TPosition::BeforeFirst: return First(error);
  case TPosition::AfterLast: return std::nullopt;
  default:
    // The strict tuple comparison finds the next row even when the row at from was deleted,
    // because its stored values still say where it stood.
    return One("SELECT " + Columns() + From + " WHERE " + Tuple() + " > " + Placeholders() + OrderBy(false) +
                   " LIMIT 1",
               Values(from), error);
  }
}

std::optional<TPosition> TRowNavigator::Before(const TPosition& from, TDbError& error) {
  switch (from.Where) {
  case TPosition::BeforeFirst: return std::nullopt;
  case TPosition::AfterLast: return Last(error);
  default:
    return One("SELECT " + Columns() + From + " WHERE " + Tuple() + " < " + Placeholders() + OrderBy(true) +
                   " LIMIT 1",
               Values(from), error);
  }
}

// Matching by key alone finds the row wherever its current order values now place it.
std::optional<TPosition> TRowNavigator::Row(std::int64_t key, TDbError& error) {
  return One("SELECT " + Columns() + From + " WHERE " + Schema.KeyColumn + " = ?", {key}, error);
}

std::optional<TPosition> TRowNavigator::Numbered(long number, TDbError& error) {
  if (number < 1)
    return std::nullopt;
  // Numbers are 1-based: row 1 is OFFSET 0 and row 5 is OFFSET 4; a number past the end yields
  // nothing.
  return One("SELECT " + Columns() + From + OrderBy(false) + " LIMIT 1 OFFSET ?",
             {static_cast<std::int64_t>(number - 1)}, error);
}

// The conditions must form a leading run of the order: with order (Name, City), the runs Name, or
// Name and City, or Name, City and key qualify, but City alone or Name and key do not.
bool TRowNavigator::CanSeek(const std::vector<TCondition>& conditions) const {
  if (conditions.empty() || conditions.size() > Order.Columns.size() + 1)
    return false;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::string& column = i < Order.Columns.size() ? Order.Columns[i] : Schema.KeyColumn;
    if (conditions[i].first != column)
      return false;
  }
  return true;
}

std::optional<TPosition> TRowNavigator::Find(const std::vector<TCondition>& conditions, bool greaterOrEqual,
                                             TDbError& error) {
  std::vector<TSqlValue> values;
  std::string where;
  // The tuple uses the conditions' own columns, so it means "first row not before the values" only
  // when CanSeek holds for them.
  if (greaterOrEqual) {
    std::string tuple = "(", placeholders = "(";
    for (const auto& [column, value] : conditions) {
      tuple += (values.empty() ? "" : ", ") + column;
      placeholders += values.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    where = tuple + ") >= " + placeholders + ")";
  } else {
    // Equality conditions may name any columns; the first match in the order is returned.
    for (const auto& [column, value] : conditions) {
      where += (values.empty() ? "" : " AND ") + column + " = ?";
      values.push_back(value);
    }
  }
  return One("SELECT " + Columns() + From + " WHERE " + where + OrderBy(false) + " LIMIT 1", values, error);
}

// Counts the rows strictly before the position; after the last row this is the whole count, and
// before the first it is 0.
long TRowNavigator::CountBefore(const TPosition& at, TDbError& error) {
  if (at.Where == TPosition::BeforeFirst)
    return 0;
  if (at.Where == TPosition::AfterLast)
    return Count(error);
  TStatement statement =
      Database.Prepare(Table, "SELECT count(*)" + From + " WHERE " + Tuple() + " < " + Placeholders(), error);
  if (error)
    return 0;
  statement.BindAll(Values(at));
  const int result = statement.Step();
  if (result != TStatement::Row) {
    error = statement.Error();
    return 0;
  }
  return static_cast<long>(statement.Int(0));
}

// Gives 0 both for an empty table and on failure, so callers must look at error to tell the two
// apart.
long TRowNavigator::Count(TDbError& error) {
  TStatement statement = Database.Prepare(Table, "SELECT count(*)" + From, error);
  if (error)
    return 0;
  const int result = statement.Step();
  if (result != TStatement::Row) {
    error = statement.Error();
    return 0;
  }
  return static_cast<long>(statement.Int(0));
}
