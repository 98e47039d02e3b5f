// Runs part of a test on a thread with a small fixed stack. Code that recursed
// once per level of a deep input would overflow it and crash on every run,
// whatever the machine's load, while code that walks with explicit stacks
// runs as it would anywhere else.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <system_error>

// Even the smallest frame a recursive call can take on x86-64 or AArch64 is 16
// bytes, so 8192 levels or more cannot fit; a walk with explicit stacks needs
// a few tens of kilobytes, also under AddressSanitizer.
inline constexpr std::size_t kSmallStackBytes = 128 * 1024;

// Runs `body` there and waits for it; an exception it throws is thrown again
// here, and gtest assertions inside it count as usual.
inline void runOnSmallStack(const std::function<void()>& body, std::size_t stackBytes = kSmallStackBytes) {
    struct Call {
        const std::function<void()>* body;
        std::exception_ptr error;
    } call{&body, nullptr};
    void* (*start)(void*) = [](void* arg) -> void* {
        Call& c = *static_cast<Call*>(arg);
        try {
            (*c.body)();
        } catch (...) {
            c.error = std::current_exception();
        }
        return nullptr;
    };

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int status = pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    if (status == 0) status = pthread_create(&thread, &attr, start, &call);
    pthread_attr_destroy(&attr);
    if (status != 0) throw std::system_error(status, std::generic_category(), "small-stack thread");
    pthread_join(thread, nullptr);
    if (call.error) std::rethrow_exception(call.error);
}
