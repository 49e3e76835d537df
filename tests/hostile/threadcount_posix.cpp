// The threads of this process from /proc/self/task.
#include <dirent.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/hostile/threadcount.h"

namespace lq::test {

namespace {

// Calls visit with the id of every thread of this process.
void ForEachTask(const std::function<void(const std::string& id)>& visit) {
    const std::unique_ptr<DIR, int (*)(DIR*)> tasks(::opendir("/proc/self/task"), ::closedir);
    if (!tasks) return;
    while (const dirent* entry = ::readdir(tasks.get())) {
        if (entry->d_name[0] != '.') visit(entry->d_name);
    }
}

}  // namespace

int ThreadCount() {
    int count = 0;
    ForEachTask([&count](const std::string&) { ++count; });
    return count;
}

std::string ThreadNames() {
    std::string names;
    ForEachTask([&names](const std::string& id) {
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string name;
        std::getline(comm, name);
        names += name + " ";
    });
    return names;
}

}  // namespace lq::test
