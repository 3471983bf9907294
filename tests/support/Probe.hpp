#pragma once
// Small behaviours for the engine's own tests: each callback and operation writes "label.what" to a
// journal, so a test can read back what ran and in which order.
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"
#include "platform/TypeRegistry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef::test {

/// Everything the probes noted since the last take.
std::vector<std::string>& journal();
/// The journal's lines, emptying it.
std::vector<std::string> takeJournal();

/// Notes its callbacks and named operations; no per-frame callbacks.
class Probe : public BehaviourOf<Probe> {
public:
    static constexpr std::string_view typeName = "Probe";
    std::string label = "probe";
    int count = 0;
    float timeLoss = 1;
    bool flag = false;
    ObjectRef target;
    TemplateRef prefab;
    std::vector<int> numbers;

    static int classCounter;       ///< Class-wide state, initially 7.
    static std::string classTitle; ///< Class-wide state, initially "reef".
    static void reflectStatics(Reflector& r);
    static void resetStatics();

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();
    /// The one operation the native host may call on a probe.
    static constexpr std::string_view hostNotices[] = {"TakeString"};

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void onPress() override { note("onPress"); }
    void onRelease() override { note("onRelease"); }
    void onDestroy() override { note("onDestroy"); }

    void Ping() { note("Ping"); }
    void TakeInt(int v) { note("TakeInt " + std::to_string(v)); }
    void TakeFloat(float v);
    void TakeBool(bool v) { note(std::string("TakeBool ") + (v ? "true" : "false")); }
    void TakeString(std::string v) { note("TakeString " + v); }
    void TakeObject(ObjectRef o);
    void TakePointer(SceneObject* o);
    /// Notes "Wait begins", waits `seconds` of game time, notes "Wait ends".
    Routine Wait(float seconds);

    void note(const std::string& what) const { journal().push_back(label + "." + what); }
};

/// A probe that also notes every frame and every fixed step.
class TickingProbe : public Reflected<TickingProbe, Probe> {
public:
    static constexpr std::string_view typeName = "TickingProbe";
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void onDrag() override { note("onDrag"); }
};

/// Registers the probes.
inline void registerProbes(TypeRegistry& r) {
    r.add<Probe>();
    r.add<TickingProbe>();
}

} // namespace reef::test
