// The file manager's platform calls take their OS/2 return codes and the
// errno table from the one both programs share.
#pragma once

#include "common/os_errors.h"
