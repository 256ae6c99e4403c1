#pragma once
// The two databases the service runs on and the few places where their SQL
// differs. Every statement is written once, in the SQL both understand, with
// '?' for bound values; Prepare() turns it into what the database wants.
#include <string>

namespace tarvik::service {

enum class Backend { SQLite, PostgreSQL };

// What `--db` names: a SQLite file, or "postgresql://user[:password]@host[:port]/dbname"
// (also "postgres://"; query parameters such as ?sslmode=require are passed on).
struct DbTarget {
  Backend backend = Backend::SQLite;
  std::string connectionString;  // the SQLite file, or libpq's key=value form
  std::string shown;             // for messages: the file, or the URL without its password
};

// False with an error text when a postgresql:// URL cannot be read.
bool ParseDbTarget(const std::string& db, DbTarget& out, std::string* error);

class Dialect {
 public:
  explicit Dialect(Backend backend) : backend_(backend) {}
  Backend backend() const { return backend_; }

  // '?' outside quoted literals become $1, $2, ... for PostgreSQL.
  std::string Prepare(const std::string& sql) const;
  // One schema statement: " TEXT" columns compare bytewise on PostgreSQL as
  // they do in SQLite (COLLATE "C", whatever the database's locale), and
  // "AUTO_ID" becomes the generated integer key of each database.
  std::string Schema(const std::string& sql) const;

  // Starts a writing transaction. SQLite takes the write lock at once, so a
  // check inside it cannot go stale before its write.
  const char* BeginWrite() const;
  // Starts a read-only transaction whose statements all see one moment.
  const char* BeginRead() const;
  // Appended to a SELECT that must hold its rows until the transaction ends
  // (SQLite's writing transaction already holds the whole file).
  const char* LockShared() const;
  // LIKE that matches ASCII letters in either case and nothing else looser.
  const char* Like() const;
  // One row, two columns: the local time "yyyymmddHHMMSS" and the UTC time
  // in microseconds since 1970, both from the database's clock (for SQLite,
  // the clock and time zone of the machine that holds the file).
  const char* Now() const;

 private:
  Backend backend_;
};

}  // namespace tarvik::service
