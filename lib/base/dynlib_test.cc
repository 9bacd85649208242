#include "lib/base/dynlib.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

TEST(DynLib, ResolvesFunctionsAndGivesTheLoadersReasonOtherwise) {
  auto missing = OpenLibrary("libplovet-no-such-library.so.1");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(),
            "libplovet-no-such-library.so.1: cannot open shared object file: No such file or "
            "directory");

  auto libc = OpenLibrary("libc.so.6");
  ASSERT_TRUE(libc.ok()) << libc.error().Message();
  decltype(&std::strlen) len = nullptr;
  std::string why;
  ASSERT_TRUE(ResolveInto(*libc, "strlen", len, why)) << why;
  EXPECT_EQ(len("four"), 4U);

  decltype(&std::strlen) absent = nullptr;
  EXPECT_FALSE(ResolveInto(*libc, "plovet_no_such_symbol", absent, why));
  EXPECT_EQ(absent, nullptr);
  EXPECT_NE(why.find("undefined symbol: plovet_no_such_symbol"), std::string::npos) << why;
}

TEST(DynLib, ALoadedTableNamesWhatIsMissingEitherWay) {
  const auto none = [](void*, std::string&) {
    return true;
  };
  auto missing = LoadLibraryTable("libplovet-no-such-library.so.1", "Test library", none);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(),
            "Test library not available: libplovet-no-such-library.so.1: cannot open shared "
            "object file: No such file or directory");

  auto lacking = LoadLibraryTable("libc.so.6", "Test library", [](void* handle, std::string& why) {
    decltype(&std::strlen) fn = nullptr;
    return ResolveInto(handle, "plovet_no_such_symbol", fn, why);
  });
  ASSERT_FALSE(lacking.ok());
  EXPECT_TRUE(lacking.error().Message().starts_with("Test library not available: "))
      << lacking.error().Message();
  EXPECT_NE(lacking.error().Message().find("undefined symbol: plovet_no_such_symbol"),
            std::string::npos);

  EXPECT_TRUE(LoadLibraryTable("libc.so.6", "Test library", none).ok());
}

}  // namespace
}  // namespace plovet::base
