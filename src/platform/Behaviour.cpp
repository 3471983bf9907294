/*
 * Forwards routines and delayed calls to the engine's scheduler, which keeps them, so the
 * behaviour holds no list of its own.
 */
#include "platform/Behaviour.hpp"

#include "platform/Engine.hpp"

namespace reef {

std::uint64_t Behaviour::startRoutine(Routine routine) {
    return engine().scheduler().start(*this, std::move(routine));
}
void Behaviour::stopRoutine(std::uint64_t id) {
    // The id alone picks the routine; the other calls pass this behaviour as the owner.
    engine().scheduler().stop(id);
}
void Behaviour::stopAllRoutines() {
    engine().scheduler().stopOwnedBy(*this);
}
void Behaviour::invoke(const std::string& name, float delay) {
    engine().scheduler().invoke(*this, name, delay);
}
void Behaviour::invokeRepeating(const std::string& name, float delay, float rate) {
    engine().scheduler().invoke(*this, name, delay, rate);
}
void Behaviour::cancelInvoke(const std::string& name) {
    engine().scheduler().cancelInvoke(*this, name);
}
bool Behaviour::isInvoking(const std::string& name) const {
    return engine().scheduler().isInvoking(*this, name);
}

} // namespace reef
