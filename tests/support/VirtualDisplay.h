#pragma once
// Tests that need an X server start one of their own.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

extern char** environ;

// An X server of the test's own with one 1280 x 1024 screen; not started
// when the machine has none. It never resets: a server that resets when its
// last client leaves (a screenshot tool, say) can drop a program that is
// connecting at that moment.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                                              "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (m_pid != 0) m_name = ReadDisplayNumber(pipeEnds[0]);
        close(pipeEnds[0]);
    }
    ~VirtualDisplay() { Stop(); }

    // Ends the server, as a display that goes away while programs use it.
    void Stop() {
        if (m_pid == 0) return;
        kill(m_pid, SIGTERM);
        WaitForExit(m_pid, std::chrono::seconds(10));
        m_pid = 0;
    }

    // ":n", or empty when the server did not start.
    const std::string& Name() const { return m_name; }

private:
    // The server writes its display number and a line feed once it accepts clients.
    static std::string ReadDisplayNumber(int fd) {
        std::string number;
        pollfd waiting{fd, POLLIN, 0};
        char unit = 0;
        while (poll(&waiting, 1, 30000) == 1 && read(fd, &unit, 1) == 1 && unit != '\n') number += unit;
        return unit == '\n' ? ":" + number : std::string();
    }

    pid_t m_pid = 0;
    std::string m_name;
};
