#include "shell/client/ServerTablesSeen.h"

const std::vector<DatabaseTables::TPlace>& TServerTablesSeen::Missing(const TAppSettings& settings) {
  if (Known && Known->Common == settings.CommonDir && Known->Database == settings.DatabaseDir &&
      Known->Server == settings.Server)
    return Known->Missing;
  Known = TKnown{settings.CommonDir, settings.DatabaseDir, settings.Server, {}};
  if (!ServerFolder::IsServerFolder(settings.CommonDir) && !ServerFolder::IsServerFolder(settings.DatabaseDir))
    return Known->Missing;
  TDbError error;
  std::vector<DatabaseTables::TPlace> missing =
      DatabaseTables::Missing(settings.CommonDir, settings.DatabaseDir, settings.Server, error);
  // The folders of this computer are looked at by the menus themselves.
  for (DatabaseTables::TPlace& place : missing)
    if (!error && ServerFolder::IsServerFolder(place.Folder))
      Known->Missing.push_back(std::move(place));
  return Known->Missing;
}
