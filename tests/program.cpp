/*
 * Starts a program in a forked process, feeds it input and gathers its output and wait status into
 * an Outcome. The Child constructor forks; the child side runs the setup and execs, while the
 * parent waits on a report pipe to learn whether that worked. From then on pump moves bytes from
 * the stream descriptors into out_ and err_, driven by waitfortail and finish against a deadline,
 * and reap stores the wait status once. The command in programcommand() must be filled before a
 * Child is made. outputlines and plain then reduce the captured text to a form that tests can
 * compare.
 */
#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

std::vector<std::string>& programcommand()
{
    // A local static is built on the first call, so other files may use it even during their own
    // static initialisation.
    static std::vector<std::string> command;
    return command;
}

bool& windowstarget()
{
    static bool windows = false;
    return windows;
}

namespace {

// Reads errno for its message, so it must directly follow the call it judges.
void check(bool ok, const char* what)
{
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

// In the child: reports why it cannot go on through report, whose write end
// the exec closes, and ends.
[[noreturn]] void fail(int report, const std::string& why)
{
    if (write(report, why.data(), why.size()) < 0) {
        // Nothing more can be said: the parent sees the exit status 127.
    }
    // _exit skips the exit handlers and stdio buffers copied from the parent by the fork; exit
    // would run and flush them a second time.
    _exit(127);
}

// In the child: runs the setup, then the program.
[[noreturn]] void startprogram(const ChildOptions& options, int report)
{
    // An ignored signal stays ignored across exec, and the Child constructor ignores SIGPIPE, so
    // the default is restored. This comes before the setup so that a setup can still choose its
    // own dispositions.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (options.setup) {
        const std::string why = options.setup();
        if (!why.empty()) {
            fail(report, why);
        }
    }
    // The pointers borrow the strings held by programcommand(), and execvp needs the closing null.
    // It returns only on failure, so the line after it needs no condition.
    std::vector<char*> argv;
    for (std::string& word : programcommand()) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    fail(report, "exec " + programcommand()[0] + ": " + std::strerror(errno));
}

}  // namespace

std::string redirect(int fd, const char* path, int flags)
{
    const int opened = open(path, flags, 0600);
    if (opened < 0) {
        return std::string("open ") + path + ": " + std::strerror(errno);
    }
    // open may return fd itself, for example 0 when descriptor 0 was closed before; closing opened
    // would then undo the redirect.
    if (opened != fd) {
        const bool moved = dup2(opened, fd) == fd;
        // Saved because close may change errno before the message is built.
        const int error = errno;
        close(opened);
        if (!moved) {
            return std::string("dup2 ") + path + ": " + std::strerror(error);
        }
    }
    return {};
}

std::string setlimit(Resource resource, unsigned long long value)
{
    const rlimit limit{value, value};
    if (setrlimit(resource, &limit) != 0) {
        return std::string("setrlimit: ") + std::strerror(errno);
    }
    return {};
}

Child::Child(const ChildOptions& options)
{
    // A program that dies on a closed pipe must not take the test runner along.
    signal(SIGPIPE, SIG_IGN);
    // Checked before the fork because startprogram uses the first word unconditionally.
    if (programcommand().empty()) {
        throw std::runtime_error("no program to test");
    }
    // The child says here why it could not start the program; a successful
    // exec closes the pipe without a word.
    int report[2];
    check(pipe2(report, O_CLOEXEC) == 0, "pipe");
    if (options.pty) {
        int master = -1;
        pid_ = forkpty(&master, nullptr, nullptr, nullptr);
        check(pid_ >= 0, "forkpty");
        if (pid_ == 0) {
            close(report[0]);
            startprogram(options, report[1]);
        }
        // One descriptor serves both directions here, which closeinput and pump detect by
        // comparing in_ with outfd_. errfd_ stays -1, so error output arrives in out_.
        in_ = master;
        outfd_ = master;
    } else {
        int in[2], out[2], err[2];
        // Close-on-exec, so that a later child does not inherit this one's ends;
        // dup2 clears the flag on the copies the child reads and writes.
        check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 &&
                  pipe2(err, O_CLOEXEC) == 0,
              "pipe");
        pid_ = fork();
        check(pid_ >= 0, "fork");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], report[0]}) {
                close(fd);
            }
            startprogram(options, report[1]);
        }
        // If the parent kept the write ends of the output pipes, its own copies would prevent it
        // from ever seeing their end.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        outfd_ = out[0];
        errfd_ = err[0];
    }
    // Must precede the loop: read returns 0 only once no write end is left open, including this
    // one.
    close(report[1]);
    std::string why;
    char buffer[512];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) {
            why.append(buffer, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(report[0]);
    // A constructor that throws gets no destructor call, so the process and descriptors are
    // released here.
    if (!why.empty()) {
        reap(true);
        closeinput();
        for (int fd : {outfd_, errfd_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        throw std::runtime_error("the program was not started: " + why);
    }
}

Child::~Child()
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    closeinput();
    for (int fd : {outfd_, errfd_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void Child::send(const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so done marks where the next one resumes. Output
        // is not read meanwhile.
        const ssize_t n = write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;  // the program stopped reading: what it did is in its output
        }
        done += static_cast<size_t>(n);
    }
}

void Child::closeinput()
{
    // On a pseudo-terminal this does nothing, since closing the shared descriptor would also cut
    // off the output.
    if (in_ >= 0 && in_ != outfd_) {
        close(in_);
        in_ = -1;
    }
}

bool Child::pump(std::chrono::milliseconds timeout)
{
    pollfd fds[2];
    int count = 0;
    for (int fd : {outfd_, errfd_}) {
        if (fd >= 0) {
            fds[count++] = {fd, POLLIN, 0};
        }
    }
    if (count == 0) {
        return false;
    }
    const int ready = poll(fds, count, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) {
        // An interrupted wait counts as progress; callers recompute the time left and call again.
        return true;
    }
    check(ready >= 0, "poll");
    if (ready == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // poll also reports hang-ups and errors that were not asked for; the read below turns
        // those into an end of stream.
        if (fds[i].revents == 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            (fds[i].fd == outfd_ ? out_ : err_).append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of the stream; a pseudo-terminal says EIO once the child is gone.
        const int fd = fds[i].fd;
        close(fd);
        if (fd == outfd_) {
            // Without this, closeinput would see in_ differ from outfd_ and close the same number
            // again.
            if (in_ == outfd_) {
                in_ = -1;
            }
            outfd_ = -1;
        } else {
            errfd_ = -1;
        }
    }
    return true;
}

bool Child::waitfortail(const std::string& tail, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The size test keeps the unsigned subtraction from wrapping. With 5 characters read and a
        // tail of 2, the comparison starts at position 3. Text already read matches even with a
        // zero timeout.
        if (out_.size() >= tail.size() &&
            out_.compare(out_.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || outfd_ < 0 || !pump(left)) {
            return false;
        }
    }
}

void Child::reap(bool block)
{
    // A reaped pid may be reused by the system, so it must not be waited for again.
    if (reaped_) {
        return;
    }
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    // With WNOHANG, waitpid returns 0 while the process runs, which leaves reaped_ false.
    if (done == pid_) {
        reaped_ = true;
        waitstatus_ = status;
    }
}

bool Child::running()
{
    reap(false);
    return !reaped_;
}

Outcome Child::finish(std::chrono::milliseconds timeout)
{
    // A program that reads its piped input to the end would otherwise keep waiting for more.
    closeinput();
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (outfd_ >= 0 || errfd_ >= 0) {
        if (!running()) {
            // All it wrote is in the pipes now. A helper it started (Wine
            // starts some) may hold them open, so do not wait for their end.
            while ((outfd_ >= 0 || errfd_ >= 0) && pump(std::chrono::milliseconds(50))) {
            }
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timedout = true;
            kill(pid_, SIGKILL);
            break;
        }
        // The short slices let running() be asked again even if a helper keeps the streams open:
        // with 60000 ms left it waits at most 100, with 30 left at most 30.
        pump(std::min(left, std::chrono::milliseconds(100)));
    }
    reap(true);
    // An exit with 3 gives exited true, status 3 and signal 0; a SIGKILL gives exited false,
    // status -1 and signal 9.
    outcome.exited = WIFEXITED(waitstatus_);
    outcome.status = outcome.exited ? WEXITSTATUS(waitstatus_) : -1;
    outcome.signal = WIFSIGNALED(waitstatus_) ? WTERMSIG(waitstatus_) : 0;
    outcome.out = out_;
    outcome.err = err_;
    return outcome;
}

Outcome runprogram(const std::string& input, const ChildOptions& options)
{
    Child child(options);
    // Whatever the program does not read stays in the pipe; the pipe holds
    // far more than any test sends.
    child.send(input);
    return child.finish();
}

std::vector<std::string> outputlines(const std::string& out)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : out) {
        if (c == '\n') {
            if (windowstarget()) {
                EXPECT_TRUE(!line.empty() && line.back() == '\r')
                    << "line without CR before its LF: " << line;
                // EXPECT_TRUE records a failure but carries on, so the CR is tested again before
                // it is removed.
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!windowstarget()) {
        EXPECT_EQ(std::string::npos, out.find('\r')) << "CR in native output";
    }
    // Added even when empty, so the result has at least one element: "a\n" gives "a" and "", and
    // no output gives "".
    lines.push_back(line);
    return lines;
}

Outcome runwithresetinput(const std::string& sent)
{
    int ends[2];
    // The exec closes the child's inherited copies of both ends, leaving it just the one that the
    // setup puts on descriptor 0. Otherwise its copy of ends[0] would keep the connection open
    // after the parent's close.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw std::runtime_error(std::string("socketpair: ") + std::strerror(errno));
    }
    ChildOptions options;
    const int programend = ends[1];
    options.setup = [programend]() -> std::string {
        if (dup2(programend, 0) != 0) {
            return std::string("dup2: ") + std::strerror(errno);
        }
        return {};
    };
    Child child(options);
    // A byte written into the program's end waits, unread, in this end;
    // closing this end then resets the connection.
    const bool written = write(ends[0], sent.data(), sent.size()) == static_cast<ssize_t>(sent.size()) &&
                         write(ends[1], "x", 1) == 1;
    close(ends[1]);
    close(ends[0]);
    if (!written) {
        throw std::runtime_error(std::string("write to the socket: ") + std::strerror(errno));
    }
    return child.finish();
}

std::string plain(const std::string& out)
{
    std::string text;
    for (const std::string& line : outputlines(out)) {
        text += line + '\n';
    }
    // Drops the line end that the loop put after the last element; on the Windows target "a\r\nb"
    // becomes "a\nb". text is not empty here because outputlines returns at least one line.
    text.pop_back();
    return text;
}
