// Names that copies share until one is renamed.
#include "platform/Name.hpp"
#include "platform/Engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace reef;

namespace {

TEST(NameTest, CopiesShareTheTextUntilOneIsRenamedAndARenameReachesNoOther) {
    Name original("Crab");
    std::vector<Name> copies(3, original);
    for (const Name& c : copies)
        EXPECT_TRUE(c.sameText(original));
    copies[1] = "Lobster";
    EXPECT_EQ(copies[1], "Lobster");
    EXPECT_FALSE(copies[1].sameText(original));
    EXPECT_EQ(original, "Crab");
    EXPECT_EQ(copies[0], "Crab");
    original = std::string("Crag");
    EXPECT_EQ(copies[2], "Crab") << "the original renamed leaves its copies";
    EXPECT_FALSE(copies[2].sameText(original));
    // Renamed to the same text, it is a text of its own that reads the same.
    copies[0] = std::string_view("Crab");
    EXPECT_EQ(copies[0], copies[2]);
    EXPECT_FALSE(copies[0].sameText(copies[2]));
    // A name given itself, or freed while its copies live, keeps the text for them.
    copies[2] = copies[2];
    {
        Name gone = copies[2];
        copies[2] = "Stone";
        EXPECT_EQ(gone, "Crab");
    }
    EXPECT_EQ(copies[2], "Stone");
}

TEST(NameTest, ReadsAsItsTextWhereverAStringIs) {
    const Name n("Level 12");
    const std::string s = n;
    EXPECT_EQ(s, "Level 12");
    EXPECT_EQ(n + "(Clone)", "Level 12(Clone)");
    EXPECT_EQ("[" + n + "]", "[Level 12]");
    EXPECT_EQ(n + std::string("!"), "Level 12!");
    EXPECT_TRUE(n == std::string("Level 12") && n == std::string_view("Level 12") && n != "Level 1");
    EXPECT_EQ(n.substr(n.size() - 2), "12");
    EXPECT_EQ(n.rfind("Level", 0), 0u);
    EXPECT_TRUE(Name().empty());
}

// An object copied from a template shares its name with the template's object; renaming the copy leaves
// the template and every other copy.
TEST(NameTest, ACopysRenameLeavesItsTemplateAndTheOtherCopies) {
    Engine e;
    auto proto = std::make_unique<SceneObject>(&e, "Crab");
    auto* child = new SceneObject(&e, "Shadow");
    child->transform.setParent(&proto->transform, false);
    e.addTemplate(std::move(proto));
    TemplateRef t = e.templateNamed("Crab");
    SceneObject* a = e.instantiate(t, {}, {});
    SceneObject* b = e.instantiate(t, {}, {});
    EXPECT_EQ(a->name, "Crab(Clone)");
    EXPECT_TRUE(a->child(0)->name.sameText(t.proto->child(0)->name));
    a->child(0)->name = "Hidden";
    a->name = "Found";
    EXPECT_EQ(b->name, "Crab(Clone)");
    EXPECT_EQ(b->child(0)->name, "Shadow");
    EXPECT_EQ(t.proto->child(0)->name, "Shadow");
    EXPECT_EQ(e.instantiate(t, {}, {})->name, "Crab(Clone)");
}

} // namespace
