#include "platform/dbkit/ServerSettings.h"

#include "platform/framework/BoundedSetting.h"
#include "platform/framework/Paths.h"
#include "platform/framework/Profile.h"

#include <algorithm>

TServerSettings TServerSettings::Read(std::string_view iniFile) {
  const TProfile profile(Section, iniFile);
  TServerSettings settings;
  settings.Host = profile.GetString("Host", "");
  settings.Port = profile.GetString("Port", "");
  settings.Database = profile.GetString("Database", "");
  settings.User = profile.GetString("User", "");
  settings.SslMode = profile.GetString("SslMode", "");
  // A timeout of 0 would wait for ever: the program must say within
  // seconds that the server does not answer.
  settings.ConnectTimeoutS = std::clamp(profile.GetInt("ConnectTimeout", 5), 1, 60);
  std::vector<TReplacedSetting>& replaced = settings.Replaced;
  const auto whole = [&](const TNumberKey& key) {
    return static_cast<int>(BoundedSetting::Read(profile, key, replaced));
  };
  settings.KeepalivesIdleS = whole(KeepalivesIdleKey);
  settings.KeepalivesIntervalS = whole(KeepalivesIntervalKey);
  settings.KeepalivesCount = whole(KeepalivesCountKey);
  settings.TcpUserTimeoutMs = whole(TcpUserTimeoutKey);
  settings.AnswerTimeoutMs = static_cast<int>(BoundedSetting::Read(profile, AnswerTimeoutKey, replaced) * 1000 + 0.5);
  return settings;
}

bool TServerSettings::Write(std::string_view iniFile) const {
  TProfile profile(Section, iniFile);
  return profile.WriteString("Host", Host) && profile.WriteString("Port", Port) &&
         profile.WriteString("Database", Database) && profile.WriteString("User", User) &&
         profile.WriteString("SslMode", SslMode) && profile.WriteInt("ConnectTimeout", ConnectTimeoutS);
}

std::vector<std::pair<std::string, std::string>> TServerSettings::ConnectionKeys() const {
  std::vector<std::pair<std::string, std::string>> keys;
  const auto add = [&keys](const char* key, const std::string& value) {
    if (!value.empty())
      keys.emplace_back(key, value);
  };
  add("host", Host);
  add("port", Port);
  add("dbname", Database);
  add("user", User);
  add("sslmode", SslMode);
  keys.emplace_back("connect_timeout", std::to_string(std::max(1, ConnectTimeoutS)));
  keys.emplace_back("application_name", "halvetra");
  // A link that stops answering is found dead within seconds, not hours.
  keys.emplace_back("keepalives", "1");
  keys.emplace_back("keepalives_idle", std::to_string(KeepalivesIdleS));
  keys.emplace_back("keepalives_interval", std::to_string(KeepalivesIntervalS));
  keys.emplace_back("keepalives_count", std::to_string(KeepalivesCount));
  keys.emplace_back("tcp_user_timeout", std::to_string(TcpUserTimeoutMs));
  return keys;
}

std::string TServerSettings::Describe() const {
  std::string text = Host.empty() ? std::string("localhost") : Host;
  if (!Port.empty())
    text += ":" + Port;
  if (!Database.empty())
    text += "/" + Database;
  return text;
}

namespace ServerFolder {

bool IsServerFolder(std::string_view folder) {
  return folder.size() >= Prefix.size() && Paths::EqualNoCase(folder.substr(0, Prefix.size()), Prefix);
}

std::string Name(std::string_view folder) {
  if (!IsServerFolder(folder))
    return {};
  std::string name(folder.substr(Prefix.size()));
  std::replace(name.begin(), name.end(), '\\', '/');
  while (!name.empty() && name.back() == '/')
    name.pop_back();
  while (!name.empty() && name.front() == '/')
    name.erase(name.begin());
  return Paths::FoldCase(name);
}

}  // namespace ServerFolder
