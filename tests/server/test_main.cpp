// The test program's own entry. (The server library also holds the
// program's main; defining main here keeps the linker from taking that one.)
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
