// The process's environment variables, which child programs inherit.
#pragma once

// The variable's value, or nullptr when it is not set. The text stays valid
// until the variable is changed.
const char* HostGetEnv(const char* name);
// Sets the variable (replacing its value) for this process and every child
// started from now on.
void HostSetEnv(const char* name, const char* value);
