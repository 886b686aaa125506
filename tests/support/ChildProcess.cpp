/*
 * Forks a child whose text travels back over a pipe, and lets the exit status decide whether the
 * parent returns that text or nullopt. The size-limited form is the same run with a preparation
 * that lowers the limit in the child alone, so the test process keeps its own.
 */
#include "support/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace quarlex::test {

std::optional<std::string> textFromChild(const std::function<bool()>& prepare,
                                         const std::function<std::string()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // _exit skips the exit handlers and the flushing of stdio buffers that the child inherited
        // from the test process.
        if (!prepare()) ::_exit(3);
        const std::string text = run();
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(4);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Read to the end before waitpid: a text larger than the pipe holds would leave the child
    // blocked in write while the parent waited for it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

std::optional<std::string> textWithFileSizeLimit(unsigned long long bytes,
                                                 const std::function<std::string()>& run) {
    return textFromChild(
        [bytes] {
            // Without this the write past the limit would kill the child with SIGXFSZ.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        run);
}

}  // namespace quarlex::test
