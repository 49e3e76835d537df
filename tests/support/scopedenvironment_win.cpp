// Scoped environment variables with _putenv_s, which sets the C runtime's copy and the
// process's own; an empty value removes the variable.
#include <cstdlib>

#include "tests/support/scopedenvironment.h"

namespace lq::test {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    ::_putenv_s(name_.c_str(), value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { ::_putenv_s(name_.c_str(), ""); }

}  // namespace lq::test
