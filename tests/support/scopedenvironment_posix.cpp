// Scoped environment variables with setenv and unsetenv.
#include <cstdlib>

#include "tests/support/scopedenvironment.h"

namespace lq::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { ::unsetenv(name_.c_str()); }

}  // namespace lq::test
