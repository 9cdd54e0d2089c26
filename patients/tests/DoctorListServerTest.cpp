// The doctors table of a folder on the database server: made there the
// first time the list opens, and found there (not looked for as a file of
// this computer) every time after.

#include "patients/DoctorList.h"
#include "patients/tests/EnteringDoctorView.h"
#include "patients/tests/StoredRows.h"

#include "platform/basekit/Message.h"
#include "testing/RecordingSink.h"
#include "testing/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TDoctorEntry Doctor(std::string name, std::string code) {
  TDoctorEntry entry;
  entry.Name = std::move(name);
  entry.Code = std::move(code);
  entry.Treating = true;
  return entry;
}

class DoctorListOnServer : public ::testing::Test {
protected:
  DoctorListOnServer() : Texts("English", std::filesystem::path(HALVETRA_SOURCE_DIR) / "resources/lang") {
    Texts.SetSink(&Sink);
  }
  void SetUp() override {
    RequireTestServer();
    if (IsSkipped() || HasFatalFailure())
      return;
    Server = std::make_unique<TTestServerFolder>();
  }
  void TearDown() override { Sink.ExpectAllTaken(); }

  // The common folder on the server; its server is libpq's environment's.
  TDoctorTableSettings Settings() const { return {Server->Location(), "", "", "latin_ci"}; }
  std::string Rows() const {
    return ServerQuery("SELECT count(*) FROM \"" + ServerFolder::Name(Server->Location()) + "\".\"doctor.db\"");
  }

  TMessage Texts;
  TRecordingSink Sink;
  std::unique_ptr<TTestServerFolder> Server;
  TEnteringView View;
};

TEST_F(DoctorListOnServer, TheTableIsMadeOnTheServerOnceAndOpenedThereAfter) {
  {
    TDoctorList list(Texts, Settings(), View);
    ASSERT_TRUE(list.OpenDoctorDatabase());
    EXPECT_TRUE(list.GetNames().empty());
    View.Entries = {Doctor("Dr. Nagy Eva", "NE"), Doctor("Dr. Abel Kis", "AK")};
    list.AddNewDoctor();
    list.AddNewDoctor();
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"Dr. Abel Kis", "Dr. Nagy Eva"}));
  }
  EXPECT_EQ(Rows(), "2");
  // Opened again, as Settings > Doctors opens it the next time.
  TDoctorList again(Texts, Settings(), View);
  ASSERT_TRUE(again.OpenDoctorDatabase());
  EXPECT_EQ(again.GetNames(), (std::vector<std::string>{"Dr. Abel Kis", "Dr. Nagy Eva"}));
  EXPECT_EQ(again.Counter(), "1/2");
  EXPECT_EQ(FieldText(StoredDoctors(Server->Location(), Texts).at(0).Name), "Dr. Nagy Eva");
  EXPECT_TRUE(Sink.Messages.empty()) << Sink.Messages.front().Text;
}

}  // namespace
