/*
 * Gives the probes their shared journal and the tables through which the engine reaches their
 * fields and operations by name. Callbacks and operations end in note, which appends to the
 * journal, and takeJournal hands the lines over and leaves it empty.
 */
#include "support/Probe.hpp"

#include "platform/SceneObject.hpp"

#include <cstdio>

namespace reef::test {

// A function-local static is made on first use, so the journal is ready however early a probe
// writes to it.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

std::vector<std::string> takeJournal() {
    std::vector<std::string> out;
    out.swap(journal());
    return out;
}

int Probe::classCounter = 7;
std::string Probe::classTitle = "reef";

void Probe::reflectStatics(Reflector& r) {
    r("classCounter", classCounter);
    r("classTitle", classTitle);
}

// Repeats the initial values above; change both together, or a reset will differ from a fresh
// start.
void Probe::resetStatics() {
    classCounter = 7;
    classTitle = "reef";
}

void Probe::reflect(Reflector& r) {
    r("label", label);
    r("count", count);
    r("timeLoss", timeLoss);
    r("flag", flag);
    r("target", target);
    r("prefab", prefab);
    r("numbers", numbers);
}

std::vector<MessageEntry> Probe::messages() {
    return {message<&Probe::Ping>("Ping"),
            message<&Probe::TakeInt>("TakeInt"),
            message<&Probe::TakeFloat>("TakeFloat"),
            message<&Probe::TakeBool>("TakeBool"),
            message<&Probe::TakeString>("TakeString"),
            message<&Probe::TakeObject>("TakeObject"),
            message<&Probe::TakePointer>("TakePointer"),
            message<&Probe::Wait>("Wait")};
}

// Two fixed decimals keep the line predictable: 1.5 is noted as "TakeFloat 1.50".
void Probe::TakeFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    note(std::string("TakeFloat ") + buf);
}

void Probe::TakeObject(ObjectRef o) {
    note("TakeObject " + (o ? o->path() : std::string("none")));
}

void Probe::TakePointer(SceneObject* o) {
    note("TakePointer " + (o ? o->path() : std::string("none")));
}

Routine Probe::Wait(float seconds) {
    note("Wait begins");
    co_await WaitForSeconds{seconds};
    note("Wait ends");
}

} // namespace reef::test
