// The test tree as a program, so that real shells can complete it.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "lib/cli/testdata/test_tree.h"

int main(int argc, char** argv) {
  // With CLI_TESTPROG_ARGS set, each run appends its words to that file, one "[word]" each, so
  // shell tests see how the words reached the program.
  if (const char* log = std::getenv("CLI_TESTPROG_ARGS"); log != nullptr && *log != '\0') {
    std::ofstream out(log, std::ios::app);
    for (int i = 1; i < argc; ++i)
      out << (i > 1 ? " " : "") << "[" << argv[i] << "]";
    out << "\n";
  }
  plovet::cli::testing::TestState state;
  auto root = plovet::cli::testing::BuildTestTree(state);
  root->SetStreams({.out = &std::cout, .err = &std::cerr});
  const plovet::cli::Args args(argv + 1, argv + argc);
  auto result = plovet::cli::Execute(*root, plovet::base::Context::Background(), args);
  if (result.error) {
    std::cerr << "Error: " << result.error.Message() << "\n";
    return 1;
  }
  return 0;
}
