// tarvik-service: the reference web service and update server, its admin
// commands and the demo data set.
#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/Util/PropertyFileConfiguration.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "service/admin/Admin.h"
#include "service/desk/Accounts.h"
#include "service/front/HttpServer.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  tarvik-service serve [--config FILE] --listen IP:PORT --db DB [--update-dir DIR]\n"
    "                 [--threads N] [--cache-mb N] [--request-timeout SECONDS]\n"
    "                 [--idle-timeout SECONDS] [--connections N] [--peer-connections N]\n"
    "                 [--metrics on|off] [--body-memory-mb N] [--db-connect-timeout SECONDS]\n"
    "                 [--db-statement-timeout SECONDS] [--db-commit-lookup SECONDS]\n"
    "                 [--desk-listen IP:PORT] [--desk-tls on|off]\n"
    "  tarvik-service desk-user add NAME --role admin|staff [--supplier M_CODE] --db DB\n"
    "  tarvik-service desk-user passwd NAME --db DB | remove NAME --db DB | list --db DB\n"
    "                 (add and passwd read the password as one line from standard input)\n"
    "  tarvik-service backup --db FILE --to NEWFILE   (while serving; SQLite only)\n"
    "  tarvik-service restore --from BACKUP --db FILE  (with the service stopped)\n"
    "  tarvik-service demo --db DB\n"
    "  tarvik-service demo-orders --db DB   (SHOP1's earlier orders and samples at DEMO)\n"
    "  tarvik-service orders --db DB\n"
    "  tarvik-service mark OH_CODE I|O --db DB\n"
    "  tarvik-service messages --db DB\n"
    "  tarvik-service notice set FILE [--supplier M_CODE] --db DB\n"
    "  tarvik-service password-reset C_CODE [--supplier M_CODE] --db DB\n"
    "  tarvik-service import-catalogue --supplier M_CODE [FILE.csv] [--remove GONE.csv] --db DB\n"
    "  tarvik-service publish --update-dir DIR --program FILE [--module FILE ...]\n"
    "                 [--image FILE ...] --message TEXT\n"
    "DB: a SQLite file, or postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME.\n"
    "--supplier defaults to S00001; --cache-mb 0 turns the catalogue reply cache off.\n"
    "--connections (4096) bounds the open connections, --peer-connections (512) those of one\n"
    "client address or IPv6 /64 (behind a proxy: at least the proxy's own limit);\n"
    "--body-memory-mb (64) bounds the request bodies over 32 kB being read at once.\n"
    "PostgreSQL: --db-connect-timeout (3), --db-statement-timeout (5) bound every wait;\n"
    "a COMMIT whose answer was lost is looked up for --db-commit-lookup (15) seconds.\n"
    "--config FILE: lines \"option = value\" for serve's options (names without --);\n"
    "the command line overrides them.\n";

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;
  bool bad = false;

  std::string One(const std::string& name) const {
    const auto it = options.find(name);
    return it == options.end() || it->second.empty() ? std::string() : it->second.back();
  }
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // An option given as a whole number (left alone when absent).
  bool Number(const std::string& name, std::size_t& value) const {
    if (!Has(name)) return true;
    const std::string s = One(name);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
      return false;
    value = std::stoul(s);
    return true;
  }
  // An option given in seconds, fractions allowed, more than 0.
  bool Seconds(const std::string& name, double& value) const {
    if (!Has(name)) return true;
    char* end = nullptr;
    const std::string s = One(name);
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !(v > 0 && v < 86400)) return false;
    value = v;
    return true;
  }
  const std::vector<std::string>& All(const std::string& name) const {
    static const std::vector<std::string> none;
    const auto it = options.find(name);
    return it == options.end() ? none : it->second;
  }
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 2; i < argc; ++i) {
    const std::string s = argv[i];
    if (s.size() > 2 && s.compare(0, 2, "--") == 0) {
      if (i + 1 >= argc) {
        a.bad = true;
        break;
      }
      a.options[s.substr(2)].push_back(argv[++i]);
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// serve's options that a config file may set.
const std::set<std::string> kConfigKeys = {
    "listen",           "db",           "update-dir",     "threads",
    "cache-mb",         "connections",  "peer-connections", "request-timeout",
    "idle-timeout",     "metrics",      "body-memory-mb", "db-connect-timeout",
    "db-statement-timeout", "db-commit-lookup", "desk-listen", "desk-tls"};

// Adds the options of the config file that the command line does not give.
// Poco reads the file ("key = value" or "key: value" lines, '#' comments);
// a key serve does not know is an error, so a misspelt one is not ignored.
bool ReadConfig(const std::string& file, Args& a) {
  try {
    Poco::AutoPtr<Poco::Util::PropertyFileConfiguration> config(
        new Poco::Util::PropertyFileConfiguration(file));
    Poco::Util::AbstractConfiguration::Keys keys;
    config->keys(keys);
    for (const auto& key : keys) {
      if (kConfigKeys.count(key) == 0 || !config->hasProperty(key)) {
        std::cerr << "tarvik-service: " << file << ": unknown setting " << key << "\n";
        return false;
      }
      if (!a.Has(key)) a.options[key].push_back(config->getRawString(key));
    }
  } catch (const Poco::Exception& e) {
    std::cerr << "tarvik-service: " << file << ": " << e.displayText() << "\n";
    return false;
  }
  return true;
}

// "on" or "off" (also yes/no, true/false, 1/0).
bool Switch(const Args& a, const std::string& name, bool& value) {
  if (!a.Has(name)) return true;
  const std::string s = a.One(name);
  if (s == "on" || s == "yes" || s == "true" || s == "1") value = true;
  else if (s == "off" || s == "no" || s == "false" || s == "0") value = false;
  else return false;
  return true;
}

// serve's options from its arguments (and its configuration file): its
// exit code.
int ServeFromArgs(const Args& a, const std::string& db) {
  using namespace tarvik::service;
  ServeOptions o;
  o.listen = a.One("listen");
  o.db = db;
  o.updateDir = a.One("update-dir");
  if (o.listen.empty() || !a.Number("threads", o.workers) ||
      !a.Number("connections", o.limits.maxConnections) ||
      !a.Number("peer-connections", o.limits.maxPerPeer) ||
      !a.Seconds("request-timeout", o.limits.requestSeconds) ||
      !a.Seconds("idle-timeout", o.limits.idleSeconds) || !Switch(a, "metrics", o.metrics) ||
      !Switch(a, "desk-tls", o.deskTls))
    return Usage();
  o.deskListen = a.One("desk-listen");
  std::size_t cacheMb = o.cacheBytes >> 20, bodyMb = o.limits.bodyBudget >> 20,
              connect = static_cast<std::size_t>(o.dbLimits.connectSeconds);
  if (!a.Number("cache-mb", cacheMb) || !a.Number("body-memory-mb", bodyMb) ||
      !a.Number("db-connect-timeout", connect) ||
      !a.Seconds("db-statement-timeout", o.dbLimits.statementSeconds) ||
      !a.Seconds("db-commit-lookup", o.dbLimits.commitLookupSeconds))
    return Usage();
  o.cacheBytes = cacheMb << 20;
  o.limits.bodyBudget = bodyMb << 20;
  o.dbLimits.connectSeconds = static_cast<int>(connect);
  return Serve(o);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvik::service;
  if (argc < 2) return Usage();
  const std::string cmd = argv[1];
  Args a = Parse(argc, argv);
  if (a.bad) return Usage();
  if (cmd == "serve" && a.Has("config") && !ReadConfig(a.One("config"), a)) return 2;
  const std::string db = a.One("db");
  auto& out = std::cout;
  auto& err = std::cerr;

  if (cmd == "publish") {
    if (!a.Has("update-dir") || !a.Has("program") || !a.Has("message")) return Usage();
    return AdminPublish(a.One("update-dir"), a.One("program"), a.All("module"), a.All("image"),
                        a.One("message"), out, err);
  }
  if (cmd == "restore") {
    if (!a.Has("from") || db.empty()) return Usage();
    return AdminRestore(a.One("from"), db, out, err);
  }
  if (db.empty()) return Usage();
  if (cmd == "backup") {
    if (!a.Has("to")) return Usage();
    return AdminBackup(db, a.One("to"), out, err);
  }
  if (cmd == "serve") return ServeFromArgs(a, db);
  if (cmd == "desk-user") {
    const std::string role = a.One("role");
    const std::string supplier = a.Has("supplier") ? a.One("supplier") : "S00001";
    const int code = desk::DeskUserCommand(db, a.positional, role, supplier, std::cin, out, err);
    return code == 2 ? Usage() : code;
  }
  if (cmd == "demo") return AdminDemo(db, out, err);
  if (cmd == "demo-orders") return AdminDemoOrders(db, out, err);
  if (cmd == "orders") return AdminOrders(db, out, err);
  if (cmd == "messages") return AdminMessages(db, out, err);
  if (cmd == "mark") {
    if (a.positional.size() != 2) return Usage();
    return AdminMark(db, a.positional[0], a.positional[1], out, err);
  }
  const std::string supplier = a.Has("supplier") ? a.One("supplier") : "S00001";
  if (cmd == "notice") {
    if (a.positional.size() != 2 || a.positional[0] != "set") return Usage();
    return AdminNoticeSet(db, supplier, a.positional[1], out, err);
  }
  if (cmd == "password-reset") {
    if (a.positional.size() != 1) return Usage();
    return AdminPasswordReset(db, supplier, a.positional[0], out, err);
  }
  if (cmd == "import-catalogue") {
    if (a.positional.size() > 1 || !a.Has("supplier")) return Usage();
    if (a.positional.empty() && !a.Has("remove")) return Usage();
    return AdminImportCatalogue(db, a.One("supplier"), a.positional.empty() ? "" : a.positional[0],
                                a.One("remove"), out, err);
  }
  return Usage();
}
