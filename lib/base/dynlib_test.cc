/*
 * Tests library loading against the real C library, which is present and has strlen, and against a
 * library name and a symbol that do not exist. The first tests check the error text of each step,
 * opening and resolving. The last one has several threads load one LazyLibrary at once and counts
 * how often its functions were called. Those counters and the start result are globals that each
 * case resets.
 */
#include "lib/base/dynlib.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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
  // Calling through the pointer shows that the address is really that of strlen, not merely
  // non-null.
  EXPECT_EQ(len("four"), 4U);

  decltype(&std::strlen) absent = nullptr;
  EXPECT_FALSE(ResolveInto(*libc, "plovet_no_such_symbol", absent, why));
  // A failed lookup must leave the caller's pointer as it was.
  EXPECT_EQ(absent, nullptr);
  // Searched for rather than compared whole, because the loader puts the path of the library in
  // front, and that differs between systems.
  EXPECT_NE(why.find("undefined symbol: plovet_no_such_symbol"), std::string::npos) << why;
}

TEST(DynLib, ALoadedTableNamesWhatIsMissingEitherWay) {
  // Resolves nothing and reports success, so only the opening step can fail.
  const auto none = [](void*, std::string&) {
    return true;
  };
  auto missing = LoadLibraryTable("libplovet-no-such-library.so.1", "Test library", none);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(),
            "Test library not available: libplovet-no-such-library.so.1: cannot open shared "
            "object file: No such file or directory");

  // The library opens here, so the error must come from the resolve function, through the reason
  // it leaves in why.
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

// What a lazily loaded test library was asked for, and what its start-up gives.
std::atomic<int> names_asked{0};
std::atomic<int> starts{0};
// Set before the calling threads start and only read while they run, so it needs no atomic, unlike
// the counters.
Error start_result;

// The Spec takes plain function pointers, which cannot carry captures, so this function and the
// ones below report through globals.
std::string Libc() {
  ++names_asked;
  return "libc.so.6";
}
std::string Missing() {
  ++names_asked;
  return "libplovet-no-such-library.so.1";
}
bool ResolveStrlen(void* handle, std::string& why) {
  // The address is dropped again; the case only needs a resolve step that works.
  decltype(&std::strlen) fn = nullptr;
  return ResolveInto(handle, "strlen", fn, why);
}
Error Start(const std::string& name) {
  ++starts;
  EXPECT_EQ(name, "libc.so.6");
  return start_result;
}

TEST(LazyLibrary, LoadsOnceAndKeepsTheOutcome) {
  struct Case {
    const char* label;
    std::string (*name)();
    Error start;
    // Empty when the load succeeds.
    std::string error;
    // Zero for the missing library, because a load that fails to open never gets as far as the
    // start call.
    int starts;
  };
  const Case cases[] = {
      {"loads", Libc, {}, "", 1},
      {"missing",
       Missing,
       {},
       "Test library not available: libplovet-no-such-library.so.1: cannot open shared object "
       "file: No such file or directory",
       0},
      {"start fails", Libc, Errorf("did not start"), "did not start", 1},
  };
  for (const Case& c : cases) {
    names_asked = 0;
    starts = 0;
    start_result = c.start;
    // Each case needs a fresh object, since one LazyLibrary keeps its first outcome for good.
    LazyLibrary library(
        {.what = "Test library", .name = c.name, .resolve = ResolveStrlen, .start = Start});
    EXPECT_FALSE(library.Loaded()) << c.label;
    std::vector<std::thread> callers;
    // Sized before the threads start, so the strings do not move. Each thread writes only its own
    // one, and they are read after the joins, so no lock is needed.
    std::vector<std::string> seen(4);
    for (std::string& got : seen) {
      callers.emplace_back([&library, &got] {
        const Error err = library.Load();
        got = err ? err.Message() : "";
      });
    }
    for (std::thread& t : callers)
      t.join();
    for (const std::string& got : seen)
      EXPECT_EQ(got, c.error) << c.label;
    // A call after the outcome is settled must return the same error without a new attempt. The
    // counts below therefore cover five calls of Load.
    const Error again = library.Load();
    EXPECT_EQ(again ? again.Message() : "", c.error) << c.label;
    EXPECT_EQ(library.Loaded(), c.error.empty()) << c.label;
    EXPECT_EQ(names_asked.load(), 1) << c.label;
    EXPECT_EQ(starts.load(), c.starts) << c.label;
  }
}

}  // namespace
}  // namespace plovet::base
