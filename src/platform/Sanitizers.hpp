#pragma once
// REEF_ADDRESS_SANITIZER is defined in a build with the address sanitizer, which g++ and clang announce
// differently.
#if defined(__SANITIZE_ADDRESS__)
#define REEF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REEF_ADDRESS_SANITIZER 1
#endif
#endif
