#pragma once
#include "support/LevelRig.hpp"

#include <gtest/gtest.h>

namespace reef::test {

/// The level rig as a test fixture.
class LevelFixture : public ::testing::Test, public LevelRig {};

} // namespace reef::test
