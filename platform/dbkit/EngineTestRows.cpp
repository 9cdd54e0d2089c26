// TEngine: the test rows, keyed by the meet key: spirometric rows (values
// and a curve), audiograms and rhinomanometry.

#include "common/BinaryStream.h"
#include "platform/dbkit/EngineState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Curves are kept as little-endian float32, whatever the machine.
std::string CurveBytes(std::span<const float> samples) {
  // Each sample adds its four bytes in turn, so a curve of 300 samples becomes a blob of 1200
  // bytes; ReadCurve reads them back in the same order.
  TBinaryWriter out;
  for (const float sample : samples)
    out.WriteFloat32(sample);
  return out.Take();
}

// Reads exactly as many floats as the span holds; each caller sizes the span from the byte count
// divided by sizeof(float), so the reader never asks for more bytes than FloatBytesOf passed.
void ReadCurve(std::string_view bytes, std::span<float> samples) {
  TBinaryReader in(bytes);
  for (float& sample : samples)
    sample = in.ReadFloat32();
}

// A real or an integer becomes a float; a missing column or a value of any other kind gives a
// quiet NaN, so an absent value stays distinguishable from a stored 0.
float FloatOf(const TSqlValue* value) {
  if (value) {
    if (const auto* real = std::get_if<double>(value))
      return static_cast<float>(*real);
    if (const auto* number = std::get_if<std::int64_t>(value))
      return static_cast<float>(*number);
  }
  return std::numeric_limits<float>::quiet_NaN();
}

float FloatOf(const TRowValues& row, const std::string& column) { return FloatOf(row.Find(column)); }

// Unlike FloatOf, a missing or non-integer column reads as 0, so an audiogram's absent flag reads
// as false and an absent threshold as 0.
std::int64_t IntOf(const TRowValues& row, const std::string& column) {
  const TSqlValue* found = row.Find(column);
  if (!found)
    return 0;
  const auto* number = std::get_if<std::int64_t>(found);
  return number ? *number : 0;
}

// The bytes of a BLOB column of float32 values, or nothing when it holds
// something else (a foreign table's damage).
std::optional<std::string> FloatBytesOf(const TRowValues& row, const std::string& column) {
  const TSqlValue* found = row.Find(column);
  if (!found)
    return std::nullopt;
  const auto* blob = std::get_if<TSqlBlob>(found);
  // With 4-byte floats a blob of 10 bytes is refused here, and so is a text or real stored in the
  // column; a blob of 0 bytes passes as an empty curve.
  if (!blob || blob->Bytes.size() % sizeof(float) != 0)
    return std::nullopt;
  return blob->Bytes;
}

// A BLOB column's bytes; empty when the row has none (an older layout).
std::string BlobOf(const TRowValues& row, const std::string& column) {
  // A missing column and a value that is not a blob both give an empty string, so `measured` reads
  // empty on a table without that column.
  const TSqlValue* found = row.Find(column);
  const auto* blob = found ? std::get_if<TSqlBlob>(found) : nullptr;
  return blob ? blob->Bytes : std::string();
}

// The value columns of a spirometric table ("actual_1, ... reference_N"),
// made once into the engine's cache.
const std::string& ValueColumns(std::string& cache, std::size_t values) {
  // The list is built only while the cache is empty, so the value count of the first call fixes it
  // for the open table. All actual columns come before all reference columns: for 2 values, both
  // actual columns and then both reference columns. Readers rely on this order, taking actual at i
  // and reference at values + i.
  if (cache.empty())
    for (const char* name : {"actual", "reference"})
      for (std::size_t i = 0; i < values; ++i)
        cache += (cache.empty() ? "" : ", ") + ArrayColumn(name, i);
  return cache;
}

// The keys one statement binds at most: a patient's whole history fits.
// The server's client (libpq) refuses the description of a statement's
// parameters beyond some 30,000 bytes, 4 bytes a parameter.
constexpr std::size_t MostKeysPerStatement = 7000;

// The places of an IN list for `keys` keys: a power of two from 16 on (or
// the most), so that few statement texts are prepared; the last key fills
// the rest.
std::size_t KeySlots(std::size_t keys) {
  // Doubling from 16: 5 keys take 16 slots, 20 keys take 32, and 5000 keys reach 8192, which the
  // cap cuts to 7000.
  std::size_t slots = 16;
  while (slots < keys)
    slots *= 2;
  return std::min(slots, MostKeysPerStatement);
}

}  // namespace

// Passes only with an open table whose schema has a nonzero value count and "curve" as its memo
// column, a count equal to that value count, and every given buffer at least that long. An empty
// size list checks the count alone.
short TEngine::NeedSpirometric(short count, std::initializer_list<std::size_t> arraySizes) {
  if (const short code = NeedTable())
    return code;
  if (Schema->ValueCount == 0 || Schema->Memo != "curve")
    return Refuse("A spirometric test row");
  const auto values = static_cast<std::size_t>(Schema->ValueCount);
  bool fits = count == Schema->ValueCount;
  for (const std::size_t size : arraySizes)
    fits = fits && size >= values;
  if (fits)
    return DbResult::Ok;
  return Report({DbResult::InvalidRequest, "The table holds " + std::to_string(Schema->ValueCount) +
                                               " values per array; the call gives " + std::to_string(count) + "."});
}

short TEngine::AddSpiroRecord(std::span<const float> actual, std::span<const float> reference,
                              std::span<const float> rsd, short count, std::span<const float> curve, long curveLength,
                              long meetKey, int insert, std::string_view measured) {
  if (const short code = NeedSpirometric(count, {actual.size(), reference.size(), rsd.size()}))
    return code;
  // A curve of 500 values in a buffer of 400 is refused, and so is a meet key of 0 or below; a
  // length of 0 passes this check.
  if (curveLength < 0 || static_cast<std::size_t>(curveLength) > curve.size() || meetKey <= 0)
    return Report({DbResult::InvalidRequest, "A curve of " + std::to_string(curveLength) + " values in a buffer of " +
                                                 std::to_string(curve.size()) + ", meet key " + std::to_string(meetKey) + "."});
  const auto values = static_cast<std::size_t>(Schema->ValueCount);
  // A test without a curve is no test: nothing is stored.
  if (curveLength == 0)
    return DbResult::Ok;
  TColumnValues row;
  for (std::size_t i = 0; i < values; ++i)
    row.Add(ArrayColumn("actual", i), static_cast<double>(actual[i]));
  for (std::size_t i = 0; i < values; ++i)
    row.Add(ArrayColumn("reference", i), static_cast<double>(reference[i]));
  for (std::size_t i = 0; i < values; ++i)
    row.Add(ArrayColumn("rsd", i), static_cast<double>(rsd[i]));
  // Only the first curveLength samples are stored, not the whole buffer.
  row.Add("curve", TSqlBlob{CurveBytes(curve.first(static_cast<std::size_t>(curveLength)))});
  row.Add("measured", TSqlBlob{std::string(measured)});
  // For an insert the meet key goes to WriteRow only as the key; for a rewrite it is also among
  // the written columns.
  std::int64_t key = meetKey;
  if (!insert)
    row.Add("meet_key", std::int64_t{meetKey});
  return WriteRow(row, insert != 0, key);
}

short TEngine::GetSpiroRec(std::span<float> actual, std::span<float> reference, std::span<float> rsd, short count,
                           std::span<float> curve, long& curveLength, short lockType, std::string* measured) {
  if (const short code = NeedSpirometric(count, {actual.size(), reference.size(), rsd.size()}))
    return code;
  const auto values = static_cast<std::size_t>(Schema->ValueCount);
  TRowValues row;
  if (const short code = ReadCurrent(lockType, row))
    return code;
  // The curve is checked before any output is written, so a damaged or too long curve leaves every
  // buffer and curveLength as they were.
  const auto bytes = FloatBytesOf(row, "curve");
  if (!bytes)
    return Report({DbResult::DamagedValue, "The curve is not an array of float32."});
  const std::size_t samples = bytes->size() / sizeof(float);
  // A blob of 1200 bytes holds 300 samples; with a buffer of 256 the read fails with CurveTooLong.
  if (samples > curve.size())
    return Report({DbResult::CurveTooLong, "The stored curve holds " + std::to_string(samples) +
                                               " values; the buffer takes " + std::to_string(curve.size()) + "."});
  for (std::size_t i = 0; i < values; ++i) {
    // A value column the row lacks, or one holding neither a real nor an integer, comes out as
    // NaN.
    actual[i] = FloatOf(row, ArrayColumn("actual", i));
    reference[i] = FloatOf(row, ArrayColumn("reference", i));
    rsd[i] = FloatOf(row, ArrayColumn("rsd", i));
  }
  ReadCurve(*bytes, curve.first(samples));
  curveLength = static_cast<long>(samples);
  if (measured)
    *measured = BlobOf(row, "measured");
  return DbResult::Ok;
}

short TEngine::GetSpiroRecOnlyData(std::span<float> actual, std::span<float> reference, short count,
                                   short lockType) {
  if (const short code = NeedSpirometric(count, {actual.size(), reference.size()}))
    return code;
  const auto values = static_cast<std::size_t>(Schema->ValueCount);
  // The values only: the curves, the bulk of the row, stay on disk.
  return ReadCurrent(lockType, ValueColumns(State->ValueColumns, values), [&](const TStatement& row) {
    for (std::size_t i = 0; i < values; ++i) {
      actual[i] = row.Float(static_cast<int>(i));
      reference[i] = row.Float(static_cast<int>(values + i));
    }
  });
}

short TEngine::ReadByMeetKeys(std::span<const std::int32_t> meetKeys, std::string_view columns, short lockType,
                              const std::function<void(std::int32_t, const TStatement&)>& take) {
  // One scope: the rows and other users' locks are looked at once.
  const TStore::TReadScope read(*Database, State->Table);
  // The stamp is taken once inside the scope, and every lock test below compares against it.
  const std::uint64_t stamp = Database->ReadStamp(State->Table);
  // Each row once, however often its key is given.
  std::vector<std::int32_t> wanted(meetKeys.begin(), meetKeys.end());
  std::sort(wanted.begin(), wanted.end());
  // Keys {9, 3, 9} become {3, 9}, so a key given twice yields its row once.
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // 15000 distinct keys run as chunks of 7000, 7000 and 1000; the last chunk gets 1024 slots.
  for (std::size_t first = 0; first < wanted.size(); first += MostKeysPerStatement) {
    const std::span<const std::int32_t> keys =
        std::span(wanted).subspan(first, std::min(MostKeysPerStatement, wanted.size() - first));
    const std::size_t slots = KeySlots(keys.size());
    std::string placeholders = "?";
    for (std::size_t i = 1; i < slots; ++i)
      placeholders += ", ?";
    TDbError error;
    TStatement statement =
        Database->Prepare(State->Table,
                          "SELECT " + Schema->KeyColumn + ", " + std::string(columns) + " FROM " + State->Table.Name +
                              " WHERE " + Schema->KeyColumn + " IN (" + placeholders + ")",
                          error);
    if (error)
      return Report(error);
    for (std::size_t i = 0; i < slots; ++i)
      statement.Bind(static_cast<int>(i) + 1, std::int64_t{keys[std::min(i, keys.size() - 1)]});
    for (;;) {
      const int result = statement.Step();
      if (result == TStatement::Done)
        break;
      if (result != TStatement::Row)
        return Report(statement.Error());
      // The key is the first selected column, so the requested columns start at index 1.
      const std::int64_t key = statement.Int(0);
      // The first row failing the lock test ends the read with its code; rows of earlier steps
      // have already gone to take.
      if (lockType != dbiNOLOCK)
        if (const short code = Locks->TestRow(key, stamp))
          return code;
      take(static_cast<std::int32_t>(key), statement);
    }
  }
  return DbResult::Ok;
}

bool TEngine::HasMeasured() const {
  // Only a table that lists "measured" among its absent columns lacks it.
  const auto& absent = State->AbsentColumns;
  return std::find(absent.begin(), absent.end(), "measured") == absent.end();
}

short TEngine::GetSpiroValues(std::span<const std::int32_t> meetKeys, short count, const TSpiroValuesTaker& take,
                              short lockType) {
  // With an empty size list only the count is checked; the buffers are the engine's own vectors,
  // sized below.
  if (const short code = NeedSpirometric(count, {}))
    return code;
  const auto values = static_cast<std::size_t>(Schema->ValueCount);
  const bool hasMeasured = HasMeasured();
  const std::string columns = ValueColumns(State->ValueColumns, values) + (hasMeasured ? ", measured" : "");
  // The same two vectors are refilled for each row, so take sees each row's values only during its
  // own call.
  std::vector<float> actual(values), reference(values);
  return ReadByMeetKeys(meetKeys, columns, lockType, [&](std::int32_t key, const TStatement& row) {
    for (std::size_t i = 0; i < values; ++i) {
      // Offset by 1 for the key column: with 3 values, actual is read from columns 1 to 3,
      // reference from 4 to 6, and measured from 7.
      actual[i] = row.Float(static_cast<int>(i) + 1);
      reference[i] = row.Float(static_cast<int>(values + i) + 1);
    }
    take(key, actual, reference, hasMeasured ? row.Blob(static_cast<int>(2 * values) + 1) : std::string());
  });
}

short TEngine::GetMoments(std::span<const std::int32_t> meetKeys, const TMomentTaker& take, short lockType) {
  if (const short code = NeedTable())
    return code;
  // Only tables keyed by meet_key hold test rows; any other table is refused.
  if (Schema->KeyColumn != "meet_key")
    return Refuse("A test row's moment");
  // A table of an older layout keeps no moments: nothing to ask.
  if (!HasMeasured())
    return DbResult::Ok;
  return ReadByMeetKeys(meetKeys, "measured", lockType,
                        [&take](std::int32_t key, const TStatement& row) { take(key, row.Blob(1)); });
}

short TEngine::AddAudioRecord(std::span<const int> firstThresholds, std::span<const int> secondThresholds,
                              std::span<const bool> firstFlags, std::span<const bool> secondFlags, short count,
                              long meetKey, int insert, std::string_view measured) {
  if (const short code = NeedKind(TableKind::Audio, "An audiogram row"))
    return code;
  const auto entries = static_cast<std::size_t>(TestRow::AudioEntries);
  // The count must equal the audiogram's entry count and every buffer must hold at least that
  // many, with a meet key above 0.
  if (count != TestRow::AudioEntries || firstThresholds.size() < entries || secondThresholds.size() < entries ||
      firstFlags.size() < entries || secondFlags.size() < entries || meetKey <= 0)
    return Report({DbResult::InvalidRequest, "An audiogram holds 11 entries per table; given " +
                                                 std::to_string(count) + " and meet key " + std::to_string(meetKey) + "."});
  TColumnValues row;
  for (std::size_t i = 0; i < entries; ++i) {
    row.Add(ArrayColumn("first_threshold", i), std::int64_t{firstThresholds[i]});
    row.Add(ArrayColumn("second_threshold", i), std::int64_t{secondThresholds[i]});
    // A flag is stored as the integer 1 or 0, and GetAudioRec reads any nonzero value back as
    // true.
    row.Add(ArrayColumn("first_flag", i), std::int64_t{firstFlags[i] ? 1 : 0});
    row.Add(ArrayColumn("second_flag", i), std::int64_t{secondFlags[i] ? 1 : 0});
  }
  row.Add("measured", TSqlBlob{std::string(measured)});
  std::int64_t key = meetKey;
  if (!insert)
    row.Add("meet_key", std::int64_t{meetKey});
  return WriteRow(row, insert != 0, key);
}

short TEngine::GetAudioRec(std::span<int> firstThresholds, std::span<int> secondThresholds,
                           std::span<bool> firstFlags, std::span<bool> secondFlags, short count, short lockType,
                           std::string* measured) {
  if (const short code = NeedKind(TableKind::Audio, "An audiogram row"))
    return code;
  const auto entries = static_cast<std::size_t>(TestRow::AudioEntries);
  if (count != TestRow::AudioEntries || firstThresholds.size() < entries || secondThresholds.size() < entries ||
      firstFlags.size() < entries || secondFlags.size() < entries)
    return Report({DbResult::InvalidRequest, "An audiogram holds 11 entries per table; asked for " +
                                                 std::to_string(count) + "."});
  TRowValues row;
  // A row missing some of these columns reads 0 thresholds and false flags rather than failing.
  if (const short code = ReadCurrent(lockType, row))
    return code;
  for (std::size_t i = 0; i < entries; ++i) {
    firstThresholds[i] = static_cast<int>(IntOf(row, ArrayColumn("first_threshold", i)));
    secondThresholds[i] = static_cast<int>(IntOf(row, ArrayColumn("second_threshold", i)));
    firstFlags[i] = IntOf(row, ArrayColumn("first_flag", i)) != 0;
    secondFlags[i] = IntOf(row, ArrayColumn("second_flag", i)) != 0;
  }
  if (measured)
    *measured = BlobOf(row, "measured");
  return DbResult::Ok;
}

short TEngine::AddRhinoRecord(std::span<const float> data, long length, long meetKey, int insert,
                              std::string_view measured) {
  if (const short code = NeedKind(TableKind::Rhino, "A rhinomanometry row"))
    return code;
  if (length < 0 || static_cast<std::size_t>(length) > data.size() || meetKey <= 0)
    return Report({DbResult::InvalidRequest, "A rhinomanometry of " + std::to_string(length) + " values in a buffer of " +
                                                 std::to_string(data.size()) + ", meet key " + std::to_string(meetKey) + "."});
  // As with a spirometric curve, a rhinomanometry of no values stores nothing and still reports
  // Ok.
  if (length == 0)
    return DbResult::Ok;
  TColumnValues row;
  row.Add("data", TSqlBlob{CurveBytes(data.first(static_cast<std::size_t>(length)))});
  row.Add("measured", TSqlBlob{std::string(measured)});
  std::int64_t key = meetKey;
  if (!insert)
    row.Add("meet_key", std::int64_t{meetKey});
  return WriteRow(row, insert != 0, key);
}

short TEngine::GetRhinoRec(std::vector<float>& data, long& length, short lockType, std::string* measured) {
  if (const short code = NeedKind(TableKind::Rhino, "A rhinomanometry row"))
    return code;
  TRowValues row;
  if (const short code = ReadCurrent(lockType, row))
    return code;
  const auto bytes = FloatBytesOf(row, "data");
  if (!bytes)
    return Report({DbResult::DamagedValue, "The rhinomanometry is not an array of float32."});
  // The vector is sized from the blob itself, so no stored length is too long here, unlike the
  // caller's buffer in GetSpiroRec; data is replaced only after the bytes passed FloatBytesOf.
  std::vector<float> read(bytes->size() / sizeof(float));
  ReadCurve(*bytes, read);
  data = std::move(read);
  length = static_cast<long>(data.size());
  if (measured)
    *measured = BlobOf(row, "measured");
  return DbResult::Ok;
}
