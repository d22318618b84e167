/*
 * Reading a string from a subkey that does not exist returns the given default and creates no
 * parent key; a later write creates the path, and its value reads back.
 */
#include "mapsets/options/RegistryStrings.h"

#include <gtest/gtest.h>

#include "platform/settings/Registry.h"
#include "tests/support/FreshSettings.h"

namespace quorvan {
namespace {

TEST(RegistryStrings, MissingSubKeyGivesTheDefaultAndCreatesNothing) {
  test::FreshSettings();
  EXPECT_EQ(ReadRegistryString("Options\\Defaults\\Columns\\Yield", "Units", "bu"), "bu");
  EXPECT_FALSE(Registry().KeyExists("Options\\Defaults\\Columns"));
  WriteRegistryString("Options\\Defaults\\Columns\\Yield", "Units", "bu/ac");
  EXPECT_EQ(ReadRegistryString("Options\\Defaults\\Columns\\Yield", "Units", ""), "bu/ac");
}

}  // namespace
}  // namespace quorvan
