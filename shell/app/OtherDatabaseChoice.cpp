#include "shell/app/OtherDatabaseChoice.h"

#include "patients/DatabaseFolderChoice.h"
#include "platform/dbkit/ServerStore.h"
#include "shell/settings/AppSettings.h"

#include <QFileDialog>

#include <filesystem>
#include <system_error>

namespace OtherDatabaseChoice {

bool OffersServer(const TAppSettings& settings) {
  const TServerSettings& server = settings.Server;
  return ServerFolder::IsServerFolder(settings.DatabaseDir) || ServerFolder::IsServerFolder(settings.CommonDir) ||
         !server.Host.empty() || !server.Port.empty() || !server.Database.empty() || !server.User.empty();
}

std::string Choose(QWidget* parent, const TMessage& messages, const TAppSettings& settings) {
  if (OffersServer(settings)) {
    TDbError error;
    const std::vector<std::string> folders = TServerStore::Folders(settings.Server, error, messages.GetWaitPolicy());
    // A server that does not answer leaves the folders of this computer.
    if (!error && !folders.empty()) {
      TDatabaseFolderChoice choice(messages, settings.Server, folders, parent);
      if (choice.exec() != QDialog::Accepted)
        return {};
      if (std::string chosen = choice.Chosen(); !chosen.empty())
        return chosen;
    }
  }
  const std::filesystem::path current = std::filesystem::current_path();
  const QString folder = QFileDialog::getExistingDirectory(parent, QString(), QString::fromStdString(current.string()),
                                                           QFileDialog::ShowDirsOnly);
  std::error_code ignored;
  std::filesystem::current_path(current, ignored);
  return folder.toStdString();
}

}  // namespace OtherDatabaseChoice
