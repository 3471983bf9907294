#include "support/TestGame.hpp"

#include <gtest/gtest.h>

using namespace reef;

TEST(Engine, Builds) {
    test::TestWorld w;
    w.loadScene("A", nlohmann::json::array({{{"name", "Root"}}}));
    EXPECT_NE(w.engine().find("Root"), nullptr);
}
