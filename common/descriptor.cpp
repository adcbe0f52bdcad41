/*
 * Closes a descriptor and forgets its number even on failure, so destruction never closes twice.
 */
#include "common/descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace common {

int closeDescriptor(Descriptor& descriptor) {
    if (descriptor.number < 0) return 0;
    int error = ::close(descriptor.number) == 0 ? 0 : errno;
    descriptor.number = -1;
    return error;
}

} // namespace common
