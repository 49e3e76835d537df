// An environment variable set for a test's scope and removed again when the scope ends (setenv
// on Linux, _putenv_s on Windows).
#pragma once

#include <string>

namespace lq::test {

class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::string& value);
    ~ScopedEnvironmentVariable();  // removes the variable
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
};

}  // namespace lq::test
