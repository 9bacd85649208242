// The test tree as a program, so that real shells can complete it.
#include <iostream>

#include "lib/cli/testdata/test_tree.h"

int main(int argc, char** argv) {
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
