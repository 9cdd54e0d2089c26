/*
 * Test helpers over a real database of empty tables built in a temporary folder, with the measure
 * tables opened on it and work files named inside it. The constructor builds the database, then
 * opens the tables, and routes the shared message texts to the fixture's sink; the destructor
 * closes the tables and detaches the sink. Other helpers write rows directly through a test table,
 * read them back, or fill the fake measure window with new results.
 */
#include "records/tests/RecordsFixture.h"

#include "common/FileSeal.h"
#include "platform/dbkit/Engine.h"
#include "platform/dbkit/ServerSettings.h"
#include "testing/TestDatabase.h"

#include <cstring>
#include <filesystem>

// The last 8 bytes are the seal: 4 tag bytes, then a CRC copied raw in host byte order. For 20
// bytes, the body is bytes 0-11, the tag bytes 12-15 and the CRC bytes 16-19.
std::string Unsealed(const std::string& bytes) {
  if (bytes.size() < 8) {
    ADD_FAILURE() << "no room for a seal in " << bytes.size() << " bytes";
    return bytes;
  }
  const std::string body = bytes.substr(0, bytes.size() - 8);
  EXPECT_EQ(bytes.substr(body.size(), 4), "SEAL");
  std::uint32_t crc = 0;
  std::memcpy(&crc, bytes.data() + body.size() + 4, sizeof crc);
  EXPECT_EQ(crc, FileSeal::Crc32(body));
  return body;
}

TMessage& TRecordsFixture::Texts() {
  // A function-local static, shared by every fixture in the run, so each fixture must attach its
  // own sink and detach it again.
  static TMessage texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang");
  return texts;
}

// The name lambdas use Folder, which is declared before WorkFiles and so already built. Kind 3
// gives WORK3.~IN; stage 2 of kind 3 gives STAGE3.~02.
TRecordsFixture::TRecordsFixture()
    : WorkFiles([this](short kind) { return Folder / ("WORK" + std::to_string(kind) + ".~IN"); },
                [this](int stage, short kind) {
                  return Folder / ("STAGE" + std::to_string(kind) + ".~0" + std::to_string(stage));
                },
                &Texts()) {
  Texts().SetSink(&Sink);
  // The database must exist before OpenTables opens its tables.
  CreateTestDatabase(Folder.Path(), Folder.Path(), &Texts());
  OpenTables();
}

TRecordsFixture::~TRecordsFixture() {
  Tables.Close();
  Texts().SetSink(nullptr);
}

void TRecordsFixture::OpenTables() {
  // ASSERT_TRUE leaves the loop at the first table that fails to open.
  for (std::size_t i = 0; i < TMeasureTables::Tables.size(); ++i)
    ASSERT_TRUE(Tables.Open(i, &Texts(), Folder.Path().string(), TServerSettings{}, [] {}));
}

TRecordsFixture::TRow TRecordsFixture::TestRow(std::string_view table, short n, long meetKey) const {
  TRow row;
  auto engine = OpenTestTable(Folder.Path(), table, &Texts());
  // A nonzero search result returns the row with all its vectors empty.
  row.Result = engine->Search(SearchEqual, 1, meetKey);
  if (row.Result != 0)
    return row;
  row.Actual.resize(static_cast<std::size_t>(n));
  row.Reference.resize(static_cast<std::size_t>(n));
  row.Rsd.resize(static_cast<std::size_t>(n));
  long bytes = 0;
  engine->GetBlobSize(bytes);
  // Room for the blob's floats plus one: 400 bytes gives 101 floats, then cut to the length read.
  row.Curve.resize(static_cast<std::size_t>(bytes) / 4 + 1);
  long length = 0;
  row.Result = engine->GetSpiroRec(row.Actual, row.Reference, row.Rsd, n, row.Curve, length);
  row.Curve.resize(static_cast<std::size_t>(length));
  return row;
}

long TRecordsFixture::RowCount(std::string_view table) const {
  // Stays -1 if the call does not set the count.
  long count = -1;
  OpenTestTable(Folder.Path(), table, &Texts())->GetNumberOfRecords(count);
  return count;
}

std::int32_t TRecordsFixture::AddMeetRow(const std::filesystem::path& folder, std::int32_t patient,
                                         std::string_view date, std::string_view time, std::int32_t flags) {
  MeetRecordType row;
  row.PatientKey = patient;
  SetFieldText(row.Date, date);
  SetFieldText(row.Time, time);
  row.Flags = flags;
  EXPECT_EQ(OpenTestTable(folder, "meet.db", &Texts())->AddMeetRecord(row, 1), 0);
  return row.MeetKey;
}

long TRecordsFixture::StoreRows(std::int32_t flags, std::string_view table, short n, const std::vector<float>& curve,
                                std::string_view time) {
  const std::int32_t meetKey = AddMeetRow(Folder.Path(), PatientKey, "2026.11.02.", time, flags);
  // One vector of n values serves as actual, reference and Rsd alike.
  const std::vector<float> values(static_cast<std::size_t>(n), 1.25f);
  EXPECT_EQ(OpenTestTable(Folder.Path(), table, &Texts())
                ->AddSpiroRecord(values, values, values, n, curve, static_cast<long>(curve.size()), meetKey, 1),
            0);
  return meetKey;
}

void TRecordsFixture::Measure(short kind, float lead, int samples) {
  Window.FillTrial(kind, 0, lead, samples);
  // Unlike Measure, the baseline sets neither TrialOrder nor ChangedData.
  Window.State().TrialOrder = {1, 0, 0};
  Window.State().NewResult[static_cast<std::size_t>(kind)] = true;
  Window.State().ChangedData = true;
  Window.Mode = kind;
}

void TRecordsFixture::MeasurePlethy() {
  Measure(MEASURE_PLETHY, 6.0f, 400);
  Window.SetBeginResistanceLoop(0, 10);
  Window.SetEndResistanceLoop(0, 20);
  Window.SetBeginTGVLoop(0, 30);
  Window.SetEndTGVLoop(0, 35);
}

void TRecordsFixture::MeasureRhinoBaseline() {
  Window.Mode = MEASURE_RHINO;
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 30);
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
  Window.State().NewResult[MEASURE_RHINO] = true;
  Window.State().RhinoBaseline = true;
}
