#include "shell/client/ServerTablesSeen.h"

const std::vector<DatabaseTables::TPlace>& TServerTablesSeen::Missing(const TAppSettings& settings) {
  if (Known && Known->Common == settings.CommonDir && Known->Database == settings.DatabaseDir &&
      Known->Server == settings.Server)
    return Known->Missing;
  Known = TKnown{settings.CommonDir, settings.DatabaseDir, settings.Server, {}};
  if (!ServerFolder::IsServerFolder(settings.CommonDir) && !ServerFolder::IsServerFolder(settings.DatabaseDir))
    return Known->Missing;
  // A server that cannot be asked answers nothing missing; the folders of
  // this computer are looked at by the menus themselves.
  TDbError error;
  for (DatabaseTables::TPlace& place :
       DatabaseTables::Missing(settings.CommonDir, settings.DatabaseDir, settings.Server, error))
    if (ServerFolder::IsServerFolder(place.Folder))
      Known->Missing.push_back(std::move(place));
  return Known->Missing;
}
