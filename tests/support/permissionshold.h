#pragma once
// For one scope, file permissions hold for this thread even when the test runs as root: the capabilities that pass
// over them are put aside and taken back at the end. So a file made unreadable cannot be read, whoever runs the test.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionsHold {
public:
    PermissionsHold() {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~PermissionsHold() { syscall(SYS_capset, &m_header, m_saved); }
    PermissionsHold(const PermissionsHold&) = delete;
    PermissionsHold& operator=(const PermissionsHold&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};
