#pragma once

// Header-only, as ChildProcess.h is.

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace hovrin::test {

// Takes the capabilities that let root ignore file modes (and make access() ignore them too,
// which uses the permitted set when the real user is root) from the calling thread only, for
// good. An empty string on success, else why not. Nothing to take for an ordinary user.
inline std::string dropFileOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return std::string("capget: ") + std::strerror(errno);
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const unsigned bit = 1u << (capability % 32);
        auto& word = data[capability / 32];
        word.effective &= ~bit;
        word.permitted &= ~bit;
        word.inheritable &= ~bit;
    }
    if (::syscall(SYS_capset, &header, data) != 0) {
        return std::string("capset: ") + std::strerror(errno);
    }
    return {};
}

// Runs `work` on a thread of its own that file modes bind as they bind an ordinary user, even
// when the suite runs as root (as CI does), and returns what it returned. Capabilities belong
// to each thread, so the rest of the suite keeps its own. `dropError` says why the thread
// could not give them up; `work` does not run then.
template <class Work>
auto runUnprivileged(Work work, std::string& dropError) -> std::invoke_result_t<Work> {
    using Result = std::invoke_result_t<Work>;
    Result result{};
    std::thread worker([&] {
        dropError = dropFileOverrides();
        if (dropError.empty()) {
            result = work();
        }
    });
    worker.join();
    return result;
}

} // namespace hovrin::test
