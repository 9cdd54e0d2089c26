/*
 * Asks the user whether to make the tables the database server lacks in the chosen network
 * folders. Accepted checks the folders first and asks DatabaseTables which tables are missing. A
 * server error is reported through the engine, and Question's text is shown as a yes/no box only
 * when something is missing.
 */
#include "shell/settings/TablesOffer.h"

#include "platform/basekit/Message.h"
#include "platform/dbkit/ConnectionName.h"
#include "platform/dbkit/Engine.h"
#include "platform/framework/WindowMessages.h"
#include "shell/settings/WorkFolderSetup.h"


namespace TablesOffer {
namespace {

constexpr int QuestionCaption = 2;
constexpr int LackText = 9794;           // %1 the server, %2 the tables, one a line
constexpr int ExampleDoctorText = 9795;  // %1 the example doctor's name
constexpr int MakeThemText = 9796;

}  // namespace

std::string Question(const TMessage& messages, const TServerSettings& server,
                     const std::vector<DatabaseTables::TPlace>& missing) {
  std::string text = messages.Format(LackText, {ConnectionName(server), DatabaseTables::Shown(missing)});
  // The example-doctor paragraph is added only when a doctors table is among the missing ones.
  if (DatabaseTables::HoldsDoctors(missing))
    text += "\n\n" + messages.Format(ExampleDoctorText, {std::string(WorkFolderSetup::ExampleDoctorName)});
  return text + "\n\n" + messages.LoadStringA(MakeThemText);
}

bool Accepted(const TAppSettings& settings, TMessage& messages) {
  // No offer is made off the local net, or when neither folder is on the server.
  if (settings.LocalNet == 0 ||
      (!ServerFolder::IsServerFolder(settings.CommonDir) && !ServerFolder::IsServerFolder(settings.DatabaseDir)))
    return false;
  TDbError error;
  const std::vector<DatabaseTables::TPlace> missing =
      DatabaseTables::Missing(settings.CommonDir, settings.DatabaseDir, settings.Server, error, messages.GetWaitPolicy());
  if (error) {
    // The server as the settings reach it is what failed, not a table.
    error.File = ConnectionName(settings.Server);
    TEngine reporter;
    reporter.SetMessages(&messages);
    reporter.ShowError(error);
    return false;
  }
  if (missing.empty())
    return false;
  // True only for Yes; No or a closed box gives false.
  return messages.MessageBoxText(Question(messages, settings.Server, missing), QuestionCaption,
                                 TMessageIcon::Question, TMessageButtons::YesNo) == IDYES;
}

}  // namespace TablesOffer
