/*
 * Turns transparent huge pages off through prctl.
 */
#include "shell/process_memory.h"

#include <sys/prctl.h>

namespace senderui {

// Forked children inherit this setting; execve keeps it.
bool useNormalPagesOnly() { return prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) == 0; }

}  // namespace senderui
