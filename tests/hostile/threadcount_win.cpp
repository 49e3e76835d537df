// The threads of this process from a Toolhelp snapshot of the system's threads.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/hostile/threadcount.h"

namespace lq::test {

namespace {

// Calls visit with the id of every thread of this process.
void ForEachThread(const std::function<void(DWORD id)>& visit) {
    const HANDLE handle = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (handle == INVALID_HANDLE_VALUE) return;
    const std::unique_ptr<void, decltype(&CloseHandle)> snapshot(handle, CloseHandle);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == self) visit(entry.th32ThreadID);
    }
}

}  // namespace

int ThreadCount() {
    int count = 0;
    ForEachThread([&count](DWORD) { ++count; });
    return count;
}

std::string ThreadNames() {
    std::string names;
    ForEachThread([&names](DWORD id) { names += std::to_string(id) + " "; });
    return names;
}

}  // namespace lq::test
