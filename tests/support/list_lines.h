// The file list as the tests look at it: the full names of its lines.
#pragma once

#include <string>
#include <vector>

// The full name of every line, in line order.
std::vector<std::string> ListedFullNames();
