#pragma once
// Waiting for a program that a test started.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

// The program's exit status, or -1 when it has not ended by the deadline (it is then killed).
inline int WaitForExit(pid_t pid, std::chrono::seconds deadline) {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}
