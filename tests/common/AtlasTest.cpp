// Reading the art's index and metrics: a bad file is refused whole, so no cell can point outside the
// atlas picture.
#include "Atlas.hpp"
#include "TextMetrics.hpp"

#include "support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace reef::draw {
namespace {

// The cases in order: no JSON at all, no cell list, a cell ending at 5 + 6 = 11 in a picture 10
// wide, a negative x, a cell without a name, and a cell of no width.
TEST(Atlas, RefusesIndexesWhoseCellsLeaveThePicture) {
    const char* bad[] = {
        "not json",
        R"({"width": 10, "height": 10})",
        R"({"width": 10, "height": 10, "cells": [{"name": "a", "x": 5, "y": 0, "w": 6, "h": 4}]})",
        R"({"width": 10, "height": 10, "cells": [{"name": "a", "x": -1, "y": 0, "w": 2, "h": 2}]})",
        R"({"width": 10, "height": 10, "cells": [{"x": 0, "y": 0, "w": 2, "h": 2}]})",
        R"({"width": 10, "height": 10, "cells": [{"name": "a", "x": 0, "y": 0, "w": 0, "h": 2}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A new atlas for each text, so an empty cell list can only be the result of this parse.
        Atlas a;
        std::string error;
        EXPECT_FALSE(a.parse(text, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(a.cells().empty());
    }
}

// A name's result is its cell's index in file order, and -1 when no cell has it. The atlas holds
// the bare star U+2B50; the same star followed by U+FE0F has to reach the same cell 0.
TEST(Atlas, FindsEmojiWithOrWithoutTheirVariationSelector) {
    Atlas a;
    std::string error;
    ASSERT_TRUE(a.parse(R"({"width": 20, "height": 10, "cells": [
        {"name": "\u2b50", "x": 0, "y": 0, "w": 10, "h": 10},
        {"name": "shape:ring", "x": 10, "y": 0, "w": 10, "h": 10}]})",
                        error))
        << error;
    EXPECT_EQ(a.find("\u2b50"), 0);
    EXPECT_EQ(a.find("\u2b50\ufe0f"), 0);
    EXPECT_EQ(a.find(Atlas::shapeName("ring")), 1);
    EXPECT_EQ(a.find("\U0001F980"), -1);
}

TEST(TextMetrics, MeasuresByAdvancesAndRefusesBadTables) {
    TextMetrics m;
    std::string error;
    ASSERT_TRUE(m.parse(R"({"ascent": 0.9, "descent": 0.25, "fallback": 0.5,
                            "regular": {"65": 0.7, "32": 0.3}, "bold": {"65": 0.8}})",
                        error))
        << error;
    // Advances are fractions of the font size: (0.7 + 0.3 + 0.7) * 10 = 17.
    EXPECT_FLOAT_EQ(m.width("A A", 10, false), 17);
    // The bold table gives 0.8 and the fallback 0.5, so (0.8 + 0.5) * 10 = 13.
    EXPECT_FLOAT_EQ(m.width("A?", 10, true), 13); // a code point the table lacks takes the fallback
    // Ascent and descent together: (0.9 + 0.25) * 20 = 23.
    EXPECT_FLOAT_EQ(m.lineHeight(20), 23);
    EXPECT_TRUE(m.has(U'A'));
    EXPECT_FALSE(m.has(U'\U0001F980'));
    // In turn: not an object, no bold table, a key that is no code point number, and an advance
    // that is no number.
    for (const char* bad : {"[]", R"({"regular": {}})", R"({"regular": {"x": 1}, "bold": {}})",
                            R"({"regular": {"65": "wide"}, "bold": {}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m.parse(bad, error));
    }
}

TEST(ArtTables, AFileThatIsMissingOrDoesNotFitIsRefusedWithItsName) {
    test::ScratchDir dir("reef-art");
    // One file serves both readers: it is valid JSON, but has neither the cells an atlas needs nor
    // the tables the metrics need.
    const std::string misfit = (dir / "misfit.json").string();
    std::ofstream(misfit) << R"({"width": 10})";
    for (const std::string& path : {(dir / "missing.json").string(), misfit}) {
        SCOPED_TRACE(path);
        Atlas a;
        TextMetrics m;
        std::string atlasError, metricsError;
        EXPECT_FALSE(a.load(path, atlasError));
        EXPECT_FALSE(m.load(path, metricsError));
        // The message has to begin with the path, so whoever reads it knows which file to look at.
        EXPECT_EQ(atlasError.rfind(path, 0), 0u) << atlasError;
        EXPECT_EQ(metricsError.rfind(path, 0), 0u) << metricsError;
    }
}

} // namespace
} // namespace reef::draw
