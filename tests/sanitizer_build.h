#pragma once
// HW_TEST_UNDER_ASAN is defined when the tests are built with
// AddressSanitizer, whose allocator keeps freed blocks in quarantine and adds
// shadow memory of its own: resident-memory figures mean nothing there.
#if defined(__SANITIZE_ADDRESS__)
#define HW_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HW_TEST_UNDER_ASAN 1
#endif
#endif
