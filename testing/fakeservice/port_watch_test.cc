// Tests of reading listeners from the kernel's TCP tables: only listening sockets count, and
// their addresses come out as the text a port notice carries (none for any address).
#include "testing/fakeservice/port_watch.h"

#include <gtest/gtest.h>

namespace plovet::fakeservice {
namespace {

TEST(PortWatchTest, ListenersOfBothTables) {
  const std::string tcp =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
      "timeout inode\n"
      "   0: 0100007F:1F40 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        "
      "0 4242 1 0000000000000000 100 0 0 10 0\n"
      "   1: 00000000:0016 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        "
      "0 17 1 0000000000000000 100 0 0 10 0\n"
      "   2: 0100007F:1F40 0100007F:D2F0 01 00000000:00000000 00:00000000 00000000     0        "
      "0 99 1 0000000000000000 20 4 30 10 -1\n";
  const auto v4 = ParseListeners(tcp, false);
  ASSERT_EQ(v4.size(), 2U);  // the established connection is no listener
  EXPECT_EQ(v4[0].address, "127.0.0.1");
  EXPECT_EQ(v4[0].port, 8000);
  EXPECT_EQ(v4[0].inode, 4242U);
  EXPECT_EQ(v4[1].address, "");
  EXPECT_EQ(v4[1].port, 22);

  const std::string tcp6 =
      "  sl  local_address                         remote_address                        st "
      "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 00000000000000000000000001000000:0BB8 00000000000000000000000000000000:0000 0A "
      "00000000:00000000 00:00000000 00000000     0        0 555 1 0000000000000000 100 0 0 10 "
      "0\n"
      "   1: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A "
      "00000000:00000000 00:00000000 00000000     0        0 556 1 0000000000000000 100 0 0 10 "
      "0\n";
  const auto v6 = ParseListeners(tcp6, true);
  ASSERT_EQ(v6.size(), 2U);
  EXPECT_EQ(v6[0].address, "::1");
  EXPECT_EQ(v6[0].port, 3000);
  EXPECT_EQ(v6[1].address, "");
  EXPECT_EQ(v6[1].port, 8080);

  EXPECT_EQ(PortNotice(true, "", 8080), R"({"type":"port_opened","port":8080})");
  EXPECT_EQ(PortNotice(false, "::1", 3000),
            R"({"type":"port_closed","port":3000,"address":"::1"})");
}

}  // namespace
}  // namespace plovet::fakeservice
