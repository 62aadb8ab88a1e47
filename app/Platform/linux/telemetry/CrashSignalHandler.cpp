#include "app/Platform/linux/telemetry/CrashSignalHandler.h"

#include "core/CrashReport.h"

#define UNW_LOCAL_ONLY
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libunwind.h>
#include <memory>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace hovrin {

namespace {

constexpr std::array<int, 5> fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handler's state. Signal handlers can reach nothing else, so this is global; it is written
// only by install() and uninstall() on the main thread, never while a handler may run.
struct HandlerState {
    std::string reportPath;
    // Written first, then renamed, so no reader ever sees half a report under the real name.
    std::string partialPath;
    // The image lines the handler writes, swapped whole when libraries come and go; every
    // published copy stays until uninstall, since a handler may be reading an older one.
    std::atomic<const std::string*> imageLines{nullptr};
    std::vector<std::unique_ptr<const std::string>> published;
    std::array<struct sigaction, fatalSignals.size()> previous{};
    void* alternateStack = nullptr;
    std::size_t alternateStackSize = 0;
    stack_t previousStack{};
    bool installed = false;
};

HandlerState& state() {
    static HandlerState s;
    return s;
}

std::atomic<bool> handling{false};

// A small line buffer on the handler's stack: no allocation, no locale, no stdio.
class Line {
public:
    void text(const char* s) {
        while (*s && m_size < sizeof m_buffer)
            m_buffer[m_size++] = *s++;
    }
    void decimal(std::uint64_t value) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < 20);
        while (n > 0 && m_size < sizeof m_buffer)
            m_buffer[m_size++] = digits[--n];
    }
    void hex(std::uint64_t value) {
        text("0x");
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value && n < 16);
        while (n > 0 && m_size < sizeof m_buffer)
            m_buffer[m_size++] = digits[--n];
    }
    void flush(int fd) {
        text("\n");
        writeAll(fd, m_buffer, m_size);
        m_size = 0;
    }
    static void writeAll(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            if (written <= 0)
                return;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

private:
    char m_buffer[160];
    std::size_t m_size = 0;
};

void writeReport(int signal, const siginfo_t* info, void* context) {
    const HandlerState& s = state();
    // A name of this process alone: whatever already holds it (a link above all) is not ours.
    const int fd =
        ::open(s.partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Line line;
    line.text(CrashReport::header.data());
    line.flush(fd);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    line.text("time ");
    line.decimal(static_cast<std::uint64_t>(now.tv_sec));
    line.flush(fd);
    line.text("signal ");
    line.decimal(static_cast<std::uint64_t>(signal));
    line.flush(fd);
    line.text("code ");
    line.decimal(static_cast<std::uint64_t>(info && info->si_code > 0 ? info->si_code : 0));
    line.flush(fd);
    line.text("address ");
    line.hex(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0);
    line.flush(fd);
    line.text("thread ");
    line.decimal(static_cast<std::uint64_t>(::syscall(SYS_gettid)));
    line.flush(fd);

    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    const std::pair<const char*, int> registers[] = {
        {"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}};
    for (const auto& [name, index] : registers) {
        line.text("register ");
        line.text(name);
        line.text(" ");
        line.hex(static_cast<std::uint64_t>(uc->uc_mcontext.gregs[index]));
        line.flush(fd);
    }
#endif
    // Unwinds from the interrupted context, so the first frame is the faulting instruction.
    unw_cursor_t cursor;
    if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(uc), UNW_INIT_SIGNAL_FRAME) ==
        0) {
        for (std::size_t i = 0; i < CrashReport::maxFrames; ++i) {
            unw_word_t ip = 0;
            if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
                break;
            line.text("frame ");
            line.hex(ip);
            line.flush(fd);
            if (unw_step(&cursor) <= 0)
                break;
        }
    }
    if (const std::string* images = s.imageLines.load())
        Line::writeAll(fd, images->data(), images->size());
    line.text("end");
    line.flush(fd);
    ::fsync(fd);
    ::close(fd);
    ::rename(s.partialPath.c_str(), s.reportPath.c_str());
}

void restorePrevious() {
    const HandlerState& s = state();
    for (std::size_t i = 0; i < fatalSignals.size(); ++i)
        sigaction(fatalSignals[i], &s.previous[i], nullptr);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    if (!handling.exchange(true))
        writeReport(signal, info, context);
    restorePrevious();
    // A fault re-executes its instruction on return and meets the restored handler; a signal
    // sent from outside would not come again, so it is raised (and delivered on return).
    if (!info || info->si_code <= 0)
        raise(signal);
    errno = savedErrno;
}

} // namespace

bool CrashSignalHandler::install(const std::string& reportPath, const std::string& imageLines) {
    HandlerState& s = state();
    if (s.installed)
        return false;
    s.reportPath = reportPath;
    s.partialPath = reportPath + ".part";
    setImageLines(imageLines);

    // Room for the unwinder and the report writer on a stack that overflowed.
    const long minimum = sysconf(_SC_SIGSTKSZ);
    s.alternateStackSize =
        std::max<std::size_t>(64 * 1024, minimum > 0 ? static_cast<std::size_t>(minimum) : 0);
    s.alternateStack = ::operator new(s.alternateStackSize, std::nothrow);
    if (!s.alternateStack)
        return false;
    stack_t stack{};
    stack.ss_sp = s.alternateStack;
    stack.ss_size = s.alternateStackSize;
    if (sigaltstack(&stack, &s.previousStack) != 0) {
        ::operator delete(s.alternateStack);
        s.alternateStack = nullptr;
        return false;
    }

    // The unwinder sets itself up on first use; doing that now keeps it out of the handler.
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0)
        unw_step(&cursor);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i)
        sigaction(fatalSignals[i], &action, &s.previous[i]);
    handling = false;
    s.installed = true;
    return true;
}

void CrashSignalHandler::uninstall() {
    HandlerState& s = state();
    if (!s.installed)
        return;
    restorePrevious();
    sigaltstack(&s.previousStack, nullptr);
    ::operator delete(s.alternateStack);
    s.alternateStack = nullptr;
    s.imageLines = nullptr;
    s.published.clear();
    s.installed = false;
}

void CrashSignalHandler::setImageLines(std::string imageLines) {
    HandlerState& s = state();
    s.published.push_back(std::make_unique<const std::string>(std::move(imageLines)));
    s.imageLines = s.published.back().get();
}

bool CrashSignalHandler::installed() {
    return state().installed;
}

} // namespace hovrin
