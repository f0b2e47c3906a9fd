#pragma once
#include <cerrno>

#include "core/SaveFile.h"

namespace qwtest {

// While alive, every sync of a saved file fails as on a failing disk (EIO): no save can complete.
class FailingDisk {
public:
    FailingDisk() { SaveFile::SetSyncForTests(&Fail); }
    ~FailingDisk() { SaveFile::SetSyncForTests(nullptr); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

private:
    static int Fail(int) {
        errno = EIO;
        return -1;
    }
};

} // namespace qwtest
