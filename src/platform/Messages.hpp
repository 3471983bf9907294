/*
 * Builds the table entries that let a method be called by name with one loosely typed argument.
 * message pairs a name with a pointer to invokeMessage, instantiated for that one method. When
 * called, it casts the component to the method's class, has convertArg turn the argument into the
 * parameter's type, and runs the method, starting a returned Routine on the receiver.
 */
#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Component.hpp"
#include "platform/Log.hpp"
#include "platform/Math.hpp"
#include "platform/MessageArg.hpp"
#include "platform/SceneObject.hpp"
#include "platform/TypeInfo.hpp"

#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace reef {

namespace detail {

// Left undefined, so that a method that fits neither form below, such as a const one or one with
// two parameters, does not compile.
template <class> struct MemberFn;
template <class C, class R> struct MemberFn<R (C::*)()> {
    using Class = C;
    using Ret = R;
    using Arg = void;
};
template <class C, class R, class A> struct MemberFn<R (C::*)(A)> {
    using Class = C;
    using Ret = R;
    using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
};

// A mismatched argument raises no error: the method gets a zero, false, empty or null value
// instead. For an int parameter, 2.9f gives 2, true gives 1 and a string gives 0.
template <class A> A convertArg(const MessageArg& arg) {
    if constexpr (std::is_same_v<A, int>) {
        if (auto* f = std::get_if<float>(&arg)) {
            // Arguments come from scene data and the host: a float outside the int range is held at the
            // range's ends (and NaN reads 0).
            return clampToInt(*f);
        }
        if (auto* b = std::get_if<bool>(&arg))
            return *b ? 1 : 0;
        if (auto* i = std::get_if<int>(&arg))
            return *i;
        return 0;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* i = std::get_if<int>(&arg))
            return static_cast<float>(*i);
        if (auto* f = std::get_if<float>(&arg))
            return *f;
        return 0.0f;
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* i = std::get_if<int>(&arg))
            return *i != 0;
        if (auto* b = std::get_if<bool>(&arg))
            return *b;
        return false;
    } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
        // For a string_view the result points into arg's own string, so it is valid only while arg
        // lives unchanged.
        if (auto* s = std::get_if<std::string>(&arg))
            return A(*s);
        return A();
    } else if constexpr (std::is_same_v<A, ObjectRef>) {
        if (auto* r = std::get_if<ObjectRef>(&arg))
            return *r;
        return ObjectRef();
    } else if constexpr (std::is_same_v<A, SceneObject*>) {
        if (auto* r = std::get_if<ObjectRef>(&arg))
            return r->get();
        return nullptr;
    } else {
        static_assert(sizeof(A) == 0, "messages take no argument or one int, float, bool, string or object");
    }
}

template <auto Fn> void invokeMessage(Component& self, const MessageArg& arg) {
    using Traits = MemberFn<decltype(Fn)>;
    // The cast is unchecked: self must really be an object of the method's class.
    auto& target = static_cast<typename Traits::Class&>(self);
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_void_v<typename Traits::Arg>) {
            (void)arg;
            return (target.*Fn)();
        } else {
            return (target.*Fn)(convertArg<typename Traits::Arg>(arg));
        }
    };
    if constexpr (std::is_same_v<typename Traits::Ret, Routine>)
        target.startRoutine(call());
    else
        call();
}

} // namespace detail

/// One entry of a type's message table: `message<&HOGGameController::Error>("Error")`.
/// Operations returning a Routine are started as routines of the receiver.
template <auto Fn> MessageEntry message(std::string_view name) {
    return MessageEntry{name, &detail::invokeMessage<Fn>};
}

} // namespace reef
