// The work file of rhinomanometry: its bytes as the layout defines them,
// the window restored from it as it was written, a damaged file named and
// read as missing, and a file that cannot be written named with its cause.

#include "common/FileSeal.h"
#include "records/RhinoWorkFile.h"
#include "records/tests/RecordsFixture.h"
#include "testing/FileSizeLimit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// The file's bytes at an offset as the layout defines them, independently
// of the reader.
template <typename T>
T ByteAt(const std::string& bytes, std::size_t offset) {
  T value{};
  EXPECT_LE(offset + sizeof(T), bytes.size());
  if (offset + sizeof(T) <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

template <typename T>
std::string Changed(std::string bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
  return bytes;
}

class RhinoWorkFiles : public TRecordsFixture {
protected:
  RhinoWorkFiles() { Window.Mode = MEASURE_RHINO; }
  std::filesystem::path File() const { return WorkFiles.WorkFile(MEASURE_RHINO); }
  std::string Bytes() const { return TTemporaryFolder::Read(File()); }
  // The file as it was written, its seal checked and taken off.
  std::string Layout() const { return Unsealed(Bytes()); }

  // A base of the right nostril (30 samples, lead 1.0) and the left (20,
  // lead 2.0), then a provocation with histamine and its left nostril
  // (25 samples, lead 3.0).
  void MeasureProvoked() {
    Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 30);
    Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
    Window.FillTrial(MEASURE_RHINO, 2, 3.0f, 25);
    TMeasureRecordState& state = Window.State();
    state.RhinoProvoked = true;
    state.RhinoAnterior = true;
    state.RhinoAlgorithm = 0;
    state.ProvokedAgent = "Histamine";
    state.ProvokedConcentration = 0.5f;
    state.ProvokedDose = 0.25f;
  }
};

TEST_F(RhinoWorkFiles, LayoutByteForByte) {
  // One nostril of three samples in slot 0, measured 2026.12.10 09:30:15
  // (the fake window's moment of slot 0): the flows 1.0, 1.125, 1.25 and
  // the pressures -2.0, -2.25, -2.5.
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 3);
  Window.State().RhinoAnterior = true;
  Window.State().RhinoAlgorithm = 2;
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  std::string bytes = Layout();
  // Slot 0: 24 + 4 + 3 x 8; three empty slots of 24 + 4; flags, algorithm,
  // an empty agent, concentration and dose: 52 + 84 + 1 + 2 + 2 + 8.
  ASSERT_EQ(bytes.size(), 149u);
  EXPECT_EQ(ByteAt<std::uint32_t>(bytes, 0), 2026u);
  EXPECT_EQ(ByteAt<std::uint32_t>(bytes, 8), 10u);   // day
  EXPECT_EQ(ByteAt<std::uint32_t>(bytes, 16), 30u);  // minute
  EXPECT_EQ(ByteAt<std::int32_t>(bytes, 24), 3);
  EXPECT_EQ(ByteAt<float>(bytes, 28), 1.0f);
  EXPECT_EQ(ByteAt<float>(bytes, 36), 1.25f);
  EXPECT_EQ(ByteAt<float>(bytes, 40), -2.0f);
  EXPECT_EQ(ByteAt<float>(bytes, 48), -2.5f);
  EXPECT_EQ(ByteAt<std::int32_t>(bytes, 52 + 24), 0);  // slot 1 has no curve
  EXPECT_EQ(ByteAt<std::uint8_t>(bytes, 136), 4u);     // anterior
  EXPECT_EQ(ByteAt<std::int16_t>(bytes, 137), 2);
  EXPECT_EQ(ByteAt<std::uint16_t>(bytes, 139), 0u);

  // Provoked with its agent: the flags say so, the agent's nine bytes
  // follow its length.
  Window.State().RhinoProvoked = true;
  Window.State().ProvokedAgent = "Histamine";
  Window.State().ProvokedDose = 0.25f;
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  bytes = Layout();
  ASSERT_EQ(bytes.size(), 158u);
  EXPECT_EQ(ByteAt<std::uint8_t>(bytes, 136), 5u);
  EXPECT_EQ(ByteAt<std::uint16_t>(bytes, 139), 9u);
  EXPECT_EQ(bytes.substr(141, 9), "Histamine");
  EXPECT_EQ(ByteAt<float>(bytes, 154), 0.25f);

  // The same bytes without the seal, as the versions before it wrote
  // them, are read as they stand.
  Folder.Write(File().filename().string(), bytes);
  TFakeMeasure other;
  other.Mode = MEASURE_RHINO;
  ASSERT_TRUE(WorkFiles.ReadRhinoFile(other));
  EXPECT_TRUE(Sink.Messages.empty());
  ASSERT_EQ(other.GetBufferSize(MEASURE_RHINO, 0), 3);
  EXPECT_EQ(other.GetSpiroFlowBuffer(0)[2], 1.25f);
  EXPECT_EQ(other.GetSpiroPressureBuffer(0)[0], -2.0f);
  EXPECT_TRUE(other.State().RhinoProvoked);
  EXPECT_EQ(other.State().ProvokedAgent, "Histamine");
  EXPECT_EQ(other.State().ProvokedDose, 0.25f);
}

TEST_F(RhinoWorkFiles, AWindowWithoutARecordingLeavesTheOlderFile) {
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 20);
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  const std::string written = Bytes();
  TFakeMeasure empty;
  empty.Mode = MEASURE_RHINO;
  EXPECT_TRUE(WorkFiles.WriteMeasureFile(empty, MEASURE_RHINO));
  EXPECT_EQ(Bytes(), written);
}

TEST_F(RhinoWorkFiles, TheWindowComesBackAsItWasWritten) {
  MeasureProvoked();
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));

  TFakeMeasure other;
  other.Mode = MEASURE_RHINO;
  ASSERT_TRUE(WorkFiles.ReadRhinoFile(other));
  EXPECT_TRUE(Sink.Messages.empty());
  for (short slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    const short count = Window.GetBufferSize(MEASURE_RHINO, slot);
    ASSERT_EQ(other.GetBufferSize(MEASURE_RHINO, slot), count);
    for (const auto buffer : {&TFakeMeasure::GetSpiroFlowBuffer, &TFakeMeasure::GetSpiroPressureBuffer}) {
      const float* written = (Window.*buffer)(slot);
      EXPECT_TRUE(count == 0 || std::equal(written, written + count, (other.*buffer)(slot)));
    }
    std::array<unsigned short, 6> moment{}, read{};
    Window.GetMeasureDate(MEASURE_RHINO, slot, &moment[0], &moment[1], &moment[2]);
    Window.GetMeasureTime(MEASURE_RHINO, slot, &moment[3], &moment[4], &moment[5]);
    other.GetMeasureDate(MEASURE_RHINO, slot, &read[0], &read[1], &read[2]);
    other.GetMeasureTime(MEASURE_RHINO, slot, &read[3], &read[4], &read[5]);
    EXPECT_EQ(read, moment);
  }
  const TMeasureRecordState& state = other.State();
  EXPECT_TRUE(state.RhinoProvoked);
  EXPECT_TRUE(state.RhinoAnterior);
  EXPECT_FALSE(state.RhinoPosterior);
  EXPECT_EQ(state.RhinoAlgorithm, 0);
  EXPECT_EQ(state.ProvokedAgent, "Histamine");
  EXPECT_EQ(state.ProvokedConcentration, 0.5f);
  EXPECT_EQ(state.ProvokedDose, 0.25f);
  // Each slot's flows worked out from its curve, on its own side.
  std::vector<std::string> worked;
  std::copy_if(other.Log.begin(), other.Log.end(), std::back_inserter(worked),
               [](const std::string& line) { return line.starts_with("Rhino"); });
  EXPECT_EQ(worked, (std::vector<std::string>{"Rhino 0 0", "Rhino 1 1", "Rhino 2 0", "Rhino 3 1"}));

  // The pair a save stores is the provoked one, as the save builds it.
  std::string error;
  const std::optional<TRhinoWorkImage> image = TRhinoWorkImage::FromBytes(Bytes(), error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->StoredPair(), TExaminationSaver::BuildRhinoCurve(Window, 2, 3));
  // Dated by its first nostril recorded: slot 2, 2026.12.12 09:32:15.
  EXPECT_EQ(image->Measured(), (std::array<unsigned, 6>{2026, 12, 12, 9, 32, 15}));
}

TEST_F(RhinoWorkFiles, DamagedFilesAreNamedAndReadAsMissing) {
  MeasureProvoked();
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  const std::string sealed = Bytes();
  const std::string good = Unsealed(sealed);
  // Slot 0 (30 samples) is 24 + 4 + 240 bytes, slot 1 (20) 188, slot 2
  // (25) 228, slot 3 28: the flags follow at 712.
  const std::size_t flags = 268 + 188 + 228 + 28;
  ASSERT_EQ(good.size(), flags + 1 + 2 + 2 + 9 + 8);
  // The first flow of slot 0 (1.0 at byte 28) with one bit flipped: 1.5,
  // which only the seal tells.
  std::string flipped = sealed;
  flipped[30] = static_cast<char>(flipped[30] ^ 0x40);
  ASSERT_EQ(ByteAt<float>(flipped, 28), 1.5f);
  // Values no whole file holds, sealed as if written so, are the reader's
  // own checks to find.
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"cut", sealed.substr(0, sealed.size() - 1)},
      {"cut in a curve", sealed.substr(0, 100)},
      {"a byte after its end", sealed + "x"},
      {"a bit of a flow flipped", flipped},
      {"a count of 7,000 samples", FileSeal::Sealed(Changed<std::int32_t>(good, 24, 7000))},
      {"a negative count", FileSeal::Sealed(Changed<std::int32_t>(good, 24, -1))},
      {"a sample that is no number",
       FileSeal::Sealed(Changed<float>(good, 28, std::numeric_limits<float>::quiet_NaN()))},
      {"an unknown flag", FileSeal::Sealed(Changed<std::uint8_t>(good, flags, 8))},
      {"an algorithm 3", FileSeal::Sealed(Changed<std::int16_t>(good, flags + 1, 3))},
      {"an agent of 200 bytes", FileSeal::Sealed(Changed<std::uint16_t>(good, flags + 3, 200))},
      {"unsealed and cut", good.substr(0, good.size() - 1)},
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.What);
    Folder.Write(File().filename().string(), damaged.Bytes);
    Sink.Messages.clear();
    TFakeMeasure other;
    other.Mode = MEASURE_RHINO;
    EXPECT_FALSE(WorkFiles.ReadRhinoFile(other));
    ASSERT_EQ(Sink.Messages.size(), 1u);
    EXPECT_TRUE(Sink.Messages[0].Text.starts_with("The work file of Rhinomanometry, ")) << Sink.Messages[0].Text;
    EXPECT_NE(Sink.Messages[0].Text.find("WORK6.~IN"), std::string::npos) << Sink.Messages[0].Text;
    EXPECT_EQ(other.GetBufferSize(MEASURE_RHINO, 0), 0);
    EXPECT_FALSE(other.State().RhinoProvoked);
  }
  // A missing file is no fault.
  std::filesystem::remove(File());
  Sink.Messages.clear();
  TFakeMeasure other;
  EXPECT_FALSE(WorkFiles.ReadRhinoFile(other));
  EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(RhinoWorkFiles, AFullDiskIsNamedAndTheOlderFileStays) {
  Window.FillTrial(MEASURE_RHINO, 0, 1.0f, 3);
  ASSERT_TRUE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  const std::string older = Bytes();
  Window.FillTrial(MEASURE_RHINO, 1, 2.0f, 500);
  {
    const TFileSizeLimit fullDisk(1024);
    EXPECT_FALSE(WorkFiles.WriteMeasureFile(Window, MEASURE_RHINO));
  }
  ASSERT_EQ(Sink.Messages.size(), 1u);
  const std::string& text = Sink.Messages[0].Text;
  EXPECT_NE(text.find(" (RHINO)"), std::string::npos) << text;
  EXPECT_NE(text.find(std::strerror(EFBIG)), std::string::npos) << text;
  EXPECT_EQ(Bytes(), older);
}

}  // namespace
