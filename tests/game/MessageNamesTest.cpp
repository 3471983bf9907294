// Messages travel by name, so a sender and a receiver that spell a name differently compile and then do
// nothing. These tests hold every name the game sends, and every operation its scene data binds, against
// the message tables of the registered types.
#include "game/GameTypes.hpp"
#include "objects/HOGButtonFunction.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"
#include "platform/SceneLoader.hpp"
#include "platform/TypeRegistry.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace reef;
using nlohmann::json;

namespace {

/// One line for each message a type sends that its receiving type has no operation for, and for each host
/// notice a type lists without receiving it itself.
std::vector<std::string> unreceivedNames(const TypeRegistry& types) {
    std::vector<std::string> lines;
    for (const TypeInfo* t : types.all()) {
        for (SentMessage sent : t->messagesSent) {
            const TypeInfo* receiver = types.find(sent.receiver);
            if (!receiver || !receiver->message(sent.name))
                lines.push_back(std::string(t->name) + " sends " + std::string(sent.name) + " to " +
                                std::string(sent.receiver) + ", which has no such operation");
        }
        for (std::string_view notice : t->hostNotices)
            if (!t->message(notice))
                lines.push_back(std::string(t->name) + " takes the host notice " + std::string(notice) +
                                ", which is not one of its operations");
    }
    return lines;
}

/// The click bindings held in a component's fields, records included.
struct BindingReader : Reflector {
    std::vector<const Binding*> found;
    void field(std::string_view, FieldPtr ptr) override {
        if (auto* list = std::get_if<std::vector<Binding>*>(&ptr))
            for (const Binding& b : **list)
                found.push_back(&b);
        if (auto* records = std::get_if<RecordListBase*>(&ptr))
            for (std::size_t i = 0; i < (*records)->recordCount(); ++i)
                (*records)->reflectRecord(i, *this);
    }
};

bool objectReceives(const SceneObject& o, std::string_view op) {
    for (const auto& c : o.components())
        if (c->type().message(op))
            return true;
    return false;
}

/// One line for each operation bound under `root` (a control's click bindings, a pressed control's
/// function name) that no behaviour of its target object has.
void collectUnbound(const SceneObject& o, const std::string& path, std::vector<std::string>& lines) {
    auto check = [&](const SceneObject* target, std::string_view op) {
        if (target && !op.empty() && !objectReceives(*target, op))
            lines.push_back(path + " binds " + std::string(op) + " on " + target->name +
                            ", which has no such operation");
    };
    for (const auto& c : o.components()) {
        BindingReader reader;
        // Reflection hands out writable fields; the reader only reads them.
        const_cast<Component&>(*c).reflect(reader);
        for (const Binding* b : reader.found)
            check(b->target.get(), b->op);
        if (auto* function = dynamic_cast<const HOGButtonFunction*>(c.get()))
            check(function->functionTarget.get(), function->functionName);
    }
    for (SceneObject* child : o.children())
        collectUnbound(*child, path + "/" + child->name, lines);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

struct Receiver : BehaviourOf<Receiver> {
    static constexpr std::string_view typeName = "MessageNamesReceiver";
    static std::vector<MessageEntry> messages() { return {message<&Receiver::ShowWindow>("ShowWindow")}; }
    void ShowWindow() {}
};

struct Sender : BehaviourOf<Sender> {
    static constexpr std::string_view typeName = "MessageNamesSender";
    static constexpr std::string_view hostNotices[] = {"ShowWindow"};
    static std::vector<SentMessage> messagesSent() {
        return {sentTo<Receiver>("ShowWindow"), sentTo<Receiver>("showWindow"), {"Missing", "ShowWindow"}};
    }
};

} // namespace

TEST(MessageNames, EveryNameTheGameSendsHasAReceiver) {
    TypeRegistry types;
    registerGameTypes(types);
    EXPECT_EQ(joined(unreceivedNames(types)), "");
}

TEST(MessageNames, EveryOperationTheShippedDataBindsIsOneItsTargetHas) {
    test::TestWorld w;
    w.loader().loadData(REEF_DATA_DIR);
    std::vector<std::string> lines;
    for (const SceneEntry& entry : w.engine().sceneList()) {
        LoadedScene scene = w.loader().buildScene(entry);
        for (const auto& root : scene.roots)
            collectUnbound(*root, entry.name + ":" + root->name, lines);
    }
    for (const std::string& name : w.engine().templateNames())
        if (const SceneObject* proto = w.engine().templateNamed(name).proto)
            collectUnbound(*proto, "template " + name, lines);
    EXPECT_EQ(joined(lines), "");
}

TEST(MessageNames, AMisspeltNameIsReportedWhereverItIsSpelt) {
    TypeRegistry types;
    types.add<Receiver>();
    types.add<Sender>();
    // The host notice is the receiver's operation, not the sender's own: that is reported as well.
    EXPECT_EQ(joined(unreceivedNames(types)),
              "MessageNamesSender sends showWindow to MessageNamesReceiver, which has no such operation\n"
              "MessageNamesSender sends ShowWindow to Missing, which has no such operation\n"
              "MessageNamesSender takes the host notice ShowWindow, which is not one of its operations\n");

    test::TestWorld w;
    w.loadScene("Panels", json::array({
                              {{"name", "NextWorld"}, {"components", {{{"type", "NextWorldScript"}}}}},
                              {{"name", "Ok"},
                               {"components",
                                {{{"type", "Button"},
                                  {"onClick",
                                   {{{"target", "NextWorld"}, {"op", "ShowWindow"}},
                                    {{"target", "NextWorld"}, {"op", "showWindow"}}}}}}}},
                          }));
    std::vector<std::string> lines;
    for (SceneObject* root : w.engine().roots())
        collectUnbound(*root, root->name, lines);
    EXPECT_EQ(joined(lines), "Ok binds showWindow on NextWorld, which has no such operation\n");
}
