// The service's parsing on bytes alone: heads, peers, --db targets, the request log line.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "service/front/Reactor.h"
#include "service/operations/RequestLog.h"
#include "service/requests/HttpFraming.h"
#include "service/store/Dialect.h"

namespace tarvik::service {
namespace {

// Regression: whatever a client sends stays one log line of name=value words, cut at a whole character.
TEST(Parsing, RequestLogLineOfClientChosenValues) {
  const struct {
    const char* what;
    std::string ordererId, shown;
  } cases[] = {
      {"plain", "SHOP1", " orderer-id=SHOP1 "},
      {"Korean kept", "한빛", " orderer-id=한빛 "},
      {"a line break and a forged field", "X\nstatus=200 result=1", " orderer-id=X\\x0astatus\\x3d200\\x20result\\x3d1 "},
      {"broken UTF-8", "A\xed\x95", " orderer-id=A\\xed\\x95 "},
      {"cut at 64 bytes, not inside a character", std::string(63, 'a') + "한", " orderer-id=" + std::string(63, 'a') + "... "},
  };
  HttpHead head;
  head.method = "POST";
  head.path = "/NET/Customer.php";
  for (const auto& c : cases) {
    ReplyFacts facts;
    facts.ordererId = c.ordererId;
    Exchange e;
    e.peer = "10.0.0.7";
    e.head = &head;
    e.status = 200;
    e.facts = &facts;
    const std::string line = RequestLogLine(e, std::chrono::system_clock::time_point());
    EXPECT_EQ(line.substr(0, 24), "1970-01-01T00:00:00.000Z") << c.what;
    EXPECT_NE(line.find(c.shown), std::string::npos) << c.what << ": " << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.what;
  }
}

TEST(Parsing, RequestHeads) {
  const struct {
    const char* what;
    std::string bytes;
    HeadStatus status;
    long long length;
    bool keepAlive;
    const char* rest;  // what follows the head
  } cases[] = {
      {"CR LF", "POST /NET/Good.php HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody", HeadStatus::kComplete, 4, true, "body"},
      {"bare LF", "POST /NET/Good.php HTTP/1.1\nContent-Length: 3\n\nabc", HeadStatus::kComplete, 3, true, "abc"},
      {"HTTP/1.0", "GET /health HTTP/1.0\r\n\r\n", HeadStatus::kComplete, 0, false, ""},
      {"close", "GET /health HTTP/1.1\r\nConnection: close\r\n\r\nGET", HeadStatus::kComplete, 0, false, "GET"},
      {"not yet whole", "POST /NET/Good.php HTTP/1.1\r\nContent-Le", HeadStatus::kIncomplete, 0, false, ""},
      {"no HTTP", "hello there\r\n\r\n", HeadStatus::kBad, 0, false, ""},
      {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", HeadStatus::kBad, 0, false, ""},
      {"negative length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", HeadStatus::kBad, 0, false, ""},
      {"endless head", "GET / HTTP/1.1\r\n" + std::string(kMaxHeadBytes, 'a'), HeadStatus::kTooLarge, 0, false, ""},
      {"one length twice", "POST / HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab", HeadStatus::kComplete, 2, true, "ab"},
      // Regressions: read one way here and another by a proxy in front.
      {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", HeadStatus::kBad, 0, false, ""},
      {"a folded line", "GET /health HTTP/1.1\r\nX-A: a\r\n b\r\n\r\n", HeadStatus::kBad, 0, false, ""},
  };
  for (const auto& c : cases) {
    HttpHead head;
    std::size_t used = 0, scanned = 0, usedByBytes = 0;
    EXPECT_EQ(ParseHead(c.bytes, head, used), c.status) << c.what;
    // Regression: read a byte at a time, each read resuming, the head ends where it does when read whole.
    HeadStatus byBytes = HeadStatus::kIncomplete;
    for (std::size_t n = 1; n <= c.bytes.size() && byBytes == HeadStatus::kIncomplete; ++n)
      byBytes = ParseHead(c.bytes.substr(0, n), head, usedByBytes, &scanned);
    EXPECT_EQ(byBytes, c.status) << c.what;
    EXPECT_EQ(usedByBytes, used) << c.what;
    if (c.status != HeadStatus::kComplete) continue;
    ParseHead(c.bytes, head, used);
    EXPECT_EQ(head.contentLength, c.length) << c.what;
    EXPECT_EQ(head.keepAlive, c.keepAlive) << c.what;
    EXPECT_EQ(c.bytes.substr(used), c.rest) << c.what;
  }
  HttpHead head;
  std::size_t used = 0;
  ASSERT_EQ(ParseHead("POST /NET/%47ood.php?x=1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n",
                      head, used),
            HeadStatus::kComplete);
  EXPECT_EQ(head.path, "/NET/Good.php");
  EXPECT_EQ(head.rawPath, "/NET/%47ood.php");
  EXPECT_TRUE(head.chunked);
  EXPECT_TRUE(head.expectContinue);
}

// Per-peer limits count IPv6 by /64 (regression: each address had its own share), IPv4 by address, also dual-stack.
TEST(Parsing, PeersAreCountedByAddressOrIpv6Network) {
  auto group = [](const char* text) {
    sockaddr_storage s{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(s);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(s);
    s.ss_family = ::inet_pton(AF_INET, text, &v4.sin_addr) == 1 ? AF_INET : AF_INET6;
    if (s.ss_family == AF_INET6) ::inet_pton(AF_INET6, text, &v6.sin6_addr);
    return PeerGroup(s);
  };
  EXPECT_EQ(group("2001:db8:1:2::1"), group("2001:db8:1:2:ffff:ffff:ffff:ffff"));
  EXPECT_NE(group("2001:db8:1:2::1"), group("2001:db8:1:3::1"));
  EXPECT_EQ(group("::ffff:10.0.0.7"), group("10.0.0.7"));
  EXPECT_NE(group("10.0.0.7"), group("10.0.0.8"));
}

// The password never shown; what the URL escapes reaches libpq quoted.
TEST(Parsing, DatabaseTargets) {
  DbTarget t;
  std::string error;
  ASSERT_TRUE(ParseDbTarget("/var/lib/tarvik/service.db", t, &error));
  EXPECT_EQ(t.backend, Backend::SQLite);
  ASSERT_TRUE(ParseDbTarget("postgresql://shop%40hq:p%27w%20d@db.local:6543/tarvik?sslmode=require", t, &error));
  EXPECT_EQ(t.backend, Backend::PostgreSQL);
  EXPECT_EQ(t.connectionString,
            "user='shop@hq' password='p\\'w d' host='db.local' port='6543' dbname='tarvik' sslmode='require' ");
  EXPECT_EQ(t.shown, "postgresql://shop@hq@db.local:6543/tarvik");
  EXPECT_FALSE(ParseDbTarget("postgresql://u@host:5432/", t, &error));
}

}  // namespace
}  // namespace tarvik::service
