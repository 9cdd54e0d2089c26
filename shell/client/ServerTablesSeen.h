#pragma once

// The tables of the database server's folders as the menus see them. The
// menus ask at every key and click; the server is asked once for the
// folders and the server the settings name, and its answer is kept until
// they change or Forget says that tables were made. Asked quietly: a
// server that cannot be asked counts as holding every table, and the sheet
// that opens them names what fails.

#include "shell/settings/AppSettings.h"
#include "shell/settings/DatabaseTables.h"

#include <optional>
#include <string>
#include <vector>

class TServerTablesSeen {
public:
  // The missing tables of those folders that lie on the server.
  const std::vector<DatabaseTables::TPlace>& Missing(const TAppSettings& settings);
  void Forget() { Known.reset(); }

private:
  struct TKnown {
    std::string Common;
    std::string Database;
    TServerSettings Server;
    std::vector<DatabaseTables::TPlace> Missing;
  };
  std::optional<TKnown> Known;
};
