// Runs the program under test as a child process, through pipes or on a
// pseudo-terminal, and talks to it. The command that starts it is a parameter
// of the test runner (see cli_main.cpp), so the same suite can run the native
// program or the Windows one under Wine.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The command line that starts the program under test.
std::vector<std::string>& programcommand();
// True when the program under test is the Windows build: its console writes
// CR LF, its rand() stops at 32767, and its clock() counts the wall-clock time
// since the process started, in milliseconds, where Linux counts processor
// time.
bool& windowstarget();

struct ChildOptions {
    bool pty = false;  // standard streams on one pseudo-terminal
    // Runs in the child once its streams are in place, just before the
    // program starts: redirects, limits, signal dispositions. Returns what
    // went wrong, or an empty string; the constructor of Child then throws
    // that text rather than start the program.
    std::function<std::string()> setup;
};

// For a setup: opens path with flags (and mode 0600 when it creates it) as
// descriptor fd; what went wrong names the file.
std::string redirect(int fd, const char* path, int flags);
// For a setup: sets both limits of resource (RLIMIT_AS, RLIMIT_FSIZE, ...)
// to value.
using Resource = decltype(RLIMIT_AS);
std::string setlimit(Resource resource, unsigned long long value);

struct Outcome {
    bool exited = false;   // ended by itself through exit
    int status = -1;       // its exit status, if it exited
    int signal = 0;        // the signal that ended it, if one did
    bool timedout = false; // had to be killed by the test
    std::string out;
    std::string err;
};

class Child {
public:
    // Throws std::runtime_error when the child cannot be set up or the
    // program cannot be started.
    explicit Child(const ChildOptions& options = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void send(const std::string& text);
    void closeinput();
    // Reads until the output read so far ends with tail; false on timeout or
    // when the output ends first.
    bool waitfortail(const std::string& tail,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Whether the process is still running.
    bool running();
    // Closes the input, reads both streams to their end and reaps the process,
    // killing it when it takes longer than timeout.
    Outcome finish(std::chrono::milliseconds timeout = std::chrono::seconds(60));
    const std::string& out() const { return out_; }

private:
    // Reads what arrives within timeout; false when nothing did or can.
    bool pump(std::chrono::milliseconds timeout);
    void reap(bool block);

    int pid_ = -1;
    int in_ = -1;
    int outfd_ = -1;
    int errfd_ = -1;
    bool reaped_ = false;
    int waitstatus_ = 0;
    std::string out_;
    std::string err_;
};

// Runs the program once with input as its whole standard input.
Outcome runprogram(const std::string& input, const ChildOptions& options = {});

// Runs the program with standard input a local socket that delivers sent
// and whose other end is then closed with a byte unread in it, so that the
// program's next read after sent fails with ECONNRESET.
Outcome runwithresetinput(const std::string& sent);

// Splits the output into lines; on the Windows target every line end must be
// CR LF and is taken as one, natively a CR is an error. The text after the
// last line end is the last element.
std::vector<std::string> outputlines(const std::string& out);
// The output with its line ends made plain, so that one expectation serves
// both targets. A text after the last line end stays at the end.
std::string plain(const std::string& out);
